// A work of the plan: ordinary, virtual, milestone, assistant or hung work.
#pragma once

#include "model/PertWork.h"

class CPertJob : public CPertWork {
 public:
  CPertJob();
  explicit CPertJob(CPertDoc* document);
  ~CPertJob() override = default;
};
