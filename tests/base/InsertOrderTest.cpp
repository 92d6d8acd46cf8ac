#include "base/InsertOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Random insertions (after the first items, after the last, after items put in before) against a
// plain list that inserts by moving every later item: the places of all items and the order
// agree after every step.
TEST(InsertOrder, PlacesFollowEveryInsertionAsAPlainListDoes) {
  struct Case {
    const char* what;
    int start, inserts;
    int bias;  // 0: anywhere; 1: always after the first item; 2: always after the newest
  };
  const Case cases[] = {
      {"anywhere", 50, 300, 0},
      {"after one item again and again", 10, 200, 1},
      {"each after the one before", 5, 200, 2},
      {"into an empty start of one", 1, 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (unsigned seed = 1; seed <= 5; ++seed) {
      std::mt19937 rng(seed);
      InsertOrder order(c.start);
      std::vector<int> plain(static_cast<size_t>(c.start));
      for (int k = 0; k < c.start; ++k) plain[static_cast<size_t>(k)] = k;
      for (int step = 0; step < c.inserts; ++step) {
        const int n = static_cast<int>(plain.size());
        const int after = c.bias == 1 ? 0 : c.bias == 2 ? n - 1 : static_cast<int>(rng() % n);
        const auto at = std::find(plain.begin(), plain.end(), after);
        plain.insert(at + 1, n);
        ASSERT_EQ(order.InsertAfter(after), n);
        ASSERT_EQ(order.Size(), n + 1);
        for (int item = 0; item <= n; ++item)
          ASSERT_EQ(order.PlaceOf(item),
                    std::find(plain.begin(), plain.end(), item) - plain.begin())
              << "item " << item << " after step " << step << ", seed " << seed;
      }
      EXPECT_EQ(order.Items(), plain);
    }
  }
}

TEST(InsertOrder, StartsInTheItemsOwnOrder) {
  const InsertOrder order(1000);
  for (int item = 0; item < 1000; ++item) ASSERT_EQ(order.PlaceOf(item), item);
  std::vector<int> items(1000);
  for (int k = 0; k < 1000; ++k) items[static_cast<size_t>(k)] = k;
  EXPECT_EQ(order.Items(), items);
  EXPECT_TRUE(InsertOrder(0).Items().empty());
}

}  // namespace
