// The network view as the document window's network pane: the view answers the window's edit
// commands (undo and redo, copy, cut, paste, clear, select all) and its zoom commands (the
// presets with their check marks, zoom in and out, the whole diagram).
#pragma once

#include "app/frame/CommandTarget.h"
#include "views/network/PertView.h"

class CNetworkPane : public CPertView, public CCommandTarget {
  Q_OBJECT

 public:
  using CPertView::CPertView;

  bool OnCommand(int id) override;
  bool OnUpdateCommand(int id, CommandState& state) override;
};
