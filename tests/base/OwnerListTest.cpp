/*
 * Checks OwnerList, a list that owns its elements through unique pointers but hands out plain
 * pointers, indices and iterators. Each Tracked element writes its name into the fixture's deleted
 * journal when destroyed, so tests can see which elements went and in what order. The tests
 * compare Names and the journal after each step. They sort operations into those that delete
 * (pop_back, resize, clear, Erase, Reset, destroying or assigning the list), those that hand
 * ownership out (Release, Take), and those that only move elements (Swap, Permute).
 */
#include "base/OwnerList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// An element that writes its name into a shared journal when it is deleted, so that a test sees
// which elements went and in what order.
struct Tracked {
  // The journal is not owned and must outlive the element; here it is the fixture's member.
  Tracked(std::string name, std::vector<std::string>* journal)
      : name(std::move(name)), journal(journal) {}
  // Virtual, so deleting a DerivedTracked through a Tracked pointer runs the full destructor.
  virtual ~Tracked() { journal->push_back(name); }
  std::string name;
  std::vector<std::string>* journal;
};

// Has its own member, so emplace_back with this type can be seen to build the derived class.
struct DerivedTracked : Tracked {
  using Tracked::Tracked;
  int extra = 7;
};

class OwnerListTest : public ::testing::Test {
 protected:
  std::unique_ptr<Tracked> Make(const std::string& name) {
    return std::make_unique<Tracked>(name, &deleted);
  }
  // The names of the list's elements in order, "-" for an empty slot.
  static std::string Names(const OwnerList<Tracked>& list) {
    std::string text;
    // An empty slot yields a null pointer.
    for (const Tracked* item : list) text += item ? item->name : std::string("-");
    return text;
  }
  // Returned by value, so it relies on OwnerList being movable.
  OwnerList<Tracked> Abcd() {
    OwnerList<Tracked> list;
    for (const char* name : {"a", "b", "c", "d"}) list.push_back(Make(name));
    return list;
  }

  std::vector<std::string> deleted;
};

// Indexing iterators, subtracting them and std::find all need random-access iterators; this is
// checked at compile time.
static_assert(std::random_access_iterator<OwnerList<Tracked>::Iterator>);

TEST_F(OwnerListTest, HandsOutPlainPointersByIndexAndIteration) {
  OwnerList<Tracked> list = Abcd();
  ASSERT_EQ(list.size(), 4u);
  EXPECT_FALSE(list.empty());
  EXPECT_EQ(list[1]->name, "b");
  EXPECT_EQ(list.front()->name, "a");
  EXPECT_EQ(list.back()->name, "d");
  Tracked* c = list[2];
  // Iteration yields Tracked*, so a plain pointer can be searched for.
  EXPECT_EQ(std::find(list.begin(), list.end(), c) - list.begin(), 2);
  EXPECT_EQ(list.IndexOf(c), 2);
  // Gives -1 when the list holds no empty slot.
  EXPECT_EQ(list.IndexOf(nullptr), -1);
  const std::vector<Tracked*> pointers = list.Pointers();
  EXPECT_EQ(pointers, (std::vector<Tracked*>{list[0], list[1], list[2], list[3]}));
  EXPECT_EQ(*(list.end() - 1), list[3]);
  EXPECT_EQ(list.begin()[1], list[1]);
  EXPECT_TRUE(deleted.empty());
}

TEST_F(OwnerListTest, DeletesItsElementsLastFirstWhenItGoes) {
  { OwnerList<Tracked> list = Abcd(); }
  EXPECT_EQ(deleted, (std::vector<std::string>{"d", "c", "b", "a"}));
}

TEST_F(OwnerListTest, ClearPopAndResizeDeleteTheDroppedElements) {
  OwnerList<Tracked> list = Abcd();
  list.pop_back();
  EXPECT_EQ(deleted, (std::vector<std::string>{"d"}));
  // Shrinking from three elements deletes c and then b, again last first.
  list.resize(1);
  EXPECT_EQ(deleted, (std::vector<std::string>{"d", "c", "b"}));
  list.resize(3);  // grows by empty slots
  EXPECT_EQ(Names(list), "a--");
  list.clear();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(deleted.back(), "a");
}

TEST_F(OwnerListTest, ElementsLeaveAsOwnersOrDeleted) {
  OwnerList<Tracked> list = Abcd();
  // Release removes the slot as well, so the list shrinks to three.
  std::unique_ptr<Tracked> b = list.Release(1);
  EXPECT_EQ(Names(list), "acd");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->name, "b");
  std::unique_ptr<Tracked> c = list.Take(1);  // the slot stays, empty
  EXPECT_EQ(Names(list), "a-d");
  EXPECT_EQ(c->name, "c");
  EXPECT_TRUE(deleted.empty());

  // Erase deletes a and removes its slot, leaving "-d".
  list.Erase(0);
  EXPECT_EQ(deleted, (std::vector<std::string>{"a"}));
  list.Reset(0, std::move(c));  // fills the empty slot
  list.Reset(1);                // deletes d, leaving the slot empty
  EXPECT_EQ(deleted, (std::vector<std::string>{"a", "d"}));
  EXPECT_EQ(Names(list), "c-");
  // Starting from "c-", inserting at 1 gives "cb-"; inserting at 3, which equals the size, then
  // appends e.
  list.Insert(1, std::move(b));
  list.Insert(3, Make("e"));
  EXPECT_EQ(Names(list), "cb-e");
}

TEST_F(OwnerListTest, EmplaceMakesElementsOfDerivedClasses) {
  OwnerList<Tracked> list;
  // The explicit type argument makes it return a DerivedTracked*.
  DerivedTracked* made = list.emplace_back<DerivedTracked>("x", &deleted);
  Tracked* plain = list.emplace_back("y", &deleted);
  EXPECT_EQ(made->extra, 7);
  EXPECT_EQ(list[0], made);
  EXPECT_EQ(list[1], plain);
  // push_back returns the stored plain pointer.
  Tracked* pushed = list.push_back(Make("z"));
  EXPECT_EQ(pushed, list[2]);
  list.clear();
  EXPECT_EQ(deleted, (std::vector<std::string>{"z", "y", "x"}));
}

TEST_F(OwnerListTest, SwapAndPermuteMoveElementsWithoutDeletingAny) {
  OwnerList<Tracked> list = Abcd();
  list.Swap(0, 3);
  EXPECT_EQ(Names(list), "dbca");
  // The new slot i takes the old element from[i]. From "dbca", slot 0 takes old slot 3 (a), slot 1
  // takes old slot 2 (c), and so on, giving "acbd".
  ASSERT_TRUE(list.Permute({3, 2, 1, 0}));
  EXPECT_EQ(Names(list), "acbd");
  // A cycle of three and a slot that stays.
  std::vector<char> seen;
  // This overload takes a caller-supplied char vector. From "acbd" with {1,2,0,3}, slots 0 to 2
  // form a cycle and d stays.
  ASSERT_TRUE(list.Permute(std::vector<int>{1, 2, 0, 3}, seen));
  EXPECT_EQ(Names(list), "cbad");
  EXPECT_TRUE(deleted.empty());
}

TEST_F(OwnerListTest, PermuteRefusesWhatIsNoPermutation) {
  OwnerList<Tracked> list = Abcd();
  // In order: too short, too long, a repeated index, an index out of range, and a negative index.
  // Each is refused, and the list and journal stay as they were.
  const std::vector<std::vector<int>> refused = {
      {0, 1, 2}, {0, 1, 2, 3, 0}, {0, 1, 1, 3}, {0, 1, 2, 4}, {-1, 1, 2, 3}};
  for (const std::vector<int>& from : refused) {
    EXPECT_FALSE(list.Permute(from));
    EXPECT_EQ(Names(list), "abcd");
  }
  EXPECT_TRUE(deleted.empty());
}

TEST_F(OwnerListTest, MovedListOwnsTheElementsAndTheAssignedOneDropsItsOwn) {
  OwnerList<Tracked> first = Abcd();
  OwnerList<Tracked> second;
  second.push_back(Make("x"));
  // The move assignment deletes the target's own x. The moved elements pass over without being
  // deleted, so the journal shows only x.
  second = std::move(first);
  EXPECT_EQ(deleted, (std::vector<std::string>{"x"}));
  EXPECT_EQ(Names(second), "abcd");
}

}  // namespace
