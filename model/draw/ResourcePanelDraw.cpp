// Painting of the resource-curve panel: one band per curve definition under the diagram (or in
// its place), each with its grid, the per-day step curve or histogram with its limit lines, the
// S curves and the early and late SS curves, their value axes and captions; and the band lines
// and definition names in the region-description column. The figures come from
// model/layout/ResourcePanelMath.h; the day arrays are computed right before each band.
#include <QBrush>
#include <QPen>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/IntMath.h"
#include "base/TextConv.h"
#include "base/gdi/DC.h"
#include "base/gdi/DrawPrimitives.h"
#include "base/gdi/FontUtil.h"
#include "model/document/PertDoc.h"
#include "model/draw/WorkPainting.h"
#include "model/elements/PertJob.h"
#include "model/layout/ResourcePanelMath.h"
#include "model/resources/CurveArray.h"
#include "model/resources/SrcGraph.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertColorSet.h"
#include "model/settings/PertProp.h"
#include "model/settings/TimeRuler.h"

using namespace curvepanel;

namespace {

// Pen kind for the band separator lines and the axis ticks and lines, looked up through
// workpaint::KindPen like the frame pen.
constexpr int kBandLinePen = 17;
// The configured fonts of the panel: its band names and its axis labels.
constexpr int kSourceFont = 8;
constexpr int kSourceLabelFont = 9;
// The real amounts are drawn in fixed colours, while the planned ones take the definition's own
// colours: the real step curve, the real histogram bars' outline and the real S curve.
constexpr COLORREF kActualCurveColour = RGB(128, 0, 0);
constexpr COLORREF kActualBarColour = RGB(0, 128, 0);
constexpr COLORREF kActualSumColour = RGB(0, 0, 128);
// Colours of the upper and lower limit lines, which are drawn dotted and one pixel wide.
constexpr COLORREF kUpperLimitColour = RGB(255, 0, 0);
constexpr COLORREF kLowerLimitColour = RGB(255, 255, 0);
// Fill types of a histogram's bar fill (its hatch number): none, or solid in the brush colour.
constexpr std::uint32_t kSolidFill = 6;
constexpr std::uint32_t kNoFill = 7;

// Left captions wrap and centre vertically, right captions do the same flush right, and run labels
// stay on one line centred over their run without clipping.
constexpr unsigned kCaptionLeft = win::DT_VCENTER | win::DT_WORDBREAK | win::DT_EXPANDTABS;
constexpr unsigned kCaptionRight = kCaptionLeft | win::DT_RIGHT;
constexpr unsigned kRunLabel = win::DT_CENTER | win::DT_SINGLELINE | win::DT_NOCLIP;

// The panel appears only in the time-scaled forms and the bar form; without properties there is no
// form to test, so nothing is drawn.
bool ShowsPanel(const CPertDoc& doc) {
  if (!doc.pert_prop) return false;
  const DiagramForm form = FormOf(doc.pert_prop->pert_mode);
  return IsTimeScaled(form) || form == DiagramForm::kBar;
}

QString ValueText(double value) { return FormatNumberTrimmed("%.2f", value); }

using workpaint::Line;

// Joins the points in order; an empty list draws nothing and leaves the current position as it
// was, which the SS curve's following LineTo calls start from.
void Polyline(CDC& dc, const std::vector<POINT>& points) {
  if (points.empty()) return;
  dc.MoveTo(points.front());
  for (size_t i = 1; i < points.size(); ++i) dc.LineTo(points[i]);
}

// Each label's box is one font height tall, ends at the run's y and spans from_x to to_x; lfHeight
// may be negative, hence the absolute value, e.g. y 200 with height -12 gives top 188, with the
// 64-bit subtraction saturated.
void DrawRunLabels(CDC& dc, const std::vector<ValueRun>& runs, int fontHeight) {
  for (const ValueRun& run : runs) {
    RECT r{run.from_x, Sat(std::int64_t{run.y} - std::abs(std::int64_t{fontHeight})), run.to_x,
           run.y};
    dc.DrawText(ValueText(run.value), r, kRunLabel);
  }
}

// Hatch 7 gives a hollow brush so the bars are only outlined, 6 a solid brush in the configured
// colour, and any other hatch is built from the log brush as given.
QBrush HistogramBrush(const CBarType& fill) {
  if (fill.brush.lbHatch == kNoFill) return HollowBrush();
  if (fill.brush.lbHatch == kSolidFill) return QBrush(QColorFromRef(fill.brush.lbColor));
  return QBrushFromLogBrush(fill.brush);
}

QPen SolidPen(int width, COLORREF colour) { return MakeGdiPen(win::PS_SOLID, width, colour); }

// The caption rectangle at the left of a band, above the plot top's first grid line.
RECT LeftCaption(int x0, int plotTop, int fontHeight) {
  // With the usual negative lfHeight the box ends 20 below the plot top and rises one font height,
  // e.g. plotTop 100 and height -12 give rows 108 to 120.
  return RECT{x0 + 4, Sat(std::int64_t{plotTop} + 20 + fontHeight), x0 + 150, plotTop + 20};
}

}  // namespace

// Each callback from ComputeCurves takes the next band down the panel, since index counts the
// calls and BandRect stacks bands of src_height from the panel rectangle.
void CPertDoc::DrawResourcePanel(CDC* dc, int x0, int y0) {
  if (!dc || !ShowsPanel(*this)) return;
  const int height = pert_prop->src_height;
  const RECT& panel = page.curve_rect;
  size_t index = 0;
  ComputeCurves([&](CSrcGraph& graph, const std::vector<CurveMarker>& markers) {
    const RECT band = BandRect(panel, static_cast<int>(index++), height);
    // The count curves flag their milestones on the band's bottom edge at the milestone's day.
    for (const CurveMarker& marker : markers) {
      // Marker work numbers index tasks; zero, negative or out-of-range numbers mark nothing, and
      // the x is shifted by x0 with saturation.
      const CPertJob* milestone = marker.work > 0 && static_cast<size_t>(marker.work) < tasks.size()
                                      ? tasks[static_cast<size_t>(marker.work)]
                                      : nullptr;
      if (milestone)
        milestone->DrawMilestoneMarker(dc, marker.kind, Sat(std::int64_t{marker.x} + x0),
                                       band.bottom);
    }
    // The curves are drawn after the markers, so their lines lie over the markers where they
    // cross.
    DrawResourceCurve(dc, band, graph, x0, y0);
  });
  // The panel's top separator is drawn only when there are curve definitions, in a saved DC state
  // so the caller's pen comes back afterwards.
  if (src_graphs.empty()) return;
  const int saved = dc->SaveDC();
  dc->SelectPen(workpaint::KindPen(*this, workpaint::kFramePenKind));
  Line(*dc, page.page_rect.left, panel.top, panel.right, panel.top);
  dc->RestoreDC(saved);
}

// The panel's top line serves as the first band's separator, hence i > 0 below; a null definition
// still gets its separator but no name.
void CPertDoc::DrawResourceBandLabels(CDC* dc, int, int) {
  if (!dc || !ShowsPanel(*this) || src_graphs.empty()) return;
  const CPertProp& p = *pert_prop;
  const RECT& panel = page.curve_rect;
  const int saved = dc->SaveDC();
  dc->SelectPen(workpaint::KindPen(*this, workpaint::kFramePenKind));
  Line(*dc, page.page_rect.left, panel.top, panel.right, panel.top);
  dc->SelectPen(workpaint::KindPen(*this, kBandLinePen));
  SelectConfiguredFont(dc, kSourceFont, color_set[CPertColorSet::kSrcFont]);
  dc->SetBkMode(win::TRANSPARENT);
  for (size_t i = 0; i < src_graphs.size(); ++i) {
    const RECT band = BandRect(panel, static_cast<int>(i), p.src_height);
    if (i > 0) Line(*dc, page.page_rect.left, band.top, panel.right, band.top);
    const CSrcGraph* graph = src_graphs[i];
    if (!graph) continue;
    // The name box starts a quarter band below the band's top, e.g. 20 below for src_height 80,
    // and runs to the band's bottom in the table column's width.
    RECT name{page.table_rect.left, Sat(std::int64_t{band.top} + p.src_height / 4),
              page.table_rect.right, band.bottom};
    dc->DrawText(graph->name, name,
                 win::DT_CENTER | win::DT_VCENTER | win::DT_WORDBREAK | win::DT_EXPANDTABS);
  }
  dc->RestoreDC(saved);
}

void CPertDoc::DrawResourceAxis(CDC* dc, int side, int x, int yBottom, int xEnd, int yTop,
                                double maximum) {
  if (!dc || !pert_prop) return;
  const CPertProp& p = *pert_prop;
  const int saved = dc->SaveDC();
  dc->SelectPen(workpaint::KindPen(*this, kBandLinePen));
  SelectConfiguredFont(dc, kSourceLabelFont, color_set[CPertColorSet::kSrcLabelFont]);
  dc->SetBkMode(win::TRANSPARENT);
  // Side 1 puts ticks and right-aligned labels left of x (x-60 to x-5); any other value puts them
  // right of it (x+5 to x+55).
  const bool left = side == 1;
  for (const AxisTick& tick : AxisTicks(yBottom, yTop, p.src_height, maximum)) {
    Line(*dc, x, tick.y, left ? x - 4 : x + 4, tick.y);
    RECT label = left ? RECT{x - 60, tick.y - 5, x - 5, tick.y + 10}
                      : RECT{x + 5, tick.y - 5, x + 55, tick.y + 10};
    dc->DrawText(ValueText(tick.value), label,
                 (left ? win::DT_RIGHT : win::DT_LEFT) | win::DT_SINGLELINE | win::DT_VCENTER);
  }
  // The axis line rises from the bottom to 20 above yTop, past the plot top into the band's top
  // margin.
  Line(*dc, x, yBottom, xEnd, Sat(std::int64_t{yTop} - 20));
  dc->RestoreDC(saved);
}

void CPertDoc::DrawResourceCurve(CDC* dc, const RECT& band, CSrcGraph& q, int x0, int) {
  if (!dc || !pert_prop) return;
  const CPertProp& p = *pert_prop;
  const int H = p.src_height;
  const int B = band.bottom;
  // The plot leaves 20 units free at the band's top, e.g. B 500 and H 100 give P 420; the dotted
  // grid is drawn every 20 units from B while above P.
  const int P = Sat(std::int64_t{B} - H + 20);
  const int right = GridRight(*this, x0);
  const DayAxis axis = ShownDays(*this, x0);
  const std::vector<double>& plan = curve_buffers[kPlanPerDay];
  const std::vector<double>& real = curve_buffers[kRealPerDay];
  const std::vector<double>& planSum = curve_buffers[kPlanSum];
  const std::vector<double>& realSum = curve_buffers[kRealSum];
  const std::vector<double>& early = curve_buffers[kEarlySum];
  const std::vector<double>& late = curve_buffers[kLateSum];
  const int saved = dc->SaveDC();
  dc->SetBkMode(win::TRANSPARENT);

  // The horizontal grid every 20 units up from the bottom.
  for (std::int64_t y = B; y > P; y -= 20)
    DrawDottedLine(*dc, color_set[CPertColorSet::kTable], x0, static_cast<int>(y), right,
                   static_cast<int>(y));

  // Label font height, possibly negative, used both for the caption boxes and for the run label
  // boxes.
  const int fontHeight = p.src_label_logfont.lfHeight;
  SelectConfiguredFont(dc, kSourceLabelFont, color_set[CPertColorSet::kSrcLabelFont]);
  const RECT leftCaption = LeftCaption(x0, P, fontHeight);

  // The per-day amounts: a step curve or a histogram, with the limit lines.
  if (q.src_dist_curve != 0 && std::max(Entry(plan, 0), Entry(real, 0)) > 0) {
    const Limits limits = LimitsOf(*this, q);
    double maximum = 0;
    RECT caption = leftCaption;
    // is_fill 0 chooses the step curve, any other value the histogram. The step scale starts at
    // the limits' floor and is raised by entry 0 of each shown buffer, e.g. floor 10, plan 8, real
    // 12 gives 12 before GuardedMaximum.
    if (q.is_fill == 0) {
      dc->DrawText(q.unit + QString::fromUtf8("-分布曲线"), caption, kCaptionLeft);
      maximum = limits.floor;
      if (q.is_src_plan) maximum = std::max(maximum, Entry(plan, 0));
      if (q.is_src_real) maximum = std::max(maximum, Entry(real, 0));
      maximum = GuardedMaximum(maximum);
      DrawResourceAxis(dc, 1, x0, B, x0, P, maximum);
      // Both step curves use one scale, so plan and real read against the same left axis.
      const auto drawCurve = [&](const std::vector<double>& values, COLORREF colour) {
        const StepCurve curve = BuildStepCurve(values, axis, B, H, maximum);
        dc->SelectPen(SolidPen(q.dist_line_width, colour));
        Polyline(*dc, curve.points);
        if (q.show_num) DrawRunLabels(*dc, curve.runs, fontHeight);
      };
      if (q.is_src_plan) drawCurve(plan, q.dist_color);
      if (q.is_src_real) drawCurve(real, kActualCurveColour);
    } else {
      dc->DrawText(q.unit + QString::fromUtf8("-直方图"), caption, kCaptionLeft);
      // Histogram bars follow the ruler's minor step, or 1 when there is no ruler.
      const int step = time_ruler ? time_ruler->minor_step : 1;
      const Histogram histogram =
          BuildHistogram(*this, q, plan, real, axis, x0, B, H, step, limits.floor);
      maximum = histogram.maximum;
      DrawResourceAxis(dc, 1, x0, B, x0, P, maximum);
      dc->SelectBrush(HistogramBrush(q.bart_ype));
      // Bars are outlined in the fixed real colour whenever real amounts are shown, otherwise in
      // the distribution colour.
      dc->SelectPen(SolidPen(q.dist_line_width, q.is_src_real ? kActualBarColour : q.dist_color));
      for (const HistogramBar& bar : histogram.bars) dc->Rectangle(bar.rect);
      if (q.show_num) DrawRunLabels(*dc, histogram.runs, fontHeight);
    }
    if (q.is_has_limit) {
      // In time-scaled forms the limit lines end at the nearer of two points: the band's right
      // less max(stop_width, 60), or the diagram's end. For example, right 1000, stop_width 40, x0
      // 100 and diagram_end_x 800 give min(940, 900), which is 900.
      const int end =
          IsTimeScaled(FormOf(p.pert_mode))
              ? Sat(std::min<std::int64_t>(std::int64_t{band.right} - std::max(stop_width, 60),
                                           std::int64_t{x0} + diagram_end_x))
              : band.right;
      for (const auto& [value, colour] : {std::pair{limits.upper, kUpperLimitColour},
                                          std::pair{limits.lower, kLowerLimitColour}}) {
        const int y = ValueY(B, value, H, maximum);
        dc->SelectPen(MakeGdiPen(win::PS_DOT, 1, colour));
        Line(*dc, x0, y, end, y);
      }
    }
  }

  // The S curves of the cumulative amounts, with their axis at the right end.
  if (q.src_sum_curve > 1) q.src_sum_curve = 0;
  const QString unit = CumulativeUnit(q);
  // A setting above 1 has just been reset to 0 in the definition itself, so it stays off on later
  // draws; the S curves need a shown source whose sum buffer is not empty.
  if (q.src_sum_curve != 0 &&
      ((q.is_src_plan && !planSum.empty()) || (q.is_src_real && !realSum.empty()))) {
    double maximum = std::max(Entry(planSum, 0), Entry(realSum, 0));
    // The negated test also catches NaN, so the scale falls back to 1 whenever it is not above
    // 0.001.
    if (!(maximum > 0.001)) maximum = 1.0;
    int xEnd = x0;
    const auto drawSum = [&](const std::vector<double>& values, int width, COLORREF colour) {
      const std::vector<POINT> line = CumulativeLine(values, axis, B, H, maximum);
      dc->SelectPen(SolidPen(width, colour));
      Polyline(*dc, line);
      // xEnd follows the last line drawn, the real one when both are shown, and the right axis and
      // caption are placed there; it stays x0 when nothing was drawn.
      if (!line.empty()) xEnd = line.back().x;
    };
    if (q.is_src_plan) drawSum(planSum, q.sum_line_width, q.sum_color);
    if (q.is_src_real) drawSum(realSum, q.dist_line_width, kActualSumColour);
    DrawResourceAxis(dc, 0, xEnd, B, xEnd, P, maximum);
    // The caption is 146 wide and ends 4 units left of the axis, on the same rows as the left
    // captions.
    RECT caption{xEnd - 150, Sat(std::int64_t{P} + 20 + fontHeight), xEnd - 4, P + 20};
    dc->DrawText(QString::fromUtf8("S 曲线-") + unit, caption, kCaptionRight);
  }

  // The SS curves: the sums with every work at its earliest and at its latest times.
  if (q.src_ss_curve > 1) q.src_ss_curve = 0;
  // The SS curves need a positive first early entry, which is also the scale for both the early
  // and the late line.
  if (q.src_ss_curve != 0 && Entry(early, 0) > 0) {
    dc->SelectPen(SolidPen(q.ss_line_width, q.ss_color));
    RECT caption = leftCaption;
    dc->DrawText(unit + QString::fromUtf8("-SS曲线"), caption, kCaptionLeft);
    const double maximum = Entry(early, 0);
    const std::vector<POINT> earlyLine = CumulativeLine(early, axis, B, H, maximum);
    const std::vector<POINT> lateLine = CumulativeLine(late, axis, B, H, maximum);
    Polyline(*dc, earlyLine);
    // Draws a vertical stroke at the early line's end to the late line's first y, then the late
    // line, then a stroke back to that height at its end; empty lines fall back to x0 or B.
    const int lastX = earlyLine.empty() ? x0 : earlyLine.back().x;
    const int lateStart = lateLine.empty() ? B : lateLine.front().y;
    dc->LineTo(lastX, lateStart);
    Polyline(*dc, lateLine);
    dc->LineTo(lateLine.empty() ? x0 : lateLine.back().x, lateStart);
    // This axis reaches up to the band's top and is drawn only when the S-curve setting is off.
    if (q.src_sum_curve == 0) DrawResourceAxis(dc, 0, lastX, B, lastX, band.top, maximum);
  }
  // Restores the pens, brush, font and background mode selected for this band.
  dc->RestoreDC(saved);
}
