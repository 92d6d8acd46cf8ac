// The steps a network view, the overview pane and the picture export share around the
// document's drawing: the page layout for a device, the diagram's extent, the background, the
// page dividers and the plan itself.
#pragma once

#include <QColor>
#include <QPen>
#include <QRect>
#include <functional>
#include <vector>

#include "base/WinTypes.h"

class CDC;
class CPertDoc;
struct DrawContext;
struct SharedPass;
struct ViewTransform;

namespace networkpaint {

// The drawing origin and the page-layout rectangles of the document for a pass.
void PreparePage(CPertDoc& doc, const DrawContext& ctx);

// The diagram's extent in diagram units: the page's right and bottom edge and margins, from the
// page layout last computed.
SIZE DiagramExtent(const CPertDoc& doc);

// The settings' background colour.
QColor BackgroundColor(const CPertDoc& doc);

// The pen of a drawing-element kind (1-32) as the settings give it; the null pen while "is_pen"
// is 0. The settings' current pen stays as it is.
QPen ElementPen(const CPertDoc& doc, int kind);

// Page dividers over the visible rectangle (diagram coordinates), when the page tile is
// positive.
void DrawPageDividers(CPertDoc& doc, CDC& dc, const RECT& visible);

// The whole content of the current form that meets the pass's clip rectangle.
void DrawPlan(CPertDoc& doc, CDC& dc, const DrawContext& ctx);
// The overview pane's thumbnail of the whole diagram.
void DrawOverview(CPertDoc& doc, CDC& dc, const DrawContext& ctx);

// The part of the diagram a band of a pass shared by bands (CPertDoc::DrawSharedBand) draws for
// the rows `rows` of the exposed area (client pixels, through `t`): the band's part with the
// pixel around it as the whole pass has, and rows above and below it as far as any item's pixels
// reach past the rows it is looked up by. The round end of a wide critical line and a hop arc's
// cleared box reach a pixel or two further under a zoom, and a band's edge must not leave them
// out where the whole pass draws them (the band's clip keeps what is drawn in its rows;
// DrawSharedBand keeps to the pass's clip).
RECT SharedBandClip(const ViewTransform& t, const QRect& exposed, const QRect& rows);

// The layers of a prepared shared pass drawn band by band, then its end: `paint(edges, layers)`
// paints band k of `edges` with the layers (DrawContext::SharedLayers) on the band threads, and
// `whole(draw)` draws on the calling thread over the whole page. Every band draws all its layers
// where the page's notes and title are drawn in bands (`balanced` its bands); otherwise the
// layers beneath them in the bands `even`, the notes and title over the whole page, then the
// layers over them in the bands `balanced`.
void PaintSharedLayers(CPertDoc& doc, SharedPass& pass, const std::vector<QRect>& even,
                       const std::vector<QRect>& balanced,
                       const std::function<void(const std::vector<QRect>&, int)>& paint,
                       const std::function<void(const std::function<void(CDC&)>&)>& whole);

}  // namespace networkpaint
