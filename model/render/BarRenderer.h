// The bar form: the table of the listed works with their bars over the time window, drawn by
// gantt::BarChart from the plan and the pass's layout value (gantt::BarLayout).
#pragma once

#include "model/render/DiagramRenderer.h"

class CBarRenderer final : public IDiagramRenderer {
 public:
  RECT BodyBounds(const CPertDoc& doc) const override;
  std::int64_t LeftLead(const CPertDoc& doc) const override;
  int RulerBand(const CPertDoc& doc) const override;
  bool HitOverBody(const CPertDoc& doc, int x, int y, HitResult& hit) const override;
  bool DrawsNetwork(const CPertDoc& doc) const override;
  void PrepareRows(CPertDoc& doc, CDC* dc, const DrawContext& ctx) const override;
  void SettleRows(CPertDoc& doc, const DrawContext& ctx) const override;
  bool SettlePlaces(CPertDoc& doc, CDC* dc, const DrawContext& ctx) const override;
  bool PageFollowsScroll() const override;
  void DrawBody(CPertDoc& doc, CDC* dc, const DrawContext& ctx) const override;
  bool DayAtX(const CPertDoc& doc, int x, int& day) const override;
};
