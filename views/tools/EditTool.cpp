/*
 * Holds the parts that all edit tools share: the cursor and command lookups, the click and
 * row-rounding helpers, the default mouse slots, the registry and the base gesture that tools fall
 * back on. The base gesture is a small state machine on the view's ToolState. A press captures the
 * mouse and starts a band, or primes a move when the phase is already the move phase. Moves with
 * the mouse captured draw the band or shift the selection's outlines, and moves without it only
 * set hover cursors. A release selects by the band, or commits the move by whole rows through
 * ApplyEdit. The registry builds one tool per id, once, in list order.
 */
#include "views/tools/EditTool.h"

#include <cstdlib>

#include "model/document/PertDoc.h"
#include "model/edit/PlanEdits.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertJobType.h"
#include "model/settings/PertProp.h"
#include "model/tracker/MultiRectTracker.h"
#include "views/tools/AddEdit.h"
#include "views/tools/AdjustEdit.h"
#include "views/tools/AnnotationState.h"
#include "views/tools/DeleteEdit.h"
#include "views/tools/ExchangeEdit.h"
#include "views/tools/GroupEdit.h"
#include "views/tools/ModifyEdit.h"
#include "views/tools/RowEdits.h"
#include "views/tools/SelectEdit.h"
#include "views/tools/TimeEdit.h"
#include "views/tools/ToolHost.h"

namespace {

// The cursor resource of a shape the annotation tracker asks for.
int TrackerCursor(CMultiRectTracker::Cursor cursor) {
  // The tracker's kNone shape, and any value that matches no case, falls through to the arrow.
  switch (cursor) {
    case CMultiRectTracker::Cursor::kSizeNWSE:
      return toolcursor::kSizeNWSE;
    case CMultiRectTracker::Cursor::kSizeNESW:
      return toolcursor::kSizeNESW;
    case CMultiRectTracker::Cursor::kSizeNS:
      return toolcursor::kSizeNS;
    case CMultiRectTracker::Cursor::kSizeWE:
      return toolcursor::kSizeWE;
    case CMultiRectTracker::Cursor::kSizeAll:
      return toolcursor::kSizeAll;
    case CMultiRectTracker::Cursor::kLeader:
      return toolcursor::kLeaderEnd;
    case CMultiRectTracker::Cursor::kNone:
      break;
  }
  return toolcursor::kArrow;
}

}  // namespace

namespace toolcursor {

// Each handle part has a pair of cursors and the pressed flag picks the second of the pair; any
// other part answers 1 when pressed and 0 otherwise.
int GetHandleCursor(int part, bool pressed) {
  switch (PartOf(part)) {
    case HitPart::kStartEnd:
    case HitPart::kFinishEnd:
      return pressed ? 1485 : 293;
    case HitPart::kStartStretch:
      return pressed ? 1488 : 1480;
    case HitPart::kMiddle:
      return pressed ? 1483 : 1482;
    case HitPart::kFinishStretch:
      return pressed ? 1486 : 295;
    default:
      return pressed ? 1 : 0;
  }
}

}  // namespace toolcursor

int ToolOfCommand(int command) {
  // The edit toolbar's buttons and the edit menu's states, by the tool ids they name.
  static constexpr struct {
    int command;
    EditTool tool;
  } kCommands[] = {
      {33000, EditTool::kSelect},      {33002, EditTool::kAdd},    {33003, EditTool::kAdjust},
      {33001, EditTool::kModify},      {33005, EditTool::kTime},   {33006, EditTool::kDelete},
      {33007, EditTool::kExchange},    {33065, EditTool::kImport}, {33067, EditTool::kExport},
      {33009, EditTool::kFlowSection}, {33066, EditTool::kGroup},  {33011, EditTool::kSpaceLayer},
      {33162, EditTool::kWatch},
  };
  // A linear scan in which the first matching command wins; for example 33006 answers the delete
  // tool's id, and an unlisted command answers -1.
  for (const auto& entry : kCommands)
    if (entry.command == command) return ToInt(entry.tool);
  return -1;
}

// Both axes are checked: a press at (10,10) with a release at (18,2) is a click, one at (19,10) is
// not.
bool WithinClick(POINT press, POINT release) {
  return std::abs(release.x - press.x) <= kClickThreshold &&
         std::abs(release.y - press.y) <= kClickThreshold;
}

POINT ToDoc(const IToolHost& view, POINT client) {
  view.ClientToDoc(client);
  return client;
}

PointHit HitUnder(IToolHost& view, const ToolInput& in) {
  return {in.diagram, view.GetDocument()->HitTest(in.diagram.x, in.diagram.y, &view)};
}

int RowsForDrag(int d, int pitch) {
  const std::int64_t p = pitch < 1 ? 1 : pitch;
  const std::int64_t dd = d;
  // The sums are done in 64 bits, so adding half a pitch cannot overflow an int. With pitch 20:
  // d=30 gives (30+10)/20=2, d=29 gives 1, d=-9 gives -((10+9)/20)=0, and d=-10 gives -1. So exact
  // halves round away from zero in both directions.
  const std::int64_t rows = dd >= 0 ? (dd + p / 2) / p : -((p / 2 - dd) / p);
  return static_cast<int>(rows);
}

// ---- the slots' defaults ----

void CPertEdit::OnLButtonDown(IToolHost& view, const ToolInput& in) { BasePress(view, in); }

void CPertEdit::OnLButtonDblClk(IToolHost& view, const ToolInput&) { BaseDblClk(view); }

void CPertEdit::OnLButtonUp(IToolHost& view, const ToolInput& in) { BaseRelease(view, in); }

void CPertEdit::OnMouseMove(IToolHost& view, const ToolInput& in) { BaseMove(view, in); }

void CPertEdit::OnRButtonDown(IToolHost& view, const ToolInput& in) {
  SelectToolRightPress(view, in);
}

void CPertEdit::Activate(IToolHost&) {}

void CPertEdit::Deactivate(IToolHost&) {}

void CPertEdit::ResetTool(IToolHost& view) { view.SwitchTool(ToInt(EditTool::kAdd)); }

// Ending the time drag comes first; it ends where the mouse was last seen.
void CPertEdit::Cancel(IToolHost& view) {
  addtool::CancelTimeDrag(view);
  ToolState& state = view.interaction();
  // Moved outlines go back onto their works; the selection stays.
  if (view.HasCapture() && state.drag_phase == DragPhase::kMove)
    for (CPertWork* w : view.selection()) w->drag_rect = w->position;
  // A move phase is kept, so the selection still moves on the next press; only the band, connect
  // and annotation phases fall back to none.
  if (state.drag_phase == DragPhase::kBand || state.drag_phase == DragPhase::kConnect ||
      state.drag_phase == DragPhase::kAnnotation)
    state.drag_phase = DragPhase::kNone;
  view.ClearFeedback();
  view.ClearFeedbackLink();
  state.drag_rect_drawn = 0;
  state.link_mode = LinkMode::kNone;
  state.button_down = 0;
  view.ReleaseCapture();
  view.SetToolCursor(toolcursor::kArrow);
  view.Invalidate();
}

void CSelectPressEdit::OnLButtonDown(IToolHost& view, const ToolInput& in) {
  SelectToolPress(view, in);
}

// ---- base behaviour ----

void CPertEdit::BasePress(IToolHost& view, const ToolInput& in) {
  ToolState& state = view.interaction();
  view.TakeFocus();
  const POINT p = in.diagram;
  // A band starts empty: a release without a move selects by the press point alone.
  state.press = state.drag_point = p;
  state.drag_rect_drawn = 0;
  // The connect phase stays the connect phase; only a phase of none turns into a band.
  if (state.drag_phase == DragPhase::kNone || state.drag_phase == DragPhase::kConnect) {
    view.SelectWork(nullptr, in.shift || in.ctrl, true);
    if (state.drag_phase == DragPhase::kNone) state.drag_phase = DragPhase::kBand;
  }
  // The move phase was set by an earlier release with a non-empty selection, or by the tool before
  // calling. The outlines restart from the works' positions, and last_doc anchors the first step
  // of the move.
  if (state.drag_phase == DragPhase::kMove) {
    state.last_doc = p;
    for (CPertWork* w : view.selection()) w->drag_rect = w->position;
    view.Invalidate();
  }
  view.SetCapture();
  // The release later turns client_press and client_last into the row count of a move.
  state.client_press = state.client_last = in.client;
  state.button_down = 1;
}

void CPertEdit::BaseMove(IToolHost& view, const ToolInput& in) {
  CPertDoc& doc = *view.GetDocument();
  ToolState& state = view.interaction();
  const auto [p, hit] = HitUnder(view, in);
  state.drag_point = p;
  const int previous = state.hover_work;
  state.hover_part = static_cast<int>(hit.part);
  state.hover_work = hit.index;

  // Without a captured press this is hover only. The tracker, then an annotation, then a region
  // other than 2 and 5 each end the checks once they match.
  if (!view.HasCapture()) {
    // Over a selected annotation the tracker's cursor shows what a press would do there.
    const auto show = [&view](CMultiRectTracker::Cursor cursor) {
      view.SetToolCursor(TrackerCursor(cursor));
    };
    // When the tracker answers true it has set the cursor itself, and nothing further applies.
    if (view.tracker().SetCursor(in.client.x, in.client.y, show)) return;
    if (hit.kind == HitKind::kAnnotation) {
      view.SetToolCursor(toolcursor::kArrow);
      return;
    }
    if (hit.region != 2 && hit.region != 5) {
      if (doc.pert_prop && doc.pert_prop->ShowsScriptBox()) {
        state.tool_state = hit.region;
        // The cursor is indexed by region; entry 2 is never used, and the range check keeps other
        // region values out of the table.
        static constexpr int kRegionCursor[] = {toolcursor::kTitle, toolcursor::kBand, 0,
                                                toolcursor::kLegend, toolcursor::kRightMargin};
        if (hit.region >= 0 && hit.region <= 4 && hit.region != 2)
          view.SetToolCursor(kRegionCursor[hit.region]);
      }
      return;
    }
    // Unless this is a plain left-button move, changing the work under the point only repaints and
    // sets no cursor.
    if (!(in.left_held && !in.others_held) && hit.index != previous) {
      view.Invalidate();
      return;
    }
    if (hit.part != HitPart::kNone) {
      if (hit.region == 5 && hit.part == HitPart::kMiddle)
        view.SetToolCursor(toolcursor::kHand);
      else
        view.SetToolCursor(toolcursor::GetHandleCursor(static_cast<int>(hit.part),
                                                       state.link_mode != LinkMode::kNone));
      return;
    }
    state.client_last = in.client;
    if (hit.region == 5) {
      view.SetToolCursor(toolcursor::kTableColumn);
    } else if (state.link_mode != LinkMode::kNone) {
      view.SetToolCursor(toolcursor::kLinking);
    } else {
      view.SetToolCursor(toolcursor::kArrow);
      if (SplitsNodeOnHover(in)) {
        state.click = p;
        int node = -1, row = 0, side = 0;
        doc.HitTestNode(p, p.y, node, row, side);
        // The split-node cursor appears only for tools that ask for it. In graph_draw mode a node
        // hit on side 2 keeps the arrow.
        if (node > 0 && (!doc.pert_prop || !doc.pert_prop->graph_draw || side != 2))
          view.SetToolCursor(toolcursor::kSplitNode);
      }
    }
    return;
  }

  const DragPhase phase = state.drag_phase;
  // The band follows the point, scrolling the view when needed, and client_last keeps the band's
  // corner in client coordinates.
  if (phase == DragPhase::kBand || phase == DragPhase::kConnect) {
    view.AutoScrollOnDrag(p);
    view.DrawDragRect(false);
    POINT back = p;
    view.DocToClient(back);
    state.client_last = back;
    view.SetToolCursor(hit.part != HitPart::kNone
                           ? toolcursor::GetHandleCursor(static_cast<int>(hit.part),
                                                         state.link_mode != LinkMode::kNone)
                           : toolcursor::kArrow);
    return;
  }
  if (phase == DragPhase::kMove) {
    // Only vertical movement is applied. Each move adds the step since last_doc to the outlines,
    // and the works' positions stay unchanged until the release.
    const int dy = p.y - state.last_doc.y;
    for (CPertWork* w : view.selection()) {
      w->drag_rect.top += dy;
      w->drag_rect.bottom += dy;
    }
    view.Invalidate();
  }
  state.last_doc = p;
  state.client_last = in.client;
  if (ShowsMoveCursor()) view.SetToolCursor(in.ctrl ? toolcursor::kLinking : toolcursor::kMoving);
}

void CPertEdit::BaseRelease(IToolHost& view, const ToolInput&) {
  CPertDoc& doc = *view.GetDocument();
  ToolState& state = view.interaction();
  // The button is marked up even when no press captured the mouse.
  state.button_down = 0;
  if (!view.HasCapture()) return;
  const DragPhase phase = state.drag_phase;
  if (phase == DragPhase::kMove) {
    const POINT p0 = ToDoc(view, state.client_press);
    const POINT p1 = ToDoc(view, state.client_last);
    const int pitch = doc.pert_prop ? doc.pert_prop->row_pitch : 1;
    const int rows = RowsForDrag(p1.y - p0.y, pitch);
    state.click = p1;
    const std::vector<CPertWork*> moved = view.selection();
    std::vector<RECT> before;
    // The positions before the drag are saved, because SetRect inside the edit already moves the
    // works. If MoveToRows reports no change, they are put back from here.
    for (CPertWork* w : moved) before.push_back(w->position);
    // One door: the snapshot first, dropped again when no row changed.
    const bool changed = view.ApplyEdit([&] {
      // The dragged outlines stand where they were dropped until the rows are laid out.
      for (CPertWork* w : moved)
        if (w->SetRect(w->drag_rect)) view.OnUpdate(1);
      return planedit::MoveToRows(doc, moved, rows, p1.y);
    });
    if (!changed) {
      for (size_t i = 0; i < moved.size(); ++i)
        if (moved[i]->SetRect(before[i])) view.OnUpdate(1);
      view.Invalidate();
    }
  }
  if (phase == DragPhase::kBand || phase == DragPhase::kConnect) {
    view.DrawDragRect(true);
    // The band's corners are converted to client points for HitSelectAt. Afterwards the phase
    // becomes the move phase when anything is selected, so the next press drags the selection.
    if (phase == DragPhase::kBand && !(doc.pert_prop && doc.pert_prop->is_show_src == 2)) {
      POINT a = state.press;
      POINT b = state.drag_point;
      view.DocToClient(a);
      view.DocToClient(b);
      view.HitSelectAt(RECT{a.x, a.y, b.x, b.y});
      state.drag_phase = view.selection().empty() ? DragPhase::kNone : DragPhase::kMove;
    }
  }
  view.ReleaseCapture();
}

void CPertEdit::BaseDblClk(IToolHost& view) { view.ClearSelection(); }

// ---- the registry ----

template <class... Tools>
void CToolRegistry::BuildInIdOrder() {
  // The static_assert stops the build when the list has a different length from the number of ids.
  static_assert(sizeof...(Tools) == ToInt(EditTool::kAnnotation) + 1, "one tool for every id");
  auto build = [this](std::unique_ptr<CPertEdit> tool) {
    // The id is the count of tools built so far, so a tool's place in the list is its id.
    tool->id_ = ToolOf(size());
    tools_.push_back(std::move(tool));
  };
  (build(std::make_unique<Tools>()), ...);
}

CToolRegistry::CToolRegistry() {
  // Reordering this list changes every later tool's id, and FindById would then return a different
  // tool for the same id.
  BuildInIdOrder<CSelectEdit, CAddEdit, CAdjustEdit, CModifyEdit, CTimeEdit, CDeleteEdit,
                 CExchangeEdit, CImportEdit, CExportEdit, CWaterEdit, CGroupEdit, CSpaceLayerEdit,
                 CWatchEdit, CAnnotationState>();
}

// A linear search; an id that no tool has answers null.
CPertEdit* CToolRegistry::FindById(int id) const {
  for (const auto& tool : tools_)
    if (static_cast<int>(tool->id()) == id) return tool.get();
  return nullptr;
}

CToolRegistry& CToolRegistry::Shared() {
  // A function-local static, so it is built once, on the first call.
  static CToolRegistry registry;
  return registry;
}
