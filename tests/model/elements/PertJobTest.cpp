/*
 * Tests for the plan work CPertJob: defaults of each constructor, JSON writing and reading in a
 * native and a foreign dialect, predecessor and successor search across virtual and hung works,
 * end-node kinds, progress recomputation, splitting, plan-change records and copies. JobNetwork
 * fixes the plan start and builds works by id, kind, nodes and row through PlanBuilder.
 * JobProgress adds one work with a planned quantity of 200, with helpers to enter one figure and
 * to check any chosen subset of the progress figures. Work times are minutes from the project
 * start while gczero_time and current_time are in seconds, so a status date ten days in is minute
 * 14,400.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "common/JsonTestSupport.h"
#include "common/PlanBuilder.h"
#include "common/TestSupport.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertGroupShow.h"
#include "model/elements/PertJob.h"
#include "model/resources/SourceCount.h"

using testsupport::Keys;
using testsupport::LocalSeconds;
using testsupport::Parse;
using testsupport::ThroughText;

namespace {

std::vector<int> Ints(const JsonValue& array) {
  std::vector<int> values;
  for (const auto& v : array.GetArray()) values.push_back(v.GetInt());
  return values;
}

// A document whose works list is filled by the test: each work is given by id, kind and
// its two nodes, and the node list is grown to hold every node used.
class JobNetwork : public ::testing::Test {
 protected:
  // A fixed local plan start makes status dates derived from gczero_time reproducible between
  // runs.
  void SetUp() override { testsupport::StartPlanAt(doc, LocalSeconds(2024, 3, 1)); }

  CPertJob* Add(int id, int type, int from, int to, int row = 1) {
    CPertJob* work =
        testsupport::PlanBuilder(doc).Place(std::make_unique<CPertJob>(&doc, type), from, to, row);
    work->id = id;
    return work;
  }

  // Joining ids with commas gives a compact string to compare against.
  static QString Ids(const std::vector<CPertWork*>& works) {
    QStringList ids;
    for (const CPertWork* w : works) ids << QString::number(w->id);
    return ids.join(',');
  }

  CPertDoc doc;
};

TEST(PertJob, NewWorkDefaults) {
  CPertDoc doc;
  CPertJob work(&doc);
  EXPECT_EQ(work.job_type, 0);
  EXPECT_EQ(work.name, QString::fromUtf8("工作"));
  EXPECT_EQ(work.forign_name, QStringLiteral("Work"));
  EXPECT_EQ(work.duration, 14400);
  EXPECT_EQ(work.done_rate, -1.0);
  EXPECT_EQ(work.real_done, -1.0);
  EXPECT_EQ(work.done_thisrate, -1.0);
  EXPECT_EQ(work.real_thisdone, -1.0);
  EXPECT_EQ(work.done_lastrate, 0.0);
  EXPECT_EQ(work.plan_thisrate, 0.0);
  for (int t :
       {work.real_start_time, work.real_stop_time, work.ask_start_time, work.ask_stop_time,
        work.compute_start_time, work.compute_stop_time, work.estimate_start_time,
        work.estimate_stop_time, work.plan_start_time, work.plan_stop_time, work.curve_start_time,
        work.curve_stop_time, work.min_needtime, work.standrad_needtime, work.leave_time,
        work.hour_eachday, work.group_id, work.leader_id, work.last_plan_start_time})
    EXPECT_EQ(t, -1);
  EXPECT_EQ(work.gantt_order, 1);  // the project row is in the list
  EXPECT_EQ(work.add_mode, 9);
  EXPECT_EQ(work.ext_enable, 2);
  EXPECT_EQ(work.name_pos, 4);
  EXPECT_EQ(work.is_visible, 1);
  EXPECT_EQ(work.is_valid_vaction, 1);
  EXPECT_EQ(work.pen, (LOGPEN{win::PS_SOLID, POINT{1, 1}, 0x0000FFFF}));
  EXPECT_EQ(work.cr_text, 0x0000FFFFu);
  EXPECT_EQ(work.brush, (LOGBRUSH{win::BS_SOLID, 0, 0xFFFFFFFFu}));
  EXPECT_TRUE(work.font == doc.default_font);
  EXPECT_TRUE(work.bar_type ==
              CBarType(RGB(0, 255, 255), LOGBRUSH{win::BS_HATCHED, RGB(0, 0, 255), 3}));
  // Each work is built with its own resource counter, which points back at the work.
  ASSERT_NE(work.source_count, nullptr);
  EXPECT_EQ(work.source_count->work, &work);
  EXPECT_EQ(work.source_count->code, QStringLiteral("G00000000001"));
  EXPECT_TRUE(work.source_count->submat_array.empty());

  // A plain work made by kind carries the default accounts; other kinds do not.
  CPertJob plain(&doc, 0);
  // Only the constructor that takes a kind fills the default accounts, and only for kind 0. The
  // one-argument constructor leaves them empty, as checked above.
  EXPECT_EQ(plain.source_count->submat_array.size(), 8u);
  CPertJob milestone(&doc, 3);
  EXPECT_EQ(milestone.job_type, 3);
  EXPECT_TRUE(milestone.source_count->submat_array.empty());

  // Made without a document, as a factory would make it, so the project row is not counted and
  // gantt_order is 0.
  CPertJob factory;
  EXPECT_EQ(factory.gantt_order, 0);
  EXPECT_EQ(factory.doc, nullptr);
  // Objects are made by class name, and the name must give a real CPlanChange.
  std::unique_ptr<CObject> made(SerialClasses::Create("CPlanChange"));
  EXPECT_NE(dynamic_cast<CPlanChange*>(made.get()), nullptr);
}

TEST_F(JobNetwork, JobMembersFollowTheWorkObjectAndRoundTrip) {
  CPertJob* a = Add(3, 0, 1, 3);
  Add(5, 0, 2, 3);
  Add(9, 1, 3, 4);  // virtual
  CPertJob* d = Add(7, 0, 4, 5);
  Add(8, 0, 3, 5);
  d->done_rate = 42.5;
  d->plan_thisrate = 1;
  d->done_lastrate = 2;
  d->real_done = 3;
  d->real_lastdone = 4;
  d->done_thisrate = 5;
  d->real_thisdone = 6;
  d->done_lockrate = 7;
  d->real_lockdone = 8;
  d->plan_change.clear();
  d->plan_change.emplace_back(10, 20, 30);
  d->plan_change.emplace_back(-1, 40, 50);
  d->source_count->plan = 250;

  JsonDocument out;
  out.SetObject();
  d->WriteJson(out, 4, out.GetAllocator());
  std::vector<std::string> keys = Keys(out);
  // The 57 keys shared with every work object come first, then the 14 keys only a job writes.
  ASSERT_EQ(keys.size(), 57u + 14u);
  EXPECT_EQ(keys.front(), "position");
  EXPECT_EQ(keys[56], "bar_type");
  EXPECT_EQ(std::vector<std::string>(keys.begin() + 57, keys.end()),
            (std::vector<std::string>{"done_rate", "plan_thisrate", "done_lastrate", "real_done",
                                      "real_lastdone", "done_thisrate", "real_thisdone",
                                      "done_lockrate", "real_lockdone", "draw_order", "front_jobs",
                                      "behind_jobs", "plan_change", "source_count"}));
  // The draw order written is the second argument passed to WriteJson.
  EXPECT_EQ(out["draw_order"].GetInt(), 4);
  // d starts at node 4, which only virtual work 9 (3→4) reaches. Works 3 (1→3) and 5 (2→3) end at
  // node 3, so the list goes through the virtual work to reach them.
  EXPECT_EQ(Ints(out["front_jobs"]), (std::vector<int>{3, 5}));  // through the virtual work
  EXPECT_EQ(Keys(out["plan_change"][0]),
            (std::vector<std::string>{"m_nChangeTime", "m_nPlanStartTime", "m_nPlanStopTime"}));

  JsonDocument aOut;
  aOut.SetObject();
  a->WriteJson(aOut, 1, aOut.GetAllocator());
  // From a's end node 3, work 8 goes on directly and virtual work 9 leads to work 7 at node 4.
  EXPECT_EQ(Ints(aOut["behind_jobs"]), (std::vector<int>{7, 8}));

  CPertJob back(&doc, 0);
  // Passing through text checks that the read does not depend on values kept only in memory.
  back.ReadJson(ThroughText(out), 1);
  EXPECT_EQ(back.done_rate, 42.5);
  EXPECT_EQ(back.plan_thisrate, 1);
  EXPECT_EQ(back.done_lastrate, 2);
  EXPECT_EQ(back.real_done, 3);
  EXPECT_EQ(back.real_lastdone, 4);
  EXPECT_EQ(back.done_thisrate, 5);
  EXPECT_EQ(back.real_thisdone, 6);
  EXPECT_EQ(back.done_lockrate, 7);
  EXPECT_EQ(back.real_lockdone, 8);
  ASSERT_EQ(back.plan_change.size(), 2u);
  EXPECT_EQ(*back.plan_change[0], CPlanChange(10, 20, 30));
  EXPECT_EQ(*back.plan_change[1], CPlanChange(-1, 40, 50));
  EXPECT_EQ(back.source_count->plan, 250);
  // After reading, the counter points at the work that read it, not at d.
  EXPECT_EQ(back.source_count->work, &back);
  // The id comes from the JSON, not from the constructor.
  EXPECT_EQ(back.id, 7);
}

TEST_F(JobNetwork, NativeObjectWithoutProgressKeysZeroesTheFigures) {
  CPertJob work(&doc);
  // Read in the native dialect without progress keys, so each figure becomes 0 rather than the
  // constructor's -1.
  work.ReadJson(Parse(R"({"pert_predot":1,"pert_postdot":2})"), 1);
  for (double figure :
       {work.done_rate, work.plan_thisrate, work.done_lastrate, work.real_done, work.real_lastdone,
        work.done_thisrate, work.real_thisdone, work.done_lockrate, work.real_lockdone})
    EXPECT_EQ(figure, 0.0);
}

TEST_F(JobNetwork, ForeignStartConstraintBecomesTheRequestedStart) {
  const std::int64_t date = doc.time_base().gczero_time + 3 * 86400;
  struct Case {
    const char* type;
    int expected;
  };
  // Only an integer constraint type of 4 sets the requested start, which lies three days after the
  // plan start (3·kDay minutes). A float, a string or another type leaves it at -1.
  for (const Case& c : {Case{"4", 3 * kDay}, Case{"4.0", -1}, Case{"\"4\"", -1}, Case{"2", -1}}) {
    const std::string text =
        std::string(R"({"pert_predot":1,"pert_postdot":2,"constraint_type":)") + c.type +
        R"(,"constraint_date":)" + std::to_string(date) + "}";
    CPertJob work(&doc);
    work.ReadJson(Parse(text), 0);
    EXPECT_EQ(work.ask_start_time, c.expected) << c.type;
    EXPECT_EQ(work.done_rate, -1.0) << "the foreign dialect reads no progress";
  }
}

TEST_F(JobNetwork, LinkedIdsCrossVirtualAndHungWorks) {
  CPertJob* only = Add(1, 0, 1, 2);
  QString before, after;
  only->GetLinkedIds(before, after, 2);
  // With no neighbours each list is a single space.
  EXPECT_EQ(before, QStringLiteral(" "));
  EXPECT_EQ(after, QStringLiteral(" "));

  Add(3, 0, 2, 3);
  Add(5, 0, 1, 3);
  // A hung work (kind 5) is crossed like a virtual one. That is how work 7 at node 4 finds 3 and
  // 5, which end at node 3.
  Add(6, 5, 3, 4);  // hung
  CPertJob* last = Add(7, 0, 4, 5);
  last->GetLinkedIds(before, after, 0);
  EXPECT_EQ(before, QStringLiteral(" 3,5"));
  EXPECT_EQ(after, QStringLiteral(" "));
  only->GetLinkedIds(before, after, 1);
  EXPECT_EQ(before, QStringLiteral(" "));
  // The lists begin with a space, and the third argument decides which of the two is filled in
  // each call.
  EXPECT_EQ(after, QStringLiteral(" 3"));

  WorkExportRecord record;
  last->ExportRecord(record);
  EXPECT_EQ(record.front_jobs, QStringLiteral(" 3,5"));
  EXPECT_EQ(record.behind_jobs, QStringLiteral(" "));
}

TEST_F(JobNetwork, LoopOfVirtualWorksEndsTheSearch) {
  Add(1, 0, 1, 2);
  // A self-loop and a two-work virtual cycle must not make the search run forever. Each virtual
  // work leads only back to nodes 2 and 3.
  Add(2, 1, 2, 2);  // a virtual work from a node to itself
  Add(3, 1, 3, 2);
  Add(4, 1, 2, 3);  // and a loop of two virtual works
  CPertJob* after = Add(5, 0, 2, 4);
  EXPECT_EQ(Ids(after->FindPredecessors()), QStringLiteral("1"));
  // tasks[1] is work 1; index 0 holds the project row.
  EXPECT_EQ(Ids(doc.tasks[1]->FindSuccessors()), QStringLiteral("5"));
}

TEST_F(JobNetwork, EndNodeKindTellsWhichEndIsFree) {
  CPertJob* first = Add(1, 3, 1, 2);
  // A lone work and a work with both ends taken both give 2. HasFreeEnd below is what tells them
  // apart.
  EXPECT_EQ(first->GetEndNodeKind(), 2);  // alone: both ends free
  CPertJob* middle = Add(2, 0, 2, 3);
  CPertJob* last = Add(3, 3, 3, 4);
  EXPECT_EQ(first->GetEndNodeKind(), 0);
  EXPECT_EQ(middle->GetEndNodeKind(), 2);  // neither
  EXPECT_EQ(last->GetEndNodeKind(), 1);
  EXPECT_TRUE(first->HasFreeEnd());
  EXPECT_FALSE(middle->HasFreeEnd());
}

// ---- progress ----

class JobProgress : public JobNetwork {
 protected:
  void SetUp() override {
    JobNetwork::SetUp();
    // With 200 planned, each per cent is 2 units of quantity.
    work = Add(1, 0, 1, 2);
    work->source_count->plan = 200;
  }
  // The status date lies before the project start, so the actual times change nothing.
  void StatusBeforeStart() { doc.current_time = doc.time_base().gczero_time - 86400; }
  // Types `value` into one progress figure and recomputes for that kind of input.
  void Enter(double CPertWork::*figure, double value, int kind) {
    // Sets the figure before recomputing, since RecalcProgress reads the value already stored in
    // the work.
    work->*figure = value;
    work->RecalcProgress(kind);
  }
  // The progress figures expected after a recomputation; only those given are checked.
  struct Figures {
    // An empty optional means the figure is not checked.
    std::optional<double> done_rate = std::nullopt;
    std::optional<double> done_thisrate = std::nullopt;
    std::optional<double> done_lastrate = std::nullopt;
    std::optional<double> real_done = std::nullopt;
    std::optional<double> real_thisdone = std::nullopt;
  };
  void ExpectFigures(const Figures& f) const {
    const auto check = [](const char* name, double actual, std::optional<double> expected) {
      if (expected) {
        EXPECT_EQ(actual, *expected) << name;
      }
    };
    check("done_rate", work->done_rate, f.done_rate);
    check("done_thisrate", work->done_thisrate, f.done_thisrate);
    check("done_lastrate", work->done_lastrate, f.done_lastrate);
    check("real_done", work->real_done, f.real_done);
    check("real_thisdone", work->real_thisdone, f.real_thisdone);
  }
  CPertJob* work = nullptr;
};

TEST_F(JobProgress, FinishedWorkIsCompleteWhateverTheKind) {
  for (int kind = 0; kind <= 4; ++kind) {
    work->real_start_time = 0;
    work->real_stop_time = 2880;
    work->done_lastrate = 10;
    work->done_thisrate = 30;
    work->real_done = 50;
    work->real_lastdone = 20;
    work->real_thisdone = 10;
    EXPECT_TRUE(work->RecalcProgress(kind));
    // Both actual times are set, so the work counts as finished and each input kind from 0 to 4
    // gives 100.
    EXPECT_EQ(work->done_rate, 100.0) << kind;
  }
}

TEST_F(JobProgress, PerCentCompleteFromTheActualTimes) {
  doc.current_time = doc.time_base().gczero_time + 10 * 86400;  // status date: minute 14,400
  struct Case {
    int start;
    int remaining;
    double before;
    double expected;
  };
  // Elapsed time is the status minute minus the start, and the per cent is elapsed / (elapsed +
  // remaining). For {0, 14400}: 14400/28800 = 50. For {0, -7200}: 14400/7200 = 200, clamped to
  // 100. For {14399, -1}: 1 + (−1) = 0, so the value is unchanged. For {20000, 14400}: elapsed
  // −5600, clamped to 0.
  const Case cases[] = {
      {-1, -1, 50, -1},       // not started
      {0, 14400, 0, 50},      // half of the time behind it
      {0, -7200, 0, 100},     // beyond complete: clamped
      {14399, -1, 33, 33},    // denominator 0: unchanged
      {20000, 14400, 10, 0},  // started after the status date: clamped
  };
  for (const Case& c : cases) {
    work->real_start_time = c.start;
    work->real_stop_time = -1;
    work->leave_time = c.remaining;
    work->done_rate = c.before;
    work->RecalcProgress(9);  // no input kind: only the actual times
    EXPECT_DOUBLE_EQ(work->done_rate, c.expected) << c.start << " " << c.remaining;
  }
  doc.current_time = doc.time_base().gczero_time;  // status date at the project start: unchanged
  work->real_start_time = 0;
  work->done_rate = 12;
  work->RecalcProgress(9);
  EXPECT_EQ(work->done_rate, 12);
}

TEST_F(JobProgress, PerCentEntered) {
  doc.current_time = doc.time_base().gczero_time + 10 * 86400;
  work->real_start_time = 0;
  work->leave_time = 14400;  // 50 % from the times
  work->done_lastrate = 20;
  work->RecalcProgress(0);
  // 50 from the times. This period is 50 − 20 = 30. The quantities are 50 % and 30 % of 200,
  // giving 100 and 60.
  ExpectFigures({.done_rate = 50, .done_thisrate = 30, .real_done = 100, .real_thisdone = 60});

  StatusBeforeStart();
  work->done_lastrate = -5;              // raised to 0 and stored
  Enter(&CPertWork::done_rate, 150, 0);  // above 100: replaced by the last per cent
  // With the status before the start, the times change nothing, so only the entered rules act. The
  // last per cent rises from −5 to 0, and 150 falls back to that 0.
  ExpectFigures({.done_rate = 0, .done_thisrate = 0, .done_lastrate = 0});
}

TEST_F(JobProgress, PerCentThisPeriodEntered) {
  work->done_lastrate = 80;
  Enter(&CPertWork::done_thisrate, 30, 1);
  // 80 + 30 passes 100, so this period's figure is dropped to 0 and the total stays at the last 80
  // (160 units).
  ExpectFigures({.done_rate = 80, .done_thisrate = 0, .real_done = 160, .real_thisdone = 0});
  Enter(&CPertWork::done_thisrate, 15, 1);
  // 80 + 15 = 95, which is 30 units of 200 this period.
  ExpectFigures({.done_rate = 95, .real_thisdone = 30});
}

TEST_F(JobProgress, QuantityEntered) {
  StatusBeforeStart();
  work->real_start_time = 0;
  work->real_lastdone = 50;
  Enter(&CPertWork::real_done, 150, 2);
  // 150 of 200 is 75 %. Less the last 50 units, 100 units were done this period, which is 50 %.
  ExpectFigures({.done_rate = 75, .done_thisrate = 50, .real_thisdone = 100});
  Enter(&CPertWork::real_done, 250, 2);  // more than planned: back to the last quantity
  ExpectFigures({.done_rate = 25, .real_done = 50, .real_thisdone = 0});
  Enter(&CPertWork::real_thisdone, 180, 3);  // this period beyond the plan: dropped
  // 50 + 180 = 230 is above the plan of 200, so the entry is dropped and the figures stay as
  // before.
  ExpectFigures({.done_rate = 25, .real_done = 50, .real_thisdone = 0});
  Enter(&CPertWork::real_thisdone, 30, 3);
  // 50 + 30 = 80 units is 40 %, of which 30 units (15 %) fall in this period.
  ExpectFigures({.done_rate = 40, .done_thisrate = 15, .real_done = 80});
}

TEST_F(JobProgress, QuantityWithoutPlannedQuantityLeavesThePerCentValues) {
  StatusBeforeStart();
  work->real_start_time = 0;
  for (int kind : {2, 3}) {
    work->source_count->plan = -5;
    work->done_rate = 40;
    work->done_thisrate = 15;
    work->real_done = 70;
    work->RecalcProgress(kind);
    // A planned quantity of 0 or below cannot turn quantities into per cents. The per cents are
    // left alone and the plan is raised to 0.
    EXPECT_EQ(work->done_rate, 40) << kind;
    EXPECT_EQ(work->done_thisrate, 15) << kind;
    EXPECT_EQ(work->source_count->plan, 0) << kind;
  }
}

// ---- split ----

TEST_F(JobNetwork, SplitMakesTwoConsecutiveWorksInOneGroup) {
  struct Case {
    bool restDay;
    int first;
    int second;
  };
  // A 10-day work starting on day 1 is split at day 5. With no rest day the parts are 4 and 6
  // days. With day 3 a rest day the first part holds only 3 working days and the second takes 7,
  // so the total stays 10.
  for (const Case& c : {Case{false, 4 * kDay, 6 * kDay}, Case{true, 3 * kDay, 7 * kDay}}) {
    // The display group lets go of the works of the case before, which go now: a new work may
    // take the place in memory of one it still listed.
    doc.group_shows[0]->RemoveAllWorks();
    // Keeps only the project row and drops the works of the case before.
    doc.tasks.resize(1);
    std::fill(doc.time_base().rest_before.begin(), doc.time_base().rest_before.end(), 0);
    if (c.restDay)  // day 3 is a rest day
      std::fill(doc.time_base().rest_before.begin() + 4, doc.time_base().rest_before.end(), 1);
    doc.groups.clear();

    CPertJob* work = Add(4, 0, 1, 2, 2);
    CPertJob* next = Add(6, 0, 2, 3, 2);
    work->duration = 10 * kDay;
    work->compute_start_time = kDay;
    work->group_show = doc.group_shows[0];
    const size_t nodes = doc.dots.size();

    EXPECT_TRUE(doc.SplitAt(*work, 5 * kDay));
    ASSERT_EQ(doc.tasks.size(), 4u);
    CPertJob* added = doc.tasks[3];
    EXPECT_EQ(work->duration, c.first);
    EXPECT_EQ(added->duration, c.second);
    // The largest id so far is 6, so the new part gets 7 and the document's largest id follows it.
    EXPECT_EQ(added->id, 7);
    EXPECT_EQ(doc.max_workid, 7);
    EXPECT_EQ(added->job_type, 0);
    EXPECT_EQ(added->add_mode, 4);
    EXPECT_EQ(added->pert_row, work->pert_row);  // on the split work's row
    EXPECT_EQ(doc.dots.size(), nodes + 1);
    EXPECT_EQ(work->pert_postdot, 2);
    EXPECT_EQ(added->pert_predot, 2);
    EXPECT_EQ(added->pert_postdot, 3);
    // One new node is inserted after node 2. The new part takes 2→3 and the following work's start
    // moves to 3.
    EXPECT_EQ(next->pert_predot, 3);
    ASSERT_EQ(doc.groups.size(), 1u);
    CPertGroup* group = doc.groups.front();
    EXPECT_EQ(work->group, group);
    EXPECT_EQ(added->group, group);
    EXPECT_EQ(group->members.size(), 2u);
    // The group spans both parts, 10 days in all, whatever the split.
    EXPECT_EQ(group->duration, 10 * kDay);
    EXPECT_EQ(added->group_show, doc.group_shows[0]);
    const auto& shown = doc.group_shows[0]->works;
    // The new part is also shown in the display group of the work it came from.
    EXPECT_NE(std::find(shown.begin(), shown.end(), added), shown.end());
  }
}

TEST_F(JobNetwork, SplitOfAGroupedWorkJoinsItsGroup) {
  CPertJob* first = Add(1, 0, 1, 2);
  CPertJob* second = Add(2, 0, 2, 3);
  doc.MakeGroup(second, first);
  ASSERT_EQ(doc.groups.size(), 1u);
  second->compute_start_time = 0;
  doc.SplitAt(*second, kDay);
  ASSERT_EQ(doc.groups.size(), 1u);
  EXPECT_EQ(doc.groups.front()->members.size(), 3u);
  // Splitting the last member puts the new part at the end of the same group, so no second group
  // is made.
  EXPECT_EQ(doc.groups.front()->last_member, doc.tasks.back());
}

TEST_F(JobNetwork, SplitRefusesAWorkOutsideTheNetwork) {
  CPertJob* work = Add(1, 0, 1, 2);
  work->compute_start_time = 0;
  struct Case {
    int end_node;
    bool listed;
  };
  // A damaged end node (beyond the node list, or the largest number) and a work that is not in
  // the works list leave no place for the second part.
  for (const Case& c : {Case{INT_MAX, true}, Case{50, true}, Case{2, false}}) {
    work->pert_postdot = c.end_node;
    std::unique_ptr<CPertJob> outside;
    // Takes the work out of the works list, keeping it alive so it can be put back at the end of
    // the loop.
    if (!c.listed) outside = doc.tasks.Release(doc.tasks.size() - 1);
    const size_t works = doc.tasks.size();
    const size_t nodes = doc.dots.size();
    EXPECT_FALSE(doc.SplitAt(*work, kDay)) << c.end_node;
    // 14400 is the constructor's default, so the refused split left the duration untouched.
    EXPECT_EQ(work->duration, 14400);
    EXPECT_EQ(doc.tasks.size(), works);
    EXPECT_EQ(doc.dots.size(), nodes);
    EXPECT_TRUE(doc.groups.empty());
    if (!c.listed) doc.tasks.push_back(std::move(outside));
  }
}

TEST_F(JobNetwork, PlanChangesRecordTheComputedTimesOncePerStatusDate) {
  CPertJob* work = Add(1, 0, 1, 2);
  work->compute_start_time = 0;
  work->compute_stop_time = 3 * kDay;
  // One day after the start, the status date is minute 1,440 = kDay. Each record holds the change
  // minute and the computed start and stop.
  doc.current_time = doc.time_base().gczero_time + 86400;  // status date: minute 1,440
  work->RecordPlanChange();
  work->RecordPlanChange();  // same times: nothing
  ASSERT_EQ(work->plan_change.size(), 1u);
  EXPECT_EQ(*work->plan_change[0], CPlanChange(kDay, 0, 3 * kDay));

  work->compute_stop_time = 4 * kDay;  // same status date: overwritten
  work->RecordPlanChange();
  ASSERT_EQ(work->plan_change.size(), 1u);
  EXPECT_EQ(*work->plan_change[0], CPlanChange(kDay, 0, 4 * kDay));

  doc.current_time += 86400;
  work->compute_start_time = kDay;
  work->RecordPlanChange();
  ASSERT_EQ(work->plan_change.size(), 2u);
  // A new status date adds a record instead of overwriting the last one.
  EXPECT_EQ(*work->plan_change[1], CPlanChange(2 * kDay, kDay, 4 * kDay));

  // The status date now lies before the last record, so RecordPlanChange leaves the list alone.
  doc.current_time -= 2 * 86400;  // a later record exists: nothing
  work->compute_start_time = 5;
  work->RecordPlanChange();
  EXPECT_EQ(work->plan_change.size(), 2u);

  EXPECT_TRUE(work->RestorePlanChange(2));
  EXPECT_EQ(work->plan_start_time, 0);
  EXPECT_EQ(work->plan_stop_time, 4 * kDay);
  // The restored plan times are those of the first record, 0 and 4·kDay, and the duration is their
  // difference.
  EXPECT_EQ(work->duration, 4 * kDay);
  EXPECT_FALSE(work->RestorePlanChange(3));
  // 3 and 0 are refused and return false.
  EXPECT_FALSE(work->RestorePlanChange(0));
}

// ---- copies ----

// What every copy of `source` into `doc` shows: the document, kind and place; no group and no
// bar style of its own; a resource counter and plan changes of its own with the same values.
void ExpectOwnCopy(const CPertJob& copy, const CPertJob& source, const CPertDoc& doc) {
  EXPECT_EQ(copy.doc, &doc);
  EXPECT_EQ(copy.job_type, 4);
  EXPECT_EQ(copy.position, source.position);
  EXPECT_EQ(copy.group_id, -1);  // not copied
  EXPECT_TRUE(copy.bar_type == CBarType());
  // The copy gets a counter of its own that points back at the copy. Sharing the source's counter
  // would leave it pointing at the source.
  ASSERT_NE(copy.source_count.get(), source.source_count.get());
  EXPECT_EQ(copy.source_count->plan, 33);
  EXPECT_EQ(copy.source_count->work, &copy);
  ASSERT_EQ(copy.plan_change.size(), 1u);
  // Plan changes are copied into new objects with equal values.
  EXPECT_NE(copy.plan_change[0], source.plan_change[0]);
  EXPECT_EQ(*copy.plan_change[0], CPlanChange(1, 2, 3));
}

TEST_F(JobNetwork, CopiesTakeTheirOwnCounterAndPlanChanges) {
  CPertJob* source = Add(12, 4, 3, 4, 5);
  source->position = RECT{1, 2, 3, 4};
  source->name = QStringLiteral("source");
  source->group_id = 8;
  source->leader_id = 9;
  source->job_status = 2;
  source->bar_type.color = 1;
  source->last_plan_start_time = 70;
  source->time_history.push_back(ProgressRecord{});
  source->source_count->plan = 33;
  source->plan_change.emplace_back(1, 2, 3);

  CPertDoc other;
  // The copy constructor into another document resets the leader, status, last plan start and
  // history, but keeps the name and the row.
  CPertJob copy(&other, *source);
  ExpectOwnCopy(copy, *source, other);
  EXPECT_EQ(copy.name, QStringLiteral("source"));
  EXPECT_EQ(copy.pert_row, 5);
  EXPECT_EQ(copy.leader_id, -1);
  EXPECT_EQ(copy.job_status, 0);
  EXPECT_EQ(copy.last_plan_start_time, -1);
  EXPECT_TRUE(copy.time_history.empty());

  CPertJob assigned(&other);
  // CopyFrom keeps the leader, status and history. Group id, bar style, counter and plan changes
  // are handled as in the constructor.
  assigned.CopyFrom(*source);
  ExpectOwnCopy(assigned, *source, other);
  EXPECT_EQ(assigned.leader_id, 9);  // copied by the work part
  EXPECT_EQ(assigned.job_status, 2);
  EXPECT_EQ(assigned.time_history.size(), 1u);
}

}  // namespace
