// The progress commands: the forecast toggle, clearing all front lines, checking the completion
// rates; their questions, undo snapshots and effects.
#include <gtest/gtest.h>

#include <vector>

#include "common/NetworkFixture.h"
#include "common/PlanBuilder.h"
#include "common/TestSupport.h"
#include "model/ModelTexts.h"
#include "model/document/CommandState.h"
#include "model/document/DocView.h"
#include "model/elements/FrontLineRecord.h"
#include "model/elements/PertGroup.h"
#include "model/settings/PertProp.h"
#include "model/undo/UndoSeam.h"

namespace {

// A network view that records its undo snapshots with the state they would save, and redraws.
class SnapshotView : public IDocView, public IUndoSeam {
 public:
  void OnUpdate(long) override { ++updates; }
  void ClearSelection() override {}
  void RemoveFromSelection(CPertWork*) override {}
  void SelectWork(CPertWork*, bool, bool) override {}
  void Push(CPertDoc& doc) override { history_sizes.push_back(doc.progresses.size()); }
  void DiscardLast() override { ++discards; }
  std::vector<size_t> history_sizes;  // the status-date history at each snapshot
  int updates = 0;
  int discards = 0;
};

// Two works in a chain: a running one (2 days planned, 3 more days reported at the status date
// of day 3) and its successor of one day, with progress control on and two status dates.
class ProgressControl : public nettest::Network {
 protected:
  void SetUp() override {
    Network::SetUp();
    running = Add(1, 2, 2 * kDay);
    next = Add(2, 3, kDay);
    ProgressRecord report;
    report.data_source = 1;
    report.feedback_time = 3 * kDay;
    report.real_start_time = 0;
    report.predict_stop_time = 6 * kDay;
    running->InsertProgressRecord(report);
    running->real_start_time = 0;
    running->leave_time = 3 * kDay;
    running->job_status = 2;
    running->last_plan_start_time = 0;
    running->last_plan_stop_time = 2 * kDay;
    doc.current_time = doc.time_base().gczero_time + 3 * 86400;
    doc.last_current_time = doc.time_base().gczero_time + 86400;
    doc.refresh_sel = 1;
    doc.pert_prop->front_line_flag = 1;
    doc.progresses = {{true, kDay, {}}, {true, 3 * kDay, {}}};
    doc.ComputeSchedule();
    doc.AddView(&view);
    doc.SetModifiedFlag(false);
  }
  void TearDown() override { doc.RemoveView(&view); }

  SnapshotView view;
  testsupport::ScriptedPrompt prompt;
  CPertJob* running = nullptr;
  CPertJob* next = nullptr;
};

TEST_F(ProgressControl, ForecastToggleRecomputesAndFlips) {
  // The plan: 2 + 1 days. The forecast: 3 days done + 3 remaining, then one day.
  ASSERT_EQ(next->compute_stop_time, 3 * kDay);
  struct Step {
    int flag, finish;
  };
  const Step steps[] = {{1, 7 * kDay}, {0, 3 * kDay}};
  for (const Step& s : steps) {
    doc.OnToggleForecast();
    EXPECT_EQ(doc.forecast_flag, s.flag);
    EXPECT_EQ(next->compute_stop_time, s.finish);
    EXPECT_EQ(next->estimate_stop_time, 7 * kDay);
    EXPECT_EQ(doc.OnUpdateToggleForecast(), (CommandState{true, s.flag == 1}));
  }
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(view.updates, 2);
  EXPECT_TRUE(view.history_sizes.empty());
  EXPECT_TRUE(prompt.texts.isEmpty());
}

TEST_F(ProgressControl, ForecastToggleIsOfferedOnlyWithProgressControlOn) {
  doc.refresh_sel = 0;
  EXPECT_EQ(doc.OnUpdateToggleForecast(), (CommandState{false, false}));
}

TEST_F(ProgressControl, ClearingWithCancelChangesNothingAndTakesNoSnapshot) {
  doc.forecast_flag = 1;
  prompt.answers = {win::IDCANCEL};
  doc.OnClearFrontLines(&view);
  EXPECT_EQ(prompt.texts, QStringList{QString::fromUtf8(kClearFrontLinesText)});
  EXPECT_EQ(prompt.types, std::vector<unsigned>{win::MB_OKCANCEL});
  EXPECT_TRUE(view.history_sizes.empty());
  EXPECT_EQ(view.updates, 0);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.progresses.size(), 2u);
  EXPECT_EQ(doc.refresh_sel, 1);
  EXPECT_EQ(doc.forecast_flag, 1);
  EXPECT_EQ(doc.pert_prop->front_line_flag, 1);
  EXPECT_EQ(doc.current_time, doc.time_base().gczero_time + 3 * 86400);
  EXPECT_EQ(running->time_history.size(), 1u);
  EXPECT_EQ(running->real_start_time, 0);
  EXPECT_EQ(running->leave_time, 3 * kDay);
  EXPECT_EQ(running->job_status, 2);
}

TEST_F(ProgressControl, ClearingWithOkForgetsTheActualsAndTheHistory) {
  doc.forecast_flag = 1;
  CPertGroup* group = doc.groups.emplace_back(&doc);
  group->members = {running, next};
  doc.UpdateAllGroups();
  ASSERT_EQ(group->real_start_time, 0);

  prompt.answers = {win::IDOK};
  doc.OnClearFrontLines(&view);

  // The snapshot was taken before anything changed.
  EXPECT_EQ(view.history_sizes, std::vector<size_t>{2});
  EXPECT_TRUE(doc.progresses.empty());
  EXPECT_EQ(doc.refresh_sel, 0);
  EXPECT_EQ(doc.forecast_flag, 0);
  EXPECT_EQ(doc.pert_prop->front_line_flag, 0);
  EXPECT_EQ(doc.current_time, doc.time_base().gczero_time);
  EXPECT_EQ(doc.last_current_time, doc.time_base().gczero_time);
  EXPECT_EQ(doc.OnUpdateToggleForecast(), (CommandState{false, false}));
  for (CPertJob* work : {running, next}) {
    EXPECT_TRUE(work->time_history.empty());
    EXPECT_EQ(work->real_start_time, -1);
    EXPECT_EQ(work->real_stop_time, -1);
    EXPECT_EQ(work->leave_time, -1);
    EXPECT_EQ(work->last_plan_start_time, -1);
    EXPECT_EQ(work->last_plan_stop_time, -1);
    EXPECT_EQ(work->job_status, 0);
  }
  EXPECT_EQ(group->real_start_time, -1);
  // Recomputed as planned: 2 + 1 days.
  EXPECT_EQ(next->compute_stop_time, 3 * kDay);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(view.updates, 1);
}

TEST_F(ProgressControl, CompletionRatesAreResetOnlyWhenThePlannerAgrees) {
  struct Case {
    double rate;  // done_rate of the running work
    int answer;
    bool asked, reset;
  };
  const Case cases[] = {
      {-1, win::IDYES, false, false},  // no rate entered: nothing to check
      {40, win::IDNO, true, false},
      {40, win::IDYES, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate * 10 + c.answer);
    running->done_rate = c.rate;
    running->real_start_time = 0;
    running->done_lockrate = 5;
    running->real_done = 12;
    doc.SetModifiedFlag(false);
    view.history_sizes.clear();
    prompt.texts.clear();
    prompt.types.clear();
    prompt.answers = {c.answer};

    doc.OnCheckCompletionRates(&view);

    EXPECT_EQ(prompt.texts.size(), c.asked ? 1 : 0);
    if (c.asked) {
      EXPECT_EQ(prompt.texts.front(), QString::fromUtf8(kFixCompletionRatesText));
      EXPECT_EQ(prompt.types.front(), win::MB_YESNO);
    }
    EXPECT_EQ(view.history_sizes.size(), c.reset ? 1u : 0u);
    EXPECT_EQ(doc.IsModified(), c.reset);
    EXPECT_EQ(running->real_start_time, c.reset ? -1 : 0);
    EXPECT_EQ(running->done_rate, c.reset ? -1 : c.rate);
    EXPECT_EQ(running->done_lockrate, c.reset ? 0 : 5);
    EXPECT_EQ(running->real_done, c.reset ? 0 : 12);
  }
}

// The progress-control state: the control mode, the overdue boxes and plan-change card switches
// and the number of milestones that get an overdue box of their own.
TEST(ProgressControlState, ReportsModeSwitchesAndOverdueMilestones) {
  CPertDoc doc;
  testsupport::PlanBuilder plan(doc);
  plan.Add(1, 2, 2 * kDay);
  CPertJob* open = plan.Add(2, 3, 0, 3);       // ends the plan on its own node
  CPertJob* reported = plan.Add(2, 4, 0, 3);   // ends alone too, until its finish is reported
  CPertJob* continued = plan.Add(2, 5, 0, 3);  // its end node goes on
  plan.Add(5, 6, kDay);
  for (CPertJob* milestone : {open, reported, continued}) milestone->ask_stop_time = 3 * kDay;
  doc.RebuildNodeLinks();

  struct Case {
    int mode, overdue, change;
    bool finishReported;
    const char* json;
  };
  const Case cases[] = {
      {1, 1, 1, false,
       R"({"操作前管控状态":1,"超期提示显示":1,"计划变动显示":1,"超期提示里程碑数量":2})"},
      {0, 0, 1, true,
       R"({"操作前管控状态":0,"超期提示显示":0,"计划变动显示":1,"超期提示里程碑数量":1})"},
      {1, 1, 0, true,
       R"({"操作前管控状态":1,"超期提示显示":1,"计划变动显示":0,"超期提示里程碑数量":1})"},
  };
  for (const Case& c : cases) {
    doc.refresh_sel = c.mode;
    doc.pert_prop->date_gap = c.overdue;
    doc.pert_prop->show_diff = c.change;
    reported->real_stop_time = c.finishReported ? 2 * kDay : -1;
    EXPECT_EQ(doc.BuildControlStateJson(), QByteArray(c.json)) << c.json;
  }
}

}  // namespace
