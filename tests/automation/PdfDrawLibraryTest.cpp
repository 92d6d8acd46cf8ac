// The wrapper's methods over the program's own PDF library: what they draw and keep comes back
// out of the PDF through the poppler tools (pdfinfo, pdftotext, pdftoppm, pdfdetach, pdftohtml).
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdint>
#include <string>
#include <vector>

#include "automation/PdfDraw.h"
#include "common/TestSupport.h"

namespace {

using pdfdraw::TPdfDraw;
using pdfdraw::TPdfDrawException;

namespace librarytest {

QString Run(const QString& program, const QStringList& arguments) {
  QProcess tool;
  tool.start(program, arguments);
  if (!tool.waitForFinished(60000) || tool.exitCode() != 0) return QString();
  return QString::fromUtf8(tool.readAllStandardOutput());
}

// What pdfinfo says of each page: its size in points and its rotation.
struct PageInfo {
  double width = 0, height = 0;
  int rotation = -1;
};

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
    const std::size_t k = m.captured(1).toUInt() - 1;
    if (k < pages.size()) pages[k].rotation = m.captured(2).toInt();
  }
  return pages;
}

// The text pdftotext reads from one page, its white space squeezed.
QString PageText(const QString& pdf, int page) {
  return Run(QStringLiteral("pdftotext"),
             {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
              QString::number(page), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
              QStringLiteral("-")})
      .simplified();
}

// The failure of `call`, as (code, text); (0, "no failure") when it succeeds.
template <typename Call>
std::pair<unsigned, std::string> FailureOf(Call call) {
  try {
    call();
  } catch (const TPdfDrawException& e) {
    return {e.GetCode(), e.GetMessage() ? e.GetMessage() : ""};
  }
  return {0, "no failure"};
}

void Write(QPainter& p, int x, int y, const QString& text) {
  QFont font = p.font();
  font.setPixelSize(40);
  p.setFont(font);
  p.setPen(Qt::black);
  p.drawText(QPoint(x, y), text);
}

QByteArray SavedData(TPdfDraw& pdf) {
  std::uint32_t length = 0;
  if (!pdf.SaveToData(nullptr, &length)) return {};
  QByteArray bytes(static_cast<qsizetype>(length), '\0');
  if (!pdf.SaveToData(bytes.data(), &length)) return {};
  return bytes;
}

}  // namespace librarytest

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

TEST_F(PdfDrawLibrary, PagesKeepTheOrderSizeAndTurnTheyAreGiven) {
  TPdfDraw pdf;
  pdf.CreateFileDocumentW(WidePath("pages.pdf").c_str());
  const auto draw = [](void* surface, const char* text) {
    librarytest::Write(*static_cast<QPainter*>(surface), 100, 200, QString::fromUtf8(text));
  };
  void* a4 = pdf.AddPage(210, 297, 794, 1123, 0);
  draw(a4, "Alpha");
  pdf.FinishPage(a4);
  void* square = pdf.AddPage(100, 100, 400, 400, 0);
  draw(square, "Square");
  pdf.FinishPage(square);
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
  pdf.Close();

  const auto pages = librarytest::Pages(Path("pages.pdf"));
  ASSERT_EQ(pages.size(), 3u) << "pdfinfo (poppler-utils) is needed";
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(pages[k].width, expected[k].width_mm * 72 / 25.4, 1.0);
    EXPECT_NEAR(pages[k].height, expected[k].height_mm * 72 / 25.4, 1.0);
    EXPECT_EQ(pages[k].rotation, expected[k].rotation);
    EXPECT_EQ(librarytest::PageText(Path("pages.pdf"), k + 1), QString::fromUtf8(expected[k].text));
  }
}

// A page of 100 mm at 4 pixels to the millimetre, read back at 10 pixels to the millimetre.
TEST_F(PdfDrawLibrary, ResourcesAndDrawingsAgainLieWhereTheyArePut) {
  TPdfDraw pdf;
  pdf.CreateMemDocument();
  // A red square of 20 mm, drawn in 100 x 100 pixels of its own.
  void* surface = pdf.AddResource(20, 20, 100, 100);
  static_cast<QPainter*>(surface)->fillRect(0, 0, 100, 100, QColor(255, 0, 0));
  const int red = pdf.FinishResource(surface);
  double w = 0, h = 0;
  pdf.GetResourceSize(red, &w, &h);
  EXPECT_DOUBLE_EQ(w, 20);
  EXPECT_DOUBLE_EQ(h, 20);

  void* page = pdf.AddPage(100, 100, 400, 400, 0);
  static_cast<QPainter*>(page)->fillRect(0, 300, 100, 100, QColor(0, 160, 0));
  pdf.FinishPage(page);
  pdf.DrawResource(red, 200, 200);                           // 20 mm from (50 mm, 50 mm)
  pdf.DrawResourceWithMatrix(red, 0.5, 0, 0, 0.5, 300, 40);  // 50 x 50 pixels at (300, 40)
  void* again = pdf.UpdatePage(0);
  static_cast<QPainter*>(again)->fillRect(340, 340, 40, 40, QColor(0, 0, 255));
  pdf.FinishPage(again);
  // The first page, half its size, on a second page.
  const int firstPage = pdf.PageToResource(0);
  void* second = pdf.AddPage(100, 100, 400, 400, 0);
  pdf.FinishPage(second);
  pdf.DrawResourceWithMatrix(firstPage, 0.5, 0, 0, 0.5, 0, 0);
  const QByteArray bytes = librarytest::SavedData(pdf);
  ASSERT_FALSE(bytes.isEmpty());
  pdf.Close();
  ASSERT_TRUE(testsupport::WriteFileBytes(Path("resources.pdf"), bytes));

  bool missing = false;
  QString error;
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

}  // namespace
