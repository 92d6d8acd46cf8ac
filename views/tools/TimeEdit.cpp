#include "views/tools/TimeEdit.h"

#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "views/tools/AddEdit.h"
#include "views/tools/SelectEdit.h"
#include "views/tools/ToolHost.h"

namespace {

bool OnLine(HitPart p) {
  return p == HitPart::kStartStretch || p == HitPart::kMiddle || p == HitPart::kFinishStretch;
}

// One step of the drag: the planned start moved by the x since the last step, the plan
// scheduled again. Until the x first leaves the press the drag changes nothing (a click, or a
// move straight up or down); that step opens the edit door, whose one undo snapshot stands for
// the whole drag, and the work's planned start becomes its computed start before it moves.
// Answers whether the drag has changed the work.
bool Step(IToolHost& view, POINT client) {
  CPertDoc& doc = *view.GetDocument();
  ToolState& state = view.interaction();
  const POINT p = ToDoc(view, client);
  const int dx = p.x - state.time_drag_last_x;
  state.time_drag_last_x = p.x;
  state.drag_point = p;  // the drag's tip stands over the mouse
  CPertWork* work = state.time_drag_work;
  if (state.time_drag_snapshot != work) {
    if (dx == 0) return false;
    view.BeginEdit();
    state.time_drag_snapshot = work;
    work->plan_start_time = work->compute_start_time;
  }
  work->DragToTime(dx, state.add_hit_part, ToInt(EditTool::kTime));
  doc.ComputeSchedule();
  doc.Relayout();
  return true;
}

}  // namespace

void CTimeEdit::OnLButtonDown(IToolHost& view, const ToolInput& in) {
  CPertDoc& doc = *view.GetDocument();
  ToolState& state = view.interaction();
  const auto [p, hit] = HitUnder(view, in);

  CPertJob* work = hit.kind == HitKind::kWork && hit.region == 2 ? doc.GetWork(hit.index) : nullptr;
  if (!in.shift || !work || !OnLine(hit.part)) {
    SelectToolPress(view, in);
    return;
  }
  state.time_drag_work = work;
  state.time_drag_snapshot = nullptr;
  state.add_hit_part = ToInt(hit.part);
  state.time_drag_last_x = p.x;
  state.drag_point = p;
  state.time_drag = 1;
  view.SetCapture();
}

void CTimeEdit::OnMouseMove(IToolHost& view, const ToolInput& in) {
  ToolState& state = view.interaction();
  if (!state.time_drag || !state.time_drag_work) {
    BaseMove(view, in);
    return;
  }
  view.SetToolCursor(toolcursor::kHand);
  if (Step(view, in.client))
    view.GetDocument()->SetModifiedAndUpdate();
  else
    view.GetDocument()->UpdateAllViews(nullptr);
}

void CTimeEdit::OnLButtonUp(IToolHost& view, const ToolInput& in) {
  CPertDoc& doc = *view.GetDocument();
  ToolState& state = view.interaction();
  if (!state.time_drag || !state.time_drag_work) {
    BaseRelease(view, in);
    return;
  }
  if (Step(view, in.client)) {
    CPertWork* work = state.time_drag_work;
    work->plan_start_time = addtool::SnapToDay(work->plan_start_time);
    doc.ComputeSchedule();
    doc.Relayout();
  }
  addtool::ForgetTimeDrag(view);
}
