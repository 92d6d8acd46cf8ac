// The frames report each user command to the usage-event hook through here, so that a test can
// watch which commands reported themselves.
#pragma once

#include <QByteArray>
#include <functional>

namespace usage {

// Reports the action with an empty options text.
void Log(const QByteArray& action);

// Installs a watcher that sees every reported action (null removes it).
void SetWatcher(std::function<void(const QByteArray&)> watcher);

}  // namespace usage
