/*
 * Serves three whole-plan lists from a WholePlanLists object kept in the document and made on
 * first use. Each accessor passes through Current, which compares a stamp of change count,
 * generations, list sizes and language with the stored one and drops all three lists on any
 * difference; Kept then computes a dropped list once.
 */
#include "model/layout/WholePlanLists.h"

#include <memory>

#include "model/document/PertDoc.h"
#include "model/layout/NotesBoxLayout.h"
#include "model/schedule/WorkInfoCard.h"
#include "model/settings/PertProp.h"

namespace {

template <typename T, typename Make>
const T& Kept(std::optional<T>& kept, Make&& make) {
  // make runs only while the optional is empty; the returned reference lasts until a later Current
  // resets it.
  if (!kept) kept = make();
  return *kept;
}

}  // namespace

WholePlanLists& WholePlanLists::Current(CPertDoc& doc) {
  if (!doc.plan_lists) doc.plan_lists = std::make_shared<WholePlanLists>();
  WholePlanLists& lists = *doc.plan_lists;
  const Stamp now{doc.ChangeCount(),       doc.layout_generation,
                  doc.name_fit_generation, doc.tasks.size(),
                  doc.dots.size(),         doc.pert_prop ? doc.pert_prop->language : 0};
  // An empty stored stamp never equals now, so the first call also fills the stamp.
  if (lists.stamp != now) {
    lists.stamp = now;
    lists.footnotes.reset();
    lists.warning_milestones.reset();
    lists.end_milestones.reset();
  }
  return lists;
}

const QString& WholePlanLists::Footnotes(CPertDoc& doc) {
  return Kept(Current(doc).footnotes, [&] { return notesbox::FootnoteList(doc); });
}

const std::vector<int>& WholePlanLists::WarningMilestones(CPertDoc& doc) {
  return Kept(Current(doc).warning_milestones, [&] { return notesbox::WarningMilestones(doc); });
}

const std::vector<int>& WholePlanLists::ProjectEndMilestones(CPertDoc& doc) {
  return Kept(Current(doc).end_milestones, [&] { return ::ProjectEndMilestones(doc); });
}
