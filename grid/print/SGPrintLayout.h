// The page layout of a print run of the grid: which columns and rows go on which page. It
// follows the control's active sheet; the pagination arrives with printing.
#pragma once

class CSGCtrl;
class CSGGridInfo;

class CSGPrintLayout {
 public:
  virtual ~CSGPrintLayout() = default;
  void SetCtrl(CSGCtrl* ctrl) { ctrl_ = ctrl; }
  void SetSheet(CSGGridInfo* sheet) { sheet_ = sheet; }
  CSGGridInfo* Sheet() const { return sheet_; }

 private:
  CSGCtrl* ctrl_ = nullptr;
  CSGGridInfo* sheet_ = nullptr;
};
