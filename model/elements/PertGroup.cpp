/*
 * Derives a group from its list of member works. UpdateEnds chooses the first and last members by
 * node index, RelinkMembers takes the nodes and row from those ends and marks every member, and
 * SyncFromMembers copies times, duration, remaining time and status. The geometry spans the
 * members' rectangles and moves the members with the group, and the export record lists the member
 * ids. The free functions dissolve a group, find the next free number and join loaded works to
 * groups by group id. EndsValid is checked before the ends are used, because the member list may
 * have changed since they were chosen.
 */
#include "model/elements/PertGroup.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "model/elements/PertJob.h"
#include "model/elements/PlanContext.h"
#include "model/settings/DefaultFont.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"

namespace {

// Keeps the low 32 bits, so sums are formed in 64 bits and then cut down to fit the int fields.
int Low32(std::int64_t value) { return static_cast<std::int32_t>(value); }

// Only ordinary and assistant works add to the duration and the remaining time; members of other
// kinds are skipped there.
bool IsCountedWork(const CPertWork* work) {
  const WorkKind kind = KindOf(work->job_type);
  return kind == WorkKind::kOrdinary || kind == WorkKind::kAssistant;
}

}  // namespace

// ---- construction ----

CPertGroup::CPertGroup() : CPertGroup(nullptr) {}

CPertGroup::CPertGroup(CPlanContext* document) : CPertWork(document) {
  job_type = ToInt(WorkKind::kGroup);
  is_visible = 1;
  font = DefaultFontFor(doc ? &doc->default_font : nullptr);
  use_mayfont = use_mycolor = use_mywidth = 0;
  duration = 0;
}

CPertGroup::CPertGroup(CPlanContext* document, const std::vector<CPertWork*>& works)
    : CPertGroup(document) {
  id = NextFreeGroupNumber(document);
  members = works;
  // Null entries are dropped before the ends are chosen, because UpdateEnds and RelinkMembers
  // dereference every member.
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
  // A null end counts as invalid, so ends that were never set also lead callers to run UpdateEnds.
  return has(first_member) && has(last_member);
}

void CPertGroup::UpdateEnds() {
  if (members.empty()) return;
  CPertWork* first = members.front();
  CPertWork* last = members.front();
  // The strict comparisons keep the earliest of equal members: start nodes 3, 2, 2 make the member
  // at index 1 the first.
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
  // The group spans from its first member's start node to its last member's end node, on the first
  // member's row.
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
  // Summed in 64 bits and then truncated: durations 480 and 600 give 1080.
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
    // This is how far a member's computed finish lies before the last member's. If the last
    // finishes at 1000 and the member at 800 with 60 left, the carried value is 260.
    const std::int64_t behind = std::int64_t{last->compute_stop_time} - member->compute_stop_time;
    // A positive remaining time means the member is running, zero means it is finished, and a
    // negative value is ignored.
    if (member->leave_time > 0) {
      const std::int64_t value = member->leave_time + behind;
      if (!running || value > largest) largest = value;
      running = true;
    } else if (member->leave_time == 0) {
      if (!done || behind < smallest) smallest = behind;
      done = true;
    }
  }
  // The result is -1 when no counted member has a remaining time of zero or more.
  leave_time = running ? Low32(largest) : done ? Low32(smallest) : -1;

  // Status: not started with the first member; finished with the last; else in progress.
  if (first->job_status == 0)
    job_status = 0;
  else
    job_status = last->job_status == 1 ? 1 : 2;
}

void CPertGroup::ExtendLastMember(int minutes) {
  if (!last_member) return;
  // The last member's finish and the group's duration grow by the same minutes, both added in 64
  // bits.
  last_member->compute_stop_time = Low32(std::int64_t{last_member->compute_stop_time} + minutes);
  duration = Low32(std::int64_t{duration} + minutes);
}

// ---- geometry ----

void CPertGroup::CalcRect() {
  // Left and right only widen from the current rectangle, and a group without members keeps them.
  // Top and bottom are set afresh from the row.
  for (const CPertWork* member : members) {
    position.left = std::min(position.left, member->position.left);
    position.right = std::max(position.right, member->position.right);
  }
  if (!doc || !doc->pert_prop) return;
  const std::int64_t pitch = doc->pert_prop->row_pitch;
  // With origin y 100, pitch 40 and row 3, top is 100 + 80 - 20 = 160 and bottom is 200, centred
  // on the row's line at 180.
  const std::int64_t top =
      doc->page.draw_origin.y + pitch * (std::int64_t{pert_row} - 1) - pitch / 2;
  position.top = Low32(top);
  position.bottom = Low32(top + pitch);
}

bool CPertGroup::SetRect(const RECT& rect) {
  // An unchanged rectangle answers false and moves no member.
  if (rect == position) return false;
  const int dx = Low32(std::int64_t{rect.left} - position.left);
  const int dy = Low32(std::int64_t{rect.top} - position.top);
  position = rect;
  // Each member is shifted by the group's top-left move (dx, dy), from the last member back to the
  // first, through the member's own SetRect.
  for (auto it = members.rbegin(); it != members.rend(); ++it) {
    CPertWork* member = *it;
    RECT moved = member->position;
    moved.left = Low32(std::int64_t{moved.left} + dx);
    moved.right = Low32(std::int64_t{moved.right} + dx);
    moved.top = Low32(std::int64_t{moved.top} + dy);
    moved.bottom = Low32(std::int64_t{moved.bottom} + dy);
    member->SetRect(moved);
  }
  return true;
}

// ---- export ----

void CPertGroup::ExportRecord(WorkExportRecord& record, const WorkLinks* links) {
  CPertWork::ExportRecord(record, links);
  if (members.empty()) return;
  if (!EndsValid()) UpdateEnds();
  // The id list has the first member, then the middle members in list order, then the last:
  // members 5, 7, 9 with ends 5 and 9 give "5,7,9".
  QString ids = QString::number(first_member->id);
  for (const CPertWork* member : members)
    if (member != first_member && member != last_member)
      ids += QLatin1Char(',') + QString::number(member->id);
  ids += QLatin1Char(',') + QString::number(last_member->id);
  record.id = ids.left(WorkExportRecord::kIdLength);
  QString predecessors;
  QString successors;
  QString unused;
  // Predecessors come from the first member and successors from the last; the other list of each
  // call goes into unused.
  first_member->GetLinkedIds(predecessors, unused, 0, links);
  last_member->GetLinkedIds(unused, successors, 1, links);
  record.front_jobs = predecessors.left(WorkExportRecord::kIdListLength);
  record.behind_jobs = successors.left(WorkExportRecord::kIdListLength);
}

// ---- document operations ----

void DissolveGroup(CPertGroup& group) {
  for (CPertWork* member : group.members) {
    // A member that points at another group keeps that pointer, but its group id is cleared in
    // every case.
    if (member->group == &group) member->group = nullptr;
    member->group_id = -1;
  }
  group.members.clear();
}

int NextFreeGroupNumber(const CPlanContext* doc) {
  if (!doc) return 1;
  // Of n groups, the smallest free number is at most n + 1: only those numbers are marked.
  std::vector<char> used(doc->groups.size() + 2, 0);
  for (const CPertGroup* group : doc->groups)
    if (group && group->id >= 1 && static_cast<size_t>(group->id) < used.size())
      used[static_cast<size_t>(group->id)] = 1;
  int number = 1;
  while (used[static_cast<size_t>(number)]) ++number;
  return number;
}

void JoinWorksToGroups(const OwnerList<CPertGroup>& groups, const OwnerList<CPertJob>& works) {
  std::unordered_map<int, std::vector<CPertGroup*>> byNumber;
  for (CPertGroup* group : groups)
    if (group) byNumber[group->id].push_back(group);
  // Entry 0 of the works list is skipped, and null works are ignored.
  for (size_t i = 1; i < works.size(); ++i) {
    CPertJob* work = works[i];
    if (!work) continue;
    const auto found = byNumber.find(work->group_id);
    if (found == byNumber.end()) continue;
    // Every group with the number takes the work, so the work's group pointer ends on the last
    // such group in group order.
    for (CPertGroup* group : found->second) {
      group->members.push_back(work);
      work->group = group;
    }
  }
}
