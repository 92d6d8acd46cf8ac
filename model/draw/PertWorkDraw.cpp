// Drawing, hit testing and handle drags of a work. Apart from the text measurement these stand
// empty until the work drawing lands: a work draws nothing and is never hit.
#include "model/elements/PertWork.h"

#include "base/gdi/TextMeasurer.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertGroupShow.h"
#include "model/settings/PertProp.h"

// The texts are measured through the process-wide text measurer (the layout depends on these
// widths), in the work's font: its own when "use_mayfont" is set, else its display group's
// when that group uses its own font, else the document's work font. The sizes are kept with
// what they were measured from and answered again while none of it changed.
void CPertWork::MeasureText(CDC*, SIZE& nameSize, SIZE& foreignNameSize, SIZE& durationSize) {
  const LOGFONTW* textFont = &font;
  if (!use_mayfont) {
    if (group_show && group_show->is_use_custom_font)
      textFont = &group_show->font;
    else if (doc && doc->pert_prop)
      textFont = &doc->pert_prop->work_logfont;
  }
  const int days = duration / 1440;
  const bool withId = doc && doc->pert_prop && doc->pert_prop->work_style == 1;
  // Equal texts; a text still shared with the kept copy is equal without looking at it.
  auto same = [](const QString& kept, const QString& now) {
    return (kept.isSharedWith(now) && kept.constData() == now.constData() &&
            kept.size() == now.size()) ||
           kept == now;
  };

  MeasuredTexts& kept = measured_texts_;
  const unsigned fontKey = TextMeasure::FontKey(*textFont);
  const unsigned generation = TextMeasure::Generation();  // after the font key, which may move it
  const bool fresh = kept.generation != generation || kept.font != fontKey;
  // Sizes from a font that could not be made are not kept: the next call measures again.
  bool measured = true;
  if (fresh || !same(kept.name, name)) {
    kept.name = name;
    measured &= TextMeasure::Measure(*textFont, name, kept.name_size);
  }
  if (fresh || !same(kept.foreign_name, forign_name)) {
    kept.foreign_name = forign_name;
    measured &= TextMeasure::Measure(*textFont, forign_name, kept.foreign_name_size);
  }
  if (fresh || kept.days != days || kept.with_id != withId || (withId && kept.id != id)) {
    QString durationText = QString::number(days);
    if (withId) durationText += QStringLiteral(" /") + QString::number(id);
    kept.days = days;
    kept.with_id = withId;
    kept.id = id;
    measured &= TextMeasure::Measure(*textFont, durationText, kept.duration_size);
  }
  kept.generation = measured ? generation : 0;
  kept.font = fontKey;
  nameSize = kept.name_size;
  foreignNameSize = kept.foreign_name_size;
  durationSize = kept.duration_size;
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

bool CPertWork::HitTest(const RECT&) const { return false; }

void CPertWork::ResizeByHandle(int, int, int, IDocView*) {}
