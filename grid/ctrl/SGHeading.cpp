// The heading windows: painting, scrolling with the cells, sizing at the edges, column dragging
// and clicks, once for both directions.
#include "grid/ctrl/SGHeading.h"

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

using DoubleClick = void (CSGCtrl::*)(int, int, const QRect&, const QPoint&, int);

}  // namespace

// Row headings are section 3 and column headings section 2. Mouse tracking lets moves with no
// button held find the sizing edges.
CSGHeading::CSGHeading(Qt::Orientation orientation)
    : CSGSectionWidget(orientation == Qt::Vertical ? 3 : 2) {
  setMouseTracking(true);
  // While a dragged column is held outside the cell area, the view steps one column every 50 ms.
  drag_timer_.setInterval(50);
  QObject::connect(&drag_timer_, &QTimer::timeout, this, [this] {
    // A dragged heading held beyond an edge scrolls the view a column at a time until the
    // mouse moves again or is released.
    if (!Ctrl() || drag_step_ == 0 || drag_source_ < 0) {
      drag_timer_.stop();
      return;
    }
    // The direction comes from DragColumnTo: 0 when the mouse left the cells on the left, 1 when
    // it left on the right.
    Ctrl()->MoveLeftCol(drag_step_ < 0 ? 0 : 1);
  });
}

// --- geometry along the run and across the band -------------------------------------------

QRect CSGHeading::Place(int along, int across, int along_size, int across_size) const {
  // Run coordinates (along) and band coordinates (across) become window rectangles. For row
  // headings, along is y; for column headings, along is x.
  return Vertical() ? QRect(across, along, across_size, along_size)
                    : QRect(along, across, along_size, across_size);
}

// Band lines are numbered from -BandLines to -1. For row headings, run 5 on line -1 gives col -1,
// row 5.
void CSGHeading::CellOf(int run, int line, int* col, int* row) const {
  *col = Vertical() ? line : run;
  *row = Vertical() ? run : line;
}

int CSGHeading::RunCount() const { return Vertical() ? Sheet()->num_rows : Sheet()->num_cols; }

// Rows come from RowHeight. A column outside 0..num_cols-1 is 0 wide, and one past the stored list
// takes def_col_width: with 3 stored columns, index 5 gets the default.
int CSGHeading::RunSize(int index) const {
  const CSGGridInfo& s = *Sheet();
  if (Vertical()) return s.RowHeight(index);
  if (index < 0 || index >= s.num_cols) return 0;
  return index < int(s.cols.size()) ? s.cols[index].width : s.def_col_width;
}

// Where a column or row starts in the window: locked ones first, then the scrolled ones from the
// left column or top row; one scrolled out of view lies before the locked ones.
int CSGHeading::RunStart(int index) const {
  const CSGGridInfo& s = *Sheet();
  const int locked = Vertical() ? s.locked_rows : s.locked_cols;
  const int first = Vertical() ? s.top_row : s.left_col;
  int pos = 0;
  if (index < locked) {
    for (int i = 0; i < index; ++i) pos += RunSize(i);
    return pos;
  }
  // A scrolled index starts after all locked ones. With 2 locked columns of 50 and left_col 10,
  // index 12 starts at 100 plus the widths of columns 10 and 11.
  for (int i = 0; i < std::min(locked, RunCount()); ++i) pos += RunSize(i);
  if (index >= first) {
    // With uniform rows, the offset is a product rather than a sum: first 10, index 14, height 20
    // gives pos + 80.
    if (Vertical() && s.uniform_row_height) return pos + (index - first) * s.def_row_height;
    for (int i = first; i < index; ++i) pos += RunSize(i);
    return pos;
  }
  // With locked sizes of 100 and first 10, index 8 with widths 30 and 40 starts at 100 - 70 = 30.
  for (int i = index; i < first; ++i) pos -= RunSize(i);
  return pos;
}

// Taking the spans from the cell window keeps the headings aligned with the cells. The list is
// empty when there is no cell window.
std::vector<CSGHeading::Span> CSGHeading::VisibleRun() const {
  std::vector<Span> spans;
  const CSGGrid* grid = Ctrl()->GridWindow();
  if (!grid) return spans;
  for (const CSGGrid::Span& span : Vertical() ? grid->VisibleRows() : grid->VisibleCols())
    spans.push_back({span.index, span.start, span.size});
  return spans;
}

int CSGHeading::BandLines() const {
  return Vertical() ? Sheet()->side_hdg_cols : Sheet()->top_hdg_rows;
}

std::vector<int>& CSGHeading::LineSizes() const {
  return Vertical() ? Sheet()->side_hdg_widths : Sheet()->top_hdg_heights;
}

// Line -1 maps to sizes[0] and line -3 to sizes[2]. A line with no stored size counts as 0.
int CSGHeading::LineSize(int line) const {
  const std::vector<int>& sizes = LineSizes();
  const int k = -line - 1;
  return k >= 0 && k < int(sizes.size()) ? sizes[k] : 0;
}

int& CSGHeading::BandSize() const {
  return Vertical() ? Sheet()->side_hdg_width : Sheet()->top_hdg_height;
}

// Gives the extent of the cell area across the band, used as the length of the markers drawn over
// the cells. The sheet's grid size wins when positive.
int CSGHeading::CellAreaAcross() const {
  const CSGGridInfo& s = *Sheet();
  const CSGGrid* grid = Ctrl()->GridWindow();
  if (Vertical()) return s.grid_width > 0 ? s.grid_width : grid->width();
  return s.grid_height > 0 ? s.grid_height : grid->height();
}

// --- view ----------------------------------------------------------------------------------

void CSGHeading::Update() {
  // Only row headings react to a move, through Moved. Column headings, and row headings when
  // nothing moved, repaint whole.
  if (Vertical() && Sheet() &&
      (Sheet()->top_row != Sheet()->last_top_row || Sheet()->current_row != Sheet()->last_row))
    Moved();
  else
    update();
}

void CSGHeading::Moved() {
  if (!Sheet() || !Ctrl()) return;
  const CSGGridInfo& s = *Sheet();
  // Column headings never scroll pixels; a change of left column repaints them whole.
  if (!Vertical()) {
    if (s.left_col != s.last_left_col) update();
    return;
  }
  if (s.top_row == s.last_top_row && s.current_row == s.last_row) return;
  const int area_h = s.grid_height > 0 ? s.grid_height : height();
  if (s.top_row != s.last_top_row) {
    // With no earlier top row, there are no old pixels to move.
    if (s.last_top_row < 0) {
      update();
      return;
    }
    int dy = 0;
    const int from = std::min(s.top_row, s.last_top_row), to = std::max(s.top_row, s.last_top_row);
    // Sums the heights of the rows the view passed over, stopping once past the window: rows of 20
    // from 10 to 13 give dy 60.
    for (int r = from; r < to && dy <= area_h; ++r) dy += s.RowHeight(r);
    // Scrolling farther than the window leaves nothing reusable, so everything repaints.
    if (dy > area_h) {
      update();
    } else {
      // A top row that went up moves the pixels down. The area starts below the locked rows, so
      // they stay put.
      if (s.top_row < s.last_top_row) dy = -dy;
      QRect area = rect();
      area.setTop(std::min(s.locked_height, height()));
      scroll(0, -dy, area);
    }
  }
  // The heading cells of the old and new current row.
  for (int row : {s.last_row, s.current_row}) {
    if (row < 0) continue;
    update(QRect(0, RunStart(row), width(), s.RowHeight(row)));
  }
}

// Gives the line -BandLines whatever the band has left after the other lines. A band of 60 with
// sizes 20 and 15 leaves 25; this is clamped at 0.
void CSGHeading::FitHeadingLines() {
  if (!Sheet() || !Ctrl()) return;
  const std::vector<int>& sizes = LineSizes();
  int rest = BandSize();
  for (int k = 0; k + 1 < BandLines() && k < int(sizes.size()); ++k) rest -= sizes[k];
  if (Vertical())
    Ctrl()->SetSideHdgColWidth(-BandLines(), std::max(0, rest));
  else
    Ctrl()->SetTopHdgRowHeight(-BandLines(), std::max(0, rest));
  repaint();
}

int CSGHeading::GetCellRect(int col, int row, QRect* rect) {
  if (rect) *rect = QRect();
  if (!Sheet() || !Ctrl()) return 1;
  const CSGGridInfo& s = *Sheet();
  const int run = Vertical() ? row : col, line = Vertical() ? col : row;
  // Returns 1 with an empty rect unless the run is in range and the line is one of the band's
  // lines.
  if (run < 0 || run >= RunCount() || line >= 0 || line < -BandLines()) return 1;
  int first_run = run, first_line = line, last_run = run, last_line = line;
  sgjoin::Block block;
  // A joined block of column headings shows as one cell.
  if (!Vertical() && sgjoin::BlockOf(Ctrl(), s, col, row, &cell_, &block)) {
    first_run = block.start_col, first_line = block.start_row;
    last_run = block.end_col, last_line = block.end_row;
  }
  const int a0 = RunStart(first_run);
  const int a1 = RunStart(last_run) + RunSize(last_run);
  int pos = 0, b0 = 0, b1 = 0;
  // Lines are laid out from -BandLines outward. With sizes[0]=20 and sizes[1]=15, line -2 spans
  // 0..15 and line -1 spans 15..35.
  for (int l = -BandLines(); l < 0; ++l) {
    const int size = LineSize(l);
    if (l == first_line) b0 = pos;
    if (l == last_line) b1 = pos + size;
    pos += size;
  }
  if (rect) *rect = Place(a0, b0, a1 - a0, b1 - b0);
  return 0;
}

int CSGHeading::GetCellFromPoint(const QPoint& point, int* col, int* row, QRect* rect) {
  *col = *row = -1;
  if (rect) *rect = QRect();
  if (!Sheet() || !Ctrl() || point.x() < 0 || point.y() < 0) return 1;
  int found_run = -1;
  // When spans overlap, the last span containing the point wins.
  for (const Span& span : VisibleRun())
    if (Along(point) >= span.start && Along(point) < span.start + span.size) found_run = span.index;
  if (found_run < 0) return 1;
  int found_line = 0, pos = 0;
  for (int l = -BandLines(); l < 0; ++l) {
    pos += LineSize(l);
    // Takes the first line whose far end passes the point. A point beyond the band leaves
    // found_line at 0, and the call fails.
    if (pos > Across(point)) {
      found_line = l;
      break;
    }
  }
  if (found_line == 0) return 1;
  CellOf(found_run, found_line, col, row);
  sgjoin::Block block;
  // A point on a joined block answers with the block's start cell, and the rect then covers the
  // whole block.
  if (!Vertical() && sgjoin::BlockOf(Ctrl(), *Sheet(), *col, *row, &cell_, &block)) {
    *col = block.start_col;
    *row = block.start_row;
  }
  if (rect) GetCellRect(*col, *row, rect);
  return 0;
}

// --- painting -------------------------------------------------------------------------------

void CSGHeading::Paint(QPainter* dc) {
  CSGCtrl* ctrl = Ctrl();
  CSGGridInfo& s = *Sheet();
  ctrl->OnPrepareSectionDC(dc, nullptr, Section());
  if (s.default_font) dc->setFont(*s.default_font);
  const std::vector<Span> spans = VisibleRun();
  // Start cells of blocks already drawn in this pass. Blocks span several runs and lines, so each
  // would otherwise be drawn once per cell.
  std::vector<std::pair<int, int>> drawn;
  const auto draw = [&](const Span& span, int line, int across, int size) {
    QRect area = Place(span.start, across, span.size, size);
    int col, row;
    CellOf(span.index, line, &col, &row);
    ctrl->GetCell(col, row, &cell_);
    sgjoin::Block block;
    if (!Vertical() && cell_.IsPropertySet(CSGCell::kJoin) &&
        sgjoin::BlockOf(ctrl, s, col, row, &cell_, &block)) {
      // A joined block is drawn once, from its start cell, over its whole rectangle.
      const std::pair<int, int> start{block.start_col, block.start_row};
      if (std::find(drawn.begin(), drawn.end(), start) != drawn.end()) return;
      drawn.push_back(start);
      col = block.start_col;
      row = block.start_row;
      GetCellRect(col, row, &area);
    }
    if (area.isEmpty()) return;
    // Uses the cell's own type when it has one, otherwise type 0.
    CSGCellType* type = cell_.IsPropertySet(CSGCell::kCellType)
                            ? ctrl->GetCellType(cell_.GetCellType())
                            : ctrl->GetCellType(0);
    // The dragged column is drawn selected, but only once a drop place is shown.
    const int selected = drop_pos_ >= 0 && col == drag_source_ ? 1 : 0;
    // Saving and restoring the painter keeps one type's pen, font or clip from reaching the next
    // cell.
    dc->save();
    type->OnDraw(dc, area, col, row, &cell_, selected, 0);
    dc->restore();
  };
  // The column headings go row by row of the band, the row headings row by row of the sheet.
  if (Vertical()) {
    for (const Span& span : spans) {
      int across = 0;
      for (int l = -BandLines(); l < 0; ++l) {
        const int size = LineSize(l);
        if (size > 0) draw(span, l, across, size);
        across += size;
      }
    }
  } else {
    int across = 0;
    for (int l = -BandLines(); l < 0; ++l) {
      const int size = LineSize(l);
      if (size > 0)
        for (const Span& span : spans) draw(span, l, across, size);
      across += size;
    }
  }
  last_drawn_ = spans.empty() ? s.num_rows : spans.back().index;
  // What the cells leave of the window, after the last column or row and beyond the band's
  // lines, takes the section's colour.
  int band = 0;
  for (int l = -BandLines(); l < 0; ++l) band += LineSize(l);
  const int run_end = spans.empty() ? 0 : spans.back().start + spans.back().size;
  const int length = Vertical() ? height() : width(), depth = Vertical() ? width() : height();
  const QColor back = ctrl->GetSectionBackColor(Section());
  if (run_end < length) dc->fillRect(Place(run_end, 0, length - run_end, depth), back);
  if (band < depth) dc->fillRect(Place(0, band, length, depth - band), back);
}

void CSGHeading::paintEvent(QPaintEvent* event) {
  // The row headings paint even while the sheet does not.
  if (!Sheet() || !Ctrl() || !Ctrl()->GridWindow()) return;
  // Column headings hold off while the sheet's painting flag is off.
  if (!Vertical() && !Sheet()->painting) return;
  QPainter painter(this);
  // Clipping to the exposed region lets Paint walk every cell while only the damaged pixels
  // change.
  painter.setClipRegion(event->region());
  Paint(&painter);
}

// --- sizing ---------------------------------------------------------------------------------

bool CSGHeading::FindRunEdge(const QPoint& point, bool* found) {
  CSGGridInfo& s = *Sheet();
  const int along = Along(point);
  for (const Span& span : VisibleRun()) {
    const int end = span.start + span.size;
    // An edge is found within 2 pixels either side: a span ending at 100 matches along 98 to 102.
    if (std::abs(along - end) >= kEdgeReach) continue;
    // A hidden column or row after the edge is the one sized, so that it can come back.
    const int next = span.index + 1;
    const int sized = next < RunCount() && RunSize(next) == 0 ? next : span.index;
    *found = true;
    // A found edge that the application refuses returns false with found set, so FindEdge looks no
    // further.
    if (!(Vertical() ? Ctrl()->CanSizeRow(sized) : Ctrl()->CanSizeColumn(sized))) return false;
    // Records the state a later press and drag need. start_pos_ is the pixel the drag measures
    // from.
    over_edge_ = true;
    sizing_run_ = true;
    index_ = sized;
    start_size_ = RunSize(sized);
    start_pos_ = along;
    // Uniform rows are sized together: the drag point divided by the rows above it.
    if (Vertical() && s.uniform_row_height && s.def_row_height > 0)
      row_ratio_ = along / s.def_row_height;
    setCursor(Vertical() ? s.height_cursor : s.width_cursor);
    return true;
  }
  return false;
}

// Walks the band's line edges from the outer edge inwards. With sizes[0]=20, sizes[1]=15 and a
// band of 35, the edges tried are 35 and then 15.
bool CSGHeading::FindLineEdge(const QPoint& point, bool* found) {
  CSGGridInfo& s = *Sheet();
  const std::vector<int>& sizes = LineSizes();
  // The band's lines, from its outer edge inwards.
  int edge = BandSize();
  for (int k = 0; k < BandLines() && k < int(sizes.size()); ++k) {
    if (std::abs(Across(point) - edge) < kEdgeReach) {
      *found = true;
      if (!(Vertical() ? Ctrl()->CanSizeSideHeading() : Ctrl()->CanSizeTopHeading())) return false;
      over_edge_ = true;
      sizing_run_ = false;
      index_ = k;
      start_size_ = sizes[k];
      start_pos_ = Across(point);
      start_band_ = BandSize();
      setCursor(Vertical() ? s.width_cursor : s.height_cursor);
      return true;
    }
    edge -= sizes[k];
  }
  return false;
}

bool CSGHeading::FindEdge(const QPoint& point) {
  // The column headings try the columns first, the row headings their heading columns; the
  // first edge found ends the search, whether it may be sized or not.
  bool found = false;
  if (Vertical()) {
    const bool sized = FindLineEdge(point, &found);
    return found ? sized : FindRunEdge(point, &found);
  }
  const bool sized = FindRunEdge(point, &found);
  return found ? sized : FindLineEdge(point, &found);
}

void CSGHeading::SizeTo(const QPoint& point) {
  CSGCtrl* ctrl = Ctrl();
  CSGGridInfo& s = *Sheet();
  if (sizing_run_) {
    // A column is held at no less than nothing wide; the line follows where it is held.
    const int along = Vertical() ? Along(point) : std::max(Along(point), start_pos_ - start_size_);
    // Uniform rows: along 150 with ratio 5 gives 30. Otherwise the size grows by the drag
    // distance: 64 + (110 - 100) = 74.
    int size = Vertical() && s.uniform_row_height && row_ratio_ > 0
                   ? std::max(along, 1) / row_ratio_
                   : start_size_ + along - start_pos_;
    size = std::max(size, 0);
    if (Vertical()) {
      // Each visible cell type, then the application, may change the proposed size before it is
      // set.
      for (int col = s.left_col; col < std::min(s.right_col + 1, s.num_cols); ++col)
        ctrl->GetCellType(col, index_)->OnRowHeightChanging(col, index_, &size);
      ctrl->OnRowSizing(index_, &size);
      ctrl->SetRowHeight(index_, size);
    } else {
      for (int row = s.top_row; row < std::min(s.bottom_row + 1, s.num_rows); ++row)
        ctrl->GetCellType(index_, row)->OnColWidthChanging(index_, row, &size);
      ctrl->OnColumnSizing(index_, &size);
      ctrl->SetColWidth(index_, size);
    }
    // In mode 1 a 3-pixel marker centred on the point shows the new edge over the cells. Any other
    // mode redraws everything on each move.
    if (s.user_sizing == 1) {
      FitHeadingLines();
      ctrl->GridWindow()->SetMarker(Place(along - 1, 0, 3, CellAreaAcross()));
    } else {
      ctrl->RedrawAll();
    }
    update();
    return;
  }
  // A line of the band: the line and the band grow together, when the application lets the
  // band.
  const int delta = Across(point) - start_pos_;
  int band = std::max(0, start_band_ + delta);
  // The application must answer 1; any other answer leaves the line and the band unchanged.
  if ((Vertical() ? ctrl->OnSideHeadingSizing(&band) : ctrl->OnTopHeadingSizing(&band)) != 1)
    return;
  std::vector<int>& sizes = LineSizes();
  // The line and the band grow by the same delta, each clamped at 0.
  if (index_ >= 0 && index_ < int(sizes.size())) sizes[index_] = std::max(0, start_size_ + delta);
  BandSize() = band;
  ctrl->AdjustComponentSizes();
  update();
}

void CSGHeading::EndRunSizing() {
  CSGCtrl* ctrl = Ctrl();
  CSGGridInfo& s = *Sheet();
  // Reads back the size the drag last set, so the final hooks see what was applied.
  int size = Vertical() ? ctrl->GetRowHeight(index_) : ctrl->GetColWidth(index_);
  const int before = size;
  if (Vertical()) {
    for (int col = s.left_col; col < std::min(s.right_col + 1, s.num_cols); ++col)
      ctrl->GetCellType(col, index_)->OnRowHeightChanged(col, index_, &size);
    ctrl->OnRowSized(index_, &size);
    // The size is set again only when a hook changed it.
    if (size != before) ctrl->SetRowHeight(index_, size);
  } else {
    for (int row = s.top_row; row < std::min(s.bottom_row + 1, s.num_rows); ++row)
      ctrl->GetCellType(index_, row)->OnColWidthChanged(index_, row, &size);
    ctrl->OnColumnSized(index_, &size);
    if (size != before) ctrl->SetColWidth(index_, size);
  }
}

// --- column dragging ------------------------------------------------------------------------

void CSGHeading::DragColumnTo(const QPoint& point) {
  CSGCtrl* ctrl = Ctrl();
  CSGGridInfo& s = *Sheet();
  CSGGrid* grid = ctrl->GridWindow();
  const int area_w = s.grid_width > 0 ? s.grid_width : width();
  // Outside the cell area, the marker is hidden, the view steps one column toward the mouse, and
  // the timer keeps stepping.
  if (point.x() < 0 || point.x() > area_w) {
    grid->SetMarker(QRect());
    drag_step_ = point.x() < 0 ? -1 : 1;
    ctrl->MoveLeftCol(drag_step_ < 0 ? 0 : 1);
    if (drag_timer_.interval() >= 0) drag_timer_.start();
    return;
  }
  // Back inside the cells, scrolling stops.
  drag_step_ = 0;
  drag_timer_.stop();
  int col, row;
  QRect area;
  // The y coordinate is clamped into the window, so only x picks the column.
  if (GetCellFromPoint(QPoint(point.x(), std::max(0, std::min(point.y(), height() - 1))), &col,
                       &row, &area) != 0)
    return;
  // Until the mouse leaves the dragged column, no drop place is shown.
  if (col == drag_source_ && drop_pos_ < 0) return;
  const bool first = drop_pos_ < 0;
  int edge;
  // The right half of a cell drops after it. A cell at left 100, width 60, with x 140 past 130,
  // gives drop col+1 and edge 160.
  if (point.x() > area.left() + area.width() / 2) {
    drop_pos_ = std::min(col + 1, s.num_cols);
    edge = area.right() + 1;
  } else {
    drop_pos_ = std::min(col, s.num_cols);
    edge = area.left();
  }
  // Showing the first drop place repaints the headings, so the dragged column is drawn selected.
  if (first) repaint();
  grid->SetMarker(QRect(edge - 1, 0, 2, CellAreaAcross()));
}

void CSGHeading::DropColumn() {
  CSGCtrl* ctrl = Ctrl();
  const int source = drag_source_, drop = drop_pos_;
  // The drop place counts the column being moved. Source 2, drop 5 gives target 4; source 5, drop
  // 2 gives 2; source 2, drop 3 gives 2, which is no move.
  const int target = drop < 0 ? -1 : (source < drop ? drop - 1 : drop);
  // The drag state is cleared before the application is called, so its hooks see no drag in
  // progress.
  drag_source_ = drop_pos_ = -1;
  drag_step_ = 0;
  drag_timer_.stop();
  ctrl->GridWindow()->SetMarker(QRect());
  // Only a drop on another place moves the column and tells the application.
  if (drop >= 0 && target != source) {
    if (ctrl->CanSwapColumns(source, target)) {
      ctrl->MoveColPosition(source, drop, 1);
      ctrl->OnColumnsSwapped(source, target);
    }
    // The redraw happens even when the swap was refused, clearing the selected look and the
    // marker.
    ctrl->RedrawAll();
    ctrl->GridWindow()->RepaintAll();
  }
  update();
}

// --- mouse ----------------------------------------------------------------------------------

void CSGHeading::mouseMoveEvent(QMouseEvent* event) {
  if (!Sheet() || !Ctrl()) return;
  const QPoint point = event->position().toPoint();
  // A captured press is sizing, and every move resizes until release.
  if (captured_) {
    SizeTo(point);
    return;
  }
  if (drag_source_ >= 0 && (event->buttons() & Qt::LeftButton)) {
    DragColumnTo(point);
    return;
  }
  // Edge search and cursor changes happen only while no button is held.
  if (event->buttons() != Qt::NoButton) return;
  if (Sheet()->user_sizing >= 1 && FindEdge(point)) return;
  over_edge_ = false;
  setCursor(Sheet()->arrow_cursor);
}

// A press (1) or release (0) of the left or right button on a heading cell goes to the cell's
// type and then to the application.
void CSGHeading::ReportClick(Qt::MouseButton button, int updn, const QPoint& point, int col,
                             int row, const QRect& area) {
  CSGCtrl* ctrl = Ctrl();
  CSGCellType* type = ctrl->GetCellType(col, row);
  if (button == Qt::LeftButton) {
    // The type's result reaches the application as processed.
    const int processed = type->OnLeftClick(col, row, updn, area, point);
    (ctrl->*(Vertical() ? &CSGCtrl::OnSideHeadingLeftClick : &CSGCtrl::OnTopHeadingLeftClick))(
        col, row, updn, area, point, processed);
  } else if (button == Qt::RightButton) {
    const int processed = type->OnRightClick(col, row, updn, area, point);
    (ctrl->*(Vertical() ? &CSGCtrl::OnSideHeadingRightClick : &CSGCtrl::OnTopHeadingRightClick))(
        col, row, updn, area, point, processed);
  }
}

void CSGHeading::mousePressEvent(QMouseEvent* event) {
  if (!Sheet() || !Ctrl()) return;
  CSGCtrl* ctrl = Ctrl();
  CSGGridInfo& s = *Sheet();
  // A click on a heading gives the keyboard focus to the cells.
  if (ctrl->GridWindow() && !ctrl->GridWindow()->hasFocus()) ctrl->GridWindow()->setFocus();
  const QPoint point = event->position().toPoint();
  // A press on an edge starts sizing. It is captured and not reported as a click.
  if (event->button() == Qt::LeftButton && over_edge_ && s.user_sizing >= 1) {
    captured_ = true;
    return;
  }
  int col, row;
  QRect area;
  const bool on_cell = GetCellFromPoint(point, &col, &row, &area) == 0;
  // Column dragging needs column headings, swapping turned on and the application's consent for
  // that column.
  if (event->button() == Qt::LeftButton && on_cell && !Vertical() && s.col_swapping &&
      ctrl->CanDragColumn(col))
    drag_source_ = col;
  if (on_cell) ReportClick(event->button(), 1, point, col, row, area);
  // The popup is shown even off a cell, with col and row at -1.
  if (event->button() == Qt::RightButton && s.popup_menu)
    ctrl->ShowPopupMenu(col, row, event->globalPosition().toPoint(), Section());
}

void CSGHeading::mouseReleaseEvent(QMouseEvent* event) {
  if (!Sheet() || !Ctrl()) return;
  CSGCtrl* ctrl = Ctrl();
  const QPoint point = event->position().toPoint();
  // Release ends sizing. Run sizes get their final hooks; band sizes go only to the application,
  // which may change the copy it is handed.
  if (event->button() == Qt::LeftButton && captured_) {
    captured_ = false;
    if (sizing_run_) {
      EndRunSizing();
    } else {
      int band = BandSize();
      if (Vertical())
        ctrl->OnSideHeadingSized(&band);
      else
        ctrl->OnTopHeadingSized(&band);
    }
    // Hides the marker and lays out and repaints everything, since the cell area's geometry may
    // have changed.
    ctrl->GridWindow()->SetMarker(QRect());
    ctrl->AdjustComponentSizes();
    ctrl->GridWindow()->RepaintAll();
    update();
    return;
  }
  int col, row;
  QRect area;
  const bool on_cell = GetCellFromPoint(point, &col, &row, &area) == 0;
  if (on_cell) ReportClick(event->button(), 0, point, col, row, area);
  // The click is reported before the drop, so the hooks run while drag_source_ is still set.
  if (event->button() == Qt::LeftButton && drag_source_ >= 0) DropColumn();
}

void CSGHeading::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!Sheet() || !Ctrl() || event->button() != Qt::LeftButton) return;
  CSGCtrl* ctrl = Ctrl();
  const QPoint point = event->position().toPoint();
  if (!Vertical() && over_edge_ && sizing_run_ && Sheet()->best_fit_by_double_click) {
    // A double click on a column edge fits the column to what its first rows show.
    ctrl->BestFitColumns(index_, index_, 20, 1);
    // Searching for the edge again updates the sizing state for the column's new width. If a band
    // line's edge is found instead, no run sizing ends.
    FindEdge(point);
    if (sizing_run_) EndRunSizing();
    // The first press of the double click captured for sizing; this ends it.
    captured_ = false;
    return;
  }
  int col, row;
  QRect area;
  if (GetCellFromPoint(point, &col, &row, &area) != 0) return;
  const DoubleClick twice =
      Vertical() ? &CSGCtrl::OnSideHeadingDoubleClick : &CSGCtrl::OnTopHeadingDoubleClick;
  const int processed = ctrl->GetCellType(col, row)->OnDoubleClick(col, row, area, point);
  (ctrl->*twice)(col, row, area, point, processed);
}

bool CSGHeading::event(QEvent* event) {
  if ((event->type() == QEvent::ToolTip || event->type() == QEvent::WhatsThis) && Sheet() &&
      Ctrl()) {
    auto* help = static_cast<QHelpEvent*>(event);
    int col, row;
    QRect area;
    // Off a cell, col and row are -1, and What's This is called with those values.
    const bool on_cell = GetCellFromPoint(help->pos(), &col, &row, &area) == 0;
    if (event->type() == QEvent::WhatsThis) {
      Ctrl()->CallContextHelp(col, row, Section());
      return true;
    }
    QString text;
    if (Sheet()->cell_hints && on_cell && Ctrl()->GetHintText(col, row, Section(), &text) == 1 &&
        !text.isEmpty())
      QToolTip::showText(help->globalPos(), text, this, area, 32767);
    else
      QToolTip::hideText();
    return true;
  }
  return CSGSectionWidget::event(event);
}
