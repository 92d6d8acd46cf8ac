// The component window of the corner button where the column and row headings meet: it draws
// the corner cell (-1, -1), sizes both heading bands from its right and bottom edges and
// reports its clicks, the right one also as a request for the pop-up menu.
#pragma once

#include "grid/ctrl/SGSectionWidget.h"

class QPainter;

class CSGCnrBtn : public CSGSectionWidget {
 public:
  CSGCnrBtn();
  // Nothing to bring up to date: the corner shows no part of the view.
  void Update() override {}
  void Repaint() { repaint(); }
  // Draws the corner cell over the whole window on `dc`.
  virtual void Paint(QPainter* dc);
  bool SizingTop() const { return sizing_top_; }
  bool SizingSide() const { return sizing_side_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  QRect CornerRect() const;
  bool captured_ = false;
  bool over_edge_ = false;
  bool sizing_top_ = false;
  bool sizing_side_ = false;
};
