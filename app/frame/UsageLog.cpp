/*
 * Hands each reported action to the watcher, when one is installed, and then to the usage-event
 * hook; one function-local static holds the watcher.
 */
#include "app/frame/UsageLog.h"

#include "base/ShellServices.h"

namespace usage {
namespace {

// The watcher lives in a function-local static, so Log and SetWatcher share one slot that is made
// the first time either of them runs.
std::function<void(const QByteArray&)>& Watcher() {
  static std::function<void(const QByteArray&)> watcher;
  return watcher;
}

}  // namespace

void Log(const QByteArray& action) {
  if (Watcher()) Watcher()(action);
  LogUsageEvent(action, QByteArray());
}

void SetWatcher(std::function<void(const QByteArray&)> watcher) { Watcher() = std::move(watcher); }

}  // namespace usage
