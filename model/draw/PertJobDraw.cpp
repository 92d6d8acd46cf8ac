// How a work of the works list draws itself in each diagram form: its line (with the extension
// lines up to its nodes and the done part of a work in progress), the dotted line of a virtual
// work, the dashed line of a hung work, the box of a milestone, the single-code box, the node
// circles at its ends and the frame of a changed plan.
//
// The time-scaled forms draw in two passes so that the works on the working calendar come
// first and the others over them; one pass 2 draws everything at once.
#include <QString>
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <optional>
#include <utility>

#include "base/DateUtil.h"
#include "base/DayLength.h"
#include "base/IntMath.h"
#include "base/gdi/DC.h"
#include "base/gdi/DrawPrimitives.h"
#include "base/gdi/FontUtil.h"
#include "model/document/PertDoc.h"
#include "model/draw/WorkPainting.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertGroupShow.h"
#include "model/elements/PertJob.h"
#include "model/network/NetworkLists.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"

using workpaint::kInfoBoxAbove;
using workpaint::kInfoBoxHeight;
using workpaint::Line;
using workpaint::LinePen;
using workpaint::SelectKind;

namespace {

// The single-code and mixed forms have no clip rectangle to go by; their lines are short.
constexpr RECT kNoClip{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};

const CPertDot* NodeAt(const CPertDoc& doc, int number) {
  return network::IsNodeNumber(doc, number) ? doc.dots[static_cast<size_t>(number)] : nullptr;
}

// The line of a virtual work: dashes 2 units long, one every 6 units, in the current pen.
void DottedWorkLine(CDC& dc, int from, int to, int y) {
  for (std::int64_t x = from; x < to; x += 6)
    Line(dc, static_cast<int>(x), y, static_cast<int>(std::min<std::int64_t>(x + 2, to)), y);
}

// The part of a patterned line from `from` to `to` (a pattern repeating every `step` units) that
// can show inside the clip rectangle: from the pattern's step just before the clip to one step
// after it. A long line at a large time scale then costs what its visible part costs.
std::array<int, 2> VisibleSpan(int from, int to, const RECT& clip, int step) {
  std::int64_t start = from;
  std::int64_t end = to;
  const std::int64_t before = std::int64_t{clip.left} - step;
  if (before > start) start += (before - start) / step * step;
  end = std::min<std::int64_t>(end, std::int64_t{clip.right} + step);
  return {Sat(start), Sat(std::max(start, end))};
}

// The pens of one work, made once per drawing: its line pen, the pen of the part of a work in
// progress done by the previous status date, and the pen of its extension lines.
struct WorkPens {
  QPen line;
  QPen done;
  QPen extension;
  LOGPEN style;  // of the line: its hung line and milestone box take their colour from it
};

// What a work's pens are made from: its line's, its extension lines' and (for a work in
// progress) its done part's element pens, and whether lines are drawn at all.
struct PenInputs {
  LOGPEN style;
  LOGPEN extension;
  LOGPEN done;
  bool in_progress;
  int is_pen;
  bool operator==(const PenInputs&) const = default;
};

// The pens of the inputs. The works of a paint draw in a few combinations of pens: the last
// ones made are kept by the thread and handed out again.
const WorkPens& PensOf(const CPertDoc& doc, const PenInputs& in) {
  struct Kept {
    PenInputs inputs;
    WorkPens pens;
  };
  thread_local std::array<std::optional<Kept>, 8> kept;
  thread_local size_t next = 0;
  for (const std::optional<Kept>& k : kept)
    if (k && k->inputs == in) return k->pens;
  WorkPens pens;
  pens.style = in.style;
  pens.line = LinePen(doc, in.style);
  // Without a done part the line's pen stands in: a default pen is one instance all threads
  // share, and copying it from every work would make them wait on each other.
  pens.done = in.in_progress ? LinePen(doc, in.done) : pens.line;
  pens.extension = LinePen(doc, in.extension);
  std::optional<Kept>& slot = kept[next];
  next = (next + 1) % kept.size();
  slot = Kept{in, std::move(pens)};
  return slot->pens;
}

WorkPens MakePens(CPertJob& work, CPertDoc& doc) {
  const CPertProp& prop = *doc.pert_prop;
  PenInputs in{};
  // The kind of a finished work gives the colour alone and keeps the width selected before it:
  // that is the width every work's drawing leaves behind (kind 9), whatever came before.
  SelectKind(doc, 9);
  const LOGPEN base = SelectKind(doc, work.ElementPenKind());
  in.style = work.LineStyleFrom(base);
  in.extension = base;
  if (work.use_mycolor)
    in.extension.lopnColor = work.cr_text;
  else if (work.group_show && work.group_show->is_use_custom_color)
    in.extension.lopnColor = work.group_show->pen.lopnColor;
  // Only a work in progress shows a done part.
  const LOGPEN done = SelectKind(doc, 32);
  in.in_progress = work.job_status == 2;
  if (in.in_progress) in.done = done;
  if (prop.freetime_style == 0) in.extension = SelectKind(doc, 17);
  in.is_pen = prop.is_pen;
  // The work's own pen stays the current element pen while the work draws.
  SelectKind(doc, work.ElementPenKind());
  return PensOf(doc, in);
}

}  // namespace

// ---- what a work looks like ----

int CPertJob::ElementPenKind() const {
  if (job_status == 1) return 32;
  const bool key = is_keywork != 0;
  switch (KindOf(job_type)) {
    case WorkKind::kOrdinary:
      return key ? 2 : 1;
    case WorkKind::kVirtual:
      return key ? 2 : 5;
    case WorkKind::kMilestone:
      return 10;
    case WorkKind::kAssistant:
      return 11;
    case WorkKind::kHung:
      return key ? 2 : 6;
    default:
      return 0;  // no other kind reaches the works list
  }
}

bool CPertJob::ShowsPlanChange() const {
  if (!doc) return false;
  const bool calendar = CalendarApplies();
  const int status = DocumentOf(doc)->MinutesFromTime(doc->current_time);
  if (doc->refresh_sel == 1) {
    if (real_start_time > 0 && real_start_time != last_plan_start_time) return true;
    if (real_stop_time > 0 && real_stop_time != last_plan_stop_time) return true;
    return leave_time > 0 &&
           std::int64_t{DocumentOf(doc)->WorkingMinutes(compute_start_time, status, calendar)} +
                   leave_time !=
               duration;
  }
  if (doc->refresh_sel != 0 || doc->current_time <= doc->time_base().gczero_time) return false;
  if (last_plan_start_time <= 0) return false;
  if (last_plan_start_time != compute_start_time || last_plan_stop_time != compute_stop_time)
    return true;
  return DocumentOf(doc)->WorkingMinutes(last_plan_start_time, last_plan_stop_time, calendar) !=
         duration;
}

// ---- the pieces ----

namespace {

// What a drawing step of one work needs besides the work.
struct WorkPaint {
  CPertJob& work;
  CPertDoc& doc;
  CDC& dc;
  const WorkPens& pens;
  int plain;
  RECT clip;
  CPertWork::TextLook look;

  const CPertProp& prop() const { return *doc.pert_prop; }
  int x0() const { return doc.page.draw_origin.x; }
  int lineY() const { return doc.RowLineY(work.pert_row); }
  int pitch() const { return prop().row_pitch; }
  bool texts() const { return doc.detail_flag && !plain; }
  // The text band from `left` to `right` above the row's line.
  RECT Band(int left, int right) const {
    return RECT{left, Sat(std::int64_t{lineY()} - pitch() / 2), right, lineY()};
  }
};

// A hung work: a dashed line in the work's colour between the given ends, and its texts over
// the part of it that its own times cover; nothing when its times miss the line.
void DrawHungWork(const WorkPaint& p, int left, int right) {
  const int from = std::max(Sat(std::int64_t{p.x0()} + p.work.rec_start_time), left);
  const int to = std::min(right, Sat(std::int64_t{p.x0()} + p.work.rec_stop_time));
  if (from >= to) return;
  if (p.prop().is_pen)
    DrawDashedLine(p.dc, p.pens.style.lopnColor, left, p.lineY(), right, p.lineY());
  if (p.texts()) p.work.DrawTexts(&p.dc, p.Band(from, to), p.look);
}

void DrawMilestone(const WorkPaint& p, int left, int right) {
  QString text;
  RECT box;
  p.work.MilestoneBox(left, p.lineY(), right, text, box);
  const QPen oldPen = p.dc.SelectPen(p.pens.line);
  const QBrush oldBrush =
      p.dc.SelectBrush(p.prop().milestone_style == 1 ? QBrush(QColorFromRef(p.pens.style.lopnColor))
                                                     : HollowBrush());
  p.dc.Rectangle(box);
  p.dc.SelectBrush(oldBrush);
  p.dc.SelectPen(oldPen);
  if (!p.texts()) return;
  const QFont oldFont = p.dc.SelectFont(p.work.TextFont());
  const COLORREF oldColor = p.dc.SetTextColor(p.work.TextColor());
  RECT inner{Sat(std::int64_t{box.left} + 4), Sat(std::int64_t{box.top} + 2),
             Sat(std::int64_t{box.right} - 4), box.bottom};
  p.dc.DrawText(text, inner, win::DT_CENTER | win::DT_SINGLELINE | win::DT_NOPREFIX);
  p.dc.SetTextColor(oldColor);
  p.dc.SelectFont(oldFont);
}

// The line ends of the arrow forms and the mixed form: the rectangle, 4 units in from the start
// and 5 from the end in the standard mode (clear of the node circles).
std::array<int, 2> ArrowEnds(const WorkPaint& p) {
  const RECT& r = p.work.position;
  if (!p.prop().graph_draw) return {r.left, r.right};
  return {Sat(std::int64_t{r.left} + 4), Sat(std::int64_t{r.right} - 5)};
}

// Forms 0, 1, 2 and 7.
void DrawArrow(const WorkPaint& p, int pass) {
  CPertJob& work = p.work;
  const auto [c, d] = ArrowEnds(p);
  const int y = p.lineY();
  switch (KindOf(work.job_type)) {
    case WorkKind::kVirtual:
      if (pass != 0) {
        const auto [from, to] = VisibleSpan(c, d, p.clip, 6);
        DottedWorkLine(p.dc, from, to, y);
      }
      return;
    case WorkKind::kHung:
      if (pass != 0) DrawHungWork(p, c, d);
      return;
    case WorkKind::kMilestone:
      if (pass != 0) DrawMilestone(p, c, d);
      return;
    default:
      break;
  }

  // The bar runs over the work's own times; where it starts (ends) at its node's time it takes
  // the line's end, and the rest up to each node is an extension line.
  const CPertDot* start = NodeAt(p.doc, work.pert_predot);
  const CPertDot* end = NodeAt(p.doc, work.pert_postdot);
  int m = Sat(std::int64_t{p.x0()} + work.rec_start_time);
  if (m < c || (start && work.compute_start_time == start->event_time)) m = c;
  int l = Sat(std::int64_t{p.x0()} + work.rec_stop_time);
  if ((m < d && d < l) || (end && work.compute_stop_time == end->event_time)) l = d;

  const bool follows = work.is_valid_vaction != 0;
  const bool lines = pass == 2 || (pass == 0 && follows) || (pass == 1 && !follows);
  if (lines) {
    const QPen oldPen = p.dc.SelectPen(p.pens.extension);
    auto wavy = [&](int a, int b) {
      const auto [from, to] = VisibleSpan(std::min(a, b), std::max(a, b), p.clip, 8);
      DrawWavyLine(p.dc, from, y, to, y);
    };
    if (c != m) wavy(c, m);
    if (l != d) wavy(l, d);
    if (m != l) {
      // A work in progress shows what was done by the previous status date in the pen of
      // finished works.
      int split = m;
      if (work.job_status == 2) {
        const int previous = p.doc.MinutesFromTime(p.doc.last_current_time);
        split = std::clamp(Sat(std::int64_t{p.x0()} + p.doc.TimeToX(previous)), m, l);
        if (previous < 0) split = m;
      }
      if (split != m) {
        p.dc.SelectPen(p.pens.done);
        Line(p.dc, m, y, split, y);
      }
      if (split != l) {
        p.dc.SelectPen(p.pens.line);
        Line(p.dc, split, y, l, y);
      }
    }
    p.dc.SelectPen(oldPen);
  }
  if (pass != 0 && p.texts()) work.DrawTexts(&p.dc, p.Band(m, l), p.look);
}

// Whether the first of the two passes of the time-scaled forms leaves a work's end marks to the
// second. The first pass draws the works on the working calendar beneath the time grid, the
// second every work over it, each with its end marks again. In the node bar mode a work's end
// marks are its arrowhead alone: where the painter sets it as whole opaque pixels into a raster
// image (moved by whole pixels, not scaled, without antialiasing, at full opacity, in the copying
// raster mode) the second pass sets the same pixels again whatever the layers between set there,
// so the first one's arrowhead never shows. (Scaled, an arrowhead drawn twice comes out
// otherwise than drawn once.)
bool EndMarksDrawnAgain(CDC& dc, const CPertProp& prop, int pass) {
  return pass == 0 && prop.graph_draw && dc.PaintsWholeOpaquePixels();
}

}  // namespace

// ---- the entry ----

bool CPertJob::Draw(CDC* dc, const RECT& clip, int plain, int pass) {
  if (!dc || !doc || !doc->pert_prop) return false;
  CPertProp& prop = *doc->pert_prop;
  const DiagramForm form = FormOf(prop.pert_mode);
  const bool arrowForm = IsTimeScaled(form) || form == DiagramForm::kLogicNetwork;
  const bool milestone = KindOf(job_type) == WorkKind::kMilestone;
  const bool member = group != nullptr;

  const QPen oldPen = dc->GetPen();
  const QBrush oldBrush = dc->GetBrush();
  const int oldMode = dc->SetBkMode(win::TRANSPARENT);
  const WorkPens pens = MakePens(*this, *DocumentOf(doc));
  dc->SelectPen(pens.line);
  dc->SelectBrush(HollowBrush());

  if (arrowForm) {
    // A member of a group shows its times only where the group shows none, and never its name.
    const bool groupTimes = member && prop.show_group_time;
    TextLook look = OwnTextLook();
    if (member && !groupTimes) look.hide_name = true;
    DrawArrow(WorkPaint{*this, *DocumentOf(doc), *dc, pens, groupTimes ? 1 : plain, clip, look},
              pass);
    // The nodes and the arrowhead of a work; a group's members get theirs from the group layer.
    // A virtual work has no ends of its own while the nodes are circles; with node bars its
    // ends are its arrowhead.
    const bool virtualWork = KindOf(job_type) == WorkKind::kVirtual;
    if (!plain && !member && !milestone && (!virtualWork || prop.graph_draw) &&
        !EndMarksDrawnAgain(*dc, prop, pass))
      DocumentOf(doc)->DrawWorkEndNodes(dc, *this, 0, clip);
  } else if (form == DiagramForm::kMixedNetwork) {
    DrawMixedForm(dc, plain);
    if (!plain && !member && !milestone) DocumentOf(doc)->DrawWorkEndNodes(dc, *this, 0, clip);
  } else if (form == DiagramForm::kSingleCode) {
    DrawSingleCodeForm(dc, plain);
  } else if (form == DiagramForm::kSecondSingleCode) {
    DrawSecondSingleCodeForm(dc, plain);
  }

  // The frame of a changed plan is dotted in the colour of frozen time, under progress control
  // in the colour of the front lines.
  if (arrowForm && prop.show_diff && (doc->refresh_sel == 0 || doc->refresh_sel == 1) &&
      ShowsPlanChange()) {
    dc->SelectPen(MakeGdiPen(
        win::PS_DOT, 0,
        DocumentOf(doc)->color_set[doc->refresh_sel == 0 ? CPertColorSet::kFrozenTime
                                                         : CPertColorSet::kProgressLine]));
    dc->SelectBrush(HollowBrush());
    dc->Rectangle(position);
  }
  SelectKind(*DocumentOf(doc), 9);
  dc->SelectPen(oldPen);
  dc->SelectBrush(oldBrush);
  dc->SetBkMode(oldMode);
  return true;
}

// ---- the box and line forms ----

void CPertJob::DrawInfoBox(CDC* dc, int left, int top, int, int, int plain) {
  if (!dc || !doc || !doc->pert_prop) return;
  const CPertProp& prop = *doc->pert_prop;
  const std::int64_t w = prop.box_width;
  const int bottom = Sat(std::int64_t{top} + kInfoBoxHeight);
  auto x = [&](std::int64_t dx) { return Sat(left + dx); };
  auto y = [&](std::int64_t dy) { return Sat(top + dy); };
  const QBrush oldBrush = dc->SelectBrush(HollowBrush());
  dc->Rectangle(left, top, x(w), bottom);
  dc->SelectBrush(oldBrush);
  if (plain) return;

  for (const int row : {16, 48, 64}) Line(*dc, left, y(row), x(w - 2), y(row));
  Line(*dc, x(w / 2), y(16), x(w / 2), y(64));
  Line(*dc, x(w / 3), y(64), x(w / 3), bottom);
  Line(*dc, x(2 * w / 3), y(64), x(2 * w / 3), bottom);

  const QFont oldFont = dc->SelectFont(QFontFromLogFont(prop.work_logfont));
  const COLORREF oldColor = dc->SetTextColor(DocumentOf(doc)->color_set[CPertColorSet::kWorkFont]);
  // A text centred in the cell between the offsets from the box's top-left corner.
  auto cell = [&](const QString& text, std::int64_t from, std::int64_t to, int cellTop,
                  int cellBottom) {
    RECT r{x(from), y(cellTop), x(to), y(cellBottom)};
    dc->DrawText(text, r, win::DT_CENTER | win::DT_VCENTER | win::DT_SINGLELINE | win::DT_NOPREFIX);
  };
  const std::int64_t zero = doc->time_base().gczero_time;
  int earlyStart = 0, earlyFinish = 0, lateStart = 0, lateFinish = 0;
  GetDisplayTimes(earlyStart, earlyFinish, lateStart, lateFinish);
  const int language = prop.language;
  cell(language == 1 || language == 3 ? forign_name : name, 0, w, 2, 14);
  cell(FormatComputedStart(), 0, w / 2, 16, 32);
  cell(FormatComputedFinish(), w / 2, w, 16, 32);
  cell(MinutesToDateText(earlyStart, zero), 0, w / 2, 34, 48);
  cell(MinutesToDateText(earlyFinish, zero, true), w / 2, w, 34, 48);
  cell(MinutesToDateText(lateStart, zero), 0, w / 2, 50, 64);
  cell(MinutesToDateText(lateFinish, zero, true), w / 2, w, 50, 64);

  // The bottom row: the duration, the total float in days, and the free float as the day it
  // starts (rounded) and its length in days.
  QString durationText;
  int unit = time_unit;
  FormatDuration(duration, durationText, unit);
  const std::array<int, 4> f = GetFloats();
  const std::int64_t freeFrom = (std::int64_t{f[0]} + kDay / 2) / kDay;
  const std::int64_t freeDays = (std::int64_t{f[0]} + f[1]) / kDay - freeFrom;
  cell(durationText, 0, w / 3, 66, kInfoBoxHeight);
  cell(QString::asprintf("%4d", Sat((std::int64_t{f[2]} + f[3]) / kDay)), w / 3, 2 * w / 3, 66,
       kInfoBoxHeight);
  cell(QString::asprintf("%3d-%3d", Sat(freeFrom), Sat(freeDays)), 2 * w / 3, w, 66,
       kInfoBoxHeight);
  dc->SetTextColor(oldColor);
  dc->SelectFont(oldFont);
}

namespace {

// The forms drawn in the pen the caller selected: every line of the work in that one pen.
template <class Draw>
void PaintInSelectedPen(CPertJob& work, CDC* dc, int plain, const Draw& draw) {
  if (!dc || !work.doc || !work.doc->pert_prop) return;
  const LOGPEN style = work.LineStyleFrom(SelectKind(*DocumentOf(work.doc), work.ElementPenKind()));
  const WorkPens pens{dc->GetPen(), dc->GetPen(), dc->GetPen(), style};
  draw(WorkPaint{work, *DocumentOf(work.doc), *dc, pens, plain, kNoClip, work.OwnTextLook()});
}

}  // namespace

void CPertJob::DrawMixedForm(CDC* dc, int plain) {
  PaintInSelectedPen(*this, dc, plain, [&](const WorkPaint& p) {
    const auto [c, d] = ArrowEnds(p);
    const int y = p.lineY();
    switch (KindOf(job_type)) {
      case WorkKind::kVirtual:
        DottedWorkLine(*dc, c, d, y);
        break;
      case WorkKind::kHung:
        DrawHungWork(p, c, d);
        break;
      case WorkKind::kMilestone:
        DrawMilestone(p, c, d);
        break;
      default: {
        const int x =
            Sat(std::int64_t{std::max(c, Sat(std::int64_t{p.x0()} + rec_start_time))} + 10);
        DrawInfoBox(dc, x, Sat(std::int64_t{y} - kInfoBoxAbove), 0, 0, plain);
        Line(*dc, c, y, std::min(d, Sat(std::int64_t{p.x0()} + rec_stop_time)), y);
        break;
      }
    }
  });
}

void CPertJob::DrawSingleCodeForm(CDC* dc, int plain) {
  PaintInSelectedPen(*this, dc, plain, [&](const WorkPaint& p) {
    const std::int64_t w = p.prop().box_width;
    const int x = Sat(std::int64_t{p.x0()} + rec_start_time + 10);
    const int y = p.lineY();
    switch (KindOf(job_type)) {
      case WorkKind::kOrdinary:
      case WorkKind::kAssistant:
        DrawInfoBox(dc, x, Sat(std::int64_t{y} - kInfoBoxAbove), 0, 0, plain);
        Line(*dc, x, y, Sat(x + w - 1), y);
        break;
      case WorkKind::kMilestone:
        DrawMilestone(p, x, Sat(x + w));
        break;
      case WorkKind::kHung: {
        const int left = Sat(std::int64_t{position.left} + 10);
        DrawHungWork(p, left, Sat(left + w));
        break;
      }
      default:
        break;
    }
  });
}

void CPertJob::DrawSecondSingleCodeForm(CDC* dc, int plain) {
  PaintInSelectedPen(*this, dc, plain, [&](const WorkPaint& p) {
    const std::int64_t w = p.prop().box_width;
    const int c = position.left;
    const int b = Sat(std::int64_t{position.right} - 16);
    const int y = p.lineY();
    switch (KindOf(job_type)) {
      case WorkKind::kVirtual:
        Line(*dc, c, y, b, y);
        break;
      case WorkKind::kHung:
        DrawHungWork(p, c, Sat(std::int64_t{position.right} - 17));
        break;
      case WorkKind::kMilestone:
        DrawMilestone(p, c, b);
        break;
      default: {
        // The line reaches the neighbours' boxes where there are neighbours, else it stays under
        // the work's own box.
        const int boxLeft = Sat(std::int64_t{c} + 17);
        DrawInfoBox(dc, boxLeft, Sat(std::int64_t{y} - kInfoBoxAbove), 0, 0, plain);
        const CPertDot* start = NodeAt(*DocumentOf(doc), pert_predot);
        const CPertDot* end = NodeAt(*DocumentOf(doc), pert_postdot);
        const int from = start && start->in_degree > 0 ? c : boxLeft;
        const int to = end && end->out_degree > 0 ? b : Sat(boxLeft + w - 1);
        Line(*dc, from, y, to, y);
        break;
      }
    }
  });
}
