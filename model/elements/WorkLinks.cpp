/*
 * Indexes every work once by its start node and by its end node, then answers link queries by
 * binary search in those sorted arrays. Each query takes a fresh stamp and marks visited works in
 * `seen_` instead of clearing it. Virtual and hung works are queued in `pending_` so that their
 * own far nodes are searched in turn. This scratch state is shared by every call on one object.
 */
#include "model/elements/WorkLinks.h"

#include <algorithm>
#include <climits>

#include "model/elements/PertJob.h"
#include "model/elements/PlanContext.h"
#include "model/settings/Kinds.h"

// `seen_` spans the whole list, placeholder included, so any entry index can mark it.
WorkLinks::WorkLinks(const CPlanContext* doc) : doc_(doc), seen_(doc ? doc->tasks.size() : 0, 0) {
  if (!doc) return;
  ids_.reserve(doc->tasks.size());
  // Mirrors the list slot for slot, with 0 for an empty slot.
  for (const CPertJob* w : doc->tasks) ids_.push_back(w ? w->id : 0);
  starting_.reserve(doc->tasks.size());
  ending_.reserve(doc->tasks.size());
  for (size_t i = 1; i < doc->tasks.size(); ++i) {
    const CPertJob* w = doc->tasks[i];
    if (!w) continue;
    const WorkKind kind = KindOf(w->job_type);
    // Example: a virtual work at index 5 becomes 11, which decodes as 11 / 2 = 5 and 11 % 2 = 1,
    // meaning pass through.
    const int entry =
        Entry(static_cast<int>(i), kind == WorkKind::kVirtual || kind == WorkKind::kHung);
    starting_.emplace_back(w->pert_predot, entry);
    ending_.emplace_back(w->pert_postdot, entry);
  }
  std::sort(starting_.begin(), starting_.end());
  std::sort(ending_.begin(), ending_.end());
}

void WorkLinks::CollectAt(int node, bool backwards, std::vector<int>& found) const {
  const NodeEntries& byNode = backwards ? ending_ : starting_;
  // Pairing the node with `INT_MIN` lands on that node's first entry.
  for (auto it = std::lower_bound(byNode.begin(), byNode.end(), std::pair(node, INT_MIN));
       it != byNode.end() && it->first == node; ++it) {
    const int entry = it->second;
    const int i = entry / 2;
    // A work already met in this query is skipped, which stops loops and duplicates.
    if (seen_[static_cast<size_t>(i)] == stamp_) continue;
    seen_[static_cast<size_t>(i)] = stamp_;
    (entry % 2 != 0 ? pending_ : found).push_back(i);
  }
}

int WorkLinks::IdAt(int index) const { return ids_[static_cast<size_t>(index)]; }

std::vector<int> WorkLinks::Linked(const CPertWork& work, bool backwards) const {
  std::vector<int> found;
  Linked(work, backwards, found);
  return found;
}

void WorkLinks::Linked(const CPertWork& work, bool backwards, std::vector<int>& found) const {
  found.clear();
  if (!doc_) return;
  if (++stamp_ == 0) {  // the stamps wrapped: start them afresh
    std::fill(seen_.begin(), seen_.end(), 0);
    stamp_ = 1;
  }
  pending_.clear();
  CollectAt(backwards ? work.pert_predot : work.pert_postdot, backwards, found);
  while (!pending_.empty()) {
    // Only works taken from non-null slots are queued, so `through` is never null.
    const CPertJob* through = doc_->tasks[static_cast<size_t>(pending_.back())];
    pending_.pop_back();
    CollectAt(backwards ? through->pert_predot : through->pert_postdot, backwards, found);
  }
  std::sort(found.begin(), found.end());
}
