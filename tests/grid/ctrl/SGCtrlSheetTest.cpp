/*
 * Tests sheet geometry and cell storage through the control's public setters. Covered are count
 * limits, column widths and row heights, locked columns and rows, heading bands, cell and range
 * rectangles, joined cells, inserting, deleting and moving columns and rows, best fit and
 * fit-to-window, and saving then resetting sizes and cells. ShapedSheet gives a sized, laid-out
 * sheet with known column widths. LetteredSheet gives a 3 x 4 sheet whose texts show where each
 * cell's data ended up. Most checks read values back through getters or through CSGGridInfo fields
 * directly.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPainter>
#include <tuple>
#include <utility>

#include "GridTestSupport.h"
#include "grid/ctrl/SGCtrl.h"
#include "grid/data/SGDataSource.h"
#include "grid/sheet/SGGridInfo.h"

namespace {

using gridtest::RecordingGrid;

// A control of 400 x 300 pixels whose sheet has columns of the given widths and `rows` rows of
// 20 pixels, laid out so the cell area has its size.
struct ShapedSheet {
  ShapedSheet(std::initializer_list<int> widths, int rows) {
    grid.resize(400, 300);
    grid.SetNumberCols(int(widths.size()));
    int col = 0;
    for (int width : widths) grid.SetColWidth(col++, width);
    grid.SetNumberRows(rows);
    // The component rectangles are recomputed after the counts and widths change, so grid_width
    // and grid_height in the sheet match this shape before any rectangle is asked for.
    grid.AdjustComponentSizes();
  }
  CSGGridInfo& Sheet() { return *grid.GetGridInfo(); }
  RecordingGrid grid;
};

// Records a failure when GetCellRect does not return 0, but still returns the rectangle, so the
// caller's comparison runs either way.
QRect CellRect(CSGCtrl& grid, int col, int row) {
  QRect rect;
  EXPECT_EQ(grid.GetCellRect(col, row, &rect), 0);
  return rect;
}

TEST(SGCtrlSheet, CountsKeepToTheirLimits) {
  RecordingGrid grid;
  CSGGridInfo& sheet = *grid.GetGridInfo();
  // The column limit is 32000 inclusive; 32001 and negative counts are refused. New columns get
  // the default width of 75.
  EXPECT_EQ(grid.SetNumberCols(32001), 1);
  EXPECT_EQ(grid.SetNumberCols(-1), 1);
  EXPECT_EQ(grid.SetNumberCols(32000), 0);
  EXPECT_EQ(grid.SetNumberCols(5), 0);
  EXPECT_EQ(grid.GetNumberCols(), 5);
  for (int col = 0; col < 5; ++col) {
    EXPECT_EQ(grid.GetColWidth(col), 75);
    // With no mapping set, a column's data column is its own index, even past the count (7 maps to
    // 7). Mapping column 5 is refused because only 0 to 4 exist.
    EXPECT_EQ(grid.GetDataColumn(col), col);
  }
  EXPECT_EQ(grid.GetColWidth(5), 0);
  EXPECT_EQ(grid.GetDataColumn(7), 7);
  EXPECT_EQ(grid.SetDataColumn(5, 1), 1);
  EXPECT_EQ(grid.SetDataColumn(4, 9), 0);
  EXPECT_EQ(grid.GetDataColumn(4), 9);

  EXPECT_EQ(grid.SetNumberRows(-1), 1);
  // At 64000 rows each row still keeps its own height, so row 3 can differ from row 4's default of
  // 20.
  EXPECT_EQ(grid.SetNumberRows(64000), 0);
  EXPECT_FALSE(sheet.uniform_row_height);
  EXPECT_EQ(grid.SetRowHeight(3, 33), 0);
  EXPECT_EQ(grid.GetRowHeight(3), 33);
  EXPECT_EQ(grid.GetRowHeight(4), 20);
  // Above 64000 rows every row has the same height: sizing one sizes them all.
  EXPECT_EQ(grid.SetNumberRows(70000), 0);
  EXPECT_TRUE(sheet.uniform_row_height);
  EXPECT_TRUE(sheet.row_heights.empty());
  // Setting row 5 in uniform mode changes the shared height, so the last row (69999) reads 30. Row
  // 70000 is past the count: it reads 0 and cannot be set.
  EXPECT_EQ(grid.SetRowHeight(5, 30), 0);
  EXPECT_EQ(grid.GetRowHeight(69999), 30);
  EXPECT_EQ(grid.GetRowHeight(70000), 0);
  EXPECT_EQ(grid.SetRowHeight(70000, 30), 1);
  // Leaving uniform heights gives every row its own height, starting at the common one.
  EXPECT_EQ(grid.SetNumberRows(10), 0);
  // SetUniformRowHeight(0) is what gives the 10 rows separate heights again. Each starts at the
  // common 30, so changing row 2 leaves row 1 at 30.
  EXPECT_EQ(grid.SetUniformRowHeight(0), 0);
  EXPECT_EQ(grid.SetRowHeight(2, 44), 0);
  EXPECT_EQ(grid.GetRowHeight(1), 30);
  EXPECT_EQ(grid.GetRowHeight(2), 44);

  struct Refusal {
    const char* name;
    int result;
  };
  // Each call is made once, in this order, while the array is built. Rows are 0 to 9 and columns 0
  // to 4 here, and -2 names a heading row or column that does not exist.
  const Refusal refusals[] = {
      {"default row height 0", grid.SetDefRowHeight(0)},
      {"default row height 1025", grid.SetDefRowHeight(1025)},
      {"negative default width", grid.SetDefColWidth(-1)},
      {"column past the count", grid.SetColWidth(5, 10)},
      {"negative width", grid.SetColWidth(0, -1)},
      {"heading column that is none", grid.SetColWidth(-2, 10)},
      {"row past the count", grid.SetRowHeight(10, 10)},
      {"heading row that is none", grid.SetRowHeight(-2, 10)},
  };
  for (const Refusal& r : refusals) EXPECT_EQ(r.result, 1) << r.name;
  // The new default width applies only to columns added afterwards: column 5 gets 50, and columns
  // 0 to 4 keep theirs.
  EXPECT_EQ(grid.SetDefColWidth(50), 0);
  EXPECT_EQ(grid.SetNumberCols(6), 0);
  EXPECT_EQ(grid.GetColWidth(5), 50);
}

TEST(SGCtrlSheet, LockedColumnsAndRowsFollowTheCounts) {
  ShapedSheet shaped({10, 20, 30, 40, 50}, 6);
  RecordingGrid& grid = shaped.grid;
  CSGGridInfo& sheet = shaped.Sheet();
  // Five columns allow at most 5 locked. Locking 2 sums 10 + 20 = 30 and moves the scrolled view
  // to start at column 2.
  EXPECT_EQ(grid.LockColumns(6), 1);
  EXPECT_EQ(grid.LockColumns(-1), 1);
  EXPECT_EQ(grid.LockColumns(2), 0);
  EXPECT_EQ(sheet.locked_width, 30);
  EXPECT_EQ(grid.GetLeftCol(), 2);
  // Widening a locked column updates the locked width: 10 + 25 = 35. Locking 3 rows of 20 gives 60
  // and puts the top row at 3.
  EXPECT_EQ(grid.SetColWidth(1, 25), 0);
  EXPECT_EQ(sheet.locked_width, 35);
  EXPECT_EQ(grid.LockRows(7), 1);
  EXPECT_EQ(grid.LockRows(3), 0);
  EXPECT_EQ(sheet.locked_height, 60);
  EXPECT_EQ(grid.GetTopRow(), 3);

  // Shrinking below the locked count keeps one column (row) free; no columns lock nothing.
  EXPECT_EQ(grid.SetNumberCols(2), 0);
  // Two columns with two locked leave 1 locked, whose width is column 0's 10. Three rows with
  // three locked leave 2, which is 40 pixels.
  EXPECT_EQ(sheet.locked_cols, 1);
  EXPECT_EQ(sheet.locked_width, 10);
  EXPECT_EQ(grid.SetNumberCols(0), 0);
  EXPECT_EQ(sheet.locked_cols, 0);
  EXPECT_EQ(sheet.locked_width, 0);
  EXPECT_EQ(grid.SetNumberRows(3), 0);
  EXPECT_EQ(sheet.locked_rows, 2);
  EXPECT_EQ(sheet.locked_height, 40);
  EXPECT_EQ(grid.SetNumberRows(0), 0);
  EXPECT_EQ(sheet.locked_rows, 0);
  EXPECT_EQ(sheet.locked_height, 0);
  // With no rows left the current row becomes -1.
  EXPECT_EQ(sheet.current_row, -1);
}

TEST(SGCtrlSheet, HeadingBandsShareTheirWindowInProportion) {
  RecordingGrid grid;
  CSGGridInfo& sheet = *grid.GetGridInfo();
  // A sheet may have 1 to 64 top heading rows. Both new rows start at 20 pixels, stored innermost
  // first (index 0 is row -1).
  EXPECT_EQ(grid.SetTopHdgNumRows(0), 1);
  EXPECT_EQ(grid.SetTopHdgNumRows(65), 1);
  EXPECT_EQ(grid.SetTopHdgNumRows(64), 0);
  EXPECT_EQ(grid.SetTopHdgNumRows(2), 0);
  EXPECT_EQ(sheet.top_hdg_heights, std::vector<int>({20, 20}));
  EXPECT_EQ(grid.SetTopHdgRowHeight(-3, 10), 1);
  EXPECT_EQ(grid.SetTopHdgRowHeight(0, 10), 1);
  // A heading row that does not exist returns 1, and so does row 0 because it is not a heading. A
  // height of 1025 returns the separate code 2.
  EXPECT_EQ(grid.SetTopHdgRowHeight(-1, 1025), 2);
  EXPECT_EQ(grid.SetRowHeight(-1, 10), 0);  // heading rows go to their own setter
  EXPECT_EQ(grid.SetTopHdgHeight(1025), 1);
  // SetRowHeight(-1, 10) left the bands at 20 (row -2) and 10 (row -1). Scaling their total of 30
  // up to 40 gives 26.67 and 13.33, read back as 27 and 13.
  EXPECT_EQ(grid.SetTopHdgHeight(40), 0);
  EXPECT_EQ(grid.GetTopHdgHeight(), 40);
  int height = 0;
  EXPECT_EQ(grid.GetRowHeight(-2, &height), 0);
  EXPECT_EQ(height, 27);
  EXPECT_EQ(grid.GetRowHeight(-1, &height), 0);
  EXPECT_EQ(height, 13);
  EXPECT_EQ(grid.GetRowHeight(-3, &height), 1);

  // Heading sizes that add up to 0 give the whole size to the outermost band.
  grid.SetTopHdgRowHeight(-1, 0);
  grid.SetTopHdgRowHeight(-2, 0);
  EXPECT_EQ(grid.SetTopHdgHeight(30), 0);
  EXPECT_EQ(sheet.top_hdg_heights, std::vector<int>({0, 30}));

  // The existing side band keeps 25, and the two new bands start at 75. Setting column -3 to 50
  // gives bands of 25, 75 and 50, a total of 150.
  EXPECT_EQ(grid.SetSideHdgNumCols(3), 0);
  EXPECT_EQ(sheet.side_hdg_widths, std::vector<int>({25, 75, 75}));
  EXPECT_EQ(grid.SetColWidth(-3, 50), 0);
  EXPECT_EQ(grid.SetSideHdgWidth(-1), 1);
  // A total of 75 halves each band: 12.5, 37.5 and 25 are stored as 13, 38 and 25.
  EXPECT_EQ(grid.SetSideHdgWidth(75), 0);
  EXPECT_EQ(sheet.side_hdg_widths, std::vector<int>({13, 38, 25}));
  int width = 0;
  EXPECT_EQ(grid.GetColWidth(-3, &width), 0);
  EXPECT_EQ(width, 25);

  // With one heading band its size is the heading window's.
  EXPECT_EQ(grid.SetSideHdgNumCols(1), 0);
  EXPECT_EQ(grid.SetSideHdgColWidth(-1, 60), 0);
  EXPECT_EQ(grid.GetSideHdgWidth(), 60);

  // Scroll bar sizes above 1024 or below 0 are refused.
  EXPECT_EQ(grid.SetVScrollWidth(1025), 1);
  EXPECT_EQ(grid.SetHScrollHeight(-1), 1);
  EXPECT_EQ(grid.SetVScrollWidth(30), 0);
  EXPECT_EQ(grid.SetHScrollHeight(12), 0);
  EXPECT_EQ(grid.GetVScrollWidth(), 30);
  EXPECT_EQ(grid.GetHScrollHeight(), 12);
}

TEST(SGCtrlSheet, CellRectanglesFollowLocksAndScrolling) {
  ShapedSheet shaped({10, 20, 30, 40, 50}, 6);
  RecordingGrid& grid = shaped.grid;
  CSGGridInfo& sheet = shaped.Sheet();
  // Unscrolled, column 3 starts after 10 + 20 + 30 = 60, and row 2 after 2 x 20 = 40.
  EXPECT_EQ(CellRect(grid, 0, 0), QRect(0, 0, 10, 20));
  EXPECT_EQ(CellRect(grid, 3, 2), QRect(60, 40, 40, 20));
  grid.LockColumns(2);
  grid.LockRows(1);
  sheet.left_col = 3;  // the view scrolled one column
  sheet.top_row = 3;   // and two rows
  // A column scrolled out lies at the locked width with no width of its own.
  EXPECT_EQ(CellRect(grid, 2, 0), QRect(30, 0, 0, 20));
  // Column 3 follows the locked columns 0 and 1 (30 pixels). Cell (1, 4) sits at x 10 and, below
  // locked row 0 and scrolled row 3, at y 40. Row 2 is scrolled out, so cell (4, 2) has height 0
  // at y 20.
  EXPECT_EQ(CellRect(grid, 3, 0), QRect(30, 0, 40, 20));
  EXPECT_EQ(CellRect(grid, 1, 4), QRect(10, 40, 20, 20));
  EXPECT_EQ(CellRect(grid, 4, 2), QRect(70, 20, 50, 0));

  // Heading cells are measured from the outermost heading band.
  grid.SetTopHdgNumRows(2);
  grid.SetTopHdgRowHeight(-2, 15);
  EXPECT_EQ(CellRect(grid, 3, -2), QRect(30, 0, 40, 15));
  EXPECT_EQ(CellRect(grid, 3, -1), QRect(30, 15, 40, 20));
  // The side heading cell of row 3 is 25 wide, the side heading's default, and sits at y 20
  // because row 3 comes right after locked row 0.
  EXPECT_EQ(CellRect(grid, -1, 3), QRect(0, 20, 25, 20));

  // A range reaching out of view ends 10 pixels outside the cell area.
  QRect range;
  EXPECT_EQ(grid.GetRangeRect(3, 3, 4, 5, &range), 0);
  // Columns 3 and 4 give 40 + 50 = 90 pixels. Rows 3 to 5 give 60 pixels, starting at y 20.
  EXPECT_EQ(range, QRect(30, 20, 90, 60));
  EXPECT_EQ(grid.GetRangeRect(2, 0, 4, 40, &range), 0);
  EXPECT_EQ(range.left(), 30);
  EXPECT_EQ(range.top(), 0);
  EXPECT_EQ(range.y() + range.height(), sheet.grid_height + 10);

  int col = -1, row = -1;
  QRect rect;
  // Point (35, 25) falls 5 pixels into column 3 (which starts at 30) and into row 3 (which starts
  // at 20).
  EXPECT_EQ(grid.GetCellFromPoint(35, 25, &col, &row, &rect), 0);
  EXPECT_EQ(QPoint(col, row), QPoint(3, 3));
  EXPECT_EQ(rect, QRect(30, 20, 40, 20));
  EXPECT_EQ(grid.GetCellFromPoint(5, 5, &col, &row), 0);
  EXPECT_EQ(QPoint(col, row), QPoint(0, 0));
  EXPECT_EQ(grid.GetCellFromPoint(-1, 5, &col, &row), 1);
  // The visible columns end at 30 + 40 + 50 = 120, so x 125 hits no cell. The bottom edge at
  // grid_height is outside as well.
  EXPECT_EQ(grid.GetCellFromPoint(125, 5, &col, &row), 1);  // right of the last column
  EXPECT_EQ(grid.GetCellFromPoint(5, sheet.grid_height, &col, &row), 1);
}

TEST(SGCtrlSheet, JoinedCellsActAsOne) {
  ShapedSheet shaped({10, 20, 30, 40, 50}, 6);
  RecordingGrid& grid = shaped.grid;
  EXPECT_EQ(grid.SetCellText(2, 2, QStringLiteral("kept")), 0);
  // Refusals: start after end, column 5 and row 6 past the counts, and a heading column. The join
  // (1,1) to (3,2) keeps the texts already in its cells.
  EXPECT_EQ(grid.JoinCells(3, 1, 1, 2), 1);
  EXPECT_EQ(grid.JoinCells(1, 1, 5, 2), 1);
  EXPECT_EQ(grid.JoinCells(1, 1, 3, 6), 1);
  EXPECT_EQ(grid.JoinCells(-2, 1, 3, 2), 1);
  EXPECT_EQ(grid.JoinCells(1, 1, 3, 2), 0);
  EXPECT_EQ(grid.GetCellText(2, 2), QStringLiteral("kept"));

  int col = 2, row = 2, last_col = 0, last_row = 0;
  // Asked from any cell inside the join, GetJoinRange rewrites all four values to the whole join.
  // Outside any join it returns 2.
  EXPECT_EQ(grid.GetJoinRange(&col, &row, &last_col, &last_row), 0);
  EXPECT_EQ(QRect(QPoint(col, row), QPoint(last_col, last_row)), QRect(1, 1, 3, 2));
  col = 3, row = 1;
  EXPECT_EQ(grid.GetJoinStartCell(&col, &row), 0);
  EXPECT_EQ(QPoint(col, row), QPoint(1, 1));
  col = 0, row = 0;
  EXPECT_EQ(grid.GetJoinRange(&col, &row, &last_col, &last_row), 2);

  // The joined rectangle starts at column 1 (x 10) and row 1 (y 20). It spans 20 + 30 + 40 = 90 by
  // 2 x 20 = 40 pixels.
  const QRect whole(10, 20, 90, 40);
  EXPECT_EQ(CellRect(grid, 3, 2), whole);
  for (const QPoint& point : {QPoint(12, 22), QPoint(45, 30), QPoint(99, 59), QPoint(65, 45)}) {
    QRect rect;
    EXPECT_EQ(grid.GetCellFromPoint(point.x(), point.y(), &col, &row, &rect), 0);
    EXPECT_EQ(QPoint(col, row), QPoint(1, 1)) << point.x() << "," << point.y();
    EXPECT_EQ(rect, whole);
  }
  // GetCellFromPointNoJoin ignores the join and gives the cell actually under (65, 45).
  EXPECT_EQ(grid.GetCellFromPointNoJoin(65, 45, &col, &row), 0);
  EXPECT_EQ(QPoint(col, row), QPoint(3, 2));
  EXPECT_TRUE(grid.GetGridInfo()->joins);

  // While joins are disabled, GetJoinRange returns 1 and cells measure singly. The join itself is
  // kept and comes back on re-enable.
  EXPECT_EQ(grid.EnableJoins(0), 0);
  col = 2, row = 2;
  EXPECT_EQ(grid.GetJoinRange(&col, &row, &last_col, &last_row), 1);
  EXPECT_EQ(CellRect(grid, 3, 2), QRect(60, 40, 40, 20));
  grid.EnableJoins(1);

  // Unjoining works from any cell of the join, here (3, 2). Afterwards every former member reports
  // 2 (not in a join).
  EXPECT_EQ(grid.UnJoinCells(3, 2), 0);
  for (int r = 1; r <= 2; ++r) {
    for (int c = 1; c <= 3; ++c) {
      col = c, row = r;
      EXPECT_EQ(grid.GetJoinStartCell(&col, &row), 2) << c << "," << r;
    }
  }
  EXPECT_EQ(grid.GetCellText(2, 2), QStringLiteral("kept"));
}

// The texts of row `row`, column by column, "-" where a cell has none.
QString SheetRowTexts(CSGCtrl& grid, int row) {
  QStringList texts;
  for (int col = 0; col < grid.GetNumberCols(); ++col) {
    const QString text = grid.GetCellText(col, row);
    texts << (text.isNull() ? QStringLiteral("-") : text);
  }
  return texts.join(u' ');
}

// Counterpart of SheetRowTexts for one column, row by row, "-" where a cell has none.
QString SheetColumnTexts(CSGCtrl& grid, int col) {
  QStringList texts;
  for (int row = 0; row < grid.GetNumberRows(); ++row) {
    const QString text = grid.GetCellText(col, row);
    texts << (text.isNull() ? QStringLiteral("-") : text);
  }
  return texts.join(u' ');
}

// A sheet of 3 x 4 cells whose texts name their column and row ("a0" is column 0, row 0).
struct LetteredSheet {
  LetteredSheet() {
    grid.SetNumberCols(3);
    grid.SetNumberRows(4);
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 3; ++col)
        grid.SetCellText(col, row, QString(QChar(u'a' + col)) + QString::number(row));
    // Widths 10, 20 and 30 let the tests see a column's width travel with its data.
    for (int col = 0; col < 3; ++col) grid.SetColWidth(col, 10 * (col + 1));
  }
  RecordingGrid grid;
};

TEST(SGCtrlSheet, DataFollowsInsertedDeletedAndMovedColumns) {
  LetteredSheet lettered;
  RecordingGrid& grid = lettered.grid;
  // With 3 columns, InsertCol refuses index 3 as well as -1. Inserting at 1 shifts b and c right,
  // and the new empty column gets the default width of 75.
  EXPECT_EQ(grid.InsertCol(3), 1);
  EXPECT_EQ(grid.InsertCol(-1), 1);
  EXPECT_EQ(grid.InsertCol(1), 0);
  EXPECT_EQ(SheetRowTexts(grid, 0), QStringLiteral("a0 - b0 c0"));
  EXPECT_EQ(grid.GetColWidth(1), 75);
  EXPECT_EQ(grid.GetColWidth(2), 20);
  grid.SetCellText(1, 2, QStringLiteral("new"));
  EXPECT_EQ(SheetRowTexts(grid, 2), QStringLiteral("a2 new b2 c2"));
  EXPECT_EQ(grid.DeleteCol(4), 1);
  // DeleteCol refuses 4, which is past the 4 columns. Deleting column 0 shifts the rest left, so
  // b's width of 20 is now column 1's.
  EXPECT_EQ(grid.DeleteCol(0), 0);
  EXPECT_EQ(SheetRowTexts(grid, 2), QStringLiteral("new b2 c2"));
  EXPECT_EQ(grid.GetColWidth(1), 20);

  // Moves: before (flag 1) or after (flag 0) the target; the data and width go along.
  EXPECT_EQ(grid.MoveColPosition(0, 2, 1), 0);
  EXPECT_EQ(SheetRowTexts(grid, 2), QStringLiteral("b2 new c2"));
  EXPECT_EQ(grid.MoveColPosition(0, 2, 0), 0);
  EXPECT_EQ(SheetRowTexts(grid, 2), QStringLiteral("new c2 b2"));
  EXPECT_EQ(grid.GetColWidth(2), 20);
  EXPECT_EQ(grid.MoveColPosition(2, 0, 1), 0);
  EXPECT_EQ(SheetRowTexts(grid, 2), QStringLiteral("b2 new c2"));
  // Moving a column onto itself, before or after, and moving column 1 after column 0 where it
  // already is, all succeed and change nothing.
  for (auto [col, target, before] : {std::tuple{1, 1, 1}, {1, 1, 0}, {1, 0, 0}})
    EXPECT_EQ(grid.MoveColPosition(col, target, before), 0);
  EXPECT_EQ(SheetRowTexts(grid, 2), QStringLiteral("b2 new c2"));
  // Column 3 is out of range as either source or target, so both moves return 1.
  EXPECT_EQ(grid.MoveColPosition(3, 0, 1), 1);
  EXPECT_EQ(grid.MoveColPosition(0, 3, 0), 1);
  // A cell stored after the moves lands under its column's data-column number.
  grid.SetCellText(0, 3, QStringLiteral("moved"));
  EXPECT_EQ(grid.GetCellText(0, 3), QStringLiteral("moved"));
  EXPECT_EQ(grid.DeleteCell(0, 3), 0);
  EXPECT_TRUE(grid.GetCellText(0, 3).isNull());
  // DeleteCell refuses column 3, which does not exist among the 3 columns.
  EXPECT_EQ(grid.DeleteCell(3, 3), 1);
  EXPECT_EQ(grid.AppendCol(), 0);
  EXPECT_EQ(grid.GetNumberCols(), 4);
}

TEST(SGCtrlSheet, DataAndHeightsFollowInsertedAndDeletedRows) {
  LetteredSheet lettered;
  RecordingGrid& grid = lettered.grid;
  // Row 2's height of 33 is tracked through the inserts and deletes below.
  grid.SetRowHeight(2, 33);
  EXPECT_EQ(grid.InsertRow(-1), 1);
  EXPECT_EQ(grid.InsertRow(5), 1);
  // InsertRow refuses -1, and refuses 5 while there are 4 rows. Inserting at 1 pushes a1 to a3
  // down, so the 33-pixel row becomes row 3 and the new row gets the default 20.
  EXPECT_EQ(grid.InsertRow(1), 0);
  EXPECT_EQ(SheetColumnTexts(grid, 0), QStringLiteral("a0 - a1 a2 a3"));
  EXPECT_EQ(grid.GetRowHeight(3), 33);
  EXPECT_EQ(grid.GetRowHeight(1), 20);
  // Below the stored rows there is nothing to move: the row is added all the same.
  EXPECT_EQ(grid.InsertRow(5), 0);
  EXPECT_EQ(grid.GetNumberRows(), 6);
  EXPECT_EQ(grid.DeleteRow(6), 1);
  // Deleting row 0 shifts every row up, moving the 33-pixel row to 2 and leaving the earlier
  // inserted empty rows at both ends.
  EXPECT_EQ(grid.DeleteRow(0), 0);
  EXPECT_EQ(SheetColumnTexts(grid, 0), QStringLiteral("- a1 a2 a3 -"));
  EXPECT_EQ(grid.GetRowHeight(2), 33);
  EXPECT_EQ(grid.AppendRow(), 0);
  EXPECT_EQ(grid.GetNumberRows(), 6);

  // A data source that refuses keeps the counts as they were.
  CSGDataSource refusing;
  // A base CSGDataSource is registered and made the default source. Each call in the list below
  // runs once in order, and every one of them returns -1.
  ASSERT_EQ(grid.SetDefDataSource(grid.AddDataSource(&refusing)), 0);
  for (int result : {grid.InsertRow(0), grid.DeleteRow(0), grid.AppendRow(), grid.AppendCol()})
    EXPECT_EQ(result, -1);
  EXPECT_EQ(grid.GetNumberRows(), 6);
  EXPECT_EQ(grid.GetNumberCols(), 3);
}

// A cell type that measures a cell's text in the context's font, 6 pixels of margin added.
class SheetMeasureType : public CSGCellType {
 public:
  // Sets only the width; the size's height is left as it was.
  void GetBestSize(QPainter* dc, QSize* size, CSGCell* cell) override {
    size->setWidth(dc->fontMetrics().horizontalAdvance(cell->GetText()) + 6);
  }
};

TEST(SGCtrlSheet, BestFitMeasuresTheCellsAndFitToWindowSharesTheRoom) {
  // Three 100-pixel columns of four rows. Column 0's cells all use the measuring type; row 3 has a
  // type but no text yet.
  ShapedSheet shaped({100, 100, 100}, 4);
  RecordingGrid& grid = shaped.grid;
  SheetMeasureType measure;
  const int type = grid.AddCellType(&measure);
  const QFont font(QStringLiteral("DejaVu Sans"), 10);
  grid.SetDefFont(&font);
  const QFontMetrics metrics(font);
  const QString texts[] = {QStringLiteral("short"), QStringLiteral("a longer text"),
                           QStringLiteral("mid text")};
  for (int row = 0; row < 4; ++row) {
    if (row < 3) grid.SetCellText(0, row, texts[row]);
    grid.SetCellTypeIndex(0, row, type);
  }
  const int widest = metrics.horizontalAdvance(texts[1]);
  // The three refusal codes are 1 for a first column out of range, 2 for a last column past the
  // count, and 3 for first after last.
  EXPECT_EQ(grid.BestFitColumns(-2, 0, 0, 0), 1);
  EXPECT_EQ(grid.BestFitColumns(0, 3, 0, 0), 2);
  EXPECT_EQ(grid.BestFitColumns(2, 1, 0, 0), 3);
  EXPECT_EQ(grid.BestFitColumns(0, 0, 0, 0), 0);
  // The widest text plus the type's 6-pixel margin, plus 2 more pixels from BestFitColumns.
  EXPECT_EQ(grid.GetColWidth(0), widest + 6 + 2);
  // Only the first row measured; a joined cell is not measured.
  EXPECT_EQ(grid.BestFitColumns(0, 0, 1, 0), 0);
  EXPECT_EQ(grid.GetColWidth(0), metrics.horizontalAdvance(texts[0]) + 8);
  // Joining (0,1) to (1,1) takes "a longer text" out of the measuring, so "mid text" becomes the
  // widest.
  grid.JoinCells(0, 1, 1, 1);
  EXPECT_EQ(grid.BestFitColumns(0, 0, 0, 0), 0);
  EXPECT_EQ(grid.GetColWidth(0), metrics.horizontalAdvance(texts[2]) + 8);
  // A text wider than the cell area gets the cell area's width less the scroll bar's.
  grid.SetCellText(0, 3, QString(200, u'W'));
  EXPECT_EQ(grid.BestFitColumns(0, 0, 0, 0), 0);
  const CSGGridInfo& sheet = shaped.Sheet();
  EXPECT_EQ(grid.GetColWidth(0), sheet.grid_width - sheet.vscroll_width);

  // Fit to the window: shares in proportion to the widths; widths of 0 share equally.
  grid.resize(640, 300);
  grid.AdjustComponentSizes();
  // The 40 pixels not in the 600-wide cell area go to the other components.
  ASSERT_EQ(sheet.grid_width, 600);
  for (int col = 0; col < 3; ++col) grid.SetColWidth(col, 100);
  EXPECT_EQ(grid.FitColumnsToWindow(0, 2), 0);
  EXPECT_EQ(QList<int>({grid.GetColWidth(0), grid.GetColWidth(1), grid.GetColWidth(2)}),
            QList<int>({200, 200, 200}));
  grid.SetColWidth(0, 50);
  EXPECT_EQ(grid.FitColumnsToWindow(0, 1), 0);
  // Columns of 50 and 200 share 600 as 50:200, giving 120 and 480.
  EXPECT_EQ(QList<int>({grid.GetColWidth(0), grid.GetColWidth(1)}), QList<int>({120, 480}));
  for (int col = 0; col < 3; ++col) grid.SetColWidth(col, 0);
  EXPECT_EQ(grid.FitColumnsToWindow(0, 2), 0);
  EXPECT_EQ(QList<int>({grid.GetColWidth(0), grid.GetColWidth(1), grid.GetColWidth(2)}),
            QList<int>({200, 200, 200}));
  // Each range is refused with 1, and sheet.painting ends at 0 after each refusal.
  for (auto [first, last] : {std::pair{-1, 1}, {2, 1}, {0, 3}}) {
    EXPECT_EQ(grid.FitColumnsToWindow(first, last), 1);
    EXPECT_EQ(sheet.painting, 0);
  }
}

TEST(SGCtrlSheet, SavedSizesAndCellsComeBackOnReset) {
  RecordingGrid grid;
  ASSERT_EQ(grid.SetNumberSheets(2), 0);
  // Sheet 1 is larger than sheet 0: resetting all sheets covers each one's own cells.
  for (int sheet : {1, 0}) {
    grid.SetSheetNumber(sheet);
    grid.SetNumberCols(2 + sheet * 3);
    grid.SetNumberRows(3 + sheet * 5);
    for (int row = 0; row < grid.GetNumberRows(); ++row)
      for (int col = 0; col < grid.GetNumberCols(); ++col)
        grid.SetCellText(col, row, QStringLiteral("%1:%2").arg(col).arg(row));
    grid.SetColWidth(1, 40 + sheet);
    grid.SetRowHeight(2, 30 + sheet);
  }
  EXPECT_EQ(grid.SaveSizes(), 0);
  EXPECT_EQ(grid.SaveCellStates(), 0);
  EXPECT_EQ(grid.GetSheetNumber(), 0);
  for (int sheet : {0, 1}) {
    grid.SetSheetNumber(sheet);
    grid.SetColWidth(1, 99);
    grid.SetRowHeight(2, 99);
    grid.SetCellText(1, 2, QStringLiteral("changed"));
    grid.SetCellText(4, 7, QStringLiteral("changed"));  // beyond sheet 0's counts
  }
  // Sheet 1 is still active here, so it grows to 6 columns. Column 5 was not saved.
  grid.SetNumberCols(6);  // sheet 1 grows past what was saved
  grid.SetColWidth(5, 10);
  grid.SetSheetNumber(0);
  EXPECT_EQ(grid.ResetAll(1), 0);
  EXPECT_EQ(grid.GetSheetNumber(), 0);
  EXPECT_EQ(grid.GetColWidth(1), 40);
  EXPECT_EQ(grid.GetRowHeight(2), 30);
  EXPECT_EQ(grid.GetCellText(1, 2), QStringLiteral("1:2"));
  grid.SetSheetNumber(1);
  // Sheet 1's saved width (41), height (31) and texts come back. Column 5 had no saved width and
  // reads the default 75.
  EXPECT_EQ(grid.GetColWidth(1), 41);
  EXPECT_EQ(grid.GetColWidth(5), 75);
  EXPECT_EQ(grid.GetRowHeight(2), 31);
  EXPECT_EQ(grid.GetCellText(1, 2), QStringLiteral("1:2"));
  EXPECT_EQ(grid.GetCellText(4, 7), QStringLiteral("4:7"));
  grid.SetSheetNumber(0);

  // The active sheet alone.
  grid.SetColWidth(0, 5);
  grid.SetCellText(0, 0, QStringLiteral("changed"));
  EXPECT_EQ(grid.ResetAll(0), 0);
  EXPECT_EQ(grid.GetColWidth(0), 75);
  EXPECT_EQ(grid.GetCellText(0, 0), QStringLiteral("0:0"));
  grid.SetCellText(0, 0, QStringLiteral("changed"));
  // The range given here does not include cell (0,0), so its text stays changed.
  EXPECT_EQ(grid.ResetCells(1, 2, 0, 1), 0);
  EXPECT_EQ(grid.GetCellText(0, 0), QStringLiteral("changed"));
}

}  // namespace
