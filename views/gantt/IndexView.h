// The work list of the bar-chart format: the left pane, a fixed list of the Gantt table's rows
// (number, id, duration, name, start and end node) under five header buttons, one work a row.
// The current row is marked in its number cell and carries the cell editor over its duration or
// name; Enter, Tab, Shift+Tab, Up and Down walk the cells, typing a duration or a name changes
// the work (one undo step each), a left drag moves a row to another place in the Gantt order and
// a right drag inserts a copy of the work there. The rows and the current row are the document's
// (its Gantt state), shared with the bar strip beside it, which the row-changed notice keeps in
// step.
//
// Geometry in pixels: the columns 0..44, 44..88, 88..132, 132..396, 396..440, 440..484; the
// header 40 high; page row k spans T0 + k × H .. T0 + (k + 1) × H with T0 "bartime_height" and H
// "bar_height".
#pragma once

#include <QAbstractScrollArea>
#include <array>
#include <functional>
#include <memory>

#include "base/WinTypes.h"
#include "model/document/DocView.h"
#include "views/gantt/RowScroll.h"

class CDC;
class CEditBox;
class CPertDoc;
class CPertJob;
class IUndoSeam;
class QFont;
class QPushButton;

class CIndexView : public QAbstractScrollArea, public IDocView {
  Q_OBJECT

 public:
  // The undo list the edits keep their steps in (the network view's; null keeps none).
  using UndoProvider = std::function<IUndoSeam*()>;

  // The column edges, and the editor's columns.
  static constexpr std::array<int, 7> kColumns = {0, 44, 88, 132, 396, 440, 484};
  enum EditColumn { kDuration = 0, kName = 1 };

  CIndexView(CPertDoc& doc, UndoProvider undo, QWidget* parent = nullptr);
  ~CIndexView() override;

  // ---- IDocView ----
  void OnUpdate(long hint) override;
  void ClearSelection() override {}
  void RemoveFromSelection(CPertWork*) override {}
  void SelectWork(CPertWork*, bool, bool) override {}

  // Makes page row `offset` current; false when it is off the page or the list.
  bool SelectRow(int offset);
  // Puts the editor over the current row's cell with the work's text, all selected; hides it
  // when there is no current row on the page.
  void StartEdit();
  // Writes a duration or a name typed into the current row's work.
  void CommitEdit(const QString& text);
  // A walking key from the editor (CEditBox::Key).
  void OnGridKey(int key);
  // A scroll-bar action: records and pages of the Gantt table, or the thumb's row.
  void OnVScroll(RowScroll code, int position);

  CEditBox* Editor() const { return editor_; }
  int EditColumnNow() const { return column_; }
  QPushButton* HeaderButton(int column) const { return buttons_[static_cast<size_t>(column)]; }
  // The page row under a y of the client area (negative above the rows).
  int RowAt(int y) const;

 signals:
  // The view took the keyboard or the mouse: it is the window's active view now.
  void activated();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void scrollContentsBy(int, int) override {}

 private:
  // What the view reads from the document and keeps there, settled before a paint: the row list
  // when there is none, the rows a page holds, the scroll range and the editor's place.
  void Settle();
  void OnRowChanged(int row, bool toIndexViews);
  // Repaints the band of page row `offset` in x 0..396.
  void UpdateRowBand(int offset);
  void RowMoveRelease(int target);
  // The right button's release: a right drag that left the current row copies its work to the
  // row under y (within the pane), parallel to it.
  void OnRButtonUp(int y);
  // The page's grid: a line under each row and the column edges; and the current row's mark.
  void DrawHeaderLines(CDC& dc, int t0, int h, int per);
  void InvertCurrentRow(CDC& dc, int t0, int h);
  // Runs a change of the plan as one undo step.
  bool Apply(const std::function<bool()>& change);

  CPertDoc& doc_;
  UndoProvider undo_;
  std::unique_ptr<QFont> font_;
  std::array<QPushButton*, 5> buttons_{};
  CEditBox* editor_ = nullptr;
  int column_ = kDuration;
  int shown_offset_ = 0;
  bool left_armed_ = false;
  bool right_armed_ = false;
  bool left_active_ = false;
  bool right_active_ = false;
};
