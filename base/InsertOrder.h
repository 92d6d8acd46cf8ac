// A sequence of items 0..n-1 into which new items are put right after an item already there,
// answering each item's place in the sequence as it stands. Converting a foreign plan cuts works
// at new nodes that take the number after a work's start node, so every later node number moves
// up by one; renumbering the nodes at each cut would cost the square of the plan. The items are
// kept in a balanced binary tree (a treap: the tree in sequence order, heap-ordered by a fixed
// pseudo-random weight per item) with its subtree sizes, so a place is found and an item put in
// by a walk of the tree's depth.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class InsertOrder {
 public:
  // The items 0..count-1 in their own order.
  explicit InsertOrder(int count);

  int Size() const { return static_cast<int>(size_.size()); }
  // The 0-based place of `item`.
  int PlaceOf(int item) const;
  // Puts a new item right after `item`; answers the new item (the next number).
  int InsertAfter(int item);
  // The items in sequence order.
  std::vector<int> Items() const;

 private:
  static constexpr int kNone = -1;
  int SizeOf(int node) const { return node == kNone ? 0 : size_[static_cast<std::size_t>(node)]; }
  void Resize(int node) {
    size_[static_cast<std::size_t>(node)] = SizeOf(left_[static_cast<std::size_t>(node)]) +
                                            SizeOf(right_[static_cast<std::size_t>(node)]) + 1;
  }
  static std::uint32_t WeightOf(int item);
  // Turns `node` up over its parent, keeping the sequence.
  void RotateUp(int node);

  std::vector<int> left_, right_, parent_, size_;
  int root_ = kNone;
};
