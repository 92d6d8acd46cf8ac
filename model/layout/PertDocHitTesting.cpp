// Hit tests of the diagram (page regions, works and their handles, region descriptions, nodes)
// and the status-bar texts of the document.
#include <QString>
#include <QThread>
#include <algorithm>
#include <cstdint>
#include <limits>

#include "base/DateUtil.h"
#include "base/DayLength.h"
#include "base/IntMath.h"
#include "base/ShellServices.h"
#include "base/gdi/DrawPrimitives.h"
#include "model/document/DocView.h"
#include "model/document/PertDoc.h"
#include "model/elements/Annotation.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertGroupShow.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertJobType.h"
#include "model/layout/WorkHitIndex.h"
#include "model/network/NetworkLists.h"
#include "model/render/DiagramRenderer.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"

namespace {

// A point lies in a rectangle from its left and top edge up to (not on) its right and bottom.
bool Holds(const RECT& r, std::int64_t x, std::int64_t y) {
  return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
}

RECT Offset(const RECT& r, const POINT& by) {
  return RECT{Sat(std::int64_t{r.left} + by.x), Sat(std::int64_t{r.top} + by.y),
              Sat(std::int64_t{r.right} + by.x), Sat(std::int64_t{r.bottom} + by.y)};
}

}  // namespace

// ---- line band of an element ----

namespace {

RECT Normalized(const RECT& r) {
  return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
              std::max(r.top, r.bottom)};
}

// A rectangle of no width or no height is given one unit, so that a line or a point still has
// an area to meet.
RECT AtLeastOneUnit(RECT r) {
  if (r.right == r.left) r.right = Sat(std::int64_t{r.right} + 1);
  if (r.bottom == r.top) r.bottom = Sat(std::int64_t{r.bottom} + 1);
  return r;
}

}  // namespace

bool CPertCell::LineBand(RECT& band) const {
  const RECT r = Normalized(position);
  if (r.right == r.left && r.bottom == r.top) return false;
  const RECT line = AtLeastOneUnit(r);
  const std::int64_t mid = (std::int64_t{line.top} + line.bottom) / 2;
  band = RECT{Sat(std::int64_t{line.left} - 10), Sat(mid - 5), Sat(std::int64_t{line.right} + 10),
              Sat(mid + 5)};
  return true;
}

bool CPertCell::HitsRect(const RECT& rect, bool contain) const {
  RECT band;
  if (!LineBand(band)) return false;
  const RECT r = AtLeastOneUnit(Normalized(rect));
  if (contain)
    return r.left <= band.left && band.right <= r.right && r.top <= band.top &&
           band.bottom <= r.bottom;
  return std::max(r.left, band.left) < std::min(r.right, band.right) &&
         std::max(r.top, band.top) < std::min(r.bottom, band.bottom);
}

bool CPertWork::HitTest(const RECT& rect) const { return HitsRect(rect, false); }

// ---- handles of a work ----

namespace {

// The y of the line every handle of a work lies on (GetHandleRect): its row's line.
std::int64_t HandleLineY(const CPertWork& work) {
  std::int64_t pitch = 1;
  if (work.doc && work.doc->pert_prop) pitch = std::max(1, work.doc->pert_prop->row_pitch);
  return pitch * (static_cast<std::int64_t>(work.pert_row) - 1);
}

// Whether `y` lies in the band of rows that all of a work's handles share, the drawing origin
// `originY` added as the hit test adds it: a point outside it meets none of them. Answers
// exactly as the handle rectangles do, at the cost of a multiplication.
bool InHandleBand(const CPertWork& work, std::int64_t originY, std::int64_t y) {
  const std::int64_t line = HandleLineY(work);
  return Sat(std::int64_t{Sat(line - 5)} + originY) <= y &&
         y < Sat(std::int64_t{Sat(line + 5)} + originY);
}

}  // namespace

RECT CPertWork::GetHandleRect(int handle) const {
  std::int64_t b = rec_start_time;
  std::int64_t d = rec_stop_time;
  if (doc) {
    if (const CPertDot* start = doc->FindNode(pert_predot)) b = start->x;
    if (const CPertDot* end = doc->FindNode(pert_postdot)) d = end->x;
  }
  const std::int64_t length = d - b;
  const std::int64_t s = rec_start_time;
  const std::int64_t f = rec_stop_time;
  const std::int64_t mid = (s + f) / 2;
  const std::int64_t n = f - s;
  std::int64_t a = 0;  // length of the left part
  std::int64_t e = 0;  // length of the right part
  if (length > 79 && n > 79) {
    a = mid - n / 6 - b - 5;
    e = d - n / 6 - mid - 5;
  } else if (length > 79) {
    a = 10;
    e = length - 25;
    if (mid - b > 19) {
      a = length - 25;
      e = 10;
      if (d - mid > 19) {
        a = mid - b - 10;
        e = d - mid - 10;
      }
    }
  } else {
    a = e = length - 10 > 32 ? (length - 10) / 3 : 2 * length / 8;
  }
  const std::int64_t y = HandleLineY(*this);
  auto rect = [y](std::int64_t left, std::int64_t right) {
    return RECT{Sat(left), Sat(y - 5), Sat(right), Sat(y + 5)};
  };
  switch (handle) {
    case 1:
      return rect(b - 5, b + 5);
    case 2:
      return rect(b + 5, b + 5 + a);
    case 3:
      return rect(b + 5 + a, d - e - 5);
    case 4:
      return rect(d - e - 5, d - 5);
    case 5:
      return rect(d - 5, d + 5);
    default:
      return RECT{};
  }
}

// ---- page regions ----

bool CPertDoc::InForecastBox(int x, int y, const IDocView* view) const {
  if (view) {
    RECT client{};
    if (view->GetClientRect(client)) {
      POINT point{x, y};
      view->DocToClient(point);
      if (Holds(RECT{client.right - 155, client.top + 5, client.right - 5, client.top + 100},
                point.x, point.y))
        return true;
    }
  }
  if (const WorkHitIndex* index = WorkHitIndex::Of(*this)) {
    for (const int i : index->CardHolders())
      if (Holds(tasks[static_cast<size_t>(i)]->info_rect, x, y)) return true;
    return false;
  }
  for (size_t i = 1; i < tasks.size(); ++i)
    if (tasks[i] && Holds(tasks[i]->info_rect, x, y)) return true;
  return false;
}

void CPertDoc::HitTestPageRegion(int& region, int x, int y, const IDocView* view,
                                 bool overlay) const {
  // With the forecast overlay on, the project-end box in the window's top-right corner and the
  // warning cards last drawn for the works come first (code 6). Then the regions of the page
  // layout: a rectangle the layout left out is (0, 0, 0, 0); one it placed with no width or
  // height (the curve area's edge, a hidden notes box) still has its edges to test against.
  if (overlay && pert_prop && pert_prop->date_gap && InForecastBox(x, y, view)) {
    region = 6;
    return;
  }
  const PageGeometry& g = page;
  const int th = pert_prop ? pert_prop->time_height : 0;
  auto absent = [](const RECT& r) {
    return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
  };
  auto inStrips = [&](const RECT& frame) {
    if (absent(frame) || x < frame.left || x >= frame.right) return false;
    return (y >= frame.top && y < std::int64_t{frame.top} + th) ||
           (y >= std::int64_t{frame.bottom} - th && y < frame.bottom);
  };
  auto titleBand = [&] {
    return !absent(g.title_rect) && (y < g.title_rect.bottom || Holds(g.title_rect, x, y));
  };
  auto rightSide = [&] {
    return (!absent(g.legend_rect) && (x >= g.legend_rect.right || Holds(g.legend_rect, x, y))) ||
           Holds(g.picture_rect, x, y);
  };
  const DiagramForm form = FormOf(pert_prop ? pert_prop->pert_mode : 0);
  if (form == DiagramForm::kBar) {
    region = 7;
    if (titleBand())
      region = 0;
    else if (rightSide())
      region = 4;
    else if (inStrips(g.ruler_frame_rect))
      region = 1;
    else if (Holds(g.bar_rect, x, y))
      region = 7;
    else if (!absent(g.curve_rect) && (Holds(g.curve_rect, x, y) || y >= g.curve_rect.bottom))
      region = 3;
    return;
  }
  region = 2;
  if (!pert_prop || !pert_prop->ShowsScriptBox()) return;
  const RECT diagram = render::RendererFor(form)->BodyBounds(*this);
  if (!absent(g.table_rect) && (Holds(g.table_rect, x, y) || x < g.table_rect.left))
    region = 5;
  else if (inStrips(g.ruler_frame_rect))
    region = 1;
  else if (Holds(diagram, x, y))
    region = 2;
  else if (titleBand())
    region = 0;
  else if (rightSide())
    region = 4;
  else if (Holds(g.curve_rect, x, y) || (!absent(g.legend_rect) && y >= g.legend_rect.bottom))
    region = 3;
}

// ---- works, region descriptions and nodes ----

HitResult CPertDoc::HitTest(int x, int y, IDocView* view) {
  (void)view;
  HitResult hit;
  hit.kind = HitKind::kWork;
  HitTestPageRegion(hit.region, x, y, view);
  // What the form draws over its diagram body comes before the works.
  const IDiagramRenderer* renderer = render::RendererOf(*this);
  if (renderer && renderer->HitOverBody(*this, x, y, hit)) return hit;

  if (hit.region == 6) {
    // The works' information cards are not kept by the document yet: no card is hit.
    return hit;
  }
  if (hit.region == 2) {
    const POINT& origin = page.draw_origin;
    // Work i when one of its handles holds the point: the hit is taken and the test ends.
    auto handleAt = [&](int i) {
      const CPertJob* work = tasks[static_cast<size_t>(i)];
      // Most works lie on other rows: their handles are not worked out.
      if (!work || !InHandleBand(*work, origin.y, y)) return false;
      unsigned hits = 0;
      const int handles = std::clamp(work->GetHandleCount(), 0, 31);
      for (int n = 1; n <= handles; ++n)
        if (Holds(Offset(work->GetHandleRect(n), origin), x, y)) hits |= 1u << n;
      if (!hits) return false;
      hit.index = i;
      if ((hits & (1u << 1)) && (hits & (1u << 5))) {
        const bool onStartRow = network::IsNodeNumber(*this, work->pert_predot) &&
                                dots[static_cast<size_t>(work->pert_predot)] &&
                                dots[static_cast<size_t>(work->pert_predot)]->row == work->pert_row;
        hit.part = onStartRow ? HitPart::kStartEnd : HitPart::kFinishEnd;
      } else {
        for (int n = 1; n <= handles; ++n)
          if (hits & (1u << n)) {
            hit.part = PartOf(n);
            break;
          }
      }
      return true;
    };
    // On a large plan only the works of the rows whose handle band may hold y are looked at,
    // in the order of the walk over all of them.
    const std::int64_t pitch = pert_prop ? std::max(1, pert_prop->row_pitch) : 1;
    const WorkHitIndex* index = WorkHitIndex::Of(*this);
    if (index && index->Covers(y, origin.y, pitch)) {
      if (index->ForWorksNearY(y, origin.y, pitch, handleAt)) return hit;
    } else {
      for (int i = static_cast<int>(tasks.size()) - 1; i >= 1; --i)
        if (handleAt(i)) return hit;
    }
    // No work end or part under the point: the display groups.
    for (size_t i = 0; i < group_shows.size(); ++i) {
      if (group_shows[i] && group_shows[i]->HitTest(POINT{x, y})) {
        hit.kind = HitKind::kDisplayGroup;
        hit.index = static_cast<int>(i);
        hit.part = HitPart::kNone;
        return hit;
      }
    }
  } else if (hit.region == 5) {
    for (int i = static_cast<int>(task_types.size()) - 1; i >= 1; --i) {
      const CPertJobType* divider = task_types[static_cast<size_t>(i)];
      if (divider && Holds(divider->position, x, y)) {
        hit.index = i;
        hit.part = HitPart::kMiddle;
        return hit;
      }
    }
  }
  hit.kind = HitKind::kNothing;
  hit.part = HitPart::kNone;
  hit.index = 0;
  if (hit.region == 3) {
    const RECT& panel = page.curve_rect;
    const int band = pert_prop ? std::max(1, pert_prop->src_height) : 1;
    hit.index = y >= panel.bottom ? -1 : Sat((std::int64_t{y} - panel.top) / band);
  }
  return hit;
}

HitResult CPertDoc::HitTestAt(int x, int y, IDocView* view) { return HitTest(x, y, view); }

void CPertDoc::HitTestNode(POINT point, int pressY, int& node, int& row, int& side) const {
  node = -1;
  if (!pert_prop) return;
  const bool graph = pert_prop->graph_draw != 0;
  const std::int64_t half = graph ? 7 : 3;
  const std::int64_t pitch = RowPitch();
  const POINT& origin = page.draw_origin;
  for (int k = 1; k < static_cast<int>(dots.size()); ++k) {
    const CPertDot* dot = dots[static_cast<size_t>(k)];
    if (!dot) continue;
    // The box spans the node's x and the bands of its rows.
    const std::int64_t left = std::int64_t{origin.x} + dot->x - half;
    const std::int64_t right = std::int64_t{origin.x} + dot->x + half;
    const std::int64_t top =
        std::int64_t{origin.y} + (std::int64_t{dot->row_min} - 1) * pitch - pitch / 2;
    const std::int64_t bottom =
        std::int64_t{origin.y} + (std::int64_t{dot->row_max} - 1) * pitch + pitch / 2;
    if (point.x < left || point.x > right || point.y < top || point.y > bottom) continue;
    node = k;
    side = !graph ? 2 : point.x - left < 5 ? 0 : right - point.x < 5 ? 1 : 2;
    int lower = 0;
    row = YToRow(pressY, lower);
    if (lower == 1) row = Sat(std::int64_t{row} + 1);
    return;
  }
}

int CPertDoc::HitTestWork(POINT point, int& jobType, const IDocView* view) const {
  int region = 2;
  HitTestPageRegion(region, point.x, point.y, view);
  if (region == 2) {
    const RECT probe{point.x, point.y, Sat(std::int64_t{point.x} + 1),
                     Sat(std::int64_t{point.y} + 1)};
    for (size_t i = 1; i < tasks.size(); ++i) {
      if (tasks[i] && tasks[i]->HitTest(probe)) {
        jobType = tasks[i]->job_type;
        return static_cast<int>(i);
      }
    }
  } else if (region == 5) {
    for (int i = static_cast<int>(task_types.size()) - 1; i >= 1; --i) {
      const CPertJobType* divider = task_types[static_cast<size_t>(i)];
      if (divider && Holds(divider->position, point.x, point.y)) {
        jobType = divider->job_type;
        return i;
      }
    }
  }
  return -1;
}

// ---- status bar ----

int CPertDoc::TotalDays() const {
  // A plan whose works are all deleted keeps its last total for its stored curves, but it takes
  // no days.
  if (tasks.size() < 2) return 0;
  return Sat((std::int64_t{std::max(total_time, 0)} + 1430) / kDay);
}

void CPertDoc::ShowStatusCounts() {
  // The status bar belongs to the window's thread: a plan written on another one (the clipboard
  // file's write) shows no figures.
  if (thread() != QThread::currentThread()) return;
  const int works = std::max(0, static_cast<int>(tasks.size()) - 1);
  ShellServices::Status().SetPlanPaneText(this, 2, QString::fromUtf8("共%1项工作").arg(works));
  // The same days as the title block's total, so that the two never differ by a part day.
  ShellServices::Status().SetPlanPaneText(this, 3,
                                          QString::fromUtf8("总工期为%1天").arg(TotalDays()));
}

void CPertDoc::ShowCursorDate(IDocView* view, int clientX, int clientY) const {
  int day = 0;
  ClientXToDay(view, day, clientX, clientY);
  const QString text = MinutesToDateText(Sat(std::int64_t{day} * kDay), time_base_.gczero_time) +
                       QStringLiteral(" - ") + QString::number(std::int64_t{day} + 1) +
                       QStringLiteral("    ");
  ShellServices::Status().SetPlanPaneText(this, 4, text);
}
