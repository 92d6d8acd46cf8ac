// The bar (Gantt) chart of form 6: the bars of the Gantt rows (`bar_rows`, which GanttRows
// fills) over the time window, drawn where the network forms draw their diagram. A run over the
// document made for each pass, as the Gantt rows are; it keeps nothing between calls. Its
// painting bodies live in model/draw/ (BarChartDraw.cpp), as every painting body does.
#pragma once

class CDC;
class CPertDoc;
struct DrawContext;

namespace gantt {

class BarChart {
 public:
  explicit BarChart(CPertDoc& doc) : doc_(doc) {}

  // The chart over ctx.clip.
  void Draw(CDC* dc, const DrawContext& ctx);

  CPertDoc& document() const { return doc_; }

 private:
  CPertDoc& doc_;
};

}  // namespace gantt
