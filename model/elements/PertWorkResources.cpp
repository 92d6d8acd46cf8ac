// The lines of a work's own resources (the counter's sub-materials after the eight fixed cost
// accounts) that its registration with the document's catalogue of resource kinds counts.
#include <memory>
#include <utility>

#include "model/elements/PertWork.h"
#include "model/resources/PertCount.h"
#include "model/resources/SourceCount.h"

void CPertWork::ForEachRegisteredLine(const std::function<void(const CPertSource&)>& visit) const {
  if (source_count == nullptr) return;
  const OwnerList<CPertSource>& own = std::as_const(source_count)->submat_array;
  for (size_t i = own.size(); i-- > CPertCount::kFirstOwnResource;) {
    if (own[i] == nullptr) continue;
    for (const CPertSource* sub : own[i]->sub_srcs)
      if (sub != nullptr) visit(*sub);
    visit(*own[i]);
  }
}

bool CPertWork::UsesResourceKind(const QString& code) const {
  bool uses = false;
  ForEachRegisteredLine([&](const CPertSource& line) { uses = uses || line.code == code; });
  return uses;
}
