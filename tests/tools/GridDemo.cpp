// grid_demo: a window with one grid control filled for looking at: a sheet of 1,000 rows and
// 50 columns with headings, fonts, colours, borders and a bitmap, and three sheet tabs. It
// prints, for each kind of filling, whether the control took it (cells are refused while the
// sheet has no columns or rows), so that what the window shows can be read against what the
// control can do so far, and where it placed its component windows.
//   grid_demo [--quit-after MILLISECONDS] [--print-pdf FILE]
// With --print-pdf the first 12 columns and 120 rows of the sheet, headings repeated, are also
// printed to FILE through Qt's printer (A4, 300 dots per inch), one page after another.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <map>

#include "grid/ctrl/SGCtrl.h"
#include "grid/windows/SGCnrBtn.h"
#include "grid/windows/SGGrid.h"
#include "grid/windows/SGScrollBars.h"
#include "grid/windows/SGSideHdg.h"
#include "grid/windows/SGTab.h"
#include "grid/windows/SGTopHdg.h"

namespace {

constexpr int kCols = 50;
constexpr int kRows = 1000;

class DemoGrid : public CSGCtrl {
 public:
  explicit DemoGrid(const QString& bitmapFile) : bitmap_file_(bitmapFile) {}

  // What each kind of filling answered: 0 taken, anything else not (yet).
  std::map<QString, int> results;

 protected:
  void OnSheetSetup(int sheet) override {
    if (sheet != 0) return;
    Note(QStringLiteral("columns"), SetNumberCols(kCols, 0));
    Note(QStringLiteral("rows"), SetNumberRows(kRows, 0));
    Note(QStringLiteral("heading rows"), SetTopHdgNumRows(1));
    const int body = AddFont(QStringLiteral("DejaVu Sans"), 13, 400);
    const int bold = AddFont(QStringLiteral("DejaVu Sans"), 13, 700);
    const int serif = AddFont(QStringLiteral("DejaVu Serif"), 14, 400);
    Note(QStringLiteral("default font"), SetDefFont(body));
    const int picture = AddBitmapFromFile(bitmap_file_);
    Note(QStringLiteral("bitmap registered"), picture >= 0 ? 0 : 1);
    for (int col = 0; col < kCols; ++col) {
      Note(QStringLiteral("heading texts"),
           SetCellText(col, -1, QStringLiteral("列 %1").arg(col + 1)));
      Note(QStringLiteral("heading fonts"), SetCellFont(col, -1, bold));
      Note(QStringLiteral("column widths"), SetColWidth(col, col == 0 ? 120 : 80));
    }
    for (int row = 0; row < kRows; ++row) {
      Note(QStringLiteral("row heading texts"), SetCellText(-1, row, QString::number(row + 1)));
      for (int col = 0; col < kCols; ++col) {
        if (col == 0) {
          Note(QStringLiteral("texts"),
               SetCellText(col, row, QStringLiteral("工作 %1").arg(row + 1)));
        } else {
          Note(QStringLiteral("numbers"), SetCellNumber(col, row, row * 0.5 + col));
          Note(QStringLiteral("alignment"), SetCellAlignment(col, row, 2 | 32));
        }
        if ((row + col) % 7 == 0)
          Note(QStringLiteral("background colours"),
               SetCellBackColor(col, row, QColor::fromHsv((col * 7) % 360, 40, 255)));
        if (col % 5 == 1)
          Note(QStringLiteral("text colours"), SetCellTextColor(col, row, Qt::darkBlue));
        if (row % 10 == 0) Note(QStringLiteral("borders"), SetCellBorder(col, row, 0x80));
        if (col == 3) Note(QStringLiteral("fonts"), SetCellFont(col, row, serif));
      }
      if (row % 4 == 0) Note(QStringLiteral("bitmaps"), SetCellBitmap(1, row, picture));
    }
    Note(QStringLiteral("tab width"), SetTabWidth(260));
    for (int tab = 0; tab < 3; ++tab)
      Note(QStringLiteral("sheet tabs"), AddTab(QStringLiteral("第%1页").arg(tab + 1), tab));
    Note(QStringLiteral("tab colour"), SetTabBackColor(1, QColor(255, 230, 180)));
  }

 private:
  void Note(const QString& what, int result) {
    int& worst = results[what];
    if (result != 0) worst = result;
  }
  QString bitmap_file_;
};

// A small picture for the bitmap cells: a flag on a pole.
QString WriteBitmap(const QTemporaryDir& dir) {
  QImage image(16, 14, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.fillRect(QRect(2, 1, 2, 13), Qt::darkGray);
  painter.fillRect(QRect(4, 1, 10, 7), QColor(220, 40, 40));
  painter.end();
  const QString path = dir.filePath(QStringLiteral("flag.png"));
  image.save(path);
  return path;
}

// Prints part of the sheet to a PDF file through the printer; answers the number of pages.
int PrintToPdf(CSGCtrl& grid, const QStringList& args) {
  const int at = int(args.indexOf(QStringLiteral("--print-pdf")));
  if (at < 0 || at + 1 >= args.size()) return 0;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(args[at + 1]);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setResolution(300);
  printer.setFullPage(true);
  QPainter painter(&printer);
  grid.SetPrintOptions(1, 1);
  grid.SetPrintOptions(2, 1);
  const int pages = grid.PrintInit(&painter, 0, 0, 11, 119);
  for (int page = 1; page <= pages; ++page) {
    if (page > 1) printer.newPage();
    grid.PrintPage(&painter, page);
  }
  QTextStream(stdout) << "printed pages: " << pages << '\n';
  return pages;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int quit_after = 0;
  const QStringList args = app.arguments();
  const int at = int(args.indexOf(QStringLiteral("--quit-after")));
  if (at >= 0 && at + 1 < args.size()) quit_after = args[at + 1].toInt();

  QTemporaryDir dir;
  QWidget window;
  window.setWindowTitle(QStringLiteral("grid_demo"));
  window.resize(1000, 700);
  DemoGrid grid(WriteBitmap(dir));
  grid.CreateGrid(Qt::Widget, QRect(10, 10, 980, 680), &window, 100);
  window.show();
  PrintToPdf(grid, args);

  QTextStream out(stdout);
  for (const auto& [what, result] : grid.results)
    out << what << ": " << (result == 0 ? QStringLiteral("taken")
                                        : QStringLiteral("not taken (answer %1)").arg(result))
        << '\n';
  // Where the control placed its component windows.
  const std::pair<const char*, QWidget*> parts[] = {{"cells", grid.GridWindow()},
                                                    {"column headings", grid.TopHeading()},
                                                    {"row headings", grid.SideHeading()},
                                                    {"corner", grid.CornerButton()},
                                                    {"vertical bar", grid.VScrollBar()},
                                                    {"horizontal bar", grid.HScrollBar()},
                                                    {"tab bar", grid.TabBar()}};
  for (const auto& [name, part] : parts) {
    const QRect r = part->geometry();
    out << name << ": " << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height()
        << (part->isVisible() ? "" : " hidden") << '\n';
  }
  out.flush();
  if (quit_after > 0) QTimer::singleShot(quit_after, &app, &QApplication::quit);
  return app.exec();
}
