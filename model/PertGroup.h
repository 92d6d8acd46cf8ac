// A group of works drawn and scheduled as one bar.
#pragma once

#include "model/PertWork.h"

class CPertGroup : public CPertWork {
 public:
  CPertGroup() { job_type = 2; }
  explicit CPertGroup(CPertDoc* document) : CPertWork(document) { job_type = 2; }
  ~CPertGroup() override = default;
};
