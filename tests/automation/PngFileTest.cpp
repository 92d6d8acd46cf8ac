#include "automation/PngFile.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "automation/DocumentExports.h"
#include "common/SamplePlan.h"
#include "common/TestSupport.h"
#include "model/document/PertDoc.h"

namespace {

// A picture like a diagram's: a background with lines across and down and a few noisy boxes,
// so that rows repeat, differ a little and differ wholly.
QImage Diagram(QSize size, QImage::Format format, quint32 seed) {
  QImage image(size, QImage::Format_ARGB32);
  QRandomGenerator random(seed);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) {
      QRgb pixel = qRgb(0, 0, 40);
      if (y % 17 == 3 || x % 29 == 5) pixel = qRgb(255, 255, 0);
      if ((x / 7 + y / 5) % 11 == 0) pixel = random.generate() | 0xFF000000u;
      image.setPixel(x, y, pixel);
    }
  return image.convertToFormat(format);
}

// Every pixel's red, green and blue alike (the alpha is not written).
void ExpectSamePixels(const QImage& written, const QImage& read) {
  ASSERT_EQ(read.size(), written.size());
  const QImage a = written.convertToFormat(QImage::Format_RGB32);
  const QImage b = read.convertToFormat(QImage::Format_RGB32);
  int differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      differing += ((a.pixel(x, y) ^ b.pixel(x, y)) & 0xFFFFFFu) != 0;
  EXPECT_EQ(differing, 0);
}

TEST(PngFileTest, ReadsBackAsThePicturePixelForPixel) {
  // Heights on either side of a strip's rows and of several strips; widths odd and even; the
  // formats an export or a caller may hand over.
  const struct {
    QSize size;
    QImage::Format format;
  } cases[] = {
      {{1, 1}, QImage::Format_RGB32},
      {{3, 127}, QImage::Format_RGB32},
      {{64, 128}, QImage::Format_RGB32},
      {{65, 129}, QImage::Format_ARGB32},
      {{301, 517}, QImage::Format_RGB32},
      {{40, 300}, QImage::Format_RGB888},
      {{33, 260}, QImage::Format_ARGB32_Premultiplied},
  };
  quint32 seed = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.size.width() << " x " << c.size.height() << ", format " << int(c.format));
    const QImage picture = Diagram(c.size, c.format, seed++);
    const QByteArray bytes = pngfile::Encode(picture);
    QImage read;
    ASSERT_TRUE(read.loadFromData(bytes, "png"));
    ExpectSamePixels(picture, read);
  }
  EXPECT_TRUE(pngfile::Encode(QImage()).isEmpty());
}

TEST(PngFileTest, TheExportedPictureFileIsTheDrawnPicture) {
  testsupport::ScriptedPrompt prompt;
  QTemporaryDir dir;
  CPertDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  testsupport::BuildSampleBridge(doc);
  CDocumentExports exports(doc);
  QImage drawn;
  ASSERT_TRUE(exports.RenderToBitmap(drawn, 100));
  const QString path = dir.filePath(QStringLiteral("plan.png"));
  ASSERT_TRUE(exports.ExportPicture(path, 100));
  QImage read;
  ASSERT_TRUE(read.load(path, "png"));
  ExpectSamePixels(drawn, read);
  EXPECT_TRUE(prompt.texts.isEmpty());
}

}  // namespace
