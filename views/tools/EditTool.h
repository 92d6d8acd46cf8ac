// The edit tools. The network view interprets no mouse input of its own: it hands every left
// press, left release, left double click, move and right press in the diagram to the current
// tool of its document (a State pattern). The tools form one registry, built explicitly at
// start in id order, which gives every tool its id; their interaction state (the drag phase, the
// link mode, the points of the drag, the current tool) lives in the view's tool state
// (ToolState.h), so two windows never share a drag. A tool keeps no state of its own.
//
// A tool knows its view only as its host (ToolHost.h). Every change a tool makes to the plan goes
// through one door, the host's ApplyEdit, which takes the undo snapshot first and drops it again
// when the change answers that nothing changed.
#pragma once

#include <memory>
#include <vector>

#include "base/WinTypes.h"
#include "model/settings/Kinds.h"
#include "views/tools/ToolState.h"

class CPertDoc;
class IToolHost;
class CToolRegistry;

// One mouse message as the tools see it: the client point, the diagram point and the day under
// it (time-scaled forms; 0 in the others), and the keys and buttons held. The view fills the
// points once, so that the tools convert nothing of the message themselves.
struct ToolInput {
  POINT client{};
  POINT diagram{};
  int day = 0;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool left_held = false;    // the left button is down (during moves)
  bool others_held = false;  // any button but the left, or a modifier, is down
};

// Cursor resources of the tools; the view maps them to shapes.
namespace toolcursor {
constexpr int kArrow = 0;
constexpr int kAnnotation = 1205;
constexpr int kLinking = 1360;
constexpr int kMoving = 1361;
constexpr int kHand = 1474;  // also the move cursor of a bar
constexpr int kBarStartEdge = 1476;
constexpr int kBarFinishEdge = 1478;
constexpr int kRightMargin = 1489;
constexpr int kBand = 1491;
constexpr int kLegend = 1492;
constexpr int kTableColumn = 1494;
constexpr int kTitle = 1495;
constexpr int kSplitNode = 386;
// Over the selected annotations: a leader end, and the system's sizing and moving cursors.
constexpr int kLeaderEnd = 395;
constexpr int kSizeNWSE = 32642;
constexpr int kSizeNESW = 32643;
constexpr int kSizeWE = 32644;
constexpr int kSizeNS = 32645;
constexpr int kSizeAll = 32646;
// The handle cursor of a hit part, pressed or not.
int GetHandleCursor(int part, bool pressed);
}  // namespace toolcursor

// The tool a tool button or edit-state menu item selects; -1 for any other command.
int ToolOfCommand(int command);

// A release counts as a click when it lies within this many pixels of the press on both axes.
constexpr int kClickThreshold = 8;
bool WithinClick(POINT press, POINT release);

// The diagram point of a client point of the view.
POINT ToDoc(const IToolHost& view, POINT client);

// The diagram point of a message and what the document's hit test finds there.
struct PointHit {
  POINT diagram{};
  HitResult hit;
};
PointHit HitUnder(IToolHost& view, const ToolInput& in);

// Rows moved by a vertical drag of `d` diagram units at row pitch `pitch`: rounded to the
// nearest row, exact halves away from zero. A pitch below 1 counts as 1.
int RowsForDrag(int d, int pitch);

class CPertEdit {
 public:
  virtual ~CPertEdit() = default;
  CPertEdit(const CPertEdit&) = delete;
  CPertEdit& operator=(const CPertEdit&) = delete;

  EditTool id() const { return id_; }

  // The five mouse slots. The defaults are the base behaviour every tool shares; the right press
  // of every tool but the annotation state is the select tool's.
  virtual void OnLButtonDown(IToolHost& view, const ToolInput& in);
  virtual void OnLButtonDblClk(IToolHost& view, const ToolInput& in);
  virtual void OnLButtonUp(IToolHost& view, const ToolInput& in);
  virtual void OnMouseMove(IToolHost& view, const ToolInput& in);
  virtual void OnRButtonDown(IToolHost& view, const ToolInput& in);

  // The tool's life in a view. Activate: the tool became the view's current tool; Deactivate:
  // another tool takes its place. Neither does anything unless a tool needs it.
  virtual void Activate(IToolHost& view);
  virtual void Deactivate(IToolHost& view);
  // The gesture under way ends without making anything (Esc, the mouse lost, a switch to
  // another tool): the rubber band, the move outlines, a half-made link and the hold on the
  // mouse go, and a time drag ends where the mouse was last seen, as its release would. A tool
  // that keeps more of a gesture drops it too and then calls this one.
  virtual void Cancel(IToolHost& view);
  // Makes the add tool the view's current tool, the tool every view starts with; the same for
  // every tool.
  static void ResetTool(IToolHost& view);
  // Whether the tool sees the left button and the moves in a read-only plan (it only looks).
  virtual bool LooksOnly() const { return false; }
  // Whether a copy or paste made while the tool is current keeps the flow sections of the
  // works.
  virtual bool CopiesFlowSections() const { return false; }
  // Whether hovering over a node in the diagram shows the split-node cursor, with the keys of
  // the message.
  virtual bool SplitsNodeOnHover(const ToolInput& in) const {
    (void)in;
    return false;
  }
  // Whether a drag of the base behaviour shows the moving cursor, or the linking one with Ctrl.
  virtual bool ShowsMoveCursor() const { return false; }

  // ---- base behaviour, called by the tools after their own work ----
  // Press: a rubber band when the tool set no drag phase, the selection's outlines in a move
  // drag; captures the mouse.
  static void BasePress(IToolHost& view, const ToolInput& in);
  // Move: hover cursors, or the rubber band and the move outlines of a drag.
  void BaseMove(IToolHost& view, const ToolInput& in);
  // Release: the selection moved by whole rows, or the works in the band selected.
  static void BaseRelease(IToolHost& view, const ToolInput& in);
  // Double click: the selection emptied.
  static void BaseDblClk(IToolHost& view);

 protected:
  // Only the registry builds tools; it gives each its id.
  CPertEdit() = default;

 private:
  friend class CToolRegistry;
  EditTool id_ = EditTool::kSelect;
};

// A tool whose press is the select tool's press.
class CSelectPressEdit : public CPertEdit {
 public:
  void OnLButtonDown(IToolHost& view, const ToolInput& in) override;
};

// The fourteen tools, one per id from 0 to 13, built in id order.
class CToolRegistry {
 public:
  CToolRegistry();
  CToolRegistry(const CToolRegistry&) = delete;
  CToolRegistry& operator=(const CToolRegistry&) = delete;

  // The tool with the id, null when none has it.
  CPertEdit* FindById(int id) const;
  CPertEdit* Find(EditTool id) const { return FindById(static_cast<int>(id)); }
  int size() const { return static_cast<int>(tools_.size()); }

  // The program's registry, built on first use (at start, by the application).
  static CToolRegistry& Shared();

 private:
  // Builds the tools of the list in order; a tool's place in it is its id.
  template <class... Tools>
  void BuildInIdOrder();

  std::vector<std::unique_ptr<CPertEdit>> tools_;
};
