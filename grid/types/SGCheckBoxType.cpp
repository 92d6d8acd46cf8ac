/*
 * Draws a cell as a check box or radio button with an optional caption, and toggles it on a click
 * inside the box, a double click or the space key. The state is the cell's number (0 off, 1 on, 2
 * mixed when the three-state style is set), and the style bits are its extended type. OnDraw
 * places the box with PlaceBox and draws it through the theme, else with PaintBox; a printed box
 * is painted at screen size into an image and enlarged pixel by pixel. Toggle writes the next
 * state back to the control, notifies it, then redraws the cell.
 */
#include "grid/types/SGCheckBoxType.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <algorithm>
#include <cmath>

#include "grid/cells/SGCell.h"
#include "grid/cells/SGGridContext.h"
#include "grid/sheet/SGGridInfo.h"
#include "grid/theme/SGXPThemes.h"
#include "grid/types/SGTypeDrawing.h"

namespace {

// Theme parts: check box unchecked, checked, mixed; radio off and on.
constexpr int kThemeCheckOff = 0x200;
constexpr int kThemeCheckOn = 0x400;
constexpr int kThemeCheckMixed = 0x800;
constexpr int kThemeRadioOff = 0x1000;
constexpr int kThemeRadioOn = 0x2000;

// The colours of the box's frames: a light grey for lit edges, the style's shadow and face.
QColor LightColor() { return QColor(225, 225, 225); }
QColor ShadowColor() { return QApplication::palette().color(QPalette::Dark); }
QColor FaceColor() { return QApplication::palette().color(QPalette::Button); }

void Pixel(QPainter* dc, int x, int y, const QColor& color) {
  dc->fillRect(QRect(x, y, 1, 1), color);
}

// The upper-left angle of `r` in one colour and the lower-right angle in another.
void Angles(QPainter* dc, const QRect& r, const QColor& upperLeft, const QColor& lowerRight) {
  dc->fillRect(QRect(r.left(), r.top(), r.width(), 1), upperLeft);
  dc->fillRect(QRect(r.left(), r.top(), 1, r.height()), upperLeft);
  dc->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), lowerRight);
  dc->fillRect(QRect(r.right(), r.top(), 1, r.height()), lowerRight);
}

// Negative numbers read as unchecked and fractions are cut toward zero: -1 gives 0, 2.7 gives 2.
int StateOf(CSGCell* cell) { return std::max(0, int(cell->GetNumber())); }

// Fills one square a pixel for every drawn pixel of `image`, runs of one colour along a row as
// one rectangle.
void PrintPixels(QPainter* dc, const QImage& image) {
  // A row of five pixels, three red then two clear, becomes one red rectangle three wide; the
  // clear run is skipped.
  for (int y = 0; y < image.height(); ++y) {
    int x = 0;
    while (x < image.width()) {
      const QRgb colour = image.pixel(x, y);
      int end = x + 1;
      while (end < image.width() && image.pixel(end, y) == colour) ++end;
      // Fully clear pixels are skipped so the printed background shows through; colours are
      // unpremultiplied because the image stores premultiplied ARGB.
      if (qAlpha(colour) > 0)
        dc->fillRect(QRectF(x, y, end - x, 1), QColor::fromRgba(qUnpremultiply(colour)));
      x = end;
    }
  }
}

}  // namespace

// A check box is not edited as text and its caption never runs on into its neighbours.
CSGCheckBoxType::CSGCheckBoxType() {
  editable_ = 0;
  overflow_ = 0;
  // The dither: rows alternating the bit patterns 0x55 and 0xAA, in the button face and the
  // button highlight colours.
  QImage pattern(8, 8, QImage::Format_RGB32);
  const QRgb face = FaceColor().rgb();
  const QRgb light = QApplication::palette().color(QPalette::Light).rgb();
  for (int y = 0; y < 8; ++y) {
    const int bits = y % 2 == 0 ? 0x55 : 0xAA;
    // Bit 7 - x picks the pixel, so row 0 starts face, light, face… and row 1 starts light: a
    // checkerboard.
    for (int x = 0; x < 8; ++x) pattern.setPixel(x, y, (bits >> (7 - x)) & 1 ? light : face);
  }
  dither_ = QBrush(QPixmap::fromImage(pattern));
}

const unsigned char* CSGCheckBoxType::GetTypeId() const {
  // {93AAB8D0-F749-11D0-9C7F-0080C83F712F} in the byte order of a stored identifier.
  static const unsigned char id[16] = {0xD0, 0xB8, 0xAA, 0x93, 0x49, 0xF7, 0xD0, 0x11,
                                       0x9C, 0x7F, 0x00, 0x80, 0xC8, 0x3F, 0x71, 0x2F};
  return id;
}

QRect CSGCheckBoxType::PlaceBox(const QRect& rect, int alignment, int style, double scale) {
  // The box leaves 6 scaled units of the row's height free and never passes kMaxBox scaled. A
  // 20-high row at scale 1 gets min(14, kMaxBox); a row under 6 high gets 0.
  const int size = std::max(
      0, std::min(rect.height() - int(std::lround(6 * scale)), int(std::lround(kMaxBox * scale))));
  // This centres the box vertically: height 20 and size 14 give offset 3.
  const int offset = (rect.height() - size) / 2;
  // With a caption the box sits 3 in from the left, and the caption follows it; a radio box is one
  // pixel wider.
  if (!(style & kBoxOnly)) {
    QRect box(rect.left() + 3, rect.top() + offset, size, size);
    if (style & kRound) box.setWidth(size + 1);
    return box;
  }
  int x = rect.left() + 3;
  // Alignment bit 4 centres the box, and bit 2 puts its right edge 6 from the cell's right edge;
  // bits 8 and 0x10 put it 3 from the top or 6 from the bottom.
  if (alignment & 4)
    x = rect.left() + (rect.width() - size) / 2;
  else if (alignment & 2)
    x = rect.left() + rect.width() - 6 - size;
  int y = rect.top() + offset;
  if (alignment & 8)
    y = rect.top() + 3;
  else if (alignment & 0x10)
    y = rect.top() + rect.height() - 6 - size;
  return QRect(x, y, size, size);
}

void CSGCheckBoxType::FillDither(QPainter* dc, const QRect& rect) const {
  dc->save();
  // With the brush origin at the device origin, the 8×8 pattern lines up across cells; save and
  // restore keep the caller's origin.
  dc->setBrushOrigin(0, 0);
  dc->fillRect(rect, dither_);
  dc->restore();
}

void CSGCheckBoxType::OnDraw(QPainter* dc, const QRect& rect, int col, int row, CSGCell* cell,
                             int selected, int current) {
  if (!dc || !cell) return;
  // Unless the theme choice is fixed, each cell decides whether it is themed.
  if (!theme_fixed_) theme_on_ = cell->UseThemes();
  const CSGGridInfo* sheet = GetCtrl() ? GetCtrl()->GetGridInfo() : nullptr;
  // The box is drawn lit (highlight background, white ink) when selected, or when current and the
  // sheet's current_cell_mode has bit 2.
  const bool lit = selected || (current && sheet && (sheet->current_cell_mode & 2));
  QRect inner = rect;
  DrawBorder(dc, rect, &inner, cell);
  DrawBackground(dc, inner, lit ? cell->GetHighlightColor() : cell->GetBackColor(), row, col, cell,
                 current, selected);

  const int style = cell->GetCellTypeEx();
  const int state = StateOf(cell);
  const bool printing = sgdraw::IsPrinting(dc);
  // The box is placed in the whole rect, not in the area inside the border.
  const QRect box = PlaceBox(rect, cell->GetAlignment(), style, printing ? print_scale_ : 1.0);
  bool themed = false;
  if (theme_on_ && SGXPThemes::UseThemes()) {
    // A radio shows on for any state above 0, so mixed reads as on; a check box has separate parts
    // for on and mixed.
    const int part = (style & kRound) ? (state > 0 ? kThemeRadioOn : kThemeRadioOff)
                     : state > 1      ? kThemeCheckMixed
                     : state > 0      ? kThemeCheckOn
                                      : kThemeCheckOff;
    QWidget* window = GetCtrl() ? GetCtrl()->CellArea() : nullptr;
    // The mixed state is drawn with the disabled flag, as a disabled box is.
    const int disabled = (style & kDisabled) || state > 1 ? 8 : 0;
    themed = SGXPThemes::DrawBackground(
        window, dc, part, SGXPThemes::StateFromFlags(selected, current) | disabled, box);
  }
  // When theme drawing is off or fails, the box is drawn by hand.
  if (!themed) {
    const bool readOnly = cell->GetReadOnly() == 1;
    if (!printing) {
      // A box under 6 pixels wide is not drawn at all.
      if (box.width() >= 6) PaintBox(dc, box, style, state, lit, readOnly);
    } else if (print_scale_ > 0) {
      // Printed, the box is the screen's box grown to the page pixel for pixel: the same
      // frame, mark and dither in the same proportions, not lines one printer unit wide in a
      // box a few units across.
      const int pixels = std::min(kMaxBox, int(std::lround(box.height() / print_scale_)));
      if (pixels >= 6) {
        const QRect screenBox(0, 0, (style & kRound) ? pixels + 1 : pixels, pixels);
        QImage shown(screenBox.size(), QImage::Format_ARGB32_Premultiplied);
        shown.fill(Qt::transparent);
        {
          QPainter screen(&shown);
          PaintBox(&screen, screenBox, style, state, lit, readOnly);
        }
        dc->save();
        dc->translate(box.topLeft());
        dc->scale(double(box.height()) / pixels, double(box.height()) / pixels);
        PrintPixels(dc, shown);
        dc->restore();
      }
    }
  }
  if (!(style & kBoxOnly)) {
    QRect caption = inner;
    // The box starts 3 in from the left, so the caption starts 3 past its right edge.
    caption.setLeft(rect.left() + box.width() + 6);
    const int keep = draw_label_;
    // Forcing labels makes DrawText show the cell's label; the type's own setting is put back
    // after.
    draw_label_ = 1;
    DrawText(dc, caption, 0, col, row, cell, selected, current);
    draw_label_ = keep;
  }
}

void CSGCheckBoxType::PaintBox(QPainter* dc, const QRect& box, int style, int state, bool lit,
                               bool readOnly) const {
  const QColor ink = lit ? QColor(Qt::white) : QColor(Qt::black);
  QRect inside = box.adjusted(1, 1, -1, -1);
  dc->save();
  dc->setRenderHint(QPainter::Antialiasing, false);
  if (style & kRound) {
    dc->setPen(QPen(ink, 0));
    dc->setBrush(Qt::NoBrush);
    // The ellipse's rect is one pixel smaller because a zero-width pen covers width + 1 pixels.
    dc->drawEllipse(box.adjusted(0, 0, -1, -1));
  } else if (style & kSunken) {
    // Sunken and raised boxes take two bevel frames, so the mark area shrinks by one more pixel on
    // each side.
    Angles(dc, box, ShadowColor(), LightColor());
    Angles(dc, inside, Qt::black, FaceColor());
    inside.adjust(1, 1, -1, -1);
  } else if (style & kRaised) {
    Angles(dc, box, LightColor(), Qt::black);
    Angles(dc, inside, FaceColor(), ShadowColor());
    inside.adjust(1, 1, -1, -1);
  } else {
    Angles(dc, box, ink, ink);
  }
  // The dither shades a mixed check box and any read-only box.
  if ((state > 1 && !(style & kRound)) || readOnly) FillDither(dc, inside);
  if (state > 0) {
    const QColor mark = state > 1 ? ShadowColor() : ink;
    // Boxes 10 or more pixels wide get marks two pixels thick.
    const bool doubled = box.width() >= 10;
    if (style & kRound) {
      dc->setPen(Qt::NoPen);
      dc->setBrush(mark);
      dc->drawEllipse(box.adjusted(3, 3, -4, -4));
    } else if (style & kTick) {
      // A short stroke down to the right from the lower left, then a long one up to the upper
      // right.
      const QRect t = inside.adjusted(1, 1, -1, -1);
      // Inside a 9-wide area the tick bends at left + 3 on the bottom row, starting 3 rows higher
      // at the left.
      const QPoint corner(t.left() + t.width() / 3, t.bottom());
      const QPoint points[3] = {QPoint(t.left(), corner.y() - t.width() / 3), corner,
                                QPoint(t.right(), t.top())};
      dc->setPen(QPen(mark, 0));
      dc->drawPolyline(points, 3);
      if (doubled) {
        dc->translate(0, -1);
        dc->drawPolyline(points, 3);
        dc->translate(0, 1);
      }
    } else {
      const QRect x = inside.adjusted(1, 1, -1, -1);
      // Two diagonals go down from the top corners, one pixel per row, each widened by a pixel
      // when doubled.
      for (int i = 0; i < x.height(); ++i) {
        Pixel(dc, x.left() + i, x.top() + i, mark);
        Pixel(dc, x.right() - i, x.top() + i, mark);
        if (doubled && i + 1 < x.width()) {
          Pixel(dc, x.left() + i + 1, x.top() + i, mark);
          Pixel(dc, x.right() - i - 1, x.top() + i, mark);
        }
      }
    }
  }
  dc->restore();
}

bool CSGCheckBoxType::CanToggle(CSGCell* cell) {
  // Only a cell whose read-only value is exactly 0 and which lacks the disabled style can change.
  return cell->GetReadOnly() == 0 && !(cell->GetCellTypeEx() & kDisabled);
}

void CSGCheckBoxType::Toggle(int col, int row, CSGCell* cell) {
  // States cycle within 2 or 3: two-state 1 goes to 0; three-state 1 goes to 2, then 2 goes to 0.
  const int states = (cell->GetCellTypeEx() & kThreeState) ? 3 : 2;
  const int next = (StateOf(cell) + 1) % states;
  cell->SetNumber(next);
  CSGGridContext* ctrl = GetCtrl();
  // The new state is stored before Notify, so the control reads it when notified; the redraw comes
  // last.
  ctrl->SetCell(col, row, cell);
  Notify(GetID(), col, row, kStateMessage, next);
  ctrl->RedrawCell(col, row);
}

int CSGCheckBoxType::OnLeftClick(int col, int row, int updn, const QRect& rect,
                                 const QPoint& point) {
  CSGGridContext* ctrl = GetCtrl();
  // Only a button-down press acts, and only on a type attached to a control.
  if (!updn || !ctrl) return 0;
  CSGCell cell;
  ctrl->GetCell(col, row, &cell);
  if (!CanToggle(&cell)) return 0;
  // The hit test uses the screen scale; a click outside the box answers 0 and is left to the
  // control's notifications.
  if (!PlaceBox(rect, cell.GetAlignment(), cell.GetCellTypeEx()).contains(point)) return 0;
  Toggle(col, row, &cell);
  return 1;
}

int CSGCheckBoxType::OnDoubleClick(int col, int row, const QRect& rect, const QPoint& point) {
  // A double click toggles again, as a second press would.
  return OnLeftClick(col, row, 1, rect, point);
}

int CSGCheckBoxType::OnChar(int col, int row, int* character) {
  if (!character || *character != ' ') return 0;
  CSGGridContext* ctrl = GetCtrl();
  // The space key is taken (answer 1) even when nothing toggles, such as on a read-only cell.
  if (!ctrl) return 1;
  CSGCell cell;
  ctrl->GetCell(col, row, &cell);
  if (CanToggle(&cell)) Toggle(col, row, &cell);
  return 1;
}

void CSGCheckBoxType::GetBestSize(QPainter*, QSize* size, CSGCell* cell) {
  if (!size || !cell) return;
  const int style = cell->GetCellTypeEx();
  if (style & kBoxOnly) {
    *size = QSize(18, 2);
    return;
  }
  QFont font = QApplication::font();
  if (cell->IsPropertySet(CSGCell::kFont) && cell->GetFont())
    font = *cell->GetFont();
  else if (GetCtrl() && GetCtrl()->GetGridInfo()->default_font)
    font = *GetCtrl()->GetGridInfo()->default_font;
  const QFontMetrics metrics(font);
  const QString label = cell->GetLabelText();
  QSize text;
  // With style 0 or bit 1 the label is measured as one line; otherwise it is word-wrapped.
  if (style == 0 || (style & 1)) {
    text = QSize(metrics.horizontalAdvance(label), metrics.height());
  } else {
    // The wrap width is the given width less the 18 box and 6 margin: 124 gives 100, and it never
    // goes below 1.
    const int wrap = std::max(1, size->width() - 6 - 18);
    text = metrics.boundingRect(QRect(0, 0, wrap, 100000), Qt::TextWordWrap, label).size();
  }
  *size = QSize(text.width() + 6 + 18, text.height() + 2);
}
