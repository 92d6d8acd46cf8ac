// The real predecessors and successors of works, seen across virtual and hung works: a work's
// neighbours at one of its nodes, where every virtual or hung neighbour is replaced by its own
// neighbours further on, repeatedly. Built once for a document, it answers for every work in
// time proportional to what it visits, so that walking all works stays linear.
#pragma once

#include <utility>
#include <vector>

class CPlanContext;
class CPertWork;

class WorkLinks {
 public:
  // A document may be absent (a work not yet in one): then no work has links.
  explicit WorkLinks(const CPlanContext* doc);

  // The id of the work at an index of the works list.
  int IdAt(int index) const;

  // Indexes into the works list (ascending, so in list order) of the real predecessors
  // (backwards) or successors of a work. Each virtual or hung work is passed through once, so a
  // loop of them in a damaged file ends.
  std::vector<int> Linked(const CPertWork& work, bool backwards) const;
  // The same into `found` (emptied first), for a caller that asks for many works in turn.
  void Linked(const CPertWork& work, bool backwards, std::vector<int>& found) const;

 private:
  void CollectAt(int node, bool backwards, std::vector<int>& found) const;

  // A work of the lists below: its index times two, plus one when the walk passes through it
  // (a virtual or hung work), so that the walk never has to look at the work itself.
  static int Entry(int index, bool through) { return index * 2 + (through ? 1 : 0); }

  // The works at each node as (node, entry) pairs sorted by node, then by work index: a node's
  // works lie side by side, in list order, found by a search in one array.
  using NodeEntries = std::vector<std::pair<int, int>>;

  const CPlanContext* doc_;
  NodeEntries starting_;                // the works by the node they start at
  NodeEntries ending_;                  // the works by the node they end at
  mutable std::vector<unsigned> seen_;  // stamp per work index
  mutable unsigned stamp_ = 0;
  mutable std::vector<int> pending_;  // virtual and hung works still to pass through
  std::vector<int> ids_;              // the id of each work of the list
};
