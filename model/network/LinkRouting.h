// Where a rubber-band link runs between the rows of the diagram while the planner drags a new
// work or a link. These rules read the plan and answer; they change nothing (points taken by
// reference are the caller's own, and the routed row comes back in the answer).
//
// P is the row pitch, (ox, oy) the drawing origin; the line of row r lies at oy + (r − 1) × P and
// a node's x is ox + its stored x. S is the work of the press and T the work under the mouse; an
// end part is a work's start end (1) or finish end (5), and the node of an end part is the node
// at that end.
#pragma once

#include <array>

#include "base/WinTypes.h"

class CPertDoc;

namespace routing {

// The two works of a link and the parts of them that the press and the mouse are on.
struct LinkEnds {
  int s = 0;           // works-list index of the pressed work, 0 or -1 none
  int press_part = 0;  // hit part of the press
  int t = 0;           // works-list index of the work under the mouse, 0 or -1 none
  int hover_part = 0;  // hit part under the mouse
};

// Route kinds of RouteLinkEnds.
constexpr int kSameNode = -1;   // both ends on one node: nothing to draw
constexpr int kEndToEnd = 0;    // from a work end to another work end
constexpr int kEndToFree = 1;   // from a work end to a free point
constexpr int kFreeToEnd = 2;   // from a free point (or a work's line) to a work end
constexpr int kFreeToFree = 3;  // drawn in empty space

// True unless a work on the row has a line span [min, max of its node x] overlapping
// [min(x1, x2), max(x1, x2)], ends included. With `ignoreLinked` the works attached to the link
// are skipped: for x1 ≤ x2 a work that starts at T's end node or ends at S's end node, otherwise
// one that starts at S's end node or ends at T's end node. The x values are node x values,
// without the origin.
bool IsRowFreeBetween(const CPertDoc& doc, int row, int x1, int x2, const LinkEnds& link,
                      bool ignoreLinked);

// A free route near y between x1 and x2 (diagram x): y itself when its row is free there
// (linked works aside); otherwise the row's neighbour above (`down` false) or below when that one
// is free, else the gap between the two rows, two units short of the middle.
int FindFreeRouteY(const CPertDoc& doc, int y, int x1, int x2, const LinkEnds& link, bool down);

// The ends of a routed link and its kind (one of the constants above). A press on an end part
// moves `a` onto the pressed node on S's row line; a mouse on an end part moves `b` onto T's node
// on T's row line. An end within half a pitch of the start's height levels with it (always when
// drawn in empty space, otherwise when S's row is free between the two).
int RouteLinkEnds(const CPertDoc& doc, const LinkEnds& link, POINT& a, POINT& b);

// The y of the middle segment of a link from an end of S to an end of T. On one row: the row's
// line when it is free between the two nodes, else the neighbour row's line (above while the
// drag has gone up overall, `dragDy` < 1, else below), else the gap towards S's row. On two rows:
// T's line or S's line when free (only forwards in time), else the row next to S towards T.
int RouteLinkMiddleY(const CPertDoc& doc, const LinkEnds& link, int dragDy);

// The y of the start stub of a re-link from S (pressed on `press_part`) at `a` towards `b`: S's
// row line when the stub is free, else half a row above or below. `a` moves onto S's row line,
// and `b` snaps onto the stub's line when it lies within a third of a row.
int RouteLinkStartY(const CPertDoc& doc, const LinkEnds& link, POINT& a, POINT& b);

// The route state the planner steers with the keys while drawing (Space, Up, Down).
struct RouteChoice {
  bool row_override = false;  // the planner chose the row of the middle segment
  int row = 0;                // that row
  bool down = false;          // the route passes on the lower side of the row
};

// A routed rubber-band link from the press `a` to the mouse `b`, all in diagram coordinates.
struct RoutedLink {
  int kind = kSameNode;           // kSameNode: nothing to draw
  POINT press{};                  // the press point, on the pressed node for an end part
  std::array<POINT, 4> points{};  // p0 → p1 → p2 → p3
  int row = 1;                    // the row under the middle segment (at least 1)
  bool down = false;              // the segment lies in that row's lower half
};
RoutedLink RouteLink(const CPertDoc& doc, const LinkEnds& link, POINT a, POINT b,
                     const RouteChoice& choice, int dragDy);

}  // namespace routing
