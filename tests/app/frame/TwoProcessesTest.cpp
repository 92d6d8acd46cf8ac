// Two processes of the real program: the later one hands its plan to the first and ends; the
// first opens the plan (it lands on the first's recent-file list).
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include "common/TestSupport.h"
#include "model/document/PertDoc.h"

namespace {

bool WaitFor(const std::function<bool()>& done, int ms) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > ms) return false;
    QThread::msleep(50);
  }
  return true;
}

QString RecentFile(const QString& configHome) {
  const QDir dir(configHome + "/KorvaneTech");
  for (const QString& name : dir.entryList({"*.conf"}, QDir::Files)) {
    QSettings profile(dir.filePath(name), QSettings::IniFormat);
    const QString file = profile.value("Recent File List/File1").toString();
    if (!file.isEmpty()) return file;
  }
  return {};
}

TEST(TwoProcesses, SecondHandsItsPlanToTheFirstAndEnds) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QString runtime = home.filePath("runtime");
  ASSERT_TRUE(QDir().mkpath(runtime));
  QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", home.path());
  env.insert("XDG_CONFIG_HOME", home.filePath("config"));
  env.insert("XDG_DATA_HOME", home.filePath("data"));
  env.insert("XDG_RUNTIME_DIR", runtime);
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("ASAN_OPTIONS", "detect_leaks=0");
  env.remove("DBUS_SESSION_BUS_ADDRESS");

  // A plan in plain document text, which opens like an archive.
  const QString plan = home.filePath(QString::fromUtf8("桥梁.ndx"));
  {
    CPertDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_TRUE(testsupport::WriteFileBytes(plan, doc.WriteJson()));
  }

  QProcess first;
  first.setProcessEnvironment(env);
  // The first closes by itself only long after the test's own limits: under a loaded machine
  // the steps below can take more than half a minute, and a first that had already closed
  // would never open the plan.
  first.start(NODRIX_PROGRAM, {"--quit-after", "300000"});
  ASSERT_TRUE(first.waitForStarted());
  const QString socket = runtime + "/Nodrix.instance";
  const QString betaSocket = runtime + "/Nodrix_beta.instance";
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(socket) || QFile::exists(betaSocket); }, 60000))
      << first.readAllStandardError().toStdString();

  QProcess second;
  second.setProcessEnvironment(env);
  second.start(NODRIX_PROGRAM, {plan});
  ASSERT_TRUE(second.waitForFinished(60000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(first.state(), QProcess::Running);

  const QString config = home.filePath("config");
  const bool opened = WaitFor([&] { return RecentFile(config) == plan; }, 60000);
  first.terminate();
  first.waitForFinished(10000);
  EXPECT_TRUE(opened) << RecentFile(config).toStdString();
}

}  // namespace
