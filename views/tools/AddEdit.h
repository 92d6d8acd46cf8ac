// The add tool, current from the start: drag in empty space to draw a work, drag from a work end
// to continue a chain, Shift and Ctrl to link, Shift on a work's line to drag it in time, double
// click to insert or split, and drag an inner node of the selected group to re-shape it.
//
// What a gesture makes is decided by the pure functions below, from the days and nodes under the
// press and the release; the tool only gathers those values and runs the document's operation.
#pragma once

#include <cstdint>
#include <functional>

#include "base/DayLength.h"
#include "model/settings/Kinds.h"
#include "views/tools/EditTool.h"

class CPertDoc;
class CPertWork;

namespace addtool {

constexpr int kDefaultDuration =
    static_cast<int>(10 * kDay);  // a work released on a work end, ten days

// The new work of a gesture: whether one is made, how it is inserted and its times.
struct NewWorkPlan {
  bool add = false;
  InsertionMode mode = InsertionMode::kNoInsertion;
  int plan_start = -1;  // planned start, minutes; -1 none
  int ask_start = -1;   // requested start, minutes; -1 none
  int duration = 0;     // minutes
};

// The working minutes between two times of a drawn work, in either order: the plan counts a
// work's duration in working time, so a work drawn over a weekend lasts the working days under
// the drag. Without a calendar it is the plain distance.
using WorkingSpan = std::function<int(int from, int to)>;
int SpanMinutes(const WorkingSpan& working, std::int64_t from, std::int64_t to);
// The count of the plan's calendar for a new work, which follows the calendar when the plan's
// does.
WorkingSpan NewWorkSpan(const CPertDoc& doc);

// A drag that began in empty space (the band phase ended with nothing selected).
struct EmptyDragInput {
  bool armed = true;  // the press armed the creation (no Ctrl)
  DiagramForm form = DiagramForm::kTimeScaledNetwork;
  bool empty_network = false;  // only the project row
  int press_day = 0;
  int release_day = 0;
  int release_end_node = -1;  // node under the release when it lies on a work end, else -1
  int total_time = 0;         // the project's total time, minutes
};
// The new work covers the days under the drag, the first and the last included: it starts on
// the earlier day and lasts the working time up to the end of the later one. In an empty plan
// it starts at the project start and covers as many days as the drag. Without a count every
// day counts.
NewWorkPlan PlanEmptySpaceDrag(const EmptyDragInput& in, const WorkingSpan& working = {});

// A drag that began on a work end (or a Ctrl+Alt press on a work's line): the new work lasts the
// working time from the pressed node (from the split day) to the end of the day under the
// release.
enum class ConnectOutcome { kNothing, kWrongLogic, kAdd };
struct ConnectDragInput {
  DiagramForm form = DiagramForm::kTimeScaledNetwork;
  int press_node = -1;    // node of the pressed end, -1 none
  int release_node = -1;  // node of the end under the release, -1 a free point
  bool split = false;     // Ctrl+Alt: the new work splits the pressed one
  int press_day = 0;
  int release_day = 0;
  int press_node_time = 0;   // event time of the pressed node, minutes
  int default_duration = 0;  // the new work's own duration, kept outside the time-scaled forms
};
struct ConnectPlan {
  ConnectOutcome outcome = ConnectOutcome::kNothing;
  int duration = 0;
};
ConnectPlan PlanConnectDrag(const ConnectDragInput& in, const WorkingSpan& working = {});

// A release ends a click rather than a drag when it lies within the click distance sideways
// and no work part was under the mouse.
bool ReleaseIsClick(POINT clientPress, POINT clientRelease, int hoverPart);

// Whole days, to the nearest (half a day rounds up).
int SnapToDay(int minutes);

// The re-shape of a group by its inner node n at time t: A ends at n, B starts at n.
enum class ReshapeKind { kAbsorbA, kAbsorbB, kShift };
ReshapeKind PlanGroupReshape(int t, int startOfA, int finishOfB);

// Whether a milestone refuses a new work at the part (1 start end .. 5 finish end); `strict`
// also refuses a milestone whose both ends are taken (end kind 2), as a double click does.
bool MilestoneRefusesAdd(const CPertWork& work, int part, bool strict);

// Forgets a finished time drag (its work and snapshot), frees the mouse and tells the views.
void ForgetTimeDrag(IToolHost& view);

// The Shift time drag of a work's line, shared by the add and the modify tool: the press names
// the work (the part pressed is the interaction's add_hit_part, the x its time_drag_last_x);
// each move drags the work by the x moved since the last (one undo step for the whole drag,
// taken when the x first leaves the press, so that a click without a move changes nothing and
// marks nothing modified); the release drags it the last bit and snaps it to whole days unless
// it is finished or neither ordinary nor hung. The add tool snaps the planned start of a dragged
// middle; every other drag snaps the computed start and finish and takes the working time between
// them as the duration.
bool IsTimeDragging(const ToolState& state);
void BeginTimeDrag(IToolHost& view, CPertWork* work, POINT at);
void StepTimeDrag(IToolHost& view, POINT client, EditTool by);
void FinishTimeDrag(IToolHost& view, POINT client, EditTool by);
// A time drag under way ends where the mouse was last seen, with no further move (a cancelled
// gesture); nothing happens without one.
void FinishTimeDragWhereLastSeen(IToolHost& view, EditTool by);
// The same for a tool that keeps no rules of its own for a time drag: it ends by the add
// tool's rules.
void CancelTimeDrag(IToolHost& view);

// The node under the point of a message (HitTestNode: node, side); the diagram point is noted as
// the last click. The node is -1 when none lies there.
struct NodeHit {
  POINT diagram{};
  int node = -1;
  int side = 0;
};
NodeHit NodeUnder(IToolHost& view, const ToolInput& in);

}  // namespace addtool

class CAddEdit : public CPertEdit {
 public:
  void OnLButtonDown(IToolHost& view, const ToolInput& in) override;
  void OnLButtonDblClk(IToolHost& view, const ToolInput& in) override;
  void OnLButtonUp(IToolHost& view, const ToolInput& in) override;
  void OnMouseMove(IToolHost& view, const ToolInput& in) override;
  // Also drops a work half drawn: the armed creation, the chosen row and a group-node drag.
  void Cancel(IToolHost& view) override;
  // With Ctrl held, hovering over a node shows the split-node cursor.
  bool SplitsNodeOnHover(const ToolInput& in) const override { return in.ctrl; }

 private:
  void CreateInEmptySpace(IToolHost& view, const ToolInput& at, bool armed);
  void CreateByConnect(IToolHost& view, const ToolInput& at);
  void ReshapeGroup(IToolHost& view, const ToolInput& at);
};
