#include "model/undo/EditDoor.h"

#include "base/Json.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/undo/UndoSeam.h"

namespace {

// The element's values as the plan file holds them: a work with its job members, resources and
// links, any other element as its own object.
JsonDocument StoredValues(const CPertWork& element) {
  JsonDocument values;
  values.SetObject();
  if (const auto* job = dynamic_cast<const CPertJob*>(&element))
    job->WriteJson(values, 0, values.GetAllocator());
  else
    element.WriteJson(values, values.GetAllocator());
  return values;
}

}  // namespace

bool CEditDoor::Apply(const std::function<bool()>& change) {
  Begin();
  const bool changed = change();
  End(changed);
  return changed;
}

bool CEditDoor::ApplyPropertyEdit(const CPertWork& element, const std::function<bool()>& step) {
  const JsonDocument before = StoredValues(element);
  return Apply([&] {
    if (!step()) return false;
    const JsonDocument after = StoredValues(element);
    return static_cast<const JsonValue&>(after) != static_cast<const JsonValue&>(before);
  });
}

void CEditDoor::Begin() {
  if (undo_) undo_->Push(doc_);
}

void CEditDoor::End(bool changed) {
  if (!changed) {
    if (undo_) undo_->DiscardLast();
    return;
  }
  doc_.SetModifiedFlag(true);
}
