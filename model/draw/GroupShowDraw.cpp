// The painting of a display group: a translucent area over its works and a frame around them,
// both along the outline CPertGroupShow::CalcRect leaves.
#include <QBrush>
#include <QColor>
#include <QPen>

#include "base/gdi/DC.h"
#include "model/elements/PertGroupShow.h"

void CPertGroupShow::Draw(CDC* dc) {
  if (!dc || works.empty() || outline.size() < 3) return;
  const QPen oldPen = dc->GetPen();
  const QBrush oldBrush = dc->GetBrush();
  // "fill_alpha" is the transparency in per cent: 100 leaves the area unfilled.
  if (fill_alpha < 100) {
    QColor fill = QColorFromRef(fill_color);
    fill.setAlpha((100 - fill_alpha) * 255 / 100);
    dc->SelectPen(NullPen());
    dc->SelectBrush(QBrush(fill));
    dc->Polygon(outline);
  }
  if (frame_width > 0) {
    dc->SelectPen(MakeGdiPen(win::PS_SOLID, frame_width, frame_color));
    dc->SelectBrush(HollowBrush());
    dc->Polygon(outline);
  }
  dc->SelectPen(oldPen);
  dc->SelectBrush(oldBrush);
}
