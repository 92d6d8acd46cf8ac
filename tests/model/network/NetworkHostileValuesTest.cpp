// Values read from a damaged file may be anything: the schedule, the network passes and the
// time values of works must run on them without overflow or out-of-range access.
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

#include "common/NetworkFixture.h"
#include "model/gantt/GanttState.h"
#include "model/settings/PertProp.h"

namespace {

// Empty subclass so TEST_F can group these cases while reusing the shared network fixture and its
// helpers.
class HostileValues : public nettest::Network {};

TEST_F(HostileValues, EveryPassRunsOnExtremeFieldValues) {
  constexpr int kMin = std::numeric_limits<int>::min();
  constexpr int kMax = std::numeric_limits<int>::max();
  // The draw in the lambda below picks an index from 0 to 10, matching these eleven entries; a
  // twelfth value would never be drawn unless that bound grows too.
  const int extremes[] = {kMin, kMin + 1, -1441, -1, 0, 1, 1439, 1440, 15'000'000, kMax - 1, kMax};
  // A fixed seed makes all 300 rounds repeat exactly, and SCOPED_TRACE names the round that fails.
  std::mt19937 rng(5);
  auto any = [&]() { return extremes[std::uniform_int_distribution<int>(0, 10)(rng)]; };
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    ClearNetwork();
    // Node count cycles through 3 to 8 and work count through 2 to 10, so small and denser
    // networks both occur.
    const int nodes = 3 + round % 6;
    for (int i = 0; i < 2 + round % 9; ++i) {
      const int from = std::uniform_int_distribution<int>(1, nodes - 1)(rng);
      // Drawing to from from+1 upward keeps every work pointing to a higher node, so the network
      // has no cycle; with 3 nodes and from=2, to must be 3.
      const int to = std::uniform_int_distribution<int>(from + 1, nodes)(rng);
      CPertJob* w = Add(from, to, any(), std::uniform_int_distribution<int>(0, 5)(rng), any());
      w->ask_start_time = any();
      w->ask_stop_time = any();
      w->plan_start_time = any();
      w->real_start_time = any();
      w->real_stop_time = any();
      w->leave_time = any();
      w->job_status = std::uniform_int_distribution<int>(0, 2)(rng);
      w->is_valid_vaction = round % 2;
      w->hour_eachday = any();
      w->is_keywork = round % 3 == 0;
    }
    // Widening to 64 bits before multiplying by 60 keeps kMin*60 from overflowing int.
    doc.current_time = doc.time_base().gczero_time + static_cast<std::int64_t>(any()) * 60;
    doc.last_current_time = doc.time_base().gczero_time + static_cast<std::int64_t>(any()) * 60;
    doc.is_vcation = 1;
    doc.max_layer = any();
    if (round % 4 == 0) SetRestDays({0, 1, 5, 6, 10998});
    for (CPertDot* dot : doc.dots) {
      dot->row_min = any();
      dot->row_max = any();
    }
    doc.forecast_flag = static_cast<std::uint8_t>(round % 2);
    doc.ComputeSchedule();
    doc.SetEarlyResourceTimes();
    doc.SetLateResourceTimes();
    // Rows are drawn again so the row passes below also start from extreme values.
    for (CPertDot* dot : doc.dots) {
      dot->row_min = any();
      dot->row_max = any();
    }
    doc.AssignNodeRows();
    doc.RebuildNodeLinks();
    doc.CountPaths(1, nodes);
    // Bar rows mix a negative and a large row number to test bounds handling in ResetNodeRows.
    doc.Gantt().bar_rows = {1, 2, -5, 99};
    doc.ResetNodeRows();
    for (size_t i = 1; i < doc.tasks.size(); ++i) {
      CPertJob* w = doc.tasks[i];
      w->time_history = {};
      ProgressRecord r;
      r.feedback_time = any();
      r.real_start_time = any();
      r.real_stop_time = round % 2 ? -1 : any();
      r.predict_stop_time = any();
      w->InsertProgressRecord(r);
      w->RefreshActuals();
      std::vector<int> points;
      // Return values are discarded: each call only has to finish on extreme inputs.
      w->ProgressBreakpoints(any(), points);
      w->RemainingAt(any());
      w->ProgressRatio();
      w->GetFloats();
      int a = 0, b = 0, c = 0, d = 0;
      w->GetDisplayTimes(a, b, c, d);
      QString text;
      for (int unit = 0; unit < 4; ++unit) {
        // A copy goes to FormatDuration so that, if it writes to its unit argument, the loop
        // counter stays intact.
        int u = unit;
        w->FormatDuration(any(), text, u);
        w->UnitsToMinutes(any(), unit);
        w->DurationInUnits(any(), unit);
      }
      WorkExportRecord record;
      w->FillExportRecord(record);
      for (int style = 0; style < 3; ++style) {
        doc.pert_prop->times_style = style;
        doc.FormatTimeText(*w, any(), style == 1);
      }
    }
    doc.RenumberNodesTopologically();
    doc.CompactNodeNumbers();
    // The only value check: total time must not come out negative however the fields were set.
    EXPECT_GE(doc.total_time, 0);
  }
}

}  // namespace
