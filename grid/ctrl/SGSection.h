// What every component window of the grid shares: the control it belongs to, the active sheet
// it shows, and its section number in the notifications (1 cells, 2 column headings, 3 row
// headings, 4 corner button, 7 sheet-tab bar).
#pragma once

class CSGCtrl;
class CSGGridInfo;

class CSGSection {
 public:
  explicit CSGSection(int section) : section_(section) {}
  virtual ~CSGSection() = default;

  void SetCtrl(CSGCtrl* ctrl) { ctrl_ = ctrl; }
  CSGCtrl* Ctrl() const { return ctrl_; }
  void SetSheet(CSGGridInfo* sheet) { sheet_ = sheet; }
  CSGGridInfo* Sheet() const { return sheet_; }
  int Section() const { return section_; }

  // Brings the window up to date with its sheet and repaints it.
  virtual void Update() {}

 private:
  CSGCtrl* ctrl_ = nullptr;
  CSGGridInfo* sheet_ = nullptr;
  int section_;
};
