// The grid's test harness: a control that records every notification it receives with its
// arguments and answers the vetoes from a table, a cell type that records its events, and
// helpers that send mouse, key and wheel events with explicit buttons and modifiers.
#pragma once

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWheelEvent>
#include <initializer_list>
#include <map>
#include <optional>

#include "grid/cells/SGCell.h"
#include "grid/ctrl/SGCtrl.h"
#include "grid/types/SGCellType.h"

#include <ostream>

// Test failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

namespace gridtest {

// These turn arguments into the fixed log text; Rect prints the exclusive right and bottom edges,
// and Ptr prints only "ptr" or "null".
QString Num(qint64 value);
QString Rect(const QRect& rect);
QString Point(const QPoint& point);
QString Ptr(const void* pointer);

// A control that logs each notification as "Name(arg, arg, ...)". An entry of `answers` makes
// a notification that answers a number (the "Can" vetoes among them) answer that number instead
// of the default.
class RecordingGrid : public CSGCtrl {
 public:
  // The control's own behaviour is unchanged: each override records first and then defers to
  // CSGCtrl, unless a scripted answer takes its place.
  explicit RecordingGrid(QWidget* parent = nullptr) : CSGCtrl(parent) {}

  // Entries appear in call order, e.g. "CanSizeColumn(3)" or "OnGridSetup()".
  QStringList log;
  // Keys are exact notification names. Every override that returns an int consults this table, so
  // answers["CanSizeColumn"] = 0 makes every CanSizeColumn call answer 0 without the base running.
  // Void overrides always run the base.
  std::map<QString, int> answers;
  // When set, OnAdjustComponentRects moves the cell area there before the windows are placed.
  std::optional<QRect> replace_cells;

  // The log entries of one notification.
  QStringList Calls(const QString& name) const;

  // The call is recorded before the base runs, so notifications the base sends in turn appear
  // after this entry.
  void OnSectionSetFocus(int section) override {
    Record(QStringLiteral("OnSectionSetFocus"), {Num(section)});
    CSGCtrl::OnSectionSetFocus(section);
  }
  int FitColumnsToWindow(int firstCol, int lastCol) override {
    Record(QStringLiteral("FitColumnsToWindow"), {Num(firstCol), Num(lastCol)});
    // When an answer is set, the base is skipped, but the call is still logged.
    if (auto answer = Answer(QStringLiteral("FitColumnsToWindow"))) return *answer;
    return CSGCtrl::FitColumnsToWindow(firstCol, lastCol);
  }
  int BestFitColumns(int firstCol, int lastCol, int rows, int flags) override {
    Record(QStringLiteral("BestFitColumns"), {Num(firstCol), Num(lastCol), Num(rows), Num(flags)});
    if (auto answer = Answer(QStringLiteral("BestFitColumns"))) return *answer;
    return CSGCtrl::BestFitColumns(firstCol, lastCol, rows, flags);
  }
  // The setup notifications take no arguments and are logged as "OnGridSetup()" and
  // "OnGridCreated()".
  void OnGridSetup() override {
    Record(QStringLiteral("OnGridSetup"), {});
    CSGCtrl::OnGridSetup();
  }
  void OnGridCreated() override {
    Record(QStringLiteral("OnGridCreated"), {});
    CSGCtrl::OnGridCreated();
  }
  void OnSheetSetup(int sheet) override {
    Record(QStringLiteral("OnSheetSetup"), {Num(sheet)});
    CSGCtrl::OnSheetSetup(sheet);
  }
  // The move is logged with the old and new cell; a scripted answer replaces whatever the base
  // would decide, for every move asked.
  int CanMoveCurrentCell(int oldCol, int oldRow, int newCol, int newRow) override {
    Record(QStringLiteral("CanMoveCurrentCell"),
           {Num(oldCol), Num(oldRow), Num(newCol), Num(newRow)});
    if (auto answer = Answer(QStringLiteral("CanMoveCurrentCell"))) return *answer;
    return CSGCtrl::CanMoveCurrentCell(oldCol, oldRow, newCol, newRow);
  }
  int CanMoveView(int oldLeft, int oldTop, int newLeft, int newTop) override {
    Record(QStringLiteral("CanMoveView"), {Num(oldLeft), Num(oldTop), Num(newLeft), Num(newTop)});
    if (auto answer = Answer(QStringLiteral("CanMoveView"))) return *answer;
    return CSGCtrl::CanMoveView(oldLeft, oldTop, newLeft, newTop);
  }
  // This is logged with the first row, the rows wanted and the rows found, in that order.
  void OnRowsRequested(int firstRow, int wanted, int found) override {
    Record(QStringLiteral("OnRowsRequested"), {Num(firstRow), Num(wanted), Num(found)});
    CSGCtrl::OnRowsRequested(firstRow, wanted, found);
  }
  int CanSizeColumn(int col) override {
    Record(QStringLiteral("CanSizeColumn"), {Num(col)});
    if (auto answer = Answer(QStringLiteral("CanSizeColumn"))) return *answer;
    return CSGCtrl::CanSizeColumn(col);
  }
  void OnColumnSizing(int col, int* width) override {
    // A null width pointer is logged as -999. A non-null one is logged with its value before the
    // base can change it.
    Record(QStringLiteral("OnColumnSizing"), {Num(col), Num(width ? *width : -999)});
    CSGCtrl::OnColumnSizing(col, width);
  }
  void OnColumnSized(int col, int* width) override {
    Record(QStringLiteral("OnColumnSized"), {Num(col), Num(width ? *width : -999)});
    CSGCtrl::OnColumnSized(col, width);
  }
  int CanSizeRow(int row) override {
    Record(QStringLiteral("CanSizeRow"), {Num(row)});
    if (auto answer = Answer(QStringLiteral("CanSizeRow"))) return *answer;
    return CSGCtrl::CanSizeRow(row);
  }
  void OnRowSizing(int row, int* height) override {
    Record(QStringLiteral("OnRowSizing"), {Num(row), Num(height ? *height : -999)});
    CSGCtrl::OnRowSizing(row, height);
  }
  void OnRowSized(int row, int* height) override {
    Record(QStringLiteral("OnRowSized"), {Num(row), Num(height ? *height : -999)});
    CSGCtrl::OnRowSized(row, height);
  }
  int CanSizeTopHeading() override {
    Record(QStringLiteral("CanSizeTopHeading"), {});
    if (auto answer = Answer(QStringLiteral("CanSizeTopHeading"))) return *answer;
    return CSGCtrl::CanSizeTopHeading();
  }
  int CanSizeSideHeading() override {
    Record(QStringLiteral("CanSizeSideHeading"), {});
    if (auto answer = Answer(QStringLiteral("CanSizeSideHeading"))) return *answer;
    return CSGCtrl::CanSizeSideHeading();
  }
  // The heading-sizing notifications return ints, so `answers` can set them. When one is answered,
  // the base does not touch the pointed-to size.
  int OnTopHeadingSizing(int* height) override {
    Record(QStringLiteral("OnTopHeadingSizing"), {Num(height ? *height : -999)});
    if (auto answer = Answer(QStringLiteral("OnTopHeadingSizing"))) return *answer;
    return CSGCtrl::OnTopHeadingSizing(height);
  }
  int OnSideHeadingSizing(int* width) override {
    Record(QStringLiteral("OnSideHeadingSizing"), {Num(width ? *width : -999)});
    if (auto answer = Answer(QStringLiteral("OnSideHeadingSizing"))) return *answer;
    return CSGCtrl::OnSideHeadingSizing(width);
  }
  int OnTopHeadingSized(int* height) override {
    Record(QStringLiteral("OnTopHeadingSized"), {Num(height ? *height : -999)});
    if (auto answer = Answer(QStringLiteral("OnTopHeadingSized"))) return *answer;
    return CSGCtrl::OnTopHeadingSized(height);
  }
  int OnSideHeadingSized(int* width) override {
    Record(QStringLiteral("OnSideHeadingSized"), {Num(width ? *width : -999)});
    if (auto answer = Answer(QStringLiteral("OnSideHeadingSized"))) return *answer;
    return CSGCtrl::OnSideHeadingSized(width);
  }
  void OnCurrentColChanged(int oldCol, int newCol) override {
    Record(QStringLiteral("OnCurrentColChanged"), {Num(oldCol), Num(newCol)});
    CSGCtrl::OnCurrentColChanged(oldCol, newCol);
  }
  void OnCurrentRowChanged(int oldRow, int newRow) override {
    Record(QStringLiteral("OnCurrentRowChanged"), {Num(oldRow), Num(newRow)});
    CSGCtrl::OnCurrentRowChanged(oldRow, newRow);
  }
  // The arguments come as both columns, then both rows, not as old cell then new cell.
  void OnCurrentCellChanged(int oldCol, int newCol, int oldRow, int newRow) override {
    Record(QStringLiteral("OnCurrentCellChanged"),
           {Num(oldCol), Num(newCol), Num(oldRow), Num(newRow)});
    CSGCtrl::OnCurrentCellChanged(oldCol, newCol, oldRow, newRow);
  }
  void OnLeftColChanged(int oldLeft, int newLeft) override {
    Record(QStringLiteral("OnLeftColChanged"), {Num(oldLeft), Num(newLeft)});
    CSGCtrl::OnLeftColChanged(oldLeft, newLeft);
  }
  void OnTopRowChanged(int oldTop, int newTop) override {
    Record(QStringLiteral("OnTopRowChanged"), {Num(oldTop), Num(newTop)});
    CSGCtrl::OnTopRowChanged(oldTop, newTop);
  }
  void OnViewScrolled(int section, int oldFirst, int newFirst) override {
    Record(QStringLiteral("OnViewScrolled"), {Num(section), Num(oldFirst), Num(newFirst)});
    CSGCtrl::OnViewScrolled(section, oldFirst, newFirst);
  }
  // The arguments are logged in their declared order, right column first, then top row, left
  // column, bottom row and block count.
  void OnSelectionChanged(int rightCol, int topRow, int leftCol, int bottomRow,
                          int blocks) override {
    Record(QStringLiteral("OnSelectionChanged"),
           {Num(rightCol), Num(topRow), Num(leftCol), Num(bottomRow), Num(blocks)});
    CSGCtrl::OnSelectionChanged(rightCol, topRow, leftCol, bottomRow, blocks);
  }
  void OnCellLeftClick(int col, int row, int updn, const QRect& rect, const QPoint& point,
                       int processed) override {
    // `processed` is logged as the control passes it in, next to the click's rect and point.
    Record(QStringLiteral("OnCellLeftClick"),
           {Num(col), Num(row), Num(updn), Rect(rect), Point(point), Num(processed)});
    CSGCtrl::OnCellLeftClick(col, row, updn, rect, point, processed);
  }
  void OnCellRightClick(int col, int row, int updn, const QRect& rect, const QPoint& point,
                        int processed) override {
    Record(QStringLiteral("OnCellRightClick"),
           {Num(col), Num(row), Num(updn), Rect(rect), Point(point), Num(processed)});
    CSGCtrl::OnCellRightClick(col, row, updn, rect, point, processed);
  }
  void OnCellDoubleClick(int col, int row, const QRect& rect, const QPoint& point,
                         int processed) override {
    Record(QStringLiteral("OnCellDoubleClick"),
           {Num(col), Num(row), Rect(rect), Point(point), Num(processed)});
    CSGCtrl::OnCellDoubleClick(col, row, rect, point, processed);
  }
  void OnCellMouseMove(int col, int row, const QPoint& point, unsigned keyFlags,
                       int processed) override {
    Record(QStringLiteral("OnCellMouseMove"),
           {Num(col), Num(row), Point(point), Num(keyFlags), Num(processed)});
    CSGCtrl::OnCellMouseMove(col, row, point, keyFlags, processed);
  }
  void OnTopHeadingLeftClick(int col, int row, int updn, const QRect& rect, const QPoint& point,
                             int processed) override {
    Record(QStringLiteral("OnTopHeadingLeftClick"),
           {Num(col), Num(row), Num(updn), Rect(rect), Point(point), Num(processed)});
    CSGCtrl::OnTopHeadingLeftClick(col, row, updn, rect, point, processed);
  }
  void OnTopHeadingRightClick(int col, int row, int updn, const QRect& rect, const QPoint& point,
                              int processed) override {
    Record(QStringLiteral("OnTopHeadingRightClick"),
           {Num(col), Num(row), Num(updn), Rect(rect), Point(point), Num(processed)});
    CSGCtrl::OnTopHeadingRightClick(col, row, updn, rect, point, processed);
  }
  void OnTopHeadingDoubleClick(int col, int row, const QRect& rect, const QPoint& point,
                               int processed) override {
    Record(QStringLiteral("OnTopHeadingDoubleClick"),
           {Num(col), Num(row), Rect(rect), Point(point), Num(processed)});
    CSGCtrl::OnTopHeadingDoubleClick(col, row, rect, point, processed);
  }
  void OnSideHeadingLeftClick(int col, int row, int updn, const QRect& rect, const QPoint& point,
                              int processed) override {
    Record(QStringLiteral("OnSideHeadingLeftClick"),
           {Num(col), Num(row), Num(updn), Rect(rect), Point(point), Num(processed)});
    CSGCtrl::OnSideHeadingLeftClick(col, row, updn, rect, point, processed);
  }
  void OnSideHeadingRightClick(int col, int row, int updn, const QRect& rect, const QPoint& point,
                               int processed) override {
    Record(QStringLiteral("OnSideHeadingRightClick"),
           {Num(col), Num(row), Num(updn), Rect(rect), Point(point), Num(processed)});
    CSGCtrl::OnSideHeadingRightClick(col, row, updn, rect, point, processed);
  }
  void OnSideHeadingDoubleClick(int col, int row, const QRect& rect, const QPoint& point,
                                int processed) override {
    Record(QStringLiteral("OnSideHeadingDoubleClick"),
           {Num(col), Num(row), Rect(rect), Point(point), Num(processed)});
    CSGCtrl::OnSideHeadingDoubleClick(col, row, rect, point, processed);
  }
  // Corner clicks carry no cell, so their entries start with the up/down flag.
  void OnCornerLeftClick(int updn, const QRect& rect, const QPoint& point, int processed) override {
    Record(QStringLiteral("OnCornerLeftClick"),
           {Num(updn), Rect(rect), Point(point), Num(processed)});
    CSGCtrl::OnCornerLeftClick(updn, rect, point, processed);
  }
  void OnCornerRightClick(int updn, const QRect& rect, const QPoint& point,
                          int processed) override {
    Record(QStringLiteral("OnCornerRightClick"),
           {Num(updn), Rect(rect), Point(point), Num(processed)});
    CSGCtrl::OnCornerRightClick(updn, rect, point, processed);
  }
  void OnCornerDoubleClick(const QRect& rect, const QPoint& point, int processed) override {
    Record(QStringLiteral("OnCornerDoubleClick"), {Rect(rect), Point(point), Num(processed)});
    CSGCtrl::OnCornerDoubleClick(rect, point, processed);
  }
  void OnGridKeyDown(int* key, int processed) override {
    // A null key pointer is logged as -999, and otherwise the key code.
    Record(QStringLiteral("OnGridKeyDown"), {Num(key ? *key : -999), Num(processed)});
    CSGCtrl::OnGridKeyDown(key, processed);
  }
  void OnGridKeyUp(int* key, int processed) override {
    Record(QStringLiteral("OnGridKeyUp"), {Num(key ? *key : -999), Num(processed)});
    CSGCtrl::OnGridKeyUp(key, processed);
  }
  void OnGridChar(int* character, int processed) override {
    Record(QStringLiteral("OnGridChar"), {Num(character ? *character : -999), Num(processed)});
    CSGCtrl::OnGridChar(character, processed);
  }
  void OnCellFetched(int col, int row, CSGCell* cell) override {
    // The cell shows as "ptr" or "null" only; its contents are not logged.
    Record(QStringLiteral("OnCellFetched"), {Num(col), Num(row), Ptr(cell)});
    CSGCtrl::OnCellFetched(col, row, cell);
  }
  void OnCellStoring(int col, int row, CSGCell* cell) override {
    Record(QStringLiteral("OnCellStoring"), {Num(col), Num(row), Ptr(cell)});
    CSGCtrl::OnCellStoring(col, row, cell);
  }
  // The message and parameter are logged as numbers; an answer replaces the base's result for
  // every message, whatever the type id.
  int OnCellTypeNotify(int typeId, int col, int row, int message, qintptr param) override {
    Record(QStringLiteral("OnCellTypeNotify"),
           {Num(typeId), Num(col), Num(row), Num(message), Num(param)});
    if (auto answer = Answer(QStringLiteral("OnCellTypeNotify"))) return *answer;
    return CSGCtrl::OnCellTypeNotify(typeId, col, row, message, param);
  }
  // The editor out-pointer is logged as "ptr" or "null". When an answer is set, the base does not
  // run and `*editor` is left as it came.
  int CanStartEdit(int col, int row, QWidget** editor) override {
    Record(QStringLiteral("CanStartEdit"), {Num(col), Num(row), Ptr(editor)});
    if (auto answer = Answer(QStringLiteral("CanStartEdit"))) return *answer;
    return CSGCtrl::CanStartEdit(col, row, editor);
  }
  int OnEditKeystroke(int col, int row, QWidget* editor, int* character) override {
    Record(QStringLiteral("OnEditKeystroke"),
           {Num(col), Num(row), Ptr(editor), Num(character ? *character : -999)});
    if (auto answer = Answer(QStringLiteral("OnEditKeystroke"))) return *answer;
    return CSGCtrl::OnEditKeystroke(col, row, editor, character);
  }
  int OnEditFinished(int col, int row, QWidget* editor, const QString& text,
                     int* cancelled) override {
    // The edited text is logged as it stands, so a text containing ", " runs into the neighbouring
    // arguments in the entry.
    Record(QStringLiteral("OnEditFinished"),
           {Num(col), Num(row), Ptr(editor), text, Num(cancelled ? *cancelled : -999)});
    if (auto answer = Answer(QStringLiteral("OnEditFinished"))) return *answer;
    return CSGCtrl::OnEditFinished(col, row, editor, text, cancelled);
  }
  // The next cell is logged as it arrives. An answer skips the base, so the out-values stay as
  // passed in.
  int CanMoveAfterEdit(int col, int row, int* nextCol, int* nextRow) override {
    Record(QStringLiteral("CanMoveAfterEdit"),
           {Num(col), Num(row), Num(nextCol ? *nextCol : -999), Num(nextRow ? *nextRow : -999)});
    if (auto answer = Answer(QStringLiteral("CanMoveAfterEdit"))) return *answer;
    return CSGCtrl::CanMoveAfterEdit(col, row, nextCol, nextRow);
  }
  void OnMenuCommand(int col, int row, int section, int id) override {
    Record(QStringLiteral("OnMenuCommand"), {Num(col), Num(row), Num(section), Num(id)});
    CSGCtrl::OnMenuCommand(col, row, section, id);
  }
  int CanShowMenu(int col, int row, int section) override {
    Record(QStringLiteral("CanShowMenu"), {Num(col), Num(row), Num(section)});
    if (auto answer = Answer(QStringLiteral("CanShowMenu"))) return *answer;
    return CSGCtrl::CanShowMenu(col, row, section);
  }
  int GetContextHelpId(int col, int row, int section) override {
    Record(QStringLiteral("GetContextHelpId"), {Num(col), Num(row), Num(section)});
    if (auto answer = Answer(QStringLiteral("GetContextHelpId"))) return *answer;
    return CSGCtrl::GetContextHelpId(col, row, section);
  }
  // When answered, `text` is left untouched, so a test checks hint text only through the base
  // path.
  int GetHintText(int col, int row, int section, QString* text) override {
    Record(QStringLiteral("GetHintText"), {Num(col), Num(row), Num(section), Ptr(text)});
    if (auto answer = Answer(QStringLiteral("GetHintText"))) return *answer;
    return CSGCtrl::GetHintText(col, row, section, text);
  }
  int GetVScrollHintText(int row, QString* text) override {
    Record(QStringLiteral("GetVScrollHintText"), {Num(row), Ptr(text)});
    if (auto answer = Answer(QStringLiteral("GetVScrollHintText"))) return *answer;
    return CSGCtrl::GetVScrollHintText(row, text);
  }
  int GetHScrollHintText(int col, QString* text) override {
    Record(QStringLiteral("GetHScrollHintText"), {Num(col), Ptr(text)});
    if (auto answer = Answer(QStringLiteral("GetHScrollHintText"))) return *answer;
    return CSGCtrl::GetHScrollHintText(col, text);
  }
  // The drag-and-drop notifications log only whether mime data was passed, not its formats.
  int OnGridDragEnter(const QMimeData* data) override {
    Record(QStringLiteral("OnGridDragEnter"), {Ptr(data)});
    if (auto answer = Answer(QStringLiteral("OnGridDragEnter"))) return *answer;
    return CSGCtrl::OnGridDragEnter(data);
  }
  int OnGridDragOver(const QMimeData* data, int col, int row) override {
    Record(QStringLiteral("OnGridDragOver"), {Ptr(data), Num(col), Num(row)});
    if (auto answer = Answer(QStringLiteral("OnGridDragOver"))) return *answer;
    return CSGCtrl::OnGridDragOver(data, col, row);
  }
  int OnGridDrop(const QMimeData* data, int col, int row) override {
    Record(QStringLiteral("OnGridDrop"), {Ptr(data), Num(col), Num(row)});
    if (auto answer = Answer(QStringLiteral("OnGridDrop"))) return *answer;
    return CSGCtrl::OnGridDrop(data, col, row);
  }
  // A scripted answer fixes every comparison to one result, whatever cells are given.
  int CompareCells(CSGCell* first, CSGCell* second, int flags) override {
    Record(QStringLiteral("CompareCells"), {Ptr(first), Ptr(second), Num(flags)});
    if (auto answer = Answer(QStringLiteral("CompareCells"))) return *answer;
    return CSGCtrl::CompareCells(first, second, flags);
  }
  void OnPrepareSectionDC(QPainter* dc, QPainter* offscreen, int section) override {
    Record(QStringLiteral("OnPrepareSectionDC"), {Ptr(dc), Ptr(offscreen), Num(section)});
    CSGCtrl::OnPrepareSectionDC(dc, offscreen, section);
  }
  // The incoming rectangles are logged first, with null pointers logged as empty rects. The cell
  // area is then replaced, so the base and later layout see the replacement while the log keeps
  // the original.
  void OnAdjustComponentRects(QRect* cells, QRect* topHeading, QRect* sideHeading, QRect* corner,
                              QRect* vscroll, QRect* hscroll, QRect* tabBar) override {
    Record(QStringLiteral("OnAdjustComponentRects"),
           {Rect(cells ? *cells : QRect()), Rect(topHeading ? *topHeading : QRect()),
            Rect(sideHeading ? *sideHeading : QRect()), Rect(corner ? *corner : QRect()),
            Rect(vscroll ? *vscroll : QRect()), Rect(hscroll ? *hscroll : QRect()),
            Rect(tabBar ? *tabBar : QRect())});
    if (replace_cells && cells) *cells = *replace_cells;
    CSGCtrl::OnAdjustComponentRects(cells, topHeading, sideHeading, corner, vscroll, hscroll,
                                    tabBar);
  }
  void OnSheetTabSelected(long id) override {
    Record(QStringLiteral("OnSheetTabSelected"), {Num(id)});
    CSGCtrl::OnSheetTabSelected(id);
  }
  // A colour is not an int, so `answers` cannot change it; it always comes from the base.
  QColor GetSectionBackColor(int section) override {
    Record(QStringLiteral("GetSectionBackColor"), {Num(section)});
    return CSGCtrl::GetSectionBackColor(section);
  }
  void DrawCellFocusRect(QPainter* dc, QRect* rect) override {
    Record(QStringLiteral("DrawCellFocusRect"), {Ptr(dc), Rect(rect ? *rect : QRect())});
    CSGCtrl::DrawCellFocusRect(dc, rect);
  }
  // Each of the two kill-focus overrides logs its own entry under its own name.
  void OnSectionKillFocusEx(int section, QWidget* newFocus) override {
    Record(QStringLiteral("OnSectionKillFocusEx"), {Num(section), Ptr(newFocus)});
    CSGCtrl::OnSectionKillFocusEx(section, newFocus);
  }
  void OnSectionKillFocus(int section) override {
    Record(QStringLiteral("OnSectionKillFocus"), {Num(section)});
    CSGCtrl::OnSectionKillFocus(section);
  }
  int CanDragColumn(int col) override {
    Record(QStringLiteral("CanDragColumn"), {Num(col)});
    if (auto answer = Answer(QStringLiteral("CanDragColumn"))) return *answer;
    return CSGCtrl::CanDragColumn(col);
  }
  // The column and target position are logged as given, before the base decides.
  int CanSwapColumns(int fromCol, int toPosition) override {
    Record(QStringLiteral("CanSwapColumns"), {Num(fromCol), Num(toPosition)});
    if (auto answer = Answer(QStringLiteral("CanSwapColumns"))) return *answer;
    return CSGCtrl::CanSwapColumns(fromCol, toPosition);
  }
  void OnColumnsSwapped(int fromCol, int toPosition) override {
    Record(QStringLiteral("OnColumnsSwapped"), {Num(fromCol), Num(toPosition)});
    CSGCtrl::OnColumnsSwapped(fromCol, toPosition);
  }
  void OnEditValidationFailed(int col, int row, QWidget* editor, const QString& text,
                              int dataType) override {
    Record(QStringLiteral("OnEditValidationFailed"),
           {Num(col), Num(row), Ptr(editor), text, Num(dataType)});
    CSGCtrl::OnEditValidationFailed(col, row, editor, text, dataType);
  }
  // A null target is logged as an empty rect, "[0,0,0,0]".
  void OnFindDialogMoving(const QRect& current, QRect* target) override {
    Record(QStringLiteral("OnFindDialogMoving"), {Rect(current), Rect(target ? *target : QRect())});
    CSGCtrl::OnFindDialogMoving(current, target);
  }

 private:
  // An empty argument list gives "Name()"; otherwise the arguments are joined with ", ".
  void Record(const QString& name, std::initializer_list<QString> args) {
    log << name + u'(' + QStringList(args).join(QStringLiteral(", ")) + u')';
  }
  // Only a missing key gives no answer; an entry holding 0 still answers 0.
  std::optional<int> Answer(const QString& name) const {
    auto found = answers.find(name);
    if (found == answers.end()) return std::nullopt;
    return found->second;
  }
};

// A cell type that logs its events as "Name(col, row, ...)" and answers `processed` from them.
class RecordingCellType : public CSGCellType {
 public:
  // Entries are appended in event order and kept apart from the grid's own log.
  QStringList log;
  // A test sets this once to control the answer of every mouse and key event.
  int processed = 0;
  // Only OnMessage uses this; OnSysColorChange always answers 0.
  int message_answer = 0;

  int OnLeftClick(int col, int row, int updn, const QRect& rect, const QPoint& point) override;
  int OnRightClick(int col, int row, int updn, const QRect& rect, const QPoint& point) override;
  int OnDoubleClick(int col, int row, const QRect& rect, const QPoint& point) override;
  int OnKeyDown(int col, int row, int* key) override;
  int OnKeyUp(int col, int row, int* key) override;
  int OnChar(int col, int row, int* character) override;
  int OnMouseMove(int col, int row, const QPoint& point, unsigned keyFlags) override;
  // Drawing is logged with the cell and its selected and current flags; the painter is not logged.
  void OnDraw(QPainter* dc, const QRect& rect, int col, int row, CSGCell* cell, int selected,
              int current) override;
  void OnSetFocus(int col, int row, CSGCell* cell) override;
  void OnKillFocus(int col, int row, CSGCell* cell) override;
  int OnSysColorChange() override;
  // The value is logged as a number.
  int OnMessage(qintptr value) override;
};

// Mouse, key and wheel events sent straight to a widget, as the window system would.
void Press(QWidget* widget, const QPoint& at, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A release sends an empty set of held buttons.
void Release(QWidget* widget, const QPoint& at, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A click is a press followed by a release at the same point.
void Click(QWidget* widget, const QPoint& at, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The event sequence is press, release, double-click, release, all at one point.
void DoubleClick(QWidget* widget, const QPoint& at, Qt::MouseButton button = Qt::LeftButton,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A move with `buttons` held.
void Move(QWidget* widget, const QPoint& to, Qt::MouseButtons buttons = Qt::NoButton,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A press and a release are sent with the same key, modifiers and text.
void Key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
         const QString& text = QString());
// One wheel step is 120; positive turns away from the user.
void Wheel(QWidget* widget, const QPoint& at, int delta, Qt::Orientation orientation = Qt::Vertical,
           Qt::MouseButtons buttons = Qt::NoButton,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier);

}  // namespace gridtest
