// grid_demo: a window with one grid control filled for looking at: a sheet of 1,000 rows and
// 50 columns with headings, fonts, colours, borders and a bitmap, and three sheet tabs. It
// prints, for each kind of filling, whether the control took it (cells are refused while the
// sheet has no columns or rows), so that what the window shows can be read against what the
// control can do so far, and where it placed its component windows. The grid's pop-up menu
// (right button), the drop target (text dragged onto the cells), a locked first column and row,
// joined cells in the data area and hints beside the scroll bars' thumbs are switched on; F1
// shows the current cell's help topic, and a date cell's calendar shows three months.
//   grid_demo [--quit-after MILLISECONDS] [--print-pdf FILE]
// With --print-pdf the first 12 columns and 120 rows of the sheet as the window shows them
// (cell types, joins and all), headings repeated, are also printed to FILE through Qt's
// printer (A4, 300 dots per inch), one page after another.
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QToolTip>
#include <map>

#include "base/PdfTextMapping.h"
#include "base/gdi/FaceLanguage.h"
#include "grid/ctrl/SGCnrBtn.h"
#include "grid/ctrl/SGCtrl.h"
#include "grid/ctrl/SGGrid.h"
#include "grid/ctrl/SGScrollBars.h"
#include "grid/ctrl/SGSideHdg.h"
#include "grid/ctrl/SGTab.h"
#include "grid/ctrl/SGTopHdg.h"
#include "grid/data/SGMem.h"
#include "grid/sheet/SGGridInfo.h"
#include "grid/types/SGButtonType.h"
#include "grid/types/SGCTDateTimePicker.h"

namespace {

constexpr int kCols = 50;
constexpr int kRows = 1000;

class DemoGrid : public CSGCtrl {
 public:
  explicit DemoGrid(const QString& bitmapFile) : bitmap_file_(bitmapFile) {}

  // What each kind of filling answered: 0 taken, anything else not (yet).
  std::map<QString, int> results;

  // A click on a sheet tab shows that tab's sheet; the tab IDs are the sheet numbers.
  void OnSheetTabSelected(long id) override { SetSheetNumber(int(id)); }

  // A double click on a column's heading sorts the rows by that column, the next one the other
  // way round.
  void OnTopHeadingDoubleClick(int col, int row, const QRect& rect, const QPoint& point,
                               int processed) override {
    CSGCtrl::OnTopHeadingDoubleClick(col, row, rect, point, processed);
    if (processed || col < 0) return;
    descending_ = col == sorted_col_ ? !descending_ : false;
    sorted_col_ = col;
    QTextStream(stdout) << "sorted by column " << col + 1 << (descending_ ? " down" : " up") << ": "
                        << SortBy(col, descending_ ? 2 : 0) << Qt::endl;
  }

  // The pop-up menu's commands, for the cell (or heading, bar or tab) it opened on.
  enum : int { kCopy = 1000, kPaste, kSortUp, kSortDown };
  void OnMenuCommand(int col, int row, int section, int id) override {
    QTextStream(stdout) << "menu command " << id << " at " << col << ',' << row << " in section "
                        << section << Qt::endl;
    if (id == kCopy) Copy();
    if (id == kPaste) Paste();
    if ((id == kSortUp || id == kSortDown) && col >= 0) SortBy(col, id == kSortDown ? 2 : 0);
  }

  // Text dragged from another program (or another part of the sheet) may be dropped on any
  // cell; the grid pastes it there.
  int OnGridDragEnter(const QMimeData* data) override { return data && data->hasText(); }
  int OnGridDragOver(const QMimeData* data, int col, int row) override {
    return data && data->hasText() && col >= 0 && row >= 0;
  }
  int OnGridDrop(const QMimeData* data, int col, int row) override {
    const bool taken = data && data->hasText() && col >= 0 && row >= 0;
    if (taken) QTextStream(stdout) << "dropped text at " << col << ',' << row << Qt::endl;
    return taken;
  }

  // While a scroll bar's thumb is dragged, the hint beside it names where the view will start.
  int GetVScrollHintText(int row, QString* text) override {
    *text = QStringLiteral("第 %1 行").arg(row + 1);
    return 1;
  }
  int GetHScrollHintText(int col, QString* text) override {
    *text = QStringLiteral("列 %1").arg(col + 1);
    return 1;
  }

  // F1 on a cell (or What's This on any part) shows the help topic of the cell it was asked
  // on: a topic per cell of the data, none for the headings' corner.
  int GetContextHelpId(int col, int row, int section) override {
    if (section == 4) return 0;
    return section * 100000 + (col + 1) * 1000 + row + 1;
  }
  void ShowContextHelp(int helpId) override {
    QTextStream(stdout) << "help topic " << helpId << Qt::endl;
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("grid_demo 帮助"),
                                QStringLiteral("帮助主题 %1").arg(helpId), QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
  }

  // The date cells open a calendar of three months side by side.
  int OnCellTypeNotify(int typeId, int col, int row, int message, qintptr param) override {
    if (message == CSGCTDateTimePicker::kCalendarSetup)
      reinterpret_cast<SGCalendarSettings*>(param)->months_across = 3;
    return CSGCtrl::OnCellTypeNotify(typeId, col, row, message, param);
  }

  // Typing a character on a cell starts editing it with that character; a double click
  // edits the cell as it is.
  void OnGridChar(int* character, int processed) override {
    if (!processed && *character >= 32 && *character != 127) StartEdit(*character);
  }
  void OnCellDoubleClick(int col, int row, const QRect&, const QPoint&, int processed) override {
    if (!processed) StartEdit(col, row, 0);
  }

  // A text that is no value of a number, date or amount cell keeps the editor open; a tip under
  // it says why, and a line printed says where.
  void OnEditValidationFailed(int col, int row, QWidget* editor, const QString& text,
                              int dataType) override {
    const QString kind = dataType == CSGCell::kTypeTime       ? QStringLiteral("日期")
                         : dataType == CSGCell::kTypeCurrency ? QStringLiteral("金额")
                                                              : QStringLiteral("数字");
    QTextStream(stdout) << "edit refused at " << col << ',' << row << ": \"" << text
                        << "\" is no value of data type " << dataType << Qt::endl;
    if (!editor) return;
    // Shown once the editor has its focus back, which would otherwise hide the tip at once.
    const QString tip = QStringLiteral("“%1”不是有效的%2").arg(text, kind);
    QTimer::singleShot(0, editor, [editor, tip] {
      QToolTip::showText(editor->mapToGlobal(QPoint(0, editor->height())), tip, editor);
    });
  }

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
  int sorted_col_ = -1;
  bool descending_ = false;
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

// The cell area, headings and scroll bars as a person tries them: columns can be dragged to
// another place, held arrow keys speed up, dragging beyond the cells scrolls faster the farther
// the mouse is, and cells, headings and the scroll bars' thumbs show hints.
void SetUpWindowItems(CSGCtrl& grid) {
  grid.EnableColSwapping(1);
  grid.SetKeyRepeatStep(5);
  grid.SetDragScrollPower(2);
  grid.SetDragScrollDelay(100);
  grid.EnableHints(1);
  grid.SetHScrollMode(1);
  grid.SetVScrollMode(1);
  grid.EnableHScrollHints(1);
  grid.EnableVScrollHints(1);
  grid.EnableDragDrop(1);
  grid.EnableMenu(1);
  grid.AddMenuItem(DemoGrid::kCopy, QStringLiteral("复制"));
  grid.AddMenuItem(DemoGrid::kPaste, QStringLiteral("粘贴"));
  grid.AddMenuItem(-1, QString());
  grid.AddMenuItem(DemoGrid::kSortUp, QStringLiteral("按此列升序排列"));
  grid.AddMenuItem(DemoGrid::kSortDown, QStringLiteral("按此列降序排列"));
  // Says where the current cell and the view went whenever they change, so that a session
  // driving the window can follow it.
  auto* watch = new QTimer(&grid);
  QObject::connect(watch, &QTimer::timeout, &grid, [&grid] {
    static QString last;
    const QString now = QStringLiteral("window: current %1,%2 left %3 top %4 width of column 0 %5")
                            .arg(grid.GetCurrentCol())
                            .arg(grid.GetCurrentRow())
                            .arg(grid.GetLeftCol())
                            .arg(grid.GetTopRow())
                            .arg(grid.GetColWidth(0));
    if (now == last) return;
    last = now;
    QTextStream(stdout) << now << Qt::endl;
  });
  watch->start(100);
}

// Navigation and selection: a selection mode, a move far down and right that the view follows,
// and a block of cells; prints what each answered and where the current cell and view ended up.
void ShowNavigation(CSGCtrl& grid, QTextStream& out) {
  out << "selection mode: " << grid.SetSelectionMode(1) << '\n';
  out << "go to cell (12, 40): " << grid.GotoCell(12, 40) << '\n';
  out << "select (12, 40)-(14, 44): " << grid.SelectRange(12, 40, 14, 44) << '\n';
  out << "current cell: " << grid.GetCurrentCol() << ',' << grid.GetCurrentRow() << " left column "
      << grid.GetLeftCol() << " top row " << grid.GetTopRow() << '\n';
}

// The grid's own cell types in column 3 (index 2), rows 2 to 10: a drop list, check boxes (two
// states with a cross, three states with a tick, a round box alone), single and double arrows,
// a push button and date pickers (one holding no date yet). The same cells are also drawn
// straight by their types in a window of their own. The push-button and date-picker types are
// the application's to register, one per control, and live as long as the program.
void AddCellTypeCells(CSGCtrl& grid, QWidget* owner, QTextStream& out) {
  static CSGButtonType button, sample_button;
  static CSGCTDateTimePicker picker, sample_picker;
  const int button_index = grid.AddCellType(&button);
  const int picker_index = grid.AddCellType(&picker);
  auto* label = new QLabel(owner, Qt::Window);
  label->setWindowTitle(QStringLiteral("grid_demo: cell types"));
  auto* sample = new CSGCtrl(label);
  sample->hide();
  sample->AddCellType(&sample_button);
  sample->AddCellType(&sample_picker);
  CSGGridInfo& sheet = *sample->GetGridInfo();
  sheet.num_cols = 1;
  sheet.cols.resize(1);
  sheet.cols[0].width = 160;
  sheet.num_rows = 9;
  QPixmap picture(180, 9 * 24 + 20);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  QString date;
  picker.FormatDate(QDate(2026, 3, 10), &date);
  struct Item {
    const char* what;
    int type, style;
    QString text, label;
  };
  const Item items[] = {
      {"drop list", 1, 0, QStringLiteral("混凝土"),
       QStringLiteral("混凝土\n钢筋\n模板\n砌体\n防水\n")},
      {"check box", 2, 0, QStringLiteral("1"), QStringLiteral("完成")},
      {"three-state tick box", 2, 0x2000 | 0x1000 | 0x100, QStringLiteral("2"),
       QStringLiteral("部分")},
      {"round box alone", 2, 0x800 | 0x400, QStringLiteral("1"), QString()},
      {"arrow", 3, 0x10, QString(), QString()},
      {"double arrow", 3, 0x80, QString(), QString()},
      {"push button", button_index, 0x10, QStringLiteral("计算"), QString()},
      {"date picker", picker_index, 0, date, QString()},
      {"date picker without a date", picker_index, 0, QStringLiteral("请选择"), QString()},
  };
  int row = 2;
  for (const Item& item : items) {
    CSGCell cell;
    cell.SetCellType(item.type);
    if (item.style) cell.SetCellTypeEx(item.style);
    cell.SetText(item.text);
    if (!item.label.isEmpty()) cell.SetLabelText(item.label);
    if (item.type == 2 && (item.style & 0x800)) cell.SetAlignment(4);
    if (item.text == QStringLiteral("请选择")) cell.SetParam(1);
    out << "cell type " << item.what << ": "
        << (grid.SetCell(2, row, &cell) == 0 ? "taken" : "not taken") << '\n';
    sample->SetCell(0, row - 2, &cell);
    sample->GetCell(0, row - 2, &cell);
    sample->GetCellType(item.type)->OnDraw(&painter, QRect(10, 10 + (row - 2) * 24, 160, 24), 0,
                                           row - 2, &cell, 0, 1);
    ++row;
  }
  painter.end();
  label->setPixmap(picture);
  label->adjustSize();
  label->move(1060, 40);
  label->show();
}

// A second window with cells drawn straight by the default cell type, one row of each kind:
// borders, text running on into empty neighbours, bitmaps and grey and label texts, wrapped,
// cut and centred texts. The sheet's sizes are written into its record.
void ShowCellDrawing(QWidget* owner, const QString& bitmapFile) {
  auto* label = new QLabel(owner, Qt::Window);
  label->setWindowTitle(QStringLiteral("grid_demo: cell drawing"));
  auto* sample = new CSGCtrl(label);
  sample->hide();
  CSGGridInfo& sheet = *sample->GetGridInfo();
  constexpr int kSampleCols = 6, kWidth = 110;
  const int heights[] = {26, 26, 26, 60};
  sheet.num_cols = kSampleCols;
  sheet.cols.resize(kSampleCols);
  for (int c = 0; c < kSampleCols; ++c) {
    sheet.cols[c].width = kWidth;
    sheet.cols[c].data_col = c;
  }
  sheet.num_rows = 4;
  sheet.row_heights.assign(std::begin(heights), std::end(heights));
  sample->Set3DBorderDepth(2);
  const QStringList borders = {QStringLiteral("细线 0x0F"),  QStringLiteral("双线 0xF0"),
                               QStringLiteral("三线 0xF00"), QStringLiteral("凹 0x1000"),
                               QStringLiteral("凸 0x2000"),  QStringLiteral("无边框")};
  const short styles[] = {0x0F, 0xF0, 0xF00, 0x1000, 0x2000, 0};
  for (int c = 0; c < kSampleCols; ++c) {
    sample->SetCellText(c, 0, borders[c]);
    sample->SetCellBorder(c, 0, styles[c]);
    sample->SetCellAlignment(c, 0, 4 | 32);
  }
  const QString runsOn = QStringLiteral("这段左对齐的文字很长，会延伸到右边的空单元格里");
  sample->SetCellText(0, 1, runsOn);
  sample->SetCellText(5, 2, QStringLiteral("右对齐不延伸的长文字"));
  sample->SetCellAlignment(5, 2, 2);
  QPixmap big(48, 48);
  big.fill(QColor(60, 120, 200));
  sample->SetCellBitmap(0, 2, big);
  sample->SetCellText(0, 2, QStringLiteral("48像素图"));
  sample->SetCellBitmap(1, 2, QPixmap(bitmapFile));
  sample->SetCellText(1, 2, QStringLiteral("小图"));
  sample->SetCellText(2, 2, QStringLiteral("灰色文字"));
  sample->SetCellTypeEx(2, 2, 0x4000);
  sample->SetCellText(3, 2, QStringLiteral("文字"));
  sample->SetCellLabelText(3, 2, QStringLiteral("标签代替文字"));
  sample->SetCellTypeEx(3, 2, 0x8);
  sample->SetCellBackColor(4, 2, QColor(255, 240, 200));
  sample->SetCellText(4, 2, QStringLiteral("12.5"));
  sample->SetCellAlignment(4, 2, 2 | 32);
  sample->SetCellText(0, 3, QStringLiteral("自动换行的文字 wraps onto several lines here"));
  sample->SetCellTypeEx(0, 3, 0x2);
  sample->SetCellText(1, 3, QStringLiteral("单行省略号 cut with an ellipsis at the end"));
  sample->SetCellTypeEx(1, 3, 0x4);
  sample->SetCellText(2, 3, QStringLiteral("居中"));
  sample->SetCellAlignment(2, 3, 4 | 32);
  sample->SetCellText(3, 3, QStringLiteral("底部右"));
  sample->SetCellAlignment(3, 3, 2 | 16);

  QPixmap picture(kSampleCols * kWidth + 20, 26 * 3 + 60 + 20);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  CSGCell cell;
  int top = 10;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < kSampleCols; ++col) {
      sample->GetCell(col, row, &cell);
      CSGCellType* type =
          sample->GetCellType(cell.IsPropertySet(CSGCell::kCellType) ? int(cell.GetCellType()) : 0);
      type->OnDraw(&painter, QRect(10 + col * kWidth, top, kWidth, heights[row]), col, row, &cell,
                   0, 0);
    }
    top += heights[row];
  }
  painter.end();
  label->setPixmap(picture);
  label->adjustSize();
  label->move(40, 740);
  label->show();
}

// Sheet tabs: twelve sheets, more tabs than the bar shows, so that its arrows scroll and its grip
// widens it. Without columns the bar would take the whole bottom line; until the sheet has its
// columns the demo writes them into the sheet record, so that the bar keeps its own width.
void AddSheetTabDemo(DemoGrid& grid) {
  constexpr int kSheets = 12;
  grid.SetNumberSheets(kSheets);
  for (int tab = grid.TabBar()->GetTabCount(); tab < kSheets; ++tab)
    grid.AddTab(QStringLiteral("第%1页").arg(tab + 1), tab);
  grid.SetTabBackColor(0, QColor(200, 230, 255));
  for (int sheet = 0; sheet < kSheets; ++sheet) {
    CSGGridInfo* info = grid.GetSheetInfo(sheet);
    if (info->num_cols > 0) continue;
    info->num_cols = kCols;
    info->cols.resize(kCols);
  }
  grid.AdjustComponentSizes();
}

// Shaping the sheet: the first twenty rows sorted by the second column, largest first; a second
// heading row whose cells are joined over the columns they name; a long text running on into the
// empty cells right of it; and a block of cells with borders of each kind.
void ShapeSheet(CSGCtrl& grid, QTextStream& out) {
  int key = grid.GetDataColumn(1);
  out << "rows 1-20 sorted by column 2, largest first: "
      << grid.GetGridInfo()->mem_data_source->SortRange(0, 19, &key, 1, 2) << '\n';
  out << "two heading rows: " << grid.SetTopHdgNumRows(2) << ' ' << grid.SetTopHdgHeight(40)
      << '\n';
  grid.EnableJoins(1);
  struct Group {
    int first, last;
    QString name;
  };
  const Group groups[] = {{0, 0, QStringLiteral("工作")},
                          {1, 4, QStringLiteral("数量")},
                          {5, 9, QStringLiteral("费用")}};
  for (const Group& g : groups) {
    grid.SetCellText(g.first, -2, g.name);
    grid.SetCellAlignment(g.first, -2, 4 | 32);
    out << "joined heading " << g.name << ": " << grid.JoinCells(g.first, -2, g.last, -2) << '\n';
  }
  for (int col = 1; col <= 4; ++col) grid.DeleteCell(col, 22);
  out << "text running on: "
      << grid.SetCellText(0, 22, QStringLiteral("这一行的说明文字较长，延伸到右边的空单元格中"))
      << '\n';
  const short borders[] = {0x0F, 0xF0, 0xF00};
  for (int i = 0; i < 3; ++i)
    for (int row = 24; row <= 26; ++row) grid.SetCellBorder(2 + i * 2, row, borders[i]);
  grid.DeleteCell(1, 28);
  out << "masked cell: " << grid.SetCellMask(1, 28, QStringLiteral("000-0000")) << '\n';
  CSGCell when;
  when.SetTime(0, 30, 9, 10, 3, 2026);
  out << "date-and-time cell: " << grid.SetCell(2, 12, &when) << '\n';
  // Joined cells in the data area: four columns by two rows showing one text.
  grid.SetCellText(6, 27, QStringLiteral("合并的单元格：四列两行"));
  grid.SetCellAlignment(6, 27, 4 | 32);
  grid.SetCellBackColor(6, 27, QColor(225, 240, 255));
  out << "joined cells in the data area: " << grid.JoinCells(6, 27, 9, 28) << '\n';
  grid.GotoCell(0, 0);
  grid.SetLeftCol(0);
  // The row headings as wide as their widest number (1000), on screen and on paper.
  out << "row headings fitted: " << grid.BestFitColumns(-1, -1, 0, 0) << '\n';
  // The names column and the first row stay in view while the rest scrolls.
  out << "locked column and row: " << grid.LockColumns(1) << ' ' << grid.LockRows(1) << '\n';
}

// Whether every row number is whole in the row headings: its text and the margins on both sides
// within the heading column.
bool RowHeadingsFit(CSGCtrl& grid) {
  const CSGGridInfo& sheet = *grid.GetGridInfo();
  const QFontMetrics metrics(sheet.default_font ? *sheet.default_font : grid.font());
  int width = 0;
  grid.GetColWidth(-1, &width);
  for (int row = 0; row < grid.GetNumberRows(); ++row)
    if (metrics.horizontalAdvance(grid.GetCellText(-1, row)) + 2 * sheet.text_margin > width)
      return false;
  return true;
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
  painter.end();
  // The Chinese of the sheet reads as the characters printed.
  pdftext::MapRadicalsInFile(args[at + 1]);
  QTextStream(stdout) << "printed pages: " << pages << '\n';
  return pages;
}

}  // namespace

// Ctrl+C, Ctrl+X and Ctrl+V move the selection through the clipboard; Ctrl+F and Ctrl+H open
// the find and the find-and-replace dialog.
void AddClipboardKeys(CSGCtrl& grid, QWidget* window) {
  grid.SetSelectionMode(1);
  const std::pair<QKeySequence, int (CSGCtrl::*)()> keys[] = {
      {QKeySequence::Copy, &CSGCtrl::Copy},
      {QKeySequence::Cut, &CSGCtrl::Cut},
      {QKeySequence::Paste, &CSGCtrl::Paste},
      {QKeySequence(QStringLiteral("Ctrl+F")), &CSGCtrl::FindDialog},
      {QKeySequence(QStringLiteral("Ctrl+H")), &CSGCtrl::ReplaceDialog}};
  for (const auto& [key, operation] : keys) {
    auto* shortcut = new QShortcut(key, window);
    QObject::connect(shortcut, &QShortcut::activated, &grid,
                     [&grid, op = operation] { (grid.*op)(); });
  }
}

int main(int argc, char** argv) {
  PreferSimplifiedChineseFaces();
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
  SetUpWindowItems(grid);
  AddSheetTabDemo(grid);
  AddClipboardKeys(grid, &window);
  window.show();
  ShowCellDrawing(&window, dir.filePath(QStringLiteral("flag.png")));

  QTextStream out(stdout);
  AddCellTypeCells(grid, &window, out);
  for (const auto& [what, result] : grid.results)
    out << what << ": "
        << (result == 0 ? QStringLiteral("taken")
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
  ShowNavigation(grid, out);
  ShapeSheet(grid, out);
  out << "row headings fit their numbers: " << (RowHeadingsFit(grid) ? "yes" : "no") << '\n';
  out.flush();
  // Printed as the window shows the sheet: after its cell types, joins and headings are set.
  PrintToPdf(grid, args);
  if (quit_after > 0) QTimer::singleShot(quit_after, &app, &QApplication::quit);
  return app.exec();
}
