#include "model/layout/WorkHitIndex.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>

#include "base/SweepCrew.h"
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
  // Each work is read once, in chunks side by side (base/SweepCrew.h): its row into `rows`,
  // absent works as kNoRow; each chunk notes its works' least and greatest row, its card
  // holders in order, and whether a work belongs to another plan.
  constexpr int kNoRow = std::numeric_limits<int>::min();
  std::vector<int>& rows = row_of_;
  rows.assign(n, kNoRow);
  struct ChunkNotes {
    int lowest = std::numeric_limits<int>::max();
    int highest = kNoRow;
    bool foreign = false;
    std::vector<int> cards;
  };
  const int chunks = sweep::ChunksFor(n);
  std::vector<ChunkNotes> notes(static_cast<std::size_t>(chunks));
  sweep::Run(chunks, [&](int chunk) {
    ChunkNotes& note = notes[static_cast<std::size_t>(chunk)];
    const std::size_t last = sweep::ChunkStart(n, chunks, chunk + 1);
    for (std::size_t i = std::max<std::size_t>(sweep::ChunkStart(n, chunks, chunk), 1); i < last;
         ++i) {
      const CPertJob* work = doc.tasks[i];
      if (!work) continue;
      // A work of another plan draws its handles with that plan's row pitch.
      note.foreign = note.foreign || work->doc != &doc;
      const RECT& card = work->info_rect;
      if (card.left < card.right && card.top < card.bottom)
        note.cards.push_back(static_cast<int>(i));
      const int row = std::max(work->pert_row, kNoRow + 1);
      rows[i] = row;
      note.lowest = std::min(note.lowest, row);
      note.highest = std::max(note.highest, row);
    }
  });
  int lowest = std::numeric_limits<int>::max();
  int highest = kNoRow;
  for (const ChunkNotes& note : notes) {
    if (note.foreign) return;
    lowest = std::min(lowest, note.lowest);
    highest = std::max(highest, note.highest);
    cards_.insert(cards_.end(), note.cards.begin(), note.cards.end());
  }
  const bool any = highest != kNoRow;
  // Rows spread far beyond the works' count are left to the walk.
  if (any && std::int64_t{highest} - lowest > 4 * static_cast<std::int64_t>(n) + 4096) return;
  first_row_ = any ? lowest : 0;
  const std::size_t rowCount = any ? static_cast<std::size_t>(highest - lowest) + 1 : 0;
  offset_.assign(rowCount + 1, 0);
  for (std::size_t i = 1; i < n; ++i)
    if (rows[i] != kNoRow) ++offset_[static_cast<std::size_t>(rows[i] - lowest) + 1];
  for (std::size_t r = 0; r < rowCount; ++r) offset_[r + 1] += offset_[r];
  works_.resize(static_cast<std::size_t>(offset_[rowCount]));
  std::vector<int> next(offset_.begin(), offset_.end() - 1);
  for (std::size_t i = 1; i < n; ++i)
    if (rows[i] != kNoRow)
      works_[static_cast<std::size_t>(next[static_cast<std::size_t>(rows[i] - lowest)]++)] =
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
