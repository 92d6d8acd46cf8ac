// The document's groups of works: the group a work joins, the removal of a group, the group
// a selection forms, the ends and links of every group after a change.

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "model/document/PertDoc.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/settings/Kinds.h"

namespace {

// Takes a work out of the group it belongs to; a group left without members is removed from
// the document.
void LeaveGroup(CPertDoc* doc, CPertWork* work) {
  CPertGroup* old = work->group;
  if (!old) return;
  old->members.erase(std::remove(old->members.begin(), old->members.end(), work),
                     old->members.end());
  work->group = nullptr;
  work->group_id = -1;
  if (old->members.empty()) {
    doc->RemoveGroup(old);
  } else {
    old->UpdateEnds();
    old->RelinkMembers();
  }
}

}  // namespace

void CPertDoc::UpdateAllGroups() {
  for (CPertGroup* group : groups) {
    group->UpdateEnds();
    group->RelinkMembers();
  }
}

void CPertDoc::MakeGroup(CPertWork* work, CPertWork* other) {
  if (!work || !other || work == other) return;
  if (CPertGroup* joined = other->group) {
    if (work->group != joined) {
      LeaveGroup(this, work);
      joined->members.push_back(work);
    }
    work->group = joined;
    work->group_id = joined->id;
    joined->UpdateEnds();
    joined->RelinkMembers();
    return;
  }
  LeaveGroup(this, work);
  auto made = std::make_unique<CPertGroup>(this);
  made->id = NextFreeGroupNumber(this);
  made->pert_row = work->pert_row;
  made->members = {other, work};
  for (CPertWork* member : made->members) {
    member->group = made.get();
    member->group_id = made->id;
  }
  made->UpdateEnds();
  made->RelinkMembers();
  groups.push_back(std::move(made));
}

void CPertDoc::RemoveGroup(CPertGroup* group) {
  // The group leaves the list first and is deleted once its members are free of it; a group
  // that is not the document's own is dissolved but left to its owner.
  const int index = groups.IndexOf(group);
  const std::unique_ptr<CPertGroup> removed =
      index >= 0 ? groups.Release(static_cast<size_t>(index)) : nullptr;
  if (group) DissolveGroup(*group);
}

bool CPertDoc::FindGroupOfSelection(const std::vector<CPertWork*>& selected,
                                    CPertGroup*& found) const {
  found = nullptr;
  if (selected.empty() || !selected.front()) return false;
  const CPertWork* first = selected.front();
  struct Ends {
    int starts = 0;
    int ends = 0;
  };
  std::map<int, Ends> nodes;
  for (const CPertWork* work : selected) {
    if (!work || work->pert_row != first->pert_row ||
        KindOf(work->job_type) == WorkKind::kMilestone || work->group_id != first->group_id)
      return false;
    ++nodes[work->pert_predot].starts;
    ++nodes[work->pert_postdot].ends;
  }
  int onlyStarts = 0;
  int onlyEnds = 0;
  for (const auto& [node, ends] : nodes) {
    if (ends.starts > 1 || ends.ends > 1) return false;
    if (ends.starts == 1 && ends.ends == 0) ++onlyStarts;
    if (ends.ends == 1 && ends.starts == 0) ++onlyEnds;
  }
  if (onlyStarts != 1 || onlyEnds != 1) return false;
  found = first->group;
  return true;
}
