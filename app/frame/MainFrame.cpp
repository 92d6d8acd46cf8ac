#include "app/frame/MainFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <algorithm>

#include "app/config/AppConfig.h"
#include "app/config/AppTexts.h"
#include "app/config/Profile.h"
#include "app/frame/ChildFrame.h"
#include "app/frame/CommandIds.h"
#include "app/frame/CommandRegistry.h"
#include "app/frame/HelpAddress.h"
#include "app/frame/ToolbarIcons.h"
#include "app/frame/UsageLog.h"
#include "app/frame/UserFileCleanup.h"
#include "base/Folders.h"
#include "base/WinTypes.h"
#include "model/document/PertDoc.h"
#include "model/settings/PertProp.h"
#include "views/autosave/AutoSaver.h"
#include "views/network/PertView.h"

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr int kDefaultEditBarPosition = 10;
constexpr int kDefaultLook = 216;

// The help bar's controls, in toolbar pixels.
constexpr int kQuestionWidth = 160;
constexpr int kQuestionHeight = 21;
constexpr int kAskWidth = 60;
constexpr int kAskHeight = 23;
constexpr int kIconButton = 21;

CMainFrame::Services WithDefaults(CMainFrame::Services s) {
  if (!s.clock) s.clock = [] { return QDateTime::currentDateTime(); };
  if (!s.openAddress)
    s.openAddress = [](const QByteArray& address) {
      QDesktopServices::openUrl(QUrl::fromEncoded(address));
    };
  if (!s.releaseClipboardDocument) s.releaseClipboardDocument = [] {};
  if (!s.dataFolder) s.dataFolder = [] { return GetAppDataFolderSilent(); };
  return s;
}

}  // namespace

CMainFrame::CMainFrame(Services services, QWidget* parent)
    : QMainWindow(parent), m_services(WithDefaults(std::move(services))) {
  setObjectName(QStringLiteral("MainFrame"));
  setWindowIcon(icons::AppIcon());
  if (!m_services.profile) {
    m_ownProfile = std::make_unique<CProfile>(QCoreApplication::organizationName(),
                                              QCoreApplication::applicationName());
    m_services.profile = m_ownProfile.get();
  }
  if (!m_services.saveAllModified)
    m_services.saveAllModified = [this] {
      for (CChildFrame* child : DocumentWindows())
        if (!child->CanClose()) return false;
      return true;
    };
  m_commands = new CCommandRegistry(this);
  m_commands->SetRoute([this] { return Route(); });
  m_lookId =
      Profile().GetProfileInt(profilekeys::kWorkspace, profilekeys::kApplicationLook, kDefaultLook);
}

CMainFrame::~CMainFrame() {
  // The document windows go after the frame's own members: their last activations must not
  // reach the half-destroyed frame.
  if (m_mdi) disconnect(m_mdi, nullptr, this, nullptr);
  if (m_created) OnDestroy();
}

bool CMainFrame::ClockAccepted(const QDateTime& now) {
  const QDateTime lower(QDate(1980, 1, 1), QTime(0, 0, 1));
  const QDateTime upper(QDate(2037, 12, 30), QTime(0, 0, 1));
  return now >= lower && now < upper;
}

bool CMainFrame::Create() {
  if (!ClockAccepted(m_services.clock().toLocalTime())) {
    AfxMessageBox(U(apptext::kClockOutOfRange), win::MB_OK | win::MB_ICONINFORMATION);
    return false;
  }
  const int stored = Profile().GetProfileInt(profilekeys::kOptions, profilekeys::kEditBarPosition,
                                             kDefaultEditBarPosition);
  if (stored <= 5)
    m_editBarPosition = stored;
  else
    Profile().WriteProfileInt(profilekeys::kOptions, profilekeys::kEditBarPosition,
                              m_editBarPosition);

  m_mdi = new QMdiArea(this);
  m_mdi->setObjectName(QStringLiteral("DocumentArea"));
  setCentralWidget(m_mdi);
  CreateStatusBar();
  BuildCommands();
  BuildMenuBar();
  BuildToolbars();
  BuildRadioGroups();
  BuildUnavailable();
  BuildAccelerators();
  BuildHandlers();
  SetApplicationLook(m_lookId);

  connect(m_commands, &CCommandRegistry::executed, this, [this] { UpdateCommandUi(); });
  connect(m_mdi, &QMdiArea::subWindowActivated, this, &CMainFrame::OnDocumentWindowActivated);
  // A closing dialog hands the keys back to the diagram (see AfterModalDialog).
  qApp->installEventFilter(this);
  // Menus and buttons follow the active document window while the program is idle.
  m_idle = new QTimer(this);
  m_idle->setInterval(250);
  connect(m_idle, &QTimer::timeout, this, [this] {
    if (isVisible()) UpdateCommandUi();
  });
  m_idle->start();
  m_created = true;
  UpdateCommandUi();
  return true;
}

// ---- building ----

void CMainFrame::BuildCommands() {
  for (const int id : {cmd::kNetToolbar, cmd::kFormatBar, cmd::kNetEditBar, cmd::kBarToolbar,
                       cmd::kEditBarSide, cmd::kStatusBar, cmd::kToggleTimeRuler,
                       cmd::kToggleDrawMode, cmd::kShowSplitLines, cmd::kBarTableOneLine}) {
    m_commands->Add(id, QString());
    m_commands->SetCheckable(id);
  }
}

void CMainFrame::BuildMenuBar() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MenuBar"));
  std::vector<QMenu*> open;
  for (const frame::MenuLine& line : frame::MenuBarTable()) {
    if (line.id == frame::kMenu) {
      QMenu* menu =
          open.empty() ? bar->addMenu(U(line.label)) : open.back()->addMenu(U(line.label));
      connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommandUi(); });
      open.push_back(menu);
    } else if (line.id == frame::kEnd) {
      open.pop_back();
    } else if (line.id == frame::kSeparator) {
      open.back()->addSeparator();
    } else if (line.id == cmd::kRecentFiles) {
      open.back()->addAction(BuildRecentFilesMenu(U(line.label), open.back()));
    } else {
      const QString label = U(line.label);
      QAction* action = m_commands->Find(line.id);
      if (action && !action->text().isEmpty() && action->text() != label) {
        open.back()->addAction(m_commands->AddAlias(line.id, label, open.back()));
        continue;
      }
      if (!action) action = m_commands->Add(line.id, label);
      if (action->text().isEmpty()) {
        action->setText(label);
        action->setStatusTip(CCommandRegistry::StatusTipOf(label));
      }
      open.back()->addAction(action);
    }
  }
}

QAction* CMainFrame::BuildRecentFilesMenu(const QString& label, QMenu* parent) {
  // The entry stands for the newest file and opens the list of them; it is offered while the
  // profile lists a file.
  auto* menu = new QMenu(label, parent);
  menu->setObjectName(QStringLiteral("RecentFilesMenu"));
  QAction* action = m_commands->Add(cmd::kRecentFiles, label);
  action->setMenu(menu);
  connect(menu, &QMenu::aboutToShow, this, [this, menu] {
    menu->clear();
    const QStringList files = LoadRecentFiles(Profile(), cmd::kRecentFileCount);
    for (int i = 0; i < files.size(); ++i) {
      const QString text =
          QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(files.at(i)));
      const int id = cmd::kRecentFiles + i;
      connect(menu->addAction(text), &QAction::triggered, this,
              [this, id] { m_commands->Execute(id); });
    }
  });
  return action;
}

QToolBar* CMainFrame::MakeToolbar(const char* title, const QString& objectName, int iconSize,
                                  std::span<const frame::ToolButton> buttons) {
  auto* bar = new QToolBar(U(title), this);
  bar->setObjectName(objectName);
  bar->setIconSize(QSize(iconSize, iconSize));
  for (const frame::ToolButton& b : buttons) {
    if (b.id == 0) {
      bar->addSeparator();
      continue;
    }
    QAction* action = m_commands->Find(b.id);
    if (!action) action = m_commands->Add(b.id, U(b.label));
    if (*b.label) {
      action->setToolTip(U(b.label));
      // A command that only a toolbar shows still names itself in the status bar.
      if (action->text().isEmpty()) {
        action->setText(U(b.label));
        action->setStatusTip(U(b.label));
      }
    }
    if (action->icon().isNull()) action->setIcon(icons::ToolbarIcon(b.id));
    bar->addAction(action);
  }
  return bar;
}

void CMainFrame::BuildRadioGroups() {
  m_commands->SetRadioGroup({cmd::kLayoutWhole, cmd::kLayoutOverview, cmd::kLayoutBarChart});
  std::vector<int> forms;
  for (int i = 0; i < 8; ++i) forms.push_back(cmd::kDiagramForm0 + i);
  m_commands->Add(cmd::kDiagramForm0 + 7, U(frame::DiagramFormNames()[7]));
  m_commands->SetRadioGroup(forms);
  m_commands->SetRadioGroup({cmd::kCurveMode0, cmd::kCurveMode0 + 1, cmd::kCurveMode0 + 2});
  m_commands->SetRadioGroup(
      {cmd::kLanguage0, cmd::kLanguage0 + 1, cmd::kLanguage0 + 2, cmd::kLanguage0 + 3});
  std::vector<int> tools;
  for (const frame::ToolButton& b : frame::EditToolbarButtons())
    if (b.id != 0) tools.push_back(b.id);
  m_commands->SetRadioGroup(tools);
  // The zoom presets of the view menu: the preset the active view shows has its mark.
  std::vector<int> presets;
  for (int id = CPertView::kFirstPreset; id <= CPertView::kCustomRatio; ++id) presets.push_back(id);
  m_commands->SetRadioGroup(presets);
  // The view's mouse modes show on their buttons while they last.
  m_commands->SetCheckable(cmd::kFormatBrush);
  m_commands->SetCheckable(cmd::kZoomToRect);
  // The forecast schedule shows its mark while it is the one shown.
  m_commands->SetCheckable(cmd::kToggleForecast);
  // The overdue card and the marks of plan differences show their marks while they are shown.
  m_commands->SetCheckable(cmd::kShowOverdueHints);
  m_commands->SetCheckable(cmd::kShowPlanDifferences);
}

void CMainFrame::BuildUnavailable() {
  for (const frame::UnavailableCommand& c : frame::UnavailableCommands())
    m_commands->SetUnavailable(
        c.id, U(c.dialog ? apptext::kNoSuchDialogTip : apptext::kNoSuchFunctionTip));
}

void CMainFrame::BuildToolbars() {
  m_mainBar = MakeToolbar(apptext::kMainToolbarTitle, QStringLiteral("MainToolbar"), 16,
                          frame::MainToolbarButtons());
  m_mainBar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
  addToolBar(Qt::TopToolBarArea, m_mainBar);
  CreateHelpBar();

  addToolBarBreak(Qt::TopToolBarArea);
  CreateNetToolbar();
  CreateEditToolbar();
  CreateBarToolbar();
  for (QToolBar* side : {m_editBar, m_barChartBar}) {
    side->setAllowedAreas(Qt::LeftToolBarArea | Qt::TopToolBarArea | Qt::RightToolBarArea);
    side->setOrientation(Qt::Vertical);
  }
  DockSideToolbars();
  m_editBar->hide();
  m_barChartBar->hide();
}

// The network format toolbar with the diagram-form list at its place, docked at the top.
void CMainFrame::CreateNetToolbar() {
  m_formatBar = MakeToolbar(apptext::kFormatToolbarTitle, QStringLiteral("FormatToolbar"), 16,
                            frame::FormatToolbarButtons());
  m_formCombo = new QComboBox(m_formatBar);
  m_formCombo->setObjectName(QStringLiteral("DiagramFormCombo"));
  for (const char* name : frame::DiagramFormNames()) m_formCombo->addItem(U(name));
  m_formCombo->setMaxVisibleItems(8);
  m_formCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  m_formatBar->insertWidget(m_formatBar->actions().at(frame::kFormComboPosition), m_formCombo);
  connect(m_formCombo, &QComboBox::activated, this,
          [this] { m_commands->Execute(cmd::kDiagramFormCombo); });
  m_formatBar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
  addToolBar(Qt::TopToolBarArea, m_formatBar);
}

// The edit toolbar of the tools and the bar-chart toolbar share a side of the frame
// (BuildToolbars docks them there, hidden): one of them shows at a time.
void CMainFrame::CreateEditToolbar() {
  m_editBar = MakeToolbar(apptext::kEditToolbarTitle, QStringLiteral("EditToolbar"), 24,
                          frame::EditToolbarButtons());
}

void CMainFrame::CreateBarToolbar() {
  m_barChartBar = MakeToolbar(apptext::kBarToolbarTitle, QStringLiteral("BarToolbar"), 24,
                              frame::BarToolbarButtons());
}

void CMainFrame::CreateHelpBar() {
  // The question box and the help buttons sit at the right end of the main toolbar.
  m_helpSpacer = new QWidget(m_mainBar);
  m_helpSpacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  m_mainBar->addWidget(m_helpSpacer);
  const struct {
    int id;
    const char* tip;
  } buttons[] = {{cmd::kLearningVideos, apptext::kVideosTip},
                 {cmd::kOperationManual, apptext::kManualTip},
                 {cmd::kContactUs, apptext::kContactTip}};
  for (const auto& b : buttons) {
    auto* button = new QToolButton(m_mainBar);
    button->setObjectName(QStringLiteral("HelpButton%1").arg(b.id));
    button->setToolTip(U(b.tip));
    button->setIcon(icons::ToolbarIcon(b.id));
    button->setAutoRaise(true);
    const int id = b.id;
    connect(button, &QToolButton::clicked, this, [this, id] { m_commands->Execute(id); });
    m_mainBar->addWidget(button);
    m_helpButtons.push_back(button);
  }
  m_question = new QLineEdit(m_mainBar);
  m_question->setObjectName(QStringLiteral("QuestionBox"));
  QFont font(U("宋体"));
  font.setPixelSize(14);
  font.setStyleHint(QFont::SansSerif);
  m_question->setFont(font);
  m_question->setText(help::QuestionPlaceholder());
  m_question->installEventFilter(this);
  m_mainBar->addWidget(m_question);
  m_ask = new QPushButton(U(apptext::kAskButton), m_mainBar);
  m_ask->setObjectName(QStringLiteral("AskButton"));
  connect(m_ask, &QPushButton::clicked, this, [this] { m_commands->Execute(cmd::kAskQuestion); });
  m_mainBar->addWidget(m_ask);
  auto* margin = new QWidget(m_mainBar);
  margin->setFixedWidth(8);
  m_mainBar->addWidget(margin);
  RecalcHelpBarLayout();
}

// The sizes of the help bar's controls; the toolbar places them in a row at its right end.
void CMainFrame::LayoutHelpBar() {
  m_question->setFixedSize(kQuestionWidth, kQuestionHeight);
  m_ask->setFixedSize(QSize(kAskWidth, kAskHeight).expandedTo(m_ask->sizeHint()));
  for (QToolButton* button : m_helpButtons) button->setFixedSize(kIconButton, kIconButton);
}

void CMainFrame::RecalcHelpBarLayout() {
  if (!m_question) return;
  LayoutHelpBar();
  m_mainBar->update();
}

void CMainFrame::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar"));
  for (const frame::StatusPane& pane : frame::StatusPanes()) {
    auto* label = new QLabel(bar);
    label->setObjectName(QStringLiteral("Pane%1").arg(pane.id));
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    bar->addPermanentWidget(label);
    m_panes.push_back(label);
    SetPaneText(static_cast<int>(m_panes.size()), U(pane.text));
  }
  // The lock indicators stay greyed: the lock state is not read on this platform.
  m_panes[4]->setEnabled(false);
  m_panes[5]->setEnabled(false);
}

void CMainFrame::BuildAccelerators() {
  std::map<int, QList<QKeySequence>> keys;
  for (const frame::Accelerator& a : frame::AcceleratorTable())
    keys[a.id].append(QKeySequence(QString::fromLatin1(a.keys)));
  for (const auto& [id, list] : keys) {
    m_commands->Add(id, QString());
    m_commands->SetShortcuts(id, list);
  }
  // Every command is reachable by its keys, whichever bars are shown.
  for (const int id : m_commands->Ids()) addAction(m_commands->Find(id));
}

void CMainFrame::BuildHandlers() {
  auto checked = [](std::function<bool()> test) {
    return [test](int) { return CommandState{true, test()}; };
  };
  m_handlers.On(
      cmd::kNetToolbar, [this](int) { OnNetToolbar(); },
      checked([this] { return IsShownTo(m_mainBar); }));
  m_handlers.On(
      cmd::kFormatBar, [this](int) { OnFormatBar(); },
      checked([this] { return IsShownTo(m_formatBar); }));
  m_handlers.On(
      cmd::kNetEditBar, [this](int) { OnNetEditBar(); },
      checked([this] { return IsShownTo(m_editBar); }));
  m_handlers.On(
      cmd::kBarToolbar, [this](int) { OnBarToolbar(); },
      checked([this] { return IsShownTo(m_barChartBar); }));
  m_handlers.On(
      cmd::kEditBarSide, [this](int) { OnEditBarSide(); },
      checked([this] { return m_editBarPosition != 0; }));
  m_handlers.On(
      cmd::kStatusBar, [this](int) { statusBar()->setVisible(!IsShownTo(statusBar())); },
      checked([this] { return IsShownTo(statusBar()); }));
  m_handlers.On(cmd::kAskQuestion, [this](int) { OnAskQuestion(); });
  for (const int id : cmd::kHelpCommands) m_handlers.On(id, [this](int) { OnHelpTopics(); });
  m_handlers.On(cmd::kWindowTile, [this](int) { m_mdi->tileSubWindows(); });
  m_handlers.On(cmd::kWindowCascade, [this](int) { CascadeWindows(); });
  m_handlers.On(
      cmd::kWindowArrange, [this](int) { ArrangeIcons(); },
      [this](int) {
        return CommandState{ActiveChild() != nullptr, false};
      });
  m_handlers.On(cmd::kAppExit, [this](int) { close(); });
}

void CMainFrame::DockSideToolbars() {
  const Qt::ToolBarArea area = m_editBarPosition == 0 ? Qt::LeftToolBarArea : Qt::RightToolBarArea;
  addToolBar(area, m_editBar);
  addToolBar(area, m_barChartBar);
}

std::vector<CCommandTarget*> CMainFrame::Route() const {
  std::vector<CCommandTarget*> route;
  if (CChildFrame* child = ActiveChild()) route = child->RouteTargets();
  route.push_back(const_cast<CCommandMap*>(&m_handlers));
  if (m_appTarget) route.push_back(m_appTarget);
  return route;
}

// ---- document windows ----

void CMainFrame::OnDocumentWindowActivated() {
  // The window's active view shows its toolbars again and takes the keys, the form list shows
  // its plan's form and the status bar its plan's figures.
  if (CChildFrame* child = ActiveChild()) {
    child->SetActiveView(child->ActiveView());
    const int form = child->Document().pert_prop->pert_mode;
    if (form >= 0 && form < m_formCombo->count()) m_formCombo->setCurrentIndex(form);
  }
  ShowActivePlanStatus();
  UpdateCommandUi();
}

void CMainFrame::FocusActiveView() {
  if (isVisible() && !QApplication::activeWindow()) activateWindow();
  CChildFrame* child = ActiveChild();
  QWidget* view = child ? child->ActiveView() : nullptr;
  if (view && view->isVisible()) view->setFocus(Qt::OtherFocusReason);
}

// A modal dialog of the program (a message box, a file, print or property dialog) that closes
// leaves the keyboard to no window where no window manager hands it back: the frame takes it
// again and the diagram gets the keys, so that Ctrl+Z and the other shortcuts work at once.
void CMainFrame::AfterModalDialog() {
  // Another dialog still open below the closed one keeps the keys.
  if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return;
  if (!isVisible()) return;
  FocusActiveView();
}

QMdiSubWindow* CMainFrame::AddDocumentWindow(CChildFrame* child) {
  child->SetMainFrame(this);
  QMdiSubWindow* window = m_mdi->addSubWindow(child);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowIcon(icons::AppIcon());
  window->setWindowTitle(child->windowTitle());
  window->setWindowModified(child->isWindowModified());
  connect(child, &QWidget::windowTitleChanged, window, &QWidget::setWindowTitle);
  connect(child, &CChildFrame::modifiedMarkChanged, window, &QWidget::setWindowModified);
  // A document window opens maximised in the frame.
  window->showMaximized();
  m_mdi->setActiveSubWindow(window);
  FocusActiveView();
  UpdateCommandUi();
  return window;
}

CChildFrame* CMainFrame::ActiveChild() const {
  if (!m_mdi) return nullptr;
  QMdiSubWindow* window = m_mdi->activeSubWindow();
  if (!window) window = m_mdi->currentSubWindow();
  if (!window) {
    const QList<QMdiSubWindow*> list = m_mdi->subWindowList();
    if (list.size() == 1) window = list.front();
  }
  return window ? qobject_cast<CChildFrame*>(window->widget()) : nullptr;
}

std::vector<CChildFrame*> CMainFrame::DocumentWindows() const {
  std::vector<CChildFrame*> list;
  if (!m_mdi) return list;
  for (QMdiSubWindow* window : m_mdi->subWindowList())
    if (auto* child = qobject_cast<CChildFrame*>(window->widget())) list.push_back(child);
  return list;
}

void CMainFrame::CascadeWindows() {
  // Each window stands one title bar lower and further right than the one below it, the active
  // one on top. The windows share one size: the area less the room the steps take, but never
  // under two thirds of the area, so a single window fills the area and many windows start again
  // at the top-left corner when the next step would leave the area.
  std::vector<QMdiSubWindow*> windows;
  for (QMdiSubWindow* window : m_mdi->subWindowList(QMdiArea::StackingOrder))
    if (!window->isMinimized() && !window->isHidden()) windows.push_back(window);
  if (windows.empty()) return;
  QMdiSubWindow* active = m_mdi->activeSubWindow();
  const QSize area = m_mdi->viewport()->size();
  const int step = std::max(16, windows.front()->style()->pixelMetric(QStyle::PM_TitleBarHeight,
                                                                      nullptr, windows.front()));
  const int n = static_cast<int>(windows.size());
  const int width = std::max(area.width() - step * (n - 1), area.width() * 2 / 3);
  const int height = std::max(area.height() - step * (n - 1), area.height() * 2 / 3);
  const int places = 1 + std::min((area.width() - width) / step, (area.height() - height) / step);
  for (int i = 0; i < n; ++i) {
    QMdiSubWindow* window = windows[static_cast<size_t>(i)];
    if (window->isMaximized()) window->showNormal();
    const int offset = (i % places) * step;
    window->setGeometry(offset, offset, width, height);
    window->raise();
  }
  if (active) m_mdi->setActiveSubWindow(active);
}

void CMainFrame::ArrangeIcons() {
  // The minimised document windows line up along the bottom of the area from the left, a new
  // row above when a row is full.
  const QSize area = m_mdi->viewport()->size();
  int x = 0;
  int bottom = area.height();
  int rowHeight = 0;
  for (QMdiSubWindow* window : m_mdi->subWindowList()) {
    if (!window->isMinimized()) continue;
    const QSize size = window->size();
    if (x > 0 && x + size.width() > area.width()) {
      x = 0;
      bottom -= rowHeight;
      rowHeight = 0;
    }
    window->move(x, bottom - size.height());
    x += size.width();
    rowHeight = std::max(rowHeight, size.height());
  }
}

// ---- status bar ----

bool CMainFrame::SetPaneText(int pane, const QString& text) {
  if (pane == 0) {
    statusBar()->showMessage(text);
    return true;
  }
  if (pane < 1 || pane > static_cast<int>(m_panes.size())) return false;
  QLabel* label = m_panes[static_cast<size_t>(pane - 1)];
  const int margins = 2 * label->frameWidth() + 8;
  label->setFixedWidth(label->fontMetrics().horizontalAdvance(text) + margins);
  label->setText(text);
  return true;
}

void CMainFrame::SetPlanPaneText(const QObject* plan, int pane, const QString& text) {
  const CChildFrame* child = ActiveChild();
  if (child && &child->Document() == plan) SetPaneText(pane, text);
}

void CMainFrame::ShowActivePlanStatus() {
  // A pane that shows no figure of the plan shows its name, as at the start.
  const auto name = [this](int pane) {
    SetPaneText(pane, U(frame::StatusPanes()[static_cast<size_t>(pane - 1)].text));
  };
  CChildFrame* child = ActiveChild();
  CPertDoc* plan = child ? &child->Document() : nullptr;
  // The day under the cursor was a day of the plan shown before; the new plan's comes with the
  // mouse.
  if (plan != m_statusPlan) name(4);
  m_statusPlan = plan;
  if (plan) {
    plan->ShowStatusCounts();
    return;
  }
  name(2);
  name(3);
}

QString CMainFrame::PaneText(int pane) const {
  if (pane == 0) return statusBar()->currentMessage();
  if (pane < 1 || pane > static_cast<int>(m_panes.size())) return {};
  return m_panes[static_cast<size_t>(pane - 1)]->text();
}

int CMainFrame::ActiveViewTool() const {
  const CChildFrame* child = ActiveChild();
  const auto* view = child ? dynamic_cast<const CPertView*>(child->NetworkView()) : nullptr;
  // The add tool is current at start.
  return view ? ToInt(view->interaction().current_tool) : ToInt(EditTool::kAdd);
}

void CMainFrame::OnUpdateStatusOperation() {
  // Pane 1 names the current edit tool by the short part of its name, the annotation state
  // too; an id without a tool leaves the last name standing.
  const char* name =
      frame::ToolName(m_services.currentTool ? m_services.currentTool() : ActiveViewTool());
  if (!name) return;
  const QString text = U(name).section(QLatin1Char('\n'), 1, 1);
  if (PaneText(1) != text) SetPaneText(1, text);
}

// ---- toolbars ----

bool CMainFrame::IsShownTo(const QWidget* widget) const {
  return widget && widget->isVisibleTo(this);
}

void CMainFrame::OnToggleBar(QToolBar* bar, const char* action) {
  usage::Log(action);
  bar->setVisible(!IsShownTo(bar));
}

// The main toolbar with the help bar at its end.
void CMainFrame::OnNetToolbar() { OnToggleBar(m_mainBar, "网络图工具条"); }
void CMainFrame::OnFormatBar() { OnToggleBar(m_formatBar, "网图格式设置条"); }
void CMainFrame::OnNetEditBar() { OnSwapEditAndBar("网络图编辑条"); }
void CMainFrame::OnBarToolbar() { OnSwapEditAndBar("横道图工具条"); }

void CMainFrame::OnSwapEditAndBar(const char* action) {
  usage::Log(action);
  const bool barShown = IsShownTo(m_barChartBar);
  m_barChartBar->setVisible(!barShown);
  m_editBar->setVisible(barShown);
}

void CMainFrame::OnEditBarSide() {
  usage::Log("编辑条左右侧");
  const bool editShown = IsShownTo(m_editBar);
  m_editBarPosition = m_editBarPosition == 0 ? 1 : 0;
  Profile().WriteProfileInt(profilekeys::kOptions, profilekeys::kEditBarPosition,
                            m_editBarPosition);
  DockSideToolbars();
  (editShown ? m_editBar : m_barChartBar)->show();
}

void CMainFrame::ShowModeToolbars(bool barMode) {
  m_formatBar->show();
  statusBar()->show();
  m_barChartBar->setVisible(barMode);
  m_editBar->setVisible(!barMode);
}

void CMainFrame::HideAllToolbars() {
  m_formatBar->hide();
  m_editBar->hide();
  m_barChartBar->hide();
  statusBar()->hide();
}

// ---- help ----

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Hide && watched != this && watched->isWidgetType()) {
    const auto* widget = static_cast<QWidget*>(watched);
    if (widget->isWindow() && widget->windowModality() != Qt::NonModal)
      QTimer::singleShot(0, this, &CMainFrame::AfterModalDialog);
  }
  // Qt highlights no disabled menu item and so shows no status tip for one: the pointer resting
  // on a disabled item shows its tip here, which says why it is disabled.
  if (auto* menu = qobject_cast<QMenu*>(watched)) {
    if (event->type() == QEvent::MouseMove)
      ShowDisabledItemTip(menu->actionAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
    else if (event->type() == QEvent::Hide)
      ShowDisabledItemTip(nullptr);
  }
  if (watched == m_question) {
    if (event->type() == QEvent::FocusIn && m_question->text() == help::QuestionPlaceholder())
      m_question->clear();
    else if (event->type() == QEvent::FocusOut && m_question->text().isEmpty())
      m_question->setText(help::QuestionPlaceholder());
    else if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        OnAskQuestion();
        return true;
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::ShowDisabledItemTip(const QAction* item) {
  if (item && !item->isEnabled() && !item->statusTip().isEmpty()) {
    statusBar()->showMessage(item->statusTip());
    m_disabledTipShown = true;
  } else if (m_disabledTipShown) {
    // An enabled item shows its own tip; elsewhere the tip goes.
    m_disabledTipShown = false;
    if (!item || !item->isEnabled()) statusBar()->clearMessage();
  }
}

void CMainFrame::OnAskQuestion() {
  usage::Log("我要问");
  m_services.openAddress(help::QuestionAddress(m_question->text()));
}

void CMainFrame::OnHelpTopics() {
  usage::Log("帮助");
  m_services.openAddress(help::ManualRoot());
}

// ---- look ----

void CMainFrame::SetApplicationLook(int lookId) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  m_lookId = lookId;
  // Every look id shows the program in the one style it ships.
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
    QApplication::setStyle(style);
  update();
  Profile().WriteProfileInt(profilekeys::kWorkspace, profilekeys::kApplicationLook, lookId);
  QApplication::restoreOverrideCursor();
}

// ---- updates ----

void CMainFrame::UpdateCommandUi() {
  if (!m_created && !m_mdi) return;
  m_commands->UpdateAll();
  OnUpdateStatusOperation();
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  RecalcHelpBarLayout();
}

void CMainFrame::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // A maximised document window adds " - [its title]" to the frame's title; the title already
  // names the document first, so that addition is taken off again.
  if (event->type() == QEvent::WindowTitleChange) {
    const QString title = windowTitle();
    const qsizetype cut = title.lastIndexOf(QStringLiteral(" - ["));
    if (cut > 0 && title.endsWith(QLatin1Char(']'))) setWindowTitle(title.left(cut));
  }
}

// ---- close ----

void CMainFrame::SaveWindowPlacement() {
  WINDOWPLACEMENT placement;
  placement.length = sizeof(WINDOWPLACEMENT);
  const bool maximized = isMaximized();
  placement.flags = maximized ? 2 : 0;  // restore to maximised
  placement.showCmd = maximized ? 3 : (isMinimized() ? 2 : 1);
  placement.ptMinPosition = POINT{-1, -1};
  placement.ptMaxPosition = POINT{-1, -1};
  const QRect normal = normalGeometry();
  placement.rcNormalPosition =
      RECT{normal.left(), normal.top(), normal.right() + 1, normal.bottom() + 1};
  ::SaveWindowPlacement(Profile(), placement);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  usage::Log("Close");
  m_services.releaseClipboardDocument();
  SaveWindowPlacement();
  // Each document asks about its changes; a cancel keeps the program open.
  if (!m_services.saveAllModified()) {
    event->ignore();
    return;
  }
  event->accept();
}

void CMainFrame::OnDestroy() {
  if (m_destroyed) return;
  m_destroyed = true;
  if (m_idle) m_idle->stop();
  // No background save may still be writing a copy that the clean-up deletes.
  CAutoSaver::JoinAll();
  if (!m_ownsUserFiles) return;
  const QString folder = m_services.dataFolder();
  cleanup::RemoveRecoveryCopies(folder, &CAutoSaver::IsSessionCopy);
  cleanup::RemoveClipboardFile(folder);
}
