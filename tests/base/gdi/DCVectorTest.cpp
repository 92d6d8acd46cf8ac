// What a context asks of a painter that writes a PDF: the calls its writer puts down.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPointF>
#include <vector>

#include "base/gdi/DC.h"
#include "base/gdi/DrawPrimitives.h"
#include "common/VectorPainter.h"

namespace {

// A page of 1,200 dots per inch drawn in pixels of 96, as the program's PDF library hands it out.
struct VectorPainting {
  testsupport::VectorPage page{12000, 12000, 1200};
  QPainter painter{&page};
  CDC dc{&painter};

  VectorPainting() { painter.scale(12.5, 12.5); }
  testsupport::VectorRecorder& Recorded() { return page.recorder; }
};

}  // namespace

TEST(DCVectorTest, WavyLinesAreDrawnAsPaths) {
  struct Case {
    int x1, y1, x2, y2;
    std::vector<QPointF> points;
  };
  const Case cases[] = {
      {10, 20, 30, 20, {{10, 20}, {14, 21}, {18, 19}, {22, 21}, {26, 19}, {30, 20}}},
      {5, 0, 5, 12, {{5, 0}, {6, 4}, {4, 8}, {5, 12}}},
      {0, 0, 6, 0, {{0, 0}, {6, 0}}},
  };
  for (const Case& c : cases) {
    VectorPainting painting;
    DrawWavyLine(painting.dc, c.x1, c.y1, c.x2, c.y2);
    painting.painter.end();
    EXPECT_EQ(painting.Recorded().lines, 0) << c.x1 << "," << c.y1;
    ASSERT_EQ(painting.Recorded().polylines.size(), 1u) << c.x1 << "," << c.y1;
    EXPECT_EQ(painting.Recorded().polylines.front(), c.points) << c.x1 << "," << c.y1;
    EXPECT_EQ(painting.dc.GetCurrentPosition().x, c.x2);
    EXPECT_EQ(painting.dc.GetCurrentPosition().y, c.y2);
  }
}

TEST(DCVectorTest, TextsAreDrawnWithoutTheFillOfTheShapeBefore) {
  // A PDF writer puts its fill state down again at every change of the clip around a text.
  VectorPainting painting;
  painting.dc.SelectBrush(QBrush(Qt::red));
  painting.dc.Rectangle(10, 10, 40, 30);
  painting.dc.SetBkMode(win::TRANSPARENT);
  RECT clipped{10, 10, 16, 14};  // too small for the text: drawn clipped
  painting.dc.DrawText(QStringLiteral("Wide text"), clipped, 0);
  RECT free{10, 40, 200, 60};
  painting.dc.DrawText(QStringLiteral("Text"), free, win::DT_SINGLELINE | win::DT_NOCLIP);
  painting.dc.Ellipse(50, 50, 60, 60);
  painting.painter.end();
  EXPECT_EQ(painting.Recorded().paths, 1);
  ASSERT_GE(painting.Recorded().text_brushes.size(), 2u);
  for (const Qt::BrushStyle style : painting.Recorded().text_brushes) EXPECT_EQ(style, Qt::NoBrush);
}
