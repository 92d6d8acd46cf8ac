/*
 * Holds the thin tools built on the select press. The flow section tool checks a multi-selection
 * as a chain after the release and reports when it is not one. The empty row tool inserts a row,
 * or with Shift deletes one, at the double-clicked y inside one edit. The view tool keeps a
 * read-only plan from being moved and opens items in a read-only mode.
 */
#include "views/tools/RowEdits.h"

#include "base/ShellServices.h"
#include "model/document/PertDoc.h"
#include "model/edit/PlanEdits.h"
#include "model/elements/PertJob.h"
#include "views/ViewTexts.h"
#include "views/tools/PropertySteps.h"
#include "views/tools/SelectEdit.h"
#include "views/tools/ToolHost.h"

void CWaterEdit::OnLButtonUp(IToolHost& view, const ToolInput& in) {
  BaseRelease(view, in);
  const std::vector<CPertWork*> selected = view.selection();
  if (selected.size() <= 1) return;
  int longest = 0, total = 0, earliest = 0;
  // Only the success of the measurement is used here; its three outputs are not read.
  if (!view.GetDocument()->MeasureSelectedChain(selected, longest, total, earliest))
    AfxMessageBox(QString::fromUtf8(viewtexts::kNotFlowSection), win::MB_ICONINFORMATION);
}

void CSpaceLayerEdit::OnLButtonDblClk(IToolHost& view, const ToolInput& in) {
  CPertDoc& doc = *view.GetDocument();
  const POINT p = in.diagram;
  view.interaction().click = p;
  int lower = 0;
  // YToRow also reports through lower which part of the row the y falls in.
  int row = doc.YToRow(p.y, lower);
  const bool changed = view.ApplyEdit([&] {
    // The delete result is the edit's answer, so a refused delete leaves no undo step.
    if (in.shift) return planedit::DeleteRow(doc, row);
    // When lower is 0 the new row goes in one row earlier.
    if (lower == 0) --row;
    planedit::InsertRow(doc, row);
    return true;
  });
  if (!changed) return;
  BaseDblClk(view);
}

void CWatchEdit::OnLButtonDown(IToolHost& view, const ToolInput& in) {
  SelectToolPress(view, in);
  ToolState& state = view.interaction();
  // Only a read-only plan with a move just begun needs undoing.
  if (!view.GetDocument()->read_only || state.drag_phase != DragPhase::kMove) return;
  // Resetting each drag rectangle to the position cancels the move the select press began.
  for (CPertWork* w : view.selection()) w->drag_rect = w->position;
  state.drag_phase = DragPhase::kNone;
}

void CWatchEdit::OnLButtonDblClk(IToolHost& view, const ToolInput& in) {
  CPertDoc& doc = *view.GetDocument();
  const POINT p = in.diagram;
  if (CPertWork* item = ItemAt(view, doc, p)) {
    // Region dividers keep their mode; other items are opened without insertion, as read-only.
    if (KindOf(item->job_type) != WorkKind::kRegionDivider)
      item->add_mode = ToInt(InsertionMode::kNoInsertion);  // read-only
    PropertySteps().EditProperties(*item);
  }
  BaseDblClk(view);
}
