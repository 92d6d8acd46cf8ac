#include "model/draw/NetworkDrawIndex.h"

#include <algorithm>
#include <memory>
#include <numeric>

#include "base/IntMath.h"
#include "model/document/PertDoc.h"
#include "model/elements/Kinds.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertJob.h"
#include "model/network/NetworkLists.h"
#include "model/settings/PertProp.h"

namespace {

// How far a work's texts, boxes and arrowheads may reach beyond its nodes, in diagram units; the
// query widens the clip rectangle by it.
constexpr int kTextReach = 240;
// Above and below its row's line: the single-code box (32 above, 80 high) and wrapped names.
constexpr int kVerticalReach = 160;

void Build(NetworkDrawIndex& index, const CPertDoc& doc) {
  const int nodeCount = static_cast<int>(doc.dots.size());
  const int boxWidth = doc.pert_prop ? std::max(doc.pert_prop->box_width, 0) : 0;
  index.entries.clear();
  index.vertical_virtuals.clear();
  index.entries.reserve(doc.tasks.size());
  auto nodeX = [&](int n, int fallback) {
    if (n <= 0 || n >= nodeCount || !doc.dots[static_cast<size_t>(n)]) return fallback;
    return doc.dots[static_cast<size_t>(n)]->x;
  };
  std::vector<int> starts(static_cast<size_t>(std::max(nodeCount, 1)) + 1, 0);
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    const CPertJob* work = doc.tasks[i];
    if (!work) continue;
    const int from = nodeX(work->pert_predot, work->rec_start_time);
    const int to = nodeX(work->pert_postdot, work->rec_stop_time);
    const std::int64_t left = std::min({from, to, work->rec_start_time});
    const std::int64_t right =
        std::max({std::int64_t{from}, std::int64_t{to}, std::int64_t{work->rec_stop_time},
                  std::int64_t{work->rec_start_time} + boxWidth + 20});
    index.entries.push_back({work->pert_row, Sat(left), Sat(right), static_cast<int>(i)});
    if (work->pert_predot > 0 && work->pert_predot < nodeCount)
      ++starts[static_cast<size_t>(work->pert_predot) + 1];
    if (KindOf(work->job_type) == WorkKind::kVirtual && work->pert_predot > 0 &&
        work->pert_postdot > 0 && work->pert_predot < nodeCount && work->pert_postdot < nodeCount &&
        from == to)
      index.vertical_virtuals.push_back(static_cast<int>(i));
  }
  std::sort(index.entries.begin(), index.entries.end(),
            [](const NetworkDrawIndex::Entry& a, const NetworkDrawIndex::Entry& b) {
              return a.row != b.row ? a.row < b.row : a.left < b.left;
            });
  index.rows.clear();
  for (size_t i = 0; i < index.entries.size();) {
    NetworkDrawIndex::RowSpan span{index.entries[i].row, i, i, 0};
    for (; i < index.entries.size() && index.entries[i].row == span.row; ++i) {
      const NetworkDrawIndex::Entry& e = index.entries[i];
      span.longest = std::max(span.longest, Sat(std::int64_t{e.right} - e.left));
    }
    span.end = i;
    index.rows.push_back(span);
  }

  // Works by start node, in list order.
  std::partial_sum(starts.begin(), starts.end(), starts.begin());
  index.start_offsets = starts;
  index.start_works.assign(static_cast<size_t>(starts.back()), 0);
  std::vector<int> fill(starts.begin(), starts.end() - 1);
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    const CPertJob* work = doc.tasks[i];
    if (!work || work->pert_predot <= 0 || work->pert_predot >= nodeCount) continue;
    index.start_works[static_cast<size_t>(fill[static_cast<size_t>(work->pert_predot)]++)] =
        static_cast<int>(i);
  }

  // Nodes by x.
  index.node_order.clear();
  for (int n = 1; n < nodeCount; ++n)
    if (doc.dots[static_cast<size_t>(n)]) index.node_order.push_back(n);
  std::stable_sort(index.node_order.begin(), index.node_order.end(), [&](int a, int b) {
    return doc.dots[static_cast<size_t>(a)]->x < doc.dots[static_cast<size_t>(b)]->x;
  });
  index.node_x.resize(index.node_order.size());
  for (size_t i = 0; i < index.node_order.size(); ++i)
    index.node_x[i] = doc.dots[static_cast<size_t>(index.node_order[i])]->x;
  index.node_marks.clear();
  index.running_numbers.clear();
}

}  // namespace

NetworkDrawIndex& NetworkDrawIndex::For(CPertDoc& doc) {
  if (!doc.draw_index) doc.draw_index = std::make_shared<NetworkDrawIndex>();
  NetworkDrawIndex& index = *doc.draw_index;
  const int form = doc.pert_prop ? doc.pert_prop->pert_mode : -1;
  if (index.generation != doc.layout_generation || index.work_count != doc.tasks.size() ||
      index.node_count != doc.dots.size() || index.form != form) {
    Build(index, doc);
    index.generation = doc.layout_generation;
    index.work_count = doc.tasks.size();
    index.node_count = doc.dots.size();
    index.form = form;
  }
  return index;
}

size_t NetworkDrawIndex::FirstRowAtOrAfter(int row) const {
  return static_cast<size_t>(
      std::lower_bound(rows.begin(), rows.end(), row,
                       [](const RowSpan& span, int r) { return span.row < r; }) -
      rows.begin());
}

size_t NetworkDrawIndex::FirstNodeAtOrAfter(int x) const {
  return static_cast<size_t>(std::lower_bound(node_x.begin(), node_x.end(), x) - node_x.begin());
}

size_t NetworkDrawIndex::FirstEntryFrom(const RowSpan& span, std::int64_t left) const {
  const auto first = entries.begin() + static_cast<std::ptrdiff_t>(span.begin);
  const auto last = entries.begin() + static_cast<std::ptrdiff_t>(span.end);
  return static_cast<size_t>(
      std::lower_bound(first, last, left,
                       [](const Entry& e, std::int64_t x) { return std::int64_t{e.left} < x; }) -
      entries.begin());
}

NetworkDrawIndex::Range NetworkDrawIndex::WorksStartingAt(int node) const {
  if (node <= 0 || static_cast<size_t>(node) + 1 >= start_offsets.size()) return {nullptr, nullptr};
  const int* base = start_works.data();
  return {base + start_offsets[static_cast<size_t>(node)],
          base + start_offsets[static_cast<size_t>(node) + 1]};
}

void NetworkDrawIndex::WorksInRect(const CPertDoc& doc, const RECT& clip,
                                   std::vector<int>& out) const {
  out.clear();
  const std::int64_t pitch = doc.pert_prop ? std::max(doc.pert_prop->row_pitch, 1) : 1;
  const POINT origin = doc.page.draw_origin;
  const std::int64_t top = std::int64_t{clip.top} - origin.y - kVerticalReach;
  const std::int64_t bottom = std::int64_t{clip.bottom} - origin.y + kVerticalReach;
  // Row r's line lies at (r - 1) × pitch; rows whose band may reach the clip.
  auto rowBelow = [&](std::int64_t y) {
    return y >= 0 ? y / pitch + 1 : -((-y + pitch - 1) / pitch) + 1;
  };
  const int firstRow = Sat(rowBelow(top) - 1);
  const int lastRow = Sat(rowBelow(bottom) + 1);
  const std::int64_t left = std::int64_t{clip.left} - origin.x - kTextReach;
  const std::int64_t right = std::int64_t{clip.right} - origin.x + kTextReach;
  ForWorksInX(firstRow, lastRow, left, right, [&](int work) { out.push_back(work); });
  std::sort(out.begin(), out.end());
}
