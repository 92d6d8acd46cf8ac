// Font records from a file or the profile may carry any height: the fonts made of them stay within
// what Qt renders and still draw text; a font Qt cannot make never reaches the text drawing as a
// font without a face.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <climits>

#include "base/gdi/DC.h"
#include "base/gdi/FontUtil.h"

namespace {

// Pixels of a white image that are no longer white after the letter H was drawn with the font so
// that the middle of its ink falls on the middle of the image.
int InkOfLetterAtCentre(const QFont& font) {
  QImage image(240, 120, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  CDC dc(&painter);
  dc.SelectFont(font);
  dc.SetTextColor(RGB(0, 0, 0));
  dc.SetBkMode(win::TRANSPARENT);
  const QFontMetricsF metrics(font);
  const QRectF ink = metrics.tightBoundingRect(QStringLiteral("H"));
  const double x = 120 - ink.center().x();
  const double y = 60 - metrics.ascent() - ink.center().y();
  dc.TextOut(static_cast<int>(x), static_cast<int>(y), QStringLiteral("H"));
  painter.end();
  int count = 0;
  for (int row = 0; row < image.height(); ++row)
    for (int column = 0; column < image.width(); ++column)
      count += image.pixel(column, row) != qRgb(255, 255, 255);
  return count;
}

TEST(FontHeightBounds, ExtremeHeightsMakeFontsQtRendersAndThatDrawText) {
  const int heights[] = {70000, -70000, INT_MIN, INT_MIN + 1, INT_MAX, 65536, -65536, -20000};
  const QString faces[] = {QString::fromUtf8("宋体"), QStringLiteral("DejaVu Sans"), QString()};
  for (const QString& face : faces)
    for (const int height : heights) {
      SCOPED_TRACE(face.toStdString() + " " + std::to_string(height));
      LOGFONTW record = DefaultLogFont();
      record.SetFaceName(face);
      record.lfHeight = height;
      record.lfWidth = height > 0 ? height : 0;
      const QFont font = QFontFromLogFont(record);
      EXPECT_TRUE(QtMakesFont(font));
      EXPECT_GE(font.pixelSize(), 1);
      EXPECT_LE(font.pixelSize(), kMaxFontPixels);
      const QFontMetricsF metrics(font);
      EXPECT_GT(metrics.ascent(), 0);
      EXPECT_GT(metrics.height(), font.pixelSize() / 2);
      EXPECT_GT(InkOfLetterAtCentre(font), 100);
      EXPECT_TRUE(FreshFontFromLogFont(record) == font);
    }
  // Heights Qt renders are kept as they are.
  LOGFONTW record = DefaultLogFont();
  record.lfHeight = -kMaxFontPixels;
  EXPECT_EQ(QFontFromLogFont(record).pixelSize(), kMaxFontPixels);
  record.lfHeight = -300;
  EXPECT_EQ(QFontFromLogFont(record).pixelSize(), 300);
}

// A font past the sizes Qt renders comes back without a face: it is told apart, and text drawn
// with it does not stop the program.
TEST(FontHeightBounds, FontsQtCannotMakeAreToldApartAndDrawNothingHarmful) {
  QFont huge(QStringLiteral("DejaVu Sans"));
  huge.setPixelSize(70000);
  EXPECT_FALSE(QtMakesFont(huge));
  QFont usual(QStringLiteral("DejaVu Sans"));
  usual.setPixelSize(12);
  EXPECT_TRUE(QtMakesFont(usual));

  QImage image(120, 60, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  CDC dc(&painter);
  dc.SelectFont(huge);
  dc.TextOut(5, 5, QString::fromUtf8("工作 A"));
  RECT box{0, 0, 120, 60};
  dc.DrawText(QString::fromUtf8("工作 A"), box, win::DT_CENTER | win::DT_SINGLELINE);
  painter.end();
}

}  // namespace
