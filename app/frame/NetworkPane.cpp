/*
 * Answers the network pane's commands and their states: edit commands first, then zoom in, zoom
 * out, fit to window and the zoom presets. Any other id returns false so that other targets may
 * handle it.
 */
#include "app/frame/NetworkPane.h"

#include "app/frame/CommandIds.h"
#include "model/document/CommandState.h"

namespace {

constexpr int kZoomOut = 33030;  // "缩小网络图"
constexpr int kZoomIn = 33031;   // "放大网络图"

bool IsZoomPreset(int id) { return id >= CPertView::kFirstPreset && id <= CPertView::kCustomRatio; }

}  // namespace

bool CNetworkPane::OnCommand(int id) {
  if (OnEditCommand(id)) return true;  // undo and redo of this view's own lists
  if (id == kZoomIn || id == kZoomOut) {
    if (id == kZoomIn)
      OnZoomIn();
    else
      OnZoomOut();
    return true;
  }
  if (id == cmd::kFitToWindow) {
    FitToWindow();
    return true;
  }
  if (IsZoomPreset(id)) {
    OnZoomRatio(id);
    return true;
  }
  return false;
}

bool CNetworkPane::OnUpdateCommand(int id, CommandState& state) {
  if (UpdateEditCommand(id, state)) return true;
  if (id != kZoomIn && id != kZoomOut && id != cmd::kFitToWindow && !IsZoomPreset(id)) return false;
  if (IsZoomPreset(id)) {
    OnUpdateZoomRatio(id, state);
    return true;
  }
  // Zoom in, zoom out and fit to window are always enabled and never checked; only the presets get
  // a check mark, from OnUpdateZoomRatio.
  state.enabled = true;
  state.checked = false;
  return true;
}
