/*
 * Rebuilds the document's bar rows in normalised Gantt order and, when there are any, resets the
 * Gantt state to the first row and page.
 */
#include "app/frame/BarRows.h"

#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/gantt/GanttState.h"

namespace bars {

void RefreshBarRows(CPertDoc& doc) {
  doc.NormalizeGanttOrder();
  doc.BuildBarRowList();
  gantt::GanttState& s = doc.Gantt();
  // With no rows, the current work, page and scroll position keep their old values.
  if (s.bar_rows.empty()) return;
  s.current_work = doc.GetBarRowJob(1);
  s.page = 1;
  s.first_row = 1;
  s.row_offset = 0;
}

}  // namespace bars
