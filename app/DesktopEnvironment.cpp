/*
 * Binds the application's environment to the real desktop: the system clock, two profiles under
 * the program's key, the session bus through QtDBus, the browser through QDesktopServices and the
 * program's dialogs. The profiles and the prompt are made once in the constructor and owned here,
 * so the references handed out stay valid for the object's life. SetTemplate passes the document
 * template on to the prompt, whose save dialog takes its filter from it.
 */
#include "app/DesktopEnvironment.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTimer>

#include "app/DesktopPrompt.h"
#include "app/config/AppConfig.h"
#include "app/config/Profile.h"
#include "automation/ExportBus.h"
#include "base/Folders.h"
#include "views/dialogs/FileDialog.h"

CDesktopEnvironment::CDesktopEnvironment()
    : profile_(std::make_unique<CProfile>(QString::fromUtf8(appconfig::kRegistryKey),
                                          QString::fromUtf8(appconfig::kAppTitle))),
      program_path_profile_(
          std::make_unique<CProfile>(QString::fromUtf8(appconfig::kRegistryKey),
                                     QString::fromUtf8(appconfig::kProgramPathProfile))),
      prompt_(std::make_unique<CDesktopPrompt>()) {}

CDesktopEnvironment::~CDesktopEnvironment() = default;

QDateTime CDesktopEnvironment::Now() const { return QDateTime::currentDateTime(); }

CProfile& CDesktopEnvironment::Profile() { return *profile_; }

CProfile& CDesktopEnvironment::ProgramPathProfile() { return *program_path_profile_; }

QString CDesktopEnvironment::DataFolder() { return GetAppDataFolder(); }

QString CDesktopEnvironment::ProgramPath() const { return QCoreApplication::applicationFilePath(); }

bool CDesktopEnvironment::RegisterBusName(const QString& name, QString& error) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    // The bus may report no message, so a fixed reason keeps `error` non-empty for the caller.
    error = bus.lastError().message();
    if (error.isEmpty()) error = QStringLiteral("no session bus");
    return false;
  }
  // registerService fails when another connection already owns the name.
  if (!bus.registerService(name)) {
    error = bus.lastError().message();
    if (error.isEmpty()) error = QStringLiteral("the name is owned by another program");
    return false;
  }
  return true;
}

void CDesktopEnvironment::UnregisterBusName(const QString& name) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  // Without a connection there is nothing to release.
  if (bus.isConnected()) bus.unregisterService(name);
}

QString CDesktopEnvironment::BusServicesFolder() const {
  QString root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  // With no writable data location the usual per-user one is assumed, giving
  // ~/.local/share/dbus-1/services/.
  if (root.isEmpty()) root = QDir::homePath() + QStringLiteral("/.local/share");
  return root + QStringLiteral("/dbus-1/services/");
}

bool CDesktopEnvironment::ServeAutomation(CAutomationBus& objects) {
  // The address the session connection was made with, for trying the size of a large answer; a
  // program the bus started was handed it by the bus.
  QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
  if (address.isEmpty()) address = qEnvironmentVariable("DBUS_STARTER_ADDRESS");
  return objects.Serve(QDBusConnection::sessionBus(), address);
}

int CDesktopEnvironment::AutomationIdleLimitMs() const {
  bool ok = false;
  const int ms = qEnvironmentVariableIntValue("NODRIX_AUTOMATION_IDLE_MS", &ok);
  // A negative or unparsable value falls back to the base's 30000 ms; 0 is accepted.
  return ok && ms >= 0 ? ms : IAppEnvironment::AutomationIdleLimitMs();
}

void CDesktopEnvironment::OpenUrl(const QUrl& url) { QDesktopServices::openUrl(url); }

IUserPrompt& CDesktopEnvironment::Prompt() { return *prompt_; }

QString CDesktopEnvironment::AskOpenFileName(const QString& filter) {
  // The dialog is parented to whatever window is active, which may be none.
  return filedialog::OpenFileName(QApplication::activeWindow(), QString(), QString(), filter);
}

void CDesktopEnvironment::WaitForSplash(qint64 shownMs) {
  // Example: shown 500 ms leaves 700 ms, so the loop runs 700 ms; shown 1500 ms returns at once.
  const qint64 rest = kSplashMinimumMs - shownMs;
  if (rest <= 0) return;
  // A local event loop keeps painting and input going during the wait, which a sleep would block.
  QEventLoop loop;
  QTimer::singleShot(static_cast<int>(rest), &loop, &QEventLoop::quit);
  loop.exec();
}

void CDesktopEnvironment::SetTemplate(const CDocTemplate* docTemplate) {
  prompt_->SetTemplate(docTemplate);
}
