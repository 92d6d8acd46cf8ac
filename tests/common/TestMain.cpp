// Test main shared by every test program. Before anything else it pins the environment the
// program depends on: the time zone, a private home with its XDG folders, the Qt platform,
// the Simplified Chinese faces and the substitutions for the Chinese Windows faces, and a fixed
// DPI.
#include <gtest/gtest.h>

#include "base/gdi/FaceLanguage.h"
#include "base/gdi/FontUtil.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <thread>

#include <unistd.h>

namespace {

void PinEnvironment(const QString& home) {
  setenv("TZ", "Asia/Shanghai", 1);
  tzset();
  const QByteArray h = home.toLocal8Bit();
  setenv("HOME", h.constData(), 1);
  setenv("XDG_CONFIG_HOME", (h + "/.config").constData(), 1);
  setenv("XDG_DATA_HOME", (h + "/.local/share").constData(), 1);
  setenv("XDG_CACHE_HOME", (h + "/.cache").constData(), 1);
  setenv("XDG_RUNTIME_DIR", (h + "/.runtime").constData(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("QT_FONT_DPI", "96", 1);
  // Chinese characters in the Simplified Chinese faces, whatever the machine's locale.
  unsetenv("FC_LANG");
  PreferSimplifiedChineseFaces();
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  QDir().mkpath(home + "/.config");
  QDir().mkpath(home + "/.local/share");
  QDir().mkpath(home + "/.cache");
  QDir runtime;
  runtime.mkpath(home + "/.runtime");
  QFile::setPermissions(home + "/.runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The names of the process's threads other than the calling one.
QList<QByteArray> OtherThreadNames() {
  QList<QByteArray> names;
  const QString self = QString::number(gettid());
  const QDir tasks(QStringLiteral("/proc/self/task"));
  for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (task == self) continue;
    QFile comm(tasks.filePath(task) + QStringLiteral("/comm"));
    if (comm.open(QIODevice::ReadOnly)) names.append(comm.readAll().trimmed());
  }
  return names;
}

// Waits until the threads Qt started have ended. Qt's threads are detached, and its pooled ones
// still run for a while after the application has gone; the leak check at exit stops every
// thread, and one caught half-way through its own end crashes the checker. Qt names its
// threads; threads of our own keep the program's name and end with the statics that own them.
void WaitForQtThreadsToEnd(const QByteArray& programName) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < until) {
    const QList<QByteArray> names = OtherThreadNames();
    if (std::all_of(names.begin(), names.end(),
                    [&](const QByteArray& name) { return name == programName; }))
      return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The temporary home is made under the system temp folder before HOME changes.
  auto home = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/nodrix-test-XXXXXX");
  if (!home->isValid()) return 2;
  PinEnvironment(home->path());

  ::testing::InitGoogleTest(&argc, argv);
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  int rc = 0;
  {
    // A widget application, so that the views and the shell can make their windows.
    QApplication app(qtArgc, qtArgv);
    QGuiApplication::setOrganizationName(QStringLiteral("KorvaneTech"));
    QGuiApplication::setApplicationName(QString::fromUtf8("Korvane·Lumeth网络计划2018"));
    InstallFontSubstitutes();
    rc = RUN_ALL_TESTS();
  }
  QFile comm(QStringLiteral("/proc/self/comm"));
  if (comm.open(QIODevice::ReadOnly)) WaitForQtThreadsToEnd(comm.readAll().trimmed());
  return rc;
}
