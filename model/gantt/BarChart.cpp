// The geometry of the bar chart: rows and pages, bar rectangles, the row under a point, the link
// lines at the nodes and the front lines through the rows, and what a pass settles before it
// paints. Every divisor read from the settings (the row pitch, the time-scale divisor, the rows
// per page, the Gantt format's row height) takes its default when a damaged file holds 0 or less.
#include "model/gantt/BarChart.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/DayLength.h"
#include "base/IntMath.h"
#include "model/document/PertDoc.h"
#include "model/elements/FrontLineRecord.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/gantt/BarTable.h"
#include "model/gantt/GanttState.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"

using std::int64_t;

namespace gantt {
namespace {

int64_t Guarded(int value, int fallback) { return value > 0 ? value : fallback; }

// Whether a work's row shows where the plan stands on a front line. Assistant and hung works
// follow other works, and a virtual work is only a link: it carries no progress of its own (its
// remaining time is never set), so a point at its start would show its row behind whatever the
// works around it have done.
bool ShowsProgress(const CPertWork& w) {
  const WorkKind kind = KindOf(w.job_type);
  return kind != WorkKind::kAssistant && kind != WorkKind::kHung && kind != WorkKind::kVirtual;
}

// Floor division, so that a point just above the first row lies on row 0 and not on row 1.
int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

int BarChart::RowCount() const { return static_cast<int>(doc_.Gantt().bar_rows.size()); }

CPertJob* BarChart::RowWork(int position) const {
  if (position < 1 || position > RowCount()) return nullptr;
  return doc_.GetWork(doc_.Gantt().bar_rows[static_cast<size_t>(position) - 1]);
}

int BarChart::Page() const { return layout_.page; }

PageRows BarChart::PageRowRange() const { return layout_.rows; }

int BarChart::PageCount() const { return layout_.page_count; }

int BarChart::RowPitch() const { return layout_.pitch; }

int BarChart::TimeX(int minutes) const { return layout_.TimeX(minutes); }

RECT BarChart::GetBarRect(int start, int finish, int row) const {
  RECT r{};
  if (!doc_.pert_prop) return r;
  const CPertProp& p = *doc_.pert_prop;
  r.left = TimeX(std::max(start, layout_.from));
  r.right = TimeX(std::min(finish, layout_.to));
  const int64_t pitch = RowPitch();
  const int64_t rowTop = int64_t{layout_.bar_rect.top} + (int64_t{row} - 1) * pitch;
  const bool bothBars = p.is_plantime_display != 0 && p.is_realtime_display != 0;
  if (p.info_row == 1 || (p.info_row == 0 && bothBars)) {
    r.top = Sat(rowTop + pitch / 4);
    r.bottom = Sat(int64_t{r.top} + pitch / 2);
  } else if (p.info_row == 0) {
    r.top = Sat(rowTop + pitch / 3);
    r.bottom = Sat(int64_t{r.top} + pitch / 3);
  }
  return r;
}

CPertJob* BarChart::HitTestBar(int, int y, int* row) const {
  if (!doc_.pert_prop || doc_.tasks.size() < 2) return nullptr;
  const int n = RowCount();
  if (n == 0) return nullptr;
  const CPertProp& p = *doc_.pert_prop;
  if (p.is_network_view != 0) {
    const int64_t r = FloorDiv(int64_t{y} - layout_.bar_rect.top, RowPitch()) + 1;
    if (row) *row = Sat(r);
    if (layout_.per_page > 0 && r > layout_.per_page) return nullptr;
    const int64_t position = layout_.RowOffset() + r;
    if (r < 1 || position > n) return nullptr;
    return RowWork(static_cast<int>(position));
  }
  const int64_t k = FloorDiv(int64_t{y} - p.bartime_height, Guarded(p.bar_height, 20));
  const int64_t position = int64_t{doc_.Gantt().first_row} + k;
  if (row) *row = Sat(k + 1);
  if (k < 0 || position < 1 || position > n) return nullptr;
  return RowWork(static_cast<int>(position));
}

RECT BarChart::BarArea() const { return layout_.BarArea(); }

int BarGeometry::TimeX(int minutes) const {
  return Sat(origin + int64_t{minutes} * numer / (denom > 0 ? denom : kDay));
}

BarGeometry BarChart::Geometry() const {
  BarGeometry g;
  if (!layout_.settled) return g;
  g.numer = layout_.numer;
  g.denom = layout_.denom;
  g.origin = int64_t{layout_.table_right} - layout_.x0;
  g.area = BarArea();
  g.marks = layout_.bar_rect;
  g.rows_top = layout_.bar_rect.top;
  g.pitch = RowPitch();
  g.first_position = Sat(layout_.RowOffset() + 1);
  return g;
}

int BarChart::LinkLineX(const CPertDot& node) const {
  return Sat(int64_t{TimeX(node.event_time)} - 15);
}

std::vector<BarFrontLine> BarChart::FrontLines(const PageRows& rows) const {
  std::vector<BarFrontLine> lines;
  if (!doc_.pert_prop || doc_.refresh_sel != 1) return lines;
  const int status = doc_.MinutesFromTime(doc_.current_time);
  if (status < layout_.from || status > layout_.to) return lines;
  for (const FrontLineRecord& record : doc_.progresses)
    if (record.is_display) lines.push_back({TimeX(record.time), false, {}});
  if (lines.empty()) return lines;
  lines.back().current = true;

  const int64_t offset = layout_.RowOffset();
  std::vector<int> breaks;
  // The point of a work at an earlier status date: where it stood then (where it should have
  // begun, or how far it had got).
  const auto pointAt = [&](const CPertWork& w, int time, int& x) {
    if (!ShowsProgress(w)) return false;
    w.ProgressBreakpoints(time, breaks);
    for (const int b : breaks)
      if (b != kNoBreakpoint) {
        x = TimeX(b);
        return true;
      }
    return false;
  };
  std::vector<int> shown;
  for (const FrontLineRecord& record : doc_.progresses)
    if (record.is_display) shown.push_back(record.time);

  for (int e = std::max(rows.first, 1); e <= rows.last; ++e) {
    CPertJob* w = RowWork(e);
    if (!w) continue;
    const int r = Sat(int64_t{e} - offset);
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
      int x = 0;
      bool found = false;
      if (w->group) {
        for (const CPertWork* m : w->group->members)
          if (m && (found = pointAt(*m, shown[i], x))) break;
      } else {
        found = pointAt(*w, shown[i], x);
      }
      if (found) lines[i].points.push_back({r, x});
    }
    if (!ShowsProgress(*w)) continue;
    if (w->leave_time > 0) {
      const int t =
          doc_.AddWorkingDuration(w->compute_stop_time, -w->leave_time, w->is_valid_vaction != 0);
      lines.back().points.push_back({r, TimeX(t)});
    } else if (w->leave_time < 0 && status >= w->compute_start_time) {
      lines.back().points.push_back({r, TimeX(w->compute_start_time)});
    }
  }
  return lines;
}

ChartChanges BarChart::ChangedAreas(const ChartLook& before, const ChartLook& after) const {
  ChartChanges out;
  if (before.frame != after.frame || before.from != after.from || before.to != after.to ||
      before.first_row != after.first_row || before.rows.size() != after.rows.size() ||
      before.link_reach != after.link_reach) {
    out.whole = true;
    return out;
  }
  // A few units beside each area for the pens.
  constexpr int64_t kSpare = 3;
  const RECT& page = layout_.page_rect;
  const int64_t pitch = RowPitch();
  const int64_t rowsTop = layout_.bar_rect.top;
  const auto band = [&](int64_t top, int64_t bottom) {
    out.areas.push_back(RECT{Sat(int64_t{page.left} - kSpare), Sat(top - kSpare),
                             Sat(int64_t{page.right} + kSpare), Sat(bottom + kSpare)});
  };
  for (size_t i = 0; i < after.rows.size(); ++i) {
    if (before.rows[i] == after.rows[i]) continue;
    // From the row above to the row below: a row's flags and connectors reach into them.
    const int64_t top = rowsTop + (int64_t{after.first_row} + static_cast<int64_t>(i) - 2) * pitch;
    band(top, top + 3 * pitch);
  }
  // The cells by their place: a text that changed, appeared or went.
  const auto byPlace = [](const ChartLook::Cell& a, const ChartLook::Cell& b) {
    return std::pair(a.rect.top, a.rect.left) < std::pair(b.rect.top, b.rect.left);
  };
  std::vector<ChartLook::Cell> was = before.cells;
  std::vector<ChartLook::Cell> is = after.cells;
  std::sort(was.begin(), was.end(), byPlace);
  std::sort(is.begin(), is.end(), byPlace);
  const auto cell = [&](const ChartLook::Cell& c) { band(c.rect.top, c.rect.bottom); };
  for (size_t a = 0, b = 0; a < was.size() || b < is.size();) {
    if (b == is.size() || (a < was.size() && byPlace(was[a], is[b]))) {
      cell(was[a++]);
    } else if (a == was.size() || byPlace(is[b], was[a])) {
      cell(is[b++]);
    } else {
      if (was[a].text != is[b].text || !(was[a].rect == is[b].rect)) {
        cell(was[a]);
        cell(is[b]);
      }
      ++a;
      ++b;
    }
  }
  // The link lines by node: where a moved line was and where it is.
  const int64_t reach = after.link_reach;
  const auto line = [&](const ChartLook::Link& l) {
    out.areas.push_back(RECT{Sat(int64_t{l.x} - reach), Sat(std::max(l.top, after.from) - reach),
                             Sat(int64_t{l.x} + reach + 1),
                             Sat(std::min(l.bottom, after.to) + reach + 1)});
  };
  for (size_t a = 0, b = 0; a < before.links.size() || b < after.links.size();) {
    if (b == after.links.size() ||
        (a < before.links.size() && before.links[a].node < after.links[b].node)) {
      line(before.links[a++]);
    } else if (a == before.links.size() || after.links[b].node < before.links[a].node) {
      line(after.links[b++]);
    } else {
      if (!(before.links[a] == after.links[b])) {
        line(before.links[a]);
        line(after.links[b]);
      }
      ++a;
      ++b;
    }
  }
  return out;
}

void SettleBarWindow(CPertDoc& doc) {
  if (!doc.pert_prop) return;
  CPertProp& p = *doc.pert_prop;
  const int64_t total = doc.total_time;
  if (total < p.show_totime) p.show_totime = Sat((total - 1) / kDay * kDay + kDay);
}

void SettleBarRows(CPertDoc& doc, const BarLayout& layout) {
  if (!doc.pert_prop) return;
  doc.ResetNodeRows();
  const PageRows rows = layout.rows;
  // The page's rows read straight from the list: a paint settles them all.
  const std::vector<int>& list = doc.Gantt().bar_rows;
  const int works = static_cast<int>(doc.tasks.size());
  const int last = std::min(rows.last, static_cast<int>(list.size()));
  for (int e = std::max(rows.first, 1); e <= last; ++e) {
    const int index = list[static_cast<size_t>(e) - 1];
    if (index < 0 || index >= works) continue;
    if (CPertJob* w = doc.tasks[static_cast<size_t>(index)]; w && w->group)
      w->group->RelinkMembers();
  }
}

}  // namespace gantt
