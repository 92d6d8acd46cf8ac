// The column headings: painting, sizing at the edges, column dragging and clicks.
#include "grid/ctrl/SGTopHdg.h"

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

// How near (exclusive) the mouse must be to an edge to size it.
constexpr int kEdgeReach = 3;

// Returns 0 for any column outside 0..num_cols-1, so callers can ask about a neighbour past either
// end. A column past the stored widths takes the default width: with three stored widths and
// num_cols 10, column 5 gets def_col_width.
int WidthOf(const CSGGridInfo& s, int col) {
  if (col < 0 || col >= s.num_cols) return 0;
  return col < int(s.cols.size()) ? s.cols[col].width : s.def_col_width;
}

// Where a column starts in the window: locked columns first, then the scrolled ones from the
// left column; a column scrolled out of view lies left of the locked ones.
int ColX(const CSGGridInfo& s, int col) {
  // The width of the locked block, counting at most num_cols columns even when locked_cols is
  // larger.
  int locked = 0;
  for (int c = 0; c < std::min(s.locked_cols, s.num_cols); ++c) locked += WidthOf(s, c);
  int x = 0;
  if (col < s.locked_cols) {
    for (int c = 0; c < col; ++c) x += WidthOf(s, c);
    return x;
  }
  // A scrolled column lies after the locked block plus the columns from left_col up to it. With
  // one locked column 40 wide, left_col 3 and widths of 50, column 5 starts at 40 + 50 + 50 = 140.
  if (col >= s.left_col) {
    x = locked;
    for (int c = s.left_col; c < col; ++c) x += WidthOf(s, c);
    return x;
  }
  // A column between the locked ones and left_col gets a negative offset from the locked edge.
  // With left_col 3, column 2, 50 wide, starts at locked - 50.
  x = locked;
  for (int c = col; c < s.left_col; ++c) x -= WidthOf(s, c);
  return x;
}

}  // namespace

// Mouse tracking lets moves without a button reach mouseMoveEvent, which shows the sizing cursor
// over edges. The timer repeats the edge scroll every 50 ms.
CSGTopHdg::CSGTopHdg() : CSGSectionWidget(2) {
  setMouseTracking(true);
  drag_timer_.setInterval(50);
  QObject::connect(&drag_timer_, &QTimer::timeout, this, [this] {
    // A dragged heading held beyond an edge scrolls the view a column at a time until the
    // mouse moves again or is released.
    if (!Ctrl() || drag_step_ == 0 || drag_source_ < 0) {
      drag_timer_.stop();
      return;
    }
    // 0 moves the left column back and 1 moves it on, the same mapping DragColumnTo uses.
    Ctrl()->MoveLeftCol(drag_step_ < 0 ? 0 : 1);
  });
}

// Heading rows are numbered below zero: row -1 is entry 0 of top_hdg_heights, and row -3 is entry
// 2. A row with no entry has height 0.
int CSGTopHdg::HeadingRowHeight(int row) const {
  const CSGGridInfo& s = *Sheet();
  const int k = -row - 1;
  return k >= 0 && k < int(s.top_hdg_heights.size()) ? s.top_hdg_heights[k] : 0;
}

// Repaints only when the left column differs from last_left_col, since only horizontal scrolling
// changes what this band shows.
void CSGTopHdg::Moved() {
  if (Sheet() && Sheet()->left_col != Sheet()->last_left_col) update();
}

void CSGTopHdg::FitHeadingRows() {
  if (!Sheet() || !Ctrl()) return;
  const CSGGridInfo& s = *Sheet();
  // The band height minus the heights of all rows but the topmost goes to row -top_hdg_rows. With
  // a band of 60 and rows of 20 and 15 under it, the top row gets 25. A negative rest is clamped
  // to 0.
  int rest = s.top_hdg_height;
  for (int k = 0; k + 1 < s.top_hdg_rows && k < int(s.top_hdg_heights.size()); ++k)
    rest -= s.top_hdg_heights[k];
  Ctrl()->SetTopHdgRowHeight(-s.top_hdg_rows, std::max(0, rest));
  repaint();
}

int CSGTopHdg::GetCellRect(int col, int row, QRect* rect) {
  if (rect) *rect = QRect();
  if (!Sheet() || !Ctrl()) return 1;
  const CSGGridInfo& s = *Sheet();
  // Without a joined block the rectangle covers just the asked cell. With one, it spans the
  // block's start to end columns and rows.
  int sc = col, sr = row, ec = col, er = row;
  sgjoin::Block block;
  if (sgjoin::BlockOf(Ctrl(), s, col, row, &cell_, &block)) {
    sc = block.start_col, sr = block.start_row, ec = block.end_col, er = block.end_row;
  }
  const int x0 = ColX(s, sc);
  const int x1 = ColX(s, ec) + WidthOf(s, ec);
  int y = 0, y0 = 0, y1 = 0;
  // Heights add up from the topmost row down to row -1. A start or end row outside that range
  // leaves its edge at 0.
  for (int r = -s.top_hdg_rows; r < 0; ++r) {
    const int h = HeadingRowHeight(r);
    if (r == sr) y0 = y;
    if (r == er) y1 = y + h;
    y += h;
  }
  if (rect) *rect = QRect(x0, y0, x1 - x0, y1 - y0);
  return 0;
}

// Outputs are -1 and an empty rect until a cell is found. The result is 1 without sheet or
// control, or when the point lies outside the heading cells.
int CSGTopHdg::GetCellFromPoint(const QPoint& point, int* col, int* row, QRect* rect) {
  *col = *row = -1;
  if (rect) *rect = QRect();
  if (!Sheet() || !Ctrl()) return 1;
  const CSGGridInfo& s = *Sheet();
  int found_col = -1;
  int x = 0;
  for (int c = 0; c < s.num_cols; ++c) {
    // When the walk reaches the first unlocked column and it is scrolled out of view, it jumps to
    // left_col. This keeps the order the same as in painting.
    if (c == s.locked_cols && c < s.left_col) c = s.left_col;
    if (c >= s.num_cols) break;
    x += WidthOf(s, c);
    if (x > point.x()) {
      found_col = c;
      break;
    }
  }
  // A point left of 0 would otherwise match the first column.
  if (found_col < 0 || point.x() < 0) return 1;
  int found_row = 0;
  int y = 0;
  for (int r = -s.top_hdg_rows; r < 0; ++r) {
    y += HeadingRowHeight(r);
    if (y > point.y()) {
      found_row = r;
      break;
    }
  }
  // found_row stays 0 when the point lies below every heading row.
  if (found_row == 0 || point.y() < 0) return 1;
  *col = found_col;
  *row = found_row;
  sgjoin::Block block;
  // A point inside a joined block reports the block's start cell, so clicks and hints refer to one
  // cell per block.
  if (sgjoin::BlockOf(Ctrl(), s, found_col, found_row, &cell_, &block)) {
    *col = block.start_col;
    *row = block.start_row;
  }
  if (rect) GetCellRect(*col, *row, rect);
  return 0;
}

// --- painting -------------------------------------------------------------------------------

void CSGTopHdg::Paint(QPainter* dc) {
  CSGCtrl* ctrl = Ctrl();
  CSGGridInfo& s = *Sheet();
  ctrl->OnPrepareSectionDC(dc, nullptr, 2);
  if (s.default_font) dc->setFont(*s.default_font);
  const int area_w = s.grid_width > 0 ? s.grid_width : width();
  // Holds the start cells of joined blocks already painted. Each block is drawn once, from its
  // start cell, over the block's whole rectangle.
  std::vector<std::pair<int, int>> drawn;
  int widest = 0;
  int y = 0;
  for (int r = -s.top_hdg_rows; r < 0; ++r) {
    const int h = HeadingRowHeight(r);
    int x = 0;
    for (int c = 0; c < s.num_cols; ++c) {
      if (c == s.locked_cols && c < s.left_col) c = s.left_col;
      if (c >= s.num_cols) break;
      const int w = WidthOf(s, c);
      QRect area(x, y, w, h);
      x += w;
      // widest tracks the right end of the painted columns, so the strip to its right can be
      // filled afterwards.
      widest = std::max(widest, x);
      if (w > 0 && h > 0) {
        ctrl->GetCell(c, r, &cell_);
        int draw_col = c, draw_row = r;
        sgjoin::Block block;
        bool skip = false;
        if (cell_.IsPropertySet(CSGCell::kJoin) && sgjoin::BlockOf(ctrl, s, c, r, &cell_, &block)) {
          const std::pair<int, int> start{block.start_col, block.start_row};
          if (std::find(drawn.begin(), drawn.end(), start) != drawn.end()) {
            skip = true;
          } else {
            drawn.push_back(start);
            draw_col = block.start_col;
            draw_row = block.start_row;
            GetCellRect(draw_col, draw_row, &area);
          }
        }
        if (!skip && !area.isEmpty()) {
          // Cells without their own type are drawn by type 0.
          CSGCellType* type = cell_.IsPropertySet(CSGCell::kCellType)
                                  ? ctrl->GetCellType(cell_.GetCellType())
                                  : ctrl->GetCellType(0);
          // Only the dragged column is drawn selected, and only once DragColumnTo has set a drop
          // position.
          const int selected = drop_pos_ >= 0 && draw_col == drag_source_ ? 1 : 0;
          // Saving and restoring keeps pen, brush or font changes a cell type makes from reaching
          // the next cell.
          dc->save();
          type->OnDraw(dc, area, draw_col, draw_row, &cell_, selected, 0);
          dc->restore();
        }
      }
      // The first column that crosses the visible width is still drawn, clipped, and nothing after
      // it.
      if (x > area_w) break;
    }
    y += h;
  }
  if (widest < width())
    dc->fillRect(QRect(widest, 0, width() - widest, height()), ctrl->GetSectionBackColor(2));
  if (y < height()) dc->fillRect(QRect(0, y, width(), height() - y), ctrl->GetSectionBackColor(2));
}

void CSGTopHdg::paintEvent(QPaintEvent* event) {
  // Nothing is drawn while the sheet's painting flag is clear.
  if (!Sheet() || !Ctrl() || !Sheet()->painting) return;
  QPainter painter(this);
  painter.setClipRegion(event->region());
  Paint(&painter);
}

// --- sizing ---------------------------------------------------------------------------------

bool CSGTopHdg::FindEdge(const QPoint& point) {
  CSGGridInfo& s = *Sheet();
  const int area_w = s.grid_width > 0 ? s.grid_width : width();
  int x = 0;
  for (int c = 0; c < s.num_cols; ++c) {
    if (c == s.locked_cols && c < s.left_col) c = s.left_col;
    if (c >= s.num_cols) break;
    const int w = WidthOf(s, c);
    x += w;
    // A match needs a distance below kEdgeReach, so 0 to 2 pixels: an edge at x 100 is found from
    // 98 to 102. Zero-width columns have no edge of their own.
    if (w > 0 && std::abs(point.x() - x) < kEdgeReach) {
      // A hidden column right of the edge is the one sized, so that it can come back.
      const int sized = c + 1 < s.num_cols && WidthOf(s, c + 1) == 0 ? c + 1 : c;
      // If the control refuses, the search ends here without looking at the heading-row edges.
      if (!Ctrl()->CanSizeColumn(sized)) return false;
      over_edge_ = true;
      kind_ = 0;
      index_ = sized;
      // SizeTo works from this starting size and mouse position.
      start_size_ = WidthOf(s, sized);
      start_pos_ = point.x();
      setCursor(s.width_cursor);
      return true;
    }
    if (x > area_w) break;
  }
  // Heading rows, from the bottom edge of the band upwards.
  int edge = s.top_hdg_height;
  // Entry 0 is the bottom row, whose lower edge is the band's height. Each step subtracts the
  // row's height to reach the lower edge of the row above: band 60 and a bottom row of 20 give
  // edges at 60 and 40.
  for (int k = 0; k < s.top_hdg_rows && k < int(s.top_hdg_heights.size()); ++k) {
    if (std::abs(point.y() - edge) < kEdgeReach) {
      if (!Ctrl()->CanSizeTopHeading()) return false;
      over_edge_ = true;
      kind_ = 1;
      index_ = k;
      start_size_ = s.top_hdg_heights[k];
      start_pos_ = point.y();
      start_band_ = s.top_hdg_height;
      setCursor(s.height_cursor);
      return true;
    }
    edge -= s.top_hdg_heights[k];
  }
  return false;
}

void CSGTopHdg::SizeTo(const QPoint& point) {
  CSGCtrl* ctrl = Ctrl();
  CSGGridInfo& s = *Sheet();
  if (kind_ == 0) {
    // x is kept at or right of the column's left edge, so the width never goes below 0. With a
    // size of 80 from 300, a mouse at 200 gives x 220 and width 0.
    const int x = std::max(point.x(), start_pos_ - start_size_);
    int width = start_size_ + x - start_pos_;
    // The cell types of the visible rows, then the control, may change the width before it is set.
    for (int row = s.top_row; row < std::min(s.bottom_row + 1, s.num_rows); ++row)
      ctrl->GetCellType(index_, row)->OnColWidthChanging(index_, row, &width);
    ctrl->OnColumnSizing(index_, &width);
    ctrl->SetColWidth(index_, width);
    // With user_sizing 1 only this band repaints, and a marker line in the grid follows the mouse.
    // Otherwise everything is redrawn on each move.
    if (s.user_sizing == 1) {
      FitHeadingRows();
      update();
      CSGGrid* grid = ctrl->GridWindow();
      const int area_h = s.grid_height > 0 ? s.grid_height : grid->height();
      grid->SetMarker(QRect(x - 1, 0, 3, area_h));
    } else {
      ctrl->RedrawAll();
    }
    return;
  }
  // A heading row: the row and the band grow together, when the application lets the band.
  const int dy = point.y() - start_pos_;
  int band = std::max(0, start_band_ + dy);
  // Unless the control answers 1, neither the row nor the band changes.
  if (ctrl->OnTopHeadingSizing(&band) != 1) return;
  if (index_ >= 0 && index_ < int(s.top_hdg_heights.size()))
    s.top_hdg_heights[index_] = std::max(0, start_size_ + dy);
  s.top_hdg_height = band;
  ctrl->AdjustComponentSizes();
  update();
}

// Reads back the width SizeTo set and lets the visible cell types and the control adjust it. The
// width is written again only when one of them changed it.
void CSGTopHdg::EndColumnSizing() {
  CSGCtrl* ctrl = Ctrl();
  CSGGridInfo& s = *Sheet();
  int width = ctrl->GetColWidth(index_);
  const int before = width;
  for (int row = s.top_row; row < std::min(s.bottom_row + 1, s.num_rows); ++row)
    ctrl->GetCellType(index_, row)->OnColWidthChanged(index_, row, &width);
  ctrl->OnColumnSized(index_, &width);
  if (width != before) ctrl->SetColWidth(index_, width);
}

// --- column dragging ------------------------------------------------------------------------

void CSGTopHdg::DragColumnTo(const QPoint& point) {
  CSGCtrl* ctrl = Ctrl();
  CSGGridInfo& s = *Sheet();
  CSGGrid* grid = ctrl->GridWindow();
  const int area_w = s.grid_width > 0 ? s.grid_width : width();
  // Beyond the visible width the drop marker is hidden, the view scrolls one column, and the timer
  // keeps it scrolling.
  if (point.x() < 0 || point.x() > area_w) {
    grid->SetMarker(QRect());
    drag_step_ = point.x() < 0 ? -1 : 1;
    ctrl->MoveLeftCol(drag_step_ < 0 ? 0 : 1);
    if (drag_timer_.interval() >= 0) drag_timer_.start();
    return;
  }
  drag_step_ = 0;
  drag_timer_.stop();
  int col, row;
  QRect area;
  // y is clamped into the window, so a mouse drifting above or below the band still finds a
  // column.
  if (GetCellFromPoint(QPoint(point.x(), std::max(0, std::min(point.y(), height() - 1))), &col,
                       &row, &area) != 0)
    return;
  // Over its own column the drag has not begun yet; once any drop position exists, the source
  // column becomes a valid target too.
  if (col == drag_source_ && drop_pos_ < 0) return;
  const bool first = drop_pos_ < 0;
  int edge;
  // The right half of a heading drops after the column, the left half before it. The marker sits
  // on that edge.
  if (point.x() > area.left() + area.width() / 2) {
    drop_pos_ = std::min(col + 1, s.num_cols);
    edge = area.right() + 1;
  } else {
    drop_pos_ = std::min(col, s.num_cols);
    edge = area.left();
  }
  // The first drop position repaints at once, so the source column shows as selected.
  if (first) repaint();
  const int area_h = s.grid_height > 0 ? s.grid_height : grid->height();
  grid->SetMarker(QRect(edge - 1, 0, 2, area_h));
}

void CSGTopHdg::DropColumn() {
  CSGCtrl* ctrl = Ctrl();
  const int source = drag_source_, drop = drop_pos_;
  // drop is the gap the column goes into, and target is the index it ends at. Source 2 with drop 5
  // gives target 4; source 5 with drop 2 gives 2. Drop 3 from source 2 gives 2, which is no move.
  const int target = drop < 0 ? -1 : (source < drop ? drop - 1 : drop);
  // The drag state is cleared whatever happens next, so a refused move leaves no drag behind.
  drag_source_ = drop_pos_ = -1;
  drag_step_ = 0;
  drag_timer_.stop();
  ctrl->GridWindow()->SetMarker(QRect());
  // Only a drop on another place moves the column and tells the application.
  if (drop >= 0 && target != source) {
    if (ctrl->CanSwapColumns(source, target)) {
      // MoveColPosition takes the gap, and the control's callbacks take the final index.
      ctrl->MoveColPosition(source, drop, 1);
      ctrl->OnColumnsSwapped(source, target);
    }
    // Redraws after any drop on another place, even one the control refused.
    ctrl->RedrawAll();
    ctrl->GridWindow()->RepaintAll();
  }
  update();
}

// --- mouse ----------------------------------------------------------------------------------

void CSGTopHdg::mouseMoveEvent(QMouseEvent* event) {
  if (!Sheet() || !Ctrl()) return;
  const QPoint point = event->position().toPoint();
  // Order of precedence: a captured size, then a column drag with the left button held, then edge
  // finding only when no button is down.
  if (captured_) {
    SizeTo(point);
    return;
  }
  if (drag_source_ >= 0 && (event->buttons() & Qt::LeftButton)) {
    DragColumnTo(point);
    return;
  }
  if (event->buttons() != Qt::NoButton) return;
  // FindEdge sets the sizing cursor itself. Otherwise the arrow comes back and the edge state is
  // dropped.
  if (Sheet()->user_sizing >= 1 && FindEdge(point)) return;
  if (over_edge_) {
    over_edge_ = false;
  }
  setCursor(Sheet()->arrow_cursor);
}

void CSGTopHdg::mousePressEvent(QMouseEvent* event) {
  if (!Sheet() || !Ctrl()) return;
  CSGCtrl* ctrl = Ctrl();
  CSGGridInfo& s = *Sheet();
  // Heading clicks move the keyboard focus to the grid window.
  if (ctrl->GridWindow() && !ctrl->GridWindow()->hasFocus()) ctrl->GridWindow()->setFocus();
  const QPoint point = event->position().toPoint();
  int col, row;
  QRect area;
  const bool on_cell = GetCellFromPoint(point, &col, &row, &area) == 0;
  if (event->button() == Qt::LeftButton) {
    // A press on an edge only captures for sizing; no click is reported.
    if (over_edge_ && s.user_sizing >= 1) {
      captured_ = true;
      return;
    }
    // The drag source is recorded only when column swapping is on and the control allows this
    // column.
    if (on_cell && s.col_swapping && ctrl->CanDragColumn(col)) drag_source_ = col;
    if (on_cell) {
      // The 1 marks a press; the release reports the same click with 0.
      const int processed = ctrl->GetCellType(col, row)->OnLeftClick(col, row, 1, area, point);
      ctrl->OnTopHeadingLeftClick(col, row, 1, area, point, processed);
    }
  } else if (event->button() == Qt::RightButton) {
    int processed = 0;
    if (on_cell) {
      processed = ctrl->GetCellType(col, row)->OnRightClick(col, row, 1, area, point);
      ctrl->OnTopHeadingRightClick(col, row, 1, area, point, processed);
    }
    // The popup menu shows even off the cells, with col and row at -1.
    if (s.popup_menu) ctrl->ShowPopupMenu(col, row, event->globalPosition().toPoint(), 2);
  }
}

void CSGTopHdg::mouseReleaseEvent(QMouseEvent* event) {
  if (!Sheet() || !Ctrl()) return;
  CSGCtrl* ctrl = Ctrl();
  const QPoint point = event->position().toPoint();
  // Ends a capture. A column runs EndColumnSizing. A heading row only tells the control the band's
  // height, whose answer is not read back.
  if (event->button() == Qt::LeftButton && captured_) {
    captured_ = false;
    if (kind_ == 0) {
      EndColumnSizing();
    } else {
      int band = Sheet()->top_hdg_height;
      ctrl->OnTopHeadingSized(&band);
    }
    ctrl->GridWindow()->SetMarker(QRect());
    ctrl->AdjustComponentSizes();
    ctrl->GridWindow()->RepaintAll();
    update();
    return;
  }
  int col, row;
  QRect area;
  const bool on_cell = GetCellFromPoint(point, &col, &row, &area) == 0;
  if (event->button() == Qt::LeftButton) {
    if (on_cell) {
      const int processed = ctrl->GetCellType(col, row)->OnLeftClick(col, row, 0, area, point);
      ctrl->OnTopHeadingLeftClick(col, row, 0, area, point, processed);
    }
    // The release click is reported before the drop moves the column.
    if (drag_source_ >= 0) DropColumn();
  } else if (event->button() == Qt::RightButton && on_cell) {
    const int processed = ctrl->GetCellType(col, row)->OnRightClick(col, row, 0, area, point);
    ctrl->OnTopHeadingRightClick(col, row, 0, area, point, processed);
  }
}

void CSGTopHdg::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!Sheet() || !Ctrl() || event->button() != Qt::LeftButton) return;
  CSGCtrl* ctrl = Ctrl();
  const QPoint point = event->position().toPoint();
  // This press follows one that captured the edge.
  if (over_edge_ && kind_ == 0 && Sheet()->best_fit_by_double_click) {
    // A double click on a column edge fits the column to what its first rows show.
    ctrl->BestFitColumns(index_, index_, 20, 1);
    // FindEdge runs again at the fitted width, refreshing the index and starting size. It may now
    // find a heading-row edge instead, hence the kind_ check before ending a column sizing.
    FindEdge(point);
    if (kind_ == 0) EndColumnSizing();
    captured_ = false;
    return;
  }
  int col, row;
  QRect area;
  if (GetCellFromPoint(point, &col, &row, &area) != 0) return;
  const int processed = ctrl->GetCellType(col, row)->OnDoubleClick(col, row, area, point);
  ctrl->OnTopHeadingDoubleClick(col, row, area, point, processed);
}

bool CSGTopHdg::event(QEvent* event) {
  if ((event->type() == QEvent::ToolTip || event->type() == QEvent::WhatsThis) && Sheet() &&
      Ctrl()) {
    auto* help = static_cast<QHelpEvent*>(event);
    int col, row;
    QRect area;
    // The result is not checked. Off the cells col and row stay -1.
    GetCellFromPoint(help->pos(), &col, &row, &area);
    if (event->type() == QEvent::WhatsThis) {
      // Context help is called even with col and row at -1.
      Ctrl()->CallContextHelp(col, row, 2);
      return true;
    }
    QString text;
    if (Sheet()->cell_hints && col >= 0 && Ctrl()->GetHintText(col, row, 2, &text) == 1 &&
        !text.isEmpty())
      QToolTip::showText(help->globalPos(), text, this, area, 32767);
    else
      QToolTip::hideText();
    return true;
  }
  return CSGSectionWidget::event(event);
}
