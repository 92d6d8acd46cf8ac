// The exchange tool: two double clicks on two works swap their places in the network.
#pragma once

#include "views/tools/EditTool.h"

class CExchangeEdit : public CSelectPressEdit {
 public:
  void OnLButtonDblClk(IToolHost& view, const ToolInput& in) override;
  void OnMouseMove(IToolHost& view, const ToolInput& in) override;
  // Also forgets the works chosen so far.
  void Cancel(IToolHost& view) override;
};
