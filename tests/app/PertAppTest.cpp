/*
 * Tests CPertApp's start, commands and shutdown against a RecordingEnvironment that records bus
 * names, prompt texts, opened URLs, file-dialog filters and profile writes instead of reaching the
 * desktop. Each test builds an app on an environment, runs InitInstance with command-line
 * arguments, checks the recorded steps, documents, windows, profile and prompts, and then calls
 * ExitInstance. Some checks only hold after ExitInstance, such as the released bus name and the
 * profile values written back. Recovery tests write a backup index into the data folder before the
 * start. Hand-over tests point XDG_RUNTIME_DIR at a temporary folder so their single-instance
 * files stay apart from any real session, and restore it afterwards.
 */
#include "app/PertApp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QMenu>
#include <QSemaphore>
#include <QThread>
#include <QtEndian>
#include <atomic>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>

#include "app/AppTestSupport.h"
#include "app/SplashWnd.h"
#include "app/config/AppConfig.h"
#include "app/config/AppTexts.h"
#include "app/config/Profile.h"
#include "app/frame/CommandIds.h"
#include "app/frame/CommandRegistry.h"
#include "app/frame/MainFrame.h"
#include "app/frame/SingleInstance.h"
#include "model/ModelTexts.h"
#include "model/document/PertDoc.h"
#include "model/settings/PertProjectInfo.h"

namespace {

using testsupport::RecordingEnvironment;

// Registers itself as the shell's usage listener for its whole lifetime and keeps every reported
// action in arrival order. The destructor sets the listener back to null, so a listener on the
// stack is never left registered after its scope ends.
class RecordingUsage : public IUsageListener {
 public:
  RecordingUsage() { ShellServices::SetUsageListener(this); }
  ~RecordingUsage() override { ShellServices::SetUsageListener(nullptr); }
  // The action is decoded as UTF-8 while the options stay raw bytes; both lists grow together, so
  // the same index pairs an action with its options.
  void OnUsageEvent(const QByteArray& action, const QByteArray& options) override {
    actions << QString::fromUtf8(action);
    this->options << options;
  }
  QStringList actions;
  QList<QByteArray> options;
};

// Writes a new, empty plan as a document file under `name` in the environment's folder.
QString WritePlan(RecordingEnvironment& env, const char* name) {
  // OnNewDocument has to succeed before WriteJson so that the file written is a plan that opens.
  // Failures are only recorded with EXPECT, so the path is still returned even if the write
  // failed.
  CPertDoc doc;
  EXPECT_TRUE(doc.OnNewDocument());
  const QString path = env.Path(QString::fromUtf8(name));
  EXPECT_TRUE(testsupport::WriteFileBytes(path, doc.WriteJson()));
  return path;
}

// InitInstance must record exactly this order for an interactive start, so adding, dropping or
// moving a step in the app means editing this list. ShellCommand, which opens the named file,
// comes after HideSplash; the openedUnderSplash count relies on that order.
const QStringList kNormalSteps = {"ParseCommandLine", "RegisterBusName",  "OpenProfile",
                                  "LoadTranslations", "ShowSplash",       "ClearWorkspace",
                                  "LoadProfile",      "RegisterTemplate", "CreateMainFrame",
                                  "ProductInfo",      "SingleInstance",   "OutsideComponents",
                                  "HideSplash",       "ServerOption",     "ShowMaximized",
                                  "ShellCommand",     "RecoveryCheck"};
// Embedded and automation starts record no splash, single-instance, outside-component, show,
// shell-command or recovery step, and they stop after ServerOption.
const QStringList kEmbeddedSteps = {
    "ParseCommandLine", "RegisterBusName",  "OpenProfile",     "LoadTranslations", "ClearWorkspace",
    "LoadProfile",      "RegisterTemplate", "CreateMainFrame", "ProductInfo",      "ServerOption"};

struct StartCase {
  const char* name;
  QStringList args;  // "PLAN" stands for a plan file written first
  // Whether the environment's bus-name registration succeeds. When it fails, a normal start goes
  // on, but an embedded start ends right after RegisterBusName.
  bool bus;
  // The value InitInstance must return. It is false for register and unregister, which stop after
  // their own step, and for an embedded start without the bus.
  bool result;
  QStringList steps;
  QStringList titles;  // of the documents opened
  // The main window must exist and be shown after the start.
  bool visible;
};

class AppStartMode : public ::testing::TestWithParam<StartCase> {};

TEST_P(AppStartMode, RunsItsStepsAndOpensItsDocuments) {
  const StartCase& c = GetParam();
  RecordingEnvironment env;
  env.bus_available = c.bus;
  QStringList args = c.args;
  // Each "PLAN" argument is replaced by the path of a newly written plan, so the expected titles
  // can name that file.
  for (QString& a : args)
    if (a == QStringLiteral("PLAN")) a = WritePlan(env, "工程.ndx");
  CPertApp app(env);
  // The splash is gone before the first document opens.
  int openedUnderSplash = 0;
  // Counts every document opened while the splash is still visible; the test requires the count to
  // stay at 0.
  QObject::connect(&app.DocManager(), &CDocManager::documentOpened, [&app, &openedUnderSplash] {
    if (app.Splash() && app.Splash()->isVisible()) ++openedUnderSplash;
  });

  EXPECT_EQ(app.InitInstance(args), c.result);
  EXPECT_EQ(openedUnderSplash, 0);
  EXPECT_EQ(app.StepsRun(), c.steps);
  QStringList titles;
  for (CPertDoc* doc : app.DocManager().Documents()) titles << doc->GetTitle();
  EXPECT_EQ(titles, c.titles);
  EXPECT_EQ(app.MainWindow() && app.MainWindow()->isVisible(), c.visible);
  // A splash object exists exactly when ShowSplash ran, and when it exists it must already be
  // hidden.
  EXPECT_EQ(app.Splash() != nullptr, c.steps.contains("ShowSplash"));
  if (app.Splash()) {
    EXPECT_FALSE(app.Splash()->isVisible());
  }
  // Registration of the bus name is attempted once even when it fails, but the name is released at
  // exit only when registration succeeded.
  EXPECT_EQ(env.bus_names, QStringList({QString::fromUtf8(appconfig::kBusName)}));
  EXPECT_EQ(app.ExitInstance(), 0);
  EXPECT_EQ(env.released_names.size(), c.bus ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    App, AppStartMode,
    ::testing::Values(
        StartCase{"Normal", {}, true, true, kNormalSteps, {}, true},
        StartCase{"NormalWithPlan", {"PLAN"}, true, true, kNormalSteps, {"工程.ndx"}, true},
        StartCase{"NormalVaRod",
                  {"/VaRod"},
                  true,
                  true,
                  kNormalSteps,
                  {QString::fromUtf8("Korvane·Lumeth网络计划1")},
                  true},
        StartCase{"VaRodWithPlanOpensThePlan",
                  {"-varod", "PLAN"},
                  true,
                  true,
                  kNormalSteps,
                  {"工程.ndx"},
                  true},
        StartCase{"FrontOnlyName", {"ndxfile:///"}, true, true, kNormalSteps, {}, true},
        StartCase{
            "NormalWithoutBusGoesOn", {"PLAN"}, false, true, kNormalSteps, {"工程.ndx"}, true},
        StartCase{"Embedded", {"/Embedding"}, true, true, kEmbeddedSteps, {}, false},
        StartCase{"AutomationIgnoresThePlan",
                  {"-Automation", "PLAN"},
                  true,
                  true,
                  kEmbeddedSteps,
                  {},
                  false},
        StartCase{"EmbeddedWithoutBusEnds",
                  {"/Embedding"},
                  false,
                  false,
                  {"ParseCommandLine", "RegisterBusName"},
                  {},
                  false},
        StartCase{"Register",
                  {"/Register"},
                  true,
                  false,
                  {"ParseCommandLine", "RegisterBusName", "Register"},
                  {},
                  false},
        StartCase{"Unregister",
                  {"-unregister"},
                  true,
                  false,
                  {"ParseCommandLine", "RegisterBusName", "Unregister"},
                  {},
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

// Each app lives in its own scope, so the registering app is destroyed before the unregistering
// one is built on the same environment.
TEST(AppStart, RegisterWritesAndUnregisterRemovesTheActivationFile) {
  RecordingEnvironment env;
  const QString file =
      env.BusServicesFolder() + QString::fromUtf8(appconfig::kBusName) + QStringLiteral(".service");
  {
    CPertApp app(env);
    EXPECT_FALSE(app.InitInstance({"/Register"}));
    app.ExitInstance();
  }
  // The exact bytes of the activation file are checked. Its Exec line starts the program with
  // -Embedding, the switch that leads to the kEmbeddedSteps start.
  EXPECT_EQ(testsupport::ReadFileBytes(file),
            QByteArray("[D-BUS Service]\nName=com.korvanetech.Nodrix\n"
                       "Exec=\"/opt/nodrix/bin/nodrix\" -Embedding\n"));
  {
    CPertApp app(env);
    EXPECT_FALSE(app.InitInstance({"/Unregister"}));
    EXPECT_EQ(app.MainWindow(), nullptr);
    app.ExitInstance();
  }
  EXPECT_FALSE(QFile::exists(file));
}

// A missing path and a JSON file cut off in the middle of an array both leave the start returning
// true, with the window shown, no document open and at least one message. Texts are cleared after
// the app is built, so only messages from InitInstance count. The last run pins the missing-file
// text exactly: kFileMissingText alone, without the path.
TEST(AppStart, MissingOrDamagedPlanIsReportedAndTheProgramStaysUp) {
  RecordingEnvironment env;
  const QString damaged = env.Path("damaged.ndx");
  ASSERT_TRUE(testsupport::WriteFileBytes(damaged, "{ \"tasks\": [ 1, 2"));
  for (const QString& path : {env.Path("missing.ndx"), damaged}) {
    CPertApp app(env);
    env.prompt.texts.clear();
    EXPECT_TRUE(app.InitInstance({path}));
    EXPECT_EQ(app.DocManager().DocumentCount(), 0);
    ASSERT_TRUE(app.MainWindow());
    EXPECT_TRUE(app.MainWindow()->isVisible());
    EXPECT_FALSE(env.prompt.texts.isEmpty()) << path.toStdString();
    app.ExitInstance();
  }
  CPertApp app(env);
  env.prompt.texts.clear();
  app.InitInstance({env.Path("missing.ndx")});
  EXPECT_EQ(env.prompt.texts, QStringList({QString::fromUtf8(kFileMissingText)}));
  app.ExitInstance();
}

// Qt's own buttons and dialogs speak the program's language once the start has run, and go
// back to Qt's texts with the application.
TEST(AppStart, QtsOwnTextsAreChineseAfterTheStart) {
  // The test is skipped when Qt's zh_CN translations are absent, because the expected texts come
  // from those files.
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!QFile::exists(folder + QStringLiteral("/qtbase_zh_CN.qm")))
    GTEST_SKIP() << "Qt's Chinese translations are not installed in " << folder.toStdString();
  const auto yes = [] { return QCoreApplication::translate("QPlatformTheme", "&Yes"); };
  const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
  const auto open = [] { return QCoreApplication::translate("QFileDialog", "&Open"); };
  // Before the start the source text comes back unchanged, so no translator is installed yet.
  // After ExitInstance and the app's destruction at the end of the scope, the same check must hold
  // again.
  ASSERT_EQ(yes(), QStringLiteral("&Yes"));
  RecordingEnvironment env;
  {
    CPertApp app(env);
    ASSERT_TRUE(app.InitInstance({}));
    EXPECT_EQ(yes(), QString::fromUtf8("是(&Y)"));
    EXPECT_EQ(cancel(), QString::fromUtf8("取消"));
    EXPECT_EQ(open(), QString::fromUtf8("打开(&O)"));
    app.ExitInstance();
  }
  EXPECT_EQ(yes(), QStringLiteral("&Yes"));
}

TEST(AppStart, PlanTitleShowsInTheMainWindow) {
  RecordingEnvironment env;
  const QString path = WritePlan(env, "桥梁.ndx");
  CPertApp app(env);
  ASSERT_TRUE(app.InitInstance({path}));
  EXPECT_EQ(app.MainWindow()->windowTitle(), QStringLiteral("桥梁.ndx - Nodrix"));
  // A change not yet saved shows in the title, as Qt's modified mark.
  CPertDoc* doc = app.DocManager().Documents().front();
  // Setting the modified flag adds "*" after the file name in the title, and clearing it removes
  // the mark.
  doc->SetModifiedFlag(true);
  EXPECT_EQ(app.MainWindow()->windowTitle(), QStringLiteral("桥梁.ndx* - Nodrix"));
  doc->SetModifiedFlag(false);
  EXPECT_EQ(app.MainWindow()->windowTitle(), QStringLiteral("桥梁.ndx - Nodrix"));
  EXPECT_EQ(app.RecentFiles(), QStringList({path}));
  // Opening it again brings the same document forward.
  EXPECT_EQ(app.OpenDocumentFile(path), app.DocManager().Documents().front());
  EXPECT_EQ(app.DocManager().DocumentCount(), 1);
  app.ExitInstance();
}

// "/VaRod" starts with one new plan that is already marked modified. File New then reports
// "NewFile", shows kEmptyDocumentOpenText and opens nothing. The flag is cleared before
// ExitInstance so that no unsaved document is left at exit.
TEST(AppCommands, FileNewWhileAnEmptyPlanIsOpenRefusesASecond) {
  RecordingEnvironment env;
  RecordingUsage usage;
  CPertApp app(env);
  ASSERT_TRUE(app.InitInstance({"/VaRod"}));
  ASSERT_EQ(app.DocManager().DocumentCount(), 1);
  CPertDoc* first = app.DocManager().Documents().front();
  EXPECT_TRUE(first->IsModified());
  env.prompt.texts.clear();
  usage.actions.clear();

  EXPECT_TRUE(app.OnCommand(CPertApp::ID_FILE_NEW));
  EXPECT_EQ(usage.actions, QStringList({"NewFile"}));
  EXPECT_EQ(env.prompt.texts, QStringList({QString::fromUtf8(kEmptyDocumentOpenText)}));
  EXPECT_EQ(app.DocManager().DocumentCount(), 1);
  first->SetModifiedFlag(false);
  app.ExitInstance();
}

TEST(AppCommands, FileOpenOffersLegacyPlansOnlyWhileTheDialogRuns) {
  RecordingEnvironment env;
  RecordingUsage usage;
  CPertApp app(env);
  ASSERT_TRUE(app.InitInstance({}));
  // open_answer is the path the environment's open dialog returns, and open_filters records the
  // filter it was shown. During the dialog the filter also lists *.pet; afterwards the template's
  // own filter names *.ndx only.
  env.open_answer = WritePlan(env, "a.ndx");
  usage.actions.clear();
  app.OnCommand(CPertApp::ID_FILE_OPEN);
  EXPECT_EQ(usage.actions.value(0), QStringLiteral("OpenFile"));
  EXPECT_EQ(env.open_filters, QStringList({QString::fromUtf8("PERT网络图文件 (*.ndx *.pet)")}));
  EXPECT_EQ(app.DocTemplate().FileDialogFilter(), QString::fromUtf8("PERT网络图文件 (*.ndx)"));
  EXPECT_EQ(app.DocManager().DocumentCount(), 1);
  app.ExitInstance();
}

TEST(AppCommands, WebPagesOpenThroughTheOpenerAfterReporting) {
  RecordingEnvironment env;
  RecordingUsage usage;
  CPertApp app(env);
  // These commands run without InitInstance. Each one reports its label as a usage action with
  // empty options and hands one https URL to the environment's opener. About and the unknown id
  // 12345 add no URL, and the unknown id returns false.
  const std::pair<int, const char*> commands[] = {
      {CPertApp::ID_LEARNING_VIDEOS, "学习视频"}, {CPertApp::ID_OPERATION_MANUAL, "操作手册"},
      {CPertApp::ID_FEEDBACK, "问题反馈"},        {CPertApp::ID_USER_COMMUNITY, "用户社区"},
      {CPertApp::ID_SAMPLE_PROJECTS, "经典案例"}, {CPertApp::ID_CONTACT_US, "联系我们"}};
  QStringList labels;
  for (const auto& [id, label] : commands) {
    EXPECT_TRUE(app.OnCommand(id));
    labels << QString::fromUtf8(label);
  }
  EXPECT_EQ(usage.actions, labels);
  for (const QByteArray& options : usage.options) EXPECT_TRUE(options.isEmpty());
  ASSERT_EQ(env.urls.size(), 6);
  for (const QString& url : env.urls) EXPECT_TRUE(url.startsWith("https://")) << url.toStdString();
  EXPECT_TRUE(app.OnCommand(CPertApp::ID_APP_ABOUT));
  EXPECT_FALSE(app.OnCommand(12345));
  EXPECT_EQ(env.urls.size(), 6);
}

// About names the program and its version in an information box.
TEST(AppCommands, AboutShowsTheProgramsNameAndVersion) {
  RecordingEnvironment env;
  CPertApp app(env);
  ASSERT_TRUE(app.InitInstance({}));
  ASSERT_FALSE(app.ProductName().isEmpty());
  env.prompt.texts.clear();
  EXPECT_TRUE(app.OnCommand(CPertApp::ID_APP_ABOUT));
  // kAboutText has its placeholders filled by arg with the product name first and the version
  // second.
  EXPECT_EQ(
      env.prompt.texts,
      QStringList({QString::fromUtf8(kAboutText).arg(app.ProductName(), app.ProductVersion())}));
  app.ExitInstance();
}

// The file menu's recent files list the profile's plans, the newest first; an entry opens its
// plan, and one that no longer opens leaves the list.
TEST(AppCommands, RecentFileEntriesOpenTheirPlansAndForgetMissingOnes) {
  RecordingEnvironment env;
  const QString older = WritePlan(env, "a.ndx");
  const QString newer = WritePlan(env, "b.ndx");
  const QString gone = env.Path("gone.ndx");
  CPertApp app(env);
  ASSERT_TRUE(app.InitInstance({"/VaRod"}));
  // Entries are added in the order older, newer, gone, so gone is the most recent and gets "&1".
  // The same 4 is passed here and to LoadRecentFiles below.
  for (const QString& path : {older, newer, gone}) AddRecentFile(env.profile, path, 4);
  auto* frame = qobject_cast<CMainFrame*>(app.MainWindow());
  ASSERT_NE(frame, nullptr);
  CCommandRegistry& commands = frame->Commands();
  QAction* entry = commands.Find(cmd::kRecentFiles);
  ASSERT_NE(entry, nullptr);
  auto* menu = entry->menu<QMenu*>();
  ASSERT_NE(menu, nullptr);
  // The menu is only filled when aboutToShow fires, as it does before Qt shows a menu.
  emit menu->aboutToShow();
  QStringList labels;
  for (const QAction* action : menu->actions()) labels << action->text();
  EXPECT_EQ(labels, QStringList({"&1 " + gone, "&2 " + newer, "&3 " + older}));
  frame->UpdateCommandUi();
  EXPECT_TRUE(entry->isEnabled());
  // Only three entries exist, so the fourth id, cmd::kRecentFiles + 3, is disabled.
  EXPECT_FALSE(commands.QueryState(cmd::kRecentFiles + 3).enabled);

  // The third action opens older and moves it to the front: {older, gone, newer}.
  menu->actions().at(2)->trigger();
  ASSERT_NE(app.DocManager().FindOpenDocument(older), nullptr);
  EXPECT_EQ(LoadRecentFiles(env.profile, 4), QStringList({older, gone, newer}));

  env.prompt.texts.clear();
  // kRecentFiles + 1 is now gone. It fails to open, gives one message and leaves the list as
  // {older, newer}, so the third id becomes disabled.
  ASSERT_TRUE(commands.Execute(cmd::kRecentFiles + 1));
  EXPECT_EQ(env.prompt.texts.size(), 1);
  EXPECT_EQ(LoadRecentFiles(env.profile, 4), QStringList({older, newer}));
  EXPECT_FALSE(commands.QueryState(cmd::kRecentFiles + 2).enabled);
  // Clears the flag on every document, including the unsaved plan that /VaRod opened.
  for (CPertDoc* doc : app.DocManager().Documents()) doc->SetModifiedFlag(false);
  app.ExitInstance();
}

TEST(AppProfileAtStart, CustomHostIsChosenAndWrittenBackUnchanged) {
  RecordingEnvironment env;
  // Server option 3 together with a host selects the custom server. The stored look id 215 is
  // replaced by 216 at the start, while the option and host come back unchanged after exit.
  // CurrentServer is null after ExitInstance, and path_profile records the program path under
  // System/Run.
  env.profile.WriteProfileInt(profilekeys::kOptions, profilekeys::kServerOption, 3);
  env.profile.WriteProfileString(profilekeys::kOptions, profilekeys::kServerHost,
                                 QStringLiteral("https://plans.example.org"));
  env.profile.WriteProfileInt(profilekeys::kWorkspace, profilekeys::kApplicationLook, 215);
  CPertApp app(env);
  ASSERT_TRUE(app.InitInstance({}));
  ASSERT_EQ(app.CurrentServer(), &app.CustomServer());
  EXPECT_EQ(app.CurrentServer()->GetServerKind(), CCloudServerAbstract::kCustomHost);
  EXPECT_EQ(app.CurrentServer()->BaseUrl(), QByteArray("https://plans.example.org"));
  // The look stored by the last run does not survive; the frame writes back the default.
  EXPECT_EQ(env.profile.GetProfileInt(profilekeys::kWorkspace, profilekeys::kApplicationLook, 0),
            216);
  EXPECT_EQ(app.LookId(), 216);
  app.ExitInstance();
  EXPECT_EQ(app.CurrentServer(), nullptr);
  EXPECT_EQ(env.profile.GetProfileInt(profilekeys::kOptions, profilekeys::kServerOption, 0), 3);
  EXPECT_EQ(env.profile.GetProfileString(profilekeys::kOptions, profilekeys::kServerHost),
            QStringLiteral("https://plans.example.org"));
  EXPECT_EQ(env.path_profile.GetProfileString(profilekeys::kSystem, profilekeys::kRun),
            env.ProgramPath());
}

// With an empty profile, the own server is chosen, the instance name is derived from the product
// version, and exit writes server option 1.
TEST(AppProfileAtStart, EmptyProfileKeepsTheOwnService) {
  RecordingEnvironment env;
  CPertApp app(env);
  ASSERT_TRUE(app.InitInstance({}));
  EXPECT_EQ(app.CurrentServer(), &app.OwnServer());
  EXPECT_EQ(app.InstanceName(), InstanceNameForVersion(app.ProductVersion()));
  app.ExitInstance();
  EXPECT_EQ(env.profile.GetProfileInt(profilekeys::kOptions, profilekeys::kServerOption, 0), 1);
}

TEST(AppRecoveryAtStart, CopiesAreOfferedAndKept) {
  RecordingEnvironment env;
  // The index lists plans of the data folder only.
  const QString plan = WritePlan(env, "data/site.ndx");
  ASSERT_TRUE(QFile::copy(plan, plan + ".temp"));
  // The index is 520 + 260 * 520 zero bytes. This test sets byte 2 and writes the path as
  // little-endian UTF-16 units from offset 1040 (520 + 520). The next test sets byte 0 and writes
  // from offset 520.
  QByteArray index(520 + 260 * 520, '\0');
  index[2] = 1;  // slot 1
  for (qsizetype i = 0; i < plan.size(); ++i)
    qToLittleEndian<quint16>(plan.at(i).unicode(), index.data() + 520 + 520 + i * 2);
  ASSERT_TRUE(testsupport::WriteFileBytes(env.DataPath() + "backup.sav", index));

  // Answering IDNO leaves the copy on disk and opens nothing. The copy is found and offered again,
  // in exactly one message, at the next start.
  env.prompt.answers = {win::IDNO};
  {
    CPertApp app(env);
    ASSERT_TRUE(app.InitInstance({}));
    EXPECT_EQ(app.LastRecoveryCheck().copies, QStringList({plan + ".temp"}));
    ASSERT_EQ(env.prompt.texts.size(), 1);
    EXPECT_TRUE(env.prompt.texts.front().contains(plan + ".temp"));
    EXPECT_EQ(app.DocManager().DocumentCount(), 0);
    app.ExitInstance();
  }
  EXPECT_TRUE(QFile::exists(plan + ".temp"));

  // Declined, the copy is offered again at the next start.
  env.prompt.texts.clear();
  env.prompt.answers = {win::IDNO};
  CPertApp app(env);
  ASSERT_TRUE(app.InitInstance({}));
  EXPECT_EQ(app.LastRecoveryCheck().copies, QStringList({plan + ".temp"}));
  EXPECT_EQ(env.prompt.texts.size(), 1);
  app.ExitInstance();
  EXPECT_TRUE(QFile::exists(plan + ".temp"));
}

TEST(AppRecoveryAtStart, AcceptedCopiesOpen) {
  RecordingEnvironment env;
  // The index lists plans of the data folder only.
  const QString plan = WritePlan(env, "data/road.ndx");
  // The plan is renamed, so only the ".temp" copy exists. Answering IDYES opens it under the title
  // "road.ndx.temp".
  ASSERT_TRUE(QFile::rename(plan, plan + ".temp"));
  QByteArray index(520 + 260 * 520, '\0');
  index[0] = 1;
  for (qsizetype i = 0; i < plan.size(); ++i)
    qToLittleEndian<quint16>(plan.at(i).unicode(), index.data() + 520 + i * 2);
  ASSERT_TRUE(testsupport::WriteFileBytes(env.DataPath() + "backup.sav", index));
  env.prompt.answers = {win::IDYES};
  CPertApp app(env);
  ASSERT_TRUE(app.InitInstance({}));
  ASSERT_EQ(app.DocManager().DocumentCount(), 1);
  EXPECT_EQ(app.DocManager().Documents().front()->GetTitle(), QStringLiteral("road.ndx.temp"));
  app.ExitInstance();
}

// A prompt whose messages run a loop of their own, as a message box does, until `until` holds.
class LoopingPrompt : public testsupport::ScriptedPrompt {
 public:
  // depth counts nested messages and deepest keeps the highest level reached. The scripted answer
  // is taken first. on_show is cleared by exchange before it runs, so a message raised from inside
  // it cannot run it again. Events are then processed in 20 ms slices until `until` holds or 10 s
  // pass, so hand-overs arrive while the box is up. Without `until`, the method returns at once.
  int MessageBox(const QString& text, unsigned type) override {
    deepest = std::max(deepest, ++depth);
    const int answer = ScriptedPrompt::MessageBox(text, type);
    if (on_show) std::exchange(on_show, nullptr)();
    QElapsedTimer timer;
    timer.start();
    while (until && !until() && timer.elapsed() < 10000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    --depth;
    return answer;
  }
  std::function<void()> on_show;  // once, when the next message shows
  std::function<bool()> until;
  int depth = 0;
  int deepest = 0;
};

class LoopingEnvironment : public RecordingEnvironment {
 public:
  // Every prompt the app raises goes to `looping`, whose texts the hand-over test compares.
  IUserPrompt& Prompt() override { return looping; }
  LoopingPrompt looping;
};

// Names of missing files handed over while a message about one is up are reported together
// in one later message, not in a box each, and never one box inside another.
TEST(AppHandOver, MissingHandedOverFilesAreReportedTogether) {
  QTemporaryDir runtime;
  const bool hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
  const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
  // Single-instance files go to a temporary folder; the previous value, or its absence, is
  // restored at the end.
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
  {
    LoopingEnvironment env;
    CPertApp app(env);
    ASSERT_TRUE(app.InitInstance({}));
    ASSERT_TRUE(app.SingleInstance() && app.SingleInstance()->IsFirst());
    constexpr int kCount = 20;
    QStringList paths;
    for (int i = 0; i < kCount; ++i) paths << env.Path(QStringLiteral("missing%1.ndx").arg(i));
    const QString missing = QString::fromUtf8(kFileMissingText) + QLatin1Char('\n');
    // Each hand-over builds a new CSingleInstance under the app's instance name, as a later start
    // would.
    auto handOver = [&app](const QString& path) {
      CSingleInstance later(app.InstanceName());
      EXPECT_TRUE(later.HandOverOrListen(path));
    };
    // While the message about the first is up, the others arrive.
    env.looping.on_show = [&] {
      for (int i = 1; i < kCount; ++i) handOver(paths.at(i));
    };
    // The first message's loop ends once all 19 are pending in the app, or once a second text has
    // appeared.
    env.looping.until = [&] {
      return env.looping.texts.size() > 1 || app.SingleInstance()->PendingCount() == kCount - 1;
    };
    handOver(paths.at(0));
    QElapsedTimer timer;
    timer.start();
    while (env.looping.texts.size() < 2 && timer.elapsed() < 10000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    // The first message names paths[0] and the second names the other 19, joined by newlines,
    // after kFileMissingText and a newline. A deepest value of 1 means no message opened inside
    // another.
    EXPECT_EQ(env.looping.texts,
              QStringList({missing + paths.at(0), missing + paths.mid(1).join(QLatin1Char('\n'))}));
    EXPECT_EQ(env.looping.deepest, 1);
    app.ExitInstance();
  }
  if (hadRuntime)
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
  else
    qunsetenv("XDG_RUNTIME_DIR");
}

// Fills the accept queue of the server at `path` with connections nobody takes; closes them at
// its end.
class FullAcceptQueue {
 public:
  // Opens non-blocking Unix stream sockets to `path` until a connect fails with EAGAIN, which sets
  // `full`, or until 4096 sockets exist. `full` stays false when the path does not fit, a socket
  // cannot be made, or a connect fails with another error. Every descriptor, including the one
  // whose connect failed, is closed by the destructor.
  explicit FullAcceptQueue(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The path must leave at least one byte of sun_path for the terminating zero that addr{}
    // already put there.
    if (static_cast<size_t>(native.size()) >= sizeof addr.sun_path) return;
    memcpy(addr.sun_path, native.constData(), static_cast<size_t>(native.size()));
    while (!full && fds.size() < 4096) {
      const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
      if (fd < 0) return;
      fds.push_back(fd);
      if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        full = errno == EAGAIN;
        if (!full) return;
      }
    }
  }
  ~FullAcceptQueue() {
    for (int fd : fds) close(fd);
  }
  bool full = false;
  std::vector<int> fds;
};

// A start beside a live instance that does not answer runs on without claiming that instance's
// per-user files (which it would remove at its end).
TEST(AppHandOver, StartBesideAnUnansweringInstanceLeavesItsFilesAlone) {
  // The first app only learns the instance name and confirms that an instance running alone owns
  // the per-user files.
  QTemporaryDir runtime;
  const bool hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
  const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
  {
    RecordingEnvironment env;
    QString instanceName;
    {
      CPertApp alone(env);
      ASSERT_TRUE(alone.InitInstance({}));
      auto* frame = qobject_cast<CMainFrame*>(alone.MainWindow());
      ASSERT_TRUE(frame);
      EXPECT_TRUE(frame->OwnsUserFiles());
      instanceName = alone.InstanceName();
      alone.ExitInstance();
    }
    // The first instance lives on a thread that never takes its connections.
    QSemaphore listening;
    QSemaphore end;
    std::atomic<bool> firstListens{false};
    // The thread listens and then blocks on `end` without running an event loop, so it accepts no
    // connection. `listening` holds back the main thread until the server exists, and `end` keeps
    // the thread's CSingleInstance alive until the checks finish. The references it captures stay
    // valid because wait() runs before they go out of scope.
    std::unique_ptr<QThread> firstThread(QThread::create([&] {
      CSingleInstance first(instanceName);
      first.HandOverOrListen(QString());
      firstListens = first.IsFirst();
      listening.release();
      end.acquire();
    }));
    firstThread->start();
    listening.acquire();
    {
      ASSERT_TRUE(firstListens.load());
      // With the listener's queue full, the second app cannot hand over. It must still start,
      // detect that another instance runs, and leave the per-user files to that instance.
      FullAcceptQueue queue(CSingleInstance::ServerName(instanceName));
      EXPECT_TRUE(queue.full);
      CPertApp beside(env);
      EXPECT_TRUE(beside.InitInstance({}));
      if (beside.SingleInstance()) {
        EXPECT_TRUE(beside.SingleInstance()->OtherInstanceRuns());
      }
      auto* frame = qobject_cast<CMainFrame*>(beside.MainWindow());
      EXPECT_TRUE(frame && !frame->OwnsUserFiles());
      beside.ExitInstance();
    }
    end.release();
    firstThread->wait();
  }
  if (hadRuntime)
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
  else
    qunsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
