// The cells a window must repaint, kept as a list of ranges of cells, with the bounds of all of
// them for a quick refusal; and the joined blocks already drawn in the painting pass under way,
// so that a block named by several of its cells is drawn once.
#pragma once

#include <utility>
#include <vector>

class CSGRedrawList {
 public:
  // A range of cells, both ends included.
  struct Range {
    int start_col, start_row, end_col, end_row;
    bool operator==(const Range&) const = default;
  };

  void AddRange(int startCol, int startRow, int endCol, int endRow);
  void AddCell(int col, int row) { AddRange(col, row, col, row); }
  // Widens the first range (and the bounds) to cover the given one; adds it to an empty list.
  void MergeRange(int startCol, int startRow, int endCol, int endRow);
  bool IsCellInRange(int col, int row) const;
  // The joined blocks drawn in this pass, by their start cells.
  void AddSingleCell(int col, int row) { drawn_.emplace_back(col, row); }
  bool IsCellListed(int col, int row) const;
  // 1 with the bounds, or 0 with zeros for an empty list.
  int GetBounds(int* startCol, int* endCol, int* startRow, int* endRow) const;
  void Clear();
  bool IsEmpty() const { return ranges_.empty(); }
  const std::vector<Range>& Ranges() const { return ranges_; }

 private:
  std::vector<Range> ranges_;
  Range bounds_{0, 0, 0, 0};
  std::vector<std::pair<int, int>> drawn_;
};
