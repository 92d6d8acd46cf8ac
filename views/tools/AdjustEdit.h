// The re-link tool: a press on a work end or line stretch arms the re-link, the release on
// another work end completes it. Its release also completes the add tool's re-link mode.
#pragma once

#include "views/tools/EditTool.h"

class CPertWork;

class CAdjustEdit : public CPertEdit {
 public:
  void OnLButtonDown(IToolHost& view, const ToolInput& in) override;
  void OnLButtonDblClk(IToolHost& view, const ToolInput& in) override;
  void OnLButtonUp(IToolHost& view, const ToolInput& in) override;
  void OnMouseMove(IToolHost& view, const ToolInput& in) override;
  // Also drops a re-link half dragged.
  void Cancel(IToolHost& view) override;
  // Hovering over a node shows the split-node cursor: a double click there splits it.
  bool SplitsNodeOnHover(const ToolInput&) const override { return true; }
};

// The adjust tool's release, which also completes the add tool's re-link mode: the release on
// another work end re-links the pressed end or line stretch.
void CompleteRelink(IToolHost& view, const ToolInput& in);

// Whether a milestone refuses the part of a re-link: its start-side parts when only its start
// end is free (end kind 0), its finish-side parts when only its finish end is free (1).
bool MilestoneRefuses(const CPertWork& work, int part);
