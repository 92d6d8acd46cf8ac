/*
 * Derives link routing geometry from the plan without changing it. The helpers turn rows into y
 * positions through the origin and the row pitch. A row is checked for works whose node spans
 * overlap an x range. The start stub of a re-link is chosen on the source row or half a pitch off
 * it when that row is blocked.
 */
#include "views/tools/Routing.h"

#include <algorithm>
#include <cstdlib>

#include "base/IntMath.h"
#include "model/document/PertDoc.h"
#include "model/elements/Kinds.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertJob.h"
#include "model/settings/PertProp.h"

namespace {

// A pitch below 1, or no settings, counts as 1, so the divisions later on stay defined.
int Pitch(const CPertDoc& doc) { return doc.pert_prop ? std::max(1, doc.pert_prop->row_pitch) : 1; }

int NodeX(const CPertDoc& doc, int node) {
  // A missing or out-of-range node reads as x 0.
  if (node < 0 || node >= static_cast<int>(doc.dots.size()) || !doc.dots[node]) return 0;
  return doc.dots[node]->x;
}

const CPertJob* WorkAt(const CPertDoc& doc, int index) {
  // Index 0 is never a work; valid indices run from 1 to size − 1.
  if (index < 1 || index >= static_cast<int>(doc.tasks.size())) return nullptr;
  return doc.tasks[index];
}

}  // namespace

int RowLineY(const CPertDoc& doc, int row) {
  // Example: origin y 100 and pitch 30 put row 3 at 100 + 2 × 30 = 160.
  return Sat(std::int64_t{doc.page.draw_origin.y} + std::int64_t{row - 1} * Pitch(doc));
}

bool IsRowFreeBetween(const CPertDoc& doc, int row, int x1, int x2, int s, int t,
                      bool ignoreLinked) {
  const int lo = std::min(x1, x2);
  const int hi = std::max(x1, x2);
  const CPertJob* sw = WorkAt(doc, s);
  const CPertJob* tw = WorkAt(doc, t);
  for (int i = 1; i < static_cast<int>(doc.tasks.size()); ++i) {
    const CPertJob* w = doc.tasks[i];
    if (!w || w->pert_row != row) continue;
    if (ignoreLinked && sw && tw) {
      const bool forward = x1 <= x2;
      const int startNode = forward ? tw->pert_postdot : sw->pert_postdot;
      const int endNode = forward ? sw->pert_postdot : tw->pert_postdot;
      if (w->pert_predot == startNode || w->pert_postdot == endNode) continue;
    }
    const int a = NodeX(doc, w->pert_predot);
    const int b = NodeX(doc, w->pert_postdot);
    // Closed intervals: spans [10,20] and [20,30] touch at 20 and count as overlapping.
    if (std::min(a, b) <= hi && lo <= std::max(a, b)) return false;
  }
  return true;
}

int RouteLinkStartY(const CPertDoc& doc, int pressPart, int s, POINT& a, POINT& b) {
  const CPertJob* sw = WorkAt(doc, s);
  if (!sw) return a.y;
  const int pitch = Pitch(doc);
  const int ox = doc.page.draw_origin.x;
  const int y0 = RowLineY(doc, sw->pert_row);
  a.y = y0;
  const HitPart part = PartOf(pressPart);
  // When b lies behind the pressed end (left of the end node on the finish stretch, right of the
  // start node on the start stretch), the stub cannot stay on the row.
  bool blocked = (part == HitPart::kFinishStretch && b.x <= ox + NodeX(doc, sw->pert_postdot)) ||
                 (part == HitPart::kStartStretch && b.x >= ox + NodeX(doc, sw->pert_predot));
  if (!blocked) {
    const int bx = b.x - ox;
    const int node = doc.EndNodeForSide(s, pressPart);
    const int ax = node >= 0 ? NodeX(doc, node) : a.x - ox;
    const bool skipSelf = part == HitPart::kStartStretch || part == HitPart::kFinishStretch;
    for (int i = 1; i < static_cast<int>(doc.tasks.size()) && !blocked; ++i) {
      const CPertJob* w = doc.tasks[i];
      if (!w || w->pert_row != sw->pert_row || (skipSelf && w == sw)) continue;
      const int o = NodeX(doc, w->pert_predot);
      const int t = NodeX(doc, w->pert_postdot);
      // A 2-unit slack on both sides, so spans that only meet at a node do not block.
      blocked = std::min(o, t) + 2 < std::max(bx, ax) && std::min(bx, ax) < std::max(o, t) - 2;
    }
  }
  // Example: y0 160 and pitch 30 with b.y 150 give 145, half a row up.
  const int y = !blocked ? y0 : (b.y < y0 ? y0 - pitch / 2 : y0 + pitch / 2);
  // b snaps when it lies within pitch/3, which is 10 for a pitch of 30.
  if (std::abs(b.y - y) < pitch / 3) b.y = y;
  return y;
}
