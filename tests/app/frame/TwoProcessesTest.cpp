// Two processes of the real program: the later one hands its plan to the first and ends; the
// first opens the plan (it lands on the first's recent-file list).
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include "app/frame/ProgramProcess.h"
#include "common/TestSupport.h"
#include "model/document/PertDoc.h"

namespace {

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
  testsupport::ProgramHome program;
  ASSERT_TRUE(program.Valid());
  const QTemporaryDir& home = program.home;
  const QProcessEnvironment& env = program.env;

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
  ASSERT_TRUE(testsupport::WaitFor([&] { return program.Listening(); }, 60000))
      << first.readAllStandardError().toStdString();

  QProcess second;
  second.setProcessEnvironment(env);
  second.start(NODRIX_PROGRAM, {plan});
  ASSERT_TRUE(second.waitForFinished(60000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(first.state(), QProcess::Running);

  const QString config = home.filePath("config");
  const bool opened = testsupport::WaitFor([&] { return RecentFile(config) == plan; }, 60000);
  first.terminate();
  first.waitForFinished(10000);
  EXPECT_TRUE(opened) << RecentFile(config).toStdString();
}

}  // namespace
