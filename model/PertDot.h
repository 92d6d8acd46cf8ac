// A node of the network.
#pragma once

#include "model/PertObject.h"

class CPertDot : public CObject {
 public:
  CPertDot() = default;
  ~CPertDot() override = default;
};
