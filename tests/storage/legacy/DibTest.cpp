// The bitmap kept as one whole BMP image: read from a file and from the legacy archive, written
// back unchanged, and refused, before any header field is used, when the block cannot hold both
// headers or names its pixel rows outside itself; taken from the picture a context paints into
// at each bit count, and drawn back through a context unscaled and stretched.
#include "storage/legacy/Dib.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include "base/gdi/DC.h"
#include "common/TestSupport.h"
#include "storage/legacy/FrameworkArchive.h"

namespace {

// A 2 x 1 bitmap of 1 bit with its two-colour table: 14 + 40 + 8 + 4 bytes.
QByteArray OneBitBitmap() {
  QByteArray b(66, '\0');
  const auto put32 = [&](int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, 66);
  put32(10, 62);
  put32(14, 40);
  put32(18, 2);
  put32(22, 1);
  b[26] = 1;
  b[28] = 1;
  put32(54, 0x000000);
  put32(58, 0xFFFFFF);
  return b;
}

// A picture of 5 x 3 pixels: black, white, black, white, black on the top row, white, black,
// white, black, white below it, and black on the bottom row; black and white keep their colour
// at every bit count.
QImage Checks() {
  QImage image(5, 3, QImage::Format_RGB32);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      image.setPixel(x, y, (y < 2 && (x + y) % 2) ? 0xFFFFFFFFu : 0xFF000000u);
  return image;
}

// The bitmap taken from the picture through a context painting into it.
CDib Captured(QImage& picture, int bits) {
  QPainter painter(&picture);
  CDC dc(&painter);
  return CDib(&dc, bits, true);
}

bool IsBlack(QRgb pixel) { return (pixel & 0xFFFFFFu) == 0; }

}  // namespace

TEST(Dib, TakesThePaintedPictureAtEachBitCountAndDrawsItBack) {
  const struct {
    int asked, bits;
    std::uint32_t offset, rowBytes;
  } cases[] = {
      {1, 1, 62, 4},    {4, 4, 118, 4},   {8, 8, 1078, 8},
      {24, 24, 54, 16}, {16, 32, 54, 20},  // another count: the picture's own 32 bits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    QImage picture = Checks();
    const CDib dib = Captured(picture, c.asked);
    ASSERT_TRUE(dib.IsLoaded());
    EXPECT_EQ(dib.GetBitCount(), c.bits);
    EXPECT_EQ(dib.BitsOffset(), c.offset);
    EXPECT_EQ(dib.GetByteLength(), c.offset + 3 * c.rowBytes);
    int w = 0, h = 0;
    dib.GetPixelSize(w, h);
    EXPECT_EQ(QSize(w, h), QSize(5, 3));
    // Written out and read back, the bitmap draws the picture unscaled at the point's device
    // place under a zoom of 200 %.
    QByteArray file;
    QBuffer out(&file);
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(dib.Write(out));
    QBuffer in(&file);
    in.open(QIODevice::ReadOnly);
    CDib read;
    ASSERT_TRUE(read.Read(in));
    QImage page(40, 40, QImage::Format_RGB32);
    page.fill(qRgb(0, 0, 255));
    {
      QPainter painter(&page);
      painter.scale(2, 2);
      CDC dc(&painter);
      ASSERT_TRUE(read.DrawAt(&dc, 5, 10));
    }
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x)
        EXPECT_EQ(IsBlack(page.pixel(10 + x, 20 + y)), IsBlack(Checks().pixel(x, y))) << x << y;
    EXPECT_EQ(page.pixel(15, 20), qRgb(0, 0, 255));
    EXPECT_EQ(page.pixel(10, 23), qRgb(0, 0, 255));
  }
}

TEST(Dib, DrawsStretchedOverWhatLiesThere) {
  QImage picture = Checks();
  const CDib dib = Captured(picture, 24);
  QImage page(30, 30, QImage::Format_ARGB32);
  page.fill(qRgba(0, 0, 255, 128));
  {
    QPainter painter(&page);
    CDC dc(&painter);
    ASSERT_TRUE(dib.DrawStretched(&dc, 2, 4, 15, 9));  // three times as wide and as high
  }
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 15; ++x)
      ASSERT_EQ(page.pixel(2 + x, 4 + y), Checks().pixel(x / 3, y / 3)) << x << "," << y;
  EXPECT_EQ(page.pixel(17, 4), qRgba(0, 0, 255, 128));
  // Nothing to draw without a bitmap, or without a painter.
  CDib none;
  QPainter painter(&page);
  CDC dc(&painter);
  EXPECT_FALSE(none.DrawAt(&dc, 0, 0));
  EXPECT_FALSE(none.DrawStretched(&dc, 0, 0, 4, 4));
  CDC blind;
  EXPECT_FALSE(dib.DrawAt(&blind, 0, 0));
}

TEST(Dib, AContextPaintingIntoNoPictureGivesAnEmptyBitmap) {
  CDC blind;
  const CDib dib(&blind, 24, false);
  EXPECT_FALSE(dib.IsLoaded());
  EXPECT_EQ(dib.GetByteLength(), 0u);
}

TEST(Dib, MakesABlackAndWhitePictureOfATwoColourBitmapAndKeepsItsColours) {
  QByteArray bytes = OneBitBitmap();
  bytes[62] = static_cast<char>(0x40);  // the first pixel colour 0, the second colour 1
  CDib dib;
  ASSERT_TRUE(dib.SetBlock(bytes));
  ASSERT_TRUE(dib.SetTwoColourPalette(0x0000FFu, 0xFF0000u));  // blue and red
  QImage target(8, 8, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&target);
  CDC dc(&painter);
  SIZE size{7, 7};
  const QImage mono = dib.CreateDeviceBitmap(&dc, size);
  EXPECT_EQ(mono.format(), QImage::Format_Mono);
  EXPECT_EQ(size, (SIZE{2, 1}));
  EXPECT_EQ(mono.pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(mono.pixel(1, 0), qRgb(255, 255, 255));
  std::uint32_t first = 0, second = 0;
  ASSERT_TRUE(dib.GetTwoColourPalette(first, second));
  EXPECT_EQ(first, 0x0000FFu);
  EXPECT_EQ(second, 0xFF0000u);

  // Other bitmaps take the format of the picture the context paints into.
  QImage picture = Checks();
  CDib colours = Captured(picture, 8);
  const QImage device = colours.CreateDeviceBitmap(&dc, size);
  EXPECT_EQ(device.format(), QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(size, (SIZE{5, 3}));
  EXPECT_EQ(device.pixel(1, 0), qRgb(255, 255, 255));
  CDib none;
  EXPECT_TRUE(none.CreateDeviceBitmap(&dc, size).isNull());
  EXPECT_EQ(size, (SIZE{0, 0}));
}

TEST(Dib, AllocatesZeroedBlocksGrowsThemInPlaceAndReportsWantOfMemory) {
  testsupport::ScriptedPrompt prompt;
  CDib dib;
  ASSERT_TRUE(dib.AllocateBlock(4, false));
  EXPECT_EQ(dib.Block(), QByteArray(4, '\0'));
  ASSERT_TRUE(dib.SetBlock(OneBitBitmap()));
  ASSERT_TRUE(dib.AllocateBlock(70, true));
  EXPECT_EQ(dib.GetByteLength(), 70u);
  EXPECT_EQ(dib.Block().left(66), OneBitBitmap());
  EXPECT_EQ(dib.Block().mid(66), QByteArray(4, '\0'));
  ASSERT_TRUE(dib.AllocateBlock(10, false));
  EXPECT_EQ(dib.Block(), QByteArray(10, '\0'));
  EXPECT_TRUE(prompt.texts.isEmpty());

  EXPECT_FALSE(dib.AllocateBlock(CDib::kMaxLength + 1, true));
  EXPECT_EQ(prompt.texts, QStringList{QStringLiteral("Unable to allocate DIB memory")});
  EXPECT_EQ(dib.GetByteLength(), 0u);
  EXPECT_EQ(dib.GetBitCount(), 0);
  EXPECT_FALSE(dib.IsLoaded());
}

TEST(Dib, ReadsAWholeBitmapAndWritesItBackUnchanged) {
  QByteArray bytes = OneBitBitmap();
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  CDib dib;
  ASSERT_TRUE(dib.Read(in));
  EXPECT_EQ(dib.GetBitCount(), 1);
  EXPECT_EQ(dib.BitsOffset(), 62u);
  int w = 0, h = 0;
  dib.GetPixelSize(w, h);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 1);
  std::uint32_t first = 1, second = 0;
  ASSERT_TRUE(dib.GetTwoColourPalette(first, second));
  EXPECT_EQ(second, 0xFFFFFFu);
  QByteArray written;
  QBuffer out(&written);
  out.open(QIODevice::WriteOnly);
  EXPECT_TRUE(dib.Write(out));
  EXPECT_EQ(written, bytes);
}

TEST(Dib, RefusesShortBlocksOtherMagicAndOffsetsOutside) {
  QByteArray empty;
  QBuffer none(&empty);
  none.open(QIODevice::ReadOnly);
  CDib dib;
  EXPECT_FALSE(dib.Read(none));
  EXPECT_EQ(dib.GetByteLength(), 0u);
  EXPECT_FALSE(dib.SetBlock(OneBitBitmap().left(53)));
  QByteArray magic = OneBitBitmap();
  magic[0] = 'X';
  EXPECT_FALSE(dib.SetBlock(magic));
  QByteArray offset = OneBitBitmap();
  offset[10] = 100;
  EXPECT_FALSE(dib.SetBlock(offset));
  EXPECT_EQ(dib.BitsOffset(), 0u);
}

TEST(Dib, TakesItsLengthInTheArchiveFromItsFileHeader) {
  QByteArray file = OneBitBitmap() + QByteArray("tail");
  legacy::CFrameworkArchive ar(QByteArrayView(file), nullptr);
  CDib dib;
  dib.Serialize(ar);
  EXPECT_EQ(dib.GetByteLength(), 66u);
  EXPECT_EQ(ar.BytesLeft(), 4);
  // A size past the end, and an offset past the size, end with an archive error.
  for (int at : {2, 10}) {
    QByteArray bad = OneBitBitmap();
    bad[at + 1] = 0x10;
    legacy::CFrameworkArchive r(QByteArrayView(bad), nullptr);
    CDib d;
    EXPECT_THROW(d.Serialize(r), legacy::ArchiveError) << at;
  }
}
