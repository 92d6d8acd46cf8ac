// The display filter: its defaults and its object with the key-work selection written as a
// second "is_codework".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/JsonTestSupport.h"
#include "model/settings/PertFilter.h"

using testsupport::Keys;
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
  filter.is_virwork = 0;
  filter.work_status = 3;
  filter.work_code = QString::fromUtf8("A-*");
  const JsonDocument json = Written(filter);
  EXPECT_EQ(Keys(json),
            (std::vector<std::string>{"is_realwork", "is_virwork", "is_milestonework",
                                      "is_assitwork", "is_hungwork", "is_subpertork", "is_fromwork",
                                      "is_codework", "is_codework", "work_status", "work_code"}));
  EXPECT_NE(testsupport::ToText(json).find(R"("is_codework":0,"is_codework":2)"),
            std::string::npos);

  CPertFilter copy;
  copy.ReadJson(json);
  EXPECT_EQ(copy.is_codework, 0);
  EXPECT_EQ(copy.key_work, 2);
  EXPECT_EQ(copy.is_virwork, 0);
  EXPECT_EQ(copy.work_status, 3);
  EXPECT_EQ(copy.work_code, filter.work_code);
  // Compared as texts: objects compare members by their first occurrence.
  EXPECT_EQ(testsupport::ToText(Written(copy)), testsupport::ToText(json));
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
