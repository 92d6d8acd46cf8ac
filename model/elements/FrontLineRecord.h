// One entry of the status-date history ("progresses"): a status date whose front line may be
// drawn.
#pragma once

#include <QString>

struct FrontLineRecord {
  bool is_display = true;
  int time = -1;  // minutes from the project start
  QString notes;
};
