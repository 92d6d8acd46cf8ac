#include "grid/ctrl/SGScrollBars.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>

#include "GridTestSupport.h"
#include "grid/ctrl/SGHint.h"
#include "grid/sheet/SGGridInfo.h"

namespace {

using gridtest::RecordingGrid;

// A created control whose cell area is 300 wide, with `cols` columns of 75.
struct BarGrid {
  explicit BarGrid(int cols) {
    CSGGridInfo* s = grid.GetGridInfo();
    s->vscroll_width = 16;
    s->hscroll_height = 16;
    s->num_cols = cols;
    s->cols.resize(cols);
    for (int c = 0; c < cols; ++c) s->cols[c].data_col = c;
    s->num_rows = 50;
    host.resize(800, 600);
    host.show();
    grid.CreateGrid(Qt::Widget, QRect(0, 0, 40 + 300 + 16, 20 + 200 + 16), &host, 1);
    bar = grid.HScrollBar();
    vbar = grid.VScrollBar();
    grid.log.clear();
  }
  CSGGridInfo* Sheet() { return grid.GetGridInfo(); }
  // The view moves as a settled move leaves it, and the bar follows.
  void View(int left) {
    Sheet()->last_left_col = Sheet()->left_col;
    Sheet()->left_col = left;
    bar->Update();
    Sheet()->last_left_col = left;
  }
  QWidget host;
  RecordingGrid grid;
  CSGHScroll* bar = nullptr;
  CSGVScroll* vbar = nullptr;
};

TEST(SGHScroll, RangePageAndPositionFollowTheView) {
  BarGrid g(10);
  ASSERT_EQ(g.Sheet()->grid_width, 300);
  g.Sheet()->max_left_col = 6;
  g.bar->Update();
  EXPECT_EQ(g.bar->RangeMin(), 0);
  EXPECT_EQ(g.bar->RangeMax(), 9);
  EXPECT_EQ(g.bar->Page(), 4);
  // The Qt bar's thumb runs over the first columns the view can start at.
  EXPECT_EQ(g.bar->maximum(), 6);
  EXPECT_EQ(g.bar->pageStep(), 4);
  g.View(3);
  EXPECT_EQ(g.bar->value(), 3);
  EXPECT_EQ(g.grid.Calls(QStringLiteral("OnViewScrolled")),
            QStringList{QStringLiteral("OnViewScrolled(5, 0, 3)")});
}

TEST(SGHScroll, LockedColumnsComeOffThePosition) {
  BarGrid g(10);
  g.Sheet()->locked_cols = 2;
  g.Sheet()->locked_width = 150;
  g.Sheet()->max_left_col = 8;
  g.Sheet()->left_col = g.Sheet()->last_left_col = 2;
  g.bar->Update();
  EXPECT_EQ(g.bar->Page(), 2);
  EXPECT_EQ(g.bar->RangeMax(), 7);
  g.View(5);
  EXPECT_EQ(g.bar->value(), 3);
}

TEST(SGHScroll, TheThumbDraggedInModeZeroMovesNothingUntilReleased) {
  BarGrid g(10);
  g.Sheet()->max_left_col = 6;
  g.bar->Update();
  g.bar->OnScroll(5, 3);
  EXPECT_EQ(g.bar->DragCol(), 3);
  EXPECT_EQ(g.Sheet()->left_col, 0);
  EXPECT_TRUE(g.grid.Calls(QStringLiteral("CanMoveView")).isEmpty());
  EXPECT_EQ(g.Sheet()->selection_gesture, 0);
  // Released, the view goes there; in mode 1 it follows the thumb at once.
  g.bar->OnScroll(4, 3);
  EXPECT_EQ(g.grid.GetLeftCol(), 3);
  g.grid.SetHScrollMode(1);
  g.bar->OnScroll(5, 5);
  EXPECT_EQ(g.grid.GetLeftCol(), 5);
}

TEST(SGHScroll, TheThumbDraggedWithHintsShowsTheColumnAboveTheBar) {
  BarGrid g(10);
  g.Sheet()->max_left_col = 6;
  g.grid.EnableHScrollHints(1);
  g.bar->Update();
  g.bar->OnScroll(5, 3);
  CSGHint* hint = g.grid.HintWindow();
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->isVisible());
  EXPECT_EQ(g.grid.Calls(QStringLiteral("GetHScrollHintText")).size(), 1);
  // Its bottom is just above the bar.
  EXPECT_EQ(g.grid.mapFromGlobal(hint->geometry().bottomLeft()).y(), g.bar->geometry().top() - 2);
  g.bar->OnScroll(4, 3);
  EXPECT_FALSE(hint->isVisible());
}

TEST(SGVScroll, RangeFromTheLockedRowsAndAtLeastOnePixelRows) {
  BarGrid g(10);
  g.Sheet()->max_top_row = 40;
  g.Sheet()->locked_rows = 1;
  g.vbar->Update();
  EXPECT_EQ(g.vbar->RangeMin(), 1);
  EXPECT_EQ(g.vbar->Page(), 10);
  EXPECT_EQ(g.vbar->RangeMax(), 49);
  // A default row height of 0 becomes 1 before it divides.
  g.Sheet()->def_row_height = 0;
  g.Sheet()->max_top_row = 41;
  g.vbar->Update();
  EXPECT_EQ(g.Sheet()->def_row_height, 1);
  EXPECT_EQ(g.vbar->Page(), 200);
  // Mode 2: three positions, the thumb in the middle.
  g.grid.SetVScrollMode(2);
  EXPECT_EQ(g.vbar->RangeMax(), 2);
  EXPECT_EQ(g.vbar->value(), 1);
}

// Every menu that opens while it lives, as "control" for the grid's own and "other" for any
// other; another menu is shut as soon as it shows, as a user would, ending its event loop.
class MenuWatch : public QObject {
 public:
  explicit MenuWatch(QMenu* own) : own_(own) { qApp->installEventFilter(this); }
  ~MenuWatch() override { qApp->removeEventFilter(this); }
  QStringList opened;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* menu = qobject_cast<QMenu*>(watched);
    if (!menu || event->type() != QEvent::Show) return false;
    opened << (menu == own_ ? QStringLiteral("control") : QStringLiteral("other"));
    if (menu != own_) QTimer::singleShot(0, menu, &QMenu::close);
    return false;
  }

 private:
  QMenu* own_;
};

// A right press on a scroll bar as the window system delivers it: the press, then at once the
// context-menu request, then the release.
void RightPress(QWidget* bar, const QPoint& at) {
  gridtest::Press(bar, at, Qt::RightButton);
  QContextMenuEvent request(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
  QCoreApplication::sendEvent(bar, &request);
  gridtest::Release(bar, at, Qt::RightButton);
}

TEST(SGScrollBars, RightPressOpensOneMenu) {
  BarGrid g(10);
  g.Sheet()->max_left_col = 6;
  g.Sheet()->max_top_row = 40;
  g.bar->Update();
  g.vbar->Update();
  g.grid.AddMenuItem(1000, QStringLiteral("复制"));
  struct Case {
    QScrollBar* bar;
    int section;
  };
  for (const Case& c : {Case{g.bar, 5}, Case{g.vbar, 6}}) {
    SCOPED_TRACE(c.section);
    const QPoint middle = c.bar->rect().center();
    // With the pop-up menu on: the control's menu for the bar's section, and no other.
    g.grid.EnableMenu(1);
    g.grid.log.clear();
    {
      MenuWatch watch(g.grid.GetPopupMenu());
      RightPress(c.bar, middle);
      EXPECT_EQ(watch.opened, QStringList{QStringLiteral("control")});
    }
    EXPECT_EQ(g.grid.Calls(QStringLiteral("CanShowMenu")),
              QStringList{QStringLiteral("CanShowMenu(0, 0, %1)").arg(c.section)});
    g.grid.GetPopupMenu()->close();
    // With it off the bar keeps its own menu.
    g.grid.EnableMenu(0);
    MenuWatch watch(g.grid.GetPopupMenu());
    RightPress(c.bar, middle);
    EXPECT_EQ(watch.opened, QStringList{QStringLiteral("other")});
  }
}

}  // namespace
