// The selection of a sheet: a list of blocks of cells in the order they were made. Each block
// either selects or deselects its cells; for a cell in several blocks the last block decides (or
// the first, with the precedence bit). The control tells it of every move of the current cell
// with the kind of input that caused it, and the cell window asks it which cells are selected.
// Results: 0 done, 1 nothing (no block, end of an enumeration).
#pragma once

#include <Qt>
#include <functional>
#include <vector>

class CSGGridContext;

class CSGMultiSelect {
 public:
  // Mode bits: every block spans whole rows; the first containing block decides a cell.
  static constexpr int kWholeRows = 0x2;
  static constexpr int kFirstBlockDecides = 0x10;
  // Key bits of a mouse gesture's flags.
  static constexpr unsigned kShiftFlag = 0x4;
  static constexpr unsigned kCtrlFlag = 0x8;

  struct Block {
    int anchor_col = 0, move_col = 0, anchor_row = 0, move_row = 0;
    int left = 0, right = 0, top = 0, bottom = 0;
    int selected = 1;
  };

  CSGMultiSelect() = default;
  CSGMultiSelect(const CSGMultiSelect&) = delete;
  CSGMultiSelect& operator=(const CSGMultiSelect&) = delete;
  virtual ~CSGMultiSelect() = default;

  virtual int ClearAll();
  // Starts a block at the cell and makes it the one being extended.
  virtual int StartBlock(int col, int row);
  // Moves the moving corner of the block being extended to the cell; 1 when none is.
  virtual int EndBlock(int col, int row);
  // The input rules: `flags` are the mouse gesture's key bits (kShiftFlag, kCtrlFlag).
  virtual int OnLClick(int col, int row, unsigned flags);
  virtual int OnRClick(int col, int row, unsigned flags);
  // A keyboard move: reads Shift and Ctrl from KeyState().
  virtual int OnKeyMove(int col, int row);
  virtual int OnMouseMove(int col, int row, unsigned flags);
  virtual int ToggleCell(int col, int row);
  virtual int GetOrigin(int* col, int* row);
  virtual int GetCurrentBlock(int* left, int* top, int* right, int* bottom);
  virtual int GetTotalRange(int* left, int* top, int* right, int* bottom);
  virtual int GetNumberBlocks() const { return int(blocks_.size()); }
  // Whether the cell is selected; `block` gets the index of the deciding block (-1 for none).
  virtual int IsSelected(int col, int row, int* block);
  virtual int IsColSelected(int col);
  virtual int IsRowSelected(int row);
  // Clears the selection and sets the mode.
  virtual int SelectMode(int mode);
  virtual int GetSelectMode() const { return mode_; }
  // Every selected cell, row by row (in mode 2 one cell a row, at the left edge). Without blocks
  // the current cell alone.
  virtual int EnumFirstSelected(int* col, int* row);
  virtual int EnumNextSelected(int* col, int* row);
  // Every block in the order it was made, selected or not.
  virtual int EnumFirstBlock(int* left, int* top, int* right, int* bottom);
  virtual int EnumNextBlock(int* left, int* top, int* right, int* bottom);
  // Hands the range covering all blocks to the cell area for repainting.
  virtual void AddSelectionToRedraw();

  void SetCtrl(CSGGridContext* ctrl) { ctrl_ = ctrl; }
  CSGGridContext* GetCtrl() const { return ctrl_; }
  const std::vector<Block>& Blocks() const { return blocks_; }

  // The keyboard modifiers that keyboard moves read: the application's, unless a source was set
  // (tests and embedders inject their own; an empty function restores the application's).
  static Qt::KeyboardModifiers KeyState();
  static void SetKeyStateSource(std::function<Qt::KeyboardModifiers()> source);

 private:
  // Normalised edges of a block from its corners; whole rows span every column.
  void Normalise(Block* block) const;
  void Changed(const Block& block);
  void ClearWithRedraw();
  // Extends the block being built, or starts one when none is.
  void Extend(int col, int row);

  CSGGridContext* ctrl_ = nullptr;
  std::vector<Block> blocks_;
  int current_ = -1;  // index of the block being extended
  int building_ = 0;
  int anchor_col_ = -1, anchor_row_ = -1;
  int mode_ = 0;
  int changed_ = 0;
  int click_col_ = -1, click_row_ = -1;
  // Enumeration: the range walked, the position, and the next block.
  int walk_left_ = 0, walk_top_ = 0, walk_right_ = -1, walk_bottom_ = -1;
  int walk_col_ = 0, walk_row_ = 0;
  int enumerating_ = 0;
  int block_index_ = 0;
};
