#include "automation/OutsideComponents.h"

#include <gtest/gtest.h>

namespace {

// A messaging component that records the calls it gets.
class RecordingMessaging final : public IMessagingServer {
 public:
  RecordingMessaging(QStringList& calls, bool events) : calls_(calls), events_(events) {}
  void Open(const QString& instance, const QString& version, const QString& third) override {
    calls_ << QStringLiteral("Open(%1,%2,%3)").arg(instance, version, third);
  }
  void Start() override { calls_ << QStringLiteral("Start"); }
  void Close() override { calls_ << QStringLiteral("Close"); }
  bool HasEvents() const override { return events_; }
  bool Advise(std::function<void(int, const QStringList&)> sink) override {
    sink_ = std::move(sink);
    return true;
  }
  std::function<void(int, const QStringList&)> sink_;

 private:
  QStringList& calls_;
  bool events_;
};

class OneMessagingFactory final : public IComponentFactory {
 public:
  explicit OneMessagingFactory(bool events) : events_(events) {}
  std::unique_ptr<IMessagingServer> CreateMessagingServer(int&) override {
    auto server = std::make_unique<RecordingMessaging>(calls, events_);
    made = server.get();
    return server;
  }
  std::unique_ptr<ISecondComponent> CreateSecondComponent(int& code) override {
    code = -1;
    return nullptr;
  }
  QStringList calls;
  RecordingMessaging* made = nullptr;

 private:
  bool events_;
};

TEST(OutsideComponents, NoneInstalledWritesOneLineAndDoesNothing) {
  QStringList lines;
  CNoOutsideComponents none;
  OmbrelCom client(none, QStringLiteral("Nodrix"), QStringLiteral("1.0.0.1"), QString(),
                   [&](const QString& line) { lines << line; });
  client.Open();
  client.Close();
  EXPECT_FALSE(client.HasServer());
  EXPECT_EQ(lines,
            QStringList{QStringLiteral("Failed to create server instance. HR = -2147221164")});
  int code = 0;
  EXPECT_EQ(none.CreateSecondComponent(code), nullptr);
  EXPECT_EQ(code, CNoOutsideComponents::kNotRegistered);
}

TEST(OutsideComponents, MessagingClientCallsAndEvents) {
  QStringList lines;
  OneMessagingFactory quiet(false);
  {
    OmbrelCom client(quiet, QStringLiteral("Nodrix_beta"), QStringLiteral("2.0"), QString(),
                     [&](const QString& line) { lines << line; });
    client.Open();
    client.Close();
  }
  EXPECT_EQ(lines, QStringList{QStringLiteral("connection point not supported.")});
  EXPECT_EQ(quiet.calls, QStringList({QStringLiteral("Open(Nodrix_beta,2.0,)"),
                                      QStringLiteral("Start"), QStringLiteral("Close")}));

  lines.clear();
  OneMessagingFactory talking(true);
  OmbrelCom client(talking, QStringLiteral("Nodrix"), QStringLiteral("2.0"), QString(),
                   [&](const QString& line) { lines << line; });
  EXPECT_TRUE(client.IsAdvised());
  talking.made->sink_(3, {QStringLiteral("维护")});
  EXPECT_EQ(lines, QStringList{QStringLiteral("Recv Server Msg=维护")});
}

TEST(OutsideComponents, EventDispatchTable) {
  const QStringList three = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
  struct Case {
    int id;
    QStringList params;
    QStringList lines;
  };
  const Case cases[] = {
      {1, {QStringLiteral("1")}, {QStringLiteral("Connection status changed: online")}},
      {1, {QStringLiteral("0")}, {QStringLiteral("Connection status changed: offline")}},
      {2,
       three,
       {QStringLiteral("Recv Local Msg:"), QStringLiteral("ClientId=a"), QStringLiteral("UserId=b"),
        QStringLiteral("Msg=c")}},
      {3, three, {QStringLiteral("Recv Server Msg=a")}},
      {4,
       three,
       {QStringLiteral("Recv User Msg:"), QStringLiteral("UserId=a"), QStringLiteral("Msg=b")}},
      {7, three, {QString()}},
  };
  for (const Case& c : cases) EXPECT_EQ(MessagingEventLines(c.id, c.params), c.lines) << c.id;
}

}  // namespace
