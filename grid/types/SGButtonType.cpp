/*
 * Draws a push-button cell and turns mouse and key input on it into notifications. A left press
 * records the cell and its rectangle. A move with the button held toggles the pressed look as the
 * pointer leaves or re-enters that rectangle. The release reports a click only when it comes on
 * the same cell while still pressed. Drawing tries the theme first and falls back to a bevel from
 * the cell's border style; both read pressed_ together with whether the cell is current.
 */
#include "grid/types/SGButtonType.h"

#include <QPainter>

#include "grid/cells/SGCell.h"
#include "grid/cells/SGGridContext.h"
#include "grid/theme/SGXPThemes.h"

namespace {

// The theme part of a push button, and the state it takes while held down.
constexpr int kThemePushButton = 0x8000;
constexpr int kThemePressed = 8;

}  // namespace

// A button's caption stays on the button.
CSGButtonType::CSGButtonType() { overflow_ = 0; }

void CSGButtonType::OnDraw(QPainter* dc, const QRect& rect, int col, int row, CSGCell* cell,
                           int selected, int current) {
  if (!dc || !cell) return;
  if (!theme_fixed_) theme_on_ = cell->UseThemes();
  // pressed_ is one flag on this type object; only the current cell takes the down look from it.
  const bool down = pressed_ && current;
  if (theme_on_ && SGXPThemes::UseThemes()) {
    QWidget* window = GetCtrl() ? GetCtrl()->CellArea() : nullptr;
    const int state = down ? kThemePressed : SGXPThemes::StateFromFlags(selected, current);
    QRect content = rect;
    // DrawEdge answers false when theming is off or the table has no entry for 0x8000 | state, and
    // the plain bevel below is then drawn.
    if (SGXPThemes::DrawEdge(window, dc, kThemePushButton, state, rect, 0x2000, 0x0F, &content)) {
      cell->SetThemeKind(kThemePushButton);
      DrawText(dc, content, 0, col, row, cell, selected, current);
      return;
    }
  }
  // The bevel border goes on a copy, so the cell passed in keeps its own border; the text is still
  // drawn from the original.
  CSGCell look(*cell);
  look.SetBorder(down ? 0x1000 : 0x2000);
  QRect inner = rect;
  DrawBorder(dc, rect, &inner, &look);
  DrawText(dc, inner, 0, col, row, cell, selected, current);
}

// With extended style 0x10 the current cell's focus frame is left out: answering "drawn" keeps
// the control from drawing its dotted frame.
int CSGButtonType::DrawFocusRect(QPainter*, QRect*, int col, int row) {
  if (!GetCtrl()) return 0;
  CSGCell cell;
  GetCtrl()->GetCell(col, row, &cell);
  return (cell.GetCellTypeEx() & kNoFocusFrame) ? 1 : 0;
}

int CSGButtonType::OnLeftClick(int col, int row, int updn, const QRect& rect, const QPoint&) {
  if (updn) {
    Notify(GetID(), col, row, kDown, 0);
    pressed_ = 1;
    pressed_col_ = col;
    pressed_row_ = row;
    button_rect_ = rect;
  } else {
    Notify(GetID(), col, row, kUp, 0);
    // Example: press on (2,5), drag off the button (pressed_ becomes 0) and release there: only
    // kUp is sent. Drag back before releasing and pressed_ is 1 again, so kClicked follows kUp.
    if (pressed_ && col == pressed_col_ && row == pressed_row_)
      Notify(GetID(), col, row, kClicked, 0);
    pressed_ = 0;
    button_rect_ = QRect();  // a later drag with the button held presses nothing
  }
  // Repaints the recorded pressed cell, not (col, row), so the button that was down is the one
  // redrawn.
  Redraw();
  return 1;
}

int CSGButtonType::OnDoubleClick(int col, int row, const QRect& rect, const QPoint& point) {
  // A double click counts as another press; the release that follows completes it.
  return OnLeftClick(col, row, 1, rect, point);
}

int CSGButtonType::OnChar(int, int, int* character) {
  // Only Enter (13) clicks, and it is reported for the grid's current cell, not for col and row.
  if (!character || *character != 13) return 0;
  if (CSGGridContext* ctrl = GetCtrl())
    Notify(GetID(), ctrl->GetCurrentCol(), ctrl->GetCurrentRow(), kClicked, 0);
  return 1;
}

int CSGButtonType::OnMouseMove(int, int, const QPoint& point, unsigned keyFlags) {
  // With no left button held there is no press to follow; 0 leaves the move to the grid.
  if (!(keyFlags & Qt::LeftButton)) return 0;
  // button_rect_ is empty after a release, so no point is inside it then.
  if (button_rect_.contains(point)) {
    if (!pressed_) {
      pressed_ = 1;
      Redraw();
    }
    return 1;
  }
  if (pressed_) {
    pressed_ = 0;
    Redraw();
  }
  return 0;
}

void CSGButtonType::OnKillFocus(int, int, CSGCell*) { pressed_ = 0; }

void CSGButtonType::Redraw() {
  if (GetCtrl() && pressed_col_ != -1) GetCtrl()->RedrawCell(pressed_col_, pressed_row_);
}
