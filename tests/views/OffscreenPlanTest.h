// A fixture for the view tests that drive a network view with synthetic input: a plan of works
// built in the test, the view shown off screen and painted once (so the page is laid out for
// the hit tests), the prompts scripted.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <memory>

#include "common/PlanBuilder.h"
#include "common/TestSupport.h"
#include "model/document/PertDoc.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"
#include "views/OffscreenView.h"
#include "views/network/PertView.h"

namespace testsupport {

class OffscreenPlanTest : public ::testing::Test {
 protected:
  // A time-scaled network from 2024-03-04 for the works the test adds next.
  void StartPlan() {
    doc.time_base().gczero_time = LocalSeconds(2024, 3, 4);
    doc.pert_prop->pert_mode = 1;
  }
  // Shows the view at the size, lays the page out and makes the select tool current.
  void ShowView(int width, int height) {
    view = ShowOffscreenView(doc, width, height);
    Paint();
    view->interaction().current_tool = EditTool::kSelect;
  }
  // One paint pass over the whole client area.
  QImage Paint() {
    QImage image(view->viewport()->size(), QImage::Format_RGB32);
    QPainter painter(&image);
    view->PaintClient(painter, image.rect());
    painter.end();
    return image;
  }
  void SendMouse(QEvent::Type type, POINT at, Qt::MouseButton button, Qt::MouseButtons held) {
    testsupport::SendMouse(*view, type, at, button, held);
  }

  ScriptedPrompt prompt;
  CPertDoc doc;
  PlanBuilder plan{doc};
  std::unique_ptr<CPertView> view;
};

}  // namespace testsupport
