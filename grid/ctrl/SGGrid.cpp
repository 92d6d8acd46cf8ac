// The cell area: its painting pass, the bookkeeping of what must repaint, scrolling by pixels,
// keys with acceleration, the mouse with drag selection and drag scrolling, the wheel, focus,
// tool tips and help.
#include "grid/ctrl/SGGrid.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "grid/ctrl/SGCtrl.h"
#include "grid/ctrl/SGGridJoins.h"
#include "grid/ctrl/SGSideHdg.h"
#include "grid/select/SGMultiSelect.h"
#include "grid/sheet/SGGridInfo.h"
#include "grid/types/SGCellType.h"

namespace {

// The mouse key flags the notifications carry: left 1, right 2, Shift 4, Ctrl 8, middle 16.
unsigned KeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  // For example, the left button held with Ctrl gives 0x1 | 0x8 = 9.
  unsigned flags = 0;
  if (buttons & Qt::LeftButton) flags |= 0x1;
  if (buttons & Qt::RightButton) flags |= 0x2;
  if (modifiers & Qt::ShiftModifier) flags |= 0x4;
  if (modifiers & Qt::ControlModifier) flags |= 0x8;
  if (buttons & Qt::MiddleButton) flags |= 0x10;
  return flags;
}

// Any column outside 0..num_cols-1, or beyond the end of `cols`, gets the default width, so `cols`
// may be shorter than the sheet.
int ColWidthOf(const CSGGridInfo& s, int col) {
  if (col < 0 || col >= s.num_cols) return s.def_col_width;
  return col < int(s.cols.size()) ? s.cols[col].width : s.def_col_width;
}

// A wheel notch is 120; three rows a notch, so 40 make a row.
constexpr int kWheelPerRow = 40;

}  // namespace

// The section number 1 given to the base is the same one this class passes to OnPrepareSectionDC,
// GetSectionBackColor and the focus notices. Mouse tracking delivers moves with no button held.
// The opaque flag relies on PaintPass filling every pixel, blank area included.
CSGGrid::CSGGrid() : CSGSectionWidget(1) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  key_pause_.setSingleShot(true);
  drag_pause_.setSingleShot(true);
  // The key pause replays the one move that was held back, with the key, step and modifiers saved
  // in keyPressEvent.
  QObject::connect(&key_pause_, &QTimer::timeout, this,
                   [this] { MoveByKey(pending_key_, pending_step_, pending_modifiers_); });
  QObject::connect(&drag_pause_, &QTimer::timeout, this, [this] {
    // Held outside the cells, the view scrolls on by itself after each pause.
    if (drag_waiting_ && button_pressed_ && !Editing()) {
      drag_waiting_ = false;
      DragScroll(last_drag_point_);
    }
  });
}

CSGGrid::~CSGGrid() = default;

// Without a control nothing counts as editing.
bool CSGGrid::Editing() const { return Ctrl() && Ctrl()->IsEditing(); }

// --- geometry -------------------------------------------------------------------------------

std::vector<CSGGrid::Span> CSGGrid::VisibleCols() const {
  // Locked columns 0..locked_cols-1 come first, then the walk jumps to left_col. For example, with
  // locked_cols 2 and left_col 10 the spans are 0, 1, 10, 11 and so on. Zero-width columns are
  // skipped. The walk stops after the first span that crosses the area edge, so the last span may
  // be only partly visible.
  std::vector<Span> spans;
  const CSGGridInfo* s = Sheet();
  if (!s) return spans;
  const int area = s->grid_width > 0 ? s->grid_width : width();
  int x = 0;
  for (int col = 0; col < s->num_cols; ++col) {
    // The jump happens only when left_col lies beyond the locked columns; otherwise the walk just
    // continues from locked_cols.
    if (col == s->locked_cols && col < s->left_col) col = s->left_col;
    if (col >= s->num_cols) break;
    const int w = ColWidthOf(*s, col);
    if (w <= 0) continue;
    spans.push_back({col, x, w});
    x += w;
    if (x > area) break;
  }
  return spans;
}

std::vector<CSGGrid::Span> CSGGrid::VisibleRows() const {
  std::vector<Span> spans;
  const CSGGridInfo* s = Sheet();
  if (!s) return spans;
  const int area = s->grid_height > 0 ? s->grid_height : height();
  int y = 0;
  for (int row = 0; row < s->num_rows; ++row) {
    if (row == s->locked_rows && row < s->top_row) row = s->top_row;
    if (row >= s->num_rows) break;
    const int h = s->RowHeight(row);
    if (h <= 0) continue;
    spans.push_back({row, y, h});
    y += h;
    if (y > area) break;
  }
  return spans;
}

// Each of right_col and bottom_row ends as the one span that crosses the area edge, because
// VisibleCols and VisibleRows stop right after it. A span ending exactly on the edge does not
// count. When everything fits, the value is num_cols or num_rows.
void CSGGrid::ComputeViewEdges() {
  CSGGridInfo* s = Sheet();
  if (!s) return;
  const int area_w = s->grid_width > 0 ? s->grid_width : width();
  const int area_h = s->grid_height > 0 ? s->grid_height : height();
  s->right_col = s->num_cols;
  for (const Span& span : VisibleCols())
    if (span.start + span.size > area_w) s->right_col = span.index;
  s->bottom_row = s->num_rows;
  for (const Span& span : VisibleRows())
    if (span.start + span.size > area_h) s->bottom_row = span.index;
}

namespace {

// The extent on the window of the items first..last of `spans`, reaching over the parts of the
// range that are scrolled out of view; empty when no item of the range shows.
template <typename SizeOf>
bool Extent(const std::vector<CSGGrid::Span>& spans, int first, int last, SizeOf sizeOf, int* start,
            int* end) {
  // `lo` and `hi` are the first and last visible spans whose index lies within first..last.
  const CSGGrid::Span* lo = nullptr;
  const CSGGrid::Span* hi = nullptr;
  for (const auto& span : spans) {
    if (span.index < first || span.index > last) continue;
    if (!lo) lo = &span;
    hi = &span;
  }
  if (!lo) return false;
  *start = lo->start;
  *end = hi->start + hi->size;
  // Hidden parts of a joined block before or after what shows.
  if (lo->index > first && lo == &spans.front()) {
    for (int i = first; i < lo->index; ++i) *start -= sizeOf(i);
  }
  if (hi->index < last && hi == &spans.back()) {
    for (int i = hi->index + 1; i <= last; ++i) *end += sizeOf(i);
  }
  return true;
}

}  // namespace

// A range whose end is num_cols or num_rows, as queued by RepaintAll and AddCurrentCells, means
// "to the end": it reaches the widget edge and so covers the blank background beyond the last
// cell.
QRect CSGGrid::RangeToRect(const CSGRedrawList::Range& range) const {
  const CSGGridInfo* s = Sheet();
  if (!s) return QRect();
  const std::vector<Span> cols = VisibleCols();
  const std::vector<Span> rows = VisibleRows();
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  if (!Extent(
          cols, range.start_col, range.end_col, [s](int c) { return ColWidthOf(*s, c); }, &x0, &x1))
    x0 = x1 = 0;
  if (!Extent(
          rows, range.start_row, range.end_row, [s](int r) { return s->RowHeight(r); }, &y0, &y1))
    y0 = y1 = 0;
  // A range that reaches the last column or row takes the blank space beyond it too.
  if (range.end_col >= s->num_cols) {
    // When no column of the range shows, the rectangle starts at the end of the last visible
    // column, so only the blank strip is covered.
    if (x1 == x0) x0 = cols.empty() ? 0 : cols.back().start + cols.back().size;
    x1 = width();
  }
  if (range.end_row >= s->num_rows) {
    if (y1 == y0) y0 = rows.empty() ? 0 : rows.back().start + rows.back().size;
    y1 = height();
  }
  if (range.start_col <= 0 && range.end_col >= s->num_cols && range.start_row <= 0 &&
      range.end_row >= s->num_rows)
    return rect();
  if (x1 <= x0 || y1 <= y0) return QRect();
  // Clipping removes the negative start that Extent gives for a block partly scrolled out.
  return QRect(x0, y0, x1 - x0, y1 - y0).intersected(rect());
}

// On a miss, `col` and `row` are -1 and the function returns false. For a joined block it reports
// the block's start cell and the whole block rectangle, including hidden parts, rather than the
// cell that was hit.
bool CSGGrid::CellAt(const QPoint& point, int* col, int* row, QRect* rect) const {
  *col = *row = -1;
  if (rect) *rect = QRect();
  if (!Sheet() || !Ctrl()) return false;
  const CSGGridInfo& s = *Sheet();
  const Span* hit_col = nullptr;
  const Span* hit_row = nullptr;
  const std::vector<Span> cols = VisibleCols();
  const std::vector<Span> rows = VisibleRows();
  for (const Span& span : cols)
    if (point.x() >= span.start && point.x() < span.start + span.size) hit_col = &span;
  for (const Span& span : rows)
    if (point.y() >= span.start && point.y() < span.start + span.size) hit_row = &span;
  if (!hit_col || !hit_row) return false;
  *col = hit_col->index;
  *row = hit_row->index;
  QRect cell_rect(hit_col->start, hit_row->start, hit_col->size, hit_row->size);
  CSGCell scratch;
  sgjoin::Block block;
  if (sgjoin::BlockOf(Ctrl(), s, *col, *row, &scratch, &block)) {
    *col = block.start_col;
    *row = block.start_row;
    int x0, x1, y0, y1;
    if (Extent(
            cols, block.start_col, block.end_col, [&s](int c) { return ColWidthOf(s, c); }, &x0,
            &x1) &&
        Extent(
            rows, block.start_row, block.end_row, [&s](int r) { return s.RowHeight(r); }, &y0, &y1))
      cell_rect = QRect(x0, y0, x1 - x0, y1 - y0);
  }
  if (rect) *rect = cell_rect;
  return true;
}

// --- redraw bookkeeping ---------------------------------------------------------------------

void CSGGrid::Invalidate() {
  // The queued ranges are copied to last_invalidated_ and then cleared whether or not painting is
  // on. While `painting` is off, queued ranges are therefore dropped without an update.
  last_invalidated_ = list_.Ranges();
  if (Sheet() && Sheet()->painting) {
    for (const CSGRedrawList::Range& range : last_invalidated_) {
      const QRect area = RangeToRect(range);
      if (!area.isEmpty()) update(area);
    }
  }
  list_.Clear();
}

// The previous current cell (last_col/last_row) and the new one are queued so that the old focus
// is erased and the new one is drawn. In highlight-row mode the whole row to the widget edge is
// queued, and for a join the whole block.
void CSGGrid::AddCurrentCells() {
  const CSGGridInfo& s = *Sheet();
  CSGCell scratch;
  auto add = [&](int col, int row) {
    if (row < 0) return;
    if (s.highlight_row) {
      list_.AddRange(0, row, s.num_cols, row);
      return;
    }
    if (col < 0) return;
    sgjoin::Block block;
    if (sgjoin::BlockOf(Ctrl(), s, col, row, &scratch, &block))
      list_.AddRange(block.start_col, block.start_row, block.end_col, block.end_row);
    else
      list_.AddCell(col, row);
  };
  add(s.last_col, s.last_row);
  add(s.current_col, s.current_row);
}

void CSGGrid::Update() {
  if (!Sheet()) return;
  const CSGGridInfo& s = *Sheet();
  // After a move (the last view or current cell still differs) only what moved repaints;
  // otherwise everything does.
  if (s.left_col != s.last_left_col || s.top_row != s.last_top_row || s.current_col != s.last_col ||
      s.current_row != s.last_row) {
    Moved();
    return;
  }
  RepaintAll();
}

void CSGGrid::RepaintAll() {
  if (!Sheet()) return;
  ComputeViewEdges();
  list_.Clear();
  list_.AddRange(0, 0, Sheet()->num_cols, Sheet()->num_rows);
  Invalidate();
}

// A change in left_col or top_row is turned into a pixel offset. The window content is moved by
// that offset, and only the strip that scrolled in is queued, together with the old and new
// current cells. For example, left_col going from 4 to 6 with widths 60 and 70 gives dx = 130, so
// the content moves 130 px left.
void CSGGrid::Moved() {
  if (!Sheet() || !Ctrl()) return;
  CSGGridInfo& s = *Sheet();
  // While a scroll hint shows, or after a sheet switch, the whole window repaints.
  if (redraw_all_ || s.vscroll_hints || s.hscroll_hints || s.last_left_col < 0 ||
      s.last_top_row < 0) {
    redraw_all_ = false;
    RepaintAll();
    return;
  }
  const int area_w = s.grid_width > 0 ? s.grid_width : width();
  const int area_h = s.grid_height > 0 ? s.grid_height : height();
  bool whole = false;
  int dx = 0, dy = 0;
  if (s.left_col != s.last_left_col) {
    const int from = std::min(s.left_col, s.last_left_col);
    const int to = std::max(s.left_col, s.last_left_col);
    // The sum stops once it passes the area width; a scroll larger than the window is a full
    // repaint anyway.
    for (int col = from; col < to && dx <= area_w; ++col) dx += ColWidthOf(s, col);
    if (dx > area_w) whole = true;
    if (s.left_col < s.last_left_col) dx = -dx;
  }
  if (s.top_row != s.last_top_row && !whole) {
    const int from = std::min(s.top_row, s.last_top_row);
    const int to = std::max(s.top_row, s.last_top_row);
    if (s.uniform_row_height) {
      // The 64-bit product keeps a jump over many rows from overflowing int. Capping at area_h + 1
      // is just enough to mark a full repaint.
      dy = int(std::min<qint64>(qint64(to - from) * s.def_row_height, qint64(area_h) + 1));
    } else {
      for (int row = from; row < to && dy <= area_h; ++row) dy += s.RowHeight(row);
    }
    if (dy > area_h) whole = true;
    if (s.top_row < s.last_top_row) dy = -dy;
  }
  // Scrolled both ways at once, the locked cells would move too: repaint everything instead.
  if (dx != 0 && dy != 0) whole = true;
  if (whole) {
    list_.AddRange(0, 0, s.num_cols, s.num_rows);
    dx = dy = 0;
  }
  if (dx != 0 || dy != 0) {
    QRect area(0, 0, area_w, area_h);
    // A vertical-only scroll starts below the locked rows and a horizontal-only scroll starts
    // right of the locked columns, so locked cells stay in place.
    if (dx == 0) area.setTop(s.locked_height);
    if (dy == 0) area.setLeft(s.locked_width);
    if (s.painting) {
      // Positive dx means the view moved right, so the content moves left. The buffer moves by the
      // same amount so that its picture stays aligned with the window.
      scroll(-dx, -dy, area);
      if (double_buffer_ && !buffer_.isNull()) buffer_.scroll(-dx, -dy, area);
    }
    // A forward scroll queues everything from the edge column or row onward; a backward one queues
    // everything up to the old first column or row.
    if (dx > 0) list_.AddRange(s.right_col, 0, s.num_cols, s.num_rows);
    if (dx < 0) list_.AddRange(0, 0, s.last_left_col, s.num_rows);
    if (dy > 0) list_.AddRange(0, s.bottom_row, s.num_cols, s.num_rows);
    if (dy < 0) list_.AddRange(0, 0, s.num_cols, s.last_top_row);
  }
  AddCurrentCells();
  ComputeViewEdges();
  Invalidate();
}

// Each redraw request queues its cells and then goes through Moved, so any pending scroll is also
// applied in the same step.
void CSGGrid::RedrawCell(int col, int row) {
  list_.AddCell(col, row);
  Moved();
}
void CSGGrid::RedrawRow(int row) {
  // The row ends at num_cols - 1, so unlike AddCurrentCells it does not reach the blank area right
  // of the last column.
  if (Sheet()) list_.AddRange(0, row, Sheet()->num_cols - 1, row);
  Moved();
}
void CSGGrid::RedrawCol(int col) {
  if (Sheet()) list_.AddRange(col, 0, col, Sheet()->num_rows - 1);
  Moved();
}
void CSGGrid::RedrawRange(int startCol, int startRow, int endCol, int endRow) {
  list_.AddRange(startCol, startRow, endCol, endRow);
  Moved();
}

// Queued ranges become posted updates first; the given area is then painted synchronously.
void CSGGrid::PaintRect(const QRect& area) {
  Invalidate();
  if (Sheet() && Sheet()->painting && !area.isEmpty()) repaint(area);
}

// Nothing is flushed through Invalidate here; the synchronous paint pass itself consumes the
// whole-sheet range and clears the list.
void CSGGrid::RepaintNow() {
  if (Sheet()) list_.AddRange(0, 0, Sheet()->num_cols, Sheet()->num_rows);
  repaint();
}

// Returns 1 if the pixmap for mode 1 could not be allocated, in which case the mode falls back to
// 0; otherwise it returns 0. Any mode other than 1 just drops the buffer.
int CSGGrid::SetDoubleBufferMode(int mode) {
  buffer_ = QPixmap();
  buffer_valid_ = false;
  double_buffer_ = mode;
  if (Sheet()) Sheet()->double_buffer = mode;
  if (mode == 1) {
    buffer_ = QPixmap(std::max(1, width()), std::max(1, height()));
    if (buffer_.isNull()) {
      double_buffer_ = 0;
      if (Sheet()) Sheet()->double_buffer = 0;
      return 1;
    }
  }
  update();
  return 0;
}

void CSGGrid::SetMarker(const QRect& area) {
  // Both the old and the new marker are updated one pixel wider on every side.
  if (!marker_.isEmpty()) update(marker_.adjusted(-1, -1, 1, 1));
  marker_ = area;
  if (!marker_.isEmpty()) update(marker_.adjusted(-1, -1, 1, 1));
}

// --- painting -------------------------------------------------------------------------------

void CSGGrid::DrawCells(QPainter* dc, QPainter* frameDc) {
  if (!Sheet() || !Ctrl()) return;
  PaintPass(dc, frameDc ? frameDc : dc, rect());
}

// Rows are walked as in VisibleRows and columns as in VisibleCols. A cell is drawn only if it lies
// in `exposed` and is queued. The pass records right_col and bottom_row and fills the blank area,
// then empties the queue, so ranges queued outside `exposed` are discarded.
void CSGGrid::PaintPass(QPainter* dc, QPainter* frameDc, const QRect& exposed) {
  CSGCtrl* ctrl = Ctrl();
  CSGGridInfo& s = *Sheet();
  if (s.default_font) {
    dc->setFont(*s.default_font);
    if (frameDc != dc) frameDc->setFont(*s.default_font);
  }
  // The frame painter always comes first; the cell painter is passed only when it differs.
  ctrl->OnPrepareSectionDC(frameDc, frameDc != dc ? dc : nullptr, 1);
  // A text running on into empty neighbours asks for them in the same pass: they join the list
  // before the walk reaches them.
  const CSGCellType::RepaintSink sink = [this](int col, int row) { list_.AddCell(col, row); };
  // The sink points at a local, so it is cleared before the pass returns; no early return comes in
  // between.
  CSGCellType::SetRepaintSink(&sink);
  const int area_w = s.grid_width > 0 ? s.grid_width : width();
  const int area_h = s.grid_height > 0 ? s.grid_height : height();
  // These keep num_cols and num_rows unless some column or row crosses the area edge.
  s.right_col = s.num_cols;
  s.bottom_row = s.num_rows;
  CSGCellType* default_type = ctrl->GetCellType(0);
  const QPen black(Qt::black, 0);
  QRect focus;
  int blank_x = -1, blank_y = -1;
  int y = 0;
  int row = 0;
  bool all_rows = true;
  for (; row < s.num_rows; ++row) {
    if (row == s.locked_rows && row < s.top_row) row = s.top_row;
    if (row >= s.num_rows) break;
    const int h = s.RowHeight(row);
    if (h <= 0) continue;
    int x = 0;
    bool past_edge = false;
    // `exposed.bottom() + 1` is the exclusive bottom, because QRect::bottom() is inclusive.
    const bool row_exposed = y < exposed.bottom() + 1 && y + h > exposed.top();
    for (int col = 0; col < s.num_cols; ++col) {
      if (col == s.locked_cols && col < s.left_col) col = s.left_col;
      if (col >= s.num_cols) break;
      const int w = ColWidthOf(s, col);
      if (w <= 0) continue;
      const QRect cell_rect(x, y, w, h);
      const bool is_current =
          s.highlight_row ? row == s.current_row : (col == s.current_col && row == s.current_row);
      // The focus rectangle is collected even for cells that are not redrawn, so DrawFocus always
      // has it.
      if (is_current) focus = focus.isNull() ? cell_rect : focus.united(cell_rect);
      if (row_exposed && x < exposed.right() + 1 && x + w > exposed.left() &&
          list_.IsCellInRange(col, row)) {
        ctrl->GetCell(col, row, &cell_);
        int draw_col = col, draw_row = row;
        QRect draw_rect = cell_rect;
        sgjoin::Block block;
        bool skip = false;
        if (cell_.IsPropertySet(CSGCell::kJoin) &&
            sgjoin::BlockOf(ctrl, s, col, row, &cell_, &block)) {
          // A joined block is drawn once a pass, by its start cell, over its whole rectangle.
          if (list_.IsCellListed(block.start_col, block.start_row)) {
            skip = true;
          } else {
            list_.AddSingleCell(block.start_col, block.start_row);
            draw_col = block.start_col;
            draw_row = block.start_row;
            int x0 = x, x1 = x + w, y0 = y, y1 = y + h;
            // These sums include scrolled-out columns and rows, so the rectangle may start off the
            // window; the clip limits the drawing.
            for (int c = block.start_col; c < col; ++c) x0 -= ColWidthOf(s, c);
            for (int c = col + 1; c <= block.end_col; ++c) x1 += ColWidthOf(s, c);
            for (int r = block.start_row; r < row; ++r) y0 -= s.RowHeight(r);
            for (int r = row + 1; r <= block.end_row; ++r) y1 += s.RowHeight(r);
            draw_rect = QRect(x0, y0, x1 - x0, y1 - y0);
          }
        }
        if (!skip) {
          // Cells without a type of their own use type 0.
          CSGCellType* type = cell_.IsPropertySet(CSGCell::kCellType)
                                  ? ctrl->GetCellType(cell_.GetCellType())
                                  : default_type;
          dc->save();
          const bool draws_current = s.highlight_row
                                         ? draw_row == s.current_row
                                         : (draw_col == s.current_col && draw_row == s.current_row);
          if (draws_current) {
            type->OnDraw(dc, draw_rect, draw_col, draw_row, &cell_, 0, 1);
          } else {
            int block_no = -1;
            // The selection value is the block number plus one, and at least 1. For example, block
            // 0 gives 1, and a block number of -1 also gives 1.
            const int selected =
                s.multi_select && s.multi_select->IsSelected(draw_col, draw_row, &block_no)
                    ? std::max(block_no + 1, 1)
                    : 0;
            type->OnDraw(dc, draw_rect, draw_col, draw_row, &cell_, selected, 0);
          }
          // The edge between locked and scrolled columns and rows is a black line.
          dc->setPen(black);
          if (s.locked_cols > 0) {
            // The line is drawn one pixel left of the first scrolled column, or on the right edge
            // of the last locked column.
            if (col == s.left_col && col >= s.locked_cols)
              dc->drawLine(cell_rect.left() - 1, cell_rect.top(), cell_rect.left() - 1,
                           cell_rect.bottom() + 1);
            else if (col == s.locked_cols - 1)
              dc->drawLine(cell_rect.right(), cell_rect.top(), cell_rect.right(),
                           cell_rect.bottom() + 1);
          }
          if (s.locked_rows > 0) {
            if (row == s.top_row && row >= s.locked_rows)
              dc->drawLine(cell_rect.left(), cell_rect.top() - 1, cell_rect.right() + 1,
                           cell_rect.top() - 1);
            else if (row == s.locked_rows - 1)
              dc->drawLine(cell_rect.left(), cell_rect.bottom(), cell_rect.right() + 1,
                           cell_rect.bottom());
          }
          dc->restore();
        }
      }
      x += w;
      if (x > area_w) {
        s.right_col = col;
        past_edge = true;
        break;
      }
    }
    // blank_x tracks the farthest point at which any row ended short of the area width.
    if (!past_edge && x < area_w) blank_x = std::max(blank_x, x);
    y += h;
    if (y > area_h) {
      s.bottom_row = row;
      all_rows = false;
      break;
    }
    // The last known row ends inside the window: the data source and the application may add
    // rows, and those are drawn in this pass.
    if (row == s.num_rows - 1) {
      // AdjustGotoRow may raise num_rows. The loop rereads num_rows on every row, so the queued
      // new rows are drawn in this same pass.
      int next = row + 1;
      ctrl->AdjustGotoRow(&next);
      if (s.num_rows > row + 1) list_.AddRange(0, row + 1, s.num_cols, s.num_rows - 1);
    }
  }
  CSGCellType::SetRepaintSink(nullptr);
  // Blank space below the cells exists only if no row crossed the bottom edge.
  if (all_rows && y < area_h) blank_y = y;
  if (s.num_rows == 0 || s.num_cols == 0) blank_x = 0;
  // Clearing also forgets the start cells of the joined blocks, so the next pass draws them again.
  list_.Clear();
  const QColor back = ctrl->GetSectionBackColor(1);
  if (blank_x >= 0) dc->fillRect(QRect(blank_x, 0, width() - blank_x, height()), back);
  if (blank_y >= 0) dc->fillRect(QRect(0, blank_y, width(), height() - blank_y), back);
  if (area_w < width()) dc->fillRect(QRect(area_w, 0, width() - area_w, height()), back);
  if (area_h < height()) dc->fillRect(QRect(0, area_h, width(), height() - area_h), back);
  // Stored for DrawFocus, which runs after the pass.
  focus_rect_ = focus;
}

// Nothing is drawn while focus is away, while editing, or with no current row. suppress_focus_
// skips exactly one frame and is then reset. In highlight-row mode the frame starts at x 0 and,
// with highlight_row_to_edge, reaches the area edge. For a join it is widened by the block's extra
// columns and rows.
void CSGGrid::DrawFocus(QPainter* dc) {
  CSGGridInfo& s = *Sheet();
  if (!suppress_focus_ && has_focus_ && !Editing() && s.current_row >= 0) {
    QRect frame = focus_rect_;
    if (s.highlight_row && !frame.isNull()) {
      const int area_w = s.grid_width > 0 ? s.grid_width : width();
      frame.setLeft(0);
      if (frame.right() + 1 < area_w && s.highlight_row_to_edge) frame.setRight(area_w - 1);
    } else if (!frame.isNull()) {
      CSGCell scratch;
      sgjoin::Block block;
      if (sgjoin::BlockOf(Ctrl(), s, s.current_col, s.current_row, &scratch, &block)) {
        for (int c = s.current_col + 1; c <= block.end_col; ++c)
          frame.setRight(frame.right() + ColWidthOf(s, c));
        for (int r = s.current_row + 1; r <= block.end_row; ++r)
          frame.setBottom(frame.bottom() + s.RowHeight(r));
      }
    }
    // A null frame is still passed on, as a point at -1,-1, so the control is called in every
    // case.
    if (frame.isNull()) frame = QRect(QPoint(-1, -1), QPoint(-1, -1));
    dc->save();
    Ctrl()->DrawCellFocusRect(dc, &frame);
    dc->restore();
  }
  suppress_focus_ = false;
}

// The exposed rectangle is turned into a cell range, reaching to a block's end when the
// bottom-right corner falls in one. That range and the current cell are queued, and the pass then
// draws into the buffer or straight into the window.
void CSGGrid::paintEvent(QPaintEvent* event) {
  if (!Sheet() || !Ctrl() || !Sheet()->painting) return;
  CSGGridInfo& s = *Sheet();
  QRect exposed = event->rect();
  if (exposed.isEmpty()) exposed = rect();
  // The cells of the exposed rectangle, and the current cell for its frame.
  int c0 = 0, r0 = 0, c1 = s.num_cols, r1 = s.num_rows;
  QRect ignored;
  int col, row;
  // A corner outside the cells keeps the defaults: 0 for the start, num_cols or num_rows for the
  // end.
  if (CellAt(exposed.topLeft(), &col, &row, &ignored)) c0 = col, r0 = row;
  if (CellAt(exposed.bottomRight(), &col, &row, &ignored)) {
    CSGCell scratch;
    sgjoin::Block block;
    if (sgjoin::BlockOf(Ctrl(), s, col, row, &scratch, &block)) {
      c1 = block.end_col;
      r1 = block.end_row;
    } else {
      c1 = col;
      r1 = row;
    }
  }
  // Locked columns and rows lie left of and above the scrolled ones whatever their numbers.
  if (s.locked_cols > 0 && exposed.left() < s.locked_width) c0 = 0;
  if (s.locked_rows > 0 && exposed.top() < s.locked_height) r0 = 0;
  list_.AddRange(c0, r0, c1, r1);
  if (s.current_row >= 0 && !list_.IsCellInRange(s.current_col, s.current_row)) {
    if (s.highlight_row)
      list_.AddRange(0, s.current_row, s.num_cols, s.current_row);
    else
      list_.AddCell(s.current_col, s.current_row);
  }
  QPainter window(this);
  // The sheet's mode wins; a change drops the old picture.
  if (s.double_buffer != double_buffer_) {
    double_buffer_ = s.double_buffer;
    buffer_ = QPixmap();
  }
  if (double_buffer_ == 1) {
    // A new picture holds nothing yet: the whole sheet is drawn into it once.
    bool fresh = !buffer_valid_;
    // A resized widget needs a new pixmap, and a new pixmap starts empty, so the whole sheet is
    // drawn into it.
    if (buffer_.size() != size()) {
      buffer_ = QPixmap(std::max(1, width()), std::max(1, height()));
      fresh = true;
    }
    buffer_valid_ = !buffer_.isNull();
    if (!buffer_.isNull()) {
      if (fresh) {
        list_.Clear();
        list_.AddRange(0, 0, s.num_cols, s.num_rows);
        exposed = rect();
      }
      {
        QPainter off(&buffer_);
        off.setClipRect(exposed);
        PaintPass(&off, &window, exposed);
      }
      // Only the exposed part is copied. Focus and marker are drawn on the window afterwards, so
      // they never enter the buffer and are not carried along when the buffer scrolls.
      window.drawPixmap(event->rect(), buffer_, event->rect());
      DrawFocus(&window);
      DrawMarker(&window);
      return;
    }
  }
  // This is also reached in mode 1 when the pixmap could not be allocated.
  window.setClipRegion(event->region());
  PaintPass(&window, &window, exposed);
  DrawFocus(&window);
  DrawMarker(&window);
}

void CSGGrid::DrawMarker(QPainter* dc) {
  if (marker_.isEmpty()) return;
  // Inverted, so that it shows over any cell colour.
  dc->save();
  // Because of XOR, filling the same rectangle again restores the cells underneath.
  dc->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  dc->fillRect(marker_, Qt::white);
  dc->restore();
}

void CSGGrid::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The mode stays; only the picture is dropped, to be rebuilt at the new size on the next paint.
  if (double_buffer_) buffer_ = QPixmap();
  buffer_valid_ = false;
  ComputeViewEdges();
}

// --- keys -----------------------------------------------------------------------------------

int CSGGrid::KeyStep(int count, int repeatStep) {
  if (repeatStep < 1) return 1;
  const int d = count / repeatStep;
  return d * d * d + 1;
}

void CSGGrid::keyPressEvent(QKeyEvent* event) {
  if (!Sheet() || !Ctrl()) return;
  CSGGridInfo& s = *Sheet();
  s.selection_gesture = 0;
  int step = 1;
  bool pause = false;
  if (s.key_repeat_step >= 1) {
    // A key held down arrives again and again; the step grows with the number of arrivals.
    if (key_pause_.isActive()) return;
    ++key_repeat_count_;
    step = KeyStep(key_repeat_count_, s.key_repeat_step);
    // The first press moves at once. From the second press until the count reaches
    // key_repeat_step, each move waits key_repeat_delay, and the presses in between are lost.
    pause = s.key_repeat_delay > 0 && key_repeat_count_ / s.key_repeat_step == 0 &&
            key_repeat_count_ > 1;
  }
  int key = event->key();
  CSGCellType* type = Ctrl()->GetCellType(s.current_col, s.current_row);
  // The cell type sees the key first and may change it; the control receives the changed key
  // together with the type's result.
  const int processed = type->OnKeyDown(s.current_col, s.current_row, &key);
  Ctrl()->OnGridKeyDown(&key, processed);
  // A key that types a character hands it on as well, after the key itself.
  if (!event->text().isEmpty()) {
    // Only the first UTF-16 unit of the typed text is passed on.
    int character = event->text().at(0).unicode();
    const int char_processed = type->OnChar(s.current_col, s.current_row, &character);
    Ctrl()->OnGridChar(&character, char_processed);
  }
  if (pause) {
    // What is saved is the key after the cell type and the control had their say.
    pending_key_ = key;
    pending_step_ = step;
    pending_modifiers_ = event->modifiers();
    key_pause_.start(s.key_repeat_delay);
    return;
  }
  // F1 that neither the cell type nor the application took asks help for the current cell.
  if (key == Qt::Key_F1 && !(event->modifiers() & Qt::ShiftModifier)) {
    // The key counts as accepted only if help was called.
    event->setAccepted(Ctrl()->CallContextHelp(s.current_col, s.current_row, 1));
    return;
  }
  MoveByKey(key, step, event->modifiers());
}

void CSGGrid::MoveByKey(int key, int step, Qt::KeyboardModifiers modifiers) {
  if (!Sheet() || !Ctrl()) return;
  CSGCtrl* ctrl = Ctrl();
  const CSGGridInfo& s = *Sheet();
  const int cur_col = s.current_col, cur_row = s.current_row;
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
      if (key == Qt::Key_Right) {
        int sc = cur_col, sr = cur_row, ec = 0, er = 0;
        // When GetJoinRange returns 0, the step grows by the block's extent less one. For example,
        // a block over columns 3..5 entered at 3 turns a step of 1 into 3.
        if (ctrl->GetJoinRange(&sc, &sr, &ec, &er) == 0) step += ec - sc;
      }
      const int target = key == Qt::Key_Left ? cur_col - step : cur_col + step;
      int jc = target, jr = cur_row;
      // A target inside a join goes to that join's start cell. The move is applied as the same
      // offset from pending_col and pending_row.
      if (target >= 0 && ctrl->GetJoinStartCell(&jc, &jr) == 0)
        ctrl->GotoCell(s.pending_col + jc - cur_col, s.pending_row + jr - cur_row);
      else
        ctrl->GotoCol(key == Qt::Key_Left ? s.pending_col - step : s.pending_col + step);
      break;
    }
    case Qt::Key_Up:
    case Qt::Key_Down: {
      if (key == Qt::Key_Down) {
        int sc = cur_col, sr = cur_row, ec = 0, er = 0;
        if (ctrl->GetJoinRange(&sc, &sr, &ec, &er) == 0) step += er - sr;
      }
      const int target = key == Qt::Key_Up ? cur_row - step : cur_row + step;
      int jc = cur_col, jr = target;
      if (target >= 0 && ctrl->GetJoinStartCell(&jc, &jr) == 0)
        ctrl->GotoCell(s.pending_col + jc - cur_col, s.pending_row + jr - cur_row);
      else
        ctrl->GotoRow(key == Qt::Key_Up ? s.pending_row - step : s.pending_row + step);
      break;
    }
    case Qt::Key_PageUp:
      // MoveCurrentRow and MoveCurrentCol take codes 2–5, chosen here by key, with Ctrl turning
      // Home and End into row moves.
      ctrl->MoveCurrentRow(2);
      break;
    case Qt::Key_PageDown:
      ctrl->MoveCurrentRow(3);
      break;
    case Qt::Key_Home:
      if (modifiers & Qt::ControlModifier)
        ctrl->MoveCurrentRow(4);
      else
        ctrl->MoveCurrentCol(4);
      break;
    case Qt::Key_End:
      if (modifiers & Qt::ControlModifier)
        ctrl->MoveCurrentRow(5);
      else
        ctrl->MoveCurrentCol(5);
      break;
    default:
      break;
  }
}

void CSGGrid::keyReleaseEvent(QKeyEvent* event) {
  if (!Sheet() || !Ctrl()) return;
  // The window system repeats a held key as releases and presses marked as repeats; only a
  // real release ends the acceleration.
  if (!event->isAutoRepeat()) key_repeat_count_ = 0;
  CSGGridInfo& s = *Sheet();
  int key = event->key();
  CSGCellType* type = Ctrl()->GetCellType(s.current_col, s.current_row);
  const int processed = type->OnKeyUp(s.current_col, s.current_row, &key);
  Ctrl()->OnGridKeyUp(&key, processed);
  if (!event->text().isEmpty() && !event->isAutoRepeat()) return;
}

// --- mouse ----------------------------------------------------------------------------------

void CSGGrid::mousePressEvent(QMouseEvent* event) {
  if (!Sheet() || !Ctrl()) return;
  // Focus is taken even while editing, but the click then goes no further.
  if (!hasFocus()) setFocus(Qt::MouseFocusReason);
  if (Editing()) return;
  CSGCtrl* ctrl = Ctrl();
  CSGGridInfo& s = *Sheet();
  const QPoint point = event->position().toPoint();
  const bool left = event->button() == Qt::LeftButton;
  if (!left && event->button() != Qt::RightButton) return;
  s.selection_gesture = left ? 1 : 2;
  s.mouse_flags = KeyFlags(event->buttons(), event->modifiers());
  int col, row;
  QRect cell_rect;
  int processed = 0;
  if (CellAt(point, &col, &row, &cell_rect)) {
    // The cell becomes current before its type sees the click.
    ctrl->GotoCell(col, row);
    CSGCellType* type = ctrl->GetCellType(col, row);
    processed = left ? type->OnLeftClick(col, row, 1, cell_rect, point)
                     : type->OnRightClick(col, row, 1, cell_rect, point);
    // A type that takes a left press receives every mouse move, for the current cell, until the
    // button is released.
    if (left && processed) type_owns_mouse_ = true;
  }
  if (left) {
    ctrl->OnCellLeftClick(col, row, 1, cell_rect, point, processed);
    s.selection_gesture = 0;
  } else {
    ctrl->OnCellRightClick(col, row, 1, cell_rect, point, processed);
    s.selection_gesture = 0;
    // The popup menu comes after the right-click notice.
    if (s.popup_menu) ctrl->ShowPopupMenu(col, row, event->globalPosition().toPoint(), 1);
  }
  // This is set even for a press outside the cells, so a later move still drags.
  button_pressed_ = true;
}

void CSGGrid::mouseReleaseEvent(QMouseEvent* event) {
  if (!Sheet() || !Ctrl() || !button_pressed_) return;
  CSGCtrl* ctrl = Ctrl();
  CSGGridInfo& s = *Sheet();
  const QPoint point = event->position().toPoint();
  const bool left = event->button() == Qt::LeftButton;
  if (!left && event->button() != Qt::RightButton) return;
  int col, row;
  QRect cell_rect;
  int processed = 0;
  if (CellAt(point, &col, &row, &cell_rect)) {
    CSGCellType* type = ctrl->GetCellType(col, row);
    processed = left ? type->OnLeftClick(col, row, 0, cell_rect, point)
                     : type->OnRightClick(col, row, 0, cell_rect, point);
  }
  if (left)
    ctrl->OnCellLeftClick(col, row, 0, cell_rect, point, processed);
  else
    ctrl->OnCellRightClick(col, row, 0, cell_rect, point, processed);
  // Outside multi-select mode, the pending cell becomes the current one when the button is
  // released.
  if (s.pending_col >= 0 && s.pending_row >= 0 && !s.multi_select_mode) {
    s.current_col = s.pending_col;
    s.current_row = s.pending_row;
  }
  button_pressed_ = false;
  type_owns_mouse_ = false;
  drag_waiting_ = false;
  // Any waiting drag scroll ends with the button.
  drag_pause_.stop();
}

void CSGGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!Sheet() || !Ctrl() || event->button() != Qt::LeftButton) return;
  const QPoint point = event->position().toPoint();
  int col, row;
  QRect cell_rect;
  int processed = 0;
  if (CellAt(point, &col, &row, &cell_rect))
    processed = Ctrl()->GetCellType(col, row)->OnDoubleClick(col, row, cell_rect, point);
  Ctrl()->OnCellDoubleClick(col, row, cell_rect, point, processed);
}

void CSGGrid::mouseMoveEvent(QMouseEvent* event) {
  if (!Sheet() || !Ctrl() || Editing()) return;
  CSGCtrl* ctrl = Ctrl();
  CSGGridInfo& s = *Sheet();
  const QPoint point = event->position().toPoint();
  const unsigned flags = KeyFlags(event->buttons(), event->modifiers());
  // While a type owns the mouse, moves go to the current cell's type whatever cell lies under the
  // pointer.
  if (type_owns_mouse_) {
    CSGCellType* type = ctrl->GetCellType(s.current_col, s.current_row);
    const int processed = type->OnMouseMove(s.current_col, s.current_row, point, flags);
    ctrl->OnCellMouseMove(s.current_col, s.current_row, point, flags, processed);
    return;
  }
  // The gesture code 3 is set for the notices and cleared again before returning.
  s.selection_gesture = 3;
  s.mouse_flags = flags;
  int col, row;
  QRect cell_rect;
  if (CellAt(point, &col, &row, &cell_rect)) {
    const int processed = ctrl->GetCellType(col, row)->OnMouseMove(col, row, point, flags);
    ctrl->OnCellMouseMove(col, row, point, flags, processed);
  }
  if (!(event->buttons() & Qt::LeftButton)) {
    s.selection_gesture = 0;
    return;
  }
  DragTo(point);
}

// A partly visible edge cell is a target only if drag_into_edge is set. With locked columns or
// rows, each axis moves on its own. Dragging into the locked part from the scrolled part steps
// once with code 0 instead of jumping.
void CSGGrid::DragTo(const QPoint& point) {
  CSGCtrl* ctrl = Ctrl();
  CSGGridInfo& s = *Sheet();
  if (!button_pressed_) return;
  int col, row;
  QRect cell_rect;
  if (CellAt(point, &col, &row, &cell_rect)) {
    const bool edge = row == s.bottom_row || col == s.right_col;
    if (!s.drag_into_edge && edge) return;
    if (s.locked_cols == 0 && s.locked_rows == 0) {
      ctrl->GotoCell(col, row);
    } else {
      if (col < s.locked_cols && s.pending_col >= s.locked_cols)
        ctrl->MoveCurrentCol(0);
      else
        ctrl->GotoCol(col);
      if (row < s.locked_rows && s.pending_row >= s.locked_rows)
        ctrl->MoveCurrentRow(0);
      else
        ctrl->GotoRow(row);
    }
  }
  DragScroll(point);
  s.selection_gesture = 0;
}

// The count is (distance/unit + 1) raised to `power`. For distance 25, unit 10 and power 2,
// integer division gives 3² = 9 and real division gives 3.5² = 12.25, which is truncated to 12. A
// distance of 0 gives 1.
int CSGGrid::DragScrollCount(int distance, int power, int unit, bool realDivision) {
  unit = std::max(1, unit);
  distance = std::max(0, distance);
  const double base = realDivision ? double(distance) / unit + 1.0 : double(1 + distance / unit);
  return int(std::pow(base, power));
}

void CSGGrid::DragScroll(const QPoint& point) {
  CSGCtrl* ctrl = Ctrl();
  CSGGridInfo& s = *Sheet();
  last_drag_point_ = point;
  // During a pause only the last point is kept; the timer's timeout scrolls with it.
  if (drag_pause_.isActive()) {
    drag_waiting_ = true;
    return;
  }
  const int p = s.drag_scroll_power;
  // The default sizes divide; a sheet set to size 0 counts as 1 pixel.
  const int w = std::max(1, s.def_col_width), h = std::max(1, s.def_row_height);
  const int area_w = s.grid_width > 0 ? s.grid_width : width();
  const int area_h = s.grid_height > 0 ? s.grid_height : height();
  int col = -1, row = -1;
  QRect cell_rect;
  const bool on_cell = CellAt(point, &col, &row, &cell_rect);
  // Hovering over the partly visible edge column or row scrolls just as leaving the window does.
  const bool edge_col = on_cell && col == s.right_col;
  const bool edge_row = on_cell && row == s.bottom_row;
  bool single = false, scrolled = false;
  auto step = [&](int n, auto move) {
    move(n);
    scrolled = true;
    if (n == 1) single = true;
  };
  // Power 0 moves one step; otherwise the count grows with the distance beyond the edge. Only the
  // right edge uses real division.
  if (point.x() < 0) {
    if (p == 0)
      step(1, [&](int) { ctrl->MoveCurrentCol(0); });
    else
      step(DragScrollCount(-point.x(), p, w, false),
           [&](int n) { ctrl->GotoCol(s.pending_col - n); });
  } else if (point.x() > area_w || edge_col) {
    if (p == 0)
      step(1, [&](int) { ctrl->MoveCurrentCol(1); });
    else
      step(DragScrollCount(point.x() - area_w, p, w, true),
           [&](int n) { ctrl->GotoCol(s.pending_col + n); });
  }
  if (point.y() < 0) {
    if (p == 0)
      step(1, [&](int) { ctrl->MoveCurrentRow(0); });
    else
      step(DragScrollCount(-point.y(), p, h, false),
           [&](int n) { ctrl->GotoRow(s.pending_row - n); });
  } else if (point.y() > area_h || edge_row) {
    if (p == 0)
      step(1, [&](int) { ctrl->MoveCurrentRow(1); });
    else
      step(DragScrollCount(point.y() - area_h, p, h, false),
           [&](int n) { ctrl->GotoRow(s.pending_row + n); });
  }
  // A single step pauses; held outside the cells the view goes on after the pause.
  if (scrolled && single && s.drag_scroll_delay > 0) {
    drag_waiting_ = !on_cell;
    drag_pause_.start(s.drag_scroll_delay);
  }
}

// --- wheel and focus ------------------------------------------------------------------------

int CSGGrid::WheelRows(int* rest, int delta) {
  // Fine wheels and touch pads send small steps; they add up until they make a row, and a turn
  // the other way starts afresh.
  if (*rest != 0 && (*rest > 0) != (delta > 0)) *rest = 0;
  *rest += delta;
  const int rows = *rest / kWheelPerRow;
  *rest -= rows * kWheelPerRow;
  return rows;
}

void CSGGrid::wheelEvent(QWheelEvent* event) {
  if (!Sheet() || !Ctrl() || Editing()) {
    event->ignore();
    return;
  }
  CSGGridInfo& s = *Sheet();
  const int delta = event->angleDelta().y();
  if (delta == 0) {
    event->ignore();
    return;
  }
  const int rows = WheelRows(&wheel_rest_, delta);
  s.selection_gesture = 4;
  // A positive delta lowers top_row, so the view moves up. The side heading is updated because its
  // rows follow.
  if (rows != 0) Ctrl()->SetTopRow(s.top_row - rows);
  s.selection_gesture = 0;
  if (QWidget* side = Ctrl()->SideHeading()) side->update();
  event->accept();
}

// A drag owned by a type, and any key acceleration, do not survive a change of focus.
void CSGGrid::focusInEvent(QFocusEvent* event) {
  has_focus_ = true;
  type_owns_mouse_ = false;
  key_repeat_count_ = 0;
  QWidget::focusInEvent(event);
  if (!Sheet() || !Ctrl()) return;
  Ctrl()->OnSectionSetFocus(1);
  // The focus frame shows at once, not after whatever the event loop holds.
  AddCurrentCells();
  QRect area;
  for (const CSGRedrawList::Range& range : list_.Ranges()) area = area.united(RangeToRect(range));
  // The current cells are painted synchronously over the union of their rectangles.
  PaintRect(area);
}

void CSGGrid::focusOutEvent(QFocusEvent* event) {
  has_focus_ = false;
  QWidget::focusOutEvent(event);
  if (!Sheet() || !Ctrl()) return;
  // The notice carries the widget that now has the focus, which may be null.
  Ctrl()->OnSectionKillFocusEx(1, QApplication::focusWidget());
  AddCurrentCells();
  Invalidate();
}

// --- tool tips and help ---------------------------------------------------------------------

int CSGGrid::HelpIdAt(const QPoint& point) {
  int col, row;
  QRect ignored;
  CellAt(point, &col, &row, &ignored);
  // A point outside the cells asks the control with -1, -1.
  return Ctrl() ? Ctrl()->GetContextHelpId(col, row, 1) : 0;
}

bool CSGGrid::HelpAt(const QPoint& point) {
  int col, row;
  QRect ignored;
  CellAt(point, &col, &row, &ignored);
  return Ctrl() && Ctrl()->CallContextHelp(col, row, 1);
}

bool CSGGrid::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip && Sheet() && Ctrl()) {
    auto* help = static_cast<QHelpEvent*>(event);
    int col, row;
    QRect cell_rect;
    QString text;
    if (Sheet()->cell_hints && CellAt(help->pos(), &col, &row, &cell_rect) &&
        Ctrl()->GetHintText(col, row, 1, &text) == 1 && !text.isEmpty())
      QToolTip::showText(help->globalPos(), text, this, cell_rect, 32767);
    else
      QToolTip::hideText();
    return true;
  }
  if (event->type() == QEvent::WhatsThis && Ctrl()) {
    auto* help = static_cast<QHelpEvent*>(event);
    event->setAccepted(HelpAt(help->pos()));
    return true;
  }
  return CSGSectionWidget::event(event);
}
