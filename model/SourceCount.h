// The resource counter of a work: its quantity of work and the resource lines it uses.
#pragma once

#include "model/PertSource.h"

class CPertWork;

class CSourceCount : public CPertSource {
 public:
  CSourceCount() = default;
  explicit CSourceCount(CPertWork* owner) : work(owner) {}
  ~CSourceCount() override = default;
  CPertWork* work = nullptr;
};
