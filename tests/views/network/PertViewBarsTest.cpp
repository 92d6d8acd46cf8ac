// The network view in the bar network form, driven by synthetic mouse events on its viewport:
// a bar moved three days later and a finish edge stretched, each one undo step that marks the
// plan modified; a drag released where it was pressed leaving the work as it was; the hover
// cursors at a bar's ends; the properties call leaving no trace; the fill-pattern pop-up and its
// commands; and the plan saved after a drag reading back with the same schedule.
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "model/elements/PertJob.h"
#include "model/elements/ProgressRecord.h"
#include "model/formats/FormatTable.h"
#include "model/gantt/BarChart.h"
#include "model/gantt/GanttState.h"
#include "model/gantt/GanttTable.h"
#include "views/OffscreenPlanTest.h"
#include "views/network/PatternMenu.h"
#include "views/tools/EditTool.h"

namespace {

constexpr int kBarDay = 1440;

class BarMode : public testsupport::OffscreenPlanTest {
 protected:
  void SetUp() override {
    StartPlan();
    doc.is_vcation = 0;  // every day a working day: durations are plain differences
    // The long work leaves the two short ones six days of float.
    along = plan.Add(1, 3, 10 * kBarDay, 0, 1);
    first = plan.Add(1, 2, 2 * kBarDay, 0, 2);
    second = plan.Add(2, 3, 2 * kBarDay, 0, 2);
    doc.pert_prop->pert_mode = 6;
    doc.ComputeSchedule();
    doc.Relayout();
    doc.NormalizeGanttOrder();
    doc.BuildBarRowList();
    ShowView(1200, 700);
    doc.SetModifiedFlag(false);
  }

  // The page row of a work in the chart.
  int RowOf(const CPertJob* work) const {
    const auto& rows = doc.Gantt().bar_rows;
    for (size_t i = 0; i < rows.size(); ++i)
      if (doc.tasks[static_cast<size_t>(rows[i])] == work) return static_cast<int>(i) + 1;
    ADD_FAILURE() << "work not listed";
    return 0;
  }
  // The bar of a work, client pixels.
  RECT ClientBar(const CPertJob* work) {
    RECT r = gantt::BarChart(doc).GetBarRect(work->compute_start_time, work->compute_stop_time,
                                             RowOf(work));
    view->DocRectToClient(r);
    return r;
  }
  // The client point `units` diagram units right of a client point.
  POINT Right(POINT client, int units) const {
    POINT d = client;
    view->ClientToDoc(d);
    d.x += units;
    view->DocToClient(d);
    return POINT{d.x, client.y};
  }
  // A left drag from `from` through each point in turn, released at the last.
  void Drag(POINT from, std::initializer_list<POINT> through) {
    SendMouse(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    SendMouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    POINT last = from;
    for (const POINT& p : through) {
      SendMouse(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
      last = p;
    }
    SendMouse(QEvent::MouseButtonRelease, last, Qt::LeftButton, Qt::NoButton);
  }
  // What a drag may change of a work.
  static std::array<int, 5> Times(const CPertJob* w) {
    return {w->compute_start_time, w->compute_stop_time, w->plan_start_time, w->plan_stop_time,
            w->duration};
  }

  CPertJob* along = nullptr;
  CPertJob* first = nullptr;
  CPertJob* second = nullptr;
};

TEST_F(BarMode, ABarMovedThreeDaysLaterIsOneUndoStep) {
  const RECT bar = ClientBar(first);
  ASSERT_GT(bar.right - bar.left, 20);
  const POINT middle{(bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2};
  const auto before = Times(first);
  // Three steps of one day each (17 units a day).
  Drag(middle, {Right(middle, 17), Right(middle, 34), Right(middle, 51)});
  EXPECT_EQ(doc.CurrentWork(), first);
  EXPECT_EQ(first->plan_start_time, 3 * kBarDay);
  EXPECT_EQ(first->plan_stop_time, 5 * kBarDay);
  EXPECT_EQ(first->compute_start_time, 3 * kBarDay);
  EXPECT_EQ(first->duration, 2 * kBarDay);
  // The next work follows.
  EXPECT_EQ(second->compute_start_time, 5 * kBarDay);
  EXPECT_EQ(doc.Gantt().bar_drag, 0);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(view->undo_stack().undo_count(), 1);
  view->OnUndo();
  EXPECT_EQ(Times(doc.tasks[2]), before);
  EXPECT_EQ(doc.tasks[3]->compute_start_time, 2 * kBarDay);
}

// A drag step asks to repaint only what it changed: the window painted before the step, with
// that region painted again, shows what a whole paint after the step shows.
TEST_F(BarMode, ADragStepRepaintsWhatItChangedAndLeavesNothingBehind) {
  const RECT bar = ClientBar(first);
  const POINT edge{bar.right, (bar.top + bar.bottom) / 2};
  QImage window(view->viewport()->size(), QImage::Format_RGB32);
  const auto paint = [this](QImage& image, const QRect& area) {
    QPainter painter(&image);
    view->PaintClient(painter, area);
  };
  paint(window, window.rect());
  SendMouse(QEvent::MouseMove, edge, Qt::NoButton, Qt::NoButton);
  SendMouse(QEvent::MouseButtonPress, edge, Qt::LeftButton, Qt::LeftButton);
  paint(window, window.rect());
  const long long pixels = static_cast<long long>(window.width()) * window.height();
  // 17 units a day: three days later, one back, two more.
  for (const int units : {51, 34, 68}) {
    SendMouse(QEvent::MouseMove, Right(edge, units), Qt::NoButton, Qt::LeftButton);
    const QRegion region = view->LastBarStepRegion();
    long long repainted = 0;
    for (const QRect& r : region) {
      repainted += static_cast<long long>(r.width()) * r.height();
      paint(window, r);
    }
    EXPECT_GT(repainted, 0) << units;
    EXPECT_LT(repainted, pixels / 2) << units;
    QImage whole(window.size(), QImage::Format_RGB32);
    paint(whole, whole.rect());
    EXPECT_TRUE(window == whole) << units;
  }
  SendMouse(QEvent::MouseButtonRelease, Right(edge, 68), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(first->duration, 6 * kBarDay);
}

TEST_F(BarMode, AStretchedFinishEdgeLengthensTheWork) {
  const RECT bar = ClientBar(second);
  const POINT edge{bar.right, (bar.top + bar.bottom) / 2};
  // A few pixels above or below the bar the drag still keeps to the pressed bar's band.
  Drag(edge, {Right(edge, 20), POINT{Right(edge, 34).x, bar.top - 40}});
  EXPECT_EQ(second->compute_start_time, 2 * kBarDay);
  EXPECT_EQ(second->plan_stop_time, 6 * kBarDay);
  EXPECT_EQ(second->duration, 4 * kBarDay);
  EXPECT_EQ(view->undo_stack().undo_count(), 1);
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(BarMode, ADragReleasedWhereItWasPressedLeavesTheWorkAsItWas) {
  // Plan times off the whole day, which a release elsewhere would round.
  first->plan_start_time = 100;
  doc.ComputeSchedule();
  doc.Relayout();
  const auto before = Times(first);
  const auto after = Times(second);
  const RECT bar = ClientBar(first);
  const POINT middle{(bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2};
  Drag(middle, {Right(middle, 17), Right(middle, 40), middle});
  EXPECT_EQ(Times(first), before);
  EXPECT_EQ(Times(second), after);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_FALSE(view->CanUndo());
  EXPECT_EQ(doc.Gantt().bar_drag, 0);
}

// A finished work's bar stands on its actual times, a day later than planned: a drag along it
// moves nothing, leaves its plan times as they were and keeps no undo step.
TEST_F(BarMode, DraggingAFinishedWorksBarChangesNothing) {
  ProgressRecord report;
  report.feedback_time = 4 * kBarDay;
  report.real_start_time = kBarDay;
  report.real_stop_time = 3 * kBarDay;
  doc.current_time = doc.time_base().gczero_time + 4 * 86400;
  first->InsertProgressRecord(report);
  first->RefreshActuals();
  first->job_status = 1;
  doc.ComputeSchedule();
  doc.Relayout();
  Paint();
  doc.SetModifiedFlag(false);
  ASSERT_EQ(first->compute_start_time, kBarDay);
  const auto before = Times(first);
  const RECT bar = ClientBar(first);
  const POINT middle{(bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2};
  Drag(middle, {Right(middle, 17), Right(middle, 51)});
  EXPECT_EQ(Times(first), before);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_FALSE(view->CanUndo());
  EXPECT_EQ(doc.Gantt().bar_drag, 0);
}

// A drag pressed on a work's row beside its bar (selecting the work) moves no bar: its release
// leaves the work as it was, with plan times off the whole day that a bar's release would round,
// and takes no undo step.
TEST_F(BarMode, ADragPressedBesideTheBarsLeavesTheWorkAsItWas) {
  first->plan_start_time = 100;
  doc.ComputeSchedule();
  doc.Relayout();
  const auto before = Times(first);
  const RECT bar = ClientBar(first);
  const POINT beside{bar.right + 40, (bar.top + bar.bottom) / 2};
  Drag(beside, {Right(beside, 17), Right(beside, 40)});
  ASSERT_EQ(doc.CurrentWork(), first);
  EXPECT_EQ(Times(first), before);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_FALSE(view->CanUndo());
}

// The bar form shows nothing of the network layout: the steps of a drag compute the schedule
// the chart follows and leave the layout to the release, which lays the plan out once, as a
// relayout of the plan as it then stands does.
TEST_F(BarMode, ADragLaysTheNetworkOutOnceAtItsRelease) {
  const RECT bar = ClientBar(first);
  const POINT middle{(bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2};
  const int layouts = doc.layout_generation;
  SendMouse(QEvent::MouseMove, middle, Qt::NoButton, Qt::NoButton);
  SendMouse(QEvent::MouseButtonPress, middle, Qt::LeftButton, Qt::LeftButton);
  for (const int units : {17, 34, 51})
    SendMouse(QEvent::MouseMove, Right(middle, units), Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(second->compute_start_time, 5 * kBarDay);
  EXPECT_EQ(doc.layout_generation, layouts);
  SendMouse(QEvent::MouseButtonRelease, Right(middle, 51), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(doc.layout_generation, layouts + 1);
  const auto layout = [this] {
    std::vector<std::array<int, 5>> out;
    for (size_t k = 1; k < doc.dots.size(); ++k)
      out.push_back({doc.dots[k]->row, doc.dots[k]->x, 0, 0, 0});
    for (size_t i = 1; i < doc.tasks.size(); ++i) {
      const RECT& r = doc.tasks[i]->position;
      out.push_back({doc.tasks[i]->pert_row, r.left, r.top, r.right, r.bottom});
    }
    return out;
  };
  const auto released = layout();
  doc.Relayout();
  EXPECT_EQ(layout(), released);
}

TEST_F(BarMode, HoverShowsWhatADragWouldDo) {
  const RECT bar = ClientBar(second);
  const int y = (bar.top + bar.bottom) / 2;
  static constexpr struct {
    int dx;  // from the bar's left end, or its right end for `right`
    bool right;
    gantt::BarDragMode mode;
    int cursor;
  } kCases[] = {
      {0, false, gantt::BarDragMode::kStartEdge, toolcursor::kBarStartEdge},
      {10, false, gantt::BarDragMode::kMove, toolcursor::kHand},
      {0, true, gantt::BarDragMode::kFinishEdge, toolcursor::kBarFinishEdge},
      {30, true, gantt::BarDragMode::kNone, toolcursor::kArrow},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.dx);
    SendMouse(QEvent::MouseMove, POINT{(c.right ? bar.right : bar.left) + c.dx, y}, Qt::NoButton,
              Qt::NoButton);
    EXPECT_EQ(view->bar_drag_mode(), c.mode);
    EXPECT_EQ(view->tool_cursor(), c.cursor);
  }
  EXPECT_FALSE(view->BarDragging());
}

TEST_F(BarMode, ThePropertiesCallLeavesNoTrace) {
  const RECT bar = ClientBar(first);
  const POINT middle{(bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2};
  SendMouse(QEvent::MouseButtonDblClick, middle, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(doc.CurrentWork(), first);
  SendMouse(QEvent::MouseButtonPress, middle, Qt::RightButton, Qt::RightButton);
  SendMouse(QEvent::MouseButtonRelease, middle, Qt::RightButton, Qt::NoButton);
  EXPECT_FALSE(view->CanUndo());
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(BarMode, FillPatternsFromThePopUp) {
  const RECT bar = ClientBar(second);
  const POINT middle{(bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2};
  SendMouse(QEvent::MouseMove, middle, Qt::NoButton, Qt::NoButton);
  const QPoint at(middle.x, middle.y);
  QContextMenuEvent menu(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
  QApplication::sendEvent(view->viewport(), &menu);
  ASSERT_NE(view->pattern_menu(), nullptr);
  EXPECT_TRUE(view->pattern_menu()->isVisible());
  ASSERT_EQ(view->pattern_menu()->actions().size(), 7);
  EXPECT_EQ(CPatternMenu::PatternOf(view->pattern_menu()->actions()[0]), CPatternMenu::kSolid);
  view->pattern_menu()->close();

  // Only the pattern ids are the view's.
  EXPECT_FALSE(view->OnPatternCommand(CPertView::kUndoCommand));
  EXPECT_FALSE(view->OnPatternCommand(137));
  EXPECT_FALSE(view->CanUndo());
  static constexpr struct {
    int id;
    std::uint32_t style;
    std::uint32_t hatch;
  } kCases[] = {
      {CPertView::kPatternBackDiagonal, 2, 3},    {CPertView::kPatternSolid, 0, 0},
      {CPertView::kPatternCross, 2, 4},           {CPertView::kPatternDiagonalCross, 2, 5},
      {CPertView::kPatternForwardDiagonal, 2, 2}, {CPertView::kPatternHorizontal, 2, 0},
      {CPertView::kPatternVertical, 2, 1},
  };
  int steps = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id);
    doc.SetModifiedFlag(false);
    ASSERT_TRUE(view->OnPatternCommand(c.id));
    EXPECT_EQ(second->bar_type.color, 0x000000FFu);
    EXPECT_EQ(second->bar_type.brush.lbColor, 0x000000FFu);
    EXPECT_EQ(second->bar_type.brush.lbStyle, c.style);
    EXPECT_EQ(second->bar_type.brush.lbHatch, c.hatch);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(view->undo_stack().undo_count(), ++steps);
  }
  // The same fill again is no change.
  doc.SetModifiedFlag(false);
  ASSERT_TRUE(view->OnPatternCommand(CPertView::kPatternVertical));
  EXPECT_EQ(view->undo_stack().undo_count(), steps);
  EXPECT_FALSE(doc.IsModified());
}

// The row views' notice moves the chart's row highlight to the current work's row; a notice
// for every row repaints them all and leaves it where it is.
TEST_F(BarMode, TheRowNoticeMovesTheRowHighlightToTheCurrentWork) {
  EXPECT_EQ(view->RowHighlight(), 0);
  doc.SetCurrentWork(second);
  doc.NotifyRowViews(0, true, true);
  EXPECT_EQ(view->RowHighlight(), RowOf(second));
  doc.SetCurrentWork(first);
  doc.NotifyRowViews(0, false, true);
  EXPECT_EQ(view->RowHighlight(), RowOf(first));
  doc.NotifyRowViews(gantt::kAllRows, true, true);
  EXPECT_EQ(view->RowHighlight(), RowOf(first));
  EXPECT_TRUE(view->MoveRowHighlight(RowOf(along) - 1));
  EXPECT_EQ(view->RowHighlight(), RowOf(along));
}

TEST_F(BarMode, APlanSavedAfterADragReadsBackTheSame) {
  const RECT bar = ClientBar(first);
  const POINT middle{(bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2};
  Drag(middle, {Right(middle, 9), Right(middle, 30)});
  ASSERT_NE(first->compute_start_time, 0);
  QTemporaryDir dir;
  const QString path = dir.filePath("plan.ndx");
  ASSERT_TRUE(doc.OnSaveDocument(path));
  CPertDoc back;
  ASSERT_TRUE(formats::ReadPlanFile(back, path));
  back.ComputeSchedule();
  auto times = [](const CPertDoc& d) {
    std::map<int, std::array<int, 6>> byId;
    for (size_t i = 1; i < d.tasks.size(); ++i) {
      const CPertJob* w = d.tasks[i];
      byId[w->id] = {w->duration,        w->compute_start_time, w->compute_stop_time,
                     w->plan_start_time, w->plan_stop_time,     w->gantt_order};
    }
    return byId;
  };
  EXPECT_EQ(times(back), times(doc));
}

}  // namespace

// The storage of the next undo snapshot is prepared after a paint, while the planner looks at
// the plan: ready for a drag's first step, which takes the drag's undo step; not between the
// steps after it, which take none; again after the release.
TEST_F(BarMode, TheUndoStorageIsReadyForADragAndPreparedAgainAfterItsRelease) {
  const auto paintAndIdle = [this] {
    view->viewport()->repaint();
    QCoreApplication::processEvents();
  };
  const RECT bar = ClientBar(first);
  const POINT middle{(bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2};
  SendMouse(QEvent::MouseMove, middle, Qt::NoButton, Qt::NoButton);
  SendMouse(QEvent::MouseButtonPress, middle, Qt::LeftButton, Qt::LeftButton);
  paintAndIdle();
  EXPECT_FALSE(view->undo_stack().NeedsStorage());
  for (const int units : {17, 34}) {
    SendMouse(QEvent::MouseMove, Right(middle, units), Qt::NoButton, Qt::LeftButton);
    paintAndIdle();
    EXPECT_TRUE(view->undo_stack().NeedsStorage()) << units;
  }
  SendMouse(QEvent::MouseButtonRelease, Right(middle, 34), Qt::LeftButton, Qt::NoButton);
  paintAndIdle();
  EXPECT_FALSE(view->undo_stack().NeedsStorage());
  EXPECT_EQ(view->undo_stack().undo_count(), 1);
  EXPECT_EQ(first->plan_start_time, 2 * kBarDay);
}

// The rest-day columns over a whole window of bars are blended in stripes of rows by several
// threads at once: the window painted whole shows what it shows painted in parts too small to
// be split, each blended at once.
class BarModeRestDays : public testsupport::OffscreenPlanTest {};

TEST_F(BarModeRestDays, RestDaysBlendedInStripesShowWhatOneBlendShows) {
  StartPlan();
  // A chain of works, one a row, down more than the window, over weekends.
  constexpr int kWorks = 70;
  for (int k = 0; k < kWorks; ++k) plan.Add(1 + k, 2 + k, 2 * kBarDay, 0, 1);
  std::vector<int> weekends;
  for (int week = 0; week < 30; ++week)
    weekends.insert(weekends.end(), {7 * week + 5, 7 * week + 6});
  plan.SetRestDays(weekends);
  doc.pert_prop->pert_mode = 6;
  doc.ComputeSchedule();
  doc.Relayout();
  doc.NormalizeGanttOrder();
  doc.BuildBarRowList();
  ShowView(1600, 1000);
  const auto paint = [this](QImage& image, const QRect& area) {
    QPainter painter(&image);
    view->PaintClient(painter, area);
  };
  QImage whole(view->viewport()->size(), QImage::Format_RGB32);
  paint(whole, whole.rect());
  QImage parts(whole.size(), QImage::Format_RGB32);
  parts.fill(Qt::black);
  for (int top = 0; top < parts.height(); top += 50) paint(parts, QRect(0, top, parts.width(), 50));
  EXPECT_TRUE(whole == parts);
}
