#include "base/InsertOrder.h"

namespace {
std::size_t At(int node) { return static_cast<std::size_t>(node); }
}  // namespace

std::uint32_t InsertOrder::WeightOf(int item) {
  // A fixed mix of the item's number: the tree's shape is the same on every run.
  std::uint32_t x = static_cast<std::uint32_t>(item) + 0x9E3779B9u;
  x = (x ^ (x >> 16)) * 0x85EBCA6Bu;
  x = (x ^ (x >> 13)) * 0xC2B2AE35u;
  return x ^ (x >> 16);
}

InsertOrder::InsertOrder(int count) {
  const std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
  left_.assign(n, kNone);
  right_.assign(n, kNone);
  parent_.assign(n, kNone);
  size_.assign(n, 1);
  // The tree of the items in order with the heaviest on top, built along its right spine.
  std::vector<int> spine;
  for (int item = 0; item < static_cast<int>(n); ++item) {
    int last = kNone;
    while (!spine.empty() && WeightOf(spine.back()) < WeightOf(item)) {
      last = spine.back();
      spine.pop_back();
    }
    left_[At(item)] = last;
    if (last != kNone) parent_[At(last)] = item;
    if (!spine.empty()) {
      right_[At(spine.back())] = item;
      parent_[At(item)] = spine.back();
    }
    spine.push_back(item);
  }
  root_ = spine.empty() ? kNone : spine.front();
  // Sizes from the leaves up: a child's place in the order says nothing of its depth, so the
  // nodes are sized in an order where every child comes before its parent.
  std::vector<int> order;
  order.reserve(n);
  if (root_ != kNone) order.push_back(root_);
  for (std::size_t k = 0; k < order.size(); ++k) {
    const int node = order[k];
    if (left_[At(node)] != kNone) order.push_back(left_[At(node)]);
    if (right_[At(node)] != kNone) order.push_back(right_[At(node)]);
  }
  for (std::size_t k = order.size(); k-- > 0;) Resize(order[k]);
}

int InsertOrder::PlaceOf(int item) const {
  int place = SizeOf(left_[At(item)]);
  for (int node = item, up = parent_[At(item)]; up != kNone; node = up, up = parent_[At(up)])
    if (right_[At(up)] == node) place += SizeOf(left_[At(up)]) + 1;
  return place;
}

void InsertOrder::RotateUp(int node) {
  const int up = parent_[At(node)];
  const int top = parent_[At(up)];
  if (left_[At(up)] == node) {
    left_[At(up)] = right_[At(node)];
    if (right_[At(node)] != kNone) parent_[At(right_[At(node)])] = up;
    right_[At(node)] = up;
  } else {
    right_[At(up)] = left_[At(node)];
    if (left_[At(node)] != kNone) parent_[At(left_[At(node)])] = up;
    left_[At(node)] = up;
  }
  parent_[At(up)] = node;
  parent_[At(node)] = top;
  if (top == kNone)
    root_ = node;
  else if (left_[At(top)] == up)
    left_[At(top)] = node;
  else
    right_[At(top)] = node;
  Resize(up);
  Resize(node);
}

int InsertOrder::InsertAfter(int item) {
  const int made = Size();
  left_.push_back(kNone);
  right_.push_back(kNone);
  parent_.push_back(kNone);
  size_.push_back(1);
  // The next place after the item: its right child when it has none, else the first of its
  // right subtree, whose left child is free.
  int at = item;
  if (right_[At(at)] == kNone) {
    right_[At(at)] = made;
  } else {
    at = right_[At(at)];
    while (left_[At(at)] != kNone) at = left_[At(at)];
    left_[At(at)] = made;
  }
  parent_[At(made)] = at;
  for (int node = at; node != kNone; node = parent_[At(node)]) ++size_[At(node)];
  while (parent_[At(made)] != kNone && WeightOf(parent_[At(made)]) < WeightOf(made)) RotateUp(made);
  return made;
}

std::vector<int> InsertOrder::Items() const {
  std::vector<int> items;
  items.reserve(size_.size());
  std::vector<int> path;
  int node = root_;
  while (node != kNone || !path.empty()) {
    while (node != kNone) {
      path.push_back(node);
      node = left_[At(node)];
    }
    node = path.back();
    path.pop_back();
    items.push_back(node);
    node = right_[At(node)];
  }
  return items;
}
