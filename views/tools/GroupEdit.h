// The group tool: a release with several works selected makes them one group; a double click on
// a grouped work opens the group's property step.
#pragma once

#include "views/tools/EditTool.h"

// The group tool's double click, which the add tool shares on an inner group end: the property
// step of the group of the work under the point.
void EditGroupUnder(IToolHost& view, const ToolInput& in);

class CGroupEdit : public CSelectPressEdit {
 public:
  void OnLButtonDblClk(IToolHost& view, const ToolInput& in) override;
  void OnLButtonUp(IToolHost& view, const ToolInput& in) override;
};
