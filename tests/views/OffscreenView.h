// A network view of a plan, scheduled and laid out, shown off screen at a given size with its
// events delivered.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <memory>

#include "model/document/PertDoc.h"
#include "views/network/PertView.h"

namespace testsupport {

inline std::unique_ptr<CPertView> ShowOffscreenView(CPertDoc& doc, int width, int height) {
  doc.ComputeSchedule();
  doc.Relayout();
  auto view = std::make_unique<CPertView>(&doc);
  view->setAttribute(Qt::WA_DontShowOnScreen);
  view->show();
  view->resize(width, height);
  QApplication::processEvents();
  return view;
}

// Sends one mouse event to the view's viewport at a client point.
inline void SendMouse(CPertView& view, QEvent::Type type, POINT at, Qt::MouseButton button,
                      Qt::MouseButtons held, Qt::KeyboardModifiers keys = Qt::NoModifier) {
  const QPointF p(at.x, at.y);
  QMouseEvent event(type, p, view.viewport()->mapToGlobal(p), button, held, keys);
  QApplication::sendEvent(view.viewport(), &event);
}

}  // namespace testsupport
