// A plan document whose network the test builds work by work: each work is given by its two
// node numbers, duration and kind, and the node list grows to hold every node used.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "common/PlanBuilder.h"
#include "common/TestSupport.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertJob.h"

namespace nettest {

class Network : public ::testing::Test {
 protected:
  void SetUp() override {
    doc.time_base().gczero_time = testsupport::LocalSeconds(2024, 3, 4);
    // The per-day tables of a new document hold no rest day until the calendar is applied.
  }

  CPertJob* Add(int from, int to, int duration, int type = 0, int row = 1) {
    return plan.Add(from, to, duration, type, row);
  }
  void ClearNetwork() { plan.Clear(); }
  void SetRestDays(const std::vector<int>& days) { plan.SetRestDays(days); }

  CPertDot* Node(int k) { return doc.dots[static_cast<size_t>(k)]; }
  CPertDot* StartOf(const CPertWork* w) { return Node(w->pert_predot); }
  CPertDot* EndOf(const CPertWork* w) { return Node(w->pert_postdot); }

  CPertDoc doc;
  testsupport::PlanBuilder plan{doc};
};

}  // namespace nettest
