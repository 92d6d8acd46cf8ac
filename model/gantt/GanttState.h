// The Gantt table's state that the document keeps: the bar row list, the current work and row,
// the page of the bar chart and the record on the Gantt table's clipboard. The Gantt rows and
// the Gantt table's commands (model/gantt/) write it; the bar chart, the table and the row views
// read it through `CPertDoc::Gantt`.
#pragma once

#include <memory>
#include <vector>

#include "base/WinTypes.h"
#include "model/elements/PertJob.h"

namespace gantt {

struct GanttState {
  // Code of the record, sort or page command running, 0 when none runs: 1 insert, 2 delete,
  // 3 modify, 4 filter, 5 sort by start, 6 sort by finish, 7 sort by links, 8 sort by code,
  // 9 sort by given relation, 10 save or load the sort, 11 next page, 12 previous page. A menu
  // entry shows its check mark while its command runs (during its dialogs).
  int action = 0;
  // The bar row list: the work indexes of the listed works in Gantt order. Row-list position p
  // (1-based, as the row queries count) is bar_rows[p - 1]; empty when no row is listed.
  std::vector<int> bar_rows;
  // 1-based page of the bar chart in the network layout.
  int page = 1;
  // The work whose row is current in the network layout, one of the works or null; also the
  // work the bar operations act on.
  CPertJob* current_work = nullptr;
  // 1 while a bar drag is being applied.
  int bar_drag = 0;
  // 0-based offset of the current row from the first visible row (bar-chart format).
  int row_offset = 0;
  // 1-based row-list position shown in the first visible row of the index and bar strip views.
  int first_row = 1;
  // Rows the index view shows; its drawing sets it, 0 until then.
  int rows_per_page = 0;
  // Row-list position of the last copied row, 0 when none was copied.
  int copied_row = 0;
  // The work the cut, copy and paste commands hold: a copy outside the works list, or null.
  std::unique_ptr<CPertJob> held_work;

  // The number of listed rows.
  int RowCount() const { return static_cast<int>(bar_rows.size()); }
  // The work index at row-list position `position` (1-based), 0 outside the list.
  int RowWork(int position) const {
    return position >= 1 && position <= RowCount() ? bar_rows[static_cast<size_t>(position - 1)]
                                                   : 0;
  }
};

}  // namespace gantt
