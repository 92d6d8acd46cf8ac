/*
 * Builds the hover card of one work as plain texts and colours. ComputeWorkInfoCard puts the
 * baseline plan in row 0 and, by the document's refresh_sel, the current plan (0) or the actual
 * and forecast values (1) in row 1. It measures start, duration and finish differences in working
 * minutes under the work's calendar, and MakeDifference turns each into a coloured difference row.
 * OpenTerminalMilestones selects unfinished milestones with a requested finish through a caller's
 * end-node test, and ProjectEndMilestones supplies the test used for the project-end boxes.
 */
#include "model/schedule/WorkInfoCard.h"
#include "base/DayLength.h"

#include <algorithm>
#include <cmath>

#include "base/DateUtil.h"
#include "base/TextConv.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertJob.h"
#include "model/network/NetworkLists.h"
#include "model/settings/Kinds.h"

namespace {

QString Days(double minutes) {
  return FormatNumberTrimmed("%.2f", minutes / static_cast<double>(kDay));
}

// The difference row of a column: behind (or longer) in red, ahead (or shorter) in green, and
// "0" for less than a hundredth of a day when the column's progress value exists.
WorkInfoCard::Difference MakeDifference(double minutes, bool isDuration, bool valueExists) {
  // A default Difference is not shown, so a gap under a hundredth of a day with no value behind it
  // draws nothing.
  WorkInfoCard::Difference d;
  const double days = minutes / static_cast<double>(kDay);
  if (days >= 0.01 || days <= -0.01) {
    const bool behind = days > 0;
    const QString number = FormatNumberTrimmed("%.2f", std::fabs(days));
    d.shown = true;
    d.color = behind ? WorkInfoCard::kBehindColor : WorkInfoCard::kAheadColor;
    const char* word = isDuration ? (behind ? "延长" : "缩短") : (behind ? "滞后" : "提前");
    // The label gets blanks twice the number's length, as the unit lines do for the duration
    // texts. The number itself is padded with four blanks in front and two after.
    d.label = QString::fromUtf8(word) + QString(2 * number.size(), QLatin1Char(' ')) +
              QString::fromUtf8(" 天");
    d.number = QStringLiteral("    ") + number + QStringLiteral("  ");
  } else if (valueExists) {
    d.shown = true;
    d.color = WorkInfoCard::kValueColor;
    d.label = QString::fromUtf8("   天");
    d.number = QStringLiteral("0  ");
  }
  return d;
}

QString Label(const char* text) { return QString::fromUtf8(text) + QLatin1Char('\n'); }

}  // namespace

bool ComputeWorkInfoCard(const CPertDoc& doc, const CPertJob& work, WorkInfoCard& card) {
  // The card is reset first, so a false result leaves it empty.
  card = WorkInfoCard{};
  const WorkKind kind = KindOf(work.job_type);
  // Kinds other than ordinary works and milestones, and works with a negative baseline start, give
  // false.
  if ((kind != WorkKind::kOrdinary && kind != WorkKind::kMilestone) ||
      work.last_plan_start_time < 0)
    return false;

  const std::int64_t base = doc.time_base().gczero_time;
  const bool calendar = work.CalendarApplies();
  // Every duration and difference is in working minutes under the work's calendar flag.
  const auto working = [&](int from, int to) { return doc.WorkingMinutes(from, to, calendar); };
  const int baseStart = work.last_plan_start_time;
  const int baseFinish = work.last_plan_stop_time;
  const int baseDuration = working(baseStart, baseFinish);
  const int mode = doc.refresh_sel;

  // Row 0: the baseline plan.
  card.values[0] = {MinutesToDateText(baseStart, base), Days(baseDuration),
                    MinutesToDateText(baseFinish, base, true)};
  // Row 1 and the differences (in minutes), by the progress-control mode.
  bool differences = true;
  double startDiff = 0;
  double durationDiff = 0;
  double finishDiff = 0;
  if (mode == 0) {
    card.labels[0] = {Label("原计划开始"), Label("原计划工期"), Label("原计划结束")};
    card.labels[1] = {Label("计划开始"), Label("计划工期"), Label("计划结束")};
    card.values[1] = {MinutesToDateText(work.compute_start_time, base), Days(work.duration),
                      MinutesToDateText(work.compute_stop_time, base, true)};
    startDiff = working(baseStart, work.compute_start_time);
    durationDiff = static_cast<double>(work.duration) - baseDuration;
    // A negative baseline finish gives no finish difference.
    finishDiff = baseFinish >= 0 ? working(baseFinish, work.compute_stop_time) : 0;
  } else if (mode == 1) {
    card.labels[0] = {Label("计划开始"), Label("计划工期"), Label("计划结束")};
    const bool started = work.real_start_time >= 0;
    const bool finished = started && work.real_stop_time >= 0;
    card.labels[1][0] = Label("实际开始");
    card.values[1][0] = MinutesToDateText(work.real_start_time, base);
    int duration = 0;
    int finish = -1;
    if (finished) {
      duration = working(work.real_start_time, work.real_stop_time);
      finish = work.real_stop_time;
      card.labels[1][1] = Label("实际工期");
      card.labels[1][2] = Label("实际结束");
    } else if (started) {
      // The rest of the work runs from the status date for its remaining duration.
      const int status = doc.MinutesFromTime(doc.current_time);
      // A negative leave_time counts as nothing remaining. Example: started two working days
      // before the status date with three remaining gives five days, finishing three working days
      // after the status date.
      const int remaining = std::max(0, work.leave_time);
      duration = working(work.real_start_time, status) + remaining;
      finish = doc.AddWorkingDuration(status, remaining, calendar);
      card.labels[1][1] = Label("预计工期");
      card.labels[1][2] = Label("预计结束");
    } else {
      card.labels[1][1] = Label("实际工期");
      card.labels[1][2] = Label("实际结束");
    }
    if (started) {
      card.values[1][1] = Days(duration);
      card.values[1][2] = MinutesToDateText(finish, base, true);
    }
    startDiff = started ? working(baseStart, work.real_start_time) : 0;
    durationDiff = started ? static_cast<double>(duration) - baseDuration : 0;
    finishDiff = started && baseFinish >= 0 ? working(baseFinish, finish) : 0;
  } else {
    // Another mode compares nothing: the card shows its grid and unit lines only.
    differences = false;
  }

  // The unit lines under the durations, as wide as the duration texts they follow.
  for (int row = 0; row < 2; ++row) {
    QString& duration = card.values[static_cast<size_t>(row)][1];
    // A row 1 with no duration text, as for a work that has not started or in a mode other than 0
    // and 1, gets no unit line and no padding.
    if (row == 1 && duration.isEmpty()) continue;
    card.unit_lines[static_cast<size_t>(row)] =
        QString(2 * duration.size(), QLatin1Char(' ')) + QString::fromUtf8(" 天");
    duration += QStringLiteral("  ");
  }

  if (differences) {
    const auto& row1 = card.values[1];
    // Start and finish count as having a value only with more than five characters; the duration
    // only needs to be non-empty.
    card.differences[0] = MakeDifference(startDiff, false, row1[0].size() > 5);
    card.differences[1] = MakeDifference(durationDiff, true, !row1[1].isEmpty());
    card.differences[2] = MakeDifference(finishDiff, false, row1[2].size() > 5);
  }
  return true;
}

std::vector<int> ProjectEndMilestones(const CPertDoc& doc) {
  // The node has to exist, start nothing, and end exactly one work.
  return OpenTerminalMilestones(doc, [&doc](std::size_t node) {
    const CPertDot* end = doc.dots[node];
    return end && end->outgoing.empty() && end->incoming.size() == 1;
  });
}

std::vector<int> OpenTerminalMilestones(const CPertDoc& doc,
                                        const std::function<bool(std::size_t node)>& ends_alone) {
  std::vector<int> found;
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    const CPertJob* work = doc.tasks[i];
    if (!work || KindOf(work->job_type) != WorkKind::kMilestone) continue;
    // Milestones without a requested finish, or already finished, are skipped.
    if (work->ask_stop_time < 0 || work->real_stop_time >= 0) continue;
    if (!network::IsNodeNumber(doc, work->pert_postdot)) continue;
    if (!ends_alone(static_cast<size_t>(work->pert_postdot))) continue;
    found.push_back(static_cast<int>(i));
  }
  // stable_sort keeps the index order among equal requested finishes.
  std::stable_sort(found.begin(), found.end(), [&doc](int a, int b) {
    return doc.tasks[static_cast<size_t>(a)]->ask_stop_time <
           doc.tasks[static_cast<size_t>(b)]->ask_stop_time;
  });
  return found;
}
