/*
 * Checks that an enabled CInputLatency writes one timing line to its static sink for each input a
 * paint follows, and one line per note, while a disabled one writes nothing; the fixture collects
 * the lines.
 */
#include "views/network/InputLatency.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

class LatencyLines : public ::testing::Test {
 protected:
  LatencyLines() {
    CInputLatency::SetSink([this](const QString& line) { lines << line; });
  }
  // Resetting the static sink keeps later tests from writing into this fixture's destroyed list.
  ~LatencyLines() override { CInputLatency::SetSink(nullptr); }
  QStringList lines;
};

TEST_F(LatencyLines, OneLineForEachInputThatAPaintFollows) {
  CInputLatency off(false);
  off.Input("release");
  off.Handled();
  off.Painted();
  EXPECT_TRUE(lines.isEmpty());

  CInputLatency on(true);
  on.Painted();  // a paint nobody waited for
  EXPECT_TRUE(lines.isEmpty());
  on.Input("release");
  on.Handled();
  EXPECT_TRUE(on.Pending());
  on.Painted();
  // The second paint finds nothing pending, so it adds no line.
  on.Painted();
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("nodrix timing: release to repaint ")))
      << lines[0].toStdString();
  EXPECT_TRUE(lines[0].contains(QStringLiteral("(handling "))) << lines[0].toStdString();
  EXPECT_FALSE(on.Pending());
}

TEST_F(LatencyLines, ANoteIsOneLineOnlyWhenTheLogIsOn) {
  CInputLatency(false).Note("undo storage prepared in", 2500000);
  EXPECT_TRUE(lines.isEmpty());
  CInputLatency(true).Note("undo storage prepared in", 2500000);
  ASSERT_EQ(lines.size(), 1);
  // 2500000 comes out as 2.50 ms, the value divided by a million with two decimals.
  EXPECT_EQ(lines[0], QStringLiteral("nodrix timing: undo storage prepared in 2.50 ms"));
}

}  // namespace
