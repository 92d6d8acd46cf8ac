// The interface through which the grid reads and writes every cell it shows, edits, finds or
// sorts. Results: 0 done, 1 not possible or not found, -1 not supported by this source. The
// asking operations (CanMove and the edit steps) allow only with exactly 1. Columns passed to a
// source are data-column numbers. The control hands a source its owner and index when the
// application registers it; the source stays the application's.
#pragma once

#include <QString>

class CSGCell;
class CSGGridContext;
class QWidget;

class CSGDataSource {
 public:
  CSGDataSource() = default;
  CSGDataSource(const CSGDataSource&) = delete;
  CSGDataSource& operator=(const CSGDataSource&) = delete;
  virtual ~CSGDataSource() = default;

  virtual int GetNumRows() { return -1; }
  virtual int GetNumCols() { return -1; }
  virtual int AppendRow() { return -1; }
  virtual int InsertRow(int row) {
    (void)row;
    return -1;
  }
  virtual int AppendCol() { return -1; }
  virtual int InsertCol(int col) {
    (void)col;
    return -1;
  }
  virtual int DeleteRow(int row) {
    (void)row;
    return -1;
  }
  virtual int DeleteCol(int col) {
    (void)col;
    return -1;
  }
  virtual int DeleteCell(int col, int row) {
    (void)col;
    (void)row;
    return -1;
  }
  virtual int Empty() { return -1; }
  virtual int GetCell(int col, int row, CSGCell* cell) {
    (void)col;
    (void)row;
    (void)cell;
    return -1;
  }
  virtual int SetCell(int col, int row, CSGCell* cell) {
    (void)col;
    (void)row;
    (void)cell;
    return -1;
  }
  virtual int FindFirst(QString* text, int* col, int* row, int flags) {
    (void)text;
    (void)col;
    (void)row;
    (void)flags;
    return -1;
  }
  virtual int FindNext(QString* text, int* col, int* row, int flags) {
    (void)text;
    (void)col;
    (void)row;
    (void)flags;
    return -1;
  }
  virtual int SortBy(int* cols, int count, int flags) {
    (void)cols;
    (void)count;
    (void)flags;
    return -1;
  }
  virtual int SortByCol(int col, int flags) {
    (void)col;
    (void)flags;
    return -1;
  }
  virtual int OnRowsRequested(int firstRow, int wanted, int* found) {
    (void)firstRow;
    (void)wanted;
    (void)found;
    return -1;
  }
  virtual void OnRowChange(int oldRow, int newRow) {
    (void)oldRow;
    (void)newRow;
  }
  virtual void OnColChange(int oldCol, int newCol) {
    (void)oldCol;
    (void)newCol;
  }
  virtual int CanMove(int oldCol, int oldRow, int newCol, int newRow) {
    (void)oldCol;
    (void)oldRow;
    (void)newCol;
    (void)newRow;
    return 1;
  }
  virtual int OnEditStart(int col, int row, QWidget** editor) {
    (void)col;
    (void)row;
    (void)editor;
    return 1;
  }
  virtual int OnEditKeystroke(int col, int row, QWidget* editor, int* key) {
    (void)col;
    (void)row;
    (void)editor;
    (void)key;
    return 1;
  }
  virtual int OnEditFinish(int col, int row, QWidget* editor, QString* text, int* cancelled) {
    (void)col;
    (void)row;
    (void)editor;
    (void)text;
    (void)cancelled;
    return 1;
  }
  virtual int OnEditContinue(int col, int row, int* nextCol, int* nextRow) {
    (void)col;
    (void)row;
    (void)nextCol;
    (void)nextRow;
    return 1;
  }
  virtual int FindPrevTextCol(int* col, int row) {
    (void)col;
    (void)row;
    return -1;
  }

  void SetID(int id) { id_ = id; }
  int GetID() const { return id_; }
  void SetCtrl(CSGGridContext* ctrl) { ctrl_ = ctrl; }
  CSGGridContext* GetCtrl() const { return ctrl_; }

 private:
  CSGGridContext* ctrl_ = nullptr;
  int id_ = -1;
};
