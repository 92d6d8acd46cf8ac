// The notes box record: its defaults, the object it writes, and what reading keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/JsonTestSupport.h"
#include "model/elements/PertScript.h"

using testsupport::Parse;
using testsupport::Written;

TEST(PertScript, WrittenInKeyOrderAndReadBack) {
  // Every stored member with a value of its own (the plain and "_1" keys of a value alike).
  const char* const kStored =
      R"({"script0":"说明 \"一\"","visible":0,"width":400,"height":-3,"left_margin":5,)"
      R"("right_margin":6,"warning_num":2,"position":1,"picture_bar":1,"script11":"甲",)"
      R"("script21":"乙","script22":"丙","script31":"丁","script32":"戊","script41":"己",)"
      R"("script42":"庚","script51":"辛","script52":"壬","script61":"癸","script62":"子",)"
      R"("script62_1":"子","script71":"丑","script72":"寅","script72_1":"寅","script81":"卯",)"
      R"("script82":"辰","script91":"巳","script92":"午","script92_1":"午","script10":"未",)"
      R"("developer":"申","sDate":"酉"})";
  CPertScript script;
  script.ReadJson(Parse(kStored));
  EXPECT_EQ(testsupport::ToText(Written(script)), kStored);
  EXPECT_EQ(script.script62, QString::fromUtf8("子"));
  EXPECT_EQ(script.height, -3);

  // Written from the fields: each value goes under both of its keys.
  script.script72 = QString::fromUtf8("新");
  const JsonDocument json = Written(script);
  EXPECT_STREQ(json["script72"].GetString(), "新");
  EXPECT_STREQ(json["script72_1"].GetString(), "新");
}

TEST(PertScript, OnlyThePlainStartTimeKeepsTheValueAsItWas) {
  CPertScript script;
  script.script62 = QString::fromUtf8("原值");
  script.script72 = QString::fromUtf8("旧结束");
  script.ReadJson(Parse(R"({"script62":"2024年3月4日","script72_1":"2024年3月18日"})"));
  EXPECT_EQ(script.script62, QString::fromUtf8("原值"));
  EXPECT_EQ(script.script72, QString::fromUtf8("2024年3月18日"));
}

TEST(PertScript, AnEmptyObjectGivesTheReaderDefaults) {
  CPertScript script;
  script.ReadJson(Parse(R"({"visible":0,"warning_num":4,"position":1,"picture_bar":1,
                            "script92_1":"14天","script10":"x"})"));
  script.ReadJson(Parse("{}"));
  // Visible, no size or margins, every text empty; the warning count, the position, the
  // picture bar and the three values of the "_1" keys are kept.
  EXPECT_EQ(testsupport::ToText(Written(script)),
            R"({"script0":"","visible":1,"width":0,"height":0,"left_margin":0,"right_margin":0,)"
            R"("warning_num":4,"position":1,"picture_bar":1,"script11":"","script21":"",)"
            R"("script22":"","script31":"","script32":"","script41":"","script42":"",)"
            R"("script51":"","script52":"","script61":"","script62":"","script62_1":"",)"
            R"("script71":"","script72":"","script72_1":"","script81":"","script82":"",)"
            R"("script91":"","script92":"14天","script92_1":"14天","script10":"",)"
            R"("developer":"","sDate":""})");
}

TEST(PertScript, MembersItDoesNotKnowAreWrittenBack) {
  CPertScript script;
  script.ReadJson(Parse(R"({"script0":"a","later":{"x":[1,"二"]},"visible":0,"size":12})"));
  const JsonDocument json = Written(script);
  const std::vector<std::string> keys = testsupport::Keys(json);
  ASSERT_GE(keys.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(keys.end() - 2, keys.end()),
            (std::vector<std::string>{"later", "size"}));
  EXPECT_EQ(testsupport::ToText(json["later"]), R"({"x":[1,"二"]})");
  EXPECT_STREQ(json["script0"].GetString(), "a");
}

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
