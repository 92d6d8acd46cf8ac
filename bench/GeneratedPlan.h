// Generated plans shared by the benchmarks.
//
// A plan of n works is a layered network: about n / 2 nodes in 200 layers of parallel lanes;
// each node is reached along its lane from the layer before, and the other works cross from a
// random node of the layer before to a random node of the next (given a reach, to a node of the
// next layer at most that many lanes aside, as the works of a real plan cross between
// neighbouring lines of work). Durations are 1 to 5 days (every tenth work virtual), and the
// project calendar rests on Saturdays and Sundays. The works are on no row yet: a benchmark that
// lays the plan out gives them their rows.
#pragma once

#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "common/PlanBuilder.h"
#include "model/calendar/PertDate.h"
#include "model/document/PertDoc.h"

namespace benchplans {

constexpr int kLayers = 200;

inline std::unique_ptr<CPertDoc> MakePlan(int works, unsigned seed, int reach = 0) {
  auto doc = std::make_unique<CPertDoc>();
  doc->time_base().gczero_time = QDateTime(QDate(2024, 1, 1), QTime(0, 0)).toSecsSinceEpoch();
  doc->gcstop_time = doc->time_base().gczero_time + 86400;
  const testsupport::PlanBuilder plan(*doc);

  // The weekends of the day tables, up to the last day the program's dates reach.
  CPertDate date;
  date.SetClamped(doc->time_base().gczero_time);
  std::vector<int> weekends;
  for (int d = 0; d < kDayTableSize; ++d) {
    const int weekday = date.GetDayOfWeek();
    if (weekday == 0 || weekday == 6) weekends.push_back(d);
    if (!date.NextDay()) break;
  }
  plan.SetCalendarRestDays(weekends);

  std::mt19937 rng(seed);
  const int lanes = std::max(1, works / 2 / kLayers);
  plan.GrowNodes(lanes * kLayers);
  auto number = [lanes](int layer, int lane) { return 1 + layer * lanes + lane; };
  std::uniform_int_distribution<int> laneOf(0, lanes - 1);
  std::uniform_int_distribution<int> layerOf(1, kLayers - 1);
  std::uniform_int_distribution<int> length(testsupport::kDay, 5 * testsupport::kDay);
  std::uniform_int_distribution<int> tenth(0, 9);
  auto add = [&](int from, int to) {
    const bool isVirtual = tenth(rng) == 0;
    plan.Add(from, to, isVirtual ? 0 : length(rng) / 60 * 60, isVirtual ? 1 : 0,
             testsupport::kNoRow);
  };
  for (int layer = 1; layer < kLayers; ++layer)
    for (int lane = 0; lane < lanes; ++lane) add(number(layer - 1, lane), number(layer, lane));
  std::uniform_int_distribution<int> aside(-reach, reach);
  while (static_cast<int>(doc->tasks.size()) <= works) {
    const int layer = layerOf(rng);
    if (reach == 0) {
      add(number(layer - 1, laneOf(rng)), number(layer, laneOf(rng)));
      continue;
    }
    const int from = laneOf(rng);
    add(number(layer - 1, from), number(layer, std::clamp(from + aside(rng), 0, lanes - 1)));
  }
  return doc;
}

}  // namespace benchplans
