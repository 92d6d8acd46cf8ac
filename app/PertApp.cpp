#include "app/PertApp.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <future>
#include <system_error>
#include <utility>

#include "app/AppEnvironment.h"
#include "app/SplashWnd.h"
#include "app/config/AppConfig.h"
#include "app/config/AppTexts.h"
#include "app/config/Profile.h"
#include "app/frame/ChildFrame.h"
#include "app/frame/CommandTarget.h"
#include "app/frame/MainFrame.h"
#include "app/frame/SingleInstance.h"
#include "automation/BusActivation.h"
#include "base/ErrorLog.h"
#include "base/MachineInfo.h"
#include "base/ShellServices.h"
#include "base/TextConv.h"
#include "base/WinTypes.h"
#include "model/ModelTexts.h"
#include "model/document/ClipboardDocument.h"
#include "model/document/PertDoc.h"
#include "model/settings/PertProjectInfo.h"
#include "storage/7zDocArchive.h"
#include "views/autosave/AutoSaver.h"
#include "views/network/PertView.h"

namespace {

CPertApp* g_app = nullptr;

// The application's place on the main frame's command route.
class AppCommands final : public CCommandTarget {
 public:
  explicit AppCommands(CPertApp& app) : app_(app) {}
  bool OnCommand(int id) override { return Handles(id) && app_.OnCommand(id); }
  bool OnUpdateCommand(int id, CommandState& state) override {
    if (!Handles(id)) return false;
    // An entry of the recent files is offered while the list holds a file in its place.
    const int entry = id - CPertApp::ID_FILE_MRU_FIRST;
    const bool recent = entry >= 0 && entry < CPertApp::kRecentFileCount;
    const CProfile& profile = app_.Environment().Profile();
    const bool enabled =
        !recent || entry < LoadRecentFiles(profile, CPertApp::kRecentFileCount).size();
    state = CommandState{enabled, false};
    return true;
  }

 private:
  static bool Handles(int id) {
    if (id >= CPertApp::ID_FILE_MRU_FIRST &&
        id < CPertApp::ID_FILE_MRU_FIRST + CPertApp::kRecentFileCount)
      return true;
    switch (id) {
      case CPertApp::ID_FILE_NEW:
      case CPertApp::ID_FILE_OPEN:
      case CPertApp::ID_RECOVER_UNSAVED:
      case CPertApp::ID_LEARNING_VIDEOS:
      case CPertApp::ID_OPERATION_MANUAL:
      case CPertApp::ID_FEEDBACK:
      case CPertApp::ID_USER_COMMUNITY:
      case CPertApp::ID_SAMPLE_PROJECTS:
      case CPertApp::ID_CONTACT_US:
      case CPertApp::ID_APP_ABOUT:
        return true;
      default:
        return false;
    }
  }
  CPertApp& app_;
};

}  // namespace

CPertApp::CPertApp(IAppEnvironment& env)
    : env_(env),
      command_target_(std::make_unique<AppCommands>(*this)),
      doc_manager_(std::make_unique<CDocManager>(template_)) {
  custom_server_.SetServerKind(CCloudServerAbstract::kCustomHost);
  ShellServices::SetPrompt(&env_.Prompt());
  // A copy of many works answers once they are copied; their file is packed meanwhile.
  // Without a thread to be had it is packed when it is first needed.
  clipboard::Current().launch = [](const std::function<bool()>& write) {
    try {
      return std::async(std::launch::async, write);
    } catch (const std::system_error&) {
      return std::async(std::launch::deferred, write);
    }
  };
  g_app = this;
}

CPertApp::~CPertApp() {
  clipboard::Settle();
  clipboard::Current().launch = nullptr;
  doc_manager_->CloseAllDocuments();
  if (main_window_) ShellServices::SetStatus(nullptr);
  delete main_window_.data();
  ShellServices::SetPrompt(nullptr);
  for (const auto& translator : translators_) QCoreApplication::removeTranslator(translator.get());
  if (g_app == this) g_app = nullptr;
}

CPertApp* CPertApp::Instance() { return g_app; }

// ---- start-up ----

bool CPertApp::InitInstance(const QStringList& arguments) {
  steps_.clear();
  Step("ParseCommandLine");
  cmd_info_ = CPertCmdLineInfo();
  cmd_info_.ParseCommandLine(arguments);
  embedded_ = (cmd_info_.m_bRunEmbedded || cmd_info_.m_bRunAutomation) ? 1 : 0;

  // The automation class objects: the program's name on the session bus. A start that only
  // serves automation clients has nothing to do without it.
  if (!RegisterWithBus() && embedded_) return false;

  if (cmd_info_.m_nShellCommand == CPertCmdLineInfo::AppRegister ||
      cmd_info_.m_nShellCommand == CPertCmdLineInfo::AppUnregister)
    return RegisterOrUnregister();

  // The band threads set up their fonts while the rest of the start and the command line's plan
  // are read, instead of at the first paint of the plan.
  CPertView::WarmProgramBandThreads();

  Step("OpenProfile");
  CProfile& profile = env_.Profile();
  // Before the first message box: the clock check of the main frame may show one.
  Step("LoadTranslations");
  LoadQtTranslations();

  if (!embedded_) {
    Step("ShowSplash");
    splash_ = std::make_unique<CSplashWnd>();
    splash_->Create(nullptr);
    splash_clock_.start();
    QCoreApplication::processEvents();
  }

  Step("ClearWorkspace");
  ClearWorkspaceState(profile);
  Step("LoadProfile");
  recent_files_ = LoadRecentFiles(profile, kRecentFileCount);

  Step("RegisterTemplate");
  template_.SetDocStrings(QString::fromUtf8(kDocStrings));

  Step("CreateMainFrame");
  main_window_ = CreateMainFrame();
  if (!main_window_) return false;
  doc_manager_->SetMainWindow(main_window_);
  LoadDefaultFont(profile);

  if (cmd_info_.m_nVaRod) varod_ = 1;

  Step("ProductInfo");
  GetProductNameAndVersion(product_name_, product_version_);
  instance_name_ = InstanceNameForVersion(product_version_);

  if (!embedded_) {
    Step("SingleInstance");
    if (HandOverToRunningInstance()) return false;
    Step("OutsideComponents");
    StartOutsideComponents();
  }

  if (splash_) {
    Step("HideSplash");
    env_.WaitForSplash(splash_clock_.elapsed());
    splash_->DestroyWindow();
  }

  Step("ServerOption");
  custom_server_.SetBaseUrl(QByteArray());
  current_server_ = &own_server_;
  LoadServerOption();

  if (embedded_) {
    // Hidden until an automation client shows the window.
    QTimer::singleShot(env_.AutomationIdleLimitMs(), this, &CPertApp::OnAutomationIdle);
    return true;
  }

  Step("ShowMaximized");
  ShowMainWindowMaximized();
  Step("ShellCommand");
  ProcessShellCommand();
  Step("RecoveryCheck");
  OnRecoverUnsaved();
  return true;
}

bool CPertApp::LoadQtTranslations() {
  if (!translators_.empty()) return true;
  // The catalogue of Qt's base module holds the texts of its dialogs and standard buttons; the
  // older all-in-one catalogue stands in where only that one is installed.
  const QLocale language(QString::fromLatin1(appconfig::kUiLanguage));
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  for (const char* catalogue : {"qtbase", "qt"}) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(language, QString::fromLatin1(catalogue), QStringLiteral("_"), folder))
      continue;
    QCoreApplication::installTranslator(translator.get());
    translators_.push_back(std::move(translator));
    return true;
  }
  return false;  // Qt's texts stay English; the program's own are unaffected
}

bool CPertApp::RegisterWithBus() {
  Step("RegisterBusName");
  // The objects go on the bus before the name is owned: a call the bus held back for the name
  // (the one that started an embedded program) is delivered as soon as the name is ours.
  automation_ = std::make_unique<CAutomationBus>(
      automation_host_, QString::fromUtf8(appconfig::kBusName), embedded_ != 0);
  connect(automation_.get(), &CAutomationBus::lastExportGone, this, &CPertApp::OnLastExportGone);
  connect(automation_.get(), &CAutomationBus::busLost, this, &CPertApp::OnAutomationBusLost);
  env_.ServeAutomation(*automation_);
  QString error;
  bus_registered_ = env_.RegisterBusName(QString::fromUtf8(appconfig::kBusName), error);
  if (!bus_registered_)
    WriteErrorLogText(QStringLiteral("D-Bus name %1 not registered: %2")
                          .arg(QString::fromUtf8(appconfig::kBusName), error));
  return bus_registered_;
}

bool CPertApp::RegisterOrUnregister() {
  const QString folder = env_.BusServicesFolder();
  const QString name = QString::fromUtf8(appconfig::kBusName);
  if (cmd_info_.m_nShellCommand == CPertCmdLineInfo::AppUnregister) {
    Step("Unregister");
    RemoveActivationFile(folder, name);
    RemoveInterfaceFile(folder, name);
  } else {
    Step("Register");
    WriteActivationFile(folder, name, env_.ProgramPath());
    WriteInterfaceFile(folder, name, CAutomationBus::IntrospectionXml(name));
  }
  return false;  // these runs end without a window
}

void CPertApp::ProcessShellCommand() {
  CPertCmdLineInfo::ShellCommand command = cmd_info_.m_nShellCommand;
  if (!varod_ && command == CPertCmdLineInfo::FileNew) command = CPertCmdLineInfo::FileNothing;
  if (CPertCmdLineInfo::IsFrontOnlyName(cmd_info_.m_strFileName))
    command = CPertCmdLineInfo::FileNothing;
  switch (command) {
    case CPertCmdLineInfo::FileNew:
      OnFileNew();
      break;
    case CPertCmdLineInfo::FileOpen:
    case CPertCmdLineInfo::FilePrint:
    case CPertCmdLineInfo::FilePrintTo:
      // A plan that cannot be opened has been reported by the document; the program stays up
      // with no plan, so that the user can open another one.
      OpenDocumentFile(cmd_info_.m_strFileName);
      break;
    default:
      break;
  }
}

// The main frame, hidden; null when it refuses to open (the clock). Its document
// windows are the child frames, made through the document manager's window factory.
QMainWindow* CPertApp::CreateMainFrame() {
  CMainFrame::Services services;
  services.clock = [this] { return env_.Now(); };
  services.openAddress = [this](const QByteArray& address) {
    env_.OpenUrl(QUrl::fromEncoded(address));
  };
  services.dataFolder = [this] { return env_.DataFolder(); };
  services.saveAllModified = [this] { return doc_manager_->SaveAllModified(); };
  services.profile = &env_.Profile();
  auto frame = std::make_unique<CMainFrame>(services);
  frame->SetAppTarget(command_target_.get());
  if (!frame->Create()) return nullptr;
  CMainFrame* main = frame.release();
  look_id_ = main->LookId();
  main->resize(1024, 720);
  ShellServices::SetStatus(main);
  doc_manager_->SetWindowFactory([this, main](CPertDoc& doc, QWidget*) -> QWidget* {
    auto* frame = new CChildFrame(doc);
    // The plan's recovery copies go where the recovery check looks for them.
    frame->AutoSaver().SetDataFolder(env_.DataFolder());
    return main->AddDocumentWindow(frame);
  });
  connect(main->MdiArea(), &QMdiArea::subWindowActivated, this, &CPertApp::UpdateMainTitle);
  connect(doc_manager_.get(), &CDocManager::documentOpened, this, [this](CPertDoc* doc) {
    connect(doc, &CDocument::titleChanged, this, &CPertApp::UpdateMainTitle);
    connect(doc, &CDocument::modifiedChanged, this, &CPertApp::UpdateMainTitle);
    UpdateMainTitle();
  });
  connect(doc_manager_.get(), &CDocManager::documentClosed, this, &CPertApp::UpdateMainTitle,
          Qt::QueuedConnection);
  main->setWindowTitle(QString::fromUtf8(appconfig::kDisplayName));
  return main;
}

// A later instance hands its plan to the running one and ends; the first instance
// listens for later ones and owns the per-user files it removes at its end.
bool CPertApp::HandOverToRunningInstance() {
  single_instance_ = std::make_unique<CSingleInstance>(instance_name_);
  if (single_instance_->HandOverOrListen(cmd_info_.m_strFileName)) return true;
  // Beside a live instance that did not answer, that instance's per-user files are left alone.
  if (auto* frame = qobject_cast<CMainFrame*>(main_window_.data()))
    frame->SetOwnsUserFiles(!single_instance_->OtherInstanceRuns());
  connect(single_instance_.get(), &CSingleInstance::raiseRequested, this, [this] {
    if (!main_window_) return;
    if (main_window_->isMinimized()) main_window_->showNormal();
    main_window_->raise();
    main_window_->activateWindow();
  });
  connect(single_instance_.get(), &CSingleInstance::openRequested, this,
          &CPertApp::OnOpenFromOtherInstance);
  return false;
}

void CPertApp::UpdateMainTitle() {
  if (!main_window_) return;
  QString title = QString::fromUtf8(appconfig::kDisplayName);
  auto* area = qobject_cast<QMdiArea*>(main_window_->centralWidget());
  QMdiSubWindow* active = area ? area->activeSubWindow() : nullptr;
  if (!active && area && !area->subWindowList().isEmpty()) active = area->subWindowList().last();
  // The document window's title with its modified mark as the window shows it.
  if (active) {
    const QWidget* named = active->widget() ? active->widget() : active;
    title = ShownWindowTitle(*named) + QStringLiteral(" - ") + title;
  }
  main_window_->setWindowTitle(title);
}

bool CPertApp::ShowMainWindowMaximized() {
  if (show_command_ != kShowHidden) show_command_ = kShowMaximized;
  if (main_window_ && show_command_ == kShowMaximized) {
    // The window's normal size is the screen's working area too, so that it fills the screen
    // also where nothing maximises windows.
    if (!main_window_->isVisible())
      if (QScreen* screen = main_window_->screen())
        main_window_->setGeometry(screen->availableGeometry());
    main_window_->showMaximized();
    // The program starts in front with the keys, where no window manager gives them.
    main_window_->activateWindow();
  }
  return true;
}

// ---- shut-down ----

void CPertApp::StartOutsideComponents() {
  IComponentFactory& components = env_.Components();
  messaging_ = std::make_unique<OmbrelCom>(components, instance_name_, product_version_, QString());
  messaging_->Open();
  int code = 0;
  second_component_ = components.CreateSecondComponent(code);
  if (!second_component_) return;  // not reported: the program works without it
  second_component_->Announce(instance_name_, product_version_);
  second_component_->Start();
}

bool CPertApp::ServesHiddenOnly() const {
  return embedded_ && !(main_window_ && main_window_->isVisible());
}

void CPertApp::OnLastExportGone() {
  if (ServesHiddenOnly()) EndHiddenServer();
}

void CPertApp::OnAutomationIdle() {
  if (ServesHiddenOnly() && (!automation_ || automation_->ExportCount() == 0)) EndHiddenServer();
}

void CPertApp::OnAutomationBusLost() {
  if (ServesHiddenOnly()) EndHiddenServer();
}

void CPertApp::EndHiddenServer() {
  // Nobody can see the hidden plans any more: changes a client left unsaved go with them.
  for (CPertDoc* doc : doc_manager_->Documents())
    if (doc->IsModified())
      WriteErrorLogText(QStringLiteral("Automation: the plan %1 closed unsaved at the end of an "
                                       "embedded start")
                            .arg(doc->GetPathName()));
  QCoreApplication::quit();
}

int CPertApp::ExitInstance() {
  // The automation objects go first: a client waiting for the window to close has its answer.
  if (automation_) automation_->Shutdown();
  // The last copy's clipboard file is whole before the program goes.
  clipboard::Settle();
  if (messaging_) messaging_->Close();
  second_component_.reset();
  doc_manager_->CloseAllDocuments();
  if (main_window_) ShellServices::SetStatus(nullptr);
  delete main_window_.data();
  single_instance_.reset();
  if (splash_) splash_->DestroyWindow();
  if (bus_registered_) {
    env_.UnregisterBusName(QString::fromUtf8(appconfig::kBusName));
    bus_registered_ = false;
  }
  WriteProgramPath();
  C7zDocArchive::ReleaseForThread();
  SaveServerOption();
  current_server_ = nullptr;
  env_.Profile().Flush();
  return 0;
}

// ---- profile ----

void CPertApp::LoadServerOption() {
  CProfile& profile = env_.Profile();
  switch (profile.GetProfileInt(profilekeys::kOptions, profilekeys::kServerOption, 0)) {
    case CCloudServerAbstract::kOwnService:
      current_server_ = &own_server_;
      break;
    case CCloudServerAbstract::kOtherProduct:
      current_server_ = &other_server_;
      break;
    case CCloudServerAbstract::kCustomHost:
      custom_server_.SetBaseUrl(
          WideToUtf8(profile.GetProfileString(profilekeys::kOptions, profilekeys::kServerHost)));
      current_server_ = &custom_server_;
      break;
    default:
      break;
  }
}

void CPertApp::SaveServerOption() {
  if (!current_server_) return;
  CProfile& profile = env_.Profile();
  const int kind = current_server_->GetServerKind();
  profile.WriteProfileInt(profilekeys::kOptions, profilekeys::kServerOption, kind);
  if (kind == CCloudServerAbstract::kCustomHost)
    profile.WriteProfileString(profilekeys::kOptions, profilekeys::kServerHost,
                               Utf8ToWide(current_server_->BaseUrl()));
}

void CPertApp::WriteProgramPath() {
  // A failure (a profile that cannot be written) leaves the value as it was.
  WriteProgramPathTo(env_.ProgramPathProfile(), env_.ProgramPath());
}

// ---- commands ----

bool CPertApp::OnCommand(int id) {
  // The help commands that open one of the maker's web pages.
  static constexpr struct {
    int id;
    void (CPertApp::*open)();
  } kWebPages[] = {{ID_LEARNING_VIDEOS, &CPertApp::OnLearningVideos},
                   {ID_OPERATION_MANUAL, &CPertApp::OnOperationManual},
                   {ID_FEEDBACK, &CPertApp::OnFeedback},
                   {ID_USER_COMMUNITY, &CPertApp::OnUserCommunity},
                   {ID_SAMPLE_PROJECTS, &CPertApp::OnSampleProjects},
                   {ID_CONTACT_US, &CPertApp::OnContactUs}};
  for (const auto& page : kWebPages) {
    if (page.id != id) continue;
    (this->*page.open)();
    return true;
  }
  if (id >= ID_FILE_MRU_FIRST && id < ID_FILE_MRU_FIRST + kRecentFileCount) {
    OnOpenRecentFile(id - ID_FILE_MRU_FIRST);
    return true;
  }
  switch (id) {
    case ID_FILE_NEW:
      OnFileNew();
      return true;
    case ID_FILE_OPEN:
      OnFileOpen();
      return true;
    case ID_RECOVER_UNSAVED:
      LogUsageEvent(QByteArray(kActionRecover), QByteArray());
      OnRecoverUnsaved();
      return true;
    case ID_APP_ABOUT:
      OnAppAbout();
      return true;
    default:
      return false;
  }
}

void CPertApp::OnAppAbout() {
  // The program's name and version, as the splash window shows them.
  env_.Prompt().MessageBox(QString::fromUtf8(kAboutText).arg(product_name_, product_version_),
                           win::MB_OK | win::MB_ICONINFORMATION);
}

void CPertApp::OnFileNew() {
  LogUsageEvent(QByteArray(kActionNewFile), QByteArray());
  if (doc_manager_->CountEmptyDocuments() > 0) {
    env_.Prompt().MessageBox(QString::fromUtf8(kEmptyDocumentOpenText), win::MB_OK);
    return;
  }
  if (!doc_manager_->OpenNewDocument()) return;
  CPertDoc* doc = doc_manager_->FirstEmptyDocument();
  if (!doc) return;
  doc->SetTitle(doc->project_info->logic_cname + QString::number(doc_manager_->UntitledCount()));
  doc->SetModifiedAndUpdate();
}

void CPertApp::OnFileOpen() {
  LogUsageEvent(QByteArray(kActionOpenFile), QByteArray());
  template_.SetDocStrings(QString::fromUtf8(kDocStringsOpen));
  const QString path = env_.AskOpenFileName(template_.FileDialogFilter());
  template_.SetDocStrings(QString::fromUtf8(kDocStrings));
  if (!path.isEmpty()) OpenDocumentFile(path);
}

void CPertApp::OnOpenRecentFile(int index) {
  CProfile& profile = env_.Profile();
  const QStringList files = LoadRecentFiles(profile, kRecentFileCount);
  if (index < 0 || index >= files.size()) return;
  const QString path = files.at(index);
  // A file that no longer opens (the document has said why) leaves the list.
  if (!OpenDocumentFile(path)) {
    RemoveRecentFile(profile, path, kRecentFileCount);
    recent_files_ = LoadRecentFiles(profile, kRecentFileCount);
  }
}

void CPertApp::OnRecoverUnsaved() {
  const QString folder = env_.DataFolder();
  // The copies this session writes, and those already open as plans, are no leftovers.
  last_recovery_ = CheckRecoveryIndex(folder, [this](const QString& copy) {
    return CAutoSaver::IsSessionCopy(copy) || doc_manager_->FindOpenDocument(copy) != nullptr;
  });
  if (last_recovery_.copies.isEmpty()) return;
  // The copies stay where they are and stay listed: declined, they are offered again at the
  // next start; opened, they are listed until the plan is saved under a name of its own.
  const QString text =
      QString::fromUtf8(kRecoveryCopiesText).arg(last_recovery_.copies.join(QLatin1Char('\n')));
  if (env_.Prompt().MessageBox(text, win::MB_YESNO | win::MB_ICONQUESTION) != win::IDYES) return;
  for (const QString& copy : last_recovery_.copies) {
    CPertDoc* doc = OpenDocumentFile(copy);
    if (!doc) continue;
    // Saved under a name of its own, the plan holds all the copy held: the copy leaves the
    // index and the data folder, where nothing else would ever remove it.
    connect(doc, &CDocument::titleChanged, this, [folder, copy, doc] {
      if (doc->GetPathName() == copy) return;
      ForgetRecoveryCopy(folder, copy);
      QFile::remove(copy);
    });
  }
}

void CPertApp::OnOpenFromOtherInstance(const QString& path) {
  // Hand-overs come one at a time; names of missing files are gathered and reported in one
  // message once no hand-over waits, rather than a box for each.
  if (!path.isEmpty()) {
    if (QFileInfo::exists(path))
      OpenDocumentFile(path);
    else
      missing_handed_over_.append(path);
  }
  if (missing_handed_over_.isEmpty()) return;
  if (single_instance_ && single_instance_->PendingCount() > 0) return;
  const QStringList missing = std::exchange(missing_handed_over_, QStringList());
  env_.Prompt().MessageBox(
      QString::fromUtf8(kFileMissingText) + QLatin1Char('\n') + missing.join(QLatin1Char('\n')),
      win::MB_OK);
}

CPertDoc* CPertApp::OpenDocumentFile(const QString& path) {
  CPertDoc* doc = doc_manager_->OpenDocumentFile(path);
  if (doc) {
    AddRecentFile(env_.Profile(), doc->GetPathName(), kRecentFileCount);
    recent_files_ = LoadRecentFiles(env_.Profile(), kRecentFileCount);
  }
  return doc;
}

void CPertApp::OnLearningVideos() {
  OpenWebPage(kActionLearningVideos, appconfig::kLearningVideosUrl);
}
void CPertApp::OnOperationManual() {
  OpenWebPage(kActionOperationManual, appconfig::kOperationManualUrl);
}
void CPertApp::OnFeedback() { OpenWebPage(kActionFeedback, appconfig::kFeedbackUrl); }
void CPertApp::OnUserCommunity() {
  OpenWebPage(kActionUserCommunity, appconfig::kUserCommunityUrl);
}
void CPertApp::OnSampleProjects() {
  OpenWebPage(kActionSampleProjects, appconfig::kSampleProjectsUrl);
}
void CPertApp::OnContactUs() { OpenWebPage(kActionContactUs, appconfig::kContactUsUrl); }

void CPertApp::OpenWebPage(const char* action, const char* url) {
  LogUsageEvent(QByteArray(action), QByteArray());
  env_.OpenUrl(QUrl(QString::fromUtf8(url)));
}
