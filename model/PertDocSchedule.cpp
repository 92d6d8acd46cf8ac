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
  const size_t nodes = static_cast<size_t>(nodeCount);
  const size_t works = static_cast<size_t>(workCount);

  // The passes visit works in node order, which scatters over memory; they run on compact
  // copies of the values they use, read and written back in one sweep in list order each.
  struct PassWork {
    int from = -1;  // node numbers, -1 when the work is not in the network
    int to = -1;
    int type = 0;
    int status = 0;
    int real_start = -1;
    int real_stop = -1;
    int ask_start = -1;
    int plan_start = -1;
    int leave = -1;
    int length = 0;  // the pass duration d[w]
    bool calendar = false;
    int start = -1;  // computed start and finish
    int finish = -1;
    int time1 = 0;
    bool time1_set = false;
    bool critical = false;
  };
  std::vector<PassWork> pw(works);
  std::vector<int> fromNode(works, -1);
  std::vector<int> toNode(works, -1);
  std::vector<int> early(nodes), late(nodes), eventTime(nodes), firstOut(nodes);
  std::vector<int> outDegree(nodes, 0), inDegree(nodes, 0), milestoneBound(nodes, 0);
  std::vector<char> critical(nodes, 0);
  for (size_t k = 0; k < nodes; ++k) {
    const CPertDot* dot = dots[k];
    early[k] = dot->early_time;
    late[k] = dot->late_time;
    eventTime[k] = dot->event_time;
    firstOut[k] = dot->first_out_start;
    critical[k] = static_cast<char>(dot->critical);
  }

  auto finishFrom = [&](const PassWork& w, int start, int length) {
    return w.calendar ? CalendarFinish(start, length) : Sat(static_cast<std::int64_t>(start) + length);
  };
  auto startBefore = [&](const PassWork& w, int finish, int length) {
    return w.calendar ? CalendarStart(finish, length) : Sat(static_cast<std::int64_t>(finish) - length);
  };
  // The start of a work bounded by its requested start, its actual start and the status dates.
  auto boundedStart = [&](const PassWork& w, int start) {
    start = std::max(start, w.ask_start);
    if (w.real_start != -1 && (forecast || w.status != 0)) start = w.real_start;
    if (w.status == 0) start = std::max(start, previousStatusDate);
    if (forecast && w.leave < 0) start = std::max(start, statusDate);
    return start;
  };
  auto isVirtualOrHung = [](const PassWork& w) { return w.type == 1 || w.type == 5; };

  // Step 1: degrees and the works at each node. A work takes part when both its nodes are in
  // the node list (a damaged file may say otherwise).
  for (size_t i = 1; i < works; ++i) {
    CPertJob* w = tasks[i];
    if (!w) continue;
    w->is_keywork = 0;
    if (w->pert_predot < 0 || w->pert_predot >= nodeCount || w->pert_postdot < 0 || w->pert_postdot >= nodeCount)
      continue;
    fromNode[i] = w->pert_predot;
    toNode[i] = w->pert_postdot;
    ++outDegree[static_cast<size_t>(w->pert_predot)];
    ++inDegree[static_cast<size_t>(w->pert_postdot)];
  }
  network::NodeWorkLists incoming;
  network::NodeWorkLists outgoing;
  incoming.Build(toNode, fromNode, nodeCount, 2, nodeCount - 1);
  outgoing.Build(fromNode, toNode, nodeCount, 1, nodeCount - 1);

  // Step 2: pass durations and work kinds; then the values the passes read are copied.
  for (size_t i = 1; i < works; ++i) {
    CPertJob* w = tasks[i];
    if (!w) continue;
    if (w->duration < 0) w->duration = 0;
    int d = w->duration;
    // A running work lasts from its actual start to the status date plus what remains; without
    // an actual start there is nothing to count from, and the plain duration stands.
    if (forecast && w->leave_time > 0 && w->real_start_time != -1)
      d = Sat(static_cast<std::int64_t>(WorkingMinutes(w->real_start_time, statusDate, w->is_valid_vaction != 0)) +
              w->leave_time);
    const int from = fromNode[i];
    const int to = toNode[i];
    switch (w->job_type) {
      case 4:
        if (from >= 0) {
          const size_t s = static_cast<size_t>(from);
          const size_t e = static_cast<size_t>(to);
          if ((outDegree[e] == 0 && inDegree[e] == 1) || (inDegree[s] == 0 && outDegree[s] == 1)) {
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
        if (from >= 0 && outDegree[static_cast<size_t>(to)] == 0 && inDegree[static_cast<size_t>(from)] != 0)
          milestoneBound[static_cast<size_t>(from)] = w->ask_stop_time;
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
    PassWork& p = pw[i];
    p.from = from;
    p.to = to;
    p.type = w->job_type;
    p.status = w->job_status;
    p.real_start = w->real_start_time;
    p.real_stop = w->real_stop_time;
    p.ask_start = w->ask_start_time;
    p.plan_start = w->plan_start_time;
    p.leave = w->leave_time;
    p.length = d;
    p.calendar = documentCalendar && w->is_valid_vaction != 0;
    p.start = w->compute_start_time;
    p.finish = w->compute_stop_time;
  }

  // Step 3: forward pass, early event times.
  early[1] = 0;
  for (int k = 2; k < nodeCount; ++k) {
    int best = 0;
    for (const int* it = incoming.begin(k); it != incoming.end(k); ++it) {
      const PassWork& w = pw[static_cast<size_t>(*it)];
      int start = early[static_cast<size_t>(w.from)];
      int finish = 0;
      bool finished = false;
      if (!isVirtualOrHung(w)) {
        start = boundedStart(w, start);
        if (w.real_stop != -1 && (forecast || w.status == 1)) {
          finish = w.real_stop;
          finished = true;
        }
      }
      if (!finished) finish = finishFrom(w, start, w.length);
      best = std::max(best, finish);
    }
    early[static_cast<size_t>(k)] = best;
  }
  int total = 0;
  for (size_t k = 1; k < nodes; ++k) total = std::max(total, early[k]);
  total_time = total;

  // Step 4: backward pass, late event times.
  late[nodes - 1] = total;
  for (int k = nodeCount - 2; k >= 1; --k) {
    const size_t at = static_cast<size_t>(k);
    int best = total;
    for (const int* it = outgoing.begin(k); it != outgoing.end(k); ++it) {
      const PassWork& w = pw[static_cast<size_t>(*it)];
      const bool startsAtActual =
          (w.type == 0 || w.type == 4 || w.type == 3) && w.real_start != -1 && (forecast || w.status != 0);
      const int latestStart =
          startsAtActual ? w.real_start : startBefore(w, late[static_cast<size_t>(w.to)], w.length);
      best = std::min(best, latestStart);
    }
    best = std::max(best, early[at]);
    const int bound = milestoneBound[at];
    if (bound > 0 && bound < best) best = std::max(early[at], bound);
    late[at] = best;
  }

  // Step 5: scheduled pass, node times and the works' computed times.
  eventTime[1] = 0;
  for (int k = 2; k < nodeCount; ++k) {
    int best = 0;
    for (const int* it = incoming.begin(k); it != incoming.end(k); ++it) {
      PassWork& w = pw[static_cast<size_t>(*it)];
      const int startEvent = eventTime[static_cast<size_t>(w.from)];
      int start = startEvent;
      int finish = 0;
      bool finished = false;
      if (!isVirtualOrHung(w)) {
        start = boundedStart(w, start);
        if (w.status == 0 && (!forecast || w.real_start == -1) && start < w.plan_start) {
          // The work starts at its planned start; when that runs past the late time of its end
          // node it becomes critical and is pulled back to finish there.
          start = w.plan_start;
          finish = finishFrom(w, start, w.length);
          finished = true;
          const int endLate = late[static_cast<size_t>(k)];
          if (finish > endLate) {
            w.critical = true;
            finish = endLate;
            start = startBefore(w, endLate, w.length);
          }
        }
        if (w.real_stop != -1 && (forecast || w.status == 1)) {
          finish = w.real_stop;
          finished = true;
        }
      }
      if (!finished) {
        if (documentCalendar) {
          if (w.calendar) w.length = Sat(static_cast<std::int64_t>(CalendarFinish(start, w.length)) - start);
          w.time1 = w.length;
          w.time1_set = true;
        }
        finish = Sat(static_cast<std::int64_t>(start) + w.length);
      }
      w.start = start;
      w.finish = finish;
      best = std::max({best, finish, startEvent});
    }
    eventTime[static_cast<size_t>(k)] = best;
  }

  // Step 6: the first start among the works leaving each node.
  for (int k = nodeCount - 1; k >= 1; --k) {
    int first = total;
    for (const int* it = outgoing.begin(k); it != outgoing.end(k); ++it)
      first = std::min(first, pw[static_cast<size_t>(*it)].start);
    firstOut[static_cast<size_t>(k)] = first;
  }

  // Step 7: critical nodes.
  for (size_t k = 1; k < nodes; ++k) {
    critical[k] = 0;
    if (late[k] <= eventTime[k] && (!forecast || late[k] > statusDate)) {
      late[k] = eventTime[k];
      critical[k] = 1;
    }
  }

  // Step 8: critical works, those that finish exactly at a critical node's late time.
  for (size_t i = 1; i < works; ++i) {
    PassWork& w = pw[i];
    if (w.from < 0 || w.type == 3 || w.status == 1) continue;
    const size_t end = static_cast<size_t>(w.to);
    if (critical[end] && w.finish == late[end]) w.critical = true;
  }

  // Step 9: a node that only starts works lies at the earliest of their starts.
  for (int k = 1; k < nodeCount; ++k) {
    const size_t at = static_cast<size_t>(k);
    if (inDegree[at] != 0) continue;
    int first = late[at];
    for (const int* it = outgoing.begin(k); it != outgoing.end(k); ++it)
      first = std::min(first, pw[static_cast<size_t>(*it)].start);
    eventTime[at] = std::max(first, 0);
  }

  // Step 10: finished works release their start node; assistant works fill up to their end
  // node. The results go back into the works.
  for (size_t i = 1; i < works; ++i) {
    const PassWork& w = pw[i];
    if (w.from >= 0 && (w.status == 1 || (forecast && w.leave == 0))) critical[static_cast<size_t>(w.from)] = 0;
  }
  for (size_t i = 1; i < works; ++i) {
    CPertJob* work = tasks[i];
    if (!work) continue;
    const PassWork& w = pw[i];
    work->compute_start_time = w.start;
    work->compute_stop_time = w.finish;
    if (w.critical) work->is_keywork = 1;
    if (w.time1_set) work->time1 = w.time1;
    if (w.from >= 0 && w.type == 4) {
      const int end = eventTime[static_cast<size_t>(w.to)];
      work->compute_stop_time = end;
      work->duration = WorkingMinutes(w.start, end, work->is_valid_vaction != 0);
    }
  }
  for (size_t k = 0; k < nodes; ++k) {
    CPertDot* dot = dots[k];
    dot->early_time = early[k];
    dot->late_time = late[k];
    dot->event_time = eventTime[k];
    dot->first_out_start = firstOut[k];
    dot->critical = critical[k];
    dot->out_degree = outDegree[k];
    dot->in_degree = inDegree[k];
  }

  // Step 11.
  network::RenumberByTime(*this, eventTime, outDegree, inDegree);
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
