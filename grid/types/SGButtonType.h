// The push-button cell type: a cell drawn as a button that looks pressed while the left button
// is held down on it. It reports 2 when the button goes down on the cell, 3 when it comes up,
// and 1 for a click: a release over the pressed cell while it still looks pressed, or Enter.
//
// The grid window hands the release to the cell type that took the press, whatever cell the
// mouse is over then; a release over another cell ends the press without a click.
//
// Extended style 0x10: the current cell shows no focus frame.
#pragma once

#include "grid/types/SGCellType.h"

class CSGButtonType : public CSGCellType {
 public:
  static constexpr int kNoFocusFrame = 0x10;
  enum : int { kClicked = 1, kDown = 2, kUp = 3 };

  CSGButtonType();

  void OnDraw(QPainter* dc, const QRect& rect, int col, int row, CSGCell* cell, int selected,
              int current) override;
  int DrawFocusRect(QPainter* dc, QRect* rect, int col, int row) override;
  int OnLeftClick(int col, int row, int updn, const QRect& rect, const QPoint& point) override;
  int OnDoubleClick(int col, int row, const QRect& rect, const QPoint& point) override;
  int OnChar(int col, int row, int* character) override;
  int OnMouseMove(int col, int row, const QPoint& point, unsigned keyFlags) override;
  void OnKillFocus(int col, int row, CSGCell* cell) override;

  int IsPressed() const { return pressed_; }

 private:
  void Redraw();

  int pressed_ = 0;
  int pressed_col_ = -1, pressed_row_ = -1;
  QRect button_rect_;
};
