// Nodrix: reads the command line, starts the application and runs its event loop.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>

#include "app/DesktopEnvironment.h"
#include "app/PertApp.h"
#include "app/config/AppConfig.h"
#include "app/config/AppTexts.h"
#include "base/LargePages.h"
#include "base/gdi/FaceLanguage.h"
#include "base/gdi/FontUtil.h"

int main(int argc, char** argv) {
  // Before anything else: the heap's layout is settled as the program starts. Kept for its
  // measure: a 100,000-work plan's first paint takes a third of the time on large pages.
  largepages::RestartWithLargePageHeap(argv);
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  CPertCmdLineInfo info;
  info.ParseCommandLine(arguments);
  if (info.m_bHelp) {
    std::fputs(kUsageText, stdout);
    return 0;
  }
  if (!info.m_unknownOptions.isEmpty()) {
    for (const QString& option : info.m_unknownOptions)
      std::fputs(QString::fromUtf8(kUnknownOptionText).arg(option).toLocal8Bit().constData(),
                 stderr);
    std::fputs(kUsageText, stderr);
    return 2;
  }

  // Registering and unregistering the automation service need no display.
  const bool windowless = info.m_nShellCommand == CPertCmdLineInfo::AppRegister ||
                          info.m_nShellCommand == CPertCmdLineInfo::AppUnregister;
  PreferSimplifiedChineseFaces();
  std::unique_ptr<QCoreApplication> qapp;
  if (windowless)
    qapp = std::make_unique<QCoreApplication>(argc, argv);
  else
    qapp = std::make_unique<QApplication>(argc, argv);
  QCoreApplication::setOrganizationName(QString::fromUtf8(appconfig::kRegistryKey));
  QCoreApplication::setApplicationName(QString::fromUtf8(appconfig::kAppTitle));
  if (!windowless) {
    QGuiApplication::setApplicationDisplayName(QString::fromUtf8(appconfig::kDisplayName));
    InstallFontSubstitutes();
  }

  CDesktopEnvironment env;
  CPertApp app(env);
  env.SetTemplate(&app.DocTemplate());
  if (!app.InitInstance(arguments)) return app.ExitInstance();

  // --quit-after MS closes the main window by itself (the start-up check uses it).
  // A hidden main window (an embedded start) ends the loop the same way.
  if (info.m_nQuitAfterMs >= 0 && app.MainWindow()) {
    QMainWindow* window = app.MainWindow();
    QTimer::singleShot(info.m_nQuitAfterMs, window, [window] {
      if (window->close()) QCoreApplication::quit();
    });
  }

  QCoreApplication::exec();
  return app.ExitInstance();
}
