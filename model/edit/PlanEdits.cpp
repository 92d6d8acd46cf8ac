// The changes of a plan by kind, each carrying what follows from it. Most of a plan's values
// feed the critical-path schedule and the places on the page, so most operations end with
// Scheduled(); the few that touch only places (rows, styles, combined displays) relay out
// alone, and a name touches neither. They run inside the edit door, which holds the redraws the
// schedule and the layout ask for until the change is over.
#include "model/edit/PlanEdits.h"

#include <algorithm>
#include <cstdint>

#include "base/IntMath.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertGroupShow.h"
#include "model/elements/PertJob.h"
#include "model/elements/TextAnnotation.h"
#include "model/gantt/BarDrag.h"
#include "model/network/EditUtil.h"
#include "model/settings/PertProp.h"

namespace planedit {
namespace {

// The schedule from the changed values, then the places that show it.
void Scheduled(CPertDoc& doc) {
  doc.ComputeSchedule();
  doc.Relayout();
}

// A group shows its members' span: it takes it again from its first member on.
void SyncGroupOf(CPertWork& work) {
  if (work.group) work.group->SyncFromMembers(work.group->first_member);
}

// Copies the members that differ from `from` to `to`; true when any did.
template <typename C, typename... T>
bool TakeMembers(C& to, const C& from, T C::*... members) {
  bool changed = false;
  const auto take = [&](auto member) {
    if (to.*member == from.*member) return;
    to.*member = from.*member;
    changed = true;
  };
  (take(members), ...);
  return changed;
}

}  // namespace

// ---- a duration and a name ----

bool SetDuration(CPertDoc& doc, CPertJob& work, int minutes) {
  work.duration = minutes;
  if (work.plan_start_time >= 0)
    work.plan_stop_time =
        doc.AddWorkingDuration(work.plan_start_time, minutes, work.is_valid_vaction != 0);
  Scheduled(doc);
  return true;
}

bool Rename(CPertDoc& doc, CPertWork& work, const QString& name) {
  if (work.name == name) return false;
  work.name = name;
  doc.NotifyRowViews(0, true, true);
  return true;
}

// ---- a work's dates ----

void DragTime(CPertDoc& doc, CPertWork& work, int dx, int part, EditTool tool) {
  work.DragToTime(dx, part, ToInt(tool));
  SyncGroupOf(work);
  Scheduled(doc);
}

void SetPlannedStart(CPertDoc& doc, CPertWork& work, int minutes) {
  work.plan_start_time = minutes;
  SyncGroupOf(work);
  Scheduled(doc);
}

void DropTime(CPertDoc& doc, CPertWork& work, int dx, int part, EditTool tool, bool snapSpan) {
  work.DragToTime(dx, part, ToInt(tool));
  if (snapSpan) {
    work.compute_start_time = gantt::RoundToWholeDay(work.compute_start_time);
    work.compute_stop_time = gantt::RoundToWholeDay(work.compute_stop_time);
    work.duration = doc.WorkingMinutes(work.compute_start_time, work.compute_stop_time,
                                       work.is_valid_vaction != 0);
  } else {
    work.plan_start_time = gantt::RoundToWholeDay(work.plan_start_time);
  }
  SyncGroupOf(work);
  Scheduled(doc);
}

bool ReleaseBar(CPertDoc& doc, CPertJob& work, gantt::BarDragMode mode,
                const gantt::BarDragValues& pressed) {
  gantt::BarDragRelease(doc, work, mode);
  if (pressed.ChangedBy(gantt::BarDragValues::Of(work))) return true;
  PutBackBar(doc, pressed);
  return false;
}

bool ReleaseBarAt(CPertDoc& doc, CPertJob& work, gantt::BarDragMode mode, int start, int finish,
                  const gantt::BarDragValues& pressed) {
  work.compute_start_time = start;
  work.compute_stop_time = finish;
  return ReleaseBar(doc, work, mode, pressed);
}

void PutBackBar(CPertDoc& doc, const gantt::BarDragValues& pressed) {
  pressed.Restore();
  Scheduled(doc);
}

// ---- progress and the status date ----

bool SetActualDate(CPertDoc& doc, CPertJob& work, int minutes, bool finish) {
  (finish ? work.real_stop_time : work.real_start_time) = minutes;
  const std::int64_t latest =
      doc.MinutesToTime(std::max(work.real_start_time, work.real_stop_time));
  if (latest > doc.current_time) {
    doc.last_current_time = doc.current_time;
    doc.current_time = latest;
  }
  return work.RecalcProgress(work.sel_change);
}

// ---- a work's values from its dialog ----

void FollowPropertyValues(CPertDoc& doc) { Scheduled(doc); }

// ---- works added, deleted, swapped, pasted ----

void DeleteWorksAndGroups(CPertDoc& doc, const std::set<CPertGroup*>& groups,
                          const std::vector<int>& ids) {
  for (CPertGroup* group : groups) doc.RemoveGroup(group);
  doc.DeleteWorks(ids);
  Scheduled(doc);
}

bool DeleteNodeLine(CPertDoc& doc, int node, int side) {
  if (!doc.SplitNode(node, side)) return false;
  Scheduled(doc);
  return true;
}

void DeleteRegionDivider(CPertDoc& doc, int index) {
  doc.DeleteWorkType(index);
  Scheduled(doc);
}

bool DeleteWorkAt(CPertDoc& doc, int index) {
  const CPertJob* work = doc.GetWork(index);
  if (!work) return false;
  if (work->group) {
    doc.DeleteGroupWithWorks(index);
  } else if (!doc.DeleteWork(index, false)) {
    return false;
  }
  Scheduled(doc);
  return true;
}

void SwapWorks(CPertDoc& doc, int first, int second) {
  CPertJob* a = doc.GetWork(first);
  CPertJob* b = doc.GetWork(second);
  doc.SwapWorks(first, second);
  if (a && b) {
    std::swap(a->pert_predot, b->pert_predot);
    std::swap(a->pert_postdot, b->pert_postdot);
    std::swap(a->pert_row, b->pert_row);
  }
  Scheduled(doc);
}

bool PasteAfter(CPertDoc& doc, int anchorIndex, int anchorNode, CPertDoc& clipboard) {
  auto work = std::make_unique<CPertJob>(&doc);
  work->add_mode = ToInt(InsertionMode::kBeforeNetwork);
  work->id = doc.UpdateMaxWorkId() + 1;
  CPertJob* placeholder = work.get();
  if (!doc.AddWorkToNetwork(std::move(work), 0, anchorIndex, anchorNode)) return false;
  const int at = doc.FindWorkIndex(placeholder);
  if (at < 1 || !doc.PasteAfterWork(at, clipboard)) return false;
  doc.Relayout();
  return true;
}

bool DetachWorkEnd(CPertDoc& doc, int pressedPart, int workIndex) {
  CPertJob* work = doc.GetWork(workIndex);
  if (doc.DetachWorkEnd(pressedPart, workIndex) == -1) {
    doc.ComputeSchedule();
    return false;
  }
  if (work && work->group) {
    CPertGroup* group = work->group;
    const HitPart pressed = PartOf(pressedPart);
    const bool outer = (pressed == HitPart::kStartStretch && work == group->first_member) ||
                       (pressed == HitPart::kFinishStretch && work == group->last_member);
    if (!outer) doc.RemoveGroup(group);
  }
  return true;
}

// ---- groups and combined displays ----

Reshape ReshapeGroup(CPertDoc& doc, CPertGroup& group, CPertWork& a, CPertWork& b, int t,
                     CPertWork* absorbed) {
  if (!absorbed) {
    const int gained = doc.WorkingMinutes(a.compute_stop_time, t, a.is_valid_vaction != 0);
    const int lost = doc.WorkingMinutes(b.compute_start_time, t, b.is_valid_vaction != 0);
    if (gained == 0 && lost == 0) return Reshape::kNone;
    a.duration = Sat(std::int64_t{a.duration} + gained);
    b.duration = Sat(std::int64_t{b.duration} - lost);
    doc.GroupWorksByStartNode(a.pert_predot);
    Scheduled(doc);
    return Reshape::kDone;
  }
  // The keeper takes the absorbed member's working time; absorbing the first member it takes
  // its name and its start too, so that the group still starts where it started.
  CPertWork* gone = absorbed;
  CPertWork* keeper = gone == &a ? &b : &a;
  auto& members = group.members;
  members.erase(std::remove(members.begin(), members.end(), gone), members.end());
  const int duration = gone->duration;
  const QString name = gone->name;
  const int ask = gone->ask_start_time;
  const int planned = gone->plan_start_time;
  if (!doc.DeleteWork(doc.FindWorkIndex(gone), true)) {
    members.push_back(gone);
    group.UpdateEnds();
    group.RelinkMembers();
    Scheduled(doc);
    return Reshape::kAbsorbRefused;
  }
  keeper->duration = Sat(std::int64_t{keeper->duration} + duration);
  if (gone == &a) {
    keeper->name = name;
    keeper->ask_start_time = ask;
    keeper->plan_start_time = planned;
  }
  if (members.size() <= 1) {
    doc.RemoveGroup(&group);
  } else {
    group.UpdateEnds();
    group.RelinkMembers();
  }
  Scheduled(doc);
  return Reshape::kDone;
}

CPertGroupShow* AddCombinedDisplay(CPertDoc& doc, const std::vector<CPertWork*>& selection) {
  ++doc.group_show_counter;
  CPertGroupShow* show = doc.group_shows.emplace_back(&doc, selection);
  show->name = NumberToLetters(doc.group_show_counter);
  doc.Relayout();
  return show;
}

void FollowCombinedDisplay(CPertDoc& doc) {
  doc.Relayout();
  doc.SetModifiedAndUpdate();
}

// ---- rows ----

void InsertRow(CPertDoc& doc, int row) {
  doc.InsertRow(row);
  doc.Relayout();
}

bool DeleteRow(CPertDoc& doc, int row) {
  if (!doc.DeleteRow(row)) return false;
  doc.Relayout();
  return true;
}

bool MoveToRows(CPertDoc& doc, const std::vector<CPertWork*>& moved, int rows, int pressY) {
  bool any = false;
  for (CPertWork* w : moved) {
    if (KindOf(w->job_type) != WorkKind::kRegionDivider) {
      if (rows == 0) continue;  // a click or a drag of less than half a row moves nothing
      if (moved.size() == 1) {
        if (auto* job = dynamic_cast<CPertJob*>(w)) any |= doc.MoveWorkToRowAt(job, pressY) != 0;
      } else {
        const int row = std::max(1, w->pert_row + rows);
        any |= row != w->pert_row;
        w->pert_row = row;
      }
    } else if (rows != 0) {
      const int oldRow = w->pert_row;
      const int newRow = std::max(1, oldRow + rows);
      if (newRow == oldRow) continue;
      const int open = doc.IsRowEmpty(newRow) ? 0 : 1;
      w->pert_row = newRow;
      if (doc.pert_prop && doc.pert_prop->is_show_splitline)
        doc.InsertRowAndCompact(oldRow, newRow, open);
      any = true;
    }
  }
  if (any) doc.Relayout();
  return any;
}

// ---- styles and display switches ----

bool CopyAnnotationStyle(const CTextAnnotation& from, CTextAnnotation& to) {
  using A = CTextAnnotation;
  return TakeMembers(to, from, &A::anno_font, &A::font_color, &A::use_mystyle, &A::border_color,
                     &A::border_width, &A::show_border, &A::show_line);
}

bool CopyWorkStyle(CPertDoc& doc, const CPertWork& from, CPertWork& to) {
  using W = CPertWork;
  if (!TakeMembers(to, from, &W::bar_type, &W::use_mycolor, &W::use_mayfont, &W::use_mywidth,
                   &W::cr_text, &W::font, &W::brush, &W::pen, &W::ext_enable, &W::name_pos))
    return false;
  if (to.group) to.group->SyncFromMembers(&to);
  doc.Relayout();
  return true;
}

void ToggleDrawMode(CPertDoc& doc) {
  CPertProp& prop = *doc.pert_prop;
  prop.graph_draw = prop.graph_draw ? 0 : 1;
  Scheduled(doc);
  doc.SetModifiedAndUpdate();
}

void FollowForm(CPertDoc& doc, DiagramForm old) {
  if (!doc.pert_prop) return;
  const DiagramForm form = FormOf(doc.pert_prop->pert_mode);
  if (form == old || form == DiagramForm::kBar) return;
  Scheduled(doc);
}

// ---- the plan as a whole ----

void Recompute(CPertDoc& doc) { Scheduled(doc); }

}  // namespace planedit
