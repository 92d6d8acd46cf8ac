#include "app/frame/SingleInstance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QUuid>
#include <QSysInfo>
#include <QThread>
#include <atomic>

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedEnvVar {
 public:
  ScopedEnvVar(const char* name, const QByteArray& value)
      : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
    if (value.isNull())
      qunsetenv(name);
    else
      qputenv(name, value);
  }
  ~ScopedEnvVar() {
    if (m_had)
      qputenv(m_name, m_old);
    else
      qunsetenv(m_name);
  }

 private:
  const char* m_name;
  bool m_had;
  QByteArray m_old;
};

// Every test runs with a runtime folder of its own, closed to others.
class SingleInstanceTest : public ::testing::Test {
 protected:
  QTemporaryDir runtimeDir;
  ScopedEnvVar runtimeVar{"XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path())};
  QString name = UniqueName();
};

int ModeOf(const QString& path) {
  struct stat st {};
  if (lstat(QFile::encodeName(path).constData(), &st) != 0) return -1;
  return static_cast<int>(st.st_mode & 07777);
}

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
    // Its lock names a process that has ended.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    QFile lock(serverName + ".lock");
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(child) + '\n' + QCoreApplication::applicationName().toUtf8() +
               '\n' + QSysInfo::machineHostName().toUtf8() + '\n');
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

// Where the socket may live: only a folder of the user's own that nobody else can enter.
TEST_F(SingleInstanceTest, SocketLivesOnlyInAPrivateFolder) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  ScopedEnvVar tmpVar("TMPDIR", QFile::encodeName(tmp.path()));
  const QString own = tmp.path() + "/nodrix-" + QString::number(getuid());
  const QString open = tmp.filePath("open");
  ASSERT_TRUE(QDir().mkpath(open));
  ASSERT_EQ(chmod(QFile::encodeName(open).constData(), 0777), 0);
  const QString closed = tmp.filePath("closed");
  ASSERT_TRUE(QDir().mkpath(closed));
  ASSERT_EQ(chmod(QFile::encodeName(closed).constData(), 0700), 0);

  enum class Own { Absent, Open, Link };
  struct Case {
    const char* what;
    QByteArray runtime;  // null: unset
    Own own;
    QString expected;  // the folder used, empty: none
  };
  const Case cases[] = {
      {"closed runtime folder", QFile::encodeName(runtimeDir.path()), Own::Absent,
       runtimeDir.path()},
      {"runtime folder open to others", QFile::encodeName(open), Own::Absent, own},
      {"relative runtime folder", QByteArray("runtime"), Own::Absent, own},
      {"no runtime folder", QByteArray(), Own::Absent, own},
      {"own folder opened by someone", QByteArray(), Own::Open, QString()},
      {"own folder is a link", QByteArray(), Own::Link, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(own);
    QDir(own).removeRecursively();
    if (c.own == Own::Open) {
      ASSERT_TRUE(QDir().mkpath(own));
      ASSERT_EQ(chmod(QFile::encodeName(own).constData(), 0777), 0);
    } else if (c.own == Own::Link) {
      ASSERT_TRUE(QFile::link(closed, own));
    }
    ScopedEnvVar runtime("XDG_RUNTIME_DIR", c.runtime);
    EXPECT_EQ(CSingleInstance::PrivateFolder(), c.expected);
    if (c.expected.isEmpty()) {
      EXPECT_TRUE(CSingleInstance::ServerName(name).isEmpty());
      CSingleInstance refused(name);
      EXPECT_FALSE(refused.HandOverOrListen(QString()));
      EXPECT_FALSE(refused.IsFirst());
      EXPECT_TRUE(QDir(c.own == Own::Open ? own : closed).isEmpty());
    } else {
      EXPECT_TRUE(CSingleInstance::ServerName(name).startsWith(c.expected + "/"));
      EXPECT_EQ(ModeOf(c.expected), 0700);
    }
  }
}

// A client that sends a relative name, or says nothing, gets nothing opened and is dropped.
TEST_F(SingleInstanceTest, RelativeNamesAndSilentClientsAreDropped) {
  CSingleInstance first(name);
  ASSERT_FALSE(first.HandOverOrListen(QString()));
  first.SetSilentClientMs(50);
  Received got(first);
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  const QByteArray whole = CSingleInstance::EncodeMessage("plans/x.ndx");
  const Case cases[] = {
      {"relative name", whole},
      {"silent", QByteArray()},
      {"stops in the middle", whole.left(6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QLocalSocket client;
    client.connectToServer(CSingleInstance::ServerName(name));
    ASSERT_TRUE(client.waitForConnected(1000));
    if (!c.bytes.isEmpty()) {
      client.write(c.bytes);
      client.flush();
    }
    Pump([&] { return client.state() == QLocalSocket::UnconnectedState; });
    EXPECT_EQ(client.state(), QLocalSocket::UnconnectedState);
  }
  // An absolute name still arrives, and is the only one opened.
  CSingleInstance later(name);
  EXPECT_TRUE(later.HandOverOrListen("/abs/y.ndx"));
  Pump([&] { return got.count() >= 1; });
  EXPECT_EQ(got.opened, QStringList{"/abs/y.ndx"});
  EXPECT_EQ(got.raised, 1);
}

// A flood of hand-overs while each open runs a loop of its own (as a message box does): every
// one that got through is passed on, one at a time, never one inside another.
TEST_F(SingleInstanceTest, FloodOfHandOversIsOpenedOneAtATime) {
  constexpr int kCount = 3000;
  CSingleInstance first(name);
  ASSERT_FALSE(first.HandOverOrListen(QString()));
  int depth = 0;
  int deepest = 0;
  int opened = 0;
  QObject::connect(&first, &CSingleInstance::openRequested, [&](const QString&) {
    ++depth;
    deepest = std::max(deepest, depth);
    ++opened;
    QCoreApplication::processEvents();
    --depth;
  });
  std::atomic<int> handed{0};
  std::unique_ptr<QThread> sender(QThread::create([&] {
    for (int i = 0; i < kCount; ++i) {
      CSingleInstance later(name);
      if (later.HandOverOrListen(QString("/abs/flood%1.ndx").arg(i))) ++handed;
    }
  }));
  sender->start();
  // Every hand-over the sender saw through is opened before the count is taken; the bound only
  // keeps a lost one from hanging the run (a loaded machine needs minutes for the flood).
  QElapsedTimer timer;
  timer.start();
  while ((!sender->isFinished() || opened < handed.load()) && timer.elapsed() < 900000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  sender->wait();
  // A start that cannot get through while the first instance is starved of the processor runs
  // on beside it, as designed; none that got through may be lost.
  EXPECT_GT(handed.load(), 0);
  EXPECT_EQ(opened, handed.load());
  EXPECT_EQ(deepest, 1);
}

// While the first instance lives, a later start that cannot get through (the first's accept
// queue is full) never removes its socket nor becomes a second server.
TEST_F(SingleInstanceTest, FullAcceptQueueStartsNoSecondServer) {
  CSingleInstance first(name);
  ASSERT_FALSE(first.HandOverOrListen(QString()));
  const QByteArray path = QFile::encodeName(CSingleInstance::ServerName(name));
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  ASSERT_LT(static_cast<size_t>(path.size()), sizeof addr.sun_path);
  memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
  std::vector<int> fillers;
  bool full = false;
  while (!full && fillers.size() < 4096) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ASSERT_GE(fd, 0);
    fillers.push_back(fd);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      full = errno == EAGAIN;
      ASSERT_TRUE(full) << errno;
    }
  }
  ASSERT_TRUE(full);
  CSingleInstance later(name);
  EXPECT_FALSE(later.HandOverOrListen("/abs/z.ndx"));
  EXPECT_FALSE(later.IsFirst());
  EXPECT_TRUE(later.OtherInstanceRuns());
  for (int fd : fillers) close(fd);

  // The first instance still serves once it takes its connections again.
  Received got(first);
  std::atomic<bool> handedOver{false};
  std::unique_ptr<QThread> again(QThread::create([&] {
    CSingleInstance next(name);
    handedOver = next.HandOverOrListen("/abs/w.ndx");
  }));
  again->start();
  Pump([&] { return again->isFinished() && got.count() >= 1; });
  again->wait();
  EXPECT_TRUE(handedOver.load());
  EXPECT_EQ(got.opened, QStringList{"/abs/w.ndx"});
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
