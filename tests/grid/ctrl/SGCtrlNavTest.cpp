// Moves of the current cell, scrolling and the settling step's notifications, on a control whose
// cell area is 300 x 200 pixels.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <functional>

#include "GridTestSupport.h"
#include "grid/ctrl/SGCtrl.h"
#include "grid/data/SGMem.h"
#include "grid/select/SGMultiSelect.h"
#include "grid/sheet/SGGridInfo.h"

namespace {

using gridtest::RecordingGrid;

// A memory source that logs the moves it is asked about and can refuse them.
class NavSource : public CSGMem {
 public:
  // Null until the fixture points it at the control's log; the notification overrides below write
  // through it without a check, so it must be set before any move.
  QStringList* log = nullptr;
  // Returned unchanged by CanMove for every move, whatever the cells; 0 makes GotoCell and GotoCol
  // return 2 and leave the current cell where it was.
  int can_move = 1;
  int CanMove(int oldCol, int oldRow, int newCol, int newRow) override {
    (void)oldCol, (void)oldRow, (void)newCol, (void)newRow;
    return can_move;
  }
  void OnColChange(int oldCol, int newCol) override {
    *log << QStringLiteral("ds.OnColChange(%1, %2)").arg(oldCol).arg(newCol);
  }
  void OnRowChange(int oldRow, int newRow) override {
    *log << QStringLiteral("ds.OnRowChange(%1, %2)").arg(oldRow).arg(newRow);
  }
  // Logs the request, with `*found` as it stands, and adds no rows itself, so only
  // NavGrid::rows_to_add can grow the sheet.
  int OnRowsRequested(int firstRow, int wanted, int* found) override {
    *log << QStringLiteral("ds.OnRowsRequested(%1, %2, %3)").arg(firstRow).arg(wanted).arg(*found);
    return 0;
  }
};

// A recording control that can add rows when it is asked for them.
class NavGrid : public RecordingGrid {
 public:
  // Rows added to num_rows on each request. With 3, a request at row 30 grows the sheet from 30 to
  // 33 rows, so GotoRow(34) stops on row 32.
  int rows_to_add = 0;
  void OnRowsRequested(int firstRow, int wanted, int found) override {
    // The base call comes first so the request is logged before the sheet grows.
    RecordingGrid::OnRowsRequested(firstRow, wanted, found);
    GetGridInfo()->num_rows += rows_to_add;
  }
};

// A control with `cols` columns and `heights.size()` rows (or `rows` rows of 20) laid out so its
// cell area is 300 x 200, with the current cell at (0, 0) and an empty log.
struct NavFixture {
  NavFixture(int cols, int rows, std::vector<int> heights = {}) {
    CSGGridInfo& s = *grid.GetGridInfo();
    // The scroll bar sizes are set before CreateGrid, so the 16 pixels in each size of the
    // rectangle below go to them; with the extra 40 and 20 pixels the cell area comes out at 300 x
    // 200, as the first test checks.
    s.vscroll_width = 16;
    s.hscroll_height = 16;
    host.resize(500, 400);
    host.show();
    grid.CreateGrid(Qt::Widget, QRect(0, 0, 40 + 300 + 16, 20 + 200 + 16), &host, 1);
    // The sheet is sized directly, not through SetNumberCols, and each column's data_col is its
    // own index, so column c reads column c of the source.
    s.num_cols = cols;
    s.cols.resize(cols);
    for (int c = 0; c < cols; ++c) s.cols[c].data_col = c;
    s.num_rows = heights.empty() ? rows : int(heights.size());
    // Left empty when `heights` is empty, so every row keeps the default height of 20 the tests
    // count on.
    s.row_heights = heights;
    // Recomputes grid_width and grid_height after the direct edits above.
    grid.AdjustComponentSizes();
    source.log = &grid.log;
    // Registers the source and makes it the default, so CanMove and the change notifications reach
    // it.
    grid.SetDefDataSource(grid.AddDataSource(&source));
    grid.GotoCell(0, 0);
    // The start-up move to (0, 0) has been logged and drawn; clearing here leaves each test only
    // its own entries.
    grid.log.clear();
    grid.ClearRedrawnRanges();
  }
  // Drops a key-state function a test may have set with a lambda over its own locals, so later
  // tests read no stale modifiers.
  ~NavFixture() { CSGMultiSelect::SetKeyStateSource({}); }
  CSGGridInfo& Sheet() { return *grid.GetGridInfo(); }
  // The notifications of a move, in order.
  QStringList Moves() const {
    // Keeps only move-related entries, in the order they were logged.
    QStringList moves;
    for (const QString& entry : grid.log)
      if (entry.startsWith(QStringLiteral("OnCurrent")) ||
          entry.startsWith(QStringLiteral("ds.")) ||
          entry.startsWith(QStringLiteral("OnLeftCol")) ||
          entry.startsWith(QStringLiteral("OnTopRow")) ||
          entry.startsWith(QStringLiteral("OnRowsRequested")))
        moves << entry;
    return moves;
  }
  QWidget host;
  NavSource source;  // outlives the control it is registered with
  NavGrid grid;
};

TEST(SGCtrlNav, TheCellAreaOfTheFixtureIs300By200) {
  NavFixture f(10, 30);
  EXPECT_EQ(f.Sheet().grid_width, 300);
  EXPECT_EQ(f.Sheet().grid_height, 200);
  EXPECT_EQ(f.grid.GetCurrentCol(), 0);
  EXPECT_EQ(f.grid.GetCurrentRow(), 0);
}

TEST(SGCtrlNav, AMoveNotifiesInAFixedOrderAndAMoveToTheCurrentCellNothing) {
  NavFixture f(10, 30);
  f.grid.GotoCell(1, 1);
  f.grid.log.clear();
  EXPECT_EQ(f.grid.GotoCell(2, 1), 0);
  // The source hears first, then the control; (1, 2, 1, 1) fits old and new column, then old and
  // new row, for the move from (1, 1) to (2, 1). The row did not change, so there is no
  // OnRowChange.
  EXPECT_EQ(f.Moves(), QStringList({QStringLiteral("ds.OnColChange(1, 2)"),
                                    QStringLiteral("OnCurrentColChanged(1, 2)"),
                                    QStringLiteral("OnCurrentCellChanged(1, 2, 1, 1)")}));
  f.grid.log.clear();
  EXPECT_EQ(f.grid.GotoCell(2, 1), 0);
  EXPECT_TRUE(f.grid.log.isEmpty()) << f.grid.log.join(u'\n').toStdString();
  EXPECT_EQ(f.grid.MoveCurrentCol(9), 0);
  EXPECT_TRUE(f.grid.log.isEmpty());
}

TEST(SGCtrlNav, ARefusedMoveHoldsTheCell) {
  NavFixture f(10, 30);
  // First the control's own answer refuses, then, below, the source's CanMove; either way the
  // result is 2.
  f.grid.answers[QStringLiteral("CanMoveCurrentCell")] = 0;
  EXPECT_EQ(f.grid.GotoCell(3, 3), 2);
  EXPECT_EQ(f.grid.MoveCurrentCol(1), 2);
  EXPECT_EQ(f.grid.MoveCurrentRow(1), 2);
  f.grid.answers.clear();
  f.source.can_move = 0;
  EXPECT_EQ(f.grid.GotoCell(3, 3), 2);
  EXPECT_EQ(f.grid.GotoCol(3), 2);
  EXPECT_EQ(f.grid.GetCurrentCol(), 0);
  EXPECT_EQ(f.grid.GetCurrentRow(), 0);
  // A refused move does not record a pending cell either.
  EXPECT_EQ(f.Sheet().pending_col, 0);
  EXPECT_TRUE(f.Moves().isEmpty());
}

TEST(SGCtrlNav, TargetsPastTheSheetStopAtItsLastCell) {
  NavFixture f(10, 30);
  // 15 is clamped to column 9 and returns 0; the same call again returns 1 because the clamped
  // target is already current.
  EXPECT_EQ(f.grid.GotoCol(10 + 5), 0);
  EXPECT_EQ(f.grid.GetCurrentCol(), 9);
  EXPECT_EQ(f.grid.GotoCol(10 + 5), 1);
  // GotoCell keeps the current cell a real cell.
  EXPECT_EQ(f.grid.GotoCell(50, 99), 0);
  EXPECT_EQ(f.grid.GetCurrentCol(), 9);
  EXPECT_EQ(f.grid.GetCurrentRow(), 29);
  EXPECT_EQ(f.grid.GotoCell(-4, -4), 0);
  EXPECT_EQ(f.grid.GetCurrentCol(), 0);
  EXPECT_EQ(f.grid.GetCurrentRow(), 0);
  f.Sheet().num_rows = 0;
  EXPECT_EQ(f.grid.GotoCell(1, 1), 1);
}

TEST(SGCtrlNav, GotoRowPastTheEndAsksForRowsAndGoesAsFarAsTheyReach) {
  NavFixture f(10, 30);
  f.grid.GotoRow(29);
  f.grid.log.clear();
  // 34 is past rows 0..29, so rows 30..34 are asked for: first 30, wanted 5, found 0. The source
  // is asked before the control.
  EXPECT_EQ(f.grid.GotoRow(34), 1);  // nothing added: already on the last row
  EXPECT_EQ(f.Moves(), QStringList({QStringLiteral("ds.OnRowsRequested(30, 5, 0)"),
                                    QStringLiteral("OnRowsRequested(30, 5, 0)")}));
  f.grid.rows_to_add = 3;
  f.grid.log.clear();
  // Three rows added make 32 the last row, so the move stops there.
  EXPECT_EQ(f.grid.GotoRow(34), 0);
  EXPECT_EQ(f.grid.GetCurrentRow(), 32);
  EXPECT_EQ(f.Moves().mid(0, 2), QStringList({QStringLiteral("ds.OnRowsRequested(30, 5, 0)"),
                                              QStringLiteral("OnRowsRequested(30, 5, 0)")}));
}

TEST(SGCtrlNav, PageDownAndUpLandOnTheLastFullyVisibleRow) {
  std::vector<int> heights = {20, 30, 50, 40, 20, 60, 30, 30, 50, 20};
  heights.resize(40, 20);
  NavFixture f(10, 0, heights);
  struct Step {
    int kind, row, top;
  };
  // 20+30+50+40+20 = 160 fits 200, +60 does not; rows 4..8 = 190, +20 does not.
  for (const Step& step : {Step{3, 4, 0}, Step{3, 8, 4}, Step{2, 4, 4}, Step{2, 0, 0}}) {
    EXPECT_EQ(f.grid.MoveCurrentRow(step.kind), 0);
    EXPECT_EQ(f.grid.GetCurrentRow(), step.row) << step.kind;
    EXPECT_EQ(f.grid.GetTopRow(), step.top) << step.kind;
  }
}

TEST(SGCtrlNav, EndScrollsTheLastColumnIntoViewAndHomeBack) {
  NavFixture f(10, 30);
  // 10 columns with 4 filling the 300-pixel width leave 6 as the highest left column.
  EXPECT_EQ(f.grid.CalcMaxLeftCol(), 6);  // columns 6..9 fill 300
  // Kind 5 goes to the last column and scrolls it into view; kind 4 scrolls back to left column 0.
  EXPECT_EQ(f.grid.MoveCurrentCol(5), 0);
  EXPECT_EQ(f.grid.GetCurrentCol(), 9);
  EXPECT_EQ(f.grid.GetLeftCol(), 6);
  EXPECT_TRUE(f.Moves().contains(QStringLiteral("OnLeftColChanged(0, 6)")));
  EXPECT_EQ(f.grid.MoveCurrentCol(4), 0);
  EXPECT_EQ(f.grid.GetLeftCol(), 0);
  // A page right walks the widths: 300 holds columns 0..3, the page goes to 4, the view follows.
  EXPECT_EQ(f.grid.MoveCurrentCol(3), 0);
  EXPECT_EQ(f.grid.GetCurrentCol(), 4);
  EXPECT_EQ(f.grid.GetLeftCol(), 1);
}

TEST(SGCtrlNav, PageWalksOverEmptySizesEnd) {
  NavFixture f(10, 30);
  // With every width 0 no page ever fills 300 pixels, so a page right runs to the last column and
  // a page left to column 0 instead of stopping or looping.
  for (auto& col : f.Sheet().cols) col.width = 0;
  f.Sheet().def_col_width = 0;
  EXPECT_EQ(f.grid.MoveCurrentCol(3), 0);
  EXPECT_EQ(f.grid.GetCurrentCol(), 9);
  EXPECT_EQ(f.grid.MoveCurrentCol(2), 0);
  EXPECT_EQ(f.grid.GetCurrentCol(), 0);
}

TEST(SGCtrlNav, StepsSkipOverJoinedColumns) {
  NavFixture f(10, 30);
  // Row 1 joins columns 2..4 and row 3 joins columns 1..3.
  ASSERT_EQ(f.grid.JoinCells(2, 1, 4, 1), 0);
  ASSERT_EQ(f.grid.JoinCells(1, 3, 3, 3), 0);
  f.grid.GotoCell(1, 1);
  struct Step {
    int kind, col;
  };
  // Right from 1 to the join's start, then past its end; left onto its last column, then past
  // its start.
  for (const Step& step : {Step{1, 2}, Step{1, 5}, Step{0, 4}, Step{0, 1}}) {
    EXPECT_EQ(f.grid.MoveCurrentCol(step.kind), 0);
    EXPECT_EQ(f.grid.GetCurrentCol(), step.col);
  }
  // In the join over columns 1 to 3, left from inside it lands on column 0.
  f.grid.GotoCell(5, 3);
  // From column 5 two left steps reach 4 and then 3, the join's last column.
  f.grid.MoveCurrentCol(0);
  f.grid.MoveCurrentCol(0);
  ASSERT_EQ(f.grid.GetCurrentCol(), 3);
  EXPECT_EQ(f.grid.MoveCurrentCol(0), 0);
  EXPECT_EQ(f.grid.GetCurrentCol(), 0);
  // GotoCell into a join goes to its start cell.
  EXPECT_EQ(f.grid.GotoCell(3, 1), 0);
  EXPECT_EQ(f.grid.GetCurrentCol(), 2);
}

TEST(SGCtrlNav, TheLeftColumnStaysRightOfTheLockedColumns) {
  NavFixture f(10, 30);
  CSGGridInfo& s = f.Sheet();
  // Two locked columns take 150 pixels; left_col and last_left_col are set straight to 2 because a
  // left column inside the locked ones is out of range.
  s.locked_cols = 2;
  s.locked_width = 150;
  s.left_col = s.last_left_col = 2;
  EXPECT_EQ(f.grid.SetLeftCol(5), 0);
  EXPECT_EQ(f.grid.GetLeftCol(), 5);
  f.grid.log.clear();
  // 0 is clamped to 2, the first unlocked column, and that change is still notified.
  EXPECT_EQ(f.grid.SetLeftCol(0), 0);
  EXPECT_EQ(f.grid.GetLeftCol(), 2);
  EXPECT_EQ(f.Moves(), QStringList({QStringLiteral("OnLeftColChanged(5, 2)")}));
  // When the control refuses the view change, SetLeftCol returns 2 and the left column stays.
  f.grid.answers[QStringLiteral("CanMoveView")] = 0;
  EXPECT_EQ(f.grid.SetLeftCol(4), 2);
  EXPECT_EQ(f.grid.GetLeftCol(), 2);
}

TEST(SGCtrlNav, TopRowMovesAndTheirLimits) {
  NavFixture f(10, 30);  // 10 rows of 20 fill 200: the last useful top row is 20
  EXPECT_EQ(f.grid.CalcMaxTopRow(), 20);
  // Kind 0 goes to the top, kind 3 a page of 10 rows down, and MoveTopRowBy(50) is clamped to 20;
  // kind 2 pages back up by 10.
  EXPECT_EQ(f.grid.MoveTopRow(0), 0);
  EXPECT_EQ(f.grid.GetTopRow(), 0);
  EXPECT_EQ(f.grid.MoveTopRow(3), 0);
  EXPECT_EQ(f.grid.GetTopRow(), 10);
  EXPECT_EQ(f.grid.MoveTopRowBy(50), 0);
  EXPECT_EQ(f.grid.GetTopRow(), 20);
  EXPECT_EQ(f.grid.MoveTopRow(2), 0);
  EXPECT_EQ(f.grid.GetTopRow(), 10);
  EXPECT_TRUE(f.Moves().contains(QStringLiteral("OnTopRowChanged(20, 10)")));
  // Scrolling alone leaves the current cell.
  EXPECT_EQ(f.grid.GetCurrentRow(), 0);
  f.Sheet().num_rows = 0;
  // With no rows the move returns 1.
  EXPECT_EQ(f.grid.MoveTopRow(1), 1);
}

TEST(SGCtrlNav, ShiftWithASelectionModeExtendsTheSelection) {
  NavFixture f(10, 30);
  Qt::KeyboardModifiers keys = Qt::NoModifier;
  // Every shift test reads modifiers through this function instead of the real keyboard.
  CSGMultiSelect::SetKeyStateSource([&keys] { return keys; });
  f.grid.SetSelectionMode(1);
  f.grid.GotoCell(1, 1);
  keys = Qt::ShiftModifier;
  // The block runs from the anchor (1, 1) to the target, and the target becomes the pending cell.
  EXPECT_EQ(f.grid.GotoCell(3, 2), 0);
  int left, top, right, bottom;
  ASSERT_EQ(f.grid.FirstSelectedBlock(&left, &top, &right, &bottom), 0);
  EXPECT_EQ(QRect(QPoint(left, top), QPoint(right, bottom)), QRect(QPoint(1, 1), QPoint(3, 2)));
  EXPECT_EQ(f.grid.GetCurrentCol(), 1);  // the current cell stays at the anchor
  EXPECT_EQ(f.Sheet().pending_col, 3);
  // Shift on the pending cell itself keeps extending.
  EXPECT_EQ(f.grid.GotoCell(3, 2), 0);
  EXPECT_EQ(f.Sheet().multi_select->GetNumberBlocks(), 1);
  // A plain arrow starts over at the cell it reaches.
  keys = Qt::NoModifier;
  // The step starts from pending column 3, not current column 1, so it reaches 4; the old block is
  // replaced by one at the new cell.
  EXPECT_EQ(f.grid.MoveCurrentCol(1), 0);
  EXPECT_EQ(f.Sheet().multi_select->GetNumberBlocks(), 1);
  EXPECT_EQ(f.grid.IsCellSelected(2, 2, nullptr), 0);
  EXPECT_EQ(f.grid.GetCurrentCol(), 4);
}

TEST(SGCtrlNav, ShiftAndAnArrowBackOntoTheClickedCellShrinkTheBlock) {
  NavFixture f(10, 30);
  CSGMultiSelect::SetKeyStateSource([] { return Qt::KeyboardModifiers(Qt::ShiftModifier); });
  f.grid.SetSelectionMode(1);
  // Marks the move as a left press, so (1, 1) becomes the clicked anchor; later moves are keyboard
  // moves.
  f.Sheet().selection_gesture = 1;  // a left press
  f.grid.GotoCell(1, 1);
  f.Sheet().selection_gesture = 0;
  f.grid.MoveCurrentCol(1);
  EXPECT_EQ(f.grid.IsCellSelected(2, 1, nullptr), 1);
  f.grid.MoveCurrentCol(0);
  EXPECT_EQ(f.grid.GetCurrentCol(), 1);
  EXPECT_EQ(f.grid.IsCellSelected(1, 1, nullptr), 1);
  EXPECT_EQ(f.grid.IsCellSelected(2, 1, nullptr), 0);
}

TEST(SGCtrlNav, ScrollingKeepsTheSelection) {
  NavFixture f(10, 30);
  f.grid.SetSelectionMode(1);
  f.Sheet().selection_gesture = 1;
  f.grid.GotoCell(1, 1);
  // The Ctrl flag makes the second press add a block instead of replacing the first.
  f.Sheet().mouse_flags = CSGMultiSelect::kCtrlFlag;
  f.grid.GotoCell(4, 4);
  f.Sheet().selection_gesture = 0;
  ASSERT_EQ(f.Sheet().multi_select->GetNumberBlocks(), 2);
  EXPECT_EQ(f.grid.SetTopRow(5), 0);
  EXPECT_EQ(f.grid.SetLeftCol(3), 0);
  EXPECT_EQ(f.Sheet().multi_select->GetNumberBlocks(), 2);
}

TEST(SGCtrlNav, RedrawOperationsHandTheirRangesToTheCellArea) {
  NavFixture f(10, 30);
  f.grid.RedrawCell(2, 3);
  f.grid.RedrawRow(4);
  f.grid.RedrawCol(5);
  f.grid.RedrawRange(1, 2, 3, 4);
  // Only four ranges are expected: the heading cell adds none, a row spans columns 0..9, and a
  // column spans rows 0..29.
  f.grid.RedrawCell(-1, 3);  // a heading cell repaints the heading window instead
  EXPECT_EQ(
      f.grid.RedrawnRanges(),
      std::vector<QRect>({QRect(QPoint(2, 3), QPoint(2, 3)), QRect(QPoint(0, 4), QPoint(9, 4)),
                          QRect(QPoint(5, 0), QPoint(5, 29)), QRect(QPoint(1, 2), QPoint(3, 4))}));
}

TEST(SGCtrlNav, ClearCurrentCellLeavesNoCell) {
  NavFixture f(10, 30);
  f.grid.GotoCell(2, 2);
  EXPECT_EQ(f.grid.ClearCurrentCell(), 0);
  EXPECT_EQ(f.grid.GetCurrentCol(), -1);
  EXPECT_EQ(f.grid.GetCurrentRow(), -1);
  EXPECT_EQ(f.Sheet().pending_col, -1);
  int col = 0, row = 0;
  // 1 here means no selected cell is left.
  EXPECT_EQ(f.grid.FirstSelectedCell(&col, &row), 1);
}

TEST(SGCtrlNav, TheThickFocusFrameIsBlackWhiteBlackWithAHandle) {
  // No CreateGrid call: drawing the frame needs only the painter.
  RecordingGrid grid;
  QImage image(80, 60, QImage::Format_RGB32);
  image.fill(QColor(200, 0, 0));
  QPainter painter(&image);
  painter.setPen(Qt::green);
  // The rect's last pixel column is 10 + 41 - 1 = 50; the frame is three pixels deep on each edge,
  // so x 10..12 change, 13 keeps the fill, 50 is black and 51 is untouched.
  grid.DrawThickFocusFrame(&painter, QRect(10, 10, 41, 31));
  EXPECT_EQ(painter.pen().color(), QColor(Qt::green));  // the painter's state comes back
  painter.end();
  EXPECT_EQ(image.pixelColor(10, 20), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(11, 20), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(12, 20), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(13, 20), QColor(200, 0, 0));
  EXPECT_EQ(image.pixelColor(50, 20), QColor(Qt::black));  // the last pixel column
  EXPECT_EQ(image.pixelColor(51, 20), QColor(200, 0, 0));
  EXPECT_EQ(image.pixelColor(48, 38), QColor(120, 120, 120));  // the handle's grey square
}

}  // namespace
