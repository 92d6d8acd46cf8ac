#include "base/PdfTextMapping.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <vector>

#include "common/TestSupport.h"

namespace {

TEST(PdfTextMapping, RadicalsReadAsTheIdeographsSharingTheirGlyphs) {
  const struct {
    char16_t radical;
    char16_t ideograph;
  } cases[] = {
      {0x2F2F, 0x5DE5},  // ⼯ 工
      {0x2F00, 0x4E00},  // ⼀ 一
      {0x2F08, 0x4EBA},  // ⼈ 人
      {0x2F24, 0x5927},  // ⼤ 大
      {0x2F47, 0x65E5},  // ⽇ 日
      {0x2F3E, 0x6237},  // ⼾ 户, as the Simplified Chinese faces draw it
      {0x2E9F, 0x6BCD},  // ⺟ 母
      {0x2EC5, 0x89C1},  // ⻅ 见
      {0x2E80, 0},       // ⺀ has a glyph of its own
      {0x5DE5, 0},       // 工 is no radical
      {u'A', 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(int(pdftext::IdeographOfRadical(c.radical)), int(c.ideograph))
        << std::hex << int(c.radical);
}

// A PDF of the objects given, with its cross-reference table and trailer, as a writer lays it
// out: "n 0 obj\n...\nendobj\n", numbered from 1.
QByteArray PdfOf(const std::vector<QByteArray>& objects) {
  QByteArray pdf = "%PDF-1.4\n";
  std::vector<qsizetype> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += QByteArray::number(static_cast<int>(i + 1)) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const qsizetype xref = pdf.size();
  pdf += "xref\n0 " + QByteArray::number(static_cast<int>(objects.size() + 1)) + "\n";
  pdf += "0000000000 65535 f \n";
  for (qsizetype o : offsets) pdf += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
  pdf += "trailer\n<<\n/Size " + QByteArray::number(static_cast<int>(objects.size() + 1)) +
         "\n>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
  return pdf;
}

// A ToUnicode map stream with the sections given, its length written as the dictionary's.
QByteArray MapStream(const QByteArray& sections, const QByteArray& length = QByteArray()) {
  const QByteArray map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n" +
                         sections + "endcmap\nend\nend\n";
  return "<< /Length " + (length.isEmpty() ? QByteArray::number(map.size()) : length) +
         " >>\nstream\n" + map + "endstream";
}

// Whether every object the table lists starts where the table says, and the table where the
// trailer points.
bool OffsetsHold(const QByteArray& pdf) {
  const auto pointer =
      QRegularExpression(QStringLiteral("startxref\\n(\\d+)\\n")).match(QString::fromLatin1(pdf));
  if (!pointer.hasMatch()) return false;
  const qsizetype xref = pointer.captured(1).toLongLong();
  if (pdf.mid(xref, 4) != "xref") return false;
  const QList<QByteArray> lines = pdf.mid(xref).split('\n');
  int object = 1;
  for (int i = 3; i < lines.size() && lines[i].endsWith(" n "); ++i, ++object) {
    const qsizetype at = lines[i].left(10).toLongLong();
    if (!pdf.mid(at).startsWith(QByteArray::number(object) + " 0 obj")) return false;
  }
  return object > 1;
}

// The text of the first map stream, as far as its dictionary's length reaches.
QByteArray FirstMap(const QByteArray& pdf) {
  const qsizetype at = pdf.indexOf("/CIDInit");
  const auto length =
      QRegularExpression(QStringLiteral("/Length (\\d+) >>")).match(QString::fromLatin1(pdf));
  return pdf.mid(at, length.captured(1).toLongLong());
}

TEST(PdfTextMapping, MapsAreRewrittenAndTheObjectsAfterThemFoundAgain) {
  const struct {
    const char* name;
    QByteArray sections;
    QByteArray fixed;  // the sections after the mapping; empty when nothing changes
  } cases[] = {
      {"single characters", "2 beginbfchar\n<0003> <2F2F>\n<0004> <7A0B>\nendbfchar\n",
       "2 beginbfchar\n<0003> <5DE5>\n<0004> <7A0B>\nendbfchar\n"},
      {"a list", "1 beginbfrange\n<0001> <0003> [<65BD> <2F2F> <51C6> ]\nendbfrange\n",
       "1 beginbfrange\n<0001> <0003> [<65BD> <5DE5> <51C6> ]\nendbfrange\n"},
      {"a run of radicals becomes a list",
       "2 beginbfrange\n<0000> <0000> <0000>\n<0010> <0019> <2F00>\nendbfrange\n",
       "2 beginbfrange\n<0000> <0000> <0000>\n<0010> <0019> [<4E00> <4E28> <4E36> <4E3F> <4E59> "
       "<4E85> <4E8C> <4EA0> <4EBA> <513F> ]\nendbfrange\n"},
      {"a run without radicals stays", "1 beginbfrange\n<0010> <0019> <0041>\nendbfrange\n", ""},
      {"the space's glyph read as a tab reads as a space",
       "1 beginbfrange\n<000B> <000C> [<0009> <0041> ]\nendbfrange\n1 beginbfchar\n<0003> "
       "<0009>\nendbfchar\n",
       "1 beginbfrange\n<000B> <000C> [<0020> <0041> ]\nendbfrange\n1 beginbfchar\n<0003> "
       "<0020>\nendbfchar\n"},
      {"a run from the tab becomes a list", "1 beginbfrange\n<0001> <0002> <0009>\nendbfrange\n",
       "1 beginbfrange\n<0001> <0002> [<0020> <000A> ]\nendbfrange\n"},
      {"nothing to map", "1 beginbfchar\n<0003> <5DE5>\nendbfchar\n", ""},
      {"characters past the basic plane stay", "1 beginbfchar\n<0003> <D840DC00>\nendbfchar\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray before = PdfOf({"<< /Type /Catalog >>", MapStream(c.sections), "(after)"});
    ASSERT_TRUE(OffsetsHold(before));
    QByteArray pdf = before;
    EXPECT_EQ(pdftext::MapRadicalsToIdeographs(pdf), !c.fixed.isEmpty());
    if (c.fixed.isEmpty()) {
      EXPECT_EQ(pdf, before);
      continue;
    }
    EXPECT_TRUE(FirstMap(pdf).contains(c.fixed)) << FirstMap(pdf).toStdString();
    EXPECT_TRUE(FirstMap(pdf).endsWith("endcmap\nend\nend\n"));
    EXPECT_TRUE(OffsetsHold(pdf)) << pdf.toStdString();
  }
}

TEST(PdfTextMapping, AMapThatCannotGrowInPlaceKeepsItsText) {
  // Its length given by reference: only a mapping that keeps the length may change it.
  const QByteArray run = "1 beginbfrange\n<0010> <0019> <2F00>\nendbfrange\n";
  QByteArray pdf = PdfOf({MapStream(run, "3 0 R"), "(after)", "200"});
  const QByteArray before = pdf;
  EXPECT_FALSE(pdftext::MapRadicalsToIdeographs(pdf));
  EXPECT_EQ(pdf, before);
  // Without a cross-reference table the same holds.
  QByteArray bare = "%PDF-1.4\n1 0 obj\n" + MapStream(run) + "\nendobj\n%%EOF\n";
  const QByteArray bareBefore = bare;
  EXPECT_FALSE(pdftext::MapRadicalsToIdeographs(bare));
  EXPECT_EQ(bare, bareBefore);
  // What keeps its length changes in either.
  QByteArray inPlace =
      "%PDF-1.4\n1 0 obj\n" + MapStream("1 beginbfchar\n<0003> <2F2F>\nendbfchar\n") + "\nendobj\n";
  EXPECT_TRUE(pdftext::MapRadicalsToIdeographs(inPlace));
  EXPECT_TRUE(inPlace.contains("<0003> <5DE5>"));
}

TEST(PdfTextMapping, DamagedPdfsAreLeftAsTheyAre) {
  const QByteArray map = MapStream("1 beginbfchar\n<0003> <2F2F>\nendbfchar\n");
  const QByteArray cases[] = {
      "",
      "/CIDInit /ProcSet findresource begin",
      "<< /Length 99999 >>\nstream\n/CIDInit /ProcSet findresource begin\nbeginbfchar <00",
      map.left(map.size() / 2),
      "<< /Length 60 >>\nstream\n/CIDInit /ProcSet findresource begin\nbeginbfrange\n<0001> "
      "<0003> [<2F2F>\nendbfrange\n",
  };
  for (const QByteArray& c : cases) {
    QByteArray pdf = c;
    EXPECT_FALSE(pdftext::MapRadicalsToIdeographs(pdf)) << c.toStdString();
    EXPECT_EQ(pdf, c);
  }
}

// Qt's own writer: the text of a page in a Chinese face reads back as drawn once the file is
// mapped, and as radicals before.
TEST(PdfTextMapping, TextQtWritesReadsAsDrawnAfterTheMapping) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("text.pdf"));
  const QString drawn = QString::fromUtf8("施工准备 工程 桥面铺装 大日一人");
  {
    QPdfWriter writer(path);
    QPainter painter(&writer);
    for (const char* face : {"Noto Sans CJK SC", "Noto Serif CJK SC", "DejaVu Sans"}) {
      QFont font(QString::fromUtf8(face));
      font.setPixelSize(200);
      painter.setFont(font);
      painter.drawText(QPointF(100, 400), drawn);
      painter.translate(0, 400);
    }
  }
  bool missing = false;
  const QString before = testsupport::PdfText(path, &missing);
  ASSERT_FALSE(missing) << "pdftotext (poppler-utils) is needed to read the PDF's text";
  EXPECT_NE(testsupport::TextProblems(before, {}), QString());
  ASSERT_TRUE(pdftext::MapRadicalsInFile(path));
  const QString after = testsupport::PdfText(path, &missing);
  EXPECT_EQ(after.count(drawn), 3) << after.toStdString();
  EXPECT_EQ(testsupport::TextProblems(after, {drawn}).toStdString(), "");
  // A second pass finds nothing more to do and leaves the file as it is.
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray once = file.readAll();
  file.close();
  EXPECT_TRUE(pdftext::MapRadicalsInFile(path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), once);
  EXPECT_FALSE(pdftext::MapRadicalsInFile(dir.filePath(QStringLiteral("missing.pdf"))));
}

}  // namespace
