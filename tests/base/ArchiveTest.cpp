#include <gtest/gtest.h>

#include <QBuffer>

#include "base/Archive.h"

namespace {

QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray b;
  for (int v : values) b.append(static_cast<char>(v));
  return b;
}

TEST(ArchiveTest, NumbersAreLittleEndian) {
  QByteArray bytes;
  CArchive out(&bytes, CArchive::store);
  EXPECT_TRUE(out.IsStoring());
  out << std::uint8_t{0xAB} << std::uint16_t{0x1234} << std::uint32_t{0x89ABCDEF}
      << std::uint64_t{0x0102030405060708ULL} << std::int32_t{-2} << 1.5 << 0.5f;
  EXPECT_FALSE(out.IsFailed());
  EXPECT_EQ(bytes, Bytes({0xAB, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89, 0x08, 0x07, 0x06, 0x05,
                          0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF, 0,    0,    0,
                          0,    0,    0,    0xF8, 0x3F, 0,    0,    0,    0x3F}));

  CArchive in(&bytes, CArchive::load);
  EXPECT_EQ(in.ReadU8(), 0xAB);
  EXPECT_EQ(in.ReadU16(), 0x1234);
  EXPECT_EQ(in.ReadU32(), 0x89ABCDEFu);
  EXPECT_EQ(in.ReadU64(), 0x0102030405060708ULL);
  EXPECT_EQ(in.ReadI32(), -2);
  EXPECT_EQ(in.ReadDouble(), 1.5);
  EXPECT_EQ(in.ReadFloat(), 0.5f);
  EXPECT_TRUE(in.AtEnd());
  EXPECT_FALSE(in.IsFailed());
}

TEST(ArchiveTest, ReadingPastTheEndFailsWithZeros) {
  const QByteArray bytes = Bytes({0x01, 0x02, 0x03});
  QByteArray copy = bytes;
  CArchive in(&copy, CArchive::load);
  EXPECT_EQ(in.ReadU16(), 0x0201);
  EXPECT_EQ(in.ReadU32(), 0u);  // one byte left: the read fails and yields zero
  EXPECT_TRUE(in.IsFailed());
  EXPECT_EQ(in.ReadU8(), 0);  // and stays failed
  EXPECT_FALSE(in.Skip(1));
  EXPECT_EQ(in.ReadBytes(1'000'000'000).size(), 0);

  // A hostile length over a device: nothing near that size is allocated before the data ends.
  QByteArray data = Bytes({1, 2, 3, 4, 5});
  QBuffer buffer(&data);
  ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
  CArchive dev(&buffer, CArchive::load);
  EXPECT_EQ(dev.ReadBytes(0xFFFFFFFFLL), data);
  EXPECT_TRUE(dev.IsFailed());

  // Writing into a loading archive is a fault of the caller: the archive fails.
  QByteArray other;
  CArchive wrong(&other, CArchive::load);
  wrong.WriteU32(7);
  EXPECT_TRUE(wrong.IsFailed());
  EXPECT_TRUE(other.isEmpty());
}

TEST(ArchiveTest, DeviceRoundTrip) {
  QByteArray data;
  QBuffer buffer(&data);
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
  {
    CArchive out(&buffer, CArchive::store);
    out.WriteI16(-300);
    out.WriteDouble(-2.25);
    EXPECT_EQ(out.Position(), 10);
  }
  buffer.close();
  ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
  CArchive in(&buffer, CArchive::load);
  EXPECT_EQ(in.ReadI16(), -300);
  EXPECT_EQ(in.ReadDouble(), -2.25);
  EXPECT_FALSE(in.IsFailed());
  EXPECT_EQ(in.ReadU8(), 0);
  EXPECT_TRUE(in.IsFailed());
}

TEST(ArchiveTest, MarkedStringStoresTheWholeText) {
  QByteArray bytes;
  CArchive out(&bytes, CArchive::store);
  QString text = QStringLiteral("ABCD");
  EXPECT_TRUE(SerializeCStringMarked(text, out));
  EXPECT_EQ(bytes, Bytes({0x21, 0x58, 0x08, 0x00, 0x00, 0x00, 0x41, 0x00, 0x42, 0x00, 0x43, 0x00,
                          0x44, 0x00}));

  CArchive in(&bytes, CArchive::load);
  QString read;
  EXPECT_TRUE(SerializeCStringMarked(read, in));
  EXPECT_EQ(read, QStringLiteral("ABCD"));
  EXPECT_TRUE(in.AtEnd());
}

TEST(ArchiveTest, MarkedStringRoundTripsChineseAndEmptyTexts) {
  const QString texts[] = {QString(), QString::fromUtf8("进度计划"), QString::fromUtf8("a𠀀b")};
  for (const QString& original : texts) {
    QByteArray bytes;
    CArchive out(&bytes, CArchive::store);
    QString text = original;
    ASSERT_TRUE(SerializeCStringMarked(text, out));
    EXPECT_EQ(bytes.size(), 6 + 2 * original.size());
    CArchive in(&bytes, CArchive::load);
    QString read = QStringLiteral("old");
    EXPECT_TRUE(SerializeCStringMarked(read, in));
    EXPECT_EQ(read, original);
  }
}

TEST(ArchiveTest, MarkedStringReadsTheOldHalfTextForm) {
  struct Case {
    QByteArray bytes;
    bool ok;
    const char* text;
    std::int64_t consumed;
  };
  const Case cases[] = {
      // The old writer stored n characters' worth of bytes: "ABCD" kept only "AB".
      {Bytes({0x21, 0x58, 0x04, 0, 0, 0, 0x41, 0, 0x42, 0}), true, "AB", 10},
      // An odd length ends in half a character, which is dropped.
      {Bytes({0x21, 0x58, 0x05, 0, 0, 0, 0x41, 0, 0x42, 0, 0x43}), true, "AB", 11},
      // The text ends at the first NUL, but the whole payload is consumed.
      {Bytes({0x21, 0x58, 0x06, 0, 0, 0, 0x41, 0, 0, 0, 0x42, 0, 0x7F}), true, "A", 12},
      // Another marker: false, and only the marker is read.
      {Bytes({0x22, 0x58, 0x04, 0, 0, 0, 0x41, 0, 0x42, 0}), false, "", 2},
      // A payload shorter than its length: false, no read beyond the data.
      {Bytes({0x21, 0x58, 0x64, 0, 0, 0, 0x41, 0}), false, "A", 8},
      {Bytes({0x21, 0x58, 0xFF, 0xFF, 0xFF, 0xFF, 0x41, 0}), false, "A", 8},
      {Bytes({0x21}), false, "", 1},
  };
  for (const Case& c : cases) {
    QByteArray bytes = c.bytes;
    CArchive in(&bytes, CArchive::load);
    QString text;
    EXPECT_EQ(SerializeCStringMarked(text, in), c.ok) << c.bytes.toHex().constData();
    EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.bytes.toHex().constData();
    EXPECT_EQ(in.Position(), c.consumed) << c.bytes.toHex().constData();
  }
}

}  // namespace
