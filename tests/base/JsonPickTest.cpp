#include <gtest/gtest.h>

#include <string>

#include "base/JsonPick.h"
#include "common/JsonTestSupport.h"

using testsupport::Parse;

namespace {

// Names of every length class the comparison takes apart: short, eight to sixteen, longer, and
// names that share their first and last eight bytes.
constexpr JsonKeySet<8> kKeys(std::array<JsonKey, 8>{"a", "id", "pert_predot", "duration",
                                                     "frozen_timeruler_and_partition",
                                                     "abcdefgh_ijklmnop", "abcdefgh-ijklmnop",
                                                     "compute_stop_time"});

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
