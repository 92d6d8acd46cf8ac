#include "app/frame/SingleInstance.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <memory>

#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr quint32 kMagic = 0x4E445831;  // "NDX1"
constexpr int kConnectMs = 1000;
constexpr int kWriteMs = 2000;
// A message carries one path; anything longer than this is not one of ours.
constexpr quint32 kMaxFrame = 64 * 1024;
// A start that finds the socket taken but unanswered asks again this often, this far apart.
constexpr int kRetryCount = 3;
constexpr int kRetryWaitMs = 200;

// A folder only this user can reach: a real folder (not a link), the user's own, closed to the
// group and to others.
bool IsPrivateFolder(const QString& path) {
  if (path.isEmpty() || QDir::isRelativePath(path)) return false;
  struct stat st {};
  if (lstat(QFile::encodeName(path).constData(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

}  // namespace

QString CSingleInstance::RaiseOnlyName() { return QStringLiteral("ndxfile:///"); }

CSingleInstance::CSingleInstance(const QString& instanceName, QObject* parent)
    : QObject(parent), m_serverName(ServerName(instanceName)) {}

CSingleInstance::~CSingleInstance() {
  if (m_server) m_server->close();
  if (m_lock) m_lock->unlock();
}

QString CSingleInstance::PrivateFolder() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (IsPrivateFolder(runtime)) return runtime;
  // Without a runtime folder of the user's own, a folder of ours in the temporary folder,
  // named with the user's id. One that someone else made first, or opened, is not used.
  const QString own = QDir::tempPath() + QStringLiteral("/nodrix-") +
                      QString::number(static_cast<qulonglong>(getuid()));
  const QByteArray native = QFile::encodeName(own);
  if (mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return QString();
  return IsPrivateFolder(own) ? own : QString();
}

QString CSingleInstance::ServerName(const QString& instanceName) {
  const QString folder = PrivateFolder();
  if (folder.isEmpty()) return QString();
  return folder + QStringLiteral("/") + instanceName + QStringLiteral(".instance");
}

QByteArray CSingleInstance::EncodeMessage(const QString& absolutePath) {
  QByteArray payload;
  QDataStream out(&payload, QIODevice::WriteOnly);
  out.setVersion(QDataStream::Qt_6_0);
  out << kMagic << quint8(1) << absolutePath;
  QByteArray frame;
  QDataStream head(&frame, QIODevice::WriteOnly);
  head << static_cast<quint32>(payload.size());
  return frame + payload;
}

bool CSingleInstance::DecodeMessage(const QByteArray& frame, QString& absolutePath) {
  QDataStream in(frame);
  in.setVersion(QDataStream::Qt_6_0);
  quint32 size = 0;
  quint32 magic = 0;
  quint8 raise = 0;
  in >> size;
  if (in.status() != QDataStream::Ok || size > kMaxFrame || frame.size() - 4 != size) return false;
  in >> magic >> raise >> absolutePath;
  return in.status() == QDataStream::Ok && magic == kMagic && raise == 1;
}

bool CSingleInstance::HandOverOrListen(const QString& fileName) {
  if (m_server) return false;
  // Without a private folder there is no safe place for a socket: run on without hand-over.
  if (m_serverName.isEmpty()) return false;
  if (HandOver(fileName)) return true;
  Listen();
  if (m_server || !m_otherRuns) return false;
  // The socket's owner lives but did not answer (its queue was full, or it was busy): ask again
  // a few times before running on beside it.
  for (int i = 0; i < kRetryCount; ++i) {
    QThread::msleep(kRetryWaitMs);
    if (HandOver(fileName)) return true;
  }
  return false;
}

bool CSingleInstance::HandOver(const QString& fileName) {
  QLocalSocket socket;
  socket.connectToServer(m_serverName);
  if (!socket.waitForConnected(kConnectMs)) return false;
  QString path;
  if (!fileName.isEmpty() && fileName != RaiseOnlyName())
    path = QFileInfo(fileName).absoluteFilePath();
  socket.write(EncodeMessage(path));
  const bool written = socket.waitForBytesWritten(kWriteMs) || socket.bytesToWrite() == 0;
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kWriteMs);
  return written;
}

void CSingleInstance::Listen() {
  // The lock beside the socket names the process that serves it; while that process lives its
  // socket is never removed, even when it did not answer.
  auto lock = std::make_unique<QLockFile>(m_serverName + QStringLiteral(".lock"));
  lock->setStaleLockTime(0);
  if (!lock->tryLock(0)) {
    m_otherRuns = lock->error() == QLockFile::LockFailedError;
    return;
  }
  auto* server = new QLocalServer(this);
  server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server->listen(m_serverName)) {
    // Nobody answered above and no live process holds the lock, so a socket file left behind
    // by a crashed instance is stale.
    QLocalServer::removeServer(m_serverName);
    if (!server->listen(m_serverName)) {
      delete server;
      return;
    }
  }
  m_server = server;
  m_lock = std::move(lock);
  connect(server, &QLocalServer::newConnection, this, &CSingleInstance::OnNewConnection);
}

void CSingleInstance::OnNewConnection() {
  while (QLocalSocket* socket = m_server->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // Only this user's own processes may hand over.
    struct ucred peer {};
    socklen_t length = sizeof peer;
    if (getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer,
                   &length) != 0 ||
        peer.uid != getuid()) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    auto buffer = std::make_shared<QByteArray>();
    auto done = std::make_shared<bool>(false);
    // A client that says nothing is dropped after a short while.
    auto* silence = new QTimer(socket);
    silence->setSingleShot(true);
    connect(silence, &QTimer::timeout, socket, [socket, done] {
      *done = true;
      socket->abort();
      socket->deleteLater();
    });
    silence->start(m_silentClientMs);
    auto read = [this, socket, buffer, done, silence]() {
      if (*done) return;
      buffer->append(socket->readAll());
      if (buffer->size() < 4) return;
      QDataStream head(*buffer);
      quint32 size = 0;
      head >> size;
      if (size > kMaxFrame) {
        *done = true;
        silence->stop();
        socket->abort();
        return;
      }
      if (buffer->size() < 4 + static_cast<qsizetype>(size)) return;
      *done = true;
      silence->stop();
      QString path;
      const bool ok = DecodeMessage(buffer->left(4 + size), path);
      socket->disconnectFromServer();
      // A later instance makes its name absolute; a relative one is not one of ours.
      if (!ok || (!path.isEmpty() && QDir::isRelativePath(path))) return;
      Received(path);
    };
    connect(socket, &QLocalSocket::readyRead, this, read);
    // A client may have written and gone before the connection is taken.
    connect(socket, &QLocalSocket::disconnected, this, read);
    if (socket->bytesAvailable() > 0) read();
  }
}

void CSingleInstance::Received(const QString& path) {
  m_pending.push_back(path);
  SchedulePassOn();
}

void CSingleInstance::SchedulePassOn() {
  if (m_passOnScheduled || m_pending.isEmpty()) return;
  m_passOnScheduled = true;
  QMetaObject::invokeMethod(this, &CSingleInstance::PassOnNext, Qt::QueuedConnection);
}

void CSingleInstance::PassOnNext() {
  m_passOnScheduled = false;
  // A receiver still busy with the previous hand-over (in a message box's loop) is not given
  // the next one; it is passed on once that receiver is done.
  if (m_passingOn || m_pending.isEmpty()) return;
  m_passingOn = true;
  const QString path = m_pending.takeFirst();
  QPointer<CSingleInstance> alive(this);
  emit raiseRequested();
  if (alive && !path.isEmpty()) emit openRequested(path);
  if (!alive) return;
  m_passingOn = false;
  SchedulePassOn();
}
