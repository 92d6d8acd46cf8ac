// The model operations behind every change of the network structure: inserting a new work by
// its insertion mode, deleting a work with the merge of its nodes, deleting a group with its
// works, the row operations, splitting a node, detaching a work end, group ids, default names
// and the text helpers of the editing tools.
//
// The insertion modes that work relative to an existing work or node take that work and node as
// arguments (the pressed ones of the edit tool), and the row of a new work comes from the press
// and drag the tool passes in (InsertionInput); the project row at index 0 and the placeholder
// node 0 are never edited.
#include <QString>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

#include "base/DayLength.h"
#include "base/IntMath.h"
#include "base/StepTimes.h"
#include "base/SweepCrew.h"
#include "model/document/DocView.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertGroupShow.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertJobType.h"
#include "model/network/EditUtil.h"
#include "model/network/NetworkLists.h"
#include "model/network/WorkTable.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"

using network::HasRealNodes;
using network::IsRealNode;
using network::IsWorkIndex;
using network::WorkCount;

namespace {

int AppendNode(CPertDoc& doc) {
  doc.dots.emplace_back(&doc);
  return static_cast<int>(doc.dots.size()) - 1;
}

int EventTime(const CPertDoc& doc, int node) {
  return IsRealNode(doc, node) ? doc.dots[static_cast<size_t>(node)]->event_time : 0;
}

// Works 1..n-1 (other than `except`) ending at / starting at the node.
int CountEnding(const CPertDoc& doc, int node, const CPertWork* except = nullptr) {
  int count = 0;
  for (size_t i = 1; i < doc.tasks.size(); ++i)
    if (doc.tasks[i] && doc.tasks[i] != except && doc.tasks[i]->pert_postdot == node) ++count;
  return count;
}
int CountStarting(const CPertDoc& doc, int node, const CPertWork* except = nullptr) {
  int count = 0;
  for (size_t i = 1; i < doc.tasks.size(); ++i)
    if (doc.tasks[i] && doc.tasks[i] != except && doc.tasks[i]->pert_predot == node) ++count;
  return count;
}

// Applies the renumbering to the start and end node of every work 1..n-1, in chunks side by side
// (base/SweepCrew.h): each work is renumbered on its own.
template <typename F, typename G>
void RenumberWorks(CPertDoc& doc, F start, G end) {
  sweep::ForRuns(doc.tasks.size(), [&](size_t first, size_t last) {
    for (size_t i = std::max<size_t>(first, 1); i < last; ++i) {
      network::PrefetchAhead(doc.tasks, i, [](const CPertJob* w) { return &w->pert_predot; });
      CPertJob* work = doc.tasks[i];
      if (!work) continue;
      // Only the works whose numbers change are written.
      network::PutIfChanged(work->pert_predot, start(work->pert_predot));
      network::PutIfChanged(work->pert_postdot, end(work->pert_postdot));
    }
  });
}

// Makes room for a new node: the node numbers from `first_start` on as a work's start and from
// `first_end` on as its end move up by one. The bounds are wide so that one past any node fits.
// The larger bound is noted for the schedule computation as the number of a fresh node, the
// old nodes from it on moving past it: a work whose numbers do not follow that reads as changed.
void ShiftNodes(CPertDoc& doc, std::int64_t first_start, std::int64_t first_end) {
  RenumberWorks(
      doc, [first_start](int n) { return n >= first_start ? n + 1 : n; },
      [first_end](int n) { return n >= first_end ? n + 1 : n; });
  // A short record is enough: edits between two computations are few.
  std::vector<int>& noted = doc.fresh_node_numbers;
  const std::int64_t number = std::max(first_start, first_end);
  if (noted.size() <= network::kMostFreshNodesNoted)
    noted.push_back(
        static_cast<int>(std::min<std::int64_t>(number, std::numeric_limits<int>::max())));
}

// Smallest and largest row of the works attached to a node.
void NodeRows(const CPertDoc& doc, int node, int& low, int& high) {
  low = std::numeric_limits<int>::max();
  high = std::numeric_limits<int>::min();
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    const CPertJob* work = doc.tasks[i];
    if (!work || (work->pert_predot != node && work->pert_postdot != node)) continue;
    low = std::min(low, work->pert_row);
    high = std::max(high, work->pert_row);
  }
}

}  // namespace

// ---- small services ----

int CPertDoc::EndNodeForSide(int index, int side) const {
  if (!IsWorkIndex(*this, index)) return -1;
  if (PartOf(side) == HitPart::kStartEnd) return tasks[static_cast<size_t>(index)]->pert_predot;
  if (PartOf(side) == HitPart::kFinishEnd) return tasks[static_cast<size_t>(index)]->pert_postdot;
  return -1;
}

int CPertDoc::FirstWorkStartingAt(int node) const {
  for (int i = 1; i < WorkCount(*this); ++i)
    if (tasks[static_cast<size_t>(i)] && tasks[static_cast<size_t>(i)]->pert_predot == node)
      return i;
  return WorkCount(*this);
}

void CPertDoc::SwapWorks(int i, int j) {
  if (!IsWorkIndex(*this, i) || !IsWorkIndex(*this, j)) return;
  tasks.Swap(static_cast<size_t>(i), static_cast<size_t>(j));
}

int CPertDoc::NextFreeGroupId() const {
  std::set<int> used{0};
  for (const CPertGroup* group : groups)
    if (group) used.insert(group->id);
  // The smallest gap in the sorted ids from 0 on, or the largest + 1.
  int expected = 0;
  for (int id : used) {
    if (id < expected) continue;
    if (id > expected) return expected;
    expected = id == std::numeric_limits<int>::max() ? id : id + 1;
  }
  return expected;
}

QString NumberToLetters(int n) {
  if (n < 1) return QString();
  QString letters;
  std::int64_t value = static_cast<std::int64_t>(n) - 1;
  do {
    letters.prepend(QChar(static_cast<char16_t>(u'A' + value % 26)));
    value /= 26;
  } while (value > 0);
  return letters;
}

void CPertDoc::SetDefaultWorkName(CPertWork* work) const {
  if (!work) return;
  const QString code = NumberToLetters(work->id);
  work->name += code;
  work->forign_name += code;
  if (pert_prop) work->name_pos = pert_prop->name_pos;
}

bool WildcardMatch(const QString& text, const QString& pattern, int count) {
  auto at = [](const QString& s, int i) -> char16_t {
    return i < s.size() ? s.at(i).unicode() : u'\0';
  };
  for (int i = 0; i < count; ++i) {
    const char16_t p = at(pattern, i);
    const char16_t t = at(text, i);
    if (p == u'*') return true;
    if (p == u'?') continue;
    if (p < 14 && t < 14) return true;
    if (p != t) return false;
  }
  return true;
}

// ---- rows ----

namespace {

// The works as their objects show them.
struct WorkObjects {
  const CPertDoc& doc;
  int X(int node) const { return doc.dots[static_cast<size_t>(node)]->x; }
  int Count() const { return WorkCount(doc); }
  bool Present(int i) const { return doc.tasks[static_cast<size_t>(i)] != nullptr; }
  int Row(int i) const { return doc.tasks[static_cast<size_t>(i)]->pert_row; }
  int From(int i) const { return doc.tasks[static_cast<size_t>(i)]->pert_predot; }
  int To(int i) const { return doc.tasks[static_cast<size_t>(i)]->pert_postdot; }
};

// The works as a table read from them shows them.
struct WorkRows {
  const network::WorkTable& table;
  const std::vector<int>& nodeX;
  int X(int node) const { return nodeX[static_cast<size_t>(node)]; }
  int Count() const { return table.size(); }
  bool Present(int i) const { return table.present[static_cast<size_t>(i)]; }
  int Row(int i) const { return table.row[static_cast<size_t>(i)]; }
  int From(int i) const { return table.from[static_cast<size_t>(i)]; }
  int To(int i) const { return table.to[static_cast<size_t>(i)]; }
};

// The x span between a work's nodes (either order), or false when a node is not a real one.
template <typename Works>
bool NodeSpan(const CPertDoc& doc, const Works& works, int from, int to, std::int64_t& low,
              std::int64_t& high) {
  if (!IsRealNode(doc, from) || !IsRealNode(doc, to)) return false;
  const std::int64_t a = works.X(from);
  const std::int64_t c = works.X(to);
  low = std::min(a, c);
  high = std::max(a, c);
  return true;
}

// The row conflict of work `index` over the works as `works` shows them.
template <typename Works>
int FindRowConflict(const CPertDoc& doc, const Works& works, int index) {
  if (!IsWorkIndex(doc, index) || index >= works.Count() || !works.Present(index)) return 0;
  const int row = works.Row(index);
  const int from = works.From(index);
  const int to = works.To(index);
  int found = 0;
  std::int64_t low = 0;
  std::int64_t high = 0;
  if (NodeSpan(doc, works, from, to, low, high)) {
    for (int j = 1; j < works.Count(); ++j) {
      if (j == index || !works.Present(j) || works.Row(j) != row) continue;
      if (works.From(j) == to || works.To(j) == from) continue;
      std::int64_t otherLow = 0;
      std::int64_t otherHigh = 0;
      if (!NodeSpan(doc, works, works.From(j), works.To(j), otherLow, otherHigh)) continue;
      if (otherLow <= high && low <= otherHigh) {
        found = j;
        break;
      }
    }
  }
  for (size_t k = 1; k < doc.task_types.size(); ++k)
    if (doc.task_types[k] && doc.task_types[k]->is_addsplid && doc.task_types[k]->pert_row == row)
      return index;
  return found;
}

}  // namespace

int CPertDoc::RowConflict(int index) const {
  return FindRowConflict(*this, WorkObjects{*this}, index);
}

namespace network {

int RowConflict(const CPertDoc& doc, const WorkTable& works, const std::vector<int>& nodeX,
                int index) {
  return FindRowConflict(doc, WorkRows{works, nodeX}, index);
}

void InsertRowAt(CPertDoc& doc, int index, int lower, std::vector<int>* rows) {
  if (!IsWorkIndex(doc, index)) return;
  CPertJob* work = doc.tasks[static_cast<size_t>(index)];
  const int row = work->pert_row;
  auto moves = [row, lower](int r) { return lower == 1 ? r > row : r >= row; };
  for (size_t k = 1; k < doc.task_types.size(); ++k)
    if (doc.task_types[k] && moves(doc.task_types[k]->pert_row))
      doc.task_types[k]->pert_row = Sat(std::int64_t{doc.task_types[k]->pert_row} + 1);
  const size_t tableSize = rows ? rows->size() : 0;
  auto move = [rows, tableSize](size_t i, CPertJob* w, int to) {
    w->pert_row = to;
    if (i < tableSize) (*rows)[i] = to;
  };
  if (tableSize == doc.tasks.size()) {
    // The table holds every work's row: only the works that move are visited. They are listed
    // first in a sweep over the rows alone, without a branch on each (which work moves follows no
    // pattern), and then visited one after another.
    std::vector<int> moving(tableSize);
    size_t count = 0;
    for (size_t i = 1; i < tableSize; ++i) {
      moving[count] = static_cast<int>(i);
      count += moves((*rows)[i]) ? 1 : 0;
    }
    for (size_t m = 0; m < count; ++m) {
      if (m + kPrefetchAhead < count)
        if (const CPertJob* ahead = doc.tasks[static_cast<size_t>(moving[m + kPrefetchAhead])])
          __builtin_prefetch(&ahead->pert_row, 1);
      const size_t i = static_cast<size_t>(moving[m]);
      CPertJob* other = doc.tasks[i];
      if (other && other != work) move(i, other, Sat(std::int64_t{(*rows)[i]} + 1));
    }
  } else {
    for (size_t i = 1; i < doc.tasks.size(); ++i) {
      PrefetchAhead(doc.tasks, i, [](const CPertJob* w) { return &w->pert_row; });
      CPertJob* other = doc.tasks[i];
      if (other && other != work && moves(other->pert_row))
        move(i, other, Sat(std::int64_t{other->pert_row} + 1));
    }
  }
  if (lower == 1) move(static_cast<size_t>(index), work, Sat(std::int64_t{row} + 1));
}

}  // namespace network

void CPertDoc::InsertRowAt(int index, int lower) { network::InsertRowAt(*this, index, lower); }

void CPertDoc::InsertRow(int row) {
  for (size_t i = 1; i < tasks.size(); ++i)
    if (tasks[i] && tasks[i]->pert_row > row) ++tasks[i]->pert_row;
  for (size_t k = 1; k < task_types.size(); ++k)
    if (task_types[k] && task_types[k]->pert_row > row) ++task_types[k]->pert_row;
}

bool CPertDoc::IsRowEmpty(int row) const {
  for (size_t i = 1; i < tasks.size(); ++i)
    if (tasks[i] && tasks[i]->pert_row == row) return false;
  for (size_t k = 1; k < task_types.size(); ++k)
    if (task_types[k] && task_types[k]->is_addsplid && task_types[k]->pert_row == row) return false;
  return true;
}

bool CPertDoc::DeleteRow(int row) {
  if (!IsRowEmpty(row)) return false;
  for (size_t i = 1; i < tasks.size(); ++i)
    if (tasks[i] && tasks[i]->pert_row > row) --tasks[i]->pert_row;
  for (size_t k = 1; k < task_types.size(); ++k)
    if (task_types[k] && task_types[k]->pert_row > row) --task_types[k]->pert_row;
  return true;
}

void CPertDoc::InsertRowAndCompact(int oldRow, int newRow, int open) {
  if (open == 1) {
    for (size_t i = 1; i < tasks.size(); ++i)
      if (tasks[i] && tasks[i]->pert_row >= newRow) ++tasks[i]->pert_row;
    for (size_t k = 1; k < task_types.size(); ++k)
      if (task_types[k] && task_types[k]->pert_row > newRow) ++task_types[k]->pert_row;
  }
  if (newRow < oldRow) ++oldRow;
  if (IsRowEmpty(oldRow)) DeleteRow(oldRow);
}

int CPertDoc::MoveWorkToRowAt(CPertJob* work, int pressY) {
  if (!work) return 0;
  const int old = work->pert_row;
  int lower = 0;
  const int row = YToRow(pressY, lower);
  work->pert_row = row;
  const bool belowLast = old == max_layer && row > old;
  const bool aboveFirst = old == 1 && row <= 0;
  if (!belowLast && !aboveFirst) DeleteRow(old);
  const int index = FindWorkIndex(work);
  if (index < 1) return 0;
  if (const int conflict = RowConflict(index)) {
    InsertRowAt(index, lower);
    return conflict;
  }
  return row != old ? 1 : 0;
}

void CPertDoc::ResolveRowOverlaps() {
  // Shown region descriptions sharing a row with a work get a row of their own below it.
  for (size_t k = 1; k < task_types.size(); ++k) {
    CPertJobType* divider = task_types[k];
    if (!divider || !divider->is_addsplid) continue;
    bool shared = false;
    for (size_t i = 1; i < tasks.size() && !shared; ++i)
      shared = tasks[i] && tasks[i]->pert_row == divider->pert_row;
    if (shared) {
      InsertRow(divider->pert_row);
      ++divider->pert_row;
    }
  }
  // Each conflict opens a row; a work is examined again until it has none. Every opening moves
  // rows apart, so the number of rounds per work is bounded by the number of works.
  const int count = WorkCount(*this);
  for (int i = 1; i < count; ++i) {
    CPertJob* work = tasks[static_cast<size_t>(i)];
    if (!work) continue;
    for (int round = 0; round <= count; ++round) {
      const int conflict = RowConflict(i);
      if (!conflict) break;
      int startLow = 0, startHigh = 0, endLow = 0, endHigh = 0;
      NodeRows(*this, work->pert_predot, startLow, startHigh);
      NodeRows(*this, work->pert_postdot, endLow, endHigh);
      int direction = 0;
      if (startLow < work->pert_row || endLow > work->pert_row) {
        direction = 1;
      } else if (startHigh > work->pert_row || endHigh > work->pert_row) {
        direction = 0;
      } else if (conflict != i) {
        const CPertJob* other = tasks[static_cast<size_t>(conflict)];
        NodeRows(*this, other->pert_predot, startLow, startHigh);
        NodeRows(*this, other->pert_postdot, endLow, endHigh);
        direction = startLow < other->pert_row || endLow > other->pert_row ? 1 : 0;
      }
      InsertRowAt(i, direction);
    }
  }
  Relayout();
}

// ---- inserting a work ----

bool CPertDoc::CanAddWork(const CPertJob* work, int anchorWork, int anchorNode) const {
  if (!work) return false;
  const InsertionMode mode = ModeOf(work->add_mode);
  if (mode == InsertionMode::kParallelAbove || mode == InsertionMode::kParallelBelow ||
      mode == InsertionMode::kIntoRow)
    return false;
  const bool realWorks = tasks.size() >= 2;
  if (!realWorks) return true;
  const CPertJob* reference =
      IsWorkIndex(*this, anchorWork) ? tasks[static_cast<size_t>(anchorWork)] : nullptr;
  switch (mode) {
    case InsertionMode::kBefore:
      return reference && CountStarting(*this, reference->pert_predot) <= 1 &&
             CountEnding(*this, reference->pert_predot) == 0;
    case InsertionMode::kAfter:
      return reference && CountStarting(*this, reference->pert_postdot) == 0 &&
             CountEnding(*this, reference->pert_postdot) <= 1;
    case InsertionMode::kBeforeNetwork:
      return IsRealNode(*this, anchorNode) &&
             !(CountEnding(*this, anchorNode) > 0 && CountStarting(*this, anchorNode) > 0);
    default:
      return true;
  }
}

bool CPertDoc::AddWorkToNetwork(std::unique_ptr<CPertJob> owned, int side, int anchorWork,
                                int anchorNode, const InsertionInput& input) {
  // `work` stays valid once the list holds the work: every road that inserts it returns true.
  CPertJob* work = owned.get();
  if (!work || !pert_prop) return false;
  network::FillNodeGaps(*this);
  const InsertionMode mode = ModeOf(work->add_mode);
  const bool realWorks = tasks.size() >= 2;
  CPertJob* reference =
      IsWorkIndex(*this, anchorWork) ? tasks[static_cast<size_t>(anchorWork)] : nullptr;
  if (reference && !HasRealNodes(*this, reference)) reference = nullptr;
  const bool nodeAnchor = IsRealNode(*this, anchorNode);

  // The modes that work from an anchor insert nothing without one.
  const bool needsWork = mode == InsertionMode::kParallelAbove ||
                         mode == InsertionMode::kParallelBelow || mode == InsertionMode::kBefore ||
                         mode == InsertionMode::kAfter || mode == InsertionMode::kBeforeNetwork ||
                         mode == InsertionMode::kIntoRow;
  const bool needsNode = mode == InsertionMode::kBeforeNetwork ||
                         mode == InsertionMode::kFromWorkEnd || mode == InsertionMode::kFromNode;
  const bool known = mode == InsertionMode::kEmptySpace || needsWork ||
                     mode == InsertionMode::kFromWorkEnd || mode == InsertionMode::kFree ||
                     mode == InsertionMode::kFromNode;
  if (!known) {
    NormalizeRows();
    ComputeSchedule();
    Relayout();
    SetModifiedAndUpdate();
    return false;
  }
  if ((needsWork && !reference) || (needsNode && !nodeAnchor)) return false;

  work->doc = this;
  int lower = 0;
  auto applyOverride = [&input, work, &lower] {
    if (!input.rowOverride.requested) return;
    work->pert_row = input.rowOverride.row;
    lower = input.rowOverride.lower;
  };
  auto append = [this, &owned] { InsertWorkAt(WorkCount(*this), std::move(owned)); };
  auto insertBeforeFirstAt = [this, &owned](int node) {
    InsertWorkAt(FirstWorkStartingAt(node), std::move(owned));
  };

  switch (mode) {
    case InsertionMode::kEmptySpace: {
      if (realWorks) {
        const int oldNodes = static_cast<int>(dots.size());
        const int first = AppendNode(*this);
        const int second = AppendNode(*this);
        work->pert_row = YToRow(input.pressY, lower);
        work->pert_predot = first;
        work->pert_postdot = second;
        const std::int64_t x = std::int64_t{work->position.left} - page.draw_origin.x;
        int planned = 0;
        if (IsTimeScaled(FormOf(pert_prop->pert_mode))) {
          planned = Sat(std::int64_t{XToDay(Sat(x))} * kDay);
        } else {
          // The mean time of the two nodes that bracket the work's x.
          int k = 1;
          while (k < oldNodes && dots[static_cast<size_t>(k)]->x <= x) ++k;
          if (k >= oldNodes) k = oldNodes - 1;
          planned = Sat((std::int64_t{EventTime(*this, k - 1)} + EventTime(*this, k)) / 2);
        }
        work->plan_start_time = planned;
        if (std::int64_t{total_time} < std::int64_t{planned} + work->duration)
          work->ask_start_time = planned;
      } else {
        // The first work: nodes 1 and 2 of an otherwise empty list.
        while (dots.size() > 1) DeleteNodeAt(static_cast<int>(dots.size()) - 1);
        if (dots.empty()) dots.emplace_back(this);
        AppendNode(*this);
        AppendNode(*this);
        work->pert_predot = 1;
        work->pert_postdot = 2;
        const int row = YToRow(input.pressY, lower);
        work->pert_row = std::max(1, std::min(row, Sat(std::int64_t{max_layer} + 1)));
      }
      append();
      break;
    }
    case InsertionMode::kParallelAbove:
    case InsertionMode::kParallelBelow: {
      const int start = reference->pert_predot;
      const bool noIncoming = CountEnding(*this, start) == 0;
      work->pert_predot = start;
      work->pert_postdot = reference->pert_postdot;
      if (mode == InsertionMode::kParallelAbove) {
        work->pert_row = Sat(std::int64_t{reference->pert_row} - 1);
        lower = 1;
      } else {
        work->pert_row = Sat(std::int64_t{reference->pert_row} + 1);
      }
      if (noIncoming) work->plan_start_time = EventTime(*this, start);
      insertBeforeFirstAt(start);
      break;
    }
    case InsertionMode::kBefore: {
      const int s = reference->pert_predot;
      const int time = EventTime(*this, s);
      AppendNode(*this);
      ShiftNodes(*this, std::int64_t{s} + 1, std::int64_t{s} + 1);
      work->pert_predot = s;
      work->pert_postdot = s + 1;
      reference->pert_predot = s + 1;
      work->pert_row = reference->pert_row;
      append();
      // The new work takes the place of the reference work in the list.
      SwapWorks(anchorWork, WorkCount(*this) - 1);
      if (CountEnding(*this, s) == 0 && CountStarting(*this, s) == 1)
        work->plan_start_time = Sat(std::int64_t{time} - work->duration);
      break;
    }
    case InsertionMode::kAfter: {
      const int e = reference->pert_postdot;
      AppendNode(*this);
      ShiftNodes(*this, e, e);
      reference->pert_postdot = e;
      work->pert_predot = e;
      work->pert_postdot = e + 1;
      work->pert_row = reference->pert_row;
      append();
      break;
    }
    case InsertionMode::kBeforeNetwork: {
      const int a = anchorNode;
      const int time = EventTime(*this, a);
      AppendNode(*this);
      ShiftNodes(*this, a, std::int64_t{a} + 1);
      work->pert_predot = a;
      work->pert_postdot = a + 1;
      work->pert_row = reference->pert_row;
      if (CountEnding(*this, a) == 0)
        work->plan_start_time = Sat(std::int64_t{time} - work->duration);
      append();
      break;
    }
    case InsertionMode::kFromWorkEnd: {
      const int a = anchorNode;
      const int time = EventTime(*this, a);
      const int fresh = AppendNode(*this);
      work->pert_row = YToRow(input.pressY, lower);
      applyOverride();
      if (work->to_point.x < work->from_point.x) {
        // Drawn backwards: the new work ends at the node.
        ShiftNodes(*this, a, a);
        work->pert_predot = a;
        work->pert_postdot = a + 1;
        const int start = Sat(std::int64_t{time} - work->duration);
        if (KindOf(work->job_type) == WorkKind::kMilestone) {
          if (work->ask_start_time == -1) work->ask_start_time = start;
        } else {
          work->plan_start_time = start;
        }
        append();
      } else {
        work->pert_predot = a;
        work->pert_postdot = fresh;
        if (CountEnding(*this, a) == 0) work->plan_start_time = time;
        insertBeforeFirstAt(a);
      }
      break;
    }
    case InsertionMode::kIntoRow: {
      // Into the reference work's row, between its nodes.
      const int start = reference->pert_predot;
      work->pert_predot = start;
      work->pert_postdot = reference->pert_postdot;
      if (CountEnding(*this, start) == 0) work->plan_start_time = EventTime(*this, start);
      insertBeforeFirstAt(start);
      ComputeSchedule();
      work->pert_row = reference->pert_row;
      const int index = FindWorkIndex(work);
      if (RowConflict(index)) {
        if (side < 1) {
          work->pert_row = Sat(std::int64_t{work->pert_row} - 1);
          lower = 1;
        } else {
          work->pert_row = Sat(std::int64_t{work->pert_row} + 1);
        }
      }
      applyOverride();
      break;
    }
    case InsertionMode::kFree: {
      const int first = AppendNode(*this);
      const int second = AppendNode(*this);
      work->pert_row = YToRow(input.pressY, lower);
      applyOverride();
      work->pert_predot = first;
      work->pert_postdot = second;
      append();
      break;
    }
    case InsertionMode::kFromNode: {
      const int a = anchorNode;
      AppendNode(*this);
      work->pert_row = YToRow(input.dragRect.top, lower);
      applyOverride();
      ShiftNodes(*this, a, a);
      work->pert_predot = a;
      work->pert_postdot = a + 1;
      append();
      break;
    }
    default:
      break;
  }

  if (mode != InsertionMode::kIntoRow) {
    // The schedule reads no rows; the relayout's positions normalise them first.
    {
      const StepTimer timer(steptimes::Step::kSchedule);
      ComputeSchedule();
    }
    RelayoutWithNewWork(work, lower);
  } else {
    NormalizeRows();
    const int index = FindWorkIndex(work);
    if (index >= 1 && RowConflict(index)) InsertRowAt(index, lower);
    work->doc = this;
    Relayout();
  }
  SetModifiedAndUpdate();
  return true;
}

// ---- deleting ----

bool CPertDoc::DeleteWork(int index, bool merge) {
  if (!IsWorkIndex(*this, index)) return false;
  network::FillNodeGaps(*this);
  RebuildNodeLinks();
  CPertJob* work = tasks[static_cast<size_t>(index)];
  const int s = work->pert_predot;
  const int e = work->pert_postdot;

  if (HasRealNodes(*this, work) && s != e) {
    const CPertDot* start = dots[static_cast<size_t>(s)];
    const CPertDot* end = dots[static_cast<size_t>(e)];
    auto dropNumber = [this, work](int above) {
      for (size_t i = 1; i < tasks.size(); ++i) {
        CPertJob* other = tasks[i];
        if (!other || other == work) continue;
        if (other->pert_predot > above) --other->pert_predot;
        if (other->pert_postdot > above) --other->pert_postdot;
      }
      DeleteNodeAt(static_cast<int>(dots.size()) - 1);
    };
    const bool alone = start->incoming.empty() && start->outgoing.size() == 1 &&
                       end->outgoing.empty() && end->incoming.size() == 1;
    if (alone) {
      dropNumber(e);
      dropNumber(s < e ? s : s - 1);
    } else if ((merge && CountPaths(s, e) == 1) || end->incoming.size() == 1) {
      for (size_t i = 1; i < tasks.size(); ++i) {
        CPertJob* other = tasks[i];
        if (!other || other == work) continue;
        if (other->pert_predot == e) other->pert_predot = s;
        if (other->pert_postdot == e) other->pert_postdot = s;
      }
      dropNumber(e);
    } else if (merge) {
      return false;
    }
  }

  // The work leaves the list now and is deleted once nothing refers to it any more.
  std::unique_ptr<CPertJob> removed = RemoveWorkAt(index);
  ReleaseOwnResources(*work);
  for (CPertGroupShow* show : group_shows)
    if (show)
      show->works.erase(std::remove(show->works.begin(), show->works.end(), work),
                        show->works.end());
  work->group_show = nullptr;
  // A group member leaves its group; a group left without members goes with it.
  if (CPertGroup* group = work->group) {
    group->members.erase(std::remove(group->members.begin(), group->members.end(), work),
                         group->members.end());
    work->group = nullptr;
    if (group->first_member == work) group->first_member = nullptr;
    if (group->last_member == work) group->last_member = nullptr;
    if (group->members.empty())
      RemoveGroup(group);
    else
      group->UpdateEnds();
  }
  SetModifiedFlag(true);
  RebuildNodeLinks();

  if (KindOf(work->job_type) != WorkKind::kVirtual) {
    // Virtual works left without a real work on their open side go as well.
    for (int j = WorkCount(*this) - 1; j >= 1; --j) {
      if (j >= WorkCount(*this)) continue;
      const CPertJob* other = tasks[static_cast<size_t>(j)];
      if (!other || KindOf(other->job_type) != WorkKind::kVirtual || !HasRealNodes(*this, other))
        continue;
      const CPertDot* start = dots[static_cast<size_t>(other->pert_predot)];
      const CPertDot* end = dots[static_cast<size_t>(other->pert_postdot)];
      if (!start->incoming.empty() && !end->outgoing.empty()) continue;
      const std::vector<CPertWork*>& side =
          start->incoming.empty() ? start->outgoing : end->incoming;
      const bool allVirtual = std::all_of(side.begin(), side.end(), [](const CPertWork* w) {
        return KindOf(w->job_type) == WorkKind::kVirtual;
      });
      if (allVirtual) {
        DeleteWork(j, false);
        RebuildNodeLinks();
      }
    }
  }

  GroupWorksByStartNode(s);
  // Every view forgets the work (its selection, its tools' time drag) while it still lives.
  for (IDocView* view : Views())
    if (view) view->RemoveFromSelection(work);
  if (CurrentWork() == work) SetCurrentWork(nullptr);
  removed.reset();

  if (dots.size() > 3) RenumberNodesTopologically();
  const int count = CompactNodeNumbers();
  while (static_cast<int>(dots.size()) > count + 1 && dots.size() > 1)
    DeleteNodeAt(static_cast<int>(dots.size()) - 1);
  return true;
}

void CPertDoc::DeleteGroupWithWorks(int index) {
  if (!IsWorkIndex(*this, index)) return;
  CPertGroup* group = tasks[static_cast<size_t>(index)]->group;
  if (!group) {
    DeleteWork(index, false);
    return;
  }
  // The members leave the group first, so that deleting them leaves the group to this step.
  const std::vector<CPertWork*> members = group->members;
  for (CPertWork* member : members)
    if (member && member->group == group) member->group = nullptr;
  group->members.clear();
  group->first_member = group->last_member = nullptr;
  for (CPertWork* member : members) {
    const int at = FindWorkIndex(member);
    if (at >= 1) DeleteWork(at, false);
  }
  // The group goes with its works.
  if (const int at = groups.IndexOf(group); at >= 0) groups.Erase(static_cast<size_t>(at));
}

// ---- nodes ----

bool CPertDoc::SplitNode(int node, int side) {
  if (!IsRealNode(*this, node)) return false;
  CPertDot* dot = dots[static_cast<size_t>(node)];
  if (!(dot->row_max >= 0 && dot->row_min < 0)) return false;
  const int time = dot->event_time;
  const bool nodeBelowZero = dot->row < 0;
  AppendNode(*this);
  ShiftNodes(*this, std::int64_t{node} + 1, std::int64_t{node} + 1);
  for (size_t i = 1; i < tasks.size(); ++i) {
    CPertJob* work = tasks[i];
    if (!work) continue;
    const bool sameSide = (work->pert_row < 0) == nodeBelowZero;
    const bool rowAtLeastZero = work->pert_row >= 0;
    bool moveStart = false;
    bool moveEnd = false;
    if (side == 0) {
      moveStart = true;
      moveEnd = sameSide;
    } else if (side == 1) {
      moveEnd = true;
      moveStart = sameSide;
    } else {
      moveStart = moveEnd = rowAtLeastZero;
    }
    if (moveStart && work->pert_predot == node) work->pert_predot = node + 1;
    if (moveEnd && work->pert_postdot == node) work->pert_postdot = node + 1;
  }
  GroupWorksByStartNode(node);
  GroupWorksByStartNode(node + 1);
  PrepareNodeCounters(0);
  // Both halves of the node keep its time until the schedule runs.
  for (int half : {node, node + 1}) {
    if (CountEnding(*this, half) != 0) continue;
    for (size_t i = 1; i < tasks.size(); ++i)
      if (tasks[i] && tasks[i]->pert_predot == half) tasks[i]->plan_start_time = time;
  }
  ComputeSchedule();
  Relayout();
  SetModifiedFlag(true);
  return true;
}

int CPertDoc::DetachWorkEnd(int pressedPart, int anchorWork) {
  const HitPart part = PartOf(pressedPart);
  if (part != HitPart::kStartStretch && part != HitPart::kFinishStretch) return -2;
  if (!IsWorkIndex(*this, anchorWork)) return -1;
  CPertJob* work = tasks[static_cast<size_t>(anchorWork)];
  if (!HasRealNodes(*this, work)) return -1;
  // An end that no other work shares is already detached.
  const int end = part == HitPart::kFinishStretch ? work->pert_postdot : work->pert_predot;
  bool shared = false;
  for (size_t i = 1; i < tasks.size() && !shared; ++i) {
    const CPertJob* other = tasks[i];
    shared = other && other != work && (other->pert_predot == end || other->pert_postdot == end);
  }
  if (!shared) return -1;
  // The detached end gets a node of its own.
  const int fresh = AppendNode(*this);
  if (part == HitPart::kFinishStretch) {
    work->pert_postdot = fresh;
  } else {
    const int old = work->pert_predot;
    work->pert_predot = fresh;
    GroupWorksByStartNode(old);
    GroupWorksByStartNode(fresh);
  }
  RenumberNodesTopologically();
  ComputeSchedule();
  const int index = FindWorkIndex(work);
  if (index >= 1 && RowConflict(index)) InsertRowAt(index, 0);
  Relayout();
  ResolveRowOverlaps();
  SetModifiedFlag(true);
  return 0;
}

bool CPertDoc::SplitAt(CPertJob& work, int time) {
  // Only a work of the network is split: the document inserts the second part after it.
  const int index = FindWorkIndex(&work);
  if (index < 1) return false;
  auto second = std::make_unique<CPertJob>(this, ToInt(WorkKind::kOrdinary));
  CPertJob* added = second.get();
  added->id = UpdateMaxWorkId() + 1;
  const int before =
      time_base().WorkingMinutes(work.compute_start_time, time, work.CalendarApplies());
  added->duration = static_cast<int>(static_cast<std::int64_t>(work.duration) - before);
  added->pert_row = work.pert_row;
  const int whole = work.duration;
  work.duration = before;
  added->add_mode = ToInt(InsertionMode::kAfter);
  if (!AddWorkToNetwork(std::move(second), 0, index, 0)) {
    // Damaged node numbers leave no place for the second part: nothing changes.
    work.duration = whole;
    return false;
  }
  UpdateMaxWorkId();
  MakeGroup(added, &work);
  if (work.group_show) work.group_show->AddWork(added);
  return true;
}
