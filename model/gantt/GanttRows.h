// The Gantt rows of a document: the order of the works in the Gantt table, which works the bar
// form shows (the time window and the display filter), and the bar row list in that order. A
// run over the document made where a step is needed, as the schedule and the relayout runs
// are; it keeps nothing between calls.
#pragma once

#include <cstdint>

class CPertDoc;

namespace gantt {

// Sorts positions lo..hi of two parallel arrays (work indexes and their signed 64-bit keys)
// ascending by key. Equal keys come out in no particular order.
void SortRowsByKey(int* indexes, std::int64_t* keys, int lo, int hi);

// The key of a work that has no order set by hand in the sort by given relation: after every
// ordered work, in work-index order.
inline constexpr std::int64_t kUnorderedKey = 18'000'000'000'000'000;

class GanttRows {
 public:
  explicit GanttRows(CPertDoc& doc) : doc_(doc) {}

  // Renumbers the works' Gantt orders 1..n by their present order, ties by computed start.
  void NormalizeOrder();
  // The works' visibility in the bar form from the time window and the display filter; writes
  // the window back into the settings, its end rounded up to a whole day.
  void ComputeVisibility();
  // Refills the bar row list with the indexes of the visible works in Gantt order; a group is
  // listed once, through its first member.
  void BuildRowList();
  // Gives the works 1..n the Gantt orders of their keys' ascending order.
  void OrderByKeys(std::int64_t (*key)(const CPertDoc& doc, int index));
  // Whether the Gantt orders are 1..n, each once, with the keys rising strictly along them.
  bool InOrderAlready(std::int64_t (*key)(const CPertDoc& doc, int index)) const;

  CPertDoc& document() const { return doc_; }

 private:
  CPertDoc& doc_;
};

}  // namespace gantt
