// The automation objects on the session bus: a factory at the program's name whose
// CreateExport() makes an export object at a path of its own, and the export objects, each an
// automation object (ComExport.h) with its own kept path. The names come from the bus name:
// for "com.korvanetech.Nodrix" the factory is "/com/korvanetech/Nodrix" with the interface
// "com.korvanetech.Nodrix.Factory", the exports are "/com/korvanetech/Nodrix/Export/N" with
// "com.korvanetech.Nodrix.Export", and a failure is the error "com.korvanetech.Nodrix.Error.Failed"
// with its reason, a setter's code the error named for it, its message starting with the code.
//
// An export belongs to the connection that made it and goes when that connection leaves the bus
// or releases it; a detached export (CreateDetachedExport) belongs to no connection and goes only
// at its Release, for scripts whose every call comes on a connection of its own. Show with
// waitClose is answered when the main window closes, by a reply held until then, so no call
// waits inside another.
//
// An answer is measured before it goes: one larger than the bus carries would make the bus drop
// the program's connection, so it goes back as the error ".Error.ReplyTooLarge" instead. What the
// bus carries is learnt by sending a message of that size to the bus itself on a connection of
// its own (a bus drops only that connection), once for each size not yet known.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVirtualObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <vector>

class CCOMExport;
class IAutomationHost;

class CAutomationBus : public QDBusVirtualObject {
  Q_OBJECT

 public:
  // Most exports alive at once.
  static constexpr int kMaxExports = 1024;
  // The largest message the bus protocol allows; no bus carries more.
  static constexpr qint64 kProtocolMessageLimit = qint64{128} << 20;
  // What every bus carries, also one configured with dbus-daemon's own default limit.
  static constexpr qint64 kAnyBusCarries = qint64{1} << 20;
  // dbus-daemon's own default limit, taken when the bus cannot be asked.
  static constexpr qint64 kDefaultBusLimit = qint64{32} << 20;
  // How often the connection is looked at.
  static constexpr int kLinkCheckMs = 1000;

  // `embedded`: the program serves automation clients only; no call of theirs shows a message
  // box then, and what a box would have said goes back in the error.
  CAutomationBus(IAutomationHost& host, QString busName, bool embedded);
  ~CAutomationBus() override;

  // Puts the factory and the exports' subtree on the connection; false when it is not connected
  // or the path is taken. Done before the name is owned, so that a call the bus held back for
  // the name finds the objects. `address` is the bus's address, through which the size of a
  // large answer is tried; without it no answer larger than dbus-daemon's default limit goes.
  bool Serve(const QDBusConnection& bus, const QString& address = QString());
  // Answers the held Show calls, drops every export and takes the objects off the bus.
  void Shutdown();

  int ExportCount() const { return static_cast<int>(exports_.size()); }
  QString FactoryPath() const { return factory_path_; }
  QString FactoryInterface() const { return bus_name_ + QStringLiteral(".Factory"); }
  QString ExportInterface() const { return bus_name_ + QStringLiteral(".Export"); }
  QString ErrorName(const char* name) const;
  // The export object at the path, null for none.
  CCOMExport* ExportAt(const QString& path) const;

  // Whether the bus carries a message of `bytes` bytes (asked of the bus when not yet known).
  bool BusCarries(qint64 bytes);
  // How often the connection is looked at for its loss (tests shorten it).
  void SetLinkCheckInterval(int ms) { link_check_.setInterval(ms); }

  // The introspection data of both interfaces for the bus name, as a file of its own.
  static QString IntrospectionXml(const QString& busName);

  QString introspect(const QString& path) const override;
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

 signals:
  // The last export went (released, or its connection left).
  void lastExportGone();
  // The connection to the bus is gone: no client reaches the objects any more.
  void busLost();

 private:
  struct Export;
  struct HeldShow {
    QDBusMessage call;
    QDBusConnection bus;
    QString path;
  };
  bool HandleFactory(const QDBusMessage& message, const QDBusConnection& bus);
  bool HandleExport(Export& entry, const QDBusMessage& message, const QDBusConnection& bus);
  QString CreateExport(const QString& creator);
  void DropExports(const std::function<bool(const Export&)>& which);
  void AnswerHeldShows(const QString& path = QString());
  void OnCreatorLeft(const QString& name);
  void CheckLink();
  bool TrySize(qint64 bytes);

  IAutomationHost& host_;
  QString bus_name_;
  QString factory_path_;
  bool embedded_;
  bool served_ = false;
  QDBusConnection bus_;
  QString address_;
  QTimer link_check_;
  qint64 carried_ = kAnyBusCarries;             // the largest message known to go
  qint64 refused_ = kProtocolMessageLimit + 1;  // the smallest message known not to go
  int probes_ = 0;
  std::unique_ptr<QDBusServiceWatcher> watcher_;
  // Shared with a call that runs: an export dropped while its call waits (a message box of a
  // normal start runs events) lives until the call is done.
  std::vector<std::shared_ptr<Export>> exports_;
  std::vector<HeldShow> held_shows_;
  bool waiting_for_close_ = false;
  int next_number_ = 1;
};
