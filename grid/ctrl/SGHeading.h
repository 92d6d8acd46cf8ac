// A heading window beside the cells: the column headings above them or the row headings left of
// them. One class serves both, written along the heading's run (columns across the top, rows
// down the side) and across its band (the heading rows, or the heading columns): it draws the
// heading cells of the visible columns or rows, sizes them and the band's lines with the mouse
// at their edges and reports clicks on heading cells. The column headings also move a column
// whose heading is dragged onto another place, answer a joined block for a joined heading cell
// and repaint only while the sheet paints; the row headings scroll with the cells and repaint
// even while it does not.
#pragma once

#include <QRect>
#include <QTimer>

#include "grid/cells/SGCell.h"
#include "grid/ctrl/SGSectionWidget.h"

class QPainter;

class CSGHeading : public CSGSectionWidget {
 public:
  // Qt::Horizontal for the column headings (section 2), Qt::Vertical for the row headings
  // (section 3).
  explicit CSGHeading(Qt::Orientation orientation);

  // After a move as Moved (row headings), otherwise a whole repaint.
  void Update() override;
  // Follows the cells when the view scrolled (and, for the row headings, when the current row
  // changed).
  virtual void Moved();
  // The outermost line of the band takes what the band's size leaves over.
  void FitHeadingLines();
  // 0 with the heading cell under the point, else 1 with -1 for column and row.
  int GetCellFromPoint(const QPoint& point, int* col, int* row, QRect* rect);
  // The rectangle of a heading cell in this window, which follows the cells' scrolling. 0 when
  // the cell is a heading cell of this window, else 1.
  int GetCellRect(int col, int row, QRect* rect);
  // Draws every heading cell on `dc` (also for printing into a given painter).
  void Paint(QPainter* dc);

  // The gesture under way, for the tests and the demo. Sizing kinds: the column headings 0 a
  // column width, 1 a heading row height; the row headings 0 a heading column width, 1 a row
  // height.
  bool OverEdge() const { return over_edge_; }
  int SizingKind() const { return sizing_run_ == Vertical() ? 1 : 0; }
  int SizingIndex() const { return index_; }
  int DragSource() const { return drag_source_; }
  int DropPosition() const { return drop_pos_; }
  // Rows per drag distance while uniform rows are sized together.
  int RowRatio() const { return row_ratio_; }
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
  // A visible column or row: its number and where it starts and ends along the run.
  struct Span {
    int index, start, size;
  };
  bool Vertical() const { return Section() == 3; }
  // Coordinates along the run and across the band, and back to the window's.
  int Along(const QPoint& point) const { return Vertical() ? point.y() : point.x(); }
  int Across(const QPoint& point) const { return Vertical() ? point.x() : point.y(); }
  QRect Place(int along, int across, int along_size, int across_size) const;
  // The cell of a column or row of the run and a line of the band, and the other way round.
  void CellOf(int run, int line, int* col, int* row) const;
  int RunCount() const;
  int RunSize(int index) const;
  int RunStart(int index) const;
  std::vector<Span> VisibleRun() const;
  int BandLines() const;
  std::vector<int>& LineSizes() const;
  int LineSize(int line) const;
  int& BandSize() const;
  // The extent of the cell area across the band's run (its height under the column headings).
  int CellAreaAcross() const;

  // Looks for a sizing edge at the point and sets the cursor; true when one is there.
  bool FindEdge(const QPoint& point);
  bool FindRunEdge(const QPoint& point, bool* found);
  bool FindLineEdge(const QPoint& point, bool* found);
  void SizeTo(const QPoint& point);
  void EndRunSizing();
  void DragColumnTo(const QPoint& point);
  void DropColumn();
  void ReportClick(Qt::MouseButton button, int updn, const QPoint& point, int col, int row,
                   const QRect& area);

  CSGCell cell_;
  bool captured_ = false;
  bool over_edge_ = false;
  bool sizing_run_ = false;  // a column or row of the run, not a line of the band
  int index_ = -1;
  int start_size_ = 0;
  int start_pos_ = 0;
  int start_band_ = 0;
  int row_ratio_ = 0;
  int last_drawn_ = 0;  // the last row the row headings painted
  int drag_source_ = -1;
  int drop_pos_ = -1;
  int drag_step_ = 0;  // -1 or 1 while the drag scrolls the view
  QTimer drag_timer_;
};
