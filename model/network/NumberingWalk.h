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
  // Set by a caller that put idAt and numberOf back to the identity after reading a walk, so
  // that the next walk need not fill them again.
  bool idAtIsIdentity = false;
  std::vector<Counters> counters;
  std::vector<char> numbersEnd, numbered;

  // The room of a walk taken up (ResumeNumberingWalk), kept from one to the next so that a
  // walk over a few nodes clears nothing: an entry counts only when its stamp is the walk's.
  // By node, whether its counters are set and the works the stack still has to follow into it;
  // by list index, what `numbersEnd` said before the walk rewrote it.
  std::vector<int> countersStamp, aheadStamp, ahead, savedStamp;
  std::vector<char> saved;
  int stamp = 0;
};

// Runs the numbering on `walk`; `byId` holds the node objects by old number, whose outgoing
// index range a node without outgoing works keeps.
void RunNumberingWalk(NumberingWalk& walk, const std::vector<CPertDot*>& byId);
// The same on a works list already grouped by start node (`order` is left alone).
void WalkGroupedWorks(NumberingWalk& walk, const std::vector<CPertDot*>& byId);

// A work deleted from a network whose node numbers and `numbersEnd` are the walk's own result
// (every node numbered, every work from a lower number to a higher one): its start node, the
// list index it stood at (where the work after it stands now) and its end node, which it gave
// its number and which other works still enter; or end 0 when its end node, entered by nothing
// else, joined its start node (the node's works now the start node's, the numbers above it one
// lower).
struct WalkChange {
  int start = 0;
  int index = 0;
  int end = 0;
};

// The works of a network by node, so that a walk taken up reads only the nodes it reaches and
// not the whole list: by node number, the list index of the node's first outgoing work (its
// works stand together in the list; -1 for none) and their count, and the count of its incoming
// works and the list index of the first, each leading to the next through `inNext` (by list
// index; -1 ends the chain).
struct NodeWorks {
  std::vector<int> runFirst, outCount, inCount, inHead, inNext;
};

// NodeWorks of a works list (entry 0 the project row, left out); false when the list is not
// grouped by start node or a work does not go from a lower node number to a higher one.
bool IndexNodeWorks(const std::vector<int>& start, const std::vector<int>& end, int nodes,
                    NodeWorks& index);

// The walk on `walk`'s arrays (the network after the change, the list grouped by start node,
// every entry but 0 present) taken up where the change can first alter it and left where it
// comes back to the last walk's course. Fills `idAt`, `numberOf` and `numbersEnd` as the whole
// walk would (the numbers outside firstChanged..lastChanged stay as they are); the counters are
// only the walk's scratch. False when the arrays are not as required or the walk leaves nodes
// without a number: then only a whole walk gives the result.
bool ResumeNumberingWalk(NumberingWalk& walk, const WalkChange& change, int& firstChanged,
                         int& lastChanged);
// The same with the network's works by node as `index` says (IndexNodeWorks of the arrays as
// they stand), which the walk trusts: it reads the nodes it reaches and nothing else.
bool ResumeNumberingWalk(NumberingWalk& walk, const WalkChange& change, const NodeWorks& index,
                         int& firstChanged, int& lastChanged);

// Writes the counters the walk worked out into the node objects, `byId` as given to the walk.
void StoreNodeCounters(const NumberingWalk& walk, const std::vector<CPertDot*>& byId);

}  // namespace network
