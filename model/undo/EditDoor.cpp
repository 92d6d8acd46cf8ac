#include "model/undo/EditDoor.h"

#include "base/Json.h"
#include "base/StepTimes.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/undo/UndoSeam.h"

namespace {

// Holds the document's notices for the length of a change, and lets them go again should the
// change leave by an exception.
class NoticeHold {
 public:
  explicit NoticeHold(CDocument& doc) : doc_(doc) { doc_.HoldNotices(); }
  ~NoticeHold() {
    if (!released_) doc_.ReleaseNotices();
  }
  NoticeHold(const NoticeHold&) = delete;
  NoticeHold& operator=(const NoticeHold&) = delete;
  CDocument::HeldNotices Release() {
    released_ = true;
    return doc_.ReleaseNotices();
  }

 private:
  CDocument& doc_;
  bool released_ = false;
};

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
  CDocument::HeldNotices held;
  bool changed = false;
  {
    NoticeHold hold(doc_);
    const StepTimer timer(steptimes::Step::kChange);
    changed = change();
    held = hold.Release();
  }
  if (changed) {
    doc_.SetModifiedFlag(true);
    doc_.UpdateAllViews(held.update ? held.sender : nullptr, held.update ? held.hint : 0);
    return true;
  }
  if (undo_) undo_->DiscardLast();
  if (held.modified) doc_.SetModifiedFlag(true);
  if (held.update) doc_.UpdateAllViews(held.sender, held.hint);
  return false;
}

bool CEditDoor::ApplyPropertyEdit(const CPertWork& element, const std::function<bool()>& step,
                                  const std::function<void()>& after) {
  const JsonDocument before = StoredValues(element);
  return Apply([&] {
    if (!step()) return false;
    const JsonDocument values = StoredValues(element);
    if (static_cast<const JsonValue&>(values) == static_cast<const JsonValue&>(before))
      return false;
    if (after) after();
    return true;
  });
}

void CEditDoor::Begin() {
  const StepTimer timer(steptimes::Step::kSnapshot);
  if (undo_) undo_->Push(doc_);
}

void CEditDoor::End(bool changed) {
  if (!changed) {
    if (undo_) undo_->DiscardLast();
    return;
  }
  doc_.SetModifiedFlag(true);
  doc_.UpdateAllViews(nullptr, 0);
}
