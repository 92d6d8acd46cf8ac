// The document's queries of the Gantt rows: the page ranges of the bar chart, the current row
// and its work, and the row-changed notice to the row views.
#include <algorithm>
#include <utility>

#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/gantt/GanttState.h"
#include "model/settings/PertProp.h"

bool CPertDoc::GetPageRowRange(int page, int& first, int& last) const {
  const int n = GetBarRowCount();
  // With paging off, every page covers all rows, whatever `page` is asked for.
  if (pert_prop->show_pagesel != 0) {
    first = 1;
    last = n;
    return true;
  }
  // Rows per printed page of 0 or less take the settings' default.
  const std::int64_t perPage = pert_prop->row_perpage > 0 ? pert_prop->row_perpage : 30;
  // For page 2 with 30 rows a page and 45 rows, first is 31 and last is 45. A page past the end
  // gives first greater than last, and the function still returns true.
  const std::int64_t from = perPage * (std::int64_t{page} - 1) + 1;
  first = static_cast<int>(std::clamp<std::int64_t>(from, INT32_MIN, INT32_MAX));
  last = static_cast<int>(std::min<std::int64_t>(n, perPage * page));
  return true;
}

void CPertDoc::GetCurrentRowIndex(int& position, int& workIndex) const {
  const gantt::GanttState& s = Gantt();
  const int n = s.RowCount();
  // With no rows both outputs keep whatever the caller passed in.
  if (n < 1) return;
  if (pert_prop->is_network_view != 0) {
    position = 0;
    workIndex = 1;
    // When the current work is on no row, the outputs stay at position 0 and work index 1.
    for (int p = 1; p <= n; ++p) {
      if (s.current_work && GetBarRowJob(p) == s.current_work) {
        position = p;
        workIndex = s.RowWork(p);
        break;
      }
    }
    return;
  }
  // Outside the network view, the current row is the page's first row plus the row offset.
  position = s.first_row + s.row_offset;
  workIndex = s.RowWork(position);
}

CPertJob* CPertDoc::GetCurrentRowWork() const {
  if (pert_prop->is_network_view != 0) return Gantt().current_work;
  int position = 0;
  int index = 0;
  GetCurrentRowIndex(position, index);
  // A work index of 0 or less, including the zero left untouched when there are no rows, gives no
  // work.
  return index > 0 ? GetWork(index) : nullptr;
}

bool CPertDoc::IsCurrentRowValid() const { return IsRowValid(Gantt().row_offset); }

bool CPertDoc::IsRowValid(int offset) const {
  return offset >= 0 && offset < Gantt().rows_per_page;
}

bool CPertDoc::IsRowOnPage(int offset) const {
  // Summed in 64 bits, so a large offset cannot wrap around into a valid position.
  const std::int64_t position = std::int64_t{Gantt().first_row} + offset;
  return position >= 1 && position <= GetBarRowCount();
}

CPertJob* CPertDoc::GetBarRowJob(int position) const {
  const int index = GetBarRowWork(position);
  return index >= 1 ? GetWork(index) : nullptr;
}

void CPertDoc::SwapRowOrder(int a, int b) {
  CPertJob* first = GetBarRowJob(a);
  CPertJob* second = GetBarRowJob(b);
  // Nothing changes when either row has no work or both rows hold the same work.
  if (!first || !second || first == second) return;
  // Both order fields are swapped together, so they stay paired with each other.
  std::swap(first->gantt_order, second->gantt_order);
  std::swap(first->gantt_order_record, second->gantt_order_record);
}

void CPertDoc::NotifyRowViews(int row, bool toIndexViews, bool toBarViews) {
  if (!toIndexViews && !toBarViews) return;
  // Only the row's low 16 bits are sent, and nothing is sent when neither kind of view is asked
  // for.
  emit rowChanged(row & 0xFFFF, toIndexViews, toBarViews);
}
