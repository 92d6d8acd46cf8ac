// The current cell, navigation, scrolling, selection and repainting of the control. Every move
// of the current cell passes the same vetoes (the data source's CanMove, CanMoveCurrentCell and,
// for a target out of view, CanMoveView) and ends in the settling step OnMoveFinished, the only
// place where the last cell and the last view values are brought up to date, so each change is
// notified once.
#include <QPainter>
#include <algorithm>

#include "grid/ctrl/SGCnrBtn.h"
#include "grid/ctrl/SGCtrl.h"
#include "grid/ctrl/SGGrid.h"
#include "grid/ctrl/SGScrollBars.h"
#include "grid/ctrl/SGSideHdg.h"
#include "grid/ctrl/SGTopHdg.h"
#include "grid/data/SGDataSource.h"
#include "grid/select/SGMultiSelect.h"
#include "grid/sheet/SGGridInfo.h"

namespace {

// Width of a column for walking the view; columns outside the sheet have the default width.
int NavColWidth(const CSGGridInfo& s, int col) {
  // Both bounds are checked because the cols vector may hold fewer entries than num_cols. A
  // negative column, or one past either bound, gets def_col_width, so walks that run off the sheet
  // still subtract a finite width.
  if (col >= 0 && col < s.num_cols && col < int(s.cols.size())) return s.cols[col].width;
  return s.def_col_width;
}

// Height of a row; rows outside the sheet have the default height.
int NavRowHeight(const CSGGridInfo& s, int row) {
  // A row inside the sheet can report a height of zero. The page walks pass such heights through
  // Step, and MoveTopRow skips them when scrolling by one line.
  if (row >= 0 && row < s.num_rows) return s.RowHeight(row);
  return s.def_row_height;
}

// A step of a page walk: never zero, so a walk over empty sizes still ends.
int Step(int size) { return std::max(size, 1); }

// GotoCell uses this when the target equals the pending cell, so that the selection is extended
// instead of nothing happening.
bool Shifted() { return CSGMultiSelect::KeyState() & Qt::ShiftModifier; }

// A plain move (no Shift or Ctrl, not part of a mouse gesture) in a selection mode starts from
// where the selection began.
void BackToSelectionOrigin(CSGGridInfo& s) {
  const Qt::KeyboardModifiers keys = CSGMultiSelect::KeyState();
  // The current cell stays where it is during a mouse gesture (selection_gesture not 0), while
  // Shift or Ctrl is held, or when multi-selection is off.
  if (s.selection_gesture != 0 || (keys & (Qt::ShiftModifier | Qt::ControlModifier)) ||
      !s.multi_select_mode)
    return;
  int anchor_col, anchor_row;
  if (s.multi_select->GetOrigin(&anchor_col, &anchor_row) == 0) {
    s.current_col = anchor_col;
    s.current_row = anchor_row;
  }
}

}  // namespace

// --- the view's extent ------------------------------------------------------------------------

int CSGCtrl::VisibleEndCol() const {
  const CSGGridInfo& s = *sheet_;
  int x = s.locked_width;
  for (int col = s.left_col; col < s.num_cols; ++col) {
    x += NavColWidth(s, col);
    // The column returned is the first one that does not fully fit, so callers' test col <
    // VisibleEndCol() treats a partly shown column as out of view. Example: locked_width 20,
    // grid_width 100, columns 30 wide from left_col 2: x reaches 50, 80, then 110 at column 4,
    // which is returned.
    if (x > s.grid_width) return col;
  }
  return s.num_cols;
}

int CSGCtrl::VisibleEndRow() const {
  const CSGGridInfo& s = *sheet_;
  int y = s.locked_height;
  for (int row = s.top_row; row < s.num_rows; ++row) {
    y += NavRowHeight(s, row);
    if (y > s.grid_height) return row;
  }
  return s.num_rows;
}

int CSGCtrl::CalcMaxLeftCol() {
  CSGGridInfo& s = *sheet_;
  int max_left = s.locked_cols;
  int avail = s.grid_width - s.locked_width;
  // Walks back from the last column until the space right of the locked area overflows. The column
  // after the overflowing one is the leftmost that still shows the sheet's end in full. Example:
  // 100 px available, five columns of 30: avail goes 70, 40, 10, then -20 at column 1, so max_left
  // is 2.
  for (int col = s.num_cols - 1; col >= s.locked_cols; --col) {
    avail -= NavColWidth(s, col);
    if (avail < 0) {
      max_left = col + 1;
      break;
    }
  }
  // The min keeps max_left on a real column. The max wins when the sheet has no more columns than
  // locked ones, so the result never falls below locked_cols.
  max_left = std::max(std::min(max_left, s.num_cols - 1), s.locked_cols);
  s.max_left_col = max_left;
  // A smaller sheet or a wider view pulls left_col back into range here, and no notification is
  // sent.
  s.left_col = std::clamp(s.left_col, s.locked_cols, max_left);
  return max_left;
}

int CSGCtrl::CalcMaxTopRow() {
  CSGGridInfo& s = *sheet_;
  const int old_max = s.max_top_row;
  int max_top = s.locked_rows;
  int avail = s.grid_height - s.locked_height;
  for (int row = s.num_rows - 1; row >= s.locked_rows; --row) {
    avail -= NavRowHeight(s, row);
    if (avail < 0) {
      max_top = row + 1;
      break;
    }
  }
  max_top = std::max(std::min(max_top, s.num_rows - 1), s.locked_rows);
  s.max_top_row = max_top;
  s.top_row = std::clamp(s.top_row, s.locked_rows, max_top);
  // A vertical scroll bar becomes needed or no longer needed: lay out again, one pass deep, when
  // the layout in place does not show that already (the layout itself calls this).
  const bool bar_shown = s.rects[CSGGridInfo::kVScroll].width() > 0 || s.vscroll_width <= 0;
  // All three must hold: max_top_row moved between zero and nonzero, the present layout disagrees
  // with that, and this is not already the nested call. max_top_row_relayout_ is set around
  // AdjustComponentSizes so the inner call skips this block, then cleared so a later flip can lay
  // out again.
  if ((old_max == 0) != (max_top == 0) && bar_shown != (max_top > 0) && !max_top_row_relayout_) {
    max_top_row_relayout_ = 1;
    AdjustComponentSizes();
    max_top_row_relayout_ = 0;
  }
  return s.max_top_row;
}

// --- moving the current cell -------------------------------------------------------------------

int CSGCtrl::GotoCell(int col, int row) {
  CSGGridInfo& s = *sheet_;
  // The current cell is always a real cell: the target is limited to the sheet.
  if (s.num_cols <= 0 || s.num_rows <= 0) return 1;
  col = std::clamp(col, 0, s.num_cols - 1);
  row = std::clamp(row, 0, s.num_rows - 1);
  // A target equal to the pending cell moves nothing. With Shift held in a selection mode, it
  // still reaches the selection as a shift-click and everything is repainted.
  if (col == s.pending_col && row == s.pending_row) {
    if (Shifted() && s.multi_select_mode) {
      s.multi_select->OnLClick(col, row, s.mouse_flags | CSGMultiSelect::kShiftFlag);
      RedrawAll();
    }
    return 0;
  }
  if (s.joins) GetJoinStartCell(&col, &row);
  // The vetoes here see the move from current_col and current_row, and CanMove must answer exactly
  // 1 to let it pass.
  if (s.def_data_source && s.def_data_source->CanMove(s.current_col, s.current_row, col, row) != 1)
    return 2;
  if (!CanMoveCurrentCell(s.current_col, s.current_row, col, row)) return 2;
  const bool col_in_view = col < s.locked_cols || (col >= s.left_col && col < VisibleEndCol());
  const bool row_in_view = row < s.locked_rows || (row >= s.top_row && row < VisibleEndRow());
  // CanMoveView is asked only when the target column or row is out of view. It gets the present
  // left column and top row, followed by the target cell.
  if ((!col_in_view || !row_in_view) && !CanMoveView(s.left_col, s.top_row, col, row)) return 2;
  s.pending_col = col;
  s.pending_row = row;
  ScrollToDragCol();
  ScrollToDragRow();
  // This marks the settle as a cell move; only then does OnMoveFinished hand the pending cell to
  // the selection. SetLeftCol and SetTopRow settle without this mark.
  settling_cell_move_ = 1;
  OnMoveFinished();
  return 0;
}

int CSGCtrl::GotoCol(int col) {
  CSGGridInfo& s = *sheet_;
  BackToSelectionOrigin(s);
  if (col == s.pending_col) return 0;
  // AdjustGotoCol answers 1 only for a null pointer, or when the target lies past the end while
  // the pending cell is already on the last column.
  if (AdjustGotoCol(&col) == 1) return 1;
  // Checked again because clamping or a join can bring the target back to the pending column.
  if (col == s.pending_col) return 0;
  // Unlike GotoCell, the vetoes here see the move from the pending cell, with the row unchanged.
  if (s.def_data_source &&
      s.def_data_source->CanMove(s.pending_col, s.pending_row, col, s.pending_row) != 1)
    return 2;
  if (!CanMoveCurrentCell(s.pending_col, s.pending_row, col, s.pending_row)) return 2;
  const bool in_view = col < s.locked_cols || (col >= s.left_col && col < VisibleEndCol());
  if (!in_view && !CanMoveView(s.left_col, s.top_row, col, s.top_row)) return 2;
  s.pending_col = col;
  ScrollToDragCol();
  settling_cell_move_ = 1;
  OnMoveFinished();
  return 0;
}

int CSGCtrl::GotoRow(int row) {
  CSGGridInfo& s = *sheet_;
  BackToSelectionOrigin(s);
  if (row == s.pending_row) return 0;
  // A target past the last row may make the sheet grow inside AdjustGotoRow, before any veto is
  // asked.
  if (AdjustGotoRow(&row) == 1) return 1;
  if (row == s.pending_row) return 0;
  // A move of the row alone does not ask the data source.
  if (!CanMoveCurrentCell(s.pending_col, s.pending_row, s.pending_col, row)) return 2;
  const bool in_view = row < s.locked_rows || (row >= s.top_row && row < VisibleEndRow());
  if (!in_view && !CanMoveView(s.left_col, s.top_row, s.left_col, row)) return 2;
  s.pending_row = row;
  ScrollToDragRow();
  settling_cell_move_ = 1;
  OnMoveFinished();
  return 0;
}

int CSGCtrl::AdjustGotoCol(int* col) {
  CSGGridInfo& s = *sheet_;
  if (!col) return 1;
  if (*col >= s.num_cols) {
    *col = s.num_cols - 1;
    if (s.pending_col == s.num_cols - 1) return 1;
  }
  // This test comes before negative targets are raised to 0, so a negative target still goes on to
  // the clamp and the join check.
  if (*col == s.pending_col) return 0;
  if (*col < 0) *col = 0;
  if (s.joins) {
    int start_col = *col, start_row = s.pending_row, end_col = 0, end_row = 0;
    // When a join covers the target, moving right from before the join lands on its start, and
    // moving right from inside it jumps past its end. Moving left lands just before its start.
    // Example: join over columns 3 to 5, pending 3, target 4 gives 6; pending 5, target 4 gives 2.
    if (GetJoinRange(&start_col, &start_row, &end_col, &end_row) == 0) {
      if (*col > s.pending_col) {
        if (s.pending_col < start_col)
          *col = start_col;
        else if (end_col + 1 < s.num_cols)
          *col = end_col + 1;
      } else if (s.pending_col <= end_col && start_col - 1 >= 0) {
        *col = start_col - 1;
      }
    }
  }
  return 0;
}

int CSGCtrl::AdjustGotoRow(int* row) {
  CSGGridInfo& s = *sheet_;
  if (!row) return 1;
  if (*row >= s.num_rows) {
    // Past the last row: the data source, then the application, may add rows.
    const int first_missing = s.num_rows;
    const int wanted = *row - first_missing + 1;
    int found = 0;
    // Example: ten rows and a target of 12 ask for rows 10 to 12 (wanted 3). The control then
    // hears the row count left by the data source and the found count.
    if (s.def_data_source) s.def_data_source->OnRowsRequested(first_missing, wanted, &found);
    OnRowsRequested(GetNumberRows(), wanted, found);
    const int count = GetNumberRows();
    // Rows that nobody added leave the target on the last row. If the pending row is already
    // there, the answer is 1.
    if (*row >= count) {
      *row = count - 1;
      if (s.pending_row == count - 1) return 1;
    }
  }
  if (*row == s.pending_row) return 0;
  if (*row < 0) *row = 0;
  if (s.joins) {
    int start_col = s.pending_col, start_row = *row, end_col = 0, end_row = 0;
    if (GetJoinRange(&start_col, &start_row, &end_col, &end_row) == 0) {
      if (*row > s.pending_row) {
        if (s.pending_row < start_row)
          *row = start_row;
        else if (end_row + 1 < s.num_rows)
          *row = end_row + 1;
      } else if (s.pending_row <= end_row && start_row - 1 >= 0) {
        *row = start_row - 1;
      }
    }
  }
  return 0;
}

// Scrolls so that the pending column shows: to its left edge when it lies left of the view,
// else until it is the last fully visible column (a column wider than the view shows its start).
void CSGCtrl::ScrollToDragCol() {
  CSGGridInfo& s = *sheet_;
  const int pending = s.pending_col;
  if (pending < 0 || pending < s.locked_cols) return;
  if (pending < s.left_col) {
    s.left_col = pending;
    return;
  }
  if (pending == s.left_col) return;
  CalcMaxLeftCol();
  int avail = s.grid_width - s.locked_width;
  // Walks from the pending column back toward left_col until the space overflows. The column after
  // the overflowing one becomes leftmost, so the pending column ends flush right. Example: 100 px,
  // columns of 30, left 0, pending 5: avail goes 70, 40, 10, then -20 at column 2, so left_col
  // becomes 3.
  for (int col = pending; col >= s.left_col; --col) {
    avail -= NavColWidth(s, col);
    if (avail < 0) {
      // The min with pending covers a column wider than the view, which overflows at once. The max
      // keeps this path from ever scrolling back left.
      s.left_col = std::max(s.left_col, std::min({col + 1, pending, s.max_left_col}));
      return;
    }
  }
}

void CSGCtrl::ScrollToDragRow() {
  CSGGridInfo& s = *sheet_;
  const int pending = s.pending_row;
  if (pending < 0 || pending < s.locked_rows) return;
  if (pending < s.top_row) {
    s.top_row = pending;
    return;
  }
  if (pending == s.top_row) return;
  const int avail_height = s.grid_height - s.locked_height;
  if (s.uniform_row_height && s.def_row_height > 0) {
    // Far moves in a uniform sheet need no walk over the rows in between.
    const int fits = std::max(avail_height / s.def_row_height, 1);
    s.top_row = std::max(s.top_row, pending - fits + 1);
    return;
  }
  int avail = avail_height;
  for (int row = pending; row >= s.top_row; --row) {
    avail -= NavRowHeight(s, row);
    if (avail < 0) {
      // Unlike the column case, no maximum top row bounds the result here.
      s.top_row = std::max(s.top_row, std::min(row + 1, pending));
      return;
    }
  }
}

int CSGCtrl::MoveCurrentCol(int kind) {
  const CSGGridInfo& s = *sheet_;
  const int pending = s.pending_col;
  switch (kind) {
    // Kinds 0 and 1 step one column, 2 and 3 page, and 4 and 5 go to the ends. Any other kind does
    // nothing and answers 0.
    case 0:
      return GotoCol(pending - 1);
    case 1:
      return GotoCol(pending + 1);
    case 2:
    case 3: {
      const int dir = kind == 2 ? -1 : 1;
      // The walk starts with the pending column's own width and stops on the first column that
      // overflows. Example: 100 px, columns of 30, pending 5 going right: avail goes 70, 40, 10,
      // then -20 at column 8, which is the target. Step keeps every subtraction at least 1, so the
      // loop always ends.
      int avail = s.grid_width - s.locked_width;
      int col = pending;
      while (true) {
        avail -= Step(NavColWidth(s, col));
        if (avail < 0) break;
        col += dir;
      }
      if (col == pending) col += dir;  // a page moves at least one column
      return GotoCol(col);
    }
    case 4:
      return GotoCol(0);
    case 5:
      return GotoCol(s.num_cols - 1);
    default:
      return 0;
  }
}

int CSGCtrl::MoveCurrentRow(int kind) {
  const CSGGridInfo& s = *sheet_;
  const int pending = s.pending_row;
  switch (kind) {
    case 0:
      return GotoRow(pending - 1);
    case 1:
      return GotoRow(pending + 1);
    case 2:
    case 3: {
      // The last row that still fits a page from the pending row, going up or down.
      const int dir = kind == 2 ? -1 : 1;
      // The pending row's height is taken first, so the target is the last row sharing a page with
      // it. Example: 100 px, rows of 20, pending 10 going down: rows 11 to 14 fit exactly and 15
      // overflows, so the target is 14.
      int avail = s.grid_height - s.locked_height - Step(NavRowHeight(s, pending));
      int row = pending;
      while (true) {
        const int next = row + dir;
        // Going up stops at row 0. Going down has no stop, and a target past the end reaches
        // AdjustGotoRow, which asks for more rows.
        if (next < 0) break;
        avail -= Step(NavRowHeight(s, next));
        if (avail < 0) break;
        row = next;
      }
      if (row == pending) row += dir;  // a page moves at least one row
      return GotoRow(row);
    }
    case 4:
      return GotoRow(0);
    case 5:
      return GotoRow(s.num_rows - 1);
    default:
      return 0;
  }
}

int CSGCtrl::MoveCurrentColBy(int count) { return GotoCol(sheet_->pending_col + count); }
int CSGCtrl::MoveCurrentRowBy(int count) { return GotoRow(sheet_->pending_row + count); }

int CSGCtrl::ClearCurrentCell() {
  CSGGridInfo& s = *sheet_;
  const int col = s.current_col, row = s.current_row;
  // The old blocks are queued for repainting before they are cleared, or their highlight would
  // stay on screen.
  s.multi_select->AddSelectionToRedraw();
  s.multi_select->ClearAll();
  s.current_col = s.current_row = -1;
  // The last values are reset without notification, so the next settle reports the new cell as
  // changed from -1.
  s.last_col = s.last_row = -1;
  s.pending_col = s.pending_row = -1;
  if (col >= 0 && row >= 0) RedrawCell(col, row);
  return 0;
}

// --- scrolling the view ------------------------------------------------------------------------

int CSGCtrl::SetLeftCol(int col) {
  CSGGridInfo& s = *sheet_;
  if (col == s.left_col) return 0;
  CalcMaxLeftCol();
  // The upper bound is kept no lower than the lower one, which std::clamp requires.
  col = std::clamp(col, s.locked_cols, std::max(s.max_left_col, s.locked_cols));
  if (!CanMoveView(s.left_col, s.top_row, col, s.top_row)) return 2;
  // A settle here is not a cell move, so in a selection mode the selection and the current cell
  // stay untouched.
  if (col != s.left_col) {
    s.left_col = col;
    OnMoveFinished();
  }
  return 0;
}

int CSGCtrl::SetTopRow(int row) {
  CSGGridInfo& s = *sheet_;
  if (row == s.top_row) return 0;
  CalcMaxTopRow();
  row = std::clamp(row, s.locked_rows, std::max(s.max_top_row, s.locked_rows));
  if (!CanMoveView(s.left_col, s.top_row, s.left_col, row)) return 2;
  // This settles even when the clamp leaves top_row unchanged. Notifications fire only for values
  // that differ from the last settled ones.
  s.top_row = row;
  OnMoveFinished();
  return 0;
}

int CSGCtrl::MoveLeftCol(int kind) {
  const CSGGridInfo& s = *sheet_;
  if (s.num_cols <= 0) return 1;
  switch (kind) {
    case 0:
      return SetLeftCol(s.left_col - 1);
    case 1:
      return SetLeftCol(s.left_col + 1);
    case 2: {
      // Columns before left_col are added while they fit a view width. The earliest one that fits
      // becomes the new left column, which SetLeftCol still clamps.
      int avail = s.grid_width - s.locked_width;
      int col = s.left_col;
      while (col - 1 >= 0) {
        avail -= NavColWidth(s, col - 1);
        if (avail < 0) break;
        --col;
      }
      return SetLeftCol(col);
    }
    case 3: {
      int avail = s.grid_width - s.locked_width;
      int col = s.left_col;
      while (col < s.num_cols) {
        avail -= NavColWidth(s, col);
        if (avail < 0) break;
        ++col;
      }
      return SetLeftCol(col);
    }
    case 4:
      return SetLeftCol(0);
    case 5:
      return SetLeftCol(s.num_cols - 1);
    default:
      return 0;
  }
}

int CSGCtrl::MoveTopRow(int kind) {
  const CSGGridInfo& s = *sheet_;
  if (s.num_rows <= 0) return 1;
  switch (kind) {
    case 0: {
      int row = s.top_row - 1;
      while (row > 0 && NavRowHeight(s, row) == 0) --row;
      return SetTopRow(std::max(row, 0));
    }
    case 1: {
      int row = s.top_row + 1;
      while (row < s.num_rows - 1 && NavRowHeight(s, row) == 0) ++row;
      return SetTopRow(std::min(row, s.num_rows - 1));
    }
    case 2: {
      int avail = s.grid_height - s.locked_height;
      int row = s.top_row;
      while (row - 1 >= 0) {
        avail -= NavRowHeight(s, row - 1);
        if (avail < 0) break;
        --row;
      }
      return SetTopRow(row);
    }
    case 3: {
      int avail = s.grid_height - s.locked_height;
      int row = s.top_row;
      while (row < s.num_rows) {
        avail -= NavRowHeight(s, row);
        if (avail < 0) break;
        ++row;
      }
      return SetTopRow(std::min(row, s.max_top_row));
    }
    case 4:
      return SetTopRow(0);
    case 5:
      return SetTopRow(s.num_rows - 1);
    default:
      return 0;
  }
}

int CSGCtrl::MoveLeftColBy(int count) { return SetLeftCol(sheet_->left_col + count); }
int CSGCtrl::MoveTopRowBy(int count) { return SetTopRow(sheet_->top_row + count); }

int CSGCtrl::GetCurrentCol() const { return sheet_->current_col; }
int CSGCtrl::GetCurrentRow() const { return sheet_->current_row; }
int CSGCtrl::GetLeftCol() const { return sheet_->left_col; }
int CSGCtrl::GetTopRow() const { return sheet_->top_row; }
int CSGCtrl::GetRightCol() const { return sheet_->right_col; }
int CSGCtrl::GetBottomRow() const { return sheet_->bottom_row; }

// --- the settling step -------------------------------------------------------------------------

void CSGCtrl::OnMoveFinished() {
  CSGGridInfo& s = *sheet_;
  // Read and cleared at once, so a move started from a notification below begins with a clean
  // flag.
  const bool cell_move = settling_cell_move_;
  settling_cell_move_ = 0;

  // 1. The selection hears of a move of the pending cell; the current cell is its anchor.
  if (!s.multi_select_mode || editing_) {
    s.current_col = s.pending_col;
    s.current_row = s.pending_row;
  } else if (cell_move && s.pending_col >= 0 && s.pending_row >= 0) {
    CSGMultiSelect& select = *s.multi_select;
    switch (s.selection_gesture) {
      case 0:
        select.OnKeyMove(s.pending_col, s.pending_row);
        break;
      case 1:
        select.OnLClick(s.pending_col, s.pending_row, s.mouse_flags);
        break;
      case 2:
        select.OnRClick(s.pending_col, s.pending_row, s.mouse_flags);
        break;
      case 3:
        select.OnMouseMove(s.pending_col, s.pending_row, s.mouse_flags);
        break;
      default:
        break;
    }
    int anchor_col, anchor_row;
    if (select.GetOrigin(&anchor_col, &anchor_row) == 0) {
      s.current_col = anchor_col;
      s.current_row = anchor_row;
    } else {
      s.current_col = s.pending_col;
      s.current_row = s.pending_row;
    }
  }

  // 2.-5. The change notifications, in their fixed order.
  const int last_col = s.last_col, last_row = s.last_row;
  const int col = s.current_col, row = s.current_row;
  if (col != last_col) {
    // For each axis the data source hears first, then the control. OnCurrentCellChanged fires once
    // whether the column, the row or both changed.
    if (s.def_data_source) s.def_data_source->OnColChange(last_col, col);
    OnCurrentColChanged(last_col, col);
  }
  if (row != last_row) {
    if (s.def_data_source) s.def_data_source->OnRowChange(last_row, row);
    OnCurrentRowChanged(last_row, row);
  }
  const bool cell_changed = col != last_col || row != last_row;
  if (cell_changed) OnCurrentCellChanged(last_col, col, last_row, row);
  if (s.left_col != s.last_left_col) OnLeftColChanged(s.last_left_col, s.left_col);
  if (s.top_row != s.last_top_row) OnTopRowChanged(s.last_top_row, s.top_row);

  // 6. The find dialog keeps off the new current cell.
  MoveFindDialogOffCell();

  // 7. The cell types of the old and the new current cell.
  auto type_of = [this](int c, int r, CSGCell* cell) {
    GetCell(c, r, cell);
    return cell->IsPropertySet(CSGCell::kCellType) ? GetCellType(cell->GetCellType())
                                                   : GetCellType(0);
  };
  if (cell_changed) {
    CSGCell cell;
    if (last_col >= 0 && last_row >= 0)
      type_of(last_col, last_row, &cell)->OnKillFocus(last_col, last_row, &cell);
    // The old cell loses focus before the new one gains it. A -1 coordinate skips that call.
    if (col >= 0 && row >= 0) type_of(col, row, &cell)->OnSetFocus(col, row, &cell);
  }

  // 8. The windows bring themselves up to date (the cell area scrolls or repaints what moved,
  // the scroll bars report the new view).
  if (s.painting && created_) {
    for (CSGSection* section :
         std::initializer_list<CSGSection*>{grid_.get(), side_hdg_.get(), top_hdg_.get(),
                                            vscroll_.get(), hscroll_.get(), corner_.get()})
      if (section) section->Update();
  }

  // 9. The last values take the current ones.
  s.last_top_row = s.top_row;
  s.last_row = s.current_row;
  s.last_left_col = s.left_col;
  s.last_col = s.current_col;

  // 10. The current cell's type hears that the view or the cell moved.
  if (s.current_col >= 0 && s.current_row >= 0) {
    CSGCell cell;
    type_of(s.current_col, s.current_row, &cell)->OnCellMoved(s.current_col, s.current_row, &cell);
  }
}

// --- selection ---------------------------------------------------------------------------------

int CSGCtrl::SetSelectionMode(int mode) {
  CSGGridInfo& s = *sheet_;
  s.multi_select->AddSelectionToRedraw();
  s.multi_select_mode = mode;
  int object_mode = 0;
  // Mode 0 passes 0. Any other mode picks kWholeRows when row highlighting is on, else 1, and
  // keeps only the kFirstBlockDecides bit of mode.
  if (mode)
    object_mode = (s.highlight_row ? CSGMultiSelect::kWholeRows : 1) |
                  (mode & CSGMultiSelect::kFirstBlockDecides);
  return s.multi_select->SelectMode(object_mode);
}

int CSGCtrl::SetRowHighlight(int flag, int fullWidth) {
  CSGGridInfo& s = *sheet_;
  CSGMultiSelect& select = *s.multi_select;
  const int mode = select.GetSelectMode();
  if (flag) {
    s.highlight_row = 1;
    s.highlight_row_to_edge = fullWidth;
    // Both branches keep the other bits of the present mode and swap between kWholeRows and 1.
    // fullWidth is stored only when highlighting is turned on.
    select.SelectMode((mode | CSGMultiSelect::kWholeRows) & ~1);
  } else {
    s.highlight_row = 0;
    select.SelectMode((mode & ~CSGMultiSelect::kWholeRows) | 1);
  }
  RedrawAll();
  return 0;
}

int CSGCtrl::ClearSelection() {
  CSGGridInfo& s = *sheet_;
  s.multi_select->AddSelectionToRedraw();
  s.multi_select->ClearAll();
  // The next relative move starts from the current cell again.
  s.pending_col = s.current_col;
  s.pending_row = s.current_row;
  return 0;
}

int CSGCtrl::Select(int col, int row) {
  CSGMultiSelect& select = *sheet_->multi_select;
  select.StartBlock(col, row);
  select.EndBlock(col, row);
  RedrawCell(col, row);
  return 0;
}

int CSGCtrl::SelectRange(int firstCol, int firstRow, int lastCol, int lastRow) {
  CSGGridInfo& s = *sheet_;
  // Blocks are made only under these mode bits, but the pending cell moves to the last corner in
  // every mode.
  if (s.multi_select_mode & 3) {
    s.multi_select->StartBlock(firstCol, firstRow);
    s.multi_select->EndBlock(lastCol, lastRow);
  }
  s.pending_col = lastCol;
  s.pending_row = lastRow;
  RedrawRange(firstCol, firstRow, lastCol, lastRow);
  return 0;
}

int CSGCtrl::FirstSelectedCell(int* col, int* row) {
  return sheet_->multi_select->EnumFirstSelected(col, row);
}
int CSGCtrl::NextSelectedCell(int* col, int* row) {
  return sheet_->multi_select->EnumNextSelected(col, row);
}
int CSGCtrl::FirstSelectedBlock(int* firstCol, int* firstRow, int* lastCol, int* lastRow) {
  return sheet_->multi_select->EnumFirstBlock(firstCol, firstRow, lastCol, lastRow);
}
int CSGCtrl::NextSelectedBlock(int* firstCol, int* firstRow, int* lastCol, int* lastRow) {
  return sheet_->multi_select->EnumNextBlock(firstCol, firstRow, lastCol, lastRow);
}
int CSGCtrl::IsCellSelected(int col, int row, int* block) {
  return sheet_->multi_select->IsSelected(col, row, block);
}

// --- repainting --------------------------------------------------------------------------------

void CSGCtrl::HandRangeToCells(int firstCol, int firstRow, int lastCol, int lastRow) {
  constexpr size_t kKept = 64;
  // Keeps the 64 most recent ranges. Example: at 64 entries one is erased, leaving 63, and the
  // push makes 64 again.
  if (redrawn_ranges_.size() >= kKept)
    redrawn_ranges_.erase(redrawn_ranges_.begin(),
                          redrawn_ranges_.begin() + (redrawn_ranges_.size() - kKept + 1));
  // The rect holds cell coordinates, with columns along x and rows along y. It is recorded even
  // when nothing is painted.
  redrawn_ranges_.push_back(QRect(QPoint(firstCol, firstRow), QPoint(lastCol, lastRow)));
  if (!grid_ || !created_ || !sheet_->painting) return;
  QRect rect;
  // If GetRangeRect fails or gives an invalid rect, the whole cell window is repainted instead.
  if (GetRangeRect(firstCol, firstRow, lastCol, lastRow, &rect) == 0 && rect.isValid())
    grid_->update(rect.intersected(grid_->rect()));
  else
    grid_->update();
}

int CSGCtrl::RedrawAll() {
  UpdateComponents();
  return 0;
}

int CSGCtrl::RedrawCell(int col, int row) {
  // The column is tested first, so (-1, -1) repaints only the side heading, and repaint paints at
  // once.
  if (col < 0) {
    if (side_hdg_) side_hdg_->repaint();
    return 0;
  }
  if (row < 0) {
    if (top_hdg_) top_hdg_->repaint();
    return 0;
  }
  HandRangeToCells(col, row, col, row);
  return 0;
}

int CSGCtrl::RedrawCol(int col) {
  // The max keeps the range on row 0 of an empty sheet, so it is never reversed.
  HandRangeToCells(col, 0, col, std::max(sheet_->num_rows - 1, 0));
  return 0;
}

int CSGCtrl::RedrawRow(int row) {
  HandRangeToCells(0, row, std::max(sheet_->num_cols - 1, 0), row);
  return 0;
}

int CSGCtrl::RedrawRange(int firstCol, int firstRow, int lastCol, int lastRow) {
  HandRangeToCells(firstCol, firstRow, lastCol, lastRow);
  return 0;
}

void CSGCtrl::SetGridRedrawFlag() {
  HandRangeToCells(0, 0, std::max(sheet_->num_cols - 1, 0), std::max(sheet_->num_rows - 1, 0));
}

void CSGCtrl::DrawThickFocusFrame(QPainter* dc, const QRect& rect) {
  if (!dc) return;
  CSGGridInfo& s = *sheet_;
  CSGMultiSelect& select = *s.multi_select;
  // A QRect's right and bottom already are its last pixels.
  QRect frame = rect;
  bool open_left = false, open_top = false;
  const int blocks = select.GetNumberBlocks();
  // Only with exactly one block in a block mode does the frame span that block instead of the
  // given rect.
  if ((s.multi_select_mode & 3) && blocks == 1) {
    int left, top, right, bottom;
    select.EnumFirstBlock(&left, &top, &right, &bottom);
    QRect range;
    GetRangeRect(left, top, right, bottom, &range);
    frame = range;
    // A block that begins out of view to the left or above leaves that side open.
    open_left = left >= s.locked_cols && left < s.left_col;
    open_top = top >= s.locked_rows && top < s.top_row;
  }
  dc->save();
  dc->setBrush(Qt::NoBrush);
  // The right and bottom lines are always drawn; left and top are drawn only when that side is not
  // open.
  auto draw = [&](const QRect& r, const QColor& color) {
    dc->setPen(QPen(color, 1));
    dc->drawLine(r.topRight(), r.bottomRight());
    dc->drawLine(r.bottomLeft(), r.bottomRight());
    if (!open_left) dc->drawLine(r.topLeft(), r.bottomLeft());
    if (!open_top) dc->drawLine(r.topLeft(), r.topRight());
  };
  draw(frame, Qt::black);
  draw(frame.adjusted(1, 1, -1, -1), Qt::white);
  // The third, innermost frame is drawn only when there is no more than one block.
  if (blocks <= 1) draw(frame.adjusted(2, 2, -2, -2), Qt::black);
  // The handle at the bottom-right corner.
  const QRect handle(frame.right() - 3, frame.bottom() - 3, 6, 6);
  dc->setPen(QPen(Qt::white, 1));
  dc->drawRect(handle);
  dc->setPen(QPen(QColor(120, 120, 120), 1));
  dc->drawRect(handle.adjusted(1, 1, -1, -1));
  dc->restore();
}
