#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/Json.h"
#include "common/AddressSpaceCap.h"
#include "common/JsonTestSupport.h"
#include "common/RecordingDC.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertGroupShow.h"
#include "model/elements/PertJob.h"
#include "model/settings/PertProp.h"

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
  // Unknown ids and non-numbers are skipped; an id listed twice holds its work once.
  const auto show = Read(R"({"works":[12,99,"11",13,12,0]})");
  EXPECT_EQ(Ids(*show), (std::vector<int>{12, 13}));
  EXPECT_EQ(doc.tasks[2]->group_show, show.get());
  EXPECT_EQ(doc.tasks[1]->group_show, nullptr);
  EXPECT_EQ(Written(*show)["works"].Size(), 2u);

  // A work listed by two groups belongs to the last one read and leaves the first.
  const auto later = Read(R"({"works":[11,13]})");
  EXPECT_EQ(Ids(*later), (std::vector<int>{11, 13}));
  EXPECT_EQ(Ids(*show), (std::vector<int>{12}));
  EXPECT_EQ(doc.tasks[3]->group_show, later.get());
  EXPECT_EQ(doc.tasks[2]->group_show, show.get());

  // A list of another type gives an empty group.
  const auto odd = Read(R"({"works":{"12":12}})");
  EXPECT_TRUE(odd->works.empty());
  for (CPertJob* w : doc.tasks) w->group_show = nullptr;
}

// ---- outline, hit test and drawing ----

namespace {

using testsupport::RecordingDC;

// Works on rows of pitch 40 with the diagram origin at (100, 50): row r's line lies at
// y = 50 + 40 (r - 1). Each work runs between two nodes of its own at the x given.
class GroupShowOutline : public ::testing::Test {
 protected:
  GroupShowOutline() {
    doc.pert_prop->row_pitch = 40;
    doc.page.draw_origin = POINT{100, 50};
    doc.max_layer = 5;
  }
  CPertWork* Work(int row, int fromX, int toX) {
    const int from = static_cast<int>(doc.dots.size());
    for (int x : {fromX, toX}) doc.dots.emplace_back(&doc)->x = x;
    CPertJob* work = doc.tasks.emplace_back(&doc, 0);
    work->id = static_cast<int>(doc.tasks.size()) - 1;
    work->pert_row = row;
    work->pert_predot = from;
    work->pert_postdot = from + 1;
    return work;
  }
  void TearDown() override {
    for (CPertJob* w : doc.tasks) w->group_show = nullptr;
  }
  CPertDoc doc;
};

std::vector<std::pair<int, int>> Points(const std::vector<POINT>& outline) {
  std::vector<std::pair<int, int>> points;
  for (const POINT& p : outline) points.emplace_back(p.x, p.y);
  return points;
}

}  // namespace

TEST_F(GroupShowOutline, OneRowIsARectangleOneRowPitchHigh) {
  doc.dots.emplace_back(&doc);  // placeholder node 0
  CPertGroupShow show(&doc, std::vector<CPertWork*>{Work(2, 60, 200), Work(2, 20, 120)});
  show.CalcRect();
  // Row 2's line at y 90: from x 100 + 20 to 100 + 200, 20 above and below.
  EXPECT_EQ(Points(show.outline),
            (std::vector<std::pair<int, int>>{{120, 70}, {120, 110}, {300, 110}, {300, 70}}));
  EXPECT_EQ(show.position, (RECT{120, 70, 300, 110}));
  EXPECT_TRUE(show.HitTest(POINT{200, 90}));
  EXPECT_TRUE(show.HitTest(POINT{120, 70}));
  EXPECT_FALSE(show.HitTest(POINT{200, 111}));
  EXPECT_FALSE(show.HitTest(POINT{119, 90}));
}

TEST_F(GroupShowOutline, SeveralRowsRunDownTheLeftEndsAndBackUpTheRightEnds) {
  doc.dots.emplace_back(&doc);
  // Rows 1 to 3; the middle row is narrow, so the outline is concave on both sides.
  CPertGroupShow show(&doc, std::vector<CPertWork*>{Work(3, 0, 300), Work(1, 0, 300),
                                                    Work(2, 100, 200), Work(9, 0, 900)});
  show.CalcRect();
  // Row 9 lies beyond the plan's 5 rows and is left out.
  EXPECT_EQ(Points(show.outline),
            (std::vector<std::pair<int, int>>{
                {100, 50}, {200, 90}, {100, 130}, {400, 130}, {300, 90}, {400, 50}}));
  EXPECT_EQ(show.position, (RECT{100, 50, 400, 130}));
  const struct {
    POINT p;
    bool inside;
  } cases[] = {
      {{250, 90}, true},                        // the narrow middle
      {{150, 60}, true},                        // near the top left corner
      {{110, 60}, false},                       // left of the slanting left side
      {{120, 90}, false},                       // in the left notch, inside the bounding box
      {{380, 90}, false},                       // in the right notch
      {{250, 125}, true}, {{250, 131}, false},  // below the box
  };
  for (const auto& c : cases) EXPECT_EQ(show.HitTest(c.p), c.inside) << c.p.x << "," << c.p.y;
}

// A work on a row far down the diagram: the outline gathers that row alone and asks for no memory
// per row above it (the child may grow its address space by only 256 MB).
TEST_F(GroupShowOutline, AWorkFarDownTheRowsAsksForNoMemoryPerRow) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  constexpr int kFarRow = 1'500'000'000;
  doc.max_layer = kFarRow;
  doc.dots.emplace_back(&doc);
  CPertGroupShow show(&doc, std::vector<CPertWork*>{Work(kFarRow, 20, 120), Work(kFarRow, 60, 90)});
  EXPECT_EXIT(
      {
        if (!testsupport::CapAddressSpaceGrowth(std::uint64_t{256} << 20)) std::_Exit(2);
        show.CalcRect();
        const bool oneRow =
            show.outline.size() == 4 && show.position.left == 120 && show.position.right == 220;
        std::_Exit(oneRow ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(GroupShowOutline, NoWorksEmptiesTheOutlineAndKeepsTheRectangle) {
  CPertGroupShow show(&doc, std::vector<CPertWork*>{});
  show.outline = {{1, 1}, {2, 2}};
  show.position = RECT{1, 2, 3, 4};
  show.CalcRect();
  EXPECT_TRUE(show.outline.empty());
  EXPECT_EQ(show.position, (RECT{1, 2, 3, 4}));
}

TEST_F(GroupShowOutline, DrawsTheTranslucentAreaAndTheFrame) {
  doc.dots.emplace_back(&doc);
  CPertGroupShow show(&doc, std::vector<CPertWork*>{Work(1, 0, 100)});
  show.fill_color = RGB(0, 128, 64);
  show.frame_color = RGB(128, 128, 128);
  show.CalcRect();
  const struct {
    int alpha, frame;
    size_t polygons;
  } cases[] = {{50, 1, 2}, {100, 1, 1}, {30, 0, 1}, {100, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alpha * 10 + c.frame);
    show.fill_alpha = static_cast<BYTE>(c.alpha);
    show.frame_width = c.frame;
    RecordingDC dc;
    show.Draw(&dc);
    ASSERT_EQ(dc.polygons.size(), c.polygons);
    for (const auto& polygon : dc.polygons) {
      EXPECT_EQ(Points(polygon.points), Points(show.outline));
      const bool fill = polygon.brush.style() != Qt::NoBrush;
      if (fill) {
        EXPECT_EQ(polygon.pen.style(), Qt::NoPen);
        EXPECT_EQ(polygon.brush.color().alpha(), (100 - c.alpha) * 255 / 100);
        EXPECT_EQ(polygon.brush.color().green(), 128);
      } else {
        EXPECT_EQ(polygon.pen.color(), QColor(128, 128, 128));
        EXPECT_EQ(polygon.pen.color().alpha(), 255);
      }
    }
  }
  // Without works nothing is drawn.
  show.RemoveAllWorks();
  RecordingDC dc;
  show.Draw(&dc);
  EXPECT_TRUE(dc.polygons.empty());
}
