// Small sums of the page layout that other steps share (PageLayoutMath.h).
#include "model/layout/PageLayoutMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "base/IntMath.h"
#include "model/settings/PertProp.h"

using std::int64_t;

namespace pagelayout {

// 64-bit edges bounded by Sat, so that margin and width sums cannot wrap.
RECT Rect(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  return RECT{Sat(left), Sat(top), Sat(right), Sat(bottom)};
}

// Languages 2 and 3 double head_height, computed in 64 bits so that it saturates.
int HeadHeight(const CPertProp& prop) {
  return prop.language == 2 || prop.language == 3 ? Sat(int64_t{prop.head_height} * 2)
                                                  : prop.head_height;
}

// Two-line table: groups × base_width. The base group counts 3, each other flagged group 1, plus
// 1. Example: start and count groups with base_width 50 gives 3 × 50 = 150.
int TableColumnWidth(const CPertProp& p) {
  if (p.info_row == 0) {
    const int64_t groups = 3LL * (p.is_base_group != 0) + (p.is_start_group != 0) +
                           (p.is_stop_group != 0) + (p.is_count_group != 0) +
                           (p.is_freetime_group != 0) + 1;
    return Sat(groups * p.base_width);
  }
  const std::pair<int, int> columns[] = {
      {p.is_font_works, p.font_width},
      {p.is_behind_works, p.behind_width},
      {p.is_name_show, p.name_width},
      {p.is_duration_show, p.time_width},
      {p.is_starttime_show, p.starttime_width},
      {p.is_stoptime_show, p.stoptime_width},
      {p.is_count_show, p.count_width},
      {p.is_finish_show, p.finish_width},
      {p.is_estarttime_show, p.estarttime_width},
      {p.is_estoptime_show, p.estoptime_width},
      {p.is_lstarttime_show, p.lstarttime_width},
      {p.is_lstoptime_show, p.lstoptime_width},
      {p.is_rstarttime_show, p.rstarttime_width},
      {p.is_rstoptime_show, p.rstoptime_width},
      {p.is_leader_show, p.leader_width},
      {p.is_freetime_show, p.freetime_width},
      {p.is_sumfreetime_show, p.sumfreetime_width},
      {p.is_sumWorker_show, p.sumworker_width},
      {p.is_sumMoney_show, p.summony_width},
      {p.is_effiency_show, p.effiency_width},
  };
  // One-line table: base_width plus the width of every column whose flag is nonzero.
  int64_t width = p.base_width;
  for (const auto& [shown, w] : columns)
    if (shown != 0) width += w;
  return Sat(width);
}

}  // namespace pagelayout

// No offset, scale or floor: negative millimetres give negative dots. Example: 25.4 mm at 300 dpi
// gives 300.5, so 300.
int MmToPixels(double mm, int dots) {
  const double units = std::isfinite(mm) ? dots * mm / 25.4 + 0.5 : 0.0;
  return Sat(static_cast<int64_t>(std::clamp(units, -1e12, 1e12)));
}
