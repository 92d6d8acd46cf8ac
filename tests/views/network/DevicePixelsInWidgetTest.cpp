// A widget's painter is sent to the window's backing store (or to the image a widget is rendered
// into) with a move and the exposed area as its clip: pictures set straight into the pixels there
// land where drawImage puts them, and nowhere outside the exposed area.
#include <gtest/gtest.h>

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <optional>

#include "base/gdi/DevicePixels.h"

namespace {

class StampWidget : public QWidget {
 public:
  StampWidget(const QImage& picture, bool direct) : picture_(picture), direct_(direct) {
    resize(60, 50);
  }
  bool offered = false;
  int copied = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(250, 250, 240));
    painter.setClipRect(QRect(4, 3, 45, 40));
    const std::optional<gdi::OpaqueStamp> stamp = gdi::OpaqueStamp::From(picture_);
    const std::optional<gdi::DeviceTarget> target = gdi::DeviceTargetOf(painter);
    offered = target.has_value();
    // Two pictures inside the clip, two across its edges.
    for (const QPoint at : {QPoint(-3, -2), QPoint(20, 15), QPoint(40, 35), QPoint(8, 6)}) {
      if (direct_ && stamp && target && stamp->SetInto(*target, at))
        ++copied;
      else
        painter.drawImage(at, picture_);
    }
  }

 private:
  QImage picture_;
  bool direct_;
};

TEST(DevicePixelsInWidget, StampsLandWhereDrawImagePutsThem) {
  QImage picture(12, 12, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  for (int i = 0; i < 12; ++i) {
    picture.setPixel(i, i, 0xff0000ffu);
    picture.setPixel(11 - i, i, 0xffff8000u);
    picture.setPixel(i, 5, 0xff008000u);
  }
  auto render = [&](bool direct) {
    StampWidget widget(picture, direct);
    QImage image(90, 80, QImage::Format_RGB32);
    image.fill(Qt::black);
    widget.render(&image, QPoint(17, 11));
    EXPECT_EQ(widget.offered, true);
    EXPECT_EQ(widget.copied, direct ? 2 : 0);
    return image;
  };
  const QImage reference = render(false);
  const QImage direct = render(true);
  EXPECT_TRUE(direct == reference);
  // The stamps are clipped to the widget's clip: the pixel under the first stamp's corner,
  // outside the clip, keeps the background, and nothing leaks beyond the widget.
  EXPECT_EQ(direct.pixel(17 + 1, 11 + 1), QColor(250, 250, 240).rgb());
  EXPECT_EQ(direct.pixel(5, 5), QColor(Qt::black).rgb());
}

}  // namespace
