// The selection's input rules, the precedence of overlapping blocks and the enumerations.
#include "grid/select/SGMultiSelect.h"

#include <gtest/gtest.h>

#include "GridTestSupport.h"
#include "grid/sheet/SGGridInfo.h"

namespace {

using gridtest::RecordingGrid;

// A control with 10 columns and 10 rows and an empty selection in the given mode.
struct SelectFixture {
  // Sets the sheet to 10 by 10 before choosing the mode. cols is resized to num_cols so that every
  // column index 0 to 9 has an entry, and a whole-row block then ends at column 9.
  explicit SelectFixture(int mode) {
    CSGGridInfo& s = *grid.GetGridInfo();
    s.num_cols = 10;
    s.cols.resize(10);
    s.num_rows = 10;
    select().SelectMode(mode);
  }
  CSGMultiSelect& select() { return *grid.GetGridInfo()->multi_select; }
  // The blocks as rectangles from their first to their last cell, in list order.
  std::vector<QRect> Blocks() {
    std::vector<QRect> blocks;
    int l, t, r, b;
    // EnumFirstBlock and EnumNextBlock return 0 while they hand out a block, and any other value
    // ends the walk. QRect from two points counts both corners, so a one-cell block at (1,1) gives
    // a 1 x 1 rectangle.
    for (int at = select().EnumFirstBlock(&l, &t, &r, &b); at == 0;
         at = select().EnumNextBlock(&l, &t, &r, &b))
      blocks.push_back(QRect(QPoint(l, t), QPoint(r, b)));
    return blocks;
  }
  std::vector<QPoint> Cells() {
    std::vector<QPoint> cells;
    int c, r;
    // Walks the cells the same way: 0 means a cell was written and anything else ends the loop.
    for (int at = select().EnumFirstSelected(&c, &r); at == 0;
         at = select().EnumNextSelected(&c, &r))
      cells.push_back(QPoint(c, r));
    return cells;
  }
  RecordingGrid grid;
};

// Inclusive corners, built exactly as Blocks() builds them, so the two compare equal.
QRect BlockOf(int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r, b)); }

TEST(SGMultiSelect, ClicksWithShiftAndCtrlBuildBlocksAndAPlainClickClears) {
  SelectFixture f(1);
  const unsigned shift = CSGMultiSelect::kShiftFlag, ctrl = CSGMultiSelect::kCtrlFlag;
  struct Click {
    int col, row;
    unsigned flags;
    std::vector<QRect> blocks;
  };
  // A plain click at (1,1) makes a one-cell block. Shift stretches it from that origin to (3,2).
  // Ctrl starts a second block at (5,5), and the next shift stretches only that last block, to
  // (6,7). A plain click at (0,0) then replaces every block.
  const Click clicks[] = {
      {1, 1, 0, {BlockOf(1, 1, 1, 1)}},
      {3, 2, shift, {BlockOf(1, 1, 3, 2)}},
      {5, 5, ctrl, {BlockOf(1, 1, 3, 2), BlockOf(5, 5, 5, 5)}},
      {6, 7, shift, {BlockOf(1, 1, 3, 2), BlockOf(5, 5, 6, 7)}},
      {0, 0, 0, {BlockOf(0, 0, 0, 0)}},
  };
  for (const Click& click : clicks) {
    f.select().OnLClick(click.col, click.row, click.flags);
    EXPECT_EQ(f.Blocks(), click.blocks) << click.col << ',' << click.row;
  }
  // (2,2) lay in the first block, which the last plain click dropped, and the origin followed the
  // click to (0,0).
  EXPECT_EQ(f.select().IsSelected(2, 2, nullptr), 0);
  int col, row;
  ASSERT_EQ(f.select().GetOrigin(&col, &row), 0);
  EXPECT_EQ(QPoint(col, row), QPoint(0, 0));
}

TEST(SGMultiSelect, APlainClickRepaintsTheOldSelectionAndEachBlockIsNotified) {
  SelectFixture f(1);
  f.select().OnLClick(1, 1, 0);
  f.select().OnLClick(4, 3, CSGMultiSelect::kShiftFlag);
  // Each click yields exactly one notification, so the shift-click reports the stretched block in
  // place of a second, separate one.
  EXPECT_EQ(f.grid.Calls(QStringLiteral("OnSelectionChanged")),
            QStringList({QStringLiteral("OnSelectionChanged(1, 1, 1, 1, 1)"),
                         QStringLiteral("OnSelectionChanged(4, 1, 1, 3, 1)")}));
  // Clearing first keeps only the redraws of the next click. The first range it repaints is the
  // whole old block from (1,1) to (4,3).
  f.grid.ClearRedrawnRanges();
  f.select().OnLClick(8, 8, 0);
  ASSERT_FALSE(f.grid.RedrawnRanges().empty());
  EXPECT_EQ(f.grid.RedrawnRanges().front(), BlockOf(1, 1, 4, 3));
}

TEST(SGMultiSelect, OverlappingBlocksFollowTheLastOrWithThePrecedenceBitTheFirst) {
  // Runs the same steps once without the kFirstBlockDecides bit and once with it.
  for (int mode : {1, 1 | CSGMultiSelect::kFirstBlockDecides}) {
    SelectFixture f(mode);
    f.select().StartBlock(0, 0);
    f.select().EndBlock(2, 2);
    f.select().ToggleCell(1, 1);  // a block that deselects the selected cell
    const bool first_decides = mode & CSGMultiSelect::kFirstBlockDecides;
    int block = -2;
    // (1,1) lies in block 0, which selects (0,0)-(2,2), and in the toggle's block 1. Without the
    // bit the later block 1 decides, so the cell reads 0. With the bit block 0 decides, so it
    // reads 1. A cell outside all blocks reports block -1.
    EXPECT_EQ(f.select().IsSelected(1, 1, &block), first_decides ? 1 : 0) << mode;
    EXPECT_EQ(block, first_decides ? 0 : 1) << mode;
    EXPECT_EQ(f.select().IsSelected(2, 2, &block), 1);
    EXPECT_EQ(block, 0);
    EXPECT_EQ(f.select().IsSelected(3, 3, &block), 0);
    EXPECT_EQ(block, -1);
    f.select().ToggleCell(1, 1);  // the one-cell block flips back
    EXPECT_EQ(f.select().IsSelected(1, 1, nullptr), 1);
  }
}

TEST(SGMultiSelect, EnumerationGoesRowByRowAndInMode2OneCellARow) {
  SelectFixture f(1);
  // The corners come in reversed order and are put in order. Enumeration goes along row 1, then
  // row 2, then reaches (0,3), the one-cell block that StartBlock alone makes.
  f.select().StartBlock(2, 1);
  f.select().EndBlock(1, 2);
  f.select().StartBlock(0, 3);
  EXPECT_EQ(f.Cells(), std::vector<QPoint>(
                           {QPoint(1, 1), QPoint(2, 1), QPoint(1, 2), QPoint(2, 2), QPoint(0, 3)}));
  // With kWholeRows, a block drawn over columns 4 to 6 covers columns 0 to 9. Cells then yields
  // only column 0 of each selected row.
  SelectFixture rows(CSGMultiSelect::kWholeRows);
  rows.select().StartBlock(4, 2);
  rows.select().EndBlock(6, 3);
  // A whole-row block ends at the last column.
  EXPECT_EQ(rows.Blocks(), std::vector<QRect>({BlockOf(0, 2, 9, 3)}));
  EXPECT_EQ(rows.Cells(), std::vector<QPoint>({QPoint(0, 2), QPoint(0, 3)}));
  EXPECT_EQ(rows.select().IsColSelected(9), 1);
  EXPECT_EQ(rows.select().IsRowSelected(4), 0);
}

TEST(SGMultiSelect, WithoutBlocksTheCurrentCellIsTheSelection) {
  SelectFixture f(1);
  // With no block set, the current cell (3,4) is the only enumerated cell. GetTotalRange and
  // GetOrigin then return 1, where the first test's GetOrigin returned 0 while blocks existed.
  f.grid.GetGridInfo()->current_col = 3;
  f.grid.GetGridInfo()->current_row = 4;
  EXPECT_EQ(f.Cells(), std::vector<QPoint>({QPoint(3, 4)}));
  int l, t, r, b;
  EXPECT_EQ(f.select().GetTotalRange(&l, &t, &r, &b), 1);
  EXPECT_EQ(f.select().GetOrigin(&l, &t), 1);
}

TEST(SGMultiSelect, ARightClickOnASelectedCellKeepsTheSelection) {
  SelectFixture f(1);
  f.select().OnLClick(1, 1, 0);
  f.select().OnLClick(3, 3, CSGMultiSelect::kShiftFlag);
  // A right click inside the block (1,1)-(3,3) leaves it alone. The click at (5,5), outside it,
  // replaces the selection with a one-cell block, as a plain left click does.
  f.select().OnRClick(2, 2, 0);
  EXPECT_EQ(f.Blocks(), std::vector<QRect>({BlockOf(1, 1, 3, 3)}));
  f.select().OnRClick(5, 5, 0);
  EXPECT_EQ(f.Blocks(), std::vector<QRect>({BlockOf(5, 5, 5, 5)}));
}

}  // namespace
