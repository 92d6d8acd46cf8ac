// Painting of the front lines: walks the polyline CPertDoc::ComputeFrontLine leaves behind. The
// current status date is drawn with the current-line pen, earlier ones with the history pen; the
// behind-schedule strokes with a pen of their own, after which the line goes on in its own pen.
#include <QPen>
#include <vector>

#include "base/gdi/DC.h"
#include "model/document/PertDoc.h"
#include "model/draw/WorkPainting.h"
#include "model/schedule/FrontLine.h"
#include "model/settings/PenTable.h"
#include "model/settings/PertProp.h"

namespace {

// Element kinds of the pen table.
constexpr int kCurrentLinePen = 12;
constexpr int kStrokePen = 13;
constexpr int kHistoryLinePen = 16;

// The pen of an element kind from the current colour set; the null pen when the settings draw
// without outlines.
QPen ElementPen(CPertDoc& doc, int kind) { return workpaint::KindPen(doc, kind); }

}  // namespace

void CPertDoc::DrawFrontLine(CDC* dc, int time, bool current) {
  if (!dc || !pert_prop) return;
  const FrontLine line = ComputeFrontLine(time);
  if (line.vertices.empty()) return;

  const QPen strokePen = ElementPen(*this, kStrokePen);
  const QPen linePen = ElementPen(*this, current ? kCurrentLinePen : kHistoryLinePen);
  const QPen previous = dc->SelectPen(linePen);
  bool first = true;
  for (const FrontLine::Vertex& vertex : line.vertices) {
    if (first)
      dc->MoveTo(vertex.at);
    else
      dc->LineTo(vertex.at);
    first = false;
    if (vertex.stroke_to == FrontLine::kNone) continue;
    dc->SelectPen(strokePen);
    dc->LineTo(vertex.stroke_to, vertex.at.y);
    dc->SelectPen(linePen);
    dc->MoveTo(vertex.at);
  }
  dc->SelectPen(previous);
}

void CPertDoc::DrawFrontLines(CDC* dc) {
  const std::vector<int> times = DisplayedFrontLineTimes();
  for (size_t i = 0; i < times.size(); ++i) DrawFrontLine(dc, times[i], i + 1 == times.size());
}
