// The shape of a sheet: its column and row counts, inserting, deleting and moving columns and
// rows through the data source, the sizes of columns, rows, headings and scroll bars, the locked
// columns and rows, joins of cells, where a cell lies in the cell area and which cell lies under
// a point, fitting columns to their contents or to the window, and saving and resetting sizes
// and cells.
//
// Geometry: the cell area shows the locked columns first, then the columns from the view's left
// column on; a column scrolled out to the left has no width on the screen. Rows likewise with
// the locked rows and the top row. Heading cells are measured in their heading window, whose
// heading rows (columns) run from the outermost one.
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <vector>

#include "grid/ctrl/SGCtrl.h"
#include "grid/data/SGDataSource.h"
#include "grid/sheet/SGGridInfo.h"

namespace {

constexpr int kMaxCols = 32000;
// Above this many rows every row has the same height: no table of heights is kept.
constexpr int kMaxRowsWithOwnHeights = 64000;
constexpr int kMaxHeadingBands = 64;
constexpr int kMaxBarSize = 1024;

int ColWidthOf(const CSGGridInfo& s, int col) {
  return col >= 0 && col < int(s.cols.size()) ? s.cols[col].width : 0;
}

void SumLockedWidth(CSGGridInfo& s) {
  s.locked_width = 0;
  for (int col = 0; col < s.locked_cols && col < s.num_cols; ++col)
    s.locked_width += ColWidthOf(s, col);
}

void SumLockedHeight(CSGGridInfo& s) {
  s.locked_height = 0;
  for (int row = 0; row < s.locked_rows && row < s.num_rows; ++row)
    s.locked_height += s.RowHeight(row);
}

// The edges of the span first..last of one axis as the screen shows it: the locked bands, then
// the bands from the first scrolled one on. `lead` is where the left (top) edge stays when the
// first band is scrolled out; the right (bottom) edge stays there too when the last one is.
struct Axis {
  int count;        // bands of the axis
  int locked;       // locked bands
  int first_shown;  // the view's left column or top row
  int locked_size;  // size of the locked bands
};

template <typename SizeOf>
void SpanEdges(const Axis& axis, SizeOf size_of, int first, int last, int* lo, int* hi) {
  const int lead = (axis.locked > 0 && first >= axis.locked) ? axis.locked_size : 0;
  *lo = *hi = lead;
  int sum = 0;
  for (int band = 0; band < axis.count; ++band) {
    if (band == axis.locked && band < axis.first_shown) {
      // The bands scrolled out have no width: a span ending among them ends at the locked edge.
      if (last >= band && last < axis.first_shown) {
        *hi = std::max(*lo, sum);
        return;
      }
      band = axis.first_shown;
      if (band >= axis.count) break;
    }
    if (band == first) *lo = sum;
    sum += size_of(band);
    if (band == last) {
      *hi = sum;
      break;
    }
  }
}

// The heading band `band` (negative, -1 next to the cells) measured from the outermost one;
// entry k of `sizes` is band -(k + 1).
void HeadingEdges(const std::vector<int>& sizes, int bands, int first, int last, int* lo, int* hi) {
  *lo = *hi = 0;
  int sum = 0;
  for (int band = -bands; band < 0; ++band) {
    const int k = -band - 1;
    if (band == first) *lo = sum;
    sum += k < int(sizes.size()) ? sizes[k] : 0;
    if (band == last) {
      *hi = sum;
      break;
    }
  }
}

// Shares `total` among heading bands in proportion to their sizes. When they add up to 0 the
// outermost band takes the whole size.
void ShareHeadingSize(std::vector<int>& sizes, int total) {
  long long sum = 0;
  for (int size : sizes) sum += size;
  if (sum <= 0) {
    std::fill(sizes.begin(), sizes.end(), 0);
    if (!sizes.empty()) sizes.back() = total;
    return;
  }
  for (int& size : sizes) size = int(double(total) / double(sum) * size + 0.5);
}

}  // namespace

// --- counts ---------------------------------------------------------------------------------

int CSGCtrl::SetNumberCols(int count, int redraw) {
  if (count < 0 || count > kMaxCols) return 1;
  CSGGridInfo& s = *sheet_;
  if (s.locked_cols >= count) {
    // With no columns left nothing stays locked; the sum runs over no column.
    if (count > 0) {
      LockColumns(count - 1);
    } else {
      s.locked_cols = 0;
      s.locked_width = 0;
    }
  }
  const int old_count = int(s.cols.size());
  s.cols.resize(count);
  for (int col = old_count; col < count; ++col) {
    CSGGridInfo::Column& column = s.cols[col];
    column.width = s.def_col_width;
    column.data_source = s.def_data_source;
    column.default_cell = std::make_unique<CSGCell>();
    column.default_cell->CopyFrom(s.grid_default);
    column.data_col = col;
  }
  s.num_cols = count;
  CalcMaxLeftCol();
  if (s.current_col >= count) {
    s.current_col = count - 1;
    s.pending_col = s.current_col;
  }
  SumLockedWidth(s);
  if (s.current_col < 0 && count > 0) GotoCol(0);
  if (redraw && redraw_) RedrawAll();
  return 0;
}

int CSGCtrl::GetNumberCols() const { return sheet_->num_cols; }

int CSGCtrl::SetNumberRows(int count, int redraw) {
  if (count < 0) return 1;
  CSGGridInfo& s = *sheet_;
  if (s.locked_rows >= count) {
    if (count > 0) {
      LockRows(count - 1);
    } else {
      s.locked_rows = 0;
      s.locked_height = 0;
    }
  }
  if (count > kMaxRowsWithOwnHeights) {
    s.uniform_row_height = 1;
    s.row_heights.clear();
    s.row_heights.shrink_to_fit();
  }
  if (!s.uniform_row_height) s.row_heights.resize(count, s.def_row_height);
  s.num_rows = count;
  CalcMaxTopRow();
  if (s.current_row >= count) {
    s.current_row = count - 1;
    s.last_row = count - 1;
    s.pending_row = count - 1;
  }
  s.pending_row = std::min(s.pending_row, count - 1);
  SumLockedHeight(s);
  if (s.current_row < 0 && count > 0) GotoRow(0);
  if (redraw && redraw_) RedrawAll();
  return 0;
}

int CSGCtrl::GetNumberRows() const { return sheet_->num_rows; }

int CSGCtrl::SetDataColumn(int col, int dataCol) {
  if (col < 0 || col >= sheet_->num_cols) return 1;
  sheet_->cols[col].data_col = dataCol;
  return 0;
}

int CSGCtrl::GetDataColumn(int col) const {
  if (col < 0 || col >= sheet_->num_cols || col >= int(sheet_->cols.size())) return col;
  return sheet_->cols[col].data_col;
}

// --- locks ----------------------------------------------------------------------------------

int CSGCtrl::LockColumns(int count) {
  CSGGridInfo& s = *sheet_;
  if (count < 0 || count > s.num_cols) return 1;
  if (count == s.locked_cols) return 0;
  s.locked_cols = count;
  SumLockedWidth(s);
  s.left_col = count;
  s.last_left_col = count;
  CalcMaxLeftCol();
  return 0;
}

int CSGCtrl::LockRows(int count) {
  CSGGridInfo& s = *sheet_;
  if (count < 0 || count > s.num_rows) return 1;
  if (count == s.locked_rows) return 0;
  s.locked_rows = count;
  SumLockedHeight(s);
  s.top_row = count;
  s.last_top_row = count;
  CalcMaxTopRow();
  return 0;
}

// --- column and row sizes -------------------------------------------------------------------

int CSGCtrl::SetColWidth(int col, int width) {
  CSGGridInfo& s = *sheet_;
  if (col < 0 && col >= -s.side_hdg_cols) return SetSideHdgColWidth(col, width);
  if (col < 0 || col >= s.num_cols || width < 0) return 1;
  if (isVisible() && s.painting) {
    // The cells on the screen hear of their new width first, then the application.
    for (int row = s.top_row; row < s.bottom_row && row < s.num_rows; ++row)
      GetCellType(col, row)->OnColWidthChanged(col, row, &width);
    OnColumnSized(col, &width);
  }
  s.cols[col].width = std::max(0, width);
  if (col < s.locked_cols) SumLockedWidth(s);
  return 0;
}

int CSGCtrl::GetColWidth(int col) const {
  const CSGGridInfo& s = *sheet_;
  if (col < 0 || col >= s.num_cols) return 0;
  return ColWidthOf(s, col);
}

int CSGCtrl::GetColWidth(int col, int* width) const {
  const CSGGridInfo& s = *sheet_;
  if (!width) return 1;
  if (col < 0 && col >= -s.side_hdg_cols) {
    *width = s.side_hdg_widths[-col - 1];
    return 0;
  }
  if (col < 0 || col >= s.num_cols) return 1;
  *width = ColWidthOf(s, col);
  return 0;
}

int CSGCtrl::SetRowHeight(int row, int height) {
  CSGGridInfo& s = *sheet_;
  if (row < 0 && row >= -s.top_hdg_rows) return SetTopHdgRowHeight(row, height);
  if (row < 0 || row >= s.num_rows || height < 0) return 1;
  if (isVisible() && s.painting) {
    for (int col = s.left_col; col < s.right_col && col < s.num_cols; ++col)
      GetCellType(col, row)->OnRowHeightChanged(col, row, &height);
    OnRowSized(row, &height);
  }
  height = std::max(0, height);
  if (s.uniform_row_height)
    s.def_row_height = height;
  else
    s.row_heights[row] = height;
  if (s.uniform_row_height || row < s.locked_rows) SumLockedHeight(s);
  return 0;
}

int CSGCtrl::GetRowHeight(int row) const { return sheet_->RowHeight(row); }

int CSGCtrl::GetRowHeight(int row, int* height) const {
  const CSGGridInfo& s = *sheet_;
  if (!height) return 1;
  if (row < 0 && row >= -s.top_hdg_rows) {
    *height = s.top_hdg_heights[-row - 1];
    return 0;
  }
  if (row < 0 || row >= s.num_rows) return 1;
  *height = s.RowHeight(row);
  return 0;
}

int CSGCtrl::SetDefColWidth(int width) {
  if (width < 0) return 1;
  sheet_->def_col_width = width;
  return 0;
}

int CSGCtrl::SetDefRowHeight(int height) {
  if (height < 1 || height > 1024) return 1;
  sheet_->def_row_height = height;
  if (sheet_->uniform_row_height) SumLockedHeight(*sheet_);
  return 0;
}

int CSGCtrl::SetUniformRowHeight(int flag) {
  CSGGridInfo& s = *sheet_;
  if (flag) {
    s.uniform_row_height = 1;
    s.row_heights.clear();
    s.row_heights.shrink_to_fit();
  } else if (s.uniform_row_height) {
    // Leaving uniform heights: every row starts at the height all rows had.
    s.uniform_row_height = 0;
    s.row_heights.assign(s.num_rows, s.def_row_height);
  }
  SumLockedHeight(s);
  return 0;
}

// --- headings and scroll bars ---------------------------------------------------------------

int CSGCtrl::SetTopHdgNumRows(int count) {
  if (count < 1 || count > kMaxHeadingBands) return 1;
  sheet_->top_hdg_rows = count;
  sheet_->top_hdg_heights.resize(count, sheet_->def_row_height);
  return 0;
}

int CSGCtrl::SetSideHdgNumCols(int count) {
  if (count < 1 || count > kMaxHeadingBands) return 1;
  sheet_->side_hdg_cols = count;
  sheet_->side_hdg_widths.resize(count, sheet_->def_col_width);
  return 0;
}

int CSGCtrl::SetTopHdgHeight(int height) {
  if (height < 0 || height > kMaxBarSize) return 1;
  sheet_->top_hdg_height = height;
  ShareHeadingSize(sheet_->top_hdg_heights, height);
  AdjustComponentSizes();
  return 0;
}

int CSGCtrl::GetTopHdgHeight() const { return sheet_->top_hdg_height; }

int CSGCtrl::SetSideHdgWidth(int width) {
  if (width < 0 || width > kMaxBarSize) return 1;
  sheet_->side_hdg_width = width;
  ShareHeadingSize(sheet_->side_hdg_widths, width);
  AdjustComponentSizes();
  return 0;
}

int CSGCtrl::GetSideHdgWidth() const { return sheet_->side_hdg_width; }

int CSGCtrl::SetTopHdgRowHeight(int row, int height) {
  CSGGridInfo& s = *sheet_;
  if (row >= 0 || row < -s.top_hdg_rows) return 1;
  if (height < 0 || height > kMaxBarSize) return 2;
  s.top_hdg_heights[-row - 1] = height;
  // A single heading row is the whole column heading.
  if (s.top_hdg_rows == 1 && s.top_hdg_height != height) {
    s.top_hdg_height = height;
    AdjustComponentSizes();
  }
  return 0;
}

int CSGCtrl::SetSideHdgColWidth(int col, int width) {
  CSGGridInfo& s = *sheet_;
  if (col >= 0 || col < -s.side_hdg_cols) return 1;
  if (width < 0 || width > kMaxBarSize) return 2;
  s.side_hdg_widths[-col - 1] = width;
  if (s.side_hdg_cols == 1 && s.side_hdg_width != width) {
    s.side_hdg_width = width;
    AdjustComponentSizes();
  }
  return 0;
}

int CSGCtrl::SetVScrollWidth(int width) {
  if (width < 0 || width > kMaxBarSize) return 1;
  sheet_->vscroll_width = width;
  AdjustComponentSizes();
  return 0;
}

int CSGCtrl::GetVScrollWidth() const { return sheet_->vscroll_width; }

int CSGCtrl::SetHScrollHeight(int height) {
  if (height < 0 || height > kMaxBarSize) return 1;
  sheet_->hscroll_height = height;
  AdjustComponentSizes();
  return 0;
}

int CSGCtrl::GetHScrollHeight() const { return sheet_->hscroll_height; }

// --- joins ----------------------------------------------------------------------------------

int CSGCtrl::JoinCells(int firstCol, int firstRow, int lastCol, int lastRow) {
  const CSGGridInfo& s = *sheet_;
  if (lastCol < firstCol || lastRow < firstRow || lastCol >= s.num_cols || lastRow >= s.num_rows ||
      firstCol < -s.side_hdg_cols || firstRow < -s.top_hdg_rows)
    return 1;
  CSGCell cell;
  // Every cell points back to the start cell; the start cell knows the join's extent.
  for (int row = firstRow; row <= lastRow; ++row) {
    for (int col = firstCol; col <= lastCol; ++col) {
      GetStoredCell(col, row, &cell);
      cell.SetJoinInfo(0, firstCol - col, firstRow - row);
      SetCell(col, row, &cell);
    }
  }
  GetStoredCell(firstCol, firstRow, &cell);
  cell.SetJoinInfo(1, lastCol - firstCol, lastRow - firstRow);
  SetCell(firstCol, firstRow, &cell);
  return 0;
}

int CSGCtrl::UnJoinCells(int col, int row) {
  const int joins = sheet_->joins;
  sheet_->joins = 1;  // a join is undone whether joins are honoured or not
  int last_col = 0, last_row = 0;
  const int found = GetJoinRange(&col, &row, &last_col, &last_row);
  sheet_->joins = joins;
  if (found != 0) return 0;
  CSGCell cell;
  for (int r = row; r <= last_row; ++r) {
    for (int c = col; c <= last_col; ++c) {
      GetStoredCell(c, r, &cell);
      cell.ClearProperty(CSGCell::kJoin);
      SetCell(c, r, &cell);
    }
  }
  return 0;
}

int CSGCtrl::GetJoinRange(int* col, int* row, int* lastCol, int* lastRow) {
  CSGCell cell;
  const int found = GetJoinStartCell(col, row, &cell);
  if (found != 0) return found;
  qint32 origin = 0, width = 0, height = 0;
  cell.GetJoinInfo(&origin, &width, &height);
  if (lastCol) *lastCol = *col + width;
  if (lastRow) *lastRow = *row + height;
  return 0;
}

int CSGCtrl::GetJoinStartCell(int* col, int* row) {
  CSGCell cell;
  return GetJoinStartCell(col, row, &cell);
}

int CSGCtrl::GetJoinStartCell(int* col, int* row, CSGCell* cell) {
  if (!col || !row || !cell) return 1;
  if (!sheet_->joins) return 1;
  GetCell(*col, *row, cell);
  qint32 origin = 0, col_offset = 0, row_offset = 0;
  if (cell->GetJoinInfo(&origin, &col_offset, &row_offset) != 0) return 2;
  if (!origin) {
    *col += col_offset;
    *row += row_offset;
    GetCell(*col, *row, cell);
  }
  return 0;
}

// --- geometry -------------------------------------------------------------------------------

int CSGCtrl::GetCellRect(int col, int row, QRect* rect) { return GetCellRect(&col, &row, rect); }

int CSGCtrl::GetCellRect(int* col, int* row, QRect* rect) {
  if (!col || !row || !rect) return 1;
  const CSGGridInfo& s = *sheet_;
  int last_col = *col, last_row = *row;
  if (s.joins) {
    int start_col = *col, start_row = *row;
    if (GetJoinRange(&start_col, &start_row, &last_col, &last_row) == 0) {
      *col = start_col;
      *row = start_row;
    } else {
      last_col = *col;
      last_row = *row;
    }
  }
  int left = 0, right = 0, top = 0, bottom = 0;
  if (*col < 0) {
    HeadingEdges(s.side_hdg_widths, s.side_hdg_cols, *col, std::min(last_col, -1), &left, &right);
  } else {
    SpanEdges(
        Axis{s.num_cols, s.locked_cols, s.left_col, s.locked_width},
        [&s](int c) { return ColWidthOf(s, c); }, *col, last_col, &left, &right);
  }
  if (*row < 0) {
    HeadingEdges(s.top_hdg_heights, s.top_hdg_rows, *row, std::min(last_row, -1), &top, &bottom);
  } else {
    SpanEdges(
        Axis{s.num_rows, s.locked_rows, s.top_row, s.locked_height},
        [&s](int r) { return s.RowHeight(r); }, *row, last_row, &top, &bottom);
  }
  *rect = QRect(left, top, right - left, bottom - top);
  return 0;
}

// A range reaching out of view gets edges 10 pixels outside the cell area.
int CSGCtrl::GetRangeRect(int firstCol, int firstRow, int lastCol, int lastRow, QRect* rect) {
  if (!rect) return 1;
  const CSGGridInfo& s = *sheet_;
  auto edges = [](const Axis& axis, auto size_of, int first, int last, int extent, int* lo,
                  int* hi) {
    *lo = (axis.locked > 0 && first >= axis.locked) ? axis.locked_size : -10;
    *hi = extent + 10;
    int sum = 0;
    for (int band = 0; band < axis.count; ++band) {
      if (band == axis.locked && band < axis.first_shown) band = axis.first_shown;
      if (band >= axis.count) break;
      if (band == first) *lo = sum;
      sum += size_of(band);
      if (band == last) {
        *hi = sum;
        break;
      }
      if (sum > extent) break;
    }
  };
  int left = 0, right = 0, top = 0, bottom = 0;
  edges(
      Axis{s.num_cols, s.locked_cols, s.left_col, s.locked_width},
      [&s](int c) { return ColWidthOf(s, c); }, firstCol, lastCol, s.grid_width, &left, &right);
  edges(
      Axis{s.num_rows, s.locked_rows, s.top_row, s.locked_height},
      [&s](int r) { return s.RowHeight(r); }, firstRow, lastRow, s.grid_height, &top, &bottom);
  *rect = QRect(left, top, right - left, bottom - top);
  return 0;
}

int CSGCtrl::GetCellFromPoint(int x, int y, int* col, int* row) {
  QRect rect;
  return GetCellFromPoint(x, y, col, row, &rect);
}

int CSGCtrl::GetCellFromPoint(int x, int y, int* col, int* row, QRect* rect) {
  const CSGGridInfo& s = *sheet_;
  if (!col || !row || x < 0 || y < 0 || x >= s.grid_width || y >= s.grid_height) return 1;
  // The band of one axis whose edges hold `at`: -1 when none does.
  auto find = [](const Axis& axis, auto size_of, int at, int* lo, int* hi) {
    int sum = 0;
    for (int band = 0; band < axis.count; ++band) {
      if (band == axis.locked && band < axis.first_shown) band = axis.first_shown;
      if (band >= axis.count) break;
      const int next = sum + size_of(band);
      if (next > at) {
        *lo = sum;
        *hi = next;
        return band;
      }
      sum = next;
    }
    return -1;
  };
  int left = 0, right = 0, top = 0, bottom = 0;
  const int c = find(
      Axis{s.num_cols, s.locked_cols, s.left_col, s.locked_width},
      [&s](int band) { return ColWidthOf(s, band); }, x, &left, &right);
  const int r = find(
      Axis{s.num_rows, s.locked_rows, s.top_row, s.locked_height},
      [&s](int band) { return s.RowHeight(band); }, y, &top, &bottom);
  if (c < 0 || r < 0) return 1;
  *col = c;
  *row = r;
  QRect cell_rect(left, top, right - left, bottom - top);
  if (s.joins) {
    int start_col = c, start_row = r;
    if (GetJoinStartCell(&start_col, &start_row) == 0) {
      *col = start_col;
      *row = start_row;
      GetCellRect(col, row, &cell_rect);
    }
  }
  if (rect) *rect = cell_rect;
  return 0;
}

int CSGCtrl::GetCellFromPointNoJoin(int x, int y, int* col, int* row) {
  const int joins = sheet_->joins;
  sheet_->joins = 0;
  const int found = GetCellFromPoint(x, y, col, row);
  sheet_->joins = joins;
  return found;
}

// --- structure through the data source ------------------------------------------------------

namespace {

// The data source that stores a column's cells: its own for a data column, else the sheet's.
CSGDataSource* ColumnSource(const CSGGridInfo& s, int col) {
  CSGDataSource* fallback = s.def_data_source ? s.def_data_source : nullptr;
  if (col >= 0 && col < s.num_cols && col < int(s.cols.size()) && s.cols[col].data_source)
    return s.cols[col].data_source;
  return fallback;
}

}  // namespace

int CSGCtrl::AppendCol() {
  CSGGridInfo& s = *sheet_;
  if (s.num_cols >= kMaxCols || !s.def_data_source) return 1;
  const int result = s.def_data_source->AppendCol();
  if (result == 0) SetNumberCols(s.num_cols + 1, 1);
  return result;
}

int CSGCtrl::AppendRow() {
  CSGGridInfo& s = *sheet_;
  if (!s.def_data_source) return 1;
  const int result = s.def_data_source->AppendRow();
  if (result == 0) SetNumberRows(s.num_rows + 1, 1);
  return result;
}

int CSGCtrl::InsertCol(int col) {
  CSGGridInfo& s = *sheet_;
  if (col < 0 || col >= s.num_cols || s.num_cols >= kMaxCols) return 1;
  CSGDataSource* source = ColumnSource(s, col);
  if (!source) return 1;
  const int result = source->InsertCol(s.cols[col].data_col);
  if (result != 0) return result;
  SetNumberCols(s.num_cols + 1, 1);
  // The new record, made at the end, takes its place; the ones from there on move right.
  std::rotate(s.cols.begin() + col, s.cols.end() - 1, s.cols.end());
  s.cols[col].data_col = col;
  SumLockedWidth(s);
  return 0;
}

int CSGCtrl::InsertRow(int row) {
  CSGGridInfo& s = *sheet_;
  if (row < 0 || row > s.num_rows || !s.def_data_source) return 1;
  const int result = s.def_data_source->InsertRow(row);
  if (result != 0) return result;
  SetNumberRows(s.num_rows + 1, 1);
  // The heights move down with their rows; the new row has the default height.
  if (!s.uniform_row_height && row < int(s.row_heights.size())) {
    s.row_heights.pop_back();
    s.row_heights.insert(s.row_heights.begin() + row, s.def_row_height);
    SumLockedHeight(s);
  }
  return 0;
}

int CSGCtrl::DeleteCol(int col) {
  CSGGridInfo& s = *sheet_;
  if (s.num_cols <= 0 || col < 0 || col >= s.num_cols) return 1;
  CSGDataSource* source = ColumnSource(s, col);
  if (!source) return 1;
  const int result = source->DeleteCol(s.cols[col].data_col);
  if (result != 0) return result;
  // The records behind the column move left; the deleted one goes to the end and away.
  std::rotate(s.cols.begin() + col, s.cols.begin() + col + 1, s.cols.end());
  SetNumberCols(s.num_cols - 1, 1);
  SumLockedWidth(s);
  return 0;
}

int CSGCtrl::DeleteRow(int row) {
  CSGGridInfo& s = *sheet_;
  if (row < 0 || row >= s.num_rows || !s.def_data_source) return 1;
  const int result = s.def_data_source->DeleteRow(row);
  if (result != 0) return result;
  // The heights move up with their rows.
  if (!s.uniform_row_height && row < int(s.row_heights.size())) {
    s.row_heights.erase(s.row_heights.begin() + row);
    s.row_heights.push_back(s.def_row_height);
  }
  SetNumberRows(s.num_rows - 1, 1);
  return 0;
}

int CSGCtrl::DeleteCell(int col, int row) {
  const CSGGridInfo& s = *sheet_;
  if (col >= s.num_cols) return 1;
  CSGDataSource* source = ColumnSource(s, col);
  if (!source) return 1;
  return source->DeleteCell(GetDataColumn(col), row);
}

int CSGCtrl::MoveColPosition(int col, int target, int before) {
  CSGGridInfo& s = *sheet_;
  if (col < 0 || col >= s.num_cols) return 1;
  const int destination = before ? target : target + 1;
  if (destination < 0 || destination > s.num_cols) return 1;
  if (destination == col || destination == col + 1) return 0;
  // The whole record travels, its data-column number with it, so the data stays with it.
  if (destination > col)
    std::rotate(s.cols.begin() + col, s.cols.begin() + col + 1, s.cols.begin() + destination);
  else
    std::rotate(s.cols.begin() + destination, s.cols.begin() + col, s.cols.begin() + col + 1);
  SumLockedWidth(s);
  return 0;
}

// --- fitting columns ------------------------------------------------------------------------

int CSGCtrl::BestFitColumns(int firstCol, int lastCol, int rows, int flags) {
  CSGGridInfo& s = *sheet_;
  if (firstCol < -s.side_hdg_cols) return 1;
  if (lastCol >= s.num_cols) return 2;
  if (lastCol < firstCol) return 3;
  std::vector<int> wanted(lastCol - firstCol + 1, 3);
  // The texts are measured in the font the cells are drawn in.
  QImage canvas(1, 1, QImage::Format_ARGB32_Premultiplied);
  QPainter dc(&canvas);
  dc.setFont(s.default_font ? *s.default_font : font());
  CSGCell cell;
  int measured = 0;
  for (int row = (flags & 1) ? -s.top_hdg_rows : 0; row < s.num_rows; ++row) {
    // Rows scrolled out above the view are not measured.
    if (row == s.locked_rows && row < s.top_row) row = s.top_row;
    if (row >= s.num_rows) break;
    int height = 0;
    GetRowHeight(row, &height);
    for (int col = firstCol; col <= lastCol; ++col) {
      GetCell(col, row, &cell);
      if (cell.IsPropertySet(CSGCell::kJoin)) continue;
      int width = 0;
      GetColWidth(col, &width);
      QSize size(width, height);
      dc.save();
      GetCellType(cell.GetCellType())->GetBestSize(&dc, &size, &cell);
      dc.restore();
      wanted[col - firstCol] = std::max(wanted[col - firstCol], size.width());
    }
    if (rows > 0 && ++measured >= rows) break;
  }
  dc.end();
  const int widest = s.grid_width > 0 ? s.grid_width - s.vscroll_width : 300;
  int heading_width = 0;
  for (int col = firstCol; col <= lastCol; ++col) {
    const int want = wanted[col - firstCol];
    const int width = want > widest ? widest : want + 2;
    SetColWidth(col, width);
    if (col < 0) heading_width += width;
  }
  if (heading_width > 0) SetSideHdgWidth(heading_width);
  AdjustComponentSizes();
  return 0;
}

int CSGCtrl::FitColumnsToWindow(int firstCol, int lastCol) {
  CSGGridInfo& s = *sheet_;
  const int painting = s.painting;
  if (!painting) {
    s.painting = 1;
    AdjustComponentSizes();
  }
  if (firstCol < 0 || lastCol < firstCol || lastCol >= s.num_cols) {
    s.painting = painting;
    return 1;
  }
  int room = s.grid_width;
  long long total = 0;
  for (int col = firstCol; col <= lastCol; ++col) total += s.cols[col].width;
  // Columns of no width at all share the room equally.
  const float ratio = total > 0 ? float(room) / float(total) : 0.0f;
  for (int col = firstCol; col < lastCol; ++col) {
    const int width = total > 0 ? int(s.cols[col].width * ratio) : room / (lastCol - col + 1);
    SetColWidth(col, width);
    room -= width;
  }
  SetColWidth(lastCol, std::max(0, room));
  UpdateComponents();
  s.painting = painting;
  return 0;
}

// --- saving and resetting -------------------------------------------------------------------

int CSGCtrl::SaveSizes() {
  for (int number = 0; number < GetNumberSheets(); ++number) {
    SetSheetNumber(number, 1);
    CSGGridInfo& s = *sheet_;
    s.saved_widths.resize(s.num_cols);
    for (int col = 0; col < s.num_cols; ++col) s.saved_widths[col] = s.cols[col].width;
    s.saved_heights.resize(s.num_rows);
    for (int row = 0; row < s.num_rows; ++row) s.saved_heights[row] = s.RowHeight(row);
  }
  SetSheetNumber(0, 1);
  return 0;
}

int CSGCtrl::SaveCellStates() {
  CSGCell cell;
  for (int number = 0; number < GetNumberSheets(); ++number) {
    SetSheetNumber(number, 1);
    for (int row = 0; row < sheet_->num_rows; ++row) {
      for (int col = 0; col < sheet_->num_cols; ++col) {
        GetStoredCell(col, row, &cell);
        cell.SaveState();
        SetCell(col, row, &cell);
      }
    }
  }
  SetSheetNumber(0, 1);
  return 0;
}

int CSGCtrl::ResetSizes(int, int, int, int) {
  CSGGridInfo& s = *sheet_;
  int result = 0;
  for (int col = 0; col < s.num_cols; ++col)
    result =
        SetColWidth(col, col < int(s.saved_widths.size()) ? s.saved_widths[col] : s.def_col_width);
  for (int row = 0; row < s.num_rows; ++row)
    result = SetRowHeight(
        row, row < int(s.saved_heights.size()) ? s.saved_heights[row] : s.def_row_height);
  return result;
}

int CSGCtrl::ResetCells(int firstRow, int lastRow, int firstCol, int lastCol) {
  CancelEdit();
  CSGCell cell;
  for (int row = firstRow; row <= lastRow; ++row) {
    for (int col = firstCol; col <= lastCol; ++col) {
      // A cell with nothing stored has no recorded state either.
      if (GetStoredCell(col, row, &cell) != 0) continue;
      cell.RestoreState();
      SetCell(col, row, &cell);
    }
  }
  RedrawAll();
  return 0;
}

int CSGCtrl::ResetAll(int allSheets) {
  if (!(allSheets & 0xFF)) {
    ResetCells(0, sheet_->num_rows - 1, 0, sheet_->num_cols - 1);
    return ResetSizes(0, sheet_->num_rows - 1, 0, sheet_->num_cols - 1);
  }
  const int active = active_index_;
  for (int number = 0; number < GetNumberSheets(); ++number) {
    SetSheetNumber(number, 1);
    // Each sheet over its own rows and columns.
    ResetCells(0, sheet_->num_rows - 1, 0, sheet_->num_cols - 1);
    ResetSizes(0, sheet_->num_rows - 1, 0, sheet_->num_cols - 1);
  }
  return SetSheetNumber(active, 1);
}
