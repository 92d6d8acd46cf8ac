#include "base/CloudServers.h"

#include <array>

namespace {

CCloudServerAbstract* g_current = nullptr;
std::array<CCloudServerAbstract*, 3> g_descriptors{};

}  // namespace

namespace CloudServers {

CCloudServerAbstract* Current() { return g_current; }
void SetCurrent(CCloudServerAbstract* server) { g_current = server; }

CCloudServerAbstract* OfKind(int kind) {
  return kind >= 1 && kind <= 3 ? g_descriptors[static_cast<size_t>(kind - 1)] : nullptr;
}

void Install(int kind, CCloudServerAbstract* server) {
  if (kind < 1 || kind > 3) return;
  CCloudServerAbstract*& slot = g_descriptors[static_cast<size_t>(kind - 1)];
  if (!server && g_current == slot) g_current = nullptr;
  slot = server;
}

}  // namespace CloudServers
