/*
 * Exercises the grid control's column headings, row headings and corner button by sending them
 * synthetic mouse and help events. Each test builds a HeadingGrid whose RecordingGrid logs every
 * callback as a text line and returns any answer stored in its answers map, so a test reads
 * Calls(name) and vetoes an action by storing 0. All geometry follows from 75-wide columns,
 * 20-high rows and a heading band 20 high and 40 wide with one 25-wide heading column.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>

#include "GridTestSupport.h"
#include "grid/ctrl/SGCnrBtn.h"
#include "grid/ctrl/SGGrid.h"
#include "grid/ctrl/SGSideHdg.h"
#include "grid/ctrl/SGTopHdg.h"
#include "grid/sheet/SGGridInfo.h"

namespace {

using gridtest::Move;
using gridtest::Press;
using gridtest::RecordingGrid;
using gridtest::Release;

// A created control with `cols` columns of 75 and `rows` rows of 20 written into its sheet, a
// heading band 20 high and 40 wide.
struct HeadingGrid {
  HeadingGrid(int cols, int rows) {
    CSGGridInfo* s = grid.GetGridInfo();
    s->vscroll_width = 16;
    s->hscroll_height = 16;
    s->num_cols = cols;
    s->cols.resize(cols);
    for (int c = 0; c < cols; ++c) s->cols[c].data_col = c;
    s->num_rows = rows;
    host.resize(900, 700);
    host.show();
    // The sheet is filled before the control is created and the view edges are computed after it,
    // then the log is cleared so that calls made during setup never show in a test's Calls.
    grid.CreateGrid(Qt::Widget, QRect(0, 0, 600, 400), &host, 1);
    grid.GridWindow()->ComputeViewEdges();
    top = grid.TopHeading();
    side = grid.SideHeading();
    grid.log.clear();
  }
  CSGGridInfo* Sheet() { return grid.GetGridInfo(); }
  QWidget host;
  RecordingGrid grid;
  CSGTopHdg* top = nullptr;
  CSGSideHdg* side = nullptr;
};

TEST(SGTopHdg, TheWidthCursorShowsWithinTwoPixelsOfAColumnEdge) {
  HeadingGrid g(8, 10);
  struct Case {
    int x;
    bool edge;
  };
  // Column 0 ends at 75 and column 1 at 150; an x within 2 of either (73 to 77, or 150) is an
  // edge, while 72, 78 and 110 are not.
  for (const Case& c : {Case{77, true}, Case{73, true}, Case{78, false}, Case{72, false},
                        Case{150, true}, Case{110, false}}) {
    Move(g.top, QPoint(c.x, 10));
    EXPECT_EQ(g.top->OverEdge(), c.edge) << c.x;
    EXPECT_EQ(g.top->cursor().shape(), c.edge ? Qt::SizeHorCursor : Qt::ArrowCursor) << c.x;
  }
  // The application may keep a column from being sized.
  g.grid.answers[QStringLiteral("CanSizeColumn")] = 0;
  Move(g.top, QPoint(76, 10));
  EXPECT_FALSE(g.top->OverEdge());
}

TEST(SGTopHdg, TheEdgeBeforeAHiddenColumnSizesTheHiddenOne) {
  HeadingGrid g(8, 10);
  // With column 2 zero wide, columns 1 and 3 meet at 150, so the edge near x=151 belongs to both;
  // the heading picks the hidden column so that it can be dragged back out.
  g.Sheet()->cols[2].width = 0;
  Move(g.top, QPoint(151, 10));
  ASSERT_TRUE(g.top->OverEdge());
  EXPECT_EQ(g.top->SizingIndex(), 2);
  EXPECT_EQ(g.grid.Calls(QStringLiteral("CanSizeColumn")).last(),
            QStringLiteral("CanSizeColumn(2)"));
  // Dragging it out asks for the hidden column's new width and shows the sizing line.
  Press(g.top, QPoint(151, 10));
  // The proposed width is the hidden width plus the drag distance: 0 + 181 - 151 = 30. The 3-wide
  // sizing marker starts at 180, one pixel left of the pointer, and runs down the whole cell area.
  Move(g.top, QPoint(181, 10), Qt::LeftButton);
  EXPECT_EQ(g.grid.Calls(QStringLiteral("OnColumnSizing")).last(),
            QStringLiteral("OnColumnSizing(2, 30)"));
  EXPECT_EQ(g.grid.GridWindow()->Marker(), QRect(180, 0, 3, g.Sheet()->grid_height));
  Release(g.top, QPoint(181, 10));
  EXPECT_TRUE(g.grid.GridWindow()->Marker().isEmpty());
  EXPECT_EQ(g.grid.Calls(QStringLiteral("OnColumnSized")).last(),
            QStringLiteral("OnColumnSized(2, 30)"));
  EXPECT_EQ(g.grid.GetColWidth(2), 30);
  EXPECT_EQ(g.grid.GetColWidth(1), 75);
}

TEST(SGTopHdg, ARefusedHeadingRowDragChangesNoHeight) {
  HeadingGrid g(8, 10);
  g.grid.answers[QStringLiteral("OnTopHeadingSizing")] = 0;
  // y=18 is within 2 of the band's bottom at 20, so the edge found belongs to the heading row
  // (SizingKind 1), not to a column.
  Move(g.top, QPoint(10, 18));
  ASSERT_TRUE(g.top->OverEdge());
  ASSERT_EQ(g.top->SizingKind(), 1);
  Press(g.top, QPoint(10, 18));
  // A move 10 below the press proposes 20 + 10 = 30, which the 0 answer refuses, so both the row
  // and the band stay at 20.
  Move(g.top, QPoint(10, 28), Qt::LeftButton);
  EXPECT_EQ(g.grid.Calls(QStringLiteral("OnTopHeadingSizing")).last(),
            QStringLiteral("OnTopHeadingSizing(30)"));
  EXPECT_EQ(g.Sheet()->top_hdg_heights[0], 20);
  EXPECT_EQ(g.Sheet()->top_hdg_height, 20);
  // Allowed, the row and the band grow together.
  g.grid.answers.erase(QStringLiteral("OnTopHeadingSizing"));
  // This move, 12 below the press, proposes 32 and is accepted; the release then reports the final
  // 32 once.
  Move(g.top, QPoint(10, 30), Qt::LeftButton);
  EXPECT_EQ(g.Sheet()->top_hdg_heights[0], 32);
  EXPECT_EQ(g.Sheet()->top_hdg_height, 32);
  Release(g.top, QPoint(10, 30));
  EXPECT_EQ(g.grid.Calls(QStringLiteral("OnTopHeadingSized")),
            QStringList{QStringLiteral("OnTopHeadingSized(32)")});
}

TEST(SGTopHdg, AColumnDraggedOverTwoOthersMovesTwoPlacesAndADropInPlaceNothing) {
  HeadingGrid g(8, 10);
  g.grid.EnableColSwapping(1);
  for (int col = 0; col < 8; ++col) g.grid.SetCellText(col, 0, QStringLiteral("c%1").arg(col));
  // Column 1 onto the right half of column 3.
  Press(g.top, QPoint(110, 10));
  EXPECT_EQ(g.top->DragSource(), 1);
  // x=280 is in the right half of column 3 (225 to 300), so the drop goes before column 4 and the
  // marker sits one pixel left of that edge, at 299; the swap is reported as column 1 to 3.
  Move(g.top, QPoint(280, 10), Qt::LeftButton);
  EXPECT_EQ(g.top->DropPosition(), 4);
  EXPECT_EQ(g.grid.GridWindow()->Marker().left(), 299);
  Release(g.top, QPoint(280, 10));
  EXPECT_EQ(g.grid.Calls(QStringLiteral("CanSwapColumns")),
            QStringList{QStringLiteral("CanSwapColumns(1, 3)")});
  EXPECT_EQ(g.grid.Calls(QStringLiteral("OnColumnsSwapped")),
            QStringList{QStringLiteral("OnColumnsSwapped(1, 3)")});
  EXPECT_EQ(g.top->DragSource(), -1);
  // Its cells went with it, two places on.
  QStringList texts;
  for (int col = 0; col < 5; ++col) texts << g.grid.GetCellText(col, 0);
  EXPECT_EQ(texts.join(','), QStringLiteral("c0,c2,c3,c1,c4"));
  // Dropped just before itself, or never moved off itself: no swap.
  g.grid.log.clear();
  Press(g.top, QPoint(110, 10));
  // x=160 is in the left half of column 2, giving drop position 2, directly after the source, so
  // the column would land where it already is.
  Move(g.top, QPoint(160, 10), Qt::LeftButton);
  EXPECT_EQ(g.top->DropPosition(), 2);
  Release(g.top, QPoint(160, 10));
  Press(g.top, QPoint(110, 10));
  Move(g.top, QPoint(100, 10), Qt::LeftButton);
  Release(g.top, QPoint(100, 10));
  EXPECT_TRUE(g.grid.Calls(QStringLiteral("OnColumnsSwapped")).isEmpty());
  EXPECT_TRUE(g.grid.GridWindow()->Marker().isEmpty());
  // A refusal moves nothing.
  g.grid.answers[QStringLiteral("CanSwapColumns")] = 0;
  Press(g.top, QPoint(110, 10));
  Move(g.top, QPoint(280, 10), Qt::LeftButton);
  Release(g.top, QPoint(280, 10));
  EXPECT_TRUE(g.grid.Calls(QStringLiteral("OnColumnsSwapped")).isEmpty());
}

TEST(SGTopHdg, ClicksOnHeadingCellsAreReported) {
  HeadingGrid g(8, 10);
  gridtest::Click(g.top, QPoint(100, 10));
  // A click logs the press and then the release, with a third argument of 1 then 0. Column 1 with
  // row -1 marks a column heading, and the rectangle reads left, top, right, bottom.
  EXPECT_EQ(
      g.grid.Calls(QStringLiteral("OnTopHeadingLeftClick")),
      (QStringList{QStringLiteral("OnTopHeadingLeftClick(1, -1, 1, [75,0,150,20], (100,10), 0)"),
                   QStringLiteral("OnTopHeadingLeftClick(1, -1, 0, [75,0,150,20], (100,10), 0)")}));
  // In the row headings y=45 falls in row 2 (40 to 60), and the rectangle covers only the 25-wide
  // heading column.
  gridtest::Click(g.side, QPoint(10, 45));
  EXPECT_EQ(g.grid.Calls(QStringLiteral("OnSideHeadingLeftClick")).first(),
            QStringLiteral("OnSideHeadingLeftClick(-1, 2, 1, [0,40,25,60], (10,45), 0)"));
}

TEST(SGSideHdg, UniformRowsDraggedFromTheThirdRowTakeTheRatioHeight) {
  HeadingGrid g(8, 10);
  g.Sheet()->uniform_row_height = 1;
  // y=60 is row 2's bottom edge. With uniform rows, a drag is spread over the three rows above the
  // edge (RowRatio 3), so dragging to 90 proposes 90 / 3 = 30, and after release every row is 30.
  Move(g.side, QPoint(30, 60));
  ASSERT_TRUE(g.side->OverEdge());
  EXPECT_EQ(g.side->SizingKind(), 1);
  EXPECT_EQ(g.side->SizingIndex(), 2);
  EXPECT_EQ(g.side->RowRatio(), 3);
  Press(g.side, QPoint(30, 60));
  Move(g.side, QPoint(30, 90), Qt::LeftButton);
  EXPECT_EQ(g.grid.Calls(QStringLiteral("OnRowSizing")).last(),
            QStringLiteral("OnRowSizing(2, 30)"));
  Release(g.side, QPoint(30, 90));
  for (int row : {0, 2, 9}) EXPECT_EQ(g.grid.GetRowHeight(row), 30) << row;
}

TEST(SGSideHdg, TheBandRightOfNarrowHeadingColumnsTakesTheSectionColour) {
  HeadingGrid g(8, 10);
  ASSERT_EQ(g.Sheet()->side_hdg_widths, std::vector<int>{25});
  ASSERT_EQ(g.side->width(), 40);
  // The heading column is 25 wide but the band is 40, so x=34 lies in the strip to its right; it
  // is checked at three heights.
  const QImage image = g.side->grab().toImage();
  const QColor back = g.grid.GetSectionBackColor(3);
  for (int y : {5, 45, 150}) EXPECT_EQ(image.pixelColor(34, y), back) << y;
}

TEST(SGCnrBtn, SizesTheBandsFromItsEdgesAndReportsItsClicks) {
  HeadingGrid g(8, 10);
  CSGCnrBtn* corner = g.grid.CornerButton();
  ASSERT_EQ(corner->size(), QSize(40, 20));
  // x=38 is within 2 of the corner's right edge and sizes the row-heading band's width; y=18 is
  // within 2 of its bottom and sizes the column-heading band's height; (10,5) is near neither.
  Move(corner, QPoint(38, 5));
  EXPECT_TRUE(corner->SizingSide());
  EXPECT_EQ(corner->cursor().shape(), Qt::SizeHorCursor);
  Move(corner, QPoint(10, 18));
  EXPECT_TRUE(corner->SizingTop());
  Move(corner, QPoint(10, 5));
  EXPECT_FALSE(corner->SizingTop() || corner->SizingSide());
  gridtest::Click(corner, QPoint(10, 5), Qt::RightButton);
  EXPECT_EQ(g.grid.Calls(QStringLiteral("OnCornerRightClick")),
            (QStringList{QStringLiteral("OnCornerRightClick(1, [0,0,40,20], (10,5), 0)"),
                         QStringLiteral("OnCornerRightClick(0, [0,0,40,20], (10,5), 0)")}));
  Move(corner, QPoint(38, 5));
  Press(corner, QPoint(38, 5));
  // A press on the sizing edge ends the left-click report with 1, where the right click away from
  // that edge ends with 0.
  EXPECT_EQ(g.grid.Calls(QStringLiteral("OnCornerLeftClick")).last(),
            QStringLiteral("OnCornerLeftClick(1, [0,0,40,20], (38,5), 1)"));
  Move(corner, QPoint(60, 5), Qt::LeftButton);
  // The proposed width is the pointer's x, 60, not 40 plus the 22-pixel drag.
  EXPECT_EQ(g.grid.Calls(QStringLiteral("OnSideHeadingSizing")).last(),
            QStringLiteral("OnSideHeadingSizing(60)"));
  Release(corner, QPoint(60, 5));
  EXPECT_EQ(g.grid.Calls(QStringLiteral("OnSideHeadingSized")).size(), 1);
}

}  // namespace

// Both headings find the cell under a point the same way once the view has scrolled: the column
// headings along the columns from the left column, the row headings down the rows from the top
// row, each behind its locked ones.
TEST(SGHeadings, APointFindsTheHeadingCellOfTheScrolledView) {
  // The locked column and row stay first, and the scrolled cells follow them from left column 5
  // and top row 10. For example, x=230 is 155 past the locked 75, which is two columns on from
  // column 5, so it hits column 7 starting at 225. Rectangles here are x, y, width, height.
  HeadingGrid g(20, 40);
  g.grid.LockColumns(1);
  g.grid.LockRows(1);
  g.grid.SetLeftCol(5);
  g.grid.SetTopRow(10);
  g.grid.GridWindow()->ComputeViewEdges();
  struct Case {
    bool side;
    QPoint point;
    int col, row;
    QRect rect;
  } cases[] = {
      {false, {10, 10}, 0, -1, {0, 0, 75, 20}},     // the locked column
      {false, {80, 10}, 5, -1, {75, 0, 75, 20}},    // the left column follows it
      {false, {230, 10}, 7, -1, {225, 0, 75, 20}},  //
      {true, {10, 10}, -1, 0, {0, 0, 25, 20}},      // the locked row
      {true, {10, 25}, -1, 10, {0, 20, 25, 20}},    // the top row follows it
      {true, {10, 65}, -1, 12, {0, 60, 25, 20}},    //
      {true, {30, 65}, -1, -1, {}},                 // right of the heading column
  };
  for (const Case& c : cases) {
    // col and row start at 0, so each expected -1 shows that GetCellFromPoint writes -1 for the
    // axis a heading lacks and for a miss; a return of 0 means a cell was found.
    int col = 0, row = 0;
    QRect rect;
    CSGHeading* heading = c.side ? static_cast<CSGHeading*>(g.side) : g.top;
    const bool found = heading->GetCellFromPoint(c.point, &col, &row, &rect) == 0;
    EXPECT_EQ(found, c.col != -1 || c.row != -1) << c.point.x() << "," << c.point.y();
    EXPECT_EQ(col, c.col) << c.point.x() << "," << c.point.y();
    EXPECT_EQ(row, c.row) << c.point.x() << "," << c.point.y();
    EXPECT_EQ(rect, c.rect) << c.point.x() << "," << c.point.y();
  }
}

// A hint over the row headings' only heading column (column -1) is asked for like any other.
TEST(SGHeadings, HintsAreAskedForTheRowHeadingsOwnColumn) {
  HeadingGrid g(8, 10);
  g.Sheet()->cell_hints = 1;
  // Each heading gets its tooltip event directly: the side one at (10,45) is over row 2's heading
  // cell, and the top one at (100,10) is over column 1's.
  QHelpEvent side_tip(QEvent::ToolTip, QPoint(10, 45), g.side->mapToGlobal(QPoint(10, 45)));
  QApplication::sendEvent(g.side, &side_tip);
  QHelpEvent top_tip(QEvent::ToolTip, QPoint(100, 10), g.top->mapToGlobal(QPoint(100, 10)));
  QApplication::sendEvent(g.top, &top_tip);
  EXPECT_EQ(g.grid.Calls(QStringLiteral("GetHintText")).size(), 2);
  // This is repeated as a fatal assertion because calling first() on an empty list is not allowed.
  ASSERT_FALSE(g.grid.Calls(QStringLiteral("GetHintText")).isEmpty());
  EXPECT_TRUE(
      g.grid.Calls(QStringLiteral("GetHintText")).first().startsWith("GetHintText(-1, 2, 3,"));
}
