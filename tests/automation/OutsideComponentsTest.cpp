/*
 * Tests OmbrelCom, the client of an outside messaging component that it obtains from an
 * IComponentFactory. OneMessagingFactory makes a StandInMessaging that writes each call into the
 * factory's list and keeps the sinks that Advise registers under cookies starting at 7. Raise
 * sends an event to every registered sink. ListeningClient collects the lines OmbrelCom writes, so
 * the tests compare those lines and the recorded calls. The cases cover no component installed, a
 * component without events, a refused registration, event dispatch through CSink, disconnecting,
 * and the five request methods.
 */
#include "automation/OutsideComponents.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using Sink = std::function<void(int, const QStringList&)>;

// A messaging component standing in for the maker's: it records the calls it gets, keeps the
// receivers registered with it by cookie and raises events to all of them.
class StandInMessaging final : public IMessagingServer {
 public:
  // calls_ refers to the factory's list, so the record outlives the server that OmbrelCom owns and
  // destroys.
  StandInMessaging(QStringList& calls, bool events) : calls_(calls), events_(events) {}
  void Open(const QString& instance, const QString& version, const QString& third) override {
    calls_ << QStringLiteral("Open(%1,%2,%3)").arg(instance, version, third);
  }
  void Start() override { calls_ << QStringLiteral("Start"); }
  void Close() override { calls_ << QStringLiteral("Close"); }
  bool HasEvents() const override { return events_; }
  // Returns 0 to refuse, which the client reports. Otherwise it stores the sink under the next
  // cookie.
  unsigned Advise(Sink sink) override {
    if (refuse_advise) return 0;
    sinks_[next_cookie_] = std::move(sink);
    return next_cookie_++;
  }
  void Unadvise(unsigned cookie) override {
    calls_ << QStringLiteral("Unadvise(%1)").arg(cookie);
    sinks_.erase(cookie);
  }
  // Records output as it arrived, before overwriting it with answer, so the tests can see what the
  // client preset.
  void Call(int method, const QStringList& texts, int& output) override {
    calls_ << QStringLiteral("Call%1(%2) output=%3").arg(method).arg(texts.join(u',')).arg(output);
    output = answer;
  }
  void Raise(int id, const QStringList& params) {
    // Every registered sink gets the event, in cookie order.
    for (auto& [cookie, sink] : sinks_) sink(id, params);
  }

  bool refuse_advise = false;
  int answer = 0;

 private:
  QStringList& calls_;
  bool events_;
  std::map<unsigned, Sink> sinks_;
  unsigned next_cookie_ = 7;
};

class OneMessagingFactory final : public IComponentFactory {
 public:
  explicit OneMessagingFactory(bool events, bool refuseAdvise = false)
      : events_(events), refuse_advise_(refuseAdvise) {}
  // Each call makes a new server. made keeps a raw pointer to it so tests can Raise events, while
  // ownership goes to the caller.
  std::unique_ptr<IMessagingServer> CreateMessagingServer(int&) override {
    auto server = std::make_unique<StandInMessaging>(calls, events_);
    server->refuse_advise = refuse_advise_;
    made = server.get();
    return server;
  }
  // This factory has no second component, so it returns null with code -1.
  std::unique_ptr<ISecondComponent> CreateSecondComponent(int& code) override {
    code = -1;
    return nullptr;
  }
  QStringList calls;
  StandInMessaging* made = nullptr;

 private:
  bool events_;
  bool refuse_advise_;
};

// A client whose lines are kept in a list.
struct ListeningClient {
  // The component is called with the given instance, version "2.0" and an empty third text. lines
  // is declared before com, so it already exists when com's constructor writes and outlives com's
  // destructor.
  explicit ListeningClient(IComponentFactory& factory,
                           const QString& instance = QStringLiteral("Nodrix"))
      : com(factory, instance, QStringLiteral("2.0"), QString(),
            [this](const QString& line) { lines << line; }) {}
  QStringList lines;
  OmbrelCom com;
};

TEST(OutsideComponents, NoneInstalledWritesOneLineAndDoesNothing) {
  CNoOutsideComponents none;
  ListeningClient client(none);
  client.com.Open();
  client.com.Close();
  EXPECT_FALSE(client.com.HasServer());
  EXPECT_FALSE(client.com.SendServerMessage(QStringLiteral("x")));
  EXPECT_FALSE(client.com.SendUserCommand(QStringLiteral("u"), QStringLiteral("x")));
  client.com.Disconnect();
  // The failure to create the server is written once. The later calls add no line.
  EXPECT_EQ(client.lines,
            QStringList{QStringLiteral("Failed to create server instance. HR = -2147221164")});
  int code = 0;
  EXPECT_EQ(none.CreateSecondComponent(code), nullptr);
  // The factory without components answers a second component with null and kNotRegistered.
  EXPECT_EQ(code, CNoOutsideComponents::kNotRegistered);
}

TEST(OutsideComponents, ComponentWithoutEventsIsCalledButNeverAdvised) {
  OneMessagingFactory quiet(false);
  QStringList lines;
  {
    ListeningClient client(quiet, QStringLiteral("Nodrix_beta"));
    client.com.Open();
    client.com.Close();
    EXPECT_FALSE(client.com.IsAdvised());
    // Copied before the client ends, because its lines go with it.
    lines = client.lines;
  }
  EXPECT_EQ(lines, QStringList{QStringLiteral("connection point not supported.")});
  // Nothing was registered, so nothing is taken back at the end.
  EXPECT_EQ(quiet.calls, QStringList({QStringLiteral("Open(Nodrix_beta,2.0,)"),
                                      QStringLiteral("Start"), QStringLiteral("Close")}));
}

TEST(OutsideComponents, RefusedRegistrationIsReported) {
  OneMessagingFactory refusing(true, true);
  ListeningClient client(refusing);
  // Checked without calling Open, so the registration is attempted when OmbrelCom is constructed.
  EXPECT_FALSE(client.com.IsAdvised());
  EXPECT_EQ(client.lines, QStringList{QStringLiteral("connect point failed.")});
}

// The component's events, raised as it delivers them (parameters last first), reach the client's
// handlers through the sink and come out as the client's lines.
TEST(OutsideComponents, EventsOfTheComponentReachTheClientsHandlers) {
  // Event 1 reads its parameter as a status: any nonzero value, such as 1 or -3, is written as
  // online, and 0 as offline. Event 3 uses only the first text. Event 7 writes one empty line.
  const QStringList three = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("维护")};
  struct Case {
    int id;
    QStringList params;
    QStringList lines;
  };
  const Case cases[] = {
      {1, {QStringLiteral("1")}, {QStringLiteral("Connection status changed: online")}},
      {1, {QStringLiteral("-3")}, {QStringLiteral("Connection status changed: online")}},
      {1, {QStringLiteral("0")}, {QStringLiteral("Connection status changed: offline")}},
      {2,
       three,
       {QStringLiteral("Recv Local Msg:"), QStringLiteral("ClientId=a"), QStringLiteral("UserId=b"),
        QStringLiteral("Msg=维护")}},
      {3, three, {QStringLiteral("Recv Server Msg=a")}},
      {4,
       three,
       {QStringLiteral("Recv User Msg:"), QStringLiteral("UserId=a"), QStringLiteral("Msg=b")}},
      // Fewer parameters than the event has: the missing ones are empty.
      {4,
       {},
       {QStringLiteral("Recv User Msg:"), QStringLiteral("UserId="), QStringLiteral("Msg=")}},
      {7, three, {QString()}},
  };
  // Creating the client made the server, so talking.made is set.
  OneMessagingFactory talking(true);
  ListeningClient client(talking);
  ASSERT_TRUE(client.com.IsAdvised());
  for (const Case& c : cases) {
    client.lines.clear();
    talking.made->Raise(c.id, c.params);
    EXPECT_EQ(client.lines, c.lines) << c.id;
  }
}

// The sink's own handlers do nothing; a sink that overrides them gets each event's arguments in
// the order of the handler, and every event, known or not, is answered as done.
TEST(OutsideComponents, SinkDispatchesEachEventToItsHandler) {
  struct RecordingSink final : CSink {
    // Each override records its arguments in the handler's order, so the expected list shows which
    // parameter went where.
    void OnLocalMessage(const QString& c, const QString& u, const QString& m) override {
      got << QStringLiteral("local %1 %2 %3").arg(c, u, m);
    }
    void OnUserMessage(const QString& u, const QString& m) override {
      got << QStringLiteral("user %1 %2").arg(u, m);
    }
    void OnServerMessage(const QString& m) override { got << QStringLiteral("server ") + m; }
    void OnConnectionStatus(int status) override { got << QStringLiteral("status %1").arg(status); }
    void WriteLine(const QString& line) override { got << QStringLiteral("line[%1]").arg(line); }
    QStringList got;
  } sink;
  const QStringList params = {QStringLiteral("5"), QStringLiteral("y"), QStringLiteral("z")};
  // Ids 1 to 4 reach their handlers, in the order status, local, server, user; "5" becomes the
  // status 5. Ids 0 and 5 each write one empty line. Every id answers 0.
  for (int id : {1, 2, 3, 4, 0, 5}) EXPECT_EQ(sink.Invoke(id, params), 0) << id;
  EXPECT_EQ(sink.got, QStringList({QStringLiteral("status 5"), QStringLiteral("local 5 y z"),
                                   QStringLiteral("server 5"), QStringLiteral("user 5 y"),
                                   QStringLiteral("line[]"), QStringLiteral("line[]")}));

  // The base handlers write nothing.
  struct QuietSink final : CSink {
    void WriteLine(const QString& line) override { got << line; }
    QStringList got;
  } quiet;
  // With only WriteLine overridden, ids 1 to 4 go to CSink's own handlers, which write nothing.
  for (int id : {1, 2, 3, 4}) quiet.Invoke(id, params);
  EXPECT_TRUE(quiet.got.isEmpty());
}

TEST(OutsideComponents, DisconnectTakesTheReceiverBackAndLetsTheComponentGo) {
  OneMessagingFactory talking(true);
  ListeningClient client(talking);
  // Disconnect takes back cookie 7, the first one Advise handed out, and drops the server.
  client.com.Disconnect();
  EXPECT_FALSE(client.com.HasServer());
  EXPECT_FALSE(client.com.IsAdvised());
  EXPECT_EQ(talking.calls, QStringList{QStringLiteral("Unadvise(7)")});

  // Afterwards the client does nothing; ending it takes nothing back a second time.
  talking.calls.clear();
  // With no server left, these calls reach nothing and record no calls.
  client.com.Open();
  client.com.Close();
  EXPECT_FALSE(client.com.SendLocalMessage(QStringLiteral("c"), QStringLiteral("m")));
  client.com.Disconnect();
  EXPECT_TRUE(talking.calls.isEmpty());
}

TEST(OutsideComponents, EndingTheClientDisconnectsIt) {
  OneMessagingFactory talking(true);
  {
    ListeningClient client(talking);
    client.com.Close();
  }
  // Destruction disconnects: Close is recorded first and Unadvise(7) after it, only once.
  EXPECT_EQ(talking.calls, QStringList({QStringLiteral("Close"), QStringLiteral("Unadvise(7)")}));
}

// Each request reaches its method of the component with its texts and an answer preset to 0,
// and answers whether the component set the answer.
TEST(OutsideComponents, RequestsCallTheirMethodsAndAnswerTheComponentsOutput) {
  OneMessagingFactory talking(true);
  ListeningClient client(talking);
  const QString a = QStringLiteral("甲"), b = QStringLiteral("b");
  struct Case {
    std::function<bool(OmbrelCom&)> request;
    QString call;
  };
  // The requests map to component methods 4 to 8 in this order. Each call carries its texts joined
  // by commas.
  const Case cases[] = {
      {[&](OmbrelCom& c) { return c.SendLocalMessage(a, b); }, QStringLiteral("Call4(甲,b)")},
      {[&](OmbrelCom& c) { return c.SendUserMessage(a, b); }, QStringLiteral("Call5(甲,b)")},
      {[&](OmbrelCom& c) { return c.SendServerMessage(a); }, QStringLiteral("Call6(甲)")},
      {[&](OmbrelCom& c) { return c.SendLocalCommand(a, b); }, QStringLiteral("Call7(甲,b)")},
      {[&](OmbrelCom& c) { return c.SendUserCommand(a, b); }, QStringLiteral("Call8(甲,b)")},
  };
  // Each request answers true only when the component sets a nonzero output. output=0 appears even
  // after a pass that answered 1 or -1, so the client resets the preset on every call.
  for (int answer : {0, 1, -1}) {
    talking.made->answer = answer;
    for (const Case& c : cases) {
      talking.calls.clear();
      EXPECT_EQ(c.request(client.com), answer != 0) << c.call.toStdString() << " " << answer;
      EXPECT_EQ(talking.calls, QStringList{c.call + QStringLiteral(" output=0")});
    }
  }
}

}  // namespace
