#include "views/network/InputLatency.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QStringList>
#include <QWheelEvent>
#include <memory>

#include "common/SamplePlan.h"
#include "model/document/PertDoc.h"
#include "views/network/PertFitView.h"
#include "views/network/PertView.h"

namespace {

class LatencyLines : public ::testing::Test {
 protected:
  LatencyLines() {
    CInputLatency::SetSink([this](const QString& line) { lines << line; });
  }
  ~LatencyLines() override { CInputLatency::SetSink(nullptr); }
  QStringList lines;
};

TEST_F(LatencyLines, OneLineForEachInputThatAPaintFollows) {
  CInputLatency off(false);
  off.Input("release");
  off.Handled();
  off.Painted();
  EXPECT_TRUE(lines.isEmpty());

  CInputLatency on(true);
  on.Painted();  // a paint nobody waited for
  EXPECT_TRUE(lines.isEmpty());
  on.Input("release");
  on.Handled();
  EXPECT_TRUE(on.Pending());
  on.Painted();
  on.Painted();
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("nodrix timing: release to repaint ")))
      << lines[0].toStdString();
  EXPECT_TRUE(lines[0].contains(QStringLiteral("(handling "))) << lines[0].toStdString();
  EXPECT_FALSE(on.Pending());
}

// The view and its overview report the wheel and the overview's drag once their repaint is done.
class LatencyInTheView : public LatencyLines {
 protected:
  LatencyInTheView() {
    testsupport::BuildSampleBridge(doc);
    view = std::make_unique<CPertView>(&doc);
    fit = std::make_unique<CPertFitView>(&doc, view.get());
    for (QWidget* w : {static_cast<QWidget*>(view.get()), static_cast<QWidget*>(fit.get())}) {
      w->setAttribute(Qt::WA_DontShowOnScreen);
      w->show();
    }
    view->resize(600, 400);
    fit->resize(300, 120);
    QCoreApplication::processEvents();
    view->PreparePage();
    fit->FitToWindow();
    view->latency() = CInputLatency(true);
  }
  CPertDoc doc;
  std::unique_ptr<CPertView> view;
  std::unique_ptr<CPertFitView> fit;
};

TEST_F(LatencyInTheView, TheWheelAndTheOverviewDragAreTimedToTheirRepaint) {
  const QPointF at(100, 100);
  QWheelEvent wheel(at, QPointF(view->viewport()->mapToGlobal(at.toPoint())), QPoint(),
                    QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view->viewport(), &wheel);
  EXPECT_TRUE(lines.isEmpty());  // nothing until the paint has ended
  view->viewport()->repaint();
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("nodrix timing: wheel to repaint ")));

  const QPoint press = fit->FrameRect().center();
  for (const auto& [type, point, button, buttons] :
       {std::tuple{QEvent::MouseButtonPress, press, Qt::LeftButton,
                   Qt::MouseButtons(Qt::LeftButton)},
        std::tuple{QEvent::MouseButtonRelease, press + QPoint(20, 0), Qt::LeftButton,
                   Qt::MouseButtons(Qt::NoButton)}}) {
    QMouseEvent event(type, QPointF(point), QPointF(fit->mapToGlobal(point)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(fit.get(), &event);
  }
  view->viewport()->repaint();
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("nodrix timing: overview drag to repaint ")));
}

}  // namespace
