// A cap on how far a process's address space may still grow, for death-test children that show
// a computation does not ask for memory in proportion to a huge number read from a plan.
#pragma once

#include <sys/resource.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace testsupport {

// Lets the calling process grow by at most `headroom` bytes beyond its present size (only the
// soft limit is lowered). False when the size cannot be read or the limit not set.
inline bool CapAddressSpaceGrowth(std::uint64_t headroom) {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmSize:") {
      std::uint64_t kilobytes = 0;
      if (!(status >> kilobytes)) return false;
      rlimit limit{};
      if (getrlimit(RLIMIT_AS, &limit) != 0) return false;
      const std::uint64_t cap = kilobytes * 1024 + headroom;
      if (limit.rlim_max != RLIM_INFINITY && cap > limit.rlim_max) return false;
      limit.rlim_cur = static_cast<rlim_t>(cap);
      return setrlimit(RLIMIT_AS, &limit) == 0;
    }
    std::getline(status, key);
  }
  return false;
}

}  // namespace testsupport
