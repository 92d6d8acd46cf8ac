// The delete tool: a double click deletes the vertical node line, region divider, group or work
// under the point after a confirmation.
#pragma once

#include "views/tools/EditTool.h"

class CDeleteEdit : public CSelectPressEdit {
 public:
  void OnLButtonDown(IToolHost& view, const ToolInput& in) override;
  void OnLButtonDblClk(IToolHost& view, const ToolInput& in) override;
  // Hovering over a node shows the split-node cursor: a double click there takes its line out.
  bool SplitsNodeOnHover(const ToolInput&) const override { return true; }
};
