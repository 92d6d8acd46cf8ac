// The bar chart's geometry and table as data: bar rectangles in both table layouts, the row under
// a point with and without pages and in the Gantt format, the milestone flags, the link lines at
// the nodes, the table's cells and its right edge, and the guards against damaged settings.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <functional>
#include <vector>

#include "base/gdi/DC.h"
#include "common/LayoutTestSupport.h"
#include "common/RecordingDC.h"
#include "model/elements/FrontLineRecord.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertGroup.h"
#include "model/gantt/BarChart.h"
#include "model/gantt/BarTable.h"
#include "model/gantt/GanttState.h"
#include "model/layout/DrawContext.h"
#include "model/layout/PassPreparation.h"
#include "model/resources/SourceCount.h"

namespace {

using gantt::BarChart;
using gantt::BarTableLayout;
using gantt::PageRows;
using gantt::TableCell;
using gantt::TableFigure;
using testsupport::RecordingDC;

constexpr int kTableRight = 500;  // the time area's left edge in the geometry cases
constexpr int kBarsTop = 100;

bool SameRect(const RECT& r, int l, int t, int rr, int b) {
  return r.left == l && r.top == t && r.right == rr && r.bottom == b;
}

class BarChartGeometry : public ::testing::Test {
 protected:
  BarChartGeometry() {
    prop().pert_mode = 6;
    doc().page.gantt_table_width = kTableRight;
    doc().page.bar_rect = RECT{20, kBarsTop, 2000, 900};
  }
  CPertDoc& doc() { return p.doc; }
  CPertProp& prop() { return *p.doc.pert_prop; }
  // `count` one-day works, each listed on its own row in works-list order.
  void ListWorks(int count) {
    for (int i = 0; i < count; ++i) p.Add(i + 1, i + 2, 1, 1);
    doc().Gantt().bar_rows.clear();
    for (int i = 1; i <= count; ++i) doc().Gantt().bar_rows.push_back(i);
  }

  layouttest::PlanDoc p;
};

TEST_F(BarChartGeometry, BarRectInBothLayouts) {
  struct Case {
    const char* what;
    int info_row, plan, real, from, to, start, finish, row;
    RECT want;
  } cases[] = {
      {"one line, two to five days on row 1",
       1,
       1,
       1,
       0,
       86400,
       2880,
       7200,
       1,
       {kTableRight + 34, kBarsTop + 5, kTableRight + 85, kBarsTop + 15}},
      {"row 3 lies two pitches lower",
       1,
       1,
       1,
       0,
       86400,
       2880,
       7200,
       3,
       {kTableRight + 34, kBarsTop + 45, kTableRight + 85, kBarsTop + 55}},
      {"stacked with plan and actual bars",
       0,
       1,
       1,
       0,
       86400,
       2880,
       7200,
       1,
       {kTableRight + 34, kBarsTop + 5, kTableRight + 85, kBarsTop + 15}},
      {"stacked with the plan alone: a third of the pitch",
       0,
       1,
       0,
       0,
       86400,
       2880,
       7200,
       1,
       {kTableRight + 34, kBarsTop + 6, kTableRight + 85, kBarsTop + 12}},
      {"another layout value leaves the height open",
       2,
       1,
       1,
       0,
       86400,
       2880,
       7200,
       1,
       {kTableRight + 34, 0, kTableRight + 85, 0}},
      {"the window's first day at the table's edge",
       1,
       1,
       1,
       1440,
       86400,
       2880,
       7200,
       1,
       {kTableRight + 17, kBarsTop + 5, kTableRight + 68, kBarsTop + 15}},
      {"clamped to the window",
       1,
       1,
       1,
       1440,
       4320,
       0,
       7200,
       1,
       {kTableRight, kBarsTop + 5, kTableRight + 34, kBarsTop + 15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prop().info_row = c.info_row;
    prop().is_plantime_display = c.plan;
    prop().is_realtime_display = c.real;
    prop().show_fromtime = c.from;
    prop().show_totime = c.to;
    const RECT r = gantt::BarChart(doc()).GetBarRect(c.start, c.finish, c.row);
    EXPECT_TRUE(SameRect(r, c.want.left, c.want.top, c.want.right, c.want.bottom))
        << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
}

TEST_F(BarChartGeometry, HitTestFindsTheListedRowInBothLayouts) {
  ListWorks(25);
  struct Case {
    const char* what;
    int network, pagesel, page, firstRow, y;
    int position;  // 0: none
    int row;
  } cases[] = {
      {"first row", 1, 1, 1, 1, kBarsTop + 5, 1, 1},
      {"just above the rows", 1, 1, 1, 1, kBarsTop - 1, 0, 0},
      {"last row", 1, 1, 1, 1, kBarsTop + 24 * 20 + 5, 25, 25},
      {"below the last row", 1, 1, 1, 1, kBarsTop + 25 * 20, 0, 26},
      {"every row on one page whatever page was chosen", 1, 1, 3, 1, kBarsTop + 5, 1, 1},
      {"page 2 starts at row 11", 1, 0, 2, 1, kBarsTop + 5, 11, 1},
      {"page 2 ends at row 20", 1, 0, 2, 1, kBarsTop + 9 * 20, 20, 10},
      {"under a full page", 1, 0, 2, 1, kBarsTop + 10 * 20, 0, 11},
      {"the short last page", 1, 0, 3, 1, kBarsTop + 4 * 20, 25, 5},
      {"past the short last page", 1, 0, 3, 1, kBarsTop + 5 * 20, 0, 6},
      {"Gantt format from its first visible row", 0, 1, 1, 11, 45, 11, 1},
      {"Gantt format above its rows", 0, 1, 1, 11, 39, 0, 0},
      {"Gantt format last row", 0, 1, 1, 11, 40 + 14 * 20, 25, 15},
      {"Gantt format past the rows", 0, 1, 1, 11, 40 + 15 * 20, 0, 16},
  };
  prop().row_perpage = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prop().is_network_view = c.network;
    prop().show_pagesel = c.pagesel;
    doc().Gantt().page = c.page;
    doc().Gantt().first_row = c.firstRow;
    int row = -99;
    const CPertJob* hit = gantt::BarChart(doc()).HitTestBar(0, c.y, &row);
    EXPECT_EQ(hit, c.position ? doc().tasks[static_cast<size_t>(c.position)] : nullptr);
    EXPECT_EQ(row, c.row);
  }
}

TEST_F(BarChartGeometry, DamagedDivisorsTakeTheirDefaults) {
  ListWorks(3);
  prop().work_height = 0;
  prop().gantt_denomi = 0;
  prop().row_perpage = 0;
  prop().show_pagesel = 0;
  prop().bar_height = -4;
  EXPECT_TRUE(SameRect(gantt::BarChart(doc()).GetBarRect(2880, 7200, 1), kTableRight + 34,
                       kBarsTop + 5, kTableRight + 85, kBarsTop + 15));
  EXPECT_EQ(gantt::BarChart(doc()).HitTestBar(0, kBarsTop + 25, nullptr), doc().tasks[2]);
  prop().is_network_view = 0;
  doc().Gantt().first_row = 1;
  EXPECT_EQ(gantt::BarChart(doc()).HitTestBar(0, 40 + 45, nullptr), doc().tasks[3]);
  const PageRows rows = BarChart(doc()).PageRowRange();
  EXPECT_EQ(rows.first, 1);
  EXPECT_EQ(rows.last, 3);
}

// A pass that draws a page of rows of its own (a printed page) finds that page's rows, hits them
// and places its bars by them, while the window's page stays the one the plan keeps.
TEST_F(BarChartGeometry, APassOnAPageOfItsOwnLeavesTheWindowsPage) {
  ListWorks(5);
  prop().show_pagesel = 0;
  prop().row_perpage = 2;
  doc().Gantt().page = 1;
  struct Case {
    int page;  // 0: the window's
    int first, last, work_on_row_1;
  };
  for (const Case& c : {Case{0, 1, 2, 1}, Case{2, 3, 4, 3}, Case{3, 5, 5, 5}}) {
    SCOPED_TRACE(c.page);
    const BarChart chart(doc(), c.page);
    EXPECT_EQ(chart.PageRowRange().first, c.first);
    EXPECT_EQ(chart.PageRowRange().last, c.last);
    EXPECT_EQ(chart.PageCount(), 3);
    EXPECT_EQ(chart.Geometry().first_position, c.first);
    int row = 0;
    EXPECT_EQ(chart.HitTestBar(0, kBarsTop + 5, &row), doc().tasks[c.work_on_row_1]);
    EXPECT_EQ(row, 1);
    // A row past the page's rows hits nothing.
    EXPECT_EQ(chart.HitTestBar(0, kBarsTop + 2 * 20 + 5, nullptr), nullptr);
    EXPECT_TRUE(SameRect(chart.GetBarRect(2880, 7200, 1), kTableRight + 34, kBarsTop + 5,
                         kTableRight + 85, kBarsTop + 15));
  }
  EXPECT_EQ(doc().Gantt().page, 1);
}

TEST_F(BarChartGeometry, MilestoneFlagsPointByPoint) {
  CPertJob* milestone = p.Add(1, 2, 0, 1, 3);
  struct Case {
    int kind;
    std::vector<POINT> flag;
    int staffs;  // lines from the ground up
  } cases[] = {
      {0, {{90, 80}, {75, 80}, {80, 90}, {95, 90}}, 1},
      {1, {{110, 80}, {125, 80}, {120, 90}, {105, 90}}, 1},
      {2, {{100, 80}, {120, 80}, {120, 90}, {100, 90}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    RecordingDC dc;
    milestone->DrawMilestoneMarker(&dc, c.kind, 100, 100);
    ASSERT_EQ(dc.polygons.size(), 1u);
    const std::vector<POINT>& got = dc.polygons[0].points;
    ASSERT_EQ(got.size(), c.flag.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].x, c.flag[i].x) << i;
      EXPECT_EQ(got[i].y, c.flag[i].y) << i;
    }
    EXPECT_EQ(dc.polygons[0].brush.color(), QColor(255, 0, 0));
    ASSERT_EQ(static_cast<int>(dc.lines.size()), c.staffs);
    EXPECT_EQ(dc.lines[0].from.x, 100);
    EXPECT_EQ(dc.lines[0].from.y, 100);
    EXPECT_EQ(dc.lines[0].to.x, c.flag[0].x);
    EXPECT_EQ(dc.lines[0].to.y, c.flag[0].y);
    if (c.staffs == 2) {
      EXPECT_EQ(dc.lines[1].from.x, 120);
      EXPECT_EQ(dc.lines[1].from.y, 100);
      EXPECT_EQ(dc.lines[1].to.y, 90);
    }
  }
}

// A small plan in the bar form laid out by the pass preparation: A (1 -> 2, two days) on row 1,
// B (2 -> 3, three days) on row 2 and C (2 -> 4, one day) on row 3.
class BarChartPlan : public ::testing::Test {
 protected:
  BarChartPlan() {
    a = p.Add(1, 2, 2, 1);
    b = p.Add(2, 3, 3, 2);
    c = p.Add(2, 4, 1, 3);
    p.ComputeAndLayout();
    prop().pert_mode = 6;
    prop().is_show_src = 0;
    doc().Gantt().bar_rows = {1, 2, 3};
  }
  CPertDoc& doc() { return p.doc; }
  CPertProp& prop() { return *p.doc.pert_prop; }
  void Prepare() { passprep::PreparePass(doc(), nullptr, DrawContext{}); }
  TableFigure Table() {
    Prepare();
    const BarChart chart(doc());
    return BarTableLayout(chart).Build(chart.PageRowRange(), -100000, 100000);
  }
  // The cells whose rectangle starts at x (or x + 2, an inset value) on the row starting at y.
  static std::vector<TableCell> CellsAt(const TableFigure& t, int top) {
    std::vector<TableCell> found;
    for (const TableCell& cell : t.cells)
      if (cell.rect.top == top) found.push_back(cell);
    return found;
  }
  static bool Has(const TableFigure& t, const QString& text) {
    return std::any_of(t.cells.begin(), t.cells.end(),
                       [&](const TableCell& cell) { return cell.text == text; });
  }
  static const TableCell* Find(const TableFigure& t, const QString& text) {
    for (const TableCell& cell : t.cells)
      if (cell.text == text) return &cell;
    return nullptr;
  }
  void Draw(CDC& dc) {
    DrawContext ctx;
    ctx.clip = RECT{0, 0, 100000, 100000};
    doc().Draw(&dc, ctx);
  }

  layouttest::PlanDoc p;
  CPertJob* a = nullptr;
  CPertJob* b = nullptr;
  CPertJob* c = nullptr;
};

TEST_F(BarChartPlan, LinkLineStandsFifteenUnitsBeforeTheNode) {
  Prepare();
  const int rowsTop = doc().page.bar_rect.top;
  const int x = doc().page.gantt_table_width + 2 * 17 - 15;
  RecordingDC dc;
  Draw(dc);
  // The node of A's end joins rows 1 to 3: one line from the middle of row 3 up to row 1's.
  const auto line = std::find_if(dc.lines.begin(), dc.lines.end(), [&](const auto& l) {
    return l.from.x == x && l.to.x == x && l.from.y == rowsTop + 50 && l.to.y == rowsTop + 10;
  });
  EXPECT_NE(line, dc.lines.end());
  // B's connector leaves that line at its row's top, runs to its middle and across to an arrow
  // head whose tip touches the bar's start.
  const int barStart = doc().page.gantt_table_width + 34;
  const auto head = std::find_if(dc.polygons.begin(), dc.polygons.end(), [&](const auto& poly) {
    return poly.points.size() == 3 && poly.points[0].x == barStart &&
           poly.points[0].y == rowsTop + 30 && poly.points[1].x == barStart - 10 &&
           poly.points[1].y == rowsTop + 25 && poly.points[2].y == rowsTop + 35;
  });
  EXPECT_NE(head, dc.polygons.end());
}

// The chart drawn from a plan it may not write is the chart the plan's own pass draws, and the
// plan's file is the same after it once the window's pass has settled what it settles (the works'
// day length for their duration texts).
TEST_F(BarChartPlan, AChartOverAPlanReadOnlyDrawsThePlansPass) {
  Prepare();
  const auto picture = [&](const std::function<void(CDC&, const DrawContext&)>& draw) {
    QImage image(900, 300, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CDC dc(&painter);
    DrawContext ctx;
    ctx.clip = RECT{0, 0, 900, 300};
    draw(dc, ctx);
    return image;
  };
  picture([&](CDC& dc, const DrawContext& ctx) { BarChart(doc()).Settle(&dc, ctx); });
  const QByteArray before = doc().WriteJson();
  const CPertDoc& plan = doc();
  const QImage readOnly =
      picture([&](CDC& dc, const DrawContext& ctx) { BarChart(plan).DrawBarChart(&dc, ctx); });
  EXPECT_EQ(doc().WriteJson(), before);
  const QImage pass = picture([&](CDC& dc, const DrawContext& ctx) { doc().Draw(&dc, ctx); });
  EXPECT_TRUE(readOnly == pass);
}

TEST_F(BarChartPlan, WindowEndFollowsTheProjectBeforeThePaintNotInIt) {
  b->duration = 15120 - 2880;  // the project lasts ten and a half days
  p.ComputeAndLayout();
  prop().show_sel = 1;
  prop().show_totime = 86400;
  RecordingDC dc;
  Draw(dc);
  EXPECT_EQ(prop().show_totime, 86400);
  Prepare();
  EXPECT_EQ(prop().show_totime, 15840);
}

// The current front line runs through the rows of the works that can be behind: a work not yet
// begun at the status date pulls it back to its start. A virtual work is only a link with no
// progress of its own (its remaining time stays unset), so its row gives no point, as the rows
// of assistant and hung works give none; a milestone's does.
TEST_F(BarChartPlan, FrontLineSkipsTheRowsOfLinksWithoutProgress) {
  struct Case {
    int kind;
    bool point;
  };
  for (const Case k :
       {Case{0, true}, Case{1, false}, Case{3, true}, Case{4, false}, Case{5, false}}) {
    SCOPED_TRACE(k.kind);
    c->job_type = k.kind;
    for (CPertJob* w : {a, b, c}) w->leave_time = -1;  // none begun
    doc().refresh_sel = 1;
    doc().current_time = doc().time_base().gczero_time + 4 * 86400;
    doc().progresses = {FrontLineRecord{true, 4 * 1440, {}}};
    Prepare();
    const BarChart chart(doc());
    const std::vector<gantt::BarFrontLine> lines = chart.FrontLines(chart.PageRowRange());
    ASSERT_EQ(lines.size(), 1u);
    std::vector<int> rows;
    for (const auto& point : lines[0].points) rows.push_back(point.row);
    EXPECT_EQ(rows, k.point ? std::vector<int>({1, 2, 3}) : std::vector<int>({1, 2}));
  }
}

TEST_F(BarChartPlan, OneLineCells) {
  prop().is_show_id = 1;
  prop().is_finish_show = 1;
  a->id = 30;
  c->id = 17;
  // B started a day in and is half done at the status date of day 2; C has finished.
  doc().current_time = doc().time_base().gczero_time + 2 * 86400;
  b->real_start_time = 1440;
  b->leave_time = 1440;
  c->real_start_time = 2880;
  c->real_stop_time = 4320;
  const TableFigure t = Table();
  const int top = doc().page.bar_rect.top;
  const int left = doc().page.page_rect.left;
  const TableCell* third = Find(t, QStringLiteral("   3/17"));
  ASSERT_NE(third, nullptr);
  EXPECT_TRUE(SameRect(third->rect, left, top + 40, left + prop().base_width, top + 60));
  EXPECT_EQ(third->format, BarTableLayout::kValue);
  EXPECT_TRUE(Has(t, QStringLiteral("   1/30")));
  EXPECT_TRUE(Has(t, QStringLiteral("50")));
  EXPECT_TRUE(Has(t, QStringLiteral("100")));
  const TableCell* caption = Find(t, QStringLiteral("序号"));
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->format, BarTableLayout::kCaption);
  EXPECT_EQ(caption->rect.bottom, top);
  // The name starts two units into its cell.
  const TableCell* name = Find(t, a->name);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->rect.left, left + prop().base_width + 2);
  EXPECT_EQ(t.right, doc().page.gantt_table_width);
}

TEST_F(BarChartPlan, MilestoneRowHasNoStartCell) {
  b->job_type = 3;
  b->duration = 0;
  p.ComputeAndLayout();
  const TableFigure t = Table();
  const int top = doc().page.bar_rect.top;
  const int startLeft =
      doc().page.page_rect.left + prop().base_width + prop().name_width + prop().time_width;
  const auto startCell = [&](int rowTop) {
    for (const TableCell& cell : CellsAt(t, rowTop))
      if (cell.rect.left == startLeft) return true;
    return false;
  };
  EXPECT_TRUE(startCell(top));
  EXPECT_FALSE(startCell(top + 20));
}

TEST_F(BarChartPlan, GroupRowShowsTheGroupThenItsFirstMembersValues) {
  // B and D (3 -> 5, two days) make a group of five days listed through B.
  CPertJob* d = p.Add(3, 5, 2, 2);
  p.ComputeAndLayout();
  CPertGroup* group = doc().groups.emplace_back(&doc(), std::vector<CPertWork*>{b, d});
  b->leader = QStringLiteral("王工");
  doc().Gantt().bar_rows = {1, 2};
  prop().is_leader_show = 1;
  prop().is_lstarttime_show = 1;
  const TableFigure t = Table();
  QString groupDuration, memberDuration;
  int unit = 0;
  group->FormatDuration(group->duration, groupDuration, unit);
  b->FormatDuration(b->duration, memberDuration, unit);
  ASSERT_NE(groupDuration, memberDuration);
  EXPECT_TRUE(Has(t, groupDuration));
  EXPECT_FALSE(Has(t, memberDuration));
  EXPECT_TRUE(Has(t, QStringLiteral("王工")));
  EXPECT_TRUE(Has(t, QStringLiteral("   负责人")));
  int es = 0, ef = 0, ls = 0, lf = 0;
  b->GetDisplayTimes(es, ef, ls, lf);
  EXPECT_TRUE(Has(t, doc().FormatTimeText(*b, ls, false)));
  EXPECT_EQ(t.right, doc().page.gantt_table_width);
}

TEST_F(BarChartPlan, StackedNumberCellAndCostGuard) {
  prop().info_row = 0;
  prop().is_count_group = 1;
  prop().is_freetime_group = 1;
  prop().language = 1;
  // A has all eight fixed accounts; B's counter lacks them.
  CSourceCount* full = a->source_count.get();
  ASSERT_NE(full, nullptr);
  full->submat_array.clear();
  full->AddDefaultAccounts();
  ASSERT_GT(full->submat_array.size(), 7u);
  full->submat_array[5]->plan = 1200;
  full->submat_array[6]->plan = 8;
  b->source_count.get()->submat_array.clear();
  const TableFigure t = Table();
  const int top = doc().page.page_rect.top + prop().head_height;
  const TableCell* number = Find(t, QStringLiteral("   1"));
  ASSERT_NE(number, nullptr);
  // Rows are three sixths of the pitch... a third each line; the number cell is the heading's
  // height, so that its text stands 30 units below the row's top.
  EXPECT_TRUE(SameRect(number->rect, doc().page.page_rect.left, top + 18,
                       doc().page.page_rect.left + prop().base_width, top + 78));
  EXPECT_TRUE(Has(t, QStringLiteral("NO. ")));
  EXPECT_TRUE(Has(t, QStringLiteral("Labour")));
  EXPECT_TRUE(Has(t, QStringLiteral("1200")));
  EXPECT_TRUE(Has(t, QStringLiteral("8")));
  // B's row: the efficiency only.
  int costCells = 0;
  for (const TableCell& cell : CellsAt(t, top + 36))
    if (cell.rect.left == t.right - prop().base_width + 2) ++costCells;
  EXPECT_EQ(costCells, 0);
  int efficiency = 0;
  for (const TableCell& cell : t.cells) efficiency += cell.text == QStringLiteral("100%");
  EXPECT_EQ(efficiency, 3);
  EXPECT_EQ(t.right, doc().page.gantt_table_width);
}

TEST_F(BarChartPlan, FloatTexts) {
  // F (4 -> 3, one day) follows C: C and F take two days beside B's three.
  p.Add(4, 3, 1, 4);
  p.ComputeAndLayout();
  const std::array<int, 4> f = c->GetFloats();
  ASSERT_EQ(f[0], 0);
  ASSERT_EQ(f[1], 3 * 1440);
  EXPECT_EQ(gantt::FreeFloatText(*c), QStringLiteral("  0 -  3"));
  EXPECT_EQ(gantt::TotalFloatText(*c), QStringLiteral("   3"));
  prop().is_freetime_show = 1;
  EXPECT_TRUE(Has(Table(), QStringLiteral("  0 -  3")));
}

}  // namespace
