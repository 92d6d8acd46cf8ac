/*
 * Reads and writes one plan-change entry as a JSON object through a single table of keys and
 * member pointers, which writing, member-adding and reading all share.
 */
#include "model/elements/PlanChange.h"

#include <tuple>

#include "base/JsonFields.h"

namespace {

// Each key is the member's own name; a key changed here changes both what is written and what is
// read.
constexpr std::tuple kFields{JsonField{"m_nChangeTime", &CPlanChange::m_nChangeTime},
                             JsonField{"m_nPlanStartTime", &CPlanChange::m_nPlanStartTime},
                             JsonField{"m_nPlanStopTime", &CPlanChange::m_nPlanStopTime}};

}  // namespace

void CPlanChange::ToJson(JsonValue& object, JsonAllocator& allocator) const {
  JsonAddMembersOfWritten(object, allocator, [this](JsonWriter& out) { WriteJson(out); });
}

void CPlanChange::WriteJson(JsonWriter& out) const {
  out.StartObject();
  JsonWriteFields(out, *this, kFields);
  out.EndObject();
}

void CPlanChange::FromJson(const JsonValue& object) {
  JsonReadFields(JsonMembers(object), *this, kFields);
}
