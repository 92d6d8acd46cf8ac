/*
 * Tests the automation objects as a D-Bus client sees them, with a private bus daemon between two
 * connections of this process. SetUp starts the bus and serves CAutomationBus on the server
 * connection over an ExportHostFake. It registers the service name only after Serve, then writes a
 * small plan into a temporary folder. Each test creates export objects through the factory and
 * calls them from the client. The tests cover answers, error names and codes, object lifetime and
 * release, a deferred Show reply, introspection, the embedded start, reply size limits and loss of
 * the bus.
 */
#include "automation/ExportBus.h"

#include <gtest/gtest.h>

#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QTemporaryDir>
#include <QThread>
#include <optional>

#include "automation/ComExport.h"
#include "automation/ExportHostFake.h"
#include "common/PlanBuilder.h"
#include "common/PrivateBus.h"
#include "common/TestSupport.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"

namespace {

using testsupport::ExportHostFake;
using testsupport::LocalSeconds;
using testsupport::RunEventsUntil;

// Registered as the service name and used as the prefix of every custom error name this test
// expects, as in name + ".Error.Failed".
const QString kTestBusName = QStringLiteral("com.korvanetech.NodrixBusTest");

// Builds two works and gives them ids 11 and 12, which the tests address by id, then writes the
// plan as JSON to path. It uses EXPECT rather than ASSERT because gtest's ASSERT only works in
// functions returning void.
QString WriteBusPlan(const QString& path) {
  CPertDoc doc;
  EXPECT_TRUE(doc.OnNewDocument());
  testsupport::StartPlanAt(doc, LocalSeconds(2026, 3, 2));
  const testsupport::PlanBuilder plan(doc);
  plan.Add(1, 2, 3 * kDay)->id = 11;
  plan.Add(2, 3, 2 * kDay)->id = 12;
  EXPECT_TRUE(testsupport::WriteFileBytes(path, doc.WriteJson()));
  return path;
}

// The automation objects served on a private bus, called from another connection of this
// process: every call is sent without blocking and its answer waited for with the event loop
// running, which is what lets the objects answer.
class ExportBus : public ::testing::Test {
 protected:
  // The client is a second connection, so every call travels through the daemon. The non-ASCII
  // file name sends such a path through LoadPertFile. embedded_ must already hold its value here,
  // because it is read when the objects are built.
  void SetUp() override {
    ASSERT_TRUE(bus_.IsRunning()) << "dbus-daemon did not start";
    server_ = bus_.Connect(QStringLiteral("export-server"));
    client_ = bus_.Connect(QStringLiteral("export-client"));
    ASSERT_TRUE(server_.isConnected() && client_.isConnected());
    objects_.emplace(host_, kTestBusName, embedded_);
    ASSERT_TRUE(objects_->Serve(server_));
    ASSERT_TRUE(server_.registerService(kTestBusName));
    plan_ = WriteBusPlan(dir_.filePath(QStringLiteral("桥.ndx")));
  }
  // Destroys the served objects while the bus, both connections and the host are still alive.
  void TearDown() override { objects_.reset(); }

  // Sends the call with a 30 000 ms timeout and pumps events until the watcher finishes. The
  // returned message is either the reply or the error, so callers check its type or error name.
  QDBusMessage Call(const QDBusConnection& from, const QString& path, const QString& interface,
                    const QString& method, const QVariantList& args = {}) {
    QDBusMessage call = QDBusMessage::createMethodCall(kTestBusName, path, interface, method);
    call.setArguments(args);
    QDBusPendingCallWatcher watcher(from.asyncCall(call, 30000));
    EXPECT_TRUE(RunEventsUntil([&] { return watcher.isFinished(); }));
    return watcher.reply();
  }
  // `from` defaults to client_. Passing another connection makes that connection the creator,
  // whose lifetime the objects follow.
  QDBusMessage Factory(const QString& method, const QVariantList& args = {},
                       std::optional<QDBusConnection> from = std::nullopt) {
    return Call(from.value_or(client_), objects_->FactoryPath(), objects_->FactoryInterface(),
                method, args);
  }
  // Returns the object path in the first reply argument. On an error reply the argument list is
  // empty, so value(0) is an invalid QVariant and the path comes back empty.
  QString NewExport(std::optional<QDBusConnection> from = std::nullopt,
                    const char* method = "CreateExport") {
    const QDBusMessage reply = Factory(QString::fromLatin1(method), {}, from);
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    return reply.arguments().value(0).value<QDBusObjectPath>().path();
  }
  QDBusMessage Export(const QString& path, const QString& method, const QVariantList& args = {}) {
    return Call(client_, path, objects_->ExportInterface(), method, args);
  }

  // Set by ExportBusEmbedded's constructor, which gtest runs before SetUp.
  bool embedded_ = false;
  testsupport::PrivateBus bus_;
  // QDBusConnection needs a name to be built. These unconnected placeholders are replaced in
  // SetUp.
  QDBusConnection server_{QString()};
  QDBusConnection client_{QString()};
  ExportHostFake host_;
  // Optional, so the objects are built in SetUp once the connections exist and destroyed
  // explicitly in TearDown.
  std::optional<CAutomationBus> objects_;
  QTemporaryDir dir_;
  QString plan_;
};

TEST_F(ExportBus, EveryMethodAnswersOverTheBus) {
  const QString path = NewExport();
  ASSERT_TRUE(path.startsWith(QStringLiteral("/com/korvanetech/NodrixBusTest/Export/")));
  const auto value = [](const QDBusMessage& reply) {
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    return reply.arguments().value(0);
  };
  // The bus methods take uint seconds, so the plan's start is cast once and reused below.
  const auto start = static_cast<uint>(LocalSeconds(2026, 3, 2));
  // Loading makes the host open the plan, so exactly one document is then held.
  value(Export(path, QStringLiteral("LoadPertFile"), {plan_}));
  EXPECT_EQ(host_.docs.size(), 1u);
  EXPECT_TRUE(value(Export(path, QStringLiteral("GetAllJobs")))
                  .toString()
                  .startsWith(QStringLiteral("{\"AllJobs\":[{")));
  EXPECT_EQ(value(Export(path, QStringLiteral("GetAllVacationArray"))).toString(),
            QStringLiteral("[]"));
  // The queried span is one day (86400 s) from the start. The plan has no vacations, so both
  // vacation queries answer an empty JSON array.
  EXPECT_EQ(
      value(Export(path, QStringLiteral("GetVacationArray"), {start, start + 86400u})).toString(),
      QStringLiteral("[]"));
  EXPECT_EQ(value(Export(path, QStringLiteral("IsVacation"), {start})).toBool(), false);
  EXPECT_EQ(value(Export(path, QStringLiteral("GetProjectStartTime"))).toUInt(), start);
  EXPECT_GT(value(Export(path, QStringLiteral("GetProjectEndTime"))).toUInt(), start);
  // Return value 0 means success. The same call with a bad id or time fails with a named error
  // instead, as the next test shows.
  EXPECT_EQ(value(Export(path, QStringLiteral("SetRealStartTime"), {11, start + 86400u})).toInt(),
            0);
  EXPECT_EQ(value(Export(path, QStringLiteral("SetRealEndTime"), {11, start + 3 * 86400u})).toInt(),
            0);
  // Adds a resource line with code 钢 to work 12. After reopening, the line reads back with a
  // leading Q.
  value(Export(
      path, QStringLiteral("LoadResource"),
      {QStringLiteral(R"({"tasks":[{"id":12,"resources":[{"code":"钢","quantity":1}]}]})")}));
  value(Export(path, QStringLiteral("SaveDocument")));
  // The first argument is false, so the reply comes at once instead of waiting for the window to
  // close.
  value(Export(path, QStringLiteral("Show"), {false, true, false, false}));
  EXPECT_TRUE(host_.main_visible);
  value(Export(path, QStringLiteral("CloseDocument"), {true}));
  EXPECT_TRUE(host_.docs.empty());

  // Saved: the plan opens again with the dates and the imported line in it.
  value(Export(path, QStringLiteral("GetProjectStartTime")));
  ASSERT_EQ(host_.docs.size(), 1u);
  const CPertDoc& reopened = *host_.docs[0];
  // Times come back relative to the project start: start + 86400 was stored as kDay and start + 3
  // * 86400 as 3 * kDay.
  EXPECT_EQ(reopened.FindWorkById(11)->real_start_time, kDay);
  EXPECT_EQ(reopened.FindWorkById(11)->real_stop_time, 3 * kDay);
  EXPECT_EQ(std::as_const(reopened.FindWorkById(12)->source_count)->submat_array.back()->code,
            QStringLiteral("Q钢"));
}

TEST_F(ExportBus, FailuresAreErrorsNamedForTheirCodes) {
  const QString fresh = NewExport();
  // An export with no plan loaded fails with the generic Failed name.
  const QDBusMessage unloaded = Export(fresh, QStringLiteral("GetAllJobs"));
  EXPECT_EQ(unloaded.errorName(), kTestBusName + QStringLiteral(".Error.Failed"));

  const QString path = NewExport();
  ASSERT_EQ(Export(path, QStringLiteral("LoadPertFile"), {plan_}).type(),
            QDBusMessage::ReplyMessage);
  const auto start = static_cast<uint>(LocalSeconds(2026, 3, 2));
  struct Case {
    const char* method;
    int id;
    uint time;
    const char* error;
    const char* code;
  };
  // Each row gives the expected error name and the numeric code that begins its message. The
  // fourth row must come before the fifth: it moves work 11's start to day 5, so an end on day 4
  // then fails with -6.
  const Case cases[] = {
      {"SetRealStartTime", 99, start, "NoSuchWork", "-1: "},
      {"SetRealStartTime", 11, static_cast<uint>(LocalSeconds(2037, 12, 31, 0, 0, 2)),
       "TimeTooLate", "-2: "},
      {"SetRealEndTime", 11, static_cast<uint>(LocalSeconds(1979, 1, 2)), "TimeTooEarly", "-3: "},
      {"SetRealStartTime", 11, start + 5 * 86400u, nullptr, nullptr},
      {"SetRealEndTime", 11, start + 4 * 86400u, "FinishBeforeStart", "-6: "},
  };
  // A null error marks a row expected to succeed.
  for (const Case& c : cases) {
    const QDBusMessage reply =
        Export(path, QString::fromLatin1(c.method), {c.id, QVariant::fromValue(c.time)});
    if (!c.error) {
      EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
      continue;
    }
    EXPECT_EQ(reply.errorName(), kTestBusName + QStringLiteral(".Error.") + c.error);
    EXPECT_TRUE(reply.errorMessage().startsWith(QLatin1String(c.code)))
        << reply.errorMessage().toStdString();
  }

  // Hostile calls: wrong arguments, a huge path, malformed JSON, a folder, a non-plan.
  EXPECT_EQ(Export(path, QStringLiteral("SetRealStartTime"), {QStringLiteral("11")}).errorName(),
            QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
  EXPECT_EQ(Export(path, QStringLiteral("NoSuchMethod")).type(), QDBusMessage::ErrorMessage);
  const QString notPlan = dir_.filePath(QStringLiteral("x.ndx"));
  ASSERT_TRUE(testsupport::WriteFileBytes(notPlan, "no plan"));
  // A path of 1 + 1 048 576 characters, a folder and a relative path all fail the same way.
  const QVariantList hostile[] = {{QStringLiteral("/") + QString(1 << 20, QLatin1Char('p'))},
                                  {dir_.path()},
                                  {QStringLiteral("relative.ndx")}};
  for (const QVariantList& args : hostile)
    EXPECT_EQ(Export(path, QStringLiteral("LoadPertFile"), args).errorName(),
              kTestBusName + QStringLiteral(".Error.Failed"));
  // A string of 1 048 576 '{' characters is not valid JSON and fails without touching the plan.
  EXPECT_EQ(Export(path, QStringLiteral("LoadResource"), {QString(1 << 20, QLatin1Char('{'))})
                .errorName(),
            kTestBusName + QStringLiteral(".Error.Failed"));
  // None of the failed calls opened another plan, and work 11 still starts at 5 * kDay.
  EXPECT_EQ(host_.docs.size(), 1u);
  EXPECT_EQ(host_.docs[0]->FindWorkById(11)->real_start_time, 5 * kDay);
  EXPECT_EQ(Export(path, QStringLiteral("LoadPertFile"), {notPlan}).errorName(),
            kTestBusName + QStringLiteral(".Error.Failed"));
  // After a failed load the export has no document, even though the earlier plan is still open in
  // the host.
  EXPECT_EQ(Export(path, QStringLiteral("SetRealStartTime"), {11, start}).errorName(),
            kTestBusName + QStringLiteral(".Error.NoDocument"));
  EXPECT_EQ(host_.docs.size(), 1u);
}

TEST_F(ExportBus, ObjectsGoWithTheirCreatorOrAtRelease) {
  QString held, detached;
  {
    // The QDBusConnection object leaves scope here, but Qt keeps a named connection open until
    // disconnectFromBus, so the creator stays on the bus.
    QDBusConnection creator = bus_.Connect(QStringLiteral("export-creator"));
    held = NewExport(creator);
    detached = NewExport(creator, "CreateDetachedExport");
  }
  const QString own = NewExport();
  EXPECT_EQ(objects_->ExportCount(), 3);
  int gone = 0;
  // Counts lastExportGone, which later fires once, only when the count reaches zero.
  QObject::connect(&*objects_, &CAutomationBus::lastExportGone, [&] { ++gone; });

  // Only the creator releases what it holds.
  EXPECT_EQ(
      Factory(QStringLiteral("Release"), {QVariant::fromValue(QDBusObjectPath(held))}).errorName(),
      kTestBusName + QStringLiteral(".Error.Failed"));
  // Dropping the creator's connection removes the object it held and leaves the detached one, so
  // the count falls from 3 to 2.
  QDBusConnection::disconnectFromBus(QStringLiteral("export-creator"));
  ASSERT_TRUE(RunEventsUntil([&] { return objects_->ExportCount() == 2; }));
  EXPECT_EQ(objects_->ExportAt(held), nullptr);
  // The path is no longer registered, so the bus answers with the standard UnknownObject error.
  EXPECT_EQ(Export(held, QStringLiteral("GetAllJobs")).errorName(),
            QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"));
  EXPECT_NE(objects_->ExportAt(detached), nullptr);
  EXPECT_EQ(gone, 0);

  // client_ may release both its own object and the detached one, which another connection
  // created.
  for (const QString& path : {own, detached})
    EXPECT_EQ(
        Factory(QStringLiteral("Release"), {QVariant::fromValue(QDBusObjectPath(path))}).type(),
        QDBusMessage::ReplyMessage);
  EXPECT_EQ(objects_->ExportCount(), 0);
  EXPECT_EQ(gone, 1);
}

TEST_F(ExportBus, ShowWithWaitCloseIsAnsweredWhenTheWindowCloses) {
  const QString path = NewExport();
  ASSERT_EQ(Export(path, QStringLiteral("LoadPertFile"), {plan_}).type(),
            QDBusMessage::ReplyMessage);
  // Built by hand rather than through Call, because the reply must stay pending while the test
  // goes on.
  QDBusMessage call = QDBusMessage::createMethodCall(
      kTestBusName, path, objects_->ExportInterface(), QStringLiteral("Show"));
  // The first argument true asks the reply to wait for the main window to close. The fake opens
  // the window on Show, so the callback is queued in host_.waiting.
  call.setArguments({true, true, false, false});
  QDBusPendingCallWatcher watcher(client_.asyncCall(call, 60000));
  ASSERT_TRUE(RunEventsUntil([&] { return !host_.waiting.empty(); }));
  // Other calls are served meanwhile; the held one waits.
  EXPECT_EQ(Export(path, QStringLiteral("GetProjectStartTime")).type(), QDBusMessage::ReplyMessage);
  EXPECT_FALSE(watcher.isFinished());
  // Runs the queued callbacks, which lets the held reply go out.
  host_.CloseMainWindow();
  ASSERT_TRUE(RunEventsUntil([&] { return watcher.isFinished(); }));
  EXPECT_EQ(watcher.reply().type(), QDBusMessage::ReplyMessage);
}

TEST_F(ExportBus, IntrospectionNamesEveryMethod) {
  const QString path = NewExport();
  const QDBusMessage reply =
      Call(client_, path, QStringLiteral("org.freedesktop.DBus.Introspectable"),
           QStringLiteral("Introspect"));
  const QString xml = reply.arguments().value(0).toString();
  // The static XML must list the same methods as the live introspection, plus the factory's
  // CreateExport.
  const QString file = CAutomationBus::IntrospectionXml(kTestBusName);
  for (const char* method :
       {"Show", "LoadPertFile", "GetAllJobs", "GetAllVacationArray", "GetVacationArray",
        "IsVacation", "GetProjectStartTime", "GetProjectEndTime", "SetRealStartTime",
        "SetRealEndTime", "LoadResource", "SaveDocument", "CloseDocument"}) {
    const QString tag = QStringLiteral("<method name=\"%1\">").arg(QLatin1String(method));
    EXPECT_TRUE(xml.contains(tag)) << method;
    EXPECT_TRUE(file.contains(tag)) << method;
  }
  EXPECT_TRUE(file.contains(QStringLiteral("<method name=\"CreateExport\">")));
}

// In an embedded start nothing the plan would say goes on the screen: it goes to the caller.
class ExportBusEmbedded : public ExportBus {
 protected:
  // gtest constructs the fixture before calling SetUp, so the objects are built in embedded mode.
  ExportBusEmbedded() { embedded_ = true; }
};

TEST_F(ExportBusEmbedded, MessagesOfTheDocumentGoBackToTheCaller) {
  // Expected to take the place of the prompt while it lives; it collects whatever would go on the
  // screen in texts.
  testsupport::ScriptedPrompt screen;
  const QString path = NewExport();
  const QString notPlan = dir_.filePath(QStringLiteral("x.ndx"));
  ASSERT_TRUE(testsupport::WriteFileBytes(notPlan, "garbage"));
  const QDBusMessage reply = Export(path, QStringLiteral("LoadPertFile"), {notPlan});
  EXPECT_EQ(reply.errorName(), kTestBusName + QStringLiteral(".Error.Failed"));
  // The document's message reaches the caller in the error text, which holds a ": ".
  EXPECT_TRUE(reply.errorMessage().contains(QStringLiteral(": ")))
      << reply.errorMessage().toStdString();
  EXPECT_TRUE(screen.texts.isEmpty()) << screen.texts.join(QLatin1Char('|')).toStdString();
  // Confirms the prompt still in place is screen, so the empty texts above come from the prompt in
  // use.
  EXPECT_EQ(&ShellServices::Prompt(), &screen);
}

// A plan whose works take a few megabytes as GetAllJobs writes them.
QString WriteLongPlan(const QString& path, int works) {
  CPertDoc doc;
  EXPECT_TRUE(doc.OnNewDocument());
  testsupport::StartPlanAt(doc, LocalSeconds(2026, 3, 2));
  const testsupport::PlanBuilder plan(doc);
  // Each of the works lasts kDay.
  for (int i = 1; i <= works; ++i) plan.Add(i, i + 1, kDay, 0, i);
  EXPECT_TRUE(testsupport::WriteFileBytes(path, doc.WriteJson()));
  return path;
}

// The objects served on a bus of the test's own that carries messages up to a limit.
struct SizeCase {
  // Used as the name of the generated test.
  const char* name;
  // Largest message the bus will carry, in bytes.
  qint64 busLimit;
  bool answered;  // the works come back; else the named error, and the program stays on the bus
};

class ExportBusSizes : public ::testing::TestWithParam<SizeCase> {};

// Each case starts its own daemon with a message limit. The 800-work list exceeds 2 << 20 = 2 097
// 152 characters of ASCII, so its reply fits the 16 MiB bus but not the 2 MiB one.
TEST_P(ExportBusSizes, AnAnswerTheBusCannotCarryIsANamedError) {
  QTemporaryDir dir;
  testsupport::PrivateBus bus(QString(), dir.path(), QProcessEnvironment::systemEnvironment(),
                              GetParam().busLimit);
  ASSERT_TRUE(bus.IsRunning());
  QDBusConnection server = bus.Connect(QStringLiteral("sizes-server"));
  QDBusConnection client = bus.Connect(QStringLiteral("sizes-client"));
  ExportHostFake host;
  CAutomationBus objects(host, kTestBusName, true);
  // Embedded mode, served with the bus address passed alongside the connection.
  ASSERT_TRUE(objects.Serve(server, bus.Address()));
  ASSERT_TRUE(server.registerService(kTestBusName));
  const QString plan = WriteLongPlan(dir.filePath(QStringLiteral("长.ndx")), 800);

  const auto call = [&](const QString& path, const QString& interface, const QString& method,
                        const QVariantList& args = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(kTestBusName, path, interface, method);
    message.setArguments(args);
    QDBusPendingCallWatcher watcher(client.asyncCall(message, 60000));
    // Gives RunEventsUntil the same 60 000 ms as the call, since building the long list can take a
    // while.
    EXPECT_TRUE(RunEventsUntil([&] { return watcher.isFinished(); }, 60000));
    return watcher.reply();
  };
  const QString path =
      call(objects.FactoryPath(), objects.FactoryInterface(), QStringLiteral("CreateExport"))
          .arguments()
          .value(0)
          .value<QDBusObjectPath>()
          .path();
  ASSERT_FALSE(path.isEmpty());
  ASSERT_EQ(call(path, objects.ExportInterface(), QStringLiteral("LoadPertFile"), {plan}).type(),
            QDBusMessage::ReplyMessage);

  const QDBusMessage jobs = call(path, objects.ExportInterface(), QStringLiteral("GetAllJobs"));
  if (GetParam().answered) {
    ASSERT_EQ(jobs.type(), QDBusMessage::ReplyMessage) << jobs.errorMessage().toStdString();
    const QString text = jobs.arguments().value(0).toString();
    // The text must be longer than 2 MiB, and it must end with "]}", which closes the AllJobs
    // array and the object, showing it arrived whole.
    EXPECT_GT(text.size(), 2 << 20);
    EXPECT_TRUE(text.endsWith(QStringLiteral("]}")));
  } else {
    EXPECT_EQ(jobs.errorName().toStdString(),
              (kTestBusName + QStringLiteral(".Error.ReplyTooLarge")).toStdString())
        << jobs.errorMessage().toStdString();
  }
  // Either way the program is still on the bus and answers the next call.
  EXPECT_TRUE(server.isConnected());
  const QDBusMessage start =
      call(path, objects.ExportInterface(), QStringLiteral("GetProjectStartTime"));
  EXPECT_EQ(start.type(), QDBusMessage::ReplyMessage) << start.errorMessage().toStdString();
  // The export survives the failed reply.
  EXPECT_EQ(objects.ExportCount(), 1);
}

// The empty prefix and the name lambda make the test names end in TooSmall and LargeEnough.
INSTANTIATE_TEST_SUITE_P(, ExportBusSizes,
                         ::testing::Values(SizeCase{"TooSmall", 2 << 20, false},
                                           SizeCase{"LargeEnough", 16 << 20, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExportBusLink, LosingTheBusIsReported) {
  testsupport::PrivateBus bus;
  ASSERT_TRUE(bus.IsRunning());
  QDBusConnection server = bus.Connect(QStringLiteral("link-server"));
  ExportHostFake host;
  CAutomationBus objects(host, kTestBusName, true);
  // Shortens the interval at which the objects check their link to the bus, so a dead daemon is
  // noticed quickly.
  objects.SetLinkCheckInterval(20);
  ASSERT_TRUE(objects.Serve(server, bus.Address()));
  bool lost = false;
  QObject::connect(&objects, &CAutomationBus::busLost, [&] { lost = true; });
  // One pass of the event loop while the daemon lives must not report a loss.
  QCoreApplication::processEvents();
  EXPECT_FALSE(lost);
  // Ends the daemon under the served connection; busLost must then fire while events run.
  bus.Kill();
  EXPECT_TRUE(RunEventsUntil([&] { return lost; }));
}

}  // namespace
