// Work progress records and the time values read from a work: actual values, progress state,
// break points, floats, displayed times, duration texts, unit conversions, export record.
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <climits>
#include <cmath>
#include <vector>

#include "common/NetworkFixture.h"

namespace {

// Fixture for every test below except the record check: each test starts with one four-day work
// from node 1 to node 2 and the status date set to day 3, on top of the network the base fixture
// sets up.
class WorkProgress : public nettest::Network {
 protected:
  void SetUp() override {
    Network::SetUp();
    work = Add(1, 2, 4 * kDay);
    SetStatusDay(3);
  }

  void SetStatusDay(int day) {
    // The document clock counts seconds from the time base's zero, 86400 per day, while the work's
    // times here are counted kDay per day, so day 3 matches the status = 3 * kDay used in the
    // tests.
    doc.current_time = doc.time_base().gczero_time + static_cast<qint64>(day) * 86400;
  }

  // In these records -1 stands for "no value" in the start, finish and forecast fields; the source
  // defaults to 1 because records of source 2 are ignored by the lookups tested below.
  static ProgressRecord Record(int feedback, int start, int finish, int forecastFinish,
                               int source = 1) {
    ProgressRecord r;
    r.data_source = source;
    r.feedback_time = feedback;
    r.real_start_time = start;
    r.real_stop_time = finish;
    r.predict_stop_time = forecastFinish;
    return r;
  }

  CPertJob* work = nullptr;
};

// Lists the history's detail tags in stored order, so a test can check where each insertion
// landed.
std::vector<QString> Details(const CPertWork& work) {
  std::vector<QString> details;
  for (const ProgressRecord& r : work.time_history) details.push_back(r.details);
  return details;
}

// ---- records ----

TEST_F(WorkProgress, InsertionKeepsFeedbackOrderWithEqualTimesAtTheEnds) {
  // Both 10 and 30 occur twice: the expected order puts the later 10b before 10a but the later 30b
  // after 30a, so a tie at the low end goes in front and a tie at the high end goes behind.
  const int times[] = {10, 30, 20, 30, 10};
  const char* tags[] = {"10a", "30a", "20", "30b", "10b"};
  for (int i = 0; i < 5; ++i) {
    ProgressRecord r = Record(times[i], 0, -1, -1);
    r.details = QString::fromLatin1(tags[i]);
    work->InsertProgressRecord(r);
  }
  EXPECT_EQ(Details(*work), (std::vector<QString>{"10b", "10a", "20", "30a", "30b"}));
}

TEST_F(WorkProgress, RecordsOfDataSourceTwoNeverTakeEffect) {
  work->time_history = {Record(100, 50, -1, -1), Record(200, 60, -1, -1),
                        Record(300, 70, 80, -1, 2)};
  ProgressRecord found;
  // The source-2 record at 300 is skipped, so the latest usable record at or before 1000 is the
  // one at index 1, whose start is 60.
  EXPECT_EQ(work->FindProgressRecordAt(1000, &found), 1);
  EXPECT_EQ(found.real_start_time, 60);
  EXPECT_EQ(work->FindProgressRecordAt(150), 0);
  // Nothing was reported at or before 99, so the lookup gives -1, as it does on an empty history.
  EXPECT_EQ(work->FindProgressRecordAt(99), -1);
  work->time_history.clear();
  EXPECT_EQ(work->FindProgressRecordAt(1000), -1);
}

TEST_F(WorkProgress, ActualValuesAndStateAtTheStatusDate) {
  SetRestDays({4});  // the working minutes from the status date (day 3) skip day 4
  const int status = 3 * kDay;
  struct Case {
    std::vector<ProgressRecord> records;
    int start, finish, remaining, state;
  };
  // The states run 0 for not started, 1 for running and 2 for finished; a record reported after
  // the status date, or one without an actual start, counts as no progress at all.
  const Case cases[] = {
      {{}, -1, -1, -1, 0},
      {{Record(status + 1, 100, -1, -1)}, -1, -1, -1, 0},     // reported after the status date
      {{Record(status, -1, -1, 9000)}, -1, -1, -1, 0},        // no actual start
      {{Record(10, 100, 900, -1)}, 100, 900, 0, 2},           // finished
      {{Record(10, 100, -1, -1)}, 100, -1, -1, 1},            // running, no forecast
      {{Record(10, 100, -1, status - 1)}, 100, -1, kDay, 1},  // forecast already passed
      {{Record(10, 100, -1, status + 2 * kDay + 60)}, 100, -1, kDay + 60, 1},  // skips rest day 4
  };
  for (const Case& c : cases) {
    work->time_history = c.records;
    work->RefreshActuals();
    // Adds the case's index to any failure message so the failing row can be found.
    SCOPED_TRACE(&c - cases);
    EXPECT_EQ(work->real_start_time, c.start);
    EXPECT_EQ(work->real_stop_time, c.finish);
    EXPECT_EQ(work->leave_time, c.remaining);
    EXPECT_EQ(work->GetProgressState(), c.state);
    // The remaining time computed at the status date must match what RefreshActuals stored in
    // leave_time.
    EXPECT_EQ(work->RemainingAt(status), c.remaining);
  }
}

TEST_F(WorkProgress, BreakPointsOfTheFrontLine) {
  work->compute_start_time = 500;
  work->compute_stop_time = 5000;
  struct Case {
    std::vector<ProgressRecord> records;
    std::vector<int> points;
  };
  // A work without records breaks at its computed start, a finished one at its computed stop, and
  // a running one without a forecast gives no points. With a forecast the point is t plus the
  // computed stop minus the forecast: 2000 + (5000 - 3000) = 4000. A past forecast becomes t +
  // kDay first, giving 2000 + (5000 - 3440) = 3560.
  const Case cases[] = {
      {{}, {500, kNoBreakpoint}},
      {{Record(10, 100, 900, -1)}, {kNoBreakpoint, 5000}},
      {{Record(10, 100, -1, -1)}, {}},
      {{Record(10, 100, -1, 3000)},
       {4000, 4000}},  // 2,000 minutes of the computed span left after t
      {{Record(10, 100, -1, 1000)}, {3560, 3560}},  // a past forecast counts as t + 1 day
  };
  for (const Case& c : cases) {
    work->time_history = c.records;
    // Filled beforehand so the test shows the points are replaced, not appended.
    std::vector<int> points{1, 2, 3};
    work->ProgressBreakpoints(2000, points);
    EXPECT_EQ(points, c.points) << (&c - cases);
  }
}

TEST_F(WorkProgress, ProgressRatioGuardsItsDenominator) {
  work->real_start_time = kDay;
  work->leave_time = 2 * kDay;
  // With the status at 3 * kDay the ratio is elapsed over elapsed plus remaining: (3 - 1) / (3 + 2
  // - 1) = 0.5 in days.
  EXPECT_DOUBLE_EQ(work->ProgressRatio(), 0.5);
  work->leave_time = -2 * kDay;  // s + remaining - start = 0
  // A zero or negative denominator gives 0 instead of a division.
  EXPECT_EQ(work->ProgressRatio(), 0.0);
  work->leave_time = -3 * kDay;
  EXPECT_EQ(work->ProgressRatio(), 0.0);
}

TEST_F(WorkProgress, RecordListEdits) {
  const int status = 3 * kDay;
  // Merging skips a record already there.
  work->time_history = {Record(10, 100, -1, 5000)};
  // The first record equals the one already held and is not added twice; the finishing record at
  // 20 makes the actuals show a finish at 900 and nothing remaining.
  work->SetProgressRecords({Record(10, 100, -1, 5000), Record(20, 100, 900, -1)});
  ASSERT_EQ(work->time_history.size(), 2u);
  EXPECT_EQ(work->real_stop_time, 900);
  EXPECT_EQ(work->leave_time, 0);

  // At the status date: inserted there, then overwritten in place.
  work->SetProgressAtStatusDate(Record(-1, 200, -1, status + 120));
  ASSERT_EQ(work->time_history.size(), 3u);
  // The record passed with feedback -1 is stamped with the status date, and its forecast 120
  // minutes after it becomes the remaining time.
  EXPECT_EQ(work->time_history.back().feedback_time, status);
  EXPECT_EQ(work->leave_time, 120);
  work->SetProgressAtStatusDate(Record(-1, 200, 4000, -1));
  ASSERT_EQ(work->time_history.size(), 3u);
  EXPECT_EQ(work->time_history.back().real_stop_time, 4000);
  EXPECT_EQ(work->GetProgressState(), 2);

  // Only the record reported at 10 lies at or before 15, so the ones at 20 and at the status date
  // stay.
  work->DropProgressRecordsUpTo(15);
  EXPECT_EQ(work->time_history.size(), 2u);
  work->ClearProgressRecords();
  EXPECT_TRUE(work->time_history.empty());
  EXPECT_EQ(work->LatestProgressRecord(), nullptr);
}

TEST(ProgressRecordCheck, ValidRecordsHaveExactlyOneOfFinishAndForecast) {
  struct Case {
    int feedback, start, finish, forecast;
    bool valid;
  };
  // A record is valid only with a feedback time, an actual start, and exactly one of finish and
  // forecast.
  for (const Case& c :
       {Case{10, 0, 50, -1, true}, Case{10, 0, -1, 50, true}, Case{10, 0, 50, 60, false},
        Case{10, 0, -1, -1, false}, Case{-1, 0, 50, -1, false}, Case{10, -1, 50, -1, false}}) {
    ProgressRecord r;
    r.feedback_time = c.feedback;
    r.real_start_time = c.start;
    r.real_stop_time = c.finish;
    r.predict_stop_time = c.forecast;
    EXPECT_EQ(IsProgressRecordValid(r), c.valid)
        << c.feedback << " " << c.start << " " << c.finish << " " << c.forecast;
  }
}

// ---- floats and displayed times ----

TEST_F(WorkProgress, FloatsAndDisplayedTimesOfAWorkWithSlack) {
  // Work 1→3 takes one day while the path 1→2→3 takes two, so it has one day of slack and the rest
  // of the network stays critical.
  ClearNetwork();
  Add(1, 2, kDay);
  CPertJob* slack = Add(1, 3, kDay);
  Add(2, 3, kDay);
  Add(3, 4, kDay);
  doc.ComputeSchedule();
  std::array<int, 4> floats = slack->GetFloats();
  // The floats come in two parts each; the test only fixes each pair's sum.
  EXPECT_EQ(floats[0] + floats[1], kDay);  // free float
  EXPECT_EQ(floats[2] + floats[3], kDay);  // total float
  int es = 0, ef = 0, ls = 0, lf = 0;
  slack->GetDisplayTimes(es, ef, ls, lf);
  EXPECT_EQ(std::vector<int>({es, ef, ls, lf}), std::vector<int>({0, kDay, kDay, 2 * kDay}));

  // An actual start of exactly 0 counts as none; a later one fixes the shown start.
  slack->compute_start_time = 300;
  slack->real_start_time = 0;
  // With an actual start of 0 the work counts as not started, so the computed start of 300 shows
  // in the first float part while the displayed early start stays 0.
  EXPECT_EQ(slack->GetFloats()[0], 300);
  slack->GetDisplayTimes(es, ef, ls, lf);
  EXPECT_EQ(es, 0);
  slack->real_start_time = 300;
  // Once 300 is the actual start, the first part of each float drops to 0 and the displayed early
  // and late starts both become 300.
  EXPECT_EQ(slack->GetFloats()[0], 0);
  EXPECT_EQ(slack->GetFloats()[2], 0);
  slack->GetDisplayTimes(es, ef, ls, lf);
  EXPECT_EQ(std::vector<int>({es, ef, ls, lf}), std::vector<int>({300, 300 + kDay, 300, 2 * kDay}));
}

// ---- duration texts and units ----

TEST_F(WorkProgress, DurationTexts) {
  work->hour_eachday = 8;
  struct Case {
    int minutes, unit;
    const char* text;
  };
  // Unit 0 is days from (minutes + 10) / kDay cut to hundredths: 1500 gives 1510 / 1440 = 1.048,
  // shown as "1.04". Unit 1 is hours to a tenth after adding 0.05: 100 gives 0.555 + 0.05, shown
  // as "0.6h". Unit 2 rounds minutes * hours / 24 up: 100 * 8 / 24 = 33.3 gives "34m". Unit 3 is
  // written as days and the unit comes back as 0.
  for (const Case& c :
       {Case{14400, 0, "10"}, Case{14400, 1, "80h"}, Case{14400, 2, "4800m"}, Case{1800, 0, "1.25"},
        Case{1500, 0, "1.04"}, Case{1430, 0, "1"}, Case{1800, 3, "1.25"}, Case{2160, 1, "12h"},
        Case{100, 1, "0.6h"}, Case{100, 2, "34m"}}) {
    QString text;
    int unit = c.unit;
    work->FormatDuration(c.minutes, text, unit);
    EXPECT_EQ(text.trimmed(), QString::fromLatin1(c.text)) << c.minutes << " unit " << c.unit;
    EXPECT_EQ(unit, c.unit == 3 ? 0 : c.unit);
  }
  QString text;
  int unit = 0;
  work->FormatDuration(kDay, text, unit);
  // The %3d format pads whole numbers to three characters.
  EXPECT_EQ(text, QStringLiteral("  1"));  // the formats keep their leading blanks

  // Hours per day out of range count as 8, and the work keeps what it holds: the text is made
  // while the plan is painted, which writes nothing.
  for (int bad : {-1, 25}) {
    work->hour_eachday = bad;
    unit = 1;
    work->FormatDuration(14400, text, unit);
    EXPECT_EQ(work->hour_eachday, bad);
    EXPECT_EQ(text.trimmed(), QStringLiteral("80h"));
  }
}

// The duration texts as printf's formats make them, kept here as the reference the texts are
// built to match (a real value cut toward zero into an int, the ends for values beyond it).
int CutToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

QString PrintfDuration(int minutes, int unit, int hoursPerDay) {
  const double hours = hoursPerDay;
  if (unit == 1) {
    const double q = minutes * hours / kDay + 0.05;
    const int whole = CutToInt(q);
    const int tenths = CutToInt((q - whole) * 10);
    return (tenths == 0 ? QString::asprintf("%3d", whole)
                        : QString::asprintf("%3d.%d", whole, tenths)) +
           QLatin1Char('h');
  }
  if (unit == 2)
    return QString::asprintf("%3d", CutToInt(std::ceil(minutes * hours / 24.0))) + QLatin1Char('m');
  const double q = (static_cast<double>(minutes) + 10) / kDay;
  const int whole = CutToInt(q);
  const int hundredths = CutToInt((q - whole) * 100);
  if (hundredths == 0) return QString::asprintf("%3d", whole);
  // Hundredths below 10 need the explicit 0, since "%2d" would pad them with a blank.
  if (hundredths < 10) return QString::asprintf("%3d.0%d", whole, hundredths);
  return QString::asprintf("%3d.%2d", whole, hundredths);
}

TEST_F(WorkProgress, DurationTextsAreThePrintfFormats) {
  // The fixed seed makes the random minutes the same on every run, so a failure can be repeated.
  QRandomGenerator random(7);
  std::vector<int> minutes = {0,       1,       -1,          9,           10,      1430,
                              1440,    -1450,   14400,       -14400,      1439990, 99999999,
                              INT_MAX, INT_MIN, INT_MAX - 9, INT_MIN + 11};
  for (int i = 0; i < 4000; ++i)
    minutes.push_back(i % 2 ? random.bounded(-30000, 300000) : static_cast<int>(random.generate()));
  // Hours 0 is passed to the reference unchanged, so at 0 the texts must match a
  // zero-hours-per-day reference, unlike the -1 and 25 above.
  for (const int hoursPerDay : {8, 24, 1, 0})
    for (const int m : minutes)
      for (const int unit : {0, 1, 2, 3}) {
        work->hour_eachday = hoursPerDay;
        QString text;
        int shown = unit;
        work->FormatDuration(m, text, shown);
        // The reference gets the unit as it comes back from the call, so unit 3 is compared as
        // days.
        ASSERT_EQ(text, PrintfDuration(m, shown, hoursPerDay)) << m << " unit " << unit;
      }
}

TEST_F(WorkProgress, UnitsToMinutesAndBack) {
  struct Case {
    int hours;
    double value;
    int unit, minutes;
  };
  // The conversions undo the duration texts: 4 hours at 8 per day is half a day, 720 minutes, and
  // 240 in unit 2 is 240 * 24 / 8 = 720. Hours 0, 30 and -1 count as 8, and unit 3 counts as days.
  for (const Case& c :
       {Case{8, 1.5, 0, 2160}, Case{8, 4, 1, 720}, Case{8, 240, 2, 720}, Case{24, 6, 1, 360},
        Case{0, 4, 1, 720}, Case{30, 4, 1, 720}, Case{-1, 240, 2, 720}, Case{8, 2, 3, 2880}}) {
    work->hour_eachday = c.hours;
    EXPECT_EQ(work->UnitsToMinutes(c.value, c.unit), c.minutes)
        << c.hours << " " << c.value << " " << c.unit;
  }
  work->hour_eachday = 8;
  EXPECT_DOUBLE_EQ(work->DurationInUnits(1800, 0), 1.25);
  EXPECT_DOUBLE_EQ(work->DurationInUnits(2160, 1), 12.0);
  EXPECT_DOUBLE_EQ(work->DurationInUnits(100, 2), 34.0);
  // A negative duration converts to 0 rather than to a negative number of days.
  EXPECT_DOUBLE_EQ(work->DurationInUnits(-5, 0), 0.0);
}

// ---- export record ----

TEST_F(WorkProgress, ExportRecordTextsAreCutToTheirFields) {
  ClearNetwork();
  // The extra 700 minutes are less than half a day, so the exported duration rounds down to one
  // day.
  CPertJob* first = Add(1, 2, kDay + 700);
  Add(2, 3, kDay);
  doc.ComputeSchedule();
  first->id = 42;
  first->name = QString(300, QLatin1Char('x'));
  first->notes = QStringLiteral("备注");
  WorkExportRecord record;
  // Filled first to show that filling the record clears the predecessor list rather than keeping
  // old text.
  record.front_jobs = QStringLiteral("stale");
  first->FillExportRecord(record);
  EXPECT_EQ(record.id, QStringLiteral("42"));
  // The 300-character name is cut to the field's fixed length, while the short non-Latin note is
  // kept whole.
  EXPECT_EQ(record.name.size(), WorkExportRecord::kNameLength);
  EXPECT_EQ(record.notes, QStringLiteral("备注"));
  EXPECT_EQ(record.duration, QStringLiteral("1"));  // 1 day and 700 minutes rounds to 1 day
  EXPECT_EQ(record.start_date, QStringLiteral("2024-03-04"));
  EXPECT_EQ(record.stop_date, QStringLiteral("2024-03-05"));
  EXPECT_EQ(record.early_start, QStringLiteral("2024-03-04"));
  EXPECT_EQ(record.total_float, QStringLiteral("0"));
  EXPECT_TRUE(record.front_jobs.isEmpty());
}

}  // namespace
