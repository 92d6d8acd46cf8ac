#include "model/network/WorkTable.h"

#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"

namespace network {

void WorkTable::Gather(const CPertDoc& doc) {
  const size_t n = doc.tasks.size();
  present.assign(n, 0);
  from.assign(n, -1);
  to.assign(n, -1);
  row.assign(n, 0);
  type.assign(n, 0);
  keywork.assign(n, 0);
  group.assign(n, nullptr);
  start_time.assign(n, 0);
  stop_time.assign(n, 0);
  name_on_arrow.assign(n, 0);
  for (size_t i = 1; i < n; ++i) {
    const CPertJob* work = doc.tasks[i];
    if (!work) continue;
    present[i] = 1;
    from[i] = work->pert_predot;
    to[i] = work->pert_postdot;
    row[i] = work->pert_row;
    type[i] = work->job_type;
    keywork[i] = work->is_keywork;
    group[i] = work->group;
    start_time[i] = work->compute_start_time;
    stop_time[i] = work->compute_stop_time;
    name_on_arrow[i] = !work->ext_enable && !work->hide_name;
  }
}

}  // namespace network
