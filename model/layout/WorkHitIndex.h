// What the hit test of a mouse move needs of every work, kept between moves: the works by row (a
// work's handles all lie in the band of its row's line, so only the works of the one or two rows
// whose band holds the point can be under it) and the works holding a warning card (the notes
// box placed one for them). Without it every move walks every work twice, which on a large plan
// costs more than the move's whole handling should.
//
// The index is made again when the document may have changed what it holds: a new change count
// (every edit marks the document modified or updates its views), a relayout, other work lists or
// a warning card placed anew by a paint. Small plans are walked as before: the walk costs less
// than the index there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CPertDoc;

class WorkHitIndex {
 public:
  // From this many works on the index is used.
  static constexpr std::size_t kFromWorks = 1024;

  // The document's index, made again first when it is out of date; null for a plan walked as
  // before (small, or one whose rows or pitch the index does not cover).
  static const WorkHitIndex* Of(const CPertDoc& doc);

  // Whether ForWorksNearY may stand for a walk over every work at y: the rows' lines lie far
  // enough inside the numbers' range that no sum the band test makes is cut off.
  bool Covers(std::int64_t y, std::int64_t originY, std::int64_t pitch) const;

  // Calls visit(i) for every work i (in falling order of i) whose row's handle band may hold
  // `y` (the drawing origin's y `originY` added) until visit answers true; answers whether one
  // did. Works on other rows meet no handle band at y.
  template <typename Visit>
  bool ForWorksNearY(std::int64_t y, std::int64_t originY, std::int64_t pitch, Visit visit) const;

  // For tests: while one lives, every plan is walked as a small one is.
  class ScopedWalk {
   public:
    ScopedWalk();
    ~ScopedWalk();
    ScopedWalk(const ScopedWalk&) = delete;
    ScopedWalk& operator=(const ScopedWalk&) = delete;
  };

  // The works whose warning card is not empty.
  const std::vector<int>& CardHolders() const { return cards_; }

  struct Stamp {
    std::uint64_t changes = 0;
    int layout_generation = 0;
    int card_generation = 0;
    std::size_t works = 0;
    const void* last = nullptr;  // the last work and the one in the middle of the list
    const void* middle = nullptr;
    bool operator==(const Stamp&) const = default;
  };

 private:
  void Build(const CPertDoc& doc);
  // Candidates of `y` in falling order into `out`.
  void Near(std::int64_t y, std::int64_t originY, std::int64_t pitch, std::vector<int>& out) const;

  Stamp stamp_;
  bool usable_ = false;
  int first_row_ = 0;
  std::vector<int> offset_;  // per row from first_row_: where its works start in works_
  std::vector<int> works_;   // work numbers by row, rising within a row
  std::vector<int> cards_;
  std::vector<int> row_of_;  // each work's row while the index is made
  mutable std::vector<int> scratch_;
};

template <typename Visit>
bool WorkHitIndex::ForWorksNearY(std::int64_t y, std::int64_t originY, std::int64_t pitch,
                                 Visit visit) const {
  Near(y, originY, pitch, scratch_);
  for (const int i : scratch_)
    if (visit(i)) return true;
  return false;
}
