// One progress report of a work. A work keeps its reports in ascending feedback-time order;
// the report in effect at a time t is the last one in list order whose data source is not 2
// and whose feedback time is not after t. All times are minutes from the project start, -1
// meaning no time.
#pragma once

#include <QString>

struct ProgressRecord {
  int data_source = 1;          // 2: the report never takes effect
  int status = 0;               // 1 in progress, 2 finished (reports made from old pairs)
  int real_start_time = -1;     // actual start
  int real_stop_time = -1;      // actual finish
  int predict_start_time = -1;  // forecast start
  int predict_stop_time = -1;   // forecast finish
  int feedback_time = -1;       // when the report was given; the sort key
  QString details;

  friend bool operator==(const ProgressRecord&, const ProgressRecord&) = default;
};
