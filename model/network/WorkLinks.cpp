/*
 * Finds the works linked to a work through the network's nodes, forward from its end node or
 * backward from its start node. The constructor indexes every work after entry 0 by its start node
 * and by its end node. Linked collects the works at the node, and walks through works of the
 * virtual or hung kinds to their far node instead of returning them. A per-call stamp in seen_
 * marks each work once.
 */
#include "model/network/WorkLinks.h"

#include <algorithm>

#include "model/document/PertDoc.h"
#include "model/elements/Kinds.h"
#include "model/elements/PertJob.h"

WorkLinks::WorkLinks(const CPertDoc* doc) : doc_(doc), seen_(doc ? doc->tasks.size() : 0, 0) {
  if (!doc) return;
  for (size_t i = 1; i < doc->tasks.size(); ++i) {
    const CPertJob* w = doc->tasks[i];
    if (!w) continue;
    starting_[w->pert_predot].push_back(static_cast<int>(i));
    ending_[w->pert_postdot].push_back(static_cast<int>(i));
  }
}

void WorkLinks::CollectAt(int node, bool backwards, std::vector<int>& found,
                          std::vector<int>& pending) const {
  const auto& byNode = backwards ? ending_ : starting_;
  const auto it = byNode.find(node);
  if (it == byNode.end()) return;
  for (int i : it->second) {
    // A work stamped in this call was already found or queued, so loops of virtual or hung works
    // end instead of repeating.
    if (seen_[static_cast<size_t>(i)] == stamp_) continue;
    seen_[static_cast<size_t>(i)] = stamp_;
    const WorkKind kind = KindOf(doc_->tasks[static_cast<size_t>(i)]->job_type);
    if (kind == WorkKind::kVirtual || kind == WorkKind::kHung) {
      pending.push_back(i);
    } else {
      found.push_back(i);
    }
  }
}

int WorkLinks::IdAt(int index) const { return doc_->tasks[static_cast<size_t>(index)]->id; }

std::vector<int> WorkLinks::Linked(const CPertWork& work, bool backwards) const {
  if (!doc_) return {};
  if (++stamp_ == 0) {  // the stamps wrapped: start them afresh
    std::fill(seen_.begin(), seen_.end(), 0);
    stamp_ = 1;
  }
  std::vector<int> found;
  std::vector<int> pending;
  CollectAt(backwards ? work.pert_predot : work.pert_postdot, backwards, found, pending);
  while (!pending.empty()) {
    const CPertJob* through = doc_->tasks[static_cast<size_t>(pending.back())];
    pending.pop_back();
    CollectAt(backwards ? through->pert_predot : through->pert_postdot, backwards, found, pending);
  }
  // The result holds indexes into the works list in ascending order, not the works' ids.
  std::sort(found.begin(), found.end());
  return found;
}
