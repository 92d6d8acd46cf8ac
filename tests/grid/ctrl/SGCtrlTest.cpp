/*
 * Tests the control as a whole through RecordingGrid, which records each notification as a string
 * in log, filters them with Calls, and answers them from answers. Covered are construction and
 * creation with their ordered notifications, attaching in place of a dialog's placeholder widget,
 * sheet counts and switching, the layout of the seven component windows, range checks on settings,
 * the pop-up menu, messages to and from cell types, sheet tabs, and default notification answers.
 * The later tests use a plain CSGCtrl: they cover the focus frame drawn into an image, a control
 * whose child windows fail to build under an injected probe, and context help routed by section
 * and cell.
 */
#include "grid/ctrl/SGCtrl.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include "GridTestSupport.h"
#include "grid/ctrl/SGCnrBtn.h"
#include "grid/ctrl/SGGrid.h"
#include "grid/ctrl/SGScrollBars.h"
#include "grid/ctrl/SGSideHdg.h"
#include "grid/ctrl/SGTab.h"
#include "grid/ctrl/SGTopHdg.h"
#include "grid/sheet/SGGridInfo.h"

namespace {

using gridtest::RecordingCellType;
using gridtest::RecordingGrid;

// A recording control that also notes which sheet is active during each sheet set-up.
class SetupProbe : public RecordingGrid {
 public:
  // One entry per OnSheetSetup call: the sheet info that was active when the call arrived.
  std::vector<CSGGridInfo*> active_in_setup;
  void OnSheetSetup(int sheet) override {
    active_in_setup.push_back(GetGridInfo());
    RecordingGrid::OnSheetSetup(sheet);
  }
};

// A control made inside a host widget of the given size, with scroll bars 16 pixels wide.
struct CreatedGrid {
  // Scroll bar sizes are set before creation so the first layout uses 16 pixels. The log is
  // cleared so each test sees only the notifications it causes.
  explicit CreatedGrid(int width = 300, int height = 200) {
    grid.GetGridInfo()->vscroll_width = 16;
    grid.GetGridInfo()->hscroll_height = 16;
    host.resize(400, 300);
    host.show();
    grid.CreateGrid(Qt::Widget, QRect(0, 0, width, height), &host, 1);
    grid.log.clear();
  }
  QWidget host;
  RecordingGrid grid;
};

TEST(SGCtrl, ANewControlHasOneEmptySheetAndTheBuiltInTypes) {
  RecordingGrid grid;
  EXPECT_EQ(grid.GetNumberSheets(), 1);
  EXPECT_EQ(grid.GetSheetNumber(), 0);
  EXPECT_EQ(grid.GetNumberCols(), 0);
  EXPECT_EQ(grid.GetNumberRows(), 0);
  EXPECT_EQ(grid.GetCellType(0)->GetName(), QStringLiteral("Normal Cell Type (default)"));
  EXPECT_EQ(grid.GetCellType(1)->GetName(), QStringLiteral("DropList"));
  EXPECT_EQ(grid.GetCellType(2)->GetName(), QStringLiteral("CheckBox"));
  EXPECT_EQ(grid.GetCellType(3)->GetName(), QStringLiteral("Side Arrows"));
  // An unknown index such as 99 resolves to the default type at index 0. Painting stays disabled
  // until the control is created.
  EXPECT_EQ(grid.GetCellType(99), grid.GetCellType(0));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(grid.GetCellType(i)->GetID(), i);
  EXPECT_EQ(grid.IsPaintingEnabled(), 0);
  EXPECT_TRUE(grid.log.isEmpty());  // the base set-up of sheet 0 is no notification
}

TEST(SGCtrl, CreationRunsTheSetUpNotificationsInOrder) {
  QWidget host;
  RecordingGrid grid;
  // CreateGrid returns 1 on success. The control takes the given rectangle as its geometry, and
  // painting is enabled afterwards.
  EXPECT_EQ(grid.CreateGrid(Qt::Widget, QRect(5, 6, 200, 100), &host, 9), 1);
  EXPECT_EQ(grid.log.mid(0, 3),
            QStringList({QStringLiteral("OnGridSetup()"), QStringLiteral("OnGridCreated()"),
                         QStringLiteral("OnSheetSetup(0)")}));
  EXPECT_EQ(grid.geometry(), QRect(5, 6, 200, 100));
  EXPECT_EQ(grid.IsPaintingEnabled(), 1);
  // All seven component windows must be plain children of the control, not top-level windows.
  for (QWidget* part : std::initializer_list<QWidget*>{
           grid.GridWindow(), grid.TopHeading(), grid.SideHeading(), grid.CornerButton(),
           grid.VScrollBar(), grid.HScrollBar(), grid.TabBar()}) {
    EXPECT_EQ(part->parentWidget(), &grid);
    EXPECT_FALSE(part->isWindow());
  }
}

TEST(SGCtrl, AttachingTakesThePlaceholdersPlaceAndTheParentsFont) {
  QWidget dialog;
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(13);
  dialog.setFont(font);
  auto* layout = new QVBoxLayout(&dialog);
  auto* placeholder = new QWidget;
  placeholder->setObjectName(QStringLiteral("gridItem"));
  layout->addWidget(placeholder);
  RecordingGrid grid;
  // A name matching no child returns 0. A match sends OnGridSetup and OnSheetSetup but not
  // OnGridCreated.
  EXPECT_EQ(grid.AttachToDialogItem(&dialog, QStringLiteral("missing")), 0);
  EXPECT_EQ(grid.AttachToDialogItem(&dialog, QStringLiteral("gridItem")), 1);
  EXPECT_EQ(grid.log.mid(0, 2),
            QStringList({QStringLiteral("OnGridSetup()"), QStringLiteral("OnSheetSetup(0)")}));
  EXPECT_TRUE(grid.Calls(QStringLiteral("OnGridCreated")).isEmpty());
  // The control takes the placeholder's slot in the layout, and the placeholder leaves the layout
  // until detach.
  EXPECT_EQ(layout->indexOf(&grid), 0);
  EXPECT_EQ(layout->indexOf(placeholder), -1);
  ASSERT_TRUE(grid.GetGridInfo()->default_font.has_value());
  // The default font is taken from the dialog (pixel size 13). The heading font is 200 weight
  // units heavier.
  EXPECT_EQ(grid.GetGridInfo()->default_font->pixelSize(), 13);
  const QFont* heading = grid.GetGridInfo()->heading_default.GetFont();
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(heading->weight(), grid.GetGridInfo()->default_font->weight() + 200);
  // Detaching puts the placeholder back at index 0; a second detach finds nothing attached and
  // returns 0.
  EXPECT_EQ(grid.DetachFromDialogItem(), 1);
  EXPECT_EQ(layout->indexOf(placeholder), 0);
  EXPECT_EQ(grid.DetachFromDialogItem(), 0);
}

TEST(SGCtrl, SheetCountsOutsideTheRangeAreRefused) {
  RecordingGrid grid;
  // The sheet count must lie in 1 to 1024; refusals keep the old count. Sheet numbers run from 0
  // to count - 1.
  EXPECT_EQ(grid.SetNumberSheets(0), 1);
  EXPECT_EQ(grid.SetNumberSheets(1025), 1);
  EXPECT_EQ(grid.GetNumberSheets(), 1);
  EXPECT_EQ(grid.SetNumberSheets(1024), 0);
  EXPECT_EQ(grid.GetNumberSheets(), 1024);
  EXPECT_EQ(grid.SetSheetNumber(1024), 1);
  EXPECT_EQ(grid.SetSheetNumber(-1), 1);
}

TEST(SGCtrl, NewSheetsAreSetUpWhileActiveAndTheOldSheetStaysActive) {
  SetupProbe grid;
  CSGGridInfo* first = grid.GetGridInfo();
  // Only the two new sheets are set up, each while it is the active one. Afterwards sheet 0 and
  // its same info object are active again.
  EXPECT_EQ(grid.SetNumberSheets(3), 0);
  EXPECT_EQ(grid.log,
            QStringList({QStringLiteral("OnSheetSetup(1)"), QStringLiteral("OnSheetSetup(2)")}));
  ASSERT_EQ(grid.active_in_setup.size(), 2u);
  EXPECT_EQ(grid.active_in_setup[0], grid.GetSheetInfo(1));
  EXPECT_EQ(grid.active_in_setup[1], grid.GetSheetInfo(2));
  EXPECT_EQ(grid.GetSheetNumber(), 0);
  EXPECT_EQ(grid.GetGridInfo(), first);
}

TEST(SGCtrl, ShrinkingBelowTheActiveSheetLeavesAValidOne) {
  CreatedGrid made;
  RecordingGrid& grid = made.grid;
  grid.SetNumberSheets(4);
  ASSERT_EQ(grid.SetSheetNumber(3), 0);
  grid.SetTabWidth(77);
  // Sheet 3 disappears, so the active sheet becomes 1, the last one left. Tab width and the grid
  // window's sheet follow it.
  EXPECT_EQ(grid.SetNumberSheets(2), 0);
  EXPECT_EQ(grid.GetNumberSheets(), 2);
  EXPECT_EQ(grid.GetSheetNumber(), 1);
  EXPECT_EQ(grid.GetGridInfo(), grid.GetSheetInfo(1));
  EXPECT_EQ(grid.GetGridInfo()->tab_width, 77);
  EXPECT_EQ(static_cast<CSGSection*>(grid.GridWindow())->Sheet(), grid.GetSheetInfo(1));
  grid.EnableTextOverflow(0);  // works on the sheet that is left
  EXPECT_EQ(grid.GetSheetInfo(1)->text_overflow, 0);
}

TEST(SGCtrl, SwitchingSheetsCarriesTheTabWidth) {
  RecordingGrid grid;
  grid.SetNumberSheets(2);
  grid.SetTabWidth(120);
  // After the switch, the new sheet has the tab width and last_top_row equal to its top_row, and
  // GetRedraw reads 1.
  EXPECT_EQ(grid.SetSheetNumber(1, 0), 0);
  EXPECT_EQ(grid.GetGridInfo()->tab_width, 120);
  EXPECT_EQ(grid.GetGridInfo()->last_top_row, grid.GetGridInfo()->top_row);
  EXPECT_EQ(grid.GetRedraw(), 1);
}

// The layout: width, height, column widths, row heights and tab width give the seven
// rectangles, as OnAdjustComponentRects receives them (cells, column headings, row headings,
// corner, vertical bar, horizontal bar, tab bar; left, top, right, bottom).
TEST(SGCtrl, LayoutPlacesTheSevenComponents) {
  // The control is 300 x 200 with a 40-pixel side heading, a 20-pixel top heading and 16-pixel
  // bars. The cell area is 260 x 180 before bars. For example, four 100-pixel columns (400 > 260)
  // and ten 20-pixel rows (200 > 180) need both bars, so the cell area ends at 284 and 184.
  struct Case {
    const char* name;
    std::vector<int> widths, heights;
    int tab;
    const char* rects;
  };
  const Case cases[] = {
      {"no rows or columns: no bars",
       {},
       {},
       0,
       "[40,20,300,200], [40,0,300,20], [0,20,40,200], [0,0,40,20], [300,0,300,200], "
       "[0,200,300,200], [0,200,0,200]"},
      {"tabs with fitting columns take the bottom line",
       {50, 50, 50},
       {},
       100,
       "[40,20,300,184], [40,0,300,20], [0,20,40,184], [0,0,40,20], [300,0,300,184], "
       "[306,184,300,200], [0,184,306,200]"},
      {"too wide and too high: both bars",
       {100, 100, 100, 100},
       std::vector<int>(10, 20),
       0,
       "[40,20,284,184], [40,0,284,20], [0,20,40,184], [0,0,40,20], [284,0,300,184], "
       "[0,184,284,200], [0,184,0,200]"},
      {"tabs beside a horizontal bar",
       {100, 100, 100, 100},
       {},
       100,
       "[40,20,300,184], [40,0,300,20], [0,20,40,184], [0,0,40,20], [300,0,300,184], "
       "[100,184,300,200], [0,184,100,200]"},
      {"tabs wider than the room",
       {100, 100, 100, 100},
       std::vector<int>(10, 20),
       500,
       "[40,20,284,184], [40,0,284,20], [0,20,40,184], [0,0,40,20], [284,0,300,184], "
       "[228,184,284,200], [0,184,228,200]"},
      {"rows fit exactly",
       {},
       std::vector<int>(9, 20),
       0,
       "[40,20,300,200], [40,0,300,20], [0,20,40,200], [0,0,40,20], [300,0,300,200], "
       "[0,200,300,200], [0,200,0,200]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CreatedGrid made;
    CSGGridInfo& sheet = *made.grid.GetGridInfo();
    // The sheet is shaped by writing its fields directly, so one layout call is the only
    // component-rects notification.
    sheet.num_cols = int(c.widths.size());
    sheet.cols.resize(c.widths.size());
    for (size_t i = 0; i < c.widths.size(); ++i) sheet.cols[i].width = c.widths[i];
    sheet.num_rows = int(c.heights.size());
    sheet.row_heights = c.heights;
    sheet.tab_width = c.tab;
    made.grid.AdjustComponentSizes();
    const QStringList calls = made.grid.Calls(QStringLiteral("OnAdjustComponentRects"));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0], QStringLiteral("OnAdjustComponentRects(%1)").arg(QLatin1String(c.rects)));
    // The sheet's own sizes come back unchanged for the next layout.
    EXPECT_EQ(sheet.vscroll_width, 16);
    EXPECT_EQ(sheet.hscroll_height, 16);
    EXPECT_EQ(sheet.tab_width, c.tab);
    EXPECT_EQ(QRect(made.grid.GridWindow()->geometry()), sheet.rects[CSGGridInfo::kCells]);
  }
}

// RecordingGrid's replace_cells overrides the cells rectangle that OnAdjustComponentRects passes
// back.
TEST(SGCtrl, TheApplicationMayMoveAComponentAndRightToLeftMirrorsThePlaces) {
  CreatedGrid made;
  RecordingGrid& grid = made.grid;
  grid.replace_cells = QRect(50, 30, 100, 80);
  grid.AdjustComponentSizes();
  EXPECT_EQ(grid.GridWindow()->geometry(), QRect(50, 30, 100, 80));
  // Switching to the direction already in force returns 1. Mirroring in the 300-wide control moves
  // x 50 to 300 - 50 - 100 = 150.
  EXPECT_EQ(grid.SetRightToLeft(0), 1);
  EXPECT_EQ(grid.SetRightToLeft(1), 0);
  EXPECT_EQ(grid.GridWindow()->geometry(), QRect(150, 30, 100, 80));
  EXPECT_EQ(grid.SetRightToLeft(1), 1);
  grid.replace_cells.reset();
  grid.SetRightToLeft(0);
  // Without the override the default cell area is [40,20,300,200], that is 260 x 180 at (40, 20).
  EXPECT_EQ(grid.GridWindow()->geometry(), QRect(40, 20, 260, 180));
}

// Resizing lays the windows out without redrawing in between and leaves the application's
// redraw switch as it was.
TEST(SGCtrl, AResizeKeepsTheRedrawSwitch) {
  // Both redraw settings are tried. A resize must give exactly one layout and leave GetRedraw as
  // set.
  for (int redraw : {0, 1}) {
    CreatedGrid made;
    made.grid.EnableRedraw(redraw);
    made.grid.resize(250, 150);
    EXPECT_EQ(made.grid.GetRedraw(), redraw);
    EXPECT_EQ(made.grid.Calls(QStringLiteral("OnAdjustComponentRects")).size(), 1);
  }
}

TEST(SGCtrl, SettingsRefuseValuesOutOfRange) {
  RecordingGrid grid;
  struct Case {
    const char* name;
    int result;
    int expected;
  };
  // Each setter runs once, in order, while the array is built. Later refusals do not undo the
  // earlier accepted values checked below.
  const Case cases[] = {
      {"3-D depth 0", grid.Set3DBorderDepth(0), 1},
      {"3-D depth 16", grid.Set3DBorderDepth(16), 0},
      {"3-D depth 17", grid.Set3DBorderDepth(17), 1},
      {"current cell mode 4", grid.SetCurrentCellStyle(4), 1},
      {"current cell mode 3", grid.SetCurrentCellStyle(3), 0},
      {"drag power 4", grid.SetDragScrollPower(4), 1},
      {"drag delay 32001", grid.SetDragScrollDelay(32001), 1},
      {"key step 1001", grid.SetKeyRepeatStep(1001), 1},
      {"key delay -1", grid.SetKeyRepeatDelay(-1), 1},
      {"margin -1", grid.SetTextMargin(-1), 1},
      {"null cursor", grid.SetArrowCursor(nullptr), 1},
      {"overflow 5", grid.EnableTextOverflow(5), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.name;
  const CSGGridInfo& sheet = *grid.GetGridInfo();
  EXPECT_EQ(sheet.border_3d_depth, 16);
  EXPECT_EQ(sheet.current_cell_mode, 3);
  EXPECT_EQ(sheet.text_margin, 4);
  // The refused margin leaves the default of 4. Overflow 5 is accepted and stored as 1.
  EXPECT_EQ(sheet.text_overflow, 1);
}

TEST(SGCtrl, MenuCommandsFromOneThousandReachTheApplication) {
  RecordingGrid grid;
  // Both ids are added. An empty text adds a separator rather than a command.
  EXPECT_EQ(grid.AddMenuItem(1000, QStringLiteral("甲")), 0);
  EXPECT_EQ(grid.AddMenuItem(999, QStringLiteral("乙")), 0);
  EXPECT_EQ(grid.AddMenuItem(1001, QString()), 0);
  const QList<QAction*> actions = grid.GetPopupMenu()->actions();
  ASSERT_EQ(actions.size(), 3);
  EXPECT_TRUE(actions[2]->isSeparator());
  // Only id 1000 is reported; 999 triggers nothing at the application. The report carries -1, -1
  // and 0 before the id.
  actions[0]->trigger();
  actions[1]->trigger();
  EXPECT_EQ(grid.Calls(QStringLiteral("OnMenuCommand")),
            QStringList({QStringLiteral("OnMenuCommand(-1, -1, 0, 1000)")}));
  EXPECT_EQ(grid.RemoveMenuItem(999), 0);
  EXPECT_EQ(grid.RemoveMenuItem(999), 1);
  EXPECT_EQ(grid.EmptyMenu(), 0);
  EXPECT_TRUE(grid.GetPopupMenu()->actions().isEmpty());
}

TEST(SGCtrl, CellTypeMessagesGoToTheRegisteredType) {
  RecordingGrid grid;
  RecordingCellType type;
  type.message_answer = 7;
  const int index = grid.AddCellType(&type);
  // The message goes to the type's OnMessage, and that answer is returned. An index with no
  // registered type gives 0.
  EXPECT_EQ(grid.SendCellTypeMessage(index, 42), 7);
  EXPECT_EQ(type.log, QStringList({QStringLiteral("OnMessage(42)")}));
  EXPECT_EQ(grid.SendCellTypeMessage(index + 1, 42), 0);
  // The stack type is removed while it still exists, since the control is destroyed after it.
  grid.RemoveCellType(index);
}

TEST(SGCtrl, CellTypesReportThroughTheControl) {
  RecordingGrid grid;
  grid.answers[QStringLiteral("OnCellTypeNotify")] = 5;
  // Notify on the built-in CheckBox type forwards its arguments to the control's OnCellTypeNotify
  // and returns that answer (5).
  EXPECT_EQ(grid.GetCellType(2)->Notify(2, 3, 4, 53, 1), 5);
  EXPECT_EQ(grid.log, QStringList({QStringLiteral("OnCellTypeNotify(2, 3, 4, 53, 1)")}));
}

TEST(SGCtrl, SheetTabsArePassedToTheTabBar) {
  RecordingGrid grid;
  EXPECT_EQ(grid.AddTab(QStringLiteral("一"), 10), 0);
  EXPECT_EQ(grid.AddTab(QStringLiteral("二"), 20), 0);
  // Tabs are addressed by id. Inserting id 5 at position 0 leaves the order 5, 10, 20, so id 20 is
  // at position 2 and id 10 at position 1.
  EXPECT_EQ(grid.InsertTab(0, QStringLiteral("零"), 5), 0);
  EXPECT_EQ(grid.TabBar()->GetTabCount(), 3);
  EXPECT_EQ(grid.SetCurrentTab(20), 0);
  EXPECT_EQ(grid.GetCurrentTab(), 2);
  EXPECT_EQ(grid.Calls(QStringLiteral("OnSheetTabSelected")),
            QStringList({QStringLiteral("OnSheetTabSelected(20)")}));
  EXPECT_EQ(grid.SetCurrentTab(99), 1);
  EXPECT_EQ(grid.SetTabBackColor(10, Qt::red), 0);
  EXPECT_EQ(grid.TabBar()->GetTabBackColor(1), QColor(Qt::red));
  EXPECT_EQ(grid.SetTabTextColor(99, Qt::red), 1);
  // Deleting id 5 shifts the current tab from position 2 to 1. Deleting it again is refused.
  EXPECT_EQ(grid.DeleteTab(5), 0);
  EXPECT_EQ(grid.GetCurrentTab(), 1);
  EXPECT_EQ(grid.DeleteTab(5), 1);
  // Two tabs remain, so this loop fills the bar to kMaxTabs and the next add is refused.
  for (int i = 2; i < CSGTab::kMaxTabs; ++i) ASSERT_EQ(grid.AddTab(QString::number(i), i), 0);
  EXPECT_EQ(grid.AddTab(QStringLiteral("full"), 1000), 1);
}

TEST(SGCtrl, DefaultNotificationAnswers) {
  RecordingGrid grid;
  QString hint;
  // The default hint names the column and row, and the call returns 1.
  EXPECT_EQ(grid.GetHintText(3, 12, 1, &hint), 1);
  EXPECT_EQ(hint, QStringLiteral("Col:3 Row:12"));
  CSGCell a, b, none;
  a.SetText(QStringLiteral("a"));
  b.SetText(QStringLiteral("b"));
  // Mode 0 orders "a" before "b" and before an empty cell. Mode 2 reverses both results. A null
  // cell compares after a real one, and two nulls compare equal.
  EXPECT_EQ(grid.CompareCells(&a, &b, 0), -1);
  EXPECT_EQ(grid.CompareCells(&a, &b, 2), 1);
  EXPECT_EQ(grid.CompareCells(&a, &none, 0), -1);
  EXPECT_EQ(grid.CompareCells(&a, &none, 2), 1);
  CSGCell x, y;
  x.SetNumber(2.5);
  y.SetNumber(2.5);
  EXPECT_EQ(grid.CompareCells(&x, &y, 0), 0);
  EXPECT_EQ(grid.CompareCells(nullptr, &y, 0), 1);
  EXPECT_EQ(grid.CompareCells(nullptr, nullptr, 0), 0);
}

}  // namespace

namespace {

TEST(SGCtrl, TheDefaultFocusFrameIsADottedLineInsideTheCell) {
  CSGCtrl grid;
  QImage image(40, 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  QRect rect(10, 10, 20, 20);
  {
    QPainter painter(&image);
    grid.DrawCellFocusRect(&painter, &rect);
  }
  // The rectangle is shrunk by one pixel at the right and bottom, so the frame runs from 10 to 28.
  EXPECT_EQ(rect, QRect(10, 10, 19, 19));
  int dark = 0;
  // The 19 pixels of the top edge alternate, so 9 or 10 of them are black.
  for (int x = 10; x <= 28; ++x) dark += image.pixelColor(x, 10) == QColor(Qt::black) ? 1 : 0;
  // Every other pixel along the top edge, nothing outside the frame or inside it.
  EXPECT_GE(dark, 9);
  EXPECT_LE(dark, 10);
  EXPECT_NE(image.pixelColor(10, 10), image.pixelColor(11, 10));
  for (const QPoint& p : {QPoint(29, 10), QPoint(10, 29), QPoint(20, 20), QPoint(9, 9)})
    EXPECT_EQ(image.pixelColor(p), QColor(Qt::white)) << p.x() << ',' << p.y();
  EXPECT_EQ(image.pixelColor(28, 20) == QColor(Qt::black) ||
                image.pixelColor(28, 21) == QColor(Qt::black),
            true);
}

// Memory running out while a control makes its windows leaves it flagged, without windows, and
// safe to show, paint, resize and delete.
TEST(SGCtrl, AControlWhosePartsCouldNotBeMadeSaysSoAndStaysInert) {
  {
    CSGCtrl whole;
    EXPECT_EQ(whole.GetConstructionFailed(), 0);
  }
  // Static, so the capture-free probe lambda can read it. ProbeOff clears the probe when the
  // test's scope ends.
  static int fail_at = 0;
  struct ProbeOff {
    ~ProbeOff() { CSGCtrl::SetPartProbe(nullptr); }
  } probe_off;
  CSGCtrl::SetPartProbe([](int part) {
    if (part == fail_at) throw std::bad_alloc();
  });
  // Construction is made to fail at probe points 0, 5 and 11. Each failed control must report it,
  // refuse CreateGrid, have no child widgets, and survive show, resize, grab and delete.
  for (int part : {0, 5, 11}) {
    fail_at = part;
    QWidget host;
    host.resize(300, 200);
    auto* grid = new CSGCtrl(&host);
    EXPECT_EQ(grid->GetConstructionFailed(), 1) << part;
    EXPECT_EQ(grid->CreateGrid(Qt::Widget, QRect(0, 0, 200, 100), &host, 1), 0) << part;
    EXPECT_TRUE(grid->findChildren<QWidget*>().isEmpty()) << part;
    host.show();
    grid->setGeometry(10, 10, 250, 150);
    grid->show();
    grid->grab();
    delete grid;
  }
}

// A control whose help ids name the section and the cell (none for column 0 of the cells and
// for the corner), and which records the help it is asked to show.
class HelpGrid : public RecordingGrid {
 public:
  // Help ids encode section * 1000 + (col + 1) * 10 + (row + 1). For example, cell (2, 1) in
  // section 1 gives 1000 + 30 + 2 = 1032.
  QStringList shown;
  int GetContextHelpId(int col, int row, int section) override {
    if ((section == 1 && col == 0) || section == 4) return 0;
    return section * 1000 + (col + 1) * 10 + (row + 1);
  }
  void ShowContextHelp(int helpId) override { shown << QString::number(helpId); }
};

TEST(SGCtrl, HelpGoesToTheApplicationForTheCellItWasAskedOn) {
  QWidget host;
  HelpGrid grid;
  grid.CreateGrid(Qt::Widget, QRect(0, 0, 400, 300), &host, 1);
  grid.SetNumberCols(3);
  grid.SetNumberRows(40);
  host.show();
  const auto what_this = [](QWidget* widget, const QPoint& at) {
    QHelpEvent event(QEvent::WhatsThis, at, widget->mapToGlobal(at));
    QCoreApplication::sendEvent(widget, &event);
  };
  // F1 on the cells: the current cell's help, none for a cell without a help id.
  grid.GotoCell(1, 2);
  gridtest::Key(grid.GridWindow(), Qt::Key_F1);
  grid.GotoCell(0, 2);
  gridtest::Key(grid.GridWindow(), Qt::Key_F1);
  EXPECT_EQ(grid.shown, QStringList({QStringLiteral("1023")}));
  // What's This: the cell under the click on the cells and headings, the current cell on the
  // bars; the headings and the corner ask help even without an id.
  grid.shown.clear();
  // Three pixels inside column 2 and row 1. The heading case yields 2020 (column 1, row -1), and
  // the bars use current cell (0, 2): 6013 and 7013. The corner shows 0.
  const int x2 = grid.GetColWidth(0) + grid.GetColWidth(1) + 3;
  what_this(grid.GridWindow(), QPoint(x2, grid.GetRowHeight(0) + 3));  // cell (2, 1)
  what_this(grid.GridWindow(), QPoint(3, 3));                          // cell (0, 0): no id
  what_this(grid.TopHeading(), QPoint(grid.GetColWidth(0) + 3, 3));    // heading of column 1
  what_this(grid.CornerButton(), QPoint(2, 2));
  what_this(grid.VScrollBar(), QPoint(3, 3));
  what_this(grid.TabBar(), QPoint(3, 3));
  EXPECT_EQ(grid.shown,
            QStringList({QStringLiteral("1032"), QStringLiteral("2020"), QStringLiteral("0"),
                         QStringLiteral("6013"), QStringLiteral("7013")}));
}

}  // namespace
