// Texts drawn from their kept layouts: every text, flag set, rectangle and font of a table, drawn
// by gdi::DrawTextInRect (laid out, then again from what was kept, at another place), paints the
// very pixels QPainter::drawText paints; under a transform that scales, drawText itself draws.
#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QString>
#include <vector>

#include "base/gdi/TextDrawing.h"
#include "base/gdi/TextMeasurer.h"

namespace {

QFont Font(const char* family, int pixels, bool bold = false) {
  QFont font(QString::fromUtf8(family));
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

// One picture of the text in the rectangle, drawn by `draw` under the transform.
template <class Draw>
QImage Paint(const QFont& font, const QTransform& transform, const Draw& draw) {
  QImage image(260, 140, QImage::Format_RGB32);
  image.fill(QColor(0, 0, 64));
  QPainter painter(&image);
  painter.setTransform(transform);
  painter.setFont(font);
  painter.setPen(QColor(255, 255, 0));
  draw(painter);
  return image;
}

struct Case {
  const char* text;
  int flags;
};

TEST(TextDrawing, PaintsWhatDrawTextPaints) {
  constexpr int kLine = Qt::TextSingleLine;
  constexpr int kWrap = Qt::TextWordWrap;
  const Case cases[] = {
      {"工作 A12", Qt::AlignLeft | Qt::AlignTop | kLine},
      {"要求：2026-03-02", Qt::AlignHCenter | Qt::AlignVCenter | kLine | Qt::TextShowMnemonic},
      {"超期            天", Qt::AlignHCenter | Qt::AlignVCenter | kLine},
      {"1.88", Qt::AlignHCenter | Qt::AlignTop | kLine | Qt::TextDontClip},
      {"Korvane·Lumeth网络计划制作", Qt::AlignHCenter | Qt::AlignVCenter | kLine},
      {"a long name that wraps over lines", Qt::AlignLeft | Qt::AlignTop | kWrap},
      {"临时便道", Qt::AlignHCenter | Qt::AlignTop | kWrap | Qt::TextExpandTabs},
      {"wrapped and centred words", Qt::AlignHCenter | Qt::AlignTop | kWrap | Qt::TextDontClip},
      {"two\nlines\r here", Qt::AlignLeft | Qt::AlignTop},
      {"one\nline", Qt::AlignRight | Qt::AlignBottom | kLine},
      {"  spaces  around  ", Qt::AlignRight | Qt::AlignTop | kLine},
      {"trailing ", Qt::AlignHCenter | Qt::AlignTop | kWrap},
      {"tab\tstop\tagain", Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs},
      {"tab\tright", Qt::AlignRight | Qt::AlignTop | Qt::TextExpandTabs},
      {"A&B mnemonic", Qt::AlignLeft | Qt::AlignTop | kLine | Qt::TextShowMnemonic},
      {"A&B as is", Qt::AlignLeft | Qt::AlignTop | kLine},
      {"anywhere-breaking-word", Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere},
      {"עברית mixed", Qt::AlignLeft | Qt::AlignTop | kLine},
  };
  const std::vector<QFont> fonts = {Font("DejaVu Sans", 13), Font("Noto Serif CJK SC", 12),
                                    Font("Noto Sans Mono CJK SC", 14, true),
                                    Font("DejaVu Serif", 40)};
  const std::vector<QTransform> moves = {QTransform(), QTransform::fromTranslate(-7, 3),
                                         QTransform::fromTranslate(0.5, -0.25)};
  QRandomGenerator random(18);
  int drawn = 0;
  for (const Case& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    for (const QFont& font : fonts)
      for (int size = 0; size < 4; ++size) {
        // Rectangles from too small for the text to roomy, at whole and odd positions.
        const qreal width = std::vector<qreal>{9, 37, 121, 230}[static_cast<size_t>(size)];
        const qreal height = std::vector<qreal>{11, 19, 45, 120}[static_cast<size_t>(size)];
        const QTransform& move = moves[random.bounded(static_cast<int>(moves.size()))];
        const QPointF first(random.bounded(-20, 20), random.bounded(0, 15));
        const QPointF second = first + QPointF(random.bounded(0, 17) / 8.0, 3);
        SCOPED_TRACE(testing::Message() << c.text << " in " << font.family().toStdString() << " "
                                        << width << "x" << height);
        for (const QPointF& at : {first, second}) {  // laid out, then drawn from the kept runs
          const QRectF area(at, QSizeF(width, height));
          const QImage expected =
              Paint(font, move, [&](QPainter& p) { p.drawText(area, c.flags, text); });
          const QImage actual =
              Paint(font, move, [&](QPainter& p) { gdi::DrawTextInRect(p, area, c.flags, text); });
          EXPECT_TRUE(actual == expected) << "at " << at.x() << "," << at.y();
          ++drawn;
        }
      }
  }
  EXPECT_EQ(drawn, 18 * 4 * 4 * 2);
}

TEST(TextDrawing, ScaledPaintersDrawAsDrawTextDoes) {
  const QFont font = Font("Noto Serif CJK SC", 12);
  for (const qreal scale : {0.5, 1.25, 3.0}) {
    const QRectF area(3, 4, 60, 20);
    const QString text = QStringLiteral("工作 A12");
    const int flags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine;
    const QTransform zoom = QTransform::fromScale(scale, scale);
    EXPECT_TRUE(
        Paint(font, zoom, [&](QPainter& p) { gdi::DrawTextInRect(p, area, flags, text); }) ==
        Paint(font, zoom, [&](QPainter& p) { p.drawText(area, flags, text); }))
        << scale;
  }
}

TEST(TextDrawing, KeptBoxesFollowTheRectangleAndTheFont) {
  const QFont small = Font("DejaVu Sans", 10);
  const QFont large = Font("DejaVu Sans", 20);
  const QImage device(10, 10, QImage::Format_RGB32);
  const int flags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine;
  const QString text = QStringLiteral("box");
  const QRectF here(0, 0, 100, 40);
  const QRectF there(30.5, 7, 100, 40);
  const QRectF box = gdi::TextBox(small, &device, here, flags, text);
  EXPECT_EQ(box, QFontMetricsF(small, &device).boundingRect(here, flags, text));
  EXPECT_EQ(gdi::TextBox(small, &device, there, flags, text), box.translated(30.5, 7));
  EXPECT_EQ(gdi::TextBox(large, &device, here, flags, text),
            QFontMetricsF(large, &device).boundingRect(here, flags, text));
  EXPECT_GT(gdi::TextBox(large, &device, here, flags, text).width(), box.width() + 5);
  TextMeasure::Forget();
  EXPECT_EQ(gdi::TextBox(small, &device, there, flags, text), box.translated(30.5, 7));
}

}  // namespace
