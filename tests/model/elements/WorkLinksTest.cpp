#include "model/elements/WorkLinks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "common/PlanBuilder.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/settings/Kinds.h"

namespace {

// The links of a work found the plain way: at each node reached, every work of the list is
// looked at; a virtual or hung work leads on to its far node, any other work is a neighbour.
// Each work counts once, so loops of virtual works end.
std::vector<int> LinkedByScanning(const CPertDoc& doc, const CPertWork& work, bool backwards) {
  std::vector<bool> seen(doc.tasks.size(), false);
  std::vector<int> found;
  std::vector<int> nodes{backwards ? work.pert_predot : work.pert_postdot};
  while (!nodes.empty()) {
    const int node = nodes.back();
    nodes.pop_back();
    for (size_t i = 1; i < doc.tasks.size(); ++i) {
      const CPertJob* w = doc.tasks[i];
      if ((backwards ? w->pert_postdot : w->pert_predot) != node || seen[i]) continue;
      seen[i] = true;
      const WorkKind kind = KindOf(w->job_type);
      if (kind == WorkKind::kVirtual || kind == WorkKind::kHung)
        nodes.push_back(backwards ? w->pert_predot : w->pert_postdot);
      else
        found.push_back(static_cast<int>(i));
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

// A small generator of its own, so that the plans do not depend on a library's distributions.
class Sequence {
 public:
  explicit Sequence(std::uint64_t seed) : state_(seed) {}
  int Next(int bound) {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int>((state_ >> 33) % static_cast<std::uint64_t>(bound));
  }

 private:
  std::uint64_t state_;
};

}  // namespace

// Random networks, acyclic or not, with many virtual and hung works (chains and loops of them),
// milestones, works that start and end at one node, and node numbers the node list does not
// hold (a damaged plan): every work's neighbours both ways, asked in turn of one set of links,
// are those of the plain walk.
TEST(WorkLinks, NeighboursAreThoseOfAWalkOverAllWorks) {
  const int kinds[] = {0, 0, 1, 1, 5, 3, 2};
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    Sequence seq(seed);
    CPertDoc doc;
    const testsupport::PlanBuilder plan(doc);
    const int nodes = 2 + seq.Next(30);
    const int works = 1 + seq.Next(120);
    for (int w = 0; w < works; ++w) {
      int from = 1 + seq.Next(nodes);
      int to = 1 + seq.Next(nodes);
      if (seed % 2 == 0 && from > to) std::swap(from, to);
      CPertJob* work = plan.Add(from, to, testsupport::kDay,
                                kinds[seq.Next(static_cast<int>(std::size(kinds)))]);
      if (seq.Next(20) == 0) work->pert_postdot = seq.Next(3) == 0 ? -7 : nodes + 50;
    }
    const WorkLinks links(&doc);
    std::vector<int> into{99};  // emptied by each answer
    for (size_t i = 1; i < doc.tasks.size(); ++i) {
      for (bool backwards : {true, false}) {
        const std::vector<int> expected = LinkedByScanning(doc, *doc.tasks[i], backwards);
        EXPECT_EQ(links.Linked(*doc.tasks[i], backwards), expected)
            << "seed " << seed << " work " << i << (backwards ? " backwards" : " forwards");
        links.Linked(*doc.tasks[i], backwards, into);
        EXPECT_EQ(into, expected) << "seed " << seed << " work " << i;
      }
    }
  }
}
