#include "model/elements/PlanChange.h"

#include "base/JsonNumbers.h"

void CPlanChange::ToJson(JsonValue& object, JsonAllocator& allocator) const {
  JsonAddMembersOfWritten(object, allocator, [this](JsonWriter& out) { WriteJson(out); });
}

void CPlanChange::WriteJson(JsonWriter& out) const {
  out.StartObject();
  out.Member("m_nChangeTime", m_nChangeTime);
  out.Member("m_nPlanStartTime", m_nPlanStartTime);
  out.Member("m_nPlanStopTime", m_nPlanStopTime);
  out.EndObject();
}

void CPlanChange::FromJson(const JsonValue& object) {
  m_nChangeTime = JsonGetInt32(object, "m_nChangeTime");
  m_nPlanStartTime = JsonGetInt32(object, "m_nPlanStartTime");
  m_nPlanStopTime = JsonGetInt32(object, "m_nPlanStopTime");
}
