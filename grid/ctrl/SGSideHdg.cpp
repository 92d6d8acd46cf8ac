// The row headings: painting, scrolling with the cells, sizing at the edges and clicks.
#include "grid/ctrl/SGSideHdg.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

#include "grid/ctrl/SGCtrl.h"
#include "grid/ctrl/SGGrid.h"
#include "grid/ctrl/SGGridJoins.h"
#include "grid/sheet/SGGridInfo.h"
#include "grid/types/SGCellType.h"

namespace {

// Pixels either side of an edge that still count as on it: the distance must be below 3, so 2
// pixels off finds the edge and 3 misses it.
constexpr int kEdgeReach = 3;

}  // namespace

// Section 3; mouse tracking lets moves with no button held reach mouseMoveEvent, which switches to
// a sizing cursor over an edge.
CSGSideHdg::CSGSideHdg() : CSGSectionWidget(3) { setMouseTracking(true); }

// Heading columns are numbered below zero: column -1 reads side_hdg_widths[0], -2 reads [1], and
// so on; a column with no stored width, zero or positive included, is 0 wide.
int CSGSideHdg::HeadingColWidth(int col) const {
  const CSGGridInfo& s = *Sheet();
  const int k = -col - 1;
  return k >= 0 && k < int(s.side_hdg_widths.size()) ? s.side_hdg_widths[k] : 0;
}

// Where a row starts in the window: locked rows first, then the scrolled ones from the top row;
// a row scrolled out of view lies above the locked ones.
int CSGSideHdg::RowY(int row) const {
  const CSGGridInfo& s = *Sheet();
  int locked = 0;
  // Height of the locked band, counting no more locked rows than the sheet has.
  for (int r = 0; r < std::min(s.locked_rows, s.num_rows); ++r) locked += s.RowHeight(r);
  int y = 0;
  if (row < s.locked_rows) {
    for (int r = 0; r < row; ++r) y += s.RowHeight(r);
    return y;
  }
  y = locked;
  if (row >= s.top_row) {
    // With uniform heights the position is computed directly: two locked rows of 20, top row 10
    // and row 13 give 40 + 3 * 20 = 100.
    if (s.uniform_row_height) return y + (row - s.top_row) * s.def_row_height;
    for (int r = s.top_row; r < row; ++r) y += s.RowHeight(r);
    return y;
  }
  // Rows from it up to the top row are subtracted, so with top row 10 a row 8 starts the heights
  // of rows 8 and 9 above the locked band's bottom, possibly at a negative y.
  for (int r = row; r < s.top_row; ++r) y -= s.RowHeight(r);
  return y;
}

// Only a changed top row or current row takes the cheaper path through Moved; any other change
// repaints the whole window.
void CSGSideHdg::Update() {
  if (Sheet() &&
      (Sheet()->top_row != Sheet()->last_top_row || Sheet()->current_row != Sheet()->last_row))
    Moved();
  else
    update();
}

void CSGSideHdg::Moved() {
  if (!Sheet() || !Ctrl()) return;
  const CSGGridInfo& s = *Sheet();
  // Moved can also be called on its own, so the same test guards it here.
  if (s.top_row == s.last_top_row && s.current_row == s.last_row) return;
  // Scroll distances are weighed against the grid's height, or this window's while that is unset.
  const int area_h = s.grid_height > 0 ? s.grid_height : height();
  if (s.top_row != s.last_top_row) {
    // A negative previous top row leaves nothing to scroll from.
    if (s.last_top_row < 0) {
      update();
      return;
    }
    int dy = 0;
    const int from = std::min(s.top_row, s.last_top_row), to = std::max(s.top_row, s.last_top_row);
    // The sum stops once it passes the area's height, so a long jump costs at most about one
    // screen of rows.
    for (int r = from; r < to && dy <= area_h; ++r) dy += s.RowHeight(r);
    // A move of more than a screen leaves no old pixels worth keeping.
    if (dy > area_h) {
      update();
    } else {
      // A larger top row scrolls the content up: top row 5 to 7 with rows of 20 gives dy 40 and
      // scroll(0, -40); 7 back to 5 scrolls down by 40.
      if (s.top_row < s.last_top_row) dy = -dy;
      QRect area = rect();
      // Only the part below the locked rows moves, so they stay put; the top is clamped to the
      // window.
      area.setTop(std::min(s.locked_height, height()));
      scroll(0, -dy, area);
    }
  }
  // The heading cells of the old and new current row.
  for (int row : {s.last_row, s.current_row}) {
    // A negative row, such as no previous current row, has no heading cell to redraw.
    if (row < 0) continue;
    const int y = RowY(row);
    // Invalidating just these two cells moves the current-row highlight without repainting the
    // rest.
    update(QRect(0, y, width(), s.RowHeight(row)));
  }
}

void CSGSideHdg::FitHeadingColumns() {
  if (!Sheet() || !Ctrl()) return;
  const CSGGridInfo& s = *Sheet();
  // The leftmost column, -side_hdg_cols, gets what the others leave: a band of 60 with three
  // columns whose widths[0] and widths[1] are 20 and 15 gives it 25, never below 0.
  int rest = s.side_hdg_width;
  for (int k = 0; k + 1 < s.side_hdg_cols && k < int(s.side_hdg_widths.size()); ++k)
    rest -= s.side_hdg_widths[k];
  Ctrl()->SetSideHdgColWidth(-s.side_hdg_cols, std::max(0, rest));
  repaint();
}

// Returns 0 with the cell's rect, or 1 with an empty rect when the row is outside the sheet or the
// column outside -side_hdg_cols..-1; x adds the widths of the columns left of it.
int CSGSideHdg::GetCellRect(int col, int row, QRect* rect) {
  if (rect) *rect = QRect();
  if (!Sheet()) return 1;
  const CSGGridInfo& s = *Sheet();
  if (row < 0 || row >= s.num_rows || col >= 0 || col < -s.side_hdg_cols) return 1;
  int x = 0;
  for (int c = -s.side_hdg_cols; c < col; ++c) x += HeadingColWidth(c);
  if (rect) *rect = QRect(x, RowY(row), HeadingColWidth(col), s.RowHeight(row));
  return 0;
}

int CSGSideHdg::GetCellFromPoint(const QPoint& point, int* col, int* row, QRect* rect) {
  *col = *row = -1;
  if (rect) *rect = QRect();
  if (!Sheet() || point.x() < 0 || point.y() < 0) return 1;
  const CSGGridInfo& s = *Sheet();
  // Rows come from the grid window's visible spans, so a hit matches where the cells are drawn;
  // the last span holding y wins.
  int found_row = -1;
  for (const CSGGrid::Span& span : Ctrl()->GridWindow()->VisibleRows())
    if (point.y() >= span.start && point.y() < span.start + span.size) found_row = span.index;
  if (found_row < 0) return 1;
  // Columns are walked from the leftmost until a right edge lies past x: widths 30 for -2 and 40
  // for -1 put x 35 in column -1; 0 stays when x is past every column.
  int found_col = 0, x = 0;
  for (int c = -s.side_hdg_cols; c < 0; ++c) {
    x += HeadingColWidth(c);
    if (x > point.x()) {
      found_col = c;
      break;
    }
  }
  if (found_col == 0) return 1;
  *col = found_col;
  *row = found_row;
  if (rect) GetCellRect(found_col, found_row, rect);
  return 0;
}

// --- painting -------------------------------------------------------------------------------

void CSGSideHdg::Paint(QPainter* dc) {
  CSGCtrl* ctrl = Ctrl();
  CSGGridInfo& s = *Sheet();
  // The control sets up the painter for section 3 before the sheet's font is applied.
  ctrl->OnPrepareSectionDC(dc, nullptr, 3);
  if (s.default_font) dc->setFont(*s.default_font);
  int bottom = 0;
  int right = 0;
  // Ends as the index of the last visible row, or num_rows when no row is visible.
  bottom_row_ = s.num_rows;
  CSGCellType* default_type = ctrl->GetCellType(0);
  for (const CSGGrid::Span& span : ctrl->GridWindow()->VisibleRows()) {
    int x = 0;
    for (int c = -s.side_hdg_cols; c < 0; ++c) {
      const int w = HeadingColWidth(c);
      const QRect area(x, span.start, w, span.size);
      x += w;
      // A zero-width column is skipped; it leaves x unchanged.
      if (w <= 0) continue;
      ctrl->GetCell(c, span.index, &cell_);
      // A cell with no cell type of its own draws with type 0.
      CSGCellType* type = cell_.IsPropertySet(CSGCell::kCellType)
                              ? ctrl->GetCellType(cell_.GetCellType())
                              : default_type;
      // Saving the painter keeps a cell type's pen, brush or clip changes from reaching the next
      // cell.
      dc->save();
      type->OnDraw(dc, area, c, span.index, &cell_, 0, 0);
      dc->restore();
    }
    right = std::max(right, x);
    bottom = span.start + span.size;
    bottom_row_ = span.index;
  }
  const QColor back = ctrl->GetSectionBackColor(3);
  // Heading columns narrower than the band leave its right part to the section's colour, as
  // the rows below the last one.
  if (right < width()) dc->fillRect(QRect(right, 0, width() - right, bottom), back);
  // Below the last visible row the rest of the window takes the section colour too.
  if (bottom < height()) dc->fillRect(QRect(0, bottom, width(), height() - bottom), back);
}

void CSGSideHdg::paintEvent(QPaintEvent* event) {
  // The row headings paint even while the sheet does not.
  if (!Sheet() || !Ctrl() || !Ctrl()->GridWindow()) return;
  QPainter painter(this);
  // Clipping limits a partial update, such as the two cells Moved invalidates, to those pixels,
  // though Paint still walks every visible cell.
  painter.setClipRegion(event->region());
  Paint(&painter);
}

// --- sizing ---------------------------------------------------------------------------------

bool CSGSideHdg::FindEdge(const QPoint& point) {
  CSGGridInfo& s = *Sheet();
  // Heading columns, from the right edge of the band leftwards.
  int edge = s.side_hdg_width;
  // The edge starts at the band's right and steps left by each width, so side_hdg_widths[k] is
  // sized at column -(k+1)'s right edge; the band's width at the press is kept since a drag
  // changes both.
  for (int k = 0; k < s.side_hdg_cols && k < int(s.side_hdg_widths.size()); ++k) {
    if (std::abs(point.x() - edge) < kEdgeReach) {
      // A refusal ends the search, so row edges are not tried either.
      if (!Ctrl()->CanSizeSideHeading()) return false;
      over_edge_ = true;
      kind_ = 0;
      index_ = k;
      start_size_ = s.side_hdg_widths[k];
      start_pos_ = point.x();
      start_band_ = s.side_hdg_width;
      setCursor(s.width_cursor);
      return true;
    }
    edge -= s.side_hdg_widths[k];
  }
  for (const CSGGrid::Span& span : Ctrl()->GridWindow()->VisibleRows()) {
    const int bottom = span.start + span.size;
    if (std::abs(point.y() - bottom) >= kEdgeReach) continue;
    const int next = span.index + 1;
    // When the next row is hidden at height 0 the edge belongs to it, so a hidden row can be
    // dragged open again.
    const int sized = next < s.num_rows && s.RowHeight(next) == 0 ? next : span.index;
    if (!Ctrl()->CanSizeRow(sized)) return false;
    over_edge_ = true;
    kind_ = 1;
    index_ = sized;
    start_size_ = s.RowHeight(sized);
    start_pos_ = point.y();
    // Uniform rows are sized together: the drag point divided by the rows above it.
    if (s.uniform_row_height && s.def_row_height > 0) row_ratio_ = point.y() / s.def_row_height;
    setCursor(s.height_cursor);
    return true;
  }
  return false;
}

void CSGSideHdg::SizeTo(const QPoint& point) {
  CSGCtrl* ctrl = Ctrl();
  CSGGridInfo& s = *Sheet();
  if (kind_ == 1) {
    int h;
    // Uniform rows: a press at y 95 with rows of 20 gave a ratio of 4, and a drag to y 120 makes
    // each row 30; a press within the first row leaves the ratio 0 and the height follows the drag
    // distance instead.
    if (s.uniform_row_height && row_ratio_ > 0)
      h = std::max(point.y(), 1) / row_ratio_;
    else
      h = start_size_ + point.y() - start_pos_;
    // Height 0 is allowed and hides the row.
    h = std::max(h, 0);
    // Each visible column's cell type may change the height first, and the control's OnRowSizing
    // then sees their result before it is set.
    for (int col = s.left_col; col < std::min(s.right_col + 1, s.num_cols); ++col)
      ctrl->GetCellType(col, index_)->OnRowHeightChanging(col, index_, &h);
    ctrl->OnRowSizing(index_, &h);
    ctrl->SetRowHeight(index_, h);
    // In sizing mode 1 a 3-pixel marker follows the drag across the grid's width; otherwise the
    // whole control redraws on each move.
    if (s.user_sizing == 1) {
      FitHeadingColumns();
      CSGGrid* grid = ctrl->GridWindow();
      const int area_w = s.grid_width > 0 ? s.grid_width : grid->width();
      grid->SetMarker(QRect(0, point.y() - 1, area_w, 3));
    } else {
      ctrl->RedrawAll();
    }
    update();
    return;
  }
  // A heading column's drag moves the band and that column by the same amount: a band of 60 with
  // the column at 25, dragged 10 right, becomes 70 and 35. The control may alter the band and must
  // answer 1, or this move changes nothing.
  const int dx = point.x() - start_pos_;
  int band = std::max(0, start_band_ + dx);
  if (ctrl->OnSideHeadingSizing(&band) != 1) return;
  if (index_ >= 0 && index_ < int(s.side_hdg_widths.size()))
    s.side_hdg_widths[index_] = std::max(0, start_size_ + dx);
  s.side_hdg_width = band;
  ctrl->AdjustComponentSizes();
  update();
}

// --- mouse ----------------------------------------------------------------------------------

void CSGSideHdg::mouseMoveEvent(QMouseEvent* event) {
  if (!Sheet() || !Ctrl()) return;
  const QPoint point = event->position().toPoint();
  if (captured_) {
    SizeTo(point);
    return;
  }
  // A move with a button held but no sizing under way leaves the cursor alone.
  if (event->buttons() != Qt::NoButton) return;
  // Edges are looked for only while user sizing is on; elsewhere the cursor goes back to the
  // arrow.
  if (Sheet()->user_sizing >= 1 && FindEdge(point)) return;
  over_edge_ = false;
  setCursor(Sheet()->arrow_cursor);
}

void CSGSideHdg::mousePressEvent(QMouseEvent* event) {
  if (!Sheet() || !Ctrl()) return;
  CSGCtrl* ctrl = Ctrl();
  // Focus goes to the cell area so keys act on the cells after a heading click.
  if (ctrl->GridWindow() && !ctrl->GridWindow()->hasFocus()) ctrl->GridWindow()->setFocus();
  const QPoint point = event->position().toPoint();
  // A left press on an edge only starts sizing and reports no click.
  if (event->button() == Qt::LeftButton && over_edge_ && Sheet()->user_sizing >= 1) {
    captured_ = true;
    return;
  }
  int col, row;
  QRect area;
  const bool on_cell = GetCellFromPoint(point, &col, &row, &area) == 0;
  if (event->button() == Qt::LeftButton && on_cell) {
    // The third argument is 1 for a press and 0 in mouseReleaseEvent; the cell type's answer is
    // passed on to the control.
    const int processed = ctrl->GetCellType(col, row)->OnLeftClick(col, row, 1, area, point);
    ctrl->OnSideHeadingLeftClick(col, row, 1, area, point, processed);
  } else if (event->button() == Qt::RightButton) {
    if (on_cell) {
      const int processed = ctrl->GetCellType(col, row)->OnRightClick(col, row, 1, area, point);
      ctrl->OnSideHeadingRightClick(col, row, 1, area, point, processed);
    }
    // The menu is offered even off a heading cell, with column and row -1.
    if (Sheet()->popup_menu) ctrl->ShowPopupMenu(col, row, event->globalPosition().toPoint(), 3);
  }
}

void CSGSideHdg::mouseReleaseEvent(QMouseEvent* event) {
  if (!Sheet() || !Ctrl()) return;
  CSGCtrl* ctrl = Ctrl();
  CSGGridInfo& s = *Sheet();
  const QPoint point = event->position().toPoint();
  if (event->button() == Qt::LeftButton && captured_) {
    captured_ = false;
    if (kind_ == 1) {
      // The final height passes through each visible column's cell type and the control's
      // OnRowSized, which may change it before it is set.
      int h = ctrl->GetRowHeight(index_);
      for (int col = s.left_col; col < std::min(s.right_col + 1, s.num_cols); ++col)
        ctrl->GetCellType(col, index_)->OnRowHeightChanged(col, index_, &h);
      ctrl->OnRowSized(index_, &h);
      ctrl->SetRowHeight(index_, h);
    } else {
      int band = s.side_hdg_width;
      // The control is told the band's final width.
      ctrl->OnSideHeadingSized(&band);
    }
    // The marker is cleared and layout and cells are redone once at the end; the release is not
    // reported as a click.
    ctrl->GridWindow()->SetMarker(QRect());
    ctrl->AdjustComponentSizes();
    ctrl->GridWindow()->RepaintAll();
    update();
    return;
  }
  int col, row;
  QRect area;
  if (GetCellFromPoint(point, &col, &row, &area) != 0) return;
  if (event->button() == Qt::LeftButton) {
    const int processed = ctrl->GetCellType(col, row)->OnLeftClick(col, row, 0, area, point);
    ctrl->OnSideHeadingLeftClick(col, row, 0, area, point, processed);
  } else if (event->button() == Qt::RightButton) {
    const int processed = ctrl->GetCellType(col, row)->OnRightClick(col, row, 0, area, point);
    ctrl->OnSideHeadingRightClick(col, row, 0, area, point, processed);
  }
}

void CSGSideHdg::mouseDoubleClickEvent(QMouseEvent* event) {
  // Only the left button's double click is reported.
  if (!Sheet() || !Ctrl() || event->button() != Qt::LeftButton) return;
  const QPoint point = event->position().toPoint();
  int col, row;
  QRect area;
  if (GetCellFromPoint(point, &col, &row, &area) != 0) return;
  const int processed = Ctrl()->GetCellType(col, row)->OnDoubleClick(col, row, area, point);
  Ctrl()->OnSideHeadingDoubleClick(col, row, area, point, processed);
}

bool CSGSideHdg::event(QEvent* event) {
  if ((event->type() == QEvent::ToolTip || event->type() == QEvent::WhatsThis) && Sheet() &&
      Ctrl()) {
    auto* help = static_cast<QHelpEvent*>(event);
    int col, row;
    QRect area;
    // The result is not checked: a miss leaves column and row at -1, which the help call still
    // gets.
    GetCellFromPoint(help->pos(), &col, &row, &area);
    if (event->type() == QEvent::WhatsThis) {
      Ctrl()->CallContextHelp(col, row, 3);
      return true;
    }
    QString text;
    // A hint shows only with cell hints on, over a heading cell, when the control answers 1 with
    // some text; tied to the cell's rect, it hides once the mouse leaves it.
    if (Sheet()->cell_hints && col != -1 && Ctrl()->GetHintText(col, row, 3, &text) == 1 &&
        !text.isEmpty())
      QToolTip::showText(help->globalPos(), text, this, area, 32767);
    else
      QToolTip::hideText();
    // Help events are consumed here whether or not a hint showed.
    return true;
  }
  return CSGSectionWidget::event(event);
}
