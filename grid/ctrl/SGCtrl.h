// The grid control: a spreadsheet-like widget that shows one of several sheets of cells with
// column headings, row headings, a corner button, two scroll bars and a bar of sheet tabs. All
// cell data lives in data sources and all drawing and input of single cells in cell types. An
// application makes the control as a child widget (CreateGrid) or in place of a placeholder
// widget (AttachToDialogItem), configures it in the set-up notifications and changes its
// behaviour by deriving from it and overriding the notifications.
//
// Conventions: columns and rows are 32-bit signed; data cells count from 0, heading rows and
// columns are negative (-1 next to the cells), the corner is (-1, -1). Operations answer 0 done,
// 1 an argument out of range or a missing object, 2 refused by a notification or the data
// source, 3 a third failure named at the operation; registrations answer an index or -1.
// Sections: 1 cells, 2 column headings, 3 row headings, 4 corner button, 5 horizontal scroll
// bar, 6 vertical scroll bar, 7 sheet-tab bar. Settings belong to a sheet and change the active
// sheet only. Everything runs on the GUI thread.
#pragma once

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QPen>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "grid/cells/SGCell.h"
#include "grid/cells/SGGridContext.h"
#include "grid/cells/SGPtrList.h"
#include "grid/types/SGArrowType.h"
#include "grid/types/SGCellType.h"
#include "grid/types/SGCheckBoxType.h"
#include "grid/types/SGDropListType.h"

class CSGCnrBtn;
class CSGDataSource;
class CSGDropTarget;
class CSGEdit;
class CSGGrid;
class CSGGridInfo;
class CSGHint;
class CSGHScroll;
class CSGMaskedEdit;
class CSGMultiSelect;
class CSGPrintBatch;
class CSGPrintLayout;
class CSGSideHdg;
class CSGTab;
class CSGTopHdg;
class CSGVScroll;
class QMenu;
class QMimeData;
class QPainter;

// The description of a font the grid registers: the fields of the classic logical font record.
// Two descriptions are the same font when every field is equal, the face name case-sensitively.
struct SGLogFont {
  int height = 0;  // pixels; negative counts the character height, as positive does here
  int width = 0;
  int escapement = 0;
  int orientation = 0;
  int weight = 0;  // 100..900, 400 normal, 700 bold; 0 the default
  int italic = 0;
  int underline = 0;
  int strike_out = 0;
  int char_set = 0;
  int out_precision = 0;
  int clip_precision = 0;
  int quality = 0;
  int pitch_and_family = 0;
  QString face_name;  // at most 31 characters
  bool operator==(const SGLogFont& other) const = default;
};

class CSGCtrl : public QWidget, public CSGGridContext {
 public:
  static constexpr int kMaxSheets = 1024;
  static constexpr int kMaxDataSources = 63;
  // Commands of the pop-up menu above this id reach OnMenuCommand.
  static constexpr int kFirstMenuCommand = 1000;

  explicit CSGCtrl(QWidget* parent = nullptr);
  ~CSGCtrl() override;

  // When set before CreateGrid, creation records every sheet's sizes and cells for a reset.
  bool remember_initial_state = false;

  // 1 when memory ran out while the control made its component windows: the control is then
  // left without them, refuses to be created or attached and takes no events; it can only be
  // deleted. 0 for a whole control.
  int GetConstructionFailed() const { return construction_failed_; }
  // Called with 0, 1, 2 ... before each component a new control makes; a probe that throws
  // std::bad_alloc stands for memory running out there. Null (the default): none.
  static void SetPartProbe(void (*probe)(int part));

  // --- help ---------------------------------------------------------------------------------
  // Help asked for at cell (col, row) of a section: the id GetContextHelpId answers goes to
  // ShowContextHelp. On the cells (section 1) an id of 0 means no help: false, nothing shown.
  bool CallContextHelp(int col, int row, int section);
  // The same for the current cell: the scroll bars and the tab bar ask so.
  bool CallContextHelpAtCurrentCell(int section);

  // --- creation and sheets ---------------------------------------------------------------
  // Places the control in `parent` at `rect`, makes its component windows and runs the set-up
  // notifications (OnGridSetup, OnGridCreated, OnSheetSetup(0)). Nonzero when made.
  int CreateGrid(Qt::WindowFlags style, const QRect& rect, QWidget* parent, int id);
  // Takes the place of the child of `parent` named `itemName` (its geometry, its place in a
  // layout) and derives its fonts from the parent's. 1 done; 0 when there is no such child.
  int AttachToDialogItem(QWidget* parent, const QString& itemName);
  // Gives the placeholder its place back. 1 when attached and detached, else 0.
  int DetachFromDialogItem();
  int CreateChildWindows();
  // Places the seven component windows (see the layout in the source).
  void AdjustComponentSizes();
  int SetNumberSheets(int count);
  int GetNumberSheets() const { return int(sheets_.size()); }
  int SetSheetNumber(int sheet, int redraw = 1);
  int GetSheetNumber() const { return active_index_; }
  int EnablePainting(int flag);
  int IsPaintingEnabled() const;
  int EnableRedraw(int value);
  int GetRedraw() const { return redraw_; }
  void UpdateComponents();
  // The settings record of the active sheet, which the component windows share.
  CSGGridInfo* GetGridInfo() const override { return sheet_; }
  // The settings record of any sheet; null when it does not exist.
  CSGGridInfo* GetSheetInfo(int sheet) const;

  // Replacing component objects: an object made by the application on the heap, before the
  // control is created (after it, the window is made at once). The old object is deleted.
  int ReplaceGridWindow(CSGGrid* window);
  int ReplaceTopHeading(CSGTopHdg* window);
  int ReplaceSideHeading(CSGSideHdg* window);
  int ReplaceVScrollBar(CSGVScroll* window);
  int ReplaceHScrollBar(CSGHScroll* window);
  int ReplaceTabBar(CSGTab* window);
  int ReplaceMultiSelect(CSGMultiSelect* select);

  CSGGrid* GridWindow() const { return grid_.get(); }
  QWidget* ControlWidget() override { return this; }
  QWidget* CellArea() const override;
  CSGTopHdg* TopHeading() const { return top_hdg_.get(); }
  CSGSideHdg* SideHeading() const { return side_hdg_.get(); }
  CSGCnrBtn* CornerButton() const { return corner_.get(); }
  CSGVScroll* VScrollBar() const { return vscroll_.get(); }
  CSGHScroll* HScrollBar() const { return hscroll_.get(); }
  CSGTab* TabBar() const { return tab_.get(); }
  CSGHint* HintWindow() const { return hint_.get(); }
  CSGEdit* TextEditor() const { return edit_.get(); }
  CSGMaskedEdit* MaskedEditor() const { return masked_edit_.get(); }
  CSGPrintLayout* PrintLayout() const override { return print_layout_.get(); }

  // --- appearance and behaviour (each 0, or 1 when the value is refused) -------------------
  int EnableTextOverflow(int flag);
  int EnableColSwapping(int flag);
  int EnableGridLines(int flag);
  int EnableJoins(int flag);
  int SetDragIntoEdge(int value);
  int Set3DBorderDepth(int depth);
  int SetCurrentCellStyle(int mode);
  int SetTextMargin(int margin);
  int SetArrowCursor(const QCursor* cursor);
  int SetWidthCursor(const QCursor* cursor);
  int SetHeightCursor(const QCursor* cursor);
  int SetDragScrollPower(int power);
  int SetDragScrollDelay(int delay);
  int SetKeyRepeatStep(int step);
  int SetKeyRepeatDelay(int delay);
  int SetUserSizing(int mode);
  int SetVScrollMode(int mode);
  int SetHScrollMode(int mode);
  int EnableHints(int flag);
  int EnableVScrollHints(int flag);
  int EnableHScrollHints(int flag);
  int SetDoubleBufferMode(int flag);
  int SetEditFocusMode(int flag);
  int GetEditFocusMode() const;
  // 0 switched; 1 when the control already is in the requested direction.
  int SetRightToLeft(int flag);
  bool IsRightToLeft() const { return layoutDirection() == Qt::RightToLeft; }
  // A rectangle of the control's left-to-right layout as it stands on the screen.
  QRect MirrorRect(const QRect& rect) const;

  // --- registries -----------------------------------------------------------------------
  int AddFont(const QString& faceName, int height, int weight);
  int AddFont(int height, int width, int escapement, int orientation, int weight, int italic,
              int underline, int strikeOut, int charSet, int outPrecision, int clipPrecision,
              int quality, int pitchAndFamily, const QString& faceName);
  int AddFontIndirect(const SGLogFont& logFont);
  int RemoveFont(int index);
  int ClearAllFonts();
  const QFont* GetFont(int index) const;
  const SGLogFont* GetLogFont(int index) const;
  int SetDefFont(int index);
  int SetDefFont(const QFont* font);
  // A bitmap from the program's resources (":/name" or a resource number, ":/<number>"); one
  // that does not load is registered empty all the same.
  int AddBitmap(const QString& resourceName);
  int AddBitmap(int resourceId);
  // A bitmap file in any format Qt reads; -1 when it cannot be read.
  int AddBitmapFromFile(const QString& path);
  int RemoveBitmap(int index);
  int ClearAllBitmaps();
  const QPixmap* GetBitmap(int index) const;
  int AddCellType(CSGCellType* type);
  int RemoveCellType(int index);
  CSGCellType* GetCellType(int index) override;
  CSGCellType* GetCellType(int col, int row) override;
  int GetCellTypeIndex(const CSGCellType* type) const;
  int AddDataSource(CSGDataSource* source);
  int RemoveDataSource(int index);
  CSGDataSource* GetDataSource(int index) const;
  int SetDefDataSource(int index);
  int GetDefDataSource() const;
  int SetColDataSource(int col, int index);
  int SetColDataSource(int col, CSGDataSource* source);
  int SizeFromDataSource(int index);

  // --- pop-up menu and sheet tabs -------------------------------------------------------
  int AddMenuItem(int id, const QString& text);
  int RemoveMenuItem(int id);
  int EmptyMenu();
  QMenu* GetPopupMenu() const { return menu_.get(); }
  int EnableMenu(int flag);
  int AddTab(const QString& label, long id);
  int InsertTab(int position, const QString& label, long id);
  int DeleteTab(long id);
  int SetCurrentTab(long id);
  int GetCurrentTab() const;
  int SetTabWidth(int width);
  int SetTabBackColor(long id, const QColor& color);
  int SetTabTextColor(long id, const QColor& color);

  // A command of the pop-up menu (or any command sent to the control): ids above 999 go to
  // OnMenuCommand with the place where the menu opened.
  virtual void OnCommand(int id);
  // A message for a cell type: the answer of OnMessage of the type registered under `index`
  // (the default type when none is).
  int SendCellTypeMessage(int index, qintptr value);

  // --- columns, rows, cells and joins ---------------------------------------------------
  int SetNumberCols(int count, int redraw = 1);
  int GetNumberCols() const override;
  int SetNumberRows(int count, int redraw = 1);
  int GetNumberRows() const override;
  int AppendCol();
  int AppendRow();
  int InsertCol(int col);
  int InsertRow(int row);
  int DeleteCol(int col);
  int DeleteRow(int row);
  int DeleteCell(int col, int row);
  int MoveColPosition(int col, int target, int before);
  int SetDataColumn(int col, int dataCol) override;
  int GetDataColumn(int col) const override;
  int LockColumns(int count);
  int LockRows(int count);
  int SetColWidth(int col, int width);
  int GetColWidth(int col) const override;
  int GetColWidth(int col, int* width) const;
  int SetRowHeight(int row, int height);
  int GetRowHeight(int row) const override;
  int GetRowHeight(int row, int* height) const;
  int SetDefColWidth(int width);
  int SetDefRowHeight(int height);
  int SetUniformRowHeight(int flag);
  int SetTopHdgNumRows(int count);
  int SetSideHdgNumCols(int count);
  int SetTopHdgHeight(int height);
  int GetTopHdgHeight() const;
  int SetSideHdgWidth(int width);
  int GetSideHdgWidth() const;
  int SetTopHdgRowHeight(int row, int height);
  int SetSideHdgColWidth(int col, int width);
  int SetVScrollWidth(int width);
  int GetVScrollWidth() const;
  int SetHScrollHeight(int height);
  int GetHScrollHeight() const;
  int GetCell(int col, int row, CSGCell* cell) override;
  int GetStoredCell(int col, int row, CSGCell* cell);
  int SetCell(int col, int row, CSGCell* cell) override;
  int SetCellRange(int firstCol, int firstRow, int lastCol, int lastRow, CSGCell* cell);
  int CopyCell(int targetCol, int targetRow, int sourceCol, int sourceRow);
  QString GetCellText(int col, int row) override;
  int GetCellText(int col, int row, QString* text);
  int GetColDefault(int col, CSGCell* cell);
  int SetColDefault(int col, CSGCell* cell);
  int GetGridDefault(CSGCell* cell);
  int SetGridDefault(CSGCell* cell);
  int GetHeadingDefault(CSGCell* cell);
  int SetHeadingDefault(CSGCell* cell);
  int SetCellText(int col, int row, const QString& text);
  int SetCellNumber(int col, int row, double number);
  int SetCellLabelText(int col, int row, const QString& label);
  int SetCellMask(int col, int row, const QString& mask);
  int SetCellAlignment(int col, int row, short alignment);
  int SetCellBorder(int col, int row, short border);
  int SetCellBorderColor(int col, int row, const QPen& pen);
  int SetCellBackColor(int col, int row, const QColor& color);
  int SetCellTextColor(int col, int row, const QColor& color);
  int SetCellHighlightColor(int col, int row, const QColor& color);
  int SetCellHighlightTextColor(int col, int row, const QColor& color);
  int SetCellFont(int col, int row, const QFont& font);
  int SetCellFont(int col, int row, int fontIndex);
  int SetCellBitmap(int col, int row, const QPixmap& bitmap);
  int SetCellBitmap(int col, int row, int bitmapIndex);
  int SetCellTypeIndex(int col, int row, int index);
  int SetCellTypeEx(int col, int row, int style);
  int JoinCells(int firstCol, int firstRow, int lastCol, int lastRow);
  int UnJoinCells(int col, int row);
  int GetJoinRange(int* col, int* row, int* lastCol, int* lastRow) override;
  int GetJoinStartCell(int* col, int* row);
  int GetJoinStartCell(int* col, int* row, CSGCell* cell);
  int GetCellRect(int col, int row, QRect* rect) override;
  int GetCellRect(int* col, int* row, QRect* rect);
  int GetRangeRect(int firstCol, int firstRow, int lastCol, int lastRow, QRect* rect);
  int GetCellFromPoint(int x, int y, int* col, int* row);
  int GetCellFromPoint(int x, int y, int* col, int* row, QRect* rect);
  int GetCellFromPointNoJoin(int x, int y, int* col, int* row);
  int SaveSizes();
  int SaveCellStates();
  int ResetSizes(int firstRow, int lastRow, int firstCol, int lastCol);
  int ResetCells(int firstRow, int lastRow, int firstCol, int lastCol);
  int ResetAll(int allSheets);

  // --- current cell, navigation, scrolling and selection --------------------------------
  int GotoCell(int col, int row);
  int GotoCol(int col);
  int GotoRow(int row);
  int MoveCurrentCol(int kind);
  int MoveCurrentRow(int kind);
  int MoveCurrentColBy(int count);
  int MoveCurrentRowBy(int count);
  int GetCurrentCol() const override;
  int GetCurrentRow() const override;
  int ClearCurrentCell();
  int SetLeftCol(int col);
  int SetTopRow(int row);
  int MoveLeftCol(int kind);
  int MoveTopRow(int kind);
  int MoveLeftColBy(int count);
  int MoveTopRowBy(int count);
  int GetLeftCol() const;
  int GetTopRow() const;
  int GetRightCol() const;
  int GetBottomRow() const;
  int CalcMaxTopRow();
  int CalcMaxLeftCol();
  // The steps of a move: limiting a target column or row (1 when the pending one is already the
  // last), scrolling the pending cell into view, and settling the move with its notifications.
  int AdjustGotoCol(int* col);
  int AdjustGotoRow(int* row);
  void ScrollToDragCol();
  void ScrollToDragRow();
  void OnMoveFinished();
  int SetSelectionMode(int mode);
  int SetRowHighlight(int flag, int fullWidth);
  int ClearSelection();
  int Select(int col, int row);
  int SelectRange(int firstCol, int firstRow, int lastCol, int lastRow);
  int FirstSelectedCell(int* col, int* row);
  int NextSelectedCell(int* col, int* row);
  int FirstSelectedBlock(int* firstCol, int* firstRow, int* lastCol, int* lastRow);
  int NextSelectedBlock(int* firstCol, int* firstRow, int* lastCol, int* lastRow);
  int IsCellSelected(int col, int row, int* block);
  int RedrawAll() override;
  int RedrawCell(int col, int row) override;
  int RedrawCol(int col);
  int RedrawRow(int row);
  int RedrawRange(int firstCol, int firstRow, int lastCol, int lastRow) override;
  void SetGridRedrawFlag();
  void DrawThickFocusFrame(QPainter* dc, const QRect& rect);
  // The cell ranges the redraw operations handed to the cell area, oldest first (the last 64),
  // each from its first cell (top left) to its last (bottom right).
  const std::vector<QRect>& RedrawnRanges() const { return redrawn_ranges_; }
  void ClearRedrawnRanges() { redrawn_ranges_.clear(); }

  // --- editing, clipboard, find, sorting, pop-up menu -----------------------------------
  int StartEdit(int col, int row, int firstChar);
  int StartEdit(int firstChar);
  int StartEdit();
  int CancelEdit();
  int FinishEdit(const QString& text, int cancelled, int continueFlag, int nextCol, int nextRow);
  int IsEditing() const { return editing_; }
  int SetEditor(QWidget* editor);
  QWidget* GetEditor() const;
  int SetMaskedEditor(QWidget* editor);
  QWidget* GetMaskedEditor() const;
  int Copy();
  int Cut();
  // The selection's text to the clipboard; with `cut`, the copied cells that are not read-only
  // are then cleared and the selection with them. The clipboard's answer: 0 when it took the
  // text.
  int CopySelection(int cut);
  int Paste();
  void CopyToString(QString* text, int cut);
  int CopyToClipboard(const QString& text);
  int GetClipboardText(QString* text);
  int PasteFromString(const QString& text);
  int StartDragDrop();
  int EnableDragDrop(int flag);
  int FindDialog();
  int ReplaceDialog();
  int FindFirst(const QString& text, int* col, int* row, int flags);
  int FindNext(const QString& text, int* col, int* row, int flags);
  int SetFindAllColumns(int flag);
  int SetFindDialog(QWidget* dialog);
  int SetFindDialogPlacement(int value);
  void MoveFindDialogOffCell();
  // What the find dialog asks for: the next match, replacing the current cell's match first, or
  // replacing every match; kFindClosing when it closes. 0 done; 1 no dialog open.
  enum : int { kFindNext = 0, kFindReplace = 1, kFindReplaceAll = 2, kFindClosing = 3 };
  int OnFindReplace(int action, const QString& findText, const QString& replaceText, int wholeCell,
                    int matchCase, int down);
  int SortBy(int* cols, int count, int flags);
  int SortBy(int col, int flags);
  int ShowPopupMenu(int col, int row, const QPoint& screenPoint, int section);

  // --- printing -------------------------------------------------------------------------
  int PrintInit(QPainter* dc, int firstCol, int firstRow, int lastCol, int lastRow);
  int PrintPage(QPainter* dc, int page);
  void PrintCellRecord(QPainter* dc, CSGPrintBatch* batch, const QRect& rect, const QRect& area,
                       int page_right, int col, int row, CSGCell* cell) override;
  int SetPrintOptions(int kind, int value);
  int GetPrintOptions(int kind, int* value) const;
  int SetPrintScale(int scale);

  // --- notifications: an application overrides these ------------------------------------
  virtual void OnSectionSetFocus(int section);
  virtual int FitColumnsToWindow(int firstCol, int lastCol);
  virtual int BestFitColumns(int firstCol, int lastCol, int rows, int flags);
  virtual void OnGridSetup();
  virtual void OnGridCreated();
  virtual void OnSheetSetup(int sheet);
  virtual int CanMoveCurrentCell(int oldCol, int oldRow, int newCol, int newRow);
  virtual int CanMoveView(int oldLeft, int oldTop, int newLeft, int newTop);
  virtual void OnRowsRequested(int firstRow, int wanted, int found);
  virtual int CanSizeColumn(int col);
  virtual void OnColumnSizing(int col, int* width);
  virtual void OnColumnSized(int col, int* width);
  virtual int CanSizeRow(int row);
  virtual void OnRowSizing(int row, int* height);
  virtual void OnRowSized(int row, int* height);
  virtual int CanSizeTopHeading();
  virtual int CanSizeSideHeading();
  virtual int OnTopHeadingSizing(int* height);
  virtual int OnSideHeadingSizing(int* width);
  virtual int OnTopHeadingSized(int* height);
  virtual int OnSideHeadingSized(int* width);
  virtual void OnCurrentColChanged(int oldCol, int newCol);
  virtual void OnCurrentRowChanged(int oldRow, int newRow);
  virtual void OnCurrentCellChanged(int oldCol, int newCol, int oldRow, int newRow);
  virtual void OnLeftColChanged(int oldLeft, int newLeft);
  virtual void OnTopRowChanged(int oldTop, int newTop);
  virtual void OnViewScrolled(int section, int oldFirst, int newFirst);
  void OnSelectionChanged(int rightCol, int topRow, int leftCol, int bottomRow,
                          int blocks) override;
  virtual void OnCellLeftClick(int col, int row, int updn, const QRect& rect, const QPoint& point,
                               int processed);
  virtual void OnCellRightClick(int col, int row, int updn, const QRect& rect, const QPoint& point,
                                int processed);
  virtual void OnCellDoubleClick(int col, int row, const QRect& rect, const QPoint& point,
                                 int processed);
  virtual void OnCellMouseMove(int col, int row, const QPoint& point, unsigned keyFlags,
                               int processed);
  virtual void OnTopHeadingLeftClick(int col, int row, int updn, const QRect& rect,
                                     const QPoint& point, int processed);
  virtual void OnTopHeadingRightClick(int col, int row, int updn, const QRect& rect,
                                      const QPoint& point, int processed);
  virtual void OnTopHeadingDoubleClick(int col, int row, const QRect& rect, const QPoint& point,
                                       int processed);
  virtual void OnSideHeadingLeftClick(int col, int row, int updn, const QRect& rect,
                                      const QPoint& point, int processed);
  virtual void OnSideHeadingRightClick(int col, int row, int updn, const QRect& rect,
                                       const QPoint& point, int processed);
  virtual void OnSideHeadingDoubleClick(int col, int row, const QRect& rect, const QPoint& point,
                                        int processed);
  virtual void OnCornerLeftClick(int updn, const QRect& rect, const QPoint& point, int processed);
  virtual void OnCornerRightClick(int updn, const QRect& rect, const QPoint& point, int processed);
  virtual void OnCornerDoubleClick(const QRect& rect, const QPoint& point, int processed);
  virtual void OnGridKeyDown(int* key, int processed);
  virtual void OnGridKeyUp(int* key, int processed);
  virtual void OnGridChar(int* character, int processed);
  virtual void OnCellFetched(int col, int row, CSGCell* cell);
  virtual void OnCellStoring(int col, int row, CSGCell* cell);
  int OnCellTypeNotify(int typeId, int col, int row, int message, qintptr param) override;
  virtual int CanStartEdit(int col, int row, QWidget** editor);
  virtual int OnEditKeystroke(int col, int row, QWidget* editor, int* character);
  virtual int OnEditFinished(int col, int row, QWidget* editor, const QString& text,
                             int* cancelled);
  virtual int CanMoveAfterEdit(int col, int row, int* nextCol, int* nextRow);
  virtual void OnMenuCommand(int col, int row, int section, int id);
  virtual int CanShowMenu(int col, int row, int section);
  virtual int GetContextHelpId(int col, int row, int section);
  // The application's help on a help id from GetContextHelpId: F1 on a cell, or a What's This
  // click on a part of the grid. Nothing here; an application with help pages shows them.
  virtual void ShowContextHelp(int helpId);
  virtual int GetHintText(int col, int row, int section, QString* text);
  virtual int GetVScrollHintText(int row, QString* text);
  virtual int GetHScrollHintText(int col, QString* text);
  virtual int OnGridDragEnter(const QMimeData* data);
  virtual int OnGridDragOver(const QMimeData* data, int col, int row);
  virtual int OnGridDrop(const QMimeData* data, int col, int row);
  int CompareCells(CSGCell* first, CSGCell* second, int flags) override;
  virtual void OnPrepareSectionDC(QPainter* dc, QPainter* offscreen, int section);
  virtual void OnAdjustComponentRects(QRect* cells, QRect* topHeading, QRect* sideHeading,
                                      QRect* corner, QRect* vscroll, QRect* hscroll, QRect* tabBar);
  virtual void OnSheetTabSelected(long id);
  virtual QColor GetSectionBackColor(int section);
  virtual void DrawCellFocusRect(QPainter* dc, QRect* rect);
  virtual void OnSectionKillFocusEx(int section, QWidget* newFocus);
  virtual void OnSectionKillFocus(int section);
  virtual int CanDragColumn(int col);
  virtual int CanSwapColumns(int fromCol, int toPosition);
  virtual void OnColumnsSwapped(int fromCol, int toPosition);
  virtual void OnFindDialogMoving(const QRect& current, QRect* target);
  // An edit of a number, amount or date cell ended with a text that is no such value ("abc" in
  // a number cell): the edit is refused, the cell keeps its value and the editor stays open with
  // the text, after the data source and OnEditFinished accepted the end. `dataType` is the
  // cell's data type (2 number, 4 date and time, 5 amount).
  virtual void OnEditValidationFailed(int col, int row, QWidget* editor, const QString& text,
                                      int dataType);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  // With the sheet's pop-up menu on, the right press already opened the control's menu; the
  // windows behind the control open none of theirs.
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // Makes `sheet` the one every operation and every component window works on.
  void PointAtSheet(CSGGridInfo* sheet);
  // Makes the component windows, the menu, the print layout and the editors; false (and none
  // of them) when memory ran out.
  bool MakeParts();
  void DropParts();
  void GiveComponentsTheControl();
  void RemakePens();
  // Rebinds every sheet and column bound to `source` to its sheet's own memory source.
  void Unbind(CSGDataSource* source);
  // The widget of one component object placed as a child of the control, shown or hidden.
  void Adopt(QWidget* child, int id, bool visible);

  std::vector<CSGDataSource*> data_sources_;  // index 0 unused
  int max_data_source_ = 0;
  CSGPtrList font_list_;
  std::vector<SGLogFont> log_fonts_;  // the description of each font slot
  CSGPtrList bitmap_list_;
  CSGPtrList cell_type_list_;
  CSGCellType def_type_;
  CSGDropListType drop_list_type_;
  CSGCheckBoxType check_box_type_;
  CSGArrowType arrow_type_;
  std::unique_ptr<CSGPrintLayout> print_layout_;
  std::unique_ptr<QMenu> menu_;
  int menu_col_ = -1, menu_row_ = -1, menu_section_ = 0;
  CSGCell scratch_;
  std::vector<std::unique_ptr<CSGGridInfo>> sheets_;
  int active_index_ = 0;
  int redraw_ = 1;
  CSGGridInfo* sheet_ = nullptr;
  std::unique_ptr<CSGGrid> grid_;
  std::unique_ptr<CSGTopHdg> top_hdg_;
  std::unique_ptr<CSGSideHdg> side_hdg_;
  std::unique_ptr<CSGCnrBtn> corner_;
  std::unique_ptr<CSGVScroll> vscroll_;
  std::unique_ptr<CSGHScroll> hscroll_;
  std::unique_ptr<CSGHint> hint_;
  std::unique_ptr<CSGTab> tab_;
  int tab_sizing_ = 0;
  QWidget* find_dialog_ = nullptr;
  std::unique_ptr<CSGEdit> edit_;
  std::unique_ptr<CSGMaskedEdit> masked_edit_;
  int editing_ = 0;
  int edit_col_ = -1, edit_row_ = -1;
  QWidget* edit_window_ = nullptr;
  CSGCell edit_cell_;
  // The text the editor was given: an end with that text unchanged leaves a typed cell's value
  // as it is, never read back from the text it shows.
  QString edit_start_text_;
  QPen light_pen_;
  QPen dark_pen_;
  int find_open_ = 0;
  int find_all_columns_ = 0;
  bool created_ = false;
  QWidget* placeholder_ = nullptr;
  int construction_failed_ = 0;
  static void (*part_probe_)(int part);

  // current cell and navigation
  // Hands a range of cells to the cell area: recorded, and its rectangle repainted.
  void HandRangeToCells(int firstCol, int firstRow, int lastCol, int lastRow);
  // The first column and row after the fully visible ones, from the sizes.
  int VisibleEndCol() const;
  int VisibleEndRow() const;
  std::vector<QRect> redrawn_ranges_;
  // Set while a move of the pending cell is being settled, so the selection hears of it; a
  // scroll alone leaves the selection as it is.
  int settling_cell_move_ = 0;
  // The layout and the largest-top-row computation call each other at most one pass deep.
  int max_top_row_relayout_ = 0;

  // sheet tabs and in-place editors
  // The tab bar lays out its own part of the control while its grip is dragged; the editors
  // read the cell being edited and where it is.
  friend class CSGTab;
  friend class CSGEditBase;
  // Puts a control into the editing state for the editors' tests.
  friend struct SGEditorTestAccess;

  // in-place editing
  // The data source edits report to: the sheet's default one, else its memory data source.
  CSGDataSource* EditDataSource() const;
  // Hides the editor in use and returns it to the window it came from.
  void HandEditorBack();
  QWidget* edit_home_ = nullptr;
  // Set while the editor is being put away, when the ends it reports are not acted on.
  int closing_editor_ = 0;

  // clipboard, drag and drop, find and replace
  // The steps that reach the system, overridable so that a test can watch them or make them
  // fail: writing text to the clipboard (0 when it took the text), reading it (false when it
  // holds none), running a drag of `data` (0 when done) and showing a message box.
  virtual int WriteClipboardText(const QString& text);
  virtual bool ReadClipboardText(QString* text);
  virtual int RunDrag(QMimeData* data);
  virtual void ShowMessageBox(QWidget* parent, const QString& text, const QString& caption);
  int OpenFindDialog(bool replace);
  // The replacement of one cell's text when it matches; true when it changed.
  bool ReplaceInCell(int col, int row, const QString& findText, const QString& replaceText,
                     int wholeCell, int matchCase);
  CSGDropTarget* drop_target_ = nullptr;  // a child object of the control
  QPointer<QWidget> find_replace_dialog_;
};
