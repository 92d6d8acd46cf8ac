// The wrapper's methods over the program's own PDF library: what they draw and keep comes back
// out of the PDF through the poppler tools (pdfinfo, pdftotext, pdftoppm, pdfdetach, pdftohtml).
#include <gtest/gtest.h>

#include <QColor>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "automation/PdfDraw.h"
#include "common/TestSupport.h"

namespace {

using pdfdraw::TPdfDraw;
using pdfdraw::TPdfDrawException;

namespace librarytest {

// Starts the tool, waits up to 60 seconds and returns its standard output read as UTF-8. A tool
// that cannot start, runs too long or exits with a nonzero code yields an empty string, which the
// tests take as the tool being absent and report with "is needed".
QString Run(const QString& program, const QStringList& arguments) {
  QProcess tool;
  tool.start(program, arguments);
  if (!tool.waitForFinished(60000) || tool.exitCode() != 0) return QString();
  return QString::fromUtf8(tool.readAllStandardOutput());
}

// What pdfinfo says of each page: its size in points and its rotation.
struct PageInfo {
  double width = 0, height = 0;
  // Stays -1 when pdfinfo printed no rotation line for the page.
  int rotation = -1;
};

// Asking pdfinfo for pages 1 to 99 makes it print one size line and one rot line per page, so a
// longer document comes back cut at 99 pages. Sizes are taken in the order they appear, and
// rotations are placed by their page number. A rotation whose page has no size line is dropped.
// For "Page    2 size: 283.46 x 283.46 pts" the second entry gets width and height 283.46. Without
// pdfinfo the vector is empty.
std::vector<PageInfo> Pages(const QString& pdf) {
  const QString info = Run(
      QStringLiteral("pdfinfo"),
      {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("99"), pdf});
  std::vector<PageInfo> pages;
  static const QRegularExpression kSize(
      QStringLiteral("Page\\s+(\\d+) size:\\s+([0-9.]+) x ([0-9.]+) pts"));
  static const QRegularExpression kRot(QStringLiteral("Page\\s+(\\d+) rot:\\s+(\\d+)"));
  for (auto it = kSize.globalMatch(info); it.hasNext();) {
    const auto m = it.next();
    pages.push_back({m.captured(2).toDouble(), m.captured(3).toDouble(), -1});
  }
  for (auto it = kRot.globalMatch(info); it.hasNext();) {
    const auto m = it.next();
    // A page number of 0 wraps to a huge index here and is then dropped by the bound check below.
    const std::size_t k = m.captured(1).toUInt() - 1;
    if (k < pages.size()) pages[k].rotation = m.captured(2).toInt();
  }
  return pages;
}

// The text pdftotext reads from one page, its white space squeezed.
QString PageText(const QString& pdf, int page) {
  // The same page is given as first and last, and the text is written to "-", standard output.
  // simplified() trims the ends and turns each run of white space into one space. So a page
  // holding only "Inserted" and a line or form feed compares equal to "Inserted", and an empty
  // page gives an empty string.
  return Run(QStringLiteral("pdftotext"),
             {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
              QString::number(page), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
              QStringLiteral("-")})
      .simplified();
}

// The failure of `call`, as (code, text); (0, "no failure") when it succeeds.
template <typename Call>
std::pair<unsigned, std::string> FailureOf(Call call) {
  // Only TPdfDrawException is caught, so any other exception leaves the test. A null message
  // becomes an empty string so that it can be compared.
  try {
    call();
  } catch (const TPdfDrawException& e) {
    return {e.GetCode(), e.GetMessage() ? e.GetMessage() : ""};
  }
  return {0, "no failure"};
}

// The point is where the text's baseline begins, in the surface's pixels. The 40-pixel font is set
// on the painter itself, so it stays set for later drawing on that surface.
void Write(QPainter& p, int x, int y, const QString& text) {
  QFont font = p.font();
  font.setPixelSize(40);
  p.setFont(font);
  p.setPen(Qt::black);
  p.drawText(QPoint(x, y), text);
}

// A page of 100 millimetres square, 400 pixels across, with `text` near its top left.
void TextPage(TPdfDraw& pdf, const QString& text) {
  // 400 pixels over 100 millimetres makes 4 pixels to the millimetre, so the text starts 10 mm
  // from the left with its baseline 25 mm down. The handle returned is the page's QPainter, which
  // is drawn on until FinishPage takes it back.
  void* page = pdf.AddPage(100, 100, 400, 400, 0);
  Write(*static_cast<QPainter*>(page), 40, 100, text);
  pdf.FinishPage(page);
}

// Two calls are made. The first, with no buffer, only sets length, and the second fills a buffer
// of exactly that size. Either call answering false gives an empty array, which callers assert
// against.
QByteArray SavedData(TPdfDraw& pdf) {
  std::uint32_t length = 0;
  if (!pdf.SaveToData(nullptr, &length)) return {};
  QByteArray bytes(static_cast<qsizetype>(length), '\0');
  if (!pdf.SaveToData(bytes.data(), &length)) return {};
  return bytes;
}

}  // namespace librarytest

// Each test gets a fresh temporary directory, removed with the fixture, and a wrapper pointed at
// the library path compiled in as NODRIX_PDFDRAW_LIBRARY. TearDown clears the override so it does
// not outlast the test.
class PdfDrawLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    pdfdraw::SetLibraryPathOverride(NODRIX_PDFDRAW_LIBRARY);
  }
  void TearDown() override { pdfdraw::SetLibraryPathOverride(std::string()); }
  QString Path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
  std::wstring WidePath(const char* name) const { return Path(name).toStdWString(); }

  QTemporaryDir dir_;
};

// Pages are added as Alpha and Square, then Inserted at index 0 and Dropped at the end, giving
// Inserted, Alpha, Square, Dropped. Deleting index 3 removes Dropped, and the rotations land on
// Alpha and Square. Sizes come back in millimetres, the document's starting unit.
TEST_F(PdfDrawLibrary, PagesKeepTheOrderSizeAndTurnTheyAreGiven) {
  TPdfDraw pdf;
  pdf.CreateFileDocumentW(WidePath("pages.pdf").c_str());
  const auto draw = [](void* surface, const char* text) {
    librarytest::Write(*static_cast<QPainter*>(surface), 100, 200, QString::fromUtf8(text));
  };
  // 794 by 1123 pixels over 210 by 297 mm is about 3.78 pixels to the millimetre, which is 96
  // pixels to the inch.
  void* a4 = pdf.AddPage(210, 297, 794, 1123, 0);
  draw(a4, "Alpha");
  pdf.FinishPage(a4);
  void* square = pdf.AddPage(100, 100, 400, 400, 0);
  draw(square, "Square");
  pdf.FinishPage(square);
  // The index comes first, so InsertPage(0, ...) puts a 148 by 210 mm page before all the others.
  void* first = pdf.InsertPage(0, 148, 210, 560, 794, 0);
  draw(first, "Inserted");
  pdf.FinishPage(first);
  void* dropped = pdf.AddPage(50, 50, 200, 200, 0);
  draw(dropped, "Dropped");
  pdf.FinishPage(dropped);
  pdf.DeletePage(3);
  pdf.SetPageRotation(1, 90);
  pdf.SetPageRotation(2, 270);

  const struct {
    double width_mm, height_mm;
    int rotation;
    const char* text;
  } expected[] = {{148, 210, 0, "Inserted"}, {210, 297, 90, "Alpha"}, {100, 100, 270, "Square"}};
  ASSERT_EQ(pdf.GetPageCount(), 3);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    double w = 0, h = 0;
    pdf.GetPageSize(k, &w, &h);
    EXPECT_DOUBLE_EQ(w, expected[k].width_mm);
    EXPECT_DOUBLE_EQ(h, expected[k].height_mm);
    EXPECT_EQ(pdf.GetPageRotation(k), expected[k].rotation);
  }
  // In tenths of a millimetre the same page measures ten times as much.
  pdf.SetUnit(pdfdraw::kTenthMillimetre);
  double w = 0, h = 0;
  pdf.GetPageSize(1, &w, &h);
  EXPECT_DOUBLE_EQ(w, 2100);
  EXPECT_DOUBLE_EQ(h, 2970);
  // The file is written on Close, so the poppler tools can read it only after this call.
  pdf.Close();

  const auto pages = librarytest::Pages(Path("pages.pdf"));
  ASSERT_EQ(pages.size(), 3u) << "pdfinfo (poppler-utils) is needed";
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    // Points come from millimetres: 210 mm is 210 × 72 / 25.4 ≈ 595.3 points. One point of slack
    // covers rounding in the file and in pdfinfo's printed figures.
    EXPECT_NEAR(pages[k].width, expected[k].width_mm * 72 / 25.4, 1.0);
    EXPECT_NEAR(pages[k].height, expected[k].height_mm * 72 / 25.4, 1.0);
    EXPECT_EQ(pages[k].rotation, expected[k].rotation);
    EXPECT_EQ(librarytest::PageText(Path("pages.pdf"), k + 1), QString::fromUtf8(expected[k].text));
  }
}

// The wrapper reports 0 pages after the only page is deleted, yet the saved file holds one page
// with no text on it.
TEST_F(PdfDrawLibrary, ADocumentWhosePagesAllWentHasOneEmptyPage) {
  TPdfDraw pdf;
  pdf.CreateFileDocumentW(WidePath("empty.pdf").c_str());
  librarytest::TextPage(pdf, QStringLiteral("Gone"));
  pdf.DeletePage(0);
  EXPECT_EQ(pdf.GetPageCount(), 0);
  pdf.Close();
  ASSERT_EQ(librarytest::Pages(Path("empty.pdf")).size(), 1u)
      << "pdfinfo (poppler-utils) is needed";
  EXPECT_EQ(librarytest::PageText(Path("empty.pdf"), 1), QString());
}

// A page of 100 mm at 4 pixels to the millimetre, read back at 10 pixels to the millimetre.
TEST_F(PdfDrawLibrary, ResourcesAndDrawingsAgainLieWhereTheyArePut) {
  TPdfDraw pdf;
  pdf.CreateMemDocument();
  // A red square of 20 mm, drawn in 100 x 100 pixels of its own.
  void* surface = pdf.AddResource(20, 20, 100, 100);
  // 100 pixels over 20 mm give the resource 5 pixels to the millimetre of its own.
  static_cast<QPainter*>(surface)->fillRect(0, 0, 100, 100, QColor(255, 0, 0));
  const int red = pdf.FinishResource(surface);
  double w = 0, h = 0;
  pdf.GetResourceSize(red, &w, &h);
  EXPECT_DOUBLE_EQ(w, 20);
  EXPECT_DOUBLE_EQ(h, 20);

  void* page = pdf.AddPage(100, 100, 400, 400, 0);
  static_cast<QPainter*>(page)->fillRect(0, 300, 100, 100, QColor(0, 160, 0));
  pdf.FinishPage(page);
  // Resources are drawn on the page finished last. Placed at (200, 200) page pixels, the resource
  // keeps its 20 mm, which is 80 pixels at 4 to the millimetre, so it covers pixels 200 to 280.
  // The probes at 210, 270, 190 and 290 check both inside and outside.
  pdf.DrawResource(red, 200, 200);                           // 20 mm from (50 mm, 50 mm)
  // The matrix scales the resource's own 100 pixels, not its 80 page pixels, so 0.5 makes it 50
  // pixels wide, covering 300 to 350. That makes 345 red and 355 white.
  pdf.DrawResourceWithMatrix(red, 0.5, 0, 0, 0.5, 300, 40);  // 50 x 50 pixels at (300, 40)
  // Reopening page 0 adds to what is already there. The red and green stay, and the blue square
  // covers 340 to 380, so 335 stays white.
  void* again = pdf.UpdatePage(0);
  static_cast<QPainter*>(again)->fillRect(340, 340, 40, 40, QColor(0, 0, 255));
  pdf.FinishPage(again);
  // The first page, half its size, on a second page.
  const int firstPage = pdf.PageToResource(0);
  void* second = pdf.AddPage(100, 100, 400, 400, 0);
  pdf.FinishPage(second);
  // Page 0, with everything drawn on it so far, is now a resource. At half size on page 2, red
  // lies at 100 to 140, green at 0 to 50 across and 150 to 200 down, and blue at 170 to 190.
  pdf.DrawResourceWithMatrix(firstPage, 0.5, 0, 0, 0.5, 0, 0);
  // The bytes are saved while the document is still open, before Close.
  const QByteArray bytes = librarytest::SavedData(pdf);
  ASSERT_FALSE(bytes.isEmpty());
  pdf.Close();
  ASSERT_TRUE(testsupport::WriteFileBytes(Path("resources.pdf"), bytes));

  bool missing = false;
  QString error;
  // 254 dots to the inch is 10 raster pixels to the millimetre, which is 2.5 raster pixels for
  // each page pixel at 4 to the millimetre. So the probe at page pixel (210, 210) reads raster
  // pixel (525, 525).
  const QImage one =
      testsupport::RasterisePdfPage(Path("resources.pdf"), 1, 254, false, &missing, &error);
  ASSERT_FALSE(missing) << "pdftoppm (poppler-utils) is needed";
  ASSERT_FALSE(one.isNull()) << error.toStdString();
  const QImage two =
      testsupport::RasterisePdfPage(Path("resources.pdf"), 2, 254, false, &missing, &error);
  ASSERT_FALSE(two.isNull()) << error.toStdString();
  const QColor white(255, 255, 255), redColour(255, 0, 0), green(0, 160, 0), blue(0, 0, 255);
  // Page pixels (x, y) at 2.5 raster pixels each.
  const struct {
    const QImage* image;
    int x, y;
    QColor colour;
  } probes[] = {
      {&one, 210, 210, redColour}, {&one, 270, 270, redColour}, {&one, 190, 190, white},
      {&one, 290, 290, white},     {&one, 310, 50, redColour},  {&one, 345, 85, redColour},
      {&one, 355, 95, white},      {&one, 50, 350, green},      {&one, 360, 360, blue},
      {&one, 335, 335, white},     {&two, 105, 105, redColour}, {&two, 25, 175, green},
      {&two, 180, 180, blue},      {&two, 250, 250, white},
  };
  for (const auto& p : probes) {
    const QColor seen =
        p.image->pixelColor(static_cast<int>(p.x * 2.5), static_cast<int>(p.y * 2.5));
    EXPECT_EQ(seen.rgb(), p.colour.rgb())
        << "page " << (p.image == &one ? 1 : 2) << " at (" << p.x << ", " << p.y << ")";
  }
}

// A bookmark leads to the page added last when it is made. The root and its child, made after page
// 1, lead there, while the sibling, made after page 2, leads to page 2, as the outline read back
// below shows.
TEST_F(PdfDrawLibrary, OutlineLinksInformationAndFilesAreInThePdf) {
  QFile attachment(Path("plan.csv"));
  ASSERT_TRUE(attachment.open(QIODevice::WriteOnly));
  // The bytes are written as they stand in the source text, here UTF-8, and must come back
  // identical through pdfdetach.
  attachment.write("code,name\n1,施工准备\n");
  attachment.close();

  TPdfDraw pdf;
  pdf.CreateFileDocumentW(WidePath("outline.pdf").c_str());
  void* first = pdf.AddPage(210, 297, 794, 1123, 0);
  librarytest::Write(*static_cast<QPainter*>(first), 100, 200, QStringLiteral("Schedule"));
  pdf.FinishPage(first);
  const int plan = pdf.CreateBookmarkRoot(L"总计划", 0x0000FF, 2);
  const int site = pdf.CreateBookmarkChild(plan, L"Site works", 0x00FF00, 0);
  void* second = pdf.AddPage(210, 297, 794, 1123, 0);
  librarytest::Write(*static_cast<QPainter*>(second), 100, 200, QStringLiteral("Bridge"));
  pdf.FinishPage(second);
  pdf.CreateBookmarkSibling(site, L"Bridge", 0xFF0000, 1);
  pdf.CreateLinkAnnotation(100, 160, 300, 210, L"https://example.com/plan?id=7");

  pdf.SetDocumentInfo(L"Title", L"桥梁施工计划");
  pdf.SetDocumentInfo(L"Author", L"Planner");
  EXPECT_EQ(pdf.GetDocumentInfo(L"Title"), L"桥梁施工计划");
  EXPECT_TRUE(pdf.GetDocumentInfoExists(L"Author"));
  EXPECT_FALSE(pdf.GetDocumentInfoExists(L"Subject"));

  const QByteArray notes("Look at span 3.");
  // Each embed answers the number of files embedded so far, while names and data are fetched by an
  // index from 0. A file embedded from a path keeps only its last component as its name.
  EXPECT_EQ(pdf.EmbedDataW(L"notes.txt", notes.constData(), notes.size()), 1);
  EXPECT_EQ(pdf.EmbedFileW(WidePath("plan.csv").c_str()), 2);
  EXPECT_EQ(pdf.GetEmbeddedFileCount(), 2);
  EXPECT_EQ(pdf.GetEmbeddedFileNameW(0), L"notes.txt");
  EXPECT_EQ(pdf.GetEmbeddedFileName(1), "plan.csv");
  std::uint32_t length = 0;
  // This uses the same two-call pattern as SavedData: the length first, then the bytes.
  ASSERT_TRUE(pdf.GetEmbeddedFileData(0, nullptr, &length));
  QByteArray back(static_cast<qsizetype>(length), '\0');
  ASSERT_TRUE(pdf.GetEmbeddedFileData(0, back.data(), &length));
  EXPECT_EQ(back, notes);
  pdf.Close();

  const QString file = Path("outline.pdf");
  const QString info = librarytest::Run(QStringLiteral("pdfinfo"), {file});
  ASSERT_FALSE(info.isEmpty()) << "pdfinfo (poppler-utils) is needed";
  // pdfinfo pads each field name with spaces to a fixed column, and these strings match that
  // padding exactly.
  EXPECT_TRUE(info.contains(QStringLiteral("Title:           桥梁施工计划"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QStringLiteral("Author:          Planner"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QStringLiteral("Pages:           2"))) << info.toStdString();

  const QString files =
      librarytest::Run(QStringLiteral("pdfdetach"), {QStringLiteral("-list"), file});
  EXPECT_TRUE(files.contains(QStringLiteral("2 embedded files"))) << files.toStdString();
  EXPECT_TRUE(files.contains(QStringLiteral("1: notes.txt"))) << files.toStdString();
  EXPECT_TRUE(files.contains(QStringLiteral("2: plan.csv"))) << files.toStdString();
  const QString saved = dir_.filePath(QStringLiteral("saved.csv"));
  // pdfdetach numbers files from 1, so 2 is plan.csv.
  librarytest::Run(QStringLiteral("pdfdetach"), {QStringLiteral("-save"), QStringLiteral("2"),
                                                 QStringLiteral("-o"), saved, file});
  EXPECT_EQ(testsupport::ReadFileBytes(saved), QByteArray("code,name\n1,施工准备\n"));

  // The outline in its order and nesting, each entry leading to its page, and the link.
  const QString xml = librarytest::Run(QStringLiteral("pdftohtml"),
                                       {QStringLiteral("-xml"), QStringLiteral("-i"),
                                        QStringLiteral("-stdout"), QStringLiteral("-q"), file});
  // The expected text follows pdftohtml's XML layout: one item per line, with children in an
  // outline element nested inside their parent's.
  EXPECT_TRUE(
      xml.contains(QStringLiteral("<outline>\n<item page=\"1\">总计划</item>\n"
                                  "<outline>\n<item page=\"1\">Site works</item>\n"
                                  "<item page=\"2\">Bridge</item>\n</outline>\n"
                                  "</outline>")))
      << xml.toStdString();
  EXPECT_TRUE(xml.contains(QStringLiteral("https://example.com/plan?id=7"))) << xml.toStdString();
}

// Two pages, "One" and "Two", in memory.
void MakeTwoPages(TPdfDraw& pdf) {
  // The pages are 100 by 150 mm at 4 pixels to the millimetre. Page 1, "Two", is turned 180
  // degrees so that copies show whether a page keeps its turn.
  pdf.CreateMemDocument();
  for (const char* text : {"One", "Two"}) {
    void* page = pdf.AddPage(100, 150, 400, 600, 0);
    librarytest::Write(*static_cast<QPainter*>(page), 40, 100, QString::fromUtf8(text));
    pdf.FinishPage(page);
  }
  pdf.SetPageRotation(1, 180);
}

// Zero comes first, and AddPagesFrom appends One and Two. InsertPageFrom(1, &from, 1) then puts a
// second copy of Two at index 1, giving Zero, Two, One, Two, with each Two still turned 180
// degrees. The resource made from One, drawn on a fifth A4 page, brings the count to 5.
TEST_F(PdfDrawLibrary, PagesComeFromOtherDocumentsAndFromPdfsRead) {
  TPdfDraw from;
  MakeTwoPages(from);
  TPdfDraw pdf;
  pdf.CreateFileDocument(Path("merged.pdf").toLocal8Bit().constData());
  void* zero = pdf.AddPage(210, 297, 794, 1123, 0);
  librarytest::Write(*static_cast<QPainter*>(zero), 100, 200, QStringLiteral("Zero"));
  pdf.FinishPage(zero);
  pdf.AddPagesFrom(&from);
  pdf.InsertPageFrom(1, &from, 1);
  // The first page of the other document as a drawing on a page of this one.
  const int drawing = pdf.AddPageFromAsResource(&from, 0, false);
  // The resource keeps the size of the page it came from, 100 by 150 mm, whatever the size of the
  // pages of this document.
  double w = 0, h = 0;
  pdf.GetResourceSize(drawing, &w, &h);
  EXPECT_NEAR(w, 100, 0.5);
  EXPECT_NEAR(h, 150, 0.5);
  void* last = pdf.AddPage(210, 297, 794, 1123, 0);
  pdf.FinishPage(last);
  // The drawing goes on the page just finished. Only its text, read back as "One" on a 210 mm
  // page, is checked.
  pdf.DrawResource(drawing, 400, 600);
  EXPECT_EQ(pdf.GetPageCount(), 5);
  EXPECT_EQ(pdf.GetPageRotation(1), 180);
  pdf.SetDocumentInfo(L"Subject", L"合并");
  // SaveToFile writes a second file while the document stays open. Both files must hold the same
  // five pages.
  pdf.SaveToFile(Path("copy.pdf").toLocal8Bit().constData());
  pdf.Close();

  const struct {
    const char* text;
    double width_mm;
    int rotation;
  } expected[] = {
      {"Zero", 210, 0}, {"Two", 100, 180}, {"One", 100, 0}, {"Two", 100, 180}, {"One", 210, 0}};
  for (const char* name : {"merged.pdf", "copy.pdf"}) {
    SCOPED_TRACE(name);
    const auto pages = librarytest::Pages(Path(name));
    ASSERT_EQ(pages.size(), std::size(expected)) << "pdfinfo (poppler-utils) is needed";
    for (std::size_t k = 0; k < std::size(expected); ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(librarytest::PageText(Path(name), static_cast<int>(k) + 1),
                QString::fromUtf8(expected[k].text));
      EXPECT_NEAR(pages[k].width, expected[k].width_mm * 72 / 25.4, 1.0);
      EXPECT_EQ(pages[k].rotation, expected[k].rotation);
    }
  }

  // Read back: its pages, sizes and information; changed and saved again.
  TPdfDraw read;
  // The false argument opens the file for changes. LoadFromData below passes true, and its
  // document refuses them.
  read.LoadFromFileW(WidePath("merged.pdf").c_str(), false);
  EXPECT_EQ(read.GetPageCount(), 5);
  read.GetPageSize(2, &w, &h);
  EXPECT_NEAR(w, 100, 0.5);
  EXPECT_NEAR(h, 150, 0.5);
  EXPECT_EQ(read.GetDocumentInfo(L"Subject"), L"合并");
  // Deleting Zero and adding Added leaves Two, One, Two, One, Added. That is still five pages,
  // with "Two" first and "Added" fifth.
  read.DeletePage(0);
  void* added = read.AddPage(100, 100, 400, 400, 0);
  librarytest::Write(*static_cast<QPainter*>(added), 40, 100, QStringLiteral("Added"));
  read.FinishPage(added);
  read.SaveToFileW(WidePath("changed.pdf").c_str());
  read.Close();
  EXPECT_EQ(librarytest::PageText(Path("changed.pdf"), 1), QStringLiteral("Two"));
  EXPECT_EQ(librarytest::PageText(Path("changed.pdf"), 5), QStringLiteral("Added"));
  EXPECT_EQ(librarytest::Pages(Path("changed.pdf")).size(), 5u);

  // From bytes, read-only: it is read but not changed.
  const QByteArray bytes = testsupport::ReadFileBytes(Path("merged.pdf"));
  TPdfDraw fixed;
  fixed.LoadFromData(bytes.constData(), static_cast<std::uint32_t>(bytes.size()), true);
  EXPECT_EQ(fixed.GetPageCount(), 5);
  // The code 5 and its text come from the library, and FailureOf keeps them as they are.
  const auto refused = librarytest::FailureOf([&fixed] { fixed.DeletePage(0); });
  EXPECT_EQ(refused.first, 5u);
  EXPECT_EQ(refused.second, "The document is open read-only");
}

// Signatures are numbered from 0 in the order they are made. Fields set on signature 1 read back
// unchanged, while signature 0, given nothing, answers an empty reason. Until a signed save, no
// signature has data and the document is not signed.
TEST_F(PdfDrawLibrary, SignatureFieldsKeepWhatTheySay) {
  TPdfDraw pdf;
  pdf.CreateMemDocument();
  EXPECT_EQ(pdf.GetSignatureCount(), 0);
  EXPECT_EQ(pdf.CreateSignature("Site engineer"), 0);
  EXPECT_EQ(pdf.CreateSignature("Owner"), 1);
  EXPECT_EQ(pdf.GetSignatureCount(), 2);
  pdf.SetSignatureReason(1, L"验收");
  pdf.SetSignatureLocation(1, L"Wuhan");
  pdf.SetSignatureCreator(1, "Nodrix");
  pdf.SetSignatureDate(1, 1767225600);
  pdf.SetSignatureAppearance(1, 2);
  pdf.SetSignatureSize(1, 8192);
  EXPECT_EQ(pdf.GetSignatureName(0), "Site engineer");
  EXPECT_EQ(pdf.GetSignatureReason(1), L"验收");
  EXPECT_EQ(pdf.GetSignatureLocation(1), L"Wuhan");
  EXPECT_EQ(pdf.GetSignatureCreator(1), "Nodrix");
  EXPECT_EQ(pdf.GetSignatureDate(1), 1767225600);
  EXPECT_EQ(pdf.GetSignatureReason(0), L"");
  EXPECT_FALSE(pdf.GetSignatureHasData(1));
  EXPECT_FALSE(pdf.GetDocumentIsSigned());
  std::uint32_t length = 0;
  EXPECT_FALSE(pdf.GetSignatureData(1, nullptr, &length));  // an answer, not a failure
  // The false answer still leaves code 2 as the last error, readable without any exception.
  EXPECT_EQ(pdf.GetLastErrorCode(), 2u);

  const struct {
    std::function<void()> call;
    unsigned code;
    const char* text;
  } refused[] = {
      {[&] { pdf.SaveToFileWithSignW(WidePath("signed.pdf").c_str()); }, 87,
       "No signer: add one first"},
      {[&] { pdf.AddSignerPEM("cert", "key", ""); }, 87,
       "Not a certificate with its private key (or a wrong password)"},
      {[&] { pdf.GetSignatureName(2); }, 87, "No such signature"},
      {[&] { pdf.SetSignatureAppearance(0, 7); }, 0, "no failure"},  // passed as 0: none
  };
  // The cases run in order on the same document. The last one shows that an appearance of 7 is
  // accepted quietly, not refused.
  for (const auto& r : refused) {
    const auto failure = librarytest::FailureOf(r.call);
    EXPECT_EQ(failure.first, r.code) << r.text;
    EXPECT_EQ(failure.second, r.text);
  }
}

// In tenths of a millimetre, 2100 by 2970 units is A4, 210 mm wide, which pdfinfo gives as about
// 595 points even with the page turned 90 degrees. The debug PDF lists the unit number (2 here),
// the page count, and each page's units, pixels and rotation.
TEST_F(PdfDrawLibrary, DebugPageShowsRulesUnitAndPages) {
  TPdfDraw pdf;
  pdf.CreateMemDocument();
  pdf.SetUnit(pdfdraw::kTenthMillimetre);
  pdf.FinishPage(pdf.AddPage(2100, 2970, 794, 1123, 0));
  pdf.SetPageRotation(0, 90);
  pdf.DrawDebugPage(Path("debug.pdf").toLocal8Bit().constData());
  const auto pages = librarytest::Pages(Path("debug.pdf"));
  ASSERT_EQ(pages.size(), 1u) << "pdfinfo (poppler-utils) is needed";
  EXPECT_NEAR(pages[0].width, 595, 1);
  const QString text = librarytest::PageText(Path("debug.pdf"), 1);
  for (const char* part : {"100 mm", "4 in", "Unit 2", "Pages 1",
                           "Page 1: 2100.0 x 2970.0 units, 794 x 1123 pixels, rotation 90"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << " in " << text.toStdString();
  // The 100 millimetre rule is 100 millimetres long on paper: its ends at 20 and 120 mm.
  bool missing = false;
  // At 254 dots to the inch, 10 raster pixels make a millimetre. So the rule's ends at 20 and 120
  // mm are pixels 200 and 1200 on row 300, 30 mm down. Pixels 190 and 1210, one millimetre beyond
  // each end, must be light.
  const QImage image =
      testsupport::RasterisePdfPage(Path("debug.pdf"), 1, 254, false, &missing, nullptr);
  ASSERT_FALSE(image.isNull());
  // A pixel counts as dark when its grey level is below 128 out of 255.
  const auto dark = [&image](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
  EXPECT_TRUE(dark(200, 300) && dark(1200, 300) && dark(700, 300));
  EXPECT_FALSE(dark(1210, 300));
  EXPECT_FALSE(dark(190, 300));
}

// Calls the library refuses, each with the library's report as the exception.
TEST_F(PdfDrawLibrary, RefusedCallsThrowTheLibrarysReport) {
  // The cases share pdf and other, and each runs on the state the ones before it left. The
  // document is made by the third case and a page by the fifth, so DeletePage(1) and InsertPage(3,
  // ...) fail on a one-page document. other.InsertPageFrom then asks for page 5 of that one page.
  TPdfDraw pdf;
  TPdfDraw other;
  const struct {
    std::function<void()> call;
    unsigned code;
    const char* text;
  } cases[] = {
      {[&] { pdf.GetPageCount(); }, 1168, "No document is open"},
      {[&] { pdf.AddPage(210, 297, 794, 1123, 0); }, 1168, "No document is open"},
      {[&] { pdf.CreateMemDocument(); }, 0, "no failure"},
      {[&] { pdf.DrawResource(1, 0, 0); }, 1168, "No page to draw on"},
      {[&] { pdf.FinishPage(pdf.AddPage(210, 297, 794, 1123, 0)); }, 0, "no failure"},
      {[&] { pdf.DrawResource(99, 0, 0); }, 87, "No such resource"},
      {[&] { pdf.SetPageRotation(0, 45); }, 87, "Rotation is 0, 90, 180 or 270 degrees"},
      {[&] { pdf.DeletePage(1); }, 87, "Page index out of range"},
      {[&] { pdf.InsertPage(3, 10, 10, 10, 10, 0); }, 87, "Page index out of range"},
      {[&] { pdf.AddPage(0, 297, 794, 1123, 0); }, 87, "Page size out of range"},
      {[&] { pdf.FinishResource(pdf.UpdatePage(0)); }, 87,
       "Not the surface of a resource of this document"},
      {[&] { pdf.CreateBookmarkChild(42, L"Nowhere", 0, 0); }, 87, "No such bookmark"},
      {[&] { pdf.CreateLinkAnnotation(0, 0, 10, 10, L"plan.ndx"); }, 87,
       "A link needs an absolute address"},
      {[&] { pdf.SetDocumentInfo(L"Two words", L"x"); }, 87, "Not a document information name"},
      {[&] { pdf.GetDocumentInfo(L"Keywords"); }, 2, "No such document information"},
      {[&] { pdf.EmbedFile("/nonexistent/plan.csv"); }, 2,
       "Cannot read file '/nonexistent/plan.csv'"},
      {[&] { pdf.LoadFromData("not a pdf", 9, false); }, 13, "Not a PDF this library reads"},
      {[&] { other.CreateMemDocument(); }, 0, "no failure"},
      {[&] { other.AddPagesFrom(&pdf); }, 0, "no failure"},
      {[&] { other.InsertPageFrom(0, &pdf, 5); }, 87,
       "Page index out of range in the other document"},
      {[&] { pdf.AddPagesFrom(&pdf); }, 87,
       "TPdfDraw::AddPagesFrom: Assertion 'from != this' failed"},
  };
  // Each failure is compared by code and by text. The self-copy case carries the wrapper's own
  // assertion text rather than the library's report.
  for (const auto& c : cases) {
    const auto failure = librarytest::FailureOf(c.call);
    EXPECT_EQ(failure.first, c.code) << c.text;
    EXPECT_EQ(failure.second, c.text);
  }
}

// The caller's signer: it takes the bytes handed to it and signs with their SHA-256.
struct Signer {
  // Collects, in order, every byte the library hands to Append.
  QByteArray seen;
  // Returns 1 so signing goes on. self is the pointer given to the save call, handed back by the
  // library.
  static int Append(const void* data, std::uint32_t length, void* self) {
    static_cast<Signer*>(self)->seen.append(static_cast<const char*>(data),
                                            static_cast<qsizetype>(length));
    return 1;
  }
  // Writes the 32-byte SHA-256 of all bytes seen as the signature, but only when *length shows
  // room for it. Otherwise it returns 0 and leaves both the buffer and *length alone. On success
  // *length becomes 32.
  static int Finish(void* signature, std::uint32_t* length, void* self) {
    const QByteArray digest =
        QCryptographicHash::hash(static_cast<Signer*>(self)->seen, QCryptographicHash::Sha256);
    if (*length < static_cast<std::uint32_t>(digest.size())) return 0;
    std::memcpy(signature, digest.constData(), static_cast<std::size_t>(digest.size()));
    *length = static_cast<std::uint32_t>(digest.size());
    return 1;
  }
};

// The library gives Append the file's bytes outside the signature's room and writes what Finish
// returns into that room as hex digits between < and >. Both the file path and the data path must
// produce the same layout.
TEST_F(PdfDrawLibrary, ManualSigningCoversEveryByteButTheSignatureItself) {
  for (const bool toFile : {true, false}) {
    SCOPED_TRACE(toFile ? "file" : "data");
    TPdfDraw pdf;
    pdf.CreateMemDocument();
    librarytest::TextPage(pdf, QStringLiteral("Accepted"));
    const int owner = pdf.CreateSignature("Owner");
    pdf.SetSignatureReason(owner, L"验收");
    pdf.SetSignatureLocation(owner, L"Wuhan");
    pdf.SetSignatureDate(owner, 1767225600);  // 2026-01-01 00:00 UTC
    // A room of 64 bytes holds 128 hex digits. The 32-byte digest fills half of them, and zeros
    // fill the rest.
    pdf.SetSignatureSize(owner, 64);
    Signer signer;
    QByteArray file;
    if (toFile) {
      pdf.SaveToFileWithSignManualW(WidePath("signed.pdf").c_str(), &Signer::Append,
                                    &Signer::Finish, &signer);
      file = testsupport::ReadFileBytes(Path("signed.pdf"));
    } else {
      std::uint32_t length = 0;
      ASSERT_TRUE(pdf.SaveToDataWithSignManual(&Signer::Append, &Signer::Finish, &signer, nullptr,
                                               &length));
      file.resize(static_cast<qsizetype>(length));
      ASSERT_TRUE(pdf.SaveToDataWithSignManual(&Signer::Append, &Signer::Finish, &signer,
                                               file.data(), &length));
      ASSERT_TRUE(testsupport::WriteFileBytes(Path("signed.pdf"), file));
    }
    EXPECT_TRUE(pdf.GetDocumentIsSigned());
    EXPECT_TRUE(pdf.GetSignatureHasData(owner));
    std::uint32_t count = 0;
    // count is the number of uint32 values, two per range as offset and length, so 4 for two
    // ranges.
    ASSERT_TRUE(pdf.GetSignatureRanges(owner, nullptr, &count));
    ASSERT_EQ(count, 4u);
    std::uint32_t r[4] = {};
    ASSERT_TRUE(pdf.GetSignatureRanges(owner, r, &count));
    // Two ranges around the signature's room, to the end of the file.
    EXPECT_EQ(r[0], 0u);
    // r[0] and r[1] are the offset and length of the first range, and r[2] and r[3] those of the
    // second. With the first range at offset 0, r[1] is also where the room begins and r[2] where
    // it ends, which the check below relies on.
    EXPECT_EQ(static_cast<qsizetype>(r[2] + r[3]), file.size());
    EXPECT_EQ(file.mid(r[0], r[1]) + file.mid(r[2], r[3]), signer.seen);
    const QByteArray digest = QCryptographicHash::hash(signer.seen, QCryptographicHash::Sha256);
    // For example, 32 digest bytes give 64 upper-case hex digits, and 64 zeros then fill the
    // 128-digit room. With the brackets, the gap is 130 bytes.
    EXPECT_EQ(file.mid(r[1], r[2] - r[1]),
              "<" + digest.toHex().toUpper() + QByteArray(128 - 64, '0') + ">");
    std::uint32_t length = 0;
    ASSERT_TRUE(pdf.GetSignatureData(owner, nullptr, &length));
    QByteArray data(static_cast<qsizetype>(length), '\0');
    ASSERT_TRUE(pdf.GetSignatureData(owner, data.data(), &length));
    // GetSignatureData answers the bytes Finish returned, which is the raw digest rather than its
    // hex form.
    EXPECT_EQ(data, digest);
    pdf.Close();

    // A reader finds the signature field with what it says, and the page as drawn.
    const QString sig = librarytest::Run(QStringLiteral("pdfsig"), {Path("signed.pdf")});
    EXPECT_TRUE(sig.contains(QStringLiteral("Signature #1"))) << sig.toStdString();
    EXPECT_TRUE(sig.contains(QStringLiteral("Signing Time: Jan 01 2026"))) << sig.toStdString();
    EXPECT_EQ(librarytest::PageText(Path("signed.pdf"), 1), QStringLiteral("Accepted"));
  }
}

// A document signed with a certificate and key handed to the library, as PEM text and as a
// PKCS#12 file: a reader checks the signature against the bytes it covers.
TEST_F(PdfDrawLibrary, SignedWithACertificateTheSignatureChecksOut) {
  // openssl req with -x509 and -nodes writes a self-signed certificate and an unencrypted key.
  // pkcs12 -export then packs both into one file under the password secret. Each run's success is
  // checked through the file it should have written.
  const QString key = Path("key.pem"), cert = Path("cert.pem"), pfx = Path("signer.pfx");
  librarytest::Run(
      QStringLiteral("openssl"),
      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
       QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-subj"),
       QStringLiteral("/CN=Nodrix Test Signer"), QStringLiteral("-days"), QStringLiteral("3650"),
       QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert});
  ASSERT_TRUE(QFile::exists(cert)) << "openssl is needed to make a test certificate";
  librarytest::Run(QStringLiteral("openssl"),
                   {QStringLiteral("pkcs12"), QStringLiteral("-export"), QStringLiteral("-in"),
                    cert, QStringLiteral("-inkey"), key, QStringLiteral("-out"), pfx,
                    QStringLiteral("-passout"), QStringLiteral("pass:secret")});
  ASSERT_TRUE(QFile::exists(pfx));
  const QByteArray certText = testsupport::ReadFileBytes(cert);
  const QByteArray keyText = testsupport::ReadFileBytes(key);
  const QByteArray pfxBytes = testsupport::ReadFileBytes(pfx);

  for (const bool pem : {true, false}) {
    SCOPED_TRACE(pem ? "PEM" : "PFX");
    TPdfDraw pdf;
    pdf.CreateMemDocument();
    librarytest::TextPage(pdf, QStringLiteral("Approved"));
    pdf.SetSignatureReason(pdf.CreateSignature("Owner"), L"Approved");
    if (pem) {
      // The certificate and key go in as PEM text with a null password, and the call answers 1.
      EXPECT_EQ(pdf.AddSignerPEM(certText.constData(), keyText.constData(), nullptr), 1);
      pdf.SaveToFileWithSign(Path("signed.pdf").toLocal8Bit().constData());
    } else {
      // A wrong password throws before the right one is accepted on the same document.
      const auto wrong = librarytest::FailureOf([&] {
        pdf.AddSignerPFX(pfxBytes.constData(), static_cast<std::uint32_t>(pfxBytes.size()),
                         L"guess");
      });
      EXPECT_EQ(wrong.first, 87u);
      EXPECT_EQ(pdf.AddSignerPFX(pfxBytes.constData(), static_cast<std::uint32_t>(pfxBytes.size()),
                                 L"secret"),
                1);
      std::uint32_t length = 0;
      ASSERT_TRUE(pdf.SaveToDataWithSign(nullptr, &length));
      QByteArray bytes(static_cast<qsizetype>(length), '\0');
      ASSERT_TRUE(pdf.SaveToDataWithSign(bytes.data(), &length));
      ASSERT_TRUE(testsupport::WriteFileBytes(Path("signed.pdf"), bytes));
    }
    EXPECT_TRUE(pdf.GetDocumentIsSigned());
    pdf.Close();
    const QString sig = librarytest::Run(QStringLiteral("pdfsig"), {Path("signed.pdf")});
    ASSERT_FALSE(sig.isEmpty()) << "pdfsig (poppler-utils) is needed";
    EXPECT_TRUE(sig.contains(QStringLiteral("Signer Certificate Common Name: Nodrix Test Signer")))
        << sig.toStdString();
    // pdfsig checks the signature against the bytes of the ranges it covers.
    EXPECT_TRUE(sig.contains(QStringLiteral("Signature Validation: Signature is Valid.")))
        << sig.toStdString();
    EXPECT_TRUE(sig.contains(QStringLiteral("Signed Ranges:"))) << sig.toStdString();
  }
}

// An encrypted document opens with either password and not without one; what it shows is as
// drawn, outline and information included.
TEST_F(PdfDrawLibrary, EncryptedDocumentsOpenOnlyWithAPassword) {
  // For a file document, Close writes the encrypted file. For a memory document, the saved bytes
  // are written here. PrepareEncryption comes after the page, outline and information are made.
  for (const bool toFile : {true, false}) {
    SCOPED_TRACE(toFile ? "file" : "memory");
    TPdfDraw pdf;
    if (toFile)
      pdf.CreateFileDocumentW(WidePath("sealed.pdf").c_str());
    else
      pdf.CreateMemDocument();
    librarytest::TextPage(pdf, QStringLiteral("施工准备 Sealed"));
    pdf.CreateBookmarkRoot(L"开始", 0, 0);
    pdf.SetDocumentInfo(L"Title", L"保密计划");
    pdf.PrepareEncryption(L"user", L"owner", 4);  // printing only
    if (toFile) {
      pdf.Close();
    } else {
      ASSERT_TRUE(testsupport::WriteFileBytes(Path("sealed.pdf"), librarytest::SavedData(pdf)));
      pdf.Close();
    }
    const QString file = Path("sealed.pdf");
    // Without a password pdfinfo exits with a failure, so Run gives an empty string.
    EXPECT_TRUE(librarytest::Run(QStringLiteral("pdfinfo"), {file}).isEmpty());
    // The page text does not appear anywhere in the file as plain bytes.
    EXPECT_FALSE(testsupport::ReadFileBytes(file).contains("Sealed"));
    for (const char* option : {"-upw", "-opw"}) {
      SCOPED_TRACE(option);
      // option[1] is the letter after the dash: -upw takes the user password and -opw the owner
      // password.
      const QString password = QString::fromUtf8(option[1] == 'u' ? "user" : "owner");
      const QString info =
          librarytest::Run(QStringLiteral("pdfinfo"), {QString::fromUtf8(option), password, file});
      EXPECT_TRUE(info.contains(QStringLiteral("Title:           保密计划"))) << info.toStdString();
      // Both passwords report the same permissions: printing only, with AES as the algorithm.
      EXPECT_TRUE(
          info.contains(QStringLiteral("Encrypted:       yes (print:yes copy:no change:no "
                                       "addNotes:no algorithm:AES)")))
          << info.toStdString();
      const QString text = librarytest::Run(
          QStringLiteral("pdftotext"), {QString::fromUtf8(option), password, QStringLiteral("-enc"),
                                        QStringLiteral("UTF-8"), file, QStringLiteral("-")});
      EXPECT_EQ(text.simplified(), QStringLiteral("施工准备 Sealed"));
    }
    // The outline, read with the owner's rights: the user may not copy text out.
    const QString xml = librarytest::Run(
        QStringLiteral("pdftohtml"),
        {QStringLiteral("-opw"), QStringLiteral("owner"), QStringLiteral("-xml"),
         QStringLiteral("-i"), QStringLiteral("-stdout"), QStringLiteral("-q"), file});
    EXPECT_TRUE(xml.contains(QStringLiteral("<item page=\"1\">开始</item>"))) << xml.toStdString();
  }
}

}  // namespace
