// The bar form: its body is the rectangle of the bars, left of which the table stands and above
// which its time ruler; nothing lies over it but the bars, hit row by row (gantt::BarChart). A
// pass clamps the time window's end to the project before the page layout takes it, and numbers
// the node rows of its page's works after it; the chart is then drawn from the plan and the
// layout of the pass's page of rows, a printed page's own. The network view's day under the
// mouse is the network's: the chart names none.
#include "model/render/BarRenderer.h"

#include "model/document/PertDoc.h"
#include "model/gantt/BarChart.h"
#include "model/gantt/GanttState.h"
#include "model/settings/PertProp.h"

RECT CBarRenderer::BodyBounds(const CPertDoc& doc) const { return doc.page.bar_rect; }

std::int64_t CBarRenderer::LeftLead(const CPertDoc& doc) const { return doc.start_width; }

int CBarRenderer::RulerBand(const CPertDoc& doc) const { return doc.pert_prop->time_height; }

bool CBarRenderer::HitOverBody(const CPertDoc&, int, int, HitResult&) const { return false; }

bool CBarRenderer::DrawsNetwork(const CPertDoc&) const { return false; }

void CBarRenderer::PrepareRows(CPertDoc& doc, CDC*, const DrawContext&) const {
  // The window's end follows the project's last day before the rows and the page take it (the
  // page layout orders the rows, finds those shown and lists them first thing).
  gantt::SettleBarWindow(doc);
}

void CBarRenderer::SettleRows(CPertDoc& doc, const DrawContext& ctx) const {
  gantt::SettleBarRows(doc, gantt::BarChart(doc, ctx).layout());
}

bool CBarRenderer::SettlePlaces(CPertDoc& doc, CDC* dc, const DrawContext& ctx) const {
  // The chart's pass reads the plan but for the few places it settles.
  if (!doc.tasks.empty() && !doc.Gantt().bar_rows.empty())
    gantt::BarChart(doc, ctx).Settle(dc, ctx);
  return true;
}

bool CBarRenderer::PageFollowsScroll() const { return false; }

void CBarRenderer::DrawBody(CPertDoc& doc, CDC* dc, const DrawContext& ctx) const {
  if (doc.Gantt().bar_rows.empty()) return;
  gantt::BarChart(doc, ctx).DrawBarChart(dc, ctx);
}

bool CBarRenderer::DayAtX(const CPertDoc&, int, int&) const { return false; }
