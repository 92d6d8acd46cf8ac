#include "model/layout/PassPreparation.h"

#include "model/document/PertDoc.h"
#include "model/elements/TextAnnotation.h"
#include "model/layout/DrawContext.h"
#include "model/render/DiagramRenderer.h"
#include "model/settings/PertProp.h"

namespace passprep {

void PreparePass(CPertDoc& doc, CDC* dc, const DrawContext& ctx) {
  if (!doc.pert_prop) return;
  const IDiagramRenderer& renderer = *render::RendererOf(doc);
  if (!doc.tasks.empty()) renderer.PrepareRows(doc, dc, ctx);
  // The origin and the page follow the row height.
  doc.ComputeDrawOrigin(ctx);
  doc.ComputePageLayout(ctx);
  // What the body reads of the page's rows.
  if (!doc.tasks.empty()) renderer.SettleRows(doc, ctx);
  // The text boxes grow to their texts as the screen measures them; a printed or exported page
  // draws them so for itself and keeps nothing.
  if (dc && ctx.OnScreen() && !ctx.overview && doc.IsTimeScaledMode())
    for (CAnnotation* annotation : doc.annotations)
      if (auto* text = dynamic_cast<CTextAnnotation*>(annotation)) text->FitToText(dc);
}

}  // namespace passprep
