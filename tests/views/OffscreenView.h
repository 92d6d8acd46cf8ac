// A network view of a plan, scheduled and laid out, shown off screen at a given size with its
// events delivered.
#pragma once

#include <QApplication>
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

}  // namespace testsupport
