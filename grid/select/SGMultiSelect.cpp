/*
 * Keeps a sheet's selection as an ordered list of blocks, each with an anchor and a moving corner
 * from which Normalise derives its edges. The input handlers turn clicks, key moves and drags into
 * StartBlock, EndBlock and clears, and EndBlock reports each change and repaints only what moved.
 * Cell, column and row queries scan the blocks, letting the last containing block decide (or the
 * first, under kFirstBlockDecides). Both enumerations keep their position in members, so their
 * First call must come before the matching Next calls, and ClearAll ends a walk in progress.
 */
#include "grid/select/SGMultiSelect.h"

#include <QGuiApplication>
#include <algorithm>

#include "grid/cells/SGGridContext.h"

namespace {

// A function-local static shared by every instance; while it is empty, KeyState falls back to the
// application's modifiers.
std::function<Qt::KeyboardModifiers()>& KeySource() {
  static std::function<Qt::KeyboardModifiers()> source;
  return source;
}

// Inclusive on all four edges, which must already be normalised.
bool Contains(const CSGMultiSelect::Block& block, int col, int row) {
  return col >= block.left && col <= block.right && row >= block.top && row <= block.bottom;
}

}  // namespace

Qt::KeyboardModifiers CSGMultiSelect::KeyState() {
  if (KeySource()) return KeySource()();
  return QGuiApplication::keyboardModifiers();
}

void CSGMultiSelect::SetKeyStateSource(std::function<Qt::KeyboardModifiers()> source) {
  KeySource() = std::move(source);
}

// Anchor (5,3) and moving corner (2,7) give left 2, right 5, top 3, bottom 7. In whole-rows mode
// the columns become 0 to the last column, or 0 when there is no control or no columns.
void CSGMultiSelect::Normalise(Block* block) const {
  block->left = std::min(block->anchor_col, block->move_col);
  block->right = std::max(block->anchor_col, block->move_col);
  block->top = std::min(block->anchor_row, block->move_row);
  block->bottom = std::max(block->anchor_row, block->move_row);
  if (mode_ & kWholeRows) {
    // A whole row ends at the last column that exists.
    block->left = 0;
    block->right = ctrl_ ? std::max(0, ctrl_->GetNumberCols() - 1) : 0;
  }
}

void CSGMultiSelect::Changed(const Block& block) {
  if (ctrl_)
    ctrl_->OnSelectionChanged(block.right, block.top, block.left, block.bottom,
                              int(blocks_.size()));
}

// Also resets the enumeration state, so a walk in progress reports nothing more.
int CSGMultiSelect::ClearAll() {
  blocks_.clear();
  current_ = -1;
  building_ = 0;
  anchor_col_ = anchor_row_ = -1;
  changed_ = 0;
  click_col_ = click_row_ = -1;
  enumerating_ = 0;
  block_index_ = 0;
  return 0;
}

// Earlier blocks are kept. The new block is last, so by default it decides every cell it overlaps.
int CSGMultiSelect::StartBlock(int col, int row) {
  anchor_col_ = col;
  anchor_row_ = row;
  Block block;
  block.anchor_col = block.move_col = col;
  block.anchor_row = block.move_row = row;
  block.selected = 1;
  Normalise(&block);
  blocks_.push_back(block);
  current_ = int(blocks_.size()) - 1;
  building_ = 1;
  changed_ = 1;
  Changed(block);
  return 0;
}

// Returns 1 when no block is being built, and Extend then starts one instead.
int CSGMultiSelect::EndBlock(int col, int row) {
  if (!building_ || current_ < 0 || current_ >= int(blocks_.size())) return 1;
  Block& block = blocks_[current_];
  const Block old = block;
  block.move_col = col;
  block.move_row = row;
  Normalise(&block);
  block.selected = 1;
  changed_ = 0;
  const Block now = block;
  Changed(now);
  if (!ctrl_) return 0;
  // Only the strips between the old and the new moving corner changed.
  ctrl_->RedrawRange(std::min(old.left, now.left), std::min(old.move_row, now.move_row),
                     std::max(old.right, now.right), std::max(old.move_row, now.move_row));
  ctrl_->RedrawRange(std::min(old.move_col, now.move_col), std::min(old.top, now.top),
                     std::max(old.move_col, now.move_col), std::max(old.bottom, now.bottom));
  return 0;
}

// The repaint must be queued before the clear, because AddSelectionToRedraw measures blocks_.
void CSGMultiSelect::ClearWithRedraw() {
  AddSelectionToRedraw();
  ClearAll();
}

void CSGMultiSelect::Extend(int col, int row) {
  if (EndBlock(col, row) != 0) StartBlock(col, row);
}

int CSGMultiSelect::OnLClick(int col, int row, unsigned flags) {
  // Ctrl is tested first, so Ctrl+Shift adds a new block rather than extending.
  if (flags & kCtrlFlag) {
    StartBlock(col, row);
  } else if (flags & kShiftFlag) {
    Extend(col, row);
  } else {
    ClearWithRedraw();
    StartBlock(col, row);
  }
  click_col_ = col;
  click_row_ = row;
  return 0;
}

int CSGMultiSelect::OnRClick(int col, int row, unsigned) {
  // A right click inside the selection leaves it as it is.
  if (IsSelected(col, row, nullptr)) return 0;
  ClearWithRedraw();
  StartBlock(col, row);
  return 0;
}

// A key move always acts, also onto the cell clicked last: a move back to it must move the
// selection there, not leave the block where it was.
int CSGMultiSelect::OnKeyMove(int col, int row) {
  const Qt::KeyboardModifiers keys = KeyState();
  if (keys & Qt::ShiftModifier) {
    Extend(col, row);
  } else {
    if (!(keys & Qt::ControlModifier)) ClearWithRedraw();
    StartBlock(col, row);
  }
  // A key move forgets the last clicked cell.
  click_col_ = click_row_ = -1;
  return 0;
}

// A drag back onto the cell it started from shrinks the block to that cell again.
int CSGMultiSelect::OnMouseMove(int col, int row, unsigned) {
  Extend(col, row);
  return 0;
}

// A one-cell block sitting exactly on the cell is flipped in place, so repeated toggles reuse it
// rather than piling up blocks.
int CSGMultiSelect::ToggleCell(int col, int row) {
  for (Block& block : blocks_) {
    if (block.left == col && block.right == col && block.top == row && block.bottom == row) {
      block.selected = block.selected ? 0 : 1;
      if (ctrl_) ctrl_->RedrawCell(col, row);
      return 0;
    }
  }
  // Otherwise a new one-cell block inverts the cell's present state, and being last it decides
  // that cell by default.
  const int was = IsSelected(col, row, nullptr);
  Block block;
  block.anchor_col = block.move_col = col;
  block.anchor_row = block.move_row = row;
  Normalise(&block);
  block.selected = was ? 0 : 1;
  blocks_.push_back(block);
  if (ctrl_) ctrl_->RedrawRange(block.left, block.top, block.right, block.bottom);
  return 0;
}

int CSGMultiSelect::GetOrigin(int* col, int* row) {
  if (!building_) return 1;
  if (col) *col = anchor_col_;
  if (row) *row = anchor_row_;
  return 0;
}

int CSGMultiSelect::GetCurrentBlock(int* left, int* top, int* right, int* bottom) {
  if (!building_ || current_ < 0 || current_ >= int(blocks_.size())) return 1;
  const Block& block = blocks_[current_];
  if (left) *left = block.left;
  if (top) *top = block.top;
  if (right) *right = block.right;
  if (bottom) *bottom = block.bottom;
  return 0;
}

// The bounding box of all blocks, including deselecting ones; it returns 1 when there are none.
int CSGMultiSelect::GetTotalRange(int* left, int* top, int* right, int* bottom) {
  if (blocks_.empty()) return 1;
  int l = blocks_.front().left, t = blocks_.front().top;
  int r = blocks_.front().right, b = blocks_.front().bottom;
  for (const Block& block : blocks_) {
    l = std::min(l, block.left);
    t = std::min(t, block.top);
    r = std::max(r, block.right);
    b = std::max(b, block.bottom);
  }
  if (left) *left = l;
  if (top) *top = t;
  if (right) *right = r;
  if (bottom) *bottom = b;
  return 0;
}

// Block 0 selecting (0,0)-(2,2) and block 1 deselecting (1,1) leave (1,1) unselected; with
// kFirstBlockDecides block 0 decides and it is selected.
int CSGMultiSelect::IsSelected(int col, int row, int* block) {
  int result = 0, deciding = -1;
  for (int i = 0; i < int(blocks_.size()); ++i) {
    if (!Contains(blocks_[i], col, row)) continue;
    result = blocks_[i].selected;
    deciding = i;
    if (mode_ & kFirstBlockDecides) break;
  }
  if (block) *block = deciding;
  return result;
}

// Reports the deciding state of blocks that overlap the column, not whether every cell in the
// column is selected.
int CSGMultiSelect::IsColSelected(int col) {
  int result = 0;
  for (const Block& block : blocks_) {
    // Whole-row blocks cover every column.
    if (!(mode_ & kWholeRows) && (col < block.left || col > block.right)) continue;
    result = block.selected;
    if (mode_ & kFirstBlockDecides) break;
  }
  return result;
}

int CSGMultiSelect::IsRowSelected(int row) {
  int result = 0;
  for (const Block& block : blocks_) {
    if (row < block.top || row > block.bottom) continue;
    result = block.selected;
    if (mode_ & kFirstBlockDecides) break;
  }
  return result;
}

int CSGMultiSelect::SelectMode(int mode) {
  ClearAll();
  mode_ = mode;
  return 0;
}

int CSGMultiSelect::EnumFirstSelected(int* col, int* row) {
  enumerating_ = 0;
  if (blocks_.empty()) {
    const int current_col = ctrl_ ? ctrl_->GetCurrentCol() : -1;
    const int current_row = ctrl_ ? ctrl_->GetCurrentRow() : -1;
    // No current cell: nothing is selected.
    if (current_col < 0 || current_row < 0) return 1;
    if (col) *col = current_col;
    if (row) *row = current_row;
    return 0;
  }
  // The walk range also covers the current cell, but each cell is still returned only when
  // IsSelected says so.
  GetTotalRange(&walk_left_, &walk_top_, &walk_right_, &walk_bottom_);
  if (ctrl_ && ctrl_->GetCurrentCol() >= 0 && ctrl_->GetCurrentRow() >= 0) {
    walk_left_ = std::min(walk_left_, ctrl_->GetCurrentCol());
    walk_right_ = std::max(walk_right_, ctrl_->GetCurrentCol());
    walk_top_ = std::min(walk_top_, ctrl_->GetCurrentRow());
    walk_bottom_ = std::max(walk_bottom_, ctrl_->GetCurrentRow());
  }
  walk_col_ = walk_left_;
  walk_row_ = walk_top_;
  enumerating_ = 1;
  return EnumNextSelected(col, row);
}

int CSGMultiSelect::EnumNextSelected(int* col, int* row) {
  if (!enumerating_) return 1;
  // This is an exact comparison, so kWholeRows combined with kFirstBlockDecides walks every column
  // of each row.
  const bool one_a_row = mode_ == kWholeRows;
  while (walk_row_ <= walk_bottom_) {
    if (one_a_row) {
      const int r = walk_row_++;
      if (IsSelected(walk_left_, r, nullptr)) {
        if (col) *col = walk_left_;
        if (row) *row = r;
        return 0;
      }
      continue;
    }
    // walk_col_ persists between calls, so the next call resumes just after the cell returned
    // last.
    while (walk_col_ <= walk_right_) {
      const int c = walk_col_++;
      if (IsSelected(c, walk_row_, nullptr)) {
        if (col) *col = c;
        if (row) *row = walk_row_;
        return 0;
      }
    }
    walk_col_ = walk_left_;
    ++walk_row_;
  }
  enumerating_ = 0;
  return 1;
}

int CSGMultiSelect::EnumFirstBlock(int* left, int* top, int* right, int* bottom) {
  block_index_ = 0;
  return EnumNextBlock(left, top, right, bottom);
}

int CSGMultiSelect::EnumNextBlock(int* left, int* top, int* right, int* bottom) {
  // The index persists between calls, and a cleared list makes the next call return 1.
  if (block_index_ < 0 || block_index_ >= int(blocks_.size())) return 1;
  const Block& block = blocks_[block_index_++];
  if (left) *left = block.left;
  if (top) *top = block.top;
  if (right) *right = block.right;
  if (bottom) *bottom = block.bottom;
  return 0;
}

void CSGMultiSelect::AddSelectionToRedraw() {
  int left, top, right, bottom;
  if (ctrl_ && GetTotalRange(&left, &top, &right, &bottom) == 0)
    ctrl_->RedrawRange(left, top, right, bottom);
}
