// Moving a bar of the bar chart with the mouse: the whole bar along the time axis, or one of its
// ends to change the work's duration. The arithmetic is plain data here, so that the network
// view's bar mode, the bar strip and the tests share it; the steps that change the plan run
// over the document.
//
// A drag distance dx in diagram units is worth dx × D / N minutes (D the bar form's divisor
// "gantt_denomi", N the time-scale numerator; 17 units a day by default), truncated toward zero
// at each step: the remainder of one step is not carried to the next.
#pragma once

#include "base/WinTypes.h"

class CPertDoc;
class CPertJob;
class CPertProp;
class CPertWork;

namespace gantt {

// What a drag does with the bar: nothing, move it, or move its start or its finish edge.
enum class BarDragMode { kNone, kMove, kStartEdge, kFinishEdge };

// The minutes of a drag distance of dx diagram units.
int DragMinutes(const CPertProp& prop, int dx);

// Moves start and finish (minutes) by `minutes` as the mode says: both for a move; the start
// only while it stays at or before the finish; the finish only while it stays at or after the
// start. A start below 0 is set to 0, and then a finish below 0 too.
void ApplyBarDrag(BarDragMode mode, int minutes, int& start, int& finish);

// The mode a point gives on a bar (both in diagram units): within 5 units before to 2 units
// inside the left end the start edge, within 2 units inside to 5 units past the right end the
// finish edge, on the bar a move, elsewhere none. The usual rectangle test: left and top
// inside, right and bottom outside.
BarDragMode BarZoneAt(const RECT& bar, POINT point);

// A time rounded to the nearest whole day: (t + 720) / 1440 × 1440, the division truncating
// toward zero (so every time before half a day past the start becomes 0).
int RoundToWholeDay(int minutes);

// The values a drag changes, taken at the press, so that a drag released where it was pressed
// can put them back exactly.
struct BarDragValues {
  CPertJob* work = nullptr;
  int compute_start = 0;
  int compute_stop = 0;
  int plan_start = 0;
  int plan_stop = 0;
  int duration = 0;
  // The group of the work (null for none), its duration, and its first and last members' times.
  CPertWork* first_member = nullptr;
  CPertWork* last_member = nullptr;
  int group_duration = 0;
  int first_start = 0;
  int last_stop = 0;

  static BarDragValues Of(CPertJob& work);
  // Puts the values back on the work and its group.
  void Restore() const;
  // Whether a drag that began with these values and ended with `after` changed the plan: the
  // work's computed times, its duration or its group moved, or, for a work not yet begun, its
  // plan times (its planned start holds it in the schedule). A begun work stands on its actual
  // start, and the plan times a drag writes into it move nothing: a drag along a finished
  // work's bar changes nothing.
  bool ChangedBy(const BarDragValues& after) const;
  friend bool operator==(const BarDragValues&, const BarDragValues&) = default;
};

// One step of a drag of `work`'s bar by dx diagram units: the work's computed times move by the
// mode; when an edge moved, its duration follows them (counted in working time when the work
// follows rest days), while a moved bar keeps its duration; its plan times take them, and a
// group it belongs to grows by the same change of duration (its last member's finish and its
// duration); then the schedule is computed and, unless the bar form is shown (which shows
// nothing of the network layout), the plan laid out again: in the bar form the layout waits for
// BarDragRelease or the restore of the pressed values and its relayout. The document's bar-drag
// flag is set. Answers the bar of the new times on page row `row`.
RECT BarDragStep(CPertDoc& doc, CPertJob& work, BarDragMode mode, int dx, int row);

// The end of a drag in `mode`: the work's plan times take its computed times, rounded to whole
// days, and its duration follows them (a moved bar keeps its duration); a group it belongs to
// has its first member's start and last member's finish rounded the same way and its duration
// set from them; then the schedule and the layout. The document's bar-drag flag is cleared.
void BarDragRelease(CPertDoc& doc, CPertJob& work, BarDragMode mode);

}  // namespace gantt
