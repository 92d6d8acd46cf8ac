// The edit tools' state of one network view: the last press, the drag under way, the works and
// parts pressed, released and hovered, the link mode and the current tool. Each view owns one,
// so two windows never share a drag, a link mode or a current tool; the document holds none of
// it. The model's editing operations and hit tests take what they need of it as arguments
// (InsertionInput, AddWorkToNetwork, MoveWorkToRowAt, HitTestNode), and one paint's share of it
// (the drag tips, the hovered work) travels in the drawing context the view builds.
//
// The record names a work by pointer only while a Shift time drag runs; the view clears it when
// the document deletes that work and when an undo or redo replaces the network.
#pragma once

#include "base/WinTypes.h"
#include "model/settings/Kinds.h"

class CPertWork;

// The left button's drag phase.
enum class DragPhase : int { kNone = 0, kMove = 1, kBand = 2, kConnect = 3, kAnnotation = 5 };

// How a press on a work end links: not at all, the first click of a click-click link, or a
// re-link of the end pressed.
enum class LinkMode : int { kNone = 0, kClick = 1, kRelink = 2 };

struct ToolState {
  POINT press{};  // last press point, diagram coordinates
  DragPhase drag_phase = DragPhase::kNone;
  RECT drag_rect{};
  int press_work = 0;
  int press_part = 0;
  int release_work = 0;
  int release_part = 0;
  int hover_part = -1;
  int row_override = 0;  // row-override request: flag, row, lower-half flag
  int row_override_row = 0;
  int row_override_lower = 0;
  int drag_flag = 0;
  int drag_flag2 = 1;  // second drag flag
  CPertWork* time_drag_work = nullptr;
  int hover_work = 0;  // index of the work under the mouse
  int undo_count = 0;  // undo bookkeeping of the network view
  // The drawing pass's tips: the point of a split or group-node drag (also the tools' mouse
  // point during any drag: the band's corner, the link's end), whether a time drag or a
  // split is under way, and the node of a group-node drag (-1 none).
  POINT drag_point{};
  bool time_drag = false;
  bool split_hover = false;
  int group_node_drag = -1;

  EditTool current_tool = EditTool::kAdd;  // the tool that receives the view's mouse input
  LinkMode link_mode = LinkMode::kNone;
  int button_down = 0;      // 1 from a base press to the next base release
  POINT client_press{};     // client point of the last base press
  POINT client_last{};      // client point of the last mouse move seen by a tool
  POINT last_doc{};         // diagram point of the last move while moving the selection
  POINT click{};            // diagram point of the last press, double click or creating release
  int show_drag_rect = 1;   // the rubber band may be drawn
  int drag_rect_drawn = 0;  // a feedback figure is on the screen
  int click_add_armed = 0;  // the add tool armed adding a work by a drag in empty space
  int link_adjust = 0;      // a Ctrl press armed the re-link completion
  int split_on_add = 0;     // Ctrl+Alt press on a work line: the new work splits it
  int drag_dy = 0;          // the add tool's vertical drag accumulator
  int route_row = 0;        // row of the middle segment of a routed link
  int route_down = 0;       // the routed link passes on the lower side of that row
  int tool_state = 2;       // the tools' state word: 2 after a right press, else the region
  // The annotation state hands control back to this tool; it starts at the add tool and is set
  // by the insert-text command.
  EditTool annotation_saved_tool = EditTool::kAdd;
  int annotation_no_create = 0;  // 1: a band or a double click creates no text annotation
  // The add tool's own record of a press: the day under it (time-scaled forms), the hit part,
  // and for a Shift time drag the work whose undo snapshot is taken and the last diagram x.
  int add_press_day = 0;
  int add_hit_part = -1;
  const CPertWork* time_drag_snapshot = nullptr;  // compared only, never followed
  int time_drag_last_x = 0;
  // The diagram x of a time drag stays on a stretch of the work's line the press chose.
  int time_drag_min_x = 0;
  int time_drag_max_x = 0;
  // The exchange tool's two chosen works (-1 none).
  int exchange_first = -1;
  int exchange_second = -1;

  // The network the record's works and parts name is gone (an undo or a redo replaced it): the
  // time-drag work and the pressed, released and hovered works and parts start afresh.
  void ForgetNetwork() {
    time_drag_work = nullptr;
    time_drag_snapshot = nullptr;
    press_work = 0;
    press_part = 0;
    release_work = 0;
    release_part = 0;
    hover_work = 0;
    hover_part = -1;
  }
  // The document deleted the work: the record no longer names it.
  void ForgetWork(const CPertWork* work) {
    if (!work) return;
    if (time_drag_work == work) time_drag_work = nullptr;
    if (time_drag_snapshot == work) time_drag_snapshot = nullptr;
  }
};
