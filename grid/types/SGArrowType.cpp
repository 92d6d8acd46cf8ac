#include "grid/types/SGArrowType.h"

#include <QPainter>
#include <QPolygonF>
#include <cmath>

#include "grid/cells/SGCell.h"
#include "grid/cells/SGGridContext.h"
#include "grid/sheet/SGGridInfo.h"
#include "grid/types/SGTypeDrawing.h"

namespace {

// One arrow glyph on screen around (cx, cy): a bar of 7 pixels one pixel behind the centre and a
// small solid triangle of 5, 3 and 1 pixels pointing away from it; `dir` is 1 right, -1 left.
void Glyph(QPainter* dc, int cx, int cy, int dir, const QColor& color) {
  dc->fillRect(QRect(cx - dir, cy - 3, 1, 7), color);
  dc->fillRect(QRect(cx, cy - 2, 1, 5), color);
  dc->fillRect(QRect(cx + dir, cy - 1, 1, 3), color);
  dc->fillRect(QRect(cx + 2 * dir, cy, 1, 1), color);
}

// One printed glyph: a solid black triangle `w` wide and `h` high whose left edge is at `left`.
void PrintedGlyph(QPainter* dc, double left, double cy, double w, double h, int dir) {
  QPolygonF triangle;
  if (dir > 0)
    triangle << QPointF(left, cy - h / 2) << QPointF(left, cy + h / 2) << QPointF(left + w, cy);
  else
    triangle << QPointF(left + w, cy - h / 2) << QPointF(left + w, cy + h / 2) << QPointF(left, cy);
  dc->drawPolygon(triangle);
}

}  // namespace

// An arrow cell is not edited as text.
CSGArrowType::CSGArrowType() { editable_ = 0; }

const unsigned char* CSGArrowType::GetTypeId() const {
  // {F5C12593-D930-11D5-9B36-0050BAD44BCD} in the byte order of a stored identifier.
  static const unsigned char id[16] = {0x93, 0x25, 0xC1, 0xF5, 0x30, 0xD9, 0xD5, 0x11,
                                       0x9B, 0x36, 0x00, 0x50, 0xBA, 0xD4, 0x4B, 0xCD};
  return id;
}

void CSGArrowType::OnDraw(QPainter* dc, const QRect& rect, int col, int row, CSGCell* cell,
                          int selected, int current) {
  if (!dc || !cell) return;
  if (!theme_fixed_) theme_on_ = cell->UseThemes();
  QRect inner = rect;
  DrawBorder(dc, rect, &inner, cell);
  const CSGGridInfo* sheet = GetCtrl() ? GetCtrl()->GetGridInfo() : nullptr;
  const bool lit = selected || (current && sheet && (sheet->current_cell_mode & 2));
  const QColor ink = lit ? cell->GetHighlightTextColor() : cell->GetTextColor();
  DrawBackground(dc, inner, lit ? cell->GetHighlightColor() : cell->GetBackColor(), row, col, cell,
                 current, selected);
  if (rect.width() <= 3) return;
  const int style = cell->GetCellTypeEx();
  const int dir = (style & (kLeft | kDoubleLeft)) ? -1 : 1;
  const bool twin = (style & (kDoubleRight | kDoubleLeft)) != 0;
  const int cx = rect.left() + rect.width() / 2;
  const int cy = rect.top() + rect.height() / 2;
  if (sgdraw::IsPrinting(dc)) {
    const double w = 4 * print_scale_;
    const double h = 7 * print_scale_;
    dc->save();
    dc->setPen(Qt::NoPen);
    dc->setBrush(Qt::black);
    if (twin) {
      PrintedGlyph(dc, cx - w, cy, w, h, dir);
      PrintedGlyph(dc, cx, cy, w, h, dir);
    } else {
      PrintedGlyph(dc, cx - w / 2, cy, w, h, dir);
    }
    dc->restore();
    return;
  }
  if (twin) {
    // Two glyphs side by side, each four pixels wide, around the centre.
    Glyph(dc, cx - 2 * dir, cy, dir, ink);
    Glyph(dc, cx + 3 * dir, cy, dir, ink);
  } else {
    Glyph(dc, cx, cy, dir, ink);
  }
}

void CSGArrowType::GetBestSize(QPainter*, QSize* size, CSGCell* cell) {
  if (!size) return;
  const int style = cell ? cell->GetCellTypeEx() : 0;
  size->setWidth(style == kDoubleRight || style == kDoubleLeft ? 14 : 10);
}
