#include <gtest/gtest.h>

#include <QObject>
#include <vector>

#include "base/DayLength.h"
#include "common/LayoutTestSupport.h"
#include "common/TestSupport.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/elements/ProgressRecord.h"
#include "model/gantt/GanttState.h"
#include "model/gantt/GanttTable.h"

using gantt::GanttTable;
using gantt::Outcome;
using gantt::TableCommand;
using layouttest::PlanDoc;

namespace {

// A plan of `count` works one a row, each a day after the one before, listed in the bar form.
struct GanttPlan {
  explicit GanttPlan(int count, bool networkLayout = false) {
    for (int k = 1; k <= count; ++k) p.Add(k, k + 1, 1, k)->name = QString::number(k);
    p.ComputeAndLayout();
    p.doc.pert_prop->pert_mode = 6;
    p.doc.pert_prop->is_network_view = networkLayout ? 1 : 0;
    p.doc.NormalizeGanttOrder();
    p.doc.ComputeBarVisibility();
    p.doc.BuildBarRowList();
  }
  gantt::GanttState& s() { return p.doc.Gantt(); }
  GanttTable table() { return GanttTable(p.doc); }
  // The names of the listed works, in row order.
  std::vector<QString> RowNames() {
    std::vector<QString> names;
    for (int r = 1; r <= p.doc.GetBarRowCount(); ++r) names.push_back(p.doc.GetBarRowJob(r)->name);
    return names;
  }
  CPertJob* Named(const QString& name) {
    for (size_t i = 1; i < p.doc.tasks.size(); ++i)
      if (p.doc.tasks[i]->name == name) return p.doc.tasks[i];
    return nullptr;
  }

  testsupport::ScriptedPrompt prompt;
  PlanDoc p;
};

std::vector<QString> GanttNames(std::initializer_list<const char*> names) {
  std::vector<QString> out;
  for (const char* n : names) out.push_back(QString::fromUtf8(n));
  return out;
}

}  // namespace

// Moving through 25 rows on pages of 10: the pages, the last record (a page that ends on the last
// row), the beep at the first record, and the notices to the row views.
TEST(GanttTable, NavigationOnTwentyFiveRowsTenAPage) {
  GanttPlan g(25);
  g.s().rows_per_page = 10;
  std::vector<int> notices;
  QObject::connect(&g.p.doc, &CPertDoc::rowChanged, [&notices](int row, bool index, bool bar) {
    if (index && bar) notices.push_back(row);
  });
  const auto at = [&g] { return std::pair(g.s().first_row, g.s().row_offset); };
  struct Step {
    TableCommand command;
    Outcome outcome;
    std::pair<int, int> after;  // first visible row, offset
    int notice;                 // the row of the notice, -1 none
  };
  const Step steps[] = {
      {TableCommand::kPreviousRecord, Outcome::kBeep, {1, 0}, -1},
      {TableCommand::kNextPage, Outcome::kDone, {11, 0}, 0xFFFF},
      {TableCommand::kNextRecord, Outcome::kDone, {11, 1}, 0},
      {TableCommand::kPreviousRecord, Outcome::kDone, {11, 0}, 0},
      {TableCommand::kPreviousRecord, Outcome::kDone, {10, 0}, 0xFFFF},
      {TableCommand::kPreviousPage, Outcome::kDone, {1, 0}, 0xFFFF},
      {TableCommand::kPreviousPage, Outcome::kBeep, {1, 0}, -1},
      {TableCommand::kLastRecord, Outcome::kDone, {20, 5}, 0xFFFF},
      {TableCommand::kNextRecord, Outcome::kBeep, {20, 5}, -1},
      {TableCommand::kNextPage, Outcome::kBeep, {20, 5}, -1},
      {TableCommand::kFirstRecord, Outcome::kDone, {1, 0}, 0xFFFF},
  };
  for (const Step& step : steps) {
    notices.clear();
    EXPECT_EQ(g.table().Run(step.command), step.outcome);
    EXPECT_EQ(at(), step.after);
    if (step.notice < 0)
      EXPECT_TRUE(notices.empty());
    else
      EXPECT_EQ(notices, std::vector<int>{step.notice});
  }
  // Ten rows down from row 1 with the offset at the page's end: the page scrolls by one row.
  g.s().row_offset = 9;
  EXPECT_EQ(g.table().NextRecord(), Outcome::kDone);
  EXPECT_EQ(at(), std::pair(2, 9));
  int position = 0;
  int index = 0;
  g.p.doc.GetCurrentRowIndex(position, index);
  EXPECT_EQ(position, 11);
  EXPECT_EQ(g.p.doc.GetCurrentRowWork()->name, "11");
}

// The last record of a plan with fewer rows than a page: the list starts the page and the
// offset reaches the last row (never the count at position 0).
TEST(GanttTable, LastRecordOfAShortPlan) {
  GanttPlan g(4);
  g.s().rows_per_page = 10;
  EXPECT_EQ(g.table().LastRecord(), Outcome::kDone);
  EXPECT_EQ(g.s().first_row, 1);
  EXPECT_EQ(g.s().row_offset, 3);
  EXPECT_EQ(g.p.doc.GetCurrentRowWork()->name, "4");
  // Without a page of the index view the records cannot move.
  g.s().rows_per_page = 0;
  EXPECT_EQ(g.table().LastRecord(), Outcome::kBeep);
  EXPECT_FALSE(g.table().State(TableCommand::kLastRecord).enabled);
}

// The pages of the bar chart in the network layout: the current work follows the page's first
// row; with "show_pagesel" the page stays.
TEST(GanttTable, ChartPagesInTheNetworkLayout) {
  GanttPlan g(25, true);
  g.p.doc.pert_prop->show_pagesel = 0;
  g.p.doc.pert_prop->row_perpage = 10;
  EXPECT_EQ(g.table().NextPage(), Outcome::kDone);
  EXPECT_EQ(g.s().page, 2);
  EXPECT_EQ(g.p.doc.CurrentWork()->name, "11");
  EXPECT_EQ(g.table().NextPage(), Outcome::kDone);
  EXPECT_EQ(g.table().NextPage(), Outcome::kNothing);
  EXPECT_EQ(g.s().page, 3);
  EXPECT_EQ(g.table().PreviousPage(), Outcome::kDone);
  EXPECT_EQ(g.s().page, 2);
  EXPECT_EQ(g.p.doc.CurrentWork()->name, "11");
  // Rows per printed page of 0 take the default (30): one page.
  g.p.doc.pert_prop->row_perpage = 0;
  g.s().page = 1;
  EXPECT_EQ(g.table().NextPage(), Outcome::kNothing);
  g.p.doc.pert_prop->show_pagesel = 1;
  EXPECT_EQ(g.table().NextPage(), Outcome::kDone);
  EXPECT_EQ(g.s().page, 1);
  EXPECT_EQ(g.s().action, 0);  // 0 again after every command
}

// A finished work copied and pasted in the Gantt table: the pasted work is a new work, not yet
// begun, and the original keeps its progress.
TEST(GanttTable, PastedCopyOfAFinishedWorkIsNotBegun) {
  GanttPlan g(3, true);
  CPertJob* done = g.Named("2");
  ProgressRecord report;
  report.feedback_time = 3 * 1440;
  report.real_start_time = done->compute_start_time;
  report.real_stop_time = done->compute_stop_time;
  g.p.doc.current_time = g.p.doc.time_base().gczero_time + 3 * 86400;
  done->InsertProgressRecord(report);
  done->RefreshActuals();
  done->job_status = 1;
  done->done_rate = 100;
  g.p.doc.ComputeSchedule();
  ASSERT_EQ(done->GetProgressState(), 2);
  g.s().current_work = done;
  ASSERT_EQ(g.table().Copy(), Outcome::kDone);
  ASSERT_EQ(g.table().Paste(), Outcome::kDone);
  std::vector<CPertJob*> copies;
  for (size_t i = 1; i < g.p.doc.tasks.size(); ++i)
    if (g.p.doc.tasks[i] != done && g.p.doc.tasks[i]->name.startsWith("2"))
      copies.push_back(g.p.doc.tasks[i]);
  ASSERT_EQ(copies.size(), 1u);
  const CPertJob* pasted = copies.front();
  EXPECT_TRUE(pasted->time_history.empty());
  EXPECT_EQ(pasted->job_status, 0);
  EXPECT_EQ(pasted->real_start_time, -1);
  EXPECT_EQ(pasted->real_stop_time, -1);
  EXPECT_EQ(pasted->done_rate, -1.0);
  EXPECT_EQ(pasted->GetProgressState(), 0);
  EXPECT_EQ(done->GetProgressState(), 2);
  EXPECT_EQ(done->done_rate, 100.0);
}

// Insert, delete, copy, paste and the sorts on the works and their Gantt orders.
TEST(GanttTable, RecordCommandsOnWorksAndOrders) {
  GanttPlan g(4, true);
  g.s().current_work = g.Named("3");
  const size_t works = g.p.doc.tasks.size();

  // Insert: the new work takes the current row's place; the rest move down.
  EXPECT_EQ(g.table().Insert(), Outcome::kDone);
  ASSERT_EQ(g.p.doc.tasks.size(), works + 1);
  std::vector<QString> rows = g.RowNames();
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], "1");
  EXPECT_EQ(rows[1], "2");
  EXPECT_EQ(rows[3], "3");
  EXPECT_EQ(rows[4], "4");
  CPertJob* inserted = g.p.doc.GetBarRowJob(3);
  EXPECT_EQ(inserted->id, 5);
  EXPECT_EQ(inserted->gantt_order, 3);
  EXPECT_EQ(g.s().action, 0);

  // Copy the current row ("3"), paste twice: each paste adds a work next to the copied one.
  EXPECT_EQ(g.table().Copy(), Outcome::kDone);
  ASSERT_NE(g.s().held_work, nullptr);
  EXPECT_EQ(g.table().Paste(), Outcome::kDone);
  EXPECT_EQ(g.table().Paste(), Outcome::kDone);
  EXPECT_EQ(g.p.doc.tasks.size(), works + 3);
  rows = g.RowNames();
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows[6], "4");
  for (int r = 4; r <= 6; ++r) EXPECT_TRUE(rows[static_cast<size_t>(r - 1)].startsWith("3")) << r;
  std::vector<int> ids;
  for (int r = 1; r <= 7; ++r) ids.push_back(g.p.doc.GetBarRowJob(r)->id);
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());  // every pasted work its own id

  // Delete the current row: asked first, the next row becomes current.
  g.prompt.answers = {win::IDOK};
  EXPECT_EQ(g.table().Delete(), Outcome::kDone);
  EXPECT_EQ(g.p.doc.tasks.size(), works + 2);
  EXPECT_EQ(g.prompt.texts.back(), QString::fromUtf8("真的想删除该工作 《3》 吗？"));
  EXPECT_TRUE(g.p.doc.CurrentWork()->name.startsWith("3"));
  // Cancel deletes nothing.
  g.prompt.answers = {win::IDCANCEL};
  EXPECT_EQ(g.table().Delete(), Outcome::kNothing);
  EXPECT_EQ(g.p.doc.tasks.size(), works + 2);

  // Sort by finish puts the rows in the order of their computed finish.
  EXPECT_EQ(g.table().SortByFinish(), Outcome::kDone);
  for (int r = 2; r <= g.p.doc.GetBarRowCount(); ++r)
    EXPECT_LE(g.p.doc.GetBarRowJob(r - 1)->compute_stop_time,
              g.p.doc.GetBarRowJob(r)->compute_stop_time);
  // Sort by given relation: the ordered works first by their order, the rest by work index.
  g.Named("4")->manul_gantt_order = 1;
  g.Named("1")->manul_gantt_order = 2;
  EXPECT_EQ(g.table().SortByRelation(), Outcome::kDone);
  rows = g.RowNames();
  EXPECT_EQ(rows[0], "4");
  EXPECT_EQ(rows[1], "1");
  for (int r = 4; r <= g.p.doc.GetBarRowCount(); ++r)
    EXPECT_LT(g.p.doc.GetBarRowWork(r - 1), g.p.doc.GetBarRowWork(r));
  // Sort by start brings the chain's order back.
  EXPECT_EQ(g.table().SortByStart(), Outcome::kDone);
  EXPECT_EQ(g.RowNames().front(), "1");
  EXPECT_EQ(g.RowNames().back(), "4");
  for (int r = 1; r <= g.p.doc.GetBarRowCount(); ++r)
    EXPECT_EQ(g.p.doc.GetBarRowJob(r)->gantt_order, r);
  // Sort by links is refused with its message.
  EXPECT_EQ(g.table().SortByLinks(), Outcome::kNothing);
  EXPECT_EQ(g.prompt.texts.back(), QString::fromUtf8("此版本不提供该功能！"));
}

// Copying the same row position twice keeps the first copy; a cut always holds the row it
// deletes.
TEST(GanttTable, CopyTwiceKeepsTheFirstCopyAndCutHoldsTheCutRow) {
  GanttPlan g(3, true);
  g.s().current_work = g.Named("2");
  EXPECT_EQ(g.table().Copy(), Outcome::kDone);
  const CPertJob* first = g.s().held_work.get();
  EXPECT_EQ(g.table().Copy(), Outcome::kNothing);
  EXPECT_EQ(g.s().held_work.get(), first);
  g.prompt.answers = {win::IDOK};
  EXPECT_EQ(g.table().Cut(), Outcome::kDone);
  EXPECT_EQ(g.RowNames(), GanttNames({"1", "3"}));
  // The current row is now "3", at the position copied before: the cut copies it all the same.
  g.prompt.answers = {win::IDOK};
  EXPECT_EQ(g.table().Cut(), Outcome::kDone);
  ASSERT_NE(g.s().held_work, nullptr);
  EXPECT_TRUE(g.s().held_work->name.startsWith("3"));
}

// Deleting a group member deletes the whole group with its members, after the group's question.
TEST(GanttTable, DeletingAGroupMemberDeletesTheGroup) {
  GanttPlan g(4, true);
  g.p.doc.MakeGroup(g.Named("2"), g.Named("3"));
  ASSERT_EQ(g.p.doc.groups.size(), 1u);
  g.p.doc.BuildBarRowList();
  g.s().current_work =
      g.Named("2")->group->members.front() == g.Named("2") ? g.Named("2") : g.Named("3");
  g.prompt.answers = {win::IDOK};
  EXPECT_EQ(g.table().Delete(), Outcome::kDone);
  EXPECT_EQ(g.prompt.texts.back(), QString::fromUtf8("该工作属于一个组，删除它将等同删除组！"));
  EXPECT_TRUE(g.p.doc.groups.empty());
  EXPECT_EQ(g.RowNames(), GanttNames({"1", "4"}));
  EXPECT_EQ(g.p.doc.CurrentWork(), g.Named("4"));
}

// Deleting the only row leaves no current work; a paste into the empty list then goes after
// the project row; the delete of a list with no rows beeps.
TEST(GanttTable, OnlyRowDeletedThenPastedIntoAnEmptyList) {
  GanttPlan g(1, true);
  g.s().current_work = g.Named("1");
  EXPECT_EQ(g.table().Copy(), Outcome::kDone);
  g.prompt.answers = {win::IDOK};
  EXPECT_EQ(g.table().Delete(), Outcome::kDone);
  EXPECT_EQ(g.p.doc.CurrentWork(), nullptr);
  EXPECT_EQ(g.p.doc.GetBarRowCount(), 0);
  EXPECT_EQ(g.table().Delete(), Outcome::kBeep);
  EXPECT_EQ(g.table().Paste(), Outcome::kDone);
  ASSERT_EQ(g.p.doc.tasks.size(), 2u);
  EXPECT_TRUE(g.p.doc.tasks[1]->name.startsWith("1"));
  EXPECT_EQ(g.p.doc.GetBarRowCount(), 1);
}

// A plan of the project row alone: no rows, nothing to move through, insert appends.
TEST(GanttTable, ProjectRowOnly) {
  GanttPlan g(0);
  g.s().rows_per_page = 10;
  EXPECT_EQ(g.p.doc.GetBarRowCount(), 0);
  EXPECT_EQ(g.table().LastRecord(), Outcome::kBeep);
  EXPECT_EQ(g.table().NextRecord(), Outcome::kBeep);
  EXPECT_EQ(g.table().PreviousRecord(), Outcome::kBeep);
  EXPECT_EQ(g.table().NextPage(), Outcome::kBeep);
  EXPECT_EQ(g.table().Insert(), Outcome::kDone);
  EXPECT_EQ(g.p.doc.tasks.size(), 2u);
  EXPECT_EQ(g.p.doc.GetBarRowCount(), 1);
}

// A command that cannot act in the layout is disabled: record commands outside the bar form,
// rows of the bar-chart format outside the index view's page; the check marks follow the
// running command.
TEST(GanttTable, StatesFollowTheLayout) {
  GanttPlan g(3, true);
  g.s().current_work = g.Named("1");
  EXPECT_TRUE(g.table().State(TableCommand::kInsert).enabled);
  EXPECT_TRUE(g.table().State(TableCommand::kDelete).enabled);
  EXPECT_FALSE(g.table().State(TableCommand::kPaste).enabled);  // nothing held
  EXPECT_FALSE(g.table().State(TableCommand::kNextRecord).enabled);
  g.p.doc.pert_prop->pert_mode = 1;  // a network form: no Gantt rows shown
  for (const TableCommand c :
       {TableCommand::kInsert, TableCommand::kDelete, TableCommand::kCopy, TableCommand::kModify,
        TableCommand::kSortByStart, TableCommand::kNextPage})
    EXPECT_FALSE(g.table().State(c).enabled);
  g.p.doc.pert_prop->is_network_view = 0;  // the bar-chart format
  g.s().rows_per_page = 0;
  EXPECT_FALSE(g.table().State(TableCommand::kInsert).enabled);
  EXPECT_FALSE(g.table().State(TableCommand::kDelete).enabled);
  EXPECT_FALSE(g.table().State(TableCommand::kNextRecord).enabled);
  g.s().rows_per_page = 2;
  EXPECT_TRUE(g.table().State(TableCommand::kDelete).enabled);
  EXPECT_TRUE(g.table().State(TableCommand::kNextRecord).enabled);
  g.s().row_offset = 1;
  g.s().first_row = 3;  // row 4 of 3: not in the list
  EXPECT_FALSE(g.table().State(TableCommand::kDelete).enabled);
  g.s().action = 11;
  EXPECT_TRUE(g.table().State(TableCommand::kNextPage).checked);
  EXPECT_FALSE(g.table().State(TableCommand::kPreviousPage).checked);
}

// Swapping two rows exchanges their works' Gantt orders and saved orders.
TEST(GanttTable, SwapRowOrder) {
  GanttPlan g(3, true);
  g.Named("1")->gantt_order_record = 7;
  g.p.doc.SwapRowOrder(1, 3);
  EXPECT_EQ(g.Named("1")->gantt_order, 3);
  EXPECT_EQ(g.Named("3")->gantt_order, 1);
  EXPECT_EQ(g.Named("3")->gantt_order_record, 7);
  g.p.doc.SwapRowOrder(0, 2);  // position 0 is no row
  EXPECT_EQ(g.Named("2")->gantt_order, 2);
}

// A group's row is sorted by the group's times, which its row shows: a pile of 10 days and a cap
// of 5 after it (the group ends on day 15) come after a work of 12 days when sorted by finish,
// though the pile alone ends first, and after it too when sorted by start, where the two rows
// begin together and the earlier finish goes first.
TEST(GanttTable, AGroupRowSortsByTheGroupsTimes) {
  GanttPlan g(0);
  g.p.Add(1, 2, 10, 1)->name = QStringLiteral("pile");
  g.p.Add(2, 3, 5, 1)->name = QStringLiteral("cap");
  g.p.Add(1, 4, 12, 2)->name = QStringLiteral("other");
  g.p.Add(4, 5, 5, 3)->name = QStringLiteral("last");
  g.p.ComputeAndLayout();
  g.p.doc.MakeGroup(g.Named("cap"), g.Named("pile"));
  ASSERT_EQ(g.Named("pile")->group->members.front(), g.Named("pile"));
  g.p.doc.NormalizeGanttOrder();
  g.p.doc.ComputeBarVisibility();
  g.p.doc.BuildBarRowList();
  ASSERT_EQ(g.p.doc.GetBarRowCount(), 3);

  EXPECT_EQ(g.table().SortByFinish(), Outcome::kDone);
  EXPECT_EQ(g.RowNames(), GanttNames({"other", "pile", "last"}));
  EXPECT_EQ(g.Named("pile")->group->compute_stop_time, 15 * kDay);
  EXPECT_EQ(g.table().SortByStart(), Outcome::kDone);
  EXPECT_EQ(g.RowNames(), GanttNames({"other", "pile", "last"}));
}
