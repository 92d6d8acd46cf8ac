#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/PlanBuilder.h"
#include "model/ModelTexts.h"
#include "model/curves/ResourceCurves.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertJob.h"
#include "model/resources/CurveArray.h"
#include "model/resources/PertSource.h"
#include "model/resources/SourceCount.h"
#include "model/resources/SrcGraph.h"
#include "model/resources/SrcKinds.h"

using Days = std::vector<double>;

namespace {

constexpr std::int64_t kStart = 1709481600;  // 2024-03-04 00:00, Asia/Shanghai
constexpr std::int64_t kDaySeconds = 86400;

// A plan whose works carry their scheduled times as given, without a schedule computation.
struct CurvePlan {
  explicit CurvePlan(int totalTime) {
    doc.time_base().gczero_time = kStart;
    doc.total_time = totalTime;
    graph.code = QStringLiteral("R01");
  }

  // A work of `type` from `start` to `finish` lasting `duration` working minutes, on nodes of
  // its own.
  CPertJob* Work(int start, int finish, int duration, int type = 0) {
    const int from = static_cast<int>(doc.dots.size());
    CPertJob* work = plan.Add(from, from + 1, duration, type);
    work->compute_start_time = start;
    work->compute_stop_time = finish;
    return work;
  }

  // Appends an own resource line to a work's counter.
  static CPertSource* Line(CPertJob* work, const char* code, int kind, double plan, int perDay,
                           double real = 0) {
    CPertSource* line = work->source_count->submat_array.emplace_back(work->doc);
    line->code = QString::fromUtf8(code);
    line->kind = kind;
    line->plan = plan;
    line->real = real;
    line->use_count = perDay;
    return line;
  }

  const Days& Array(CurveArray which) const { return doc.curve_buffers[which]; }

  CPertDoc doc;
  testsupport::PlanBuilder plan{doc};
  CSrcGraph graph{doc.CurveColors()};
};

CurveRun RunTo(int endDay, double plan, double real = 0) {
  return CurveRun{kStart + endDay * kDaySeconds, plan, real};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Distribution over the works

TEST(ResourceCurves, EachDayGetsItsShareOfAWorksLine) {
  struct Case {
    const char* name;
    int kind;
    int perDay;
    double plan;
    int start, finish, duration, total;
    Days perDayPlan;  // index 0 is the largest day value
  };
  const Case cases[] = {
      // Half of day 1 and half of day 2 at 3 a day: whole labourers, 2 and 2.
      {"labour per day", kSrcWorker, 1, 3, 720, 2160, kDay, 2 * kDay, {2, 2, 2}},
      {"equipment per day", kSrcEquipment, 1, 3, 720, 2160, kDay, 2 * kDay, {2, 2, 2}},
      {"material per day", kSrcMaterial, 1, 3, 720, 2160, kDay, 2 * kDay, {1.5, 1.5, 1.5}},
      // A total of 3 over one day's duration is 3 a day, half of it on each day.
      {"material total", kSrcMaterial, 0, 3, 720, 2160, kDay, 2 * kDay, {1.5, 1.5, 1.5}},
      {"labour total", kSrcWorker, 0, 3, 720, 2160, kDay, 2 * kDay, {2, 2, 2}},
      {"whole days", kSrcMaterial, 0, 6, 0, 3 * kDay, 3 * kDay, 4 * kDay, {2, 2, 2, 2, 0}},
      // Ten hours of a day at 4 labourers a day: 1.67, in whole labourers 2.
      {"a project of part of a day", kSrcWorker, 1, 4, 0, 600, 600, 600, {2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CurvePlan p(c.total);
    CurvePlan::Line(p.Work(c.start, c.finish, c.duration), "R01", c.kind, c.plan, c.perDay);
    p.doc.ComputeResourceCurves(p.graph);
    EXPECT_EQ(p.Array(kPlanPerDay), c.perDayPlan);
  }
}

TEST(ResourceCurves, LinesCountThroughTheirSubResourcesAndTheirUnitNamesTheCurve) {
  CurvePlan p(2 * kDay);
  CPertJob* work = p.Work(0, 2 * kDay, 2 * kDay);
  // A composite line counts through its sub-resource of the curve's code; lines of other codes
  // and the cost accounts in front of them do not count.
  CPertSource* composite = CurvePlan::Line(work, "X01", kSrcMaterial, 100, 1);
  CPertSource* sub = composite->sub_srcs.emplace_back();
  sub->code = QStringLiteral("R01");
  sub->kind = kSrcMaterial;
  sub->plan = 4;
  sub->use_count = 0;
  sub->unit = QString::fromUtf8("吨");
  CurvePlan::Line(work, "R02", kSrcMaterial, 7, 1);
  CurvePlan::Line(work, "R01", kSrcMaterial, 1, 1)->unit = QString::fromUtf8("立方米");

  p.doc.ComputeResourceCurves(p.graph);
  EXPECT_EQ(p.Array(kPlanPerDay), (Days{3, 3, 3}));
  EXPECT_EQ(p.graph.unit, QString::fromUtf8("立方米"));  // the last line with a unit

  // The cost accounts take part like every other line.
  p.graph.code = QStringLiteral("T00000000008");
  work->source_count->submat_array[7]->plan = 1;
  work->source_count->submat_array[7]->use_count = 1;
  p.doc.ComputeResourceCurves(p.graph);
  EXPECT_EQ(p.Array(kPlanPerDay), (Days{1, 1, 1}));
}

TEST(ResourceCurves, RestDaysGetNothingWhereTheCalendarApplies) {
  struct Case {
    const char* name;
    int documentCalendar;  // "is_vcation"
    int suspended;         // "vcationin_valid"
    int workFollows;       // "is_valid_vaction"
    Days perDay;           // the work scheduled over days 1-3
    Days early;            // cumulative with the work placed at its earliest times
  };
  // Two working days from minute 0: over the rest day 2 they end with day 3, else with day 2.
  const Case cases[] = {
      {"calendar applies", 1, 0, 1, {1, 1, 0, 1}, {2, 1, 1, 2}},
      {"work ignores rest days", 1, 0, 0, {1, 1, 1, 1}, {2, 1, 2, 2}},
      {"calendar off", 0, 0, 1, {1, 1, 1, 1}, {2, 1, 2, 2}},
      {"calendar suspended", 1, 1, 1, {1, 1, 1, 1}, {2, 1, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CurvePlan p(3 * kDay);
    p.plan.SetRestDays({1});
    p.doc.is_vcation = c.documentCalendar;
    p.doc.vcationin_valid = c.suspended;
    CPertJob* work = p.Work(0, 3 * kDay, 2 * kDay);
    work->is_valid_vaction = c.workFollows;
    CurvePlan::Line(work, "R01", kSrcMaterial, 1, 1);
    p.graph.src_ss_curve = 1;
    p.doc.ComputeResourceCurves(p.graph);
    EXPECT_EQ(p.Array(kPlanPerDay), c.perDay);
    EXPECT_EQ(p.Array(kEarlySum), c.early);
  }
}

TEST(ResourceCurves, SwitchesChooseThePlannedActualAndCumulativeArrays) {
  struct Case {
    const char* name;
    int plan, real, sum;
    Days perDayPlan, perDayReal, sumPlan, sumReal;
  };
  // A work over days 1 and 2 with 2 planned and 3 actual a day.
  const Case cases[] = {
      {"plan", 1, 0, 1, {2, 2, 2}, {0, 0, 0}, {4, 2, 4}, {0, 0, 0}},
      {"actual", 0, 1, 1, {3, 0, 0}, {0, 3, 3}, {0, 0, 0}, {6, 3, 6}},
      {"both", 1, 1, 1, {3, 2, 2}, {0, 3, 3}, {4, 2, 4}, {6, 3, 6}},
      {"no cumulative", 1, 1, 0, {3, 2, 2}, {0, 3, 3}, {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CurvePlan p(2 * kDay);
    CurvePlan::Line(p.Work(0, 2 * kDay, 2 * kDay), "R01", kSrcMaterial, 2, 1, 3);
    p.graph.is_src_plan = c.plan;
    p.graph.is_src_real = c.real;
    p.graph.src_sum_curve = c.sum;
    p.doc.ComputeResourceCurves(p.graph);
    EXPECT_EQ(p.Array(kPlanPerDay), c.perDayPlan);
    EXPECT_EQ(p.Array(kRealPerDay), c.perDayReal);
    EXPECT_EQ(p.Array(kPlanSum), c.sumPlan);
    EXPECT_EQ(p.Array(kRealSum), c.sumReal);
  }
}

TEST(ResourceCurves, StoredRunsFollowTheDaysUpToTheLast) {
  // Per day 2, 2, 5, 5, 1 planned and 0, 0, 0, 1, 1 actual over five days.
  CurvePlan p(5 * kDay);
  p.graph.is_src_real = 1;
  CurvePlan::Line(p.Work(0, 2 * kDay, 2 * kDay), "R01", kSrcMaterial, 2, 1);
  CurvePlan::Line(p.Work(2 * kDay, 4 * kDay, 2 * kDay), "R01", kSrcMaterial, 5, 1);
  CurvePlan::Line(p.Work(3 * kDay, 5 * kDay, 2 * kDay), "R01", kSrcMaterial, 0, 1, 1);
  CurvePlan::Line(p.Work(4 * kDay, 5 * kDay, kDay), "R01", kSrcMaterial, 1, 1);
  p.graph.accounts = {RunTo(99, 9, 9)};  // replaced
  p.doc.ComputeResourceCurves(p.graph);
  ASSERT_EQ(p.Array(kPlanPerDay), (Days{5, 2, 2, 5, 5, 1}));
  // The last day differs from the day before: it keeps a run of its own.
  EXPECT_EQ(p.graph.accounts, (std::vector<CurveRun>{RunTo(2, 2, 0), RunTo(3, 5, 0), RunTo(4, 5, 1),
                                                     RunTo(5, 1, 1)}));

  // Read back as stored values, the runs give the same days.
  p.graph.kind = CSrcGraph::kStoredValuesKind;
  curves::ResourceCurves(p.doc).ComputeCurve(p.graph);
  EXPECT_EQ(p.Array(kPlanPerDay), (Days{5, 2, 2, 5, 5, 1}));
  EXPECT_EQ(p.Array(kRealPerDay), (Days{1, 0, 0, 0, 1, 1}));

  // A user-defined resource hands its days over the same way.
  CDefineSource user(&p.doc);
  user.SetDayCount(5);
  user.define_src_plan = {0, 7, 7, 7, 3};
  user.define_src_real = {0, 1, 1, 1, 1};
  p.graph.SetStoredValuesFromDays(user, p.doc.time_base().gczero_time);
  EXPECT_EQ(p.graph.accounts, (std::vector<CurveRun>{RunTo(3, 7, 1), RunTo(4, 3, 1)}));
  user.define_src_plan = {0, 7, 7, 7, 7};
  p.graph.SetStoredValuesFromDays(user, p.doc.time_base().gczero_time);
  EXPECT_EQ(p.graph.accounts, (std::vector<CurveRun>{RunTo(4, 7, 1)}));
  user.SetDayCount(1);
  p.graph.SetStoredValuesFromDays(user, p.doc.time_base().gczero_time);
  EXPECT_TRUE(p.graph.accounts.empty());
}

TEST(ResourceCurves, StoredValuesCurveSpreadsItsRunsOverTheDays) {
  CurvePlan p(7 * kDay);
  p.graph.kind = CSrcGraph::kStoredValuesKind;
  p.graph.accounts = {RunTo(3, 4, 1), RunTo(5, 2, 0.5)};
  p.graph.src_ss_curve = 1;
  curves::ResourceCurves(p.doc).ComputeCurve(p.graph);
  EXPECT_EQ(p.Array(kPlanPerDay), (Days{4, 4, 4, 4, 2, 2, 0, 0}));
  EXPECT_EQ(p.Array(kRealPerDay), (Days{1, 1, 1, 1, 0.5, 0.5, 0, 0}));
  EXPECT_EQ(p.Array(kPlanSum), (Days{16, 4, 8, 12, 14, 16, 16, 16}));
  EXPECT_EQ(p.Array(kEarlySum), Days(8, 0.0));

  // Only the cumulative value 1 makes cumulative curves of stored values.
  p.graph.src_sum_curve = 2;
  curves::ResourceCurves(p.doc).ComputeCurve(p.graph);
  EXPECT_EQ(p.Array(kPlanSum), Days(8, 0.0));

  // No runs: every array at 0, the S-curves as they were.
  p.graph.accounts.clear();
  p.doc.curve_buffers[kEarlySum] = {5, 5};
  p.doc.curve_buffers[kLateSum] = {6};
  curves::ResourceCurves(p.doc).ComputeCurve(p.graph);
  EXPECT_EQ(p.Array(kPlanPerDay), Days(8, 0.0));
  EXPECT_EQ(p.Array(kRealSum), Days(8, 0.0));
  EXPECT_EQ(p.Array(kEarlySum), (Days{5, 5}));
  EXPECT_EQ(p.Array(kLateSum), (Days{6}));
}

// ---------------------------------------------------------------------------------------------
// Count curves

TEST(ResourceCurves, CountCurvesCountHandoversStartsAndEndsOfPlainAndAssistantWorks) {
  struct Case {
    const char* code;
    Days perDay;
  };
  const Case cases[] = {
      {"T00000000009", {2, 0, 0, 2, 0, 2, 0}},
      {"T00000000010", {2, 0, 0, 2, 0, 0, 0}},
      {"T00000000011", {2, 0, 0, 0, 0, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    CurvePlan p(6 * kDay);
    p.Work(2 * kDay, 5 * kDay, 3 * kDay);                                          // days 3-5
    p.Work(2 * kDay, 5 * kDay, 3 * kDay, static_cast<int>(WorkKind::kAssistant));  // counts
    p.Work(kDay, 4 * kDay, 0, static_cast<int>(WorkKind::kVirtual));               // does not
    p.Work(kDay, 4 * kDay, 3 * kDay, static_cast<int>(WorkKind::kHung));           // does not
    CPertJob* milestone = p.Work(4 * kDay, 4 * kDay, 0, static_cast<int>(WorkKind::kMilestone));
    milestone->ask_start_time = 3 * kDay + 100;
    p.graph.code = QString::fromUtf8(c.code);
    p.graph.is_src_real = 1;
    std::vector<CurveMarker> markers;
    curves::ResourceCurves(p.doc).ComputeCurve(p.graph, &markers);
    EXPECT_EQ(p.graph.unit, QString::fromUtf8(kCountUnitText));
    EXPECT_EQ(p.Array(kPlanPerDay), c.perDay);
    Days copied = c.perDay;
    copied[0] = 0;  // the largest count stands in the planned array only
    EXPECT_EQ(p.Array(kRealPerDay), copied);
    // The milestone stands alone, both ends free: marked at its computed start's day.
    const int index = static_cast<int>(p.doc.tasks.size()) - 1;
    ASSERT_EQ(p.doc.tasks[static_cast<size_t>(index)], milestone);
    EXPECT_EQ(markers, (std::vector<CurveMarker>{{p.doc.DayToX(4), 2, index}}));
  }
}

TEST(ResourceCurves, CountsStayOnTheProjectsDaysAndAFinishAtMidnightClosesTheDayBefore) {
  struct Case {
    const char* name;
    int start, finish;
    Days perDay;  // handovers
  };
  const Case cases[] = {
      {"a finish within the first day", 0, 600, {2, 2, 0, 0}},
      {"a finish at the end of day 2", 0, 2 * kDay, {1, 1, 1, 0}},
      {"a finish within day 3", 2 * kDay + 10, 2 * kDay + 600, {2, 0, 0, 2}},
      {"a start at the project end", 3 * kDay, 4 * kDay, {2, 0, 0, 2}},
      {"a finish at minute 0", 0, 0, {2, 2, 0, 0}},
      {"times far past the end", INT_MAX - 5, INT_MAX, {2, 0, 0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CurvePlan p(3 * kDay);
    p.Work(c.start, c.finish, kDay);
    p.graph.code = QStringLiteral("T00000000009");
    curves::ResourceCurves(p.doc).ComputeCurve(p.graph);
    EXPECT_EQ(p.Array(kPlanPerDay), c.perDay);
  }
}

// ---------------------------------------------------------------------------------------------
// S-curves and the edges of the project

TEST(ResourceCurves, SCurvesPlaceEveryWorkAtItsEarliestAndLatestTimes) {
  // a (2 days) then b (1 day); c (1 day) beside both, with two days of float.
  CurvePlan p(0);
  p.doc.is_vcation = 0;
  CPertJob* a = p.plan.Add(1, 2, 2 * kDay);
  CPertJob* b = p.plan.Add(2, 3, kDay);
  CPertJob* c = p.plan.Add(1, 3, kDay);
  for (CPertJob* work : {a, b, c}) CurvePlan::Line(work, "R01", kSrcMaterial, 1, 1);
  p.doc.ComputeSchedule();
  ASSERT_EQ(p.doc.total_time, 3 * kDay);
  p.graph.src_ss_curve = 1;
  p.doc.ComputeResourceCurves(p.graph);
  EXPECT_EQ(p.Array(kEarlySum), (Days{4, 2, 3, 4}));
  EXPECT_EQ(p.Array(kLateSum), (Days{4, 1, 2, 4}));
  EXPECT_EQ(p.Array(kPlanSum), (Days{4, 2, 3, 4}));  // the computed times are the earliest

  // Without the S-curve switch the S-curve arrays stay as they were.
  p.graph.src_ss_curve = 0;
  p.doc.curve_buffers[kLateSum] = {7};
  p.doc.ComputeResourceCurves(p.graph);
  EXPECT_EQ(p.Array(kLateSum), (Days{7}));
}

TEST(ResourceCurves, DaysOutsideTheProjectLandOnItsFirstAndLastDay) {
  // Indexes beyond the arrays would be caught by the sanitizer build.
  CurvePlan p(2 * kDay);
  // A work that starts at the project end, and one that ends a day after it.
  CurvePlan::Line(p.Work(2 * kDay, 3 * kDay, kDay), "R01", kSrcMaterial, 1, 1);
  CurvePlan::Line(p.Work(kDay, 4 * kDay, 3 * kDay), "R01", kSrcMaterial, 10, 1);
  p.doc.ComputeWorkDistribution(p.graph);
  EXPECT_EQ(p.Array(kPlanPerDay), (Days{31, 0, 31}));
  EXPECT_EQ(p.graph.accounts, (std::vector<CurveRun>{RunTo(1, 0), RunTo(2, 31)}));

  // Curve times before the start and past the end of the project and the day tables.
  std::vector<double> early;
  p.doc.tasks[1]->curve_start_time = -5 * kDay;
  p.doc.tasks[1]->curve_stop_time = 5 * kDay;
  p.doc.tasks[2]->curve_start_time = 0;
  p.doc.tasks[2]->curve_stop_time = INT_MAX;
  p.doc.ComputeDailyAmounts(3, early, p.graph);
  ASSERT_EQ(early.size(), 3u);
  EXPECT_EQ(early[1], 11);
  EXPECT_EQ(early[2], 11 + 4 + 10 * (kDayTableSize - 1));
  EXPECT_EQ(early[0], early[2]);

  // A plan with no days yet computes empty curves.
  p.doc.total_time = 0;
  p.graph.src_ss_curve = 1;
  p.doc.ComputeResourceCurves(p.graph);
  EXPECT_EQ(p.Array(kPlanPerDay), (Days{0}));
  EXPECT_EQ(p.Array(kEarlySum), (Days{0}));
  EXPECT_TRUE(p.graph.accounts.empty());
}

TEST(ResourceCurves, WorksWithoutDurationTakeNoPart) {
  CurvePlan p(2 * kDay);
  p.graph.src_ss_curve = 1;
  // A total over no duration would be divided by zero.
  for (int duration : std::initializer_list<int>{0, -kDay}) {
    CPertJob* work = p.Work(0, kDay, duration);
    CurvePlan::Line(work, "R01", kSrcMaterial, 3, 0);
  }
  CurvePlan::Line(p.Work(0, kDay, kDay), "R01", kSrcMaterial, 3, 0);
  p.doc.ComputeWorkDistribution(p.graph);
  EXPECT_EQ(p.Array(kPlanPerDay), (Days{3, 3, 0}));
  for (CPertJob* work : {p.doc.tasks[1], p.doc.tasks[2], p.doc.tasks[3]}) {
    work->curve_start_time = 0;
    work->curve_stop_time = 2 * kDay;
  }
  std::vector<double> early;
  p.doc.ComputeDailyAmounts(3, early, p.graph);
  EXPECT_EQ(early, (Days{6, 3, 6}));
}

TEST(ResourceCurves, AllCurvesTogetherMatchEachCurveComputedAlone) {
  // Two works with S-curves, a count curve, stored values and one without S-curves, in a plan
  // whose works hold lines of both work codes.
  const auto build = [](CurvePlan& p) {
    p.doc.is_vcation = 0;
    CPertJob* a = p.plan.Add(1, 2, 2 * kDay);
    CPertJob* b = p.plan.Add(2, 3, kDay);
    CPertJob* c = p.plan.Add(1, 3, kDay);
    CPertJob* m = p.plan.Add(3, 4, 0, static_cast<int>(WorkKind::kMilestone));
    (void)m;
    CurvePlan::Line(a, "R01", kSrcWorker, 3, 1);
    CurvePlan::Line(b, "R01", kSrcWorker, 1, 1);
    CurvePlan::Line(c, "C01", kSrcMaterial, 5, 0)->unit = QString::fromUtf8("吨");
    CurvePlan::Line(a, "C01", kSrcMaterial, 2, 1);
    p.doc.ComputeSchedule();
    const auto curve = [&p](const char* code, int kind, int sCurve) {
      CSrcGraph* g = p.doc.src_graphs.emplace_back(p.doc.CurveColors());
      g->code = QString::fromUtf8(code);
      g->kind = kind;
      g->src_ss_curve = sCurve;
      g->is_src_real = 1;
      return g;
    };
    curve("R01", 14, 1);
    curve("T00000000010", 14, 1);
    curve("Z0000001", 13, 1)->accounts = {RunTo(2, 8, 1)};
    curve("C01", 14, 1);
    curve("R01", 14, 0);
  };
  struct Result {
    std::array<Days, 6> arrays;
    QString unit;
    std::vector<CurveRun> runs;
    std::vector<CurveMarker> markers;
  };
  CurvePlan alone(0);
  build(alone);
  std::vector<Result> expected;
  for (CSrcGraph* g : alone.doc.src_graphs) {
    std::vector<CurveMarker> markers;
    curves::ResourceCurves(alone.doc).ComputeCurve(*g, &markers);
    expected.push_back({alone.doc.curve_buffers, g->unit, g->accounts, markers});
  }
  CurvePlan together(0);
  build(together);
  std::vector<Result> got;
  together.doc.ComputeCurves([&](CSrcGraph& g, const std::vector<CurveMarker>& markers) {
    got.push_back({together.doc.curve_buffers, g.unit, g.accounts, markers});
  });
  ASSERT_EQ(got.size(), expected.size());
  for (size_t k = 0; k < got.size(); ++k) {
    SCOPED_TRACE(k);
    for (int a = 0; a < 6; ++a) EXPECT_EQ(got[k].arrays[a], expected[k].arrays[a]) << a;
    EXPECT_EQ(got[k].unit, expected[k].unit);
    EXPECT_EQ(got[k].runs, expected[k].runs);
    EXPECT_EQ(got[k].markers, expected[k].markers);
  }
  EXPECT_EQ(got[0].arrays[kEarlySum], (Days{7, 3, 6, 7}));  // the work curves are not empty
  EXPECT_EQ(got[3].unit, QString::fromUtf8("吨"));
  EXPECT_EQ(got[1].markers.size(), 1u);
}
