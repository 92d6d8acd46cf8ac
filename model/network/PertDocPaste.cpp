// Copied blocks of works: preparing the clipboard document after a copy, pasting its works
// after a placeholder work on free rows, and the cleaning of groups and virtual works after a
// load; also the measure of a selected chain of works.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/IntMath.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertGroupShow.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertJobType.h"
#include "model/network/NetworkLists.h"
#include "model/resources/SourceCount.h"
#include "model/settings/Kinds.h"

using network::IsWorkIndex;

namespace {

// Node use of a set of works: how often each node is a start and an end.
struct ChainCheck {
  std::map<int, int> starts;
  std::map<int, int> ends;
  void Add(const CPertWork& work) {
    ++starts[work.pert_predot];
    ++ends[work.pert_postdot];
  }
  // One chain: every node starts and ends at most one work, exactly one node only starts and
  // exactly one only ends.
  bool IsChain() const {
    int onlyStart = 0;
    int onlyEnd = 0;
    for (const auto& [node, count] : starts) {
      if (count > 1) return false;
      if (!ends.count(node)) ++onlyStart;
    }
    for (const auto& [node, count] : ends) {
      if (count > 1) return false;
      if (!starts.count(node)) ++onlyEnd;
    }
    return onlyStart == 1 && onlyEnd == 1;
  }
};

// Gives the end node of `work` the number after its start node, the other nodes keeping their
// order: the block pasted in the work's place counts on the two numbers following each other,
// as the insertion of the work left them, and a computation numbers the nodes by time, which
// may put other nodes between them.
void NumberEndAfterStart(CPertDoc& doc, const CPertJob& work) {
  const int nodes = network::NodeCount(doc);
  const int start = work.pert_predot;
  const int end = work.pert_postdot;
  if (!network::IsRealNode(doc, start) || !network::IsRealNode(doc, end) || start == end ||
      end == start + 1)
    return;
  std::vector<int> newNumber(static_cast<size_t>(nodes), 0);
  int next = 1;
  for (int k = 1; k < nodes; ++k) {
    if (k == end) continue;
    newNumber[static_cast<size_t>(k)] = next++;
    if (k == start) newNumber[static_cast<size_t>(end)] = next++;
  }
  network::ApplyNodeNumbers(doc, newNumber);
}

}  // namespace

int CPertDoc::FindRowsForBlock(int index, int rows) {
  if (!IsWorkIndex(*this, index)) return 0;
  CPertJob* work = tasks[static_cast<size_t>(index)];
  const int start = work->pert_row;
  const int n = std::max(0, rows);

  int below = 0;
  for (int m = 1; m <= n; ++m) {
    work->pert_row = Sat(std::int64_t{start} + m);
    if (RowConflict(index)) break;
    ++below;
  }
  int above = 1;
  if (start >= 2) {
    for (int m = 1; m <= n; ++m) {
      work->pert_row = Sat(std::int64_t{start} - m);
      if (RowConflict(index)) break;
      ++above;
    }
  }
  work->pert_row = start;

  if (below >= n && above >= n) {
    below = n / 2;
    above = n - below;
  }
  if (below + above >= n) {
    const int half = (n + 1) / 2;
    if (below < half) above = n - below;
    if (above < half) below = n - above;
  }
  const int missing = std::max(0, n - above - below);
  if (missing > 0)
    for (size_t i = 1; i < tasks.size(); ++i)
      if (tasks[i] && tasks[i]->pert_row > start)
        tasks[i]->pert_row = Sat(std::int64_t{tasks[i]->pert_row} + missing);
  return Sat(std::int64_t{start} - above);
}

bool CPertDoc::PasteAfterWork(int index, CPertDoc& clipboard) {
  if (!IsWorkIndex(*this, index) || &clipboard == this) return false;
  CPertJob* placeholder = tasks[static_cast<size_t>(index)];
  CPertDoc& c = clipboard;
  network::FillNodeGaps(c);
  network::FillNodeGaps(*this);

  // The smallest and largest node numbers the copied works use.
  int low = std::numeric_limits<int>::max();
  int high = std::numeric_limits<int>::min();
  for (size_t i = 1; i < c.tasks.size(); ++i) {
    const CPertJob* work = c.tasks[i];
    if (!work) continue;
    if (KindOf(work->job_type) == WorkKind::kMilestone) {
      const int node = work->plan_start_time == -1 ? work->pert_predot : work->pert_postdot;
      low = std::min(low, node);
      high = std::max(high, node);
    } else {
      low = std::min(low, work->pert_predot);
      high = std::max({high, work->pert_predot, work->pert_postdot});
    }
  }
  if (low > high) return false;  // nothing to paste

  // The placeholder spans the block's time and finds rows for it.
  placeholder->duration = c.total_time;
  ComputeSchedule();
  int at = FindWorkIndex(placeholder);
  if (RowConflict(at)) InsertRowAt(at, 0);
  const int firstRow = FindRowsForBlock(at, c.max_layer);

  // Room in the node numbers.
  NumberEndAfterStart(*this, *placeholder);
  const int clipNodes = static_cast<int>(c.dots.size());
  const int ps = placeholder->pert_predot;
  const int pe = placeholder->pert_postdot;
  bool followed = false;
  for (size_t i = 1; i < tasks.size(); ++i)
    if (tasks[i] && tasks[i] != placeholder && tasks[i]->pert_predot == pe) followed = true;
  const int k = clipNodes - (low != high && followed ? 3 : 2);
  const int afterEnd = k + high - clipNodes + 1;
  for (size_t i = 1; i < tasks.size(); ++i) {
    CPertJob* work = tasks[i];
    if (!work || work == placeholder) continue;
    if (work->pert_predot == pe)
      work->pert_predot += afterEnd;
    else if (work->pert_predot > ps)
      work->pert_predot += k;
    if (work->pert_postdot == ps)
      work->pert_postdot = low + ps - 1;
    else if (work->pert_postdot > ps)
      work->pert_postdot += k;
  }
  placeholder->pert_predot += low - 1;
  placeholder->pert_postdot += afterEnd;

  // The copied works, nodes and groups move into this document: each is taken out of the
  // clipboard's lists and put into this document's.
  // Each copy takes the id after the largest of the plan, the copies before it counted: the
  // largest is found once, so that a large block costs no sweep of the plan per work.
  const int shift = placeholder->pert_predot - low;
  int order = static_cast<int>(tasks.size() + c.tasks.size());
  int largestId = UpdateMaxWorkId();
  for (size_t i = c.tasks.size() - 1; i >= 1; --i) {
    CPertJob* work = c.tasks[i];
    if (!work) continue;
    work->pert_predot += shift;
    work->pert_postdot += shift + (low == high ? 1 : 0);
    work->pert_row = Sat(std::int64_t{work->pert_row} + firstRow);
    max_workid = largestId;
    work->id = ++largestId;
    work->gantt_order = order--;
    work->doc = this;
    if (work->source_count) work->source_count->SetDocument(this);
    RegisterOwnResources(*work);
    if (work->group_show) {
      std::vector<CPertWork*>& list = work->group_show->works;
      list.erase(std::remove(list.begin(), list.end(), work), list.end());
      work->group_show = nullptr;
    }
    tasks.push_back(c.tasks.Take(i));
  }
  c.tasks.resize(1);
  for (int node = std::max(k, 0); node >= 1; --node) {
    std::unique_ptr<CPertDot> dot =
        node < static_cast<int>(c.dots.size()) ? c.dots.Take(static_cast<size_t>(node)) : nullptr;
    if (!dot) dot = std::make_unique<CPertDot>(this);
    dot->doc = this;
    dots.push_back(std::move(dot));
  }
  for (size_t g = 0; g < c.groups.size(); ++g) {
    CPertGroup* group = c.groups[g];
    if (!group) continue;
    group->id = NextFreeGroupId();
    group->doc = this;
    for (CPertWork* member : group->members)
      if (member) member->group_id = group->id;
    groups.push_back(c.groups.Take(g));
  }
  c.groups.clear();

  // Order, the placeholder goes, and the plan is recomputed.
  SortWorksByStartNode();
  at = FindWorkIndex(placeholder);
  if (at >= 1) DeleteWork(at, false);
  ComputeSchedule();
  Relayout();
  NormalizeRows();
  c.dots.clear();
  c.dots.emplace_back(&c);
  SetModifiedFlag(true);
  return true;
}

bool CPertDoc::PrepareClipboardWorks() {
  network::FillNodeGaps(*this);
  std::vector<int> incoming(dots.size(), 0);
  std::vector<int> outgoing(dots.size(), 0);
  for (size_t i = 1; i < tasks.size(); ++i) {
    const CPertJob* work = tasks[i];
    if (!work || !network::IsNodeNumber(*this, work->pert_predot) ||
        !network::IsNodeNumber(*this, work->pert_postdot))
      continue;
    ++outgoing[static_cast<size_t>(work->pert_predot)];
    ++incoming[static_cast<size_t>(work->pert_postdot)];
  }
  // Works that start where nothing ends share one start node (a milestone alone at its start
  // keeps it). That node is node 1 when the numbering starts there, as a topological one does;
  // otherwise the first such start, so that no work is moved onto a node some work ends at.
  const auto joinsCommonStart = [&](const CPertJob& work) {
    if (!network::IsNodeNumber(*this, work.pert_predot)) return false;
    const size_t start = static_cast<size_t>(work.pert_predot);
    const bool milestoneException =
        KindOf(work.job_type) == WorkKind::kMilestone && outgoing[start] == 1;
    return incoming[start] == 0 && !milestoneException;
  };
  int common = 1;
  if (dots.size() > 1 && incoming[1] != 0) {
    common = 0;
    for (size_t i = 1; i < tasks.size(); ++i)
      if (tasks[i] && joinsCommonStart(*tasks[i]) &&
          (common == 0 || tasks[i]->pert_predot < common))
        common = tasks[i]->pert_predot;
  }
  for (size_t i = 1; i < tasks.size(); ++i) {
    CPertJob* work = tasks[i];
    if (!work) continue;
    if (joinsCommonStart(*work)) work->pert_predot = common;
    work->ForgetProgress();
  }
  const int count = CompactNodeNumbers();
  while (static_cast<int>(dots.size()) > count + 1 && dots.size() > 1)
    DeleteNodeAt(static_cast<int>(dots.size()) - 1);
  while (static_cast<int>(dots.size()) < count + 1) dots.emplace_back(this);
  if (common > 1) RenumberNodesTopologically();
  is_vcation = 0;
  SortWorksByStartNode();
  ComputeSchedule();
  Relayout();
  return true;
}

void CPertDoc::RemoveDuplicateGroups() {
  // Of two groups with one id the earlier goes; its works stay with the later one. The next
  // group of each id is found once, from the list's end, and the works of each group once,
  // from the works list.
  std::unordered_map<const CPertGroup*, CPertGroup*> nextOfId;
  {
    std::unordered_map<int, CPertGroup*> seen;
    for (size_t i = groups.size(); i-- > 0;) {
      if (!groups[i]) continue;
      CPertGroup*& slot = seen[groups[i]->id];
      if (slot) nextOfId[groups[i]] = slot;
      slot = groups[i];
    }
  }
  // The groups that leave the list, and their slots.
  std::vector<std::unique_ptr<CPertGroup>> removed;
  std::vector<char> gone(groups.size(), 0);
  if (!nextOfId.empty()) {
    std::unordered_map<const CPertGroup*, std::vector<CPertJob*>> worksOf;
    for (size_t w = 1; w < tasks.size(); ++w)
      if (tasks[w] && tasks[w]->group && nextOfId.count(tasks[w]->group))
        worksOf[tasks[w]->group].push_back(tasks[w]);
    for (size_t i = 0; i < groups.size(); ++i) {
      CPertGroup* earlier = groups[i];
      const auto found = earlier ? nextOfId.find(earlier) : nextOfId.end();
      if (found == nextOfId.end()) continue;
      CPertGroup* later = found->second;
      const std::unordered_set<const CPertWork*> laterMembers(later->members.begin(),
                                                              later->members.end());
      // A later group of the same id takes them on in its turn.
      std::vector<CPertJob*>* onward = nextOfId.count(later) ? &worksOf[later] : nullptr;
      const auto moving = worksOf.find(earlier);
      if (moving != worksOf.end()) {
        for (CPertJob* work : moving->second) {
          const bool member = laterMembers.count(work) > 0;
          work->group = member ? later : nullptr;
          if (!member) work->group_id = -1;
          if (member && onward) onward->push_back(work);
        }
      }
      earlier->members.clear();
      gone[i] = 1;
      removed.push_back(groups.Take(i));
    }
  }

  // A group must be one chain of non-milestones on its first member's row; the last group is
  // looked at first.
  for (int g = static_cast<int>(groups.size()) - 1; g >= 0; --g) {
    CPertGroup* group = groups[static_cast<size_t>(g)];
    if (!group) continue;
    bool valid = !group->members.empty() && group->members.front();
    ChainCheck chain;
    if (valid) {
      const int row = group->members.front()->pert_row;
      for (const CPertWork* member : group->members) {
        if (!member || KindOf(member->job_type) == WorkKind::kMilestone ||
            member->pert_row != row) {
          valid = false;
          break;
        }
        chain.Add(*member);
      }
    }
    if (valid && chain.IsChain()) continue;
    gone[static_cast<size_t>(g)] = 1;
    removed.push_back(groups.Take(static_cast<size_t>(g)));
    DissolveGroup(*group);
  }
  // The list closes over the slots of the groups that left, all at once.
  if (!removed.empty()) {
    std::vector<int> order;
    order.reserve(groups.size());
    for (size_t k = 0; k < gone.size(); ++k)
      if (!gone[k]) order.push_back(static_cast<int>(k));
    const size_t kept = order.size();
    for (size_t k = 0; k < gone.size(); ++k)
      if (gone[k]) order.push_back(static_cast<int>(k));
    groups.Permute(order);
    groups.resize(kept);
    removed.clear();
  }

  // The virtual works: one pass over the network held in arrays, which repeats the deletions
  // below without a pass over the whole plan for each; a damaged network takes them one by one.
  if (RemoveRepeatingVirtualWorks()) return;

  // The virtual work at i when it joins two nodes of the list, with the node links rebuilt
  // for it when a deletion has changed them since they were last built; null otherwise.
  bool linksStale = true;
  const auto linkedVirtual = [this, &linksStale](int i) -> const CPertJob* {
    if (i >= static_cast<int>(tasks.size())) return nullptr;
    const CPertJob* work = tasks[static_cast<size_t>(i)];
    if (!work || KindOf(work->job_type) != WorkKind::kVirtual ||
        !network::IsNodeNumber(*this, work->pert_predot) ||
        !network::IsNodeNumber(*this, work->pert_postdot))
      return nullptr;
    if (linksStale) {
      network::FillNodeGaps(*this);
      RebuildNodeLinks();
      linksStale = false;
    }
    return work;
  };

  // Virtual works that only repeat a link are merged away.
  for (int i = static_cast<int>(tasks.size()) - 1; i >= 1; --i) {
    const CPertJob* work = linkedVirtual(i);
    if (!work) continue;
    const CPertDot* start = dots[static_cast<size_t>(work->pert_predot)];
    const CPertDot* end = dots[static_cast<size_t>(work->pert_postdot)];
    const bool keeps = !start->incoming.empty() && start->outgoing.size() != 1 &&
                       end->incoming.size() != 1 && !end->outgoing.empty();
    if (!keeps) linksStale = DeleteWork(i, true) || linksStale;
  }

  // Virtual works parallel to another path go.
  for (int i = static_cast<int>(tasks.size()) - 1; i >= 1; --i) {
    const CPertJob* work = linkedVirtual(i);
    if (!work) continue;
    if (CountPaths(work->pert_predot, work->pert_postdot) > 1)
      linksStale = DeleteWork(i, false) || linksStale;
  }
}

bool CPertDoc::MeasureSelectedChain(const std::vector<CPertWork*>& selected, int& longest,
                                    int& total, int& earliest) const {
  longest = 0;
  total = 0;
  earliest = -1;
  if (selected.empty()) return false;
  ChainCheck chain;
  std::int64_t sum = 0;
  for (const CPertWork* work : selected) {
    if (!work) return false;
    chain.Add(*work);
    longest = std::max(longest, work->duration);
    sum += work->duration;
    if (earliest == -1 || (work->compute_start_time != -1 && work->compute_start_time < earliest))
      earliest = work->compute_start_time;
  }
  total = Sat(sum);
  return chain.IsChain();
}
