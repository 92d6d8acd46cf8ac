// The notes box record: its defaults, the object it writes, and what reading keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/JsonTestSupport.h"
#include "model/elements/PertScript.h"

using testsupport::Keys;
using testsupport::Parse;
using testsupport::Written;

// Every one of the twenty text fields gets a distinct value and each number a non-default one. The
// box is then written, its member order checked and the object read into a fresh box. The three
// "_1" members come out as copies of script62, script72 and script92.
TEST(PertScript, WrittenInKeyOrderAndReadBack) {
  CPertScript script;
  script.script0 = QString::fromUtf8("说明 \"一\"");
  // Pointers let one loop give each text field its own value, "文0" to "文19" in array order, so no
  // two fields share a value.
  QString* const texts[] = {&script.script11, &script.script21, &script.script22,  &script.script31,
                            &script.script32, &script.script41, &script.script42,  &script.script51,
                            &script.script52, &script.script61, &script.script62,  &script.script71,
                            &script.script72, &script.script81, &script.script82,  &script.script91,
                            &script.script92, &script.script10, &script.developer, &script.sDate};
  for (size_t i = 0; i < std::size(texts); ++i) *texts[i] = QString::fromUtf8("文%1").arg(i);
  script.visible = 0;
  script.width = 400;
  // A negative height stays in the case so that the round trip below also covers a negative
  // number.
  script.height = -3;
  script.left_margin = 5;
  script.right_margin = 6;
  script.warning_num = 2;
  script.position = 1;
  script.picture_bar = 1;

  const JsonDocument json = Written(script);
  EXPECT_EQ(Keys(json),
            (std::vector<std::string>{
                "script0",     "visible",  "width",       "height",   "left_margin", "right_margin",
                "warning_num", "position", "picture_bar", "script11", "script21",    "script22",
                "script31",    "script32", "script41",    "script42", "script51",    "script52",
                "script61",    "script62", "script62_1",  "script71", "script72",    "script72_1",
                "script81",    "script82", "script91",    "script92", "script92_1",  "script10",
                "developer",   "sDate"}));
  // Each "_1" member must hold the same value as its plain member, for all three pairs.
  for (const char* key : {"62", "72", "92"})
    EXPECT_TRUE(json[("script" + std::string(key)).c_str()] ==
                json[("script" + std::string(key) + "_1").c_str()])
        << key;

  CPertScript copy;
  // The copy must write exactly the object it was read from, which covers every field at once.
  copy.ReadJson(json);
  EXPECT_EQ(Written(copy), json);
  // The next test shows the plain "script62" member is not read, so this value reaches the copy
  // through "script62_1".
  EXPECT_EQ(copy.script62, script.script62);
  EXPECT_EQ(copy.position, 1);
  EXPECT_EQ(copy.visible, 0);
}

// A plain "script62" member leaves the field as it was, while "script72_1" replaces script72 with
// its text.
TEST(PertScript, OnlyThePlainStartTimeKeepsTheValueAsItWas) {
  CPertScript script;
  script.script62 = QString::fromUtf8("原值");
  script.script72 = QString::fromUtf8("旧结束");
  script.ReadJson(Parse(R"({"script62":"2024年3月4日","script72_1":"2024年3月18日"})"));
  EXPECT_EQ(script.script62, QString::fromUtf8("原值"));
  EXPECT_EQ(script.script72, QString::fromUtf8("2024年3月18日"));
}

// Members absent from the object reset most fields to the reader's own defaults, and these differ
// from the constructor's. For example, width becomes 0 where a new box has 320, and captions
// become empty. Only the fields checked at the end keep their earlier values.
TEST(PertScript, AnEmptyObjectGivesTheReaderDefaults) {
  CPertScript script;
  script.visible = 0;
  script.warning_num = 4;
  script.position = 1;
  script.picture_bar = 1;
  script.script92 = QString::fromUtf8("14天");
  script.ReadJson(Parse("{}"));
  EXPECT_EQ(script.visible, 1);
  EXPECT_EQ(script.width, 0);
  EXPECT_EQ(script.height, 0);
  EXPECT_EQ(script.left_margin, 0);
  EXPECT_EQ(script.right_margin, 0);
  EXPECT_TRUE(script.script0.isEmpty());
  EXPECT_TRUE(script.script21.isEmpty());
  EXPECT_TRUE(script.developer.isEmpty());
  // Kept: the warning count, the position, the picture bar and the three "_1" values.
  EXPECT_EQ(script.warning_num, 4);
  EXPECT_EQ(script.position, 1);
  EXPECT_EQ(script.picture_bar, 1);
  EXPECT_EQ(script.script92, QString::fromUtf8("14天"));
}

// Unknown members survive a read and write: they come after the known members, in the order they
// were read, with nested objects and arrays intact.
TEST(PertScript, MembersItDoesNotKnowAreWrittenBack) {
  CPertScript script;
  script.ReadJson(Parse(R"({"script0":"a","later":{"x":[1,"二"]},"visible":0,"size":12})"));
  const JsonDocument json = Written(script);
  const std::vector<std::string> keys = Keys(json);
  // Stopping here keeps the iterator arithmetic below from stepping before the start of a shorter
  // key list.
  ASSERT_GE(keys.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(keys.end() - 2, keys.end()),
            (std::vector<std::string>{"later", "size"}));
  // Turning the nested member back into text checks that its structure and its non-ASCII string
  // are kept exactly.
  EXPECT_EQ(testsupport::ToText(json["later"]), R"({"x":[1,"二"]})");
  EXPECT_STREQ(json["script0"].GetString(), "a");
}

// A default-constructed box has captions and a 320 by 160 size, unlike the empty captions and zero
// size that reading an empty object gives.
TEST(PertScript, NewBoxHasTheDefaultCaptions) {
  const CPertScript script;
  EXPECT_EQ(script.script0, QString::fromUtf8("网络图说明"));
  EXPECT_EQ(script.script21, QString::fromUtf8("项目负责人"));
  EXPECT_EQ(script.script91, QString::fromUtf8("总工期"));
  EXPECT_EQ(script.script10, QString::fromUtf8("\n  备注："));
  EXPECT_EQ(script.width, 320);
  EXPECT_EQ(script.height, 160);
  EXPECT_EQ(script.left_margin, 20);
  EXPECT_EQ(script.visible, 1);
}
