// The Gantt rows of a document: the order of the works in the Gantt table, which works the bar
// form shows (the time window and the display filter), and the row list `bar_rows` in that
// order. A run over the document made where a step is needed, as the schedule and the relayout
// runs are; it keeps nothing between calls.
#pragma once

class CPertDoc;

namespace gantt {

class GanttRows {
 public:
  explicit GanttRows(CPertDoc& doc) : doc_(doc) {}

  // Gives the works their places in the Gantt table's order after the works list changed.
  void NormalizeOrder();
  // The works' visibility in the bar form from the time window and the display filter.
  void ComputeVisibility();
  // Refills `bar_rows` with the indexes of the visible works in Gantt order.
  void BuildRowList();

  CPertDoc& document() const { return doc_; }

 private:
  CPertDoc& doc_;
};

}  // namespace gantt
