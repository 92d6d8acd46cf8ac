/*
 * Keeps the cells to repaint as a list of ranges plus one bounding range. AddRange appends a
 * range, and MergeRange widens the first one; both widen the bounds. IsCellInRange tests the
 * bounds before the ranges. Clear leaves the bounds as they were, and every reader ignores them
 * while the list is empty.
 */
#include "grid/ctrl/SGRedrawList.h"

#include <algorithm>

void CSGRedrawList::AddRange(int startCol, int startRow, int endCol, int endRow) {
  const Range range{startCol, startRow, endCol, endRow};
  // The first range sets the bounds outright, replacing whatever Clear left. Adding (2,3,4,5) and
  // then (1,6,1,6) gives bounds (1,3,4,6).
  if (ranges_.empty()) {
    bounds_ = range;
  } else {
    bounds_.start_col = std::min(bounds_.start_col, startCol);
    bounds_.start_row = std::min(bounds_.start_row, startRow);
    bounds_.end_col = std::max(bounds_.end_col, endCol);
    bounds_.end_row = std::max(bounds_.end_row, endRow);
  }
  ranges_.push_back(range);
}

void CSGRedrawList::MergeRange(int startCol, int startRow, int endCol, int endRow) {
  if (ranges_.empty()) {
    AddRange(startCol, startRow, endCol, endRow);
    return;
  }
  // Only the first range grows; any later ranges stay as they were added.
  Range& first = ranges_.front();
  first.start_col = std::min(first.start_col, startCol);
  first.start_row = std::min(first.start_row, startRow);
  first.end_col = std::max(first.end_col, endCol);
  first.end_row = std::max(first.end_row, endRow);
  bounds_.start_col = std::min(bounds_.start_col, startCol);
  bounds_.start_row = std::min(bounds_.start_row, startRow);
  bounds_.end_col = std::max(bounds_.end_col, endCol);
  bounds_.end_row = std::max(bounds_.end_row, endRow);
}

bool CSGRedrawList::IsCellInRange(int col, int row) const {
  // A cell outside the bounds is refused without scanning the ranges.
  if (ranges_.empty() || col < bounds_.start_col || col > bounds_.end_col ||
      row < bounds_.start_row || row > bounds_.end_row)
    return false;
  for (const Range& r : ranges_)
    if (col >= r.start_col && col <= r.end_col && row >= r.start_row && row <= r.end_row)
      return true;
  return false;
}

bool CSGRedrawList::IsCellListed(int col, int row) const {
  // The search is linear; the same start cell may be listed twice.
  return std::find(drawn_.begin(), drawn_.end(), std::make_pair(col, row)) != drawn_.end();
}

int CSGRedrawList::GetBounds(int* startCol, int* endCol, int* startRow, int* endRow) const {
  const bool any = !ranges_.empty();
  if (startCol) *startCol = any ? bounds_.start_col : 0;
  if (endCol) *endCol = any ? bounds_.end_col : 0;
  if (startRow) *startRow = any ? bounds_.start_row : 0;
  if (endRow) *endRow = any ? bounds_.end_row : 0;
  return any ? 1 : 0;
}

void CSGRedrawList::Clear() {
  ranges_.clear();
  drawn_.clear();
}
