#include "views/tools/ModifyEdit.h"

#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertJobType.h"
#include "views/network/PertView.h"
#include "views/tools/SelectEdit.h"

void CModifyEdit::OnLButtonDown(CPertView& view, const ToolInput& in) {
  DocInteraction& state = view.interaction();
  state.client_press = in.client;
  POINT p = in.client;
  view.ClientToDoc(p);
  state.click = p;
  view.tools().Find(EditTool::kSelect)->OnLButtonDown(view, in);
}

void CModifyEdit::OnLButtonDblClk(CPertView& view, const ToolInput& in) {
  CPertDoc& doc = *view.GetDocument();
  doc.interaction.time_drag = false;
  POINT p = in.client;
  view.ClientToDoc(p);
  const HitResult hit = doc.HitTest(p.x, p.y, &view);
  if (hit.kind == HitKind::kAnnotation) {
    view.tools().Find(EditTool::kAnnotation)->OnLButtonDblClk(view, in);
    return;
  }
  if (hit.part == HitPart::kNone) return;
  // A region description in the table column, or the work at the index; both through the edit
  // door, since a snapshot holds the region descriptions too.
  CPertWork* item = nullptr;
  if (hit.region == 5) {
    int jobType = 0;
    const int index = doc.HitTestWork(p, jobType);
    if (index >= 0 && index < static_cast<int>(doc.task_types.size())) item = doc.task_types[index];
  } else {
    item = doc.GetWork(hit.index);
  }
  if (item && CSelectEdit::EditWork(view, item)) {
    view.SelectWork(item, false, true);
    doc.SetModifiedAndUpdate();
  }
}
