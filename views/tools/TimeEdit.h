// The time tool: Shift on a work's line drags its planned start through time.
#pragma once

#include "views/tools/EditTool.h"

class CTimeEdit : public CPertEdit {
 public:
  void OnLButtonDown(CPertView& view, const ToolInput& in) override;
  void OnLButtonDblClk(CPertView&, const ToolInput&) override {}
  void OnLButtonUp(CPertView& view, const ToolInput& in) override;
  void OnMouseMove(CPertView& view, const ToolInput& in) override;
};
