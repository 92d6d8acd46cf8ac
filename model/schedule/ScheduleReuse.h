// How often a schedule computation on this thread reused the results of the one before it
// instead of running its passes over the whole network: tests use it to make sure they reach
// that path.
#pragma once

namespace schedule {

long ComputationsReusingResults();

// How often one read only the works whose fields changed since the computation before it.
long ComputationsReadingChangedWorksOnly();

// How often one wrote back only the works whose results may have changed.
long ComputationsWritingBackChangedWorksOnly();

// How often a scheduled pass on this thread found that it repeated the forward pass before it
// and only gave the works their spans and marks.
long ScheduledPassesRepeatingTheForwardPass();

// How often one wrote the nodes back, and numbered them anew, beside the works' write-back, as
// one more chunk of its sweep.
long ComputationsWritingNodesBesideWorks();

// Makes the next computation on this thread read every work and lay out its records anew, as
// the first one does: tests compare it with one that took what the last one kept.
void ForgetKeptComputation();

}  // namespace schedule
