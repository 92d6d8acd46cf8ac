// Drawing, hit testing and handle drags of a work. These stand empty until the work drawing
// lands: a work measures nothing, draws nothing and is never hit.
#include "model/PertWork.h"

void CPertWork::MeasureText(CDC*, SIZE& nameSize, SIZE& foreignNameSize, SIZE& durationSize) {
  nameSize = SIZE{};
  foreignNameSize = SIZE{};
  durationSize = SIZE{};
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
