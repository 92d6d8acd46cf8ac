// The one table from a diagram form to the renderer of its family. A new family is a class of
// its own in this folder and its line here.
#include "model/render/DiagramRenderer.h"

#include "model/document/PertDoc.h"
#include "model/render/BarRenderer.h"
#include "model/render/LogicalRenderer.h"
#include "model/render/TimeScaledRenderer.h"
#include "model/settings/PertProp.h"

namespace render {

const IDiagramRenderer* RendererFor(DiagramForm form) {
  static const CTimeScaledRenderer timeScaled;
  static const CLogicalRenderer logical;
  static const CBarRenderer bar;
  switch (form) {
    case DiagramForm::kTimeScaledLogic:
    case DiagramForm::kTimeScaledNetwork:
    case DiagramForm::kFloorProgress:
      return &timeScaled;
    case DiagramForm::kBar:
      return &bar;
    case DiagramForm::kLogicNetwork:
    case DiagramForm::kMixedNetwork:
    case DiagramForm::kSingleCode:
    case DiagramForm::kSecondSingleCode:
      break;
  }
  return &logical;
}

const IDiagramRenderer* RendererOf(const CPertDoc& doc) {
  return doc.pert_prop ? RendererFor(FormOf(doc.pert_prop->pert_mode)) : nullptr;
}

}  // namespace render
