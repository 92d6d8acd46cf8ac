// Pagination and page printing of the grid. Column widths and row heights are screen pixels;
// a page holds about 3.79 screen pixels per millimetre across and 3.78 down.
#include "grid/print/SGPrintLayout.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <functional>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "grid/cells/SGCell.h"
#include "grid/cells/SGGridContext.h"
#include "grid/sheet/SGGridInfo.h"

namespace {

// Packs the items first..last of the given sizes into runs that fit `limit` beside a heading of
// `heading`. A run always holds at least one item: an item that does not fit even alone (as
// wide as the page, or not fitting beside the heading) gets a run of its own and is cut at the
// page edge, so packing always ends.
std::vector<std::pair<int, int>> PackRuns(int first, int last, const std::function<int(int)>& size,
                                          long long limit, long long heading) {
  std::vector<std::pair<int, int>> runs;
  int start = first;
  long long sum = heading;
  for (int i = first; i <= last; ++i) {
    const long long item = size(i);
    sum += item;
    if (sum <= limit) continue;
    if (i > start) {
      runs.emplace_back(start, i - 1);
      start = i;
      sum = heading + item;
      if (sum <= limit) continue;
    }
    runs.emplace_back(i, i);
    start = i + 1;
    sum = heading;
  }
  if (start <= last) runs.emplace_back(start, last);
  return runs;
}

// Qt's PDF writer takes two blocks of 10 MB for every page it compresses. By default the C
// library hands blocks that large back to the system when they are freed and gets them again
// for the next page, as fresh pages that fault in one by one: a few milliseconds a page, more
// than printing the page's cells. Kept by the process, the blocks serve page after page.
void KeepPageBuffers() {
#if defined(__GLIBC__)
  static const bool kept = [] {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    return true;
  }();
  (void)kept;
#endif
}

}  // namespace

// --- options --------------------------------------------------------------------------------

int CSGPrintLayout::SetPrintOption(int option, int value) {
  switch (option) {
    case 1:
      top_heading_ = value;
      break;
    case 2:
      side_heading_ = value;
      break;
    case 3:
      margin_left_ = value;
      break;
    case 4:
      margin_top_ = value;
      break;
    case 5:
      margin_right_ = value;
      break;
    case 6:
      margin_bottom_ = value;
      break;
    case 10:
      frame_ = value ? 1 : 0;
      break;
    default:
      break;
  }
  return 0;
}

int CSGPrintLayout::GetPrintOption(int option, int* value) const {
  int result = 0;
  switch (option) {
    case 1:
      result = top_heading_;
      break;
    case 2:
      result = side_heading_;
      break;
    case 3:
      result = margin_left_;
      break;
    case 4:
      result = margin_top_;
      break;
    case 5:
      result = margin_right_;
      break;
    case 6:
      result = margin_bottom_;
      break;
    case 10:
      result = frame_;
      break;
    default:
      if (value) *value = 0;
      return 1;
  }
  if (value) *value = result;
  return 0;
}

int CSGPrintLayout::SetPrintScale(int scale) {
  if (scale < 1 || scale > 5000) return 1;
  print_scale_ = scale;
  return 0;
}

// --- page table -----------------------------------------------------------------------------

void CSGPrintLayout::SetPageRange(int page, int startCol, int endCol, int startRow, int endRow) {
  for (PageRange& range : pages_) {
    if (range.page == page) {
      range = {page, startCol, endCol, startRow, endRow};
      return;
    }
  }
  pages_.push_back({page, startCol, endCol, startRow, endRow});
}

int CSGPrintLayout::GetPageRange(int page, int* startCol, int* endCol, int* startRow,
                                 int* endRow) const {
  // Pages are stored in their order by PrintInit, so the page's own slot is tried first.
  const PageRange* found = nullptr;
  if (page >= 1 && page <= int(pages_.size()) && pages_[page - 1].page == page) {
    found = &pages_[page - 1];
  } else {
    for (const PageRange& range : pages_)
      if (range.page == page) found = &range;
  }
  if (!found) return 1;
  if (startCol) *startCol = found->start_col;
  if (endCol) *endCol = found->end_col;
  if (startRow) *startRow = found->start_row;
  if (endRow) *endRow = found->end_row;
  return 0;
}

// --- layout ---------------------------------------------------------------------------------

int CSGPrintLayout::PrintInit(QPainter* dc, int firstCol, int firstRow, int lastCol, int lastRow) {
  ClearPages();
  pages_across_ = pages_down_ = 0;
  column_edges_.clear();
  if (!dc || !dc->device() || !sheet_) return 0;
  KeepPageBuffers();
  const CSGGridInfo& s = *sheet_;
  // A painter that already carries a transform of its own (a preview) scales by itself.
  pre_scaled_ = !dc->worldTransform().isIdentity() || dc->viewport() != dc->window();

  const QPaintDevice& device = *dc->device();
  const double hr = device.width(), vr = device.height();
  const double hs = device.widthMM(), vs = device.heightMM();
  if (hr <= 0 || vr <= 0 || hs <= 0 || vs <= 0) return 0;

  const double pw = hs - margin_left_ - margin_right_;
  const double ph = vs - margin_top_ - margin_bottom_;
  page_width_px_ = int(pw * 3.79);
  page_height_px_ = int(ph * 3.78);
  if (page_width_px_ <= 0 || page_height_px_ <= 0) return 0;  // the margins fill the page

  const double px = hr / hs, py = vr / vs;
  v_factor_ = float(ph * py / page_height_px_);
  h_factor_ = float(pw * px / page_width_px_);
  left_ = int(px * margin_left_);
  top_ = int(py * margin_top_);
  right_ = int(hr - px * margin_right_);
  bottom_ = int(vr - py * margin_bottom_);
  width_ = int(hr);
  height_ = int(vr);
  if (!pre_scaled_) {
    divisor_ = std::max(1, width_ / 450);
    left_ /= divisor_;
    top_ /= divisor_;
    right_ /= divisor_;
    bottom_ /= divisor_;
    width_ /= divisor_;
    height_ /= divisor_;
    v_factor_ /= float(divisor_);
    h_factor_ /= float(divisor_);
  }

  firstCol = std::max(firstCol, 0);
  firstRow = std::max(firstRow, 0);
  lastCol = std::min(lastCol, s.num_cols - 1);
  lastRow = std::min(lastRow, s.num_rows - 1);
  if (firstCol > lastCol || firstRow > lastRow) return 0;

  const auto col_runs = PackRuns(
      firstCol, lastCol, [this](int col) { return ctrl_->GetColWidth(col); }, page_width_px_,
      side_heading_ ? s.side_hdg_width : 0);
  const auto row_runs = PackRuns(
      firstRow, lastRow, [&s](int row) { return s.RowHeight(row); }, page_height_px_,
      top_heading_ ? s.top_hdg_height : 0);
  pages_across_ = int(col_runs.size());
  pages_down_ = int(row_runs.size());
  pages_.reserve(size_t(pages_across_) * size_t(pages_down_));
  // Numbered across first, then down.
  for (int band = 0; band < pages_down_; ++band) {
    for (int across = 0; across < pages_across_; ++across) {
      pages_.push_back({band * pages_across_ + across + 1, col_runs[across].first,
                        col_runs[across].second, row_runs[band].first, row_runs[band].second});
    }
  }
  return pages_across_ * pages_down_;
}

// --- printing -------------------------------------------------------------------------------

int CSGPrintLayout::PrintPage(QPainter* dc, int page) {
  int start_col = 0, end_col = 0, start_row = 0, end_row = 0;
  if (!dc || !sheet_ || !ctrl_ ||
      GetPageRange(page, &start_col, &end_col, &start_row, &end_row) != 0)
    return 1;
  const CSGGridInfo& s = *sheet_;
  dc->save();
  if (!pre_scaled_) dc->scale(divisor_, divisor_);

  // The printed columns and rows with their edges: the repeated headings first.
  column_edges_.clear();
  int x = left_;
  auto add_col = [&](int col, int width) {
    const int w = int(float(width) * h_factor_);
    column_edges_.push_back({col, x, x + w});
    x += w;
  };
  if (side_heading_)
    for (int col = -s.side_hdg_cols; col < 0; ++col) add_col(col, s.side_hdg_widths[-col - 1]);
  for (int col = start_col; col <= end_col; ++col) add_col(col, ctrl_->GetColWidth(col));

  struct RowEdge {
    int row, top, bottom;
  };
  std::vector<RowEdge> rows;
  int y = top_;
  auto add_row = [&](int row, int height) {
    const int h = int(float(height) * v_factor_);
    rows.push_back({row, y, y + h});
    y += h;
  };
  if (top_heading_)
    for (int row = -s.top_hdg_rows; row < 0; ++row) add_row(row, s.top_hdg_heights[-row - 1]);
  for (int row = start_row; row <= end_row; ++row) add_row(row, s.RowHeight(row));

  // The corner is printed once, at the size of the headings, first: the headings beside it
  // may cover part of it.
  if (top_heading_ && side_heading_) PrintCell(dc, QRect(), -1, -1);
  // The other cells never overlap: plain ones go into the page's batch, drawn when all cells
  // are done.
  page_batch_ = &batch_;
  run_row_ = run_last_col_ = -1;
  CSGCell cell;
  for (size_t ri = 0; ri < rows.size(); ++ri) {
    const RowEdge& r = rows[ri];
    if (r.bottom <= r.top) continue;
    for (size_t ci = 0; ci < column_edges_.size(); ++ci) {
      const ColumnEdge& c = column_edges_[ci];
      if (c.right <= c.left) continue;
      if (c.col < 0 && r.row < 0) continue;
      int join_col = c.col, join_row = r.row, join_last_col = 0, join_last_row = 0;
      if (ctrl_->GetJoinRange(&join_col, &join_row, &join_last_col, &join_last_row) != 0) {
        PrintCell(dc, QRect(c.left, r.top, c.right - c.left, r.bottom - r.top), c.col, r.row);
        continue;
      }
      // A join prints once, from the first of its cells on the page, over its visible part,
      // with the record of its start cell; the stored cells stay as they are. Columns and rows
      // of no size do not count, as they print nothing.
      bool first_visible = true;
      for (size_t i = 0; i < ci && first_visible; ++i) {
        const ColumnEdge& e = column_edges_[i];
        if (e.right > e.left && e.col >= join_col && e.col <= join_last_col) first_visible = false;
      }
      for (size_t i = 0; i < ri && first_visible; ++i) {
        const RowEdge& e = rows[i];
        if (e.bottom > e.top && e.row >= join_row && e.row <= join_last_row) first_visible = false;
      }
      if (!first_visible) continue;
      int right = c.right, bottom = r.bottom, cols = 1, row_count = 1;
      for (size_t i = ci + 1; i < column_edges_.size(); ++i) {
        if (column_edges_[i].col > join_last_col || column_edges_[i].col < join_col) break;
        right = column_edges_[i].right;
        ++cols;
      }
      for (size_t i = ri + 1; i < rows.size(); ++i) {
        if (rows[i].row > join_last_row || rows[i].row < join_row) break;
        bottom = rows[i].bottom;
        ++row_count;
      }
      ctrl_->GetCell(join_col, join_row, &cell);
      cell.SetJoinInfo(1, cols - 1, row_count - 1);
      PrintCellRecord(dc, QRect(QPoint(c.left, r.top), QPoint(right - 1, bottom - 1)), c.col, r.row,
                      &cell);
    }
  }

  page_batch_ = nullptr;
  batch_.Flush(dc);

  // Frame lines along the left and top edge of the printed cells.
  if (frame_ && (!top_heading_ || s.top_hdg_rows >= 1)) {
    dc->setPen(QPen(Qt::black, 0));
    // Cut at the page edge, as an over-wide column is.
    dc->drawLine(left_, top_, left_, std::min(y, bottom_));
    dc->drawLine(left_, top_, std::min(x, right_), top_);
  }
  dc->restore();
  return 0;
}

bool CSGPrintLayout::AddRunningText(const QFont& font, const QColor& color, const QPoint& origin,
                                    const QString& text, const QRect& clip) {
  if (!page_batch_) return false;
  page_batch_->AddText(font, color, origin, text, clip, true);
  return true;
}

void CSGPrintLayout::PrintCell(QPainter* dc, const QRect& rect, int col, int row) {
  if (!dc || !ctrl_ || !sheet_) return;
  QRect target = rect;
  if (col < 0 && row < 0) {
    target = QRect(left_, top_, int(float(sheet_->side_hdg_width) * h_factor_),
                   int(float(sheet_->top_hdg_height) * v_factor_) - 1);
    col = row = -1;
  }
  ctrl_->GetCell(col, row, &scratch_);
  PrintCellRecord(dc, target, col, row, &scratch_);
}

void CSGPrintLayout::PrintCellRecord(QPainter* dc, const QRect& rect, int col, int row,
                                     CSGCell* cell) {
  // Nothing of a cell reaches into the margins: an over-wide cell is cut at the page edge.
  const QRect area = rect.intersected(PrintableRect());
  ctrl_->PrintCellRecord(dc, page_batch_, rect, area, PrintableRect().right(), col, row, cell);
}
