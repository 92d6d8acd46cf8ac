// The modify tool: a double click opens the property step of the work, group or region
// description under the point; Shift on a work's line drags the work through time. The add
// tool's double click on a work's middle comes here.
#pragma once

#include "views/tools/EditTool.h"

// The modify tool's double click, which the add and the adjust tool share: the property step of
// the work, group or region description under the point (annotations go to the annotation
// state's double click).
void EditItemUnder(IToolHost& view, const ToolInput& in);

class CModifyEdit : public CSelectPressEdit {
 public:
  void OnLButtonDown(IToolHost& view, const ToolInput& in) override;
  void OnLButtonDblClk(IToolHost& view, const ToolInput& in) override;
  void OnLButtonUp(IToolHost& view, const ToolInput& in) override;
  void OnMouseMove(IToolHost& view, const ToolInput& in) override;
  // A time drag of this tool ends with this tool's snapping.
  void Cancel(IToolHost& view) override;
};
