// Driving modal windows from a test: a step runs on the modal window on top once its event loop
// runs. Header only.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <utility>

namespace testsupport {

// Runs `step` on the modal window on top once the event loop runs; a step schedules the next
// itself. Without a modal window the test fails and every window closes, so that no dialog is
// left waiting.
inline void OnModal(std::function<void(QWidget*)> step) {
  QTimer::singleShot(0, [step = std::move(step)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) {
      ADD_FAILURE() << "no modal window";
      QApplication::closeAllWindows();
      return;
    }
    step(modal);
  });
}

}  // namespace testsupport
