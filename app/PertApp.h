// The application: the start-up of the program in its two modes (normal, or embedded as the
// hidden automation server), the shut-down, and the application's own commands: new plan, open,
// recover unsaved plans and the maker's web pages. It owns the document template and manager,
// the main window, the splash, the three cloud server descriptors and the current one.
//
// The start-up is a row of small steps over the environment (AppEnvironment.h); each step that
// runs is recorded by name, so the tests see which steps a start mode ran and in what order.
#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "app/AppAutomationHost.h"
#include "app/DocManager.h"
#include "app/DocTemplate.h"
#include "app/PertCmdLineInfo.h"
#include "app/RecoveryIndex.h"
#include "app/frame/CommandIds.h"
#include "automation/CastrelServer.h"
#include "automation/ExportBus.h"
#include "automation/NodrixServer.h"
#include "automation/OutsideComponents.h"
#include "views/network/BandedPaint.h"

class CCommandTarget;
class CPertDoc;
class CSingleInstance;
class CSplashWnd;
class IAppEnvironment;
class QTranslator;

class CPertApp : public QObject {
  Q_OBJECT

 public:
  // The application's commands, under the ids the frames raise them with.
  enum Command : int {
    ID_FILE_NEW = cmd::kFileNew,
    ID_FILE_OPEN = cmd::kFileOpen,
    ID_FILE_PRINT_SETUP = cmd::kFilePrintSetup,
    ID_APP_ABOUT = cmd::kAppAbout,
    ID_RECOVER_UNSAVED = cmd::kRecoverUnsaved,
    ID_OPEN_FROM_OTHER_INSTANCE = cmd::kOpenFromOtherInstance,
    ID_LEARNING_VIDEOS = cmd::kLearningVideos,
    ID_OPERATION_MANUAL = cmd::kOperationManual,
    ID_FEEDBACK = cmd::kFeedback,
    ID_USER_COMMUNITY = cmd::kUserCommunity,
    ID_SAMPLE_PROJECTS = cmd::kSampleProjects,
    ID_CONTACT_US = cmd::kContactUs,
    // The entries of the recent files, the newest first.
    ID_FILE_MRU_FIRST = cmd::kRecentFiles,
  };

  // Show commands of the main window.
  static constexpr int kShowHidden = 0;
  static constexpr int kShowNormal = 1;
  static constexpr int kShowMaximized = 3;

  explicit CPertApp(IAppEnvironment& env);
  ~CPertApp() override;

  // The one application object while it lives; null otherwise.
  static CPertApp* Instance();

  // The start-up with the arguments that follow the program's name. True: run the event loop;
  // false: end the program (ExitInstance runs in both cases).
  bool InitInstance(const QStringList& arguments);
  // The shut-down; answers the program's exit code.
  int ExitInstance();

  // Runs one of the application's commands; false for a command it does not handle.
  bool OnCommand(int id);
  // Shows the program's name and version.
  void OnAppAbout();
  void OnFileNew();
  void OnFileOpen();
  // The recovery check (see RecoveryIndex.h); the copies it finds are offered to the user.
  void OnRecoverUnsaved();
  // Opens the recent file at the index of the profile's list (0 the newest).
  void OnOpenRecentFile(int index);
  // A plan handed over by a later instance of the program.
  void OnOpenFromOtherInstance(const QString& path);
  // The learning-material menu: each opens one of the maker's web pages in the browser.
  void OnLearningVideos();
  void OnOperationManual();
  void OnFeedback();
  void OnUserCommunity();
  void OnSampleProjects();
  void OnContactUs();

  // Opens a plan through the template (a plan already open comes forward) and puts it on the
  // recent-file list; null when the document refused the file.
  CPertDoc* OpenDocumentFile(const QString& path);
  // Makes the show command maximised (unless hidden) and shows the main window so.
  bool ShowMainWindowMaximized();

  // Options/ServerOption and ServerHost: the current cloud server at start and at exit.
  void LoadServerOption();
  void SaveServerOption();
  // The program's full path, written into the program-path profile.
  void WriteProgramPath();

  // Installs Qt's own translations of the program's language (the buttons of the message boxes,
  // the file, print and page-setup dialogs); false when none was found. Removed again with the
  // application.
  bool LoadQtTranslations();

  // ---- the seams of the main frame ----
  // Makes the main window, hidden. Null when it cannot be made (the start ends).
  QMainWindow* CreateMainFrame();
  // Hands the command line's plan to an instance already running; true when one took
  // it and this start ends.
  bool HandOverToRunningInstance();

  // ---- state ----
  IAppEnvironment& Environment() const { return env_; }
  CDocTemplate& DocTemplate() { return template_; }
  CDocManager& DocManager() { return *doc_manager_; }
  QMainWindow* MainWindow() const { return main_window_; }
  CSplashWnd* Splash() const { return splash_.get(); }
  const CPertCmdLineInfo& CmdInfo() const { return cmd_info_; }
  bool IsEmbedded() const { return embedded_ != 0; }
  int VaRod() const { return varod_; }
  int ShowCommand() const { return show_command_; }
  int LookId() const { return look_id_; }
  void SetLookId(int id) { look_id_ = id; }
  const QString& ProductName() const { return product_name_; }
  const QString& ProductVersion() const { return product_version_; }
  const QString& InstanceName() const { return instance_name_; }
  const CSingleInstance* SingleInstance() const { return single_instance_.get(); }
  bool OwnsBusName() const { return bus_registered_; }
  // The automation objects on the session bus (null before start-up made them).
  CAutomationBus* Automation() const { return automation_.get(); }
  // The outside components of a normal start (null when not made, or for the second when it
  // could not be made).
  OmbrelCom* MessagingClient() const { return messaging_.get(); }
  ISecondComponent* SecondComponent() const { return second_component_.get(); }
  const QStringList& RecentFiles() const { return recent_files_; }

  CNodrixServer& OwnServer() { return own_server_; }
  CCastrelServer& OtherServer() { return other_server_; }
  CNodrixServer& CustomServer() { return custom_server_; }
  CCloudServerAbstract* CurrentServer() const { return current_server_; }
  void SetCurrentServer(CCloudServerAbstract* server) { current_server_ = server; }

  // The steps the last start-up ran, in order.
  const QStringList& StepsRun() const { return steps_; }
  const RecoveryCheck& LastRecoveryCheck() const { return last_recovery_; }

  static constexpr int kRecentFileCount = cmd::kRecentFileCount;

 private:
  void Step(const char* name) { steps_ << QString::fromUtf8(name); }
  bool RegisterWithBus();
  void StartOutsideComponents();
  // An embedded start whose window the user has not taken is a hidden server: it ends once no
  // client holds an object, when no client made one in its first moments (a bus that started
  // it for a look at its interfaces), and when its bus connection is gone.
  bool ServesHiddenOnly() const;
  void OnLastExportGone();
  void OnAutomationIdle();
  void OnAutomationBusLost();
  void EndHiddenServer();
  bool RegisterOrUnregister();
  void ProcessShellCommand();
  void OpenWebPage(const char* action, const char* url);
  void UpdateMainTitle();

  // The band threads every view paints with, kept for the program's life; the first member,
  // so that it ends last: its end joins the threads once every window and document is gone.
  bandpaint::ProgramBandThreads band_threads_;
  IAppEnvironment& env_;
  CDocTemplate template_;
  CAppAutomationHost automation_host_{*this};
  std::unique_ptr<CCommandTarget> command_target_;  // the application on the command route
  std::unique_ptr<CSingleInstance> single_instance_;
  std::vector<std::unique_ptr<QTranslator>> translators_;
  QStringList missing_handed_over_;  // handed-over names not found, not yet reported
  std::unique_ptr<CDocManager> doc_manager_;
  QPointer<QMainWindow> main_window_;
  std::unique_ptr<CSplashWnd> splash_;
  QElapsedTimer splash_clock_;
  CPertCmdLineInfo cmd_info_;
  int varod_ = 0;
  int embedded_ = 0;
  int look_id_ = 0;
  int show_command_ = kShowNormal;
  bool bus_registered_ = false;
  std::unique_ptr<CAutomationBus> automation_;
  std::unique_ptr<OmbrelCom> messaging_;
  std::unique_ptr<ISecondComponent> second_component_;
  QString product_name_;
  QString product_version_;
  QString instance_name_;
  QStringList recent_files_;
  CNodrixServer own_server_;
  CCastrelServer other_server_;
  CNodrixServer custom_server_;
  CCloudServerAbstract* current_server_ = nullptr;
  QStringList steps_;
  RecoveryCheck last_recovery_;
};
