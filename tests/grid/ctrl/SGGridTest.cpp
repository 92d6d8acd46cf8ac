#include "grid/ctrl/SGGrid.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include "GridTestSupport.h"
#include "grid/ctrl/SGRedrawList.h"
#include "grid/sheet/SGGridInfo.h"

namespace {

using gridtest::RecordingCellType;
using gridtest::RecordingGrid;
using Range = CSGRedrawList::Range;

// A cell type that paints each cell in a colour of its own column and row, so that a picture
// tells which cell lies where.
class ColourCellType : public CSGCellType {
 public:
  static QColor ColourOf(int col, int row) { return QColor(col * 10 % 250, row * 10 % 250, 90); }
  void OnDraw(QPainter* dc, const QRect& rect, int col, int row, CSGCell*, int, int) override {
    dc->fillRect(rect, ColourOf(col, row));
  }
};

// A created control whose cell area is `areaW` x `areaH` pixels, with `cols` columns of width
// 75 and `rows` rows of height 20 written straight into the sheet, the current cell at (1, 1).
template <class Grid = RecordingGrid>
struct WindowGridOf {
  WindowGridOf(int cols, int rows, int areaW, int areaH) {
    CSGGridInfo* s = grid.GetGridInfo();
    s->vscroll_width = 16;
    s->hscroll_height = 16;
    s->num_cols = cols;
    s->cols.resize(cols);
    for (int c = 0; c < cols; ++c) s->cols[c].data_col = c;
    s->num_rows = rows;
    host.resize(1200, 900);
    host.show();
    const bool wide = cols * 75 > areaW, tall = rows * 20 > areaH;
    grid.CreateGrid(Qt::Widget,
                    QRect(0, 0, 40 + areaW + (tall ? 16 : 0), 20 + areaH + (wide ? 16 : 0)), &host,
                    1);
    s->current_col = s->last_col = s->pending_col = 1;
    s->current_row = s->last_row = s->pending_row = 1;
    window = grid.GridWindow();
    window->ComputeViewEdges();
    grid.log.clear();
  }
  CSGGridInfo* Sheet() { return grid.GetGridInfo(); }
  // Uses `type` for every cell.
  void UseType(CSGCellType* type) {
    const int index = grid.AddCellType(type);
    CSGCell cell;
    cell.SetCellType(index);
    grid.SetGridDefault(&cell);
    for (int c = 0; c < Sheet()->num_cols; ++c) grid.SetColDefault(c, &cell);
  }
  // Scrolls the sheet record the way a move does and brings the window up to date.
  void ScrollTo(int left, int top) {
    Sheet()->last_left_col = Sheet()->left_col;
    Sheet()->last_top_row = Sheet()->top_row;
    Sheet()->left_col = left;
    Sheet()->top_row = top;
    window->Moved();
    Sheet()->last_left_col = left;
    Sheet()->last_top_row = top;
  }
  QWidget host;
  Grid grid;
  CSGGrid* window = nullptr;
};
using WindowGrid = WindowGridOf<>;

// Gives a row each time rows are asked for, up to four.
class GrowingGrid : public RecordingGrid {
 public:
  void OnRowsRequested(int firstRow, int wanted, int found) override {
    RecordingGrid::OnRowsRequested(firstRow, wanted, found);
    if (GetNumberRows() < 4) SetNumberRows(GetNumberRows() + 1, 0);
  }
};

TEST(SGRedrawList, KeepsRangesBoundsAndTheBlocksDrawn) {
  CSGRedrawList list;
  int c0, c1, r0, r1;
  EXPECT_EQ(list.GetBounds(&c0, &c1, &r0, &r1), 0);
  EXPECT_FALSE(list.IsCellInRange(0, 0));
  list.AddRange(2, 3, 4, 5);
  list.AddCell(10, 1);
  EXPECT_EQ(list.GetBounds(&c0, &c1, &r0, &r1), 1);
  EXPECT_EQ((std::vector<int>{c0, c1, r0, r1}), (std::vector<int>{2, 10, 1, 5}));
  // Inside the bounds but in no range.
  EXPECT_FALSE(list.IsCellInRange(6, 3));
  EXPECT_TRUE(list.IsCellInRange(4, 5));
  EXPECT_TRUE(list.IsCellInRange(10, 1));
  list.MergeRange(0, 0, 3, 3);
  EXPECT_EQ(list.Ranges().front(), (Range{0, 0, 4, 5}));
  list.AddSingleCell(7, 7);
  EXPECT_TRUE(list.IsCellListed(7, 7));
  EXPECT_FALSE(list.IsCellListed(7, 8));
  list.Clear();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_FALSE(list.IsCellListed(7, 7));
}

TEST(SGGrid, AOneColumnScrollRepaintsOnlyTheNewColumnAndTheCurrentCells) {
  WindowGrid g(20, 10, 300, 200);
  ASSERT_EQ(g.Sheet()->grid_width, 300);
  EXPECT_EQ(g.Sheet()->right_col, 4);  // columns 0-3 fill the 300 pixels exactly
  g.Sheet()->current_col = 2;
  g.ScrollTo(1, 0);
  // Column 4 comes into view; the old (1, 1) and the new current cell (2, 1) repaint.
  EXPECT_EQ(g.window->LastInvalidated(),
            (std::vector<Range>{{4, 0, 20, 10}, {1, 1, 1, 1}, {2, 1, 2, 1}}));
  EXPECT_EQ(g.Sheet()->right_col, 5);
  // Back by one: the column that comes back in on the left.
  g.ScrollTo(0, 0);
  EXPECT_EQ(g.window->LastInvalidated().front(), (Range{0, 0, 1, 10}));
}

TEST(SGGrid, AScrollWiderThanTheWindowRepaintsTheWholeSheet) {
  WindowGrid g(20, 40, 300, 200);
  g.ScrollTo(5, 0);
  EXPECT_EQ(g.window->LastInvalidated().front(), (Range{0, 0, 20, 40}));
  g.ScrollTo(5, 12);  // 12 rows of 20 pass the 200 pixels
  EXPECT_EQ(g.window->LastInvalidated().front(), (Range{0, 0, 20, 40}));
  g.ScrollTo(5, 13);  // one row down: the rows from the old bottom one
  EXPECT_EQ(g.window->LastInvalidated().front(), (Range{0, 22, 20, 40}));
}

TEST(SGGrid, AJoinedBlockIsDrawnOnceAPassByItsStartCell) {
  WindowGrid g(6, 6, 450, 120);
  RecordingCellType type;
  g.UseType(&type);
  // Columns 1-3 of rows 1-2 joined.
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 3; ++c) {
      CSGCell cell;
      g.grid.GetStoredCell(c, r, &cell);
      if (c == 1 && r == 1)
        cell.SetJoinInfo(1, 2, 1);
      else
        cell.SetJoinInfo(0, 1 - c, 1 - r);
      ASSERT_EQ(g.grid.SetCell(c, r, &cell), 0);
    }
  g.window->grab();
  const QStringList block = type.log.filter(QStringLiteral("OnDraw(1, 1,"));
  ASSERT_EQ(block.size(), 1) << type.log.join(u'\n').toStdString();
  EXPECT_TRUE(block.front().contains(QStringLiteral("[75,20,300,60]")))
      << block.front().toStdString();
  for (const QString& cell : {QStringLiteral("OnDraw(2, 1,"), QStringLiteral("OnDraw(3, 2,")})
    EXPECT_TRUE(type.log.filter(cell).isEmpty());
  EXPECT_EQ(type.log.filter(QStringLiteral("OnDraw(4, 1,")).size(), 1);
}

TEST(SGGrid, LockedColumnsStayAndABlackLineSeparatesThem) {
  WindowGrid g(20, 10, 450, 200);
  ColourCellType type;
  g.UseType(&type);
  g.Sheet()->locked_cols = 2;
  g.Sheet()->locked_width = 150;
  g.Sheet()->left_col = g.Sheet()->last_left_col = 2;
  g.Sheet()->current_col = g.Sheet()->last_col = 8;
  g.window->grab();
  g.ScrollTo(6, 0);
  // Horizontal scrolls never name the locked columns again.
  for (const Range& range : g.window->LastInvalidated()) EXPECT_GE(range.start_col, 2);
  const QImage picture = g.window->grab().toImage();
  EXPECT_EQ(picture.pixelColor(10, 50), ColourCellType::ColourOf(0, 2));
  EXPECT_EQ(picture.pixelColor(100, 50), ColourCellType::ColourOf(1, 2));
  EXPECT_EQ(picture.pixelColor(160, 50), ColourCellType::ColourOf(6, 2));
  for (int y : {0, 45, 199}) EXPECT_EQ(picture.pixelColor(149, y), QColor(Qt::black)) << y;
  EXPECT_NE(picture.pixelColor(148, 50), QColor(Qt::black));
}

TEST(SGGrid, TheBlankAreaBeyondTheLastCellTakesTheSectionColour) {
  WindowGrid g(2, 2, 300, 200);
  ColourCellType type;
  g.UseType(&type);
  const QImage picture = g.window->grab().toImage();
  const QColor back = g.grid.CSGCtrl::GetSectionBackColor(1);
  EXPECT_EQ(picture.pixelColor(200, 10), back);
  EXPECT_EQ(picture.pixelColor(10, 100), back);
  EXPECT_EQ(picture.pixelColor(10, 10), ColourCellType::ColourOf(0, 0));
}

TEST(SGGrid, APaintReachingTheLastRowAsksForMoreAndDrawsWhatCame) {
  WindowGrid plain(2, 2, 300, 200);
  plain.window->grab();
  EXPECT_EQ(plain.grid.Calls(QStringLiteral("OnRowsRequested")).value(0),
            QStringLiteral("OnRowsRequested(2, 1, 0)"));
  WindowGridOf<GrowingGrid> g(2, 2, 300, 200);
  ColourCellType type;
  g.UseType(&type);
  const QImage picture = g.window->grab().toImage();
  EXPECT_EQ(g.grid.GetNumberRows(), 4);
  EXPECT_EQ(picture.pixelColor(10, 70), ColourCellType::ColourOf(0, 3));
}

// A rectangle painted at once: its cells are drawn before the event loop runs, and no others.
TEST(SGGrid, PaintRectDrawsItsCellsAtOnce) {
  WindowGrid g(4, 4, 300, 200);
  RecordingCellType type;
  g.UseType(&type);
  g.window->grab();
  QCoreApplication::processEvents();
  type.log.clear();
  g.window->PaintRect(QRect(150, 40, 75, 20));  // cell (2, 2)
  EXPECT_EQ(type.log.filter(QStringLiteral("OnDraw(2, 2,")).size(), 1)
      << type.log.join(u'\n').toStdString();
  EXPECT_TRUE(type.log.filter(QStringLiteral("OnDraw(0, 0,")).isEmpty());
  // The focus coming to the cell area draws the current cell (1, 1) with its frame at once.
  type.log.clear();
  QFocusEvent focus(QEvent::FocusIn, Qt::OtherFocusReason);
  QCoreApplication::sendEvent(g.window, &focus);
  EXPECT_EQ(type.log.filter(QStringLiteral("OnDraw(1, 1,")).size(), 1)
      << type.log.join(u'\n').toStdString();
}

TEST(SGGrid, TheOffScreenPictureAndTheDirectPaintShowTheSame) {
  WindowGrid g(8, 12, 300, 200);
  ColourCellType type;
  g.UseType(&type);
  g.grid.SetDoubleBufferMode(0);
  const QImage direct = g.window->grab().toImage();
  g.grid.SetDoubleBufferMode(1);
  EXPECT_EQ(g.window->grab().toImage(), direct);
}

TEST(SGGrid, HeldArrowKeysAccelerate) {
  // Repeat step 5: four single steps, five of two, five of nine.
  std::vector<int> steps;
  for (int count = 1; count <= 14; ++count) steps.push_back(CSGGrid::KeyStep(count, 5));
  EXPECT_EQ(steps, (std::vector<int>{1, 1, 1, 1, 2, 2, 2, 2, 2, 9, 9, 9, 9, 9}));
  EXPECT_EQ(CSGGrid::KeyStep(40, 0), 1);
  // The repeats of a held key arrive as marked releases and presses; only a real release
  // starts counting anew.
  WindowGrid g(20, 10, 300, 200);
  g.grid.SetKeyRepeatStep(5);
  for (int i = 0; i < 6; ++i) {
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), i > 0);
    QCoreApplication::sendEvent(g.window, &down);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(g.window, &up);
  }
  EXPECT_EQ(g.window->KeyRepeatCount(), 6);
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
  QCoreApplication::sendEvent(g.window, &up);
  EXPECT_EQ(g.window->KeyRepeatCount(), 0);
  EXPECT_EQ(g.grid.Calls(QStringLiteral("OnGridKeyDown")).size(), 6);
}

TEST(SGGrid, DragScrollingSpeedsUpWithTheDistanceAndNeverDividesByZero) {
  struct Case {
    int distance, power, unit;
    bool real;
    int cells;
  };
  for (const Case& c :
       {Case{10, 2, 75, false, 1}, Case{160, 2, 75, false, 9}, Case{160, 1, 75, false, 3},
        Case{150, 2, 75, true, 9}, Case{10, 3, 0, false, 1331}, Case{0, 2, 20, false, 1}})
    EXPECT_EQ(CSGGrid::DragScrollCount(c.distance, c.power, c.unit, c.real), c.cells)
        << c.distance << ' ' << c.power << ' ' << c.unit;
}

TEST(SGGrid, WheelNotchesMoveThreeRowsAndSmallStepsAddUp) {
  int rest = 0;
  EXPECT_EQ(CSGGrid::WheelRows(&rest, 120), 3);
  EXPECT_EQ(CSGGrid::WheelRows(&rest, -240), -6);
  // A fine wheel sending 40 a step moves a row a step; 15 a step a row every 40.
  EXPECT_EQ(CSGGrid::WheelRows(&rest, 40), 1);
  std::vector<int> rows;
  for (int i = 0; i < 6; ++i) rows.push_back(CSGGrid::WheelRows(&rest, 15));
  EXPECT_EQ(rows, (std::vector<int>{0, 0, 1, 0, 0, 1}));
  // Turning back drops what the other way left.
  EXPECT_EQ(CSGGrid::WheelRows(&rest, -30), 0);
  EXPECT_EQ(rest, -30);
}

TEST(SGGrid, ClicksReachTheCellTypeAndTheApplication) {
  WindowGrid g(6, 6, 450, 150);
  RecordingCellType type;
  g.UseType(&type);
  gridtest::Click(g.window, QPoint(80, 45));
  EXPECT_EQ(g.grid.Calls(QStringLiteral("OnCellLeftClick")),
            (QStringList{QStringLiteral("OnCellLeftClick(1, 2, 1, [75,40,150,60], (80,45), 0)"),
                         QStringLiteral("OnCellLeftClick(1, 2, 0, [75,40,150,60], (80,45), 0)")}));
  EXPECT_EQ(type.log.filter(QStringLiteral("OnLeftClick")).size(), 2);
  // Beyond the last row: no cell.
  gridtest::Click(g.window, QPoint(80, 130));
  EXPECT_EQ(g.grid.Calls(QStringLiteral("OnCellLeftClick")).last(),
            QStringLiteral("OnCellLeftClick(-1, -1, 0, [0,0,0,0], (80,130), 0)"));
}

// With the control's moves: what keys, drags and the wheel do to the current cell and view.
TEST(SGGrid, HeldRightArrowMovesOneFourTimesThenTwoThenNine) {
  WindowGrid g(200, 10, 300, 200);
  g.grid.SetKeyRepeatStep(5);
  g.Sheet()->current_col = g.Sheet()->pending_col = g.Sheet()->last_col = 0;
  std::vector<int> cols;
  for (int i = 0; i < 14; ++i) {
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), i > 0);
    QCoreApplication::sendEvent(g.window, &down);
    cols.push_back(g.grid.GetCurrentCol());
  }
  EXPECT_EQ(cols, (std::vector<int>{1, 2, 3, 4, 6, 8, 10, 12, 14, 23, 32, 41, 50, 59}));
}

TEST(SGGrid, DraggingLeftOfTheCellsScrollsByThePowerOfTheDistance) {
  struct Case {
    int x, moved;
  };
  for (const Case& c : {Case{-10, 1}, Case{-160, 9}}) {
    WindowGrid g(60, 10, 300, 200);
    g.grid.SetDragScrollPower(2);
    g.grid.SetDragScrollDelay(0);
    g.grid.SetLeftCol(30);
    g.grid.GotoCell(31, 2);
    ASSERT_EQ(g.grid.GetCurrentCol(), 31);
    gridtest::Press(g.window, QPoint(80, 45));
    const int from = g.grid.GetCurrentCol();
    gridtest::Move(g.window, QPoint(c.x, 45), Qt::LeftButton);
    EXPECT_EQ(from - g.Sheet()->pending_col, c.moved) << c.x;
    gridtest::Release(g.window, QPoint(c.x, 45));
  }
}

TEST(SGGrid, AWheelNotchMovesThreeRows) {
  WindowGrid g(6, 100, 450, 200);
  gridtest::Wheel(g.window, QPoint(50, 50), -120);
  EXPECT_EQ(g.grid.GetTopRow(), 3);
  gridtest::Wheel(g.window, QPoint(50, 50), -40);
  EXPECT_EQ(g.grid.GetTopRow(), 4);
  gridtest::Wheel(g.window, QPoint(50, 50), 120);
  EXPECT_EQ(g.grid.GetTopRow(), 1);
}

}  // namespace
