// The time-scaled forms: the diagram body reaches left over the start column before the time
// axis and has the time ruler's bands above and below it, the annotations lie over it, a plan
// showing its resource curves only draws them in place of the network, and every x of the diagram
// names a day of the time axis.
#include "model/render/TimeScaledRenderer.h"

#include <cstdint>

#include "base/IntMath.h"
#include "model/document/PertDoc.h"
#include "model/elements/Annotation.h"
#include "model/settings/PertProp.h"

RECT CTimeScaledRenderer::BodyBounds(const CPertDoc& doc) const {
  RECT body = doc.page.diagram_rect;
  body.left = Sat(std::int64_t{body.left} - doc.start_width);
  return body;
}

std::int64_t CTimeScaledRenderer::LeftLead(const CPertDoc& doc) const { return doc.start_width; }

int CTimeScaledRenderer::RulerBand(const CPertDoc& doc) const { return doc.pert_prop->time_height; }

bool CTimeScaledRenderer::HitOverBody(const CPertDoc& doc, int x, int y, HitResult& hit) const {
  // The last annotation drawn lies on top and wins. A point lies in a box from its left and top
  // edge up to (not on) its right and bottom.
  for (int i = static_cast<int>(doc.annotations.size()) - 1; i >= 0; --i) {
    const CAnnotation* annotation = doc.annotations[static_cast<size_t>(i)];
    if (!annotation) continue;
    const RECT box = annotation->GetViewRect();
    if (x < box.left || x >= box.right || y < box.top || y >= box.bottom) continue;
    hit.kind = HitKind::kAnnotation;
    hit.index = i;
    hit.part = HitPart::kNone;
    return true;
  }
  return false;
}

bool CTimeScaledRenderer::DrawsNetwork(const CPertDoc& doc) const {
  // A page with its notes box that shows the resource curves alone has no network.
  const CPertProp& p = *doc.pert_prop;
  return !p.ShowsScriptBox() || p.is_show_src != 2;
}

void CTimeScaledRenderer::PrepareRows(CPertDoc& doc, CDC* dc, const DrawContext& ctx) const {
  // The pass of the resource curves alone has no rows.
  if (DrawsNetwork(doc)) doc.FitRowHeightToFont(dc, ctx);
}

void CTimeScaledRenderer::SettleRows(CPertDoc&, const DrawContext&) const {}

bool CTimeScaledRenderer::SettlePlaces(CPertDoc& doc, CDC* dc, const DrawContext& ctx) const {
  return doc.SettlePassPlaces(dc, ctx);
}

bool CTimeScaledRenderer::PageFollowsScroll() const { return true; }

void CTimeScaledRenderer::DrawBody(CPertDoc& doc, CDC* dc, const DrawContext& ctx) const {
  if (DrawsNetwork(doc))
    doc.DrawNetwork(dc, ctx);
  else
    doc.DrawResourceCurvesOnly(dc, ctx);
}

bool CTimeScaledRenderer::DayAtX(const CPertDoc& doc, int x, int& day) const {
  day = doc.XToDay(x);
  return true;
}
