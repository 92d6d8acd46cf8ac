/*
 * Swaps two works by double clicks, working on the view's shared tool state. The first double
 * click on a work stores its index in exchange_first, puts the link mode on click and shows the
 * linking cursor. The second stores exchange_second and, unless it is the same work or the pair is
 * refused, swaps the two inside ApplyEdit. Every outcome except a second index of 0 clears both
 * indices and the link mode through Forget. A mouse move with no link mode, or Cancel, also clears
 * them.
 */
#include "views/tools/ExchangeEdit.h"

#include <utility>

#include "base/ShellServices.h"
#include "model/document/PertDoc.h"
#include "model/edit/PlanEdits.h"
#include "model/elements/PertJob.h"
#include "views/ViewTexts.h"
#include "views/tools/ToolHost.h"

namespace {

// Sets both indices back to -1, the "nothing chosen" mark that OnLButtonDblClk tests, and ends the
// click link mode.
void Forget(IToolHost& view) {
  ToolState& state = view.interaction();
  state.exchange_first = state.exchange_second = -1;
  state.link_mode = LinkMode::kNone;
}

void Inform(const char* text) { AfxMessageBox(QString::fromUtf8(text), win::MB_ICONINFORMATION); }

}  // namespace

void CExchangeEdit::Cancel(IToolHost& view) {
  Forget(view);
  CPertEdit::Cancel(view);
}

void CExchangeEdit::OnMouseMove(IToolHost& view, const ToolInput& in) {
  // Once the link mode is gone, a stale first choice is dropped, so the next double click starts a
  // new pair.
  if (view.interaction().link_mode == LinkMode::kNone) Forget(view);
  BaseMove(view, in);
}

void CExchangeEdit::OnLButtonDblClk(IToolHost& view, const ToolInput& in) {
  CPertDoc& doc = *view.GetDocument();
  ToolState& state = view.interaction();
  const POINT p = in.diagram;
  int jobType = 0;
  const int index = doc.HitTestWork(p, jobType, &view);
  // Empty space and region dividers never take part in a swap.
  if (index < 0 || KindOf(jobType) == WorkKind::kRegionDivider) return;
  if (state.exchange_first < 0) {
    state.exchange_first = index;
    state.link_mode = LinkMode::kClick;
    view.SetToolCursor(toolcursor::kLinking);
    return;
  }
  // The second index is set only once; later double clicks reuse it until Forget runs.
  if (state.exchange_second < 0) state.exchange_second = index;
  if (state.exchange_second == state.exchange_first) {
    Forget(view);
    return;
  }
  // A second work at index 0 is not swapped: the base double click runs and both chosen indices
  // stay set.
  if (state.exchange_second <= 0) {
    BaseDblClk(view);
    return;
  }
  CPertJob* first = doc.GetWork(state.exchange_first);
  CPertJob* second = doc.GetWork(state.exchange_second);
  const char* refusal = nullptr;
  if (!first || !second) return Forget(view);
  // The refusals are checked in order (started, grouped, milestone), and only the first one that
  // applies is shown.
  if (first->done_rate > 0 || second->done_rate > 0)
    refusal = viewtexts::kNoSwapStarted;
  else if (first->group || second->group)
    refusal = viewtexts::kNoSwapGrouped;
  else if (KindOf(first->job_type) == WorkKind::kMilestone ||
           KindOf(second->job_type) == WorkKind::kMilestone)
    refusal = viewtexts::kNoSwapMilestone;
  if (refusal) {
    Inform(refusal);
    Forget(view);
    view.SetToolCursor(toolcursor::kArrow);
    BaseDblClk(view);
    return;
  }
  const int i = state.exchange_first, j = state.exchange_second;
  // The swap runs as one edit through ApplyEdit, so a single undo puts both works back.
  view.ApplyEdit([&] {
    planedit::SwapWorks(doc, i, j);
    return true;
  });
  Forget(view);
  view.Invalidate();
  Inform(viewtexts::kSwapDone);
  view.SetToolCursor(toolcursor::kArrow);
  BaseDblClk(view);
}
