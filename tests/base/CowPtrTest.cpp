// A shared part stays shared while it is read, is copied for the side that changes it, and always
// names the owner that changes it, also after the owner that made it is gone.
#include "base/CowPtr.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

struct Owner;

struct Part {
  int value = 0;
  Owner* owner = nullptr;
  int* clones = nullptr;  // counts the copies made

  std::unique_ptr<Part> CloneWhole() const {
    if (clones) ++*clones;
    return std::make_unique<Part>(*this);
  }
  void AdoptBy(Owner* by) { owner = by; }
};

struct Owner {
  CowPtr<Part, Owner> part{this};
};

TEST(CowPtr, ReadsShareChangesCopyAndTheChangerOwns) {
  int clones = 0;
  auto first = std::make_unique<Owner>();
  first->part = std::make_unique<Part>(Part{5, first.get(), &clones});
  Owner second;
  second.part.ShareFrom(first->part);
  EXPECT_TRUE(second.part.IsShared());
  EXPECT_EQ(std::as_const(second.part)->value, 5);
  EXPECT_EQ(std::as_const(second.part).get(), std::as_const(first->part).get());
  EXPECT_EQ(clones, 0) << "reading copies nothing";

  second.part->value = 6;  // a change: the changer gets its own copy
  EXPECT_EQ(clones, 1);
  EXPECT_FALSE(second.part.IsShared());
  EXPECT_EQ(std::as_const(first->part)->value, 5);
  EXPECT_EQ(std::as_const(second.part)->owner, &second);

  // The first owner goes while a third shares its part: the part learns its new owner before
  // anything changes it, and no copy is made for the one that holds it alone.
  Owner third;
  third.part.ShareFrom(first->part);
  first.reset();
  EXPECT_FALSE(third.part.IsShared());
  third.part->value = 7;
  EXPECT_EQ(clones, 1);
  EXPECT_EQ(std::as_const(third.part)->owner, &third);

  third.part.reset();
  EXPECT_FALSE(third.part);
  EXPECT_TRUE(third.part == nullptr);
  EXPECT_EQ(third.part.get(), nullptr) << "no value, nothing to copy";
}

}  // namespace
