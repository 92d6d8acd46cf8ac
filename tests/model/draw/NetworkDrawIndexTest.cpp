// The drawing index's build against a plain one: the works by row and left end, works alike in
// both in list order, and the nodes by x, nodes at one x in number order, on random plans full
// of such ties.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "common/PlanBuilder.h"
#include "model/document/PertDoc.h"
#include "model/draw/NetworkDrawIndex.h"
#include "model/draw/NetworkPaint.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertJob.h"
#include "model/settings/PertProp.h"

namespace {

// The index as a comparison sort over the document's objects gives it.
struct PlainDrawIndex {
  std::vector<NetworkDrawIndex::Entry> entries;
  std::vector<int> node_order;
  std::vector<int> start_works;
};

PlainDrawIndex BuildPlainDrawIndex(const CPertDoc& doc) {
  PlainDrawIndex plain;
  const int nodeCount = static_cast<int>(doc.dots.size());
  const int boxWidth = std::max(doc.pert_prop->box_width, 0);
  auto x = [&](int n, int fallback) {
    return n <= 0 || n >= nodeCount || !doc.dots[static_cast<size_t>(n)]
               ? fallback
               : doc.dots[static_cast<size_t>(n)]->x;
  };
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    const CPertJob& w = *doc.tasks[i];
    const int from = x(w.pert_predot, w.rec_start_time);
    const int to = x(w.pert_postdot, w.rec_stop_time);
    plain.entries.push_back(
        {w.pert_row, std::min({from, to, w.rec_start_time}),
         std::max({from, to, w.rec_stop_time, w.rec_start_time + boxWidth + 20}),
         static_cast<int>(i)});
  }
  std::stable_sort(plain.entries.begin(), plain.entries.end(),
                   [](const NetworkDrawIndex::Entry& a, const NetworkDrawIndex::Entry& b) {
                     return a.row != b.row ? a.row < b.row : a.left < b.left;
                   });
  for (int n = 1; n < nodeCount; ++n) plain.node_order.push_back(n);
  std::stable_sort(plain.node_order.begin(), plain.node_order.end(), [&](int a, int b) {
    return doc.dots[static_cast<size_t>(a)]->x < doc.dots[static_cast<size_t>(b)]->x;
  });
  for (int n = 1; n < nodeCount; ++n)
    for (size_t i = 1; i < doc.tasks.size(); ++i)
      if (doc.tasks[i]->pert_predot == n) plain.start_works.push_back(static_cast<int>(i));
  return plain;
}

bool operator==(const NetworkDrawIndex::Entry& a, const NetworkDrawIndex::Entry& b) {
  return a.row == b.row && a.left == b.left && a.right == b.right && a.work == b.work;
}

TEST(NetworkDrawIndex, BuildKeepsTheOrderOfAPlainSortTiesIncluded) {
  std::mt19937 random(20261215);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    CPertDoc doc;
    const testsupport::PlanBuilder plan(doc);
    const int nodes = 1 + static_cast<int>(random() % 300);
    const int works = static_cast<int>(random() % 1500);
    // Few distinct places, some negative, some far apart: ties everywhere, keys in every digit.
    const int spread = 1 + static_cast<int>(random() % 40);
    auto place = [&]() {
      const int x = static_cast<int>(random() % static_cast<unsigned>(spread)) * 37 - 200;
      return random() % 16 == 0 ? x * 100000 : x;
    };
    for (int w = 0; w < works; ++w) {
      // Now and then a node number outside the list.
      const int from = static_cast<int>(random() % static_cast<unsigned>(nodes + 3));
      const int to = static_cast<int>(random() % static_cast<unsigned>(nodes + 3));
      CPertJob* work = plan.Add(from, to, 60, static_cast<int>(random() % 2),
                                static_cast<int>(random() % 9) - 2);
      work->rec_start_time = place();
      work->rec_stop_time = work->rec_start_time + static_cast<int>(random() % 300);
    }
    plan.GrowNodes(nodes);
    for (size_t n = 1; n < doc.dots.size(); ++n) {
      doc.dots[n]->x = place();
      doc.dots[n]->row = static_cast<int>(random() % 12);
      doc.dots[n]->in_row_min = static_cast<int>(random() % 12);
      doc.dots[n]->in_row_max = static_cast<int>(random() % 12);
      doc.dots[n]->out_critical_row_min = static_cast<int>(random() % 12);
      doc.dots[n]->out_critical_row_max = static_cast<int>(random() % 40);
    }
    ++doc.layout_generation;
    const NetworkDrawIndex& index = NetworkDrawIndex::For(doc);
    const PlainDrawIndex plain = BuildPlainDrawIndex(doc);
    ASSERT_EQ(index.entries.size(), plain.entries.size());
    for (size_t i = 0; i < plain.entries.size(); ++i)
      ASSERT_TRUE(index.entries[i] == plain.entries[i]) << "entry " << i;
    EXPECT_EQ(index.node_order, plain.node_order);
    EXPECT_EQ(index.start_works, plain.start_works);
    for (size_t i = 0; i < plain.node_order.size(); ++i) {
      const CPertDot& node = *doc.dots[static_cast<size_t>(plain.node_order[i])];
      ASSERT_EQ(index.node_x[i], node.x);
      ASSERT_EQ(index.node_row[i], node.row);
      ASSERT_EQ(index.node_bar_rows[i].in, std::make_pair(node.in_row_min, node.in_row_max));
      ASSERT_EQ(index.node_bar_rows[i].critical_out,
                std::make_pair(node.out_critical_row_min, node.out_critical_row_max));
      ASSERT_EQ(index.node_high_row[i],
                std::max({node.row, node.in_row_min < node.in_row_max ? node.in_row_max : 0,
                          node.out_critical_row_min < node.out_critical_row_max
                              ? node.out_critical_row_max
                              : 0}));
    }
  }
}

// A plan of up to 400 nodes over 60 rows, each with a long incoming span and a short outgoing
// one, at random places, laid out anew.
void PlaceNodesOverRows(CPertDoc& doc, std::mt19937& random) {
  const testsupport::PlanBuilder plan(doc);
  const int nodes = 2 + static_cast<int>(random() % 400);
  for (int w = 0; w < nodes; ++w) plan.Add(1 + w % nodes, 1 + (w * 7 + 3) % nodes, 60, 0, 0);
  plan.GrowNodes(nodes);
  for (size_t n = 1; n < doc.dots.size(); ++n) {
    CPertDot& node = *doc.dots[n];
    node.x = static_cast<int>(random() % 3000) - 100;
    node.row = static_cast<int>(random() % 60);
    node.in_row_min = static_cast<int>(random() % 60);
    node.in_row_max = node.in_row_min + static_cast<int>(random() % 30);
    node.out_row_min = static_cast<int>(random() % 60);
    node.out_row_max = node.out_row_min + static_cast<int>(random() % 3);
  }
  ++doc.layout_generation;
}

// The row lines of the nodes whose symbols may meet a rectangle, taken from the nodes near it
// (as a banded pass has found them), are those the index finds for the rectangle alone, in the
// same order: random plans of nodes over few rows with long spans, rectangles of every height
// down to none, between two rows' lines and beyond the rows.
TEST(NetworkDrawIndex, NodeLinesFromTheNodesNearAreThoseTheIndexFinds) {
  std::mt19937 random(1215);
  for (int plan = 0; plan < 12; ++plan) {
    CPertDoc doc;
    PlaceNodesOverRows(doc, random);
    const int pitch = std::max(doc.pert_prop->row_pitch, 1);
    for (int k = 0; k < 60; ++k) {
      const int left = static_cast<int>(random() % 3400) - 300;
      const int top = static_cast<int>(random() % static_cast<unsigned>(66 * pitch)) - 3 * pitch;
      const int height = k % 4 == 0
                             ? static_cast<int>(random() % 3)
                             : static_cast<int>(random() % static_cast<unsigned>(12 * pitch));
      const RECT clip{left, top, left + static_cast<int>(random() % 900), top + height};
      const netpaint::NodesNear near = netpaint::NodePositionsNear(doc, clip);
      EXPECT_EQ(netpaint::NodeLinesNear(doc, clip, &near), netpaint::NodeLinesNear(doc, clip))
          << "plan " << plan << " clip " << clip.left << "," << clip.top << " " << clip.right << ","
          << clip.bottom;
    }
  }
}
// The works kept for a rectangle are those WorksInRect finds for it as the rectangle, the
// drawing origin, the row pitch and the layout change between two looks; each change here
// changes what is found.
TEST(NetworkDrawIndex, KeptWorksFollowTheRectangleThePageAndTheLayout) {
  std::mt19937 random(1216);
  CPertDoc doc;
  PlaceNodesOverRows(doc, random);
  const auto placeWorks = [&](int rows) {
    for (size_t i = 1; i < doc.tasks.size(); ++i) {
      CPertJob& work = *doc.tasks[i];
      work.pert_row = static_cast<int>((i * 13 + static_cast<size_t>(rows)) % 60);
      work.rec_start_time = static_cast<int>(i * 37 % 3000) - 100;
      work.rec_stop_time = work.rec_start_time + static_cast<int>(i * 11 % 400);
    }
    ++doc.layout_generation;
  };
  placeWorks(0);
  const int pitch = std::max(doc.pert_prop->row_pitch, 1);
  RECT clip{200, 5 * pitch, 900, 20 * pitch};
  struct Step {
    const char* what;
    std::function<void()> change;
    bool changes_works;
  };
  const Step steps[] = {
      {"the first look", [] {}, true},
      {"the same rectangle again", [] {}, false},
      {"another rectangle", [&] { clip.top += 25 * pitch; }, true},
      {"the origin moved", [&] { doc.page.draw_origin.y += 20 * pitch; }, true},
      {"another row pitch", [&] { doc.pert_prop->row_pitch = 3 * pitch; }, true},
      {"the works laid out anew", [&] { placeWorks(31); }, true},
  };
  std::vector<int> before;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    NetworkDrawIndex& index = NetworkDrawIndex::For(doc);
    const std::vector<int> kept = index.KeptWorksInRect(doc, clip);
    std::vector<int> found;
    index.WorksInRect(doc, clip, found);
    EXPECT_EQ(kept, found);
    EXPECT_FALSE(found.empty());
    EXPECT_EQ(found != before, step.changes_works);
    before = found;
  }
}
}  // namespace

namespace {

// The works found for a rectangle come each once and in ascending order, also where there are
// thousands of them, numbered past a few thousand (sorted by their bits then): a rectangle over
// the whole plan finds every work, others a part of them.
TEST(NetworkDrawIndex, WorksInRectAnswersEachWorkOnceInAscendingOrder) {
  std::mt19937 random(1217);
  CPertDoc doc;
  const testsupport::PlanBuilder plan(doc);
  constexpr int kNodes = 600;
  constexpr int kWorks = 5000;
  for (int w = 0; w < kWorks; ++w) plan.Add(1 + w % kNodes, 1 + (w * 7 + 3) % kNodes, 60, 0, 0);
  plan.GrowNodes(kNodes);
  for (size_t n = 1; n < doc.dots.size(); ++n) {
    doc.dots[n]->x = static_cast<int>(random() % 20000);
    doc.dots[n]->row = static_cast<int>(random() % 200);
  }
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    CPertJob& work = *doc.tasks[i];
    work.pert_row = static_cast<int>(random() % 200);
    work.rec_start_time = static_cast<int>(random() % 20000);
    work.rec_stop_time = work.rec_start_time + static_cast<int>(random() % 2000);
  }
  ++doc.layout_generation;
  const int pitch = std::max(doc.pert_prop->row_pitch, 1);
  NetworkDrawIndex& index = NetworkDrawIndex::For(doc);
  std::vector<int> found;
  index.WorksInRect(doc, RECT{-100000, -100000, 100000, 300 * pitch + 100000}, found);
  std::vector<int> every(kWorks);
  for (int w = 0; w < kWorks; ++w) every[static_cast<size_t>(w)] = w + 1;
  EXPECT_EQ(found, every);
  size_t many = 0;
  for (int k = 0; k < 40; ++k) {
    const int left = static_cast<int>(random() % 20000);
    const int top = static_cast<int>(random() % 200) * pitch;
    const RECT clip{left, top, left + static_cast<int>(random() % 12000),
                    top + static_cast<int>(random() % 120) * pitch};
    index.WorksInRect(doc, clip, found);
    EXPECT_TRUE(std::adjacent_find(found.begin(), found.end(), std::greater_equal<int>()) ==
                found.end())
        << "clip " << clip.left << "," << clip.top << " " << clip.right << "," << clip.bottom;
    EXPECT_TRUE(found.empty() || (found.front() >= 1 && found.back() <= kWorks));
    if (found.size() >= 256) ++many;
  }
  EXPECT_GT(many, 10u);  // most rectangles find enough works to be sorted by their bits
}

}  // namespace
