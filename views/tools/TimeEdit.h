// The time tool: Shift on a work's line drags its planned start through time.
#pragma once

#include "views/tools/EditTool.h"

class CTimeEdit : public CPertEdit {
 public:
  void OnLButtonDown(IToolHost& view, const ToolInput& in) override;
  void OnLButtonDblClk(IToolHost&, const ToolInput&) override {}
  void OnLButtonUp(IToolHost& view, const ToolInput& in) override;
  void OnMouseMove(IToolHost& view, const ToolInput& in) override;
};
