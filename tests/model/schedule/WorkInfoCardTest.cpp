// The card over the hovered work: its texts and colours by progress-control mode and progress,
// and the milestones that get a box of their own under the project-end box.
#include <gtest/gtest.h>

#include <array>

#include "common/PlanBuilder.h"
#include "common/TestSupport.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/schedule/WorkInfoCard.h"

namespace {

using testsupport::kDay;
using testsupport::PlanBuilder;

// Stored in real_start_time, real_stop_time or leave_time to mean that value is not recorded; the
// not-started and other-mode cases leave all three unset.
constexpr int kUnset = -1;

// The texts of the card's three columns: start, duration, finish.
using Texts = std::array<const char*, 3>;
constexpr Texts kPlanLabels{"计划开始\n", "计划工期\n", "计划结束\n"};
constexpr Texts kActualLabels{"实际开始\n", "实际工期\n", "实际结束\n"};
constexpr Texts kEmpty{"", "", ""};
// A nullptr column means the test expects that difference hidden (shown false) and checks nothing
// else about it.
constexpr Texts kNotShown{nullptr, nullptr, nullptr};

// One parameterised run of TextsAndColours: the progress-control mode, the work's times, and what
// the second row and the three difference boxes must read.
struct CardCase {
  const char* name;
  int mode;
  // The computed start, finish and duration; the actual start and finish and the time left.
  std::array<int, 3> computed;
  std::array<int, 3> actual;
  // Expected texts of the card's second row (index 1), column by column.
  Texts labels1;
  Texts values1;
  // Difference labels and numbers; nullptr for a column that shows nothing.
  Texts diffLabels;
  // Padded number text; where it is non-zero, its leading spaces are part of the expected string.
  Texts diffNumbers;
  // Compared only for columns whose diffLabels entry is non-null, so the zeros in the hidden cases
  // are never checked.
  std::array<COLORREF, 3> diffColors;
};

// Red marks behind or longer than the baseline, green ahead or shorter, the plain colour no
// difference.
constexpr COLORREF kRed = WorkInfoCard::kBehindColor;
constexpr COLORREF kGreen = WorkInfoCard::kAheadColor;
constexpr COLORREF kPlain = WorkInfoCard::kValueColor;

// Baseline: start on day 0, finish after 5 days (2024-01-01 to 2024-01-05); the status date is
// the start of day 4.
const CardCase kCases[] = {
    {"plan behind the baseline",
     0,
     {1 * kDay, 7 * kDay, 6 * kDay},
     {kUnset, kUnset, kUnset},
     kPlanLabels,
     {"2024-01-02", "6  ", "2024-01-07"},
     {"滞后   天", "延长   天", "滞后   天"},
     {"    1  ", "    1  ", "    2  "},
     {kRed, kRed, kRed}},
    {"a difference below a hundredth of a day is none",
     0,
     {6, 5 * kDay, 5 * kDay},
     {kUnset, kUnset, kUnset},
     kPlanLabels,
     {"2024-01-01", "5  ", "2024-01-05"},
     {"   天", "   天", "   天"},
     {"0  ", "0  ", "0  "},
     {kPlain, kPlain, kPlain}},
    {"started, not finished",
     1,
     {0, 0, 5 * kDay},
     {2 * kDay, kUnset, 3 * kDay},
     {"实际开始\n", "预计工期\n", "预计结束\n"},
     {"2024-01-03", "5  ", "2024-01-07"},
     {"滞后   天", "   天", "滞后   天"},
     {"    2  ", "0  ", "    2  "},
     {kRed, kPlain, kRed}},
    {"finished early",
     1,
     {0, 0, 5 * kDay},
     {0, 3 * kDay + kDay / 2, kUnset},
     kActualLabels,
     {"2024-01-01", "3.5  ", "2024-01-04"},
     {"   天",
      "缩短"
      "       天",
      "提前"
      "       天"},
     {"0  ", "    1.5  ", "    1.5  "},
     {kPlain, kGreen, kGreen}},
    {"not started",
     1,
     {0, 0, 5 * kDay},
     {kUnset, kUnset, kUnset},
     kActualLabels,
     kEmpty,
     kNotShown,
     kNotShown,
     {0, 0, 0}},
    {"another progress mode compares nothing",
     2,
     {0, 0, 5 * kDay},
     {kUnset, kUnset, kUnset},
     kEmpty,
     kEmpty,
     kNotShown,
     kNotShown,
     {0, 0, 0}},
};

class WorkInfoCardTest : public ::testing::TestWithParam<CardCase> {};

TEST_P(WorkInfoCardTest, TextsAndColours) {
  const CardCase& c = GetParam();
  CPertDoc doc;
  doc.is_vcation = 0;  // plain days: no rest days to leave out
  doc.time_base().gczero_time = testsupport::LocalSeconds(2024, 1, 1);
  // A status date is set in every case, even where no case's expected text depends on it.
  doc.current_time = testsupport::LocalSeconds(2024, 1, 5);
  doc.refresh_sel = c.mode;
  // The third computed entry is passed to Add as the work's length before the other times are
  // written over the built work.
  CPertJob* work = PlanBuilder(doc).Add(1, 2, c.computed[2]);
  // The baseline these fields set is what every case compares against, and it yields the first-row
  // texts checked below for modes 0 and 1.
  work->last_plan_start_time = 0;
  work->last_plan_stop_time = 5 * kDay;
  // In the first case a start of 1 day shows as 2024-01-02, one day behind the baseline's 0; a
  // finish of 7 days shows as 2024-01-07, two days behind the baseline's 5, so both are red.
  work->compute_start_time = c.computed[0];
  work->compute_stop_time = c.computed[1];
  work->real_start_time = c.actual[0];
  work->real_stop_time = c.actual[1];
  work->leave_time = c.actual[2];

  WorkInfoCard card;
  // ASSERT rather than EXPECT, so a card that was not filled is never read.
  ASSERT_TRUE(ComputeWorkInfoCard(doc, *work, card));
  // Only modes 0 and 1 fill the first row; mode 0 labels its start as the original plan, mode 1 as
  // the plan.
  if (c.mode <= 1) {
    EXPECT_EQ(card.values[0][0], QStringLiteral("2024-01-01"));
    EXPECT_EQ(card.values[0][1], QStringLiteral("5  "));
    EXPECT_EQ(card.values[0][2], QStringLiteral("2024-01-05"));
    EXPECT_EQ(card.labels[0][0], QString::fromUtf8(c.mode == 0 ? "原计划开始\n" : "计划开始\n"));
  }
  // The unit line is expected in every mode, including the one that compares nothing.
  EXPECT_EQ(card.unit_lines[0], QString::fromUtf8("   天"));
  for (int col = 0; col < 3; ++col) {
    // The case name and column are streamed so a failure points at its table row.
    EXPECT_EQ(card.labels[1][col], QString::fromUtf8(c.labels1[col])) << c.name << col;
    EXPECT_EQ(card.values[1][col], QString::fromUtf8(c.values1[col])) << c.name << col;
    const WorkInfoCard::Difference& d = card.differences[col];
    EXPECT_EQ(d.shown, c.diffLabels[col] != nullptr) << c.name << col;
    // Hidden columns carry no label, number or colour worth checking.
    if (!c.diffLabels[col]) continue;
    EXPECT_EQ(d.label, QString::fromUtf8(c.diffLabels[col])) << c.name << col;
    EXPECT_EQ(d.number, QString::fromUtf8(c.diffNumbers[col])) << c.name << col;
    EXPECT_EQ(d.color, c.diffColors[col]) << c.name << col;
  }
}

// Runs TextsAndColours once for each entry of kCases.
INSTANTIATE_TEST_SUITE_P(Cases, WorkInfoCardTest, ::testing::ValuesIn(kCases));

TEST(WorkInfoCard, OnlyWorksAndMilestonesWithABaselineHaveACard) {
  CPertDoc doc;
  PlanBuilder plan(doc);
  CPertJob* work = plan.Add(1, 2, kDay);
  CPertJob* dummy = plan.Add(2, 3, 0, 1);
  CPertJob* milestone = plan.Add(3, 4, 0, 3);
  dummy->last_plan_start_time = 0;
  milestone->last_plan_start_time = 0;
  WorkInfoCard card;
  EXPECT_FALSE(ComputeWorkInfoCard(doc, *work, card));  // no baseline
  // The dummy has a baseline start yet still gets no card.
  EXPECT_FALSE(ComputeWorkInfoCard(doc, *dummy, card));
  EXPECT_TRUE(ComputeWorkInfoCard(doc, *milestone, card));
}

// Three of the six milestones should be left: done has an actual finish, inner's end node starts
// another work, and unrequested has no requested finish.
TEST(WorkInfoCard, OpenTerminalMilestonesInOrderOfRequestedFinish) {
  CPertDoc doc;
  PlanBuilder plan(doc);
  plan.Add(1, 2, kDay);
  CPertJob* late = plan.Add(2, 3, 0, 3);
  CPertJob* early = plan.Add(2, 4, 0, 3);
  CPertJob* tie = plan.Add(2, 5, 0, 3);
  CPertJob* done = plan.Add(2, 6, 0, 3);
  CPertJob* inner = plan.Add(2, 7, 0, 3);
  plan.Add(7, 8, kDay);  // the inner milestone's end node starts another work
  CPertJob* unrequested = plan.Add(2, 9, 0, 3);
  late->ask_stop_time = 8 * kDay;
  early->ask_stop_time = 5 * kDay;
  // early and tie share a requested finish of 5 days.
  tie->ask_stop_time = 5 * kDay;
  done->ask_stop_time = 1 * kDay;
  done->real_stop_time = 1 * kDay;
  inner->ask_stop_time = 1 * kDay;
  (void)unrequested;
  // Run after every Add so the node links include the work that leaves node 7.
  doc.RebuildNodeLinks();
  EXPECT_EQ(ProjectEndMilestones(doc), (std::vector<int>{3, 4, 2}));
}

}  // namespace
