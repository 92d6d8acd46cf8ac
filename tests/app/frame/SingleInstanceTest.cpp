#include "app/frame/SingleInstance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QUuid>

namespace {

// A name no other test run uses.
QString UniqueName() {
  return QStringLiteral("NodrixTest_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// Lets the first instance take its connections until `done` or a generous limit.
void Pump(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  QCoreApplication::processEvents();
}

// Counts what the first instance receives.
struct Received {
  explicit Received(CSingleInstance& first) {
    QObject::connect(&first, &CSingleInstance::openRequested,
                     [this](const QString& path) { opened.push_back(path); });
    QObject::connect(&first, &CSingleInstance::raiseRequested, [this] { ++raised; });
  }
  int count() const { return static_cast<int>(opened.size()); }
  QStringList opened;
  int raised = 0;
};

class SingleInstanceTest : public ::testing::Test {
 protected:
  QString name = UniqueName();
};

TEST_F(SingleInstanceTest, SecondInstanceHandsItsFileOverOnce) {
  CSingleInstance first(name);
  ASSERT_FALSE(first.HandOverOrListen(QString()));
  ASSERT_TRUE(first.IsFirst());
  Received got(first);
  CSingleInstance second(name);
  EXPECT_TRUE(second.HandOverOrListen(QStringLiteral("/abs/a.ndx")));
  EXPECT_FALSE(second.IsFirst());
  Pump([&] { return got.count() >= 1; });
  ASSERT_EQ(got.count(), 1);
  EXPECT_EQ(got.opened.at(0), QStringLiteral("/abs/a.ndx"));
  EXPECT_EQ(got.raised, 1);
}

TEST_F(SingleInstanceTest, RelativeNameArrivesAbsoluteAndTwoQuickInstancesOpenOnceEach) {
  CSingleInstance first(name);
  ASSERT_FALSE(first.HandOverOrListen(QString()));
  Received got(first);
  CSingleInstance second(name);
  CSingleInstance third(name);
  EXPECT_TRUE(second.HandOverOrListen(QStringLiteral("plans/b.ndx")));
  EXPECT_TRUE(third.HandOverOrListen(QString::fromUtf8("计划.ndx")));
  Pump([&] { return got.count() >= 2; });
  ASSERT_EQ(got.count(), 2);
  QStringList paths{got.opened.at(0), got.opened.at(1)};
  paths.sort();
  QStringList expected{QDir::current().absoluteFilePath(QStringLiteral("plans/b.ndx")),
                       QDir::current().absoluteFilePath(QString::fromUtf8("计划.ndx"))};
  expected.sort();
  EXPECT_EQ(paths, expected);
}

TEST_F(SingleInstanceTest, RaiseOnlyNameAndNoNameOpenNothing) {
  CSingleInstance first(name);
  ASSERT_FALSE(first.HandOverOrListen(QString()));
  Received got(first);
  CSingleInstance second(name);
  EXPECT_TRUE(second.HandOverOrListen(QStringLiteral("ndxfile:///")));
  CSingleInstance third(name);
  EXPECT_TRUE(third.HandOverOrListen(QString()));
  Pump([&] { return got.raised >= 2; });
  EXPECT_EQ(got.raised, 2);
  EXPECT_EQ(got.count(), 0);
}

TEST_F(SingleInstanceTest, StaleSocketLetsTheNextInstanceBecomeFirst) {
  // A crashed instance leaves its socket file behind: a server that listened and was never
  // closed cleanly is imitated by a plain file at the socket's place.
  const QString serverName = CSingleInstance::ServerName(name);
  {
    QLocalServer crashed;
    ASSERT_TRUE(crashed.listen(serverName));
    const QString socketPath = crashed.fullServerName();
    crashed.close();
    QFile stale(socketPath);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  }
  CSingleInstance next(name);
  EXPECT_FALSE(next.HandOverOrListen(QStringLiteral("/abs/c.ndx")));
  EXPECT_TRUE(next.IsFirst());
}

TEST_F(SingleInstanceTest, ReleaseAndBetaNamesNeverMeet) {
  EXPECT_NE(CSingleInstance::ServerName(name), CSingleInstance::ServerName(name + "_beta"));
  CSingleInstance release(name);
  ASSERT_FALSE(release.HandOverOrListen(QString()));
  CSingleInstance beta(name + "_beta");
  EXPECT_FALSE(beta.HandOverOrListen(QStringLiteral("/abs/d.ndx")));
  EXPECT_TRUE(beta.IsFirst());
}

TEST_F(SingleInstanceTest, MessagesDecodeOnlyWhenWhole) {
  QString path;
  const QByteArray frame = CSingleInstance::EncodeMessage(QStringLiteral("/abs/a.ndx"));
  ASSERT_TRUE(CSingleInstance::DecodeMessage(frame, path));
  EXPECT_EQ(path, QStringLiteral("/abs/a.ndx"));
  EXPECT_FALSE(CSingleInstance::DecodeMessage(frame.left(frame.size() - 1), path));
  EXPECT_FALSE(CSingleInstance::DecodeMessage(QByteArray("\0\0\0\4junk", 8), path));
}

}  // namespace
