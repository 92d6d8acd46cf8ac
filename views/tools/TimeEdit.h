// The time tool: Shift on a work's line drags its planned start through time, whichever part
// of the line is pressed; the mouse keeps to the line, from its left end to a window's width
// beyond its right end, and the release snaps the planned start to whole days.
#pragma once

#include "views/tools/EditTool.h"

class CTimeEdit : public CPertEdit {
 public:
  void OnLButtonDown(IToolHost& view, const ToolInput& in) override;
  void OnLButtonDblClk(IToolHost&, const ToolInput&) override {}
  void OnLButtonUp(IToolHost& view, const ToolInput& in) override;
  void OnMouseMove(IToolHost& view, const ToolInput& in) override;
  // A time drag under way ends where the mouse was last seen, as its release would.
  void Cancel(IToolHost& view) override;
};
