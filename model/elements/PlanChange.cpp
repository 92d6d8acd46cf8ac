#include "model/elements/PlanChange.h"

#include "base/JsonNumbers.h"

void CPlanChange::ToJson(JsonValue& object, JsonAllocator& allocator) const {
  if (!object.IsObject()) object.SetObject();
  object.AddMember("m_nChangeTime", m_nChangeTime, allocator);
  object.AddMember("m_nPlanStartTime", m_nPlanStartTime, allocator);
  object.AddMember("m_nPlanStopTime", m_nPlanStopTime, allocator);
}

void CPlanChange::FromJson(const JsonValue& object) {
  m_nChangeTime = JsonGetInt32(object, "m_nChangeTime");
  m_nPlanStartTime = JsonGetInt32(object, "m_nPlanStartTime");
  m_nPlanStopTime = JsonGetInt32(object, "m_nPlanStopTime");
}
