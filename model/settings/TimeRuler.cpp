// The time-scale settings of a document: the "draw_time" object, the effective scale of the
// ruler and its last day.
#include "model/settings/TimeRuler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/DateUtil.h"
#include "base/JsonNumbers.h"
#include "model/calendar/TimeBase.h"
#include "model/document/PertDoc.h"
#include "model/elements/Kinds.h"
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

namespace {

// The time-scale divisor the ruler counts with: the network's while the network is shown in a
// network form, the bar form's otherwise; a divisor of 0 or below counts as its default.
std::int64_t RulerDivisor(const CPertProp& p) {
  const bool network = p.is_network_view != 0 && FormOf(p.pert_mode) != DiagramForm::kBar;
  const int d = network ? p.denominator : p.gantt_denomi;
  if (d > 0) return d;
  return network ? 2880 : 1440;
}

}  // namespace

void CTimeRuler::ComputeScale() {
  if (!owner || !owner->pert_prop) return;
  const CPertProp& p = *owner->pert_prop;
  const std::int64_t d = RulerDivisor(p);
  const std::int64_t h = std::llabs(static_cast<long long>(p.table_logfont.lfHeight));
  minor_unit = kUnitDay;
  major_unit = kUnitMonth;
  std::int64_t step = d * h / 10000;
  if (step == 8 || step == 9) step = 10;
  if (step >= 11 && step <= 14) step = 15;
  if (step >= 16) {
    major_unit = kUnitYear;
    minor_unit = kUnitMonth;
    step = h * d / 180000;
    if (step >= 5) step = 6;
  }
  if (step < 1) step = 1;
  minor_step = static_cast<int>(step);
  if (minor_unit == dlg_minor_unit && major_unit == dlg_major_unit) {
    minor_step = std::max(minor_step, dlg_minor_step);
  } else if (minor_unit == kUnitDay) {
    major_unit = dlg_major_unit;
    minor_step = dlg_minor_step;
    minor_unit = dlg_minor_unit;
  }
  // A request read from a damaged file must not make a cell of no width.
  if (minor_step < 1) minor_step = 1;
}

int CTimeRuler::ComputeEngineeringStep() const {
  if (!owner || !owner->pert_prop) return 1;
  const std::int64_t d = RulerDivisor(*owner->pert_prop);
  const std::int64_t step = gc_unit == kEngineeringMonth ? std::min<std::int64_t>(d / 8000, 6)
                                                         : std::min<std::int64_t>(d / 2500, 26);
  return static_cast<int>(std::max<std::int64_t>(step, 1));
}

int CTimeRuler::GetEndDay() const {
  if (!owner) return 1;
  const CPertDoc& doc = *owner;
  const std::int64_t status = doc.MinutesFromTime(doc.current_time);
  const std::int64_t t = std::max<std::int64_t>(doc.total_time, status);
  std::int64_t d = (t - 1) / kDay + 1;
  d = std::clamp<std::int64_t>(d, 0, kDayTableSize - 1);
  const int w = doc.GetMinPageWidth();
  while (d < kDayTableSize - 1 && doc.DayToX(static_cast<int>(d)) < w) ++d;
  return static_cast<int>(d);
}
