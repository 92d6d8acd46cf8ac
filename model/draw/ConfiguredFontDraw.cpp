// The selection of one of the plan's ten configured fonts with a text colour, the step every
// drawing layer takes its texts' font through.
#include <QFont>

#include "base/gdi/DC.h"
#include "model/document/PertDoc.h"
#include "model/settings/PertProp.h"

bool CPertDoc::SelectConfiguredFont(CDC* dc, int index, COLORREF color, QFont* previous) const {
  if (!dc) return false;
  dc->SetTextColor(color);
  // A number outside the ten selects nothing: the caller draws no text in it.
  const LOGFONTW* font = pert_prop ? pert_prop->ConfiguredFont(index) : nullptr;
  if (!font) return false;
  const QFont replaced = dc->SelectFont(*font);
  if (previous) *previous = replaced;
  return true;
}
