// Test main shared by every test program. Before anything else it pins the environment the
// program depends on: the time zone, a private home with its XDG folders, the Qt platform,
// the Simplified Chinese faces and the substitutions for the Chinese Windows faces, and a fixed
// DPI.
#include <gtest/gtest.h>

#include "base/gdi/FaceLanguage.h"
#include "base/gdi/FontUtil.h"

#include <QDir>
#include <QFont>
#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>
#include <ctime>
#include <memory>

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

}  // namespace

int main(int argc, char** argv) {
  // The temporary home is made under the system temp folder before HOME changes.
  auto home = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/nodrix-test-XXXXXX");
  if (!home->isValid()) return 2;
  PinEnvironment(home->path());

  ::testing::InitGoogleTest(&argc, argv);
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  // A widget application, so that the views and the shell can make their windows.
  QApplication app(qtArgc, qtArgv);
  QGuiApplication::setOrganizationName(QStringLiteral("KorvaneTech"));
  QGuiApplication::setApplicationName(QString::fromUtf8("Korvane·Lumeth网络计划2018"));
  InstallFontSubstitutes();
  const int rc = RUN_ALL_TESTS();
  return rc;
}
