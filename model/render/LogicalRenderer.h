// The family of the forms placed by their links, not by time: the logic network, the mixed
// network and the two single-code (precedence) networks.
#pragma once

#include "model/render/DiagramRenderer.h"

class CLogicalRenderer final : public IDiagramRenderer {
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
