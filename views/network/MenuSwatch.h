// One owner-drawn item of a pop-up menu of swatches (fill patterns, colours): a widget of the
// item's size that its menu draws, framed while the mouse is over it; a click closes the menu and
// triggers the item's action.
#pragma once

#include <QSize>
#include <QWidget>
#include <functional>

class QPainter;
class QWidgetAction;

class CMenuSwatch : public QWidget {
 public:
  // Draws the item into its rectangle, selected or not.
  using Draw = std::function<void(QPainter&, const QRect&, bool selected)>;

  CMenuSwatch(QWidgetAction* action, QSize size, Draw draw, QWidget* parent);

  bool IsSelected() const { return selected_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Select(bool selected);

  QWidgetAction* action_;
  Draw draw_;
  bool selected_ = false;
};
