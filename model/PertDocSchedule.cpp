// The schedule computation: a plan pass and a forecast pass of one critical-path routine.
#include "model/PertDoc.h"

void CPertDoc::ComputeSchedule() {}
