#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/JsonMembers.h"
#include "base/JsonNumbers.h"
#include "common/JsonTestSupport.h"

using testsupport::Parse;

namespace {

// An object with the given names in order, each member holding its place as its value.
JsonDocument ObjectOf(const std::vector<std::string>& names) {
  JsonDocument object(rapidjson::kObjectType);
  int place = 0;
  for (const std::string& name : names)
    object.AddMember(JsonValue(name.data(), static_cast<rapidjson::SizeType>(name.size()),
                               object.GetAllocator()),
                     JsonValue(place++), object.GetAllocator());
  return object;
}

// The place of the first member called `name`, or -1: what the index must find.
int FirstPlace(const std::vector<std::string>& names, const std::string& name) {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

int FoundPlace(const JsonMembers& members, const std::string& name) {
  const JsonValue* v = members.Find(JsonKey(name.data(), name.size()));
  return v ? v->GetInt() : -1;
}

// Names of one length that differ only in the middle: they share one hash.
std::string SameHashName(int k) {
  std::string name = "aaaaaaaa____bbbbbbbb";
  for (int i = 0; i < 4; ++i)
    name[8 + static_cast<size_t>(i)] = static_cast<char>('A' + (k >> (5 * i)) % 26);
  return name;
}

}  // namespace

TEST(JsonMembers, KeysHashedWhenBuiltMatchNamesHashedWhenRun) {
  constexpr JsonKey built("pert_predot");
  const std::string name = "pert_predot";
  EXPECT_EQ(built.hash(), JsonKey(name.data(), name.size()).hash());
  EXPECT_EQ(built.length(), 11u);
  constexpr JsonKey empty("");
  EXPECT_EQ(empty.hash(), JsonKey("", 0).hash());
  constexpr JsonKey longName("frozen_timeruler_and_partition");
  const std::string longText = "frozen_timeruler_and_partition";
  EXPECT_EQ(longName.hash(), JsonKey(longText.data(), longText.size()).hash());
}

TEST(JsonMembers, FindsTheFirstMemberOfEachNameInObjectsOfEverySize) {
  // Sizes on both sides of the searched, inline and heap-held indexes.
  for (int size : {0, 1, 8, 9, 60, 127, 128, 129, 300, 2000}) {
    SCOPED_TRACE(size);
    std::vector<std::string> names;
    for (int i = 0; i < size; ++i) names.push_back("member_" + std::to_string(i % (size / 3 + 1)));
    const JsonDocument object = ObjectOf(names);
    const JsonMembers members(object);
    for (int i = 0; i < size; ++i)
      EXPECT_EQ(FoundPlace(members, names[static_cast<size_t>(i)]),
                FirstPlace(names, names[static_cast<size_t>(i)]));
    EXPECT_EQ(FoundPlace(members, "absent"), -1);
    EXPECT_EQ(FoundPlace(members, "member_"), -1);
  }
}

TEST(JsonMembers, NamesAreComparedByTheirBytesAndLength) {
  const std::vector<std::string> names = {
      "id",  std::string("id\0x", 4), "i", "idx", "ID", "", "name", "names",
      "nam", "na\xE5\x90\x8D"};
  const JsonDocument object = ObjectOf(names);
  const JsonMembers members(object);
  for (const std::string& name : names)
    EXPECT_EQ(FoundPlace(members, name), FirstPlace(names, name));
  EXPECT_EQ(FoundPlace(members, std::string("id\0", 3)), -1);
}

TEST(JsonMembers, NamesSharingOneHashAreAllFound) {
  // Far more names of one hash than a probe may pass: the index ends early and the rest of the
  // object is searched, still first occurrence first.
  std::vector<std::string> names;
  for (int i = 0; i < 400; ++i) names.push_back(SameHashName(i % 300));
  names.push_back("plain");
  const JsonDocument object = ObjectOf(names);
  ASSERT_EQ(JsonKey(names[0].data(), names[0].size()).hash(),
            JsonKey(names[1].data(), names[1].size()).hash());
  const JsonMembers members(object);
  for (const std::string& name : names)
    EXPECT_EQ(FoundPlace(members, name), FirstPlace(names, name));
  EXPECT_EQ(FoundPlace(members, SameHashName(333)), -1);
}

TEST(JsonMembers, AnythingButAnObjectHasNoMembers) {
  for (const char* text : {"[1,2]", "5", "\"id\"", "null", "true"}) {
    SCOPED_TRACE(text);
    const JsonDocument value = Parse(text);
    const JsonMembers members(value);
    EXPECT_EQ(members.Find("id"), nullptr);
  }
}

TEST(JsonMembers, CheckedReadersOverTheIndexMatchTheSearchingOnes) {
  const JsonDocument object =
      Parse(R"({"a":1,"b":-2.75,"c":"x","d":4294967295,"e":1e300,"f":[1],"a":9,"g":null,"h":true,)"
            R"("i":0.5,"j":7,"k":8,"l":9})");
  const JsonMembers members(object);
  EXPECT_EQ(JsonGetInt32(members, "a"), JsonGetInt32(object, "a"));
  EXPECT_EQ(JsonGetInt32(members, "b"), JsonGetInt32(object, "b"));
  EXPECT_EQ(JsonGetInt32(members, "c"), 0);
  EXPECT_EQ(JsonGetUint32(members, "d"), JsonGetUint32(object, "d"));
  EXPECT_EQ(JsonGetInt32(members, "e"), JsonGetInt32(object, "e"));
  EXPECT_EQ(JsonGetDouble(members, "b"), -2.75);
  EXPECT_EQ(JsonGetDouble(members, "c"), 0);
  EXPECT_TRUE(JsonHasMember(members, "g"));
  EXPECT_FALSE(JsonHasMember(members, "z"));
  EXPECT_EQ(JsonFindMember(members, "f"), JsonFindMember(object, "f"));
}

TEST(JsonMembers, ReadersAskingInWrittenOrderFindTheFirstMemberOfEachName) {
  // "price" is written twice, as the resource counter writes it, and asked for twice; readers
  // ask in the written order, skip members, ask for absent ones and go back.
  const std::vector<std::string> names = {"kind", "code", "price", "plan", "real", "price",
                                          "unit", "give", "count", "subs", "kind"};
  const std::vector<std::vector<std::string>> asks = {
      {"kind", "code", "price", "plan", "real", "price", "unit", "give", "count", "subs", "kind"},
      {"kind", "code", "price", "plan", "absent", "real", "price", "unit"},
      {"kind", "kind", "code"},
      {"code", "kind", "price"},
      {"kind", "price", "plan", "unit", "count"},
      {"subs", "count", "give", "unit", "price", "real", "plan", "price", "code", "kind"}};
  const JsonDocument object = ObjectOf(names);
  for (const std::vector<std::string>& ask : asks) {
    const JsonMembers members(object);
    for (const std::string& name : ask) {
      SCOPED_TRACE(name);
      EXPECT_EQ(FoundPlace(members, name), FirstPlace(names, name));
    }
  }
}

// Forty names, then the same forty again, asked for in the written order: every second one is a
// repeat and must still find the first, with the names found in order spread over every word of
// the taken bits.
TEST(JsonMembers, RepeatedNamesAskedInWrittenOrderFindTheFirstAmongMany) {
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) names.push_back("member_" + std::to_string(i));
  const std::vector<std::string> once = names;
  names.insert(names.end(), once.begin(), once.end());
  const JsonDocument object = ObjectOf(names);
  const JsonMembers members(object);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(FoundPlace(members, name), FirstPlace(names, name));
  }
}

// Names are compared word by word: a difference in any byte of a name of any length counts.
TEST(JsonMembers, SameBytesSeesADifferenceAtEveryPlaceOfEveryLength) {
  const std::string text = "abcdefghijklmnopqrstuvwxyz";
  for (std::size_t length = 0; length <= 20; ++length) {
    const std::string a = text.substr(0, length);
    EXPECT_TRUE(JsonSameBytes(a.data(), std::string(a).data(), length)) << length;
    for (std::size_t at = 0; at < length; ++at) {
      std::string b = a;
      b[at] = 'X';
      EXPECT_FALSE(JsonSameBytes(a.data(), b.data(), length)) << length << " at " << at;
    }
  }
}
