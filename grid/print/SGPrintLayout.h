// The page layout of a print run of the grid: which columns and rows go on which page, how
// screen pixels scale to the printer, and the printing of the cells of one page through their
// cell types. It follows the control's active sheet and never changes the sheet: joins are
// printed from their visible part without storing anything.
//
// Printer units: unless the painter already scales by itself (a preview's painter carries a
// transform of its own), one printer unit is `UnitDivisor()` device pixels, so a page is about
// 450 units wide whatever the printer's resolution.
#pragma once

#include <QRect>
#include <vector>

#include "grid/cells/SGCell.h"
#include "grid/print/SGPrintBatch.h"

class CSGGridContext;
class CSGGridInfo;
class QPainter;

class CSGPrintLayout {
 public:
  // The left and right edge of one printed column of the last page printed, in printer units.
  struct ColumnEdge {
    int col = 0;
    int left = 0;
    int right = 0;
  };

  virtual ~CSGPrintLayout() = default;
  void SetCtrl(CSGGridContext* ctrl) { ctrl_ = ctrl; }
  void SetSheet(CSGGridInfo* sheet) { sheet_ = sheet; }
  CSGGridInfo* Sheet() const { return sheet_; }

  // Lays the range out in pages for the painter's device; answers the number of pages (0 when
  // the range is empty or the margins leave no room on the page).
  int PrintInit(QPainter* dc, int firstCol, int firstRow, int lastCol, int lastRow);
  // Prints one page (from 1); 1 when PrintInit did not produce it, else 0.
  int PrintPage(QPainter* dc, int page);
  // Prints one cell, fetched with all its defaults, into `rect` (printer units). The corner
  // (both negative) goes to the printable top-left corner at the size of the headings.
  void PrintCell(QPainter* dc, const QRect& rect, int col, int row);
  void SetPageRange(int page, int startCol, int endCol, int startRow, int endRow);
  int GetPageRange(int page, int* startCol, int* endCol, int* startRow, int* endRow) const;
  void ClearPages() { pages_.clear(); }
  int PageCount() const { return int(pages_.size()); }

  // Options 1 column headings, 2 row headings, 3..6 margins left, top, right, bottom (mm),
  // 10 frame lines. Set answers 0 (other options ignored); get answers 1 with 0 for others.
  int SetPrintOption(int option, int value);
  int GetPrintOption(int option, int* value) const;
  // 1 outside 1..5000 (the scale is kept), else 0. Stored only: the layout does not use it.
  int SetPrintScale(int scale);
  int GetPrintScale() const { return print_scale_; }

  // Printer units per screen pixel, read by the cell types while they print.
  float VFactor() const { return v_factor_; }
  float HFactor() const { return h_factor_; }
  int UnitDivisor() const { return divisor_; }
  bool PreScaled() const { return pre_scaled_; }
  // The printable size of a page in screen pixels, from the last PrintInit.
  int PageWidthPixels() const { return page_width_px_; }
  int PageHeightPixels() const { return page_height_px_; }
  int PagesAcross() const { return pages_across_; }
  int PagesDown() const { return pages_down_; }
  // The printable area in printer units: margins and edges.
  QRect PrintableRect() const {
    return QRect(QPoint(left_, top_), QPoint(right_ - 1, bottom_ - 1));
  }
  int PrintsColumnHeadings() const { return top_heading_; }
  int PrintsRowHeadings() const { return side_heading_; }
  const std::vector<ColumnEdge>& ColumnEdges() const { return column_edges_; }

  // While PrintPage prints the cells of a page (false otherwise).
  bool PrintingPage() const { return page_batch_ != nullptr; }
  // The text of a cell of `row` printed over the page's columns up to `lastCol`: the empty
  // cells it covers print none of their own, as on screen. Only while PrintingPage.
  void NoteTextRun(int row, int lastCol) {
    run_row_ = row;
    run_last_col_ = lastCol;
  }
  // Whether the text of a cell left of `col` in `row` is printed over it.
  bool TextRunsOver(int col, int row) const {
    return page_batch_ && row == run_row_ && col <= run_last_col_;
  }
  // A text that runs on over empty cells, handed to the page to be drawn over the cells' lines
  // as the grid window draws it: false when no page is printing (the caller draws it).
  bool AddRunningText(const QFont& font, const QColor& color, const QPoint& origin,
                      const QString& text, const QRect& clip);

 private:
  struct PageRange {
    int page = 0;
    int start_col = 0, end_col = 0, start_row = 0, end_row = 0;
  };
  void PrintCellRecord(QPainter* dc, const QRect& rect, int col, int row, CSGCell* cell);

  CSGGridContext* ctrl_ = nullptr;
  CSGGridInfo* sheet_ = nullptr;
  std::vector<PageRange> pages_;  // in the order the pages were first stored
  int pages_across_ = 0, pages_down_ = 0;
  float v_factor_ = 1.0f, h_factor_ = 1.0f;
  int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0, width_ = 0, height_ = 0;
  int page_width_px_ = 0, page_height_px_ = 0;
  int divisor_ = 7;
  bool pre_scaled_ = false;
  int print_scale_ = 100;
  int margin_left_ = 25, margin_top_ = 25, margin_right_ = 25, margin_bottom_ = 25;
  int frame_ = 1;
  int top_heading_ = 0, side_heading_ = 0;
  std::vector<ColumnEdge> column_edges_;
  // The batch of the page being printed (set only while PrintPage prints its cells).
  CSGPrintBatch batch_;
  CSGPrintBatch* page_batch_ = nullptr;
  // The record each printed cell is fetched into: made once, not for every cell of a run.
  CSGCell scratch_;
  // The row and last column of the text run printed last on the page (see NoteTextRun).
  int run_row_ = -1, run_last_col_ = -1;
};
