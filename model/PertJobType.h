// A region description: a divider row with a caption across the diagram.
#pragma once

#include "model/PertWork.h"

class CPertJobType : public CPertWork {
 public:
  CPertJobType() { job_type = 7; }
  explicit CPertJobType(CPertDoc* document) : CPertWork(document) { job_type = 7; }
  ~CPertJobType() override = default;
};
