/*
 * Builds and destroys the plan context and finds works by id.
 */
#include "model/elements/PlanContext.h"

#include "model/elements/Annotation.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertJobType.h"
#include "model/settings/PertProp.h"

CPlanContext::CPlanContext() = default;

CPlanContext::~CPlanContext() = default;

// Starts at 1 to skip the placeholder row and passes over null slots; with duplicate ids the first
// in list order wins.
CPertJob* CPlanContext::FindWorkById(int id) const {
  for (size_t i = 1; i < tasks.size(); ++i)
    if (tasks[i] && tasks[i]->id == id) return tasks[i];
  return nullptr;
}
