// The effective scale of the time ruler and its last day, worked out from the document's display
// settings, its times and its day table.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "base/DateUtil.h"
#include "base/DayLength.h"
#include "model/calendar/TimeBase.h"
#include "model/document/PertDoc.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"
#include "model/settings/TimeRuler.h"

namespace {

// The time-scale divisor the ruler counts with: the network's while the network is shown in a
// network form, the bar form's otherwise; a divisor of 0 or below counts as its default.
std::int64_t RulerDivisor(const CPertProp& p) {
  const bool network = p.is_network_view != 0 && FormOf(p.pert_mode) != DiagramForm::kBar;
  const int d = network ? p.denominator : p.gantt_denomi;
  if (d > 0) return d;
  return network ? 2 * kDay : kDay;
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
  const int w = doc.GetLegendHeight();
  while (d < kDayTableSize - 1 && doc.DayToX(static_cast<int>(d)) < w) ++d;
  return static_cast<int>(d);
}
