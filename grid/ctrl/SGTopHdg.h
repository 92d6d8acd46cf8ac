// The component window of the column headings above the cells. It draws the heading rows of the
// visible columns, sizes columns and heading rows with the mouse at their edges, moves a column
// whose heading is dragged onto another place, and reports clicks on heading cells.
#pragma once

#include <QRect>
#include <QTimer>

#include "grid/cells/SGCell.h"
#include "grid/ctrl/SGSectionWidget.h"

class QPainter;

class CSGTopHdg : public CSGSectionWidget {
 public:
  CSGTopHdg();

  // Repaints the whole heading.
  void Update() override { update(); }
  // Repaints when the view scrolled sideways.
  virtual void Moved();
  // The topmost heading row takes what the band's height leaves over.
  void FitHeadingRows();
  // 0 with the heading cell under the point (a joined block's start and rectangle), else 1
  // with -1 for column and row.
  int GetCellFromPoint(const QPoint& point, int* col, int* row, QRect* rect);
  // The rectangle of a heading cell (of its joined block) in this window, which follows the
  // cells' scrolling. 0 when it shows, else 1.
  int GetCellRect(int col, int row, QRect* rect);
  // Draws every heading cell on `dc` (also for printing into a given painter).
  void Paint(QPainter* dc);

  // The gesture under way, for the tests and the demo.
  bool OverEdge() const { return over_edge_; }
  int SizingKind() const { return kind_; }
  int SizingIndex() const { return index_; }
  int DragSource() const { return drag_source_; }
  int DropPosition() const { return drop_pos_; }
  // Pause between the one-column steps while a dragged heading is held beyond an edge.
  void SetDragScrollInterval(int ms) { drag_timer_.setInterval(ms); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // Looks for a sizing edge at the point and sets the cursor; true when one is there.
  bool FindEdge(const QPoint& point);
  void SizeTo(const QPoint& point);
  void EndColumnSizing();
  void DragColumnTo(const QPoint& point);
  void DropColumn();
  int HeadingRowHeight(int row) const;

  CSGCell cell_;
  bool captured_ = false;
  bool over_edge_ = false;
  int kind_ = 0;
  int index_ = -1;
  int start_size_ = 0;
  int start_pos_ = 0;
  int start_band_ = 0;
  int drag_source_ = -1;
  int drop_pos_ = -1;
  int drag_step_ = 0;  // -1 or 1 while the drag scrolls the view
  QTimer drag_timer_;
};
