// The edit door: one undo step, one modified mark and one redraw of the views for a change that
// answers true, however many operations inside it asked for them; nothing at all for a change
// that answers false.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/CountingView.h"
#include "common/LayoutTestSupport.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/settings/Kinds.h"
#include "model/undo/EditDoor.h"
#include "model/undo/UndoStack.h"

namespace {

using layouttest::PlanDoc;

// A work inserted after `anchor` in the plan, as the add tool inserts one.
bool InsertAfterForDoor(CPertDoc& doc, const CPertJob* anchor) {
  return doc.AddWorkToNetwork(
      testsupport::PlanBuilder(doc).NewWork(ToInt(InsertionMode::kAfter), 2 * kDay), 0,
      doc.FindWorkIndex(anchor));
}

struct DoorCase {
  const char* name;
  // The change; `anchor` is the first work of the plan.
  std::function<bool(CPertDoc& doc, CPertJob* anchor)> change;
  bool answer;
  int updates;   // redraws of each view
  int marks;     // modified marks the plan saw (it starts unmodified)
  int newSteps;  // undo steps the change left
};

class EditDoorSends : public ::testing::TestWithParam<DoorCase> {};

TEST_P(EditDoorSends, OneNoticeForAChangeAndNoneForNoChange) {
  const DoorCase& c = GetParam();
  PlanDoc p;
  p.Add(1, 2, 1, 1);
  p.Add(2, 3, 1, 1);
  p.ComputeAndLayout();
  // One undone step: the door must keep the redo list of a change that changed nothing. The
  // undo puts copies of the works in place.
  CUndoStack stack;
  stack.Push(p.doc);
  ASSERT_TRUE(stack.Undo(p.doc));
  CPertJob* a = p.doc.tasks[1];
  p.doc.SetModifiedFlag(false);
  testsupport::CountingView first, second;
  p.doc.AddView(&first);
  p.doc.AddView(&second);
  int marks = 0;
  QObject::connect(&p.doc, &CDocument::modifiedChanged, [&marks](bool on) { marks += on; });
  const int works = static_cast<int>(p.doc.tasks.size());

  const bool answer = CEditDoor(p.doc, &stack).Apply([&] { return c.change(p.doc, a); });

  EXPECT_EQ(answer, c.answer);
  EXPECT_EQ(first.updates, c.updates);
  EXPECT_EQ(second.updates, c.updates);
  EXPECT_EQ(marks, c.marks);
  EXPECT_EQ(p.doc.IsModified(), c.marks > 0);
  EXPECT_EQ(stack.undo_count(), c.newSteps);
  EXPECT_EQ(stack.redo_count(), c.newSteps == 0 ? 1 : 0);
  EXPECT_EQ(static_cast<int>(p.doc.tasks.size()) > works, c.answer);
  p.doc.RemoveView(&first);
  p.doc.RemoveView(&second);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditDoorSends,
    ::testing::Values(
        DoorCase{"OneInsertion",
                 [](CPertDoc& doc, CPertJob* anchor) { return InsertAfterForDoor(doc, anchor); },
                 true, 1, 1, 1},
        DoorCase{"TwoInsertionsInOneChange",
                 [](CPertDoc& doc, CPertJob* anchor) {
                   return InsertAfterForDoor(doc, anchor) && InsertAfterForDoor(doc, anchor);
                 },
                 true, 1, 1, 1},
        DoorCase{"AnsweringFalse", [](CPertDoc&, CPertJob*) { return false; }, false, 0, 0, 0},
        // A change that says it changed nothing but asked for a redraw all the same gets the
        // redraw and the mark it asked for, once each, and leaves no undo step.
        DoorCase{"AnsweringFalseAfterAskingForRedraws",
                 [](CPertDoc& doc, CPertJob*) {
                   doc.SetModifiedAndUpdate();
                   doc.SetModifiedAndUpdate();
                   return false;
                 },
                 false, 1, 1, 0}),
    [](const ::testing::TestParamInfo<DoorCase>& info) { return std::string(info.param.name); });

// Outside a door every operation still tells the views itself, as when a file is opened.
TEST(EditDoorOutside, OperationsRedrawTheViewsThemselves) {
  PlanDoc p;
  CPertJob* a = p.Add(1, 2, 1, 1);
  p.ComputeAndLayout();
  testsupport::CountingView view;
  p.doc.AddView(&view);
  ASSERT_TRUE(InsertAfterForDoor(p.doc, a));
  ASSERT_TRUE(InsertAfterForDoor(p.doc, a));
  EXPECT_EQ(view.updates, 2);
  EXPECT_TRUE(p.doc.IsModified());
  p.doc.RemoveView(&view);
}

// A door inside a door: the inner one's notice waits for the outer one's.
TEST(EditDoorNested, TheOuterDoorSendsTheOneNotice) {
  PlanDoc p;
  CPertJob* a = p.Add(1, 2, 1, 1);
  p.ComputeAndLayout();
  testsupport::CountingView view;
  p.doc.AddView(&view);
  CUndoStack stack;
  CEditDoor door(p.doc, &stack);
  EXPECT_TRUE(door.Apply([&] {
    const bool inner = door.Apply([&] { return InsertAfterForDoor(p.doc, a); });
    EXPECT_EQ(view.updates, 0);
    return inner;
  }));
  EXPECT_EQ(view.updates, 1);
  EXPECT_EQ(stack.undo_count(), 2);
  p.doc.RemoveView(&view);
}

}  // namespace
