// Plans built work by work, for the tests and the benchmarks alike: a work is given by its two
// node numbers, duration, kind and row, and the node list grows to hold every node used. Rest
// days go either into the day tables alone or into the project calendar. Header only and free of
// the test framework, so that the benchmark programs can use it too.
#pragma once

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

#include "base/DayLength.h"
#include "model/calendar/PertDate.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertJobType.h"

namespace testsupport {

// The program's own day length, under this name too for the programs that name it so.
using ::kDay;
constexpr int kNoRow = 0;  // the row of a work not placed on the diagram yet

// Starts the plan at `start` (seconds since 1970) with both status dates on that day.
inline void StartPlanAt(CPertDoc& doc, std::int64_t start) {
  doc.time_base().gczero_time = start;
  doc.current_time = start;
  doc.last_current_time = start;
}

// Builds the network of a document that outlives the builder.
class PlanBuilder {
 public:
  explicit PlanBuilder(CPertDoc& doc) : doc_(doc) {}

  // Grows the node list to hold the node numbers up to `highest`.
  void GrowNodes(int highest) const {
    while (static_cast<int>(doc_.dots.size()) <= highest) doc_.dots.emplace_back(&doc_);
  }

  // Appends a work made by the caller, from node `from` to node `to` on a 1-based row; the
  // document takes the work.
  CPertJob* Place(std::unique_ptr<CPertJob> work, int from, int to, int row) const {
    work->pert_predot = from;
    work->pert_postdot = to;
    work->pert_row = row;
    CPertJob* placed = doc_.tasks.push_back(std::move(work));
    GrowNodes(std::max(from, to));
    return placed;
  }

  // Appends a new work of a kind (0 real, 1 virtual, 3 milestone, ...) lasting `duration`
  // minutes, made as a loaded file makes it; its id is its place in the works list.
  CPertJob* Add(int from, int to, int duration, int type = 0, int row = 1) const {
    auto work = std::make_unique<CPertJob>(&doc_, type);
    work->id = static_cast<int>(doc_.tasks.size());
    work->duration = duration;
    return Place(std::move(work), from, to, row);
  }

  // Appends a region description on a 1-based row; a hidden one shares its row with works.
  CPertJobType* Region(int row, bool shown = true) const {
    CPertJobType* region = doc_.task_types.emplace_back(&doc_);
    region->pert_row = row;
    if (!shown) region->is_addsplid = 0;
    return region;
  }

  // A work as the add tool makes it, to be inserted into the network in the insertion `mode`:
  // not in the works list yet, numbered after the highest work id.
  std::unique_ptr<CPertJob> NewWork(int mode, int duration) const {
    auto work = std::make_unique<CPertJob>(&doc_);
    work->add_mode = mode;
    work->duration = duration;
    work->id = doc_.UpdateMaxWorkId() + 1;
    return work;
  }

  // Deletes every work and node, keeping the project row and the placeholder node.
  void Clear() const {
    doc_.tasks.resize(1);
    doc_.dots.resize(1);
  }

  // Marks days (counted from the project start) as rest days in the per-day tables only; the
  // calendar stays as it is.
  void SetRestDays(const std::vector<int>& days) const {
    for (int d : days) doc_.time_base().rest_flags[static_cast<size_t>(d)] = 1;
    doc_.time_base().CountRestDays();
  }

  // Marks days (counted from the project start) as rest days in the project calendar and
  // rebuilds the per-day tables from it.
  void SetCalendarRestDays(const std::vector<int>& days) const {
    CPertDate start;
    start.SetClamped(doc_.time_base().gczero_time);
    for (int d : days)
      doc_.calendar.SetRestDay(CPertDate::FromDayNumber(start.DayNumber() + d), true);
    doc_.RebuildDayIndex();
  }

 private:
  CPertDoc& doc_;
};

// The numbers 1..count in a random order behind a 0 that stays in place: node k of a generated
// network gets the number numbers[k], so that the numbering hides the order it was made in.
template <typename Random>
std::vector<int> ShuffledNodeNumbers(int count, Random& rng) {
  std::vector<int> numbers(static_cast<size_t>(count) + 1);
  std::iota(numbers.begin(), numbers.end(), 0);
  std::shuffle(numbers.begin() + 1, numbers.end(), rng);
  return numbers;
}

}  // namespace testsupport
