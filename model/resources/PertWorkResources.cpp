// A work's registrations with the document's catalogue of resource kinds: its own resources (the
// counter's sub-materials after the eight fixed cost accounts) are registered when the work
// enters a document by a paste and released when it leaves by a deletion.
#include <memory>
#include <utility>

#include "model/document/PertDoc.h"
#include "model/elements/PertWork.h"
#include "model/resources/PertCount.h"
#include "model/resources/SourceCount.h"

void CPertWork::RegisterOwnResources() {
  if (doc == nullptr || source_count == nullptr) return;
  const OwnerList<CPertSource>& own = std::as_const(source_count)->submat_array;
  for (size_t i = own.size(); i-- > CPertCount::kFirstOwnResource;) {
    if (own[i] == nullptr) continue;
    auto copy = std::make_unique<CPertSource>(doc);
    copy->CopyFrom(*own[i]);
    doc->AddResourceKind(std::move(copy));
  }
}

void CPertWork::ReleaseOwnResources() {
  if (doc == nullptr || source_count == nullptr) return;
  const OwnerList<CPertSource>& own = std::as_const(source_count)->submat_array;
  for (size_t i = CPertCount::kFirstOwnResource; i < own.size(); ++i)
    if (own[i] != nullptr) doc->RemoveResourceKind(*own[i]);
}

void CPertWork::DeleteSubResources() {
  if (source_count == nullptr) return;
  OwnerList<CPertSource>& own = source_count->submat_array;
  while (own.size() > static_cast<size_t>(CPertCount::kFirstOwnResource)) {
    const std::unique_ptr<CPertSource> line = own.Release(own.size() - 1);
    if (doc != nullptr && line != nullptr) doc->RemoveResourceKind(*line);
  }
}

void CPertWork::ForEachRegisteredLine(
    const std::function<void(const CPertSource&)>& visit) const {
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
