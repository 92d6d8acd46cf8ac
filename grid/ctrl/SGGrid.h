// The component window of the cell area: it paints the cells of the active sheet and turns keys,
// mouse and wheel on the cells into moves of the current cell, selection and notifications.
//
// It paints by cell ranges: whatever needs a repaint names its cells in the redraw list, the
// ranges become rectangles handed to update(), and the paint event draws every cell that meets
// the exposed region. A scroll of the view moves the pixels already drawn (QWidget::scroll) and
// names only the uncovered columns or rows and the old and new current cell. The ranges the last
// bring-up-to-date named stay readable (LastInvalidated), so that what repaints can be checked
// without pixels. Pauses of key and drag acceleration are timers whose delays come from the
// sheet (0 in tests).
#pragma once

#include <QPixmap>
#include <QRect>
#include <QTimer>
#include <vector>

#include "grid/cells/SGCell.h"
#include "grid/ctrl/SGRedrawList.h"
#include "grid/ctrl/SGSectionWidget.h"

class QPainter;

class CSGGrid : public CSGSectionWidget {
 public:
  CSGGrid();
  ~CSGGrid() override;

  // Brings the window up to date: after a move (the sheet's last view or current cell still
  // differs from the present one) as Moved does, otherwise by repainting everything.
  void Update() override;
  // Repaints the whole window (after a layout or a change of everything).
  void RepaintAll();
  // Brings the window up to date after the view, the current cell or cells changed: scrolls
  // the pixels by the columns and rows the view moved and repaints what that uncovered and the
  // old and new current cell.
  virtual void Moved();
  void RedrawCell(int col, int row);
  void RedrawRow(int row);
  void RedrawCol(int col);
  void RedrawRange(int startCol, int startRow, int endCol, int endRow);
  // The next bring-up-to-date repaints the whole sheet.
  void SetRedrawFlag() { redraw_all_ = true; }
  void RepaintNow();
  // Paints the cells in `rect` at once, without waiting for the event loop; the cells of the
  // redraw list repaint with them (or, outside `rect`, at the next paint).
  void PaintRect(const QRect& rect);
  // 0 on; 1 when the off-screen picture could not be made (double buffering is then off).
  int SetDoubleBufferMode(int mode);
  int GetDoubleBufferMode() const { return double_buffer_; }
  // The next painting pass draws no focus frame.
  void SuppressFocusFrame() { suppress_focus_ = true; }

  // One painting pass over the cells of the redraw list, on `dc`; the focus frame goes on
  // `frameDc` (the window's painter when `dc` draws off screen). Clears the list.
  void DrawCells(QPainter* dc, QPainter* frameDc);
  CSGRedrawList& RedrawList() { return list_; }
  // The ranges the last bring-up-to-date (or redraw) named.
  const std::vector<CSGRedrawList::Range>& LastInvalidated() const { return last_invalidated_; }
  // Sets the sheet's right column and bottom row for the view as it stands now.
  void ComputeViewEdges();

  // The help id of the cell under a point (the application's GetContextHelpId for section 1).
  int HelpIdAt(const QPoint& point);
  // Shows the application's help for the cell under a point; false when it has none.
  bool HelpAt(const QPoint& point);
  // The cell under a point of the window, a joined block's start cell with the block's
  // rectangle; false when there is none.
  bool CellAt(const QPoint& point, int* col, int* row, QRect* rect) const;

  // Shows a thin marker (the sizing line or the drop place of a dragged column) over the cells;
  // an empty rectangle hides it.
  void SetMarker(const QRect& rect);
  QRect Marker() const { return marker_; }

  // The arithmetic of the acceleration, kept apart so it can be checked by itself.
  // Arrow-key step for the `count`-th key-down of a held key with `repeatStep` repeats a step.
  static int KeyStep(int count, int repeatStep);
  // Cells a drag `distance` pixels outside the cells moves with `power` and the default cell
  // size `unit` (at least 1); `beyondEdge` is for the right or bottom side.
  static int DragScrollCount(int distance, int power, int unit, bool beyondEdge);
  // Rows a wheel turn of `delta` moves (positive up), with what is left over kept in `rest`
  // for the next turn: a notch of 120 is three rows, smaller steps add up.
  static int WheelRows(int* rest, int delta);
  // Key-downs of the held key since it was pressed.
  int KeyRepeatCount() const { return key_repeat_count_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool event(QEvent* event) override;
  bool focusNextPrevChild(bool) override { return false; }

 public:
  // A visible column or row: its number, where it starts and its size.
  struct Span {
    int index, start, size;
  };
  // The visible columns (rows) with their places, locked ones first, up to the first one that
  // passes the cell area's edge. The headings follow the same places.
  std::vector<Span> VisibleCols() const;
  std::vector<Span> VisibleRows() const;

 private:
  // The rectangle on the window of a range of cells, empty when none of it shows.
  QRect RangeToRect(const CSGRedrawList::Range& range) const;
  // Hands the ranges of the list to update() and keeps them for LastInvalidated.
  void Invalidate();
  void AddCurrentCells();
  void MoveByKey(int key, int step, Qt::KeyboardModifiers modifiers);
  void DragTo(const QPoint& point);
  void DragScroll(const QPoint& point);
  bool Editing() const;
  void PaintPass(QPainter* dc, QPainter* frameDc, const QRect& exposed);
  void DrawFocus(QPainter* dc);
  void DrawMarker(QPainter* dc);

  CSGRedrawList list_;
  std::vector<CSGRedrawList::Range> last_invalidated_;
  int double_buffer_ = 0;
  QPixmap buffer_;
  bool buffer_valid_ = false;
  CSGCell cell_;
  bool button_pressed_ = false;
  int key_repeat_count_ = 0;
  bool has_focus_ = false;
  bool type_owns_mouse_ = false;
  bool suppress_focus_ = false;
  bool redraw_all_ = false;
  int wheel_rest_ = 0;
  QRect marker_;
  QRect focus_rect_;
  // Pauses: of the key acceleration (a held move waits) and of drag scrolling (the next step
  // waits; when it ends with the mouse still outside, the view scrolls on).
  QTimer key_pause_;
  int pending_key_ = 0, pending_step_ = 0;
  Qt::KeyboardModifiers pending_modifiers_;
  QTimer drag_pause_;
  QPoint last_drag_point_;
  bool drag_waiting_ = false;
};
