/*
 * Provides the installable property steps and the element-kind dispatch. PropertySteps returns the
 * installed steps or the built-in ones, whose answers are fixed constants and which show nothing.
 * EditProperties picks the step that matches the element's dynamic type.
 */
#include "views/tools/PropertySteps.h"

#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertJobType.h"

namespace {

class CProgramPropertySteps final : public IPropertySteps {
 public:
  bool EditWork(CPertJob&) override { return true; }
  bool EditGroup(CPertGroup&) override { return false; }
  bool EditRegionDescription(CPertJobType&) override { return true; }
  bool EditAnnotation(CAnnotation&) override { return false; }
};

CProgramPropertySteps g_programSteps;
// Null until SetPropertySteps installs steps; null means the built-in ones are used.
IPropertySteps* g_steps = nullptr;

}  // namespace

IPropertySteps& PropertySteps() { return g_steps ? *g_steps : g_programSteps; }

void SetPropertySteps(IPropertySteps* steps) { g_steps = steps; }

// Casts are tried in order: work, then group, then region description; an element of any other
// type answers false.
bool IPropertySteps::EditProperties(CPertWork& element) {
  if (auto* work = dynamic_cast<CPertJob*>(&element)) return EditWork(*work);
  if (auto* group = dynamic_cast<CPertGroup*>(&element)) return EditGroup(*group);
  if (auto* description = dynamic_cast<CPertJobType*>(&element))
    return EditRegionDescription(*description);
  return false;
}
