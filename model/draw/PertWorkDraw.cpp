// Drawing of a work. Apart from the text measurement these stand empty until the work drawing
// lands: a work draws nothing.
#include "model/elements/PertWork.h"

#include "base/gdi/TextMeasurer.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertGroupShow.h"
#include "model/settings/PertProp.h"

// The texts are measured through the process-wide text measurer (the layout depends on these
// widths), in the work's font: its own when "use_mayfont" is set, else its display group's
// when that group uses its own font, else the document's work font.
void CPertWork::MeasureText(CDC*, SIZE& nameSize, SIZE& foreignNameSize, SIZE& durationSize) {
  LOGFONTW textFont = font;
  if (!use_mayfont) {
    if (group_show && group_show->is_use_custom_font)
      textFont = group_show->font;
    else if (doc && doc->pert_prop)
      textFont = doc->pert_prop->work_logfont;
  }
  QString durationText = QString::number(duration / 1440);
  if (doc && doc->pert_prop && doc->pert_prop->work_style == 1)
    durationText += QStringLiteral(" /") + QString::number(id);
  nameSize = TextMeasure::Extent(textFont, name);
  foreignNameSize = TextMeasure::Extent(textFont, forign_name);
  durationSize = TextMeasure::Extent(textFont, durationText);
}

// Works draw themselves through CPertJob::Draw; the element pass has nothing to draw for them.
bool CPertWork::DrawElement(CDC*, const RECT&, int) { return true; }

void CPertWork::DrawTexts(CDC*, const RECT&) {}

void CPertWork::DrawMarks(CDC*) {}

void CPertWork::DrawInfoBox(CDC*, int, int, int, int, int) {}

void CPertWork::DrawMixedForm(CDC*, int) {}

void CPertWork::DrawSecondSingleCodeForm(CDC*, int) {}

void CPertWork::DrawSingleCodeForm(CDC*, int) {}

void CPertWork::DrawSelectionFrame(CDC*) {}

void CPertWork::DrawHighlight(CDC*) {}

void CPertWork::DrawDragOutline(IDocView*) {}
