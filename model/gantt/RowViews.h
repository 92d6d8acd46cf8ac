// What the two row views of the bar-chart format (the index view with its work list and the bar
// strip beside it) work out and change, as plain data over the document: the strip's time
// window of a page and its bars, the drag of a bar, the rows a pane holds, and the row move and
// row copy of the index view. The widgets in views/gantt/ call these; the tests check them there.
//
// Quantities: N is the time-scale numerator (`scale_numer`), D the bar form's divisor
// ("gantt_denomi", minutes a page of the strip shows per N pixels), T0 the height of the time
// band above the rows ("bartime_height") and H the row height ("bar_height").
#pragma once

#include "base/WinTypes.h"
#include "model/gantt/BarChart.h"

class CPertDoc;
class CPertProp;

namespace gantt {

// The time window the strip shows, in minutes from the project start.
struct StripWindow {
  int start = 0;
  int end = 0;
};

// The divisors as the strip uses them: their defaults when a damaged file holds 0 or less.
int StripDivisor(const CPertProp& p);    // D
int StripRowHeight(const CPertProp& p);  // H

// The window of 1-based page `page` of a strip `width` pixels wide: it starts at D × (page − 1)
// and ends at D × width / N after that.
StripWindow StripWindowOfPage(const CPertProp& p, int page, int width);
// The number of pages: the project duration in whole pages of D, at least 1.
int StripPageCount(const CPertDoc& doc);
// The bar of times start..finish on page row `row` (1-based) in the window, 10 pixels high and 5
// below the row's top; false when the span lies wholly outside the window.
bool StripBarRect(const CPertProp& p, StripWindow window, int start, int finish, int row,
                  RECT& bar);
// The actual bar of times start..finish on page row `row`: the band of its plan bar shrunk by a
// quarter of its height at top and bottom, so that it stands inside its own row over the plan
// bar, as the chart draws it; false when the span lies wholly outside the window.
bool StripActualBarRect(const CPertProp& p, StripWindow window, int start, int finish, int row,
                        RECT& bar);
// Where the strip's bar painter puts the status date's split, the connectors and the float
// marks: times by the window, rows from the time band down, page row 1 at the first visible row,
// everything kept inside the rows' part of a pane `width` × `height`.
BarGeometry StripGeometry(const CPertDoc& doc, StripWindow window, int width, int height);
// The rows a pane `height` pixels high holds below its time band and margin of `reserve`.
int RowsPerPage(const CPertProp& p, int height, int reserve);

// What a row of the work list shows: a group's row stands for the whole group, with the group's
// name, duration and nodes, as the chart's table and the sorts take them; any other row its own
// work. The group is up to date after SettleListedGroups.
CPertWork& ListedValues(CPertJob& work);
// Brings every group that has a row in the list up to date with its members (its ends, times,
// duration and name), as the chart does for its page before it draws.
void SettleListedGroups(CPertDoc& doc);
// The work whose name the row of `work` shows and an edit of it changes: for a group's row the
// member the group takes its name from.
CPertWork& NamedWork(CPertJob& work);
// A duration typed into the row of `work`, in minutes: a group's row shows the members' summed
// duration, so the row's own work takes the difference and the group then shows what was typed.
// The work's new duration; 0 when the row keeps its duration or the work would be left without
// one.
int DurationForListedRow(CPertJob& work, int minutes);

// The index view's left drag: the current row moves to just above the row at page offset
// `target` (to `target` itself when it came from below), and the dropped-on row becomes current.
// The rows in between take the Gantt orders of their neighbours and the row list follows. A drop
// on the row just below leaves every row in place. Refused, and nothing changes, when the target
// is the current row or lies off the page or the list.
enum class RowMove { kRefused, kMoved, kInPlace };
RowMove MoveCurrentRow(CPertDoc& doc, int target);

// The index view's right drag: a copy of the current row's work, with its own id and name and the
// same start and end node, not yet begun, put at the row at page offset `target`. The row list is
// rebuilt, the schedule recomputed and the diagram laid out again, and the copy's row becomes
// current.
enum class RowCopy { kDone, kRefused, kGroupMember };
RowCopy CopyCurrentRow(CPertDoc& doc, int target);

}  // namespace gantt
