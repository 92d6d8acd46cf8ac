// The fields of the works that the relayout and the node-row passes read, taken in one sweep over
// the works list. A work is a large object of its own on the heap; each sweep over a hundred
// thousand of them reads tens of megabytes, so the passes of one relayout share one sweep and
// then work on these plain arrays.
#pragma once

#include <algorithm>
#include <vector>

#include "model/elements/PertDot.h"
#include "model/elements/PertJob.h"
#include "model/network/NetworkLists.h"

class CPertDoc;
class CPertGroup;

namespace network {

struct WorkTable {
  // Indexed like the works list. The project row (entry 0) and missing entries are not present:
  // their node numbers are -1 and every other value 0.
  std::vector<char> present;
  std::vector<int> from;  // start node number as stored
  std::vector<int> to;    // end node number as stored
  std::vector<int> row;
  std::vector<int> type;     // job_type
  std::vector<int> keywork;  // is_keywork
  std::vector<CPertGroup*> group;
  std::vector<int> start_time;  // compute_start_time
  std::vector<int> stop_time;   // compute_stop_time
  // The name is meant to stand on the work's arrow: ext_enable and hide_name are both 0.
  std::vector<char> name_on_arrow;

  WorkTable() = default;
  explicit WorkTable(const CPertDoc& doc) { Gather(doc); }
  void Gather(const CPertDoc& doc);
  int size() const { return static_cast<int>(present.size()); }

  // For a sweep of the caller's own: room for `n` entries (their values left as they were);
  // then each entry either a work taken or marked absent. A table that is filled again for the
  // next relayout so writes each entry once.
  void Resize(size_t n);
  // Take and SetAbsent through plain pointers into the arrays, for a sweep that fills many
  // entries: its byte stores would otherwise make the compiler read each array's place again
  // after every store. Valid until the table is resized.
  class Filler {
   public:
    explicit Filler(WorkTable& table)
        : present_(table.present.data()),
          from_(table.from.data()),
          to_(table.to.data()),
          row_(table.row.data()),
          type_(table.type.data()),
          keywork_(table.keywork.data()),
          group_(table.group.data()),
          start_time_(table.start_time.data()),
          stop_time_(table.stop_time.data()),
          name_on_arrow_(table.name_on_arrow.data()) {}
    void SetAbsent(size_t i) const {
      present_[i] = 0;
      from_[i] = -1;
      to_[i] = -1;
      row_[i] = 0;
      type_[i] = 0;
      keywork_[i] = 0;
      group_[i] = nullptr;
      start_time_[i] = 0;
      stop_time_[i] = 0;
      name_on_arrow_[i] = 0;
    }
    void Take(size_t i, const CPertJob& work) const {
      present_[i] = 1;
      from_[i] = work.pert_predot;
      to_[i] = work.pert_postdot;
      row_[i] = work.pert_row;
      type_[i] = work.job_type;
      keywork_[i] = work.is_keywork;
      group_[i] = work.group;
      start_time_[i] = work.compute_start_time;
      stop_time_[i] = work.compute_stop_time;
      name_on_arrow_[i] = !work.ext_enable && !work.hide_name;
    }

   private:
    char* present_;
    int* from_;
    int* to_;
    int* row_;
    int* type_;
    int* keywork_;
    CPertGroup** group_;
    int* start_time_;
    int* stop_time_;
    char* name_on_arrow_;
  };
  // One entry: a work taken or marked absent.
  void SetAbsent(size_t i) { Filler(*this).SetAbsent(i); }
  void Take(size_t i, const CPertJob& work) { Filler(*this).Take(i, work); }
};

// Sizes `values` to n entries for a fill that writes every entry: when the memory must grow the
// old entries are not carried over, and it grows by half again at least, so that tables that
// gain a work with each edit seldom grow.
template <typename T>
void SizeForRefill(std::vector<T>& values, size_t n) {
  if (values.capacity() < n) {
    values.clear();
    values.reserve(std::max(n, values.capacity() + values.capacity() / 2));
  }
  values.resize(n);
}

// How far ahead of a sweep over the works or nodes their memory is asked for: the objects lie
// apart on the heap, and a sweep that waits for each in turn spends its time waiting.
constexpr size_t kPrefetchAhead = 8;

// Asks for the parts of a work that WorkTable::Take reads.
inline void PrefetchTableFields(const CPertJob* work) { work->PrefetchSweepFields(); }

// Asks for the memory of a field of the work kPrefetchAhead places after `i` in the list (when
// there is one), for a sweep that reads or writes that field: field(work) is its address.
template <typename List, typename Field>
inline void PrefetchAhead(const List& works, size_t i, Field field) {
  const size_t at = i + kPrefetchAhead;
  if (at < works.size() && works[at]) __builtin_prefetch(field(works[at]));
}

// Writes a value into a field of a work or node only when it differs: a sweep that puts back
// mostly unchanged values leaves the memory of most objects clean.
template <typename Field, typename Value>
inline void PutIfChanged(Field& field, Value value) {
  if (field != value) field = static_cast<Field>(value);
}

// Asks for the values of a node (its times, rows, counters and x), which the node sweeps of the
// relayout and the row passes read and write; not for the rest of the node.
inline void PrefetchNode(const CPertDot* dot) {
  const PertDotValues& values = *dot;
  const char* first = reinterpret_cast<const char*>(&values);
  const char* last = reinterpret_cast<const char*>(&values.x);
  for (const char* at = first; at < last; at += 64) __builtin_prefetch(at);
  __builtin_prefetch(last);
}

// Asks for the parts of a work that the relayout puts its results into: its rectangle, row and
// document, and the x, visibility and focus marks.
inline void PrefetchPutFields(const CPertJob* work) {
  __builtin_prefetch(&work->doc);
  __builtin_prefetch(&work->position);
  __builtin_prefetch(&work->pert_row);
  __builtin_prefetch(&work->rec_start_time);
  __builtin_prefetch(&work->is_visible);
  __builtin_prefetch(&work->outside_focus);
}

// The node fields that the node-row passes read and write, indexed by node number: a pass reads
// the nodes into it in one sweep (or takes it from a relayout that holds them), works on the
// arrays and puts them back in one sweep.
struct NodeRowTable {
  // Read by the passes.
  std::vector<int> x;
  std::vector<int> row_min;
  std::vector<int> row_max;
  // Read and written.
  std::vector<int> row;
  // Written by AssignNodeRows.
  std::vector<int> out_degree;
  std::vector<int> in_degree;
  std::vector<int> in_row_max;
  std::vector<int> in_row_min;
  std::vector<int> out_row_max;
  std::vector<int> out_row_min;
  std::vector<int> in_critical_row_max;
  std::vector<int> in_critical_row_min;
  std::vector<int> out_critical_row_max;
  std::vector<int> out_critical_row_min;
  // The works entering and leaving each node, made by the first AssignNodeRows over the table
  // (the works keep their nodes while the table lives).
  NodeWorkLists incoming;
  NodeWorkLists outgoing;
  // The place of each work in the items of each list (-1 where it is not listed).
  std::vector<int> in_slot;
  std::vector<int> out_slot;
  bool has_lists = false;
  // The row, kind and group of each work of the lists, in their order: the offers the nodes
  // read one after another, for their rows and for the rows of the works on each side of them.
  // Filled by each AssignNodeRows; kept here so that a table that lives on from edit to edit
  // fills the same memory again. The group goes by a number of the pass's own (equal numbers
  // for one group, 0 for none), so that an offer takes eight bytes.
  struct Offer {
    static constexpr int kMilestone = 1;
    static constexpr int kCritical = 2;  // is_keywork set
    static constexpr int kNoSide = 4;    // a dummy whose two nodes stand at one x: on no side
    static constexpr int kGroupShift = 3;

    int row;
    int group_and_marks;  // the group's number shifted by kGroupShift, with the marks above

    bool milestone() const { return (group_and_marks & kMilestone) != 0; }
    bool critical() const { return (group_and_marks & kCritical) != 0; }
    bool on_side() const { return (group_and_marks & kNoSide) == 0; }
    int group() const { return group_and_marks >> kGroupShift; }
  };
  std::vector<Offer> in_offers;
  std::vector<Offer> out_offers;

  // The read fields and the rows, from the nodes.
  void Read(const CPertDoc& doc);
  // The fields AssignNodeRows writes, into the nodes; into node k alone.
  void PutRows(CPertDoc& doc) const;
  void PutRowsInto(CPertDot& node, size_t k) const;
};

inline void NodeRowTable::PutRowsInto(CPertDot& d, size_t k) const {
  // Many nodes keep what they had, and their memory is left clean. The fields are compared all
  // together: which of them changed follows no pattern, and a wrong guess about each would cost
  // more than writing the few that did not.
  const bool changed = (d.row != row[k]) | (d.out_degree != out_degree[k]) |
                       (d.in_degree != in_degree[k]) | (d.in_row_max != in_row_max[k]) |
                       (d.in_row_min != in_row_min[k]) | (d.out_row_max != out_row_max[k]) |
                       (d.out_row_min != out_row_min[k]) |
                       (d.in_critical_row_max != in_critical_row_max[k]) |
                       (d.in_critical_row_min != in_critical_row_min[k]) |
                       (d.out_critical_row_max != out_critical_row_max[k]) |
                       (d.out_critical_row_min != out_critical_row_min[k]);
  if (!changed) return;
  d.row = row[k];
  d.out_degree = out_degree[k];
  d.in_degree = in_degree[k];
  d.in_row_max = in_row_max[k];
  d.in_row_min = in_row_min[k];
  d.out_row_max = out_row_max[k];
  d.out_row_min = out_row_min[k];
  d.in_critical_row_max = in_critical_row_max[k];
  d.in_critical_row_min = in_critical_row_min[k];
  d.out_critical_row_max = out_critical_row_max[k];
  d.out_critical_row_min = out_critical_row_min[k];
}

// The passes of CPertDoc::AssignNodeRows and CPertDoc::AssignEndNodeRows over a table of the
// works and the node arrays, both true of the document. Without `sides` AssignNodeRows gives the
// node rows only, not the degrees and the rows of the works on each side of a node.
// `fromWorksAlone`, when given, tells whether the node rows it gave follow from the works alone:
// every node either took a row from a milestone or from a work at it, or has no work offering a
// row and is neither the first nor the last node (those keep their rows, which the end node rows
// then start from). Otherwise some node kept the row it held before the pass.
void AssignNodeRows(CPertDoc& doc, const WorkTable& works, NodeRowTable& nodes, bool sides = true,
                    bool* fromWorksAlone = nullptr);
void AssignEndNodeRows(CPertDoc& doc, const WorkTable& works, NodeRowTable& nodes);

// CPertDoc::RowConflict with the rows, nodes and presence of the works taken from the table and
// the node x from `nodeX`.
int RowConflict(const CPertDoc& doc, const WorkTable& works, const std::vector<int>& nodeX,
                int index);

// CPertDoc::InsertRowAt: opens a row at work `index` (below it with `lower` 1); each work whose
// row moves takes its new row in `rows` too (indexed like the works) when that is given. Rows
// given for every entry of the works list must be the works' own rows: the works are then told
// apart by them, and only those that move are visited.
void InsertRowAt(CPertDoc& doc, int index, int lower, std::vector<int>* rows = nullptr);

}  // namespace network
