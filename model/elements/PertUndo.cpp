/*
 * Creates, empties and destroys undo snapshots. The destructor empties the snapshot through Clear,
 * and CreateObject answers a new empty snapshot as a CObject.
 */
#include "model/elements/PertUndo.h"

#include "model/elements/Annotation.h"
#include "model/elements/FrontLineRecord.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertGroupShow.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertJobType.h"

CPertUndo::CPertUndo() = default;

CPertUndo::~CPertUndo() { Clear(); }

std::unique_ptr<CObject> CPertUndo::CreateObject() { return std::make_unique<CPertUndo>(); }

void CPertUndo::Clear() {
  // The display groups and groups go before the works they point at.
  group_shows.clear();
  groups.clear();
  annotations.clear();
  dots.clear();
  tasks.clear();
  task_types.clear();
  progresses.clear();
  // The two dates and the switch are reset along with the lists, so a cleared snapshot matches a
  // newly made one.
  last_current_time = 0;
  current_time = 0;
  refresh_sel = 0;
}
