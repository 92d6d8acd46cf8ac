// A new plan without works shows its page in the network view: the frame, the title band, the
// time ruler and the notes box in the screen colours, not a bare background.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <memory>

#include "base/gdi/DC.h"
#include "model/document/PertDoc.h"
#include "model/settings/PertColorSet.h"
#include "views/network/PertView.h"

namespace {

TEST(NewPlanView, EmptyPlanShowsItsPageFrame) {
  CPertDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  ASSERT_EQ(doc.tasks.size(), 1u) << "only the project row";
  auto view = std::make_unique<CPertView>(&doc);
  view->setAttribute(Qt::WA_DontShowOnScreen);
  view->show();
  view->resize(1000, 700);
  QCoreApplication::processEvents();
  view->PreparePaint();
  QImage image(view->viewport()->size(), QImage::Format_RGB32);
  image.fill(Qt::magenta);
  {
    QPainter painter(&image);
    view->PaintClient(painter, image.rect());
  }
  const QColor background = QColorFromRef(doc.color_set[CPertColorSet::kBackground]);
  const QColor frame = QColorFromRef(doc.color_set[CPertColorSet::kFrame]);
  int framePixels = 0;
  int other = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      framePixels += c == frame;
      other += c != frame && c != background;
    }
  EXPECT_GT(framePixels, 1000) << "the page frame";
  EXPECT_GT(other, 1000) << "the title, ruler and notes texts and lines";
}

}  // namespace
