// The regions of the network, each the rows from one region description down to the next, made
// equally tall: a region shows as many rows as the tallest one, its works keeping their rows
// relative to each other, so that a plan divided into regions reads as an even table.
#include <algorithm>
#include <climits>
#include <vector>

#include "base/IntMath.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertJobType.h"

void CPertDoc::EqualizeRegionRows() {
  NormalizeRows();
  // The descriptions from the top down; a region runs from its description's row to the next
  // description's. Region 0 is what lies above the first description.
  std::vector<CPertJobType*> descriptions;
  for (size_t i = 1; i < task_types.size(); ++i)
    if (task_types[i]) descriptions.push_back(task_types[i]);
  if (descriptions.empty()) return;
  std::stable_sort(
      descriptions.begin(), descriptions.end(),
      [](const CPertJobType* a, const CPertJobType* b) { return a->pert_row < b->pert_row; });
  const size_t regions = descriptions.size() + 1;
  const auto regionOf = [&descriptions](int row) {
    const auto after = std::upper_bound(
        descriptions.begin(), descriptions.end(), row,
        [](int r, const CPertJobType* description) { return r < description->pert_row; });
    return static_cast<size_t>(after - descriptions.begin());
  };
  std::vector<std::vector<CPertJob*>> members(regions);
  std::vector<int> lowest(regions, INT_MAX);
  std::vector<int> highest(regions, INT_MIN);
  for (size_t i = 1; i < tasks.size(); ++i) {
    CPertJob* work = tasks[i];
    if (!work) continue;
    const size_t region = regionOf(work->pert_row);
    members[region].push_back(work);
    lowest[region] = std::min(lowest[region], work->pert_row);
    highest[region] = std::max(highest[region], work->pert_row);
  }
  if (!job_type_setting.same_height) return;
  // The tallest region's height: its work rows and the row of its description. A region
  // without works is its description's row alone.
  std::int64_t height = 2;
  for (size_t r = 0; r < regions; ++r)
    if (!members[r].empty())
      height = std::max<std::int64_t>(height, std::int64_t{highest[r]} - lowest[r] + 2);
  // Region 0 keeps its works from row 1 down; description k then stands at row k x height with
  // its region's works below it.
  for (size_t r = 0; r < regions; ++r) {
    const std::int64_t top = static_cast<std::int64_t>(r) * height;
    if (r > 0) descriptions[r - 1]->pert_row = Sat(top);
    const std::int64_t first = r == 0 ? 1 : top + 1;
    for (CPertJob* work : members[r]) work->pert_row = Sat(first + work->pert_row - lowest[r]);
  }
  // A group stands on its first member's row; the row count follows the new rows.
  for (CPertGroup* group : groups)
    if (group && group->first_member) group->pert_row = group->first_member->pert_row;
  NormalizeRows();
}
