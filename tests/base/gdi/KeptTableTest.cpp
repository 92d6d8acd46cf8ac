// The table texts' drawing keeps its values in: every key finds its own value through growth,
// values keep their places as the table grows, keys whose hashes collide stay apart, and an
// emptied table finds nothing and fills again. The table of two ages keeps the values made last,
// at most twice its age's count, each in its place until its age is dropped.
#include "base/gdi/KeptTable.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QString>
#include <vector>

namespace {

size_t HashOf(const QString& key) { return ::qHash(key, size_t{0}); }

TEST(KeptTable, KeysFindTheirValuesThroughGrowthAndValuesStayInPlace) {
  gdi::KeptTable<QString, int> table;
  std::vector<int*> places;
  for (int i = 0; i < 5000; ++i) {
    const QString key = QString::number(i * 7919);
    bool made = false;
    int& value = table.Entry(key, HashOf(key), &made);
    EXPECT_TRUE(made);
    value = i;
    places.push_back(&value);
  }
  EXPECT_EQ(table.size(), 5000u);
  int wrong = 0;
  for (int i = 0; i < 5000; ++i) {
    const QString key = QString::number(i * 7919);
    const int* found = table.Find(key, HashOf(key));
    if (found != places[static_cast<size_t>(i)] || *found != i) ++wrong;
    bool made = true;
    if (&table.Entry(key, HashOf(key), &made) != found || made) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(table.Find(QStringLiteral("none"), HashOf(QStringLiteral("none"))), nullptr);
}

TEST(KeptTable, KeysOfOneHashStayApart) {
  gdi::KeptTable<QString, int> table;
  for (int i = 0; i < 300; ++i) table.Entry(QString::number(i), 42) = i;
  for (int i = 0; i < 300; ++i) {
    const int* found = table.Find(QString::number(i), 42);
    ASSERT_NE(found, nullptr) << i;
    EXPECT_EQ(*found, i);
  }
  EXPECT_EQ(table.Find(QStringLiteral("300"), 42), nullptr);
}

TEST(KeptTable, AnEmptiedTableFindsNothingAndFillsAgain) {
  gdi::KeptTable<QString, QString> table;
  for (int i = 0; i < 1000; ++i) table.Entry(QString::number(i), static_cast<size_t>(i)) = "a";
  table.Clear();
  EXPECT_EQ(table.size(), 0u);
  EXPECT_EQ(table.Find(QStringLiteral("5"), 5), nullptr);
  bool made = false;
  EXPECT_TRUE(table.Entry(QStringLiteral("5"), 5, &made).isEmpty());
  EXPECT_TRUE(made);
  int visited = 0;
  table.ForEach([&](QString&) { ++visited; });
  EXPECT_EQ(visited, 1);
  table.Release();
  EXPECT_EQ(table.Find(QStringLiteral("5"), 5), nullptr);
  table.Entry(QStringLiteral("6"), 6) = "b";
  EXPECT_EQ(*table.Find(QStringLiteral("6"), 6), QStringLiteral("b"));
}

// Values made one after the other into a table of ages of 100: after each value, the last 100 to
// 200 values made are found (in their places), and none before them; a value found is not made
// again.
TEST(KeptTable, AnAgedTableKeepsTheValuesMadeLastAndNoMore) {
  gdi::AgedKeptTable<QString, int> table(100);
  std::vector<int*> places;
  for (int i = 0; i < 1000; ++i) {
    const QString key = QString::number(i);
    bool made = false;
    int& value = table.Entry(key, HashOf(key), &made);
    ASSERT_TRUE(made) << i;
    value = i;
    places.push_back(&value);
    EXPECT_LE(table.size(), 200u);
    // The ages' counts: the newer holds the values made since the last change of places.
    const int kept = i < 200 ? i + 1 : 100 + (i % 100) + 1;
    ASSERT_EQ(table.size(), static_cast<size_t>(kept)) << i;
    for (int k = 0; k <= i; ++k) {
      const QString old = QString::number(k);
      const int* found = table.Find(old, HashOf(old));
      if (k > i - kept) {
        ASSERT_EQ(found, places[static_cast<size_t>(k)]) << i << " " << k;
        ASSERT_EQ(*found, k);
      } else {
        ASSERT_EQ(found, nullptr) << i << " " << k;
      }
    }
    bool again = true;
    EXPECT_EQ(&table.Entry(key, HashOf(key), &again), &value);
    EXPECT_FALSE(again);
  }
  int visited = 0;
  table.ForEach([&](int&) { ++visited; });
  EXPECT_EQ(visited, static_cast<int>(table.size()));
  table.Clear();
  EXPECT_EQ(table.size(), 0u);
  EXPECT_EQ(table.Find(QStringLiteral("999"), HashOf(QStringLiteral("999"))), nullptr);
}

}  // namespace
