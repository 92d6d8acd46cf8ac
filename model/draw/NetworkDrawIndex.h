// The drawing's index of a laid-out plan: the works by row and x, the nodes by x, the works
// starting at each node and the vertical virtual works. A paint of a small part of a large plan
// then looks only at what lies near that part. It is built on the first pass after a relayout
// (the document's layout generation, the list sizes and the form say when) and lives in the
// document; it holds numbers only, in layout coordinates (without the drawing origin), so a
// scroll or a new page layout does not touch it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "base/WinTypes.h"

class CPertDoc;

struct NetworkDrawIndex {
  // One entry per drawn work: its row and the x extent its figure may cover.
  struct Entry {
    int row;
    int left;
    int right;
    int work;
  };
  // The entries of one row.
  struct RowSpan {
    int row;
    size_t begin;
    size_t end;
    int longest;  // widest extent on the row
  };

  // The index of the document, rebuilt first when the layout changed since it was built.
  static NetworkDrawIndex& For(CPertDoc& doc);

  // The works whose figure may meet the clip rectangle (diagram coordinates), in ascending
  // list order.
  void WorksInRect(const CPertDoc& doc, const RECT& clip, std::vector<int>& out) const;
  // The same, kept for the next look at the same rectangle over the same page: a paint's
  // preparation and its pass look at the window one after the other. Changes the index: for one
  // thread at a time.
  const std::vector<int>& KeptWorksInRect(const CPertDoc& doc, const RECT& clip);
  // Every work on the rows first..last, in no particular order.
  template <typename Visit>
  void ForWorksOnRows(int first, int last, Visit&& visit) const {
    for (size_t r = FirstRowAtOrAfter(first); r < rows.size() && rows[r].row <= last; ++r)
      for (size_t i = rows[r].begin; i < rows[r].end; ++i) visit(entries[i].work);
  }
  // Every work on the rows first..last whose extent meets the layout x range [low, high], row
  // by row and on each row by the left end of its extent.
  template <typename Visit>
  void ForWorksInX(int first, int last, std::int64_t low, std::int64_t high, Visit&& visit) const {
    for (size_t r = FirstRowAtOrAfter(first); r < rows.size() && rows[r].row <= last; ++r) {
      const RowSpan& span = rows[r];
      // Entries sorted by left: those starting after `high` are out, and none starting more than
      // the row's longest extent before `low` can reach it.
      for (size_t i = FirstEntryFrom(span, low - span.longest); i < span.end; ++i) {
        if (entries[i].left > high) break;
        if (entries[i].right >= low) visit(entries[i].work);
      }
    }
  }
  // Every node whose layout x lies in [low, high].
  template <typename Visit>
  void ForNodesInX(int low, int high, Visit&& visit) const {
    for (size_t i = FirstNodeAtOrAfter(low); i < node_x.size() && node_x[i] <= high; ++i)
      visit(node_order[i]);
  }
  // Every node whose layout x lies in [low, high] and whose rows (its own, those of its node
  // lines and bars) reach to row `first` or below it and to row `last` or above it, in the order
  // of ForNodesInX. With `first` after `last` those reach over both.
  template <typename Visit>
  void ForNodesInRect(int first, int last, int low, int high, Visit&& visit,
                      bool ownRow = false) const {
    std::vector<int> found;
    NodePositionsInRect(first, last, low, high, found, ownRow);
    for (const int i : found) visit(node_order[static_cast<size_t>(i)]);
  }
  // The positions (in node_order) of those nodes, ascending. With `ownRow` only the nodes whose
  // own row lies between `first` and `last` (either way round): the nodes whose symbols may
  // meet a rectangle, of all those whose bars cross it.
  void NodePositionsInRect(int first, int last, int low, int high, std::vector<int>& out,
                           bool ownRow = false) const;
  // The vertical virtual works whose nodes' layout x lies in [low, high] and whose nodes' rows
  // reach to row `first` or below it and to row `last` or above it, in list order.
  void VerticalVirtualsIn(std::int64_t low, std::int64_t high, int first, int last,
                          std::vector<int>& out) const;
  // The works starting at a node, in list order (empty for a number outside the list).
  struct Range {
    const int* first;
    const int* last;
    const int* begin() const { return first; }
    const int* end() const { return last; }
  };
  Range WorksStartingAt(int node) const;

  size_t FirstRowAtOrAfter(int row) const;
  // The first entry of the row whose left is at least `left`.
  size_t FirstEntryFrom(const RowSpan& span, std::int64_t left) const;
  size_t FirstNodeAtOrAfter(int x) const;

  // What the index was built for.
  int generation = -1;
  size_t work_count = 0;
  size_t node_count = 0;
  int form = -1;

  std::vector<Entry> entries;      // sorted by row, then left
  std::vector<RowSpan> rows;       // ascending rows
  std::vector<int> node_x;         // ascending
  std::vector<int> node_order;     // node numbers in the order of node_x
  std::vector<int> start_offsets;  // works starting at node n: start_works[offsets[n]..[n+1])
  std::vector<int> start_works;
  std::vector<int> vertical_virtuals;  // virtual works whose two nodes share one x
  // The same by x, with the rows of their two nodes: a window of a tall plan looks at the
  // numbers of those in its columns, not at the works and nodes of the whole height.
  struct Vertical {
    int x;
    int work;
    int low_row;
    int high_row;
  };
  std::vector<Vertical> vertical_by_x;
  // The rows a node's drawing covers, by position in node_order: its row and the spans of its
  // node lines and bars that are drawn.
  std::vector<int> node_low_row;
  std::vector<int> node_high_row;
  std::vector<int> node_row;  // the node's own row
  // The rows each node's bars span (first, last), by position in node_order, as its node holds
  // them: a layer of bars reads them here, side by side, instead of from nodes all over memory.
  struct BarRows {
    std::pair<int, int> in;
    std::pair<int, int> critical_in;
    std::pair<int, int> out;
    std::pair<int, int> critical_out;
  };
  std::vector<BarRows> node_bar_rows;
  // The nodes by blocks of kRowBlock rows from row_base: the positions of the nodes whose rows
  // reach into block b are block_nodes[block_offsets[b]..[b + 1]), ascending. A node reaching
  // over more than kLongReach blocks is kept in long_nodes instead (ascending).
  static constexpr int kRowBlock = 16;
  static constexpr int kLongReach = 32;
  int row_base = 0;
  std::vector<int> block_offsets;
  std::vector<int> block_nodes;
  std::vector<int> long_nodes;
  // The same by the node's own row only, each node in one block (empty where the rows are
  // beyond blocks): the nodes whose symbols may meet a window of a tall plan, without the many
  // whose bars only pass it.
  std::vector<int> own_block_offsets;
  std::vector<int> own_block_nodes;
  // Caches of the node layer, filled by their first use after a build.
  std::vector<char> node_marks;
  std::vector<int> running_numbers;
  // What KeptWorksInRect found last, and for which rectangle, origin and row pitch; dropped by
  // a build.
  struct KeptWorks {
    bool valid = false;
    RECT clip{};
    POINT origin{};
    std::int64_t pitch = 0;
    std::vector<int> works;
  };
  KeptWorks kept_works;
};
