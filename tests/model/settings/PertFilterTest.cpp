// The display filter: its defaults and its object with the key-work selection written as a
// second "is_codework".
#include <gtest/gtest.h>

#include "common/JsonTestSupport.h"
#include "model/settings/PertFilter.h"

using testsupport::Parse;
using testsupport::Written;

TEST(PertFilter, NewFilterListsEveryWorkButGroups) {
  const CPertFilter filter;
  EXPECT_EQ(filter.is_realwork + filter.is_virwork + filter.is_milestonework + filter.is_assitwork +
                filter.is_hungwork,
            5);
  EXPECT_EQ(filter.is_subpertork, 0);
  EXPECT_EQ(filter.work_code, "*******");
}

TEST(PertFilter, TheDuplicateKeyRoundTrip) {
  CPertFilter filter;
  filter.is_codework = 0;
  filter.key_work = 2;
  const char* const kWritten =
      R"({"is_realwork":1,"is_virwork":1,"is_milestonework":1,"is_assitwork":1,"is_hungwork":1,)"
      R"("is_subpertork":0,"is_fromwork":0,"is_codework":0,"is_codework":2,"work_status":0,)"
      R"("work_code":"*******"})";
  EXPECT_EQ(testsupport::ToText(Written(filter)), kWritten);

  // Read back: code filter 0 and key-work selection 2, and the same text again (compared as
  // texts: objects compare members by their first occurrence).
  CPertFilter copy;
  copy.ReadJson(Parse(kWritten));
  EXPECT_EQ(copy.is_codework, 0);
  EXPECT_EQ(copy.key_work, 2);
  EXPECT_EQ(testsupport::ToText(Written(copy)), kWritten);

  // Every other member comes back too.
  const char* const kOther =
      R"({"is_realwork":0,"is_virwork":1,"is_milestonework":0,"is_assitwork":1,"is_hungwork":0,)"
      R"("is_subpertork":1,"is_fromwork":1,"is_codework":1,"is_codework":1,"work_status":3,)"
      R"("work_code":"A-*"})";
  copy.ReadJson(Parse(kOther));
  EXPECT_EQ(testsupport::ToText(Written(copy)), kOther);
}

TEST(PertFilter, ReaderRules) {
  const struct {
    const char* json;
    int code, key;
  } cases[] = {
      // one occurrence: both fields take it
      {R"({"is_codework":1})", 1, 1},
      {R"({"is_codework":1,"is_codework":0})", 1, 0},
      // the second occurrence counts only as a number
      {R"({"is_codework":1,"is_codework":"2"})", 1, 0},
      {"{}", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    CPertFilter filter;
    filter.ReadJson(Parse(c.json));
    EXPECT_EQ(filter.is_codework, c.code);
    EXPECT_EQ(filter.key_work, c.key);
    // Absent members read as 0, an absent pattern as empty.
    EXPECT_EQ(filter.is_realwork, 0);
    EXPECT_TRUE(filter.work_code.isEmpty());
  }
}
