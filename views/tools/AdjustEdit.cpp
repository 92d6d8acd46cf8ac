/*
 * The adjust tool's mouse handling, with a shared release. A press on a work's end or line stretch
 * records the pressed part and work in the view's ToolState and enters the connect phase. Moves
 * draw the link rubber band while the mouse is captured. CompleteRelink, which also serves the add
 * tool's re-link mode, then hit-tests the release point and commits. Presses on the tracker's
 * selection or an annotation go to the select tool. A press on a work's middle moves the
 * selection. A double click on a node splits it.
 */
#include "views/tools/AdjustEdit.h"

#include "base/ShellServices.h"
#include "model/document/PertDoc.h"
#include "model/edit/PlanEdits.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/tracker/MultiRectTracker.h"
#include "views/ViewTexts.h"
#include "views/tools/AddEdit.h"
#include "views/tools/ModifyEdit.h"
#include "views/tools/SelectEdit.h"
#include "views/tools/ToolHost.h"

// Only milestones refuse. End kind 0 refuses the start end and start stretch, and kind 1 refuses
// the finish stretch and finish end. Any other kind, such as 2, refuses nothing here.
bool MilestoneRefuses(const CPertWork& work, int part) {
  if (KindOf(work.job_type) != WorkKind::kMilestone) return false;
  const int ends = work.GetEndNodeKind();
  const HitPart p = PartOf(part);
  const bool startSide = p == HitPart::kStartEnd || p == HitPart::kStartStretch;
  const bool finishSide = p == HitPart::kFinishStretch || p == HitPart::kFinishEnd;
  return (ends == 0 && startSide) || (ends == 1 && finishSide);
}

namespace {

bool IsEndPart(int part) {
  return PartOf(part) == HitPart::kStartEnd || PartOf(part) == HitPart::kFinishEnd;
}

// The four end and stretch parts; the middle is not a link part.
bool IsLinkPart(int part) {
  const HitPart p = PartOf(part);
  return p == HitPart::kStartEnd || p == HitPart::kStartStretch || p == HitPart::kFinishStretch ||
         p == HitPart::kFinishEnd;
}

}  // namespace

void CAdjustEdit::OnLButtonDown(IToolHost& view, const ToolInput& in) {
  CPertDoc& doc = *view.GetDocument();
  ToolState& state = view.interaction();
  const auto [p, hit] = HitUnder(view, in);
  state.press = p;
  // Annotations and the tracked selection stay movable with this tool, through the select tool's
  // press.
  if (view.tracker().HitTest(in.client.x, in.client.y) != CMultiRectTracker::kHitNothing ||
      hit.kind == HitKind::kAnnotation) {
    SelectToolPress(view, in);
    return;
  }
  // While a link mode is set, a press changes nothing. The release then works from the drag phase
  // and pressed part left by the arming press.
  if (state.link_mode != LinkMode::kNone) return;
  const int part = static_cast<int>(hit.part);
  CPertJob* work = hit.kind == HitKind::kWork ? doc.GetWork(hit.index) : nullptr;
  if (work && MilestoneRefuses(*work, part)) {
    AfxMessageBox(QString::fromUtf8(viewtexts::kCannotAdjust));
    return;
  }
  // In region 2, a grouped work takes only its middle, the first member's start side or the last
  // member's finish side. Any other part asks the user to ungroup first.
  if (work && hit.region == 2) {
    if (CPertGroup* group = work->group) {
      const HitPart hp = hit.part;
      const bool allowed = hp == HitPart::kMiddle ||
                           (work == group->first_member &&
                            (hp == HitPart::kStartEnd || hp == HitPart::kStartStretch)) ||
                           (work == group->last_member &&
                            (hp == HitPart::kFinishStretch || hp == HitPart::kFinishEnd));
      if (!allowed) {
        AfxMessageBox(QString::fromUtf8(viewtexts::kUngroupFirst));
        return;
      }
    }
    if (!view.IsSelected(work)) view.SelectWork(work, false, true);
  }
  if (IsLinkPart(part)) {
    // Ctrl arms the re-link: the release on another work end completes it.
    if (in.ctrl) {
      state.link_mode = LinkMode::kRelink;
      view.SetToolCursor(toolcursor::kLinking);
    }
    state.drag_phase = DragPhase::kConnect;
    // Only the first press of a link records the pressed part and work. A later press while
    // link_adjust is set keeps them.
    if (!state.link_adjust) {
      state.link_adjust = 1;
      state.press_part = part;
      state.press_work = hit.index;
      state.drag_rect_drawn = 0;
      state.show_drag_rect = 0;
    }
  } else {
    // A press on no part leaves no drag phase, so the release does nothing.
    state.drag_phase =
        part == static_cast<int>(HitPart::kMiddle) ? DragPhase::kMove : DragPhase::kNone;
  }
  // A middle press goes through the select tool so that the selection is dragged. End and stretch
  // presses take the base press.
  if (state.drag_phase == DragPhase::kMove)
    SelectToolPress(view, in);
  else
    BasePress(view, in);
}

void CAdjustEdit::Cancel(IToolHost& view) {
  ToolState& state = view.interaction();
  // Resets the same two flags as the release, so that the next press records a new link.
  state.link_adjust = 0;
  state.show_drag_rect = 1;
  CPertEdit::Cancel(view);
}

void CAdjustEdit::OnMouseMove(IToolHost& view, const ToolInput& in) {
  ToolState& state = view.interaction();
  // The link band is tracked only during the captured drag begun by a link press.
  if (state.link_adjust && view.HasCapture()) {
    const POINT p = in.diagram;
    state.drag_point = p;
    view.TrackLinkRubberBand();
  }
  BaseMove(view, in);
}

void CAdjustEdit::OnLButtonDblClk(IToolHost& view, const ToolInput& in) {
  CPertDoc& doc = *view.GetDocument();
  const addtool::NodeHit under = addtool::NodeUnder(view, in);
  // Node numbers above zero are split; -1 means no node.
  if (under.node > 0) {
    view.ApplyEdit([&] { return doc.SplitNode(under.node, under.side); });
    return;
  }
  EditItemUnder(view, in);
}

void CompleteRelink(IToolHost& view, const ToolInput& in) {
  CPertDoc& doc = *view.GetDocument();
  ToolState& state = view.interaction();
  // The base release runs first. Then the link band is dropped and the capture freed, whatever
  // follows.
  CPertEdit::BaseRelease(view, in);
  if (state.link_adjust) {
    state.link_adjust = 0;
    state.show_drag_rect = 1;
    view.ClearFeedbackLink();
  }
  view.ReleaseCapture();

  auto reset = [&] {
    state.link_mode = LinkMode::kNone;
    view.SetToolCursor(toolcursor::kArrow);
    state.drag_phase = DragPhase::kNone;
  };
  // A click-sized press sets kClick; this release turns it into kRelink, so the next press and
  // release complete the link.
  if (state.link_mode == LinkMode::kClick) {
    state.link_mode =
        LinkMode::kRelink;  // a click-sized press leaves the re-link armed for the next press
    return;
  }
  // An armed re-link is completed even when the release lies at the press point. Without one, a
  // release exactly at the press point, or with no drag phase, ends here.
  if (state.link_mode == LinkMode::kRelink) {
    state.link_mode = LinkMode::kNone;
  } else if ((in.client.x == state.client_press.x && in.client.y == state.client_press.y) ||
             state.drag_phase == DragPhase::kNone) {
    return;
  }
  if (state.drag_phase != DragPhase::kConnect) {
    reset();
    return;
  }
  const POINT release = in.diagram;
  const HitResult hit = doc.HitTestAt(release.x, release.y, &view);
  state.release_part = static_cast<int>(hit.part);
  state.release_work = hit.index;
  // A release off a work end, or on a milestone end that refuses it, makes no change.
  if (!IsEndPart(state.release_part)) return;
  if (CPertJob* target = doc.GetWork(hit.index);
      target && MilestoneRefuses(*target, state.release_part)) {
    AfxMessageBox(QString::fromUtf8(viewtexts::kCannotAdjust));
    return;
  }
  const HitPart pressed = PartOf(state.press_part);
  if (IsEndPart(state.press_part)) {
    // The snapshot of the re-link is kept: the planner sees one undo step for it.
    view.ApplyEdit([] { return true; });
    return;
  }
  // A pressed stretch detaches the work's end. If that fails, the user is told the logic is wrong
  // and the edit returns false.
  if (pressed == HitPart::kStartStretch || pressed == HitPart::kFinishStretch) {
    view.ApplyEdit([&] {
      if (planedit::DetachWorkEnd(doc, state.press_part, state.press_work)) return true;
      AfxMessageBox(QString::fromUtf8(viewtexts::kWrongLogic));
      return false;
    });
  } else {
    doc.SetModifiedAndUpdate();
  }
  reset();
}

// The whole release is CompleteRelink, so the add tool's re-link mode ends the same way.
void CAdjustEdit::OnLButtonUp(IToolHost& view, const ToolInput& in) { CompleteRelink(view, in); }
