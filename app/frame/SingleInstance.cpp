#include "app/frame/SingleInstance.h"

#include <QDataStream>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <memory>

#include <unistd.h>

namespace {

constexpr quint32 kMagic = 0x4E445831;  // "NDX1"
constexpr int kConnectMs = 1000;
constexpr int kWriteMs = 2000;
// A message carries one path; anything longer than this is not one of ours.
constexpr quint32 kMaxFrame = 64 * 1024;

}  // namespace

QString CSingleInstance::RaiseOnlyName() { return QStringLiteral("ndxfile:///"); }

CSingleInstance::CSingleInstance(const QString& instanceName, QObject* parent)
    : QObject(parent), m_serverName(ServerName(instanceName)) {}

CSingleInstance::~CSingleInstance() {
  if (m_server) m_server->close();
}

QString CSingleInstance::ServerName(const QString& instanceName) {
  // The socket lives in the user's runtime folder, which only the user can reach; without one
  // the user's id keeps users apart in the shared temporary folder.
  const QString runtime = qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")
                              ? QString()
                              : QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (!runtime.isEmpty())
    return runtime + QStringLiteral("/") + instanceName + QStringLiteral(".instance");
  return instanceName + QStringLiteral("-") + QString::number(static_cast<qulonglong>(getuid()));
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
  if (HandOver(fileName)) return true;
  Listen();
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
  auto* server = new QLocalServer(this);
  server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server->listen(m_serverName)) {
    // Nobody answered above, so a socket file left behind by a crashed instance is stale.
    QLocalServer::removeServer(m_serverName);
    if (!server->listen(m_serverName)) {
      delete server;
      return;
    }
  }
  m_server = server;
  connect(server, &QLocalServer::newConnection, this, &CSingleInstance::OnNewConnection);
}

void CSingleInstance::OnNewConnection() {
  while (QLocalSocket* socket = m_server->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    auto buffer = std::make_shared<QByteArray>();
    auto done = std::make_shared<bool>(false);
    auto read = [this, socket, buffer, done]() {
      if (*done) return;
      buffer->append(socket->readAll());
      if (buffer->size() < 4) return;
      QDataStream head(*buffer);
      quint32 size = 0;
      head >> size;
      if (size > kMaxFrame) {
        *done = true;
        socket->abort();
        return;
      }
      if (buffer->size() < 4 + static_cast<qsizetype>(size)) return;
      *done = true;
      QString path;
      const bool ok = DecodeMessage(buffer->left(4 + size), path);
      socket->disconnectFromServer();
      if (!ok) return;
      emit raiseRequested();
      if (!path.isEmpty()) emit openRequested(path);
    };
    connect(socket, &QLocalSocket::readyRead, this, read);
    // A client may have written and gone before the connection is taken.
    connect(socket, &QLocalSocket::disconnected, this, read);
    if (socket->bytesAvailable() > 0) read();
  }
}
