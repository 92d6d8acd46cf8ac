#include "grid/ctrl/SGTab.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <functional>

#include "GridTestSupport.h"
#include "grid/ctrl/SGHint.h"
#include "grid/ctrl/SGScrollBars.h"
#include "grid/sheet/SGGridInfo.h"

namespace {

using gridtest::RecordingGrid;

// A control 300 x 200 in a host window, whose ten columns do not fit, so that its sheet-tab bar
// keeps the width given and shares the bottom line with the horizontal scroll bar.
struct TabbedGrid {
  explicit TabbedGrid(int tabWidth = 150) {
    CSGGridInfo* sheet = grid.GetGridInfo();
    sheet->vscroll_width = 16;
    sheet->hscroll_height = 16;
    sheet->num_cols = 10;
    sheet->cols.resize(10);
    grid.SetTabWidth(tabWidth);
    host.resize(400, 300);
    host.show();
    grid.CreateGrid(Qt::Widget, QRect(0, 0, 300, 200), &host, 1);
    grid.log.clear();
  }
  CSGTab* Bar() { return grid.TabBar(); }
  QWidget host;
  RecordingGrid grid;
};

// The IDs of the bar's tabs, left to right, and the ID of the current one.
QString TabIds(const CSGTab& bar) {
  QStringList ids;
  for (int i = 0; i < bar.GetTabCount(); ++i) ids << QString::number(bar.GetTabID(i));
  return ids.join(u' ') + QStringLiteral(" / ") +
         QString::number(bar.GetTabID(bar.GetCurrentTab()));
}

TEST(SGTab, AddInsertAndDeleteKeepTheCurrentTabWhereItBelongs) {
  CSGTab bar;
  for (long id : {10, 20, 30}) ASSERT_EQ(bar.AddTab(QStringLiteral("T%1").arg(id), id), 0);
  EXPECT_EQ(TabIds(bar), QStringLiteral("10 20 30 / 10"));
  ASSERT_EQ(bar.SetCurrentTab(20), 0);

  struct Step {
    const char* what;
    std::function<int()> op;
    int result;
    const char* after;
  };
  const Step steps[] = {
      {"delete after the current", [&] { return bar.DeleteTab(30); }, 0, "10 20 / 20"},
      {"insert before the current", [&] { return bar.InsertTab(0, QStringLiteral("x"), 5); }, 0,
       "5 10 20 / 20"},
      {"insert at the current", [&] { return bar.InsertTab(2, QStringLiteral("y"), 15); }, 0,
       "5 10 15 20 / 20"},
      {"insert at the end", [&] { return bar.InsertTab(4, QStringLiteral("z"), 25); }, 0,
       "5 10 15 20 25 / 20"},
      {"insert past the end", [&] { return bar.InsertTab(6, QStringLiteral("w"), 99); }, 1,
       "5 10 15 20 25 / 20"},
      {"insert before the start", [&] { return bar.InsertTab(-1, QStringLiteral("w"), 99); }, 1,
       "5 10 15 20 25 / 20"},
      {"delete before the current", [&] { return bar.DeleteTab(10); }, 0, "5 15 20 25 / 20"},
      {"delete the current", [&] { return bar.DeleteTab(20); }, 0, "5 15 25 / 5"},
      {"delete an unknown ID", [&] { return bar.DeleteTab(77); }, 1, "5 15 25 / 5"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    EXPECT_EQ(step.op(), step.result);
    EXPECT_EQ(TabIds(bar), QString::fromLatin1(step.after));
  }
}

TEST(SGTab, TheSixtyFifthTabIsRefused) {
  CSGTab bar;
  for (int i = 0; i < CSGTab::kMaxTabs; ++i) ASSERT_EQ(bar.AddTab(QString::number(i), i), 0);
  EXPECT_EQ(bar.AddTab(QStringLiteral("one too many"), 64), 1);
  EXPECT_EQ(bar.InsertTab(0, QStringLiteral("one too many"), 64), 1);
  EXPECT_EQ(bar.GetTabCount(), 64);
  EXPECT_EQ(bar.GetTabIndex(64), -1);
}

TEST(SGTab, LabelsAndColoursAreFoundByTheirId) {
  CSGTab bar;
  bar.AddTab(QStringLiteral("一"), 7);
  QString label;
  EXPECT_EQ(bar.GetTabLabelByID(7, &label), 0);
  EXPECT_EQ(label, QStringLiteral("一"));
  EXPECT_EQ(bar.GetTabLabelByID(8, &label), 1);
  EXPECT_TRUE(label.isEmpty());
  const int narrow = bar.TabWidthAt(0);
  EXPECT_EQ(narrow, bar.GetTabWidth(QStringLiteral("一")));
  EXPECT_EQ(bar.SetTabName(7, QStringLiteral("一二三四五")), 0);
  EXPECT_GT(bar.TabWidthAt(0), narrow);
  EXPECT_EQ(bar.SetTabName(8, QStringLiteral("x")), 1);
  // A new tab shows black on white while it is current, until the application says otherwise.
  EXPECT_EQ(bar.GetTabBackColor(0), QColor(255, 255, 255));
  EXPECT_EQ(bar.GetTabTextColor(0), QColor(0, 0, 0));
  EXPECT_EQ(bar.SetTabBackColor(7, Qt::yellow), 0);
  EXPECT_EQ(bar.GetTabBackColor(0), QColor(Qt::yellow));
}

TEST(SGTab, ArrowsScrollInStepsOfFiveWithinTheRange) {
  TabbedGrid fixture;
  CSGTab* bar = fixture.Bar();
  ASSERT_EQ(bar->width(), 150);
  for (int i = 0; i < 8; ++i) fixture.grid.AddTab(QStringLiteral("Sheet %1").arg(i), i);
  int sum = 0;
  for (int i = 0; i < 8; ++i) sum += bar->TabWidthAt(i);
  EXPECT_EQ(bar->ScrollRange(), sum + bar->ArrowWidth() - 150 + 20);
  bar->OnHScroll(CSGTab::kScrollLeft);
  EXPECT_EQ(bar->ScrollPos(), 0);
  for (int last = -1; bar->ScrollPos() != last;) {
    last = bar->ScrollPos();
    bar->OnHScroll(CSGTab::kScrollRight);
  }
  EXPECT_EQ(bar->ScrollPos() % 5, 0);
  EXPECT_GE(bar->ScrollPos(), bar->ScrollRange() - 5);
  EXPECT_LT(bar->ScrollPos(), bar->ScrollRange());
  // The arrow buttons of the scroll bar child drive the same steps.
  const int before = bar->ScrollPos();
  bar->Arrows()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(bar->ScrollPos(), before - 5);
  EXPECT_EQ(bar->Arrows()->value(), 1);
}

TEST(SGTab, AClickOnAPartlyHiddenTabSelectsItAndScrollsItIn) {
  TabbedGrid fixture;
  CSGTab* bar = fixture.Bar();
  for (int i = 0; i < 8; ++i) fixture.grid.AddTab(QStringLiteral("Sheet %1").arg(i), 100 + i);
  // The first tab that does not end inside the bar.
  int hidden = 0;
  while (bar->TabLeft(hidden) + bar->TabWidthAt(hidden) + 19 <= bar->width()) ++hidden;
  ASSERT_LT(bar->TabLeft(hidden) + 3, bar->width());
  gridtest::Click(bar, QPoint(bar->TabLeft(hidden) + 3, 8));
  EXPECT_EQ(bar->GetCurrentTab(), hidden);
  EXPECT_GT(bar->ScrollPos(), 0);
  EXPECT_EQ(bar->TabLeft(hidden) + bar->TabWidthAt(hidden) + 19, bar->width());
  EXPECT_EQ(fixture.grid.Calls(QStringLiteral("OnSheetTabSelected")),
            QStringList{QStringLiteral("OnSheetTabSelected(%1)").arg(100 + hidden)});

  // Scrolled to the end, the first visible tab starts left of the arrows' edge; a click on it
  // scrolls it back to 5 pixels right of the arrows.
  for (int i = 0; i < 200; ++i) bar->OnHScroll(CSGTab::kScrollRight);
  const int x = bar->ArrowWidth() + 1;
  const int target = bar->TabAt(x);
  ASSERT_GT(target, 0);
  ASSERT_LT(bar->TabLeft(target), bar->ArrowWidth() + 5);
  fixture.grid.log.clear();
  gridtest::Click(bar, QPoint(x, 8));
  EXPECT_EQ(bar->GetCurrentTab(), target);
  EXPECT_EQ(bar->TabLeft(target), bar->ArrowWidth() + 5);
}

TEST(SGTab, AClickWhereTwoTabsMeetSelectsOneTabOnce) {
  TabbedGrid fixture;
  CSGTab* bar = fixture.Bar();
  for (int i = 0; i < 3; ++i) fixture.grid.AddTab(QStringLiteral("S%1").arg(i), 10 + i);
  const int seam = bar->TabLeft(1) + 1;  // inside tab 1 and within tab 0's slanted edge
  gridtest::Click(bar, QPoint(seam, 8));
  EXPECT_EQ(fixture.grid.Calls(QStringLiteral("OnSheetTabSelected")),
            QStringList{QStringLiteral("OnSheetTabSelected(11)")});
  EXPECT_EQ(bar->GetCurrentTab(), 1);
  // Left of every tab nothing is selected and nothing is reported.
  fixture.grid.log.clear();
  gridtest::Click(bar, QPoint(bar->TabLeft(0) - 1, 8));
  EXPECT_TRUE(fixture.grid.Calls(QStringLiteral("OnSheetTabSelected")).isEmpty());
}

TEST(SGTab, DraggingTheGripSizesTheBarButNotBelowForty) {
  TabbedGrid fixture;
  CSGTab* bar = fixture.Bar();
  fixture.grid.AddTab(QStringLiteral("一"), 1);
  const int grip = bar->width() - 3;
  gridtest::Move(bar, QPoint(grip, 8));
  gridtest::Press(bar, QPoint(grip, 8));
  gridtest::Move(bar, QPoint(200, 8), Qt::LeftButton);
  EXPECT_EQ(fixture.grid.GetGridInfo()->tab_width, 200);
  EXPECT_EQ(bar->width(), 200);
  EXPECT_EQ(fixture.grid.HScrollBar()->geometry().left(), 200);
  gridtest::Move(bar, QPoint(10, 8), Qt::LeftButton);
  gridtest::Release(bar, QPoint(10, 8));
  EXPECT_EQ(fixture.grid.GetGridInfo()->tab_width, 40);
  EXPECT_EQ(bar->width(), 40);
  // Released, moving no longer sizes, and a press on a tab is no drag.
  gridtest::Move(bar, QPoint(30, 8));
  EXPECT_EQ(fixture.grid.GetGridInfo()->tab_width, 40);
  EXPECT_TRUE(fixture.grid.Calls(QStringLiteral("OnSheetTabSelected")).isEmpty());
}

TEST(SGTab, SetCurrentTabScrollsTheTabIntoViewWithoutTellingTheControl) {
  TabbedGrid fixture;
  CSGTab* bar = fixture.Bar();
  for (int i = 0; i < 8; ++i) fixture.grid.AddTab(QStringLiteral("Sheet %1").arg(i), i);
  EXPECT_EQ(bar->SetCurrentTab(7), 0);
  // The last tab shows whole, right of the arrows and inside the bar, whatever its label's width
  // in the face at hand.
  EXPECT_GT(bar->ScrollPos(), 0);
  EXPECT_LE(bar->ScrollPos(), bar->ScrollRange());
  EXPECT_GE(bar->TabLeft(7), bar->ArrowWidth());
  EXPECT_LE(bar->TabLeft(7) + bar->TabWidthAt(7), bar->width());
  EXPECT_EQ(bar->SetCurrentTab(0), 0);
  EXPECT_EQ(bar->ScrollPos(), 0);
  EXPECT_TRUE(fixture.grid.Calls(QStringLiteral("OnSheetTabSelected")).isEmpty());
}

TEST(SGTab, TheCurrentTabIsDrawnInItsOwnColours) {
  TabbedGrid fixture;
  CSGTab* bar = fixture.Bar();
  fixture.grid.AddTab(QStringLiteral("A"), 1);
  fixture.grid.AddTab(QStringLiteral("B"), 2);
  fixture.grid.SetTabBackColor(2, QColor(0, 200, 0));
  bar->SetCurrentTab(2);
  const QImage image = bar->grab().toImage();
  // Points inside each tab's outline, left of its label.
  const QPoint inside_b(bar->TabLeft(1) + 5, 3);
  EXPECT_EQ(image.pixelColor(inside_b), QColor(0, 200, 0));
  const QPoint inside_a(bar->TabLeft(0) + 8, bar->height() - 3);
  EXPECT_EQ(image.pixelColor(inside_a), QApplication::palette().color(QPalette::Button));
  // The grip's black edge.
  EXPECT_EQ(image.pixelColor(bar->width() - 1, 5), QColor(0, 0, 0));
}

// --- the hint window ---

TEST(SGHint, PlacementFollowsTheAlignmentAndStaysInsideTheControl) {
  RecordingGrid grid;
  grid.resize(400, 300);
  CSGHint* hint = grid.HintWindow();
  hint->SetText(QStringLiteral("x"));
  const int h = hint->LineHeight();
  struct Case {
    int align, x, y, width;
    QRect expected;
  };
  const Case cases[] = {
      {CSGHint::kAlignCenter, 300, 50, 100, QRect(250, 50, 100, h)},
      {1, 100, 50, 100, QRect(100, 50, 100, h)},
      {CSGHint::kAlignRight, 300, 50, 100, QRect(200, 50, 100, h)},
      {1, 380, 50, 100, QRect(300, 50, 100, h)},  // clamped at the right edge
      {CSGHint::kAlignCenter, 380, 50, 100, QRect(300, 50, 100, h)},
      {CSGHint::kAlignRight, 60, 50, 100, QRect(0, 50, 100, h)},  // clamped at the left edge
      {CSGHint::kAlignVCenter, 10, 100, 100, QRect(10, 100 - h / 2, 100, h)},
      {CSGHint::kAlignBottom, 10, 100, 100, QRect(10, 100 - h, 100, h)},
      {CSGHint::kAlignBottom, 10, 2, 100, QRect(10, 0, 100, h)},  // clamped at the top
      {1, 10, 299, 100, QRect(10, 300 - h, 100, h)},              // clamped at the bottom
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.align << " at " << c.x << ',' << c.y);
    hint->SetAlign(c.align);
    EXPECT_EQ(hint->HintRect(c.x, c.y, c.width), c.expected);
  }
  // A text wider than the width asked for widens the hint.
  hint->SetAlign(1);
  hint->SetText(QStringLiteral("a rather long hint text"));
  EXPECT_GT(hint->HintRect(0, 0, 10).width(), 10 + 20);
}

TEST(SGHint, ShowingTheHintTakesNeitherFocusNorActivation) {
  QWidget host;
  host.resize(400, 300);
  RecordingGrid grid(&host);
  grid.CreateGrid(Qt::Widget, QRect(0, 0, 400, 300), &host, 1);
  host.show();
  host.activateWindow();
  QApplication::processEvents();
  QWidget* before = QApplication::focusWidget();
  CSGHint* hint = grid.HintWindow();
  hint->SetText(QStringLiteral("行 12"));
  hint->SetAlign(CSGHint::kAlignCenter);
  EXPECT_EQ(hint->MoveHintWindow(200, 100, 60), 0);
  QApplication::processEvents();
  EXPECT_TRUE(hint->isVisible());
  EXPECT_TRUE(hint->windowFlags() & Qt::WindowDoesNotAcceptFocus);
  EXPECT_EQ(QApplication::focusWidget(), before);
  EXPECT_EQ(hint->geometry().topLeft(), grid.mapToGlobal(hint->HintRect(200, 100, 60).topLeft()));
  const QImage image = hint->grab().toImage();
  EXPECT_EQ(image.pixelColor(2, 2), QColor(255, 255, 224));
  hint->Hide();
  EXPECT_FALSE(hint->isVisible());
}

}  // namespace
