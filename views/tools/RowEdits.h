// The thin tools of the registry: lead-in and lead-out (the select tool's press, the base
// release), the flow base section (checks the selected chain), the empty row (a double click
// opens or, with Shift, closes a row) and the view tool (a read-only look at a work).
#pragma once

#include "views/tools/EditTool.h"

// A tool whose press is the select tool's press.
class CSelectPressEdit : public CPertEdit {
 public:
  explicit CSelectPressEdit(EditTool id) : CPertEdit(id) {}
  void OnLButtonDown(CPertView& view, const ToolInput& in) override;
};

class CImportEdit : public CSelectPressEdit {
 public:
  CImportEdit() : CSelectPressEdit(EditTool::kImport) {}
  void OnLButtonDblClk(CPertView&, const ToolInput&) override {}
};

class CExportEdit : public CSelectPressEdit {
 public:
  CExportEdit() : CSelectPressEdit(EditTool::kExport) {}
};

class CWaterEdit : public CSelectPressEdit {
 public:
  CWaterEdit() : CSelectPressEdit(EditTool::kFlowSection) {}
  void OnLButtonUp(CPertView& view, const ToolInput& in) override;
};

class CSpaceLayerEdit : public CSelectPressEdit {
 public:
  CSpaceLayerEdit() : CSelectPressEdit(EditTool::kSpaceLayer) {}
  void OnLButtonDblClk(CPertView& view, const ToolInput& in) override;
};

class CWatchEdit : public CSelectPressEdit {
 public:
  CWatchEdit() : CSelectPressEdit(EditTool::kWatch) {}
  void OnLButtonDblClk(CPertView& view, const ToolInput& in) override;
};
