#include "automation/OutsideComponents.h"

#include <cstdio>
#include <utility>

QStringList MessagingEventLines(int id, const QStringList& params) {
  const auto arg = [&params](int i) { return params.value(i); };
  switch (id) {
    case 1:
      return {QStringLiteral("Connection status changed: ") +
              (arg(0).toInt() != 0 ? QStringLiteral("online") : QStringLiteral("offline"))};
    case 2:
      return {QStringLiteral("Recv Local Msg:"), QStringLiteral("ClientId=") + arg(0),
              QStringLiteral("UserId=") + arg(1), QStringLiteral("Msg=") + arg(2)};
    case 3:
      return {QStringLiteral("Recv Server Msg=") + arg(0)};
    case 4:
      return {QStringLiteral("Recv User Msg:"), QStringLiteral("UserId=") + arg(0),
              QStringLiteral("Msg=") + arg(1)};
    default:
      return {QString()};
  }
}

OmbrelCom::OmbrelCom(IComponentFactory& factory, QString instance, QString version, QString third,
                     Output output)
    : instance_(std::move(instance)),
      third_(std::move(third)),
      version_(std::move(version)),
      output_(output ? std::move(output) : Output([](const QString& line) {
        std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), stdout);
        std::fflush(stdout);
      })) {
  Connect(factory);
}

OmbrelCom::~OmbrelCom() = default;

void OmbrelCom::Connect(IComponentFactory& factory) {
  int code = 0;
  server_ = factory.CreateMessagingServer(code);
  if (!server_) {
    Write(QStringLiteral("Failed to create server instance. HR = ") + QString::number(code));
    return;
  }
  if (!server_->HasEvents()) {
    Write(QStringLiteral("connection point not supported."));
    return;
  }
  advised_ = server_->Advise([this](int id, const QStringList& params) {
    for (const QString& line : MessagingEventLines(id, params)) Write(line);
  });
  if (!advised_) Write(QStringLiteral("connect point failed."));
}

void OmbrelCom::Open() {
  if (!server_) return;
  server_->Open(instance_, version_, third_);
  server_->Start();
}

void OmbrelCom::Close() {
  if (server_) server_->Close();
}
