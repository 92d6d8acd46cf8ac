// The group tool: a release with several works selected makes them one group; a double click on
// a grouped work opens the group's property step.
#pragma once

#include "views/tools/EditTool.h"

class CGroupEdit : public CSelectPressEdit {
 public:
  void OnLButtonDblClk(CPertView& view, const ToolInput& in) override;
  void OnLButtonUp(CPertView& view, const ToolInput& in) override;
};
