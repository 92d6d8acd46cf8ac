// Makes the cell area a drop target: drags are reported to the control's notifications, a drag
// near an edge scrolls the view by one column or row, and dropped text is pasted at the cell
// under the mouse.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class CSGCtrl;
class QMimeData;
class QWidget;

class CSGDropTarget : public QObject {
 public:
  explicit CSGDropTarget(CSGCtrl* ctrl);

  // Starts (or ends) taking drops on `window`. 0 done; 1 without a window.
  int Register(QWidget* window);
  void Revoke();
  QWidget* Window() const { return window_; }

  // The drag steps, in the window's coordinates; each answers the control's notification
  // (nonzero: the drop would be taken).
  int OnDragEnter(const QMimeData* data);
  int OnDragOver(const QMimeData* data, const QPoint& point);
  int OnDrop(const QMimeData* data, const QPoint& point);
  // Within 10 pixels of an edge the first visible column or row moves one step towards it.
  int OnDragScroll(const QPoint& point);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CSGCtrl* ctrl_;
  QPointer<QWidget> window_;
};
