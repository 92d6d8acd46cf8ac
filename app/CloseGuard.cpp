/*
 * Vetoes a window's close while the question answers false; as a child of the window it lives
 * exactly as long as the window.
 */
#include "app/CloseGuard.h"

#include <QEvent>

CCloseGuard::CCloseGuard(QObject* window, std::function<bool()> mayClose)
    : QObject(window), may_close_(std::move(mayClose)) {
  window->installEventFilter(this);
}

bool CCloseGuard::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Close && !may_close_()) {
    // Ignoring the event and filtering it out keeps the close from reaching the window.
    event->ignore();
    return true;
  }
  return QObject::eventFilter(watched, event);
}
