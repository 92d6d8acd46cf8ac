/*
 * Fills the work table from the document's works list in one sweep, sizing every array to the list
 * first.
 */
#include "model/network/WorkTable.h"

#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"

namespace network {

void WorkTable::Resize(size_t n) {
  SizeForRefill(present, n);
  SizeForRefill(from, n);
  SizeForRefill(to, n);
  SizeForRefill(row, n);
  SizeForRefill(type, n);
  SizeForRefill(keywork, n);
  SizeForRefill(group, n);
  SizeForRefill(start_time, n);
  SizeForRefill(stop_time, n);
  SizeForRefill(name_on_arrow, n);
}

void WorkTable::Gather(const CPertDoc& doc) {
  const size_t n = doc.tasks.size();
  Resize(n);
  const Filler fill(*this);
  // Entry 0 is the project row, never a work, so it is always marked absent.
  if (n > 0) fill.SetAbsent(0);
  for (size_t i = 1; i < n; ++i) {
    // Asks for the fields of the work kPrefetchAhead places on, so that they are loaded by the
    // time the sweep reaches it.
    if (i + kPrefetchAhead < n && doc.tasks[i + kPrefetchAhead])
      PrefetchTableFields(doc.tasks[i + kPrefetchAhead]);
    if (const CPertJob* work = doc.tasks[i])
      fill.Take(i, *work);
    else
      fill.SetAbsent(i);
  }
}

}  // namespace network
