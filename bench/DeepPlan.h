// Deep generated plans for the benchmarks of the hard cases: long chains of works with many
// crossing links and little float, so that an edit near the start moves nearly every time of
// the plan (the layered plans of bench/GeneratedPlan.h have so much float that an edit moves
// few).
//
// A deep plan of n works has about n / 2 nodes made one after the other. Every node is reached
// from one of the nodes made shortly before it, every node leads to one made shortly after it,
// and the other works cross between two nodes at most that far apart; "shortly" is a hundredth
// of the nodes, so that at every size the critical path runs through a few hundred works (a
// milestone on it counts none and breaks the chain of critical works) and the plan lasts about
// six to eight years. Durations are as a planner types them: a tenth none, three tenths whole
// days of 1 to 8, the rest any length up to 8 days. A sixth of the works are virtual, one in
// fifty a milestone (when asked for), and one in five ignores the calendar. The project
// calendar rests on weekends, a week at the spring festival and at the national day, and on
// three more days a year. The works list and the node numbers come in a random order, and the
// document numbers the nodes itself, as after loading a file.
//
// Same works and seed, same plan. The works are on no row; LayOutDeepPlan gives them rows.
#pragma once

#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <queue>
#include <random>
#include <utility>
#include <vector>

#include "common/PlanBuilder.h"
#include "model/calendar/PertDate.h"
#include "model/calendar/TimeBase.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/settings/PertProp.h"

namespace benchplans {

// The reach of the links, as a fraction of the nodes: 1 / kDeepReach.
constexpr int kDeepReach = 100;

// The rest days of a deep plan starting on Monday 1 January 2024, by day from the start.
inline std::vector<int> DeepPlanRestDays(std::mt19937& rng) {
  const QDate start(2024, 1, 1);
  std::vector<char> rest(static_cast<size_t>(kDayTableSize), 0);
  auto rests = [&rest](qint64 day) {
    if (day >= 0 && day < kDayTableSize) rest[static_cast<size_t>(day)] = 1;
  };
  for (int d = 0; d < kDayTableSize; ++d)
    if (start.addDays(d).dayOfWeek() >= 6) rests(d);
  for (int year = start.year(); start.daysTo(QDate(year, 1, 1)) < kDayTableSize; ++year) {
    const qint64 first = start.daysTo(QDate(year, 1, 1));
    const qint64 spring = first + std::uniform_int_distribution<int>(20, 50)(rng);
    const qint64 national = start.daysTo(QDate(year, 10, 1));
    for (int d = 0; d < 7; ++d) {
      rests(spring + d);
      rests(national + d);
    }
    for (int k = 0; k < 3; ++k) rests(first + std::uniform_int_distribution<int>(0, 364)(rng));
  }
  std::vector<int> days;
  for (int d = 0; d < kDayTableSize; ++d)
    if (rest[static_cast<size_t>(d)]) days.push_back(d);
  return days;
}

inline std::unique_ptr<CPertDoc> MakeDeepPlan(int works, unsigned seed, bool milestones = true) {
  auto doc = std::make_unique<CPertDoc>();
  doc->time_base().gczero_time = QDateTime(QDate(2024, 1, 1), QTime(0, 0)).toSecsSinceEpoch();
  doc->gcstop_time = doc->time_base().gczero_time + 86400;
  const testsupport::PlanBuilder plan(*doc);
  std::mt19937 rng(seed);
  plan.SetCalendarRestDays(DeepPlanRestDays(rng));

  auto pick = [&rng](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng);
  };
  struct Made {
    int from, to, duration, type, calendar;
  };
  std::vector<Made> made;
  auto add = [&](int from, int to) {
    int duration = 0;
    const int shape = pick(0, 9);
    if (shape >= 1 && shape <= 3)
      duration = pick(1, 8) * static_cast<int>(testsupport::kDay);
    else if (shape >= 4)
      duration = pick(1, 8 * static_cast<int>(testsupport::kDay));
    int type = 0;
    if (pick(1, 6) == 1)
      type = 1;
    else if (milestones && pick(1, 50) == 1)
      type = 3;
    made.push_back({from, to, duration, type, pick(1, 5) == 1 ? 0 : 1});
  };

  const int nodes = std::max(3, works / 2);
  const int reach = std::max(2, nodes / kDeepReach);
  std::vector<int> outgoing(static_cast<size_t>(nodes) + 1, 0);
  for (int k = 2; k <= nodes; ++k) {
    const int from = pick(std::max(1, k - reach), k - 1);
    add(from, k);
    ++outgoing[static_cast<size_t>(from)];
  }
  for (int k = 1; k < nodes; ++k)
    if (outgoing[static_cast<size_t>(k)] == 0) add(k, pick(k + 1, std::min(nodes, k + reach)));
  while (static_cast<int>(made.size()) < works) {
    const int from = pick(1, nodes - 1);
    add(from, pick(from + 1, std::min(nodes, from + reach)));
  }

  std::shuffle(made.begin(), made.end(), rng);
  const std::vector<int> label = testsupport::ShuffledNodeNumbers(nodes, rng);
  plan.GrowNodes(nodes);
  for (const Made& m : made) {
    CPertJob* work = plan.Add(label[static_cast<size_t>(m.from)], label[static_cast<size_t>(m.to)],
                              m.duration, m.type, testsupport::kNoRow);
    work->is_valid_vaction = m.calendar;
  }
  doc->RenumberNodesTopologically();
  return doc;
}

// Lays a deep plan out in a diagram form as a planner keeps it tidy: every work shows its
// default name on its arrow, and the works go on the fewest rows on which none overlaps another
// in time (each work on the first row free at its early start). Computes the schedule and the
// layout; answers the number of rows.
inline int LayOutDeepPlan(CPertDoc& doc, int form) {
  doc.pert_prop->pert_mode = form;
  doc.ComputeSchedule();
  std::vector<CPertJob*> byStart(doc.tasks.begin() + 1, doc.tasks.end());
  std::stable_sort(byStart.begin(), byStart.end(), [](const CPertJob* a, const CPertJob* b) {
    return a->compute_start_time < b->compute_start_time;
  });
  using Busy = std::pair<int, int>;  // a row's end of use and the row
  std::priority_queue<Busy, std::vector<Busy>, std::greater<>> busy;
  std::priority_queue<int, std::vector<int>, std::greater<>> free;
  int rows = 0;
  for (CPertJob* work : byStart) {
    while (!busy.empty() && busy.top().first <= work->compute_start_time) {
      free.push(busy.top().second);
      busy.pop();
    }
    int row = 0;
    if (free.empty()) {
      row = ++rows;
    } else {
      row = free.top();
      free.pop();
    }
    work->pert_row = row;
    busy.push({std::max(work->compute_stop_time, work->compute_start_time + 1), row});
    work->ext_enable = 0;
    doc.SetDefaultWorkName(work);
  }
  doc.ComputeSchedule();
  doc.Relayout();
  return rows;
}

// ---- the works the hard edits change ----

// The early starts of the works, by place in the list, to count the works an edit moved.
inline std::vector<int> EarlyStarts(const CPertDoc& doc) {
  std::vector<int> starts;
  starts.reserve(doc.tasks.size());
  for (const CPertJob* w : doc.tasks) starts.push_back(w->compute_start_time);
  return starts;
}

// How many of the works listed in `before` start at another time now.
inline int CountMoved(const CPertDoc& doc, const std::vector<int>& before) {
  int moved = 0;
  for (size_t i = 1; i < before.size() && i < doc.tasks.size(); ++i)
    if (doc.tasks[i]->compute_start_time != before[i]) ++moved;
  return moved;
}

// Of the ordinary critical works, the one starting nearest `time` (minutes; the earliest at 0)
// whose lengthening by `longer` minutes moves the early starts of at least `share` of the
// works; 0 when none of the nearest 50 does. Not every critical work moves much: on the
// calendar a work may end in rest days (a holiday week) that a lengthening only fills, and the
// works after it start as before. The plan is left as it was, its schedule computed.
inline int CriticalWorkMovingMost(CPertDoc& doc, int time, std::int64_t longer, double share) {
  std::vector<std::pair<std::int64_t, int>> near;  // distance from `time`, place in the list
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    const CPertJob* w = doc.tasks[i];
    if (w->job_type == 0 && w->is_keywork == 1)
      near.emplace_back(std::abs(std::int64_t{w->compute_start_time} - time), static_cast<int>(i));
  }
  std::sort(near.begin(), near.end());
  const std::vector<int> before = EarlyStarts(doc);
  const double enough = share * static_cast<double>(doc.tasks.size() - 1);
  for (size_t k = 0; k < near.size() && k < 50; ++k) {
    CPertJob* w = doc.tasks[static_cast<size_t>(near[k].second)];
    w->duration += static_cast<int>(longer);
    doc.ComputeSchedule();
    const bool moves = CountMoved(doc, before) >= enough;
    w->duration -= static_cast<int>(longer);
    doc.ComputeSchedule();
    if (moves) return near[k].second;
  }
  return 0;
}

// The ordinary work leaving a start node of the network with the least total float above none,
// and that float (minutes); {0, 0} when every such work is critical.
inline std::pair<int, int> FloatingStartWork(const CPertDoc& doc) {
  std::vector<char> reached(doc.dots.size(), 0);
  for (size_t i = 1; i < doc.tasks.size(); ++i)
    reached[static_cast<size_t>(doc.tasks[i]->pert_postdot)] = 1;
  std::pair<int, int> best{0, 0};
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    const CPertJob* w = doc.tasks[i];
    if (w->job_type != 0 || reached[static_cast<size_t>(w->pert_predot)]) continue;
    const std::array<int, 4> floats = w->GetFloats();
    const int total = floats[2] + floats[3];
    if (total > 0 && (best.first == 0 || total < best.second)) best = {static_cast<int>(i), total};
  }
  return best;
}

// The number of ordinary works on the longest chain of critical works. The schedule numbers
// the nodes in the order of the network, so the works are taken by their start nodes.
inline int CriticalChainWorks(const CPertDoc& doc) {
  std::vector<int> chain(doc.dots.size(), 0);
  std::vector<const CPertJob*> byStart(doc.tasks.begin() + 1, doc.tasks.end());
  std::stable_sort(byStart.begin(), byStart.end(), [](const CPertJob* a, const CPertJob* b) {
    return a->pert_predot < b->pert_predot;
  });
  int longest = 0;
  for (const CPertJob* w : byStart) {
    if (w->is_keywork != 1) continue;
    const int n = chain[static_cast<size_t>(w->pert_predot)] + (w->job_type == 0 ? 1 : 0);
    int& end = chain[static_cast<size_t>(w->pert_postdot)];
    end = std::max(end, n);
    longest = std::max(longest, n);
  }
  return longest;
}

}  // namespace benchplans
