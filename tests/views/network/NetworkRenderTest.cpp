// Every network form of the sample plan painted by the network view into an image, saved as a
// PNG beside the test (render/form-N.png) for a person to look at, with a few pixel probes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <memory>

#include "base/gdi/DC.h"
#include "common/SamplePlan.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertJob.h"
#include "model/settings/PertProp.h"
#include "views/network/PertView.h"

namespace {

struct Rendered {
  QImage image;
  POINT origin;
};

// Paints the whole diagram of the current form at 100 %.
QImage PaintWhole(CPertDoc& doc) {
  CPertView view(&doc);
  view.setAttribute(Qt::WA_DontShowOnScreen);
  view.show();
  view.resize(400, 300);
  QCoreApplication::processEvents();
  view.UpdateScrollSizes();
  QImage probe(1, 1, QImage::Format_RGB32);
  {
    QPainter painter(&probe);
    view.PaintClient(painter, QRect(0, 0, 1, 1));  // lays the page out
  }
  const SIZE extent = view.ScrollExtent();
  view.resize(extent.cx, extent.cy);
  QCoreApplication::processEvents();
  view.UpdateScrollSizes();
  QCoreApplication::processEvents();
  QImage image(view.viewport()->size(), QImage::Format_RGB32);
  QPainter painter(&image);
  view.PaintClient(painter, image.rect());
  return image;
}

int CountColour(const QImage& image, QRgb colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] & 0xFFFFFF) == (colour & 0xFFFFFF)) ++count;
  }
  return count;
}

class NetworkRender : public ::testing::TestWithParam<int> {};

TEST_P(NetworkRender, SamplePlanInEveryForm) {
  const int form = GetParam();
  CPertDoc doc;
  testsupport::BuildSampleBridge(doc);
  doc.pert_prop->pert_mode = form;
  doc.ComputeSchedule();
  doc.Relayout();
  const QImage image = PaintWhole(doc);
  QDir().mkpath(QStringLiteral("render"));
  ASSERT_TRUE(image.save(QStringLiteral("render/form-%1.png").arg(form)));

  const QRgb background = QColorFromRef(doc.color_set[CPertColorSet::kBackground]).rgb();
  const QRgb plain = QColorFromRef(doc.color_set[CPertColorSet::kUnoverJob]).rgb();
  const QRgb critical = QColorFromRef(doc.color_set[CPertColorSet::kUnoverKeyJob]).rgb();
  // The corner is background; works in both colours are drawn.
  EXPECT_EQ(image.pixel(1, 1) & 0xFFFFFF, background & 0xFFFFFF);
  EXPECT_GT(CountColour(image, critical), 200) << form;
  EXPECT_GT(CountColour(image, plain), 200) << form;

  // The first work's line passes its row's centre, in its colour, half-way between its nodes.
  const CPertJob* first = doc.tasks[1];
  first->doc->tasks[1]->CalcRect();
  const RECT r = first->position;
  const int y = (r.top + r.bottom) / 2;
  if (form == 1 || form == 0 || form == 7 || form == 2) {
    const QRgb mid = image.pixel((r.left + r.right) / 2, y);
    EXPECT_TRUE((mid & 0xFFFFFF) == (critical & 0xFFFFFF) ||
                (mid & 0xFFFFFF) == (plain & 0xFFFFFF) ||
                (mid & 0xFFFFFF) ==
                    (QColorFromRef(doc.color_set[CPertColorSet::kNodeBar]).rgb() & 0xFFFFFF))
        << form;
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, NetworkRender, ::testing::Values(0, 1, 2, 3, 4, 5, 7));

}  // namespace
