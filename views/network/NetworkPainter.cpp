/*
 * Free drawing steps around CPertDoc, shared by the view, the overview and export. Each step
 * returns early, or returns an empty result, while the document has no pert_prop. DiagramExtent
 * reads the page rectangle, so PreparePage must run for a pass before it. DrawPageDividers derives
 * a page tile from the paper size at 96 pixels per inch, less the margins. SharedBandClip and
 * PaintSharedLayers split a shared pass into horizontal bands.
 */
#include "views/network/NetworkPainter.h"

#include <QPageSize>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/IntMath.h"
#include "base/gdi/DC.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertJob.h"
#include "model/layout/DrawContext.h"
#include "model/render/DiagramRenderer.h"
#include "model/settings/Kinds.h"
#include "model/settings/PenTable.h"
#include "model/settings/PertProp.h"
#include "views/network/ViewTransform.h"

namespace networkpaint {

void PreparePage(CPertDoc& doc, const DrawContext& ctx) {
  if (!doc.pert_prop) return;
  doc.ComputeDrawOrigin(ctx);
  doc.ComputePageLayout(ctx);
}

SIZE DiagramExtent(const CPertDoc& doc) {
  if (!doc.pert_prop) return SIZE{0, 0};
  // A default DrawContext, so the margins are converted as for the screen.
  DrawContext screen;
  // The sums are taken in 64 bits, and a negative extent becomes 0.
  const std::int64_t right =
      std::int64_t{doc.page.page_rect.right} + doc.MmToDevice(doc.right_margin, screen, true);
  const std::int64_t bottom =
      std::int64_t{doc.page.page_rect.bottom} + doc.MmToDevice(doc.bottom_margin, screen, false);
  return SIZE{Sat(std::max<std::int64_t>(right, 0)), Sat(std::max<std::int64_t>(bottom, 0))};
}

QColor BackgroundColor(const CPertDoc& doc) {
  return QColorFromRef(doc.color_set[CPertColorSet::kBackground]);
}

namespace {

// The paper of the document's paper code, as the printer settings number them.
QPageSize PaperOf(int code) {
  switch (code) {
    case 1:
      return QPageSize(QPageSize::Letter);
    case 5:
      return QPageSize(QPageSize::Legal);
    case 8:
      return QPageSize(QPageSize::A3);
    case 11:
      return QPageSize(QPageSize::A5);
    case 13:
      return QPageSize(QPageSize::B5);
    default:
      return QPageSize(QPageSize::A4);
  }
}

// For example, 10 mm is 37.8 pixels, rounded to 38; a negative margin gives 0.
int MmToScreen(double mm) { return std::max(0, static_cast<int>(std::lround(mm * 96.0 / 25.4))); }

}  // namespace

QPen ElementPen(const CPertDoc& doc, int kind) {
  // A selection of the caller's own: page dividers are drawn by every band of a shared pass.
  ElementPenState state{doc.pert_prop->cur_pen, doc.pert_prop->cur_brush.lbColor};
  SelectElementPen(state, *doc.pert_prop, doc.color_set, kind, doc.job_type_setting.line_color,
                   doc.job_type_setting.line_width);
  return doc.pert_prop->is_pen ? QPenFromLogPen(state.pen) : QPen(Qt::NoPen);
}

void DrawPageDividers(CPertDoc& doc, CDC& dc, const RECT& visible) {
  if (!doc.pert_prop) return;
  QSize page = PaperOf(doc.paper_size).sizePixels(96);
  // Orientation 2 swaps the page's width and height.
  if (doc.orientation == 2) page.transpose();
  // Only the left margin is taken off the width, and only the top margin off the height.
  const int tileW = page.width() - MmToScreen(doc.left_margin);
  const int tileH = page.height() - MmToScreen(doc.top_margin);
  const QPen old = dc.SelectPen(ElementPen(doc, 29));
  const RECT& diagram = doc.page.diagram_rect;
  // The line count is visible.bottom / tileH. For example, a bottom of 2500 with a tile of 1000
  // gives lines at diagram.top + 1000 and + 2000, from x 0 to visible.right.
  if (tileH > 0)
    for (int k = 1; k <= visible.bottom / tileH; ++k) {
      const int y = Sat(std::int64_t{diagram.top} + std::int64_t{k} * tileH);
      dc.MoveTo(0, y);
      dc.LineTo(visible.right, y);
    }
  if (tileW > 0)
    for (int k = 1; k <= visible.right / tileW; ++k) {
      const int x = Sat(std::int64_t{diagram.left} + std::int64_t{k} * tileW);
      dc.MoveTo(x, 0);
      dc.LineTo(x, visible.bottom);
    }
  // Puts back the caller's pen.
  dc.SelectPen(old);
}

void DrawPlan(CPertDoc& doc, CDC& dc, const DrawContext& ctx) {
  // A plan without works yet still has its page: the title, the ruler, the notes box.
  if (!doc.pert_prop || doc.tasks.empty()) return;
  doc.Draw(&dc, ctx);
}

RECT SharedBandClip(const ViewTransform& t, const QRect& exposed, const QRect& rows) {
  // The rows are widened by 4 pixels above and below. exposed.right() is inclusive, so adding 2
  // gives an exclusive edge plus one pixel. For example, exposed 0-99 with rows 40-59 gives a
  // client rect of (-1,36)-(101,64).
  constexpr int kBeyondEdge = 4;
  const RECT c = t.ClientRectToDoc(RECT{exposed.left() - 1, rows.top() - kBeyondEdge,
                                        exposed.right() + 2, rows.bottom() + 1 + kBeyondEdge});
  // The corners are ordered again, so the rectangle stays well formed however the transform maps
  // the axes.
  return RECT{std::min(c.left, c.right), std::min(c.top, c.bottom), std::max(c.left, c.right),
              std::max(c.top, c.bottom)};
}

void PaintSharedLayers(CPertDoc& doc, SharedPass& pass, const std::vector<QRect>& even,
                       const std::vector<QRect>& balanced,
                       const std::function<void(const std::vector<QRect>&, int)>& paint,
                       const std::function<void(const std::function<void(CDC&)>&)>& whole) {
  // When the notes are drawn in bands, a single banded paint covers every layer. Otherwise the
  // notes are drawn over the whole page between the lower and upper banded layers.
  if (doc.SharedNotesInBands(pass)) {
    paint(balanced, DrawContext::kAllLayers);
  } else {
    paint(even, DrawContext::kBeneathNotes);
    whole([&](CDC& dc) { doc.DrawSharedNotes(&dc, pass); });
    paint(balanced, DrawContext::kOverNotes);
  }
  // The pass is finished on the calling thread after every layer, in both cases.
  whole([&](CDC& dc) { doc.FinishSharedPass(&dc, pass); });
}

void DrawOverview(CPertDoc& doc, CDC& dc, const DrawContext& ctx) {
  // A document with fewer than two tasks gets no thumbnail.
  if (!doc.pert_prop || doc.tasks.size() <= 1) return;
  render::RendererOf(doc)->DrawBody(doc, &dc, ctx);
}

}  // namespace networkpaint
