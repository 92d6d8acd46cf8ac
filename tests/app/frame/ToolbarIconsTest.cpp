#include "app/frame/ToolbarIcons.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include "app/frame/FrameTables.h"

namespace {

// Pixels that are drawn (not transparent) and pixels with a colour of their own.
struct Ink {
  int drawn = 0;
  int coloured = 0;
};

Ink InkOf(const QIcon& icon, int size) {
  const QImage image = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
  Ink ink;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.alpha() < 64) continue;
      ++ink.drawn;
      if (c.hsvSaturation() > 80) ++ink.coloured;
    }
  return ink;
}

TEST(ToolbarIcons, EveryButtonHasAPictureAtBothSizes) {
  int coloured = 0;
  int buttons = 0;
  for (const auto table : {frame::MainToolbarButtons(), frame::FormatToolbarButtons(),
                           frame::EditToolbarButtons(), frame::BarToolbarButtons()}) {
    for (const frame::ToolButton& b : table) {
      if (b.id == 0) continue;
      ++buttons;
      const QIcon icon = icons::ToolbarIcon(b.id);
      ASSERT_FALSE(icon.isNull()) << b.id;
      for (const int size : {16, 24}) {
        const Ink ink = InkOf(icon, size);
        // Something to see, but not a filled square.
        EXPECT_GT(ink.drawn, size * size / 12) << b.id << " at " << size;
        EXPECT_LT(ink.drawn, size * size) << b.id << " at " << size;
      }
      if (InkOf(icon, 16).coloured > 0) ++coloured;
    }
  }
  EXPECT_GT(coloured, buttons / 2);  // most pictures carry colour, not just outlines
  EXPECT_TRUE(icons::ToolbarIcon(12345).isNull());
  EXPECT_FALSE(icons::AppIcon().isNull());
}

}  // namespace
