#include "app/frame/NetworkPane.h"

#include "app/frame/CommandIds.h"
#include "base/ShellServices.h"
#include "model/document/CommandState.h"

namespace {

constexpr int kZoomOut = 33030;  // "缩小网络图"
constexpr int kZoomIn = 33031;   // "放大网络图"

bool IsZoomPreset(int id) { return id >= CPertView::kFirstPreset && id <= CPertView::kCustomRatio; }

}  // namespace

bool CNetworkPane::OnCommand(int id) {
  if (OnEditCommand(id)) return true;  // undo and redo of this view's own lists
  if (id == kZoomIn || id == kZoomOut) {
    LogUsageEvent(id == kZoomIn ? QByteArrayLiteral("放大网络图") : QByteArrayLiteral("缩小网络图"),
                  QByteArray());
    ZoomStepAboutCentre(id == kZoomIn ? 1 : -1);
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
  state.enabled = true;
  state.checked = IsZoomPreset(id) && IsZoomChecked(id);
  return true;
}
