// The interchange files: drawings and contracts read from files laid out here byte by byte
// (the size test of the contracts, the exact magic, the number as text, the count bounded by
// the file), the requests written with long names cut at a character boundary, and hostile
// files (cut short, bit-flipped, counts inflated) that read nothing or whole records only.
#include "model/io/InterchangeFiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtEndian>

#include "base/TextConv.h"
#include "common/TestSupport.h"
#include "model/resources/PertChart.h"
#include "model/resources/PertContact.h"

namespace {

// A text field of `width` bytes: the GBK bytes, then zeros.
QByteArray GbkField(const QString& text, int width) {
  // `resize` pads a short conversion with zeros up to `width` and would also cut a longer one, but
  // every text written here fits its field.
  QByteArray b = WideToAnsi(text);
  b.resize(width, '\0');
  return b;
}

// Counts and numbers in these files are four little-endian bytes.
QByteArray Le32(qint32 v) {
  char le[4];
  qToLittleEndian<qint32>(v, le);
  return QByteArray(le, 4);
}

// 诺德 and the four-character word of the file.
QByteArray HeaderOf(const char* word, qint32 count) {
  // The mark and the four-character word are six Chinese characters, so they take 12 GBK bytes and
  // fill bytes 0–11. The count follows at bytes 12–15, which is where the hostile-file test
  // overwrites it.
  return WideToAnsi(QStringLiteral("诺德") + QString::fromUtf8(word)) + Le32(count);
}

// Each contract record takes 8+40+4+10+10+40 = 112 bytes. `records` and `count` are separate, so a
// test can make the header disagree with the body.
QByteArray ContractFile(int records, qint32 count) {
  QByteArray f = HeaderOf("合同工作", count);
  for (int i = 0; i < records; ++i) {
    f += GbkField(QStringLiteral("HT%1").arg(i), 8) + GbkField(QStringLiteral("土建合同"), 40);
    f += GbkField(QStringLiteral("01"), 4) + GbkField(QStringLiteral("2024-01-02"), 10);
    f += GbkField(QStringLiteral("2024-03-04"), 10) + GbkField(QStringLiteral("分包"), 40);
  }
  return f;
}

// Each drawing record takes 20+4+40+10+10 = 84 bytes. `number` is stored as a binary integer and
// is read back as the text of the chart's version, so the default -7 comes back as "-7".
QByteArray DrawingFile(int records, qint32 count, qint32 number = -7) {
  QByteArray f = HeaderOf("图纸工作", count);
  for (int i = 0; i < records; ++i) {
    f += GbkField(QStringLiteral("结施-%1").arg(i), 20) + Le32(number);
    f += GbkField(QStringLiteral("基础平面图"), 40) + GbkField(QStringLiteral("2024-05-06"), 10);
    f += QByteArray("2024-05-0799", 12).first(10);  // a date filling its field: no terminator
  }
  return f;
}

struct ReadCounts {
  std::size_t drawings;
  std::size_t contracts;
};

// Both files are removed first so that a case that writes no file cannot see one left by the
// previous case. The readers are then run on whatever is present, and the function returns the
// sizes of the lists they filled.
ReadCounts ReadBoth(const QString& folder, const QByteArray& drawings, const QByteArray& contracts,
                    OwnerList<CPertChart>& charts, OwnerList<CPertContact>& contacts) {
  const QString d = folder + "/Draw2Prj.dat";
  const QString c = folder + "/Cntr2Prj.dat";
  QFile::remove(d);
  QFile::remove(c);
  // A null array means "write no file". A non-null array, even one holding only a header, is
  // written as it is.
  if (!drawings.isNull()) {
    EXPECT_TRUE(testsupport::WriteFileBytes(d, drawings));
  }
  if (!contracts.isNull()) {
    EXPECT_TRUE(testsupport::WriteFileBytes(c, contracts));
  }
  interchange::ReadDrawings(d, charts);
  interchange::ReadContracts(c, contacts);
  return {charts.size(), contacts.size()};
}

}  // namespace

TEST(InterchangeFiles, ReadersTakeOnlyWholeConsistentFiles) {
  QTemporaryDir dir;
  QByteArray lastByte = DrawingFile(2, 2);
  // Byte 11 is the last byte of the 12-byte magic, and only its lowest bit is flipped.
  lastByte[11] = static_cast<char>(lastByte[11] ^ 1);
  QByteArray otherBrand = DrawingFile(2, 2);
  otherBrand[0] = 'X';
  struct Case {
    const char* what;
    QByteArray drawings, contracts;
    ReadCounts expected;
  };
  // Drawings and contracts differ when the count disagrees with the body. Drawings are read record
  // by record up to whatever the file holds, so a count of 0x7FFFFFFF over two records yields 2.
  // The contract count must match the file exactly, so being one too many yields none. A negative
  // drawing count reads nothing.
  const Case cases[] = {
      {"no files", QByteArray(), QByteArray(), {0, 0}},
      {"whole files", DrawingFile(2, 2), ContractFile(3, 3), {2, 3}},
      {"contract count one too many", DrawingFile(1, 1), ContractFile(3, 4), {1, 0}},
      {"contract count zero", DrawingFile(0, 0), ContractFile(0, 0), {0, 0}},
      {"drawing magic differs in its last byte", lastByte, QByteArray(), {0, 0}},
      {"another brand mark", otherBrand, QByteArray(), {0, 0}},
      {"drawing count past the file", DrawingFile(2, 0x7FFFFFFF), QByteArray(), {2, 0}},
      {"negative drawing count", DrawingFile(2, -1), QByteArray(), {0, 0}},
      {"a drawing cut short", DrawingFile(3, 3).chopped(1), QByteArray(), {2, 0}},
  };
  for (const Case& c : cases) {
    OwnerList<CPertChart> charts;
    OwnerList<CPertContact> contacts;
    charts.push_back(std::make_unique<CPertChart>());  // a reader replaces what was there
    const ReadCounts got = ReadBoth(dir.path(), c.drawings, c.contracts, charts, contacts);
    EXPECT_EQ(got.drawings, c.expected.drawings) << c.what;
    EXPECT_EQ(got.contracts, c.expected.contracts) << c.what;
  }
  OwnerList<CPertChart> charts;
  OwnerList<CPertContact> contacts;
  // Fresh lists are used here so the indexes below refer only to records from these files.
  ReadBoth(dir.path(), DrawingFile(1, 1), ContractFile(3, 3), charts, contacts);
  EXPECT_EQ(charts[0]->code, QStringLiteral("结施-0"));
  EXPECT_EQ(charts[0]->version, QStringLiteral("-7"));
  EXPECT_EQ(charts[0]->name, QStringLiteral("基础平面图"));
  EXPECT_EQ(charts[0]->plan_time, QStringLiteral("2024-05-06"));
  EXPECT_EQ(charts[0]->real_time, QStringLiteral("2024-05-07"));
  EXPECT_EQ(charts[0]->days, 10);
  EXPECT_EQ(contacts[2]->code, QStringLiteral("HT2"));
  EXPECT_EQ(contacts[2]->name, QStringLiteral("土建合同"));
  EXPECT_EQ(contacts[2]->sub_code, QStringLiteral("01"));
  EXPECT_EQ(contacts[2]->stop, QStringLiteral("2024-03-04"));
  EXPECT_EQ(contacts[2]->sub_name, QStringLiteral("分包"));
}

TEST(InterchangeFiles, WritersCutLongTextsAtACharacterBoundary) {
  // 40 Chinese characters: 80 bytes fill the work-name field; one ASCII letter first makes the
  // 41st byte-pair straddle the end, and the character is dropped whole.
  const QString longName = QString(40, QChar(0x5DE5));  // 工
  EXPECT_EQ(interchange::Field(longName, 80), WideToAnsi(longName));
  // "A" plus 40 two-byte characters needs 81 bytes. The 40th character would occupy bytes 79–80,
  // so it is dropped and byte 79 is filled with zero.
  const QByteArray cut = interchange::Field(QStringLiteral("A") + longName, 80);
  EXPECT_EQ(cut.size(), 80);
  EXPECT_EQ(cut.back(), '\0');
  EXPECT_EQ(AnsiToWide(cut.left(79)), QStringLiteral("A") + QString(39, QChar(0x5DE5)));
  // Two characters in a 3-byte field: only the first fits, and the third byte is zero.
  EXPECT_EQ(interchange::Field(QStringLiteral("合同"), 3), QByteArray("\xBA\xCF\0", 3));

  QTemporaryDir dir;
  const QString drawings = dir.filePath("Prj2Draw.dat");
  const QString contracts = dir.filePath("Prj2Cntr.dat");
  // A drawing record is 114 bytes: a name of 80, a code of 20, a number at offset 100, and a date
  // of 10 at offset 104.
  ASSERT_TRUE(interchange::WriteDrawings(
      drawings, {{QStringLiteral("A") + longName, QStringLiteral("结施-01"), -7,
                  QStringLiteral("2024-01-02")},
                 {QStringLiteral("挖土"), QStringLiteral("X"), 3, QStringLiteral("2024-02-03")}}));
  ASSERT_TRUE(interchange::WriteContracts(
      contracts,
      {{QStringLiteral("挖土"), QStringLiteral("2024-01-02"), QStringLiteral("2024-01-09"),
        QStringLiteral("HT-00001234"), QStringLiteral("0001x")}}));
  const QByteArray d = testsupport::ReadFileBytes(drawings);
  // 16 header bytes plus two records of 114 bytes.
  ASSERT_EQ(d.size(), 16 + 2 * 114);
  EXPECT_EQ(d.first(12), interchange::Magic(interchange::kDrawingsOut));
  EXPECT_EQ(d.first(4), QByteArray("\xC5\xB5\xB5\xC2"));
  EXPECT_EQ(qFromLittleEndian<qint32>(d.constData() + 12), 2);
  EXPECT_EQ(d.mid(16, 80), cut);
  EXPECT_EQ(qFromLittleEndian<qint32>(d.constData() + 16 + 100), -7);
  EXPECT_EQ(d.mid(16 + 114 + 104, 10), QByteArray("2024-02-03"));
  const QByteArray c = testsupport::ReadFileBytes(contracts);
  // One contract record of 112 bytes. The 8-byte field at offset 100 and the 4-byte field at 108
  // keep only the leading ASCII bytes of longer texts.
  ASSERT_EQ(c.size(), 16 + 112);
  EXPECT_EQ(c.mid(16 + 100, 8), QByteArray("HT-00001"));
  EXPECT_EQ(c.mid(16 + 108, 4), QByteArray("0001"));
}

TEST(InterchangeFiles, HostileFilesReadNothingOrWholeRecordsOnly) {
  QTemporaryDir dir;
  const QByteArray drawings = DrawingFile(3, 3);
  const QByteArray contracts = ContractFile(3, 3);
  std::vector<std::pair<QByteArray, QByteArray>> damaged;
  // The contract file is cut every 9 bytes. The drawing file, being shorter, is cut at the same
  // length, capped at its full size.
  for (qsizetype n = 0; n < contracts.size(); n += 9)
    damaged.push_back({drawings.first(std::min(n, drawings.size())), contracts.first(n)});
  // Each of the 16 header bytes, the magic and then the count, is damaged in turn.
  for (qsizetype i = 0; i < 16; ++i) {
    QByteArray d = drawings, c = contracts;
    d[i] = static_cast<char>(d[i] ^ 0x40);
    c[i] = static_cast<char>(c[i] ^ 0x40);
    damaged.push_back({d, c});
  }
  // Counts far above, below and just past the three records actually present.
  for (qint32 count : {0x7FFFFFFF, -0x7FFFFFFF - 1, 0x10000}) {
    QByteArray d = drawings, c = contracts;
    d.replace(12, 4, Le32(count));
    c.replace(12, 4, Le32(count));
    damaged.push_back({d, c});
  }
  for (const auto& [d, c] : damaged) {
    OwnerList<CPertChart> charts;
    OwnerList<CPertContact> contacts;
    const ReadCounts got = ReadBoth(dir.path(), d, c, charts, contacts);
    // Whatever the damage, a reader must return no more than the three whole records in the body.
    EXPECT_LE(got.drawings, 3u);
    EXPECT_LE(got.contracts, 3u);
  }
}
