// The property step of an element is the one of its kind: a work's, a group's or a region
// description's; the program's own steps show nothing and keep a new work and a new divider.
#include "views/tools/PropertySteps.h"

#include <gtest/gtest.h>

#include <string>

#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertJobType.h"
#include "model/elements/PertWork.h"

namespace {

// Steps that note which of them was asked and answer true.
struct NotingSteps final : IPropertySteps {
  bool EditWork(CPertJob&) override { return Note("work"); }
  bool EditGroup(CPertGroup&) override { return Note("group"); }
  bool EditRegionDescription(CPertJobType&) override { return Note("description"); }
  bool EditAnnotation(CAnnotation&) override { return Note("annotation"); }
  bool Note(const char* step) {
    asked = step;
    return true;
  }
  std::string asked;
};

TEST(PropertySteps, EachElementKindIsEditedByItsOwnStep) {
  CPertJob work;
  CPertGroup group;
  CPertJobType description;
  CPertWork plain;
  const struct {
    CPertWork* element;
    bool programAnswer;  // the program's own steps
    const char* step;    // the step an installed set is asked
  } cases[] = {
      {&work, true, "work"},
      {&description, true, "description"},
      {&group, false, "group"},
      {&plain, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    EXPECT_EQ(PropertySteps().EditProperties(*c.element), c.programAnswer);
    NotingSteps steps;
    SetPropertySteps(&steps);
    EXPECT_EQ(PropertySteps().EditProperties(*c.element), *c.step != '\0');
    SetPropertySteps(nullptr);
    EXPECT_EQ(steps.asked, c.step);
  }
}

}  // namespace
