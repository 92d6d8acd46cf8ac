// The undo and redo lists of a view: the cap of ten with the spare, the redo list emptied by a
// push, and the plan coming back state by state.
#include <gtest/gtest.h>

#include <vector>

#include "common/NetworkFixture.h"
#include "model/document/PertDoc.h"
#include "model/undo/UndoStack.h"

namespace {

class UndoLists : public nettest::Network {
 protected:
  // State k of the plan holds k works after the first.
  void Step() {
    Add(next_, next_ + 1, 1440);
    ++next_;
  }
  // A push, then the edit it guards.
  void PushAndStep() {
    stack.Push(doc);
    Step();
  }
  int Works() const { return static_cast<int>(doc.tasks.size()) - 1; }

  CUndoStack stack;
  int next_ = 1;
};

TEST_F(UndoLists, ElevenPushesKeepTenAndTheSpare) {
  for (int i = 0; i < 11; ++i) PushAndStep();
  EXPECT_EQ(stack.undo_count(), 10);
  EXPECT_TRUE(stack.has_spare());
  // Withdrawing the newest puts the spare back: the oldest state is still reachable.
  stack.DiscardLast();
  EXPECT_EQ(stack.undo_count(), 10);
  EXPECT_FALSE(stack.has_spare());
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(stack.Undo(doc));
  EXPECT_EQ(Works(), 0);
}

TEST_F(UndoLists, TenUndosReachTheOldestStateAndTheEleventhDoesNothing) {
  for (int i = 0; i < 11; ++i) PushAndStep();
  ASSERT_EQ(Works(), 11);
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(stack.CanUndo());
    ASSERT_TRUE(stack.Undo(doc));
    EXPECT_EQ(Works(), 10 - i);
  }
  // State 0 went off the list with the eleventh push.
  EXPECT_EQ(Works(), 1);
  EXPECT_FALSE(stack.CanUndo());
  EXPECT_FALSE(stack.Undo(doc));
  EXPECT_EQ(Works(), 1);
  EXPECT_EQ(stack.redo_count(), 10);
}

TEST_F(UndoLists, APushAfterAnUndoEmptiesRedo) {
  for (int i = 0; i < 3; ++i) PushAndStep();
  ASSERT_TRUE(stack.Undo(doc));
  EXPECT_TRUE(stack.CanRedo());
  PushAndStep();
  EXPECT_FALSE(stack.CanRedo());
  EXPECT_EQ(stack.undo_count(), 3);
}

TEST_F(UndoLists, ThreeUndosAndThreeRedosGiveTheSameDocument) {
  for (int i = 0; i < 5; ++i) PushAndStep();
  doc.ComputeSchedule();
  const QByteArray before = doc.WriteJson();
  std::vector<int> seen;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(stack.Undo(doc));
    seen.push_back(Works());
  }
  EXPECT_EQ(seen, (std::vector<int>{4, 3, 2}));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(stack.Redo(doc));
  EXPECT_FALSE(stack.CanRedo());
  EXPECT_EQ(stack.undo_count(), 5);
  doc.ComputeSchedule();
  EXPECT_EQ(doc.WriteJson(), before);
}

TEST_F(UndoLists, DiscardWithoutSpareDropsOnlyTheNewest) {
  PushAndStep();
  PushAndStep();
  stack.DiscardLast();
  EXPECT_EQ(stack.undo_count(), 1);
  ASSERT_TRUE(stack.Undo(doc));
  EXPECT_EQ(Works(), 0);
  stack.DiscardLast();  // on an empty list: nothing
  EXPECT_EQ(stack.undo_count(), 0);
}

}  // namespace
