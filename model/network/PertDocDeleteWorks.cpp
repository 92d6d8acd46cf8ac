// Deleting many works at once (the clear command over a selection): the plan comes out exactly
// as deleting the works one by one in ascending id order with CPertDoc::DeleteWork leaves it,
// with the same merged and dropped nodes, node numbers, node objects, order of the works list,
// virtual works gone and groups.
//
// One deletion rewrites node numbers across the whole list and ends with the topological
// numbering of every node, so a thousand deletions from a large plan repeat a thousand passes
// over it. Here the works list and the node counts are kept in plain arrays for the whole run
// and written back to the plan once. The numbering is run (on the arrays, by the same walk as
// the document's own) only where it can change a number: after a deletion that leaves the walk
// of the numbering before it as it was (the deleted work did not give its end node its number,
// or took a node and its only work whole, or merged its end node into its start node where the
// walk goes on the same way) the numbers already are the walk's result; after one that gave its
// end node its number, the walk is taken up where the deletion changes it and left where it
// comes back to its last course (network::ResumeNumberingWalk). Once every work left is one to
// delete, the rest goes at once: nothing of the network is left to number.
#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/document/DocView.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertGroupShow.h"
#include "model/elements/PertJob.h"
#include "model/network/NetworkLists.h"
#include "model/network/NumberingWalk.h"
#include "model/settings/Kinds.h"

namespace {

bool IsVirtual(const CPertJob* work) { return KindOf(work->job_type) == WorkKind::kVirtual; }

class WorkDeletion {
 public:
  explicit WorkDeletion(CPertDoc& doc) : doc_(doc) {}

  // Takes the plan into the arrays; false for a network the arrays do not mirror (a work
  // missing from the list, or with a node outside the node list or at both ends the same
  // node: only a damaged file has one), which is then deleted one work at a time.
  bool Load(const std::vector<CPertJob*>& doomed);
  // Deletes the works in the order given, as CPertDoc::DeleteWork(index, false) each.
  void Run(const std::vector<CPertJob*>& doomed);
  // The virtual works that only repeat a link, then those beside another path, deleted as
  // the clean-up after a foreign load deletes them one by one (RemoveDuplicateGroups).
  // True when a work was deleted.
  bool RemoveRepeatingVirtuals();
  // Writes the works list and the node numbers back to the plan.
  void Finish();

 private:
  int Works() const { return static_cast<int>(work_.size()); }
  int Nodes() const { return static_cast<int>(doc_.dots.size()); }
  // The work's place in the list, looked for outward from where it was last seen.
  int IndexOf(const CPertJob* work);
  // Whether a virtual work may be left without a real work on its open side: a node without
  // incoming works whose works are all virtual, or one without outgoing works entered only by
  // virtual works. Looked for over every node only while one may be there (`openMaybe_`).
  bool AnyOpenVirtualNode();
  bool IsOpenVirtualNode(int node) const;
  // After a deletion took works from nodes: whether they are open or left without works now.
  void NoteChangedNode(int node);
  // CPertDoc::DeleteWork(index, merge) on the arrays; false when a merge cannot be made and
  // nothing is deleted.
  bool Step(int index, bool mergeMode = false);
  int CountPaths(int from, int to);
  void DropNumber(int above, int skip);
  void RemoveAt(int index);
  // The work at `index` taken out of its end node's chain of incoming works.
  void Unlink(int index);
  // The incoming works of node `from` joined to those of node `to`.
  void JoinIncoming(int to, int from);
  void LeaveShowsAndGroup(CPertJob* work);
  void Forget(CPertJob* work);
  bool GroupByStartNode(int node, bool* moved = nullptr);
  void Walk();
  bool ResumeWalk(const network::WalkChange& change);
  void Compact();
  void DeleteEverything();

  CPertDoc& doc_;
  // The works list (entry 0 the project row) with each entry's start and end node, place in
  // the plan's own list, and whether it gave its end node its number in the last walk.
  std::vector<CPertJob*> work_;
  std::vector<int> from_, to_, place_;
  std::vector<char> numbersEnd_, virtual_;
  // The works by node (network::NodeWorks, whose counts of incoming and outgoing works by node
  // number are in_ and out_), kept up to date across deletions while `indexValid_`; and by node
  // number, the incoming and outgoing works that are not virtual.
  network::NodeWorks index_, spare_;
  std::vector<int>& in_ = index_.inCount;
  std::vector<int>& out_ = index_.outCount;
  std::vector<int> realIn_, realOut_;
  bool indexValid_ = false;
  // The node numbers and the order of the list are the numbering walk's result for the network
  // as it stands (so that a deletion that leaves the walk alone needs none).
  bool walkValid_ = false;
  // Whether a node may be open (AnyOpenVirtualNode) or without works (Compact): a node changes
  // only when a deletion takes works from it, so after a look over every node that found none
  // only those nodes are looked at.
  bool openMaybe_ = true;
  bool unusedMaybe_ = true;
  // The works of every start node stand together in the list (so it stays while works only
  // leave it).
  bool grouped_ = false;
  std::unordered_map<const CPertJob*, int> seenAt_;
  std::vector<CPertJob*> gone_;
  std::unordered_set<const CPertJob*> pending_;
  std::unordered_set<const CPertWork*> shown_;
  // The outgoing works of every node in list order (node `k`'s from outStart_[k] to
  // outStart_[k + 1] in outWorks_), built again after a deletion when a path count needs them;
  // and the room of the path count.
  bool adjacencyValid_ = false;
  std::vector<int> outStart_, outWorks_;
  std::vector<int> memo_, memoStamp_;
  int stamp_ = 0;
  // The numbering's room, kept from one numbering to the next.
  network::NumberingWalk walk_;
};

bool WorkDeletion::Load(const std::vector<CPertJob*>& doomed) {
  network::FillNodeGaps(doc_);
  const int nodes = Nodes();
  const size_t works = doc_.tasks.size();
  if (works < 1 || !doc_.tasks[0]) return false;
  work_.assign(works, nullptr);
  from_.assign(works, 0);
  to_.assign(works, 0);
  place_.resize(works);
  std::iota(place_.begin(), place_.end(), 0);
  numbersEnd_.assign(works, 0);
  virtual_.assign(works, 0);
  in_.assign(static_cast<size_t>(nodes), 0);
  out_ = realIn_ = realOut_ = in_;
  work_[0] = doc_.tasks[0];
  from_[0] = doc_.tasks[0]->pert_predot;
  for (size_t i = 1; i < works; ++i) {
    CPertJob* work = doc_.tasks[i];
    if (!work || work->pert_predot < 1 || work->pert_predot >= nodes || work->pert_postdot < 1 ||
        work->pert_postdot >= nodes || work->pert_predot == work->pert_postdot)
      return false;
    work_[i] = work;
    from_[i] = work->pert_predot;
    to_[i] = work->pert_postdot;
    ++out_[static_cast<size_t>(from_[i])];
    ++in_[static_cast<size_t>(to_[i])];
    virtual_[i] = IsVirtual(work) ? 1 : 0;
    if (!virtual_[i]) {
      ++realOut_[static_cast<size_t>(from_[i])];
      ++realIn_[static_cast<size_t>(to_[i])];
    }
  }
  for (const CPertJob* work : doomed) pending_.insert(work);
  seenAt_.reserve(doomed.size());
  for (size_t i = 1; i < works; ++i)
    if (pending_.count(work_[i])) seenAt_.emplace(work_[i], static_cast<int>(i));
  for (const CPertGroupShow* show : doc_.group_shows)
    if (show)
      for (const CPertWork* work : show->works) shown_.insert(work);
  return true;
}

int WorkDeletion::IndexOf(const CPertJob* work) {
  // The list only shifts a little between two deletions, most often down by those deleted.
  const auto seen = seenAt_.find(work);
  const int n = Works();
  const int hint = seen == seenAt_.end() ? 1 : std::clamp(seen->second, 1, std::max(1, n - 1));
  for (int d = 0; hint - d >= 1 || hint + d < n; ++d) {
    for (const int i : {hint - d, hint + d}) {
      if (i < 1 || i >= n || work_[static_cast<size_t>(i)] != work) continue;
      if (seen != seenAt_.end()) seen->second = i;
      return i;
    }
  }
  return -1;
}

bool WorkDeletion::IsOpenVirtualNode(int node) const {
  const auto K = static_cast<size_t>(node);
  return (in_[K] == 0 && realOut_[K] == 0 && out_[K] > 0) ||
         (out_[K] == 0 && realIn_[K] == 0 && in_[K] > 0);
}

bool WorkDeletion::AnyOpenVirtualNode() {
  if (!openMaybe_) return false;
  for (int k = 1; k < Nodes(); ++k)
    if (IsOpenVirtualNode(k)) return true;
  openMaybe_ = false;
  return false;
}

void WorkDeletion::NoteChangedNode(int node) {
  if (IsOpenVirtualNode(node)) openMaybe_ = true;
  const auto K = static_cast<size_t>(node);
  if (in_[K] == 0 && out_[K] == 0) unusedMaybe_ = true;
}

// Every node number above `above` goes down by one in every work but the one at `skip`, and the
// last node object leaves the list.
void WorkDeletion::DropNumber(int above, int skip) {
  const int skipFrom = from_[static_cast<size_t>(skip)];
  const int skipTo = to_[static_cast<size_t>(skip)];
  for (int i = 1; i < Works(); ++i) {
    int& from = from_[static_cast<size_t>(i)];
    int& to = to_[static_cast<size_t>(i)];
    from -= from > above ? 1 : 0;
    to -= to > above ? 1 : 0;
  }
  from_[static_cast<size_t>(skip)] = skipFrom;
  to_[static_cast<size_t>(skip)] = skipTo;
  for (std::vector<int>* counts : {&in_, &out_, &realIn_, &realOut_})
    counts->erase(counts->begin() + above);
  if (indexValid_)
    for (std::vector<int>* byNode : {&index_.runFirst, &index_.inHead})
      byNode->erase(byNode->begin() + above);
  doc_.DeleteNodeAt(Nodes() - 1);
}

void WorkDeletion::Unlink(int index) {
  if (!indexValid_) return;
  int* link = &index_.inHead[static_cast<size_t>(to_[static_cast<size_t>(index)])];
  while (*link >= 0 && *link != index) link = &index_.inNext[static_cast<size_t>(*link)];
  if (*link == index) *link = index_.inNext[static_cast<size_t>(index)];
}

void WorkDeletion::JoinIncoming(int to, int from) {
  if (!indexValid_) return;
  int& head = index_.inHead[static_cast<size_t>(from)];
  if (head < 0) return;
  int tail = head;
  while (index_.inNext[static_cast<size_t>(tail)] >= 0)
    tail = index_.inNext[static_cast<size_t>(tail)];
  index_.inNext[static_cast<size_t>(tail)] = index_.inHead[static_cast<size_t>(to)];
  index_.inHead[static_cast<size_t>(to)] = head;
  head = -1;
}

void WorkDeletion::RemoveAt(int index) {
  const auto at = static_cast<std::ptrdiff_t>(index);
  if (indexValid_) {
    // Every list index past the work's goes down by one; a node whose run began at the work
    // begins where the next one slides in.
    index_.inNext.erase(index_.inNext.begin() + at);
    for (std::vector<int>* indexes : {&index_.inNext, &index_.inHead, &index_.runFirst})
      for (int& i : *indexes) i -= i > index ? 1 : 0;
  }
  work_.erase(work_.begin() + at);
  from_.erase(from_.begin() + at);
  to_.erase(to_.begin() + at);
  place_.erase(place_.begin() + at);
  numbersEnd_.erase(numbersEnd_.begin() + at);
  virtual_.erase(virtual_.begin() + at);
}

void WorkDeletion::LeaveShowsAndGroup(CPertJob* work) {
  doc_.ReleaseOwnResources(*work);
  if (shown_.count(work))
    for (CPertGroupShow* show : doc_.group_shows)
      if (show)
        show->works.erase(std::remove(show->works.begin(), show->works.end(), work),
                          show->works.end());
  work->group_show = nullptr;
  CPertGroup* group = work->group;
  if (!group) return;
  group->members.erase(std::remove(group->members.begin(), group->members.end(), work),
                       group->members.end());
  work->group = nullptr;
  if (group->first_member == work) group->first_member = nullptr;
  if (group->last_member == work) group->last_member = nullptr;
  if (group->members.empty()) {
    doc_.RemoveGroup(group);
    return;
  }
  // The group's ends follow its members' node numbers as they stand now.
  for (CPertWork* member : group->members) {
    const int at = IndexOf(static_cast<CPertJob*>(member));
    if (at < 1) continue;
    member->pert_predot = from_[static_cast<size_t>(at)];
    member->pert_postdot = to_[static_cast<size_t>(at)];
  }
  group->UpdateEnds();
}

void WorkDeletion::Forget(CPertJob* work) {
  for (IDocView* view : doc_.Views())
    if (view) view->RemoveFromSelection(work);
  if (doc_.CurrentWork() == work) doc_.SetCurrentWork(nullptr);
  pending_.erase(work);
  gone_.push_back(work);
}

bool WorkDeletion::Step(int index, bool mergeMode) {
  CPertJob* work = work_[static_cast<size_t>(index)];
  const int s = from_[static_cast<size_t>(index)];
  const int e = to_[static_cast<size_t>(index)];
  const auto S = static_cast<size_t>(s);
  const auto E = static_cast<size_t>(e);
  const bool real = !IsVirtual(work);
  bool valid = walkValid_;
  const bool wasGrouped = grouped_;
  // A merge leaves the walk as it was when the start node then takes, in place of the work,
  // the end node's works in their order: the works the walk would go on to.
  std::vector<CPertJob*> mergedOrder;
  bool mergeAwaited = false;

  const bool alone = in_[S] == 0 && out_[S] == 1 && out_[E] == 0 && in_[E] == 1;
  // Asked to merge, the work's end node joins its start node when the work is the only path
  // between them; when it is not, nothing is deleted.
  const bool merge = !alone && ((mergeMode && CountPaths(s, e) == 1) || in_[E] == 1);
  if (mergeMode && !alone && !merge) return false;
  adjacencyValid_ = false;
  // (Only for an end node the work alone enters: other works entering it would now enter the
  // start node, which the walk may number otherwise.)
  if (valid && merge && in_[E] == 1) {
    for (int i = 1; i < Works(); ++i)
      if (from_[static_cast<size_t>(i)] == s && i != index)
        mergedOrder.push_back(work_[static_cast<size_t>(i)]);
    // s's works are one run while the walk is valid; e's works go where the work stood.
    std::ptrdiff_t stood = 0;
    for (int i = 1; i < index; ++i)
      if (from_[static_cast<size_t>(i)] == s) ++stood;
    std::vector<CPertJob*> ends;
    for (int i = 1; i < Works(); ++i)
      if (from_[static_cast<size_t>(i)] == e) ends.push_back(work_[static_cast<size_t>(i)]);
    mergedOrder.insert(mergedOrder.begin() + stood, ends.begin(), ends.end());
    mergeAwaited = true;
  }
  // The walk is taken up where the deletion changes it when it gave the end node its number:
  // the node kept, or joined to the start node (and entered by nothing else).
  const bool resumable =
      valid && !alone && (merge ? in_[E] == 1 : numbersEnd_[static_cast<size_t>(index)] != 0);
  const network::WalkChange change{merge && s > e ? s - 1 : s, index, merge ? 0 : e};
  if (merge) {
    valid = false;
  } else if (!alone) {
    valid = valid && !numbersEnd_[static_cast<size_t>(index)];
  }

  // The work leaves the works by node; a merge moves works between nodes, which are indexed
  // again when next needed.
  Unlink(index);
  // The work's own counts leave its nodes.
  --out_[S];
  --in_[E];
  if (real) {
    --realOut_[S];
    --realIn_[E];
  }
  if (!alone && !merge) {
    NoteChangedNode(s);
    NoteChangedNode(e);
  }
  if (alone) {
    DropNumber(e, index);
    DropNumber(s < e ? s : s - 1, index);
  } else if (merge) {
    // The end node's works join the start node's elsewhere in the list until regrouped.
    grouped_ = false;
    for (int i = 1; i < Works(); ++i) {
      if (i == index) continue;
      if (from_[static_cast<size_t>(i)] == e) from_[static_cast<size_t>(i)] = s;
      if (to_[static_cast<size_t>(i)] == e) to_[static_cast<size_t>(i)] = s;
    }
    out_[S] += out_[E];
    in_[S] += in_[E];
    realOut_[S] += realOut_[E];
    realIn_[S] += realIn_[E];
    NoteChangedNode(s);
    JoinIncoming(s, e);
    DropNumber(e, index);
  }

  RemoveAt(index);
  LeaveShowsAndGroup(work);
  doc_.SetModifiedFlag(true);
  walkValid_ = valid;

  bool cascaded = false;
  if (real && AnyOpenVirtualNode()) {
    // Virtual works left without a real work on their open side go as well.
    for (int j = Works() - 1; j >= 1; --j) {
      if (j >= Works()) continue;
      if (!virtual_[static_cast<size_t>(j)]) continue;
      const auto a = static_cast<size_t>(from_[static_cast<size_t>(j)]);
      const auto b = static_cast<size_t>(to_[static_cast<size_t>(j)]);
      if (in_[a] > 0 && out_[b] > 0) continue;
      const bool allVirtual = in_[a] == 0 ? realOut_[a] == 0 : realIn_[b] == 0;
      if (!allVirtual) continue;
      Step(j);
      cascaded = true;
    }
  }

  // In a grouped list a deletion that joins no nodes leaves the works of `s` together; only
  // a run at the end of the list is moved to the front.
  bool regrouped = false;
  const bool regroupKept = (grouped_ && !merge && from_[static_cast<size_t>(Works()) - 1] != s) ||
                           GroupByStartNode(s, &regrouped);
  if (merge) grouped_ = wasGrouped;
  if (mergeAwaited && !cascaded) {
    std::vector<CPertJob*> order;
    for (int i = 1; i < Works(); ++i)
      if (from_[static_cast<size_t>(i)] == s) order.push_back(work_[static_cast<size_t>(i)]);
    walkValid_ = order == mergedOrder;
  } else {
    walkValid_ = walkValid_ && regroupKept;
  }
  Forget(work);

  if (doc_.dots.size() > 3) {
    if (!walkValid_ && !(resumable && !cascaded && (merge || !regrouped) && ResumeWalk(change)))
      Walk();
  } else {
    walkValid_ = false;
  }
  Compact();
  return true;
}

// CPertDoc::CountPaths on the arrays: the paths from `from` to `to`, counted up to the first
// count past one, each node's count worked out once; the nodes are numbered in order, so a node
// numbered past `to` adds nothing, and a node met again while its own count is open lies on a
// cycle and adds nothing.
int WorkDeletion::CountPaths(int from, int to) {
  auto direct = [to](int node, int& value) {
    if (node == to) {
      value = 1;
      return true;
    }
    if (to < node) {
      value = 0;
      return true;
    }
    return false;
  };
  int value = 0;
  if (direct(from, value)) return value;
  const int nodes = Nodes();
  if (from < 0 || from >= nodes) return 0;
  if (!adjacencyValid_) {
    outStart_.assign(static_cast<size_t>(nodes) + 1, 0);
    for (int i = 1; i < Works(); ++i)
      ++outStart_[static_cast<size_t>(from_[static_cast<size_t>(i)]) + 1];
    for (size_t k = 1; k < outStart_.size(); ++k) outStart_[k] += outStart_[k - 1];
    outWorks_.assign(static_cast<size_t>(outStart_.back()), 0);
    std::vector<int> next(outStart_.begin(), outStart_.end() - 1);
    for (int i = 1; i < Works(); ++i)
      outWorks_[static_cast<size_t>(next[static_cast<size_t>(from_[static_cast<size_t>(i)])]++)] =
          i;
    adjacencyValid_ = true;
  }
  if (memoStamp_.size() < static_cast<size_t>(nodes)) {
    memoStamp_.assign(static_cast<size_t>(nodes), 0);
    memo_.assign(static_cast<size_t>(nodes), 0);
    stamp_ = 0;
  }
  ++stamp_;
  constexpr int kOpen = -2;
  const auto known = [this](int node) {
    return memoStamp_[static_cast<size_t>(node)] == stamp_ ? memo_[static_cast<size_t>(node)] : -1;
  };
  const auto remember = [this](int node, int v) {
    memoStamp_[static_cast<size_t>(node)] = stamp_;
    memo_[static_cast<size_t>(node)] = v;
  };
  struct Frame {
    int node;
    int next;
    int sum;
  };
  std::vector<Frame> stack{{from, outStart_[static_cast<size_t>(from)], 0}};
  remember(from, kOpen);
  int result = 0;
  while (!stack.empty()) {
    Frame& frame = stack.back();
    const int last = outStart_[static_cast<size_t>(frame.node) + 1];
    if (frame.sum > 1 || frame.next >= last) {
      const int done = frame.sum;
      remember(frame.node, done);
      stack.pop_back();
      if (stack.empty())
        result = done;
      else
        stack.back().sum += done;
      continue;
    }
    const int end = to_[static_cast<size_t>(outWorks_[static_cast<size_t>(frame.next++)])];
    int v = 0;
    if (direct(end, v)) {
      frame.sum += v;
      continue;
    }
    if (end < 0 || end >= nodes) continue;
    const int k = known(end);
    if (k >= 0) {
      frame.sum += k;
    } else if (k == -1) {
      remember(end, kOpen);
      stack.push_back({end, outStart_[static_cast<size_t>(end)], 0});
    }
  }
  return result;
}

bool WorkDeletion::RemoveRepeatingVirtuals() {
  bool deleted = false;
  // Virtual works that only repeat a link are merged away.
  for (int i = Works() - 1; i >= 1; --i) {
    if (i >= Works() || !virtual_[static_cast<size_t>(i)]) continue;
    const auto s = static_cast<size_t>(from_[static_cast<size_t>(i)]);
    const auto e = static_cast<size_t>(to_[static_cast<size_t>(i)]);
    const bool keeps = in_[s] > 0 && out_[s] != 1 && in_[e] != 1 && out_[e] > 0;
    if (!keeps && Step(i, true)) deleted = true;
  }
  // Virtual works parallel to another path go.
  for (int i = Works() - 1; i >= 1; --i) {
    if (i >= Works() || !virtual_[static_cast<size_t>(i)]) continue;
    if (CountPaths(from_[static_cast<size_t>(i)], to_[static_cast<size_t>(i)]) > 1) {
      Step(i);
      deleted = true;
    }
  }
  return deleted;
}

// CPertDoc::GroupWorksByStartNode on the arrays; true when the works of the node kept their
// order among themselves (the only order the numbering walk reads).
bool WorkDeletion::GroupByStartNode(int node, bool* moved) {
  const int n = Works();
  auto startsAt = [&](int i) { return from_[static_cast<size_t>(i)] == node; };
  int first = 1;
  while (first < n && !startsAt(first)) ++first;
  if (first >= n) return true;
  int insertAt = first;
  while (insertAt < n && startsAt(insertAt)) ++insertAt;
  const bool wrapped = insertAt == n;
  if (wrapped) {
    insertAt = 1;
  } else {
    // The node's works stand together already: nothing moves.
    int later = insertAt;
    while (later < n && !startsAt(later)) ++later;
    if (later == n) {
      if (indexValid_) index_.runFirst[static_cast<size_t>(node)] = first;
      return true;
    }
  }
  // The node's works from insertAt on come to insertAt, the last first; the works between
  // them move up in their order. Nothing past the last of them moves.
  std::vector<int> later;
  for (int i = insertAt; i < n; ++i)
    if (startsAt(i)) later.push_back(i);
  if (later.empty()) return true;
  if (moved) *moved = true;
  // The works by node follow: a work that stays behind moves up by the moved works after it;
  // each moved work is entered from one link of its end node's chain, marked with -2 - k (k
  // its place in `later`) until the moved work's new index is known.
  const int moves = static_cast<int>(later.size());
  const auto newIndexOf = [&](int i) {
    const auto at = std::lower_bound(later.begin(), later.end(), i);
    if (at != later.end() && *at == i) return insertAt + static_cast<int>(later.end() - at) - 1;
    return i + (i >= insertAt ? static_cast<int>(later.end() - at) : 0);
  };
  // Links into moved works: the node whose chain they head, or (as -1 - list index) the
  // work before them in the chain.
  std::vector<int> linkOwner;
  if (indexValid_) {
    linkOwner.reserve(later.size());
    for (int k = 0; k < moves; ++k) {
      const int p = later[static_cast<size_t>(k)];
      int owner = to_[static_cast<size_t>(p)];
      int* link = &index_.inHead[static_cast<size_t>(owner)];
      for (;;) {
        // (A link marked already leads to the moved work it marks.)
        const int at = *link <= -2 ? later[static_cast<size_t>(-2 - *link)] : *link;
        if (at == p || at < 0) break;
        owner = -1 - at;
        link = &index_.inNext[static_cast<size_t>(at)];
      }
      *link = -2 - k;
      linkOwner.push_back(owner);
    }
  }
  auto regroup = [&](auto& list) {
    using Value = typename std::remove_reference_t<decltype(list)>::value_type;
    std::vector<Value> taken;
    taken.reserve(later.size());
    for (auto k = later.rbegin(); k != later.rend(); ++k)
      taken.push_back(list[static_cast<size_t>(*k)]);
    int to = later.back();
    for (int from = later.back(); from >= insertAt; --from)
      if (!startsAt(from)) list[static_cast<size_t>(to--)] = list[static_cast<size_t>(from)];
    std::copy(taken.begin(), taken.end(), list.begin() + insertAt);
  };
  // from_ last: it tells the works of the node from the rest.
  regroup(work_);
  regroup(to_);
  regroup(place_);
  regroup(numbersEnd_);
  regroup(virtual_);
  if (indexValid_) {
    regroup(index_.inNext);
    // Works past the last moved one stay: the moved works after them count nothing.
    const auto shift = [&](std::vector<int>& indexes) {
      for (int& i : indexes) {
        int after = 0;
        for (int p : later) after += i < p ? 1 : 0;
        i += i >= insertAt ? after : 0;
      }
    };
    if (moves <= 8) {
      for (std::vector<int>* indexes : {&index_.inNext, &index_.inHead, &index_.runFirst})
        shift(*indexes);
    } else {
      for (std::vector<int>* indexes : {&index_.inNext, &index_.inHead, &index_.runFirst})
        for (int& i : *indexes)
          if (i >= insertAt) i = newIndexOf(i);
    }
    for (int k = 0; k < moves; ++k) {
      const int owner = linkOwner[static_cast<size_t>(k)];
      const int target = newIndexOf(later[static_cast<size_t>(k)]);
      if (owner >= 0)
        index_.inHead[static_cast<size_t>(owner)] = target;
      else
        index_.inNext[static_cast<size_t>(newIndexOf(-1 - owner))] = target;
    }
    index_.runFirst[static_cast<size_t>(node)] = wrapped ? 1 : first;
  }
  regroup(from_);
  // Their order among themselves is kept when one work at most moved (the others stood in
  // one run before it).
  return later.size() <= 1;
}

void WorkDeletion::Walk() {
  network::NumberingWalk& walk = walk_;
  walk.nodes = Nodes();
  from_[0] = 0;
  walk.start = from_;
  walk.end = to_;
  walk.present.assign(work_.size(), 1);
  walk.present[0] = 0;
  const std::vector<CPertDot*> byId = doc_.dots.Pointers();
  network::RunNumberingWalk(walk, byId);
  if (Works() >= 3) {
    auto reorder = [&walk](auto& list) {
      std::remove_reference_t<decltype(list)> reordered(list.size());
      for (size_t k = 0; k < walk.order.size(); ++k)
        reordered[k] = list[static_cast<size_t>(walk.order[k])];
      list.swap(reordered);
    };
    reorder(work_);
    reorder(place_);
    reorder(virtual_);
  }
  from_ = walk.start;
  to_ = walk.end;
  numbersEnd_ = walk.numbersEnd;
  network::StoreNodeCounters(walk, byId);
  for (int i = 1; i < Works(); ++i) {
    from_[static_cast<size_t>(i)] =
        walk.numberOf[static_cast<size_t>(from_[static_cast<size_t>(i)])];
    to_[static_cast<size_t>(i)] = walk.numberOf[static_cast<size_t>(to_[static_cast<size_t>(i)])];
  }
  for (std::vector<int>* counts : {&in_, &out_, &realIn_, &realOut_}) {
    std::vector<int> renumbered(counts->size());
    for (size_t p = 0; p < renumbered.size(); ++p)
      renumbered[p] = (*counts)[static_cast<size_t>(walk.idAt[p])];
    counts->swap(renumbered);
  }
  doc_.dots.Permute(walk.idAt);
  doc_.tasks[0]->pert_predot = 0;
  indexValid_ = false;
  // A walk that left nodes without a number (a start node numbered past the walk's bound) is
  // not taken as the result of the next one.
  walkValid_ = std::all_of(walk.numbered.begin() + 1, walk.numbered.end(),
                           [](char numbered) { return numbered != 0; });
  grouped_ = true;
  // Where every work still to delete stands now.
  for (int i = 1; i < Works() && !seenAt_.empty(); ++i)
    if (const auto seen = seenAt_.find(work_[static_cast<size_t>(i)]); seen != seenAt_.end())
      seen->second = i;
}

// The walk taken up after a deletion (network::ResumeNumberingWalk): only the numbers it
// changed are written back. False when it cannot be taken up; nothing is changed then.
bool WorkDeletion::ResumeWalk(const network::WalkChange& change) {
  network::NumberingWalk& walk = walk_;
  from_[0] = 0;
  if (!indexValid_) {
    if (!network::IndexNodeWorks(from_, to_, Nodes(), spare_)) return false;
    std::swap(index_.runFirst, spare_.runFirst);
    std::swap(index_.inHead, spare_.inHead);
    std::swap(index_.inNext, spare_.inNext);
    indexValid_ = true;
  }
  walk.nodes = Nodes();
  from_[0] = 0;
  walk.present.assign(work_.size(), 1);
  walk.present[0] = 0;
  // The arrays are lent to the walk, which reads them and rewrites numbersEnd in place.
  std::swap(walk.start, from_);
  std::swap(walk.end, to_);
  std::swap(walk.numbersEnd, numbersEnd_);
  int lo = 0;
  int hi = 0;
  const bool done = network::ResumeNumberingWalk(walk, change, index_, lo, hi);
  std::swap(walk.start, from_);
  std::swap(walk.end, to_);
  std::swap(walk.numbersEnd, numbersEnd_);
  if (!done) return false;

  const std::vector<int>& numberOf = walk.numberOf;
  const std::vector<int>& idAt = walk.idAt;
  // The works of the nodes that moved, found through the nodes.
  for (int p = lo; p <= hi; ++p) {
    const auto P = static_cast<size_t>(p);
    const int number = numberOf[P];
    for (int i = index_.runFirst[P], stop = i + out_[P]; out_[P] > 0 && i < stop; ++i)
      from_[static_cast<size_t>(i)] = number;
    for (int i = index_.inHead[P]; i >= 0; i = index_.inNext[static_cast<size_t>(i)])
      to_[static_cast<size_t>(i)] = number;
  }
  for (std::vector<int>* counts :
       {&in_, &out_, &realIn_, &realOut_, &index_.runFirst, &index_.inHead}) {
    std::vector<int> window(static_cast<size_t>(hi - lo + 1));
    for (int p = lo; p <= hi; ++p)
      window[static_cast<size_t>(p - lo)] =
          (*counts)[static_cast<size_t>(idAt[static_cast<size_t>(p)])];
    std::copy(window.begin(), window.end(), counts->begin() + lo);
  }
  // The node objects follow their nodes: each cycle of the permutation by swaps.
  std::vector<char> placed(static_cast<size_t>(hi - lo + 1), 0);
  for (int p = lo; p <= hi; ++p) {
    if (placed[static_cast<size_t>(p - lo)]) continue;
    for (int at = p;;) {
      placed[static_cast<size_t>(at - lo)] = 1;
      const int from = idAt[static_cast<size_t>(at)];
      if (from == p) break;
      doc_.dots.Swap(static_cast<size_t>(at), static_cast<size_t>(from));
      at = from;
    }
  }
  doc_.tasks[0]->pert_predot = 0;
  walkValid_ = true;
  // The walk moved only the numbers lo..hi: they go back to the identity for the next walk.
  for (int p = lo; p <= hi; ++p) walk.idAt[static_cast<size_t>(p)] = p;
  std::copy(walk.idAt.begin() + lo, walk.idAt.begin() + hi + 1, walk.numberOf.begin() + lo);
  walk.idAtIsIdentity = true;
  return true;
}

// CPertDoc::CompactNodeNumbers and the surplus node objects deleted from the end. A node left
// without works was a start node numbered on its own, so the walk of the rest is unchanged.
void WorkDeletion::Compact() {
  if (!unusedMaybe_) return;
  unusedMaybe_ = false;
  const int nodes = Nodes();
  const auto unused = [this](int k) {
    return in_[static_cast<size_t>(k)] == 0 && out_[static_cast<size_t>(k)] == 0;
  };
  int first = 1;
  while (first < nodes && !unused(first)) ++first;
  int count = first - 1;
  if (first < nodes) {
    std::vector<int> newNumber(static_cast<size_t>(nodes), 0);
    std::iota(newNumber.begin(), newNumber.begin() + first, 0);
    for (int k = first; k < nodes; ++k)
      if (!unused(k)) newNumber[static_cast<size_t>(k)] = ++count;
    for (int i = 1; i < Works(); ++i) {
      from_[static_cast<size_t>(i)] = newNumber[static_cast<size_t>(from_[static_cast<size_t>(i)])];
      to_[static_cast<size_t>(i)] = newNumber[static_cast<size_t>(to_[static_cast<size_t>(i)])];
    }
    std::vector<std::vector<int>*> byNode{&in_, &out_, &realIn_, &realOut_};
    if (indexValid_) {
      byNode.push_back(&index_.runFirst);
      byNode.push_back(&index_.inHead);
    }
    for (std::vector<int>* counts : byNode) {
      std::vector<int> kept(1, 0);
      for (int k = 1; k < nodes; ++k)
        if (newNumber[static_cast<size_t>(k)] > 0)
          kept.push_back((*counts)[static_cast<size_t>(k)]);
      counts->swap(kept);
    }
  }
  while (static_cast<int>(doc_.dots.size()) > count + 1 && doc_.dots.size() > 1)
    doc_.DeleteNodeAt(Nodes() - 1);
}

// Every work left is one to delete: each leaves its resources, display groups and group, and
// the network is left with the placeholder node alone, as the deletions one by one leave it.
void WorkDeletion::DeleteEverything() {
  indexValid_ = false;
  for (int i = Works() - 1; i >= 1; --i) {
    CPertJob* work = work_[static_cast<size_t>(i)];
    RemoveAt(i);
    LeaveShowsAndGroup(work);
    Forget(work);
  }
  in_.assign(1, 0);
  out_ = realIn_ = realOut_ = in_;
  while (doc_.dots.size() > 1) doc_.DeleteNodeAt(Nodes() - 1);
  doc_.SetModifiedFlag(true);
}

void WorkDeletion::Run(const std::vector<CPertJob*>& doomed) {
  bool stepped = false;
  for (CPertJob* work : doomed) {
    if (!pending_.count(work)) continue;  // gone with a virtual work before it
    // The first deletion numbers the network as every deletion does; from then on, when
    // nothing else is left, nothing is left to number.
    if (stepped && pending_.size() + 1 == work_.size()) {
      DeleteEverything();
      return;
    }
    const int index = IndexOf(work);
    if (index < 1) continue;
    Step(index);
    stepped = true;
  }
}

void WorkDeletion::Finish() {
  // The works that stay in their new order, then those deleted, which leave the list.
  std::vector<int> order;
  order.reserve(doc_.tasks.size());
  for (size_t i = 0; i < work_.size(); ++i) {
    order.push_back(place_[i]);
    if (i == 0) continue;
    work_[i]->pert_predot = from_[i];
    work_[i]->pert_postdot = to_[i];
  }
  std::vector<char> kept(doc_.tasks.size(), 0);
  for (int k : order) kept[static_cast<size_t>(k)] = 1;
  for (size_t k = 0; k < kept.size(); ++k)
    if (!kept[k]) order.push_back(static_cast<int>(k));
  doc_.tasks.Permute(order);
  doc_.tasks.resize(work_.size());
  doc_.SetModifiedFlag(true);
}

}  // namespace

void CPertDoc::DeleteWorks(const std::vector<int>& ids) {
  std::vector<int> sorted = ids;
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  auto oneByOne = [this, &sorted] {
    for (int id : sorted) {
      CPertJob* work = FindWorkById(id);
      const int index = work ? FindWorkIndex(work) : -1;
      if (index >= 1) DeleteWork(index, false);
    }
  };
  // Works by id; two works with one id (a damaged file) are found by their place in the list
  // as it stands at each deletion, which only the deletions one by one follow.
  std::unordered_map<int, CPertJob*> byId;
  byId.reserve(tasks.size());
  for (size_t i = 1; i < tasks.size(); ++i) {
    if (!tasks[i]) continue;
    if (!byId.emplace(tasks[i]->id, tasks[i]).second) return oneByOne();
  }
  std::vector<CPertJob*> doomed;
  for (int id : sorted)
    if (const auto found = byId.find(id); found != byId.end()) doomed.push_back(found->second);
  if (doomed.empty()) return;

  WorkDeletion deletion(*this);
  if (!deletion.Load(doomed)) return oneByOne();
  deletion.Run(doomed);
  deletion.Finish();
}

bool CPertDoc::RemoveRepeatingVirtualWorks() {
  WorkDeletion deletion(*this);
  if (!deletion.Load({})) return false;
  if (deletion.RemoveRepeatingVirtuals()) deletion.Finish();
  return true;
}
