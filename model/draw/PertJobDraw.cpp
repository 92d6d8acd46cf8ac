// Geometry and drawing of a job. These stand empty until the work drawing lands: the
// rectangle is not recomputed, nothing is drawn and handle drags change nothing.
#include "model/elements/PertJob.h"

void CPertJob::CalcRect() {}

void CPertJob::DrawInfoBox(CDC*, int, int, int, int, int) {}

void CPertJob::DrawMixedForm(CDC*, int) {}

void CPertJob::DrawSecondSingleCodeForm(CDC*, int) {}

void CPertJob::DrawSingleCodeForm(CDC*, int) {}

void CPertJob::ResizeByHandle(int handle, int x, int y, IDocView* view) {
  CPertWork::ResizeByHandle(handle == 2 && job_type == 0 ? 5 : handle, x, y, view);
}
