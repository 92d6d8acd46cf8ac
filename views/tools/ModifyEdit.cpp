/*
 * Handles the modify tool's presses, moves, releases and double clicks. A Shift press on a work's
 * start stretch, middle or finish stretch in region 2, away from the annotation tracker, starts a
 * time drag through the add tool's helpers. Every other press goes to the shared select press.
 * While a time drag is active, moves and the release go to the drag helpers with the modify tool's
 * rules; otherwise they take the base path. EditItemUnder, shared with other tools, opens the
 * property step of the item under a double click.
 */
#include "views/tools/ModifyEdit.h"

#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertJobType.h"
#include "model/tracker/MultiRectTracker.h"
#include "views/tools/AddEdit.h"
#include "views/tools/AnnotationState.h"
#include "views/tools/SelectEdit.h"
#include "views/tools/ToolHost.h"

void CModifyEdit::OnLButtonDown(IToolHost& view, const ToolInput& in) {
  CPertDoc& doc = *view.GetDocument();
  ToolState& state = view.interaction();
  // The client press point and the diagram point are stored before any branch, because the time
  // drag measures x steps from time_drag_last_x.
  state.client_press = in.client;
  const auto [p, hit] = HitUnder(view, in);
  state.click = p;
  state.time_drag_last_x = p.x;
  // Annotations are the select tool's, as for every tool.
  const bool onTracker =
      view.tracker().HitTest(in.client.x, in.client.y) != CMultiRectTracker::kHitNothing;
  const HitPart part = hit.part;
  const bool onLine =
      part == HitPart::kStartStretch || part == HitPart::kMiddle || part == HitPart::kFinishStretch;
  CPertJob* work = hit.kind == HitKind::kWork && hit.region == 2 ? doc.GetWork(hit.index) : nullptr;
  // The tracker test comes first, so a press on a selected annotation is never taken for a time
  // drag.
  if (!onTracker && in.shift && onLine && work) {
    // The pressed part decides which end of the work the drag moves.
    state.add_hit_part = ToInt(part);
    addtool::BeginTimeDrag(view, work, p);
    return;
  }
  CSelectPressEdit::OnLButtonDown(view, in);
}

void CModifyEdit::OnMouseMove(IToolHost& view, const ToolInput& in) {
  if (addtool::IsTimeDragging(view.interaction()))
    addtool::StepTimeDrag(view, in.client, EditTool::kModify);
  else
    BaseMove(view, in);
}

void CModifyEdit::OnLButtonUp(IToolHost& view, const ToolInput& in) {
  if (addtool::IsTimeDragging(view.interaction()))
    addtool::FinishTimeDrag(view, in.client, EditTool::kModify);
  else
    BaseRelease(view, in);
}

void CModifyEdit::Cancel(IToolHost& view) {
  addtool::FinishTimeDragWhereLastSeen(view, EditTool::kModify);
  CPertEdit::Cancel(view);
}

void EditItemUnder(IToolHost& view, const ToolInput& in) {
  CPertDoc& doc = *view.GetDocument();
  // Any time drag flag left by the press before this double click is dropped before the edit.
  view.interaction().time_drag = false;
  const auto [p, hit] = HitUnder(view, in);

  if (hit.kind == HitKind::kAnnotation) {
    AnnotationDoubleClick(view, in);
    return;
  }
  if (hit.part == HitPart::kNone) return;
  // A region description in the table column, or the work at the index; both through the edit
  // door, since a snapshot holds the region descriptions too.
  CPertWork* item = nullptr;
  // Region 5 is the table column: the work hit index selects a region description from task_types,
  // and an index outside that list yields no item.
  if (hit.region == 5) {
    int jobType = 0;
    const int index = doc.HitTestWork(p, jobType, &view);
    if (index >= 0 && index < static_cast<int>(doc.task_types.size())) item = doc.task_types[index];
  } else {
    item = doc.GetWork(hit.index);
  }
  // The item is selected only when its edit reports a change.
  if (item && CSelectEdit::EditWork(view, item)) view.SelectWork(item, false, true);
}

void CModifyEdit::OnLButtonDblClk(IToolHost& view, const ToolInput& in) { EditItemUnder(view, in); }
