// The add tool: its decisions as tables, then the same cases as synthetic mouse messages (explicit
// buttons and keys) sent to the network view's viewport; every edit leaves a plan that the
// document reader takes back with the same schedule.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "common/CountingView.h"
#include "common/PlanBuilder.h"
#include "common/SamplePlan.h"
#include "common/TestSupport.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertJobType.h"
#include "model/formats/FormatTable.h"
#include "model/network/LinkRouting.h"
#include "model/settings/PertProp.h"
#include "views/OffscreenView.h"
#include "views/ViewTexts.h"
#include "views/network/PertView.h"
#include "views/tools/AddEdit.h"
#include "views/tools/AdjustEdit.h"
#include "views/tools/AnnotationState.h"
#include "views/tools/DeleteEdit.h"
#include "views/tools/EditTool.h"
#include "views/tools/ExchangeEdit.h"
#include "views/tools/GroupEdit.h"
#include "views/tools/LinkFigure.h"
#include "views/tools/ModifyEdit.h"
#include "views/tools/PropertySteps.h"
#include "views/tools/RowEdits.h"
#include "views/tools/SelectEdit.h"
#include "views/tools/TimeEdit.h"

namespace {

using namespace addtool;
// Every time below is a count of whole days times D. SnapToDay(720) being D shows that 720 is
// where rounding to a day starts going up.
constexpr int D = kDay;

// ---- decisions ----

struct EmptyCase {
  const char* name;
  // The drag as PlanEmptySpaceDrag reads it. From the rows, the fields are in this order: armed
  // flag, diagram form, whether the network has no works yet, press day, release day, the node
  // released on (-1 for none) and the plan's total time.
  EmptyDragInput in;
  // Whether a work is expected at all. When false, the other expected fields are left unchecked.
  bool add;
  InsertionMode mode;
  // Expected times in the same units as D; -1 stands for a time the new work leaves unset.
  int plan_start, ask_start, duration;
};

// Each row plans one drag without a view. Durations count both end days, so a drag from day 3 to
// day 5 lasts 3 days.
TEST(ViewsAddDecision, EmptySpaceDragTable) {
  // Shorthand for the time-scaled form that most rows use.
  const auto F1 = DiagramForm::kTimeScaledNetwork;
  // Worked rows. A drag from 5 back to 2 starts at day 2 and lasts 4 days. A release at -4 counts
  // as day 0, so 3 to -4 covers days 0-3, which is 4 days and not 8. With a total time of 10 days,
  // the drag from 8 to 12 is the one row expecting ask_start, equal to its planned start 8*D. A
  // release on node 7 gives 10 days whatever the span. An unarmed drag, or any drag in the logic
  // network, plans nothing.
  const EmptyCase cases[] = {
      {"first work, no start",
       {true, F1, true, 3, 5, -1, 0},
       true,
       InsertionMode::kEmptySpace,
       -1,
       -1,
       3 * D},
      {"first work drawn backwards",
       {true, F1, true, 5, 2, -1, 0},
       true,
       InsertionMode::kEmptySpace,
       -1,
       -1,
       4 * D},
      {"day 5 back to day 2",
       {true, F1, false, 5, 2, -1, 100 * D},
       true,
       InsertionMode::kFree,
       2 * D,
       -1,
       4 * D},
      {"left of the start is day 0",
       {true, F1, false, 3, -4, -1, 100 * D},
       true,
       InsertionMode::kFree,
       0,
       -1,
       4 * D},
      {"past the total time asks the start",
       {true, F1, false, 8, 12, -1, 10 * D},
       true,
       InsertionMode::kFree,
       8 * D,
       8 * D,
       5 * D},
      {"released on a work end",
       {true, F1, false, 1, 30, 7, 100 * D},
       true,
       InsertionMode::kFromNode,
       1 * D,
       -1,
       10 * D},
      {"not armed (Ctrl)",
       {false, F1, false, 1, 4, -1, 0},
       false,
       InsertionMode::kNoInsertion,
       -1,
       -1,
       0},
      {"logic network draws nothing",
       {true, DiagramForm::kLogicNetwork, false, 1, 4, -1, 0},
       false,
       InsertionMode::kNoInsertion,
       -1,
       -1,
       0},
      {"floor chart draws",
       {true, DiagramForm::kFloorProgress, false, 1, 1, -1, 100 * D},
       true,
       InsertionMode::kFree,
       1 * D,
       -1,
       1 * D},
  };
  for (const EmptyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const NewWorkPlan plan = PlanEmptySpaceDrag(c.in);
    EXPECT_EQ(plan.add, c.add);
    // Mode and times mean nothing when no work is planned.
    if (!c.add) continue;
    EXPECT_EQ(plan.mode, c.mode);
    EXPECT_EQ(plan.plan_start, c.plan_start);
    EXPECT_EQ(plan.ask_start, c.ask_start);
    EXPECT_EQ(plan.duration, c.duration);
  }
}

// PlanConnectDrag decides what a drag that starts on a work's end makes: nothing, a refusal or a
// new work with its duration.
TEST(ViewsAddDecision, ConnectDragTable) {
  struct Case {
    const char* name;
    // From the rows, in order: diagram form, pressed node, released node (-1 for a free point),
    // whether the press splits a work, press day, release day, the time the new work leaves from,
    // and the default duration.
    ConnectDragInput in;
    // kNothing, kWrongLogic or kAdd, compared with the planned outcome.
    ConnectOutcome outcome;
    // Checked only for rows whose outcome is kAdd.
    int duration;
  };
  const auto F1 = DiagramForm::kTimeScaledNetwork;
  // Traces. Forwards, the work runs from 5*D to the end of day 9: (9+1)*D - 5*D = 5*D. Backwards
  // to day 1 it is |2*D - 5*D| = 3*D. A split counts from the press day 3 to the end of day 6,
  // 4*D. The logic network takes the last field, 7, whatever the drag.
  const Case cases[] = {
      {"same node", {F1, 4, 4, false, 2, 9, 0, 0}, ConnectOutcome::kNothing, 0},
      {"released on another end", {F1, 4, 6, false, 2, 9, 0, 0}, ConnectOutcome::kWrongLogic, 0},
      {"free point forwards", {F1, 4, -1, false, 5, 9, 5 * D, 7}, ConnectOutcome::kAdd, 5 * D},
      {"free point backwards", {F1, 4, -1, false, 5, 1, 5 * D, 7}, ConnectOutcome::kAdd, 3 * D},
      {"split from the press day", {F1, 4, -1, true, 3, 6, 0, 7}, ConnectOutcome::kAdd, 4 * D},
      {"logic network keeps the default",
       {DiagramForm::kLogicNetwork, 4, -1, false, 0, 9, 0, 7},
       ConnectOutcome::kAdd,
       7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ConnectPlan plan = PlanConnectDrag(c.in);
    EXPECT_EQ(plan.outcome, c.outcome);
    // A duration is only planned when a work is added.
    if (plan.outcome == ConnectOutcome::kAdd) {
      EXPECT_EQ(plan.duration, c.duration);
    }
  }
}

TEST(ViewsAddDecision, ClicksSnapsAndReshapes) {
  // Only the horizontal distance decides. 8 px off in x is still a click with y 200 px off; 9 px
  // is a drag. Leftwards the limit is the same 8 px.
  EXPECT_TRUE(ReleaseIsClick({100, 100}, {108, 300}, 0));
  EXPECT_FALSE(ReleaseIsClick({100, 100}, {109, 100}, 0));
  EXPECT_TRUE(ReleaseIsClick({100, 100}, {92, 100}, 0));
  EXPECT_FALSE(ReleaseIsClick({100, 100}, {91, 100}, 0));
  // A third argument of 3 makes even a release on the press point no click.
  EXPECT_FALSE(ReleaseIsClick({100, 100}, {100, 100}, 3));
  // SnapToDay rounds to the nearest day: 719 falls back to 0, 720 goes up to D, and 3*D+100 falls
  // back to 3*D.
  EXPECT_EQ(SnapToDay(719), 0);
  EXPECT_EQ(SnapToDay(720), D);
  EXPECT_EQ(SnapToDay(3 * D + 100), 3 * D);
  // With 2*D and 10*D as the other two arguments, a first argument at 10*D gives kAbsorbB, at 2*D
  // gives kAbsorbA, and at 5*D between them gives kShift. The gesture table below shows the same
  // three outcomes for the inner node of a group.
  EXPECT_EQ(PlanGroupReshape(10 * D, 2 * D, 10 * D), ReshapeKind::kAbsorbB);
  EXPECT_EQ(PlanGroupReshape(2 * D, 2 * D, 10 * D), ReshapeKind::kAbsorbA);
  EXPECT_EQ(PlanGroupReshape(5 * D, 2 * D, 10 * D), ReshapeKind::kShift);
}

// A drawn work lasts the working days under the drag. Days 5 and 6 (and 12 and 13) are rest
// days here.
TEST(ViewsAddDecision, DrawnWorksLastTheWorkingDaysUnderTheDrag) {
  // The calendar passed to the planners takes the span in time units and takes off D for each rest
  // day inside it. From 4*D to 9*D (days 4-8) it gives 5*D - 2*D = 3*D.
  const WorkingSpan weekends = [](int from, int to) {
    // Counts the rest days below t's day. For t = 9*D it is 2 (days 5 and 6); for t = 14*D it is
    // all 4.
    auto restBefore = [](int t) {
      const int day = t / D;
      return (day > 5) + (day > 6) + (day > 12) + (day > 13);
    };
    // A span that lies entirely on rest days comes out as 0 here.
    return to - from - D * (restBefore(to) - restBefore(from));
  };
  const auto F1 = DiagramForm::kTimeScaledNetwork;
  // One drag in empty space. A plan_start of -1 is expected where the plan has no works yet.
  struct EmptyRow {
    const char* name;
    int press, release;
    bool empty_network;
    int plan_start, duration;
  };
  // Traces. Days 1-15 are 15 days less days 5, 6, 12 and 13, so 11. Days 5-6 alone measure 0, yet
  // the work lasts 1 day. For an empty plan the expected durations match the drag's day count laid
  // from day 0. Days 4-8 are 5 days, and days 0-4 hold no rest day, so 5. Days 3-9 are 7 days, and
  // days 0-6 lose days 5 and 6, so 5.
  const EmptyRow empty[] = {
      {"Friday to Tuesday", 4, 8, false, 4 * D, 3 * D},
      {"Tuesday back to Friday", 8, 4, false, 4 * D, 3 * D},
      {"over two weekends", 1, 15, false, 1 * D, 11 * D},
      {"a weekend alone still lasts a day", 5, 6, false, 5 * D, 1 * D},
      {"an empty plan counts from the project start", 4, 8, true, -1, 5 * D},
      {"an empty plan over the first weekend", 3, 9, true, -1, 5 * D},
  };
  for (const EmptyRow& k : empty) {
    SCOPED_TRACE(k.name);
    // Armed, time-scaled, no released node, and a total time of 100 days so that no row reaches
    // past it.
    const EmptyDragInput in{true, F1, k.empty_network, k.press, k.release, -1, 100 * D};
    // The calendar is the planner's optional second argument.
    const NewWorkPlan plan = PlanEmptySpaceDrag(in, weekends);
    EXPECT_EQ(plan.plan_start, k.plan_start);
    EXPECT_EQ(plan.duration, k.duration);
    // The same drag with no calendar counts every day between press and release, both ends
    // included.
    EXPECT_EQ(PlanEmptySpaceDrag(in).duration, (std::abs(k.release - k.press) + 1) * D)
        << "without a calendar every day counts";
  }
  struct ConnectRow {
    const char* name;
    ConnectDragInput in;
    int duration;
  };
  // Traces. From a node at 3*D to the end of day 8, the calendar gives 6*D - 2*D = 4*D. A split
  // from day 4 to the end of day 7 gives 4*D - 2*D = 2*D. Back from 8*D to day 4, the span is 5*D
  // to 8*D, which holds the two rest days, so 1*D.
  const ConnectRow connect[] = {
      {"from a node at Thursday to Tuesday", {F1, 4, -1, false, 0, 8, 3 * D, 7}, 4 * D},
      {"split from Friday to Monday", {F1, 4, -1, true, 4, 7, 0, 7}, 2 * D},
      {"back over the weekend", {F1, 4, -1, false, 0, 4, 8 * D, 7}, 1 * D},
  };
  for (const ConnectRow& k : connect) {
    SCOPED_TRACE(k.name);
    const ConnectPlan plan = PlanConnectDrag(k.in, weekends);
    // Each row must still add a work; only its duration differs from the calendar-free rows.
    ASSERT_EQ(plan.outcome, ConnectOutcome::kAdd);
    EXPECT_EQ(plan.duration, k.duration);
  }
}

// ---- the mouse on a real view ----

class AddToolView : public ::testing::Test {
 public:
  // A fixed project start keeps day numbers tied to the same dates in every run. is_adddlg is 0 so
  // that no property step is asked after an insertion; tests that want the step set it to 1 first.
  void SetUp() override {
    doc.time_base().gczero_time = testsupport::LocalSeconds(2024, 3, 4);
    doc.pert_prop->pert_mode = 1;
    doc.pert_prop->is_adddlg = 0;
  }
  // With withWorks false the view opens on an empty plan. The schedule and layout are computed
  // before the view is made, so the view starts on a laid-out plan.
  void Build(bool withWorks) {
    if (withWorks) {
      // a and b chain nodes 1, 2 and 3 on row 1 for 5 days each. c spans nodes 1 to 3 on row 3 in
      // 3 days, and its float is the 10 days of the chain minus 3.
      a = plan.Add(1, 2, 5 * D, 0, 1);
      b = plan.Add(2, 3, 5 * D, 0, 1);
      c = plan.Add(1, 3, 3 * D, 0, 3);  // seven days of float
    }
    doc.ComputeSchedule();
    doc.Relayout();
    // The view holds the document by address; the members below are declared so that the view is
    // destroyed first.
    view = std::make_unique<CPertView>(&doc);
    // Never shown on screen, but show() and resize() still give the viewport a real size for hit
    // tests and mapping.
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->show();
    view->resize(1400, 700);
    // Lets the show and resize events settle before the first paint.
    QApplication::processEvents();
    Paint();
    // A new view starts with the add tool, which the tests rely on unless they switch tools.
    ASSERT_EQ(view->interaction().current_tool, EditTool::kAdd);
  }
  // Paints the whole viewport into a throwaway image. The tests call it after changing the plan
  // and before looking up points on its works.
  void Paint() {
    QImage image(view->viewport()->size(), QImage::Format_RGB32);
    QPainter painter(&image);
    view->PaintClient(painter, image.rect());
  }
  // One synthetic mouse event at a client point, with the button that changed, the buttons held
  // and the keys given explicitly. sendEvent delivers it at once, so the tool state can be checked
  // on the next line.
  void Send(QEvent::Type type, POINT at, Qt::MouseButton button, Qt::MouseButtons held,
            Qt::KeyboardModifiers keys) {
    const QPointF p(at.x, at.y);
    QMouseEvent event(type, p, view->viewport()->mapToGlobal(p), button, held, keys);
    QApplication::sendEvent(view->viewport(), &event);
  }
  // Press, two moves and a release. The move to the halfway point gives the tool a move before the
  // final one, as a real drag would.
  void Drag(POINT from, POINT to, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    Send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, keys);
    Send(QEvent::MouseMove, POINT{(from.x + to.x) / 2, (from.y + to.y) / 2}, Qt::NoButton,
         Qt::LeftButton, keys);
    Send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, keys);
    Send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, keys);
  }
  // The order Qt itself delivers for a double click: press, release, double click, release.
  void DoubleClick(POINT at) {
    Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    Send(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  }
  // The client point in the middle of the day's span on the line of the row.
  POINT DayPoint(int day, int row) {
    // Day columns run from DayToX(day) to DayToX(day+1). The average is the column's middle,
    // shifted by the page's draw origin into document coordinates before the conversion to client
    // coordinates.
    const int x = doc.page.draw_origin.x + (doc.DayToX(day) + doc.DayToX(day + 1)) / 2;
    POINT p{x, doc.RowLineY(row)};
    view->DocToClient(p);
    return p;
  }
  int DayOf(POINT client) {
    // ClientXToDay writes the day of the client point into this variable.
    int day = 0;
    doc.ClientXToDay(view.get(), day, client.x, client.y);
    return day;
  }
  // A client point where the hit test answers the part of the work.
  POINT PartPoint(const CPertJob* work, HitPart part) {
    // The work's index, which is what the hit test reports, to compare against.
    const int index = doc.FindWorkIndex(work);
    const int x0 = doc.page.draw_origin.x + doc.dots[work->pert_predot]->x;
    const int x1 = doc.page.draw_origin.x + doc.dots[work->pert_postdot]->x;
    const int y = doc.RowLineY(work->pert_row);
    // Walks the row's line one unit at a time, from 6 units left of the work's first node to 6
    // right of its last. The first point that answers the part wins.
    for (int x = x0 - 6; x <= x1 + 6; ++x) {
      const HitResult hit = doc.HitTest(x, y, view.get());
      if (hit.kind == HitKind::kWork && hit.index == index && hit.part == part) {
        POINT p{x, y};
        view->DocToClient(p);
        return p;
      }
    }
    // Records the failure but lets the test go on with a point at the origin.
    ADD_FAILURE() << "no part " << static_cast<int>(part);
    return POINT{};
  }
  // A client point in the page region, scanned on a coarse grid.
  POINT RegionPoint(int region) {
    // Steps of 5 across and 7 down keep the scan short. A region narrower than that can be missed.
    for (int y = 5; y < view->viewport()->height(); y += 7)
      for (int x = 2; x < view->viewport()->width(); x += 5) {
        POINT p{x, y};
        view->ClientToDoc(p);
        // The hit test works in document coordinates; the client point found is returned.
        if (doc.HitTest(p.x, p.y, view.get()).region == region) return POINT{x, y};
      }
    ADD_FAILURE() << "no region " << region;
    return POINT{};
  }
  // Slot 0 of the task list is not a work (Works subtracts it), so on an empty plan this returns
  // null.
  CPertJob* Last() { return doc.tasks.size() > 1 ? doc.tasks[doc.tasks.size() - 1] : nullptr; }
  size_t Works() const { return doc.tasks.size() - 1; }

  // Saves, reads back into a new document and compares the schedule work by work.
  void ExpectReadBackSame() {
    // The directory and the saved plan are removed when the function returns.
    QTemporaryDir dir;
    const QString path = dir.filePath("plan.json");
    ASSERT_TRUE(doc.OnSaveDocument(path));
    CPertDoc back;
    ASSERT_TRUE(formats::ReadPlanFile(back, path));
    // The read plan is scheduled afresh, so the comparison checks that the saved data alone gives
    // the same times.
    back.ComputeSchedule();
    // Same number of task slots, before the times are compared.
    ASSERT_EQ(back.tasks.size(), doc.tasks.size());
    // The reader may list the works in another order: they are matched by id.
    auto times = [](const CPertDoc& d) {
      // Each work's duration, computed start and computed stop, keyed by its id.
      std::map<int, std::array<int, 3>> byId;
      for (size_t i = 1; i < d.tasks.size(); ++i)
        byId[d.tasks[i]->id] = {d.tasks[i]->duration, d.tasks[i]->compute_start_time,
                                d.tasks[i]->compute_stop_time};
      return byId;
    };
    // std::map equality compares ids and times together, in id order.
    EXPECT_EQ(times(back), times(doc));
    EXPECT_EQ(back.total_time, doc.total_time);
  }

  // Takes the place of message boxes: texts keeps each message shown, and answers gives the
  // replies in turn.
  testsupport::ScriptedPrompt prompt;
  CPertDoc doc;
  // Built from doc, which is declared just above it and so is constructed first.
  testsupport::PlanBuilder plan{doc};
  // Stay null until Build(true) adds the three works.
  CPertJob *a = nullptr, *b = nullptr, *c = nullptr;
  std::unique_ptr<CPertView> view;
};

// Build(false) leaves the plan empty, so the first drag makes the plan's first work.
TEST_F(AddToolView, FirstWorkInAnEmptyPlanNeedsMoreThanEightPixels) {
  Build(false);
  const POINT from = DayPoint(3, 3);
  // 7 px is within the 8 px that ReleaseIsClick still treats as a click.
  Drag(from, POINT{from.x + 7, from.y});
  EXPECT_EQ(Works(), 0u) << "a 7 px drag is a click";
  // 9 px is past the click limit, so the same press now draws a work.
  Drag(from, POINT{from.x + 9, from.y});
  ASSERT_EQ(Works(), 1u);
  // The same result as the table's "first work, no start" row: no planned or asked start.
  EXPECT_EQ(Last()->add_mode, 0) << "the first work of a plan";
  EXPECT_EQ(Last()->plan_start_time, -1);
  EXPECT_EQ(Last()->ask_start_time, -1);
  EXPECT_GE(Last()->duration, D);
  EXPECT_TRUE(view->CanUndo());
  ExpectReadBackSame();
}

// Row 6 lies below the three works, so both drags start in empty space.
TEST_F(AddToolView, EmptySpaceDragsByDay) {
  Build(true);
  const int row = 6;
  // From day 5 back to day 2, and from day 3 to left of the project start.
  const POINT d5 = DayPoint(5, row), d2 = DayPoint(2, row);
  // Guards the trace below: the two points must be 3 days apart, or the expected 4-day duration
  // would not hold.
  ASSERT_EQ(DayOf(d5) - DayOf(d2), 3);
  Drag(d5, d2);
  ASSERT_EQ(Works(), 4u);
  // A backwards drag starts on the earlier day, the release.
  EXPECT_EQ(Last()->plan_start_time, DayOf(d2) * D);
  EXPECT_EQ(Last()->duration, 4 * D);
  ExpectReadBackSame();

  // Two rows further down, clear of the work just drawn on row 6.
  const POINT left = DayPoint(3, row + 2);
  // x = 1 lies at the viewport's left edge, left of the press.
  POINT farLeft{1, left.y};
  ASSERT_LT(DayOf(farLeft), DayOf(left));
  Drag(left, farLeft);
  ASSERT_EQ(Works(), 5u);
  // A release left of day 0 counts as day 0, as in the table's "left of the start" row.
  const int d = std::max(DayOf(farLeft), 0);
  EXPECT_EQ(Last()->plan_start_time, std::min(d, DayOf(left)) * D);
  ExpectReadBackSame();
}

TEST_F(AddToolView, ReleaseOnAWorkEndDrawsTenDaysFromThatNode) {
  Build(true);
  const POINT end = PartPoint(b, HitPart::kFinishEnd);
  // The press is six days before b's finish and on row 5, so the drag starts in empty space and
  // ends on the node.
  const POINT from = DayPoint(DayOf(end) - 6, 5);
  Drag(from, end);
  ASSERT_EQ(Works(), 4u);
  // The fixed 10 days of the kFromNode row in the table; the six-day drag has no effect.
  EXPECT_EQ(Last()->duration, 10 * D) << "whatever the drag length";
  EXPECT_EQ(Last()->add_mode, 11);
  EXPECT_EQ(Last()->pert_postdot, b->pert_postdot) << "the new work meets the released node";
  ExpectReadBackSame();
}

TEST_F(AddToolView, DragFromAWorkEndToAFreePointContinuesTheChain) {
  Build(true);
  const POINT end = PartPoint(b, HitPart::kFinishEnd);
  const int endNode = b->pert_postdot;
  const int endTime = doc.dots[endNode]->event_time;
  // 200 px right and three rows down: the release lands on a free point, not on a node.
  const POINT to{end.x + 200, end.y + 3 * doc.pert_prop->row_pitch};
  Drag(end, to);
  ASSERT_EQ(Works(), 4u);
  CPertJob* added = Last();
  EXPECT_EQ(added->pert_predot, endNode);
  EXPECT_EQ(added->add_mode, 6);
  // From the node's time to the end of the release day, taken as an absolute value as in the
  // table's free point rows.
  EXPECT_EQ(added->duration, std::abs((DayOf(to) + 1) * D - endTime));
  // The new work leaves b's finish node, so the schedule starts it where b stops.
  EXPECT_EQ(added->compute_start_time, b->compute_stop_time);
  ExpectReadBackSame();
  // One undo takes the whole insertion back.
  view->OnUndo();
  EXPECT_EQ(Works(), 3u);
}

// The release that inserts a drawn work is one action: the plan is marked modified once and
// every view is redrawn once, whichever road the insertion takes inside.
TEST_F(AddToolView, AnInsertionRedrawsEachViewOnceAndMarksThePlanOnce) {
  Build(true);
  // Once for each road into an insertion: from a work's end and from empty space.
  for (const bool fromEnd : {false, true}) {
    SCOPED_TRACE(fromEnd ? "from a work end" : "in empty space");
    const POINT end = PartPoint(b, HitPart::kFinishEnd);
    const POINT from = fromEnd ? end : DayPoint(2, 6);
    const POINT to =
        fromEnd ? POINT{end.x + 200, end.y + 3 * doc.pert_prop->row_pitch} : DayPoint(5, 6);
    const size_t works = Works();
    const int steps = view->undo_stack().undo_count();
    // Press and move come before the counting is set up, so only the release is measured.
    Send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    // Clearing the flag first lets the release's mark show up as a change to true.
    doc.SetModifiedFlag(false);
    testsupport::CountingView other;
    // A second view on the document, which counts the updates it is sent.
    doc.AddView(&other);
    int marks = 0;
    // Counts only changes to modified, not changes back.
    const QMetaObject::Connection counting = QObject::connect(
        &doc, &CDocument::modifiedChanged, [&marks](bool on) { marks += on ? 1 : 0; });
    Send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // Both are detached before other and marks, locals of this pass, go out of scope.
    QObject::disconnect(counting);
    doc.RemoveView(&other);
    EXPECT_EQ(Works(), works + 1);
    EXPECT_EQ(view->undo_stack().undo_count(), steps + 1);
    // One update for the whole release, however many steps the insertion took.
    EXPECT_EQ(other.updates, 1);
    EXPECT_EQ(marks, 1);
    EXPECT_TRUE(doc.IsModified());
  }
}

TEST_F(AddToolView, SameNodePressedAndReleasedOrAnotherEndAddsNothing) {
  Build(true);
  const POINT end = PartPoint(b, HitPart::kStartEnd);
  // A 1 px move keeps press and release on the same node.
  Drag(end, POINT{end.x + 1, end.y});
  EXPECT_EQ(Works(), 3u);
  // a's start end is node 1 and b's finish end is node 3: a release on another work's end.
  Drag(PartPoint(a, HitPart::kStartEnd), PartPoint(b, HitPart::kFinishEnd));
  EXPECT_EQ(Works(), 3u);
  // Exactly one message, so the refusal is shown once.
  ASSERT_EQ(prompt.texts.size(), 1) << "a release on another work end is refused";
  EXPECT_EQ(prompt.texts[0], QString::fromUtf8(viewtexts::kAddWrongLogic));
  // A refused or empty gesture leaves nothing to undo.
  EXPECT_FALSE(view->CanUndo());
}

TEST_F(AddToolView, ShiftDragOfTheMiddleIsOneUndoStepSnappedToDays) {
  Build(true);
  const POINT mid = PartPoint(c, HitPart::kMiddle);
  const int before = c->compute_start_time;
  // The width of one day in document units; the drags below move by multiples of it.
  const int dayWidth = doc.DayToX(1) - doc.DayToX(0);
  ASSERT_GT(dayWidth, 4);
  // 2⅓ day widths to the right and 40 px down. The vertical part changes nothing, and the third of
  // a day rounds away.
  Drag(mid, POINT{mid.x + 2 * dayWidth + dayWidth / 3, mid.y + 40}, Qt::ShiftModifier);
  EXPECT_EQ(c->plan_start_time, before + 2 * D) << "snapped to whole days";
  EXPECT_EQ(c->compute_start_time, before + 2 * D);
  // A zero time_drag means the time drag is over.
  EXPECT_EQ(view->interaction().time_drag, 0);
  ASSERT_TRUE(view->CanUndo());
  ExpectReadBackSame();
  // With the drag as a single step, one undo empties the list.
  view->OnUndo();
  EXPECT_FALSE(view->CanUndo()) << "the whole drag is one step";
}

// The mouse of a Shift drag keeps within 500 units of either end of the work's line.
TEST_F(AddToolView, ShiftDragKeepsNearTheLine) {
  Build(true);
  // The line's rectangle before the drag, for the two limits below.
  const RECT line = c->position;
  const POINT mid = PartPoint(c, HitPart::kMiddle);
  Send(QEvent::MouseButtonPress, mid, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
  Send(QEvent::MouseMove, POINT{mid.x + 3000, mid.y}, Qt::NoButton, Qt::LeftButton,
       Qt::ShiftModifier);
  // A 3000 px move to the right stops 500 units past the line's right end.
  EXPECT_EQ(view->interaction().drag_point.x, std::max(line.left, line.right) + 500);
  Send(QEvent::MouseMove, POINT{mid.x - 3000, mid.y}, Qt::NoButton, Qt::LeftButton,
       Qt::ShiftModifier);
  // The same 3000 px to the left stops 500 units before the left end.
  EXPECT_EQ(view->interaction().drag_point.x, std::min(line.left, line.right) - 500);
  Send(QEvent::MouseButtonRelease, POINT{mid.x - 3000, mid.y}, Qt::LeftButton, Qt::NoButton,
       Qt::ShiftModifier);
  // Releasing at the far point still ends the drag.
  EXPECT_EQ(view->interaction().time_drag, 0);
}

// A Shift press and release on a work's line with no sideways move between them changes
// nothing: no undo step, nothing modified, the redo list kept. A Shift drag is one undo step
// that gives back the plan as it was, the planned start the work did not have included.
TEST_F(AddToolView, ShiftClickOnAWorksLineChangesNothingAndADragIsOneWholeStep) {
  Build(true);
  // The undo below must give back this unset planned start, not a value the drag wrote.
  ASSERT_EQ(c->plan_start_time, -1);
  // The undo replaces the works, so c is looked up again by this index each time.
  const int index = doc.FindWorkIndex(c);
  // A rename at once undone leaves nothing to undo and one step on the redo list, which the first
  // pass checks stays there.
  view->ApplyEdit([&] {
    a->name = QStringLiteral("改名");
    return true;
  });
  view->OnUndo();
  c = doc.GetWork(index);
  Paint();
  // Reset so that any change the gestures make shows as modified.
  doc.SetModifiedFlag(false);
  // The plan as saved, compared byte for byte after each gesture.
  const QByteArray before = doc.WriteJson();
  const int dayWidth = doc.DayToX(1) - doc.DayToX(0);

  // Three tools, two parts and with or without a move straight up: twelve presses that must all
  // change nothing.
  const EditTool tools[] = {EditTool::kAdd, EditTool::kModify, EditTool::kTime};
  const HitPart parts[] = {HitPart::kMiddle, HitPart::kFinishStretch};
  for (EditTool tool : tools) {
    for (HitPart part : parts) {
      for (bool upAndDown : {false, true}) {
        SCOPED_TRACE(testing::Message()
                     << "tool " << static_cast<int>(tool) << ", part " << static_cast<int>(part)
                     << (upAndDown ? ", moved up" : ""));
        view->interaction().current_tool = tool;
        const POINT at = PartPoint(c, part);
        const POINT up{at.x, at.y - 30};
        Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
        // A move 30 px straight up and no sideways move.
        if (upAndDown) Send(QEvent::MouseMove, up, Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
        Send(QEvent::MouseButtonRelease, upAndDown ? up : at, Qt::LeftButton, Qt::NoButton,
             Qt::ShiftModifier);
        EXPECT_EQ(view->interaction().time_drag, 0);
        // No change in the saved plan, no undo step, the redo list kept and no modified flag.
        EXPECT_EQ(doc.WriteJson(), before);
        EXPECT_EQ(view->undo_stack().undo_count(), 0);
        EXPECT_TRUE(view->CanRedo());
        EXPECT_FALSE(doc.IsModified());
      }
      // A drag: one step, and its undo gives the plan back.
      const POINT from = PartPoint(c, part);
      // 1⅓ day widths to the right: a real time drag.
      Drag(from, POINT{from.x + dayWidth + dayWidth / 3, from.y}, Qt::ShiftModifier);
      EXPECT_NE(doc.WriteJson(), before);
      EXPECT_TRUE(doc.IsModified());
      ASSERT_EQ(view->undo_stack().undo_count(), 1);
      view->OnUndo();
      // The undo gives back the saved plan exactly, the unset planned start included.
      EXPECT_EQ(doc.WriteJson(), before);
      EXPECT_EQ(view->undo_stack().undo_count(), 0);
      // The undo replaced the works; c is looked up again and the view repainted before PartPoint
      // uses it.
      c = doc.GetWork(index);
      Paint();
      // The redo list is the drag's now; an undone rename goes with the next redo test.
      view->ApplyEdit([&] { return true; });
      view->OnUndo();
      c = doc.GetWork(index);
      Paint();
      // Reset, as before the first pass.
      doc.SetModifiedFlag(false);
    }
  }
}

// The property step of a new work answers TRUE: with the settings asking for the step, the
// add tool keeps each work it makes, one undo step each.
TEST_F(AddToolView, NewWorksStayWhenTheSettingsAskForThePropertyStep) {
  // Set before Build, so the view's first insertion already asks the step. No steps object is
  // installed here.
  doc.pert_prop->is_adddlg = 1;
  Build(true);
  // Days 2 to 5 on row 6, empty space.
  Drag(DayPoint(2, 6), DayPoint(5, 6));
  EXPECT_EQ(Works(), 4u);
  EXPECT_EQ(view->undo_stack().undo_count(), 1);
  EXPECT_TRUE(doc.IsModified());
  Paint();
  // a's finish stretch, one of a's parts; the repaint above shows the new work before the lookup.
  DoubleClick(PartPoint(a, HitPart::kFinishStretch));
  EXPECT_EQ(Works(), 5u) << "a double click on a line stretch inserts after the work";
  EXPECT_EQ(view->undo_stack().undo_count(), 2);
}

TEST_F(AddToolView, ShiftDragOfAFinishedWorkIsNotSnapped) {
  Build(true);
  // A fully done work.
  c->done_rate = 100;
  const POINT mid = PartPoint(c, HitPart::kMiddle);
  const int dayWidth = doc.DayToX(1) - doc.DayToX(0);
  // 1⅓ days; an unfinished work would be snapped to 1 day.
  Drag(mid, POINT{mid.x + dayWidth + dayWidth / 3, mid.y}, Qt::ShiftModifier);
  // The extra third of a day stays in the planned start.
  EXPECT_NE(c->plan_start_time % D, 0) << "moved while dragging, not snapped at the release";
  // The drag still lets go of the work at the release.
  EXPECT_EQ(view->interaction().time_drag_work, nullptr);
  EXPECT_EQ(view->interaction().time_drag, 0);
}

// The view's tool state names the work of a Shift time drag under way; a work the document
// deletes meanwhile leaves it, and the rest of the drag and its paints go on without it.
TEST_F(AddToolView, AWorkDeletedDuringATimeDragLeavesTheToolState) {
  // The drag starts on c's middle with Shift and moves one day.
  Build(true);
  const POINT mid = PartPoint(c, HitPart::kMiddle);
  const int dayWidth = doc.DayToX(1) - doc.DayToX(0);
  const POINT to{mid.x + 2 * dayWidth, mid.y};
  Send(QEvent::MouseButtonPress, mid, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
  Send(QEvent::MouseMove, POINT{mid.x + dayWidth, mid.y}, Qt::NoButton, Qt::LeftButton,
       Qt::ShiftModifier);
  // While the drag is under way the tool state names c.
  ASSERT_EQ(view->interaction().time_drag_work, c);
  // A paint during the drag, before the deletion.
  Paint();
  // The deletion is done by the document, not through the view.
  ASSERT_TRUE(doc.DeleteWork(doc.FindWorkIndex(c), false));
  // Both pointers are cleared by the deletion itself, before any further mouse event.
  EXPECT_EQ(view->interaction().time_drag_work, nullptr);
  EXPECT_EQ(view->interaction().time_drag_snapshot, nullptr);
  // The paint, move, release and paint that follow must run with no work named.
  Paint();
  Send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
  Send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
  Paint();
  EXPECT_EQ(view->interaction().time_drag_work, nullptr);
}

// An undo or a redo replaces the network: the works and parts the tools named start afresh.
TEST_F(AddToolView, UndoAndRedoForgetWhatTheToolsNamed) {
  Build(true);
  // The undo pass runs first; its undo makes the redo of the second pass possible.
  for (const bool redo : {false, true}) {
    SCOPED_TRACE(redo ? "redo" : "undo");
    // A snapshot of the current plan, so that there is a step to undo.
    if (!redo) view->PushUndo();
    ToolState& state = view->interaction();
    // Point at a work the undo or redo will replace.
    state.time_drag_work = c;
    state.time_drag_snapshot = c;
    // Nonzero indexes, to see them reset.
    state.press_work = state.release_work = state.hover_work = 3;
    state.press_part = state.release_part = state.hover_part = 5;
    state.current_tool = EditTool::kModify;
    if (redo) {
      ASSERT_TRUE(view->CanRedo());
      view->OnRedo();
    } else {
      ASSERT_TRUE(view->CanUndo());
      view->OnUndo();
    }
    EXPECT_EQ(state.time_drag_work, nullptr);
    EXPECT_EQ(state.time_drag_snapshot, nullptr);
    // hover_part resets to -1, the value a new ToolState has, so 1 is added to compare it with 0.
    const int indexes[] = {state.press_work, state.release_work, state.hover_work,
                           state.press_part, state.release_part, state.hover_part + 1};
    for (int index : indexes) EXPECT_EQ(index, 0);
    EXPECT_EQ(state.current_tool, EditTool::kModify) << "the tool stays";
    // c now points at a work that was replaced; it is looked up again for the next pass.
    c = doc.tasks[3];
  }
}

TEST(ViewsToolState, ANewViewStartsWithTheAddToolAndNothingUnderWay) {
  // A default-made state, as a new view has it.
  const ToolState state;
  EXPECT_EQ(state.current_tool, EditTool::kAdd);
  EXPECT_EQ(state.drag_phase, DragPhase::kNone);
  EXPECT_EQ(state.link_mode, LinkMode::kNone);
  EXPECT_EQ(state.hover_part, -1);
  EXPECT_EQ(state.drag_flag2, 1);
  EXPECT_EQ(state.group_node_drag, -1);
  EXPECT_EQ(state.time_drag_work, nullptr);
}

// The modify tool's Shift drag is the add tool's, snapping the computed span on every part.
TEST_F(AddToolView, ModifyToolShiftDragOfAStretchIsOneUndoStepOfWholeDays) {
  Build(true);
  // Switched after Build, which checks that the view starts with the add tool.
  view->interaction().current_tool = EditTool::kModify;
  const int start = c->compute_start_time;
  const int dayWidth = doc.DayToX(1) - doc.DayToX(0);
  ASSERT_GT(dayWidth, 4);
  const POINT finish = PartPoint(c, HitPart::kFinishStretch);
  // The finish stretch moves by 2⅓ days and 40 px down: the finish goes two whole days later and
  // the start stays.
  Drag(finish, POINT{finish.x + 2 * dayWidth + dayWidth / 3, finish.y + 40}, Qt::ShiftModifier);
  EXPECT_EQ(c->duration, 5 * D) << "three days and the two dragged, snapped";
  EXPECT_EQ(c->compute_start_time, start);
  EXPECT_EQ(c->compute_stop_time, start + 5 * D);
  EXPECT_EQ(view->interaction().time_drag, 0);
  EXPECT_EQ(view->interaction().time_drag_work, nullptr);
  ExpectReadBackSame();
  // Taken before the undo, which replaces the works.
  const int index = doc.FindWorkIndex(c);
  view->OnUndo();  // the plan's works are the snapshot's now
  // Looked up again after the undo; the old pointer is not used.
  c = doc.GetWork(index);
  EXPECT_EQ(c->duration, 3 * D);
  EXPECT_FALSE(view->CanUndo()) << "the whole drag is one step";
  Paint();

  // The middle: the computed span is snapped and keeps its length.
  const POINT mid = PartPoint(c, HitPart::kMiddle);
  Drag(mid, POINT{mid.x + dayWidth + dayWidth / 3, mid.y}, Qt::ShiftModifier);
  EXPECT_GT(c->compute_start_time, start);
  EXPECT_EQ(c->duration, 3 * D);
  view->OnUndo();
  c = doc.GetWork(index);
  EXPECT_FALSE(view->CanUndo());
  Paint();

  // Without Shift the press is the select tool's: it selects and starts a row move.
  Drag(mid, POINT{mid.x + 3, mid.y});
  EXPECT_EQ(view->selection(), (std::vector<CPertWork*>{c}));
  // Selecting and starting a row move adds no undo step.
  EXPECT_FALSE(view->CanUndo());
}

TEST_F(AddToolView, DoubleClickOnTheMiddleNeverInserts) {
  Build(true);
  // The middle of a work.
  DoubleClick(PartPoint(a, HitPart::kMiddle));
  EXPECT_EQ(Works(), 3u);
  // A finish stretch, in contrast, inserts a work.
  DoubleClick(PartPoint(a, HitPart::kFinishStretch));
  EXPECT_EQ(Works(), 4u) << "a double click on a line stretch inserts after the work";
  ExpectReadBackSame();
}

}  // namespace

namespace {

TEST_F(AddToolView, LosingTheMouseEndsATimeDragAsAReleaseWould) {
  Build(true);
  const POINT mid = PartPoint(c, HitPart::kMiddle);
  const int before = c->compute_start_time;
  const int dayWidth = doc.DayToX(1) - doc.DayToX(0);
  // Shift press on c's middle, then a move of 1⅓ days, starts a time drag.
  Send(QEvent::MouseButtonPress, mid, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
  Send(QEvent::MouseMove, POINT{mid.x + dayWidth + dayWidth / 3, mid.y}, Qt::NoButton,
       Qt::LeftButton, Qt::ShiftModifier);
  ASSERT_EQ(view->interaction().time_drag, 1);
  // Losing focus to another window stands in for a release.
  QFocusEvent lost(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(view.get(), &lost);
  EXPECT_EQ(view->interaction().time_drag, 0);
  EXPECT_EQ(view->interaction().time_drag_work, nullptr);
  // Ended as a release would end it: snapped to 1 day, not 1⅓.
  EXPECT_EQ(c->plan_start_time, before + D);
  ASSERT_TRUE(view->CanUndo());
  // The drag ended by the lost focus is one undo step.
  view->OnUndo();
  EXPECT_FALSE(view->CanUndo());
}

TEST_F(AddToolView, EveryToolIdHasItsOwnTool) {
  // The tool each id must find, in id order.
  const std::type_index expected[] = {
      typeid(CSelectEdit), typeid(CAddEdit),        typeid(CAdjustEdit),   typeid(CModifyEdit),
      typeid(CTimeEdit),   typeid(CDeleteEdit),     typeid(CExchangeEdit), typeid(CImportEdit),
      typeid(CExportEdit), typeid(CWaterEdit),      typeid(CGroupEdit),    typeid(CSpaceLayerEdit),
      typeid(CWatchEdit),  typeid(CAnnotationState)};
  // The registry looks up each tool by its id.
  CToolRegistry tools;
  // Ids 0 to 13, one for each entry of the table above.
  for (int id = 0; id <= 13; ++id) {
    SCOPED_TRACE(id);
    CPertEdit* tool = tools.FindById(id);
    ASSERT_NE(tool, nullptr);
    // typeid of the dereferenced pointer gives the tool's dynamic class.
    EXPECT_EQ(std::type_index(typeid(*tool)), expected[id]);
  }
}

// Hovering over a node's line between two rows: the tools whose double click splits a node or
// takes its line out show the split-node cursor there, the add tool only with Ctrl held; the
// others show the arrow.
TEST_F(AddToolView, HoverOverANodeLineShowsTheSplitCursorOfTheToolsThatSplit) {
  Build(true);
  // The first node starts a on row 1 and c on row 3: a point of its line clear of both works,
  // a little left of its middle (a drawn node's middle is no place to split it).
  const int node = c->pert_predot;
  // Starts on row 1's line, 4 units left of the node's x.
  POINT at{doc.page.draw_origin.x + doc.dots[node]->x - 4, doc.RowLineY(1)};
  // Walks down one unit at a time until row 3's line.
  for (; at.y < doc.RowLineY(3); ++at.y) {
    const HitResult hit = doc.HitTest(at.x, at.y, view.get());
    int found = -1, row = 0, side = 0;
    // HitTestNode writes the node it finds into found; row and side are not used here.
    doc.HitTestNode(at, at.y, found, row, side);
    // Stops at the first point in region 2 where no work part answers and the node is this one.
    if (hit.region == 2 && hit.part == HitPart::kNone && found == node) break;
  }
  // Reaching row 3's line means no such point was found.
  ASSERT_LT(at.y, doc.RowLineY(3)) << "no point of the node's line between the works";
  // From here on, at is a client point.
  view->DocToClient(at);
  const struct {
    EditTool tool;
    Qt::KeyboardModifiers keys;
    int cursor;
  } rows[] = {
      {EditTool::kAdd, Qt::NoModifier, toolcursor::kArrow},
      {EditTool::kAdd, Qt::ControlModifier, toolcursor::kSplitNode},
      {EditTool::kAdjust, Qt::NoModifier, toolcursor::kSplitNode},
      {EditTool::kDelete, Qt::NoModifier, toolcursor::kSplitNode},
      {EditTool::kSelect, Qt::ControlModifier, toolcursor::kArrow},
      {EditTool::kModify, Qt::ControlModifier, toolcursor::kArrow},
      {EditTool::kExchange, Qt::NoModifier, toolcursor::kArrow},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "tool " << ToInt(row.tool) << ", keys " << row.keys);
    // Set directly on the state, with no tool switch through the view.
    view->interaction().current_tool = row.tool;
    // The first move notes the work under the mouse; the second one sets the hover cursor.
    Send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, row.keys);
    Send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, row.keys);
    EXPECT_EQ(view->tool_cursor(), row.cursor);
  }
}

// A drag that moves the selection shows the moving cursor, the linking one with Ctrl, with the
// select tool only; the other tools' moving drag leaves the cursor as it was.
TEST_F(AddToolView, MovingTheSelectionShowsTheMovingCursorOfTheSelectTool) {
  Build(true);
  const POINT mid = PartPoint(c, HitPart::kMiddle);
  const struct {
    EditTool tool;
    Qt::KeyboardModifiers keys;
    int cursor;
  } rows[] = {
      {EditTool::kSelect, Qt::NoModifier, toolcursor::kMoving},
      {EditTool::kSelect, Qt::ControlModifier, toolcursor::kLinking},
      {EditTool::kExchange, Qt::NoModifier, -1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "tool " << ToInt(row.tool) << ", keys " << row.keys);
    view->interaction().current_tool = row.tool;
    // -1 beforehand lets the test see whether this drag set a cursor. The exchange row expects -1
    // still.
    view->SetToolCursor(-1);
    // The press carries no keys; Ctrl only comes with the move.
    Send(QEvent::MouseButtonPress, mid, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // For every tool listed, a press on a work's middle starts the move phase.
    ASSERT_EQ(view->interaction().drag_phase, DragPhase::kMove);
    // Cleared again after the press, so only the move decides the cursor.
    view->SetToolCursor(-1);
    Send(QEvent::MouseMove, POINT{mid.x, mid.y + 3}, Qt::NoButton, Qt::LeftButton, row.keys);
    EXPECT_EQ(view->tool_cursor(), row.cursor);
    // Ends the drag before the next row.
    Send(QEvent::MouseButtonRelease, mid, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  }
}

TEST_F(AddToolView, DeleteToolAsksThenDeletesTheWorkAsOneStep) {
  Build(true);
  view->interaction().current_tool = EditTool::kDelete;
  // Answers in order: Cancel for the first question, OK for the second.
  prompt.answers = {win::IDCANCEL, win::IDOK};
  const POINT mid = PartPoint(c, HitPart::kMiddle);
  DoubleClick(mid);
  EXPECT_EQ(Works(), 3u) << "Cancel keeps the work";
  DoubleClick(mid);
  EXPECT_EQ(Works(), 2u);
  ASSERT_EQ(prompt.texts.size(), 2);
  // The second question names the work to delete.
  EXPECT_TRUE(prompt.texts[1].startsWith(QString::fromUtf8("真的想删除该工作 《")));
  ExpectReadBackSame();
  // The deletion is one step, and its undo brings the work back.
  view->OnUndo();
  EXPECT_EQ(Works(), 3u);
}

TEST_F(AddToolView, ExchangeToolSwapsTwoWorksAndForgetsAWorkChosenTwice) {
  Build(true);
  view->interaction().current_tool = EditTool::kExchange;
  const POINT onA = PartPoint(a, HitPart::kMiddle);
  // Choosing the same work twice forgets the first choice.
  Send(QEvent::MouseButtonDblClick, onA, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  Send(QEvent::MouseButtonDblClick, onA, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  EXPECT_EQ(view->interaction().exchange_first, -1);
  EXPECT_EQ(view->interaction().link_mode, LinkMode::kNone);
  // The rows before the swap.
  const int rowA = a->pert_row, rowC = c->pert_row;
  Send(QEvent::MouseButtonDblClick, onA, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  // a chosen first, then c: the two swap rows.
  Send(QEvent::MouseButtonDblClick, PartPoint(c, HitPart::kMiddle), Qt::LeftButton, Qt::LeftButton,
       Qt::NoModifier);
  EXPECT_EQ(a->pert_row, rowC);
  EXPECT_EQ(c->pert_row, rowA);
  ASSERT_FALSE(prompt.texts.isEmpty());
  // The swap ends with a message.
  EXPECT_EQ(prompt.texts.back(), QString::fromUtf8(viewtexts::kSwapDone));
  ExpectReadBackSame();
}

}  // namespace

namespace {

// A chain of five works drawn with the mouse, two undone, one redone, saved and read back. With
// NODRIX_SHOT_DIR set, each step's window is written there as a picture.
TEST_F(AddToolView, ChainOfFiveUndoTwiceRedoOnceSaveAndReopen) {
  Build(false);
  // Numbers the pictures step1.png, step2.png and so on.
  int shot = 0;
  auto snap = [&] {
    // Read on every call; with the variable unset no picture is made.
    const QByteArray dir = qgetenv("NODRIX_SHOT_DIR");
    if (dir.isEmpty()) return;
    QImage image(view->viewport()->size(), QImage::Format_RGB32);
    QPainter painter(&image);
    view->PaintClient(painter, image.rect());
    image.save(QString::fromLocal8Bit(dir) + QStringLiteral("/step%1.png").arg(++shot));
  };
  // Days 1 to 4 on row 3 of an empty plan.
  Drag(DayPoint(1, 3), DayPoint(4, 3));
  ASSERT_EQ(Works(), 1u);
  // The tool selects each new work alone.
  auto added = [&] {
    return view->selection().size() == 1 ? dynamic_cast<CPertJob*>(view->selection()[0]) : nullptr;
  };
  // Four more works, each drawn from the end of the last.
  for (int i = 0; i < 4; ++i) {
    // The new work must be painted before PartPoint can find its end.
    Paint();
    CPertJob* tail = added();
    ASSERT_NE(tail, nullptr);
    // The node the next work must leave.
    const int node = tail->pert_postdot;
    const POINT end = PartPoint(tail, HitPart::kFinishEnd);
    // 150 px right and two rows down lands on a free point, so the drag continues from the end.
    Drag(end, POINT{end.x + 150, end.y + 2 * doc.pert_prop->row_pitch});
    ASSERT_EQ(Works(), static_cast<size_t>(i + 2));
    ASSERT_NE(added(), nullptr);
    EXPECT_EQ(added()->pert_predot, node) << "continues the chain";
  }
  snap();
  // The finish of the five-work chain.
  const int finish = doc.total_time;
  view->OnUndo();
  // Two undos leave the first three works.
  view->OnUndo();
  EXPECT_EQ(Works(), 3u);
  snap();
  // One redo brings back the fourth.
  view->OnRedo();
  EXPECT_EQ(Works(), 4u);
  snap();
  ExpectReadBackSame();
  // Four works end earlier than five.
  EXPECT_LT(doc.total_time, finish);
}

}  // namespace

namespace {

// ---- gestures as a table: each row on a fresh view of the three-work plan (a: days 0-5 and
// b: days 5-10 on row 1, c: days 0-3 on row 3) ----

constexpr int kDividerRegion = 5;

// Declared ahead so that Gesture's function members can name the fixture.
struct AddGestures;
// One row of the gesture table. Each row runs on a new fixture, so rows share no state.
struct Gesture {
  const char* name;
  // Written into pert_mode before Build.
  int form;  // the diagram form
  // Acts on the fixture through its helpers.
  std::function<void(AddGestures&)> act;
  int works_added;                          // change of the work count
  int undo_steps;                           // steps the gesture leaves; -1 not counted
  const char* message;                      // the one message shown, or null for none
  std::function<void(AddGestures&)> check;  // what else the row shows, may be empty
};

// gtest prints a parameter with this, so a failing row is named in the output.
void PrintTo(const Gesture& g, std::ostream* os) { *os << g.name; }

// The view fixture, with one Gesture as its parameter.
struct AddGestures : AddToolView, ::testing::WithParamInterface<Gesture> {
  // Keys go to the view, not its viewport.
  void Key(int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &press);
  }
  // Press and release at one point: within ReleaseIsClick's limit, so a click.
  void Click(POINT at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, keys);
    Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, keys);
  }
  // Selects the group of a and b by a click on a's middle.
  void GroupAB() {
    // Groups a and b, repaints, and selects the group with a click on a's middle.
    doc.MakeGroup(a, b);
    Paint();
    Click(PartPoint(a, HitPart::kMiddle));
    ASSERT_EQ(view->GetSelectedGroup(), a->group);
  }
  // The inner node of the group, a's finish and b's start: either work's end answers there.
  POINT InnerNode() {
    // a's finish node, which is also b's start node.
    const int node = a->pert_postdot;
    POINT p{doc.page.draw_origin.x + doc.dots[node]->x, doc.RowLineY(a->pert_row)};
    const HitResult hit = doc.HitTest(p.x, p.y, view.get());
    // Either end of either work may answer at the shared node.
    EXPECT_TRUE(hit.part == HitPart::kStartEnd || hit.part == HitPart::kFinishEnd);
    view->DocToClient(p);
    return p;
  }
  // Drags the inner node of the group to the day.
  void DragInnerNodeTo(int day) {
    const POINT node = InnerNode();
    // Only the x follows the day; the y stays on the node's row.
    Drag(node, POINT{DayPoint(day, 1).x, node.y});
  }
  // Set by a row's act and read by its check.
  int dividers_before = 0;
};

const Gesture kGestures[] = {
    {"logic network: a drag in empty space adds nothing",
     2,
     [](AddGestures& t) {
       const POINT from = t.DayPoint(2, 6);
       t.Drag(from, POINT{from.x + 120, from.y});
     },
     0,
     0,
     nullptr,
     {}},
    {"logic network: a drag from a work end keeps the default duration", 2,
     [](AddGestures& t) {
       const POINT end = t.PartPoint(t.b, HitPart::kFinishEnd);
       t.Drag(end, POINT{end.x + 120, end.y + 90});
     },
     1, 1, nullptr,
     [](AddGestures& t) { EXPECT_EQ(t.Last()->duration, CPertJob(&t.doc).duration); }},
    {"only the curves shown: the band keeps its phase and nothing is added", 1,
     [](AddGestures& t) {
       // Set just before the drag, with the view already built.
       t.doc.pert_prop->is_show_src = 2;
       t.Drag(t.DayPoint(2, 6), t.DayPoint(6, 6));
     },
     0, 0, nullptr,
     [](AddGestures& t) { EXPECT_EQ(t.view->interaction().drag_phase, DragPhase::kBand); }},
    {"Shift click on an end, then a click on another end: wrong logic", 1,
     [](AddGestures& t) {
       // A Shift click on an end arms the link that the next click finishes.
       t.Click(t.PartPoint(t.a, HitPart::kStartEnd), Qt::ShiftModifier);
       ASSERT_EQ(t.view->interaction().link_mode, LinkMode::kClick)
           << "the click-click link is armed";
       // The second click lands on another work's end, node 3, which is refused.
       t.Click(t.PartPoint(t.b, HitPart::kFinishEnd));
     },
     0, 0, viewtexts::kAddWrongLogic,
     [](AddGestures& t) { EXPECT_EQ(t.view->interaction().link_mode, LinkMode::kNone); }},
    {"Shift click on an end, then a click on the same node: nothing",
     1,
     [](AddGestures& t) {
       const POINT end = t.PartPoint(t.b, HitPart::kFinishEnd);
       t.Click(end, Qt::ShiftModifier);
       t.Click(end);
     },
     0,
     0,
     nullptr,
     {}},
    {"Ctrl+Alt drag from a work's middle splits it and continues from the split", 1,
     [](AddGestures& t) {
       // The press day is taken from the point on a's middle.
       POINT mid = t.PartPoint(t.a, HitPart::kMiddle);
       const int pressDay = t.DayOf(mid);
       // The release is 4 days after the press, on row 5.
       t.Drag(mid, POINT{t.DayPoint(pressDay + 4, 5).x, t.DayPoint(0, 5).y},
              Qt::ControlModifier | Qt::AltModifier);
     },
     2, 1, nullptr,
     [](AddGestures& t) {
       EXPECT_LT(t.a->duration, 5 * D) << "the pressed work ends at the press day";
       EXPECT_EQ(t.Last()->pert_predot, t.a->pert_postdot) << "the new work leaves the split";
       EXPECT_EQ(t.view->interaction().split_on_add, 0);
     }},
    {"inner node of the selected group dragged inside: the members trade days", 1,
     [](AddGestures& t) {
       t.GroupAB();
       // Day 7 lies inside the group's days 0-10: a's share grows past 5 days and b's shrinks.
       t.DragInnerNodeTo(7);
     },
     0, 1, nullptr,
     [](AddGestures& t) {
       EXPECT_GT(t.a->duration, 5 * D);
       EXPECT_LT(t.b->duration, 5 * D);
       EXPECT_EQ(t.view->interaction().group_node_drag, -1);
     }},
    {"inner node dragged past the group's end: the second member is absorbed", 1,
     [](AddGestures& t) {
       t.GroupAB();
       // Day 12 is past the group's end at day 10: a takes all 10 days and b goes.
       t.DragInnerNodeTo(12);
     },
     -1, 1, nullptr,
     [](AddGestures& t) {
       EXPECT_EQ(t.a->duration, 10 * D);
       EXPECT_EQ(t.a->group, nullptr) << "a group of one is dissolved";
     }},
    {"inner node dragged to the group's start: the first member is absorbed", 1,
     [](AddGestures& t) {
       // Gives a a name to look for on the keeper.
       t.a->name = QStringLiteral("first");
       t.GroupAB();
       // Day 0 is the group's start: b takes all 10 days and a goes.
       t.DragInnerNodeTo(0);
     },
     -1, 1, nullptr,
     [](AddGestures& t) {
       EXPECT_EQ(t.b->duration, 10 * D);
       EXPECT_EQ(t.b->name, QStringLiteral("first")) << "the keeper takes the absorbed name";
     }},
    {"double click in the region column adds a divider on that row", 1,
     [](AddGestures& t) {
       // The count of task types before the double click.
       t.dividers_before = static_cast<int>(t.doc.task_types.size());
       t.DoubleClick(t.RegionPoint(kDividerRegion));
     },
     0, 1, nullptr,
     [](AddGestures& t) {
       EXPECT_EQ(static_cast<int>(t.doc.task_types.size()), t.dividers_before + 1);
     }},
    {"a second divider on the same row is refused",
     1,
     [](AddGestures& t) {
       // The same point twice: the first double click adds a divider and one step, the second is
       // refused with the message.
       const POINT at = t.RegionPoint(kDividerRegion);
       t.DoubleClick(at);
       t.DoubleClick(at);
     },
     0,
     1,
     viewtexts::kDividerOnRow,
     {}},
    {"double click on an inner end of a group: no step stays",
     1,
     [](AddGestures& t) {
       t.GroupAB();
       // The double click on the selected group's shared node leaves no undo step.
       t.DoubleClick(t.InnerNode());
     },
     0,
     0,
     nullptr,
     {}},
    {"Shift drag of a finished work's finish stretch keeps its duration", 1,
     [](AddGestures& t) {
       // A fully done work's finish stretch.
       t.c->done_rate = 100;
       const POINT stretch = t.PartPoint(t.c, HitPart::kFinishStretch);
       // 60 px to the right with Shift.
       t.Drag(stretch, POINT{stretch.x + 60, stretch.y}, Qt::ShiftModifier);
     },
     0, -1, nullptr,
     [](AddGestures& t) {
       EXPECT_EQ(t.c->duration, 3 * D);
       EXPECT_EQ(t.view->interaction().time_drag, 0);
     }},
    {"Up stops at the first row, and Space gives the choice up again", 1,
     [](AddGestures& t) {
       // Days 15 to 19 on row 1, the first row.
       const POINT from = t.DayPoint(15, 1), to = t.DayPoint(19, 1);
       t.Send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
       t.Send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
       // Up while drawing cannot go above row 1, though it still sets the override.
       t.Key(Qt::Key_Up);
       EXPECT_EQ(t.view->interaction().route_row, 1) << "no row above the first";
       EXPECT_EQ(t.view->interaction().row_override, 1);
       // Space drops the override the key set.
       t.Key(Qt::Key_Space);
       EXPECT_EQ(t.view->interaction().row_override, 0);
       t.Send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
     },
     1, 1, nullptr, [](AddGestures& t) { EXPECT_EQ(t.Last()->pert_row, 1); }},
    {"Down while drawing chooses the row below the band", 1,
     [](AddGestures& t) {
       // Days 2 to 6 on row 6.
       const POINT from = t.DayPoint(2, 6), to = t.DayPoint(6, 6);
       t.Send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
       t.Send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
       EXPECT_EQ(t.view->interaction().route_row, 6) << "the band runs along the mouse's row";
       // Down puts the band one row lower.
       t.Key(Qt::Key_Down);
       EXPECT_EQ(t.view->interaction().row_override, 1);
       EXPECT_EQ(t.view->interaction().route_row, 7);
       t.Send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
     },
     1, 1, nullptr,
     [](AddGestures& t) {
       EXPECT_EQ(t.Last()->pert_row, 7) << "the row below the band's row 6";
       EXPECT_EQ(t.view->interaction().row_override, 1) << "kept until the next press";
     }},
};

TEST_P(AddGestures, LeavesWhatTheGestureMakes) {
  const Gesture& g = GetParam();
  SCOPED_TRACE(g.name);
  // Set before Build, so the view is made with the row's form.
  doc.pert_prop->pert_mode = g.form;
  Build(true);
  // The work count before the gesture.
  const size_t works = Works();
  g.act(*this);
  // Signed, since absorbing rows expect -1.
  EXPECT_EQ(static_cast<int>(Works()) - static_cast<int>(works), g.works_added);
  // Rows with -1 leave the undo count unchecked.
  if (g.undo_steps >= 0) {
    EXPECT_EQ(view->undo_stack().undo_count(), g.undo_steps);
  }
  // A row with a message expects exactly that one message; the others expect none at all.
  if (g.message) {
    ASSERT_EQ(prompt.texts.size(), 1);
    EXPECT_EQ(prompt.texts[0], QString::fromUtf8(g.message));
  } else {
    EXPECT_TRUE(prompt.texts.isEmpty()) << prompt.texts.join(QStringLiteral(" | ")).toStdString();
  }
  if (g.check) g.check(*this);
  // Whatever a row made must also survive saving and reading back.
  ExpectReadBackSame();
}

// One test per row of kGestures.
INSTANTIATE_TEST_SUITE_P(Table, AddGestures, ::testing::ValuesIn(kGestures));

// Property steps that record which step a tool asked and give one answer to all. A work's and a
// group's step rename the element first, so that a confirmed step is a change the door sees.
class StepsGivingOneAnswer final : public IPropertySteps {
 public:
  // The single answer every step gives.
  explicit StepsGivingOneAnswer(bool answer) : answer_(answer) {}
  // The work's step renames the work before answering.
  bool EditWork(CPertJob& work) override { return Ask("work", work.name); }
  bool EditGroup(CPertGroup& group) override { return Ask("group", group.name); }
  // Region descriptions and annotations are recorded only, not changed.
  bool EditRegionDescription(CPertJobType&) override {
    asked.push_back("region description");
    return answer_;
  }
  bool EditAnnotation(CAnnotation&) override {
    asked.push_back("annotation");
    return answer_;
  }
  // The steps asked, in order.
  std::vector<std::string> asked;

 private:
  // Appends "·" to the name whatever the answer, then returns it.
  bool Ask(const char* step, QString& name) {
    asked.push_back(step);
    name += QStringLiteral("·");
    return answer_;
  }
  bool answer_;
};

struct PropertyStepGestures;
// One row of the property step table.
struct StepGesture {
  const char* name;
  // Set on the view's tool state before the gesture.
  EditTool tool;
  std::function<void(PropertyStepGestures&)> act;
  const char* step;        // the one step the gesture asks
  int added_if_confirmed;  // works and region descriptions the confirmed step leaves added
  int undo_if_confirmed;   // undo steps the confirmed step leaves
  int undo_if_cancelled;   // undo steps the cancelled step leaves; -1 not counted
};

// Names the row in gtest's output.
void PrintTo(const StepGesture& g, std::ostream* os) { *os << g.name; }

// A gesture of the table, with the answer the steps give (true: confirmed).
struct PropertyStepGestures : AddToolView,
                              ::testing::WithParamInterface<std::tuple<StepGesture, bool>> {
  // Works plus task types, so that an added region description counts like an added work.
  int Elements() const { return static_cast<int>(Works() + doc.task_types.size()); }
};

// The select and group tools' double clicks edit existing elements: nothing is added, but a
// confirmed step is one undo step.
const StepGesture kStepGestures[] = {
    {"add tool: a drag in empty space", EditTool::kAdd,
     [](PropertyStepGestures& t) { t.Drag(t.DayPoint(2, 6), t.DayPoint(5, 6)); }, "work", 1, 1, 0},
    {"add tool: a drag from a work end", EditTool::kAdd,
     [](PropertyStepGestures& t) {
       const POINT end = t.PartPoint(t.b, HitPart::kFinishEnd);
       t.Drag(end, POINT{end.x + 120, end.y});
     },
     "work", 1, 1, 0},
    {"add tool: a double click on a line stretch", EditTool::kAdd,
     [](PropertyStepGestures& t) { t.DoubleClick(t.PartPoint(t.a, HitPart::kFinishStretch)); },
     "work", 1, 1, -1},
    {"add tool: a double click in the region column", EditTool::kAdd,
     [](PropertyStepGestures& t) { t.DoubleClick(t.RegionPoint(kDividerRegion)); },
     "region description", 1, 1, 0},
    {"select tool: a double click on a work", EditTool::kSelect,
     [](PropertyStepGestures& t) { t.DoubleClick(t.PartPoint(t.c, HitPart::kMiddle)); }, "work", 0,
     1, 0},
    {"group tool: a double click on a grouped work", EditTool::kGroup,
     [](PropertyStepGestures& t) {
       t.doc.MakeGroup(t.a, t.b);
       t.Paint();
       t.DoubleClick(t.PartPoint(t.a, HitPart::kMiddle));
     },
     "group", 0, 1, 0},
};

// Each gesture asks the step of its element's kind, once; a confirmed step is kept as one undo
// step, a cancelled one adds nothing and, where the door opened for it, leaves no undo step.
TEST_P(PropertyStepGestures, AskTheStepOfTheElementAndHonourItsAnswer) {
  // The row and the answer from the combined parameter.
  const auto& [g, answer] = GetParam();
  SCOPED_TRACE(testing::Message() << g.name << (answer ? ", confirmed" : ", cancelled"));
  // Set before Build, as in the test that keeps new works.
  doc.pert_prop->is_adddlg = 1;  // the add tool asks a new work's step
  Build(true);
  view->interaction().current_tool = g.tool;
  const int before = Elements();
  // A local the tool reaches only while installed.
  StepsGivingOneAnswer steps(answer);
  // Installed after Build and only around the gesture.
  SetPropertySteps(&steps);
  g.act(*this);
  // Removed before steps goes out of scope.
  SetPropertySteps(nullptr);
  // Exactly one step, of the element's kind.
  EXPECT_EQ(steps.asked, std::vector<std::string>{g.step});
  // A cancelled step adds nothing.
  EXPECT_EQ(Elements() - before, answer ? g.added_if_confirmed : 0);
  // Rows with -1 leave the cancelled undo count unchecked.
  const int undo = answer ? g.undo_if_confirmed : g.undo_if_cancelled;
  if (undo >= 0) {
    EXPECT_EQ(view->undo_stack().undo_count(), undo);
  }
  // Steps replace any message.
  EXPECT_TRUE(prompt.texts.isEmpty()) << prompt.texts.join(QStringLiteral(" | ")).toStdString();
}

// Each gesture runs twice: once confirmed, once cancelled.
INSTANTIATE_TEST_SUITE_P(Table, PropertyStepGestures,
                         ::testing::Combine(::testing::ValuesIn(kStepGestures), ::testing::Bool()));

// The double click hands over to the group tool, whose property step of the group answers
// FALSE: its snapshot goes again, and the redo list stays as it was.
TEST_F(AddToolView, DoubleClickOnAnInnerGroupEndKeepsTheRedoList) {
  Build(true);
  // Day 3 on row 7: empty space for a work that will be undone.
  const POINT far = DayPoint(3, 7);
  Drag(far, POINT{far.x + 60, far.y});
  view->OnUndo();
  // The undo leaves one step on the redo list.
  ASSERT_TRUE(view->CanRedo());
  // The undo put the plan's copies back: the works are found again.
  a = doc.tasks[1];
  b = doc.tasks[2];
  doc.MakeGroup(a, b);
  Paint();
  // Reset, to see that the double click marks nothing.
  doc.SetModifiedFlag(false);
  const POINT mid = PartPoint(a, HitPart::kMiddle);
  // A click on a's middle selects the group, as GroupAB does.
  Send(QEvent::MouseButtonPress, mid, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  Send(QEvent::MouseButtonRelease, mid, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  // The group's shared node, a's finish, on row 1, in document coordinates.
  const POINT inner{doc.page.draw_origin.x + doc.dots[a->pert_postdot]->x, doc.RowLineY(1)};
  POINT client = inner;
  view->DocToClient(client);
  DoubleClick(client);
  // With no step confirmed, nothing is left to undo.
  EXPECT_FALSE(view->CanUndo()) << "the snapshot went again";
  EXPECT_TRUE(view->CanRedo()) << "and the redo list is kept";
  EXPECT_FALSE(doc.IsModified());
}

// The band of a work being drawn: routed along the rows, with the label box of its days.
TEST_F(AddToolView, DrawingShowsTheRoutedBandAndItsLabelBox) {
  Build(true);
  const POINT from = DayPoint(2, 6), to = DayPoint(5, 6);
  Send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  // 6 px below the row's line, still on row 6.
  Send(QEvent::MouseMove, POINT{to.x, to.y + 6}, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  // The band and its label exist only while drawing.
  ASSERT_TRUE(view->HasFeedbackLink());
  ASSERT_TRUE(view->link_label().has_value());
  const LinkLabelBox& box = *view->link_label();
  // Days 2 to 5 are 4 days, both ends counted.
  EXPECT_EQ(box.duration, QStringLiteral("4"));
  // The release day plus one.
  EXPECT_EQ(box.end_day, QString::number(DayOf(to) + 1));
  // Day 2 after the project start that SetUp sets.
  EXPECT_EQ(box.start_date, QStringLiteral("2024-03-06"));
  RECT client{};
  view->GetClientRect(client);
  // The box stands where PlaceLinkLabelBox puts it for the press point and the row height.
  EXPECT_EQ(box.rect, PlaceLinkLabelBox(from, doc.pert_prop->layer_height1, client));
  QImage shot(view->viewport()->size(), QImage::Format_RGB32);
  {
    QPainter painter(&shot);
    view->PaintClient(painter, shot.rect());
  }
  // Written under render, relative to the working directory.
  QDir().mkpath(QStringLiteral("render"));
  shot.save(QStringLiteral("render/tools-routed-band.png"));
  // The mask drops the alpha byte of the 32-bit pixel.
  EXPECT_EQ(shot.pixel(box.rect.left + 3, box.rect.top + 3) & 0xFFFFFF, 0xFFFF80u)
      << "the box is filled light yellow";
  // The release ends the drawing.
  Send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  EXPECT_FALSE(view->HasFeedbackLink());
  EXPECT_FALSE(view->link_label().has_value());
  // The work goes on the band's row.
  EXPECT_EQ(Last()->pert_row, 6) << "drawn on the row of the band";
}

TEST(LinkLabelBoxPlace, StaysInsideTheWindow) {
  const RECT client{0, 0, 800, 600};
  struct Case {
    const char* name;
    POINT s;
    RECT client, box;
  };
  // With a row height of 40 the box is 200 by 80. From (400,300) it stands at x-200 and from y-100
  // to y-20. At x 150 it would start at -50, so it moves right of the press. At y 60 it would
  // start at -40, so it moves below, from y+20 to y+100. A window 300 wide has no room at the
  // right, and one 100 high none below, so each goes back to the first side even past the edge.
  const Case cases[] = {
      {"above and left of the press", {400, 300}, client, {200, 200, 400, 280}},
      {"near the left edge: right of the press", {150, 300}, client, {150, 200, 350, 280}},
      {"near the top: below the row", {400, 60}, client, {200, 80, 400, 160}},
      {"near the top left corner", {20, 60}, client, {20, 80, 220, 160}},
      {"a narrow window: back to the left", {150, 300}, {0, 0, 300, 600}, {-50, 200, 150, 280}},
      {"a low window: back above", {400, 60}, {0, 0, 800, 100}, {200, -40, 400, 40}},
  };
  // 40 is the row height argument.
  for (const Case& k : cases) EXPECT_EQ(PlaceLinkLabelBox(k.s, 40, k.client), k.box) << k.name;
  // An empty plan with days 4 and 7 as arguments, the same row height and window, and 0 as the
  // last argument.
  const LinkLabelBox empty = MakeLinkLabelBox({400, 300}, 7, 4, true, 40, client, 0);
  EXPECT_EQ(empty.duration, QStringLiteral("4")) << "days 4 to 7 of an empty plan";
  EXPECT_EQ(empty.end_day, QStringLiteral("4")) << "counted from day 0";
}

TEST(ScrollToShow, LeavesThirtyFivePixelsOnEachSide) {
  // A 1000 px window; the margins are 35 px, so the right limit is 965.
  const RECT window{0, 0, 1000, 600};
  EXPECT_EQ(ScrollToShowRect(200, RECT{35, 10, 965, 40}, window), 200) << "inside the margins";
  // The right end at 990 is 25 past 965, so the scroll goes from 200 to 225.
  EXPECT_EQ(ScrollToShowRect(200, RECT{900, 10, 990, 40}, window), 225) << "past the right one";
  // The left end at 10 is 25 short of 35, so the scroll goes from 200 to 175.
  EXPECT_EQ(ScrollToShowRect(200, RECT{10, 10, 100, 40}, window), 175) << "past the left one";
  // Both steps use the rect's first coordinates: 1100 - 965 moves right by 135, then -100 - 35
  // moves back by 135, so the scroll stays at 500.
  EXPECT_EQ(ScrollToShowRect(500, RECT{-100, 10, 1100, 40}, window), 500)
      << "wider than the window: right first, then back left";
}

TEST_F(AddToolView, AWorkDrawnAtTheRightEdgeIsScrolledIntoView) {
  Build(true);
  // A narrow window, so a work drawn from b's end reaches its right edge.
  view->resize(500, 400);
  QApplication::processEvents();
  Paint();
  const POINT end = PartPoint(b, HitPart::kFinishEnd);
  // Guards that the press point lies within reach.
  ASSERT_LT(end.x + 150, 2000);
  const int before = view->horizontalScrollBar()->value();
  // Released 3 px from the right edge and 40 px down: a free point.
  Drag(end, POINT{view->viewport()->width() - 3, end.y + 40});
  ASSERT_EQ(Works(), 4u);
  Paint();
  RECT r = Last()->position;
  view->DocRectToClient(r);
  EXPECT_GT(view->horizontalScrollBar()->value(), before);
  // The work's right end ends within the 35 px margin, one pixel allowed.
  EXPECT_LE(r.right, view->viewport()->width() - 35 + 1);
}

// A gesture half made (a work drawn, a rubber band, the first click of a click-click link) is
// cancelled by Esc and by a switch to another tool: nothing of it stays in the view, and the
// release or second click that follows makes nothing.
TEST_F(AddToolView, EscAndAToolSwitchCancelAHalfMadeGesture) {
  enum class HalfGesture { kDrawing, kBand, kClickLink };
  enum class CancelBy { kEsc, kToolSwitch };
  struct CancelCase {
    HalfGesture gesture;
    CancelBy by;
  };
  // Three half gestures, each cancelled both ways: six passes.
  static constexpr CancelCase kCancelCases[] = {
      {HalfGesture::kDrawing, CancelBy::kEsc},   {HalfGesture::kDrawing, CancelBy::kToolSwitch},
      {HalfGesture::kBand, CancelBy::kEsc},      {HalfGesture::kBand, CancelBy::kToolSwitch},
      {HalfGesture::kClickLink, CancelBy::kEsc}, {HalfGesture::kClickLink, CancelBy::kToolSwitch},
  };
  Build(true);
  const POINT from = DayPoint(2, 6), to = DayPoint(5, 6);
  const POINT end = PartPoint(b, HitPart::kFinishEnd);
  for (const CancelCase& entry : kCancelCases) {
    SCOPED_TRACE(testing::Message()
                 << static_cast<int>(entry.gesture) << "/" << static_cast<int>(entry.by));
    // Each pass starts on the add tool, since a tool switch leaves the select tool.
    view->SelectTool(ToInt(EditTool::kAdd));
    ASSERT_EQ(view->interaction().current_tool, EditTool::kAdd);
    // The point the drag releases at, or, for the click link, the second click's point.
    POINT release = to;
    switch (entry.gesture) {
      case HalfGesture::kDrawing:
        Send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        Send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        ASSERT_TRUE(view->HasFeedbackLink());
        break;
      case HalfGesture::kBand:
        // A Ctrl drag in empty space draws a rubber band, not a work.
        Send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
        Send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
        ASSERT_TRUE(view->HasFeedbackRect());
        break;
      case HalfGesture::kClickLink:
        // A Shift press and release on b's finish end arm the click-click link.
        Send(QEvent::MouseButtonPress, end, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
        Send(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
        ASSERT_EQ(view->interaction().link_mode, LinkMode::kClick);
        // The second click would go to c's start end.
        release = PartPoint(c, HitPart::kStartEnd);
        break;
    }
    const bool clickLink = entry.gesture == HalfGesture::kClickLink;
    // The mouse is held captured during the two drags, but not between the clicks of the link.
    ASSERT_EQ(view->HasCapture(), !clickLink);
    if (entry.by == CancelBy::kEsc) {
      // Esc goes to the view itself.
      QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(view.get(), &esc);
    } else {
      // A switch to the select tool is the other way to cancel.
      view->SelectTool(ToInt(EditTool::kSelect));
      EXPECT_EQ(view->interaction().current_tool, EditTool::kSelect);
    }
    // Read after the cancel.
    const ToolState& state = view->interaction();
    EXPECT_FALSE(view->HasCapture());
    EXPECT_FALSE(view->HasFeedbackLink());
    EXPECT_FALSE(view->link_label().has_value());
    EXPECT_FALSE(view->HasFeedbackRect());
    EXPECT_EQ(state.link_mode, LinkMode::kNone);
    EXPECT_NE(state.drag_phase, DragPhase::kBand);
    EXPECT_NE(state.drag_phase, DragPhase::kConnect);
    EXPECT_EQ(state.click_add_armed, 0);
    EXPECT_EQ(state.link_adjust, 0);
    EXPECT_EQ(state.show_drag_rect, 1);
    EXPECT_EQ(state.drag_rect_drawn, 0);
    EXPECT_EQ(state.button_down, 0);
    // The link's second click, or the drag's release.
    if (clickLink)
      Send(QEvent::MouseButtonPress, release, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseButtonRelease, release, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // With the plan unchanged there must also be nothing to undo.
    EXPECT_EQ(Works(), 3u) << "what follows the cancel finishes nothing";
    EXPECT_FALSE(view->CanUndo());
  }
}

}  // namespace

namespace {

// ---- drawing a work in the sample plan: weekends are rest days and progress is reported at
// the status date (day 33, Saturday 4 April 2026) ----

class BridgeAddTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sample plan in an offscreen view of 2400 by 900, painted once so that points can be
    // looked up.
    testsupport::BuildSampleBridge(doc);
    view = testsupport::ShowOffscreenView(doc, 2400, 900);
    QImage image(view->viewport()->size(), QImage::Format_RGB32);
    QPainter painter(&image);
    view->PaintClient(painter, image.rect());
  }
  // The client point in the middle of the day on the line of the row.
  POINT At(int day, int row) {
    // The middle of the day's column on the row's line, as DayPoint does it.
    POINT p{doc.page.draw_origin.x + (doc.DayToX(day) + doc.DayToX(day + 1)) / 2,
            doc.RowLineY(row)};
    view->DocToClient(p);
    return p;
  }
  testsupport::ScriptedPrompt prompt;
  CPertDoc doc;
  std::unique_ptr<CPertView> view;
};

// The new work starts on the first day drawn and lasts the working days drawn, whichever way
// the drag runs; the schedule starts a work not yet reported no earlier than the status date,
// so one drawn before it starts there and keeps the planned start it was drawn at.
TEST_F(BridgeAddTool, ADragOverAWeekendMakesAWorkOfItsWorkingDays) {
  // 12 lies below the last works.
  constexpr int kRow = 12;  // below the last works
  // Day 0 is a Monday, so days 12-13 and 40-41 are rest days. Days 11-18 are 8 days less 2, so 6.
  // Days 11-15 are 5 less 2, so 3. Days 39-43 are 5 less days 40 and 41, so 3, whichever way the
  // drag runs. The first two lie before status day 33, so the schedule starts them there.
  const struct {
    const char* name;
    int from, to;  // days from the project start, Monday 2 March 2026
    int working_days, start, stop;
  } drags[] = {
      {"Fri 13 to Fri 20 March, before the status date", 11, 18, 6, 33, 43},
      {"Fri 13 to Tue 17 March, before the status date", 11, 15, 3, 33, 38},
      {"Fri 10 to Tue 14 April", 39, 43, 3, 39, 44},
      {"Tue 14 back to Fri 10 April", 43, 39, 3, 39, 44},
  };
  // The status date, as a number of days from the project start, must match the table's start of
  // 33.
  ASSERT_EQ(doc.MinutesFromTime(doc.current_time), testsupport::kSampleStatusDay * D);
  for (const auto& k : drags) {
    SCOPED_TRACE(k.name);
    const size_t works = doc.tasks.size();
    const POINT from = At(k.from, kRow), to = At(k.to, kRow);
    // Both points must be empty space, or the drag would not be the plain empty-space case.
    for (POINT p : {from, to}) {
      view->ClientToDoc(p);
      ASSERT_EQ(doc.HitTest(p.x, p.y, view.get()).part, HitPart::kNone) << "empty space";
    }
    // The helper sends to the view's viewport as Send does.
    testsupport::SendMouse(*view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    testsupport::SendMouse(*view, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(view->link_label().has_value());
    EXPECT_EQ(view->link_label()->duration, QString::number(k.working_days))
        << "the box tells the duration the work will have";
    testsupport::SendMouse(*view, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    // Exactly one work added.
    ASSERT_EQ(doc.tasks.size(), works + 1);
    const CPertJob* added = doc.tasks.back();
    // The planned start is the earlier of the two days drawn.
    EXPECT_EQ(added->plan_start_time, std::min(k.from, k.to) * D);
    EXPECT_EQ(added->duration, k.working_days * D);
    // The computed start shows when the schedule lets the work begin.
    EXPECT_EQ(added->compute_start_time, k.start * D);
    EXPECT_EQ(added->compute_stop_time, k.stop * D);
    EXPECT_TRUE(prompt.texts.isEmpty());
    // Undone so that each row draws on the same plan.
    view->OnUndo();
    ASSERT_EQ(doc.tasks.size(), works);
  }
}

}  // namespace
