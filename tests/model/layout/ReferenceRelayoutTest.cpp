// The relayout as its rules read, step by step on the work and node objects (pair by pair in the
// form-0 spacing, every step a sweep of its own): the relayout, which reads every work once and
// works on tables, must leave a plan exactly as this does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "base/DateUtil.h"
#include "base/IntMath.h"
#include "base/SweepCrew.h"
#include "base/gdi/TextMeasurer.h"
#include "common/LayoutSnapshot.h"
#include "common/LayoutTestSupport.h"
#include "model/calendar/TimeBase.h"
#include "model/elements/PertUndo.h"
#include "model/settings/Kinds.h"

using layouttest::FirstDifference;
using layouttest::RandomPlan;
using layouttest::Snapshot;

namespace {

// Indexes the node list directly, with no range check, so callers pass only indices already
// checked by Listed or bounded by dots.size().
CPertDot* Node(CPertDoc& doc, int k) { return doc.dots[static_cast<size_t>(k)]; }

// A work takes part in the steps below only if it is non-null and both of its node indices lie in
// [0, dots.size()). Every loop skips works that fail this, so the vector indexing that follows
// stays in range.
bool Listed(const CPertDoc& doc, const CPertJob* w) {
  const int nodes = static_cast<int>(doc.dots.size());
  return w && w->pert_predot >= 0 && w->pert_predot < nodes && w->pert_postdot >= 0 &&
         w->pert_postdot < nodes;
}

bool IsMilestone(const CPertJob* w) { return w->job_type == 3; }

// Counts, for each node index, the listed works that leave it (out) and enter it (in). Entry 0 of
// tasks is never counted. The counts are taken once, before any move, so later steps read the
// degrees of the plan as it was handed in.
struct Degrees {
  std::vector<int> in;
  std::vector<int> out;
  explicit Degrees(const CPertDoc& doc) : in(doc.dots.size(), 0), out(doc.dots.size(), 0) {
    for (size_t i = 1; i < doc.tasks.size(); ++i) {
      const CPertJob* w = doc.tasks[i];
      if (!Listed(doc, w)) continue;
      ++out[static_cast<size_t>(w->pert_predot)];
      ++in[static_cast<size_t>(w->pert_postdot)];
    }
  }
  // A work opens the plan when its start node has exactly one outgoing work and no incoming one.
  // The caller must already know the work is Listed.
  bool Opens(const CPertJob* w) const {
    return out[static_cast<size_t>(w->pert_predot)] == 1 &&
           in[static_cast<size_t>(w->pert_predot)] == 0;
  }
};

// The label is caption, "/", date; it is the date alone when the caption is empty and the caption
// alone when the date is empty. Opening works show their asked start, the others their asked stop.
// The font is the work's own if set, else its group show's custom font, else the document's work
// font.
int LabelWidth(const CPertDoc& doc, const CPertJob* w, bool opens, bool foreign) {
  const QString caption = foreign ? w->forign_name : w->name;
  const QString date =
      opens ? MinutesToDateText(w->ask_start_time, doc.time_base().gczero_time, false)
            : MinutesToDateText(w->ask_stop_time, doc.time_base().gczero_time, true);
  const QString label = caption.isEmpty() ? date
                        : date.isEmpty()  ? caption
                                          : caption + QStringLiteral("/") + date;
  const LOGFONTW& font = w->use_mayfont ? w->font
                         : w->group_show && w->group_show->is_use_custom_font
                             ? w->group_show->font
                             : doc.pert_prop->work_logfont;
  return TextMeasure::Extent(font, label).cx;
}

// Anchors one end of the milestone's label span on a node and moves the other node. An opening
// work keeps its end node and puts the start width + 12 to the left; any other keeps its start
// node. Example: start node at 200, label 60 wide, not opening: nodes become 200 and 272, and
// rec_start/stop get the same values.
void PlaceMilestone(CPertDoc& doc, CPertJob* w, const Degrees& degrees) {
  const int language = doc.pert_prop->language;
  const bool opens = degrees.Opens(w);
  const int width = LabelWidth(doc, w, opens, language == 1 || language == 3);
  int left = 0;
  int right = 0;
  if (opens) {
    right = Node(doc, w->pert_postdot)->x;
    left = Sat(std::int64_t{right} - width - 12);
  } else {
    left = Node(doc, w->pert_predot)->x;
    right = Sat(std::int64_t{left} + width + 12);
  }
  Node(doc, w->pert_predot)->x = left;
  Node(doc, w->pert_postdot)->x = right;
  w->rec_start_time = left;
  w->rec_stop_time = right;
}

// Form 0: pair-by-pair spacing, text room, work x, milestones.
void FormZero(CPertDoc& doc, const Degrees& degrees) {
  const int nodes = static_cast<int>(doc.dots.size());
  std::vector<int> order;
  // Nodes 1..N-1 are visited in event-time order; equal times keep index order, so the pass is
  // deterministic.
  for (int k = 1; k < nodes; ++k) order.push_back(k);
  std::sort(order.begin(), order.end(), [&doc](int a, int b) {
    const int ta = Node(doc, a)->event_time;
    const int tb = Node(doc, b)->event_time;
    return ta != tb ? ta < tb : a < b;
  });
  // Node 0 is always skipped. Each milestone also skips one of its nodes: the end node if its
  // start node has incoming works, otherwise the start node. The skip marks are handed to
  // ForEachNodePair with the order.
  std::vector<char> skip(static_cast<size_t>(nodes), 0);
  skip[0] = 1;
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    const CPertJob* w = doc.tasks[i];
    if (!Listed(doc, w) || !IsMilestone(w)) continue;
    const bool startHasIncoming = degrees.in[static_cast<size_t>(w->pert_predot)] > 0;
    skip[static_cast<size_t>(startHasIncoming ? w->pert_postdot : w->pert_predot)] = 1;
  }
  // The moves see the placeholder node at 0.
  std::vector<std::int64_t> x(static_cast<size_t>(nodes), 0);
  // Positions are copied into 64-bit values so repeated shifts cannot overflow; they are clamped
  // back with Sat only once, at the end.
  for (int k = 1; k < nodes; ++k) x[static_cast<size_t>(k)] = Node(doc, k)->x;
  // A widening is recorded at day + 1, so the running sum below shifts only the days after the
  // widened one. The extra slot keeps day + 1 in range for the last day.
  std::vector<std::int64_t> widen(static_cast<size_t>(kDayTableSize) + 1, 0);
  std::int64_t end = 0;
  // Moves every node at or right of `from` by delta, except the node `keep`; -1 keeps none.
  auto shift = [&x](std::int64_t from, int keep, std::int64_t delta) {
    for (size_t k = 0; k < x.size(); ++k)
      if (static_cast<int>(k) != keep && x[k] >= from) x[k] += delta;
  };
  layouttest::ForEachNodePair(order, skip, [&](int a, int b) {
    const std::int64_t xa = x[static_cast<size_t>(a)];
    const std::int64_t xb = x[static_cast<size_t>(b)];
    const std::int64_t gap = xa > xb ? xa - xb : xb - xa;
    // A pair already 30 or more apart, or whose row ranges do not overlap, is left alone.
    if (gap >= 30 || Node(doc, a)->row_max < Node(doc, b)->row_min ||
        Node(doc, b)->row_max < Node(doc, a)->row_min)
      return;
    // The reference is the left node of the pair, or the lower index on a tie. It stays put while
    // everything at or right of it moves.
    const int ref = xa < xb ? a : xb < xa ? b : std::min(a, b);
    const int day = CTimeBase::BoundDay(Node(doc, ref)->event_time / kDay);
    // The widening is day width × missing gap, and nodes move by a hundredth of it. Example: day
    // width 100, gap 10: o = 2000, so the right node moves 20 and the gap becomes 30.
    const std::int64_t o =
        std::int64_t{doc.time_base().day_width[static_cast<size_t>(day)]} * (30 - gap);
    widen[static_cast<size_t>(day) + 1] += o;
    end += o / 100;
    shift(x[static_cast<size_t>(ref)], ref, o / 100);
  });
  // The node radius is crl_x for dot_style 1, cr_x otherwise.
  const int radius = doc.pert_prop->dot_style == 1 ? doc.pert_prop->crl_x : doc.pert_prop->cr_x;
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    CPertJob* w = doc.tasks[i];
    if (!Listed(doc, w) || IsMilestone(w) || w->ext_enable || w->hide_name || w->group ||
        w->job_type == 1)
      continue;
    SIZE name;
    SIZE foreign;
    SIZE third;
    w->MeasureText(nullptr, name, foreign, third);
    const int language = doc.pert_prop->language;
    // Language 1 uses the foreign text width, other non-zero languages the wider of the two, and
    // language 0 the name.
    const std::int64_t width = language == 1                           ? foreign.cx
                               : language != 0 && foreign.cx > name.cx ? foreign.cx
                                                                       : name.cx;
    // Room needed is text width plus a radius at each end, minus the current span. Example: width
    // 50, radius 10, nodes at 100 and 140 gives 30 short.
    const std::int64_t needed = width + 2 * std::int64_t{radius} +
                                x[static_cast<size_t>(w->pert_predot)] -
                                x[static_cast<size_t>(w->pert_postdot)];
    if (needed <= 0) continue;
    // The day is taken from event_time - 1, so an end node exactly on a day boundary charges the
    // day before it; 2 × kDay gives day 1.
    const int k =
        CTimeBase::BoundDay((std::int64_t{Node(doc, w->pert_postdot)->event_time} - 1) / kDay);
    const std::int64_t o = std::int64_t{doc.time_base().day_width[static_cast<size_t>(k)]} * needed;
    end += o / 100;
    widen[static_cast<size_t>(k) + 1] += o;
    // With no node kept, the end node itself moves along with everything at or right of it.
    shift(x[static_cast<size_t>(w->pert_postdot)], -1, o / 100);
  }
  for (int k = 1; k < nodes; ++k) Node(doc, k)->x = Sat(x[static_cast<size_t>(k)]);
  std::int64_t added = 0;
  // The running sum turns per-day additions into cumulative shifts of day_x. Days are written only
  // once the sum is non-zero, so days before the first widening keep their exact values.
  for (size_t d = 0; d < static_cast<size_t>(kDayTableSize); ++d) {
    added += widen[d];
    if (added != 0) doc.time_base().day_x[d] = Sat(doc.time_base().day_x[d] + added);
  }
  doc.diagram_end_x = Sat(doc.diagram_end_x + end);
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    CPertJob* w = doc.tasks[i];
    if (!Listed(doc, w) || IsMilestone(w)) continue;
    const CPertDot* start = Node(doc, w->pert_predot);
    const CPertDot* stop = Node(doc, w->pert_postdot);
    // A bar starts on its start node when the times match, else at the later of its mapped time
    // and the node. It stops on its end node when the times match or the node lies left of the
    // mapped finish, else at the finish.
    w->rec_start_time = w->compute_start_time == start->event_time
                            ? start->x
                            : std::max(doc.TimeToX(w->compute_start_time, true), start->x);
    const int finish = doc.TimeToX(w->compute_stop_time, true);
    w->rec_stop_time =
        stop->x < finish || w->compute_stop_time == stop->event_time ? stop->x : finish;
  }
  // Milestones are placed last, since PlaceMilestone reads node positions after all spacing moves.
  for (size_t i = 1; i < doc.tasks.size(); ++i)
    if (Listed(doc, doc.tasks[i]) && IsMilestone(doc.tasks[i]))
      PlaceMilestone(doc, doc.tasks[i], degrees);
}

// Returns without touching either margin if the caption cannot be measured. Otherwise start_width
// is at least the caption width + 20, and stop_width restarts at 0 and only grows.
void Margins(CPertDoc& doc, const Degrees& degrees) {
  SIZE caption;
  if (!TextMeasure::Current().Measure(doc.pert_prop->table_logfont, QString::fromUtf8("工程标尺"),
                                      caption))
    return;
  doc.start_width = Sat(std::int64_t{caption.cx} + 20);
  doc.stop_width = 0;
  const int language = doc.pert_prop->language;
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    const CPertJob* w = doc.tasks[i];
    if (!Listed(doc, w) || !IsMilestone(w)) continue;
    const bool opens = degrees.Opens(w);
    const std::int64_t width = LabelWidth(doc, w, opens, language != 0 && language != 2);
    if (!opens) {
      // A closing label ends at its start node + width + 42. Example: node at 900, width 60,
      // diagram end 950: needed 1002, so stop_width becomes 52.
      const std::int64_t needed = Node(doc, w->pert_predot)->x + width + 42;
      if (std::int64_t{doc.diagram_end_x} + doc.stop_width < needed)
        doc.stop_width = Sat(needed - doc.diagram_end_x);
    } else {
      // An opening label begins at its end node - width - 35. If that lies left of -start_width,
      // the margin becomes -v, but never less than the caption width + 20.
      const std::int64_t v = Node(doc, w->pert_postdot)->x - width - 35;
      if (v < -std::int64_t{doc.start_width})
        doc.start_width = Sat(std::max<std::int64_t>(-v, std::int64_t{caption.cx} + 20));
    }
  }
}

// A node row nearest to the middle of a range; the first offer of a smaller distance wins.
struct Choice {
  // Twice the middle of the range (row_min + row_max), so rows are compared doubled and half rows
  // need no division.
  std::int64_t target;
  // Upper bound on the distance; an offer at or beyond it is refused.
  std::int64_t best;
  // Only a strictly smaller doubled distance wins, so ties keep the earlier row. Example: range
  // 2..5, target 7: row 3 gives 1 and is taken; row 4 also gives 1 and is refused.
  bool Offer(int row, int& nodeRow) {
    const std::int64_t distance = std::abs(2 * std::int64_t{row} - target);
    if (distance >= best) return false;
    best = distance;
    nodeRow = row;
    return true;
  }
};

// The first and last nodes take the row of a key work nearest the middle of their row range. The
// scan stops at the first milestone ending at the last node and clears is_flag_show. Plans with
// fewer than two nodes are left alone.
void EndNodeRows(CPertDoc& doc) {
  const int nodes = static_cast<int>(doc.dots.size());
  if (nodes < 2) return;
  CPertDot* last = Node(doc, nodes - 1);
  CPertDot* first = Node(doc, 1);
  auto choiceFor = [](const CPertDot* d) {
    // Bound 2 × span + 10 admits any row within span + 5 of the middle.
    return Choice{std::int64_t{d->row_min} + d->row_max,
                  std::abs(std::int64_t{d->row_max} - d->row_min) * 2 + 10};
  };
  Choice lastChoice = choiceFor(last);
  Choice firstChoice = choiceFor(first);
  bool seen = false;
  bool ended = false;
  const CPertJob* examined = nullptr;
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    const CPertJob* w = doc.tasks[i];
    examined = w;
    if (IsMilestone(w) && w->pert_postdot == nodes - 1) {
      doc.pert_prop->is_flag_show = 0;
      ended = true;
      break;
    }
    seen = true;
    if (!w->is_keywork) continue;
    if (w->pert_postdot == nodes - 1) lastChoice.Offer(w->pert_row, last->row);
    if (w->pert_predot == 1) firstChoice.Offer(w->pert_row, first->row);
  }
  // When the very first work is that milestone, so no other work was looked at, the last node
  // takes the row of tasks[1].
  if (ended && !seen && examined && examined->pert_postdot == nodes - 1 && doc.tasks.size() > 1)
    last->row = doc.tasks[1]->pert_row;
}

// Recounts degrees on the node objects, then sets rows: milestones pin their nodes, and each node
// prefers a row where an incoming and an outgoing work continue on the same row, falling back to
// the nearest row of any non-milestone work. End nodes are then reconsidered, and the row spans
// are rebuilt.
void NodeRows(CPertDoc& doc) {
  const int nodes = static_cast<int>(doc.dots.size());
  auto isNode = [nodes](int k) { return k >= 0 && k < nodes; };
  // Degrees are zeroed first because the loop below only adds to them.
  for (CPertDot* d : doc.dots) d->out_degree = d->in_degree = 0;
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    const CPertJob* w = doc.tasks[i];
    if (isNode(w->pert_predot)) ++Node(doc, w->pert_predot)->out_degree;
    if (isNode(w->pert_postdot)) ++Node(doc, w->pert_postdot)->in_degree;
  }
  // Works at each node in list order: incoming at nodes 2..N-1, outgoing at 1..N-2.
  std::vector<std::vector<const CPertJob*>> in(static_cast<size_t>(nodes));
  std::vector<std::vector<const CPertJob*>> out(static_cast<size_t>(nodes));
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    const CPertJob* w = doc.tasks[i];
    if (!isNode(w->pert_predot) || !isNode(w->pert_postdot)) continue;
    if (w->pert_postdot >= 2) in[static_cast<size_t>(w->pert_postdot)].push_back(w);
    if (w->pert_predot >= 1 && w->pert_predot <= nodes - 2)
      out[static_cast<size_t>(w->pert_predot)].push_back(w);
  }
  // A node shared by several milestones keeps the row of the last one in list order.
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    const CPertJob* w = doc.tasks[i];
    if (!IsMilestone(w)) continue;
    if (isNode(w->pert_predot)) Node(doc, w->pert_predot)->row = w->pert_row;
    if (isNode(w->pert_postdot)) Node(doc, w->pert_postdot)->row = w->pert_row;
  }
  for (int k = 1; k < nodes; ++k) {
    CPertDot* d = Node(doc, k);
    // Bound 2 × max_layer + 2.
    Choice choice{std::int64_t{d->row_min} + d->row_max, 2 * std::int64_t{doc.max_layer} + 2};
    bool taken = false;
    for (const CPertJob* inWork : in[static_cast<size_t>(k)]) {
      if (IsMilestone(inWork)) continue;
      for (const CPertJob* outWork : out[static_cast<size_t>(k)]) {
        if (outWork->pert_row != inWork->pert_row) continue;
        if (choice.Offer(inWork->pert_row, d->row)) taken = true;
        // The inner search stops at a same-group pair; the outer one stops once a grouped incoming
        // work has given the node a row.
        if (outWork->group && outWork->group == inWork->group) break;
      }
      if (inWork->group && taken) break;
    }
    if (taken) continue;
    for (const CPertJob* w : in[static_cast<size_t>(k)])
      if (!IsMilestone(w)) choice.Offer(w->pert_row, d->row);
    for (const CPertJob* w : out[static_cast<size_t>(k)])
      if (!IsMilestone(w)) choice.Offer(w->pert_row, d->row);
  }
  EndNodeRows(doc);
  // All six ranges start at the node's own row, so the min/max below always include it.
  for (CPertDot* d : doc.dots) {
    d->in_row_max = d->in_row_min = d->out_row_max = d->out_row_min = d->row;
    d->in_critical_row_max = d->in_critical_row_min = d->row;
    d->out_critical_row_max = d->out_critical_row_min = d->row;
  }
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    const CPertJob* w = doc.tasks[i];
    if (!isNode(w->pert_predot) || !isNode(w->pert_postdot)) continue;
    CPertDot* start = Node(doc, w->pert_predot);
    CPertDot* end = Node(doc, w->pert_postdot);
    // A job_type 1 work whose nodes share an x does not widen any range.
    if (w->job_type == 1 && start->x == end->x) continue;
    start->out_row_max = std::max(start->out_row_max, w->pert_row);
    start->out_row_min = std::min(start->out_row_min, w->pert_row);
    end->in_row_max = std::max(end->in_row_max, w->pert_row);
    end->in_row_min = std::min(end->in_row_min, w->pert_row);
    if (w->is_keywork) {
      start->out_critical_row_max = std::max(start->out_critical_row_max, w->pert_row);
      start->out_critical_row_min = std::min(start->out_critical_row_min, w->pert_row);
      end->in_critical_row_max = std::max(end->in_critical_row_max, w->pert_row);
      end->in_critical_row_min = std::min(end->in_critical_row_min, w->pert_row);
    }
  }
}

// The whole relayout of a plan whose node list has no gaps and whose works are all there.
void ReferenceRelayout(CPertDoc& doc) {
  doc.NormalizeRows();
  const int form = doc.pert_prop->pert_mode;
  // Forms 0, 1 and 7 are time-scaled; only they get day tables, node x from time, and bar ends.
  const bool timeScaled = form == 0 || form == 1 || form == 7;
  const int nodes = static_cast<int>(doc.dots.size());
  if (timeScaled) {
    if (doc.pert_prop->show_sel) doc.FocusWindow();
    // day_x[0] is 0 and each next day adds day_width × scale_numer × kDay / denominator. resize
    // keeps existing widths and gives new slots 100. A denominator below 1 counts as 1.
    doc.time_base().day_x.assign(kDayTableSize, 0);
    doc.time_base().day_width.resize(kDayTableSize, 100);
    for (size_t d = 1; d < static_cast<size_t>(kDayTableSize); ++d)
      doc.time_base().day_x[d] =
          Sat(std::int64_t{doc.time_base().day_width[d - 1]} * doc.pert_prop->scale_numer * kDay /
                  std::max(1, doc.pert_prop->denominator) +
              doc.time_base().day_x[d - 1]);
    for (int k = 1; k < nodes; ++k) Node(doc, k)->x = doc.TimeToX(Node(doc, k)->event_time);
    // The diagram ends at the later of total_time and the status time, rounded up to whole days:
    // exactly 3 days stays 3 days, and 3 days + 1 minute becomes 4 days.
    std::int64_t end = doc.total_time;
    const int status = doc.MinutesFromTime(doc.current_time);
    if (status >= end) end = status;
    doc.diagram_end_x = doc.TimeToX(Sat((end - 1) / kDay * kDay + kDay));
  }
  // With fewer than two works or nodes, the row pass and both EndNodeRows calls are skipped.
  if (doc.tasks.size() < 2 || nodes < 2) return;
  const Degrees degrees(doc);
  // Form 4 runs no row pass.
  const bool rows = form != 4;
  if (rows)
    for (int k = 1; k < nodes; ++k) {
      CPertDot* d = Node(doc, k);
      d->row_max = d->critical_row_max = 0;
      // Ranges start inverted (min max_layer + 2, max 0), so the first work sets both.
      d->row_min = d->critical_row_min = Sat(std::int64_t{doc.max_layer} + 2);
    }
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    CPertJob* w = doc.tasks[i];
    if (timeScaled) {
      // Every work is made visible here; group shows without a works line hide theirs after the
      // loop.
      w->is_visible = 1;
      if (Listed(doc, w)) {
        if (IsMilestone(w)) {
          PlaceMilestone(doc, w, degrees);
        } else {
          // Form 0 sets its bar ends later, in FormZero, after the spacing.
          if (form != 0) {
            w->rec_start_time = doc.TimeToX(w->compute_start_time);
            w->rec_stop_time = doc.TimeToX(w->compute_stop_time);
          }
          // A work is out of focus only while show_sel is on and it misses [show_fromtime,
          // show_totime).
          const bool overlaps = w->compute_start_time < doc.pert_prop->show_totime &&
                                w->compute_stop_time >= doc.pert_prop->show_fromtime;
          w->outside_focus = !doc.pert_prop->show_sel || overlaps ? 0 : 1;
        }
      }
    }
    if (!rows) continue;
    // A group member takes its first member's row, and so does the group, before the ranges are
    // counted.
    if (w->group && w->group->first_member) {
      w->pert_row = w->group->first_member->pert_row;
      w->group->pert_row = w->pert_row;
    }
    if (!Listed(doc, w)) continue;
    for (CPertDot* d : {Node(doc, w->pert_predot), Node(doc, w->pert_postdot)}) {
      d->row_max = std::max(d->row_max, w->pert_row);
      d->row_min = std::min(d->row_min, w->pert_row);
      // Critical ranges widen only for a key work at a critical node.
      if (w->is_keywork == 1 && d->critical == 1) {
        d->critical_row_max = std::max(d->critical_row_max, w->pert_row);
        d->critical_row_min = std::min(d->critical_row_min, w->pert_row);
      }
    }
  }
  if (timeScaled)
    for (CPertGroupShow* show : doc.group_shows)
      if (!show->is_show_works_line)
        for (CPertWork* w : show->works) w->is_visible = 0;
  if (rows) {
    // The order matters: spacing moves nodes, Margins reads the moved positions, and the rows come
    // after both.
    if (form == 2 || form == 3) doc.SpaceLogicNodes(25);
    if (form == 5) doc.SpaceLogicNodes(35);
    if (form == 0) FormZero(doc, degrees);
    Margins(doc, degrees);
    if (doc.pert_prop->graph_draw || form == 5) NodeRows(doc);
    // Group spans take bar ends already final from the steps above.
    if (timeScaled || form == 2)
      for (CPertGroup* group : doc.groups) {
        if (group->first_member) group->rec_start_time = group->first_member->rec_start_time;
        if (group->last_member) group->rec_stop_time = group->last_member->rec_stop_time;
      }
    // Rectangles come last, from the final positions; entry 0 of tasks and task_types is skipped.
    for (size_t i = 1; i < doc.tasks.size(); ++i) doc.tasks[i]->CalcRect();
    for (CPertGroup* group : doc.groups) group->CalcRect();
    for (size_t t = 1; t < doc.task_types.size(); ++t) doc.task_types[t]->CalcRect();
  }
  // Runs again at the end, for every form including 4.
  EndNodeRows(doc);
}

// Twin documents are built alike from one seed. One goes through Relayout, the other through the
// reference, and their snapshots must not differ after a first layout, a repeat, an inserted row,
// and a form change.
TEST(ReferenceRelayout, RelayoutLeavesRandomPlansAsTheRulesRead) {
  // A fixed measurer makes label widths independent of installed fonts.
  FixedTextMeasurer measurer(6, 12);
  TextMeasure::Scoped scoped(&measurer);
  std::mt19937 choose(17);
  for (unsigned seed = 0; seed < 200; ++seed) {
    // Every other plan has its sweeps split into chunks of a few works, as a large plan has.
    const sweep::ScopedChunking chunking(seed % 2 ? 1 + seed % 5 : 0);
    CPertDoc a;
    CPertDoc b;
    for (CPertDoc* doc : {&a, &b}) {
      // A fresh generator per twin from the same seed gives both twins the same plan.
      std::mt19937 rng(seed);
      RandomPlan(*doc, rng, 2 + static_cast<int>(seed % 9));
      doc->RenumberNodesTopologically();
      doc->ComputeSchedule();
    }
    // Laid out, laid out again, a row opened and laid out, another form.
    a.Relayout();
    ReferenceRelayout(b);
    ASSERT_EQ(FirstDifference(Snapshot(a), Snapshot(b)), "") << "seed " << seed;
    a.Relayout();
    ReferenceRelayout(b);
    ASSERT_EQ(FirstDifference(Snapshot(a), Snapshot(b)), "") << "seed " << seed << " again";
    if (a.tasks.size() > 1) {
      // The index runs from 1 to size - 1, so entry 0 is never chosen.
      const int index = 1 + static_cast<int>(choose() % (a.tasks.size() - 1));
      const int lower = static_cast<int>(choose() % 2);
      a.InsertRowAt(index, lower);
      b.InsertRowAt(index, lower);
      a.Relayout();
      ReferenceRelayout(b);
      ASSERT_EQ(FirstDifference(Snapshot(a), Snapshot(b)), "") << "seed " << seed << " row";
    }
    // Form 0..7 is set on both twins, and the schedule is recomputed before the relayout.
    const int form = static_cast<int>(choose() % 8);
    a.pert_prop->pert_mode = b.pert_prop->pert_mode = form;
    a.ComputeSchedule();
    b.ComputeSchedule();
    a.Relayout();
    ReferenceRelayout(b);
    ASSERT_EQ(FirstDifference(Snapshot(a), Snapshot(b)), "") << "seed " << seed << " form";
  }
}

}  // namespace

namespace {

// One edit of a random sequence, made alike on twins from one draw: a work inserted beside,
// before or after another, a work deleted, a work moved to another row, a name changed, a row
// opened, or the last edits undone and done again. Each ends as the program ends it, with the
// schedule and the relayout the edit runs itself or the view runs after it.
void RandomEdit(CPertDoc& doc, std::mt19937 draw, CPertUndo& snapshot, bool& snapshotTaken) {
  // The generator is taken by value, so each twin gets its own copy of one state and draws the
  // same numbers.
  auto pick = [&draw](int n) { return static_cast<int>(draw() % static_cast<unsigned>(n)); };
  const int works = static_cast<int>(doc.tasks.size());
  // Index 0 means no works beyond entry 0; most edits then return unchanged.
  const int index = works > 1 ? 1 + pick(works - 1) : 0;
  // Cases 0 and 1 both insert, so an insert is twice as likely as any other edit.
  switch (pick(7)) {
    case 0:
    case 1: {
      if (index == 0) return;
      // Mode 4 appears twice, so it is drawn twice as often as 1, 2 or 3.
      static constexpr int kModes[] = {1, 2, 3, 4, 4};
      const int mode = kModes[pick(5)];
      auto work = testsupport::PlanBuilder(doc).NewWork(mode, (1 + pick(4)) * kDay);
      work->name = QString(pick(6), QChar(u'\u5de5'));
      work->ext_enable = pick(2);
      // Returns with no schedule or relayout of its own.
      doc.AddWorkToNetwork(std::move(work), pick(2), index);
      return;
    }
    case 2:
      // Deletes only while the task list holds at least four entries.
      if (index == 0 || works < 4) return;
      doc.DeleteWork(index, pick(2) != 0);
      break;
    case 3:
      if (index == 0) return;
      doc.MoveWorkToRowAt(doc.tasks[static_cast<size_t>(index)],
                          doc.RowLineY(1 + pick(doc.max_layer + 2)) + pick(3));
      doc.Relayout();
      return;
    case 4:
      if (index == 0) return;
      doc.tasks[static_cast<size_t>(index)]->name = QString(pick(12), QChar('n'));
      doc.Relayout();
      return;
    case 5:
      if (index == 0) return;
      doc.InsertRowAt(index, pick(2));
      doc.Relayout();
      return;
    default:
      // The first time a snapshot is taken; then it is undone and done again.
      if (!snapshotTaken) {
        doc.SaveOrRestoreUndo(snapshot, false);
        snapshotTaken = true;
        return;
      }
      // Swaps state with the snapshot. On half the draws it swaps back and falls through to the
      // schedule and relayout.
      doc.ExchangeUndo(snapshot);
      doc.ComputeSchedule();
      doc.Relayout();
      if (pick(2)) return;
      doc.ExchangeUndo(snapshot);
      break;
  }
  // Delete and the swap back both end here.
  doc.ComputeSchedule();
  doc.Relayout();
}

}  // namespace

// Random sequences of edits: after each, the relayout must lay the plan out as the rules do from
// scratch. The relayout keeps its working memory from one run to the next (over both twins and
// the edits' own relayouts), which must carry nothing over.
TEST(ReferenceRelayout, EditSequencesLeavePlansAsTheRulesRead) {
  FixedTextMeasurer measurer(6, 12);
  TextMeasure::Scoped scoped(&measurer);
  std::mt19937 choose(29);
  int edits = 0;
  for (unsigned seed = 0; seed < 80; ++seed) {
    const sweep::ScopedChunking chunking(seed % 2 ? 1 + seed % 5 : 0);
    CPertDoc a;
    CPertDoc b;
    // Mostly the time-scaled logic diagram, whose relayout does the most.
    const int form = seed % 3 == 0 ? static_cast<int>(choose() % 8) : 0;
    for (CPertDoc* doc : {&a, &b}) {
      // Seed + 1000 keeps these plans apart from those of the first test.
      std::mt19937 rng(seed + 1000);
      RandomPlan(*doc, rng, 3 + static_cast<int>(seed % 8));
      doc->pert_prop->pert_mode = form;
      doc->RenumberNodesTopologically();
      doc->ComputeSchedule();
      doc->Relayout();
    }
    CPertUndo snapshotA;
    CPertUndo snapshotB;
    bool takenA = false;
    bool takenB = false;
    for (int step = 0; step < 10; ++step) {
      // One draw is copied into both edits, so the twins make the same edit.
      const std::mt19937 draw(choose());
      RandomEdit(a, draw, snapshotA, takenA);
      RandomEdit(b, draw, snapshotB, takenB);
      // A relayout gives a work of a group its first member's row after it counted the rows, so
      // a second one can count otherwise: both twins are laid out once more from one state.
      a.Relayout();
      ReferenceRelayout(b);
      ASSERT_EQ(FirstDifference(Snapshot(a), Snapshot(b)), "")
          << "seed " << seed << " step " << step;
      ++edits;
    }
  }
  // 80 seeds × 10 steps; the count confirms that every step ran.
  EXPECT_EQ(edits, 800);
}
