// The memory data source: every sheet owns one and keeps its cells in it unless the
// application binds another source. Rows and, within a row, columns are stored as runs of
// consecutive numbers that may start below 0 (heading cells); a row or column comes into being
// when a cell is set in it or beyond it, and the runs always reach row 0 and column 0. A stored
// cell keeps only the properties set on it; reading merges them over the record the caller
// brings (the defaults of the cell's column, say).
//
// A stored cell is held by value in its row: its text and number, and a shared record of its
// other properties. Cells set one after another with the same look share one such record, so
// setting a cell costs no allocation of a whole record.
#pragma once

#include <QString>
#include <deque>
#include <memory>
#include <vector>

#include "grid/data/SGDataSource.h"

class CSGCell;

class CSGMem : public CSGDataSource {
 public:
  // Search flags of FindFirst and FindNext.
  enum : int { kFindPartial = 1, kFindNoCase = 2, kFindBackwards = 4, kFindByRow = 8 };

  CSGMem();
  ~CSGMem() override;

  // The number of rows from row 0 to the last stored row; 0 when nothing is stored.
  int GetNumRows() override;
  // Rows and columns come into being when cells are set: appending does nothing.
  int AppendRow() override { return 0; }
  int AppendCol() override { return 0; }
  // Inserts an empty row before `row`; the rows from it on move one down. 0 also when nothing
  // is stored there (nothing to move).
  int InsertRow(int row) override;
  // Inserts an empty cell before the data column in every row that reaches it, and moves the
  // data-column numbers of the control's columns from it on one up.
  int InsertCol(int col) override;
  int DeleteRow(int row) override;
  int DeleteCol(int col) override;
  int DeleteCell(int col, int row) override;
  int Empty() override;
  // Merges the stored cell's properties into `cell`: 0, or 1 when nothing is stored there.
  int GetCell(int col, int row, CSGCell* cell) override;
  // Stores a copy of `cell` (its set properties), making the rows and columns up to it.
  int SetCell(int col, int row, CSGCell* cell) override;
  // Searches the cells for `text` from before the first cell (FindFirst) or after the given one
  // (FindNext), wrapping round the sheet once: 0 with the cell found, 1 when there is none. The
  // caller's text is never changed.
  int FindFirst(QString* text, int* col, int* row, int flags) override;
  int FindNext(QString* text, int* col, int* row, int flags) override;
  // Sorts the data rows (heading rows stay) by the cells of the listed data columns, in the
  // control's CompareCells order, keeping equal rows in their order.
  int SortBy(int* cols, int count, int flags) override;
  int SortByCol(int col, int flags) override { return SortBy(&col, 1, flags); }
  int SortRange(int firstRow, int lastRow, const int* cols, int count, int flags);
  // The nearest column left of `col` in `row` whose cell has a text: 0 with it in `col`.
  int FindPrevTextCol(int* col, int row) override;

  // Where the last search stopped.
  int FindCol() const { return find_col_; }
  int FindRow() const { return find_row_; }

  // The cursor: a stored row and a column of it, where reading or storing a cell leaves it, for
  // walking the cells around one without naming each. GotoRow and GotoCol move it to a number,
  // the steps to the next or previous row or column. Each answers 0, or 1 when that row or
  // column is not stored: the cursor then stays on the last one on the way there (at the end
  // of the rows or of the row). A move to another row puts the cursor on its column 0. With
  // nothing stored, or in a row without cells, there is no column to stand on and every column
  // move answers 1.
  int GotoRow(int row);
  int GotoCol(int col);
  int NextRow();
  int PrevRow();
  int NextCol();
  int PrevCol();
  int CursorRow();
  int CursorCol();

 private:
  // One stored cell: what a fresh record would hold after copying the stored one, split into
  // the record without its text (`look`, shared, never changed once made) and the text with
  // its number. No look: nothing is stored there.
  struct Stored {
    std::shared_ptr<const CSGCell> look;
    QString text;
    double number = 0.0;
    bool has_text = false;
  };
  struct Row {
    int first_col = 0;  // the number of the first stored column
    std::vector<Stored> cells;
    bool Has(int col) const { return col >= first_col && col < first_col + int(cells.size()); }
    const Stored* At(int col) const {
      if (!Has(col)) return nullptr;
      const Stored& stored = cells[col - first_col];
      return stored.look ? &stored : nullptr;
    }
  };

  // The shared record for a copy of `cell` without its text: the last one made when it is
  // the same, else a new one.
  std::shared_ptr<const CSGCell> LookOf(const CSGCell* cell);
  // The stored cell's text and number put into `out`, whose other properties are already its
  // look's.
  static void PutText(const Stored& stored, CSGCell* out);

  Row* RowAt(int row);
  bool HasRow(int row) const { return row >= first_row_ && row < first_row_ + int(rows_.size()); }
  // Moves the data-column numbers of the control's columns at or above `from` by `by`.
  void RenumberDataColumns(int from, int by);
  bool Matches(const QString& needle, const Stored& stored, int flags) const;
  static bool HasText(const Stored& stored);

  // Keeps the cursor on what is stored after rows or cells went: the nearest row, and the
  // nearest column of it.
  void SettleCursor();

  int first_row_ = 0;
  std::deque<Row> rows_;
  int cursor_row_ = 0, cursor_col_ = 0;
  std::shared_ptr<const CSGCell> last_look_;
  int find_col_ = 0, find_row_ = 0;
};
