// One refresh record of the document: the time of a progress refresh.
#pragma once

#include "model/PertObject.h"

class CPertRefresh : public CObject {
 public:
  CPertRefresh() = default;
  ~CPertRefresh() override = default;
};
