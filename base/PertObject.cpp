// The registry of persistent classes: class name -> factory, in registration order.
#include <mutex>
#include <utility>

#include "base/PertObject.h"

namespace {

struct Registry {
  std::mutex mutex;
  std::vector<std::pair<std::string, SerialClasses::Factory>> entries;
};

// A function-local static is built on first use, so Register works even when called from another
// file's static initializer before this file's globals exist.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

namespace SerialClasses {

void Register(const std::string& name, Factory factory) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  // A name registered again gets the new factory but keeps its first place in Names.
  for (auto& e : r.entries) {
    if (e.first == name) {
      e.second = factory;
      return;
    }
  }
  r.entries.emplace_back(name, factory);
}

std::unique_ptr<CObject> Create(const std::string& name) {
  Factory factory = nullptr;
  {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Register keeps names unique, so at most one entry matches.
    for (const auto& e : r.entries)
      if (e.first == name) factory = e.second;
  }
  // The factory runs after the lock is released, so it may itself call Register or Create without
  // deadlocking on the non-recursive mutex.
  return factory ? factory() : nullptr;
}

bool IsRegistered(const std::string& name) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  for (const auto& e : r.entries)
    if (e.first == name) return true;
  return false;
}

std::vector<std::string> Names() {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  std::vector<std::string> names;
  for (const auto& e : r.entries) names.push_back(e.first);
  return names;
}

}  // namespace SerialClasses
