/*
 * Switches a bar-form document whose is_show_src is 2 to the time-scaled network, with a relayout,
 * for one drawing pass; the destructor puts the saved mode back.
 */
#include "model/layout/FormForPass.h"

#include "model/document/PertDoc.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"

FormForPass::FormForPass(CPertDoc& doc)
    : doc_(doc), saved_(doc.pert_prop ? doc.pert_prop->pert_mode : 0) {
  if (!doc.pert_prop) return;
  if (FormOf(saved_) == DiagramForm::kBar && doc.pert_prop->is_show_src == 2) {
    doc.pert_prop->pert_mode = ToInt(DiagramForm::kTimeScaledNetwork);
    doc.Relayout();
  }
}

FormForPass::~FormForPass() {
  // Only the mode number is restored; no relayout follows, so the layout stays as the switched
  // form left it.
  if (doc_.pert_prop) doc_.pert_prop->pert_mode = saved_;
}
