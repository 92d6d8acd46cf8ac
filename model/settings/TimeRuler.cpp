// The time-scale settings of a document: the "draw_time" object. The effective scale of the
// ruler and its last day are worked out from the document (model/layout/TimeRulerScale.cpp).
#include "model/settings/TimeRuler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/DateUtil.h"
#include "base/JsonNumbers.h"
#include "model/calendar/TimeBase.h"
#include "model/settings/IntMembers.h"
#include "model/settings/PertProp.h"

namespace {

// The integer members of "draw_time" in the order they are written.
constexpr IntMember<CTimeRuler> kIntsBefore[] = {
    {"major_unit", &CTimeRuler::major_unit},
    {"minor_unit", &CTimeRuler::minor_unit},
    {"minor_step", &CTimeRuler::minor_step},
};
constexpr const char* kPixelsPerDay = "pixels_perday";
constexpr IntMember<CTimeRuler> kIntsAfter[] = {
    {"dlg_minor_step", &CTimeRuler::dlg_minor_step},
    {"dlg_major_unit", &CTimeRuler::dlg_major_unit},
    {"dlg_minor_unit", &CTimeRuler::dlg_minor_unit},
    {"gc_unit", &CTimeRuler::gc_unit},
    {"is_same", &CTimeRuler::is_same},
    {"is_svline", &CTimeRuler::is_svline},
    {"vert_line", &CTimeRuler::vert_line},
};

// Engineering units other than the month of 30 days are weeks of 7 days.
int NormalEngineeringUnit(int unit) {
  return unit == CTimeRuler::kEngineeringMonth ? unit : CTimeRuler::kEngineeringWeek;
}

}  // namespace

bool CTimeRuler::IsOwnMember(const char* key) {
  return std::strcmp(key, kPixelsPerDay) == 0 || IsIntMemberKey(key, kIntsBefore) ||
         IsIntMemberKey(key, kIntsAfter);
}

void CTimeRuler::WriteJson(JsonValue& object, JsonAllocator& allocator) const {
  AddIntMembers(object, *this, kIntsBefore, allocator);
  object.AddMember(JsonValue::StringRefType(kPixelsPerDay), pixels_perday, allocator);
  AddIntMembers(object, *this, kIntsAfter, allocator);
}

void CTimeRuler::ReadJson(const JsonValue& object) {
  if (!object.IsObject()) return;
  const auto readInts = [&](const auto& members) {
    for (const IntMember<CTimeRuler>& m : members) {
      const JsonValue* v = JsonFindMember(object, m.key);
      if (v && v->IsInt()) this->*m.field = v->GetInt();
    }
  };
  readInts(kIntsBefore);
  readInts(kIntsAfter);
  if (const JsonValue* v = JsonFindMember(object, kPixelsPerDay);
      v && v->IsNumber() && std::isfinite(v->GetDouble()))
    pixels_perday = v->GetDouble();
  gc_unit = NormalEngineeringUnit(gc_unit);
}
