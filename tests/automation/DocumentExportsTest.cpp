/*
 * Tests CDocumentExports, which turns a plan document into a bitmap, a PDF in a file or in memory,
 * a UTF-16 text table and a CSV file. The fixture points pdfdraw at the library named by the build
 * in SetUp and clears that override in TearDown so no test's path reaches the next one.
 * ScriptedPrompt collects the messages the exports show, and tests compare them in the order they
 * appear. pdfinfo and python3 are run to read the outputs, and tests skip when those tools are
 * missing.
 */
#include "automation/DocumentExports.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "automation/PdfDraw.h"
#include "base/gdi/DC.h"
#include "common/PlanBuilder.h"
#include "common/SamplePlan.h"
#include "common/TestSupport.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/formats/FormatTable.h"
#include "model/settings/PertColorSet.h"
#include "model/settings/PertProp.h"

namespace {

// The output of a tool run over a file; empty when the tool is missing.
QString ToolOutput(const QString& program, const QStringList& arguments) {
  // A missing program, a run longer than 20 seconds or a non-zero exit all give an empty string.
  QProcess tool;
  tool.start(program, arguments);
  if (!tool.waitForFinished(20000) || tool.exitCode() != 0) return QString();
  return QString::fromUtf8(tool.readAllStandardOutput());
}

// The page size pdfinfo reports, in points; (0, 0) when it reports none.
QSizeF PdfPageSize(const QString& path, int* pages) {
  // Both size and page count come from pdfinfo's text; pages is set to 0 when no count is found.
  const QString info = ToolOutput(QStringLiteral("pdfinfo"), {path});
  const auto size =
      QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
  const auto count = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
  *pages = count.hasMatch() ? count.captured(1).toInt() : 0;
  return size.hasMatch() ? QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble())
                         : QSizeF();
}

// 72 points per inch over 25.4 millimetres per inch, about 2.835 points per millimetre.
constexpr double kPointsPerMillimetre = 72 / 25.4;

class DocumentExportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    pdfdraw::SetLibraryPathOverride(NODRIX_PDFDRAW_LIBRARY);
  }
  void TearDown() override { pdfdraw::SetLibraryPathOverride(std::string()); }
  QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

  QTemporaryDir dir;
  testsupport::ScriptedPrompt prompt;
};

// Coordinates are scaled by percent / 100 and cut toward zero: 15 at 50 gives 7, -15 gives -7, -3
// gives -1, 2001 gives 1000 and 999 gives 499.
TEST(DocumentExportScale, EdgesAreScaledAndCutTowardZero) {
  const struct {
    RECT extent;
    int percent;
    RECT scaled;
  } cases[] = {
      {{0, 0, 2000, 1000}, 100, {0, 0, 2000, 1000}},
      {{0, 0, 2000, 1000}, 50, {0, 0, 1000, 500}},
      {{15, 0, 2000, 1000}, 50, {7, 0, 1000, 500}},
      {{-15, -3, 2001, 999}, 50, {-7, -1, 1000, 499}},
  };
  for (const auto& c : cases) {
    const RECT s = CDocumentExports::ScaleExtent(c.extent, c.percent);
    EXPECT_EQ(s.left, c.scaled.left);
    EXPECT_EQ(s.top, c.scaled.top);
    EXPECT_EQ(s.right, c.scaled.right);
    EXPECT_EQ(s.bottom, c.scaled.bottom);
  }
}

TEST_F(DocumentExportsTest, BitmapIsTheWholeDiagramAtTheScaleOnTheBackground) {
  CPertDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  testsupport::BuildSampleBridge(doc);
  CDocumentExports exports(doc);
  const RECT extent = exports.DocumentExtent();
  ASSERT_GT(extent.right, 200);
  for (const int percent : {100, 50}) {
    QImage image;
    ASSERT_TRUE(exports.RenderToBitmap(image, percent));
    const RECT s = CDocumentExports::ScaleExtent(extent, percent);
    // The picture is exactly the scaled extent, at each of the two scales.
    EXPECT_EQ(image.width(), s.right - s.left);
    EXPECT_EQ(image.height(), s.bottom - s.top);
    // Alpha is masked off so only the RGB of the corner pixel is compared with the background
    // colour.
    EXPECT_EQ(image.pixel(1, 1) & 0xFFFFFF,
              QColorFromRef(doc.color_set[CPertColorSet::kBackground]).rgb() & 0xFFFFFF);
    // Something is drawn on it.
    int drawn = 0;
    // Every second pixel in each direction is sampled, and more than 100 must differ from the
    // background.
    for (int y = 0; y < image.height(); y += 2)
      for (int x = 0; x < image.width(); x += 2) drawn += image.pixel(x, y) != image.pixel(1, 1);
    EXPECT_GT(drawn, 100);
  }
  // Rendering leaves detail_flag at 1.
  EXPECT_EQ(doc.detail_flag, 1);
  EXPECT_TRUE(prompt.texts.isEmpty());
}

TEST_F(DocumentExportsTest, BitmapRefusesAScaleOfNothingAndAHugePicture) {
  CPertDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  testsupport::BuildSampleBridge(doc);
  CDocumentExports exports(doc);
  QImage image;
  // A scale of 0 and one of 100000 are both refused, each with its own message in call order, and
  // the image stays null.
  EXPECT_FALSE(exports.RenderToBitmap(image, 0));
  EXPECT_FALSE(exports.RenderToBitmap(image, 100000));
  EXPECT_EQ(prompt.texts, (QStringList{QString::fromUtf8(exporttexts::kBadPercent),
                                       QString::fromUtf8(exporttexts::kBitmapTooLarge)}));
  EXPECT_TRUE(image.isNull());
}

TEST_F(DocumentExportsTest, PdfPageIsThePixelSizeInMillimetresAndShowsThePlan) {
  CPertDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  testsupport::BuildSampleBridge(doc);
  CDocumentExports exports(doc);
  const struct {
    int pixels;
    double millimetres;
  } cases[] = {{377, 100}, {1000, 265}};
  for (const auto& c : cases) {
    const QString path = Path("plan.pdf");
    ASSERT_TRUE(exports.ExportPdfToFile(c.pixels, c.pixels, path));
    int pages = 0;
    const QSizeF size = PdfPageSize(path, &pages);
    // An empty size means pdfinfo gave no answer, so the test is skipped.
    if (size.isEmpty()) GTEST_SKIP() << "pdfinfo is missing";
    EXPECT_EQ(pages, 1);
    // Qt writes the page box in whole points.
    EXPECT_NEAR(size.width(), c.millimetres * kPointsPerMillimetre, 0.6);
    // The 0.6 point tolerance allows for whole points: 100 mm is about 283.46 points, and both 283
    // and 284 are within it.
    EXPECT_NEAR(size.height(), c.millimetres * kPointsPerMillimetre, 0.6);
  }
  // The export leaves no file with this suffix beside its output.
  EXPECT_FALSE(QFile::exists(Path("plan.pdf") + QString::fromUtf8(".korvane_tmp")));
  // The page shows the plan: dark pixels on the light page.
  bool missing = false;
  QString error;
  const QImage page =
      testsupport::RasterisePdfPage(Path("plan.pdf"), 1, 72, true, &missing, &error);
  ASSERT_FALSE(page.isNull()) << error.toStdString();
  int dark = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) dark += qGray(page.pixel(x, y)) < 128;
  EXPECT_GT(dark, 100);
  // The memory export gives the same kind of document.
  QByteArray data;
  // The memory export must begin with the PDF header and, after trailing whitespace is trimmed,
  // end with the end-of-file marker.
  ASSERT_TRUE(exports.ExportPdfToMemory(377, 377, data));
  EXPECT_TRUE(data.startsWith("%PDF"));
  EXPECT_TRUE(data.trimmed().endsWith("%%EOF"));
  EXPECT_TRUE(prompt.texts.isEmpty());
}

// The sample plan exported as File > Export > PDF makes it, in memory and to a file: its text
// reads as drawn, every work's name whole and no ideograph turned into a radical (工 into U+2F2F).
TEST_F(DocumentExportsTest, PdfTextOfTheSampleReadsAsTheNamesDrawn) {
  // The sample file is read from the source tree, so the names checked are those of the shipped
  // plan.
  CPertDoc doc;
  ASSERT_TRUE(formats::ReadPlanFile(doc, QStringLiteral(NODRIX_SOURCE_DIR "/samples/bridge.ndx")));
  const QStringList names = testsupport::DrawnWorkNames(doc);
  ASSERT_GE(names.size(), 20);
  CDocumentExports exports(doc);
  const RECT extent = exports.DocumentExtent();
  const int width = extent.right - extent.left;
  const int height = extent.bottom - extent.top;
  const QString path = Path("bridge.pdf");
  // Both pages use the whole diagram extent, and the memory output is written to a file so the
  // same check runs on both.
  ASSERT_TRUE(exports.ExportPdfToFile(width, height, path));
  QByteArray data;
  ASSERT_TRUE(exports.ExportPdfToMemory(width, height, data));
  const QString memoryPath = Path("memory.pdf");
  ASSERT_TRUE(testsupport::WriteFileBytes(memoryPath, data));
  for (const QString& pdf : {path, memoryPath}) {
    // PdfTextProblems gives an empty string when every name is found; comparing it as a
    // std::string prints the problems on failure.
    SCOPED_TRACE(pdf.toStdString());
    // Every name as drawn, in the Simplified Chinese faces and none of the other CJK ones.
    EXPECT_EQ(testsupport::PdfTextProblems(pdf, names).toStdString(), "");
  }
  EXPECT_TRUE(prompt.texts.isEmpty());
}

TEST_F(DocumentExportsTest, PdfFailureLeavesTheOldFileAndTellsTheLibraryText) {
  CPertDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  testsupport::BuildSampleBridge(doc);
  CDocumentExports exports(doc);
  const QString path = Path("old.pdf");
  ASSERT_TRUE(testsupport::WriteFileBytes(path, "old"));
  // A library path that does not exist makes the export fail before it writes anything.
  pdfdraw::SetLibraryPathOverride("/nonexistent/libpdfdraw.so.2");
  EXPECT_FALSE(exports.ExportPdfToFile(377, 377, path));
  // The old file keeps its bytes, and the prompt shows the library's exception text.
  EXPECT_EQ(testsupport::ReadFileBytes(path), QByteArray("old"));
  EXPECT_EQ(prompt.texts, QStringList{QStringLiteral(
                              "pdfdraw Exception:TPdfDraw::CreateFileDocumentW: Failed to open "
                              "libpdfdraw.so.2")});
  QByteArray data("kept");
  EXPECT_FALSE(exports.ExportPdfToMemory(377, 377, data));
  // A failed memory export leaves the caller's buffer as it was.
  EXPECT_EQ(data, QByteArray("kept"));
}

TEST_F(DocumentExportsTest, PdfPageSizeGoesToTheLibraryInWholeUnits) {
  // The stand-in library refuses the page after noting its size.
  const std::string fake = std::string(NODRIX_PDFDRAW_FAKE_DIR) + "/libpdfdraw_fake_2_0.so";
  // Opening the same path here gives this test the library's fake_Set and fake_Get hooks, which
  // the tests use to set and read its values.
  pdfdraw::SetLibraryPathOverride(fake);
  void* handle = dlopen(fake.c_str(), RTLD_NOW);
  ASSERT_NE(handle, nullptr);
  auto set = reinterpret_cast<void (*)(const char*, long long)>(dlsym(handle, "fake_Set"));
  auto get = reinterpret_cast<long long (*)(const char*)>(dlsym(handle, "fake_Get"));
  set("fail", 5);
  CPertDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  CDocumentExports exports(doc);
  const struct {
    int unit, pixels, units;
  } cases[] = {{1, 377, 100}, {1, 1000, 265}, {2, 377, 1000}, {5, 1000, 10}};
  for (const auto& c : cases) {
    set("unit", c.unit);
    QByteArray data;
    // Height is half the width, so a width and height that were swapped would show in page_wp and
    // page_hp.
    EXPECT_FALSE(exports.ExportPdfToMemory(c.pixels, c.pixels / 2, data));
    // page_wu is the whole-unit page width the export passed for the unit the library reports;
    // with unit 1 it is 100 for 377 pixels and 265 for 1000, as in the page size test.
    EXPECT_EQ(get("page_wu"), c.units) << c.pixels;
    EXPECT_EQ(get("page_wp"), c.pixels);
    EXPECT_EQ(get("page_hp"), c.pixels / 2);
    EXPECT_EQ(get("page_flags"), 0);
  }
  set("fail", 0);
  set("unit", 1);
  // fail and unit are put back to 0 and 1 before the handle is closed, so tests that load the
  // library afterwards do not see this test's last case.
  dlclose(handle);
}

// Three works with ids 1, 2 and 3 of one, two and three days.
void BuildThreeWorks(CPertDoc& doc) {
  testsupport::StartPlanAt(doc, testsupport::LocalSeconds(2026, 3, 2));
  const testsupport::PlanBuilder plan(doc);
  for (int i = 1; i <= 3; ++i) {
    // Each work is named 工作 followed by its number.
    CPertJob* work = plan.Add(i, i + 1, i * testsupport::kDay, 0, i);
    work->name = QStringLiteral("工作%1").arg(i);
  }
}

QStringList TextTableLines(const QByteArray& bytes) {
  // The file must start with the UTF-16 little-endian byte-order mark; the text is decoded from
  // the two bytes after it.
  EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
  const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                          (bytes.size() - 2) / 2);
  EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
  // Because the text ends in CR LF, the split leaves an empty last element.
  return text.split(QStringLiteral("\r\n"));
}

TEST_F(DocumentExportsTest, TextTableListsTheWorksFromTheLastInUtf16) {
  const struct {
    int total_minutes;
    const char* days;
  } cases[] = {{1450, "2"}, {1445, "1"}, {0, "0"}, {1440, "1"}};
  for (const auto& c : cases) {
    CPertDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    BuildThreeWorks(doc);
    // tasks is indexed by work number, so this hides work 2, which must still be listed.
    doc.tasks[2]->is_visible = 0;  // hidden works are listed too
    doc.total_time = c.total_minutes;
    const QString path = Path("works.txt");
    ASSERT_TRUE(CDocumentExports(doc).ExportTextTable(path));
    const QStringList lines = TextTableLines(testsupport::ReadFileBytes(path));
    // Seven elements: the total duration label, the day count, the column header, three works and
    // the empty element after the last CR LF.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], QStringLiteral("总工期"));
    EXPECT_EQ(lines[1], QString::fromUtf8(c.days));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("编号 工作名称 开始时间")));
    for (int i = 0; i < 3; ++i) {
      // Works are listed from the last: 3, 2, then 1, each line ending in a space.
      EXPECT_TRUE(lines[3 + i].startsWith(QStringLiteral("%1 工作%1 ").arg(3 - i)));
      EXPECT_TRUE(lines[3 + i].endsWith(QLatin1Char(' ')));
    }
  }
}

// The rows of a CSV file as Python's csv module reads them; empty without Python.
QJsonArray CsvRowsByPython(const QString& path) {
  // The script fails its assertion without a UTF-8 byte-order mark, and ToolOutput then gives an
  // empty string, which parses as an empty array.
  const QString script = QStringLiteral(
      "import csv, json, sys\n"
      "raw = open(sys.argv[1], 'rb').read()\n"
      "assert raw.startswith(b'\\xef\\xbb\\xbf')\n"
      "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
      "    print(json.dumps(list(csv.reader(f))))\n");
  const QString out = ToolOutput(QStringLiteral("python3"), {QStringLiteral("-c"), script, path});
  return QJsonDocument::fromJson(out.toUtf8()).array();
}

TEST_F(DocumentExportsTest, CsvHasTheBarRowsQuotedAsSpreadsheetsReadThem) {
  CPertDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  BuildThreeWorks(doc);
  const testsupport::PlanBuilder plan(doc);
  CPertJob* fourth = plan.Add(4, 5, testsupport::kDay, 0, 4);
  fourth->name = QStringLiteral("工作4");
  CPertJob* hidden = plan.Add(5, 6, testsupport::kDay, 0, 5);
  hidden->name = QStringLiteral("隐藏");
  hidden->is_visible = 0;
  // tasks[1] is work 1, whose text fields get quotes and a comma to test escaping.
  CPertJob* first = doc.tasks[1];
  first->name = QStringLiteral("桥\"墩\"");
  first->notes = QStringLiteral("备\"注");
  first->leader = QStringLiteral("张\"三");
  first->work_code = QStringLiteral("A,1");
  // Works 2 and 3 form a group, listed once by its first member.
  CPertGroup* group = doc.groups.emplace_back(&doc);
  // The group row stands for works 2 and 3 together.
  group->id = 1;
  group->members = {doc.tasks[2], doc.tasks[3]};
  doc.tasks[2]->group = group;
  doc.tasks[3]->group = group;
  group->UpdateEnds();
  const QString path = Path("works.csv");
  ASSERT_TRUE(CDocumentExports(doc).ExportCsv(path));
  // The export runs before the skip, so it is tested even without Python.
  if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
    GTEST_SKIP() << "python3 is missing";
  const QJsonArray rows = CsvRowsByPython(path);
  // Header, work 1, the group of 2 and 3, and work 4; the hidden work 5 is not a row, unlike in
  // the text table.
  ASSERT_EQ(rows.size(), 4);
  for (const QJsonValue& row : rows) EXPECT_EQ(row.toArray().size(), 17);
  EXPECT_EQ(rows[0].toArray()[2].toString(), QStringLiteral("工作名称"));
  const QJsonArray one = rows[1].toArray();
  EXPECT_EQ(one[0].toString(), QStringLiteral("1"));
  EXPECT_EQ(one[1].toString(), QStringLiteral("A,1"));
  EXPECT_EQ(one[2].toString(), QStringLiteral("桥\"墩\""));
  EXPECT_EQ(one[4].toString(), QStringLiteral("张\"三"));
  EXPECT_EQ(one[6].toString(), QStringLiteral("备\"注"));
  EXPECT_EQ(rows[2].toArray()[0].toString(), QStringLiteral("2,3"));  // the group's ids
  EXPECT_EQ(rows[3].toArray()[2].toString(), QStringLiteral("工作4"));
  // Every line ends in CR LF and every field is quoted.
  const QByteArray bytes = testsupport::ReadFileBytes(path);
  // Four rows and four CR LF pairs, so the last line ends in CR LF too.
  EXPECT_EQ(bytes.count("\r\n"), 4);
  // Checked on the raw bytes, since a CSV reader also accepts other ways of quoting.
  EXPECT_TRUE(bytes.contains("\"\xE6\xA1\xA5\"\"\xE5\xA2\xA9\"\"\""));
}

TEST_F(DocumentExportsTest, TableFailuresKeepTheOldFileAndTellTheProgramMessage) {
  CPertDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  BuildThreeWorks(doc);
  CDocumentExports exports(doc);
  EXPECT_FALSE(exports.ExportCsv(Path("missing/works.csv")));
  EXPECT_FALSE(exports.ExportTextTable(Path("missing/works.txt")));
  // Both table exports to a missing folder show the program's bad file name message.
  EXPECT_EQ(prompt.texts, (QStringList{QString::fromUtf8("文件名不正确。"),
                                       QString::fromUtf8("文件名不正确。")}));
  // An existing file is replaced whole.
  const QString path = Path("works.csv");
  // A longer file of x bytes must be replaced whole, not overwritten in part.
  ASSERT_TRUE(testsupport::WriteFileBytes(path, QByteArray(10000, 'x')));
  ASSERT_TRUE(exports.ExportCsv(path));
  EXPECT_FALSE(testsupport::ReadFileBytes(path).contains('x'));
  // Only the new file is in the folder, so no leftover or side file remains.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("works.csv")});
}

// A folder that does not exist gets the program's message from every export, the PDF's too.
TEST_F(DocumentExportsTest, EveryExportToAMissingFolderTellsTheBadFileName) {
  CPertDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  BuildThreeWorks(doc);
  CDocumentExports exports(doc);
  EXPECT_FALSE(exports.ExportPdfToFile(377, 377, Path("missing/plan.pdf")));
  EXPECT_FALSE(exports.ExportPicture(Path("missing/plan.png"), 10));
  EXPECT_FALSE(exports.ExportCsv(Path("missing/works.csv")));
  EXPECT_FALSE(exports.ExportTextTable(Path("missing/works.txt")));
  // An empty path is refused by the PDF export with the same message.
  EXPECT_FALSE(exports.ExportPdfToFile(377, 377, QString()));
  EXPECT_EQ(prompt.texts, QStringList(5, QString::fromUtf8("文件名不正确。")));
  // Nothing was created, not even the missing folder.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

}  // namespace
