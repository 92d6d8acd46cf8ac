// The real program started by a test as a process of its own: a private home with its
// configuration, data and runtime folders, no session bus, the offscreen platform.
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

namespace testsupport {

inline bool WaitFor(const std::function<bool()>& done, int ms) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > ms) return false;
    QThread::msleep(50);
  }
  return true;
}

struct ProgramHome {
  QTemporaryDir home;
  QString runtime = home.filePath("runtime");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

  ProgramHome() {
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    env.remove("DBUS_SESSION_BUS_ADDRESS");
  }
  bool Valid() const { return home.isValid() && QDir(runtime).exists(); }
  // Whether a program started here listens for a second start: it is past its start.
  bool Listening() const {
    return QFile::exists(runtime + "/Nodrix.instance") ||
           QFile::exists(runtime + "/Nodrix_beta.instance");
  }
};

}  // namespace testsupport
