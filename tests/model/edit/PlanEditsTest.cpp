// The changes of a plan by kind, each through the edit door as one step: the values of its kind
// written, the schedule and the layout following them, and one undo that gives back the plan's
// file text as it was, dates included.
#include "model/edit/PlanEdits.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

#include "common/LayoutTestSupport.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/settings/PertProp.h"
#include "model/undo/EditDoor.h"
#include "model/undo/UndoStack.h"

namespace {

using layouttest::PlanDoc;

// A chain of three works of 2, 3 and 4 days: 1 -> 2 -> 3 -> 4, in the time-scaled form.
struct Chain {
  PlanDoc p;
  CPertJob* first;
  CPertJob* second;
  CPertJob* third;
  Chain() {
    p.doc.pert_prop->pert_mode = ToInt(DiagramForm::kTimeScaledNetwork);
    first = p.Add(1, 2, 2, 1);
    second = p.Add(2, 3, 3, 1);
    third = p.Add(3, 4, 4, 1);
    p.ComputeAndLayout();
  }
};

struct EditCase {
  const char* name;
  // The change, run inside the door; answers as the door wants.
  std::function<bool(Chain&)> change;
  // What the schedule shows after it.
  std::function<void(Chain&)> check;
  bool laysOut = true;  // the places follow the change
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class PlanEditThroughDoor : public ::testing::TestWithParam<EditCase> {};

TEST_P(PlanEditThroughDoor, SchedulesInOneStepThatOneUndoTakesBack) {
  Chain c;
  const QByteArray before = c.p.doc.WriteJson();
  const int generation = c.p.doc.layout_generation;
  CUndoStack stack;

  ASSERT_TRUE(CEditDoor(c.p.doc, &stack).Apply([&] { return GetParam().change(c); }));
  GetParam().check(c);
  EXPECT_EQ(c.p.doc.layout_generation > generation, GetParam().laysOut) << "laid out again";
  EXPECT_EQ(stack.undo_count(), 1);
  EXPECT_TRUE(c.p.doc.IsModified());

  // The undo as the network view makes it: the plan put back, then its schedule shown again.
  ASSERT_TRUE(stack.Undo(c.p.doc));
  planedit::Recompute(c.p.doc);
  EXPECT_TRUE(c.p.doc.WriteJson() == before) << "the undo gives back every field and date";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PlanEditThroughDoor,
    ::testing::Values(
        // A longer first work pushes both works after it.
        EditCase{"Duration",
                 [](Chain& c) { return planedit::SetDuration(c.p.doc, *c.first, 5 * kDay); },
                 [](Chain& c) {
                   EXPECT_EQ(c.first->duration, 5 * kDay);
                   EXPECT_EQ(c.second->compute_start_time, 5 * kDay);
                   EXPECT_EQ(c.third->compute_stop_time, 12 * kDay);
                   EXPECT_EQ(c.p.doc.total_time, 12 * kDay);
                 }},
        // The middle work goes, and the plan closes up around its nodes.
        EditCase{"DeletedWork",
                 [](Chain& c) {
                   return planedit::DeleteWorkAt(c.p.doc, c.p.doc.FindWorkIndex(c.second));
                 },
                 [](Chain& c) {
                   EXPECT_EQ(c.p.doc.tasks.size(), 3u);
                   EXPECT_EQ(c.p.doc.total_time, 6 * kDay);
                 }},
        // Swapped works keep their own durations at each other's places.
        EditCase{"SwappedWorks",
                 [](Chain& c) {
                   planedit::SwapWorks(c.p.doc, c.p.doc.FindWorkIndex(c.first),
                                       c.p.doc.FindWorkIndex(c.third));
                   return true;
                 },
                 [](Chain& c) {
                   EXPECT_EQ(c.third->compute_start_time, 0);
                   EXPECT_EQ(c.second->compute_start_time, 4 * kDay);
                   EXPECT_EQ(c.first->compute_start_time, 7 * kDay);
                 }},
        // A new name changes no date.
        EditCase{"Name",
                 [](Chain& c) {
                   return planedit::Rename(c.p.doc, *c.second, QStringLiteral("浇筑桥墩"));
                 },
                 [](Chain& c) {
                   EXPECT_EQ(c.second->name, QStringLiteral("浇筑桥墩"));
                   EXPECT_EQ(c.third->compute_start_time, 5 * kDay);
                 },
                 false}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// A name that stays the same is no change, and the door keeps no step for it.
TEST(PlanEdits, TheSameNameIsNoChange) {
  Chain c;
  c.second->name = QStringLiteral("绑扎钢筋");
  CUndoStack stack;
  EXPECT_FALSE(CEditDoor(c.p.doc, &stack).Apply([&] {
    return planedit::Rename(c.p.doc, *c.second, QStringLiteral("绑扎钢筋"));
  }));
  EXPECT_EQ(stack.undo_count(), 0);
}

// An actual finish later than the status date moves the status date to it and keeps the old one
// as the previous; a cleared date leaves the status date where it is.
TEST(PlanEdits, AnActualDateMovesTheStatusDateOnlyForward) {
  Chain c;
  testsupport::StartPlanAt(c.p.doc, 1'700'000'000);
  const std::int64_t start = c.p.doc.current_time;
  planedit::SetActualDate(c.p.doc, *c.first, 0, false);
  planedit::SetActualDate(c.p.doc, *c.first, 2 * kDay, true);
  EXPECT_EQ(c.first->real_stop_time, 2 * kDay);
  EXPECT_EQ(c.p.doc.current_time, c.p.doc.MinutesToTime(2 * kDay));
  EXPECT_EQ(c.p.doc.last_current_time, start);
  EXPECT_EQ(c.first->done_rate, 100);
  planedit::SetActualDate(c.p.doc, *c.first, -1, true);
  EXPECT_EQ(c.p.doc.current_time, c.p.doc.MinutesToTime(2 * kDay));
}

}  // namespace
