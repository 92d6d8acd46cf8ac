/*
 * Keeps a table from class names to factories, so a model object can be built from a stored class
 * name. The table is made on first use and filled once with the built-in classes under a call_once
 * guard. Register, Create, IsRegistered and Names all work on that one shared table. Lookups scan
 * it in order and take the first match. Register replaces the factory of a name already present
 * rather than adding a second entry, so each name appears only once.
 */
#include <mutex>
#include <utility>

#include "model/PertChart.h"
#include "model/PertContact.h"
#include "model/PertCount.h"
#include "model/PertDot.h"
#include "model/PertGroup.h"
#include "model/PertJob.h"
#include "model/PertJobType.h"
#include "model/PertObject.h"
#include "model/PertRefresh.h"
#include "model/PlanChange.h"
#include "model/PertScript.h"
#include "model/PertSource.h"
#include "model/PertTitle.h"
#include "model/SourceCount.h"
#include "model/SrcGraph.h"
#include "model/SrcKinds.h"

namespace {

// Entries keep their insertion order, and Names reports them in that order.
struct Registry {
  std::vector<std::pair<std::string, SerialClasses::Factory>> entries;
};

// The factory of every built-in class: returns a new default-constructed T and keeps no pointer to
// it.
template <typename T>
CObject* Make() {
  return new T();
}

// Every persistent class of the model, in the order the program registers them.
void RegisterBuiltins(Registry& r) {
  auto add = [&r](const char* name, SerialClasses::Factory f) { r.entries.emplace_back(name, f); };
  add("CPertCell", &Make<CPertCell>);
  add("CPertRefresh", &Make<CPertRefresh>);
  add("CPertDot", &Make<CPertDot>);
  add("CPertGroup", &Make<CPertGroup>);
  add("CPertJob", &Make<CPertJob>);
  add("CPertJobType", &Make<CPertJobType>);
  add("CPertTitle", &Make<CPertTitle>);
  add("CPertScript", &Make<CPertScript>);
  add("CPertSource", &Make<CPertSource>);
  add("CSrcMoney", &Make<CSrcMoney>);
  add("CSrcKind", &Make<CSrcKind>);
  add("CDefineSource", &Make<CDefineSource>);
  add("CPertCount", &Make<CPertCount>);
  add("CSrcGraph", &Make<CSrcGraph>);
  add("CPlanChange", &Make<CPlanChange>);
  add("CPertChart", &Make<CPertChart>);
  add("CPertContact", &Make<CPertContact>);
  add("CPertWork", &Make<CPertWork>);
  add("CSrcAccount", &Make<CSrcAccount>);
  add("CSourceCount", &Make<CSourceCount>);
  add("CSrcEquipment", &Make<CSrcEquipment>);
  add("CSrcMaterial", &Make<CSrcMaterial>);
  add("CSrcWorker", &Make<CSrcWorker>);
}

// The first caller, from any thread, fills the table; later callers get the same filled table.
Registry& TheRegistry() {
  static Registry registry;
  static std::once_flag once;
  std::call_once(once, [] { RegisterBuiltins(registry); });
  return registry;
}

}  // namespace

namespace SerialClasses {

// A known name keeps its position and gets the new factory; registering CPertJob again, for
// example, changes what Create("CPertJob") builds.
void Register(const std::string& name, Factory factory) {
  Registry& r = TheRegistry();
  for (auto& e : r.entries) {
    if (e.first == name) {
      e.second = factory;
      return;
    }
  }
  r.entries.emplace_back(name, factory);
}

// An unknown name yields nullptr.
CObject* Create(const std::string& name) {
  for (const auto& e : TheRegistry().entries)
    if (e.first == name) return e.second();
  return nullptr;
}

bool IsRegistered(const std::string& name) {
  for (const auto& e : TheRegistry().entries)
    if (e.first == name) return true;
  return false;
}

// Built-in names come first, then added names in the order they were registered.
std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (const auto& e : TheRegistry().entries) names.push_back(e.first);
  return names;
}

}  // namespace SerialClasses
