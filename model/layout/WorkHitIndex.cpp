#include "model/layout/WorkHitIndex.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"

namespace {

// What the index was made from; a change of any of it makes it again.
WorkHitIndex::Stamp StampOf(const CPertDoc& doc) {
  const std::size_t n = doc.tasks.size();
  return WorkHitIndex::Stamp{doc.ChangeCount(),
                             doc.layout_generation,
                             doc.card_generation,
                             n,
                             n > 0 ? doc.tasks[n - 1] : nullptr,
                             n > 0 ? doc.tasks[n / 2] : nullptr};
}

// Row lines and origins are kept below this in size, so that no sum the band test makes
// (a line, five units and the origin) is cut off at the limits of an int.
constexpr std::int64_t kReach = std::int64_t{1} << 30;

int g_walks = 0;  // ScopedWalk objects alive

}  // namespace

WorkHitIndex::ScopedWalk::ScopedWalk() { ++g_walks; }

WorkHitIndex::ScopedWalk::~ScopedWalk() { --g_walks; }

const WorkHitIndex* WorkHitIndex::Of(const CPertDoc& doc) {
  if (doc.tasks.size() < kFromWorks || g_walks > 0) return nullptr;
  const Stamp now = StampOf(doc);
  if (!doc.hit_index || doc.hit_index->stamp_ != now) {
    if (!doc.hit_index) doc.hit_index = std::make_shared<WorkHitIndex>();
    doc.hit_index->stamp_ = now;
    doc.hit_index->Build(doc);
  }
  return doc.hit_index->usable_ ? doc.hit_index.get() : nullptr;
}

void WorkHitIndex::Build(const CPertDoc& doc) {
  usable_ = false;
  offset_.clear();
  works_.clear();
  cards_.clear();
  const std::size_t n = doc.tasks.size();
  int lowest = 0;
  int highest = 0;
  bool any = false;
  for (std::size_t i = 1; i < n; ++i) {
    const CPertJob* work = doc.tasks[i];
    if (!work) continue;
    // A work of another plan draws its handles with that plan's row pitch.
    if (work->doc != &doc) return;
    const RECT& card = work->info_rect;
    if (card.left < card.right && card.top < card.bottom) cards_.push_back(static_cast<int>(i));
    lowest = any ? std::min(lowest, work->pert_row) : work->pert_row;
    highest = any ? std::max(highest, work->pert_row) : work->pert_row;
    any = true;
  }
  // Rows spread far beyond the works' count are left to the walk.
  if (any && std::int64_t{highest} - lowest > 4 * static_cast<std::int64_t>(n) + 4096) return;
  first_row_ = lowest;
  const std::size_t rows = any ? static_cast<std::size_t>(highest - lowest) + 1 : 0;
  offset_.assign(rows + 1, 0);
  for (std::size_t i = 1; i < n; ++i)
    if (const CPertJob* work = doc.tasks[i])
      ++offset_[static_cast<std::size_t>(work->pert_row - lowest) + 1];
  for (std::size_t r = 0; r < rows; ++r) offset_[r + 1] += offset_[r];
  works_.resize(static_cast<std::size_t>(offset_[rows]));
  std::vector<int> next(offset_.begin(), offset_.end() - 1);
  for (std::size_t i = 1; i < n; ++i)
    if (const CPertJob* work = doc.tasks[i])
      works_[static_cast<std::size_t>(next[static_cast<std::size_t>(work->pert_row - lowest)]++)] =
          static_cast<int>(i);
  usable_ = true;
}

bool WorkHitIndex::Covers(std::int64_t y, std::int64_t originY, std::int64_t pitch) const {
  if (pitch < 1 || pitch >= kReach) return false;
  const std::int64_t rows = static_cast<std::int64_t>(offset_.size());
  const std::int64_t farthest =
      std::max(std::abs(std::int64_t{first_row_} - 1), std::abs(first_row_ + rows - 1));
  return farthest < kReach / pitch && std::abs(originY) < kReach && std::abs(y) < kReach;
}

void WorkHitIndex::Near(std::int64_t y, std::int64_t originY, std::int64_t pitch,
                        std::vector<int>& out) const {
  out.clear();
  if (offset_.size() < 2) return;
  // A work of row r has its handles in the band of the line pitch × (r − 1): from five units
  // above it up to five below, the origin added. Every row whose line lies within five units of
  // y − originY is taken; the caller tests each work's band exactly.
  const std::int64_t d = y - originY;
  auto floorDiv = [](std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && a < 0); };
  const std::int64_t lastIndex = static_cast<std::int64_t>(offset_.size()) - 2;
  const std::int64_t from = std::max<std::int64_t>(floorDiv(d - 5, pitch) + 1 - first_row_, 0);
  const std::int64_t to =
      std::min<std::int64_t>(floorDiv(d + 5, pitch) + 1 - first_row_, lastIndex);
  for (std::int64_t r = from; r <= to; ++r)
    out.insert(out.end(), works_.begin() + offset_[static_cast<std::size_t>(r)],
               works_.begin() + offset_[static_cast<std::size_t>(r) + 1]);
  // The walk takes the works from the last one down.
  std::sort(out.begin(), out.end(), std::greater<>());
}
