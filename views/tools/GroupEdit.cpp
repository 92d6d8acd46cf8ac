/*
 * Groups several selected works and opens a group's property step. A release with two or more
 * works selected asks the document to find or make their group, then moves that group onto the
 * first selected work's row. A double click on a grouped work in region 2 runs the group's
 * property step through the edit door.
 */
#include "views/tools/GroupEdit.h"

#include "base/ShellServices.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "views/ViewTexts.h"
#include "views/tools/PropertySteps.h"
#include "views/tools/ToolHost.h"

void EditGroupUnder(IToolHost& view, const ToolInput& in) {
  CPertDoc& doc = *view.GetDocument();
  const auto [p, hit] = HitUnder(view, in);

  // Only hits in region 2 can name a work here; any other region is ignored.
  if (hit.part == HitPart::kNone || hit.region != 2) return;
  const CPertJob* work = doc.GetWork(hit.index);
  if (!work || !work->group) return;
  // The snapshot goes again when the group's property step changes nothing, and the redo list
  // stays as it was.
  if (view.ApplyEdit([&] { return PropertySteps().EditGroup(*work->group); })) {
    view.Invalidate();
    CPertEdit::BaseDblClk(view);
  }
}

void CGroupEdit::OnLButtonDblClk(IToolHost& view, const ToolInput& in) { EditGroupUnder(view, in); }

void CGroupEdit::OnLButtonUp(IToolHost& view, const ToolInput& in) {
  BaseRelease(view, in);
  CPertDoc& doc = *view.GetDocument();
  const std::vector<CPertWork*> selected = view.selection();
  // A single work or an empty selection makes no group.
  if (selected.size() <= 1) return;
  CPertGroup* group = nullptr;
  // FindGroupOfSelection fills group; it may leave it null and still succeed, and then no row is
  // set.
  if (!doc.FindGroupOfSelection(selected, group)) {
    AfxMessageBox(QString::fromUtf8(viewtexts::kCannotGroup), win::MB_ICONINFORMATION);
    return;
  }
  if (group) group->pert_row = selected.front()->pert_row;
}
