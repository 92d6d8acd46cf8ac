// A contract link of a work.
#pragma once

#include "model/PertObject.h"

class CPertContact : public CObject {
 public:
  CPertContact() = default;
  ~CPertContact() override = default;
};
