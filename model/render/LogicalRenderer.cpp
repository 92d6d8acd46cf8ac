// The logical forms: the diagram body is the diagram rectangle itself, two node radii right of
// the region column and with no time ruler around it, nothing is drawn over it
// (the annotations belong to the time-scaled forms), the network is always drawn, and an x
// names no day, the nodes being placed by their links.
#include "model/render/LogicalRenderer.h"

#include "model/document/PertDoc.h"
#include "model/settings/PertProp.h"

RECT CLogicalRenderer::BodyBounds(const CPertDoc& doc) const { return doc.page.diagram_rect; }

std::int64_t CLogicalRenderer::LeftLead(const CPertDoc& doc) const {
  return 2LL * doc.pert_prop->cr_x;
}

int CLogicalRenderer::RulerBand(const CPertDoc&) const { return 0; }

bool CLogicalRenderer::HitOverBody(const CPertDoc&, int, int, HitResult&) const { return false; }

bool CLogicalRenderer::DrawsNetwork(const CPertDoc&) const { return true; }

void CLogicalRenderer::PrepareRows(CPertDoc& doc, CDC* dc, const DrawContext& ctx) const {
  doc.FitRowHeightToFont(dc, ctx);
}

void CLogicalRenderer::SettleRows(CPertDoc&, const DrawContext&) const {}

bool CLogicalRenderer::SettlePlaces(CPertDoc& doc, CDC* dc, const DrawContext& ctx) const {
  return doc.SettlePassPlaces(dc, ctx);
}

bool CLogicalRenderer::PageFollowsScroll() const { return true; }

void CLogicalRenderer::DrawBody(CPertDoc& doc, CDC* dc, const DrawContext& ctx) const {
  doc.DrawNetwork(dc, ctx);
}

bool CLogicalRenderer::DayAtX(const CPertDoc&, int, int&) const { return false; }
