#include "views/tools/PropertySteps.h"

namespace {

class CNoPropertySteps final : public IPropertySteps {
 public:
  bool EditAnnotation(CAnnotation&) override { return false; }
};

CNoPropertySteps g_noSteps;
IPropertySteps* g_steps = nullptr;

}  // namespace

IPropertySteps& PropertySteps() { return g_steps ? *g_steps : g_noSteps; }

void SetPropertySteps(IPropertySteps* steps) { g_steps = steps; }
