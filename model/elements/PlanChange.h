// One entry of a work's plan-change history: when the plan changed and the planned start and
// finish it had. The three values are minutes and are stored as they are.
#pragma once

#include "base/Json.h"
#include "base/JsonWriter.h"
#include "base/PertObject.h"

class CPlanChange : public CObject {
 public:
  CPlanChange() = default;
  CPlanChange(int changeTime, int planStart, int planStop)
      : m_nChangeTime(changeTime), m_nPlanStartTime(planStart), m_nPlanStopTime(planStop) {}
  CPlanChange(const CPlanChange&) = default;
  CPlanChange& operator=(const CPlanChange&) = default;
  ~CPlanChange() override = default;

  void ToJson(JsonValue& object, JsonAllocator& allocator) const;
  // The same members as an object written to `out`.
  void WriteJson(JsonWriter& out) const;
  void FromJson(const JsonValue& object);

  int m_nChangeTime = 0;
  int m_nPlanStartTime = 0;
  int m_nPlanStopTime = 0;

  friend bool operator==(const CPlanChange& a, const CPlanChange& b) {
    return a.m_nChangeTime == b.m_nChangeTime && a.m_nPlanStartTime == b.m_nPlanStartTime &&
           a.m_nPlanStopTime == b.m_nPlanStopTime;
  }
};
