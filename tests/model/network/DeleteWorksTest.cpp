// Deleting many works in one pass (CPertDoc::DeleteWorks) against deleting them one by one in
// ascending id order with CPertDoc::DeleteWork, the road the clear command took before: both run
// on identical random plans (several start nodes, milestones, virtual works, groups, display
// groups, node rows the layout leaves alone) and must leave the same works list in the same
// order, the same node numbers and node objects with every field, the same groups and display
// groups, and after the schedule and the relayout the same plan file.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/gdi/TextMeasurer.h"
#include "common/PlanBuilder.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertGroupShow.h"
#include "model/elements/PertJob.h"
#include "model/settings/PertProp.h"

namespace {

struct PlanShape {
  int nodes;
  int works;
  int starts;     // nodes that start the network
  bool nodeRows;  // the layout gives every node its row (graph display)
};

// A random network: nodes made in order, each reached from one of the few made just before it
// (the first `starts` from none), and further works between near nodes; every tenth work
// virtual, every tenth a milestone; node numbers shuffled; a few two-work chains grouped; a few
// works in display groups; node rows that only the file sets. Then opened as a file is: works
// grouped by start node, nodes numbered, computed and laid out.
void BuildPlan(CPertDoc& doc, unsigned seed, const PlanShape& shape) {
  const testsupport::PlanBuilder plan(doc);
  testsupport::StartPlanAt(doc, 1704067200);  // 2024-01-01
  std::mt19937 rng(seed);
  const std::vector<int> number = testsupport::ShuffledNodeNumbers(shape.nodes, rng);
  std::uniform_int_distribution<int> tenth(0, 9);
  std::uniform_int_distribution<int> row(1, 8);
  auto add = [&](int a, int b) {
    const int kind = tenth(rng);
    const int type = kind == 0 ? 1 : kind == 1 ? 3 : 0;
    plan.Add(number[static_cast<size_t>(a)], number[static_cast<size_t>(b)],
             type == 0 ? (1 + kind % 4) * testsupport::kDay : 0, type, row(rng));
  };
  for (int k = shape.starts + 1; k <= shape.nodes; ++k)
    add(std::uniform_int_distribution<int>(std::max(1, k - 5), k - 1)(rng), k);
  while (static_cast<int>(doc.tasks.size()) <= shape.works) {
    const int a = std::uniform_int_distribution<int>(1, shape.nodes - 1)(rng);
    add(a, std::uniform_int_distribution<int>(a + 1, std::min(shape.nodes, a + 5))(rng));
  }
  for (size_t k = 1; k < doc.dots.size(); ++k) doc.dots[k]->row = static_cast<int>(k * 7 % 11);

  // Chains of two works on one row as groups; some works in display groups.
  std::vector<CPertWork*> grouped;
  for (size_t i = 1; i < doc.tasks.size() && doc.groups.size() < 4; ++i) {
    CPertJob* first = doc.tasks[i];
    if (first->job_type != 0 || first->group || rng() % 4) continue;
    for (size_t j = 1; j < doc.tasks.size(); ++j) {
      CPertJob* second = doc.tasks[j];
      if (second->pert_predot != first->pert_postdot || second->job_type != 0 || second->group)
        continue;
      second->pert_row = first->pert_row;
      std::vector<CPertWork*> members{first, second};
      CPertGroup* group = doc.groups.push_back(std::make_unique<CPertGroup>(&doc, members));
      group->id = static_cast<int>(doc.groups.size());
      for (CPertWork* member : members) {
        member->group = group;
        member->group_id = group->id;
      }
      group->UpdateEnds();
      break;
    }
  }
  std::vector<CPertWork*> shown;
  for (size_t i = 1; i < doc.tasks.size(); ++i)
    if (rng() % 6 == 0) shown.push_back(doc.tasks[i]);
  CPertGroupShow* show = doc.group_shows.push_back(std::make_unique<CPertGroupShow>(&doc, shown));
  for (CPertWork* work : shown) work->group_show = show;

  doc.pert_prop->graph_draw = shape.nodeRows ? 1 : 0;
  doc.SortWorksByStartNode();
  doc.RenumberNodesTopologically();
  doc.ComputeSchedule();
  doc.Relayout();
}

// Everything the deletion decides: the works list, every node object's fields in list order,
// the groups and display groups. The degree counters are the numbering's own until the schedule
// counts them again; the numbering's scratch (the saved degrees and the range of a node's works
// in the list), which nothing else reads, is not compared: a numbering the pass leaves out does
// not rewrite it.
std::string NetworkState(const CPertDoc& doc, bool counters = true) {
  std::string text;
  auto add = [&text](auto value) { text += std::to_string(value) + ' '; };
  text += "works: ";
  for (size_t i = 0; i < doc.tasks.size(); ++i) {
    const CPertJob* work = doc.tasks[i];
    add(work->id);
    add(work->pert_predot);
    add(work->pert_postdot);
    add(work->group ? work->group->id : -1);
    text += "| ";
  }
  text += "\nnodes: ";
  for (const CPertDot* dot : doc.dots) {
    for (int value : {dot->row, dot->event_time, dot->late_time, dot->x}) add(value);
    if (counters)
      for (int value : {dot->out_degree, dot->in_degree}) add(value);
    text += "| ";
  }
  text += "\ngroups: ";
  for (const CPertGroup* group : doc.groups) {
    add(group->id);
    for (const CPertWork* member : group->members) add(member->id);
    add(group->first_member ? group->first_member->id : -1);
    add(group->last_member ? group->last_member->id : -1);
    text += "| ";
  }
  text += "\nshown: ";
  for (const CPertGroupShow* show : doc.group_shows)
    for (const CPertWork* work : show->works) add(work->id);
  return text;
}

// Where two states part: the line and the text around the first difference.
::testing::AssertionResult SameState(const std::string& oneByOne, const std::string& batch) {
  if (oneByOne == batch) return ::testing::AssertionSuccess();
  const size_t at = static_cast<size_t>(
      std::mismatch(oneByOne.begin(), oneByOne.end(), batch.begin(), batch.end()).first -
      oneByOne.begin());
  const size_t line = oneByOne.rfind('\n', at);
  const size_t from = at > 120 ? at - 120 : 0;
  return ::testing::AssertionFailure()
         << "part at " << at << " in "
         << oneByOne.substr(line == std::string::npos ? 0 : line + 1, 8)
         << "...\n one by one: " << oneByOne.substr(from, 200)
         << "\n batch:      " << batch.substr(from, 200);
}

// The clear command's road before the pass: each id in ascending order, deleted where it is.
void DeleteOneByOne(CPertDoc& doc, const std::set<int>& ids) {
  for (int id : ids) {
    CPertJob* work = doc.FindWorkById(id);
    const int index = work ? doc.FindWorkIndex(work) : -1;
    if (index >= 1) doc.DeleteWork(index, false);
  }
}

struct Twins {
  FixedTextMeasurer measurer{6, 12};
  TextMeasure::Scoped scoped{&measurer};
  CPertDoc oneByOne;
  CPertDoc batch;
  Twins(unsigned seed, const PlanShape& shape) {
    BuildPlan(oneByOne, seed, shape);
    BuildPlan(batch, seed, shape);
    batch.guid = oneByOne.guid;  // each document is made with a fresh one
  }
};

// Ids chosen at random: `share` per cent of the works, at least one.
std::set<int> ChooseIds(const CPertDoc& doc, unsigned seed, int share) {
  std::vector<int> ids;
  for (size_t i = 1; i < doc.tasks.size(); ++i) ids.push_back(doc.tasks[i]->id);
  std::mt19937 rng(seed);
  std::shuffle(ids.begin(), ids.end(), rng);
  const size_t count = std::max<size_t>(1, ids.size() * static_cast<size_t>(share) / 100);
  return std::set<int>(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(count));
}

void ExpectSameDeletion(unsigned seed, const PlanShape& shape, int share) {
  Twins twins(seed, shape);
  const std::set<int> ids =
      ChooseIds(twins.oneByOne, seed * 31 + static_cast<unsigned>(share), share);
  DeleteOneByOne(twins.oneByOne, ids);
  twins.batch.DeleteWorks(std::vector<int>(ids.begin(), ids.end()));
  ASSERT_TRUE(SameState(NetworkState(twins.oneByOne, false), NetworkState(twins.batch, false)))
      << "seed " << seed << ", " << share << "% of " << shape.works << " works";
  for (CPertDoc* doc : {&twins.oneByOne, &twins.batch}) {
    doc->ComputeSchedule();
    doc->Relayout();
  }
  ASSERT_TRUE(SameState(NetworkState(twins.oneByOne), NetworkState(twins.batch)))
      << "computed, seed " << seed << ", " << share << "%";
  ASSERT_TRUE(
      SameState(twins.oneByOne.WriteJson().toStdString(), twins.batch.WriteJson().toStdString()))
      << "file, seed " << seed << ", " << share << "%";
}

TEST(DeleteWorks, EqualsDeletingOneByOneOnRandomPlans) {
  // (The last two crowd many works onto few nodes: a merge then brings a dozen works or more
  // to the start node at once.)
  const std::vector<PlanShape> shapes{{12, 18, 1, false},  {30, 50, 3, false}, {30, 50, 1, true},
                                      {80, 140, 6, false}, {10, 80, 1, false}, {16, 140, 2, false}};
  for (const PlanShape& shape : shapes)
    for (int share : {1, 10, 30, 60, 90, 100})
      for (unsigned seed = 1; seed <= 6; ++seed) {
        ExpectSameDeletion(seed, shape, share);
        if (HasFatalFailure()) return;
      }
}

// A large plan, where the pass leaves most numberings out.
TEST(DeleteWorks, EqualsDeletingOneByOneOnALargePlan) {
  for (int share : {2, 20})
    for (unsigned seed = 1; seed <= 1; ++seed) {
      ExpectSameDeletion(seed, {700, 1200, 12, false}, share);
      if (HasFatalFailure()) return;
    }
}

TEST(DeleteWorks, IdsNotInThePlanAndRepeatedIdsChangeNothingMore) {
  Twins twins(7, {30, 50, 2, false});
  DeleteOneByOne(twins.oneByOne, {3, 9});
  twins.batch.DeleteWorks({9, 3, 9, 1000, -4});
  EXPECT_TRUE(SameState(NetworkState(twins.oneByOne), NetworkState(twins.batch)));

  Twins untouched(7, {30, 50, 2, false});
  untouched.batch.SetModifiedFlag(false);
  untouched.batch.DeleteWorks({1000});
  EXPECT_TRUE(SameState(NetworkState(untouched.oneByOne), NetworkState(untouched.batch)));
  EXPECT_FALSE(untouched.batch.IsModified());
}

TEST(DeleteWorks, EveryWorkGoneLeavesThePlaceholderNodeAlone) {
  Twins twins(3, {40, 70, 3, false});
  std::vector<int> all;
  for (size_t i = 1; i < twins.batch.tasks.size(); ++i) all.push_back(twins.batch.tasks[i]->id);
  twins.batch.DeleteWorks(all);
  EXPECT_EQ(twins.batch.tasks.size(), 1u);
  EXPECT_EQ(twins.batch.dots.size(), 1u);
  EXPECT_TRUE(twins.batch.groups.empty());
  EXPECT_TRUE(twins.batch.group_shows[0]->works.empty());
}

}  // namespace
