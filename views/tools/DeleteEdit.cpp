/*
 * Carries out the delete tool, whose double click removes whatever lies under the point, tried in
 * a fixed order: first a node line found by the add tool's node test, else the document's work hit
 * test, which finds either a region divider or a work or group. Each deletion asks for a
 * confirmation first, then runs inside the host's ApplyEdit as one undo step. Only when something
 * changed does the view repaint and the base double click empty the selection. The press empties
 * the selection and then acts as the select tool's press.
 */
#include "views/tools/DeleteEdit.h"

#include "base/ShellServices.h"
#include "model/document/PertDoc.h"
#include "model/edit/PlanEdits.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertJobType.h"
#include "views/ViewTexts.h"
#include "views/tools/AddEdit.h"
#include "views/tools/ToolHost.h"

namespace {

bool Confirm(const QString& text) {
  return AfxMessageBox(text, win::MB_OKCANCEL | win::MB_ICONQUESTION) == win::IDOK;
}

}  // namespace

void CDeleteEdit::OnLButtonDown(IToolHost& view, const ToolInput& in) {
  // The select tool's press always starts here from an empty selection, whatever keys are held.
  view.ClearSelection();
  CSelectPressEdit::OnLButtonDown(view, in);
}

void CDeleteEdit::OnLButtonDblClk(IToolHost& view, const ToolInput& in) {
  CPertDoc& doc = *view.GetDocument();
  const addtool::NodeHit under = addtool::NodeUnder(view, in);
  const POINT p = under.diagram;
  // One door for each kind of deletion: the schedule and the layout follow inside it.
  bool changed = false;
  // A node hit wins over any divider or work at the same point; a node index of 0 or below means
  // no node was found.
  if (under.node > 0) {
    if (!Confirm(QString::fromUtf8(viewtexts::kConfirmDeleteNode))) return;
    // The node index itself names the line to take out; one undo step.
    changed = view.ApplyEdit([&] { return planedit::DeleteNodeLine(doc, under.node, under.side); });
  } else {
    int jobType = 0;
    const int index = doc.HitTestWork(p, jobType, &view);
    if (index < 0) return;
    if (KindOf(jobType) == WorkKind::kRegionDivider) {
      // The index found by the hit test is used to index task_types, so an index past its end ends
      // the double click without asking.
      if (index >= static_cast<int>(doc.task_types.size())) return;
      if (!Confirm(QString::fromUtf8(viewtexts::kConfirmDeleteDivider))) return;
      // The divider leaves the selection before it is deleted.
      view.RemoveFromSelection(doc.task_types[index]);
      // Deleting a divider reports nothing back, so the edit always answers true and the undo
      // snapshot is always kept.
      changed = view.ApplyEdit([&] {
        planedit::DeleteRegionDivider(doc, index);
        return true;
      });
    } else {
      CPertJob* work = doc.GetWork(index);
      // A hit that names no work, or names the work at index 0, is never deleted.
      if (!work || index == 0) return;
      const QString text = work->group
                               ? QString::fromUtf8(viewtexts::kConfirmDeleteGroup)
                               : QString::fromUtf8(viewtexts::kConfirmDeleteWork).arg(work->name);
      if (!Confirm(text)) return;
      view.ClearSelection();
      changed = view.ApplyEdit([&] { return planedit::DeleteWorkAt(doc, index); });
    }
  }
  // A cancelled confirmation has already returned above; an edit that changed nothing also leaves
  // the view and the selection untouched.
  if (!changed) return;
  view.Invalidate();
  BaseDblClk(view);
}
