// A plan document whose network the test builds work by work: each work is given by its two
// node numbers, duration and kind, and the node list grows to hold every node used.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "common/TestSupport.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertJob.h"

namespace nettest {

constexpr int kDay = 1440;

class Network : public ::testing::Test {
 protected:
  void SetUp() override {
    doc.gczero_time = testsupport::LocalSeconds(2024, 3, 4);
    // The per-day tables of a new document hold no rest day until the calendar is applied.
  }

  CPertJob* Add(int from, int to, int duration, int type = 0, int row = 1) {
    auto* work = new CPertJob(&doc, type);
    work->id = static_cast<int>(doc.tasks.size());
    work->pert_predot = from;
    work->pert_postdot = to;
    work->duration = duration;
    work->pert_row = row;
    doc.tasks.push_back(work);
    while (static_cast<int>(doc.dots.size()) <= std::max(from, to))
      doc.dots.push_back(new CPertDot(&doc));
    return work;
  }

  // Deletes every work and node, keeping the project row and the placeholder node.
  void ClearNetwork() {
    while (doc.tasks.size() > 1) {
      delete doc.tasks.back();
      doc.tasks.pop_back();
    }
    while (doc.dots.size() > 1) {
      delete doc.dots.back();
      doc.dots.pop_back();
    }
  }

  // Marks the given days (from the project start) as rest days in the per-day tables.
  void SetRestDays(const std::vector<int>& days) {
    for (int d : days) doc.rest_flags[static_cast<size_t>(d)] = 1;
    for (size_t d = 1; d < doc.rest_before.size(); ++d)
      doc.rest_before[d] = doc.rest_before[d - 1] + (doc.rest_flags[d - 1] == 1 ? 1 : 0);
  }

  CPertDot* Node(int k) { return doc.dots[static_cast<size_t>(k)]; }
  CPertDot* StartOf(const CPertWork* w) { return Node(w->pert_predot); }
  CPertDot* EndOf(const CPertWork* w) { return Node(w->pert_postdot); }

  CPertDoc doc;
};

}  // namespace nettest
