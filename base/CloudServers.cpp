/*
 * Keeps the current server and one descriptor slot for each kind from 1 to 3 as plain file-level
 * pointers, without locking or ownership.
 */
#include "base/CloudServers.h"

#include <array>

namespace {

ICloudServer* g_current = nullptr;
std::array<ICloudServer*, 3> g_descriptors{};

}  // namespace

namespace CloudServers {

ICloudServer* Current() { return g_current; }
void SetCurrent(ICloudServer* server) { g_current = server; }

ICloudServer* OfKind(int kind) {
  return kind >= 1 && kind <= 3 ? g_descriptors[static_cast<size_t>(kind - 1)] : nullptr;
}

void Install(int kind, ICloudServer* server) {
  if (kind < 1 || kind > 3) return;
  ICloudServer*& slot = g_descriptors[static_cast<size_t>(kind - 1)];
  // Removing the descriptor that is current also clears the current server.
  if (!server && g_current == slot) g_current = nullptr;
  slot = server;
}

}  // namespace CloudServers
