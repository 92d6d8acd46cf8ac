// The bar form's layout value, taken from the plan's page geometry and settings. Every divisor
// read from the settings (the row pitch, the time-scale divisor, the rows per page) takes its
// default when a damaged file holds 0 or less.
#include "model/gantt/BarLayout.h"

#include <algorithm>

#include "base/DayLength.h"
#include "base/IntMath.h"
#include "model/document/PertDoc.h"
#include "model/gantt/GanttState.h"
#include "model/settings/PertProp.h"

using std::int64_t;

namespace gantt {
namespace {

int64_t Guarded(int value, int fallback) { return value > 0 ? value : fallback; }

}  // namespace

BarLayout BarLayout::Of(const CPertDoc& doc, int page) {
  BarLayout out;
  if (!doc.pert_prop) return out;
  const CPertProp& p = *doc.pert_prop;
  out.settled = true;
  const int64_t n = static_cast<int64_t>(doc.Gantt().bar_rows.size());
  if (p.show_pagesel != 0) {
    out.rows.last = Sat(n);
  } else {
    out.per_page = Guarded(p.row_perpage, 30);
    out.page = std::max(page > 0 ? page : doc.Gantt().page, 1);
    const int64_t first = (int64_t{out.page} - 1) * out.per_page + 1;
    out.rows.first = Sat(first);
    out.rows.last = Sat(std::min<int64_t>(first - 1 + out.per_page, n));
    out.page_count = Sat(std::max<int64_t>(1, (n + out.per_page - 1) / out.per_page));
  }
  out.pitch = static_cast<int>(Guarded(p.work_height, 20));
  out.page_rect = doc.page.page_rect;
  out.bar_rect = doc.page.bar_rect;
  out.table_right = doc.page.gantt_table_width;
  out.end_margin = std::max(70, doc.stop_width);
  out.numer = p.scale_numer;
  out.denom = Guarded(p.gantt_denomi, kDay);
  out.x0 = int64_t{std::max(p.show_fromtime, 0) / kDay} * kDay * out.numer / out.denom;
  out.from = p.show_fromtime;
  out.to = p.show_totime;
  return out;
}

int BarLayout::TimeX(int minutes) const {
  if (!settled) return 0;
  return Sat(int64_t{table_right} + int64_t{minutes} * numer / denom - x0);
}

RECT BarLayout::BarArea() const {
  RECT area = bar_rect;
  area.left = table_right;
  area.right = Sat(int64_t{area.right} - end_margin);
  return area;
}

}  // namespace gantt
