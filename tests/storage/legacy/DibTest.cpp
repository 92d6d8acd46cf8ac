// The bitmap kept as one whole BMP image: read from a file and from the legacy archive, written
// back unchanged, and refused, before any header field is used, when the block cannot hold both
// headers or names its pixel rows outside itself.
#include "storage/legacy/Dib.h"

#include <gtest/gtest.h>

#include <QBuffer>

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

}  // namespace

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
