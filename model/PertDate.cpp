/*
 * Turns seconds since the epoch into a local date and clamps it to 1980-01-01..2037-12-31, so a
 * time in 1975 gives 1980-01-01.
 */
#include "model/PertDate.h"

#include <QDateTime>

void CPertDate::SetClamped(long long seconds) {
  const QDate d = QDateTime::fromSecsSinceEpoch(seconds).date();
  if (d < QDate(1980, 1, 1)) {
    *this = CPertDate(1980, 1, 1);
  } else if (d > QDate(2037, 12, 31)) {
    *this = CPertDate(2037, 12, 31);
  } else {
    *this = CPertDate(d.year(), d.month(), d.day());
  }
}
