// The schedule computation against its pass written out step by step: every step a plain loop
// over the works list and the node list, the node lists of each node rebuilt from scratch, the
// numbering by time a sort of the whole key. Both run on identical generated documents, sound
// and damaged (cycles, works at the placeholder node or outside the list, gaps in both lists,
// stale values in every field), and must leave every node and work field alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "base/IntMath.h"
#include "base/SweepCrew.h"
#include "base/gdi/TextMeasurer.h"
#include "common/NodeWorksLiteral.h"
#include "common/PlanBuilder.h"
#include "common/ScheduleState.h"
#include "common/TestSupport.h"
#include "model/document/InsertionInput.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertUndo.h"
#include "model/schedule/ScheduleReuse.h"
#include "model/settings/Kinds.h"

namespace {

// ---- the pass as written ----

using testsupport::WorksAt;

// The numbering by time: milestone ties in list order, zero-length marks, classes, and the
// nodes sorted by (time, class, old number).
std::vector<int> ReferenceNumbersByTime(std::vector<int>& eventTime,
                                        const std::vector<int>& outDegree,
                                        const std::vector<int>& inDegree,
                                        const std::vector<int>& from, const std::vector<int>& to,
                                        const std::vector<int>& type, const std::vector<int>& start,
                                        const std::vector<int>& finish) {
  const int nodes = static_cast<int>(eventTime.size());
  const size_t works = from.size();
  auto canMove = [&](size_t milestone, int node, int time) {
    for (size_t w = 1; w < works; ++w) {
      if (w == milestone || from[w] < 0) continue;
      if (to[w] == node &&
          (eventTime[static_cast<size_t>(from[w])] > time || start[w] > time || finish[w] > time))
        return false;
      if (from[w] == node &&
          (eventTime[static_cast<size_t>(to[w])] < time || (start[w] != -1 && start[w] < time)))
        return false;
    }
    return true;
  };
  for (size_t i = 1; i < works; ++i) {
    if (from[i] < 0 || type[i] != 3) continue;
    const size_t s = static_cast<size_t>(from[i]);
    const size_t e = static_cast<size_t>(to[i]);
    const bool endFree = outDegree[e] == 0 && inDegree[e] == 1;
    const bool startFree = outDegree[s] == 1 && inDegree[s] == 0;
    if (startFree && !endFree) {
      if (canMove(i, from[i], eventTime[e])) eventTime[s] = eventTime[e];
    } else if (canMove(i, to[i], eventTime[s])) {
      eventTime[e] = eventTime[s];
    }
  }
  std::vector<char> marked(static_cast<size_t>(nodes), 0);
  for (size_t i = 1; i < works; ++i)
    if (from[i] >= 0 &&
        eventTime[static_cast<size_t>(from[i])] == eventTime[static_cast<size_t>(to[i])])
      marked[static_cast<size_t>(from[i])] = marked[static_cast<size_t>(to[i])] = 1;
  std::vector<std::tuple<int, int, int>> keys;
  for (int k = 1; k < nodes; ++k) {
    const size_t at = static_cast<size_t>(k);
    int cls = 1;
    if (outDegree[at] == 0) cls = marked[at] ? 1 : 0;
    if (inDegree[at] == 0 && !marked[at]) cls = 2;
    keys.emplace_back(eventTime[at], cls, k);
  }
  std::sort(keys.begin(), keys.end());
  std::vector<int> newNumber(static_cast<size_t>(nodes), 0);
  for (int k = 1; k < nodes; ++k)
    newNumber[static_cast<size_t>(std::get<2>(keys[static_cast<size_t>(k - 1)]))] = k;
  return newNumber;
}

// One pass under the document's forecast flag, the steps in the order the planner knows them,
// each over the document's own objects.
void ReferencePass(CPertDoc& doc, bool copyForecast) {
  for (size_t k = 0; k < doc.dots.size(); ++k)
    if (!doc.dots[k]) doc.dots.Reset(k, std::make_unique<CPertDot>(&doc));
  const int nodeCount = static_cast<int>(doc.dots.size());
  const int workCount = static_cast<int>(doc.tasks.size());
  if (nodeCount < 2 || workCount < 2) return;
  const CTimeBase& tb = doc.time_base();
  const bool forecast = doc.forecast_flag != 0;
  const int m = tb.MinutesFromTime(doc.current_time);
  const int o = tb.MinutesFromTime(doc.last_current_time);
  const bool documentCalendar = doc.is_vcation != 0 && doc.vcationin_valid == 0;
  const size_t nodes = static_cast<size_t>(nodeCount);
  const size_t works = static_cast<size_t>(workCount);
  auto node = [&doc](int k) { return doc.dots[static_cast<size_t>(k)]; };
  auto work = [&doc](size_t i) { return doc.tasks[i]; };

  // Counts and the lists.
  std::vector<int> from(works, -1), to(works, -1), outDegree(nodes, 0), inDegree(nodes, 0);
  std::vector<int> bound(nodes, 0), d(works, 0);
  std::vector<char> keyWork(works, 0);
  for (size_t i = 1; i < works; ++i) {
    CPertJob* w = work(i);
    if (!w) continue;
    w->is_keywork = 0;
    if (w->pert_predot >= 0 && w->pert_predot < nodeCount && w->pert_postdot >= 0 &&
        w->pert_postdot < nodeCount) {
      from[i] = w->pert_predot;
      to[i] = w->pert_postdot;
      ++outDegree[static_cast<size_t>(from[i])];
      ++inDegree[static_cast<size_t>(to[i])];
    }
  }
  const auto incoming = WorksAt(to, from, nodeCount, 2, nodeCount - 1);
  const auto outgoing = WorksAt(from, to, nodeCount, 1, nodeCount - 1);

  // Pass durations and kinds.
  for (size_t i = 1; i < works; ++i) {
    CPertJob* w = work(i);
    if (!w) continue;
    if (w->duration < 0) w->duration = 0;
    d[i] = w->duration;
    if (forecast && w->leave_time > 0 && w->real_start_time != -1)
      d[i] = Sat(std::int64_t{tb.WorkingMinutes(w->real_start_time, m, w->is_valid_vaction != 0)} +
                 w->leave_time);
    switch (w->job_type) {
      case 4: {
        const int s = from[i];
        const int e = to[i];
        if (s >= 0 &&
            ((outDegree[static_cast<size_t>(e)] == 0 && inDegree[static_cast<size_t>(e)] == 1) ||
             (inDegree[static_cast<size_t>(s)] == 0 && outDegree[static_cast<size_t>(s)] == 1)))
          w->job_type = 0;
        else
          d[i] = 0;
        break;
      }
      case 1:
        w->duration = d[i] = 0;
        w->is_valid_vaction = 0;
        w->plan_start_time = w->plan_stop_time = -1;
        w->real_start_time = w->real_stop_time = -1;
        w->ask_start_time = w->ask_stop_time = -1;
        w->leave_time = -1;
        w->done_rate = -1.0;
        w->done_lockrate = w->real_lockdone = w->done_lastrate = w->done_thisrate = 0.0;
        w->real_done = w->real_thisdone = 0.0;
        break;
      case 3:
        w->duration = d[i] = 0;
        w->is_valid_vaction = 0;
        if (from[i] >= 0 && outDegree[static_cast<size_t>(to[i])] == 0 &&
            inDegree[static_cast<size_t>(from[i])] != 0)
          bound[static_cast<size_t>(from[i])] = w->ask_stop_time;
        break;
      case 5:
        d[i] = w->duration;
        w->is_valid_vaction = 0;
        w->plan_start_time = w->plan_stop_time = -1;
        w->real_start_time = w->real_stop_time = -1;
        w->ask_start_time = w->ask_stop_time = -1;
        w->leave_time = -1;
        break;
      default:
        break;
    }
  }
  auto applies = [&](const CPertJob* w) { return documentCalendar && w->is_valid_vaction != 0; };
  auto finishFrom = [&](const CPertJob* w, int s, int length) {
    return applies(w) ? tb.CalendarFinish(s, length) : Sat(std::int64_t{s} + length);
  };
  auto startBefore = [&](const CPertJob* w, int f, int length) {
    return applies(w) ? tb.CalendarStart(f, length) : Sat(std::int64_t{f} - length);
  };
  auto bounded = [&](const CPertJob* w, int s) {
    s = std::max(s, w->ask_start_time);
    if (w->real_start_time != -1 && (forecast || w->job_status != 0)) s = w->real_start_time;
    if (w->job_status == 0) s = std::max(s, o);
    if (forecast && w->leave_time < 0) s = std::max(s, m);
    return s;
  };
  auto virtualOrHung = [](const CPertJob* w) { return w->job_type == 1 || w->job_type == 5; };
  auto actualFinish = [&](const CPertJob* w) {
    return w->real_stop_time != -1 && (forecast || w->job_status == 1);
  };

  // Early times.
  node(1)->early_time = 0;
  for (int k = 2; k < nodeCount; ++k) {
    int best = 0;
    for (int i : incoming[static_cast<size_t>(k)]) {
      const CPertJob* w = work(static_cast<size_t>(i));
      int s = node(w->pert_predot)->early_time;
      int f = 0;
      bool done = false;
      if (!virtualOrHung(w)) {
        s = bounded(w, s);
        if (actualFinish(w)) {
          f = w->real_stop_time;
          done = true;
        }
      }
      if (!done) f = finishFrom(w, s, d[static_cast<size_t>(i)]);
      best = std::max(best, f);
    }
    node(k)->early_time = best;
  }
  int total = 0;
  for (int k = 1; k < nodeCount; ++k) total = std::max(total, node(k)->early_time);
  doc.total_time = total;

  // Late times.
  node(nodeCount - 1)->late_time = total;
  for (int k = nodeCount - 2; k >= 1; --k) {
    int best = total;
    for (int i : outgoing[static_cast<size_t>(k)]) {
      const CPertJob* w = work(static_cast<size_t>(i));
      const bool atActual = (w->job_type == 0 || w->job_type == 4 || w->job_type == 3) &&
                            w->real_start_time != -1 && (forecast || w->job_status != 0);
      best = std::min(best, atActual ? w->real_start_time
                                     : startBefore(w, node(w->pert_postdot)->late_time,
                                                   d[static_cast<size_t>(i)]));
    }
    best = std::max(best, node(k)->early_time);
    const int b = bound[static_cast<size_t>(k)];
    if (b > 0 && b < best) best = std::max(node(k)->early_time, b);
    node(k)->late_time = best;
  }

  // Node times and work times.
  node(1)->event_time = 0;
  for (int k = 2; k < nodeCount; ++k) {
    int best = 0;
    for (int i : incoming[static_cast<size_t>(k)]) {
      CPertJob* w = work(static_cast<size_t>(i));
      int& length = d[static_cast<size_t>(i)];
      const int startEvent = node(w->pert_predot)->event_time;
      int s = startEvent;
      int f = 0;
      bool done = false;
      if (!virtualOrHung(w)) {
        s = bounded(w, s);
        if (w->job_status == 0 && (!forecast || w->real_start_time == -1) &&
            s < w->plan_start_time) {
          s = w->plan_start_time;
          f = finishFrom(w, s, length);
          done = true;
          if (f > node(k)->late_time) {
            keyWork[static_cast<size_t>(i)] = 1;
            f = node(k)->late_time;
            s = startBefore(w, f, length);
          }
        }
        if (actualFinish(w)) {
          f = w->real_stop_time;
          done = true;
        }
      }
      if (!done) {
        if (documentCalendar) {
          if (applies(w)) length = Sat(std::int64_t{tb.CalendarFinish(s, length)} - s);
          w->time1 = length;
        }
        f = Sat(std::int64_t{s} + length);
      }
      w->compute_start_time = s;
      w->compute_stop_time = f;
      best = std::max({best, f, startEvent});
    }
    node(k)->event_time = best;
  }

  // First outgoing starts.
  for (int k = nodeCount - 1; k >= 1; --k) {
    int first = total;
    for (int i : outgoing[static_cast<size_t>(k)])
      first = std::min(first, work(static_cast<size_t>(i))->compute_start_time);
    node(k)->first_out_start = first;
  }

  // Critical nodes.
  for (int k = 1; k < nodeCount; ++k) {
    CPertDot* n = node(k);
    n->critical = 0;
    if (n->late_time <= n->event_time && (!forecast || n->late_time > m)) {
      n->late_time = n->event_time;
      n->critical = 1;
    }
  }

  // Critical works.
  for (size_t i = 1; i < works; ++i) {
    const CPertJob* w = work(i);
    if (!w || from[i] < 0 || w->job_type == 3 || w->job_status == 1) continue;
    const CPertDot* end = node(to[i]);
    if (end->critical && w->compute_stop_time == end->late_time) keyWork[i] = 1;
  }

  // Start nodes.
  for (int k = 1; k < nodeCount; ++k) {
    if (inDegree[static_cast<size_t>(k)] != 0) continue;
    int first = node(k)->late_time;
    for (int i : outgoing[static_cast<size_t>(k)])
      first = std::min(first, work(static_cast<size_t>(i))->compute_start_time);
    node(k)->event_time = std::max(first, 0);
  }

  // Finished works and assistant works.
  for (size_t i = 1; i < works; ++i) {
    CPertJob* w = work(i);
    if (!w || from[i] < 0) continue;
    if (w->job_status == 1 || (forecast && w->leave_time == 0)) node(from[i])->critical = 0;
    if (w->job_type == 4) {
      w->compute_stop_time = node(to[i])->event_time;
      w->duration =
          tb.WorkingMinutes(w->compute_start_time, w->compute_stop_time, w->is_valid_vaction != 0);
    }
  }
  for (size_t i = 1; i < works; ++i)
    if (work(i) && keyWork[i]) work(i)->is_keywork = 1;

  // The numbering by time.
  std::vector<int> eventTime(nodes), type(works, 0), start(works, -1), finish(works, -1);
  for (size_t k = 0; k < nodes; ++k) eventTime[k] = doc.dots[k]->event_time;
  for (size_t i = 1; i < works; ++i) {
    if (!work(i)) continue;
    type[i] = work(i)->job_type;
    if (from[i] < 0) continue;
    start[i] = work(i)->compute_start_time;
    finish[i] = work(i)->compute_stop_time;
  }
  const std::vector<int> newNumber =
      ReferenceNumbersByTime(eventTime, outDegree, inDegree, from, to, type, start, finish);
  for (size_t k = 0; k < nodes; ++k) {
    doc.dots[k]->event_time = eventTime[k];
    doc.dots[k]->out_degree = outDegree[k];
    doc.dots[k]->in_degree = inDegree[k];
  }
  std::vector<int> oldAt(nodes);  // the old number of every new number
  for (size_t k = 0; k < nodes; ++k) oldAt[static_cast<size_t>(newNumber[k])] = static_cast<int>(k);
  doc.dots.Permute(oldAt);
  for (size_t i = 1; i < works; ++i) {
    CPertJob* w = work(i);
    if (!w) continue;
    if (w->pert_predot >= 0 && w->pert_predot < nodeCount)
      w->pert_predot = newNumber[static_cast<size_t>(w->pert_predot)];
    if (w->pert_postdot >= 0 && w->pert_postdot < nodeCount)
      w->pert_postdot = newNumber[static_cast<size_t>(w->pert_postdot)];
  }
  if (doc.total_time == 0) doc.total_time = 30;
  if (copyForecast) {
    doc.estimate_duration = doc.total_time;
    for (size_t i = 1; i < works; ++i) {
      if (!work(i)) continue;
      work(i)->estimate_start_time = work(i)->compute_start_time;
      work(i)->estimate_stop_time = work(i)->compute_stop_time;
    }
  }
}

// The two passes, the one under the document's flag last.
void ReferenceComputeSchedule(CPertDoc& doc) {
  if (doc.tasks.size() < 2 || doc.dots.size() < 3) return;
  const std::uint8_t entry = doc.forecast_flag;
  for (const std::uint8_t flag : {std::uint8_t(entry != 0 ? 0 : 1), entry}) {
    doc.forecast_flag = flag != 0 ? 1 : 0;
    ReferencePass(doc, doc.forecast_flag == 1);
  }
  doc.forecast_flag = entry;
}

// ---- generated documents ----

// A document drawn from `seed`: nodes and works with every field drawn, sound networks mostly,
// with `damage` also works against the numbering, at the placeholder node or outside the list,
// gaps in both lists, and any kind, state and time. Progress is reported as it comes, or only as
// finished works, or not at all; in the last two cases the status date, if any, lies before the
// project start, so that both passes see the same plan. The same seed gives the same document.
// Each node carries its generated number in `x`, which no pass touches.
enum class Progress { kAny, kFinishedOnly, kNone };
void Generate(CPertDoc& doc, unsigned seed, bool damage, Progress progress = Progress::kAny) {
  std::mt19937 rng(seed);
  auto pick = [&rng](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng);
  };
  auto oneIn = [&pick](int n) { return pick(1, n) == 1; };
  const testsupport::PlanBuilder plan(doc);
  doc.time_base().gczero_time = testsupport::LocalSeconds(2024, 3, 4);
  std::vector<int> rest;
  const int restKind = pick(0, 3);
  for (int day = 0; day < 400 && restKind > 0; ++day)
    if ((restKind == 1 && day % 7 >= 5) || (restKind == 2 && oneIn(3)) ||
        (restKind == 3 && (day / 10) % 3 == 0))
      rest.push_back(day);
  plan.SetCalendarRestDays(rest);
  doc.is_vcation = oneIn(6) ? 0 : 1;
  doc.vcationin_valid = oneIn(6) ? 1 : 0;
  doc.forecast_flag = oneIn(2) ? 1 : 0;
  if (!oneIn(3))
    doc.current_time =
        doc.time_base().gczero_time +
        60LL * (progress == Progress::kAny ? pick(-kDay, 30 * kDay) : pick(-kDay, -2));
  if (oneIn(2)) doc.last_current_time = doc.time_base().gczero_time + 60LL * pick(-kDay, 20 * kDay);

  const int nodes = pick(2, 30);
  plan.GrowNodes(nodes);
  for (int k = 0; k <= nodes; ++k) {
    CPertDot* dot = doc.dots[static_cast<size_t>(k)];
    dot->x = k;
    dot->early_time = pick(-5, 5) * kDay;
    dot->late_time = pick(-5, 50) * kDay;
    dot->event_time = pick(-5, 50) * kDay;
    dot->first_out_start = pick(-5, 50);
    dot->critical = pick(0, 1);
  }
  auto time = [&](int low, int high) { return oneIn(3) ? -1 : pick(low, high); };
  const int works = pick(1, 45);
  for (int i = 0; i < works; ++i) {
    int a = pick(1, nodes);
    int b = pick(1, nodes);
    if (a > b) std::swap(a, b);
    if (a == b) b = a == nodes ? b : b + 1;
    if (damage && oneIn(4)) {
      a = pick(-1, nodes + 1);
      b = pick(-1, nodes + 1);
    }
    static constexpr int kKinds[] = {0, 0, 0, 0, 1, 1, 3, 4, 5, 2, 7};
    const int kind = kKinds[pick(0, damage ? 10 : 8)];
    CPertJob* w = plan.Add(std::max(a, 0), std::max(b, 0), 0, kind, testsupport::kNoRow);
    w->pert_predot = a;
    w->pert_postdot = b;
    switch (pick(0, 9)) {
      case 0:
        w->duration = 0;
        break;
      case 1:
        w->duration = -pick(1, kDay);
        break;
      case 2:
        w->duration = damage && oneIn(4) ? std::numeric_limits<int>::max() - pick(0, 9) : kDay;
        break;
      default:
        w->duration = pick(1, 8 * kDay);
        break;
    }
    w->is_valid_vaction = pick(0, 1);
    w->job_status = pick(0, damage ? 3 : 2);
    w->real_start_time = time(0, 20 * kDay);
    w->real_stop_time = w->real_start_time < 0 ? time(0, 20 * kDay)
                                               : pick(0, 1) * pick(w->real_start_time, 25 * kDay);
    w->ask_start_time = time(0, 30 * kDay);
    w->ask_stop_time = time(0, 40 * kDay);
    w->plan_start_time = time(0, 30 * kDay);
    w->plan_stop_time = time(0, 40 * kDay);
    w->leave_time = oneIn(2) ? -1 : pick(-1, 3 * kDay);
    if (progress == Progress::kFinishedOnly && oneIn(3)) {
      w->job_status = 1;
      w->real_start_time = pick(0, 20 * kDay);
      w->real_stop_time = pick(0, 25 * kDay);  // not always after the actual start
      w->leave_time = -1;
    } else if (progress != Progress::kAny) {
      w->job_status = 0;
      w->real_start_time = w->real_stop_time = -1;
      if (w->leave_time == 0) w->leave_time = -1;
    }
    w->compute_start_time = pick(-1, 50 * kDay);
    w->compute_stop_time = pick(-1, 50 * kDay);
    w->estimate_start_time = pick(-1, 50 * kDay);
    w->estimate_stop_time = pick(-1, 50 * kDay);
    w->time1 = pick(-1, 9);
    w->is_keywork = pick(0, 1);
    w->done_rate = pick(0, 100);
  }
  if (damage) {
    // Gaps: a damaged file can leave empty entries in either list.
    if (oneIn(4)) {
      const size_t gap = static_cast<size_t>(pick(1, nodes));
      doc.dots.Reset(gap);
    }
    if (oneIn(4) && doc.tasks.size() > 2) {
      const size_t gap = static_cast<size_t>(pick(1, static_cast<int>(doc.tasks.size()) - 1));
      doc.tasks.Reset(gap);
    }
  }
}

// Calls `append(element, at)` for every element of `list`, `at` naming it by `what` and its place;
// a missing element is labelled a gap.
template <class List, class Append>
void AppendEach(testsupport::LabelledState& state, const List& list, const char* what,
                const Append& append) {
  for (size_t k = 0; k < list.size(); ++k) {
    const std::string at = what + std::to_string(k);
    if (list[k])
      append(list[k], at);
    else
      state.emplace_back("gap" + at, 1);
  }
}

// Everything a computation may leave in the document, labelled; nodes by their place in the list
// and by the generated number they carry.
std::vector<std::pair<std::string, long long>> State(const CPertDoc& doc) {
  std::vector<std::pair<std::string, long long>> state{
      {"T", doc.total_time},
      {"forecast T", doc.estimate_duration},
      {"forecast flag", doc.forecast_flag},
      {"nodes", static_cast<long long>(doc.dots.size())}};
  AppendEach(state, doc.dots, " of node ", [&](const CPertDot* n, const std::string& at) {
    state.emplace_back("generated number" + at, n->x);
    testsupport::AppendNodeTimes(state, *n, at);
    state.emplace_back("out-degree" + at, n->out_degree);
    state.emplace_back("in-degree" + at, n->in_degree);
  });
  AppendEach(state, doc.tasks, " of work ", [&](const CPertJob* w, const std::string& at) {
    testsupport::AppendWorkTimes(state, *w, at);
    for (auto [name, value] : {std::pair{"kind", w->job_type},
                               {"calendar", w->is_valid_vaction},
                               {"planned start", w->plan_start_time},
                               {"planned finish", w->plan_stop_time},
                               {"actual start", w->real_start_time},
                               {"actual finish", w->real_stop_time},
                               {"requested start", w->ask_start_time},
                               {"requested finish", w->ask_stop_time},
                               {"remaining", w->leave_time},
                               {"state", w->job_status}})
      state.emplace_back(name + at, value);
    state.emplace_back("per cent done" + at, static_cast<long long>(w->done_rate * 1000));
    state.emplace_back("quantity done" + at, static_cast<long long>(w->real_done * 1000));
  });
  return state;
}

// The first few differences between two states, spelled out.
std::string Differences(const std::vector<std::pair<std::string, long long>>& actual,
                        const std::vector<std::pair<std::string, long long>>& expected) {
  if (actual.size() != expected.size()) return "different shapes";
  std::string text;
  int count = 0;
  for (size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] == expected[i]) continue;
    if (++count > 12) break;
    text += actual[i].first + ": " + std::to_string(actual[i].second) + ", expected " +
            expected[i].first + " " + std::to_string(expected[i].second) + "\n";
  }
  return text;
}

}  // namespace

TEST(ScheduleReference, ComputationEqualsThePassAsWritten) {
  // The passes run: the scheduled passes among them that repeated the forward pass are counted
  // apart, and both kinds must be met.
  int passes = 0;
  const long repeatedBefore = schedule::ScheduledPassesRepeatingTheForwardPass();
  for (unsigned seed = 1; seed <= 600; ++seed) {
    SCOPED_TRACE(seed);
    const bool damage = seed % 3 == 0;
    const Progress progress = seed % 4 == 0   ? Progress::kNone
                              : seed % 4 == 1 ? Progress::kFinishedOnly
                                              : Progress::kAny;
    CPertDoc doc;
    CPertDoc reference;
    Generate(doc, seed, damage, progress);
    Generate(reference, seed, damage, progress);
    ASSERT_EQ(Differences(State(doc), State(reference)), "");
    // Computed twice: the second computation starts from what the first left.
    for (int round = 0; round < 2; ++round) {
      doc.ComputeSchedule();
      ReferenceComputeSchedule(reference);
      ASSERT_EQ(Differences(State(doc), State(reference)), "") << "round " << round;
    }
    // A single pass under the other flag.
    doc.forecast_flag = reference.forecast_flag = doc.forecast_flag != 0 ? 0 : 1;
    doc.ComputeSchedulePass();
    ReferencePass(reference, false);
    ASSERT_EQ(Differences(State(doc), State(reference)), "") << "single pass";
    passes += 3;  // at least: one in each computation of both, and the single one
  }
  const long repeated = schedule::ScheduledPassesRepeatingTheForwardPass() - repeatedBefore;
  EXPECT_GT(repeated, 0);
  EXPECT_LT(repeated, passes);
}

// Documents of very different sizes computed in turn, so that whatever one computation keeps
// for the next is sized and filled for another document each time.
TEST(ScheduleReference, DocumentsComputedInTurnDoNotSeeEachOther) {
  std::vector<std::unique_ptr<CPertDoc>> docs;
  std::vector<std::unique_ptr<CPertDoc>> references;
  for (unsigned seed : {11u, 12u, 13u, 14u, 15u, 16u}) {
    docs.push_back(std::make_unique<CPertDoc>());
    references.push_back(std::make_unique<CPertDoc>());
    Generate(*docs.back(), seed, seed % 2 == 0);
    Generate(*references.back(), seed, seed % 2 == 0);
  }
  // A large sound plan between the small ones.
  for (CPertDoc* d : {docs[2].get(), references[2].get()}) {
    testsupport::PlanBuilder plan(*d);
    plan.Clear();
    std::mt19937 rng(5);
    for (int k = 1; k < 800; ++k)
      plan.Add(std::uniform_int_distribution<int>(std::max(1, k - 30), k)(rng), k + 1,
               std::uniform_int_distribution<int>(0, 6 * kDay)(rng), k % 9 == 0 ? 1 : 0,
               testsupport::kNoRow);
  }
  for (int round = 0; round < 3; ++round) {
    for (size_t d = 0; d < docs.size(); ++d) {
      SCOPED_TRACE(testing::Message() << "round " << round << " document " << d);
      docs[d]->ComputeSchedule();
      ReferenceComputeSchedule(*references[d]);
      ASSERT_EQ(Differences(State(*docs[d]), State(*references[d])), "");
    }
  }
}

// One plan in a document and in its reference copy.
class ScheduleReferenceTwins : public ::testing::Test {
 protected:
  // Builds the plan from `start` in both documents by `build(plan, document)`, then gives every
  // node its place in the list as its generated number.
  template <class Make>
  void Build(std::int64_t start, const Make& build) {
    for (CPertDoc* d : {&doc, &reference}) {
      d->time_base().gczero_time = start;
      build(testsupport::PlanBuilder(*d), *d);
      for (size_t k = 0; k < d->dots.size(); ++k) d->dots[k]->x = static_cast<int>(k);
    }
  }
  // Computes both `rounds` times, the document by the program and the copy by the reference,
  // and compares what each round leaves.
  void ExpectSameOverRounds(int rounds) {
    for (int round = 0; round < rounds; ++round) {
      doc.ComputeSchedule();
      ReferenceComputeSchedule(reference);
      ASSERT_EQ(Differences(State(doc), State(reference)), "") << "round " << round;
    }
  }

  CPertDoc doc;
  CPertDoc reference;
};

// A damaged plan whose first milestone starts at the placeholder node 0: the numbering by time
// moves that node to the milestone's end, and the next pass starts the milestone from there.
TEST_F(ScheduleReferenceTwins, MilestoneFromThePlaceholderNode) {
  Build(testsupport::LocalSeconds(2024, 3, 4), [](const testsupport::PlanBuilder& plan, CPertDoc&) {
    plan.Add(1, 2, kDay);
    plan.Add(2, 3, kDay);
    plan.Add(0, 2, 0, 3);  // a milestone from node 0
  });
  ExpectSameOverRounds(2);
}

// A damaged plan with works from the placeholder node 0 to itself and to the first node, which
// the passes leave out, on a calendar with rest days: the scheduled passes that repeat the
// forward passes take every other work's slot and none of theirs.
TEST_F(ScheduleReferenceTwins, WorksFromThePlaceholderNodeToTheFirstNodes) {
  Build(testsupport::LocalSeconds(2024, 3, 4), [](const testsupport::PlanBuilder& plan, CPertDoc&) {
    plan.SetCalendarRestDays({5, 6, 12, 13, 19, 20});
    plan.Add(1, 2, kDay);
    // From the placeholder node, with a calendar span and times no pass gives them.
    for (CPertJob* w : {plan.Add(0, 1, 3 * kDay / 2), plan.Add(0, 0, kDay / 3)}) {
      w->time1 = 77;
      w->compute_start_time = 5;
      w->compute_stop_time = 9;
    }
    plan.Add(2, 3, 2 * kDay);
    plan.Add(1, 3, kDay / 2);
    plan.Add(3, 4, 4 * kDay);
  });
  for (CPertDoc* d : {&doc, &reference}) d->is_vcation = 1;
  const long repeatedBefore = schedule::ScheduledPassesRepeatingTheForwardPass();
  ExpectSameOverRounds(3);
  EXPECT_GT(schedule::ScheduledPassesRepeatingTheForwardPass(), repeatedBefore);
}

// A layered plan of a few thousand works over weekends, as the benchmarks build them, first
// without progress, then with progress reported at a status date: the plan and the forecast
// number the nodes differently, so each pass moves them.
TEST_F(ScheduleReferenceTwins, LayeredPlanWithProgress) {
  Build(testsupport::LocalSeconds(2024, 1, 1), [](const testsupport::PlanBuilder& plan, CPertDoc&) {
    std::vector<int> weekends;
    for (int day = 5; day < 2000; day += 7) weekends.insert(weekends.end(), {day, day + 1});
    plan.SetCalendarRestDays(weekends);
    constexpr int kLayers = 40;
    constexpr int kLanes = 25;
    std::mt19937 rng(9);
    auto pick = [&rng](int low, int high) {
      return std::uniform_int_distribution<int>(low, high)(rng);
    };
    auto number = [](int layer, int lane) { return 1 + layer * kLanes + lane; };
    plan.GrowNodes(number(kLayers - 1, kLanes - 1));
    for (int layer = 1; layer < kLayers; ++layer)
      for (int lane = 0; lane < kLanes; ++lane)
        plan.Add(number(layer - 1, lane), number(layer, lane), pick(1, 5) * kDay,
                 pick(0, 9) == 0 ? 1 : 0, testsupport::kNoRow);
    for (int extra = 0; extra < 2000; ++extra) {
      const int layer = pick(1, kLayers - 1);
      plan.Add(number(layer - 1, pick(0, kLanes - 1)), number(layer, pick(0, kLanes - 1)),
               pick(1, 5) * kDay, pick(0, 9) == 0 ? 1 : 0, testsupport::kNoRow);
    }
  });
  ExpectSameOverRounds(2);
  for (CPertDoc* d : {&doc, &reference}) {
    const int statusDate = d->total_time / 3;
    d->current_time = d->time_base().gczero_time + 60LL * statusDate;
    for (size_t i = 1; i < d->tasks.size(); ++i) {
      CPertJob* w = d->tasks[i];
      if (w->job_type != 0 || w->compute_start_time >= statusDate) continue;
      w->real_start_time = w->compute_start_time + static_cast<int>(i % 3) * 600;
      if (w->compute_stop_time <= statusDate && i % 4 != 0) {
        w->job_status = 1;
        w->real_stop_time = w->compute_stop_time + static_cast<int>(i % 5) * kDay;
        w->leave_time = 0;
      } else {
        w->job_status = 2;
        w->leave_time = static_cast<int>(i % 7) * 300;
      }
    }
  }
  for (int round = 0; round < 3; ++round) {
    doc.forecast_flag = reference.forecast_flag = round == 1 ? 1 : 0;
    doc.ComputeSchedule();
    ReferenceComputeSchedule(reference);
    ASSERT_EQ(Differences(State(doc), State(reference)), "") << "with progress, round " << round;
  }
}

// ---- a computation that reads what the last one read ----

// One input a computation reads, changed in a settled plan: `apply` changes it in a document,
// naming the work (the node) it changes by `work` (`node`), a present one.
struct InputChange {
  const char* what;
  void (*apply)(CPertDoc& doc, CPertJob& work, CPertDot& node);
};

constexpr int kAssistant = static_cast<int>(WorkKind::kAssistant);

// A value other than `value`, near the start of the plan (fields of damaged plans may hold any
// value, so nothing is added to them).
void Change(int& value) { value = value != kDay ? kDay : kDay + 1; }

const InputChange kInputChanges[] = {
    {"duration", [](CPertDoc&, CPertJob& w, CPertDot&) { Change(w.duration); }},
    {"kind to virtual", [](CPertDoc&, CPertJob& w, CPertDot&) { w.job_type = 1; }},
    {"kind to assistant", [](CPertDoc&, CPertJob& w, CPertDot&) { w.job_type = kAssistant; }},
    {"kind to milestone", [](CPertDoc&, CPertJob& w, CPertDot&) { w.job_type = 3; }},
    {"calendar of the work",
     [](CPertDoc&, CPertJob& w, CPertDot&) {
       w.is_valid_vaction = w.is_valid_vaction != 0 ? 0 : 1;
     }},
    {"state", [](CPertDoc&, CPertJob& w, CPertDot&) { w.job_status = (w.job_status + 1) % 3; }},
    {"actual start", [](CPertDoc&, CPertJob& w, CPertDot&) { Change(w.real_start_time); }},
    {"actual finish", [](CPertDoc&, CPertJob& w, CPertDot&) { Change(w.real_stop_time); }},
    {"requested start", [](CPertDoc&, CPertJob& w,
                           CPertDot&) { w.ask_start_time = w.ask_start_time < 0 ? 3 * kDay : -1; }},
    {"requested finishes",  // read of milestones only: every work's is changed
     [](CPertDoc& doc, CPertJob&, CPertDot&) {
       for (size_t i = 1; i < doc.tasks.size(); ++i)
         if (CPertJob* w = doc.tasks[i]) Change(w->ask_stop_time);
     }},
    {"planned start", [](CPertDoc&, CPertJob& w,
                         CPertDot&) { w.plan_start_time = w.plan_start_time < 0 ? 2 * kDay : -1; }},
    {"planned finish", [](CPertDoc&, CPertJob& w, CPertDot&) { Change(w.plan_stop_time); }},
    {"remaining",
     [](CPertDoc&, CPertJob& w, CPertDot&) { w.leave_time = w.leave_time == 0 ? 600 : 0; }},
    {"end node", [](CPertDoc& doc, CPertJob& w,
                    CPertDot&) { w.pert_postdot = (w.pert_postdot + 1) % int(doc.dots.size()); }},
    {"start node", [](CPertDoc& doc, CPertJob& w,
                      CPertDot&) { w.pert_predot = (w.pert_predot + 1) % int(doc.dots.size()); }},
    {"computed start", [](CPertDoc&, CPertJob& w, CPertDot&) { Change(w.compute_start_time); }},
    {"computed finish", [](CPertDoc&, CPertJob& w, CPertDot&) { Change(w.compute_stop_time); }},
    {"forecast start", [](CPertDoc&, CPertJob& w, CPertDot&) { Change(w.estimate_start_time); }},
    {"forecast finish", [](CPertDoc&, CPertJob& w, CPertDot&) { Change(w.estimate_stop_time); }},
    {"critical flag", [](CPertDoc&, CPertJob& w, CPertDot&) { w.is_keywork = 1 - w.is_keywork; }},
    {"time1", [](CPertDoc&, CPertJob& w, CPertDot&) { Change(w.time1); }},
    {"gap in the works",
     [](CPertDoc& doc, CPertJob& w, CPertDot&) {
       for (size_t i = 1; i < doc.tasks.size(); ++i)
         if (doc.tasks[i] == &w) doc.tasks.Reset(i);
     }},
    {"one more work",
     [](CPertDoc& doc, CPertJob&, CPertDot&) { testsupport::PlanBuilder(doc).Add(1, 2, kDay); }},
    {"early time", [](CPertDoc&, CPertJob&, CPertDot& n) { Change(n.early_time); }},
    {"late time", [](CPertDoc&, CPertJob&, CPertDot& n) { Change(n.late_time); }},
    {"event time", [](CPertDoc&, CPertJob&, CPertDot& n) { Change(n.event_time); }},
    {"first start", [](CPertDoc&, CPertJob&, CPertDot& n) { Change(n.first_out_start); }},
    {"node critical", [](CPertDoc&, CPertJob&, CPertDot& n) { n.critical = 1 - n.critical; }},
    {"in-degree", [](CPertDoc&, CPertJob&, CPertDot& n) { Change(n.in_degree); }},
    {"out-degree", [](CPertDoc&, CPertJob&, CPertDot& n) { Change(n.out_degree); }},
    {"status date",
     [](CPertDoc& doc, CPertJob&, CPertDot&) {
       doc.current_time = doc.time_base().gczero_time + 60LL * 4 * kDay;
     }},
    {"last status date",
     [](CPertDoc& doc, CPertJob&, CPertDot&) {
       doc.last_current_time = doc.time_base().gczero_time + 60LL * 6 * kDay;
     }},
    {"rest days",
     [](CPertDoc& doc, CPertJob&, CPertDot&) {
       testsupport::PlanBuilder(doc).SetCalendarRestDays({1, 2, 8});
     }},
    {"rest-day counts changed in place",
     [](CPertDoc& doc, CPertJob&, CPertDot&) {
       for (size_t d = 3; d < doc.time_base().rest_before.size(); ++d)
         ++doc.time_base().rest_before[d];
     }},
    {"calendar of the plan",
     [](CPertDoc& doc, CPertJob&, CPertDot&) { doc.is_vcation = doc.is_vcation != 0 ? 0 : 1; }},
    {"flag shown",
     [](CPertDoc& doc, CPertJob&, CPertDot&) { doc.forecast_flag = doc.forecast_flag ? 0 : 1; }},
    {"T", [](CPertDoc& doc, CPertJob&, CPertDot&) { Change(doc.total_time); }},
    {"forecast T", [](CPertDoc& doc, CPertJob&, CPertDot&) { Change(doc.estimate_duration); }},
};

// Applies a change to the first present work and node from places drawn from `at`.
void ApplyAt(CPertDoc& d, unsigned at, void (*apply)(CPertDoc&, CPertJob&, CPertDot&)) {
  size_t i = 1 + at % (d.tasks.size() - 1);
  while (i < d.tasks.size() && !d.tasks[i]) ++i;
  size_t k = 1 + at % (d.dots.size() - 1);
  while (k < d.dots.size() && !d.dots[k]) ++k;
  if (i < d.tasks.size() && k < d.dots.size()) apply(d, *d.tasks[i], *d.dots[k]);
}

// A plan computed until a computation leaves it as it was; then one input changes, and the
// computation must see it however little else changed. Computed once more unchanged, it must
// leave the plan as the reference does.
TEST(ScheduleReference, ComputationAfterASettledOneSeesEveryChange) {
  int settled = 0;
  int tried = 0;
  for (const InputChange& change : kInputChanges) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE(testing::Message() << change.what << ", seed " << seed);
      const Progress progress = seed % 3 == 0 ? Progress::kNone : Progress::kAny;
      CPertDoc doc;
      CPertDoc reference;
      Generate(doc, seed, seed % 4 == 0, progress);
      Generate(reference, seed, seed % 4 == 0, progress);
      std::vector<std::pair<std::string, long long>> last;
      for (int round = 0; round < 4; ++round) {
        last = State(doc);
        doc.ComputeSchedule();
        ReferenceComputeSchedule(reference);
        ASSERT_EQ(Differences(State(doc), State(reference)), "") << "round " << round;
      }
      ++tried;
      if (last != State(doc)) continue;  // not settled: no computation was left as it was
      ++settled;
      for (CPertDoc* d : {&doc, &reference}) ApplyAt(*d, seed, change.apply);
      ASSERT_EQ(Differences(State(doc), State(reference)), "") << "changed alike";
      for (int round = 0; round < 2; ++round) {
        doc.ComputeSchedule();
        ReferenceComputeSchedule(reference);
        ASSERT_EQ(Differences(State(doc), State(reference)), "") << "after the change " << round;
      }
    }
  }
  // Most plans settle, so that the changes meet a computation that may stop after reading.
  EXPECT_GT(settled, tried / 2) << settled << " of " << tried;
}

// Changes one after another, each followed by a computation that need not settle: a
// computation that moved nodes or wrote back leaves its layout for the next, which must still
// see every change, and many small renumberings in a row must not drift from the reference.
TEST(ScheduleReference, ComputationsBetweenChangesFollowTheReference) {
  constexpr size_t kChanges = sizeof(kInputChanges) / sizeof(kInputChanges[0]);
  for (unsigned seed = 21; seed <= 26; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    CPertDoc doc;
    CPertDoc reference;
    Generate(doc, seed, seed % 3 == 0, seed % 2 == 0 ? Progress::kNone : Progress::kAny);
    Generate(reference, seed, seed % 3 == 0, seed % 2 == 0 ? Progress::kNone : Progress::kAny);
    std::mt19937 rng(seed);
    for (int round = 0; round < 40; ++round) {
      const InputChange& change =
          kInputChanges[std::uniform_int_distribution<size_t>(0, kChanges - 1)(rng)];
      const unsigned at = static_cast<unsigned>(rng());
      SCOPED_TRACE(testing::Message() << "round " << round << ", " << change.what);
      // Mostly durations, the change a plan sees most; now and then any other input.
      for (CPertDoc* d : {&doc, &reference})
        ApplyAt(*d, at, at % 3 != 0 ? kInputChanges[0].apply : change.apply);
      doc.ComputeSchedule();
      ReferenceComputeSchedule(reference);
      ASSERT_EQ(Differences(State(doc), State(reference)), "");
    }
  }
}

// ---- small edits to a settled plan ----

// A plan that starts on 2024-01-01 and rests at the weekends of its first `days` days.
void StartOverWeekends(const testsupport::PlanBuilder& plan, CPertDoc& doc, int days) {
  doc.time_base().gczero_time = testsupport::LocalSeconds(2024, 1, 1);
  std::vector<int> weekends;
  for (int day = 5; day < days; day += 7) weekends.insert(weekends.end(), {day, day + 1});
  plan.SetCalendarRestDays(weekends);
}

// A sound layered plan over weekends, as planners keep them: a few works wait for a requested or
// a planned start, some are dummies, and with `extras` a milestone and an assistant work too.
// With `milestones`, the first work of every third layer is a milestone, so that milestones lie
// all along the list, and one more closes the network, its requested finish bounding the late
// time of its start node. No progress, so that both passes see the same plan. Works are listed
// layer by layer, so that a place in the list is a place in the plan.
void GenerateLayered(CPertDoc& doc, unsigned seed, bool extras, bool milestones = false) {
  std::mt19937 rng(seed);
  auto pick = [&rng](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng);
  };
  const testsupport::PlanBuilder plan(doc);
  StartOverWeekends(plan, doc, 3000);
  doc.forecast_flag = seed % 2;
  const int layers = pick(8, 30);
  const int lanes = pick(3, 12);
  auto number = [lanes](int layer, int lane) { return 1 + layer * lanes + lane; };
  const int closing = number(layers - 1, lanes - 1) + 1;  // the end node of the closing milestone
  plan.GrowNodes(milestones ? closing : closing - 1);
  for (int layer = 1; layer < layers; ++layer) {
    for (int link = 0; link < 2 * lanes; ++link) {
      const int lane = link < lanes ? link : pick(0, lanes - 1);
      CPertJob* w = plan.Add(number(layer - 1, lane), number(layer, pick(0, lanes - 1)),
                             pick(0, 5) * kDay + pick(0, 1) * 600, pick(0, 9) == 0 ? 1 : 0,
                             testsupport::kNoRow);
      w->is_valid_vaction = pick(0, 5) != 0 ? 1 : 0;
      if (pick(0, 15) == 0) w->ask_start_time = layer * 2 * kDay;
      if (pick(0, 5) == 0) w->plan_start_time = layer * pick(2, 5) * kDay;
      if (milestones && layer % 3 == 0 && link == 0) {
        w->job_type = 3;
        w->duration = 0;
        w->ask_stop_time = layer * 3 * kDay;
      }
    }
  }
  if (milestones) {
    CPertJob* w = plan.Add(number(layers - 1, 0), closing, 0, 3, testsupport::kNoRow);
    w->ask_stop_time = layers * kDay;
  }
  if (extras) {
    plan.Add(number(layers / 2, 0), number(layers / 2 + 1, 0), 0, 3);
    plan.Add(number(layers / 3, 1), number(layers / 3 + 1, 1), kDay, kAssistant);
  }
}

// The edits a settled plan meets, each with how often it is drawn: mostly durations. `amount`
// is a small number other than 0, either way.
struct SmallEdit {
  const char* what;
  int weight;
  void (*apply)(CPertJob& w, int amount);
};
const SmallEdit kSmallEdits[] = {
    {"duration", 7,
     [](CPertJob& w, int amount) {
       w.duration = std::max(0, w.duration + amount * static_cast<int>(kDay) / 2);
     }},
    {"requested start", 1,
     [](CPertJob& w, int) {
       w.ask_start_time = w.ask_start_time < 0 ? w.compute_start_time + kDay : -1;
     }},
    {"planned start", 1,
     [](CPertJob& w, int) {
       w.plan_start_time = w.plan_start_time < 0 ? w.compute_start_time + 2 * kDay : -1;
     }},
    {"calendar", 1, [](CPertJob& w, int) { w.is_valid_vaction = 1 - w.is_valid_vaction; }},
    // From a node numbered before its start node: the network stays sound.
    {"start node", 1,
     [](CPertJob& w, int amount) {
       w.pert_predot = std::max(1, w.pert_predot - 1 - std::abs(amount) % 4);
     }},
    // Reported finished, or no longer: it releases its start node.
    {"finished", 1, [](CPertJob& w, int) { w.job_status = w.job_status == 1 ? 0 : 1; }},
    // The results themselves disturbed: the computation writes them again.
    {"results", 1,
     [](CPertJob& w, int amount) {
       w.compute_start_time += amount;
       w.is_keywork = 1 - w.is_keywork;
     }},
};
constexpr int kSmallEditWeights = [] {
  int sum = 0;
  for (const SmallEdit& edit : kSmallEdits) sum += edit.weight;
  return sum;
}();
const SmallEdit& DrawSmallEdit(int draw) {
  for (const SmallEdit& edit : kSmallEdits) {
    if (draw < edit.weight) return edit;
    draw -= edit.weight;
  }
  return kSmallEdits[0];
}

// Two computations of the plan and of its copy by the reference, which must agree after each:
// the plan settled before the edits a test makes.
void SettleBoth(CPertDoc& doc, CPertDoc& reference) {
  for (int round = 0; round < 2; ++round) {
    doc.ComputeSchedule();
    ReferenceComputeSchedule(reference);
    ASSERT_EQ(Differences(State(doc), State(reference)), "") << "settling, round " << round;
  }
}

// Settled plans edited in a few works at a time, near the start, the middle or the end of the
// plan, on and off the critical path, sometimes enough to move the project end: after each edit
// a computation must leave the plan as the reference does. Most of these computations run the
// passes only where the edit can change something, reusing what the one before gave elsewhere.
TEST(ScheduleReference, SmallEditsToASettledPlanFollowTheReference) {
  int endMoved = 0;
  int endKept = 0;
  int computed = 0;
  const long reusedBefore = schedule::ComputationsReusingResults();
  const long readChangedBefore = schedule::ComputationsReadingChangedWorksOnly();
  const long wroteChangedBefore = schedule::ComputationsWritingBackChangedWorksOnly();
  for (unsigned seed = 31; seed <= 42; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    CPertDoc doc;
    CPertDoc reference;
    const bool extras = seed % 4 == 0;
    for (CPertDoc* d : {&doc, &reference}) GenerateLayered(*d, seed, extras);
    ASSERT_NO_FATAL_FAILURE(SettleBoth(doc, reference));
    std::mt19937 rng(seed);
    auto pick = [&rng](int low, int high) {
      return std::uniform_int_distribution<int>(low, high)(rng);
    };
    const int works = static_cast<int>(doc.tasks.size()) - 1;
    for (int round = 0; round < 40; ++round) {
      const int edits = pick(0, 3) == 0 ? pick(2, 4) : 1;
      const int region = round % 3;  // the start, the middle or the end of the plan
      const bool critical = pick(0, 1) == 1;
      const int totalBefore = doc.total_time;
      SCOPED_TRACE(testing::Message() << "round " << round << ", " << edits << " edits in region "
                                      << region << (critical ? ", critical" : ""));
      std::string made;  // the edits, for the message
      for (int e = 0; e < edits; ++e) {
        // A work of the region, on the critical path or off it as asked where there is one.
        const int first = 1 + region * works / 3;
        int i = first + pick(0, works / 3 - 1);
        for (int look = 0; look < works / 3; ++look) {
          const int at = first + (i - first + look) % (works / 3);
          if ((doc.tasks[static_cast<size_t>(at)]->is_keywork == 1) == critical) {
            i = at;
            break;
          }
        }
        const SmallEdit& edit = DrawSmallEdit(pick(0, kSmallEditWeights - 1));
        const int amount = pick(1, 7) * (pick(0, 1) == 0 ? 1 : -1);
        made += std::string(" ") + edit.what;
        for (CPertDoc* d : {&doc, &reference})
          edit.apply(*d->tasks[static_cast<size_t>(i)], amount);
      }
      doc.ComputeSchedule();
      ReferenceComputeSchedule(reference);
      ASSERT_EQ(Differences(State(doc), State(reference)), "") << "edits:" << made;
      (doc.total_time != totalBefore ? endMoved : endKept) += 1;
      ++computed;
    }
  }
  const long reused = schedule::ComputationsReusingResults() - reusedBefore;
  EXPECT_GT(reused, computed / 2) << reused << " of " << computed;
  const long readChanged = schedule::ComputationsReadingChangedWorksOnly() - readChangedBefore;
  EXPECT_GT(readChanged, computed / 2) << readChanged << " of " << computed;
  const long wroteChanged =
      schedule::ComputationsWritingBackChangedWorksOnly() - wroteChangedBefore;
  EXPECT_GT(wroteChanged, computed / 2) << wroteChanged << " of " << computed;
  // Both kinds of edit were met: those that move the project end and those that do not.
  EXPECT_GT(endMoved, 20);
  EXPECT_GT(endKept, 20);
}

// ---- edits that add works and nodes ----

// An edit of the network as the edit tools make it, on a work and a node drawn from `at`;
// answers whether it inserted a work.
struct NetworkEdit {
  const char* what;
  bool takesKeptPath;  // the computation after it reads only the works that changed
  bool (*apply)(CPertDoc& doc, int work, int node, unsigned at);
};

bool Insert(CPertDoc& doc, int mode, int work, int node, unsigned at, bool backwards = false) {
  std::unique_ptr<CPertJob> made =
      testsupport::PlanBuilder(doc).NewWork(mode, static_cast<int>(at % 4) * kDay);
  made->is_valid_vaction = static_cast<int>(at % 3 != 0);
  if (backwards) made->from_point.x = 10;
  InsertionInput input;
  input.pressY = static_cast<int>(at % 200);
  return doc.AddWorkToNetwork(std::move(made), static_cast<int>(at % 2), work, node, input);
}

const NetworkEdit kNetworkEdits[] = {
    {"after a work", true,
     [](CPertDoc& doc, int work, int, unsigned at) { return Insert(doc, 4, work, 0, at); }},
    {"before a work", true,
     [](CPertDoc& doc, int work, int, unsigned at) { return Insert(doc, 3, work, 0, at); }},
    {"before the works leaving a node", true,
     [](CPertDoc& doc, int work, int node, unsigned at) { return Insert(doc, 5, work, node, at); }},
    {"drawn from a node to a free point", true,
     [](CPertDoc& doc, int, int node, unsigned at) { return Insert(doc, 6, 0, node, at); }},
    {"drawn back to a node", true,
     [](CPertDoc& doc, int, int node, unsigned at) { return Insert(doc, 6, 0, node, at, true); }},
    {"drawn from a node", true,
     [](CPertDoc& doc, int, int node, unsigned at) { return Insert(doc, 11, 0, node, at); }},
    {"beside a work", true,
     [](CPertDoc& doc, int work, int, unsigned at) {
       return Insert(doc, 1 + static_cast<int>(at % 2), work, 0, at);
     }},
    {"into a work's row", true,
     [](CPertDoc& doc, int work, int, unsigned at) { return Insert(doc, 7, work, 0, at); }},
    {"free", true, [](CPertDoc& doc, int, int, unsigned at) { return Insert(doc, 10, 0, 0, at); }},
    {"in empty space", true,
     [](CPertDoc& doc, int, int, unsigned at) { return Insert(doc, 0, 0, 0, at); }},
    {"a node split", false,
     [](CPertDoc& doc, int, int node, unsigned at) {
       doc.dots[static_cast<size_t>(node)]->row_min = -1;
       doc.dots[static_cast<size_t>(node)]->row_max = 1;
       return doc.SplitNode(node, static_cast<int>(at % 3));
     }},
    {"a work end detached", false,
     [](CPertDoc& doc, int work, int, unsigned at) {
       return doc.DetachWorkEnd(at % 2 != 0 ? 4 : 2, work) == 0;
     }},
    {"a duration", true,
     [](CPertDoc& doc, int work, int, unsigned at) {
       CPertJob& w = *doc.tasks[static_cast<size_t>(work)];
       w.duration =
           std::max(0, w.duration + (static_cast<int>(at % 7) - 3) * static_cast<int>(kDay) / 2);
       doc.ComputeSchedule();
       return false;
     }},
};

// Settled plans edited by the edit tools again and again: every kind of insertion, node splits
// and detached ends, durations in between, and now and then an undo and a redo of the last
// edit. The document's computations take what the one before kept where they can; its twin
// makes the same edits with computations that start afresh, and both must come out alike.
// An insertion of every mode takes the kept path; on a plan with milestones it reads only the
// works that changed, taking the milestones of the others from the computation before.
TEST(ScheduleReference, InsertionsFollowAComputationStartedAfresh) {
  FixedTextMeasurer measurer(6, 12);
  TextMeasure::Scoped scoped(&measurer);
  constexpr size_t kEdits = sizeof(kNetworkEdits) / sizeof(kNetworkEdits[0]);
  std::vector<int> made(kEdits, 0);
  std::vector<int> kept(kEdits, 0);
  std::vector<int> reused(kEdits, 0);
  int milestoneInsertions = 0;
  int milestoneInsertionsKept = 0;
  for (unsigned seed = 51; seed <= 62; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    CPertDoc doc;
    CPertDoc twin;
    const bool extras = seed % 4 == 0 && seed <= 58;
    const bool milestones = seed > 58;
    // The sweeps of every third plan go in chunks of a few works, as on a large plan.
    std::optional<sweep::ScopedChunking> chunking;
    if (seed % 3 == 0) chunking.emplace(2 + seed % 5);
    for (CPertDoc* d : {&doc, &twin}) {
      GenerateLayered(*d, seed, extras, milestones);
      d->ComputeSchedule();
      d->Relayout();
    }
    std::mt19937 rng(seed);
    for (int round = 0; round < 30; ++round) {
      const size_t e = std::uniform_int_distribution<size_t>(0, kEdits - 1)(rng);
      const unsigned at = static_cast<unsigned>(rng());
      const bool undo = at % 5 == 0;
      const NetworkEdit& edit = kNetworkEdits[e];
      SCOPED_TRACE(testing::Message() << "round " << round << ", " << edit.what
                                      << (undo ? ", undone and done again" : ""));
      const int work = 1 + static_cast<int>(at % (doc.tasks.size() - 1));
      const int node = 1 + static_cast<int>((at / 7) % (doc.dots.size() - 1));
      CPertUndo docBefore;
      CPertUndo twinBefore;
      doc.SaveOrRestoreUndo(docBefore, false);
      twin.SaveOrRestoreUndo(twinBefore, false);
      const long readChangedBefore = schedule::ComputationsReadingChangedWorksOnly();
      const long reusedBefore = schedule::ComputationsReusingResults();
      const bool inserted = edit.apply(doc, work, node, at);
      const bool readChanged = schedule::ComputationsReadingChangedWorksOnly() > readChangedBefore;
      const bool reusedResults = schedule::ComputationsReusingResults() > reusedBefore;
      schedule::ForgetKeptComputation();
      ASSERT_EQ(edit.apply(twin, work, node, at), inserted);
      ASSERT_EQ(Differences(State(doc), State(twin)), "");
      if (milestones && inserted && edit.takesKeptPath) {
        ++milestoneInsertions;
        milestoneInsertionsKept += readChanged ? 1 : 0;
      }
      // A milestone or an assistant work keeps the passes from reusing the kept results.
      if (!extras && !milestones && (inserted || e + 1 == kEdits)) {
        ++made[e];
        kept[e] += readChanged ? 1 : 0;
        reused[e] += reusedResults ? 1 : 0;
      }
      if (!undo) continue;
      // Undone and done again, each followed by a computation.
      for (int step = 0; step < 2; ++step) {
        doc.ExchangeUndo(docBefore);
        doc.ComputeSchedule();
        schedule::ForgetKeptComputation();
        twin.ExchangeUndo(twinBefore);
        twin.ComputeSchedule();
        ASSERT_EQ(Differences(State(doc), State(twin)), "") << "step " << step;
      }
    }
  }
  for (size_t e = 0; e < kEdits; ++e) {
    SCOPED_TRACE(kNetworkEdits[e].what);
    EXPECT_GT(made[e], 0);
    if (kNetworkEdits[e].takesKeptPath) {
      EXPECT_GT(kept[e], made[e] * 3 / 4) << kept[e] << " of " << made[e];
      // ... and its passes run only where the edit can change something.
      EXPECT_GT(reused[e], made[e] * 3 / 4) << reused[e] << " of " << made[e];
    }
  }
  EXPECT_GT(milestoneInsertions, 20);
  EXPECT_GT(milestoneInsertionsKept, milestoneInsertions * 3 / 4)
      << milestoneInsertionsKept << " of " << milestoneInsertions;
}

// ---- sweeps in chunks, and edits that move most of the plan ----

// The reading and the write-back of a large plan go in chunks of the works to several threads.
// Small plans split into chunks of a few works take the same paths: over changes one after
// another, damaged plans (gaps in the lists, works whose place changed) among them, every
// computation must leave the plan as the reference does.
TEST(ScheduleReference, ComputationsInChunksFollowTheReference) {
  constexpr size_t kChanges = sizeof(kInputChanges) / sizeof(kInputChanges[0]);
  for (unsigned seed = 61; seed <= 70; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    const sweep::ScopedChunking chunking(1 + seed % 5);
    CPertDoc doc;
    CPertDoc reference;
    const Progress progress = seed % 2 == 0 ? Progress::kNone : Progress::kAny;
    Generate(doc, seed, seed % 3 == 0, progress);
    Generate(reference, seed, seed % 3 == 0, progress);
    std::mt19937 rng(seed);
    for (int round = 0; round < 24; ++round) {
      const InputChange& change =
          kInputChanges[std::uniform_int_distribution<size_t>(0, kChanges - 1)(rng)];
      const unsigned at = static_cast<unsigned>(rng());
      SCOPED_TRACE(testing::Message() << "round " << round << ", " << change.what);
      // Now and then a computation with nothing changed, which may stop once it has read.
      if (at % 4 != 0)
        for (CPertDoc* d : {&doc, &reference})
          ApplyAt(*d, at, at % 3 != 0 ? kInputChanges[0].apply : change.apply);
      doc.ComputeSchedule();
      ReferenceComputeSchedule(reference);
      ASSERT_EQ(Differences(State(doc), State(reference)), "");
    }
  }
  // Settled plans edited in a few works at a time, whose computations read only the works that
  // changed: the sweep that finds them goes in chunks too.
  const long readChangedBefore = schedule::ComputationsReadingChangedWorksOnly();
  int computed = 0;
  for (unsigned seed = 61; seed <= 64; ++seed) {
    SCOPED_TRACE(testing::Message() << "layered, seed " << seed);
    const sweep::ScopedChunking chunking(1 + seed % 5);
    CPertDoc doc;
    CPertDoc reference;
    for (CPertDoc* d : {&doc, &reference}) GenerateLayered(*d, seed, false);
    std::mt19937 rng(seed);
    for (int round = 0; round < 20; ++round) {
      const int works = static_cast<int>(doc.tasks.size()) - 1;
      const size_t i = static_cast<size_t>(std::uniform_int_distribution<int>(1, works)(rng));
      const SmallEdit& edit =
          DrawSmallEdit(std::uniform_int_distribution<int>(0, kSmallEditWeights - 1)(rng));
      SCOPED_TRACE(testing::Message() << "round " << round << ", " << edit.what);
      if (round >= 2)
        for (CPertDoc* d : {&doc, &reference}) edit.apply(*d->tasks[i], 1 + round % 5);
      doc.ComputeSchedule();
      ReferenceComputeSchedule(reference);
      ASSERT_EQ(Differences(State(doc), State(reference)), "");
      ++computed;
    }
  }
  EXPECT_GT(schedule::ComputationsReadingChangedWorksOnly() - readChangedBefore, computed / 2);
}

// What a computation keeps of each work to find the works that changed holds the kind, the
// critical mark, the status and the calendar switch as small numbers. Works holding values far
// outside them (as a damaged file may) are read again at every computation: each change of such
// a work, from one such value to another too, is met as the reference meets it, while the plan's
// other computations still read only the works that changed.
TEST(ScheduleReference, WorksWithOutlandishSmallFieldsAreReadAgain) {
  const sweep::ScopedChunking chunking(3);
  CPertDoc doc;
  CPertDoc reference;
  for (CPertDoc* d : {&doc, &reference}) GenerateLayered(*d, 71, false);
  const long readChangedBefore = schedule::ComputationsReadingChangedWorksOnly();
  const size_t works = doc.tasks.size() - 1;
  std::mt19937 rng(71);
  for (int round = 0; round < 24; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    const size_t i = 1 + static_cast<size_t>(rng()) % works;
    // Beyond a byte, another one every round; its low byte is 0.
    const int large = 256 * (4 + round);
    for (CPertDoc* d : {&doc, &reference}) {
      CPertJob& w = *d->tasks[i];
      switch (round % 4) {
        case 0:
          w.is_valid_vaction = w.is_valid_vaction == 0 ? large : 0;
          break;
        case 1:
          w.job_status = w.job_status == 0 ? -large : 0;
          break;
        case 2:
          w.is_keywork = large;
          break;
        default:
          w.job_type = w.job_type == 0 ? large : 0;
          break;
      }
      // ... and a work of such values lengthened: only a reading of it finds that.
      CPertJob& wide = *d->tasks[1 + (i + works / 2) % works];
      wide.is_valid_vaction = large;
      wide.duration += static_cast<int>(kDay);
    }
    doc.ComputeSchedule();
    ReferenceComputeSchedule(reference);
    ASSERT_EQ(Differences(State(doc), State(reference)), "");
  }
  EXPECT_GT(schedule::ComputationsReadingChangedWorksOnly() - readChangedBefore, 0);
}

namespace {

// A deep plan of `nodes` nodes in a row: every node is reached from one of the few before it,
// more works cross between nearby nodes, so that a work near the start lies on a critical path
// that runs through the whole plan. With `milestones` one work in twenty is a milestone.
void GenerateDeepChain(CPertDoc& doc, unsigned seed, int nodes, bool milestones) {
  std::mt19937 rng(seed);
  auto pick = [&rng](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng);
  };
  const testsupport::PlanBuilder plan(doc);
  StartOverWeekends(plan, doc, 4000);
  plan.GrowNodes(nodes);
  auto add = [&](int from, int to) {
    const int type = milestones && pick(1, 20) == 1 ? 3 : pick(1, 6) == 1 ? 1 : 0;
    // Durations as a planner types them: some none, some whole days, most any length.
    const int shape = pick(0, 9);
    const int duration = shape == 0   ? 0
                         : shape <= 3 ? pick(1, 8) * static_cast<int>(kDay)
                                      : pick(1, 8 * static_cast<int>(kDay));
    CPertJob* w = plan.Add(from, to, duration, type, testsupport::kNoRow);
    w->is_valid_vaction = pick(0, 4) != 0 ? 1 : 0;
  };
  for (int k = 2; k <= nodes; ++k) add(std::max(1, k - pick(1, 4)), k);
  for (int k = 0; k < nodes; ++k) {
    const int from = pick(1, nodes - 1);
    add(from, std::min(nodes, from + pick(1, 4)));
  }
}

std::vector<int> ComputedStarts(const CPertDoc& doc) {
  std::vector<int> starts;
  for (const CPertJob* w : doc.tasks) starts.push_back(w->compute_start_time);
  return starts;
}

}  // namespace

// Edits of a critical work near the start move nearly every time of the plan: the computation
// after one then passes over the times it kept and works every node out again, which must give
// what a computation that kept nothing gives (here one on a thread of its own, whose working
// memory is fresh), with milestones and without, in chunks and not.
TEST(ScheduleReference, EditsMovingMostOfThePlanGiveWhatAFreshComputationGives) {
  int reusedStarted = 0;
  int wroteChangedOnly = 0;
  int edits = 0;
  for (unsigned seed = 71; seed <= 74; ++seed) {
    const bool milestones = seed % 2 == 0;
    const sweep::ScopedChunking chunking(seed >= 73 ? 97 : 0);
    SCOPED_TRACE(testing::Message() << "seed " << seed << (milestones ? ", milestones" : ""));
    CPertDoc doc;
    CPertDoc fresh;
    auto computeFresh = [&fresh] { std::thread([&fresh] { fresh.ComputeSchedule(); }).join(); };
    for (CPertDoc* d : {&doc, &fresh}) GenerateDeepChain(*d, seed, 1500, milestones);
    for (int round = 0; round < 2; ++round) {
      doc.ComputeSchedule();
      computeFresh();
    }
    ASSERT_EQ(Differences(State(doc), State(fresh)), "");
    // Of the ordinary critical works starting first, one whose lengthening moves most of the
    // plan (on the calendar a lengthening may only fill rest days), lengthened and shortened
    // again by turns.
    std::vector<std::pair<int, size_t>> critical;  // start, place in the list
    for (size_t i = 1; i < doc.tasks.size(); ++i) {
      const CPertJob* w = doc.tasks[i];
      if (w->job_type == 0 && w->is_keywork == 1 && w->duration > 0)
        critical.emplace_back(w->compute_start_time, i);
    }
    std::sort(critical.begin(), critical.end());
    size_t edited = 0;
    const std::vector<int> settled = ComputedStarts(doc);
    for (size_t c = 0; c < critical.size() && c < 30 && edited == 0; ++c) {
      const size_t at = critical[c].second;
      for (CPertDoc* d : {&doc, &fresh}) d->tasks[at]->duration += 2 * static_cast<int>(kDay);
      doc.ComputeSchedule();
      computeFresh();
      int moved = 0;
      for (size_t i = 1; i < doc.tasks.size(); ++i)
        moved += doc.tasks[i]->compute_start_time != settled[i] ? 1 : 0;
      if (moved > static_cast<int>(doc.tasks.size()) * 2 / 3) edited = at;
      for (CPertDoc* d : {&doc, &fresh}) d->tasks[at]->duration -= 2 * static_cast<int>(kDay);
      doc.ComputeSchedule();
      computeFresh();
      ASSERT_EQ(Differences(State(doc), State(fresh)), "") << "trying work " << at;
    }
    ASSERT_NE(edited, 0u);
    for (int round = 0; round < 4; ++round) {
      SCOPED_TRACE(testing::Message() << "round " << round);
      const int change = (round % 2 == 0 ? 2 : -2) * static_cast<int>(kDay);
      const std::vector<int> before = ComputedStarts(doc);
      for (CPertDoc* d : {&doc, &fresh}) d->tasks[edited]->duration += change;
      const long reusedBefore = schedule::ComputationsReusingResults();
      const long wroteBefore = schedule::ComputationsWritingBackChangedWorksOnly();
      doc.ComputeSchedule();
      reusedStarted += schedule::ComputationsReusingResults() > reusedBefore ? 1 : 0;
      wroteChangedOnly += schedule::ComputationsWritingBackChangedWorksOnly() > wroteBefore ? 1 : 0;
      computeFresh();
      ASSERT_EQ(Differences(State(doc), State(fresh)), "");
      int moved = 0;
      for (size_t i = 1; i < doc.tasks.size(); ++i)
        moved += doc.tasks[i]->compute_start_time != before[i] ? 1 : 0;
      // The edit moved most of the plan.
      EXPECT_GT(moved, static_cast<int>(doc.tasks.size()) * 2 / 3);
      ++edits;
    }
  }
  // Without milestones the computations set out to reuse the kept times, and turned to the full
  // passes and write-back once the edit was seen to move most of the plan.
  EXPECT_GT(reusedStarted, edits / 4);
  EXPECT_EQ(wroteChangedOnly, 0);
}

// On plans whose nodes take one chunk of a sweep and whose works take several, the nodes are
// written back and numbered anew beside the works, as one more chunk of the works' sweep: over
// changes one after another, which number the nodes of these small random plans anew again and
// again, every computation must leave the plan as the reference does.
TEST(ScheduleReference, NodesWrittenBesideTheWorksFollowTheReference) {
  const long besideBefore = schedule::ComputationsWritingNodesBesideWorks();
  std::mt19937 rng(90);
  auto draw = [&rng](size_t count) {
    return std::uniform_int_distribution<size_t>(0, count - 1)(rng);
  };
  for (unsigned seed = 91; seed <= 150; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    CPertDoc doc;
    CPertDoc reference;
    for (CPertDoc* d : {&doc, &reference}) Generate(*d, seed, false, Progress::kNone);
    // Chunks of more than half the nodes: the nodes take one, the works at least two.
    const size_t chunk = doc.dots.size() / 2 + 1;
    if (doc.tasks.size() < 2 * chunk + 1) continue;
    const sweep::ScopedChunking chunking(chunk);
    for (int round = 0; round < 16; ++round) {
      const InputChange& change = kInputChanges[draw(std::size(kInputChanges))];
      const unsigned at = static_cast<unsigned>(rng());
      SCOPED_TRACE(testing::Message() << "round " << round << ", " << change.what);
      for (CPertDoc* d : {&doc, &reference}) ApplyAt(*d, at, change.apply);
      doc.ComputeSchedule();
      ReferenceComputeSchedule(reference);
      ASSERT_EQ(Differences(State(doc), State(reference)), "");
    }
  }
  EXPECT_GT(schedule::ComputationsWritingNodesBesideWorks(), besideBefore + 50);
}

// Deep plans with milestones, one of them closing the network (its requested finish bounds the
// late time of its start node), edited in a work at a time: durations and the other small
// edits, the closing milestone's requested finish, another milestone's, and works made
// milestones and ordinary works again. The computations after these edits read only the works
// that changed, taking the milestones of the others from the computation before, and must
// leave the plan as the reference does.
TEST(ScheduleReference, EditsOfAPlanWithMilestonesReadOnlyTheWorksThatChanged) {
  int computed = 0;
  const long readChangedBefore = schedule::ComputationsReadingChangedWorksOnly();
  for (unsigned seed = 81; seed <= 84; ++seed) {
    const sweep::ScopedChunking chunking(seed >= 83 ? 37 : 0);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    constexpr int kNodes = 300;
    CPertDoc doc;
    CPertDoc reference;
    for (CPertDoc* d : {&doc, &reference}) {
      GenerateDeepChain(*d, seed, kNodes, true);
      const testsupport::PlanBuilder plan(*d);
      plan.GrowNodes(kNodes + 1);
      plan.Add(kNodes, kNodes + 1, 0, 3, testsupport::kNoRow);
    }
    const size_t closing = doc.tasks.size() - 1;
    ASSERT_NO_FATAL_FAILURE(SettleBoth(doc, reference));
    std::mt19937 rng(seed);
    auto pick = [&rng](int low, int high) {
      return std::uniform_int_distribution<int>(low, high)(rng);
    };
    const int works = static_cast<int>(doc.tasks.size()) - 1;
    for (int round = 0; round < 32; ++round) {
      size_t i = static_cast<size_t>(pick(1, works - 1));
      std::string made;
      std::function<void(CPertJob&)> edit;
      switch (round % 4) {
        case 0: {
          const SmallEdit& small = DrawSmallEdit(pick(0, kSmallEditWeights - 1));
          const int amount = pick(1, 7) * (pick(0, 1) == 0 ? 1 : -1);
          made = small.what;
          edit = [&small, amount](CPertJob& w) { small.apply(w, amount); };
          break;
        }
        case 1: {
          i = closing;
          const int finish = doc.total_time - pick(0, 4) * static_cast<int>(kDay) / 2;
          made = "closing milestone's finish";
          edit = [finish](CPertJob& w) { w.ask_stop_time = finish; };
          break;
        }
        case 2:
          while (i < closing && doc.tasks[i]->job_type != 3) ++i;
          made = "a milestone's finish";
          edit = [](CPertJob& w) { w.ask_stop_time = w.compute_stop_time + kDay; };
          break;
        default:
          while (i < closing && doc.tasks[i]->job_type != 0 && doc.tasks[i]->job_type != 3) ++i;
          made = "milestone or not";
          edit = [](CPertJob& w) { w.job_type = w.job_type == 3 ? 0 : 3; };
          break;
      }
      SCOPED_TRACE(testing::Message() << "round " << round << ": " << made << " of work " << i);
      for (CPertDoc* d : {&doc, &reference}) edit(*d->tasks[i]);
      doc.ComputeSchedule();
      ReferenceComputeSchedule(reference);
      ASSERT_EQ(Differences(State(doc), State(reference)), "");
      ++computed;
    }
  }
  const long readChanged = schedule::ComputationsReadingChangedWorksOnly() - readChangedBefore;
  EXPECT_GT(readChanged, computed / 2) << readChanged << " of " << computed;
}
