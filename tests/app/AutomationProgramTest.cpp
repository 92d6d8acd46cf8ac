// The program as another program's script meets it: registered into a private bus's services
// folder, started hidden by the bus at the first call, driven through a round trip on a copy of
// the sample plan, and ending after the last object is released; ending too when no client made
// an object, and when its bus goes.
#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "app/config/AppConfig.h"
#include "common/PrivateBus.h"
#include "common/TestSupport.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/formats/FormatTable.h"

namespace {

using testsupport::RunEventsUntil;

// The environment of the program and of the bus that starts it: everything in `root`.
QProcessEnvironment ProgramEnvironment(const QString& root, const QString& busAddress) {
  // Starting from the system environment keeps the rest of the process settings. The overrides
  // send home, data and config into `root`, so the profile and registration files land in the
  // temporary folder. The offscreen platform runs the program without a display, and the
  // sanitizer's leak report is turned off.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), root + QStringLiteral("/home"));
  env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
  // The tests pass "none:" for the runs of -Register and -Unregister, and an empty address for the
  // environment handed to the private bus.
  env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
  return env;
}

// Answers -1 when the program has not finished within 60 seconds, so an ASSERT_EQ against 0 fails
// instead of hanging.
int RunProgram(const QProcessEnvironment& env, const QStringList& args) {
  QProcess program;
  program.setProcessEnvironment(env);
  program.start(QStringLiteral(NODRIX_PROGRAM), args);
  if (!program.waitForFinished(60000)) return -1;
  return program.exitCode();
}

// The folders of a program's run in a temporary root.
void MakeProgramFolders(const QTemporaryDir& root) {
  for (const char* folder : {"home", "data", "config"}) QDir(root.path()).mkpath(folder);
}

// The interface is chosen by the path: a path holding "/Export/" takes the Export interface, and
// every other path takes the Factory interface. The call blocks for up to 60 seconds, so a call
// that makes the bus start the program still gets its reply.
QDBusMessage BusCall(QDBusConnection& bus, const QString& path, const QString& method,
                     const QVariantList& args = {}) {
  const QString name = QString::fromUtf8(appconfig::kBusName);
  const QString interface =
      name + (path.contains(QStringLiteral("/Export/")) ? QStringLiteral(".Export")
                                                        : QStringLiteral(".Factory"));
  QDBusMessage call = QDBusMessage::createMethodCall(name, path, interface, method);
  call.setArguments(args);
  return bus.call(call, QDBus::Block, 60000);
}

TEST(AutomationProgram, BusStartedRoundTripOnTheSamplePlan) {
  QTemporaryDir root;
  MakeProgramFolders(root);
  const QString services = root.filePath(QStringLiteral("data/dbus-1/services"));
  const QString name = QString::fromUtf8(appconfig::kBusName);

  // Registered into the folder the bus reads, without a bus of its own to serve.
  const QProcessEnvironment quiet = ProgramEnvironment(root.path(), QStringLiteral("none:"));
  // Registration writes the service file and the interface XML under the data home's dbus-1
  // folders, and the private bus then reads the services folder.
  ASSERT_EQ(RunProgram(quiet, {QStringLiteral("-Register")}), 0);
  const QString serviceFile = services + QLatin1Char('/') + name + QStringLiteral(".service");
  const QString xmlFile =
      root.filePath(QStringLiteral("data/dbus-1/interfaces/")) + name + QStringLiteral(".xml");
  ASSERT_TRUE(QFile::exists(serviceFile));
  ASSERT_TRUE(QFile::exists(xmlFile));

  // The bus starts the program with this environment when a call first names the service.
  testsupport::PrivateBus bus(services, root.path(), ProgramEnvironment(root.path(), QString()));
  ASSERT_TRUE(bus.IsRunning());
  QDBusConnection client = bus.Connect(QStringLiteral("script"));
  ASSERT_TRUE(client.isConnected());

  const QString plan = root.filePath(QStringLiteral("home/桥.ndx"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(NODRIX_SOURCE_DIR "/samples/bridge.ndx"), plan));
  const QString factory = QStringLiteral("/com/korvanetech/Nodrix");

  // The first call starts the program hidden.
  const QDBusMessage made = BusCall(client, factory, QStringLiteral("CreateExport"));
  ASSERT_EQ(made.type(), QDBusMessage::ReplyMessage) << made.errorMessage().toStdString();
  const QString object = made.arguments().value(0).value<QDBusObjectPath>().path();
  ASSERT_TRUE(client.interface()->isServiceRegistered(name));

  EXPECT_EQ(BusCall(client, object, QStringLiteral("LoadPertFile"), {plan}).type(),
            QDBusMessage::ReplyMessage);
  const QDBusMessage start = BusCall(client, object, QStringLiteral("GetProjectStartTime"));
  ASSERT_EQ(start.type(), QDBusMessage::ReplyMessage);
  const uint projectStart = start.arguments().value(0).toUInt();
  // Worked number: 37 days after the project's start is projectStart + 37 × 86400 = projectStart +
  // 3196800 seconds. Work 10 is in the sample plan and the call answers 0. The unknown work 999
  // gets a NoSuchWork error whose message starts with the code -1.
  const uint actual = projectStart + 37 * 86400u;
  const QDBusMessage set = BusCall(client, object, QStringLiteral("SetRealStartTime"),
                                   {10, QVariant::fromValue(actual)});
  EXPECT_EQ(set.arguments().value(0).toInt(), 0) << set.errorMessage().toStdString();
  const QDBusMessage unknown = BusCall(client, object, QStringLiteral("SetRealStartTime"),
                                       {999, QVariant::fromValue(actual)});
  EXPECT_EQ(unknown.errorName(), name + QStringLiteral(".Error.NoSuchWork"));
  EXPECT_TRUE(unknown.errorMessage().startsWith(QStringLiteral("-1: ")));
  EXPECT_EQ(BusCall(client, object, QStringLiteral("SaveDocument")).type(),
            QDBusMessage::ReplyMessage);

  // The last release ends the program, whose window nobody was shown.
  EXPECT_EQ(BusCall(client, factory, QStringLiteral("Release"),
                    {QVariant::fromValue(QDBusObjectPath(object))})
                .type(),
            QDBusMessage::ReplyMessage);
  // Releasing the last export object ends the program, which shows as its name leaving the bus;
  // the loop keeps events turning while it waits.
  EXPECT_TRUE(RunEventsUntil([&] { return !client.interface()->isServiceRegistered(name); }));

  // Reading the file back shows that the save reached the disk. The 37 days set in seconds read
  // back as 37 × 1440, the same days in minutes.
  CPertDoc saved;
  ASSERT_TRUE(formats::ReadPlanFile(saved, plan));
  ASSERT_NE(saved.FindWorkById(10), nullptr);
  EXPECT_EQ(saved.FindWorkById(10)->real_start_time, 37 * 1440);

  // -Unregister must remove both files the registration wrote.
  ASSERT_EQ(RunProgram(quiet, {QStringLiteral("-Unregister")}), 0);
  EXPECT_FALSE(QFile::exists(serviceFile));
  EXPECT_FALSE(QFile::exists(xmlFile));
}

TEST(AutomationProgram, BusStartedProgramThatNoClientUsesEnds) {
  QTemporaryDir root;
  MakeProgramFolders(root);
  const QString services = root.filePath(QStringLiteral("data/dbus-1/services"));
  const QString name = QString::fromUtf8(appconfig::kBusName);
  ASSERT_EQ(RunProgram(ProgramEnvironment(root.path(), QStringLiteral("none:")),
                       {QStringLiteral("-Register")}),
            0);

  // The bus starts the program for a look at its interfaces; no object is ever made.
  QProcessEnvironment started = ProgramEnvironment(root.path(), QString());
  // The program's idle wait for a first object is set to 300 ms, so it ends soon after the look.
  started.insert(QStringLiteral("NODRIX_AUTOMATION_IDLE_MS"), QStringLiteral("300"));
  testsupport::PrivateBus bus(services, root.path(), started);
  ASSERT_TRUE(bus.IsRunning());
  QDBusConnection client = bus.Connect(QStringLiteral("looker"));
  // Introspection is answered without any object being made, so the program is left with no client
  // object and must end on its own. The XML it returns must name CreateExport.
  QDBusMessage look = QDBusMessage::createMethodCall(
      name, QStringLiteral("/com/korvanetech/Nodrix"),
      QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
  const QDBusMessage xml = client.call(look, QDBus::Block, 60000);
  ASSERT_EQ(xml.type(), QDBusMessage::ReplyMessage) << xml.errorMessage().toStdString();
  EXPECT_TRUE(xml.arguments().value(0).toString().contains(QStringLiteral("CreateExport")));

  EXPECT_TRUE(RunEventsUntil([&] { return !client.interface()->isServiceRegistered(name); }));
}

TEST(AutomationProgram, HiddenProgramEndsUnsavedWhenItsBusGoes) {
  QTemporaryDir root;
  MakeProgramFolders(root);
  const QString name = QString::fromUtf8(appconfig::kBusName);
  // This bus reads no services folder, so the program is started directly with -Automation at the
  // bus's address, and the test waits until it takes its name.
  testsupport::PrivateBus bus;
  ASSERT_TRUE(bus.IsRunning());
  QDBusConnection client = bus.Connect(QStringLiteral("script"));

  QProcess program;
  program.setProcessEnvironment(ProgramEnvironment(root.path(), bus.Address()));
  program.start(QStringLiteral(NODRIX_PROGRAM), {QStringLiteral("-Automation")});
  ASSERT_TRUE(program.waitForStarted(60000));
  ASSERT_TRUE(RunEventsUntil([&] { return client.interface()->isServiceRegistered(name); }, 60000));

  const QString plan = root.filePath(QStringLiteral("home/桥.ndx"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(NODRIX_SOURCE_DIR "/samples/bridge.ndx"), plan));
  // The file's bytes are kept before the change, to show afterwards that nothing was written.
  QFile original(plan);
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  const QByteArray before = original.readAll();
  original.close();
  const QDBusMessage made =
      BusCall(client, QStringLiteral("/com/korvanetech/Nodrix"), QStringLiteral("CreateExport"));
  ASSERT_EQ(made.type(), QDBusMessage::ReplyMessage) << made.errorMessage().toStdString();
  const QString object = made.arguments().value(0).value<QDBusObjectPath>().path();
  ASSERT_EQ(BusCall(client, object, QStringLiteral("LoadPertFile"), {plan}).type(),
            QDBusMessage::ReplyMessage);
  const uint start =
      BusCall(client, object, QStringLiteral("GetProjectStartTime")).arguments().value(0).toUInt();
  EXPECT_EQ(BusCall(client, object, QStringLiteral("SetRealStartTime"),
                    {10, QVariant::fromValue(start + 5 * 86400u)})
                .type(),
            QDBusMessage::ReplyMessage);

  // The bus dies with the plan changed and the object held: the program ends, the plan unsaved.
  bus.Kill();
  // If the program has not ended within a minute it is killed, so a failing test does not leave it
  // running.
  const bool ended = program.waitForFinished(60000);
  EXPECT_TRUE(ended);
  if (!ended) {
    program.kill();
    program.waitForFinished(20000);
  }
  // Equal bytes show that the changed start time was never saved on the way out.
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  EXPECT_EQ(original.readAll(), before);
}

}  // namespace
