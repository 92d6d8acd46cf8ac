// The steps a network view, the overview pane and the picture export share around the
// document's drawing: the page layout for a device, the diagram's extent, the background, the
// page dividers and the plan itself.
#pragma once

#include <QColor>
#include <QPen>

#include "base/WinTypes.h"

class CDC;
class CPertDoc;
struct DrawContext;

namespace networkpaint {

// The bar network showing only its resource curves is drawn as a time-scaled network for one
// pass: the form is switched (with a relayout) for the life of the object and put back after.
class FormForPass {
 public:
  explicit FormForPass(CPertDoc& doc);
  ~FormForPass();
  FormForPass(const FormForPass&) = delete;
  FormForPass& operator=(const FormForPass&) = delete;

 private:
  CPertDoc& doc_;
  int saved_;
};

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

}  // namespace networkpaint
