// A session bus of the test's own: a dbus-daemon started for the fixture's life, listening in
// the temporary folder, optionally with a services folder of its own from which it starts
// programs on demand (the environment given is theirs), or with a limit of its own on the size of
// a message. Header only.
#pragma once

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <functional>

namespace testsupport {

class PrivateBus {
 public:
  // `servicesFolder` empty and no `maxMessageBytes`: the ordinary session configuration.
  // `configFolder` holds the configuration file otherwise. Without `maxMessageBytes` a bus of
  // its own configuration keeps dbus-daemon's default limit (32 MiB).
  explicit PrivateBus(
      const QString& servicesFolder = QString(), const QString& configFolder = QString(),
      const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
      qint64 maxMessageBytes = 0) {
    QStringList args{QStringLiteral("--nofork"), QStringLiteral("--print-address")};
    if (servicesFolder.isEmpty() && maxMessageBytes <= 0) {
      args << QStringLiteral("--session");
    } else {
      const QString config = QDir(configFolder).filePath(QStringLiteral("bus.conf"));
      QFile file(config);
      if (!file.open(QIODevice::WriteOnly)) return;
      file.write(
          QStringLiteral(
              "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
              "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
              "<busconfig><type>session</type><keep_umask/>"
              "<listen>unix:tmpdir=%1</listen>%2%3"
              "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
              "<allow eavesdrop=\"true\"/>"
              "<allow own=\"*\"/></policy></busconfig>\n")
              .arg(QDir::tempPath(),
                   servicesFolder.isEmpty()
                       ? QString()
                       : QStringLiteral("<servicedir>%1</servicedir>").arg(servicesFolder),
                   maxMessageBytes <= 0
                       ? QString()
                       : QStringLiteral("<limit name=\"max_message_size\">%1</limit>")
                             .arg(maxMessageBytes))
              .toUtf8());
      file.close();
      args << QStringLiteral("--config-file=") + config;
    }
    daemon_.setProcessEnvironment(environment);
    daemon_.start(QStringLiteral("dbus-daemon"), args);
    if (!daemon_.waitForStarted(20000)) return;
    while (address_.isEmpty() && daemon_.state() == QProcess::Running) {
      if (!daemon_.canReadLine() && !daemon_.waitForReadyRead(20000)) break;
      address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
  }
  ~PrivateBus() {
    for (const QString& name : connections_) QDBusConnection::disconnectFromBus(name);
    daemon_.terminate();
    if (!daemon_.waitForFinished(20000)) daemon_.kill();
  }
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  bool IsRunning() const { return !address_.isEmpty(); }
  // Ends the bus under its connections, as a bus that dies does.
  void Kill() {
    daemon_.kill();
    daemon_.waitForFinished(20000);
  }
  const QString& Address() const { return address_; }
  // A connection of this process to the bus under `name`, closed with the bus.
  QDBusConnection Connect(const QString& name) {
    connections_ << name;
    return QDBusConnection::connectToBus(address_, name);
  }

 private:
  QProcess daemon_;
  QString address_;
  QStringList connections_;
};

// Lets the event loop run until `done` answers true; false when `ms` passed first.
inline bool RunEventsUntil(const std::function<bool()>& done, int ms = 30000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
  }
  return true;
}

}  // namespace testsupport
