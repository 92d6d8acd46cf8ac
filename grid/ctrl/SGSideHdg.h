// The component window of the row headings left of the cells. It draws the heading columns of
// the visible rows (even while the sheet does not paint), scrolls with the cells, sizes rows and
// heading columns with the mouse at their edges and reports clicks on heading cells.
#pragma once

#include <QRect>

#include "grid/cells/SGCell.h"
#include "grid/ctrl/SGSectionWidget.h"

class QPainter;

class CSGSideHdg : public CSGSectionWidget {
 public:
  CSGSideHdg();

  // After a move as Moved, otherwise a whole repaint.
  void Update() override;
  // Follows the cells when the view scrolled up or down or the current row changed.
  virtual void Moved();
  // The leftmost heading column takes what the band's width leaves over.
  void FitHeadingColumns();
  int GetCellFromPoint(const QPoint& point, int* col, int* row, QRect* rect);
  int GetCellRect(int col, int row, QRect* rect);
  void Paint(QPainter* dc);

  bool OverEdge() const { return over_edge_; }
  int SizingKind() const { return kind_; }
  int SizingIndex() const { return index_; }
  int RowRatio() const { return row_ratio_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  bool FindEdge(const QPoint& point);
  void SizeTo(const QPoint& point);
  int HeadingColWidth(int col) const;
  int RowY(int row) const;

  CSGCell cell_;
  bool captured_ = false;
  bool over_edge_ = false;
  int kind_ = 0;
  int index_ = -1;
  int start_size_ = 0;
  int start_pos_ = 0;
  int start_band_ = 0;
  int row_ratio_ = 0;
  int bottom_row_ = 0;
};
