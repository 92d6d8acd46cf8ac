#include "model/network/WorkTable.h"

#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"

namespace network {

void WorkTable::Clear(size_t n) {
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
}

void WorkTable::Gather(const CPertDoc& doc) {
  const size_t n = doc.tasks.size();
  Clear(n);
  for (size_t i = 1; i < n; ++i) {
    if (i + kPrefetchAhead < n && doc.tasks[i + kPrefetchAhead])
      PrefetchTableFields(doc.tasks[i + kPrefetchAhead]);
    if (const CPertJob* work = doc.tasks[i]) Take(i, *work);
  }
}

}  // namespace network
