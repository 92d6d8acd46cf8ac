// Where a rubber-band link runs between the rows of the diagram. These rules read the plan and
// answer; they change nothing (the points they take by reference are the caller's own).
// P is the row pitch, (ox, oy) the drawing origin; the line of row r lies at oy + (r − 1) × P and
// a node's x is ox + its stored x.
#pragma once

#include "base/WinTypes.h"

class CPertDoc;

// The y of the line of a row.
int RowLineY(const CPertDoc& doc, int row);

// True unless a work on the row has a line span [min, max of its node x] overlapping
// [min(x1, x2), max(x1, x2)], ends included. With `ignoreLinked`, the works attached to the link
// from work S to work T are skipped: for x1 ≤ x2 a work that starts at T's end node or ends at
// S's end node, otherwise one that starts at S's end node or ends at T's end node. The x values
// are node x values without the origin.
bool IsRowFreeBetween(const CPertDoc& doc, int row, int x1, int x2, int s, int t,
                      bool ignoreLinked);

// The y of the start stub of a re-link from work S (index `s`, pressed on `pressPart`) at `a`
// towards `b`: S's row line when the stub is free, else half a row above or below. `a` moves
// onto S's row line, and `b` snaps onto the stub's line when it lies within a third of a row.
int RouteLinkStartY(const CPertDoc& doc, int pressPart, int s, POINT& a, POINT& b);
