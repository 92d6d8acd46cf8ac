// The figures of the resource-curve panel as plain data: where a band lies, which days it shows
// and at which x each day starts and ends, how a value becomes a height, the runs of equal
// height that get one value label, and the bars of a histogram. The painter (model/draw) draws
// from them; tests read them.
#pragma once

#include <QString>
#include <vector>

#include "base/WinTypes.h"

class CPertDoc;
class CSrcGraph;

namespace curvepanel {

// The floor of a scale without limit lines: every real maximum lies above it.
inline constexpr double kNoFloor = -99999999999.999;

// The days a band shows and their x edges: edges[k] is the x where day first + k starts, and
// edges[last - first] where the last shown day ends.
struct DayAxis {
  int first = 0;  // F0
  int last = 0;   // F1, one past the last shown day
  int days = 0;   // N, the plan's days
  std::vector<int> edges;
  int Start(int day) const { return edges[static_cast<size_t>(day - first)]; }
  int End(int day) const { return edges[static_cast<size_t>(day - first + 1)]; }
};

// The shown days of the document's form with the band's x offset x0: in form 6 the time window
// (show_fromtime to show_totime), else the whole plan, whose last day ends at the diagram's end.
DayAxis ShownDays(const CPertDoc& doc, int x0);

// The right end of a band's grid: the end of the last shown day.
int GridRight(const CPertDoc& doc, int x0);

// The band of definition `index` inside the panel rectangle, `height` tall.
RECT BandRect(const RECT& panel, int index, int height);

// The y of a value in a band of height `height` with bottom `bottom` and scale maximum
// `maximum`: bottom - ceil(value × (height - 40) / maximum), held inside the 32-bit range. The
// caller's maximum is above 0.
int ValueY(int bottom, double value, int height, double maximum);

// A scale maximum of at most 0 (or below 1e-9) becomes 0.001, so that no value is divided by 0.
double GuardedMaximum(double maximum);

// Entry `index` of a day array, 0 outside it.
double Entry(const std::vector<double>& values, long long index);

// A run of neighbouring days or bars drawn at one height: its label goes centred over
// [from_x, to_x] just above y.
struct ValueRun {
  int from_x = 0;
  int to_x = 0;
  int y = 0;
  double value = 0;
  friend bool operator==(const ValueRun&, const ValueRun&) = default;
};

// The step curve of a per-day array (entry d + 1 holds day d): the polyline from the start of
// the first day through every day's level, then down to the bottom; and its runs of one height.
struct StepCurve {
  std::vector<POINT> points;
  std::vector<ValueRun> runs;
};
StepCurve BuildStepCurve(const std::vector<double>& perDay, const DayAxis& axis, int bottom,
                         int height, double maximum);

// The polyline of a cumulative array (entry d + 1 holds the sum up to the end of day d) through
// the ends of the shown days, from the sum before the first shown day at its start: the
// bottom when the days start at the plan's first day.
std::vector<POINT> CumulativeLine(const std::vector<double>& cumulative, const DayAxis& axis,
                                  int bottom, int height, double maximum);

// One bar of a histogram and the value it stands for.
struct HistogramBar {
  RECT rect{};
  double value = 0;
  friend bool operator==(const HistogramBar&, const HistogramBar&) = default;
};

// The histogram of the definition's plan and actual per-day arrays with bars of `step` days:
// the bars' values (the largest day of the group for labour, equipment and kind 8, else the
// group's sum of plan and actual as switched on), the scale, the bars and their runs of one
// height. The scale of the summing kinds is the largest bar drawn, so every bar stays inside
// the band; every scale passes through GuardedMaximum.
struct Histogram {
  double maximum = 0;
  std::vector<HistogramBar> bars;
  std::vector<ValueRun> runs;
};
Histogram BuildHistogram(const CPertDoc& doc, const CSrcGraph& graph,
                         const std::vector<double>& plan, const std::vector<double>& real,
                         const DayAxis& axis, int x0, int bottom, int height, int step,
                         double floor);

// The runs of one height among bars or days: neighbouring items of equal y form one run.
std::vector<ValueRun> RunsOfEqualHeight(const std::vector<HistogramBar>& bars);

// The unit the S and SS captions show: "人工日" for labour or the unit "人", else the unit.
QString CumulativeUnit(const CSrcGraph& graph);

// The limit lines of a definition: the catalogue's above_max and above_nom of the same code, or
// the definition's own max_limit and limit; 0 and 0 without "is_has_limit".
struct Limits {
  double upper = 0;
  double lower = 0;
  double floor = kNoFloor;
};
Limits LimitsOf(const CPertDoc& doc, const CSrcGraph& graph);

// One tick of a value axis: the tick's y and the label's value.
struct AxisTick {
  int y = 0;
  double value = 0;
};
// The ticks of an axis from yBottom up to yTop in steps of 20 for a band `height` tall.
std::vector<AxisTick> AxisTicks(int yBottom, int yTop, int height, double maximum);

}  // namespace curvepanel
