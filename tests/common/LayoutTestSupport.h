// Small plans for the time-axis, layout and editing tests: works are added between numbered
// nodes, and a fixed text measurer makes every text width a known number.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "base/gdi/TextMeasurer.h"
#include "common/PlanBuilder.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertJob.h"
#include "model/settings/PertProp.h"

namespace layouttest {

struct PlanDoc {
  // Every character 6 units wide (Latin-1), 12 high.
  FixedTextMeasurer measurer{6, 12};
  TextMeasure::Scoped scoped{&measurer};
  CPertDoc doc;
  testsupport::PlanBuilder plan{doc};

  PlanDoc() { doc.SetModifiedFlag(false); }

  // A work from node `from` to node `to` lasting `days` days on a 1-based row (virtual works and
  // milestones last nothing); the node list grows as needed.
  CPertJob* Add(int from, int to, int days, int row, int type = 0) {
    return plan.Add(from, to, type == 1 || type == 3 ? 0 : days * kDay, type, row);
  }

  CPertDot* Node(int number) const { return doc.dots[static_cast<size_t>(number)]; }
  int X(const CPertJob* work, bool end) const {
    return Node(end ? work->pert_postdot : work->pert_predot)->x;
  }

  void ComputeAndLayout() {
    doc.ComputeSchedule();
    doc.Relayout();
  }
};

// The rows of works and region descriptions, in the order given.
inline std::vector<int> Rows(std::initializer_list<const CPertWork*> items) {
  std::vector<int> rows;
  for (const CPertWork* item : items) rows.push_back(item->pert_row);
  return rows;
}

// Calls `visit(a, b)` for every pair of nodes with a before b in `order`, leaving out the nodes
// marked in `skip`.
template <class Visit>
void ForEachNodePair(const std::vector<int>& order, const std::vector<char>& skip, Visit&& visit) {
  for (size_t i = 0; i < order.size(); ++i) {
    const int a = order[i];
    if (skip[static_cast<size_t>(a)]) continue;
    for (size_t j = i + 1; j < order.size(); ++j) {
      const int b = order[j];
      if (!skip[static_cast<size_t>(b)]) visit(a, b);
    }
  }
}

// A fixture over a plan in the time-scaled form with rows 40 units apart: the setting the
// drawing tests of works and nodes measure their figures against.
class TimeScaledPlanTest : public ::testing::Test {
 protected:
  TimeScaledPlanTest() {
    prop().pert_mode = 1;
    prop().row_pitch = 40;
  }
  CPertProp& prop() { return *p.doc.pert_prop; }

  PlanDoc p;
};

}  // namespace layouttest
