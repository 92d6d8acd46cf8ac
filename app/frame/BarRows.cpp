#include "app/frame/BarRows.h"

#include <algorithm>

#include "model/document/PertDoc.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/gantt/GanttRows.h"
#include "model/gantt/GanttState.h"

namespace bars {

void RefreshBarRows(CPertDoc& doc) {
  gantt::GanttRows(doc).NormalizeOrder();
  std::vector<int> rows;
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    const CPertJob* work = doc.tasks[i];
    if (!work || !work->is_visible) continue;
    // A group is one row, listed where its first member stands.
    if (work->group && !work->group->members.empty() && work->group->members.front() != work)
      continue;
    rows.push_back(static_cast<int>(i));
  }
  std::stable_sort(rows.begin(), rows.end(), [&doc](int a, int b) {
    return doc.tasks[static_cast<size_t>(a)]->gantt_order <
           doc.tasks[static_cast<size_t>(b)]->gantt_order;
  });
  doc.Gantt().bar_rows = std::move(rows);
  if (doc.Gantt().bar_rows.empty()) return;
  doc.Gantt().current_work = doc.GetWork(doc.Gantt().bar_rows.front());
  doc.Gantt().row_offset = 1;
  doc.Gantt().first_row = 0;
}

}  // namespace bars
