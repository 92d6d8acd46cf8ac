#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Json.h"
#include "common/JsonTestSupport.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertGroupShow.h"
#include "model/elements/PertJob.h"

using testsupport::Keys;
using testsupport::Parse;
using testsupport::Written;

namespace {

// A document with works of ids 11, 12 and 13.
class GroupShowJson : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int id : {11, 12, 13}) {
      doc.tasks.emplace_back(&doc, 0)->id = id;
    }
  }
  std::unique_ptr<CPertGroupShow> Read(const char* text) {
    auto show = std::make_unique<CPertGroupShow>(&doc, std::vector<CPertWork*>{});
    show->ReadJson(Parse(text));
    return show;
  }
  std::vector<int> Ids(const CPertGroupShow& show) {
    std::vector<int> ids;
    for (const CPertWork* w : show.works) ids.push_back(w->id);
    return ids;
  }
  CPertDoc doc;
};

}  // namespace

TEST_F(GroupShowJson, ConstructorsGiveTheirDefaults) {
  const CPertGroupShow fromWorks(&doc,
                                 std::vector<CPertWork*>{doc.tasks[1], doc.tasks[1], nullptr});
  EXPECT_EQ(fromWorks.name, QString::fromUtf8("组合显示"));
  EXPECT_EQ(fromWorks.job_type, 10);
  EXPECT_EQ(fromWorks.works.size(), 1u);  // a null work and a repeated one are not added
  EXPECT_EQ(doc.tasks[1]->group_show, &fromWorks);
  EXPECT_EQ(fromWorks.frame_width, 1);
  EXPECT_EQ(fromWorks.fill_alpha, 50);
  EXPECT_EQ(
      fromWorks.is_use_custom_color + fromWorks.is_use_custom_line + fromWorks.is_use_custom_font,
      0);
  EXPECT_EQ(fromWorks.font.lfHeight, -12);
  EXPECT_EQ(fromWorks.font.lfCharSet, 134);
  EXPECT_EQ(fromWorks.font.FaceName(), QString::fromUtf8("宋体"));
  doc.tasks[1]->group_show = nullptr;

  const CPertGroupShow named(&doc, QString::fromUtf8("施工"));
  EXPECT_EQ(named.name, QString::fromUtf8("施工"));
  EXPECT_EQ(named.frame_width, 0);
  EXPECT_EQ(named.fill_alpha, 100);
  EXPECT_EQ(named.is_use_custom_color, 1);
  EXPECT_EQ(named.is_use_custom_line, 0);
  EXPECT_EQ(named.is_use_custom_font, 1);
  EXPECT_EQ(named.serial_number, doc.group_show_counter);
}

TEST_F(GroupShowJson, WrittenInKeyOrderAndReadBack) {
  CPertGroupShow show(&doc, std::vector<CPertWork*>{doc.tasks[3], doc.tasks[1]});
  show.frame_width = 3;
  show.frame_color = 0xFFFFFFFF;
  show.fill_color = 0x123456;
  show.fill_alpha = 30;
  show.is_show_works_line = 0;
  show.is_use_custom_line = 1;
  show.pen.lopnWidth.x = 4;
  show.pen.lopnColor = 0x00FF00;
  show.font.lfHeight = -20;
  show.font_color = 0xABCDEF;
  show.name = QString::fromUtf8("机电 安装");

  const JsonDocument json = Written(show);
  EXPECT_EQ(Keys(json),
            (std::vector<std::string>{
                "frame_width", "frame_color", "fill_color", "fill_alpha", "is_show_works_line",
                "is_show_works_name", "is_use_custom_color", "is_use_custom_line",
                "is_use_custom_font", "pen", "font", "font_color", "name", "works"}));
  EXPECT_TRUE(json["is_use_custom_line"].IsTrue());
  EXPECT_TRUE(json["is_show_works_line"].IsFalse());
  EXPECT_EQ(json["frame_color"].GetUint(), 0xFFFFFFFFu);

  CPertGroupShow copy(&doc, std::vector<CPertWork*>{});
  copy.ReadJson(json);
  EXPECT_EQ(Ids(copy), (std::vector<int>{13, 11}));
  EXPECT_EQ(doc.tasks[3]->group_show, &copy);
  EXPECT_EQ(copy.frame_color, 0xFFFFFFFFu);
  EXPECT_EQ(copy.fill_alpha, 30);
  EXPECT_EQ(copy.is_show_works_line, 0);
  EXPECT_EQ(copy.is_use_custom_line, 1);
  EXPECT_EQ(copy.pen.lopnWidth.x, 4);
  EXPECT_EQ(copy.font.lfHeight, -20);
  EXPECT_EQ(copy.name, show.name);
  EXPECT_EQ(Written(copy), json);
  for (CPertJob* w : doc.tasks) w->group_show = nullptr;
}

TEST_F(GroupShowJson, OwnStyleFlags) {
  const struct {
    const char* json;
    int color, line, font;
  } cases[] = {
      // an old object with only the combined flag turns all three on
      {R"({"is_use_custom_style":true})", 1, 1, 1},
      // a flag of its own wins over the combined one
      {R"({"is_use_custom_style":true,"is_use_custom_line":false})", 1, 0, 1},
      // only the JSON value true turns a flag on
      {R"({"is_use_custom_style":1})", 0, 0, 0},
      {R"({"is_use_custom_color":"true","is_use_custom_font":true})", 0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const auto show = Read(c.json);
    EXPECT_EQ(show->is_use_custom_color, c.color);
    EXPECT_EQ(show->is_use_custom_line, c.line);
    EXPECT_EQ(show->is_use_custom_font, c.font);
  }

  // Absent name, pen, font and font colour keep the constructor's values; the numbers and the
  // two display flags are required.
  const auto show = Read("{}");
  EXPECT_EQ(show->name, QString::fromUtf8("组合显示"));
  EXPECT_EQ(show->font.FaceName(), QString::fromUtf8("宋体"));
  EXPECT_EQ(show->font_color, 0xFF0000u);
  EXPECT_EQ(show->pen.lopnWidth.x, 1);
  EXPECT_EQ(show->frame_width, 0);
  EXPECT_EQ(show->fill_alpha, 0);
  EXPECT_EQ(show->is_show_works_name, 0);
}

TEST_F(GroupShowJson, WorksFoundByTheirIds) {
  // Unknown ids and non-numbers are skipped; an id listed twice is kept twice, as written.
  const auto show = Read(R"({"works":[12,99,"11",13,12,0]})");
  EXPECT_EQ(Ids(*show), (std::vector<int>{12, 13, 12}));
  EXPECT_EQ(doc.tasks[2]->group_show, show.get());
  EXPECT_EQ(doc.tasks[1]->group_show, nullptr);
  EXPECT_EQ(Written(*show)["works"].Size(), 3u);

  // A list of another type gives an empty group.
  const auto odd = Read(R"({"works":{"12":12}})");
  EXPECT_TRUE(odd->works.empty());
  for (CPertJob* w : doc.tasks) w->group_show = nullptr;
}
