// The undo and redo lists of a view: the cap of ten with the spare, the redo list emptied by a
// push (and given back when the push is withdrawn), and the plan coming back state by state,
// also over long random runs of edits, undos, redos and withdrawn pushes, where snapshots are
// taken over older ones and works share their resource counters with the snapshots.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "base/gdi/TextMeasurer.h"
#include "common/NetworkFixture.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertUndo.h"
#include "model/resources/PertSource.h"
#include "model/resources/SourceCount.h"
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

// An edit that changed nothing withdraws its push, and the redo list that push emptied is the
// plan's again; once an edit stands (or any other step follows), that list is gone.
TEST_F(UndoLists, AWithdrawnPushGivesTheRedoListBack) {
  for (int i = 0; i < 4; ++i) PushAndStep();
  ASSERT_TRUE(stack.Undo(doc));
  ASSERT_TRUE(stack.Undo(doc));
  ASSERT_EQ(Works(), 2);
  stack.Push(doc);
  EXPECT_FALSE(stack.CanRedo()) << "a push empties Redo at once";
  stack.DiscardLast();
  EXPECT_EQ(stack.undo_count(), 2);
  ASSERT_EQ(stack.redo_count(), 2);
  ASSERT_TRUE(stack.Redo(doc));
  ASSERT_TRUE(stack.Redo(doc));
  EXPECT_EQ(Works(), 4);

  // A push whose edit stands empties Redo for good: a later withdrawn push brings none back.
  ASSERT_TRUE(stack.Undo(doc));
  PushAndStep();
  stack.Push(doc);
  stack.DiscardLast();
  EXPECT_FALSE(stack.CanRedo());
  EXPECT_EQ(stack.undo_count(), 4);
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

// A random run against a model of the lists: every state the plan had is kept as its document
// file, and after every undo and redo the plan must be byte for byte the state the model names.
class UndoRandomRun : public UndoLists {
 protected:
  QByteArray State() {
    doc.ComputeSchedule();
    return doc.WriteJson();
  }
  CPertJob* AnyWork() {
    if (doc.tasks.size() <= 1) return nullptr;
    return doc.tasks[std::uniform_int_distribution<size_t>(1, doc.tasks.size() - 1)(rng)];
  }
  // One change of the plan: every kind of change an edit makes to works, groups and counters.
  void Edit() {
    CPertJob* work = AnyWork();
    switch (std::uniform_int_distribution<int>(0, 6)(rng)) {
      case 0:
        Step();
        break;
      case 1:
        if (work) work->duration += 1440;
        break;
      case 2:
        if (work) work->name += QStringLiteral("改");
        break;
      case 3:  // a change of the counter: the work takes its own copy first
        if (work && work->source_count) work->source_count->plan += 1.5;
        break;
      case 4:
        if (work && work->source_count && !std::as_const(work->source_count)->submat_array.empty())
          work->source_count->submat_array[0]->real += 2;
        break;
      case 5:
        if (work && doc.tasks.size() > 3) doc.DeleteWork(doc.FindWorkIndex(work), false);
        break;
      case 6:
        if (CPertJob* other = AnyWork(); work && other && work != other && !work->group &&
                                         !other->group && work->pert_postdot == other->pert_predot)
          doc.MakeGroup(work, other);
        else if (work && work->group)
          doc.RemoveGroup(work->group);
        break;
    }
  }

  // A push that takes the storage the stack holds; after ten more changes its undo and redo
  // give back the plan before and after them byte for byte.
  void PushOverStorageThenUndoAndRedo() {
    const QByteArray before = State();
    stack.Push(doc);
    EXPECT_FALSE(stack.has_storage()) << "the push took it";
    for (int i = 0; i < 10; ++i) Edit();
    const QByteArray after = State();
    ASSERT_NE(after, before);
    ASSERT_TRUE(stack.Undo(doc));
    EXPECT_EQ(State(), before);
    ASSERT_TRUE(stack.Redo(doc));
    EXPECT_EQ(State(), after);
  }

  void ModelPush(const QByteArray& state) {
    undone.push_front(state);
    if (undone.size() > 10) {
      spare = undone.back();
      undone.pop_back();
    }
    redone.clear();
  }

  // Random rounds of edits, withdrawn pushes, undos and redos, each undo and redo checked
  // against the states a model of the lists holds. With `copyAhead` the stack copies the plan
  // ahead of most pushes (as the view does after a paint), and every edit says that the plan
  // changed (as every edit does), so that a copy made before it is not taken.
  void Rounds(bool copyAhead);

  std::mt19937 rng{20261212};
  int copies_taken = 0;           // pushes that took a copy made ahead
  std::deque<QByteArray> undone;  // the model's undo list, newest first
  std::deque<QByteArray> redone;
  std::optional<QByteArray> spare;
};

TEST_F(UndoRandomRun, EveryUndoAndRedoGivesBackTheStateByteForByte) { Rounds(false); }

// The same with the plan copied ahead of most pushes: a push at the moment of the copy takes
// it, any other copies the plan, and every undo and redo still gives back the state.
TEST_F(UndoRandomRun, WithCopiesMadeAheadEveryUndoAndRedoGivesBackTheStateByteForByte) {
  Rounds(true);
  EXPECT_GT(copies_taken, 20);
}

// A copy made ahead is taken by a push only while the plan is at the moment it was made: a
// change that says so (the change count), a relayout, an undo or a redo let it go, and the push
// after them copies the plan. Undo and redo give back each state byte for byte.
TEST_F(UndoRandomRun, ACopyMadeAheadIsTakenOnlyAtItsMoment) {
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_FALSE(stack.PrepareSnapshot(doc)) << "no storage to copy into";
  ASSERT_TRUE(stack.PrepareStorage(doc));
  ASSERT_TRUE(stack.PrepareSnapshot(doc));
  EXPECT_TRUE(stack.HasSnapshotOf(doc));
  EXPECT_FALSE(stack.PrepareSnapshot(doc)) << "one copy a moment";
  EXPECT_FALSE(stack.CanUndo()) << "a copy ahead is no step";
  PushOverStorageThenUndoAndRedo();
  EXPECT_FALSE(stack.HasSnapshotOf(doc));
  for (const int change : {0, 1, 2}) {
    SCOPED_TRACE(change);
    ASSERT_TRUE(stack.PrepareNextStorage(doc));
    ASSERT_TRUE(stack.PrepareSnapshot(doc));
    Edit();
    if (change == 0) doc.SetModifiedFlag(true);
    if (change == 1) doc.UpdateAllViews(nullptr);
    if (change == 2) doc.Relayout();
    EXPECT_FALSE(stack.HasSnapshotOf(doc));
    PushOverStorageThenUndoAndRedo();
  }
  ASSERT_TRUE(stack.PrepareNextStorage(doc));
  ASSERT_TRUE(stack.PrepareSnapshot(doc));
  ASSERT_TRUE(stack.Undo(doc));
  EXPECT_FALSE(stack.HasSnapshotOf(doc)) << "an undo lets it go";
}

void UndoRandomRun::Rounds(bool copyAhead) {
  for (int i = 0; i < 4; ++i) Step();
  QByteArray current = State();
  int checks = 0;
  for (int round = 0; round < 400; ++round) {
    if (copyAhead && std::uniform_int_distribution<int>(0, 3)(rng) != 0) {
      if (!stack.has_storage()) stack.PrepareNextStorage(doc);
      stack.PrepareSnapshot(doc);
    }
    const int op = std::uniform_int_distribution<int>(0, 9)(rng);
    if (op < 5) {  // an edit behind its snapshot
      if (stack.HasSnapshotOf(doc)) ++copies_taken;
      stack.Push(doc);
      ModelPush(current);
      Edit();
      if (copyAhead) doc.SetModifiedFlag(true);
      current = State();
    } else if (op == 5) {  // an edit that changed nothing withdraws its snapshot
      stack.Push(doc);
      stack.DiscardLast();
      const std::deque<QByteArray> redoBefore = redone;
      ModelPush(current);
      undone.pop_front();
      if (spare) undone.push_back(*std::exchange(spare, std::nullopt));
      redone = redoBefore;  // and leaves Redo as it was
    } else if (op < 8) {
      ASSERT_EQ(stack.Undo(doc), !undone.empty());
      if (undone.empty()) continue;
      redone.push_front(current);
      if (redone.size() > 10) redone.pop_back();
      current = undone.front();
      undone.pop_front();
      ASSERT_EQ(State(), current) << "undo in round " << round;
      ++checks;
    } else {
      ASSERT_EQ(stack.Redo(doc), !redone.empty());
      if (redone.empty()) continue;
      undone.push_front(current);
      current = redone.front();
      redone.pop_front();
      ASSERT_EQ(State(), current) << "redo in round " << round;
      ++checks;
    }
    ASSERT_EQ(stack.undo_count(), static_cast<int>(undone.size()));
    ASSERT_EQ(stack.redo_count(), static_cast<int>(redone.size()));
  }
  EXPECT_GT(checks, 80);
}

// A snapshot taken over an older one (of another plan) is the same as one taken afresh.
TEST_F(UndoRandomRun, ASnapshotTakenOverAnOlderOneEqualsAFreshOne) {
  for (int i = 0; i < 6; ++i) Step();
  CPertUndo reused;
  doc.SaveOrRestoreUndo(reused, false);
  for (int i = 0; i < 30; ++i) Edit();
  doc.SaveOrRestoreUndo(reused, false);
  CPertUndo fresh;
  doc.SaveOrRestoreUndo(fresh, false);
  const QByteArray now = State();
  doc.SaveOrRestoreUndo(reused, true);
  const QByteArray fromReused = State();
  doc.SaveOrRestoreUndo(fresh, true);
  EXPECT_EQ(fromReused, now);
  EXPECT_EQ(State(), now);
}

// The storage made ahead of the first edit is no undo step, is made only while the stack holds
// nothing, and the first push copies the plan over it: undo and redo then give back each state
// byte for byte, also when the plan changed much between the storage and the push.
TEST_F(UndoRandomRun, StorageMadeAheadIsNoStepAndTheFirstPushCopiesOverIt) {
  for (int i = 0; i < 6; ++i) Step();
  ASSERT_TRUE(stack.PrepareStorage(doc));
  EXPECT_TRUE(stack.has_storage());
  EXPECT_FALSE(stack.CanUndo());
  EXPECT_FALSE(stack.CanRedo());
  EXPECT_FALSE(stack.Undo(doc));
  EXPECT_FALSE(stack.PrepareStorage(doc)) << "made once";
  for (int i = 0; i < 30; ++i) Edit();
  PushOverStorageThenUndoAndRedo();
  // A stack that holds a step makes no storage.
  EXPECT_FALSE(stack.PrepareStorage(doc));
}

// While the lists hold steps, storage for the next push is made when that push would find none
// (not when it has some, nor when it will take a withheld redo list); it is no step, and the
// push copies over it: undo and redo give back each state byte for byte.
TEST_F(UndoRandomRun, StorageMadeAfterAnEditIsNoStepAndTheNextPushCopiesOverIt) {
  for (int i = 0; i < 5; ++i) Step();
  const QByteArray first = State();
  stack.Push(doc);
  for (int i = 0; i < 8; ++i) Edit();
  EXPECT_FALSE(stack.has_storage());
  ASSERT_TRUE(stack.NeedsStorage());
  ASSERT_TRUE(stack.PrepareNextStorage(doc));
  EXPECT_TRUE(stack.has_storage());
  EXPECT_EQ(stack.undo_count(), 1);
  EXPECT_EQ(stack.redo_count(), 0);
  EXPECT_FALSE(stack.PrepareNextStorage(doc)) << "one is kept";
  for (int i = 0; i < 8; ++i) Edit();
  const QByteArray second = State();
  stack.Push(doc);
  EXPECT_FALSE(stack.has_storage()) << "the push took it";
  for (int i = 0; i < 8; ++i) Edit();
  const QByteArray third = State();
  ASSERT_TRUE(stack.Undo(doc));
  EXPECT_EQ(State(), second);
  ASSERT_TRUE(stack.Undo(doc));
  EXPECT_EQ(State(), first);
  ASSERT_TRUE(stack.PrepareNextStorage(doc)) << "after an undo";
  ASSERT_TRUE(stack.Redo(doc));
  ASSERT_TRUE(stack.Redo(doc));
  EXPECT_EQ(State(), third);
  // A push that empties a redo list keeps it aside until the next step, which takes a snapshot
  // of it as storage: none is made then.
  ASSERT_TRUE(stack.Undo(doc));
  stack.Push(doc);
  EXPECT_FALSE(stack.NeedsStorage());
  EXPECT_FALSE(stack.PrepareNextStorage(doc));
  Edit();
  ASSERT_TRUE(stack.Undo(doc));
  EXPECT_EQ(State(), second);
}

// Storage made apart from the stack (as another thread makes it for a large plan) is taken when
// the stack needs storage, and the next push copies over it: undo and redo give back each state
// byte for byte. Offered when the stack holds storage already, it is answered back.
TEST_F(UndoRandomRun, StorageOfferedFromElsewhereIsTakenOnlyWhenNeeded) {
  for (int i = 0; i < 5; ++i) Step();
  ASSERT_TRUE(stack.NeedsStorage());
  // Fewer elements than the plan has: the push makes the rest.
  std::unique_ptr<CPertUndo> storage = MakeUndoStorage(&doc, 3, 2);
  EXPECT_EQ(storage->tasks.size(), 3u);
  EXPECT_EQ(storage->dots.size(), 2u);
  EXPECT_FALSE(stack.OfferStorage(std::move(storage)));
  EXPECT_TRUE(stack.has_storage());
  EXPECT_FALSE(stack.CanUndo());
  std::unique_ptr<CPertUndo> second = MakeUndoStorage(&doc, doc.tasks.size(), doc.dots.size());
  EXPECT_TRUE(stack.OfferStorage(std::move(second))) << "one is kept";
  for (int i = 0; i < 10; ++i) Edit();
  PushOverStorageThenUndoAndRedo();
}

// An undo brings back works whose names were measured before the snapshot: the relayout after
// it asks for none of their sizes again, and a name changed afterwards is measured again.
TEST_F(UndoLists, AnUndoneWorkNeedsNoMeasuringOfItsNames) {
  class CountingMeasurer : public ITextMeasurer {
   public:
    bool Measure(const LOGFONTW&, const QString& text, SIZE& size) const override {
      ++calls;
      size = SIZE{static_cast<std::int32_t>(text.size()) * 7, 12};
      return true;
    }
    mutable int calls = 0;
  } measurer;
  const TextMeasure::Scoped scoped(&measurer);
  for (int i = 0; i < 6; ++i) {
    Step();
    doc.tasks.back()->name = QStringLiteral("work %1").arg(i);
  }
  auto nameWidths = [this] {
    std::vector<int> widths;
    for (size_t i = 1; i < doc.tasks.size(); ++i) {
      int name = 0;
      int foreign = 0;
      doc.tasks[i]->MeasureNames({}, name, foreign);
      widths.push_back(name);
    }
    return widths;
  };
  const std::vector<int> before = nameWidths();
  stack.Push(doc);
  doc.tasks[2]->name = QStringLiteral("a much longer name");
  Step();
  nameWidths();
  ASSERT_TRUE(stack.Undo(doc));
  const std::uint64_t asked = TextMeasure::AskedOnThisThread();
  EXPECT_EQ(nameWidths(), before);
  EXPECT_EQ(TextMeasure::AskedOnThisThread(), asked) << "no size asked for again";
  doc.tasks[3]->name = QStringLiteral("renamed, longer");
  EXPECT_EQ(nameWidths()[2], 7 * 15);
  EXPECT_GT(TextMeasure::AskedOnThisThread(), asked);
}

// A work's counter is shared with the snapshot until the work changes it; the snapshot keeps
// what the counter held, and the work's own copy names the work.
TEST_F(UndoLists, ACounterIsSharedUntilTheWorkChangesIt) {
  Step();
  CPertJob* work = doc.tasks[1];
  ASSERT_TRUE(work->source_count);
  stack.Push(doc);
  EXPECT_TRUE(work->source_count.IsShared());
  const double before = std::as_const(work->source_count)->plan;
  EXPECT_TRUE(work->source_count.IsShared()) << "reading keeps it shared";
  work->source_count->plan = before + 7;
  EXPECT_FALSE(work->source_count.IsShared());
  EXPECT_EQ(std::as_const(work->source_count)->work, work);
  ASSERT_TRUE(stack.Undo(doc));
  EXPECT_EQ(std::as_const(doc.tasks[1]->source_count)->plan, before);
  ASSERT_TRUE(stack.Redo(doc));
  EXPECT_EQ(std::as_const(doc.tasks[1]->source_count)->plan, before + 7);
}

}  // namespace
