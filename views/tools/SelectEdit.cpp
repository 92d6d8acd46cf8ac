/*
 * Implements the pointer tool and the helpers it shares with other tools. A press goes to the
 * annotation state when the tracker or an annotation is hit. Otherwise the press selects the item
 * under the point, sets the drag phase to move or none, and ends in the base press. A double click
 * or a right press on a work runs EditWork, which puts the property step inside ApplyPropertyEdit
 * and then lets the plan follow the new values. ItemAt maps the document's work hit to a region
 * description or a work.
 */
#include "views/tools/SelectEdit.h"

#include "base/ShellServices.h"
#include "model/document/PertDoc.h"
#include "model/edit/PlanEdits.h"
#include "model/elements/Annotation.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertJobType.h"
#include "model/settings/PertProp.h"
#include "model/tracker/MultiRectTracker.h"
#include "views/tools/AnnotationState.h"
#include "views/tools/PropertySteps.h"
#include "views/tools/ToolHost.h"

CPertWork* ItemAt(IToolHost& view, CPertDoc& doc, POINT diagram) {
  int jobType = 0;
  const int index = doc.HitTestWork(diagram, jobType, &view);
  if (index < 0) return nullptr;
  // For dividers the hit index selects from task_types; an index past the end gives null.
  if (KindOf(jobType) == WorkKind::kRegionDivider)
    return index < static_cast<int>(doc.task_types.size()) ? doc.task_types[index] : nullptr;
  return doc.GetWork(index);
}

bool CSelectEdit::EditWork(IToolHost& view, CPertWork* work) {
  CPertDoc& doc = *view.GetDocument();
  if (!work || doc.read_only) return false;
  // The group is edited only when refresh_sel is 1, the work has a group, settings exist and group
  // times are shown.
  const bool groupEdit =
      doc.refresh_sel == 1 && work->group && doc.pert_prop && doc.pert_prop->show_group_time;
  // Set before the step so the dialog opens in edit mode.
  work->add_mode = ToInt(InsertionMode::kEditProperties);
  // The group's step only sets its dialog mode, the work's shows no dialog: the door sees what
  // either changed.
  CPertWork& edited = groupEdit ? static_cast<CPertWork&>(*work->group) : *work;
  // ApplyPropertyEdit gets the edited element, the step and the follow-up that runs after it.
  return view.ApplyPropertyEdit(
      edited,
      [&] {
        if (groupEdit) {
          work->group->add_mode = ToInt(InsertionMode::kEditProperties);
          return true;
        }
        return PropertySteps().EditProperties(*work);
      },
      [&] { planedit::FollowPropertyValues(doc); });
}

void SelectToolRightPress(IToolHost& view, const ToolInput& in) {
  CPertDoc& doc = *view.GetDocument();
  // Marks the right button as the active press in the shared state.
  view.interaction().tool_state = 2;
  const auto [p, hit] = HitUnder(view, in);

  if (hit.kind == HitKind::kAnnotation) {
    AnnotationRightPress(view, in);
    return;
  }
  // A read-only plan is looked at, not edited.
  if (doc.read_only) return;
  if (hit.region == 2) {
    const HitPart part = hit.part;
    // Only hits on a work's line (start, middle or finish stretch) edit it; other parts of region
    // 2 do nothing unless they are a display group.
    if (hit.kind == HitKind::kWork && (part == HitPart::kStartStretch || part == HitPart::kMiddle ||
                                       part == HitPart::kFinishStretch)) {
      CPertJob* work = doc.GetWork(hit.index);
      if (!work) return;
      view.SelectWork(work, false, true);
      CSelectEdit::EditWork(view, work);
    } else if (hit.kind == HitKind::kDisplayGroup) {
      LogUsageEvent(QByteArrayLiteral("右键编辑组合任务"), QByteArray());
      planedit::FollowCombinedDisplay(doc);
    }
  } else if (hit.region == 6 && hit.index != 0) {
    CPertJob* work = doc.GetWork(hit.index);
    if (!work) return;
    view.SelectWork(work, false, true);
    CSelectEdit::EditWork(view, work);
  }
}

void CSelectEdit::OnRButtonDown(IToolHost& view, const ToolInput& in) {
  SelectToolRightPress(view, in);
}

void SelectToolPress(IToolHost& view, const ToolInput& in) {
  CPertDoc& doc = *view.GetDocument();
  ToolState& state = view.interaction();
  const POINT p = in.diagram;
  // A hit on the tracker's rectangles goes to the annotation press before any selection changes.
  if (view.tracker().HitTest(in.client.x, in.client.y) != CMultiRectTracker::kHitNothing) {
    AnnotationPress(view, in);
    return;
  }
  const bool extend = in.shift || in.ctrl;
  const HitResult hit = doc.HitTest(p.x, p.y, &view);
  // The bounds check guards the annotations lookup against a stale hit index.
  if (hit.kind == HitKind::kAnnotation && hit.index >= 0 &&
      hit.index < static_cast<int>(doc.annotations.size())) {
    view.ClearSelection();
    state.drag_phase = DragPhase::kAnnotation;
    // Without Shift or Ctrl the tracker is cleared first, so only this annotation is framed.
    if (!extend) view.tracker().RemoveAll();
    view.tracker().Add(doc.annotations[hit.index]);
    AnnotationPress(view, in);
    return;
  }
  // A press anywhere else drops all annotations from the tracker.
  view.tracker().RemoveAll();
  if (CPertWork* item = ItemAt(view, doc, p)) {
    // A plain press on an already selected item keeps the whole selection, so a multi-selection
    // can be dragged as one.
    if (!(view.IsSelected(item) && !extend)) view.SelectWork(item, extend, true);
    state.drag_phase = DragPhase::kMove;
  } else {
    // A press in empty space with Shift or Ctrl keeps the selection; a plain press clears it.
    view.SelectWork(nullptr, extend, true);
    state.drag_phase = DragPhase::kNone;
  }
  CPertEdit::BasePress(view, in);
}

void CSelectEdit::OnLButtonDown(IToolHost& view, const ToolInput& in) { SelectToolPress(view, in); }

void CSelectEdit::OnLButtonDblClk(IToolHost& view, const ToolInput& in) {
  CPertDoc& doc = *view.GetDocument();
  const POINT p = in.diagram;
  CPertWork* item = ItemAt(view, doc, p);
  // A double click in empty space neither edits nor reaches the base double click.
  if (!item) return;
  EditWork(view, item);
  BaseDblClk(view);
}
