// The document's drawing dispatch: the diagram of the current form, then on the screen the tips
// of a drag under way.
#include <algorithm>
#include <climits>

#include "base/gdi/DC.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/layout/DrawContext.h"
#include "model/render/DiagramRenderer.h"
#include "model/settings/PertProp.h"

namespace {

// The works of the group that start or end at the node, as one work spanning their durations:
// what a group-node drag splits.
void SpanGroupWorksAtNode(const CPertGroup& group, int node, CPertJob& span) {
  int duration = 0;
  int start = INT_MAX;
  for (const CPertWork* w : group.members) {
    if (!w || (w->pert_predot != node && w->pert_postdot != node)) continue;
    duration = std::max(0, duration) + std::max(0, w->duration);
    if (w->compute_start_time >= 0) start = std::min(start, w->compute_start_time);
  }
  span.duration = duration;
  span.compute_start_time = start == INT_MAX ? 0 : start;
  span.compute_stop_time = span.compute_start_time + duration;
  span.is_valid_vaction = group.is_valid_vaction;
}

}  // namespace

void CPertDoc::Draw(CDC* dc, const DrawContext& ctx) {
  if (!pert_prop || !dc) return;
  if (!tasks.empty()) render::RendererOf(*this)->DrawBody(*this, dc, ctx);
  DrawInteractionTips(dc, ctx);
}

void CPertDoc::DrawInteractionTips(CDC* dc, const DrawContext& ctx) {
  if (!dc || !ctx.OnScreen()) return;
  const DrawContext::DragTips& tips = ctx.tips;
  RECT visible = ctx.clip;
  DrawTimeDragTip(dc, ctx, visible);
  const POINT at = tips.drag_point;
  if (tips.split_hover) {
    int jobType = 0;
    const int index = HitTestWork(at, jobType);
    if (index > 0 && static_cast<size_t>(index) < tasks.size() && tasks[index])
      DrawSplitTip(dc, tasks[index], at, tips.day, 1, ctx);
  } else if (tips.group_node_drag != -1 && tips.selected_group) {
    CPertJob span(this);
    SpanGroupWorksAtNode(*tips.selected_group, tips.group_node_drag, span);
    DrawSplitTip(dc, &span, at, tips.day, 0, ctx);
  }
}
