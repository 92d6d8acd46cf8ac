// The changes a planner makes to a plan, one operation per kind of change. Each operation writes
// the fields of its kind and then what follows from them: the schedule, the layout, the group's
// values taken from its members, the rows of the bar list. The tools, the bar chart's panes, the
// frame's commands and automation call them inside the edit door (CEditDoor::Apply, or a view's
// ApplyEdit), so that one user action is one undo step; none of them runs the schedule or the
// layout itself. Each answers whether the plan changed, as the door wants it.
#pragma once

#include <QString>
#include <set>
#include <vector>

#include "model/gantt/BarDrag.h"
#include "model/settings/Kinds.h"

class CPertDoc;
class CPertGroup;
class CPertGroupShow;
class CPertJob;
class CPertWork;
class CTextAnnotation;

namespace planedit {

// ---- a duration and a name ----

// A new duration of the work in minutes: its planned finish follows from its planned start (when
// it has one) in working time, and through the schedule every work after it moves.
bool SetDuration(CPertDoc& doc, CPertJob& work, int minutes);
// A new name; the bar list's rows show it. False when the name is the same.
bool Rename(CPertDoc& doc, CPertWork& work, const QString& name);

// ---- a work's dates ----

// One step of a drag along the work's line by dx diagram units at the line's part `part`, by
// the tool `tool` (EditTool): the work's times move, its group takes them, and the schedule and
// the layout follow.
void DragTime(CPertDoc& doc, CPertWork& work, int dx, int part, EditTool tool);
// The work's planned start, then the group, the schedule and the layout.
void SetPlannedStart(CPertDoc& doc, CPertWork& work, int minutes);
// The drop of such a drag: its last step, and the times snapped to whole days: with `snapSpan`
// the computed span (the duration counted between its ends in working time), otherwise the
// planned start; then the group, the schedule and the layout.
void DropTime(CPertDoc& doc, CPertWork& work, int dx, int part, EditTool tool, bool snapSpan);

// A bar of the bar chart released after a drag in `mode` (its steps moved the work's computed
// span): the work's plan times, duration and group follow the released bar, rounded to whole
// days, and the schedule and the layout follow them (gantt::BarDragRelease). False when the bar
// stands where `pressed` had it (a finished work's actual times hold it): the drag changed
// nothing, and the values at the press are put back (PutBackBar).
bool ReleaseBar(CPertDoc& doc, CPertJob& work, gantt::BarDragMode mode,
                const gantt::BarDragValues& pressed);
// The same for a drag that showed only an outline: the released bar's computed span first.
bool ReleaseBarAt(CPertDoc& doc, CPertJob& work, gantt::BarDragMode mode, int start, int finish,
                  const gantt::BarDragValues& pressed);
// The values at a bar's press put back; the schedule and the layout follow.
void PutBackBar(CPertDoc& doc, const gantt::BarDragValues& pressed);

// ---- progress and the status date ----

// An actual start or (with `finish`) an actual finish of the work in minutes, -1 to clear it. A
// date later than the status date moves the status date on, the old one kept as the previous
// status date; a cleared date never moves it back. The work's progress follows. Answers whether
// the progress could be recomputed; the plan has changed either way.
bool SetActualDate(CPertDoc& doc, CPertJob& work, int minutes, bool finish);

// ---- a work's values from its dialog ----

// What follows from a work's (or group's) values changed in its property step: the schedule and
// the layout. The door's `after` of CEditDoor::ApplyPropertyEdit.
void FollowPropertyValues(CPertDoc& doc);

// ---- works added, deleted, swapped, pasted ----

// Deletes the groups (dissolving them) and the works with the ids; the schedule and the layout
// follow.
void DeleteWorksAndGroups(CPertDoc& doc, const std::set<CPertGroup*>& groups,
                          const std::vector<int>& ids);
// Takes out the line at the node (CPertDoc::SplitNode); the schedule and the layout follow.
bool DeleteNodeLine(CPertDoc& doc, int node, int side);
// Deletes the region divider at `index`; the schedule and the layout follow.
void DeleteRegionDivider(CPertDoc& doc, int index);
// Deletes the work at `index`, with its group's works when it has a group; the schedule and the
// layout follow. False when the network refused to lose it.
bool DeleteWorkAt(CPertDoc& doc, int index);
// Swaps the works at the two indexes and their places (nodes and rows); the schedule and the
// layout follow.
void SwapWorks(CPertDoc& doc, int first, int second);
// Pastes the clipboard plan's works after the work at `anchorIndex`, on a new work that starts
// at its end node `anchorNode`; the layout follows. False when nothing was pasted.
bool PasteAfter(CPertDoc& doc, int anchorIndex, int anchorNode, CPertDoc& clipboard);
// Detaches the pressed end of a work's line (CPertDoc::DetachWorkEnd) and, for a work inside a
// group, dissolves the group unless the end was the group's own; the schedule and the layout
// follow. False when the network refused: the schedule is then computed again all the same.
bool DetachWorkEnd(CPertDoc& doc, int pressedPart, int workIndex);

// ---- groups and combined displays ----

// The outcome of a group re-shape.
enum class Reshape { kNone, kDone, kAbsorbRefused };
// The node between the group's members `a` (ending there) and `b` (starting there) dragged to
// the time `t` in minutes. Without `absorbed` the two durations shift by the working time
// between (a shift of none changes nothing: kNone); with it (a or b) the other member absorbs
// it: it leaves the group and the network, and a group left with one member is dissolved. The
// schedule and the layout follow. kAbsorbRefused: the network would not lose the absorbed
// member, which stays in the group.
Reshape ReshapeGroup(CPertDoc& doc, CPertGroup& group, CPertWork& a, CPertWork& b, int t,
                     CPertWork* absorbed);
// A combined display of the selected works, named A, B, C... in the order they are made; the
// layout follows.
CPertGroupShow* AddCombinedDisplay(CPertDoc& doc, const std::vector<CPertWork*>& selection);
// What follows a combined display's step: laid out again and marked modified, without an undo
// step of its own.
void FollowCombinedDisplay(CPertDoc& doc);

// ---- rows ----

// Rows opened below `row` (InsertRow) or taken out (DeleteRow, false when the row is not empty);
// the layout follows.
void InsertRow(CPertDoc& doc, int row);
bool DeleteRow(CPertDoc& doc, int row);
// The works dragged by `rows` rows: a single work to the row under `pressY`, several each by the
// rows, a region divider with the rows it opens (the print split lines shown). The layout follows
// when any row changed; false otherwise.
bool MoveToRows(CPertDoc& doc, const std::vector<CPertWork*>& moved, int rows, int pressY);

// ---- styles and display switches ----

// The style of a text annotation: font, colours, border and leader. False when it was the same.
bool CopyAnnotationStyle(const CTextAnnotation& from, CTextAnnotation& to);
// The style of a work: the bar fill, the own line colour, width and font switches, the font,
// brush and pen, the wide-name rule and the name's place; its group takes it and the layout
// follows. False when it was the same.
bool CopyWorkStyle(CPertDoc& doc, const CPertWork& from, CPertWork& to);
// The diagram drawn with or without its logic lines (graph_draw switched): scheduled, laid out,
// marked modified and shown.
void ToggleDrawMode(CPertDoc& doc);
// The form the plan's settings now name, chosen over `old`: a network form is scheduled and laid
// out for it; the bar form lists its rows afresh.
void FollowForm(CPertDoc& doc, DiagramForm old);

// ---- the plan as a whole ----

// The plan scheduled and laid out afresh from what it holds: after an undo or a redo put
// another plan in place, and after a refused gesture whose drawing went over the network.
void Recompute(CPertDoc& doc);

}  // namespace planedit
