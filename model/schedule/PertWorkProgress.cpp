// The progress records of a work and the time values read from a work: actual values at the
// status date, the progress state, front-line break points, floats, displayed times, duration
// texts and unit conversions, and the export record.
//
// Working minutes between two times and the end of a working duration are the document's
// calendar steps, used with the work's own follows-rest-days flag. Times read from a file may be
// anything, so differences saturate instead of wrapping.
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "base/DateUtil.h"
#include "base/IntMath.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertWork.h"
#include "model/elements/PlanContext.h"

namespace {

// The difference is taken in 64 bits, where no two ints can overflow, and Sat then brings it back
// into int range, so for example INT_MAX minus -1 does not wrap to a negative number.
int Diff(int a, int b) { return Sat(static_cast<std::int64_t>(a) - b); }
int Sum(int a, int b) { return Sat(static_cast<std::int64_t>(a) + b); }

// A real value truncated toward zero into an int; NaN gives 0, values beyond the range the
// nearest end.
int TruncToInt(double value) {
  // NaN compares false with every value, so it has to be caught here or it would reach the cast
  // below.
  if (std::isnan(value)) return 0;
  // INT_MAX converts to double exactly, so this test catches every value the cast could not
  // represent.
  if (value >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (value <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

// Every field but data_source and status is compared, so two records that differ only in those
// count as one report in SetProgressRecords.
bool SameReport(const ProgressRecord& a, const ProgressRecord& b) {
  return a.feedback_time == b.feedback_time && a.real_start_time == b.real_start_time &&
         a.real_stop_time == b.real_stop_time && a.predict_start_time == b.predict_start_time &&
         a.predict_stop_time == b.predict_stop_time && a.details == b.details;
}

}  // namespace

// The != between the two finish tests is an exclusive or: a record needs a feedback time, an
// actual start, and exactly one of an actual finish and a forecast finish, so having both or
// neither fails.
bool IsProgressRecordValid(const ProgressRecord& record) {
  return record.feedback_time != -1 && record.real_start_time != -1 &&
         ((record.real_stop_time != -1) != (record.predict_stop_time != -1));
}

namespace {

// The status date in minutes, -1 without a document.
int StatusDate(const CPlanContext* doc) {
  return doc ? doc->time_base().MinutesFromTime(doc->current_time) : -1;
}

// Without a document the working minutes are plain minutes, the saturated end minus start.
int WorkingMinutesOf(const CPertWork& work, int start, int end) {
  return work.doc ? work.doc->time_base().WorkingMinutes(start, end, work.is_valid_vaction != 0)
                  : Diff(end, start);
}

// Without a document the end of a duration is the plain saturated sum.
int AddWorkingOf(const CPertWork& work, int start, int duration) {
  return work.doc
             ? work.doc->time_base().AddWorkingDuration(start, duration, work.is_valid_vaction != 0)
             : Sum(start, duration);
}

// Hours per day for the unit conversions: outside 1..24 they count as 8.
int HoursPerDay(int hours) { return hours >= 1 && hours <= 24 ? hours : 8; }

}  // namespace

// ---- progress records ----

int CPertWork::FindProgressRecordAt(int time, ProgressRecord* record) const {
  // Every record is scanned and the last one in list order is kept whose feedback time is not
  // after `time`, skipping data_source 2; -1 when none qualifies, and `record` is then left
  // untouched.
  int found = -1;
  for (size_t i = 0; i < time_history.size(); ++i) {
    const ProgressRecord& r = time_history[i];
    if (r.data_source != 2 && r.feedback_time <= time) found = static_cast<int>(i);
  }
  if (found >= 0 && record) *record = time_history[static_cast<size_t>(found)];
  return found;
}

// Keeps the list ordered by feedback time: with feedbacks 10, 20 and 30, a 25 goes before the 30,
// a 5 goes to the front, and a 30 goes after the existing 30, while a 20 goes before the existing
// 20.
void CPertWork::InsertProgressRecord(const ProgressRecord& record) {
  const int f = record.feedback_time;
  if (time_history.empty()) {
    time_history.push_back(record);
    return;
  }
  if (f <= time_history.front().feedback_time) {
    time_history.insert(time_history.begin(), record);
    return;
  }
  if (f < time_history.back().feedback_time) {
    // The search starts after the front, which is already known to come before `f`.
    auto at = std::find_if(time_history.begin() + 1, time_history.end(),
                           [f](const ProgressRecord& r) { return r.feedback_time >= f; });
    time_history.insert(at, record);
    return;
  }
  time_history.push_back(record);
}

// Copies the actual start and finish of the record in effect at the status date and derives
// leave_time as the remaining working minutes: -1 when not started; 0 when finished with no
// forecast; one kDay when the forecast finish is already before the status date; otherwise working
// minutes from the status date to the forecast.
void CPertWork::RefreshActuals() {
  const int status = StatusDate(doc);
  ProgressRecord record;
  if (FindProgressRecordAt(status, &record) < 0) {
    // With no record in effect, all three actual values are cleared.
    real_start_time = real_stop_time = leave_time = -1;
    return;
  }
  real_start_time = record.real_start_time;
  real_stop_time = record.real_stop_time;
  if (real_start_time == -1)
    leave_time = -1;
  else if (record.predict_stop_time == -1)
    leave_time = real_stop_time != -1 ? 0 : -1;
  else if (record.predict_stop_time < status)
    leave_time = kDay;
  else
    leave_time = WorkingMinutesOf(*this, status, record.predict_stop_time);
}

// 0 when there is no record or no actual start, 1 when started but not finished, and 2 when
// finished.
int CPertWork::GetProgressState() const {
  ProgressRecord record;
  if (FindProgressRecordAt(StatusDate(doc), &record) < 0 || record.real_start_time == -1) return 0;
  return record.real_stop_time == -1 ? 1 : 2;
}

// Follows the same rules as leave_time in RefreshActuals, but at any time, and it also gives -1
// for a work that has not started.
int CPertWork::RemainingAt(int time) const {
  ProgressRecord record;
  if (FindProgressRecordAt(time, &record) < 0 || record.real_start_time == -1) return -1;
  if (record.predict_stop_time == -1) return record.real_stop_time == -1 ? -1 : 0;
  if (record.predict_stop_time < time) return kDay;
  return WorkingMinutesOf(*this, time, record.predict_stop_time);
}

// Fills a pair of break points. A work that has not started gives its computed start and no point,
// and a finished work gives no point and its computed finish. A work in progress with a forecast
// gets one point twice: `time` moved on by the working minutes from the forecast finish to the
// computed finish.
void CPertWork::ProgressBreakpoints(int time, std::vector<int>& points) const {
  points.clear();
  ProgressRecord record;
  if (FindProgressRecordAt(time, &record) < 0 || record.real_start_time == -1) {
    points = {compute_start_time, kNoBreakpoint};
    return;
  }
  if (record.real_stop_time != -1) {
    points = {kNoBreakpoint, compute_stop_time};
    return;
  }
  if (record.predict_stop_time != -1) {
    // An overdue forecast counts as finishing one day after `time`, matching the kDay remaining in
    // RemainingAt.
    const int forecastFinish =
        record.predict_stop_time < time ? Sum(time, kDay) : record.predict_stop_time;
    const int left = WorkingMinutesOf(*this, forecastFinish, compute_stop_time);
    const int point = AddWorkingOf(*this, time, left);
    points = {point, point};
  }
  // In progress without a forecast finish: no point.
}

// Elapsed time over elapsed plus remaining: with status 600, start 0 and leave_time 400 the result
// is 600 / 1000 = 0.6. A zero or negative denominator gives 0.
double CPertWork::ProgressRatio() const {
  const double status = StatusDate(doc);
  const double denominator = status + leave_time - real_start_time;
  if (!(denominator > 0)) return 0.0;
  return (status - real_start_time) / denominator;
}

// An empty history takes the list as given, order and duplicates included. Otherwise each record
// is inserted in feedback order unless SameReport finds it already present, and this includes
// records just inserted from `records`, so a report repeated in `records` is added only once.
void CPertWork::SetProgressRecords(const std::vector<ProgressRecord>& records) {
  if (time_history.empty()) {
    time_history = records;
  } else {
    for (const ProgressRecord& record : records) {
      const bool known =
          std::any_of(time_history.begin(), time_history.end(),
                      [&record](const ProgressRecord& r) { return SameReport(r, record); });
      if (!known) InsertProgressRecord(record);
    }
  }
  RefreshActuals();
}

// A record in effect whose feedback time is exactly the status date is overwritten in place,
// keeping its feedback time and data_source. Any other case, including a data_source 2 record at
// that date, which FindProgressRecordAt skips, inserts a copy dated at the status date.
void CPertWork::SetProgressAtStatusDate(const ProgressRecord& record) {
  const int status = StatusDate(doc);
  const int index = FindProgressRecordAt(status);
  if (index >= 0 && time_history[static_cast<size_t>(index)].feedback_time == status) {
    ProgressRecord& target = time_history[static_cast<size_t>(index)];
    target.real_start_time = record.real_start_time;
    target.real_stop_time = record.real_stop_time;
    target.predict_stop_time = record.predict_stop_time;
    target.details = record.details;
    target.status = record.status;
  } else {
    ProgressRecord placed = record;
    placed.feedback_time = status;
    InsertProgressRecord(placed);
  }
  RefreshActuals();
}

void CPertWork::ClearProgressRecords() { time_history.clear(); }

// The records go with the status: they would bring the progress back at the next computation.
void CPertWork::ForgetProgress() {
  ClearProgressRecords();
  job_status = 0;
  real_start_time = -1;
  real_stop_time = -1;
  leave_time = -1;
  last_plan_start_time = -1;
  last_plan_stop_time = -1;
  // -1 is the no-rate value: OnCheckCompletionRates looks for rates above -1.
  done_rate = -1.0;
  done_lockrate = 0;
  real_lockdone = 0;
  done_lastrate = 0;
  done_thisrate = 0;
  real_done = 0;
  real_thisdone = 0;
}

int CPertWork::ForecastFinishInEffect() const {
  ProgressRecord record;
  // This is also -1 when the record in effect has no forecast finish.
  return FindProgressRecordAt(StatusDate(doc), &record) < 0 ? -1 : record.predict_stop_time;
}

const ProgressRecord* CPertWork::LatestProgressRecord() const {
  // Gives the last record in list order. InsertProgressRecord keeps that as the latest feedback
  // time, but a list taken whole by SetProgressRecords keeps its given order.
  return time_history.empty() ? nullptr : &time_history.back();
}

void CPertWork::DropProgressRecordsUpTo(int time) {
  // Records of every data_source are removed. Dropping up to the status date leaves none in effect
  // there, so the refresh below sets all three actual values to -1.
  time_history.erase(
      std::remove_if(time_history.begin(), time_history.end(),
                     [time](const ProgressRecord& r) { return r.feedback_time <= time; }),
      time_history.end());
  RefreshActuals();
}

void CPertWork::DropProgressRecordsToStatusDate() { DropProgressRecordsUpTo(StatusDate(doc)); }

// ---- floats and displayed times ----

std::array<int, 4> CPertWork::GetFloats() const {
  // `before` is the start node's event time when it has incoming works, else its early time;
  // `after` is the end node's first outgoing start, else its late time. Example: earliest 100,
  // computed start 160, after 500, computed stop 450, late 520 gives {60, 50, 60, 70}; the export
  // adds these pairwise as free float 110 and total float 130.
  const CPertDot* start = GetStartNode();
  const CPertDot* end = GetEndNode();
  // A missing node gives all four floats as 0.
  if (!start || !end) return {0, 0, 0, 0};
  const int before = start->in_degree != 0 ? start->event_time : start->early_time;
  const int after = end->out_degree != 0 ? end->first_out_start : end->late_time;
  const int earliest = std::max(before, ask_start_time);
  std::array<int, 4> floats{Diff(compute_start_time, earliest), Diff(after, compute_stop_time),
                            Diff(compute_start_time, earliest),
                            Diff(end->late_time, compute_stop_time)};
  // A started work has no start float left. The test is > 0, so an actual start at minute 0 keeps
  // its floats.
  if (real_start_time > 0) floats[0] = floats[2] = 0;
  return floats;
}

void CPertWork::GetDisplayTimes(int& early_start, int& early_finish, int& late_start,
                                int& late_finish) const {
  const CPertDot* start = GetStartNode();
  const CPertDot* end = GetEndNode();
  // A missing node reads as time 0. A started work pins both starts to its actual start, so its
  // late finish no longer equals its late start plus duration.
  early_start = std::max(start ? start->early_time : 0, ask_start_time);
  early_finish = Sum(early_start, duration);
  late_finish = end ? end->late_time : 0;
  late_start = Diff(late_finish, duration);
  if (real_start_time > 0) {
    early_start = late_start = real_start_time;
    early_finish = Sum(real_start_time, duration);
  }
}

// ---- duration texts and units ----

namespace {

// A duration text built as printf's "%*d" pieces would build it, without going through printf
// (a paint formats every work's duration): numbers right-aligned in a width with blanks, the
// others as they are.
class DurationText {
 public:
  // The number in at least `width` characters, blanks in front.
  DurationText& Number(int value, int width) {
    // Twelve characters hold the ten digits and sign of any int.
    char digits[12];
    int count = 0;
    // Counted in the negative, where every int fits.
    int rest = value < 0 ? value : -value;
    do {
      digits[count++] = static_cast<char>('0' - rest % 10);
      rest /= 10;
    } while (rest != 0);
    if (value < 0) digits[count++] = '-';
    // `width` minus the digit count blanks are added; a width of 0 or one already reached adds
    // none.
    for (int i = count; i < width; ++i) Put(' ');
    while (count > 0) Put(digits[--count]);
    return *this;
  }
  DurationText& Put(char c) {
    chars_[size_++] = c;
    return *this;
  }
  QString Text() const { return QString::fromLatin1(chars_, size_); }

 private:
  char chars_[40];
  int size_ = 0;
};

}  // namespace

void CPertWork::FormatDuration(int minutes, QString& text, int& unit) {
  // Unit 3 is rewritten to 0 in the caller's variable as well.
  if (unit == 3) unit = 0;
  // Here only values outside 0..24 become 8, so an hour_eachday of 0 stays 0, unlike in
  // HoursPerDay.
  const double hours = hour_eachday < 0 || hour_eachday > 24 ? 8 : hour_eachday;
  DurationText out;
  if (unit == 1) {
    // Half a kDay at 8 hours gives q = 4.05, whole 4 and tenths trunc(0.5) = 0, so the text is "
    // 4h".
    const double q = minutes * hours / kDay + 0.05;
    const int whole = TruncToInt(q);
    const int tenths = TruncToInt((q - whole) * 10);
    out.Number(whole, 3);  // "%3d" or "%3d.%d"
    if (tenths != 0) out.Put('.').Number(tenths, 0);
    text = out.Put('h').Text();
    return;
  }
  if (unit == 2) {
    // Rounds up to the next whole number.
    text = out.Number(TruncToInt(std::ceil(minutes * hours / 24.0)), 3).Put('m').Text();  // "%3d"
    return;
  }
  // Days (any other unit reads as days, as 3 does).
  const double q = (static_cast<double>(minutes) + 10) / kDay;
  const int whole = TruncToInt(q);
  const int hundredths = TruncToInt((q - whole) * 100);
  out.Number(whole, 3);
  if (hundredths != 0 && hundredths < 10)
    out.Put('.').Put('0').Number(hundredths, 0);  // "%3d.0%d"
  else if (hundredths != 0)
    out.Put('.').Number(hundredths, 2);  // "%3d.%2d"
  text = out.Text();
}

int CPertWork::UnitsToMinutes(double value, int unit) const {
  const double hours = HoursPerDay(hour_eachday);
  switch (unit) {
    case 1:
      // Unit 1 takes hours of a working day: 4 at 8 hours per day gives kDay / 2.
      return TruncToInt(value * kDay / hours);
    case 2:
      return TruncToInt(value * kDay / (hours * 60));
    default:  // days; 3 and unknown units read as days
      return TruncToInt(value * kDay);
  }
}

// Negative minutes give 0. Units 1 and 2 round as FormatDuration does, with +0.05 truncated to
// tenths and a ceiling respectively, while days add 0.001 before truncating to hundredths.
double CPertWork::DurationInUnits(int minutes, int unit) const {
  if (minutes < 0) return 0.0;
  const double hours = HoursPerDay(hour_eachday);
  switch (unit) {
    case 1:
      return std::trunc((hours * minutes / kDay + 0.05) * 10) / 10;
    case 2:
      return std::ceil(minutes * hours / 24.0);
    default:
      return std::trunc((static_cast<double>(minutes) / kDay + 0.001) * 100) / 100;
  }
}

// ---- export record ----

void CPertWork::FillExportRecord(WorkExportRecord& record) const {
  // Starting from a cleared record, each field is cut to its export length. Dates count from
  // gczero_time, or from 0 without a document, and finish dates pass the finish flag.
  record.Clear();
  const std::int64_t base = doc ? doc->time_base().gczero_time : 0;
  auto date = [base](int minutes, bool finish) {
    return MinutesToDateText(minutes, base, finish).left(WorkExportRecord::kDateLength);
  };
  // Minutes as whole days, rounded to the nearest day.
  auto days = [](int minutes) {
    // 720 minutes are added before the truncating division, done in 64 bits so the addition cannot
    // overflow.
    return QString::number((static_cast<std::int64_t>(minutes) + 720) / kDay)
        .left(WorkExportRecord::kDaysLength);
  };
  record.id = QString::number(id).left(WorkExportRecord::kIdLength);
  record.work_code = work_code.left(WorkExportRecord::kCodeLength);
  record.name = name.left(WorkExportRecord::kNameLength);
  record.leader = leader.left(WorkExportRecord::kLeaderLength);
  record.work_site = work_site.left(WorkExportRecord::kSiteLength);
  record.notes = notes.left(WorkExportRecord::kNotesLength);
  record.start_date = date(compute_start_time, false);
  record.stop_date = date(compute_stop_time, true);
  record.duration = days(duration);
  int earlyStart = 0;
  int earlyFinish = 0;
  int lateStart = 0;
  int lateFinish = 0;
  GetDisplayTimes(earlyStart, earlyFinish, lateStart, lateFinish);
  record.early_start = date(earlyStart, false);
  record.early_finish = date(earlyFinish, true);
  record.late_start = date(lateStart, false);
  record.late_finish = date(lateFinish, true);
  const std::array<int, 4> floats = GetFloats();
  // Free float is the two free parts summed and total float the two total parts, both saturated.
  record.free_float = days(Sum(floats[0], floats[1]));
  record.total_float = days(Sum(floats[2], floats[3]));
}
