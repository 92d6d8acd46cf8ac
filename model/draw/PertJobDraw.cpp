// Drawing of a job. These stand empty until the work drawing lands: nothing is drawn and handle
// drags change nothing.
#include "model/elements/PertJob.h"

#include "model/elements/Kinds.h"

void CPertJob::DrawInfoBox(CDC*, int, int, int, int, int) {}

void CPertJob::DrawMixedForm(CDC*, int) {}

void CPertJob::DrawSecondSingleCodeForm(CDC*, int) {}

void CPertJob::DrawSingleCodeForm(CDC*, int) {}

void CPertJob::ResizeByHandle(int handle, int x, int y, IDocView* view) {
  const bool plainWork = KindOf(job_type) == WorkKind::kOrdinary;
  const bool startStretch = PartOf(handle) == HitPart::kStartStretch;
  CPertWork::ResizeByHandle(plainWork && startStretch ? ToInt(HitPart::kFinishEnd) : handle, x, y,
                            view);
}
