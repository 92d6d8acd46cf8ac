#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/JsonPick.h"
#include "common/JsonTestSupport.h"

using testsupport::Parse;

namespace {

// Names of every length class the comparison takes apart: short, eight to sixteen, longer, and
// names that share their first and last eight bytes.
constexpr JsonKeySet<8> kKeys(std::array<JsonKey, 8>{
    "a", "id", "pert_predot", "duration", "frozen_timeruler_and_partition", "abcdefgh_ijklmnop",
    "abcdefgh-ijklmnop", "compute_stop_time"});

int Place(const JsonPicked<8>& picked, JsonKey key) {
  const JsonValue* v = picked.Find(key);
  return v ? v->GetInt() : -1;
}

}  // namespace

TEST(JsonPick, OneWalkFindsTheFirstMemberOfEachListedName) {
  // Members in any order, repeated names, names that are not listed, and names that differ from
  // listed ones in their middle, their length or only by a trailing zero byte.
  const JsonDocument object = Parse(
      R"({"duration":0,"x":1,"id":2,"abcdefgh-ijklmnop":3,"id":4,"pert_predotx":5,)"
      R"("pert_predot":6,"abcdefgh_ijklmnop":7,"a\u0000":8,"frozen_timeruler_and_partition":9,)"
      R"("duration":10,"abcdefgh.ijklmnop":11,"compute_stop_tim":12})");
  const JsonPicked<8> picked(object, kKeys);
  EXPECT_EQ(Place(picked, "duration"), 0);
  EXPECT_EQ(Place(picked, "id"), 2);
  EXPECT_EQ(Place(picked, "abcdefgh-ijklmnop"), 3);
  EXPECT_EQ(Place(picked, "abcdefgh_ijklmnop"), 7);
  EXPECT_EQ(Place(picked, "pert_predot"), 6);
  EXPECT_EQ(Place(picked, "frozen_timeruler_and_partition"), 9);
  EXPECT_EQ(Place(picked, "a"), -1);
  EXPECT_EQ(Place(picked, "compute_stop_time"), -1);
  EXPECT_FALSE(JsonHasMember(picked, "a"));
  EXPECT_TRUE(JsonHasMember(picked, "id"));
  // A name asked for from another text than the set's is found all the same.
  const std::string text = "duration";
  EXPECT_EQ(picked.Find(JsonKey(text.data(), text.size())), picked.Find("duration"));
}

TEST(JsonPick, CheckedReadersMatchTheIndexedOnes) {
  const JsonDocument object =
      Parse(R"({"a":1,"id":-2.75,"duration":"x","pert_predot":4294967295,"a":9,)"
            R"("compute_stop_time":1e300,"abcdefgh_ijklmnop":null})");
  const JsonPicked<8> picked(object, kKeys);
  const JsonMembers members(object);
  for (const JsonKey key : {JsonKey("a"), JsonKey("id"), JsonKey("duration"),
                            JsonKey("pert_predot"), JsonKey("compute_stop_time")}) {
    SCOPED_TRACE(key.text());
    EXPECT_EQ(JsonGetInt32(picked, key), JsonGetInt32(members, key));
    EXPECT_EQ(JsonGetUint32(picked, key), JsonGetUint32(members, key));
    EXPECT_EQ(JsonGetDouble(picked, key), JsonGetDouble(members, key));
    EXPECT_EQ(JsonGetString(picked, key), JsonGetString(members, key));
    EXPECT_EQ(picked.Find(key), members.Find(key));
    EXPECT_TRUE(JsonMemberOrNull(picked, key) == JsonMemberOrNull(members, key));
  }
  EXPECT_TRUE(JsonMemberOrNull(picked, "abcdefgh_ijklmnop").IsNull());
  EXPECT_TRUE(JsonHasMember(picked, "abcdefgh_ijklmnop"));
  EXPECT_TRUE(JsonMemberOrNull(picked, "abcdefgh-ijklmnop").IsNull());
  EXPECT_FALSE(JsonHasMember(picked, "abcdefgh-ijklmnop"));
}

TEST(JsonPick, AnythingButAnObjectHasNoMembers) {
  for (const char* text : {"[1,2]", "5", "\"id\"", "null", "true", "{}"}) {
    SCOPED_TRACE(text);
    const JsonDocument value = Parse(text);
    const JsonPicked<8> picked(value, kKeys);
    EXPECT_EQ(picked.Find("id"), nullptr);
  }
}

namespace {

// The first member called `key`, searched for from the start: what a picked lookup must find.
const JsonValue* FirstByName(const JsonValue& object, JsonKey key) {
  for (const auto& m : object.GetObject())
    if (m.name.GetStringLength() == key.length() &&
        std::memcmp(m.name.GetString(), key.text(), key.length()) == 0)
      return &m.value;
  return nullptr;
}

}  // namespace

TEST(JsonPick, TheWalkInWrittenOrderFindsWhatASearchFindsOnGeneratedObjects) {
  // The set's names in their listed order, then changed: names dropped, repeated, moved out of
  // order, and other names (near misses among them) put in between.
  const std::vector<std::string> listed = {"a",
                                           "id",
                                           "pert_predot",
                                           "duration",
                                           "frozen_timeruler_and_partition",
                                           "abcdefgh_ijklmnop",
                                           "abcdefgh-ijklmnop",
                                           "compute_stop_time"};
  const std::vector<std::string> others = {
      "x", "pert_predotx", "abcdefgh.ijklmnop", "", std::string("a\0", 2), "durations", "i"};
  std::mt19937 random(7);
  for (int round = 0; round < 500; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::string> names = listed;
    const int changes = static_cast<int>(random() % 6);
    for (int c = 0; c < changes && !names.empty(); ++c) {
      const std::size_t at = random() % names.size();
      const auto to = static_cast<std::ptrdiff_t>(random() % names.size());
      switch (random() % 4) {
        case 0:
          names.erase(names.begin() + static_cast<std::ptrdiff_t>(at));
          break;
        case 1:
          names.insert(names.begin() + to, names[at]);
          break;
        case 2:
          std::swap(names[at], names[static_cast<std::size_t>(to)]);
          break;
        default:
          names.insert(names.begin() + to, others[random() % others.size()]);
      }
    }
    JsonDocument object(rapidjson::kObjectType);
    for (std::size_t i = 0; i < names.size(); ++i)
      object.AddMember(JsonValue(names[i].data(), static_cast<rapidjson::SizeType>(names[i].size()),
                                 object.GetAllocator()),
                       JsonValue(static_cast<int>(i)), object.GetAllocator());
    const JsonPicked<8> picked(object, kKeys);
    for (const std::string& name : listed) {
      const JsonKey key(name.data(), name.size());
      EXPECT_EQ(picked.Find(key), FirstByName(object, key)) << name;
    }
  }
}
