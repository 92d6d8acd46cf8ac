// Drawing of a job. These stand empty until the work drawing lands: nothing is drawn.
#include "model/elements/PertJob.h"

void CPertJob::DrawInfoBox(CDC*, int, int, int, int, int) {}

void CPertJob::DrawMixedForm(CDC*, int) {}

void CPertJob::DrawSecondSingleCodeForm(CDC*, int) {}

void CPertJob::DrawSingleCodeForm(CDC*, int) {}
