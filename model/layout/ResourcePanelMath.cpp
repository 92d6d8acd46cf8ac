/*
 * Turns the document's day arrays into the resource panel's figures. ShownDays fixes the shown
 * days and their x edges, and BuildStepCurve, CumulativeLine and BuildHistogram walk those edges.
 * They turn values into heights through ValueY, on a scale passed through GuardedMaximum, and
 * gather runs of one drawn height for the value labels. Coordinate sums are taken in 64 bits and
 * brought back into int by Sat, so they saturate rather than wrap.
 */
#include "model/layout/ResourcePanelMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/DateUtil.h"
#include "base/IntMath.h"
#include "model/calendar/TimeBase.h"
#include "model/document/PertDoc.h"
#include "model/resources/PertSource.h"
#include "model/resources/SourceCount.h"
#include "model/resources/SrcGraph.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"

namespace curvepanel {

namespace {

// Labour and equipment take their histogram scale from entry 0 of the plan and actual arrays, not
// from the drawn groups.
constexpr int kLabourKind = 0;
constexpr int kEquipmentKind = 1;
constexpr int kPeakKind = 8;  // a kind whose bars show the group's largest day, like labour

bool IsBarForm(const CPertDoc& doc) {
  return doc.pert_prop && FormOf(doc.pert_prop->pert_mode) == DiagramForm::kBar;
}

}  // namespace

// Edges count from the window's start: edges[k] is DayToX(k) + x0, so the first shown day starts
// at x0. With show_fromtime / kDay = 3 and show_totime / kDay = 10, first is 3, last is 10 and
// there are eight edges.
DayAxis ShownDays(const CPertDoc& doc, int x0) {
  DayAxis axis;
  axis.days = doc.CurveDayCount();
  const bool bar = IsBarForm(doc);
  if (bar) {
    axis.first =
        std::clamp(static_cast<int>(doc.pert_prop->show_fromtime / kDay), 0, kDayTableSize);
    axis.last =
        std::clamp(static_cast<int>(doc.pert_prop->show_totime / kDay), axis.first, kDayTableSize);
  } else {
    axis.first = 0;
    axis.last = axis.days;
  }
  const int count = axis.last - axis.first;
  axis.edges.resize(static_cast<size_t>(count) + 1);
  for (int k = 0; k <= count; ++k)
    axis.edges[static_cast<size_t>(k)] = Sat(std::int64_t{doc.DayToX(k)} + x0);
  // Outside the bar form the last day ends at the diagram's end, not at DayToX(days).
  if (!bar) axis.edges.back() = Sat(std::int64_t{doc.diagram_end_x} + x0);
  return axis;
}

int GridRight(const CPertDoc& doc, int x0) {
  if (IsBarForm(doc)) {
    const int first =
        std::clamp(static_cast<int>(doc.pert_prop->show_fromtime / kDay), 0, kDayTableSize);
    const int last =
        std::clamp(static_cast<int>(doc.pert_prop->show_totime / kDay), first, kDayTableSize);
    return Sat(std::int64_t{doc.DayToX(last - first)} + x0);
  }
  return Sat(std::int64_t{doc.diagram_end_x} + x0);
}

RECT BandRect(const RECT& panel, int index, int height) {
  const std::int64_t top = std::int64_t{panel.top} + std::int64_t{index} * height;
  return RECT{panel.left, Sat(top), panel.right, Sat(top + height)};
}

double GuardedMaximum(double maximum) {
  return std::isfinite(maximum) && maximum >= 1e-9 ? maximum : 0.001;
}

int ValueY(int bottom, double value, int height, double maximum) {
  // The top 40 pixels of a band stay free. With height 140 and maximum 50, a value of 25 rises
  // ceil(25 × 100 / 50) = 50 above bottom, and the maximum itself rises 100. A NaN value stays on
  // the bottom.
  const double span = std::ceil(value * (std::int64_t{height} - 40) / GuardedMaximum(maximum));
  if (std::isnan(span)) return bottom;
  return Sat(std::int64_t{bottom} - static_cast<std::int64_t>(std::clamp(span, -4e18, 4e18)));
}

double Entry(const std::vector<double>& values, long long index) {
  if (index < 0 || index >= static_cast<long long>(values.size())) return 0;
  return values[static_cast<size_t>(index)];
}

StepCurve BuildStepCurve(const std::vector<double>& perDay, const DayAxis& axis, int bottom,
                         int height, double maximum) {
  StepCurve curve;
  const auto y = [&](int day) {
    return ValueY(bottom, Entry(perDay, std::int64_t{day} + 1), height, maximum);
  };
  if (axis.edges.empty()) return curve;
  int x = axis.edges.front();
  curve.points.push_back(POINT{x, y(axis.first)});
  ValueRun run{x, x, 0, 0};
  for (int d = axis.first; d < axis.last; ++d) {
    const int level = y(d);
    curve.points.push_back(POINT{x, level});
    // Each day adds points at its start and end, so neighbouring days join by vertical steps. Runs
    // split on drawn y, not on value, so values that round to one y share a run that keeps its
    // first day's value.
    if (d == axis.first) {
      run = ValueRun{x, x, level, Entry(perDay, std::int64_t{d} + 1)};
    } else if (level != run.y) {
      curve.runs.push_back(run);
      run = ValueRun{x, x, level, Entry(perDay, std::int64_t{d} + 1)};
    }
    x = axis.End(d);
    run.to_x = x;
    curve.points.push_back(POINT{x, level});
  }
  if (axis.last > axis.first) curve.runs.push_back(run);
  curve.points.push_back(POINT{x, bottom});
  return curve;
}

std::vector<POINT> CumulativeLine(const std::vector<double>& cumulative, const DayAxis& axis,
                                  int bottom, int height, double maximum) {
  std::vector<POINT> points;
  if (axis.edges.empty()) return points;
  // Entry 0 holds the total, so a curve from the plan's first day starts at nothing.
  const double before = axis.first == 0 ? 0.0 : Entry(cumulative, axis.first);
  points.push_back(POINT{axis.edges.front(), ValueY(bottom, before, height, maximum)});
  // With first 3 the line starts at entry 3, the sum up to the end of day 2. Each later point is
  // entry d + 1 at the end of day d.
  for (int d = axis.first; d < axis.last; ++d)
    points.push_back(POINT{
        axis.End(d), ValueY(bottom, Entry(cumulative, std::int64_t{d} + 1), height, maximum)});
  return points;
}

std::vector<ValueRun> RunsOfEqualHeight(const std::vector<HistogramBar>& bars) {
  std::vector<ValueRun> runs;
  for (const HistogramBar& bar : bars) {
    // Only neighbours merge: the run keeps the first bar's left edge and value and stretches to
    // the last bar's right edge.
    if (!runs.empty() && runs.back().y == bar.rect.top) {
      runs.back().to_x = bar.rect.right;
      continue;
    }
    runs.push_back(ValueRun{bar.rect.left, bar.rect.right, bar.rect.top, bar.value});
  }
  return runs;
}

Histogram BuildHistogram(const CPertDoc& doc, const CSrcGraph& graph,
                         const std::vector<double>& plan, const std::vector<double>& real,
                         const DayAxis& axis, int x0, int bottom, int height, int step,
                         double floor) {
  Histogram h;
  const int n = std::max(step, 1);
  const bool peak =
      graph.kind == kLabourKind || graph.kind == kEquipmentKind || graph.kind == kPeakKind;
  const bool withPlan = graph.is_src_plan != 0;
  const bool withReal = graph.is_src_real != 0;
  const bool capped = !IsBarForm(doc);
  const std::int64_t diagramEnd = std::int64_t{doc.diagram_end_x} + x0;

  // The value of every group first: the scale of the summing kinds is the largest of them.
  struct Group {
    int right;
    double value;
  };
  std::vector<Group> groups;
  // A group's days stop at the plan's end, not the window's, and its bar ends 2 pixels before the
  // group's last x. With first 0, step 7 and 10 days there are two groups, days 0 to 6 and 7 to 9,
  // the second ending at DayToX(10) + x0 - 2.
  for (std::int64_t g = axis.first; g < axis.last; g += n) {
    const std::int64_t to = std::min<std::int64_t>(axis.days, g + n);
    std::int64_t right = std::int64_t{doc.DayToX(Sat(to - axis.first))} + x0 - 2;
    if (capped) right = std::min(right, diagramEnd);
    double value = 0;
    for (std::int64_t d = g; d < g + n && d < axis.days; ++d) {
      const double p = withPlan ? Entry(plan, d + 1) : 0.0;
      const double a = withReal ? Entry(real, d + 1) : 0.0;
      value = peak ? std::max({value, p, a}) : value + p + a;
    }
    groups.push_back(Group{Sat(right), value});
  }

  // Without groups the summing kinds keep -1, which against the default floor kNoFloor becomes
  // 0.001 in GuardedMaximum.
  double most = -1;
  if (graph.kind == kLabourKind || graph.kind == kEquipmentKind) {
    most = std::max(Entry(plan, 0), Entry(real, 0));
  } else {
    for (const Group& group : groups) most = std::max(most, group.value);
  }
  h.maximum = GuardedMaximum(std::max(floor, most));

  // Each bar starts 4 pixels right of the previous bar's right edge, so a group boundary at 100
  // leaves one bar ending at 98 and the next starting at 102.
  std::int64_t left = std::int64_t{x0} + 2;
  for (const Group& group : groups) {
    const int top = ValueY(bottom, group.value, height, h.maximum);
    h.bars.push_back(HistogramBar{RECT{Sat(left), top, group.right, bottom}, group.value});
    left = std::int64_t{group.right} + 4;
  }
  h.runs = RunsOfEqualHeight(h.bars);
  return h;
}

QString CumulativeUnit(const CSrcGraph& graph) {
  if (graph.kind == kLabourKind || graph.unit == QString::fromUtf8("人"))
    return QString::fromUtf8("人工日");
  return graph.unit;
}

Limits LimitsOf(const CPertDoc& doc, const CSrcGraph& graph) {
  Limits limits;
  if (graph.is_has_limit == 0) return limits;
  if (const CPertSource* kind = doc.FindResourceKind(graph.code)) {
    limits.upper = kind->above_max;
    limits.lower = kind->above_nom;
  } else {
    limits.upper = graph.max_limit;
    limits.lower = graph.limit;
  }
  // The floor makes a histogram's scale reach at least the upper limit line; without limits it
  // stays kNoFloor.
  limits.floor = std::max(kNoFloor, limits.upper);
  return limits;
}

std::vector<AxisTick> AxisTicks(int yBottom, int yTop, int height, double maximum) {
  std::vector<AxisTick> ticks;
  const double steps = std::max(1.0, (height - 40) / 20.0);
  double value = 0;
  // Ticks stand every 20 pixels, each adding maximum / steps. With height 140 and maximum 50,
  // steps is 5 and the tick 100 pixels up reads 50, where ValueY puts the maximum.
  for (std::int64_t h = yBottom; std::int64_t{yTop} + 20 < h; h -= 20) {
    value += maximum / steps;
    ticks.push_back(AxisTick{Sat(h - 20), value});
  }
  return ticks;
}

}  // namespace curvepanel
