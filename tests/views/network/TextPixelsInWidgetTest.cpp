// Texts drawn again into a widget are set straight into the window's pixels once the painter was
// seen to paint the same for the first of them: every picture, from the first to the last, is the
// picture QPainter::drawText paints, and the later texts were set.
#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <functional>

#include "base/gdi/TextDrawing.h"

namespace {

class TextWidget : public QWidget {
 public:
  explicit TextWidget(std::function<void(QPainter&)> paint) : paint_(std::move(paint)) {
    resize(200, 90);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 64));
    for (int x = 0; x < width(); x += 11)
      painter.fillRect(x, 0, 2, height(), QColor::fromHsv((x * 13) % 360, 180, 220));
    QFont font(QStringLiteral("Noto Serif CJK SC"));
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(QColor(255, 255, 0));
    painter.setClipRect(QRect(3, 2, 190, 80));
    paint_(painter);
  }

 private:
  std::function<void(QPainter&)> paint_;
};

TEST(TextPixelsInWidget, TextsAreSetOnceThePainterWasSeenToPaintTheSame) {
  const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
  const long long before = gdi::TextsSetIntoPixels();
  for (int round = 0; round < 16; ++round) {
    auto render = [&](bool kept) {
      TextWidget widget([&](QPainter& p) {
        for (int i = 0; i < 6; ++i) {
          const QRectF area(-10 + 37 * i + round % 3, 5 + 13 * (i % 3), 60, 30);
          const QString text = QString::fromUtf8("工作 %1.25").arg(i);
          if (kept)
            gdi::DrawTextInRect(p, area, flags, text);
          else
            p.drawText(area, flags, text);
        }
      });
      QImage image(230, 120, QImage::Format_RGB32);
      image.fill(Qt::black);
      widget.render(&image, QPoint(9, 7));
      return image;
    };
    EXPECT_TRUE(render(true) == render(false)) << "round " << round;
  }
  EXPECT_GT(gdi::TextsSetIntoPixels() - before, 6);
}

}  // namespace
