// The resource-curve panel drawn into a recording context: bands only for definitions, the
// captions of labour, the weekly histogram, the value labels over runs of equal days, the reset
// of invalid S-curve switches and the guarded scales.
#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "common/LayoutTestSupport.h"
#include "common/RecordingDC.h"
#include "model/elements/PertJob.h"
#include "model/layout/ResourcePanelMath.h"
#include "model/resources/CurveArray.h"
#include "model/resources/SrcGraph.h"
#include "model/settings/TimeRuler.h"

namespace {

using testsupport::RecordingDC;
using namespace curvepanel;

constexpr int kDays = 20;
constexpr int kX0 = 100;

class ResourcePanel : public ::testing::Test {
 protected:
  void SetUp() override {
    p.Add(1, 2, kDays, 1);
    p.ComputeAndLayout();
    doc.pert_prop->pert_mode = 1;
    doc.page.curve_rect = RECT{kX0, 500, 900, 500};
    doc.page.page_rect = RECT{20, 20, 1000, 900};
    doc.page.table_rect = RECT{20, 100, 90, 900};
  }
  // A definition with per-day plan values (day d is entry d + 1), the cumulative sums and, when
  // asked, early and late sums equal to the plan sums.
  CSrcGraph& Define(int kind, const std::vector<double>& perDay) {
    CSrcGraph& g = *doc.src_graphs.emplace_back(doc.CurveColors());
    g.kind = kind;
    std::vector<double> plan(kDays + 1, 0.0);
    for (size_t d = 0; d < perDay.size() && d < kDays; ++d) plan[d + 1] = perDay[d];
    plan[0] = *std::max_element(plan.begin() + 1, plan.end());
    std::vector<double> sum(kDays + 1, 0.0);
    for (int d = 1; d <= kDays; ++d) sum[d] = sum[d - 1] + plan[d];
    sum[0] = sum[kDays];
    doc.curve_buffers[kPlanPerDay] = plan;
    doc.curve_buffers[kRealPerDay].assign(kDays + 1, 0.0);
    doc.curve_buffers[kPlanSum] = sum;
    doc.curve_buffers[kRealSum].assign(kDays + 1, 0.0);
    doc.curve_buffers[kEarlySum] = sum;
    doc.curve_buffers[kLateSum] = sum;
    return g;
  }
  RECT Band() const { return RECT{kX0, 500, 900, 500 + doc.pert_prop->src_height}; }
  bool Drew(const RecordingDC& dc, const QString& text) const {
    return std::any_of(dc.texts.begin(), dc.texts.end(),
                       [&](const RecordingDC::Text& t) { return t.text == text; });
  }

  layouttest::PlanDoc p;
  CPertDoc& doc = p.doc;
};

TEST_F(ResourcePanel, WithoutDefinitionsNoBandNoTopLineNoLabels) {
  RecordingDC dc;
  doc.DrawResourcePanel(&dc, kX0, 0);
  doc.DrawResourceBandLabels(&dc, kX0, 0);
  EXPECT_TRUE(dc.lines.empty());
  EXPECT_TRUE(dc.texts.empty());
  EXPECT_TRUE(dc.rectangles.empty());
}

TEST_F(ResourcePanel, TheNamesStandInTheRegionColumnUnderTheBandLines) {
  for (const char* name : {"人工", "钢材"})
    doc.src_graphs.emplace_back(doc.CurveColors())->name = QString::fromUtf8(name);
  RecordingDC dc;
  doc.DrawResourceBandLabels(&dc, kX0, 0);
  ASSERT_EQ(dc.texts.size(), 2u);
  const int h = doc.pert_prop->src_height;
  EXPECT_EQ(dc.texts[1].text, QString::fromUtf8("钢材"));
  EXPECT_EQ(dc.texts[1].rect.left, 20);
  EXPECT_EQ(dc.texts[1].rect.top, 500 + h + h / 4);
  // The panel's top line and the line between the two bands, from the left margin.
  ASSERT_EQ(dc.lines.size(), 2u);
  EXPECT_EQ(dc.lines[1].from.y, 500 + h);
  EXPECT_EQ(dc.lines[1].from.x, 20);
}

TEST_F(ResourcePanel, CumulativeCaptionsOfLabourAreInManDaysWhateverTheUnit) {
  struct Case {
    int kind;
    const char* unit;
    const char* shown;
  };
  const Case cases[] = {{0, "工时", "人工日"}, {2, "人", "人工日"}, {2, "吨", "吨"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    CSrcGraph& g = Define(c.kind, {2, 2, 3});
    g.unit = QString::fromUtf8(c.unit);
    g.src_ss_curve = 1;
    RecordingDC dc;
    doc.DrawResourceCurve(&dc, Band(), g, kX0, 0);
    const QString shown = QString::fromUtf8(c.shown);
    EXPECT_TRUE(Drew(dc, QString::fromUtf8("S 曲线-") + shown));
    EXPECT_TRUE(Drew(dc, shown + QString::fromUtf8("-SS曲线")));
    EXPECT_TRUE(Drew(dc, g.unit + QString::fromUtf8("-分布曲线")));
  }
}

TEST_F(ResourcePanel, AWeeklyHistogramHasOneBarPerWeekEndingAtThePlanEnd) {
  doc.time_ruler->minor_step = 7;
  CSrcGraph& g = Define(2, std::vector<double>(kDays, 1.0));
  g.is_fill = 1;
  g.src_sum_curve = 0;
  RecordingDC dc;
  doc.DrawResourceCurve(&dc, Band(), g, kX0, 0);
  EXPECT_TRUE(Drew(dc, g.unit + QString::fromUtf8("-直方图")));
  ASSERT_EQ(dc.rectangles.size(), 3u);  // days 1-7, 8-14, 15-20
  EXPECT_EQ(dc.rectangles[0].rect.left, kX0 + 2);
  EXPECT_EQ(dc.rectangles[0].rect.right, doc.DayToX(7) + kX0 - 2);
  for (size_t i = 1; i < 3; ++i)
    EXPECT_EQ(dc.rectangles[i].rect.left, dc.rectangles[i - 1].rect.right + 4);
  EXPECT_EQ(dc.rectangles[2].rect.right,
            std::min(doc.DayToX(kDays) + kX0 - 2, doc.diagram_end_x + kX0));
  // Sums of 7, 7 and 6 days: the full weeks reach the top of the plot.
  const int plotHeight = doc.pert_prop->src_height - 40;
  EXPECT_EQ(dc.rectangles[0].rect.top, Band().bottom - plotHeight);
  EXPECT_EQ(dc.rectangles[2].rect.top,
            Band().bottom - static_cast<int>(std::ceil(6.0 * plotHeight / 7)));
}

TEST_F(ResourcePanel, FiveEqualDaysGetOneLabelCentredOverThem) {
  CSrcGraph& g = Define(2, {4, 4, 4, 4, 4, 1});
  g.show_num = 1;
  g.src_sum_curve = 0;
  RecordingDC dc;
  doc.DrawResourceCurve(&dc, Band(), g, kX0, 0);
  std::vector<RecordingDC::Text> fours;  // value labels, not the axis's
  for (const auto& t : dc.texts)
    if (t.text == QStringLiteral("4") && (t.format & win::DT_CENTER)) fours.push_back(t);
  ASSERT_EQ(fours.size(), 1u);
  EXPECT_EQ(fours[0].rect.left, doc.DayToX(0) + kX0);
  EXPECT_EQ(fours[0].rect.right, doc.DayToX(5) + kX0);
  EXPECT_EQ(fours[0].rect.bottom, Band().bottom - (doc.pert_prop->src_height - 40));
  EXPECT_TRUE(fours[0].format & win::DT_NOCLIP);
  EXPECT_TRUE(Drew(dc, QStringLiteral("1")));
}

// A label font of any height from a damaged file: the labels stand over their runs, above the
// curve.
TEST_F(ResourcePanel, ValueLabelsStandOverTheRunsWhateverTheLabelFontHeight) {
  CSrcGraph& g = Define(2, {4, 4, 4, 4, 4, 1});
  g.show_num = 1;
  g.src_sum_curve = 0;
  for (const int height : {INT_MIN, INT_MAX, -70000}) {
    SCOPED_TRACE(height);
    doc.pert_prop->src_label_logfont.lfHeight = height;
    RecordingDC dc;
    doc.DrawResourceCurve(&dc, Band(), g, kX0, 0);
    int labels = 0;
    for (const auto& t : dc.texts)
      if (t.text == QStringLiteral("4") && (t.format & win::DT_CENTER)) {
        ++labels;
        EXPECT_LE(t.rect.top, t.rect.bottom);
      }
    EXPECT_EQ(labels, 1);
  }
}

TEST_F(ResourcePanel, AnSCurveSwitchOfTwoIsDrawnOffAndResetToZero) {
  CSrcGraph& g = Define(2, {1, 2, 3});
  g.src_sum_curve = 2;
  g.src_ss_curve = 5;
  RecordingDC dc;
  doc.DrawResourceCurve(&dc, Band(), g, kX0, 0);
  EXPECT_EQ(g.src_sum_curve, 0);
  EXPECT_EQ(g.src_ss_curve, 0);
  for (const auto& t : dc.texts) EXPECT_FALSE(t.text.startsWith(QString::fromUtf8("S 曲线")));
  EXPECT_FALSE(Drew(dc, g.unit + QString::fromUtf8("-SS曲线")));
}

TEST_F(ResourcePanel, ScalesOfNothingOrLessAreGuarded) {
  for (double m : {0.0, -3.0, 1e-12, std::nan("")}) EXPECT_DOUBLE_EQ(GuardedMaximum(m), 0.001);
  EXPECT_EQ(ValueY(200, 5, 120, 0), 200 - static_cast<int>(std::ceil(5 * 80 / 0.001)));
  // A histogram with neither plan nor actual and a negative upper limit: every bar flat.
  CSrcGraph& g = Define(2, {1, 1});
  g.is_fill = 1;
  g.is_src_plan = 0;
  g.is_has_limit = 1;
  g.max_limit = -10;
  g.limit = -20;
  RecordingDC dc;
  doc.DrawResourceCurve(&dc, Band(), g, kX0, 0);
  ASSERT_FALSE(dc.rectangles.empty());
  for (const auto& r : dc.rectangles) EXPECT_EQ(r.rect.top, Band().bottom);
}

TEST_F(ResourcePanel, ASummingHistogramOfPlanAndActualStaysInsideItsBand) {
  doc.time_ruler->minor_step = 5;
  CSrcGraph& g = Define(3, std::vector<double>(kDays, 10.0));
  doc.curve_buffers[kRealPerDay].assign(kDays + 1, 10.0);
  g.is_fill = 1;
  g.is_src_real = 1;
  const DayAxis axis = ShownDays(doc, kX0);
  const RECT band = Band();
  const Histogram h =
      BuildHistogram(doc, g, doc.curve_buffers[kPlanPerDay], doc.curve_buffers[kRealPerDay], axis,
                     kX0, band.bottom, doc.pert_prop->src_height, 5, kNoFloor);
  EXPECT_DOUBLE_EQ(h.maximum, 100.0);  // 5 days of plan and actual together
  ASSERT_EQ(h.bars.size(), 4u);
  for (const auto& bar : h.bars) EXPECT_GE(bar.rect.top, band.top + 20);
}

TEST(ResourcePanelMarkers, CountCurvesFlagTheirMilestonesOnTheBandBottom) {
  struct Case {
    const char* code;
    int work;      // the node the plan's one work starts at; it lasts to the next node
    int from, to;  // the milestone's nodes
    int kind;      // its free end: the flag's shape
    int day;       // the day it is flagged at
  };
  const Case cases[] = {
      {"T00000000011", 1, 2, 3, 1, kDays},  // closes the plan: finish end free, flag to the right
      {"T00000000009", 2, 1, 2, 0, 0},      // opens it: start end free, flag to the left
      {"T00000000010", 1, 3, 4, 2, 0},      // alone: a square flag on two staffs
      {"R01", 1, 2, 3, -1, 0},              // not a count curve: no flag
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    layouttest::PlanDoc p;
    p.Add(c.work, c.work + 1, kDays, 1);
    const CPertJob* milestone = p.Add(c.from, c.to, 0, 3, 3);
    p.ComputeAndLayout();
    CPertDoc& doc = p.doc;
    doc.pert_prop->pert_mode = 1;
    doc.page.curve_rect = RECT{kX0, 500, 900, 500};
    doc.src_graphs.emplace_back(doc.CurveColors())->code = QString::fromUtf8(c.code);
    RecordingDC dc;
    doc.DrawResourcePanel(&dc, kX0, 0);
    const auto red = std::count_if(dc.polygons.begin(), dc.polygons.end(), [](const auto& f) {
      return f.brush.color() == QColor(255, 0, 0);
    });
    if (c.kind < 0) {
      EXPECT_EQ(red, 0);
      continue;
    }
    EXPECT_EQ(doc.src_graphs[0]->unit, QString::fromUtf8("次数"));
    ASSERT_EQ(milestone->GetEndNodeKind(), c.kind);
    ASSERT_EQ(dc.polygons.size(), 1u);
    const int x = doc.DayToX(c.day) + kX0;
    const int b = 500 + doc.pert_prop->src_height;
    const std::vector<POINT> flags[] = {
        {{x - 10, b - 20}, {x - 25, b - 20}, {x - 20, b - 10}, {x - 5, b - 10}},
        {{x + 10, b - 20}, {x + 25, b - 20}, {x + 20, b - 10}, {x + 5, b - 10}},
        {{x, b - 20}, {x + 20, b - 20}, {x + 20, b - 10}, {x, b - 10}}};
    EXPECT_EQ(dc.polygons[0].points, flags[c.kind]);
    EXPECT_EQ(dc.polygons[0].brush.color(), QColor(255, 0, 0));
    // The staff from the band's bottom edge to the flag; the square flag has a second one.
    const auto staff = [&](POINT from, POINT to) {
      return std::any_of(dc.lines.begin(), dc.lines.end(),
                         [&](const auto& l) { return l.from == from && l.to == to; });
    };
    EXPECT_TRUE(staff(POINT{x, b}, flags[c.kind][0]));
    EXPECT_EQ(staff(POINT{x + 20, b}, POINT{x + 20, b - 10}), c.kind == 2);
  }
}

}  // namespace
