#include "model/layout/PassPreparation.h"

#include "model/document/PertDoc.h"
#include "model/elements/TextAnnotation.h"
#include "model/layout/DrawContext.h"
#include "model/render/DiagramRenderer.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"

namespace passprep {

void PreparePass(CPertDoc& doc, CDC* dc, const DrawContext& ctx) {
  if (!doc.pert_prop) return;
  if (!doc.tasks.empty()) {
    if (FormOf(doc.pert_prop->pert_mode) == DiagramForm::kBar) {
      // The window's end follows the project's last day before the rows and the page take it
      // (the page layout orders the rows, finds those shown and lists them first thing).
      doc.SettleBarWindow();
    } else if (render::RendererOf(doc)->DrawsNetwork(doc)) {
      // The network pass's rows; the pass of the resource curves alone has none.
      doc.FitRowHeightToFont(dc, ctx);
    }
  }
  // The origin and the page follow the row height.
  doc.ComputeDrawOrigin(ctx);
  doc.ComputePageLayout(ctx);
  // What the bar chart reads of its rows: the nodes' rows, the shown groups, the row marker.
  if (!doc.tasks.empty() && FormOf(doc.pert_prop->pert_mode) == DiagramForm::kBar)
    doc.SettleBarRows();
  // The text boxes grow to their texts as the screen measures them; a printed or exported page
  // draws them so for itself and keeps nothing.
  if (dc && ctx.OnScreen() && !ctx.overview && doc.IsTimeScaledMode())
    for (CAnnotation* annotation : doc.annotations)
      if (auto* text = dynamic_cast<CTextAnnotation*>(annotation)) text->FitToText(dc);
}

}  // namespace passprep
