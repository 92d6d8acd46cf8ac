/*
 * Bridges a messaging component to the console. CSink turns numbered component events into handler
 * calls. OmbrelCom creates the component through the factory when constructed, subscribes its
 * Invoke to the component's events, and prints each received message as lines. Open must follow
 * construction to start the component; the Send methods call its numbered methods and report
 * success from the component's output value, and the destructor unsubscribes and releases the
 * component.
 */
#include "automation/OutsideComponents.h"

#include <cstdio>
#include <utility>

namespace {

void WriteToStandardOutput(const QString& line) {
  std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), stdout);
  // Flushed at once so each line shows up immediately, even when standard output is a pipe.
  std::fflush(stdout);
}

// The component's methods behind the client's own requests.
enum Method : int {
  kSendLocalMessage = 4,
  kSendUserMessage = 5,
  kSendServerMessage = 6,
  kSendLocalCommand = 7,
  kSendUserCommand = 8,
};

}  // namespace

// ---- the event receiver ----

int CSink::Invoke(int id, const QStringList& params) {
  // A component may deliver fewer parameters than the event has: the missing ones are empty.
  const auto arg = [&params](int i) { return params.value(i); };
  // Ids 1 to 4 go to the four handlers; a missing parameter arrives as an empty string, and any
  // other id prints an empty line.
  switch (id) {
    case 1:
      OnConnectionStatus(arg(0).toInt());
      break;
    case 2:
      OnLocalMessage(arg(0), arg(1), arg(2));
      break;
    case 3:
      OnServerMessage(arg(0));
      break;
    case 4:
      OnUserMessage(arg(0), arg(1));
      break;
    default:
      WriteLine(QString());
      break;
  }
  // The result is 0 for every id.
  return 0;
}

void CSink::OnLocalMessage(const QString&, const QString&, const QString&) {}
void CSink::OnUserMessage(const QString&, const QString&) {}
void CSink::OnServerMessage(const QString&) {}
void CSink::OnConnectionStatus(int) {}
void CSink::WriteLine(const QString& line) { WriteToStandardOutput(line); }

// ---- the messaging client ----

OmbrelCom::OmbrelCom(IComponentFactory& factory, QString instance, QString version, QString third,
                     Output output)
    : instance_(std::move(instance)),
      third_(std::move(third)),
      version_(std::move(version)),
      output_(output ? std::move(output) : Output(WriteToStandardOutput)) {
  Connect(factory);
}

OmbrelCom::~OmbrelCom() { Disconnect(); }

void OmbrelCom::Connect(IComponentFactory& factory) {
  int code = 0;
  server_ = factory.CreateMessagingServer(code);
  if (!server_) {
    // Without a component every later call does nothing and each Send returns false.
    WriteLine(QStringLiteral("Failed to create server instance. HR = ") + QString::number(code));
    return;
  }
  has_events_ = server_->HasEvents();
  // Without events no handler is subscribed, but messages can still be sent.
  if (!has_events_) {
    WriteLine(QStringLiteral("connection point not supported."));
    return;
  }
  cookie_ = server_->Advise([this](int id, const QStringList& params) { Invoke(id, params); });
  // A cookie of 0 counts as a failed subscription.
  if (cookie_ == 0) WriteLine(QStringLiteral("connect point failed."));
}

void OmbrelCom::Disconnect() {
  if (!server_) return;
  if (has_events_) server_->Unadvise(cookie_);
  has_events_ = false;
  cookie_ = 0;
  // Resetting the component makes a second Disconnect, as from the destructor, return at once.
  server_.reset();
}

void OmbrelCom::Open() {
  if (!server_) return;
  server_->Open(instance_, version_, third_);
  server_->Start();
}

void OmbrelCom::Close() {
  if (server_) server_->Close();
}

bool OmbrelCom::CallServer(int method, const QStringList& texts) {
  if (!server_) return false;
  int output = 0;
  server_->Call(method, texts, output);
  // The component's output value decides: any nonzero value counts as sent.
  return output != 0;
}

bool OmbrelCom::SendLocalMessage(const QString& clientId, const QString& message) {
  return CallServer(kSendLocalMessage, {clientId, message});
}

bool OmbrelCom::SendUserMessage(const QString& userId, const QString& message) {
  return CallServer(kSendUserMessage, {userId, message});
}

bool OmbrelCom::SendServerMessage(const QString& message) {
  return CallServer(kSendServerMessage, {message});
}

bool OmbrelCom::SendLocalCommand(const QString& clientId, const QString& command) {
  return CallServer(kSendLocalCommand, {clientId, command});
}

bool OmbrelCom::SendUserCommand(const QString& userId, const QString& command) {
  return CallServer(kSendUserCommand, {userId, command});
}

void OmbrelCom::OnLocalMessage(const QString& clientId, const QString& userId,
                               const QString& message) {
  WriteLine(QStringLiteral("Recv Local Msg:"));
  WriteLine(QStringLiteral("ClientId=") + clientId);
  WriteLine(QStringLiteral("UserId=") + userId);
  WriteLine(QStringLiteral("Msg=") + message);
}

void OmbrelCom::OnUserMessage(const QString& userId, const QString& message) {
  WriteLine(QStringLiteral("Recv User Msg:"));
  WriteLine(QStringLiteral("UserId=") + userId);
  WriteLine(QStringLiteral("Msg=") + message);
}

void OmbrelCom::OnServerMessage(const QString& message) {
  WriteLine(QStringLiteral("Recv Server Msg=") + message);
}

void OmbrelCom::OnConnectionStatus(int status) {
  // Any nonzero status prints online, zero prints offline.
  WriteLine(QStringLiteral("Connection status changed: ") +
            (status != 0 ? QStringLiteral("online") : QStringLiteral("offline")));
}
