// Copy, cut and paste as TAB and line-feed text, find and replace driven directly, and the drop
// target of the cell area, on a control with a 4 x 6 sheet.
#include <gtest/gtest.h>

#include <QMimeData>

#include "GridTestSupport.h"
#include "grid/ctrl/SGCtrl.h"
#include "grid/ctrl/SGDropTarget.h"
#include "grid/ctrl/SGGrid.h"
#include "grid/sheet/SGGridInfo.h"

namespace {

// A control whose clipboard is a string that can refuse to be written, and whose message boxes
// are only counted.
class ClipGrid : public gridtest::RecordingGrid {
 public:
  QString clipboard;
  bool clipboard_fails = false;
  bool clipboard_has_text = true;
  QStringList messages;

 private:
  int WriteClipboardText(const QString& text) override {
    if (clipboard_fails) return 1;
    clipboard = text;
    return 0;
  }
  bool ReadClipboardText(QString* text) override {
    if (!clipboard_has_text) return false;
    *text = clipboard;
    return true;
  }
  void ShowMessageBox(QWidget*, const QString& text, const QString& caption) override {
    messages << caption + QStringLiteral(": ") + text;
  }
};

struct ClipFixture {
  ClipFixture() {
    host.resize(600, 400);
    grid.CreateGrid(Qt::Widget, QRect(0, 0, 500, 300), &host, 1);
    grid.SetNumberCols(4);
    grid.SetNumberRows(6);
    grid.SetSelectionMode(1);
    host.show();
    grid.GotoCell(0, 0);
  }
  // The texts of rows 0..2 as "a,b,c,d|...".
  QString Texts() {
    QStringList rows;
    for (int r = 0; r < 3; ++r) {
      QStringList cells;
      for (int c = 0; c < 4; ++c) cells << grid.GetCellText(c, r);
      rows << cells.join(',');
    }
    return rows.join('|');
  }
  void Fill(const QStringList& texts) {  // row by row, four to a row
    for (int i = 0; i < int(texts.size()); ++i) grid.SetCellText(i % 4, i / 4, texts[i]);
  }
  void MakeReadOnly(int col, int row) {
    CSGCell cell;
    grid.GetStoredCell(col, row, &cell);
    cell.SetReadOnly(1);
    grid.SetCell(col, row, &cell);
  }
  QWidget host;
  ClipGrid grid;
};

TEST(SGCtrlClipboard, CopyCutAndPaste) {
  ClipFixture f;
  f.Fill({"a", "b", "", "", "c", "d"});
  f.grid.SelectRange(0, 0, 1, 1);
  EXPECT_EQ(f.grid.Copy(), 0);
  EXPECT_EQ(f.grid.clipboard, QStringLiteral("a\tb\nc\td"));

  // A clipboard that refuses the text keeps the cells.
  f.grid.clipboard_fails = true;
  EXPECT_NE(f.grid.CopySelection(1), 0);
  EXPECT_EQ(f.Texts(), QStringLiteral("a,b,,|c,d,,|,,,"));
  f.grid.clipboard_fails = false;
  f.MakeReadOnly(1, 1);
  f.grid.SelectRange(0, 0, 1, 1);
  EXPECT_EQ(f.grid.Cut(), 0);
  EXPECT_EQ(f.grid.clipboard, QStringLiteral("a\tb\nc\td"));
  EXPECT_EQ(f.Texts(), QStringLiteral(",,,|,d,,|,,,"));

  // Paste at (0, 0): three cells, the range reached selected.
  f.grid.clipboard = QStringLiteral("1\t2\r\n3");
  f.grid.GotoCell(0, 0);
  EXPECT_EQ(f.grid.Paste(), 0);
  EXPECT_EQ(f.Texts(), QStringLiteral("1,2,,|3,d,,|,,,"));
  int c1 = -1, r1 = -1, c2 = -1, r2 = -1;
  ASSERT_EQ(f.grid.FirstSelectedBlock(&c1, &r1, &c2, &r2), 0);
  EXPECT_EQ(QRect(QPoint(c1, r1), QPoint(c2, r2)), QRect(QPoint(0, 0), QPoint(1, 1)));

  // Past the last column and into a read-only cell nothing is written.
  f.grid.GotoCell(2, 1);
  EXPECT_EQ(f.grid.PasteFromString(QStringLiteral("x\ty\tz\nu\tv")), 0);
  EXPECT_EQ(f.Texts(), QStringLiteral("1,2,,|3,d,x,y|,,u,v"));
  f.grid.GotoCell(1, 1);  // read-only
  f.grid.PasteFromString(QStringLiteral("q"));
  EXPECT_EQ(f.grid.GetCellText(1, 1), QStringLiteral("d"));

  // No text on the clipboard, or no current cell: nothing changes.
  f.grid.clipboard_has_text = false;
  EXPECT_EQ(f.grid.Paste(), 1);
  f.grid.ClearCurrentCell();
  EXPECT_EQ(f.grid.PasteFromString(QStringLiteral("w")), 1);
  EXPECT_EQ(f.Texts(), QStringLiteral("1,2,,|3,d,x,y|,,u,v"));
}

TEST(SGCtrlClipboard, FindAndReplaceDrivenDirectly) {
  ClipFixture f;
  f.Fill({"ab", "x", "AB", "abc", "y", "ab", "z", "Ab"});
  int col = 2, row = 1;
  EXPECT_EQ(f.grid.FindNext(QStringLiteral("ab"), &col, &row, 0), 1);  // exact, column 2
  // flags: 1 part of the text, 2 any case, 4 backwards, 8 row by row across columns.
  struct Case {
    int flags, col, row, found_col, found_row;
  } cases[] = {
      {0, 1, 0, 1, 1},      // whole and exact, down its own column
      {2, 2, 1, 2, 0},      // any case, wrapping round the column
      {1 | 8, 0, 0, 3, 0},  // part of the text, along the row: "abc"
      {8 | 4, 1, 1, 0, 0},  // backwards across the rows from (1, 1)
  };
  for (const Case& c : cases) {
    col = c.col, row = c.row;
    ASSERT_EQ(f.grid.FindNext(QStringLiteral("ab"), &col, &row, c.flags), 0) << c.flags;
    EXPECT_EQ(QPoint(col, row), QPoint(c.found_col, c.found_row)) << c.flags;
  }

  ASSERT_EQ(f.grid.ReplaceDialog(), 0);
  EXPECT_EQ(f.grid.FindDialog(), 1);  // one dialog at a time
  // Whole-cell replace leaves "abc"; replace all stops.
  f.grid.GotoCell(0, 0);
  f.grid.SetFindAllColumns(1);
  EXPECT_EQ(f.grid.OnFindReplace(CSGCtrl::kFindReplaceAll, "ab", "Q", 1, 0, 1), 0);
  EXPECT_EQ(f.Texts(), QStringLiteral("Q,x,Q,abc|y,Q,z,Q|,,,"));
  // In-text replace changes only the matched part, in any case; a replacement still holding
  // the search text ends too.
  EXPECT_EQ(f.grid.OnFindReplace(CSGCtrl::kFindReplaceAll, "AB", "abab", 0, 0, 1), 0);
  EXPECT_EQ(f.grid.GetCellText(3, 0), QStringLiteral("ababc"));
  EXPECT_TRUE(f.grid.messages.isEmpty());
  f.grid.OnFindReplace(CSGCtrl::kFindNext, "none", "", 0, 0, 1);
  EXPECT_EQ(f.grid.messages, QStringList{QStringLiteral("Not Found: Item not found")});
  EXPECT_EQ(f.grid.OnFindReplace(CSGCtrl::kFindClosing, "", "", 0, 0, 1), 1);
  EXPECT_EQ(f.grid.OnFindReplace(CSGCtrl::kFindNext, "x", "", 0, 0, 1), 1);
}

TEST(SGCtrlClipboard, DropTargetScrollsAndPastesText) {
  ClipFixture f;
  f.grid.SetNumberCols(30);
  f.grid.SetNumberRows(60);
  CSGDropTarget target(&f.grid);
  QWidget* window = nullptr;
  for (QWidget* child : f.grid.findChildren<QWidget*>())
    if (dynamic_cast<CSGGrid*>(child)) window = child;
  ASSERT_NE(window, nullptr);
  f.grid.EnableDragDrop(1);
  EXPECT_TRUE(window->acceptDrops());
  f.grid.EnableDragDrop(0);
  EXPECT_FALSE(window->acceptDrops());
  target.Register(window);
  f.grid.SetLeftCol(3);
  f.grid.SetTopRow(5);
  target.OnDragScroll(QPoint(50, window->height() - 3));
  EXPECT_EQ(f.grid.GetTopRow(), 6);
  target.OnDragScroll(QPoint(2, 50));
  EXPECT_EQ(f.grid.GetLeftCol(), 2);
  target.OnDragScroll(QPoint(50, 50));
  EXPECT_EQ(QPoint(f.grid.GetLeftCol(), f.grid.GetTopRow()), QPoint(2, 6));

  f.grid.SetLeftCol(0);
  f.grid.SetTopRow(0);
  QRect rect;
  f.grid.GetCellRect(1, 2, &rect);
  f.grid.answers[QStringLiteral("OnGridDrop")] = 1;
  QMimeData none;
  none.setData(QStringLiteral("application/x-other"), "zz");
  EXPECT_EQ(target.OnDrop(&none, rect.center()), 1);
  EXPECT_EQ(f.grid.GetCellText(1, 2), QString());
  EXPECT_EQ(f.grid.GetCurrentCol(), 0);
  QMimeData text;
  text.setText(QStringLiteral("p\tq"));
  EXPECT_EQ(target.OnDrop(&text, rect.center()), 1);
  EXPECT_EQ(f.grid.GetCellText(1, 2) + f.grid.GetCellText(2, 2), QStringLiteral("pq"));
  EXPECT_EQ(QPoint(f.grid.GetCurrentCol(), f.grid.GetCurrentRow()), QPoint(1, 2));
  // A drop the control's notification refuses changes nothing.
  f.grid.answers[QStringLiteral("OnGridDrop")] = 0;
  text.setText(QStringLiteral("r"));
  EXPECT_EQ(target.OnDrop(&text, rect.center()), 0);
  EXPECT_EQ(f.grid.GetCellText(1, 2), QStringLiteral("p"));
}

}  // namespace
