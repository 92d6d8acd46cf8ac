// The grid's two scroll bars. They show the sheet's view: after every move the control asks
// them to take the range (the columns or rows the view can start at) and the position (the left
// column or top row, less the locked ones), and they turn the user's scroll actions into moves
// of the view. While the thumb is dragged they can follow it live (scroll mode 1) and show a
// hint with the column or row under it.
//
// The range is kept as the classic scroll-bar triple (minimum, maximum, page), whose last
// thumb position is maximum - page + 1; the Qt bar gets that as its own maximum.
#pragma once

#include <QScrollBar>

#include "grid/ctrl/SGSection.h"

// Scroll codes as the control hands them on: 0 line back, 1 line forward, 2 page back, 3 page
// forward, 4 thumb released at a position, 5 thumb dragged, 6 to the start, 7 to the end,
// 8 scrolling ended. One class serves both directions: the horizontal bar moves the left column
// (its positions count from the first unlocked column), the vertical one the top row (its range
// starts at the locked-row count, and scroll mode 2 leaves it three positions, thumb in the
// middle, that only step and page).
class CSGScrollBar : public QScrollBar, public CSGSection {
 public:
  explicit CSGScrollBar(Qt::Orientation orientation);
  // Takes the sheet's range and left column or top row; tells the application when the view
  // scrolled.
  void Update() override { UpdateRange(); }
  void UpdateRange();
  void OnScroll(int code, int position);
  int RangeMin() const { return range_min_; }
  int RangeMax() const { return range_max_; }
  int Page() const { return page_; }

 protected:
  // With the sheet's pop-up menu on, a right press opens the control's menu and nothing else.
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // What's This on the bar shows the help of the current cell.
  bool event(QEvent* event) override;

  // The column or row under the dragged thumb.
  int drag_ = 0;

 private:
  bool Vertical() const { return orientation() == Qt::Vertical; }
  // The vertical bar's three fixed positions (vertical scroll mode 2).
  bool ThreePositions() const;
  // The thumb position that shows the sheet's view.
  int ViewPosition() const;
  // Moves the view a step of the control's kinds (0 line back ... 5 to the end).
  void MoveView(int kind);
  void SetViewStart(int first);
  void ShowDragHint();
  void FollowView();

  double scale_ = 1.0;  // rows per position of the vertical bar
  int last_max_ = -2;
  int last_mode_ = -2;
  int last_locked_ = -2;
  int range_min_ = 0, range_max_ = 0, page_ = 0;
  bool updating_ = false;
};

class CSGHScroll : public CSGScrollBar {
 public:
  CSGHScroll() : CSGScrollBar(Qt::Horizontal) {}
  int DragCol() const { return drag_; }
};

class CSGVScroll : public CSGScrollBar {
 public:
  CSGVScroll() : CSGScrollBar(Qt::Vertical) {}
  int DragRow() const { return drag_; }
};
