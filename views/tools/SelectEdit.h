// The pointer tool: a press selects a work or region description and starts moving it between
// rows, a press in empty space starts a rubber band, a double click edits the item under the
// point. Its right press serves every tool but the annotation state.
#pragma once

#include "views/tools/EditTool.h"

class CPertWork;

class CSelectEdit : public CPertEdit {
 public:
  void OnLButtonDown(IToolHost& view, const ToolInput& in) override;
  void OnLButtonDblClk(IToolHost& view, const ToolInput& in) override;
  void OnRButtonDown(IToolHost& view, const ToolInput& in) override;
  // Moving the selection shows the moving cursor (the linking one with Ctrl).
  bool ShowsMoveCursor() const override { return true; }

  // The property step of a work (or of its group when the progress switch shows group times),
  // through the edit door; schedules and lays out again when it changed something.
  static bool EditWork(IToolHost& view, CPertWork* work);
};

// The select tool's press and right press, which other tools share: the press selects and starts
// a move or a rubber band (annotations go to the annotation state's press); the right press
// edits the work or region description under the point.
void SelectToolPress(IToolHost& view, const ToolInput& in);
void SelectToolRightPress(IToolHost& view, const ToolInput& in);

// The item the document's work hit test found in the view: a region description for job type
// 7, else a work; null for none.
CPertWork* ItemAt(IToolHost& view, CPertDoc& doc, POINT diagram);
