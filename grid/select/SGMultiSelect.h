// The selection of a sheet: a list of blocks of cells. The control and its windows ask it which
// cells are selected; until block selection is built it holds no block, and the enumeration
// answers the current cell only.
#pragma once

class CSGCtrl;

class CSGMultiSelect {
 public:
  CSGMultiSelect() = default;
  CSGMultiSelect(const CSGMultiSelect&) = delete;
  CSGMultiSelect& operator=(const CSGMultiSelect&) = delete;
  virtual ~CSGMultiSelect() = default;

  virtual int ClearAll() { return 0; }
  virtual int StartBlock(int col, int row) {
    (void)col;
    (void)row;
    return 1;
  }
  virtual int EndBlock(int col, int row) {
    (void)col;
    (void)row;
    return 1;
  }
  virtual int SelectMode(int mode) {
    mode_ = mode;
    return 0;
  }
  virtual int GetSelectMode() const { return mode_; }
  // Whether the cell lies in a selected block (the block's index in `block`).
  virtual int IsSelected(int col, int row, int* block) {
    (void)col;
    (void)row;
    if (block) *block = -1;
    return 0;
  }
  virtual int GetNumberBlocks() const { return 0; }

  void SetCtrl(CSGCtrl* ctrl) { ctrl_ = ctrl; }
  CSGCtrl* GetCtrl() const { return ctrl_; }

 private:
  CSGCtrl* ctrl_ = nullptr;
  int mode_ = 0;
};
