#include "views/tools/TimeEdit.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "base/IntMath.h"
#include "model/document/PertDoc.h"
#include "model/edit/PlanEdits.h"
#include "model/elements/PertJob.h"
#include "model/tracker/MultiRectTracker.h"
#include "views/tools/AddEdit.h"
#include "views/tools/AnnotationState.h"
#include "views/tools/SelectEdit.h"
#include "views/tools/ToolHost.h"

namespace {

bool OnLine(HitPart p) {
  return p == HitPart::kStartStretch || p == HitPart::kMiddle || p == HitPart::kFinishStretch;
}

int MidHeight(const RECT& r) { return Sat(r.top + (std::int64_t{r.bottom} - r.top) / 2); }

// The width of the view's window in diagram units.
int ClientWidthInDiagram(const IToolHost& view) {
  RECT client{};
  if (!view.GetClientRect(client)) return 0;
  POINT left{client.left, client.top};
  POINT right{client.right, client.top};
  view.ClientToDoc(left);
  view.ClientToDoc(right);
  return Sat(std::abs(std::int64_t{right.x} - left.x));
}

// One step of the drag to the diagram x: the planned start moved by the x since the last step,
// the plan scheduled again. The x keeps to the stretch the press chose. Until the x first
// leaves the press the drag changes nothing (a click, or a move straight up or down); that step
// opens the edit door, whose one undo snapshot stands for the whole drag, and only then does
// the work's planned start become its computed start, so that an undo gives back the planned
// start the work had. Answers whether the drag has changed the work.
bool Step(IToolHost& view, int diagramX) {
  CPertDoc& doc = *view.GetDocument();
  ToolState& state = view.interaction();
  CPertWork* work = state.time_drag_work;
  const int x = std::clamp(diagramX, state.time_drag_min_x,
                           std::max(state.time_drag_min_x, state.time_drag_max_x));
  const int dx = x - state.time_drag_last_x;
  state.time_drag_last_x = x;
  state.drag_point = POINT{x, MidHeight(work->position)};  // the tip stands on the line
  if (state.time_drag_snapshot != work) {
    if (dx == 0) return false;
    view.BeginEdit();
    state.time_drag_snapshot = work;
    work->plan_start_time = work->compute_start_time;
  }
  planedit::DragTime(doc, *work, dx, state.add_hit_part, EditTool::kTime);
  return true;
}

// The drag ends at the diagram x: the last step, the planned start snapped to whole days.
void Finish(IToolHost& view, int diagramX) {
  CPertDoc& doc = *view.GetDocument();
  ToolState& state = view.interaction();
  if (Step(view, diagramX)) {
    CPertWork* work = state.time_drag_work;
    planedit::SetPlannedStart(doc, *work, addtool::SnapToDay(work->plan_start_time));
  }
  addtool::ForgetTimeDrag(view);
  state.button_down = 0;
}

bool Dragging(const ToolState& state) { return state.time_drag && state.time_drag_work; }

}  // namespace

void CTimeEdit::OnLButtonDown(IToolHost& view, const ToolInput& in) {
  CPertDoc& doc = *view.GetDocument();
  ToolState& state = view.interaction();
  // Annotations first, as with the add tool.
  if (view.tracker().HitTest(in.client.x, in.client.y) != CMultiRectTracker::kHitNothing) {
    AnnotationPress(view, in);
    return;
  }
  const auto [p, hit] = HitUnder(view, in);
  CPertJob* work = hit.kind == HitKind::kWork && hit.region == 2 ? doc.GetWork(hit.index) : nullptr;
  if (!in.shift || !work || !OnLine(hit.part)) {
    SelectToolPress(view, in);
    return;
  }
  // The mouse keeps to the work's line, from its left end to a window's width beyond its right.
  const RECT r = work->position;
  state.time_drag_min_x = std::min(r.left, r.right);
  state.time_drag_max_x = Sat(std::int64_t{std::max(r.left, r.right)} + ClientWidthInDiagram(view));
  state.time_drag_work = work;
  state.time_drag_snapshot = nullptr;
  state.add_hit_part = ToInt(hit.part);
  state.time_drag_last_x = std::clamp(p.x, state.time_drag_min_x,
                                      std::max(state.time_drag_min_x, state.time_drag_max_x));
  state.drag_point = POINT{state.time_drag_last_x, MidHeight(r)};
  state.client_press = in.client;
  state.time_drag = true;
  view.SetCapture();
}

void CTimeEdit::OnMouseMove(IToolHost& view, const ToolInput& in) {
  ToolState& state = view.interaction();
  if (!Dragging(state)) {
    BaseMove(view, in);
    return;
  }
  view.SetToolCursor(toolcursor::kHand);
  CPertDoc& doc = *view.GetDocument();
  if (!Step(view, in.diagram.x)) {
    doc.UpdateAllViews(nullptr);  // the tip follows the mouse
    return;
  }
  // The work's rectangle reaches 20 units further right while it is dragged, so that its
  // redraw covers the end the drag just moved.
  RECT& r = state.time_drag_work->position;
  r.right = Sat(std::int64_t{r.right} + 20);
  doc.SetModifiedAndUpdate();
}

void CTimeEdit::OnLButtonUp(IToolHost& view, const ToolInput& in) {
  if (!Dragging(view.interaction())) {
    BaseRelease(view, in);
    return;
  }
  Finish(view, in.diagram.x);
}

void CTimeEdit::Cancel(IToolHost& view) {
  // A drag under way ends where the mouse was last seen, by this tool's rules.
  const ToolState& state = view.interaction();
  if (Dragging(state)) Finish(view, state.time_drag_last_x);
  CPertEdit::Cancel(view);
}
