/*
 * Routes a rubber-band link across the diagram. RouteLink is the entry point. It calls
 * RouteLinkEnds to snap the ends onto nodes and pick a route kind. It then picks the height of the
 * middle segment: FindFreeRouteY when the planner chose a row, the press height for a free-to-end
 * link, or RouteLinkMiddleY for an end-to-end link. Every test of whether a row is free goes
 * through IsRowFreeBetween, which scans the works on a row and compares the x spans of their
 * nodes. Only the document is read; the points passed by reference belong to the caller.
 */
#include "model/network/LinkRouting.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "base/IntMath.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertJob.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"

namespace routing {

namespace {

// A number outside the node list, or an empty slot, reads as x 0, so a work with such an end
// counts as reaching the origin.
int NodeX(const CPertDoc& doc, int node) {
  if (node < 0 || node >= static_cast<int>(doc.dots.size()) || !doc.dots[node]) return 0;
  return doc.dots[node]->x;
}

// Index 0 is never a work here; an entry inside the range may still be null.
const CPertJob* WorkAt(const CPertDoc& doc, int index) {
  if (index < 1 || index >= static_cast<int>(doc.tasks.size())) return nullptr;
  return doc.tasks[index];
}

int PressNode(const CPertDoc& doc, const LinkEnds& link) {
  return doc.EndNodeForSide(link.s, link.press_part);
}

int HoverNode(const CPertDoc& doc, const LinkEnds& link) {
  return doc.EndNodeForSide(link.t, link.hover_part);
}

// Half a pitch less two units: how far a route in the gap beside a row lies from its line.
int GapOffset(int pitch) { return pitch / 2 - 2; }

}  // namespace

bool IsRowFreeBetween(const CPertDoc& doc, int row, int x1, int x2, const LinkEnds& link,
                      bool ignoreLinked) {
  const int lo = std::min(x1, x2);
  const int hi = std::max(x1, x2);
  const int sNode = PressNode(doc, link);
  const int tNode = HoverNode(doc, link);
  // The direction decides which linked works are skipped: going forward, works starting at T's
  // node or ending at S's node.
  const bool forward = x1 <= x2;
  const int startsAt = forward ? tNode : sNode;
  const int endsAt = forward ? sNode : tNode;
  for (int i = 1; i < static_cast<int>(doc.tasks.size()); ++i) {
    const CPertJob* w = doc.tasks[i];
    if (!w || w->pert_row != row) continue;
    if (ignoreLinked && ((startsAt != -1 && w->pert_predot == startsAt) ||
                         (endsAt != -1 && w->pert_postdot == endsAt)))
      continue;
    const int a = NodeX(doc, w->pert_predot);
    const int b = NodeX(doc, w->pert_postdot);
    // The overlap test includes the ends: a work spanning 40..80 blocks a link spanning 80..120
    // because they touch at 80.
    if (std::min(a, b) <= hi && lo <= std::max(a, b)) return false;
  }
  return true;
}

int FindFreeRouteY(const CPertDoc& doc, int y, int x1, int x2, const LinkEnds& link, bool down) {
  const int pitch = doc.RowPitch();
  const int ox = doc.page.draw_origin.x;
  // Subtracting the origin turns diagram x into stored node x, the scale IsRowFreeBetween compares
  // in.
  const int from = Sat(std::int64_t{x1} - ox);
  const int to = Sat(std::int64_t{x2} - ox);
  int lower = 0;
  const int row = doc.YToRow(y, lower);
  if (IsRowFreeBetween(doc, row, from, to, link, true)) return y;
  const bool up = !down;
  const int neighbour = Sat(std::int64_t{row} + (up ? -1 : 1));
  if (IsRowFreeBetween(doc, neighbour, from, to, link, true))
    return Sat(std::int64_t{y} + (up ? -pitch : pitch));
  // With pitch 20, GapOffset is 8, so the route sits 8 units from y towards the neighbour, just
  // short of the gap's middle.
  return Sat(std::int64_t{y} + (up ? -GapOffset(pitch) : GapOffset(pitch)));
}

int RouteLinkEnds(const CPertDoc& doc, const LinkEnds& link, POINT& a, POINT& b) {
  const int sNode = PressNode(doc, link);
  const int tNode = HoverNode(doc, link);
  const bool pressEnd = sNode != -1;
  const bool hoverEnd = tNode != -1;
  int kind = kFreeToFree;
  if (pressEnd)
    kind = hoverEnd ? (sNode == tNode ? kSameNode : kEndToEnd) : kEndToFree;
  else if (hoverEnd)
    kind = kFreeToEnd;
  const int ox = doc.page.draw_origin.x;
  const CPertJob* s = WorkAt(doc, link.s);
  const CPertJob* t = WorkAt(doc, link.t);
  // S is dereferenced only when the press found an end node.
  if (pressEnd) a = POINT{Sat(std::int64_t{ox} + NodeX(doc, sNode)), doc.RowLineY(s->pert_row)};
  if (hoverEnd) b = POINT{Sat(std::int64_t{ox} + NodeX(doc, tNode)), doc.RowLineY(t->pert_row)};
  // With pitch 20, ends less than 10 apart in height are levelled.
  if (std::llabs(std::int64_t{b.y} - a.y) < doc.RowPitch() / 2) {
    if (kind == kFreeToFree) b.y = a.y;
    // The linked works are skipped only when the link runs forward (a.x ≤ b.x).
    if (s && IsRowFreeBetween(doc, s->pert_row, Sat(std::int64_t{a.x} - ox),
                              Sat(std::int64_t{b.x} - ox), link, a.x <= b.x))
      b.y = a.y;
  }
  return kind;
}

int RouteLinkMiddleY(const CPertDoc& doc, const LinkEnds& link, int dragDy) {
  const CPertJob* s = WorkAt(doc, link.s);
  const CPertJob* t = WorkAt(doc, link.t);
  // Without both works, the answer is S's line, or the origin's y when there is no S.
  if (!s || !t) return s ? doc.RowLineY(s->pert_row) : doc.page.draw_origin.y;
  const int pitch = doc.RowPitch();
  const int rS = s->pert_row;
  const int rT = t->pert_row;
  const int xS = NodeX(doc, PressNode(doc, link));
  const int xT = NodeX(doc, HoverNode(doc, link));
  auto freeRow = [&](int row) { return IsRowFreeBetween(doc, row, xS, xT, link, true); };
  // The row next to S on the side `up`, and the gap beside S's row towards it.
  auto besideS = [&](bool up) {
    const int next = Sat(std::int64_t{rS} + (up ? -1 : 1));
    const int line = doc.RowLineY(next);
    if (freeRow(next)) return line;
    // When the neighbour row is taken, the route falls back towards S's row by GapOffset, into the
    // gap.
    return Sat(std::int64_t{line} + (up ? GapOffset(pitch) : -GapOffset(pitch)));
  };
  // On one row, a drag with dragDy 0 or below goes above.
  if (rS == rT) return freeRow(rS) ? doc.RowLineY(rS) : besideS(dragDy < 1);
  const int l = besideS(rT < rS);
  // A link backwards in time never uses either row line and goes beside S.
  if (xT < xS) return l;
  if (freeRow(rT)) return doc.RowLineY(rT);
  if (freeRow(rS)) return doc.RowLineY(rS);
  return l;
}

int RouteLinkStartY(const CPertDoc& doc, const LinkEnds& link, POINT& a, POINT& b) {
  const CPertJob* sw = WorkAt(doc, link.s);
  if (!sw) return a.y;
  const int pitch = doc.RowPitch();
  const int ox = doc.page.draw_origin.x;
  const int y0 = doc.RowLineY(sw->pert_row);
  a.y = y0;
  const HitPart part = PartOf(link.press_part);
  // The stub is blocked when the mouse lies behind the pressed end: at or left of the finish node,
  // or at or right of the start node.
  bool blocked = (part == HitPart::kFinishStretch && b.x <= ox + NodeX(doc, sw->pert_postdot)) ||
                 (part == HitPart::kStartStretch && b.x >= ox + NodeX(doc, sw->pert_predot));
  if (!blocked) {
    const int bx = b.x - ox;
    const int node = PressNode(doc, link);
    const int ax = node >= 0 ? NodeX(doc, node) : a.x - ox;
    const bool skipSelf = part == HitPart::kStartStretch || part == HitPart::kFinishStretch;
    for (int i = 1; i < static_cast<int>(doc.tasks.size()) && !blocked; ++i) {
      const CPertJob* w = doc.tasks[i];
      if (!w || w->pert_row != sw->pert_row || (skipSelf && w == sw)) continue;
      const int o = NodeX(doc, w->pert_predot);
      const int t = NodeX(doc, w->pert_postdot);
      // The 2-unit margin lets works that only touch the stub pass: for a work 40..80 and a stub
      // 78..120, 78 < 78 fails, so the stub stays free.
      blocked = std::min(o, t) + 2 < std::max(bx, ax) && std::min(bx, ax) < std::max(o, t) - 2;
    }
  }
  // A blocked stub moves half a pitch towards b.
  const int y = !blocked ? y0 : (b.y < y0 ? y0 - pitch / 2 : y0 + pitch / 2);
  if (std::llabs(std::int64_t{b.y} - y) < pitch / 3) b.y = y;
  return y;
}

RoutedLink RouteLink(const CPertDoc& doc, const LinkEnds& link, POINT a, POINT b,
                     const RouteChoice& choice, int dragDy) {
  RoutedLink route;
  route.press = a;
  route.kind = RouteLinkEnds(doc, link, a, b);
  if (doc.EndNodeForSide(link.s, link.press_part) != -1) route.press = a;
  route.row = std::max(1, choice.row);
  route.down = choice.down;
  if (route.kind == kSameNode) return route;
  int y = b.y;
  if (choice.row_override) {
    // The planner's row wins over the route kind; rows below 1 count as row 1.
    y = FindFreeRouteY(doc, doc.RowLineY(std::max(1, choice.row)), a.x, b.x, link, choice.down);
  } else if (route.kind == kFreeToEnd) {
    // A link from a free point keeps the press height.
    y = a.y;
  } else if (route.kind == kEndToEnd) {
    y = RouteLinkMiddleY(doc, link, dragDy);
  }
  // The path runs vertically from a to y, across at y, then vertically to b.
  route.points = {a, POINT{a.x, y}, POINT{b.x, y}, b};
  int lower = 0;
  const int row = doc.YToRow(y, lower);
  // A route above the first row still gives the new work a row of the plan: the first.
  route.row = std::max(1, row);
  // The lower flag comes from YToRow, and only for a y inside the first row or below.
  route.down = row >= 1 && lower != 0;
  return route;
}

}  // namespace routing
