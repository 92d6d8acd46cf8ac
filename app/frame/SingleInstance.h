// One running instance serves the user. The first instance listens on a local socket named
// after the instance name and the user; a later instance finds it, hands over the file of its
// command line (made absolute in the later instance, so the running instance's own working
// folder does not matter) and ends. Release and beta builds have different instance names and
// never meet; one user's instance never meets another user's.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class QLocalServer;
class QLockFile;

class CSingleInstance : public QObject {
  Q_OBJECT

 public:
  // The pseudo file name that only brings the running instance to the front.
  static QString RaiseOnlyName();

  explicit CSingleInstance(const QString& instanceName, QObject* parent = nullptr);
  ~CSingleInstance() override;

  // The per-user server name of an instance name: a socket path in the user's private folder,
  // or empty when no private folder can be had (then the instance runs without hand-over).
  static QString ServerName(const QString& instanceName);

  // The user's private folder of sockets: the runtime folder when it is the user's own and
  // closed to others, otherwise a folder of ours in the temporary folder, created closed and
  // checked; empty when neither is safe.
  static QString PrivateFolder();

  // A client that connects and stays silent this long is dropped.
  static constexpr int kSilentClientMs = 3000;
  void SetSilentClientMs(int ms) { m_silentClientMs = ms; }

  // Hands the file over when another instance listens: true means this instance should end.
  // Otherwise this instance becomes the first one (a socket left by a crashed instance is
  // removed) and false is returned; a failure to listen is not reported, the instance just
  // runs without hand-over.
  bool HandOverOrListen(const QString& fileName);

  bool IsFirst() const { return m_server != nullptr; }
  // True when another live instance owns the socket but did not answer (its queue was full):
  // this instance then runs without a server of its own and leaves that instance's files alone.
  bool OtherInstanceRuns() const { return m_otherRuns; }
  // Hand-overs received and not yet passed on.
  int PendingCount() const { return static_cast<int>(m_pending.size()); }

  // The message of one hand-over: the raise flag and the absolute path (empty: raise only).
  static QByteArray EncodeMessage(const QString& absolutePath);
  static bool DecodeMessage(const QByteArray& frame, QString& absolutePath);

 signals:
  // In the first instance: a later instance asked to come to the front, then (when it named a
  // file) to open that file. Hand-overs are queued and passed on one at a time from the event
  // loop, never while a receiver of the previous one is still busy (a message box it shows
  // runs a loop of its own).
  void raiseRequested();
  void openRequested(const QString& absolutePath);

 private:
  bool HandOver(const QString& fileName);
  void Listen();
  void OnNewConnection();
  void Received(const QString& path);
  void SchedulePassOn();
  void PassOnNext();

  QString m_serverName;
  QLocalServer* m_server = nullptr;
  std::unique_ptr<QLockFile> m_lock;
  bool m_otherRuns = false;
  int m_silentClientMs = kSilentClientMs;
  QStringList m_pending;  // "" stands for a raise without a file
  bool m_passOnScheduled = false;
  bool m_passingOn = false;
};
