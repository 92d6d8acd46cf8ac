// The hollow brush and the null pen are the painting thread's own: equal to Qt's empty brush and
// pen in all they paint, but not the one instance Qt shares among all of those, whose count of
// users every painting thread would otherwise take turns at.
#include <gtest/gtest.h>

#include <QBrush>
#include <QPen>
#include <thread>

#include "base/gdi/DC.h"

namespace {

struct Seen {
  bool brush_equal = false;
  bool brush_own = false;
  bool pen_equal = false;
  bool pen_own = false;
};

Seen LookOnThisThread() {
  Seen s;
  const QBrush& brush = HollowBrush();
  const QPen& pen = NullPen();
  s.brush_equal = brush == QBrush(Qt::NoBrush) && brush.style() == Qt::NoBrush;
  s.pen_equal = pen == QPen(Qt::NoPen) && pen.style() == Qt::NoPen;
  // Held by this thread alone until copied.
  s.brush_own = brush.isDetached();
  s.pen_own = const_cast<QPen&>(pen).isDetached();  // asked of a const pen it changes nothing
  return s;
}

TEST(StockObjects, HollowBrushAndNullPenAreEmptyAndTheThreadsOwn) {
  EXPECT_FALSE(QBrush(Qt::NoBrush).isDetached());  // Qt's shared instance
  QPen shared(Qt::NoPen);
  EXPECT_FALSE(shared.isDetached());
  Seen first;
  Seen second;
  std::thread a([&] { first = LookOnThisThread(); });
  a.join();
  std::thread b([&] { second = LookOnThisThread(); });
  b.join();
  for (const Seen& s : {first, second}) {
    EXPECT_TRUE(s.brush_equal);
    EXPECT_TRUE(s.pen_equal);
    EXPECT_TRUE(s.brush_own);
    EXPECT_TRUE(s.pen_own);
  }
  // A copy shares the thread's instance.
  const QBrush copy = HollowBrush();
  EXPECT_FALSE(HollowBrush().isDetached());
  EXPECT_EQ(copy, HollowBrush());
}

}  // namespace
