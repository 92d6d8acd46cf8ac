#include "grid/data/SGMem.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <algorithm>

#include "GridTestSupport.h"
#include "grid/cells/SGCell.h"
#include "grid/sheet/SGGridInfo.h"

namespace {

using gridtest::RecordingGrid;

void Put(CSGMem& mem, int col, int row, const QString& text) {
  CSGCell cell;
  cell.SetText(text);
  mem.SetCell(col, row, &cell);
}

QString Text(CSGMem& mem, int col, int row) {
  CSGCell cell;
  if (mem.GetCell(col, row, &cell) != 0) return QStringLiteral("-");
  return cell.GetText();
}

// The sheet's own memory source of a control whose sheet counts `cols` columns and `rows` rows.
struct SheetStore {
  SheetStore(int cols, int rows) {
    CSGGridInfo& sheet = *grid.GetGridInfo();
    sheet.num_cols = cols;
    sheet.cols.resize(cols);
    for (int c = 0; c < cols; ++c) sheet.cols[c].data_col = c;
    sheet.num_rows = rows;
  }
  CSGMem& Mem() { return *static_cast<CSGMem*>(grid.GetDataSource(0)); }
  RecordingGrid grid;
};

TEST(SGMem, StoresCellsAtHeadingPositionsToo) {
  CSGMem mem;
  CSGCell defaults;
  defaults.SetBorder(0x0F);
  EXPECT_EQ(mem.GetCell(0, 0, &defaults), 1);
  EXPECT_EQ(defaults.GetBorder(), 0x0F);
  EXPECT_EQ(mem.GetNumRows(), 0);
  Put(mem, -1, -1, QStringLiteral("corner"));
  Put(mem, 2, -1, QStringLiteral("heading"));
  EXPECT_EQ(Text(mem, -1, -1), QStringLiteral("corner"));
  EXPECT_EQ(Text(mem, 2, -1), QStringLiteral("heading"));
  EXPECT_EQ(mem.GetNumRows(), 1);  // row 0 exists from the first cell on
  for (int row = 0; row < 10; ++row) Put(mem, 0, row, QString::number(row));
  EXPECT_EQ(mem.GetNumRows(), 10);
  // A stored cell's properties go over the caller's record; the others stay.
  EXPECT_EQ(mem.GetCell(0, 3, &defaults), 0);
  EXPECT_EQ(defaults.GetText(), QStringLiteral("3"));
  EXPECT_EQ(defaults.GetBorder(), 0x0F);
  EXPECT_EQ(mem.DeleteCell(0, 3), 0);
  EXPECT_EQ(Text(mem, 0, 3), QStringLiteral("-"));
  EXPECT_EQ(mem.DeleteCell(7, 3), 1);
}

TEST(SGMem, RowsAndColumnsMoveWithInsertsAndDeletes) {
  SheetStore store(3, 4);
  CSGMem& mem = store.Mem();
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 3; ++col) Put(mem, col, row, QStringLiteral("%1%2").arg(col).arg(row));
  EXPECT_EQ(mem.InsertRow(1), 0);
  EXPECT_EQ(Text(mem, 0, 1), QStringLiteral("-"));
  EXPECT_EQ(Text(mem, 0, 2), QStringLiteral("01"));
  EXPECT_EQ(mem.GetNumRows(), 5);
  EXPECT_EQ(mem.DeleteRow(1), 0);
  EXPECT_EQ(Text(mem, 0, 1), QStringLiteral("01"));
  EXPECT_EQ(mem.DeleteRow(50), 0);
  EXPECT_EQ(mem.InsertRow(50), 0);  // nothing stored there, nothing to move
  EXPECT_EQ(mem.GetNumRows(), 4);

  EXPECT_EQ(mem.InsertCol(1), 0);
  EXPECT_EQ(Text(mem, 1, 0), QStringLiteral("-"));
  EXPECT_EQ(Text(mem, 2, 0), QStringLiteral("10"));
  const auto& cols = store.grid.GetGridInfo()->cols;
  EXPECT_EQ(cols[0].data_col, 0);
  EXPECT_EQ(cols[1].data_col, 2);
  EXPECT_EQ(cols[2].data_col, 3);
  EXPECT_EQ(mem.DeleteCol(1), 0);
  EXPECT_EQ(Text(mem, 1, 0), QStringLiteral("10"));
  EXPECT_EQ(cols[1].data_col, 1);
  // The last cell of a row keeps its place, empty.
  EXPECT_EQ(mem.DeleteCol(2), 0);
  EXPECT_EQ(Text(mem, 2, 0), QStringLiteral("-"));
  EXPECT_EQ(mem.Empty(), 0);
  EXPECT_EQ(mem.GetNumRows(), 0);
}

TEST(SGMem, FindWalksTheSheetAndWrapsOnce) {
  SheetStore store(3, 5);
  CSGMem& mem = store.Mem();
  // column 1: rows 0..4 "b0".."b4"; "Key" in (0,2) and (2,4); "key" in (2,1).
  for (int row = 0; row < 5; ++row) Put(mem, 1, row, QStringLiteral("b%1").arg(row));
  Put(mem, 0, 2, QStringLiteral("Key"));
  Put(mem, 2, 4, QStringLiteral("Key"));
  Put(mem, 2, 1, QStringLiteral("key"));
  struct Case {
    const char* name;
    bool first;
    int flags, col, row;
    const char* text;
    int result, found_col, found_row;
  };
  const Case cases[] = {
      {"whole text down a column from row 0", true, 0, 1, 99, "b3", 0, 1, 3},
      {"backwards starts at the last row", true, 4, 1, 0, "b", 1, 1, 0},
      {"backwards partial from the last row", true, 5, 1, 0, "b", 0, 1, 4},
      {"a match in the start row only after a full wrap", false, 0, 1, 2, "b2", 0, 1, 2},
      {"the next match after the start", false, 1, 1, 2, "b", 0, 1, 3},
      {"row by row across the columns", true, 8, 0, 0, "Key", 0, 0, 2},
      {"row by row goes on after the match", false, 8, 0, 2, "Key", 0, 2, 4},
      {"case-insensitive", true, 10, 0, 0, "KEY", 0, 2, 1},
      {"an empty partial text matches the first cell", true, 9, 0, 0, "", 0, 1, 0},
      {"whole text never matches part of a cell", true, 8, 0, 0, "Ke", 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString text = QString::fromLatin1(c.text);
    int col = c.col, row = c.row;
    const int result = c.first ? mem.FindFirst(&text, &col, &row, c.flags)
                               : mem.FindNext(&text, &col, &row, c.flags);
    EXPECT_EQ(result, c.result);
    if (c.result == 0) {
      EXPECT_EQ(QPoint(col, row), QPoint(c.found_col, c.found_row));
    }
    EXPECT_EQ(text, QString::fromLatin1(c.text));  // the caller's text stays
  }
}

// The sort of the store against std::stable_sort of the same rows: stable, missing keys sorted
// as empty cells, two keys, both directions, headings where they were.
TEST(SGMem, SortsLikeAStableSortAndKeepsHeadings) {
  QRandomGenerator random(49);
  for (int flags : {0, 2}) {
    SCOPED_TRACE(flags);
    SheetStore store(3, 200);
    CSGMem& mem = store.Mem();
    Put(mem, 0, -1, QStringLiteral("heading"));
    struct Line {
      QString first, second;
      int id;
    };
    std::vector<Line> lines;
    for (int row = 0; row < 200; ++row) {
      Line line{QString(), QString(), row};
      if (random.bounded(5) != 0) line.first = QString(QChar(u'a' + random.bounded(4)));
      line.second = QString(QChar(u'a' + random.bounded(3)));
      if (!line.first.isEmpty()) Put(mem, 0, row, line.first);
      Put(mem, 1, row, line.second);
      Put(mem, 2, row, QString::number(row));
      lines.push_back(line);
    }
    int keys[] = {0, 1};
    EXPECT_EQ(mem.SortBy(keys, 2, flags), 0);
    // The control's order: a cell without text after any other ascending (and, the records
    // changing places, before them descending); two cells without text never compare equal,
    // so the second key is not consulted for them.
    auto order = [flags](QString a, QString b) {
      if (flags & 2) std::swap(a, b);
      if (a.isEmpty()) return 1;
      if (b.isEmpty()) return -1;
      return a < b ? -1 : (b < a ? 1 : 0);
    };
    std::stable_sort(lines.begin(), lines.end(), [&](const Line& a, const Line& b) {
      const int first = order(a.first, b.first);
      return first != 0 ? first < 0 : order(a.second, b.second) < 0;
    });
    for (int row = 0; row < 200; ++row)
      ASSERT_EQ(Text(mem, 2, row), QString::number(lines[row].id)) << "row " << row;
    EXPECT_EQ(Text(mem, 0, -1), QStringLiteral("heading"));
  }
  SheetStore store(1, 3);
  EXPECT_EQ(store.Mem().SortRange(2, 2, std::vector<int>{0}.data(), 1, 0), 1);
}

TEST(SGMem, FindsTheTextThatRunsIntoACell) {
  CSGMem mem;
  Put(mem, 0, 0, QStringLiteral("long text"));
  Put(mem, 2, 0, QString());
  int col = 2;
  EXPECT_EQ(mem.FindPrevTextCol(&col, 0), 0);
  EXPECT_EQ(col, 0);
  col = 9;  // past the row's end: the search starts at its last cell
  EXPECT_EQ(mem.FindPrevTextCol(&col, 0), 0);
  EXPECT_EQ(col, 0);
  col = 2;
  EXPECT_EQ(mem.FindPrevTextCol(&col, 5), 1);
  // Nothing stored in column 1, but a cell further right: the text of column 0 still runs on.
  Put(mem, 0, 1, QStringLiteral("long text"));
  Put(mem, 4, 1, QStringLiteral("x"));
  col = 1;
  EXPECT_EQ(mem.FindPrevTextCol(&col, 1), 0);
  EXPECT_EQ(col, 0);
}

// The cursor walks the stored rows and, within a row, its columns, headings included; a step
// past either end answers 1 and leaves it where it was.
TEST(SGMem, CursorStepsOverTheStoredRowsAndColumns) {
  CSGMem mem;
  EXPECT_EQ(mem.NextRow(), 1);  // nothing stored
  EXPECT_EQ(mem.PrevCol(), 1);
  Put(mem, -1, -1, QStringLiteral("corner"));
  Put(mem, 2, 0, QStringLiteral("c"));
  Put(mem, 0, 1, QStringLiteral("a"));
  // Rows -1 to 1; row -1 holds columns -1 and 0, row 0 columns 0 to 2, row 1 column 0.
  ASSERT_EQ(mem.GetCell(1, 0, nullptr), 1);  // no cell there, but the column is stored
  EXPECT_EQ(mem.CursorRow(), 0);
  EXPECT_EQ(mem.CursorCol(), 1);
  EXPECT_EQ(mem.NextCol(), 0);
  EXPECT_EQ(mem.CursorCol(), 2);
  EXPECT_EQ(mem.NextCol(), 1);  // the row's end
  EXPECT_EQ(mem.CursorCol(), 2);
  // A row step lands on column 0 of the new row.
  EXPECT_EQ(mem.PrevRow(), 0);
  EXPECT_EQ(mem.CursorRow(), -1);
  EXPECT_EQ(mem.CursorCol(), 0);
  EXPECT_EQ(mem.PrevCol(), 0);
  EXPECT_EQ(mem.CursorCol(), -1);
  EXPECT_EQ(mem.PrevCol(), 1);
  EXPECT_EQ(mem.PrevRow(), 1);
  EXPECT_EQ(mem.CursorRow(), -1);
  EXPECT_EQ(mem.CursorCol(), -1);
  EXPECT_EQ(mem.NextRow(), 0);
  EXPECT_EQ(mem.NextRow(), 0);
  EXPECT_EQ(mem.CursorRow(), 1);
  EXPECT_EQ(mem.NextCol(), 1);
  EXPECT_EQ(mem.NextRow(), 1);
  EXPECT_EQ(mem.CursorRow(), 1);
  // A move to a row or column that is not stored stops at the last one on the way.
  EXPECT_EQ(mem.GotoRow(7), 1);
  EXPECT_EQ(mem.CursorRow(), 1);
  EXPECT_EQ(mem.GotoRow(0), 0);
  EXPECT_EQ(mem.GotoCol(-5), 1);
  EXPECT_EQ(mem.CursorCol(), 0);
}

TEST(SGMem, CursorStaysOnWhatIsStoredAfterRowsGo) {
  CSGMem mem;
  for (int row = 0; row < 3; ++row) Put(mem, 1, row, QString::number(row));
  EXPECT_EQ(mem.GotoRow(1), 0);
  mem.InsertRow(1);  // the cursor's row moves one down, and the cursor with it
  EXPECT_EQ(mem.CursorRow(), 2);
  EXPECT_EQ(mem.NextCol(), 0);
  CSGCell cell;
  EXPECT_EQ(mem.GetCell(mem.CursorCol(), mem.CursorRow(), &cell), 0);
  EXPECT_EQ(cell.GetText(), QStringLiteral("1"));
  // The new row has no cells: no column to step to.
  EXPECT_EQ(mem.PrevRow(), 0);
  EXPECT_EQ(mem.NextCol(), 1);
  mem.DeleteRow(3);
  mem.DeleteRow(2);
  EXPECT_EQ(mem.CursorRow(), 1);  // the last row left
  EXPECT_EQ(mem.NextRow(), 1);
  mem.Empty();
  EXPECT_EQ(mem.NextRow(), 1);
  EXPECT_EQ(mem.PrevRow(), 1);
  EXPECT_EQ(mem.NextCol(), 1);
}

}  // namespace
