/*
 * Tests the push-button cell type through a NotifyGrid that records each notification as a string.
 * Every case builds a fresh ButtonSheet, presses cell (1, 1), may drag, releases, and compares the
 * recorded strings and the pressed state. A release counts as a click only when the mouse ends
 * over the button without having stayed outside. A move that leaves and comes back in still
 * counts. Enter through OnChar, moves without the left button, and focus loss are checked
 * separately.
 */
#include <gtest/gtest.h>

#include "CellTypeTestSupport.h"
#include "grid/types/SGButtonType.h"

namespace {

using celltypetest::NotifyGrid;

// A push-button type registered with a sheet of 3 columns and 3 rows; the button is cell (1, 1).
struct ButtonSheet {
  // The button is registered so its notifications reach grid.notes, and (1, 1) is made current
  // because Enter acts on the current cell.
  ButtonSheet() : grid(3, 3) {
    grid.AddCellType(&button);
    grid.SetCurrent(1, 1);
  }
  // An updn of 1 is the press, given the button cell's own rectangle and its centre.
  int Press() { return button.OnLeftClick(1, 1, 1, kRect, kRect.center()); }
  // The release arrives at the type that took the press, with the cell the mouse is over.
  int Release(int col, int row) {
    const QRect r = NotifyGrid::CellAt(col, row);
    // An updn of 0 is the release; its cell may differ from the pressed one, as in the (2, 2)
    // cases.
    return button.OnLeftClick(col, row, 0, r, r.center());
  }
  void Drag(const QPoint& to) { button.OnMouseMove(1, 1, to, Qt::LeftButton); }
  // Static so the case table can use kRect.center() before any sheet exists.
  static inline const QRect kRect = NotifyGrid::CellAt(1, 1);
  CSGButtonType button;
  NotifyGrid grid;
};

TEST(SGButtonType, PressAndReleaseMessages) {
  const QPoint outside = NotifyGrid::CellAt(2, 2).center();
  struct Case {
    const char* what;
    std::vector<QPoint> drags;
    int release_col, release_row;
    QStringList notes;
  };
  const QStringList click = {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("1")};
  const QStringList no_click = {QStringLiteral("2"), QStringLiteral("3")};
  const Case cases[] = {
      {"press and release inside", {}, 1, 1, click},
      {"dragged out and released", {outside}, 2, 2, no_click},
      {"dragged out and released over the button", {outside}, 1, 1, no_click},
      {"dragged out and back in", {outside, ButtonSheet::kRect.center()}, 1, 1, click},
      {"released over another cell", {}, 2, 2, no_click},
  };
  // A new sheet for each case keeps notes and the pressed state from carrying over.
  for (const Case& c : cases) {
    ButtonSheet sheet;
    EXPECT_EQ(sheet.Press(), 1);
    EXPECT_EQ(sheet.button.IsPressed(), 1);
    for (const QPoint& to : c.drags) sheet.Drag(to);
    // The release returns 1 even when it produces no click.
    EXPECT_EQ(sheet.Release(c.release_col, c.release_row), 1);
    EXPECT_EQ(sheet.grid.notes, c.notes) << c.what;
    EXPECT_EQ(sheet.button.IsPressed(), 0) << c.what;
  }
}

TEST(SGButtonType, EnterClicksTheCurrentCellAlone) {
  ButtonSheet sheet;
  // 13 is the carriage return sent by Enter.
  int character = 13;
  EXPECT_EQ(sheet.button.OnChar(1, 1, &character), 1);
  character = 'a';
  EXPECT_EQ(sheet.button.OnChar(1, 1, &character), 0);
  // Only the Enter produced a note; the 'a' returned 0 and added none.
  EXPECT_EQ(sheet.grid.notes, QStringList({QStringLiteral("1")}));
  EXPECT_EQ(sheet.grid.Calls(QStringLiteral("OnCellTypeNotify")),
            QStringList({QStringLiteral("OnCellTypeNotify(4, 1, 1, 1, 0)")}));
}

TEST(SGButtonType, MovesWithoutTheButtonAndFocusLossEndThePressedLook) {
  ButtonSheet sheet;
  sheet.Press();
  // A move with no button held returns 0 and keeps the pressed look.
  EXPECT_EQ(sheet.button.OnMouseMove(1, 1, NotifyGrid::CellAt(2, 2).center(), 0), 0);
  EXPECT_EQ(sheet.button.IsPressed(), 1);
  sheet.button.OnKillFocus(1, 1, nullptr);
  EXPECT_EQ(sheet.button.IsPressed(), 0);
}

}  // namespace
