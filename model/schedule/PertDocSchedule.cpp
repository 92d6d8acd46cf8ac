// The schedule computation: one critical-path routine run as a plan pass and a forecast pass.
// It gives every node its early, late and scheduled time, every work its computed start and
// finish, marks the critical works and nodes, sets the project duration T and renumbers the
// nodes by time at the end of each pass.
//
// Each pass allocates its arrays once and walks every work a constant number of times; the
// calendar steps are table look-ups. Times read from a damaged file may be anything, so the
// sums saturate instead of wrapping.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "base/IntMath.h"
#include "model/document/PertDoc.h"
#include "model/elements/Kinds.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertJob.h"
#include "model/network/NetworkLists.h"
#include "model/settings/PertProp.h"

namespace {}  // namespace

namespace {

// One pass of the critical-path routine under the document's forecast flag. With
// `copyForecast` the computed times also go to the works' forecast fields and T to the forecast
// T, in the same sweep.
//
// The passes visit works in node order, which scatters over memory, and the work objects are
// large: every value a pass needs is copied into compact arrays in one sweep over the works
// list, the steps run on those, and one more sweep writes the results back.
void RunSchedulePass(CPertDoc& doc, bool copyForecast) {
  network::FillNodeGaps(doc);
  const int nodeCount = static_cast<int>(doc.dots.size());
  const int workCount = static_cast<int>(doc.tasks.size());
  if (nodeCount < 2 || workCount < 2) return;

  const CTimeBase& timeBase = doc.time_base();
  const bool forecast = doc.forecast_flag != 0;
  const int statusDate = timeBase.MinutesFromTime(doc.current_time);
  const int previousStatusDate = timeBase.MinutesFromTime(doc.last_current_time);
  const bool documentCalendar = doc.is_vcation != 0 && doc.vcationin_valid == 0;
  const size_t nodes = static_cast<size_t>(nodeCount);
  const size_t works = static_cast<size_t>(workCount);

  struct PassWork {
    int status = 0;
    int real_start = -1;
    int real_stop = -1;
    int ask_start = -1;
    int ask_stop = -1;
    int plan_start = -1;
    int leave = -1;
    int length = 0;  // the pass duration d[w]
    int start = -1;  // computed start and finish
    int finish = -1;
    int time1 = 0;
    bool calendar = false;  // the calendar applies
    bool time1_set = false;
    bool critical = false;
  };
  std::vector<PassWork> pw(works);
  // Node numbers (from is -1 for a work outside the network) and kinds, as the numbering by
  // time wants them.
  std::vector<int> from(works, -1);
  std::vector<int> to(works, -1);
  std::vector<int> type(works, 0);
  std::vector<int> early(nodes), late(nodes), eventTime(nodes), firstOut(nodes);
  std::vector<int> outDegree(nodes, 0), inDegree(nodes, 0), milestoneBound(nodes, 0);
  std::vector<char> critical(nodes, 0);
  for (size_t k = 0; k < nodes; ++k) {
    const CPertDot* dot = doc.dots[k];
    early[k] = dot->early_time;
    late[k] = dot->late_time;
    eventTime[k] = dot->event_time;
    firstOut[k] = dot->first_out_start;
    critical[k] = static_cast<char>(dot->critical);
  }

  // Steps 1 and 2, the parts that need no degrees: kinds, pass durations, the cleared fields of
  // virtual, hung and milestone works, and the copies.
  for (size_t i = 1; i < works; ++i) {
    CPertJob* w = doc.tasks[i];
    if (!w) continue;
    w->is_keywork = 0;
    if (w->pert_predot >= 0 && w->pert_predot < nodeCount && w->pert_postdot >= 0 &&
        w->pert_postdot < nodeCount) {
      from[i] = w->pert_predot;
      to[i] = w->pert_postdot;
      ++outDegree[static_cast<size_t>(w->pert_predot)];
      ++inDegree[static_cast<size_t>(w->pert_postdot)];
    }
    if (w->duration < 0) w->duration = 0;
    int d = w->duration;
    // A running work lasts from its actual start to the status date plus what remains; without
    // an actual start there is nothing to count from, and the plain duration stands.
    if (forecast && w->leave_time > 0 && w->real_start_time != -1)
      d = Sat(static_cast<std::int64_t>(timeBase.WorkingMinutes(w->real_start_time, statusDate,
                                                                w->is_valid_vaction != 0)) +
              w->leave_time);
    switch (KindOf(w->job_type)) {
      case WorkKind::kVirtual:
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
      case WorkKind::kMilestone:
        w->duration = 0;
        d = 0;
        w->is_valid_vaction = 0;
        break;
      case WorkKind::kHung:
        // Its progress is dropped below, so it is not counted either: the length is the plain
        // duration in every computation, the first one included.
        d = w->duration;
        w->is_valid_vaction = 0;
        w->plan_start_time = w->plan_stop_time = -1;
        w->real_start_time = w->real_stop_time = -1;
        w->ask_start_time = w->ask_stop_time = -1;
        w->leave_time = -1;
        break;
      default:
        break;
    }
    type[i] = w->job_type;
    PassWork& p = pw[i];
    p.status = w->job_status;
    p.real_start = w->real_start_time;
    p.real_stop = w->real_stop_time;
    p.ask_start = w->ask_start_time;
    p.ask_stop = w->ask_stop_time;
    p.plan_start = w->plan_start_time;
    p.leave = w->leave_time;
    p.length = d;
    p.calendar = documentCalendar && w->is_valid_vaction != 0;
    p.start = w->compute_start_time;
    p.finish = w->compute_stop_time;
  }

  // Step 2, the parts that need the degrees: an assistant work at a free end becomes an
  // ordinary work for good (written back below), any other lasts no time; a milestone that
  // closes the network bounds the late time of its start node.
  for (size_t i = 1; i < works; ++i) {
    if (KindOf(type[i]) == WorkKind::kAssistant) {
      const int s = from[i];
      const int e = to[i];
      if (s >= 0 &&
          ((outDegree[static_cast<size_t>(e)] == 0 && inDegree[static_cast<size_t>(e)] == 1) ||
           (inDegree[static_cast<size_t>(s)] == 0 && outDegree[static_cast<size_t>(s)] == 1)))
        type[i] = ToInt(WorkKind::kOrdinary);
      else
        pw[i].length = 0;
    } else if (KindOf(type[i]) == WorkKind::kMilestone && from[i] >= 0 &&
               outDegree[static_cast<size_t>(to[i])] == 0 &&
               inDegree[static_cast<size_t>(from[i])] != 0) {
      milestoneBound[static_cast<size_t>(from[i])] = pw[i].ask_stop;
    }
  }

  network::NodeWorkLists incoming;
  network::NodeWorkLists outgoing;
  incoming.Build(to, from, nodeCount, 2, nodeCount - 1);
  outgoing.Build(from, to, nodeCount, 1, nodeCount - 1);

  auto finishFrom = [&timeBase](const PassWork& w, int start, int length) {
    return w.calendar ? timeBase.CalendarFinish(start, length)
                      : Sat(static_cast<std::int64_t>(start) + length);
  };
  auto startBefore = [&timeBase](const PassWork& w, int finish, int length) {
    return w.calendar ? timeBase.CalendarStart(finish, length)
                      : Sat(static_cast<std::int64_t>(finish) - length);
  };
  // The start of a work bounded by its requested start, its actual start and the status dates.
  auto boundedStart = [&](const PassWork& w, int start) {
    start = std::max(start, w.ask_start);
    if (w.real_start != -1 && (forecast || w.status != 0)) start = w.real_start;
    if (w.status == 0) start = std::max(start, previousStatusDate);
    if (forecast && w.leave < 0) start = std::max(start, statusDate);
    return start;
  };
  auto isVirtualOrHung = [&type](int i) {
    return type[static_cast<size_t>(i)] == 1 || type[static_cast<size_t>(i)] == 5;
  };

  // Step 3: forward pass, early event times.
  early[1] = 0;
  for (int k = 2; k < nodeCount; ++k) {
    int best = 0;
    for (const int* it = incoming.begin(k); it != incoming.end(k); ++it) {
      const PassWork& w = pw[static_cast<size_t>(*it)];
      int start = early[static_cast<size_t>(from[static_cast<size_t>(*it)])];
      int finish = 0;
      bool finished = false;
      if (!isVirtualOrHung(*it)) {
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
  doc.total_time = total;

  // Step 4: backward pass, late event times.
  late[nodes - 1] = total;
  for (int k = nodeCount - 2; k >= 1; --k) {
    const size_t at = static_cast<size_t>(k);
    int best = total;
    for (const int* it = outgoing.begin(k); it != outgoing.end(k); ++it) {
      const size_t i = static_cast<size_t>(*it);
      const PassWork& w = pw[i];
      const WorkKind kind = KindOf(type[i]);
      const bool startsAtActual = (kind == WorkKind::kOrdinary || kind == WorkKind::kAssistant ||
                                   kind == WorkKind::kMilestone) &&
                                  w.real_start != -1 && (forecast || w.status != 0);
      const int latestStart = startsAtActual
                                  ? w.real_start
                                  : startBefore(w, late[static_cast<size_t>(to[i])], w.length);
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
      const int startEvent = eventTime[static_cast<size_t>(from[static_cast<size_t>(*it)])];
      int start = startEvent;
      int finish = 0;
      bool finished = false;
      if (!isVirtualOrHung(*it)) {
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
          if (w.calendar)
            w.length =
                Sat(static_cast<std::int64_t>(timeBase.CalendarFinish(start, w.length)) - start);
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
    if (from[i] < 0 || KindOf(type[i]) == WorkKind::kMilestone || pw[i].status == 1) continue;
    const size_t end = static_cast<size_t>(to[i]);
    if (critical[end] && pw[i].finish == late[end]) pw[i].critical = true;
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

  // Step 10: finished works release their start node; an assistant work fills the time up to
  // its end node (its duration follows in the write-back).
  for (size_t i = 1; i < works; ++i) {
    if (from[i] < 0) continue;
    if (pw[i].status == 1 || (forecast && pw[i].leave == 0))
      critical[static_cast<size_t>(from[i])] = 0;
    if (KindOf(type[i]) == WorkKind::kAssistant)
      pw[i].finish = eventTime[static_cast<size_t>(to[i])];
  }

  // Step 11: the numbering by time, then everything goes back into the nodes and works; the
  // node objects move to their new numbers.
  std::vector<int> workStart(works, -1);
  std::vector<int> workFinish(works, -1);
  for (size_t i = 1; i < works; ++i) {
    if (from[i] < 0) continue;
    workStart[i] = pw[i].start;
    workFinish[i] = pw[i].finish;
  }
  const std::vector<int> newNumber =
      network::NumbersByTime(eventTime, outDegree, inDegree, from, to, type, workStart, workFinish);
  for (size_t k = 0; k < nodes; ++k) {
    CPertDot* dot = doc.dots[k];
    dot->early_time = early[k];
    dot->late_time = late[k];
    dot->event_time = eventTime[k];
    dot->first_out_start = firstOut[k];
    dot->critical = critical[k];
    dot->out_degree = outDegree[k];
    dot->in_degree = inDegree[k];
  }
  std::vector<int> oldAt(nodes);  // the old number of every new number
  for (size_t k = 0; k < nodes; ++k) oldAt[static_cast<size_t>(newNumber[k])] = static_cast<int>(k);
  doc.dots.Permute(oldAt);

  if (doc.total_time == 0) doc.total_time = 30;
  if (copyForecast) doc.estimate_duration = doc.total_time;
  for (size_t i = 1; i < works; ++i) {
    CPertJob* work = doc.tasks[i];
    if (!work) continue;
    const PassWork& w = pw[i];
    work->job_type = type[i];
    work->compute_start_time = w.start;
    work->compute_stop_time = w.finish;
    if (w.critical) work->is_keywork = 1;
    if (w.time1_set) work->time1 = w.time1;
    if (from[i] >= 0 && KindOf(type[i]) == WorkKind::kAssistant)
      work->duration = timeBase.WorkingMinutes(w.start, w.finish, work->is_valid_vaction != 0);
    if (work->pert_predot >= 0 && work->pert_predot < nodeCount)
      work->pert_predot = newNumber[static_cast<size_t>(work->pert_predot)];
    if (work->pert_postdot >= 0 && work->pert_postdot < nodeCount)
      work->pert_postdot = newNumber[static_cast<size_t>(work->pert_postdot)];
    if (copyForecast) {
      work->estimate_start_time = work->compute_start_time;
      work->estimate_stop_time = work->compute_stop_time;
    }
  }
}

}  // namespace

void CPertDoc::ComputeSchedule() {
  if (tasks.size() < 2 || dots.size() < 3) return;

  // Both passes run; the one under the flag the document had on entry runs second, so the
  // computed fields show that schedule, and the forecast fields always hold the forecast pass.
  const std::uint8_t entryFlag = forecast_flag;
  for (int pass = 0; pass < 2; ++pass) {
    forecast_flag = pass == 0 ? (entryFlag != 0 ? 0 : 1) : (entryFlag != 0 ? 1 : 0);
    RunSchedulePass(*this, forecast_flag == 1);
  }
  forecast_flag = entryFlag;

  // The row pitch of the diagram form, and the x of the logic-network forms.
  if (pert_prop) {
    switch (FormOf(pert_prop->pert_mode)) {
      case DiagramForm::kTimeScaledLogic:
      case DiagramForm::kTimeScaledNetwork:
      case DiagramForm::kFloorProgress:
        pert_prop->row_pitch = pert_prop->layer_height1;
        break;
      case DiagramForm::kLogicNetwork:
        pert_prop->row_pitch = pert_prop->layer_height1;
        LayoutLogicX();
        break;
      case DiagramForm::kMixedNetwork:
      case DiagramForm::kSecondSingleCode:
        pert_prop->row_pitch = pert_prop->layer_height2;
        LayoutLogicX();
        break;
      case DiagramForm::kSingleCode:
        pert_prop->row_pitch = pert_prop->layer_height2;
        LayoutSingleCodeX();
        break;
      default:
        break;
    }
  }
  ShowStatusCounts();
}

void CPertDoc::ComputeSchedulePass() { RunSchedulePass(*this, false); }

void CPertDoc::SetEarlyResourceTimes() {
  const bool documentCalendar = is_vcation != 0 && vcationin_valid == 0;
  for (size_t i = 1; i < tasks.size(); ++i) {
    CPertJob* w = tasks[i];
    if (!w || !network::IsNodeNumber(*this, w->pert_predot) ||
        !dots[static_cast<size_t>(w->pert_predot)])
      continue;
    const int start =
        std::max(dots[static_cast<size_t>(w->pert_predot)]->early_time, w->ask_start_time);
    w->curve_start_time = start;
    w->curve_stop_time = documentCalendar && w->is_valid_vaction != 0
                             ? time_base_.CalendarFinish(start, w->duration)
                             : Sat(static_cast<std::int64_t>(start) + w->duration);
  }
}

void CPertDoc::SetLateResourceTimes() {
  const bool documentCalendar = is_vcation != 0 && vcationin_valid == 0;
  for (size_t i = 1; i < tasks.size(); ++i) {
    CPertJob* w = tasks[i];
    if (!w || !network::IsNodeNumber(*this, w->pert_postdot) ||
        !dots[static_cast<size_t>(w->pert_postdot)])
      continue;
    const int finish = dots[static_cast<size_t>(w->pert_postdot)]->late_time;
    w->curve_stop_time = finish;
    w->curve_start_time = documentCalendar && w->is_valid_vaction != 0
                              ? time_base_.CalendarStart(finish, w->duration)
                              : Sat(static_cast<std::int64_t>(finish) - w->duration);
  }
}
