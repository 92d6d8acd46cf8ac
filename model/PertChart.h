// A drawing link of a work.
#pragma once

#include "model/PertObject.h"

class CPertChart : public CObject {
 public:
  CPertChart() = default;
  ~CPertChart() override = default;
};
