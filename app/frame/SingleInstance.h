// One running instance serves the user. The first instance listens on a local socket named
// after the instance name and the user; a later instance finds it, hands over the file of its
// command line (made absolute in the later instance, so the running instance's own working
// folder does not matter) and ends. Release and beta builds have different instance names and
// never meet; one user's instance never meets another user's.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

class CSingleInstance : public QObject {
  Q_OBJECT

 public:
  // The pseudo file name that only brings the running instance to the front.
  static QString RaiseOnlyName();

  explicit CSingleInstance(const QString& instanceName, QObject* parent = nullptr);
  ~CSingleInstance() override;

  // The per-user server name of an instance name.
  static QString ServerName(const QString& instanceName);

  // Hands the file over when another instance listens: true means this instance should end.
  // Otherwise this instance becomes the first one (a socket left by a crashed instance is
  // removed) and false is returned; a failure to listen is not reported, the instance just
  // runs without hand-over.
  bool HandOverOrListen(const QString& fileName);

  bool IsFirst() const { return m_server != nullptr; }

  // The message of one hand-over: the raise flag and the absolute path (empty: raise only).
  static QByteArray EncodeMessage(const QString& absolutePath);
  static bool DecodeMessage(const QByteArray& frame, QString& absolutePath);

 signals:
  // In the first instance: a later instance asked to come to the front, then (when it named a
  // file) to open that file.
  void raiseRequested();
  void openRequested(const QString& absolutePath);

 private:
  bool HandOver(const QString& fileName);
  void Listen();
  void OnNewConnection();

  QString m_serverName;
  QLocalServer* m_server = nullptr;
};
