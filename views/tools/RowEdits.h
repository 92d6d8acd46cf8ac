// The thin tools of the registry: lead-in and lead-out (the select tool's press, the base
// release), the flow base section (checks the selected chain), the empty row (a double click
// opens or, with Shift, closes a row) and the view tool (a read-only look at a work).
#pragma once

#include "views/tools/EditTool.h"

class CImportEdit : public CSelectPressEdit {
 public:
  void OnLButtonDblClk(IToolHost&, const ToolInput&) override {}
};

class CExportEdit : public CSelectPressEdit {};

class CWaterEdit : public CSelectPressEdit {
 public:
  bool CopiesFlowSections() const override { return true; }
  void OnLButtonUp(IToolHost& view, const ToolInput& in) override;
};

class CSpaceLayerEdit : public CSelectPressEdit {
 public:
  void OnLButtonDblClk(IToolHost& view, const ToolInput& in) override;
};

class CWatchEdit : public CSelectPressEdit {
 public:
  bool LooksOnly() const override { return true; }
  // In a read-only plan the press selects but starts no move between rows: the tool only looks.
  void OnLButtonDown(IToolHost& view, const ToolInput& in) override;
  void OnLButtonDblClk(IToolHost& view, const ToolInput& in) override;
};
