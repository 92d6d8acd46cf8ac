/*
 * Registers the model's persistent classes with SerialClasses under their stored names, each with
 * a factory that default-constructs the class and hands it back as a CObject. std::call_once lets
 * only the first completed RegisterModelClasses call do the registering, even when several threads
 * call it at once.
 */
#include <mutex>

#include "base/PertObject.h"
#include "model/document/SerialClasses.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertJobType.h"
#include "model/elements/PertRefresh.h"
#include "model/elements/PertScript.h"
#include "model/elements/PertTitle.h"
#include "model/elements/PertUndo.h"
#include "model/elements/PlanChange.h"
#include "model/resources/PertChart.h"
#include "model/resources/PertContact.h"
#include "model/resources/PertCount.h"
#include "model/resources/PertSource.h"
#include "model/resources/SourceCount.h"
#include "model/resources/SrcGraph.h"
#include "model/resources/SrcKinds.h"

namespace {

// T must be default-constructible and convertible to CObject. The caller owns the new object.
template <typename T>
std::unique_ptr<CObject> Make() {
  return std::make_unique<T>();
}

// Every persistent class of the model, in the order the program registers them.
void RegisterBuiltins() {
  // The stored names given here are the class names exactly as written, so the archive reader's
  // names must match them.
  const auto add = [](const char* name, SerialClasses::Factory f) {
    SerialClasses::Register(name, f);
  };
  add("CPertCell", &Make<CPertCell>);
  add("CPertRefresh", &Make<CPertRefresh>);
  add("CPertDot", &Make<CPertDot>);
  add("CPertGroup", &Make<CPertGroup>);
  add("CPertJob", &Make<CPertJob>);
  add("CPertJobType", &Make<CPertJobType>);
  add("CPertTitle", &Make<CPertTitle>);
  add("CPertScript", &Make<CPertScript>);
  add("CPertUndo", &Make<CPertUndo>);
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

}  // namespace

void RegisterModelClasses() {
  static std::once_flag once;
  // If RegisterBuiltins throws, call_once leaves the flag unset, so a later call runs it again.
  std::call_once(once, RegisterBuiltins);
}
