// The schedule computation: one critical-path routine run as a plan pass and a forecast pass.
// It gives every node its early, late and scheduled time, every work its computed start and
// finish, marks the critical works and nodes, sets the project duration T and renumbers the
// nodes by time at the end of each pass.
//
// Each pass allocates its lists once and walks every work a constant number of times; the
// calendar steps are table look-ups. Times read from a damaged file may be anything, so the
// sums saturate instead of wrapping.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "model/NetworkLists.h"
#include "model/PertDoc.h"
#include "model/PertDot.h"
#include "model/PertJob.h"
#include "model/PertProp.h"

namespace {

int Sat(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

bool IsVirtualOrHung(const CPertJob* work) { return work->job_type == 1 || work->job_type == 5; }

}  // namespace

void CPertDoc::ComputeSchedule() {
  if (tasks.size() < 2 || dots.size() < 3) return;

  // Both passes run; the one under the flag the document had on entry runs second, so the
  // computed fields show that schedule, and the forecast fields always hold the forecast pass.
  const std::uint8_t entryFlag = forecast_flag;
  for (int pass = 0; pass < 2; ++pass) {
    forecast_flag = pass == 0 ? (entryFlag != 0 ? 0 : 1) : (entryFlag != 0 ? 1 : 0);
    ComputeSchedulePass();
    if (forecast_flag == 1) {
      estimate_duration = total_time;
      for (size_t i = 1; i < tasks.size(); ++i) {
        CPertJob* work = tasks[i];
        if (!work) continue;
        work->estimate_start_time = work->compute_start_time;
        work->estimate_stop_time = work->compute_stop_time;
      }
    }
  }
  forecast_flag = entryFlag;

  // The row pitch of the diagram form, and the x of the logic-network forms.
  if (pert_prop) {
    switch (pert_prop->pert_mode) {
      case 0:
      case 1:
      case 7:
        pert_prop->row_pitch = pert_prop->layer_height1;
        break;
      case 2:
        pert_prop->row_pitch = pert_prop->layer_height1;
        LayoutLogicX();
        break;
      case 3:
      case 5:
        pert_prop->row_pitch = pert_prop->layer_height2;
        LayoutLogicX();
        break;
      case 4:
        pert_prop->row_pitch = pert_prop->layer_height2;
        LayoutSingleCodeX();
        break;
      default:
        break;
    }
  }
  ShowStatusCounts();
}

void CPertDoc::ComputeSchedulePass() {
  network::FillNodeGaps(*this);
  const int nodeCount = static_cast<int>(dots.size());
  const int workCount = static_cast<int>(tasks.size());
  if (nodeCount < 2 || workCount < 2) return;

  const bool forecast = forecast_flag != 0;
  const int statusDate = MinutesFromTime(current_time);
  const int previousStatusDate = MinutesFromTime(last_current_time);
  const bool documentCalendar = is_vcation != 0 && vcationin_valid == 0;
  auto dot = [this](int k) -> CPertDot& { return *dots[static_cast<size_t>(k)]; };
  auto work = [this](int i) -> CPertJob& { return *tasks[static_cast<size_t>(i)]; };
  // A work takes part when both its nodes are in the node list (a damaged file may say
  // otherwise).
  auto inNetwork = [&](const CPertJob* w) {
    return w && w->pert_predot >= 0 && w->pert_predot < nodeCount && w->pert_postdot >= 0 &&
           w->pert_postdot < nodeCount;
  };
  auto calendarApplies = [&](const CPertJob& w) { return documentCalendar && w.is_valid_vaction != 0; };
  auto finishFrom = [&](const CPertJob& w, int start, int length) {
    return calendarApplies(w) ? CalendarFinish(start, length) : Sat(static_cast<std::int64_t>(start) + length);
  };
  auto startBefore = [&](const CPertJob& w, int finish, int length) {
    return calendarApplies(w) ? CalendarStart(finish, length) : Sat(static_cast<std::int64_t>(finish) - length);
  };
  // The start of a work bounded by its requested start, its actual start and the status dates.
  auto boundedStart = [&](const CPertJob& w, int start) {
    start = std::max(start, w.ask_start_time);
    if (w.real_start_time != -1 && (forecast || w.job_status != 0)) start = w.real_start_time;
    if (w.job_status == 0) start = std::max(start, previousStatusDate);
    if (forecast && w.leave_time < 0) start = std::max(start, statusDate);
    return start;
  };

  // Step 1: degrees and the works at each node.
  std::vector<int> milestoneBound(static_cast<size_t>(nodeCount), 0);
  for (CPertDot* d : dots) d->out_degree = d->in_degree = 0;
  for (int i = 1; i < workCount; ++i) {
    CPertJob* w = tasks[static_cast<size_t>(i)];
    if (!w) continue;
    w->is_keywork = 0;
    if (!inNetwork(w)) continue;
    ++dot(w->pert_predot).out_degree;
    ++dot(w->pert_postdot).in_degree;
  }
  network::NodeWorkLists incoming;
  network::NodeWorkLists outgoing;
  incoming.Build(*this, false, 2, nodeCount - 1);
  outgoing.Build(*this, true, 1, nodeCount - 1);

  // Step 2: pass durations and work kinds.
  std::vector<int> length(static_cast<size_t>(workCount), 0);
  for (int i = 1; i < workCount; ++i) {
    CPertJob* w = tasks[static_cast<size_t>(i)];
    if (!w) continue;
    if (w->duration < 0) w->duration = 0;
    int d = w->duration;
    // A running work lasts from its actual start to the status date plus what remains; without
    // an actual start there is nothing to count from, and the plain duration stands.
    if (forecast && w->leave_time > 0 && w->real_start_time != -1)
      d = Sat(static_cast<std::int64_t>(WorkingMinutes(w->real_start_time, statusDate, w->is_valid_vaction != 0)) +
              w->leave_time);
    const bool linked = inNetwork(w);
    switch (w->job_type) {
      case 4:
        if (linked) {
          const CPertDot& start = dot(w->pert_predot);
          const CPertDot& end = dot(w->pert_postdot);
          if ((end.out_degree == 0 && end.in_degree == 1) || (start.in_degree == 0 && start.out_degree == 1)) {
            w->job_type = 0;
            break;
          }
        }
        d = 0;
        break;
      case 1:
        w->duration = 0;
        d = 0;
        w->is_valid_vaction = 0;
        w->plan_start_time = w->plan_stop_time = -1;
        w->real_start_time = w->real_stop_time = -1;
        w->ask_start_time = w->ask_stop_time = -1;
        w->leave_time = -1;
        w->done_rate = -1.0;
        w->done_lockrate = w->real_lockdone = w->done_lastrate = w->done_thisrate = 0.0;
        w->real_done = w->real_thisdone = 0.0;
        break;
      case 3:
        w->duration = 0;
        d = 0;
        w->is_valid_vaction = 0;
        if (linked && dot(w->pert_postdot).out_degree == 0 && dot(w->pert_predot).in_degree != 0)
          milestoneBound[static_cast<size_t>(w->pert_predot)] = w->ask_stop_time;
        break;
      case 5:
        w->is_valid_vaction = 0;
        w->plan_start_time = w->plan_stop_time = -1;
        w->real_start_time = w->real_stop_time = -1;
        w->ask_start_time = w->ask_stop_time = -1;
        w->leave_time = -1;
        break;
      default:
        break;
    }
    length[static_cast<size_t>(i)] = d;
  }

  // Step 3: forward pass, early event times.
  dot(1).early_time = 0;
  for (int k = 2; k < nodeCount; ++k) {
    int early = 0;
    for (const int* it = incoming.begin(k); it != incoming.end(k); ++it) {
      const CPertJob& w = work(*it);
      int start = dot(w.pert_predot).early_time;
      int finish = 0;
      bool finished = false;
      if (!IsVirtualOrHung(&w)) {
        start = boundedStart(w, start);
        if (w.real_stop_time != -1 && (forecast || w.job_status == 1)) {
          finish = w.real_stop_time;
          finished = true;
        }
      }
      if (!finished) finish = finishFrom(w, start, length[static_cast<size_t>(*it)]);
      early = std::max(early, finish);
    }
    dot(k).early_time = early;
  }
  int total = 0;
  for (int k = 1; k < nodeCount; ++k) total = std::max(total, dot(k).early_time);
  total_time = total;

  // Step 4: backward pass, late event times.
  dot(nodeCount - 1).late_time = total;
  for (int k = nodeCount - 2; k >= 1; --k) {
    CPertDot& node = dot(k);
    int late = total;
    for (const int* it = outgoing.begin(k); it != outgoing.end(k); ++it) {
      const CPertJob& w = work(*it);
      const int endLate = dot(w.pert_postdot).late_time;
      const bool startsAtActual = (w.job_type == 0 || w.job_type == 4 || w.job_type == 3) &&
                                  w.real_start_time != -1 && (forecast || w.job_status != 0);
      const int latestStart =
          startsAtActual ? w.real_start_time : startBefore(w, endLate, length[static_cast<size_t>(*it)]);
      late = std::min(late, latestStart);
    }
    late = std::max(late, node.early_time);
    const int bound = milestoneBound[static_cast<size_t>(k)];
    if (bound > 0 && bound < late) late = std::max(node.early_time, bound);
    node.late_time = late;
  }

  // Step 5: scheduled pass, node times and the works' computed times.
  dot(1).event_time = 0;
  for (int k = 2; k < nodeCount; ++k) {
    int eventTime = 0;
    for (const int* it = incoming.begin(k); it != incoming.end(k); ++it) {
      CPertJob& w = work(*it);
      int& d = length[static_cast<size_t>(*it)];
      const int startEvent = dot(w.pert_predot).event_time;
      int start = startEvent;
      int finish = 0;
      bool finished = false;
      if (!IsVirtualOrHung(&w)) {
        start = boundedStart(w, start);
        if (w.job_status == 0 && (!forecast || w.real_start_time == -1) && start < w.plan_start_time) {
          // The work starts at its planned start; when that runs past the late time of its end
          // node it becomes critical and is pulled back to finish there.
          start = w.plan_start_time;
          finish = finishFrom(w, start, d);
          finished = true;
          const int late = dot(k).late_time;
          if (finish > late) {
            w.is_keywork = 1;
            finish = late;
            start = startBefore(w, late, d);
          }
        }
        if (w.real_stop_time != -1 && (forecast || w.job_status == 1)) {
          finish = w.real_stop_time;
          finished = true;
        }
      }
      if (!finished) {
        if (documentCalendar) {
          if (calendarApplies(w)) d = Sat(static_cast<std::int64_t>(CalendarFinish(start, d)) - start);
          w.time1 = d;
        }
        finish = Sat(static_cast<std::int64_t>(start) + d);
      }
      w.compute_start_time = start;
      w.compute_stop_time = finish;
      eventTime = std::max({eventTime, finish, startEvent});
    }
    dot(k).event_time = eventTime;
  }

  // Step 6: the first start among the works leaving each node.
  for (int k = nodeCount - 1; k >= 1; --k) {
    int first = total;
    for (const int* it = outgoing.begin(k); it != outgoing.end(k); ++it)
      first = std::min(first, work(*it).compute_start_time);
    dot(k).first_out_start = first;
  }

  // Step 7: critical nodes.
  for (int k = 1; k < nodeCount; ++k) {
    CPertDot& node = dot(k);
    node.critical = 0;
    if (node.late_time <= node.event_time && (!forecast || node.late_time > statusDate)) {
      node.late_time = node.event_time;
      node.critical = 1;
    }
  }

  // Step 8: critical works, those that finish exactly at a critical node's late time.
  for (int i = 1; i < workCount; ++i) {
    CPertJob* w = tasks[static_cast<size_t>(i)];
    if (!inNetwork(w) || w->job_type == 3 || w->job_status == 1) continue;
    const CPertDot& end = dot(w->pert_postdot);
    if (end.critical && w->compute_stop_time == end.late_time) w->is_keywork = 1;
  }

  // Step 9: a node that only starts works lies at the earliest of their starts.
  for (int k = 1; k < nodeCount; ++k) {
    CPertDot& node = dot(k);
    if (node.in_degree != 0) continue;
    int eventTime = node.late_time;
    for (const int* it = outgoing.begin(k); it != outgoing.end(k); ++it)
      eventTime = std::min(eventTime, work(*it).compute_start_time);
    node.event_time = std::max(eventTime, 0);
  }

  // Step 10: finished works release their start node; assistant works fill up to their end node.
  for (int i = 1; i < workCount; ++i) {
    CPertJob* w = tasks[static_cast<size_t>(i)];
    if (!inNetwork(w)) continue;
    if (w->job_status == 1 || (forecast && w->leave_time == 0)) dot(w->pert_predot).critical = 0;
    if (w->job_type == 4) {
      const int end = dot(w->pert_postdot).event_time;
      w->compute_stop_time = end;
      w->duration = WorkingMinutes(w->compute_start_time, end, w->is_valid_vaction != 0);
    }
  }

  // Step 11.
  RenumberNodesByTime();
  if (total_time == 0) total_time = 30;
}

void CPertDoc::SetEarlyResourceTimes() {
  const bool documentCalendar = is_vcation != 0 && vcationin_valid == 0;
  for (size_t i = 1; i < tasks.size(); ++i) {
    CPertJob* w = tasks[i];
    if (!w || !network::IsNodeNumber(*this, w->pert_predot) || !dots[static_cast<size_t>(w->pert_predot)]) continue;
    const int start = std::max(dots[static_cast<size_t>(w->pert_predot)]->early_time, w->ask_start_time);
    w->curve_start_time = start;
    w->curve_stop_time = documentCalendar && w->is_valid_vaction != 0
                             ? CalendarFinish(start, w->duration)
                             : Sat(static_cast<std::int64_t>(start) + w->duration);
  }
}

void CPertDoc::SetLateResourceTimes() {
  const bool documentCalendar = is_vcation != 0 && vcationin_valid == 0;
  for (size_t i = 1; i < tasks.size(); ++i) {
    CPertJob* w = tasks[i];
    if (!w || !network::IsNodeNumber(*this, w->pert_postdot) || !dots[static_cast<size_t>(w->pert_postdot)]) continue;
    const int finish = dots[static_cast<size_t>(w->pert_postdot)]->late_time;
    w->curve_stop_time = finish;
    w->curve_start_time = documentCalendar && w->is_valid_vaction != 0
                              ? CalendarStart(finish, w->duration)
                              : Sat(static_cast<std::int64_t>(finish) - w->duration);
  }
}
