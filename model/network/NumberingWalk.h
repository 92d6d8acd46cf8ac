// The topological numbering of the nodes (CPertDoc::RenumberNodesTopologically) over plain
// arrays, so that a pass that keeps the network in arrays of its own (deleting many works at
// once) numbers its nodes exactly as the document's own numbering does.
#pragma once

#include <vector>

class CPertDot;

namespace network {

struct NumberingWalk {
  // The node counters the numbering leaves in every node.
  struct Counters {
    int out_degree, saved_out_degree, in_degree, saved_in_degree, first_out_index, last_out_index;
  };

  // In: the start and end node and the presence of every entry of the works list (entry 0 the
  // project row, read as starting at the placeholder), and the number of nodes.
  std::vector<int> start, end;
  std::vector<char> present;
  int nodes = 0;

  // Out: the works list grouped by start node (old list indexes in their new order; start,
  // end and present are reordered to it), the old number of the node at every new number and
  // the new number of every old one, the counters of every node by old number, which works
  // (by new list index) gave their end node its number, and which nodes (by old number) the
  // walk numbered at all.
  std::vector<int> order, idAt, numberOf;
  std::vector<Counters> counters;
  std::vector<char> numbersEnd, numbered;
};

// Runs the numbering on `walk`; `byId` holds the node objects by old number, whose outgoing
// index range a node without outgoing works keeps.
void RunNumberingWalk(NumberingWalk& walk, const std::vector<CPertDot*>& byId);

// Writes the counters the walk worked out into the node objects, `byId` as given to the walk.
void StoreNodeCounters(const NumberingWalk& walk, const std::vector<CPertDot*>& byId);

}  // namespace network
