/*
 * Handles the add tool's mouse input on the plan diagram and holds planning helpers that the other
 * tools share. A press records the hit and chooses a drag phase (none, band, move or connect) and
 * the armed flags in the view's ToolState. A move only tracks feedback. A release reads that state
 * to draw a work in empty space, connect a work from an end node, finish a re-link or reshape a
 * group. The pure planners turn the gathered input into a plan. Every document change goes through
 * the view's ApplyEdit or BeginEdit, so each gesture has one undo snapshot.
 */
#include "views/tools/AddEdit.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "base/IntMath.h"
#include "base/ShellServices.h"
#include "model/document/InsertionInput.h"
#include "model/document/PertDoc.h"
#include "model/edit/PlanEdits.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertJobType.h"
#include "model/settings/PertProp.h"
#include "model/tracker/MultiRectTracker.h"
#include "views/ViewTexts.h"
#include "views/tools/AdjustEdit.h"
#include "views/tools/AnnotationState.h"
#include "views/tools/GroupEdit.h"
#include "views/tools/ModifyEdit.h"
#include "views/tools/PropertySteps.h"
#include "views/tools/SelectEdit.h"
#include "views/tools/ToolHost.h"

namespace addtool {

namespace {

// The product is formed in 64 bits and passed through Sat before it becomes an int, so a distant
// day cannot wrap.
int DaysToMinutes(std::int64_t days) { return Sat(days * kDay); }

// A work drawn over rest days only still lasts a working day.
int DrawnDuration(const WorkingSpan& working, std::int64_t from, std::int64_t to) {
  // Example: a drag over days whose working span is 0 minutes still yields kDay minutes.
  return std::max(SpanMinutes(working, from, to), static_cast<int>(kDay));
}

}  // namespace

int SpanMinutes(const WorkingSpan& working, std::int64_t from, std::int64_t to) {
  // The ends are ordered first, so a drag to the left measures the same span as the same drag to
  // the right.
  const int a = Sat(std::min(from, to));
  const int b = Sat(std::max(from, to));
  // Without a working-span function the span is plain elapsed minutes, b minus a, taken in 64
  // bits.
  return working ? working(a, b) : Sat(std::int64_t{b} - a);
}

WorkingSpan NewWorkSpan(const CPertDoc& doc) {
  // The working calendar applies only when is_vcation is set and vcationin_valid is 0.
  const bool calendar = doc.is_vcation != 0 && doc.vcationin_valid == 0;
  // The lambda holds the document by reference, so the span must not outlive the document.
  return [&doc, calendar](int from, int to) { return doc.WorkingMinutes(from, to, calendar); };
}

NewWorkPlan PlanEmptySpaceDrag(const EmptyDragInput& in, const WorkingSpan& working) {
  NewWorkPlan plan;
  // Nothing is added unless the press armed the add and the diagram is time-scaled; plan.add stays
  // false.
  if (!in.armed || !IsTimeScaled(in.form)) return plan;
  plan.add = true;
  const std::int64_t pressDay = in.press_day;
  if (in.empty_network) {
    plan.mode = InsertionMode::kEmptySpace;
    // Days count inclusively: a press on day 3 and a release on day 5 give llabs(5 - 3) + 1 = 3
    // days, measured from 0 to 3 days of minutes.
    const std::int64_t days = std::llabs(in.release_day - pressDay) + 1;
    plan.duration = DrawnDuration(working, 0, days * kDay);
  } else {
    plan.mode = in.release_end_node != -1 ? InsertionMode::kFromNode : InsertionMode::kFree;
    // A release left of day 0 counts as day 0; the work starts on the earlier of the two days and
    // runs through the end of the later one.
    const std::int64_t d = std::max(in.release_day, 0);
    const std::int64_t first = std::min(d, pressDay);
    const std::int64_t last = std::max(d, pressDay);
    plan.plan_start = DaysToMinutes(first);
    if (plan.mode == InsertionMode::kFree) {
      // Example: a press on day 4 and a release on day 2 give the span from 2*kDay to 5*kDay,
      // three days measured by the working calendar.
      plan.duration = DrawnDuration(working, first * kDay, (last + 1) * kDay);
      // A work drawn past the project's end keeps the start it was drawn at.
      if ((last + 1) * kDay > in.total_time) plan.ask_start = plan.plan_start;
    } else {
      // A work added from a node ignores the drawn length and takes the default duration.
      plan.duration = kDefaultDuration;
    }
  }
  // Catches a duration of zero or less on any path before the plan is returned.
  if (plan.duration <= 0) plan.duration = kDefaultDuration;
  return plan;
}

ConnectPlan PlanConnectDrag(const ConnectDragInput& in, const WorkingSpan& working) {
  ConnectPlan plan;
  // A release on the pressed node leaves the plan at its default outcome, so nothing is added;
  // this includes a press and a release that both miss every node (-1).
  if (in.press_node == in.release_node) return plan;
  // A release on a different existing node is refused as wrong logic; only a release away from
  // every node adds a work.
  if (in.release_node != -1) {
    plan.outcome = ConnectOutcome::kWrongLogic;
    return plan;
  }
  plan.outcome = ConnectOutcome::kAdd;
  plan.duration = in.default_duration;
  if (IsTimeScaled(in.form)) {
    // A split starts the new work at the pressed day; otherwise the work starts at the pressed
    // node's event time. Example: a split pressed on day 2 and released on day 4 spans 2*kDay to
    // 5*kDay.
    const std::int64_t from = in.split ? std::int64_t{in.press_day} * kDay : in.press_node_time;
    plan.duration = SpanMinutes(working, from, (std::int64_t{in.release_day} + 1) * kDay);
  }
  return plan;
}

bool ReleaseIsClick(POINT clientPress, POINT clientRelease, int hoverPart) {
  // Only the sideways distance and the hover part count: any vertical distance still makes a click
  // while the pointer hovers over nothing (hoverPart 0).
  return std::abs(std::int64_t{clientRelease.x} - clientPress.x) <= kClickThreshold &&
         hoverPart == 0;
}

int SnapToDay(int minutes) {
  // Adding half a day before the division rounds to the nearest whole day: half a day or more
  // rounds up, less rounds down.
  const std::int64_t m = std::int64_t{minutes} + kDay / 2;
  return Sat(m / kDay * kDay);
}

ReshapeKind PlanGroupReshape(int t, int startOfA, int finishOfB) {
  // The checks run in this order, so a t that lies at or past B's finish absorbs B even when it is
  // also at or before A's start.
  if (t >= finishOfB) return ReshapeKind::kAbsorbB;
  if (t <= startOfA) return ReshapeKind::kAbsorbA;
  return ReshapeKind::kShift;
}

bool MilestoneRefusesAdd(const CPertWork& work, int part, bool strict) {
  // Only a milestone can refuse an add.
  if (KindOf(work.job_type) != WorkKind::kMilestone) return false;
  const int ends = work.GetEndNodeKind();
  const HitPart p = PartOf(part);
  if (strict) {
    // In strict mode a milestone of end-node kind 2 refuses on every part, and kinds 0 and 1
    // refuse on the start side and the finish side, stretches included; lenient mode refuses only
    // on the bare start or finish end.
    if (ends == 2) return true;
    const bool startSide = p == HitPart::kStartEnd || p == HitPart::kStartStretch;
    const bool finishSide = p == HitPart::kFinishStretch || p == HitPart::kFinishEnd;
    return (startSide && ends == 0) || (finishSide && ends == 1);
  }
  return (p == HitPart::kStartEnd && ends == 0) || (p == HitPart::kFinishEnd && ends == 1);
}

void ForgetTimeDrag(IToolHost& view) {
  CPertDoc& doc = *view.GetDocument();
  ToolState& state = view.interaction();
  // A drag that took its snapshot changed the plan; a click without a move changed nothing,
  // and only its tip goes from the views.
  const bool changed = state.time_drag_work && state.time_drag_snapshot == state.time_drag_work;
  // The drag state is cleared before the document update, so the views that update redraws no
  // longer draw the drag.
  state.time_drag = false;
  state.time_drag_snapshot = nullptr;
  state.time_drag_work = nullptr;
  // Capture is released here too, so every path that forgets the drag gives the mouse back.
  view.ReleaseCapture();
  if (changed)
    doc.SetModifiedAndUpdate();
  else
    doc.UpdateAllViews(nullptr);
}

NodeHit NodeUnder(IToolHost& view, const ToolInput& in) {
  CPertDoc& doc = *view.GetDocument();
  NodeHit hit;
  // The hit point is also stored as the view's click point, which the double click later reads for
  // the divider's row.
  hit.diagram = view.interaction().click = in.diagram;
  int row = 0;
  // The row that the node hit test fills in is not used.
  doc.HitTestNode(in.diagram, in.diagram.y, hit.node, row, hit.side);
  return hit;
}

// ---- the Shift time drag (the add and the modify tool) ----

namespace {

bool OnLine(int part) {
  const HitPart p = PartOf(part);
  // The two ends are excluded: only the stretches and the middle drag a work in time.
  return p == HitPart::kStartStretch || p == HitPart::kMiddle || p == HitPart::kFinishStretch;
}

// The diagram x of a time drag: the vertical position does not matter, and x stays on the
// stretch of the work's line the press chose.
int TimeDragX(const IToolHost& view, POINT client) {
  const ToolState& state = view.interaction();
  // std::max keeps the clamp's upper bound at or above its lower bound.
  return std::clamp(ToDoc(view, client).x, state.time_drag_min_x,
                    std::max(state.time_drag_min_x, state.time_drag_max_x));
}

// The x the work follows the mouse by since the last step. Until the x first leaves the press
// the drag changes nothing (a click, or a move straight up or down); that step opens the edit
// door, whose one undo snapshot stands for the whole drag, before the work changes. Answers
// whether the drag changes the work.
bool DragBy(IToolHost& view, POINT client, int& dx) {
  ToolState& state = view.interaction();
  const int x = TimeDragX(view, client);
  // dx is the step since the last call, not since the press, and the caller applies each step to
  // the work in turn.
  dx = x - state.time_drag_last_x;
  state.time_drag_last_x = x;
  // The tip follows the clamped x but the real y of the mouse.
  state.drag_point = POINT{x, ToDoc(view, client).y};
  CPertWork* work = state.time_drag_work;
  // A snapshot pointer equal to the work marks the edit as open; until then a zero step returns
  // false without opening it.
  if (state.time_drag_snapshot != work) {
    if (dx == 0) return false;
    view.BeginEdit();
    state.time_drag_snapshot = work;
  }
  return true;
}

}  // namespace

bool IsTimeDragging(const ToolState& state) {
  // The drag counts only while the pressed part lies on the line, so a Shift press on an end never
  // drags in time.
  return state.time_drag && state.time_drag_work && OnLine(state.add_hit_part);
}

void BeginTimeDrag(IToolHost& view, CPertWork* work, POINT at) {
  ToolState& state = view.interaction();
  // The mouse keeps to the work's line and 500 units beyond either end of it.
  const RECT r = work->position;
  // The margins are computed in 64 bits. Example: a line from x 1000 back to x 200 gives the
  // bounds -300 and 1500.
  state.time_drag_min_x = Sat(std::int64_t{std::min(r.left, r.right)} - 500);
  state.time_drag_max_x = Sat(std::int64_t{std::max(r.left, r.right)} + 500);
  state.time_drag_work = work;
  state.time_drag = true;
  // A null snapshot means no edit is open yet; DragBy opens one on the first sideways step.
  state.time_drag_snapshot = nullptr;
  // The drag's tip stands over the mouse.
  state.drag_point = at;
  // Capture keeps the moves and the release coming to this view while the mouse is outside it.
  view.SetCapture();
}

void StepTimeDrag(IToolHost& view, POINT client, EditTool by) {
  CPertDoc& doc = *view.GetDocument();
  view.SetToolCursor(toolcursor::kHand);
  int dx = 0;
  if (!DragBy(view, client, dx)) {
    doc.UpdateAllViews(nullptr);  // the tip follows the mouse
    return;
  }
  const ToolState& state = view.interaction();
  // DragTime moves the work by this step's dx for the pressed part, and each step marks the plan
  // modified and updates the views.
  planedit::DragTime(doc, *state.time_drag_work, dx, state.add_hit_part, by);
  doc.SetModifiedAndUpdate();
}

void FinishTimeDragWhereLastSeen(IToolHost& view, EditTool by) {
  const ToolState& state = view.interaction();
  // Does nothing when no time drag is running.
  if (!state.time_drag) return;
  // Only x matters to a time drag, so y is 0; the last diagram x goes back to client coordinates
  // because FinishTimeDrag takes a client point.
  POINT last{state.time_drag_last_x, 0};
  view.DocToClient(last);
  FinishTimeDrag(view, last, by);
}

// Cancelling finishes at the last seen x rather than undoing, so steps already taken stay.
void CancelTimeDrag(IToolHost& view) { FinishTimeDragWhereLastSeen(view, EditTool::kAdd); }

void FinishTimeDrag(IToolHost& view, POINT client, EditTool by) {
  CPertDoc& doc = *view.GetDocument();
  ToolState& state = view.interaction();
  // Capture is released first, whatever the drop does.
  view.ReleaseCapture();
  CPertWork* work = state.time_drag_work;
  const int part = state.add_hit_part;
  const WorkKind kind = work ? KindOf(work->job_type) : WorkKind::kOrdinary;
  // A finished work, and a work that is neither ordinary nor hung, keeps what the drag did.
  int dx = 0;
  // DragBy comes last in the test, so the final step is taken only when every other condition
  // holds; it also opens the edit if no earlier step did.
  if (work && OnLine(part) && work->done_rate < 100 &&
      (kind == WorkKind::kOrdinary || kind == WorkKind::kHung) && DragBy(view, client, dx)) {
    // The add tool's middle snaps the planned start; the modify tool snaps the computed span on
    // every part of the line.
    const bool snapSpan = !(by == EditTool::kAdd && PartOf(part) == HitPart::kMiddle);
    // DropTime gets the final step together with the snap rule chosen above.
    planedit::DropTime(doc, *work, dx, part, by, snapSpan);
  }
  // ForgetTimeDrag uses the snapshot to choose between marking the plan modified and only
  // redrawing.
  ForgetTimeDrag(view);
  state.drag_phase = DragPhase::kNone;
  state.button_down = 0;
}

}  // namespace addtool

using namespace addtool;

namespace {

DiagramForm FormOfDoc(const CPertDoc& doc) {
  // A document without properties is treated as a time-scaled network.
  return doc.pert_prop ? FormOf(doc.pert_prop->pert_mode) : DiagramForm::kTimeScaledNetwork;
}

int DayAt(IToolHost& view, POINT client) {
  int day = 0;
  // The day under a client point, as the document reckons it for this view.
  view.GetDocument()->ClientXToDay(&view, day, client.x, client.y);
  return day;
}

bool WithinClickSideways(POINT clientPress, POINT clientRelease) {
  // Tests only the sideways distance; the release tests the vertical move separately where it
  // matters.
  return std::abs(std::int64_t{clientRelease.x} - clientPress.x) <= kClickThreshold;
}

bool IsEnd(HitPart p) { return p == HitPart::kStartEnd || p == HitPart::kFinishEnd; }
bool IsLine(HitPart p) {
  return p == HitPart::kStartStretch || p == HitPart::kMiddle || p == HitPart::kFinishStretch;
}

void Inform(const char* text) { AfxMessageBox(QString::fromUtf8(text), win::MB_ICONINFORMATION); }

// Forgets the pressed and released works of a link.
void ResetLink(IToolHost& view) {
  ToolState& state = view.interaction();
  state.link_mode = LinkMode::kNone;
  state.press_work = state.release_work = -1;
  state.press_part = state.release_part = -1;
  // The cursor returns to the arrow once no link is pending.
  view.SetToolCursor(toolcursor::kArrow);
}

// Arms the adjust tool's re-link from the pressed work and part.
void ArmRelink(IToolHost& view, int index, int part) {
  ToolState& state = view.interaction();
  state.link_mode = LinkMode::kRelink;
  state.press_work = index;
  state.press_part = part;
  view.SetToolCursor(toolcursor::kLinking);
}

// The pressed node of the selected group when it is an inner one, else -1.
int InnerGroupNode(IToolHost& view, const CPertJob& work, HitPart part) {
  const CPertGroup* group = view.GetSelectedGroup();
  if (!group || work.group != group) return -1;
  // The first member's start and the last member's finish are the group's outer nodes and return
  // -1, so only inner joins are dragged.
  if (part == HitPart::kStartEnd && &work != group->first_member) return work.pert_predot;
  if (part == HitPart::kFinishEnd && &work != group->last_member) return work.pert_postdot;
  return -1;
}

void SelectAndShow(IToolHost& view, CPertWork* work) {
  view.SelectWork(work, false, true);
  view.ScrollRectIntoView(work);
}

// The row the routed band chose, when the planner chose one with the routing keys.
RowOverride RouteRowOf(const ToolState& state) {
  // A route row below 1 is raised to row 1.
  return RowOverride{state.row_override != 0, std::max(1, state.route_row), state.route_down};
}

// The one door of a drawn work: the snapshot, the property step and the insertion; the snapshot
// goes again when the document inserted nothing.
bool InsertDrawnWork(IToolHost& view, std::unique_ptr<CPertJob> work, int side, int anchorNode,
                     const InsertionInput& input) {
  CPertDoc& doc = *view.GetDocument();
  CPertJob* raw = work.get();
  bool inserted = false;
  view.ApplyEdit([&] {
    // With the add dialog on, cancelling the property step refuses the insertion.
    if (doc.pert_prop && doc.pert_prop->is_adddlg && !PropertySteps().EditWork(*raw)) return false;
    // A milestone that the document cannot add here is refused with a message before any
    // insertion.
    if (KindOf(raw->job_type) == WorkKind::kMilestone && !doc.CanAddWork(raw, 0, anchorNode)) {
      Inform(viewtexts::kMilestoneRefused);
      return false;
    }
    // The work is moved only here; on the refused paths above it is destroyed by its unique_ptr
    // when the function returns.
    inserted = doc.AddWorkToNetwork(std::move(work), side, 0, anchorNode, input);
    return inserted;
  });
  // raw is used only after a successful insertion, when the document holds the work.
  if (inserted) SelectAndShow(view, raw);
  return inserted;
}

}  // namespace

// ---- press ----

void CAddEdit::OnLButtonDown(IToolHost& view, const ToolInput& in) {
  CPertDoc& doc = *view.GetDocument();
  ToolState& state = view.interaction();
  const POINT p = in.diagram;
  // A click-click link runs from the first press: its point, work and part, which this press
  // overwrites.
  const POINT firstPress = state.press;
  const int firstWork = state.press_work;
  const int firstPart = state.press_part;
  // A time drag that this press starts measures its steps from the press's x.
  state.time_drag_last_x = p.x;
  state.click = state.press = p;
  state.group_node_drag = -1;
  // A press on the annotation tracker's handles goes to the annotation code before any hit test of
  // the plan.
  if (view.tracker().HitTest(in.client.x, in.client.y) != CMultiRectTracker::kHitNothing) {
    AnnotationPress(view, in);
    return;
  }
  const HitResult hit = doc.HitTest(p.x, p.y, &view);
  const HitPart part = hit.part;
  // The raw part is kept for the move and the release, which use it to tell whether a time drag is
  // running.
  state.add_hit_part = ToInt(part);
  if (hit.kind == HitKind::kAnnotation) {
    // The select tool's press handles annotations the same for every tool.
    SelectToolPress(view, in);
    return;
  }
  view.tracker().RemoveAll();
  state.drag_dy = 0;
  // 0 stands for no pressed work until a hit below sets the index.
  state.press_work = 0;
  state.press_part = ToInt(part);
  // A pending link survives only a press on an end; any other press drops it.
  if (state.link_mode != LinkMode::kNone && !IsEnd(part)) ResetLink(view);

  CPertJob* work = nullptr;
  if (part != HitPart::kNone) {
    state.press_work = hit.index;
    CPertWork* item = nullptr;
    // In region 5 the work hit test finds an index into the task types; in other regions the hit
    // index names a work.
    if (hit.region == 5) {
      int jobType = 0;
      const int index = doc.HitTestWork(p, jobType, &view);
      // An index outside the task types selects nothing.
      if (index >= 0 && index < static_cast<int>(doc.task_types.size()))
        item = doc.task_types[index];
    } else {
      work = doc.GetWork(hit.index);
      item = work;
      // The lenient milestone test: only a press on a refused bare end stops the press here.
      if (work && MilestoneRefusesAdd(*work, ToInt(part), false)) {
        Inform(viewtexts::kCannotAdd);
        return;
      }
      if (work) {
        const int node = InnerGroupNode(view, *work, part);
        // A press on an inner node of the selected group starts a node drag: the add flags are
        // cleared, and the release reshapes the group.
        if (node != -1) {
          state.click_add_armed = state.link_adjust = state.split_on_add = 0;
          state.group_node_drag = node;
          return;
        }
      }
    }
    // A press on an item that is already selected, made without Shift or Ctrl, keeps the selection
    // as it is; otherwise the item is selected, with Shift or Ctrl passed on to SelectWork.
    if (item && !(view.IsSelected(item) && !in.shift && !in.ctrl))
      view.SelectWork(item, in.shift || in.ctrl, true);
  }

  switch (part) {
    case HitPart::kNone:
      state.drag_phase = DragPhase::kNone;
      state.add_press_day = in.day;
      // A press before day 0 counts from day 0 once the plan has more than one task; in an empty
      // plan the negative day stays.
      if (state.add_press_day < 0 && doc.tasks.size() > 1) state.add_press_day = 0;
      // Shift or Ctrl in empty space draws a selection band instead of a new work.
      if (in.shift || in.ctrl) state.drag_phase = DragPhase::kBand;
      break;
    case HitPart::kStartEnd:
    case HitPart::kFinishEnd:
      if (state.link_mode == LinkMode::kClick) {
        // The second click of a click-click link: the connect creation from the first press.
        state.link_mode = LinkMode::kNone;
        state.drag_phase = DragPhase::kConnect;
        // The connect runs from the first click's press, which this press overwrote above.
        state.press = firstPress;
        state.press_work = firstWork;
        state.press_part = firstPart;
        CreateByConnect(view, in);
        // The link is made or refused: the release of this click adds nothing more.
        state.drag_phase = DragPhase::kNone;
        return;
      }
      if (state.link_mode == LinkMode::kRelink) {
        state.drag_phase = DragPhase::kConnect;
        CompleteRelink(view, in);
        return;
      }
      // Shift arms a click-click link and Ctrl arms a re-link; either way this press also starts a
      // connect drag from the end.
      if (in.shift) {
        state.link_mode = LinkMode::kClick;
        view.SetToolCursor(toolcursor::kLinking);
      } else if (in.ctrl) {
        ArmRelink(view, hit.index, ToInt(part));
      }
      state.press_work = hit.index;
      state.press_part = ToInt(part);
      state.drag_phase = DragPhase::kConnect;
      break;
    case HitPart::kStartStretch:
    case HitPart::kFinishStretch:
      // A stretch moves the work; Ctrl with Alt connects from it, and Ctrl alone re-links from it.
      if (!in.ctrl) {
        state.drag_phase = DragPhase::kMove;
      } else if (in.alt) {
        state.drag_phase = DragPhase::kConnect;
      } else {
        ArmRelink(view, hit.index, ToInt(part));
        state.drag_phase = DragPhase::kConnect;
      }
      break;
    case HitPart::kMiddle:
      // The middle connects only with both Ctrl and Alt held; otherwise it moves the work.
      state.drag_phase = in.ctrl && in.alt ? DragPhase::kConnect : DragPhase::kMove;
      break;
  }

  // Shift on a work's line drags it in time.
  if (hit.region == 2 && in.shift && IsLine(part) && work) {
    BeginTimeDrag(view, work, p);
    return;
  }
  const DragPhase phase = state.drag_phase;
  const DiagramForm form = FormOfDoc(doc);
  const bool networkForm =
      form == DiagramForm::kTimeScaledLogic || form == DiagramForm::kTimeScaledNetwork ||
      form == DiagramForm::kLogicNetwork || form == DiagramForm::kMixedNetwork ||
      form == DiagramForm::kFloorProgress;
  // Move, band and forms outside the network forms get the base press alone; the network forms
  // also set the add flags below.
  if (phase == DragPhase::kMove || phase == DragPhase::kBand || !networkForm) {
    BasePress(view, in);
    return;
  }
  BasePress(view, in);
  // Ctrl with Alt on a line arms a split add, Ctrl alone a link adjust, and no modifier a plain
  // add.
  if (in.ctrl && in.alt && IsLine(part)) {
    state.split_on_add = 1;
    state.click_add_armed = 1;
    state.link_adjust = 0;
  } else if (in.ctrl) {
    state.split_on_add = 0;
    state.click_add_armed = 0;
    state.link_adjust = 1;
  } else {
    state.link_adjust = 0;
    state.split_on_add = 0;
    state.click_add_armed = 1;
  }
  state.group_node_drag = -1;
  state.row_override = 0;
  state.show_drag_rect = 0;
  state.drag_rect_drawn = 0;
}

void CAddEdit::Cancel(IToolHost& view) {
  ToolState& state = view.interaction();
  state.click_add_armed = state.link_adjust = state.split_on_add = 0;
  state.row_override = 0;
  state.drag_dy = 0;
  state.group_node_drag = -1;
  state.split_hover = false;
  // The drag rectangle is shown again, as after a release, before the base cancel runs.
  state.show_drag_rect = 1;
  CPertEdit::Cancel(view);
}

// ---- move ----

void CAddEdit::OnMouseMove(IToolHost& view, const ToolInput& in) {
  CPertDoc& doc = *view.GetDocument();
  ToolState& state = view.interaction();
  // Each move adds the current vertical offset from the press to drag_dy in 64 bits, and the sum
  // is held within a million either way; the connect later passes it to the document as the side.
  const std::int64_t dy = std::int64_t{state.drag_dy} + in.client.y - state.client_press.y;
  state.drag_dy = static_cast<int>(std::clamp<std::int64_t>(dy, -1'000'000, 1'000'000));
  // split_hover is cleared on each move and set again only while a split target is hovered, so the
  // last line can repaint when the hover goes away.
  const int splitHoverBefore = state.split_hover;
  state.split_hover = 0;
  const POINT p = in.diagram;

  // The time drag takes every move while it lasts, before any other feedback.
  if (IsTimeDragging(state)) {
    StepTimeDrag(view, in.client, EditTool::kAdd);
    return;
  }
  if (state.link_adjust) {
    state.drag_point = p;
    view.TrackLinkRubberBand();
    BaseMove(view, in);
  } else if (state.click_add_armed) {
    BaseMove(view, in);
    state.drag_point = p;
    // The routed band may choose the new work's row (the routing keys).
    view.TrackLinkRubberBandRouted();
  } else if (in.alt && in.ctrl) {
    const HitResult hit = doc.HitTest(p.x, p.y, &view);
    const CPertJob* work = hit.index > 0 ? doc.GetWork(hit.index) : nullptr;
    const WorkKind kind = work ? KindOf(work->job_type) : WorkKind::kOrdinary;
    // Only an ordinary work or a work of kind value 4 shows the split hover.
    if (hit.region == 2 && work && IsLine(hit.part) &&
        (kind == WorkKind::kOrdinary || ToInt(kind) == 4)) {
      state.drag_point = p;
      state.split_hover = 1;
      view.Invalidate();
    }
    BaseMove(view, in);
  } else if (state.group_node_drag != -1) {
    state.drag_point = p;
    view.Invalidate();
  } else {
    BaseMove(view, in);
  }
  // Repaints once to remove the split marker the previous move drew.
  if (splitHoverBefore && !state.split_hover) view.Invalidate();
}

// ---- release ----

void CAddEdit::OnLButtonUp(IToolHost& view, const ToolInput& in) {
  ToolState& state = view.interaction();
  // A time drag ends here only if its press lay on the line; otherwise the release takes the
  // normal path.
  if (state.time_drag && IsLine(PartOf(state.add_hit_part))) {
    FinishTimeDrag(view, in.client, EditTool::kAdd);
    return;
  }
  BaseRelease(view, in);
  // The rubber-band link of the drag goes with the release.
  if (view.HasFeedbackLink() && !state.link_adjust) view.ClearFeedbackLink();
  const bool armed = state.click_add_armed != 0;
  if (armed) {
    state.click_add_armed = 0;
    state.show_drag_rect = 1;
    view.Invalidate();
    // The move phase of an armed add ends here, so the empty-space test below can draw a work.
    if (state.drag_phase == DragPhase::kMove) state.drag_phase = DragPhase::kNone;
  }
  if (WithinClickSideways(state.client_press, in.client)) {
    // A release that hardly moved either way turns an armed re-link into a click-click link, which
    // waits for a second click.
    if (std::abs(std::int64_t{in.client.y} - state.client_press.y) <= kClickThreshold &&
        state.link_adjust && state.link_mode == LinkMode::kRelink)
      state.link_mode = LinkMode::kClick;
    // A click over nothing ends here, with the capture released and nothing created.
    if (ReleaseIsClick(state.client_press, in.client, state.hover_part)) {
      view.ReleaseCapture();
      return;
    }
  }
  // A link adjust takes precedence over the group reshape and the create paths.
  if (state.link_adjust) {
    CompleteRelink(view, in);
    state.link_adjust = 0;
    return;
  }
  if (state.group_node_drag != -1) {
    ReshapeGroup(view, in);
    return;
  }
  // A work drawn in empty space needs a drag of more than the click distance sideways, whatever
  // lies under the release.
  if (state.drag_phase == DragPhase::kNone && !WithinClickSideways(state.client_press, in.client))
    CreateInEmptySpace(view, in, armed);
  else if (state.drag_phase == DragPhase::kConnect)
    CreateByConnect(view, in);
}

void CAddEdit::CreateInEmptySpace(IToolHost& view, const ToolInput& at, bool armed) {
  CPertDoc& doc = *view.GetDocument();
  ToolState& state = view.interaction();
  EmptyDragInput in;
  in.armed = armed;
  in.form = FormOfDoc(doc);
  // A plan with at most one task counts as empty, so its first work is drawn by its day count
  // alone.
  in.empty_network = doc.tasks.size() <= 1;
  in.press_day = state.add_press_day;
  in.release_day = at.day;
  // The end node under the hover decides between adding from that node and adding free.
  in.release_end_node = doc.EndNodeForSide(state.hover_work, state.hover_part);
  in.total_time = doc.total_time;
  const NewWorkPlan plan = PlanEmptySpaceDrag(in, NewWorkSpan(doc));
  if (!plan.add) return;
  const POINT release = at.diagram;
  state.click = release;
  auto work = std::make_unique<CPertJob>(&doc);
  // The id is one above what UpdateMaxWorkId returns.
  work->id = doc.UpdateMaxWorkId() + 1;
  doc.SetDefaultWorkName(work.get());
  work->add_mode = ToInt(plan.mode);
  work->plan_start_time = plan.plan_start;
  work->ask_start_time = plan.ask_start;
  work->duration = plan.duration;
  InsertionInput input;
  input.pressY = release.y;
  input.rowOverride = RouteRowOf(state);
  // The drag rectangle is normalized, so a press that lies right of or below the release gives the
  // same rectangle.
  input.dragRect = RECT{std::min(state.press.x, release.x), std::min(state.press.y, release.y),
                        std::max(state.press.x, release.x), std::max(state.press.y, release.y)};
  state.press_work = 0;
  // The side is 0, and only an add from a node passes that node as the anchor.
  InsertDrawnWork(view, std::move(work), 0,
                  plan.mode == InsertionMode::kFromNode ? in.release_end_node : 0, input);
}

void CAddEdit::CreateByConnect(IToolHost& view, const ToolInput& at) {
  CPertDoc& doc = *view.GetDocument();
  ToolState& state = view.interaction();
  const POINT p0 = state.press;
  const POINT p1 = at.diagram;
  const HitResult hit = doc.HitTestAt(p1.x, p1.y, &view);
  state.release_part = ToInt(hit.part);
  state.release_work = hit.index;
  // Only a positive index names a work, so only such a hit is checked against a milestone.
  if (hit.index > 0) {
    if (const CPertJob* target = doc.GetWork(hit.index);
        target && MilestoneRefusesAdd(*target, state.release_part, false)) {
      Inform(viewtexts::kCannotAdd);
      return;
    }
  }
  // A split add starts from the finish end of the pressed work, so the press node is that work's
  // finish node.
  if (state.split_on_add) state.press_part = ToInt(HitPart::kFinishEnd);
  auto work = std::make_unique<CPertJob>(&doc, p0, p1);
  ConnectDragInput in;
  in.form = FormOfDoc(doc);
  in.press_node = doc.EndNodeForSide(state.press_work, state.press_part);
  in.release_node = doc.EndNodeForSide(state.release_work, state.release_part);
  in.split = state.split_on_add != 0;
  POINT pressClient = p0;
  view.DocToClient(pressClient);
  in.press_day = DayAt(view, pressClient);
  in.release_day = at.day;
  // The event time is read only for a positive node index inside the node list; any other index
  // leaves the input's own value.
  if (in.press_node > 0 && in.press_node < static_cast<int>(doc.dots.size()))
    in.press_node_time = doc.dots[static_cast<size_t>(in.press_node)]->event_time;
  // The new work's own duration is the fallback for forms that are not time-scaled.
  in.default_duration = work->duration;
  const ConnectPlan plan = PlanConnectDrag(in, NewWorkSpan(doc));
  if (plan.outcome == ConnectOutcome::kNothing) return;
  if (plan.outcome == ConnectOutcome::kWrongLogic) {
    Inform(viewtexts::kAddWrongLogic);
    // The plan is recomputed and the link forgotten before the refusal returns.
    planedit::Recompute(doc);
    ResetLink(view);
    // The refused drag is over: its release must not try again.
    state.drag_phase = DragPhase::kNone;
    view.ReleaseCapture();
    return;
  }
  work->id = doc.UpdateMaxWorkId() + 1;
  doc.SetDefaultWorkName(work.get());
  work->add_mode = ToInt(InsertionMode::kFromWorkEnd);
  work->duration = plan.duration;
  CPertJob* raw = work.get();
  bool inserted = false;
  view.ApplyEdit([&] {
    // Unlike the empty-space insertion, this path runs the milestone check only when the add
    // dialog is on.
    if (doc.pert_prop && doc.pert_prop->is_adddlg) {
      if (!PropertySteps().EditWork(*raw)) return false;
      if (KindOf(raw->job_type) == WorkKind::kMilestone &&
          !doc.CanAddWork(raw, state.press_work, in.press_node)) {
        Inform(viewtexts::kMilestoneRefused);
        return false;
      }
    }
    int anchorNode = in.press_node;
    if (state.split_on_add) {
      CPertJob* pressed = doc.GetWork(state.press_work);
      // The split runs inside the same edit, so a failed split drops the snapshot and nothing is
      // inserted.
      if (!pressed || !doc.SplitAt(*pressed, DaysToMinutes(in.press_day))) return false;
      // The new work's id is taken again after SplitAt, from what UpdateMaxWorkId returns then.
      raw->id = doc.UpdateMaxWorkId() + 1;
      anchorNode = pressed->pert_postdot;  // the node the split made
      state.split_on_add = 0;
    }
    state.click = p1;
    InsertionInput input;
    input.pressY = p1.y;
    input.rowOverride = RouteRowOf(state);
    input.dragRect = RECT{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::max(p0.x, p1.x),
                          std::max(p0.y, p1.y)};
    // The accumulated vertical offset drag_dy goes to the document as the side argument.
    inserted = doc.AddWorkToNetwork(std::move(work), state.drag_dy, 0, anchorNode, input);
    return inserted;
  });
  // The split flag, the phase and the capture are reset whether or not the work went in.
  state.split_on_add = 0;
  state.drag_phase = DragPhase::kNone;
  view.ReleaseCapture();
  if (!inserted) return;
  state.drag_dy = 0;
  SelectAndShow(view, raw);
  ResetLink(view);
}

void CAddEdit::ReshapeGroup(IToolHost& view, const ToolInput& at) {
  CPertDoc& doc = *view.GetDocument();
  ToolState& state = view.interaction();
  const int node = state.group_node_drag;
  // The node drag is over whatever happens below.
  state.group_node_drag = -1;
  CPertGroup* group = view.GetSelectedGroup();
  // Only the time-scaled forms have a day under the cursor.
  if (!group || !IsTimeScaled(FormOfDoc(doc))) return;
  CPertWork* a = nullptr;
  CPertWork* b = nullptr;
  // Scanning from the back keeps the last member that ends at the node as a and the last member
  // that starts there as b.
  for (auto it = group->members.rbegin(); it != group->members.rend(); ++it) {
    if (!b && (*it)->pert_predot == node) b = *it;
    if (!a && (*it)->pert_postdot == node) a = *it;
  }
  // A node without a work on both sides reshapes nothing and only repaints.
  if (!a || !b) {
    view.Invalidate();
    return;
  }
  const int t = DaysToMinutes(at.day);
  // Example: if A starts at 100 and B finishes at 400, a release at 450 absorbs B, a release at 80
  // absorbs A, and a release at 250 shifts the node.
  const ReshapeKind kind = PlanGroupReshape(t, a->compute_start_time, b->compute_stop_time);
  CPertWork* absorbed =
      kind == ReshapeKind::kAbsorbA ? a : (kind == ReshapeKind::kAbsorbB ? b : nullptr);
  // A node released where it was pressed (as in a double click) leaves the plan unmodified.
  view.ApplyEdit([&] {
    const planedit::Reshape done = planedit::ReshapeGroup(doc, *group, *a, *b, t, absorbed);
    if (done == planedit::Reshape::kAbsorbRefused)
      AfxMessageBox(QString::fromUtf8(viewtexts::kGroupReshapeConflict), win::MB_OK);
    // The absorbed work is gone: no view keeps it selected.
    else if (done == planedit::Reshape::kDone && absorbed)
      view.ClearSelection();
    // Only a reshape that did something keeps the snapshot.
    return done != planedit::Reshape::kNone;
  });
  view.Invalidate();
}

// ---- double click ----

void CAddEdit::OnLButtonDblClk(IToolHost& view, const ToolInput& in) {
  CPertDoc& doc = *view.GetDocument();
  ToolState& state = view.interaction();
  const NodeHit under = NodeUnder(view, in);
  POINT p = under.diagram;
  // Ctrl on a node splits that node and does nothing else.
  if (in.ctrl && under.node > 0) {
    // The node index itself names the node to split.
    view.ApplyEdit([&] { return doc.SplitNode(under.node, under.side); });
    return;
  }
  const HitResult hit = doc.HitTest(p.x, p.y, &view);
  const HitPart part = hit.part;
  state.add_hit_part = ToInt(part);
  state.press_work = hit.index;
  if (hit.kind == HitKind::kAnnotation) {
    AnnotationDoubleClick(view, in);
    return;
  }
  // A double click on a work's middle edits the work instead of adding one.
  if (part == HitPart::kMiddle) {
    LogUsageEvent(QByteArray(viewtexts::kDoubleClickEditUsage), QByteArray());
    EditItemUnder(view, in);
    return;
  }
  CPertJob* hitWork = nullptr;
  if (hit.region == 2 && hit.index > 0) {
    hitWork = doc.GetWork(hit.index);
    // The strict milestone test: a double click near either side of a refusing milestone adds
    // nothing.
    if (hitWork && MilestoneRefusesAdd(*hitWork, ToInt(part), true)) {
      Inform(viewtexts::kCannotAdd);
      return;
    }
    if (hitWork) view.SelectWork(hitWork, false, true);
  }
  const int pitch = doc.RowPitch();
  // Integer division snaps y down to a row boundary: with a pitch of 40, 95 becomes 80.
  p.y = p.y / pitch * pitch;
  if (hit.region == 5 && doc.pert_prop && doc.pert_prop->ShowsScriptBox()) {
    int lower = 0;
    // The divider's row comes from the click point that NodeUnder stored, not from the snapped p.
    const int dividerRow = doc.YToRow(state.click.y, lower);
    // A row holds at most one divider, so an existing divider on the row refuses the new one.
    for (const CPertJobType* divider : doc.task_types)
      if (divider && divider->pert_row == dividerRow) {
        AfxMessageBox(QString::fromUtf8(viewtexts::kDividerOnRow), win::MB_OK);
        return;
      }
    auto divider = std::make_unique<CPertJobType>(&doc);
    divider->from_point = divider->to_point = p;
    // Cancelling the description dialog adds nothing and takes no snapshot.
    if (!PropertySteps().EditRegionDescription(*divider)) return;
    view.ApplyEdit([&] {
      divider->pert_row = dividerRow;
      doc.task_types.push_back(std::move(divider));
      return true;
    });
    return;
  }
  // Outside region 2 a double click adds nothing.
  if (hit.region != 2) return;
  auto work = std::make_unique<CPertJob>(&doc, p, p);
  work->id = doc.UpdateMaxWorkId() + 1;
  doc.SetDefaultWorkName(work.get());
  work->SetStatusFromTool(ToInt(part));
  if (hitWork && hitWork->group) {
    CPertGroup* group = hitWork->group;
    // A stretch of a grouped work refuses the insertion.
    if (part == HitPart::kStartStretch || part == HitPart::kFinishStretch) {
      Inform(viewtexts::kNoInsertInGroup);
      return;
    }
    const bool outer = (part == HitPart::kStartEnd && hitWork == group->first_member) ||
                       (part == HitPart::kFinishEnd && hitWork == group->last_member);
    // An inner end of a group opens the group's edit instead of inserting.
    if (IsEnd(part) && !outer) {
      EditGroupUnder(view, in);
      return;
    }
  }
  // Only an end anchors the new work to its node; other parts pass 0.
  const int anchorNode = IsEnd(part) ? doc.EndNodeForSide(hit.index, ToInt(part)) : 0;
  CPertJob* raw = work.get();
  bool inserted = false;
  InsertionInput input;
  input.pressY = p.y;
  // The snapshot stays when the document refuses the insertion of a double click.
  view.PushUndo();
  // The property step and the milestone check run after the snapshot and outside any edit door.
  if (doc.pert_prop && doc.pert_prop->is_adddlg && !PropertySteps().EditWork(*raw)) return;
  if (KindOf(raw->job_type) == WorkKind::kMilestone &&
      !doc.CanAddWork(raw, hit.index, anchorNode)) {
    Inform(viewtexts::kMilestoneRefused);
    return;
  }
  // Unlike the drag paths, this insertion passes the hit work's index as the third argument.
  inserted = doc.AddWorkToNetwork(std::move(work), 0, hit.index, anchorNode, input);
  if (inserted) SelectAndShow(view, raw);
}
