#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <numeric>
#include <random>
#include <vector>

#include "common/LayoutTestSupport.h"
#include "model/elements/PertGroup.h"
#include "model/gantt/GanttRows.h"
#include "model/gantt/GanttState.h"
#include "model/settings/PertFilter.h"

using layouttest::PlanDoc;

namespace {

// Works 1..count, one a row, each lasting one day after the one before it.
void AddGanttRowChain(PlanDoc& p, int count) {
  for (int k = 1; k <= count; ++k) p.Add(k, k + 1, 1, k);
}

}  // namespace

// The sort orders the keys as a stable sort does (equal keys in either order) and keeps every
// work index with its key, on lists with many equal keys, negative and very large keys.
TEST(GanttRows, SortRowsByKeyOrdersKeysAsStableSort) {
  std::mt19937_64 rng(41);
  for (const int n : {1, 2, 3, 7, 64, 1000, 5000}) {
    for (const std::int64_t spread : {std::int64_t{3}, std::int64_t{1} << 40}) {
      std::uniform_int_distribution<std::int64_t> pick(-spread, spread);
      // Position 0 is left alone, as the works' sorts leave the project row.
      std::vector<std::int64_t> keys(static_cast<size_t>(n) + 1);
      std::vector<int> indexes(keys.size());
      for (size_t i = 0; i < keys.size(); ++i) keys[i] = pick(rng);
      std::iota(indexes.begin(), indexes.end(), 0);
      const std::vector<std::int64_t> original = keys;
      std::vector<std::int64_t> expected(original.begin() + 1, original.end());
      std::stable_sort(expected.begin(), expected.end());
      gantt::SortRowsByKey(indexes.data(), keys.data(), 1, n);
      EXPECT_EQ(keys[0], original[0]);
      EXPECT_EQ(std::vector<std::int64_t>(keys.begin() + 1, keys.end()), expected) << n;
      std::vector<int> seen(indexes.begin() + 1, indexes.end());
      for (int k = 1; k <= n; ++k)
        EXPECT_EQ(keys[static_cast<size_t>(k)], original[static_cast<size_t>(indexes[k])]);
      std::sort(seen.begin(), seen.end());
      for (int k = 1; k <= n; ++k) EXPECT_EQ(seen[static_cast<size_t>(k - 1)], k);
    }
  }
}

// Which works the bar form shows: the time window (with the milestone's one day of grace), the
// kinds by the filter's flags, the key-work selector, the code pattern and the progress status.
TEST(GanttRows, VisibilityByWindowFilterCodeAndStatus) {
  struct Case {
    const char* what;
    int type;
    int start;  // days
    int finish;
    std::function<void(CPertFilter&, CPertJob&)> set;
    bool visible;
  };
  const auto none = [](CPertFilter&, CPertJob&) {};
  const Case cases[] = {
      {"inside the window", 0, 1, 2, none, true},
      {"starts at the window's end", 0, 5, 6, none, false},
      {"ends at the window's start", 0, 0, 2, none, true},
      {"ends before the window", 0, 0, 1, none, false},
      {"milestone within a day after the end", 3, 5, 5, none, true},
      {"milestone a day after the end", 3, 6, 6, none, false},
      {"milestone hidden by the filter", 3, 3, 3,
       [](CPertFilter& f, CPertJob&) { f.is_milestonework = 0; }, false},
      {"virtual work", 1, 3, 3, none, true},
      {"virtual works off", 1, 3, 3, [](CPertFilter& f, CPertJob&) { f.is_virwork = 0; }, false},
      {"hung works off", 5, 3, 4, [](CPertFilter& f, CPertJob&) { f.is_hungwork = 0; }, false},
      {"assistant works off", 4, 3, 4, [](CPertFilter& f, CPertJob&) { f.is_assitwork = 0; },
       false},
      {"plain works off", 0, 3, 4, [](CPertFilter& f, CPertJob&) { f.is_realwork = 0; }, false},
      {"key works only, not key", 0, 3, 4, [](CPertFilter& f, CPertJob&) { f.key_work = 1; },
       false},
      {"key works only, key", 0, 3, 4,
       [](CPertFilter& f, CPertJob& w) { f.key_work = 1, w.is_keywork = 1; }, true},
      {"other works only, key", 0, 3, 4,
       [](CPertFilter& f, CPertJob& w) { f.key_work = 2, w.is_keywork = 1; }, false},
      {"unknown selector", 0, 3, 4, [](CPertFilter& f, CPertJob&) { f.key_work = 7; }, false},
      {"code matches", 0, 3, 4,
       [](CPertFilter& f, CPertJob& w) {
         f.is_codework = 1, f.work_code = "A?1*", w.work_code = "AB12";
       },
       true},
      {"code differs", 0, 3, 4,
       [](CPertFilter& f, CPertJob& w) {
         f.is_codework = 1, f.work_code = "A?1*", w.work_code = "AB22";
       },
       false},
      {"status 1 hides finished", 0, 3, 4,
       [](CPertFilter& f, CPertJob& w) { f.is_codework = 1, f.work_status = 1, w.done_rate = 100; },
       false},
      {"status 1 keeps running", 0, 3, 4,
       [](CPertFilter& f, CPertJob& w) { f.is_codework = 1, f.work_status = 1, w.done_rate = 50; },
       true},
      {"status 2 hides not started", 0, 3, 4,
       [](CPertFilter& f, CPertJob& w) { f.is_codework = 1, f.work_status = 2, w.done_rate = -1; },
       false},
      {"status 3 hides unfinished", 0, 3, 4,
       [](CPertFilter& f, CPertJob& w) { f.is_codework = 1, f.work_status = 3, w.done_rate = 99; },
       false},
      {"status 3 keeps finished", 0, 3, 4,
       [](CPertFilter& f, CPertJob& w) { f.is_codework = 1, f.work_status = 3, w.done_rate = 100; },
       true},
      {"status only with the code switch", 0, 3, 4,
       [](CPertFilter& f, CPertJob& w) { f.work_status = 3, w.done_rate = 0; }, true},
  };
  for (const Case& c : cases) {
    PlanDoc p;
    CPertJob* work = p.Add(1, 2, 1, 1, c.type);
    work->compute_start_time = c.start * kDay;
    work->compute_stop_time = c.finish * kDay;
    work->done_rate = 0;
    CPertProp& prop = *p.doc.pert_prop;
    prop.show_sel = 1;
    prop.show_fromtime = 2 * kDay;
    prop.show_totime = 5 * kDay;
    c.set(*p.doc.filter, *work);
    p.doc.ComputeBarVisibility();
    EXPECT_EQ(work->is_visible != 0, c.visible) << c.what;
  }
}

// The window written back ends on a whole day; without a chosen window it runs from 0 to the
// plan's duration.
TEST(GanttRows, WindowEndIsWrittenAsWholeDays) {
  const struct {
    int show_sel, from, to, total, from_after, to_after;
  } cases[] = {
      {0, 7, 9, 2 * kDay + 1, 0, 3 * kDay},
      {0, 7, 9, 2 * kDay, 0, 2 * kDay},
      {1, kDay, 4 * kDay - 30, 99, kDay, 4 * kDay},
      {1, 0, 1, 99, 0, kDay},
  };
  for (const auto& c : cases) {
    PlanDoc p;
    CPertProp& prop = *p.doc.pert_prop;
    prop.show_sel = c.show_sel;
    prop.show_fromtime = c.from;
    prop.show_totime = c.to;
    p.doc.total_time = c.total;
    p.doc.ComputeBarVisibility();
    EXPECT_EQ(prop.show_fromtime, c.from_after);
    EXPECT_EQ(prop.show_totime, c.to_after);
  }
}

// The row list follows the Gantt order; a group is listed once, where its first member stands,
// and hidden works are left out.
TEST(GanttRows, RowListInGanttOrderWithGroupListedOnce) {
  PlanDoc p;
  AddGanttRowChain(p, 5);
  p.ComputeAndLayout();
  const std::vector<int> orders = {0, 4, 2, 5, 1, 3};
  for (int i = 1; i <= 5; ++i) p.doc.tasks[static_cast<size_t>(i)]->gantt_order = orders[i];
  p.doc.MakeGroup(p.doc.tasks[2], p.doc.tasks[3]);
  ASSERT_NE(p.doc.tasks[2]->group, nullptr);
  p.doc.tasks[5]->is_visible = 0;
  p.doc.BuildBarRowList();
  const CPertGroup* group = p.doc.tasks[2]->group;
  const int first = p.doc.FindWorkIndex(group->members.front());
  // By order: work 4, work 2, (work 5 hidden), work 1, work 3; the group of works 2 and 3 stands
  // where its first member does.
  const std::vector<int> expected =
      first == 2 ? std::vector<int>{4, 2, 1} : std::vector<int>{4, 1, 3};
  EXPECT_EQ(p.doc.Gantt().bar_rows, expected);
  EXPECT_EQ(p.doc.GetBarRowCount(), 3);
}

// Normalising renumbers the orders 1..n by their order, ties by computed start.
TEST(GanttRows, NormaliseRenumbersByOrderThenStart) {
  PlanDoc p;
  AddGanttRowChain(p, 4);
  p.ComputeAndLayout();
  const std::vector<int> orders = {0, 7, 7, 3, 0};
  for (int i = 1; i <= 4; ++i) p.doc.tasks[static_cast<size_t>(i)]->gantt_order = orders[i];
  p.doc.NormalizeGanttOrder();
  std::vector<int> after;
  for (int i = 1; i <= 4; ++i) after.push_back(p.doc.tasks[static_cast<size_t>(i)]->gantt_order);
  EXPECT_EQ(after, (std::vector<int>{3, 4, 2, 1}));
}

// Orders that are 1..n already stay as they are, unless a start far enough out (past the
// order's weight of 180,000,000 minutes) puts a work's key beyond the next order's.
TEST(GanttRows, NormaliseKeepsOrdersInOrderAndRenumbersCrossedKeys) {
  const struct {
    std::vector<int> orders;
    int first_start;
    std::vector<int> expected;
  } cases[] = {
      {{2, 3, 1}, 0, {2, 3, 1}},
      {{1, 2, 3}, 0, {1, 2, 3}},
      {{1, 2, 3}, 400'000'000, {3, 1, 2}},
  };
  for (const auto& c : cases) {
    PlanDoc p;
    AddGanttRowChain(p, 3);
    p.ComputeAndLayout();
    for (int i = 1; i <= 3; ++i)
      p.doc.tasks[static_cast<size_t>(i)]->gantt_order = c.orders[static_cast<size_t>(i - 1)];
    p.doc.tasks[1]->compute_start_time = c.first_start;
    p.doc.NormalizeGanttOrder();
    std::vector<int> after;
    for (int i = 1; i <= 3; ++i) after.push_back(p.doc.tasks[static_cast<size_t>(i)]->gantt_order);
    EXPECT_EQ(after, c.expected) << c.first_start;
  }
}

// A page of the bar chart: "row_perpage" rows, the last page shorter; with "show_pagesel" every
// row on one page; rows per page of 0 or less take the default instead of giving no rows.
TEST(GanttRows, PageRowRanges) {
  PlanDoc p;
  p.doc.Gantt().bar_rows.assign(25, 1);
  CPertProp& prop = *p.doc.pert_prop;
  prop.show_pagesel = 0;
  prop.row_perpage = 10;
  int first = 0;
  int last = 0;
  p.doc.GetPageRowRange(3, first, last);
  EXPECT_EQ(std::pair(first, last), std::pair(21, 25));
  p.doc.GetPageRowRange(2, first, last);
  EXPECT_EQ(std::pair(first, last), std::pair(11, 20));
  prop.row_perpage = 0;
  p.doc.GetPageRowRange(1, first, last);
  EXPECT_EQ(std::pair(first, last), std::pair(1, 25));
  prop.show_pagesel = 1;
  prop.row_perpage = 10;
  p.doc.GetPageRowRange(3, first, last);
  EXPECT_EQ(std::pair(first, last), std::pair(1, 25));
}
