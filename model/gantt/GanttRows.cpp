#include "model/gantt/GanttRows.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/DayLength.h"
#include "base/SweepCrew.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/gantt/GanttState.h"
#include "model/network/EditUtil.h"
#include "model/network/NetworkLists.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertFilter.h"
#include "model/settings/PertProp.h"

namespace gantt {

// A quicksort over the keys with the middle key as pivot. The smaller part is sorted by
// recursion and the larger by the loop, so the depth stays logarithmic on any input.
void SortRowsByKey(int* indexes, std::int64_t* keys, int lo, int hi) {
  while (lo < hi) {
    const std::int64_t pivot = keys[lo + (hi - lo) / 2];
    int i = lo;
    int j = hi;
    do {
      while (keys[i] < pivot && i < hi) ++i;
      while (keys[j] > pivot && j > lo) --j;
      if (i <= j) {
        std::swap(keys[i], keys[j]);
        std::swap(indexes[i], indexes[j]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (j - lo < hi - i) {
      if (lo < j) SortRowsByKey(indexes, keys, lo, j);
      lo = i;
    } else {
      if (i < hi) SortRowsByKey(indexes, keys, i, hi);
      hi = j;
    }
  }
}

namespace {

// The number of works after the project row.
int WorkCount(const CPertDoc& doc) { return static_cast<int>(doc.tasks.size()) - 1; }

// A kind of work passes the display filter; a plain work also by the key-work selector (0 all,
// 1 key works only, 2 works that are not key works, other values none).
bool KindPasses(const CPertFilter& f, const CPertJob& work) {
  switch (static_cast<WorkKind>(work.job_type)) {
    case WorkKind::kOrdinary:
      if (!f.is_realwork) return false;
      return f.key_work == 0 || (f.key_work == 1 && work.is_keywork != 0) ||
             (f.key_work == 2 && work.is_keywork == 0);
    case WorkKind::kVirtual:
      return f.is_virwork != 0;
    case WorkKind::kHung:
      return f.is_hungwork != 0;
    case WorkKind::kMilestone:
      return f.is_milestonework != 0;
    case WorkKind::kAssistant:
      return f.is_assitwork != 0;
    case WorkKind::kGroup:
      return f.is_subpertork != 0;
    default:
      return false;
  }
}

// The progress selection of the filter: 1 hides finished works, 2 also those not started, 3
// hides every unfinished work.
bool StatusHides(int status, double percent) {
  switch (status) {
    case 1:
      return percent == 100.0;
    case 2:
      return percent == 100.0 || percent < 0.0;
    case 3:
      return percent < 100.0;
    default:
      return false;
  }
}

}  // namespace

bool GanttRows::InOrderAlready(std::int64_t (*key)(const CPertDoc& doc, int index)) const {
  const int n = WorkCount(doc_);
  // The works' orders and keys are read in runs side by side (a read of each work waits on
  // memory far more than it computes), then checked here.
  std::vector<int> orders(static_cast<size_t>(n) + 1, 0);
  std::vector<std::int64_t> keys(static_cast<size_t>(n) + 1, 0);
  sweep::ForRuns(static_cast<size_t>(n) + 1, [&](size_t first, size_t last) {
    for (size_t i = std::max<size_t>(first, 1); i < last; ++i) {
      orders[i] = doc_.tasks[i]->gantt_order;
      keys[i] = key(doc_, static_cast<int>(i));
    }
  });
  std::vector<int> byOrder(static_cast<size_t>(n) + 1, 0);
  for (int i = 1; i <= n; ++i) {
    const int k = orders[static_cast<size_t>(i)];
    if (k < 1 || k > n || byOrder[static_cast<size_t>(k)] != 0) return false;
    byOrder[static_cast<size_t>(k)] = i;
  }
  std::int64_t last = keys[static_cast<size_t>(byOrder[1])];
  for (int k = 2; k <= n; ++k) {
    const std::int64_t next = keys[static_cast<size_t>(byOrder[static_cast<size_t>(k)])];
    if (next <= last) return false;
    last = next;
  }
  return true;
}

void GanttRows::NormalizeOrder() {
  OrderByKeys([](const CPertDoc& doc, int index) {
    const CPertJob& work = *doc.tasks[static_cast<size_t>(index)];
    return std::int64_t{work.gantt_order} * 180'000'000 + work.compute_start_time;
  });
}

void GanttRows::OrderByKeys(std::int64_t (*key)(const CPertDoc& doc, int index)) {
  const int n = WorkCount(doc_);
  if (n <= 0) return;
  // Every paint of the bar form and every drag step orders the rows again, and almost always
  // they are in order already: when the Gantt orders are 1..n and the keys rise along them, the
  // sort would give each work the order it has, so the works are left as they are.
  if (InOrderAlready(key)) return;
  std::vector<int> indexes(static_cast<size_t>(n) + 1);
  std::vector<std::int64_t> keys(static_cast<size_t>(n) + 1);
  for (int i = 1; i <= n; ++i) {
    indexes[static_cast<size_t>(i)] = i;
    keys[static_cast<size_t>(i)] = key(doc_, i);
  }
  SortRowsByKey(indexes.data(), keys.data(), 1, n);
  for (int k = 1; k <= n; ++k)
    doc_.tasks[static_cast<size_t>(indexes[static_cast<size_t>(k)])]->gantt_order = k;
}

void GanttRows::ComputeVisibility() {
  CPertProp& p = *doc_.pert_prop;
  const CPertFilter& f = *doc_.filter;
  std::int64_t from = 0;
  std::int64_t to = doc_.total_time;
  if (p.show_sel != 0) {
    from = p.show_fromtime;
    to = p.show_totime;
  }
  p.show_fromtime = static_cast<int>(from);
  // The window's end as whole days (an empty plan's window is one day long).
  p.show_totime = static_cast<int>(
      std::clamp<std::int64_t>(((to - 1) / kDay + 1) * kDay, INT32_MIN, INT32_MAX));
  const int n = WorkCount(doc_);
  // Each work takes its own flag: in runs side by side.
  sweep::ForRuns(static_cast<size_t>(n) + 1, [&](size_t first, size_t last) {
    for (size_t i = std::max<size_t>(first, 1); i < last; ++i) {
      CPertJob& work = *doc_.tasks[i];
      const std::int64_t start = work.compute_start_time;
      const std::int64_t finish = work.compute_stop_time;
      std::uint8_t visible = 0;
      if (start < to && finish >= from && KindPasses(f, work)) visible = 1;
      // A milestone just after the window's end still shows: one day of grace.
      if (!visible && work.job_type == ToInt(WorkKind::kMilestone) && start - kDay < to &&
          finish >= from && f.is_milestonework)
        visible = 1;
      work.is_visible = visible;
    }
  });
  if (f.is_codework == 0) return;
  const QString pattern = f.work_code.left(19);
  for (int i = 1; i <= n; ++i) {
    CPertJob& work = *doc_.tasks[static_cast<size_t>(i)];
    if (!WildcardMatch(work.work_code.left(19), pattern, 15)) work.is_visible = 0;
    if (StatusHides(f.work_status, work.done_rate)) work.is_visible = 0;
  }
}

void GanttRows::BuildRowList() {
  std::vector<int>& rows = doc_.Gantt().bar_rows;
  rows.clear();
  const int n = WorkCount(doc_);
  if (n <= 0) return;
  // Each work's order and whether it has a row of its own (shown, and no group member but the
  // first), read in runs side by side.
  std::vector<int> orders(static_cast<size_t>(n) + 1, 0);
  std::vector<char> listed(static_cast<size_t>(n) + 1, 0);
  sweep::ForRuns(static_cast<size_t>(n) + 1, [&](size_t first, size_t last) {
    for (size_t i = std::max<size_t>(first, 1); i < last; ++i) {
      const CPertJob& work = *doc_.tasks[i];
      orders[i] = work.gantt_order;
      listed[i] = work.is_visible && !(work.group && !work.group->members.empty() &&
                                       work.group->members.front() != &work);
    }
  });
  // order[k]: the work whose Gantt order is k. Orders outside 1..n (a caller that did not
  // renumber) leave their works out rather than reading past the list.
  std::vector<int> order(static_cast<size_t>(n) + 1, 0);
  for (int i = 1; i <= n; ++i) {
    const int k = orders[static_cast<size_t>(i)];
    if (k >= 1 && k <= n) order[static_cast<size_t>(k)] = i;
  }
  rows.reserve(static_cast<size_t>(n));
  for (int k = 1; k <= n; ++k) {
    const int index = order[static_cast<size_t>(k)];
    if (index != 0 && listed[static_cast<size_t>(index)]) rows.push_back(index);
  }
}

}  // namespace gantt

// The document's calls of the rows, for its own steps and for the folders beside the Gantt rows
// (layout, undo, drawing), which reach another folder's subsystem through the document.
void CPertDoc::NormalizeGanttOrder() { gantt::GanttRows(*this).NormalizeOrder(); }
void CPertDoc::ComputeBarVisibility() { gantt::GanttRows(*this).ComputeVisibility(); }
void CPertDoc::BuildBarRowList() { gantt::GanttRows(*this).BuildRowList(); }

// The nodes' rows, from the bar rows: each node's rows span the rows of the works entering and
// leaving it.
void CPertDoc::ResetNodeRows() {
  network::FillNodeGaps(*this);
  if (tasks.size() < 2) return;
  // Every paint of the bar form and every step of a bar drag settles the nodes' rows again from
  // the bar rows: the list is read straight, the bounds taken once.
  const int nodes = static_cast<int>(dots.size());
  for (CPertDot* dot : dots) {
    dot->row_max = 0;
    dot->row_min = 10000000;
    dot->out_degree = 0;
    dot->in_degree = 0;
  }
  const auto place = [this, nodes](CPertWork* work, int row) {
    work->subpert_no = row;
    if (const int k = work->pert_predot; k >= 0 && k < nodes) {
      CPertDot* start = dots[static_cast<size_t>(k)];
      ++start->out_degree;
      start->row_max = std::max(start->row_max, row);
      start->row_min = std::min(start->row_min, row);
    }
    if (const int k = work->pert_postdot; k >= 0 && k < nodes) {
      CPertDot* end = dots[static_cast<size_t>(k)];
      ++end->in_degree;
      end->row_max = std::max(end->row_max, row);
      end->row_min = std::min(end->row_min, row);
    }
  };
  const std::vector<int>& list = Gantt().bar_rows;
  const int works = static_cast<int>(tasks.size());
  const size_t rows = list.size();
  for (size_t r = 0; r < rows; ++r) {
    const int index = list[r];
    if (index < 0 || index >= works) continue;
    CPertJob* work = tasks[static_cast<size_t>(index)];
    if (!work) continue;
    const int row = static_cast<int>(r) + 1;
    if (work->group) {
      for (CPertWork* member : work->group->members)
        if (member) place(member, row);
    } else {
      place(work, row);
    }
  }
}
