#include "model/elements/PertGroup.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "model/document/PertDoc.h"
#include "model/elements/Kinds.h"
#include "model/elements/PertJob.h"
#include "model/settings/DefaultFont.h"
#include "model/settings/PertProp.h"

namespace {

int Low32(std::int64_t value) { return static_cast<std::int32_t>(value); }

bool IsCountedWork(const CPertWork* work) {
  const WorkKind kind = KindOf(work->job_type);
  return kind == WorkKind::kOrdinary || kind == WorkKind::kAssistant;
}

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

// ---- construction ----

CPertGroup::CPertGroup() : CPertGroup(nullptr) {}

CPertGroup::CPertGroup(CPertDoc* document) : CPertWork(document) {
  job_type = ToInt(WorkKind::kGroup);
  is_visible = 1;
  font = DefaultFontFor(doc ? &doc->default_font : nullptr);
  use_mayfont = use_mycolor = use_mywidth = 0;
  duration = 0;
}

CPertGroup::CPertGroup(CPertDoc* document, const std::vector<CPertWork*>& works)
    : CPertGroup(document) {
  id = NextFreeGroupNumber(document);
  members = works;
  members.erase(std::remove(members.begin(), members.end(), nullptr), members.end());
  UpdateEnds();
  RelinkMembers();
}

CPertGroup::~CPertGroup() { members.clear(); }

std::unique_ptr<CObject> CPertGroup::CreateObject() { return std::make_unique<CPertGroup>(); }

// ---- members ----

bool CPertGroup::EndsValid() const {
  auto has = [this](const CPertWork* work) {
    return work && std::find(members.begin(), members.end(), work) != members.end();
  };
  return has(first_member) && has(last_member);
}

void CPertGroup::UpdateEnds() {
  if (members.empty()) return;
  CPertWork* first = members.front();
  CPertWork* last = members.front();
  for (CPertWork* member : members) {
    if (member->pert_predot < first->pert_predot) first = member;
    if (member->pert_postdot > last->pert_postdot) last = member;
  }
  first_member = first;
  last_member = last;
}

void CPertGroup::RelinkMembers() {
  job_type = ToInt(WorkKind::kGroup);
  is_visible = 1;
  if (members.empty()) return;
  if (!EndsValid()) UpdateEnds();
  pert_predot = first_member->pert_predot;
  pert_postdot = last_member->pert_postdot;
  pert_row = first_member->pert_row;
  for (CPertWork* member : members) {
    member->group = this;
    member->group_id = id;
  }
  SyncFromMembers(first_member);
}

void CPertGroup::SyncFromMembers(CPertWork* source) {
  if (members.empty()) return;
  if (!EndsValid()) UpdateEnds();
  const CPertWork* first = first_member;
  const CPertWork* last = last_member;

  // Style and texts of the first member.
  if (source == first) {
    use_mycolor = first->use_mycolor;
    use_mayfont = first->use_mayfont;
    use_mywidth = first->use_mywidth;
    font = first->font;
    cr_text = first->cr_text;
    pen = first->pen;
    brush = first->brush;
    bar_type.color = first->bar_type.color;
    bar_type.brush = first->bar_type.brush;
    name = first->name;
    forign_name = first->forign_name;
    work_code = first->work_code;
    manul_gantt_order = first->manul_gantt_order;
    plan_start_time = first->plan_start_time;
    ask_start_time = first->ask_start_time;
    ext_enable = first->ext_enable;
    hide_name = first->hide_name;
    hide_time = first->hide_time;
    name_pos = first->name_pos;
    hour_eachday = first->hour_eachday;
    time_unit = first->time_unit;
    work_site = first->work_site;
    leader = first->leader;
    notes = first->notes;
  }

  // Start values from the first member, finish values from the last.
  compute_start_time = first->compute_start_time;
  estimate_start_time = first->estimate_start_time;
  rec_start_time = first->rec_start_time;
  real_start_time = first->real_start_time;
  compute_stop_time = last->compute_stop_time;
  estimate_stop_time = last->estimate_stop_time;
  rec_stop_time = last->rec_stop_time;
  real_stop_time = last->real_stop_time;
  plan_stop_time = last->plan_stop_time;
  ask_stop_time = last->ask_stop_time;

  // Duration: the works and assistant works together.
  std::int64_t total = 0;
  for (const CPertWork* member : members)
    if (IsCountedWork(member)) total += member->duration;
  duration = Low32(total);

  // Remaining time: the largest of the members still running, carried to the group's
  // finish; else the smallest gap behind the finish of a finished member; else none.
  bool running = false;
  std::int64_t largest = 0;
  bool done = false;
  std::int64_t smallest = 0;
  for (const CPertWork* member : members) {
    if (!IsCountedWork(member)) continue;
    const std::int64_t behind = std::int64_t{last->compute_stop_time} - member->compute_stop_time;
    if (member->leave_time > 0) {
      const std::int64_t value = member->leave_time + behind;
      if (!running || value > largest) largest = value;
      running = true;
    } else if (member->leave_time == 0) {
      if (!done || behind < smallest) smallest = behind;
      done = true;
    }
  }
  leave_time = running ? Low32(largest) : done ? Low32(smallest) : -1;

  // Status: not started with the first member; finished with the last; else in progress.
  if (first->job_status == 0)
    job_status = 0;
  else
    job_status = last->job_status == 1 ? 1 : 2;
}

void CPertGroup::ExtendLastMember(int minutes) {
  if (!last_member) return;
  last_member->compute_stop_time = Low32(std::int64_t{last_member->compute_stop_time} + minutes);
  duration = Low32(std::int64_t{duration} + minutes);
}

// ---- geometry ----

void CPertGroup::CalcRect() {
  for (const CPertWork* member : members) {
    position.left = std::min(position.left, member->position.left);
    position.right = std::max(position.right, member->position.right);
  }
  if (!doc || !doc->pert_prop) return;
  const std::int64_t pitch = doc->pert_prop->row_pitch;
  const std::int64_t top =
      doc->page.draw_origin.y + pitch * (std::int64_t{pert_row} - 1) - pitch / 2;
  position.top = Low32(top);
  position.bottom = Low32(top + pitch);
}

void CPertGroup::SetRect(const RECT& rect, IDocView* view) {
  if (rect == position) return;
  const int dx = Low32(std::int64_t{rect.left} - position.left);
  const int dy = Low32(std::int64_t{rect.top} - position.top);
  if (!view) UpdateViews();
  position = rect;
  for (auto it = members.rbegin(); it != members.rend(); ++it) {
    CPertWork* member = *it;
    RECT moved = member->position;
    moved.left = Low32(std::int64_t{moved.left} + dx);
    moved.right = Low32(std::int64_t{moved.right} + dx);
    moved.top = Low32(std::int64_t{moved.top} + dy);
    moved.bottom = Low32(std::int64_t{moved.bottom} + dy);
    member->SetRect(moved, view);
  }
  if (!view) UpdateViews();
}

// ---- export ----

void CPertGroup::ExportRecord(WorkExportRecord& record) {
  CPertWork::ExportRecord(record);
  if (members.empty()) return;
  if (!EndsValid()) UpdateEnds();
  QString ids = QString::number(first_member->id);
  for (const CPertWork* member : members)
    if (member != first_member && member != last_member)
      ids += QLatin1Char(',') + QString::number(member->id);
  ids += QLatin1Char(',') + QString::number(last_member->id);
  record.id = ids.left(WorkExportRecord::kIdLength);
  QString predecessors;
  QString successors;
  QString unused;
  first_member->GetLinkedIds(predecessors, unused, 0);
  last_member->GetLinkedIds(unused, successors, 1);
  record.front_jobs = predecessors.left(WorkExportRecord::kIdListLength);
  record.behind_jobs = successors.left(WorkExportRecord::kIdListLength);
}

// ---- document operations ----

void DissolveGroup(CPertGroup& group) {
  for (CPertWork* member : group.members) {
    if (member->group == &group) member->group = nullptr;
    member->group_id = -1;
  }
  group.members.clear();
}

int NextFreeGroupNumber(const CPertDoc* doc) {
  if (!doc) return 1;
  std::set<int> used;
  for (const CPertGroup* group : doc->groups)
    if (group) used.insert(group->id);
  int number = 1;
  while (used.count(number)) ++number;
  return number;
}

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

void JoinWorksToGroups(const OwnerList<CPertGroup>& groups, const OwnerList<CPertJob>& works) {
  std::unordered_map<int, std::vector<CPertGroup*>> byNumber;
  for (CPertGroup* group : groups)
    if (group) byNumber[group->id].push_back(group);
  for (size_t i = 1; i < works.size(); ++i) {
    CPertJob* work = works[i];
    if (!work) continue;
    const auto found = byNumber.find(work->group_id);
    if (found == byNumber.end()) continue;
    for (CPertGroup* group : found->second) {
      group->members.push_back(work);
      work->group = group;
    }
  }
}
