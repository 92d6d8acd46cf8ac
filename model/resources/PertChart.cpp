#include "model/resources/PertChart.h"

void CPertChart::CopyFrom(const CPertChart& other) {
  CopyRecord(other);
  version = other.version;
  plan_time = other.plan_time;
  real_time = other.real_time;
  days = other.days;
}
