// The default cell type: the standard drawing of a cell (background, border, bitmap and text,
// text running on into empty neighbours, printing), its measuring, and neutral answers to every
// event so that a derived type overrides only what it changes.
//
// Words used below: the text margin is the sheet's horizontal space between a cell's edge and
// its text; the print scale is the printed cell height over the screen row height (1.0 on
// screen); an overflow offset is minus the distance from the left edge of the cell a text
// belongs to to the left edge of the empty cell it runs into.
#include "grid/types/SGCellType.h"

#include <QApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QPalette>
#include <QTextLayout>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "grid/cells/SGCell.h"
#include "grid/cells/SGGridContext.h"
#include "grid/data/SGDataSource.h"
#include "grid/data/SGMem.h"
#include "grid/print/SGPrintBatch.h"
#include "grid/print/SGPrintLayout.h"
#include "grid/sheet/SGGridInfo.h"
#include "grid/theme/SGXPThemes.h"

namespace {

// Alignment bits of a cell.
constexpr short kAlignRight = 0x2;
constexpr short kAlignCentre = 0x4;
constexpr short kAlignBottom = 0x10;
constexpr short kAlignVCentre = 0x20;

// The top of a one-line text `th` high in `rect`, by the cell's vertical alignment.
int TextTop(short align, const QRect& rect, int th) {
  if (align & kAlignVCentre) return rect.y() + (rect.height() - th) / 2;
  if (align & kAlignBottom) return rect.y() + rect.height() - th - 1;
  return rect.y() + 1;
}

// The left edge of a text `tw` wide between `tl` and `tr`, by the cell's horizontal alignment.
int TextLeft(short align, int tl, int tr, int tw, int margin) {
  if (align & kAlignCentre) return tl + (tr - tl - tw) / 2;
  if (align & kAlignRight) return tr - margin - tw;
  return tl + margin;
}
// Extended style bits the base reads.
constexpr int kExSingleLine = 0x1;
constexpr int kExWordWrap = 0x2;
constexpr int kExEllipsis = 0x4;
constexpr int kExLabel = 0x8;
constexpr int kExGrey = 0x4000;
// Border style bits.
constexpr int kSunken = 0x1000;
constexpr int kRaised = 0x2000;

thread_local const CSGCellType::RepaintSink* g_repaint_sink = nullptr;

// Fills a line of the border. A plain solid pen fills pixels directly, which is both exact and
// the cheapest way to draw the grid lines of every cell.
void FillLine(QPainter* dc, const QPen& pen, int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  if (pen.style() == Qt::SolidLine) {
    dc->fillRect(x, y, w, h, pen.color());
  } else if (pen.style() != Qt::NoPen) {
    QPen thin(pen);
    thin.setWidth(0);
    dc->setPen(thin);
    if (w == 1)
      dc->drawLine(x, y, x, y + h - 1);
    else
      dc->drawLine(x, y, x + w - 1, y);
  }
}

// Number of lines a border style draws on one side, from its thin, double and triple bits.
int SideLines(int style, int thin) {
  if (style & (thin << 8)) return 3;
  if (style & (thin << 4)) return 2;
  if (style & thin) return 1;
  return 0;
}

}  // namespace

// --- settings read while drawing -------------------------------------------------------------

const CSGGridInfo& CSGCellType::Sheet() const {
  if (ctrl_ && ctrl_->GetGridInfo()) return *ctrl_->GetGridInfo();
  static const CSGGridInfo defaults;
  return defaults;
}

QFont CSGCellType::FontOf(CSGCell* cell, QPainter* dc) const {
  if (cell && cell->IsPropertySet(CSGCell::kFont)) return *cell->GetFont();
  const CSGGridInfo& sheet = Sheet();
  if (sheet.default_font) return *sheet.default_font;
  if (dc) return dc->font();
  return ctrl_ ? ctrl_->ControlWidget()->font() : QApplication::font();
}

CSGCellType::FontTexts& CSGCellType::TextsOf(const QFont& font) {
  for (size_t i = 0; i < font_texts_.size(); ++i) {
    if (font_texts_[i].font == font) {
      if (i != 0) std::swap(font_texts_[0], font_texts_[i]);
      return font_texts_[0];
    }
  }
  font_texts_.insert(font_texts_.begin(), FontTexts{font, QFontMetrics(font), {}});
  return font_texts_[0];
}

CSGCellType::TextEntry& CSGCellType::EntryOf(FontTexts& texts, const QString& text) {
  auto it = texts.texts.find(text);
  if (it != texts.texts.end()) return *it;
  // A bound on what is kept: a sheet scrolled through many different texts starts over.
  constexpr int kMaxKeptTexts = 4096;
  if (++kept_texts_ > kMaxKeptTexts) {
    for (FontTexts& other : font_texts_) other.texts.clear();
    kept_texts_ = 1;
  }
  return *texts.texts.insert(text, TextEntry{});
}

int CSGCellType::AdvanceOf(FontTexts& texts, const QString& text) {
  TextEntry& entry = EntryOf(texts, text);
  if (entry.advance < 0) entry.advance = texts.metrics.horizontalAdvance(text);
  return entry.advance;
}

qreal CSGCellType::LayoutAscentOf(FontTexts& texts, const QString& text) {
  TextEntry& entry = EntryOf(texts, text);
  if (entry.layout_ascent < 0) {
    // Laid out as a static text lays itself out: one line, leading included.
    QTextLayout layout(text, texts.font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
      line.setLeadingIncluded(true);
      line.setLineWidth(1e6);
    }
    layout.endLayout();
    entry.layout_ascent = line.isValid() ? line.ascent() : texts.metrics.ascent();
  }
  return entry.layout_ascent;
}

QString CSGCellType::ShownText(CSGCell* cell) const {
  if (!cell) return QString();
  if ((cell->GetCellTypeEx() & kExLabel) || draw_label_) {
    QString label = cell->GetLabelText();
    return label.isNull() ? QStringLiteral("") : label;
  }
  QString text = cell->GetText();
  return text.isNull() ? QStringLiteral("") : text;
}

bool CSGCellType::IsPrinting(QPainter* dc) const {
  return printing_ || (dc && dc->device() && dc->device()->devType() == QInternal::Printer);
}

void CSGCellType::SetRepaintSink(const RepaintSink* sink) { g_repaint_sink = sink; }

void CSGCellType::RequestRepaint(int col, int row) {
  if (g_repaint_sink && *g_repaint_sink) (*g_repaint_sink)(col, row);
}

// --- drawing -----------------------------------------------------------------------------------

void CSGCellType::OnDraw(QPainter* dc, const QRect& rect, int col, int row, CSGCell* cell,
                         int selected, int current) {
  if (!dc || !cell) return;
  if (!theme_fixed_) theme_on_ = cell->UseThemes();
  if (IsPrinting(dc)) {
    OnDrawPrinting(dc, rect, col, row, cell, selected, current);
    return;
  }
  QRect inner;
  if (Sheet().text_overflow && CanOverflow(cell)) {
    if (cell->IsPropertySet(CSGCell::kText)) {
      // The text may run into the cell to the right, which must then be painted again.
      RequestRepaint(col + 1, row);
    } else {
      int sourceCol = -1;
      const int offset = GetOverflowSource(dc, col, row, &sourceCol, &overflow_cell_);
      if (offset != 0) {
        DrawBorder(dc, rect, &inner, cell);
        // The neighbour's text goes on here with this cell's own look of selection.
        overflow_offset_ = offset;
        DrawText(dc, inner, offset, sourceCol, row, &overflow_cell_, selected, current);
        overflow_offset_ = 0;
        RequestRepaint(col + 1, row);
        return;
      }
    }
  }
  DrawBorder(dc, rect, &inner, cell);
  DrawText(dc, inner, 0, col, row, cell, selected, current);
}

int CSGCellType::GetOverflowSource(QPainter* dc, int col, int row, int* sourceCol, CSGCell* cell) {
  if (!ctrl_ || !cell || !Sheet().text_overflow) return 0;
  if (!IsPrinting(dc)) print_scale_ = 1.0;
  const CSGGridInfo& sheet = Sheet();
  CSGDataSource* source = sheet.def_data_source
                              ? sheet.def_data_source
                              : static_cast<CSGDataSource*>(sheet.mem_data_source.get());
  int textCol = col;
  if (!source || source->FindPrevTextCol(&textCol, row) != 0 || textCol >= col || textCol < 0)
    return 0;
  ctrl_->GetCell(textCol, row, cell);
  CSGCellType* type =
      ctrl_->GetCellType(cell->IsPropertySet(CSGCell::kCellType) ? int(cell->GetCellType()) : 0);
  const int sourceWidth = ctrl_->GetColWidth(textCol);
  QSize wanted(sourceWidth, ctrl_->GetRowHeight(row));
  type->GetBestSize(dc, &wanted, cell);
  if (sourceWidth >= wanted.width() || !type->CanOverflow(cell)) return 0;
  // The columns from the text's own up to this one; the text must reach past their sum.
  int sum = 0;
  for (int c = textCol; c < col && sum < wanted.width(); ++c) sum += ctrl_->GetColWidth(c);
  if (sum >= wanted.width()) return 0;
  if (sourceCol) *sourceCol = textCol;
  return -int(std::lround(sum * print_scale_));
}

void CSGCellType::DrawBorder(QPainter* dc, const QRect& rect, QRect* inner, CSGCell* cell) {
  PaintBorder(dc, rect, inner, cell, nullptr);
}

void CSGCellType::PaintBorder(QPainter* dc, const QRect& rect, QRect* inner, CSGCell* cell,
                              const FillSink* sink) {
  QRect result = rect;
  const CSGGridInfo& sheet = Sheet();
  const int style = cell ? cell->GetBorder() : 0;
  if (theme_on_ && SGXPThemes::UseThemes() && dc && cell) {
    QRect content;
    if (SGXPThemes::DrawEdge(ctrl_ ? ctrl_->ControlWidget() : nullptr, dc, cell->GetThemeKind(), 1,
                             rect, style, 0xF, &content)) {
      if (inner) *inner = content;
      return;
    }
  }
  if (style == 0 && !sheet.grid_lines) {
    if (inner) *inner = rect;
    return;
  }
  const QPen& own = cell && cell->IsPropertySet(CSGCell::kBorderPen) ? *cell->GetBorderColor()
                                                                     : sheet.grid_line_pen;
  const bool gridLines = sheet.grid_lines && !(style & (kSunken | kRaised));
  const int left = SideLines(style, 0x1), top = SideLines(style, 0x2);
  int right = SideLines(style, 0x4), bottom = SideLines(style, 0x8);
  const int x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
  // Into the sink only solid pens come (see PrintsPlainly), as the fills FillLine makes of them.
  auto line = [dc, sink](const QPen& pen, int lx, int ly, int lw, int lh) {
    if (!sink)
      FillLine(dc, pen, lx, ly, lw, lh);
    else if (lw > 0 && lh > 0 && pen.style() == Qt::SolidLine)
      (*sink)(QRect(lx, ly, lw, lh), pen.color());
  };
  if (dc) {
    line(own, x, y, left, h);
    line(own, x, y, w, top);
    line(right ? own : sheet.grid_line_pen, x + w - std::max(right, 1), y,
         right ? right : (gridLines ? 1 : 0), h);
    line(bottom ? own : sheet.grid_line_pen, x, y + h - std::max(bottom, 1), w,
         bottom ? bottom : (gridLines ? 1 : 0));
  }
  if (gridLines) {
    right = std::max(right, 1);
    bottom = std::max(bottom, 1);
  }
  result.adjust(left, top, -right, -bottom);
  if (style & (kSunken | kRaised)) {
    const int n = sheet.border_3d_depth;
    if (dc) {
      const QPalette palette = QApplication::palette();
      const QColor shadow = palette.color(QPalette::Dark);
      const QColor light = palette.color(QPalette::Light);
      const QColor& upperLeft = (style & kSunken) ? shadow : light;
      const QColor& lowerRight = (style & kSunken) ? light : shadow;
      auto fill = [dc, sink](int fx, int fy, int fw, int fh, const QColor& color) {
        if (sink)
          (*sink)(QRect(fx, fy, fw, fh), color);
        else
          dc->fillRect(fx, fy, fw, fh, color);
      };
      for (int i = 0; i < n && 2 * i < std::min(w, h); ++i) {
        const int fw = w - 2 * i, fh = h - 2 * i;
        fill(x + i, y + i, fw, 1, upperLeft);
        fill(x + i, y + i, 1, fh, upperLeft);
        fill(x + i, y + i + fh - 1, fw, 1, lowerRight);
        fill(x + i + fw - 1, y + i, 1, fh, lowerRight);
      }
    }
    result = rect.adjusted(n, n, -n, -n);
  }
  if (inner) *inner = result;
}

void CSGCellType::DrawBackground(QPainter* dc, const QRect& rect, const QColor& color, int row,
                                 int col, CSGCell* cell, int current, int selected) {
  (void)row;
  (void)col;
  if (!dc) return;
  if (cell && theme_on_ && SGXPThemes::UseThemes()) {
    const int kind = cell->GetThemeKind();
    const int state = SGXPThemes::StateFromFlags(selected != 0, current != 0);
    // A cell showing a neighbour's text draws the part as wide as from the text's own cell,
    // cut to itself, so that the part looks continuous.
    QRect part = rect;
    if (overflow_offset_ < 0) part.setLeft(rect.left() + overflow_offset_);
    if (SGXPThemes::DrawBackground(ctrl_ ? ctrl_->ControlWidget() : nullptr, dc, kind, state, part,
                                   &rect)) {
      if (kind == 32 || kind == 64 || kind == 128)
        SGXPThemes::DrawEdge(ctrl_ ? ctrl_->ControlWidget() : nullptr, dc, kind, state, rect,
                             kRaised, 0x2 | 0x4);
      return;
    }
  }
  dc->fillRect(rect, color);
  dc->setBackgroundMode(Qt::TransparentMode);
}

QSize CSGCellType::BitmapDrawSize(const QPixmap& bitmap, const QRect& rect, int margin) const {
  const double scale = printing_ ? print_scale_ : 1.0;
  int bw = int(std::lround(bitmap.width() * scale));
  int bh = int(std::lround(bitmap.height() * scale));
  int w = bw, h = bh;
  if (bh > rect.height() - 2 * margin) {
    // Higher than the row: as high as the row less 4 pixels, never less than nothing, and as
    // wide in proportion.
    h = std::max(0, rect.height() - 4);
    w = bh > 0 ? int(qint64(bw) * h / bh) : 0;
  }
  w = std::clamp(w, 0, std::max(0, rect.width() - 2 * margin));
  return QSize(w, h);
}

int CSGCellType::DrawBitmap(QPainter* dc, const QPixmap& bitmap, const QRect& rect,
                            const QColor& back) {
  const bool printing = IsPrinting(dc);
  const int g = printing ? int(std::lround(2 * print_scale_)) : 2;
  const QSize size = BitmapDrawSize(bitmap, rect, g);
  if (!dc || bitmap.isNull()) return size.width() + 2 * g;
  const int ownHeight = int(std::lround(bitmap.height() * (printing ? print_scale_ : 1.0)));
  const bool stretched = ownHeight > rect.height() - 2 * g;
  if (!SGXPThemes::UseThemes()) {
    QRect fill = rect;
    fill.setWidth(std::min(rect.width(), size.width() + 2 * g));
    DrawBackground(dc, fill, back, -1, -1, nullptr, 0, 0);
  }
  if (size.isEmpty()) return size.width() + 2 * g;
  const int centredTop = rect.y() + (rect.height() - size.height()) / 2;
  if (printing) {
    dc->drawImage(QRect(rect.x() + g, centredTop, size.width(), size.height()),
                  BitmapToDIB(bitmap));
  } else if (stretched) {
    dc->drawPixmap(QRect(rect.x() + g, rect.y() + g, size.width(), size.height()), bitmap);
  } else {
    dc->drawPixmap(QPoint(rect.x() + g, centredTop), bitmap,
                   QRect(0, 0, size.width(), size.height()));
  }
  return size.width() + 2 * g;
}

void CSGCellType::DrawText(QPainter* dc, const QRect& rect, int offset, int col, int row,
                           CSGCell* cell, int selected, int current) {
  if (!dc || !cell) return;
  const CSGGridInfo& sheet = Sheet();
  const int ex = cell->GetCellTypeEx();
  // An overflow offset widens the text sideways only: the text keeps its row position.
  QRect textRect = rect.adjusted(offset, 0, -offset, 0);
  const QString text = ShownText(cell);

  QColor textColor, backColor;
  if (ex & kExGrey) {
    textColor = QColor(140, 140, 140);
    backColor = cell->GetBackColor();
  } else if (selected || (current && (sheet.current_cell_mode & 2))) {
    textColor = cell->GetHighlightTextColor();
    backColor = cell->GetHighlightColor();
  } else {
    textColor = cell->GetTextColor();
    backColor = cell->GetBackColor();
  }
  if (!(cell->GetThemeKind() == 0x8000 && SGXPThemes::UseThemes()))
    DrawBackground(dc, rect, backColor, row, col, cell, current, selected);

  if (cell->IsPropertySet(CSGCell::kBitmap)) {
    const QPixmap& bitmap = *cell->GetBitmap();
    if (offset < 0) {
      // The text's own cell shows the bitmap; here only the room it takes moves the text.
      const int g = IsPrinting(dc) ? int(std::lround(2 * print_scale_)) : 2;
      const QRect own(rect.x() + offset, rect.y(), ctrl_ ? ctrl_->GetColWidth(col) : 0,
                      rect.height());
      textRect.setLeft(textRect.left() + BitmapDrawSize(bitmap, own, g).width() + 2 * g);
    } else {
      const QRect place = rect.adjusted(offset, 0, 0, 0);
      textRect.setLeft(place.left() + DrawBitmap(dc, bitmap, place, backColor));
    }
  }
  if (text.isEmpty()) return;

  const QFont font = FontOf(cell, dc);
  const QFont old = dc->font();
  const bool switchFont = !(old == font);
  if (switchFont) dc->setFont(font);
  FontTexts& kept = TextsOf(font);
  const bool printing = IsPrinting(dc);
  const QFontMetrics fm = printing ? QFontMetrics(font, dc->device()) : kept.metrics;
  const short align = cell->GetAlignment();
  const int margin = sheet.text_margin;
  const int th = fm.height();
  const int y = TextTop(align, rect, th);
  dc->setPen(textColor);

  if (ex & kExWordWrap) {
    const int hAlign = (align & kAlignCentre)  ? Qt::AlignHCenter
                       : (align & kAlignRight) ? Qt::AlignRight
                                               : Qt::AlignLeft;
    QRect box = textRect.adjusted(margin, 0, -margin, 0);
    if (align & (kAlignVCentre | kAlignBottom)) {
      const int wrapped = fm.boundingRect(QRect(0, 0, std::max(1, box.width()), 1 << 20),
                                          Qt::TextWordWrap | hAlign, text)
                              .height();
      box.setTop((align & kAlignVCentre) ? rect.y() + (rect.height() - wrapped) / 2
                                         : rect.y() + rect.height() - wrapped - 1);
    } else {
      box.setTop(rect.y() + 1);
    }
    dc->save();
    dc->setClipRect(rect, Qt::IntersectClip);
    dc->drawText(box, Qt::TextWordWrap | hAlign | Qt::AlignTop, text);
    dc->restore();
  } else if (ex & kExEllipsis) {
    const int x = rect.x() + 3;
    const QString cut = fm.elidedText(text, Qt::ElideRight, std::max(0, rect.right() + 1 - x));
    dc->drawText(x, y + fm.ascent(), cut);
  } else {
    // The text's own left edge lies `offset` left of this cell when it runs in from there.
    const int tl = textRect.left(), tr = textRect.right() + 1;
    const int tw = printing ? fm.horizontalAdvance(text) : AdvanceOf(kept, text);
    const int x = TextLeft(align, tl, tr, tw, margin);
    const QRect clip = rect.adjusted(offset < 0 ? -1 : 0, 0, 0, 0);
    const int state = SGXPThemes::StateFromFlags(selected != 0, current != 0);
    if (!DrawThemedText(dc, x, y, clip, text, int(text.size()),
                        Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, cell->GetThemeKind(),
                        state)) {
      // Only a text that may leave the cell needs the (costly) clip.
      const bool fits = x >= clip.left() && x + tw <= clip.right() + 1 && y >= clip.top() &&
                        y + th <= clip.bottom() + 1;
      if (!fits) {
        dc->save();
        dc->setClipRect(clip, Qt::IntersectClip);
      }
      if (printing_run_) {
        const QRect run = ctrl_->PrintLayout()->PrintableRect().intersected(clip);
        if (!run.isEmpty())
          ctrl_->PrintLayout()->AddRunningText(font, textColor, QPoint(x, y + fm.ascent()), text,
                                               run);
      } else if (printing) {
        dc->drawText(x, y + fm.ascent(), text);
      } else {
        TextEntry& entry = EntryOf(kept, text);
        if (!entry.laid_out) {
          entry.layout.setText(text);
          entry.layout.setTextFormat(Qt::PlainText);
          entry.layout.prepare(QTransform(), font);
          entry.laid_out = true;
        }
        // The layout's baseline lies its own ascent below the point it is drawn at.
        dc->drawStaticText(QPointF(x, y + fm.ascent() - LayoutAscentOf(kept, text)), entry.layout);
      }
      if (!fits) dc->restore();
    }
  }
  if (switchFont) dc->setFont(old);
}

int CSGCellType::DrawThemedText(QPainter* dc, int x, int y, const QRect& rect, const QString& text,
                                int length, int format, int kind, int state) {
  if (!theme_on_ || !SGXPThemes::UseThemes() || !dc) return 0;
  QRect place = rect;
  place.moveTo(x, y);
  place = place.intersected(rect);
  return SGXPThemes::DrawText(ctrl_ ? ctrl_->ControlWidget() : nullptr, dc, kind, state,
                              text.left(length), format, place)
             ? 1
             : 0;
}

// --- measuring ---------------------------------------------------------------------------------

void CSGCellType::GetBestSize(QPainter* dc, QSize* size, CSGCell* cell) {
  if (!size) return;
  int bitmapWidth = 0, textWidth = 0, textHeight = 0;
  if (cell && cell->IsPropertySet(CSGCell::kBitmap)) {
    const QPixmap& bitmap = *cell->GetBitmap();
    bitmapWidth =
        bitmap.height() > 0 ? int(qint64(bitmap.width()) * size->height() / bitmap.height()) : 0;
  }
  const QString text = ShownText(cell);
  if (!text.isEmpty()) {
    FontTexts& kept = TextsOf(FontOf(cell, dc));
    const QFontMetrics& fm = kept.metrics;
    const int ex = cell->GetCellTypeEx();
    if (ex == 0 || (ex & (kExSingleLine | kExEllipsis))) {
      textWidth = AdvanceOf(kept, text);
      textHeight = fm.height();
    } else {
      const QRect box =
          fm.boundingRect(QRect(0, 0, std::max(1, size->width()), 1 << 20), Qt::TextWordWrap, text);
      textWidth = box.width();
      textHeight = box.height();
    }
  }
  *size = QSize(bitmapWidth + textWidth + 6, textHeight + 2);
}

// --- printing ----------------------------------------------------------------------------------

void CSGCellType::OnDrawPrinting(QPainter* dc, const QRect& rect, int col, int row, CSGCell* cell,
                                 int selected, int current) {
  if (!dc || !cell) return;
  const CSGGridInfo& sheet = Sheet();
  const bool mayOverflow = sheet.text_overflow && CanOverflow(cell);
  // The cell whose text runs in here prints it across both.
  if (mayOverflow && !cell->IsPropertySet(CSGCell::kText) && PrintsNeighboursText(dc, col, row))
    return;
  QRect textRect = rect;
  const QString text = ShownText(cell);
  if (mayOverflow && !text.isEmpty() && ctrl_) {
    const QFontMetrics fm(FontOf(cell, dc), dc->device());
    const int needed =
        fm.horizontalAdvance(text) + int(std::lround(sheet.text_margin * print_scale_));
    textRect = PrintedTextRect(rect, col, row, needed);
  }
  // The cell's own border, as on screen; its background and text over the cells it takes.
  QRect inner;
  DrawBorder(dc, rect, &inner, cell);
  if (textRect != rect) PaintBorder(nullptr, textRect, &inner, cell, nullptr);
  printing_run_ = textRect != rect && ctrl_->PrintLayout()->PrintingPage();
  DrawText(dc, inner, 0, col, row, cell, selected, current);
  printing_run_ = false;
}

QRect CSGCellType::PrintedTextRect(const QRect& rect, int col, int row, int needed) {
  QRect textRect = rect;
  CSGPrintLayout* layout = ctrl_ ? ctrl_->PrintLayout() : nullptr;
  if (!layout || needed <= rect.width()) return textRect;
  if (!layout->PrintingPage()) {
    // A cell printed on its own, outside a page: the columns to its right at the print scale.
    for (int c = col + 1; needed > textRect.width() && c < ctrl_->GetNumberCols(); ++c) {
      if (ctrl_->GetCellText(c, row).size() > 0) break;
      textRect.setRight(textRect.right() + int(std::lround(ctrl_->GetColWidth(c) * print_scale_)));
    }
    return textRect;
  }
  const std::vector<CSGPrintLayout::ColumnEdge>& edges = layout->ColumnEdges();
  size_t i = 0;
  while (i < edges.size() && edges[i].col != col) ++i;
  int last = col;
  CSGCell next;
  for (++i; i < edges.size() && needed > textRect.width(); ++i) {
    const int c = edges[i].col;
    ctrl_->GetCell(c, row, &next);
    CSGCellType* type =
        ctrl_->GetCellType(next.IsPropertySet(CSGCell::kCellType) ? int(next.GetCellType()) : 0);
    if (next.IsPropertySet(CSGCell::kText) || !type || !type->CanOverflow(&next)) break;
    textRect.setRight(edges[i].right - 1);
    last = c;
  }
  if (last != col) layout->NoteTextRun(row, last);
  return textRect;
}

bool CSGCellType::PrintsNeighboursText(QPainter* dc, int col, int row) {
  CSGPrintLayout* layout = ctrl_ ? ctrl_->PrintLayout() : nullptr;
  if (layout && layout->PrintingPage()) return layout->TextRunsOver(col, row);
  // Outside a page, the neighbour's text measured as on screen.
  int sourceCol = -1;
  return GetOverflowSource(dc, col, row, &sourceCol, &overflow_cell_) != 0;
}

CSGCellType::PrintFont CSGCellType::BeginPrintCell(QPainter* dc, const QRect& rect, int col,
                                                   int row, CSGCell* cell) {
  const CSGGridInfo& sheet = Sheet();
  auto rowHeight = [&](int r) {
    if (r < 0) {
      const int k = -r - 1;
      return k < int(sheet.top_hdg_heights.size()) ? sheet.top_hdg_heights[k] : 0;
    }
    return sheet.RowHeight(r);
  };
  double rows = 1.0;
  qint32 origin = 0, colSpan = 0, rowSpan = 0;
  if (col < 0 && row < 0)
    rows = std::max(1, sheet.top_hdg_rows);
  else if (cell->GetJoinInfo(&origin, &colSpan, &rowSpan) == 0 && origin && rowSpan > 0)
    rows = rowSpan + 1;
  const int height = rowHeight(row);
  print_scale_ = height > 0 ? rect.height() / rows / height : 1.0;

  // The cell's font grown to the page, for this print only. A point size means more device
  // pixels on a printer than on the screen the sheet was measured on; the print scale already
  // maps screen pixels to the painter's units, so the points are taken back to screen pixels.
  PrintFont saved;
  saved.had = cell->IsPropertySet(CSGCell::kFont);
  if (saved.had) saved.own = *cell->GetFont();
  QFont scaled = FontOf(cell, nullptr);
  if (scaled.pixelSize() > 0) {
    scaled.setPixelSize(std::max(1, int(std::lround(scaled.pixelSize() * print_scale_))));
  } else {
    const int screenDpi = ctrl_ ? ctrl_->ControlWidget()->logicalDpiY() : 96;
    const int deviceDpi = dc->device() ? dc->device()->logicalDpiY() : screenDpi;
    const double toDevice = deviceDpi > 0 ? double(screenDpi) / deviceDpi : 1.0;
    scaled.setPointSizeF(std::max(1.0, scaled.pointSizeF() * print_scale_) * toDevice);
  }
  cell->SetFont(scaled);
  printing_ = true;
  return saved;
}

void CSGCellType::EndPrintCell(CSGCell* cell, const PrintFont& saved) {
  printing_ = false;
  if (saved.had)
    cell->SetFont(saved.own);
  else
    cell->ClearProperty(CSGCell::kFont);
}

void CSGCellType::OnPrintCell(QPainter* dc, const QRect& rect, int col, int row, CSGCell* cell) {
  if (!dc || !cell) return;
  const PrintFont saved = BeginPrintCell(dc, rect, col, row, cell);
  OnDraw(dc, rect, col, row, cell, 0, 0);
  QRect inner;
  DrawBorder(dc, rect, &inner, cell);
  EndPrintCell(cell, saved);
}

QRect CSGCellType::BackgroundUnderLines(const QRect& rect, const QRect& inner,
                                        CSGCell* cell) const {
  // The right and the bottom lines are solid fills drawn over the background afterwards, so
  // the background may reach under them: the backgrounds of a column or a row of cells then
  // touch, and the page draws them as one.
  if (!cell) return inner;
  const CSGGridInfo& sheet = Sheet();
  const int style = cell->GetBorder();
  if (style & (kSunken | kRaised)) return inner;
  const QPen& own =
      cell->IsPropertySet(CSGCell::kBorderPen) ? *cell->GetBorderColor() : sheet.grid_line_pen;
  const auto covered = [&](int bit) {
    const QPen& pen = SideLines(style, bit) ? own : sheet.grid_line_pen;
    return (SideLines(style, bit) || sheet.grid_lines) && pen.style() == Qt::SolidLine;
  };
  QRect under = inner;
  if (covered(0x4)) under.setRight(rect.right());
  if (covered(0x8)) under.setBottom(rect.bottom());
  return under;
}

bool CSGCellType::PrintsPlainly(CSGCell* cell) const {
  // A fill drawn twice or under another shows through when it is not opaque, and only solid
  // pens become fills.
  auto plainPen = [](const QPen& pen) {
    return pen.style() == Qt::NoPen || (pen.style() == Qt::SolidLine && pen.color().alpha() == 255);
  };
  const CSGGridInfo& sheet = Sheet();
  if (theme_on_ && SGXPThemes::UseThemes()) return false;
  if (cell->GetCellTypeEx() & (kExWordWrap | kExEllipsis)) return false;
  if (cell->IsPropertySet(CSGCell::kBitmap)) return false;
  if (cell->GetBackColor().alpha() != 255) return false;
  const int style = cell->GetBorder();
  if (style == 0 && !sheet.grid_lines) return true;
  if (!plainPen(sheet.grid_line_pen)) return false;
  if (cell->IsPropertySet(CSGCell::kBorderPen) && !plainPen(*cell->GetBorderColor())) return false;
  if (style & (kSunken | kRaised)) {
    const QPalette palette = QApplication::palette();
    if (palette.color(QPalette::Dark).alpha() != 255 ||
        palette.color(QPalette::Light).alpha() != 255)
      return false;
  }
  return true;
}

int CSGCellType::PrintCellBatched(QPainter* dc, CSGPrintBatch* batch, const QRect& rect,
                                  const QRect& area, int col, int row, CSGCell* cell) {
  // Only this type's own drawing is known here: a derived type prints the ordinary way.
  if (typeid(*this) != typeid(CSGCellType) || !dc || !batch || !cell) return 0;
  if (!theme_fixed_) theme_on_ = cell->UseThemes();
  if (!PrintsPlainly(cell)) return 0;

  // What OnPrintCell draws through OnDrawPrinting and DrawText, cut to `area`: the background,
  // the text, then the cell's border (the border OnDrawPrinting draws first lies under the
  // same border drawn last, within the cell).
  const PrintFont saved = BeginPrintCell(dc, rect, col, row, cell);
  const CSGGridInfo& sheet = Sheet();
  const bool mayOverflow = sheet.text_overflow && CanOverflow(cell);
  const bool ownPart =
      !(mayOverflow && !cell->IsPropertySet(CSGCell::kText) && PrintsNeighboursText(dc, col, row));
  if (ownPart) {
    QRect textRect = rect;
    const QString text = ShownText(cell);
    const QFont font = FontOf(cell, dc);
    const QFontMetrics fm(font, dc->device());
    const int tw = text.isEmpty() ? 0 : fm.horizontalAdvance(text);
    if (mayOverflow && !text.isEmpty() && ctrl_)
      textRect =
          PrintedTextRect(rect, col, row, tw + int(std::lround(sheet.text_margin * print_scale_)));
    QRect inner;
    PaintBorder(nullptr, textRect, &inner, cell, nullptr);
    const int ex = cell->GetCellTypeEx();
    const QColor textColor = (ex & kExGrey) ? QColor(140, 140, 140) : cell->GetTextColor();
    // The background of a text running on covers the cells it takes.
    const QRect textArea =
        textRect == rect ? area : textRect.intersected(ctrl_->PrintLayout()->PrintableRect());
    batch->AddBackground(
        BackgroundUnderLines(rect, inner, textRect == rect ? cell : nullptr).intersected(textArea),
        cell->GetBackColor());
    if (!text.isEmpty()) {
      const short align = cell->GetAlignment();
      const int margin = sheet.text_margin;
      const int th = fm.height();
      const int y = TextTop(align, inner, th);
      const int tl = inner.left(), tr = inner.right() + 1;
      const int x = TextLeft(align, tl, tr, tw, margin);
      // DrawText clips a text that leaves the inner rectangle; one inside it stays inside its
      // cell and needs no clip unless the cell itself is cut (at the page edge, or when the
      // text runs on past the cell).
      auto holds = [&](const QRect& r) {
        return x >= r.left() && x + tw <= r.right() + 1 && y >= r.top() && y + th <= r.bottom() + 1;
      };
      const bool fits = holds(inner);
      if (textRect != rect) {
        // Running on over the empty cells it takes, cut at the page edge.
        const QRect clip = inner.intersected(textArea);
        if (!clip.isEmpty())
          batch->AddText(font, textColor, QPoint(x, y + fm.ascent()), text, clip, true);
      } else if (fits && holds(area)) {
        batch->AddText(font, textColor, QPoint(x, y + fm.ascent()), text, QRect());
      } else {
        const QRect clip = fits ? area : inner.intersected(area);
        if (!clip.isEmpty())
          batch->AddText(font, textColor, QPoint(x, y + fm.ascent()), text, clip);
      }
    }
  }
  int order = 0;
  const FillSink sink = [&](const QRect& fill, const QColor& color) {
    batch->AddBorder(order++, fill.intersected(area), color);
  };
  QRect inner;
  PaintBorder(dc, rect, &inner, cell, &sink);
  EndPrintCell(cell, saved);
  return 1;
}

QImage CSGCellType::BitmapToDIB(const QPixmap& bitmap) {
  if (bitmap.isNull()) return QImage();
  return bitmap.toImage();
}

int CSGCellType::GetDIBColorCount(const QImage& image) {
  if (image.colorCount() > 0) return image.colorCount();
  switch (image.depth()) {
    case 1:
      return 2;
    case 4:
      return 16;
    case 8:
      return 256;
    default:
      return 0;
  }
}

int CSGCellType::GetDIBColorTableSize(const QImage& image) { return GetDIBColorCount(image) * 4; }

// --- identity and neutral events ---------------------------------------------------------------

QString CSGCellType::GetName() const { return QStringLiteral("Normal Cell Type (default)"); }

const unsigned char* CSGCellType::GetTypeId() const {
  // {78A705C1-F3E9-11D0-9C7B-0080C83F712F} in the byte order of a stored identifier.
  static const unsigned char id[16] = {0xC1, 0x05, 0xA7, 0x78, 0xE9, 0xF3, 0xD0, 0x11,
                                       0x9C, 0x7B, 0x00, 0x80, 0xC8, 0x3F, 0x71, 0x2F};
  return id;
}

int CSGCellType::GetEditArea(QRect*) { return 0; }
int CSGCellType::OnLeftClick(int, int, int, const QRect&, const QPoint&) { return 0; }
int CSGCellType::OnRightClick(int, int, int, const QRect&, const QPoint&) { return 0; }
int CSGCellType::OnDoubleClick(int, int, const QRect&, const QPoint&) { return 0; }
int CSGCellType::OnKeyDown(int, int, int*) { return 0; }
int CSGCellType::OnKeyUp(int, int, int*) { return 0; }
int CSGCellType::OnChar(int, int, int*) { return 0; }
int CSGCellType::OnMouseMove(int, int, const QPoint&, unsigned) { return 0; }
int CSGCellType::DrawFocusRect(QPainter*, QRect*, int, int) { return 0; }
void CSGCellType::OnSetFocus(int, int, CSGCell*) {}
void CSGCellType::OnKillFocus(int, int, CSGCell*) {}
void CSGCellType::OnColWidthChanged(int, int, int*) {}
void CSGCellType::OnColWidthChanging(int, int, int*) {}
void CSGCellType::OnRowHeightChanged(int, int, int*) {}
void CSGCellType::OnRowHeightChanging(int, int, int*) {}
void CSGCellType::OnCellMoved(int, int, CSGCell*) {}
int CSGCellType::OnSysColorChange() { return 0; }
int CSGCellType::OnMessage(qintptr) { return 0; }

int CSGCellType::Notify(int typeId, int col, int row, int message, qintptr param) {
  return ctrl_ ? ctrl_->OnCellTypeNotify(typeId, col, row, message, param) : 0;
}

int CSGCellType::SetEditable(int flag) {
  editable_ = flag != 0 ? 1 : 0;
  return 0;
}

int CSGCellType::SetDrawLabel(int value) {
  draw_label_ = value;
  return 0;
}

int CSGCellType::CanOverflow(CSGCell* cell) const {
  if (!cell) return 0;
  qint32 origin = 0;
  if (cell->GetCellTypeEx() != 0 || cell->GetJoinInfo(&origin, nullptr, nullptr) == 0) return 0;
  if (!cell->IsPropertySet(CSGCell::kAlignment) || !(cell->GetAlignment() & 1)) return 0;
  return overflow_;
}
