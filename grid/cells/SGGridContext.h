// The grid control as the pieces it hands its cells to see it: cell types, data sources, the
// multiple selection and the print layout read cells, sizes and the current cell through it and
// ask it to redraw, without knowing the control's own class. CSGCtrl derives from it, so these
// pieces sit below the control and the control's folder is the only one that includes them all.
#pragma once

#include <QString>
#include <QtGlobal>

class CSGCell;
class CSGCellType;
class CSGGridInfo;
class CSGPrintBatch;
class CSGPrintLayout;
class QPainter;
class QRect;
class QWidget;

class CSGGridContext {
 public:
  virtual ~CSGGridContext() = default;

  // The control's own widget (its font, resolution and top window) and its cell area, the
  // window a pop-up of a cell hands the focus back to; null before the control is created.
  virtual QWidget* ControlWidget() = 0;
  virtual QWidget* CellArea() const = 0;

  // The settings record of the active sheet.
  virtual CSGGridInfo* GetGridInfo() const = 0;
  virtual int GetNumberCols() const = 0;
  virtual int GetNumberRows() const = 0;
  virtual int GetCurrentCol() const = 0;
  virtual int GetCurrentRow() const = 0;
  virtual int GetColWidth(int col) const = 0;
  virtual int GetRowHeight(int row) const = 0;
  // The data column a control column shows, and setting it.
  virtual int GetDataColumn(int col) const = 0;
  virtual int SetDataColumn(int col, int dataCol) = 0;

  virtual int GetCell(int col, int row, CSGCell* cell) = 0;
  virtual int SetCell(int col, int row, CSGCell* cell) = 0;
  virtual QString GetCellText(int col, int row) = 0;
  virtual CSGCellType* GetCellType(int index) = 0;
  virtual CSGCellType* GetCellType(int col, int row) = 0;
  virtual int GetCellRect(int col, int row, QRect* rect) = 0;
  virtual int GetJoinRange(int* col, int* row, int* lastCol, int* lastRow) = 0;
  virtual int CompareCells(CSGCell* first, CSGCell* second, int flags) = 0;

  virtual int RedrawAll() = 0;
  virtual int RedrawCell(int col, int row) = 0;
  virtual int RedrawRange(int firstCol, int firstRow, int lastCol, int lastRow) = 0;

  // The print layout of the page being printed (null when none).
  virtual CSGPrintLayout* PrintLayout() const = 0;
  // Prints one cell record on a page through its cell type: into `batch` when the type batches
  // it, else drawn clipped to `area` (the cell within the printable part), or up to `page_right`
  // when its text may run on into the empty cells to its right.
  virtual void PrintCellRecord(QPainter* dc, CSGPrintBatch* batch, const QRect& rect,
                               const QRect& area, int page_right, int col, int row,
                               CSGCell* cell) = 0;

  // Notifications the pieces pass on to the application.
  virtual int OnCellTypeNotify(int typeId, int col, int row, int message, qintptr param) = 0;
  virtual void OnSelectionChanged(int rightCol, int topRow, int leftCol, int bottomRow,
                                  int blocks) = 0;
};
