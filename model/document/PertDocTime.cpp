// The time texts of the document: a time of a work as the Gantt table shows it. The time
// arithmetic itself is the time base's (TimeBase.h).
#include "base/DateUtil.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertWork.h"
#include "model/settings/PertProp.h"

QString CPertDoc::FormatTimeText(CPertWork& work, int time, bool finish) const {
  const int style = pert_prop ? pert_prop->times_style : 0;
  const QString date = MinutesToDateText(time, time_base_.gczero_time, finish);
  if (style == 0) return date;
  QString days;
  int unit = work.time_unit;
  work.FormatDuration(time, days, unit);
  return style == 1 ? date + QLatin1Char('/') + days : days;
}
