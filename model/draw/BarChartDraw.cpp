// The painting of the bar chart (gantt::BarChart). It comes with the Gantt table; until then the
// chart draws nothing, and the page layout still gives it its area.
#include "model/document/PertDoc.h"
#include "model/gantt/BarChart.h"
#include "model/layout/DrawContext.h"

namespace gantt {

void BarChart::Draw(CDC*, const DrawContext&) {}

}  // namespace gantt

// The document's call of the chart, for its drawing dispatch and the overview pane.
void CPertDoc::DrawBarChart(CDC* dc, const DrawContext& ctx) {
  gantt::BarChart(*this).Draw(dc, ctx);
}
