#include "app/frame/ChildFrame.h"

#include "app/frame/NetworkPane.h"
#include "views/network/PertFitView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/config/AppTexts.h"
#include "app/config/Profile.h"
#include "app/frame/BarRows.h"
#include "app/frame/CommandIds.h"
#include "app/frame/CommandRegistry.h"
#include "app/frame/ExportCommands.h"
#include "app/frame/GanttCommands.h"
#include "app/frame/MainFrame.h"
#include "app/frame/PaneSizes.h"
#include "app/frame/UsageLog.h"
#include "base/ShellServices.h"
#include "model/document/DocView.h"
#include "model/document/PertDoc.h"
#include "model/edit/PlanEdits.h"
#include "model/settings/PenTable.h"
#include "model/settings/PertProp.h"
#include "views/autosave/AutoSaver.h"
#include "views/gantt/BarView.h"
#include "views/gantt/IndexView.h"
#include "views/print/PrintCommands.h"

namespace {

CChildFrame::ViewFactories& Factories() {
  static CChildFrame::ViewFactories factories;
  return factories;
}

// The usage names of the diagram forms.
constexpr const char* kFormEvents[] = {"时标逻辑图",       "时标网络图",    "逻辑网络图",
                                       "Lumeth单双混合图", "单代号网络图",  "Lumeth单代号网络",
                                       "横道网络图",       "楼层形象进度图"};
constexpr const char* kCurveEvents[] = {"在网络图中不含资源曲线", "在网络图中含资源曲线",
                                        "在网络图中只画资源曲线"};

// The document windows' show command and the value last read from or written to the profile.
struct ShowCommand {
  int current = 3;
  int remembered = 3;
};
ShowCommand& ChildShowCommand() {
  static ShowCommand command;
  return command;
}

// A pane that stands in for a view not built into this program yet.
class PlaceholderView : public QLabel {
 public:
  PlaceholderView(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, QColor(150, 155, 165));
    setPalette(pal);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(0, 0);
  }
};

void ApplySizes(QSplitter* splitter, const std::vector<int>& sizes) {
  QList<int> list;
  for (size_t i = 0; i < sizes.size(); ++i) {
    splitter->widget(static_cast<int>(i))->setVisible(sizes[i] > 0);
    list.append(sizes[i]);
  }
  splitter->setSizes(list);
}

QSplitter* MakeSplitter(Qt::Orientation orientation, QWidget* parent, const QString& name) {
  auto* splitter = new QSplitter(orientation, parent);
  splitter->setObjectName(name);
  splitter->setChildrenCollapsible(true);
  splitter->setHandleWidth(5);
  return splitter;
}

}  // namespace

QString ShownWindowTitle(const QWidget& window) {
  const QString title = window.windowTitle();
  const QString mark = QStringLiteral("[*]");
  QString shown;
  qsizetype at = 0;
  while (at < title.size()) {
    const qsizetype next = title.indexOf(mark, at);
    if (next < 0) {
      shown += title.mid(at);
      break;
    }
    shown += title.mid(at, next - at);
    if (title.mid(next + mark.size(), mark.size()) == mark) {
      shown += mark;
      at = next + 2 * mark.size();
    } else {
      if (window.isWindowModified()) shown += QLatin1Char('*');
      at = next + mark.size();
    }
  }
  return shown;
}

int CChildFrame::ShowCmd() { return ChildShowCommand().current; }
void CChildFrame::SetShowCmd(int command) { ChildShowCommand().current = command; }

void CChildFrame::LoadShowCmd(const CProfile& profile) {
  ShowCommand& c = ChildShowCommand();
  c.current = profile.GetProfileInt(profilekeys::kSettings, profilekeys::kShowCmd, c.current);
  c.remembered = c.current;
}

void CChildFrame::SaveShowCmd(CProfile& profile) {
  ShowCommand& c = ChildShowCommand();
  if (c.current == c.remembered) return;
  profile.WriteProfileInt(profilekeys::kSettings, profilekeys::kShowCmd, c.current);
  c.remembered = c.current;
}

void CChildFrame::SetViewFactories(ViewFactories factories) { Factories() = std::move(factories); }

CChildFrame::CChildFrame(CPertDoc& doc, QWidget* parent) : QWidget(parent), m_doc(doc) {
  setObjectName(QStringLiteral("ChildFrame"));
  // The title names the plan and, as desktop programs do, marks it while it has changes that are
  // not saved.
  const auto title = [this] {
    QString name = m_doc.WindowTitle();
    name.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(name + QStringLiteral("[*]"));
  };
  title();
  setWindowModified(doc.IsModified());
  connect(&doc, &CDocument::titleChanged, this, title);
  connect(&doc, &CDocument::modifiedChanged, this, [this](bool modified) {
    setWindowModified(modified);
    emit modifiedMarkChanged(modified);
  });

  // Outer: the network column and the bar column; left: overview above the network; right: the
  // bar table beside the bar strip.
  m_outer = MakeSplitter(Qt::Horizontal, this, QStringLiteral("OuterSplitter"));
  m_left = MakeSplitter(Qt::Vertical, m_outer, QStringLiteral("LeftSplitter"));
  m_right = MakeSplitter(Qt::Horizontal, m_outer, QStringLiteral("RightSplitter"));
  m_outer->addWidget(m_left);
  m_outer->addWidget(m_right);
  const ViewFactories& f = Factories();
  QWidget* network = CreateNetworkView();
  // Without a factory of its own the overview is the network view's overview pane.
  auto* pertView = dynamic_cast<CPertView*>(network);
  QWidget* overview =
      !f.overview && pertView
          ? new CPertFitView(&m_doc, pertView, this)
          : CreateView(f.overview, apptext::kOverviewPlaceholder, QStringLiteral("OverviewView"));
  if (overview->objectName().isEmpty()) overview->setObjectName(QStringLiteral("OverviewView"));
  m_left->addWidget(overview);
  m_left->addWidget(network);
  m_right->addWidget(CreateRowView(f.index, apptext::kIndexPlaceholder, false));
  m_right->addWidget(CreateRowView(f.bar, apptext::kBarPlaceholder, true));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_outer);

  BuildHandlers();
  m_active = network;
  resize(1000, 700);
  // Every new document window starts with the whole-window network.
  OnViewLayout(cmd::kLayoutWhole);
  m_print = std::make_unique<printing::CPrintCommands>(doc, this);
  m_autosaver = new CAutoSaver(doc, this);
  m_autosaver->Start();
}

// A running background save is waited for before the window and its plan go.
CChildFrame::~CChildFrame() { m_autosaver->Close(); }

QWidget* CChildFrame::CreateNetworkView() {
  if (!Factories().network) {
    auto* view = new CNetworkPane(&m_doc, this);
    view->setObjectName(QStringLiteral("NetworkView"));
    return view;
  }
  return CreateView(Factories().network, apptext::kNetworkPlaceholder,
                    QStringLiteral("NetworkView"));
}

QWidget* CChildFrame::CreateRowView(const std::function<QWidget*(CPertDoc&, CChildFrame&)>& factory,
                                    const char* placeholder, bool bars) {
  const QString name = bars ? QStringLiteral("BarView") : QStringLiteral("IndexView");
  if (factory) return CreateView(factory, placeholder, name);
  // The row views keep their edits as undo steps in the network view's list.
  auto undo = [this]() -> IUndoSeam* {
    auto* view = dynamic_cast<CPertView*>(NetworkView());
    return view ? view->UndoSeam() : nullptr;
  };
  auto activate = [this](QWidget* view) {
    if (m_active != view && m_mode == kBarChart) SetActiveView(view);
  };
  if (bars) {
    auto* view = new CBarView(m_doc, undo, this);
    connect(view, &CBarView::activated, this, [view, activate] { activate(view); });
    return view;
  }
  auto* view = new CIndexView(m_doc, undo, this);
  connect(view, &CIndexView::activated, this, [view, activate] { activate(view); });
  return view;
}

QWidget* CChildFrame::CreateView(const std::function<QWidget*(CPertDoc&, CChildFrame&)>& factory,
                                 const char* placeholder, const QString& name) {
  QWidget* view = factory ? factory(m_doc, *this) : nullptr;
  if (!view) view = new PlaceholderView(QString::fromUtf8(placeholder), this);
  if (view->objectName().isEmpty()) view->setObjectName(name);
  return view;
}

QWidget* CChildFrame::OverviewView() const { return m_left->widget(0); }
QWidget* CChildFrame::NetworkView() const { return m_left->widget(1); }
QWidget* CChildFrame::IndexView() const { return m_right->widget(0); }
QWidget* CChildFrame::BarView() const { return m_right->widget(1); }

bool CChildFrame::RowViewActive() const {
  return m_mode == kBarChart && m_active && (m_active == IndexView() || m_active == BarView());
}

bool CChildFrame::IsPrinting() const {
  return Factories().printing ? Factories().printing(m_doc) : false;
}

void CChildFrame::SetActiveView(QWidget* view) {
  m_active = view;
  if (!view) return;
  if (view->isVisible()) view->setFocus();
  // A view shows the toolbars of its kind when it becomes active: the bar table and the bar strip
  // always show the bar-chart toolbar, the network view only in the bar network form.
  if (m_main && view != OverviewView())
    m_main->ShowModeToolbars(view == IndexView() || view == BarView() ||
                             FormOf(m_doc.pert_prop->pert_mode) == DiagramForm::kBar);
}

std::vector<CCommandTarget*> CChildFrame::RouteTargets() {
  std::vector<CCommandTarget*> route;
  if (auto* target = dynamic_cast<CCommandTarget*>(m_active)) route.push_back(target);
  route.push_back(&m_handlers);
  return route;
}

bool CChildFrame::SendCommand(int id) {
  for (CCommandTarget* target : RouteTargets())
    if (target->OnCommand(id)) return true;
  return false;
}

CommandState CChildFrame::QueryCommand(int id) {
  CommandState state;
  for (CCommandTarget* target : RouteTargets())
    if (target->OnUpdateCommand(id, state)) return state;
  return CommandState{};
}

bool CChildFrame::CanClose() { return m_doc.SaveModified(); }

void CChildFrame::closeEvent(QCloseEvent* event) {
  if (CanClose()) {
    m_autosaver->Close();
    event->accept();
  } else
    event->ignore();
}

void CChildFrame::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ApplyLayout();
}

void CChildFrame::SendToMainFrame(int id) {
  if (m_main) m_main->Commands().Execute(id);
}

// ---- handlers ----

void CChildFrame::BuildHandlers() {
  auto prop = [this]() -> CPertProp& { return *m_doc.pert_prop; };
  // Saving: Save keeps the plan's file and asks for one only when the plan has none yet; Save As
  // always asks.
  m_handlers.On(cmd::kFileSave, [this](int) { m_doc.DoFileSave(); });
  m_handlers.On(cmd::kFileSaveAs, [this](int) { OnFileSaveAs(); });
  // The settings file of the data folders and the defaults of every setting.
  m_handlers.On(cmd::kSaveSettings, [this](int) { m_doc.OnSaveSettings(); });
  m_handlers.On(cmd::kRestoreStoredSettings, [this](int) { m_doc.OnRestoreStoredSettings(); });
  m_handlers.On(cmd::kRestoreDefaultSettings, [this](int) { m_doc.OnRestoreDefaultSettings(); });
  // Printing: the file menu's print shows the diagram's preview first; the toolbar's print and
  // Ctrl+P print at once; the calendar print asks whether to preview first.
  // The work list and the bar strip print nothing: from them, printing and preview are off.
  const auto printable = [this](int) { return CommandState{!RowViewActive(), false}; };
  m_handlers.On(
      cmd::kFilePrint,
      [this](int) {
        if (!RowViewActive()) m_print->Print();
      },
      printable);
  m_handlers.On(
      cmd::kToolbarPrint,
      [this](int) {
        if (RowViewActive()) return;
        usage::Log(QByteArrayLiteral("打印"));
        m_print->Print();
      },
      printable);
  m_handlers.On(
      cmd::kFilePrintPreview,
      [this](int) {
        if (!RowViewActive()) m_print->OnFilePrintPreview();
      },
      printable);
  m_handlers.On(
      cmd::kFilePrintMenu,
      [this](int) {
        if (!RowViewActive()) m_print->PrintDiagramPreview();
      },
      printable);
  m_handlers.On(cmd::kCalendarPrint, [this](int) { m_print->OnPrintWithPreview(); });
  // The toolbar's and the settings menu's print setup: the page setup of the plan.
  for (const int id : {cmd::kPageSetup, cmd::kSettingsPageSetup})
    m_handlers.On(id, [this](int) { m_print->PageSetup(); });
  // File > Export: a save dialog, then the export of its kind.
  for (const int id : {cmd::kExportPicture, cmd::kExportPdf, cmd::kExportCsv, cmd::kExportText})
    m_handlers.On(id, [this](int command) { exportcmd::Run(m_doc, command); });
  m_handlers.On(cmd::kPrinterSetup, [this](int) { m_print->PrinterSetup(); });
  const auto update = [this](CommandState (CChildFrame::*member)(int) const) {
    return [this, member](int id) { return (this->*member)(id); };
  };
  m_handlers.OnRange(
      cmd::kLayoutWhole, cmd::kLayoutOverview, [this](int id) { OnViewLayout(id); },
      update(&CChildFrame::OnUpdateViewLayout));
  m_handlers.On(
      cmd::kLayoutBarChart, [this](int id) { OnViewLayout(id); },
      update(&CChildFrame::OnUpdateViewLayout));
  m_handlers.On(
      cmd::kShowSplitLines, [this](int) { OnShowPrintSplitLines(); },
      update(&CChildFrame::OnUpdateShowPrintSplitLines));
  m_handlers.OnRange(
      cmd::kDiagramForm0, cmd::kDiagramForm0 + 7, [this](int id) { OnDiagramForm(id); },
      update(&CChildFrame::OnUpdateDiagramForm));
  m_handlers.On(cmd::kDiagramFormCombo, [this](int) { OnDiagramFormCombo(); });
  m_handlers.On(
      cmd::kToggleTimeRuler, [this](int) { OnToggleTimeRuler(); },
      update(&CChildFrame::OnUpdateToggleTimeRuler));
  m_handlers.On(
      cmd::kToggleDrawMode, [this](int) { OnToggleDrawMode(); },
      update(&CChildFrame::OnUpdateToggleDrawMode));
  m_handlers.OnRange(
      cmd::kCurveMode0, cmd::kCurveMode0 + 2, [this](int id) { OnResourceCurveMode(id); },
      update(&CChildFrame::OnUpdateResourceCurveMode));
  m_handlers.On(
      cmd::kBarTableOneLine, [this](int) { OnBarTableOneLine(); },
      [prop](int) {
        const CPertProp& p = prop();
        return CommandState{FormOf(p.pert_mode) == DiagramForm::kBar || p.is_network_view == 0,
                            p.info_row != 0};
      });
  m_handlers.OnRange(
      cmd::kLanguage0, cmd::kLanguage0 + 3, [this](int id) { OnLanguage(id); },
      [prop](int id) {
        return CommandState{true, prop().language == id - cmd::kLanguage0};
      });
  // Undo and redo reach the network view's list from the work list and the bar strip too: their
  // edits are steps in that list.
  const auto network = [this] { return dynamic_cast<CCommandTarget*>(NetworkView()); };
  m_handlers.OnRange(
      cmd::kEditUndo, cmd::kEditRedo,
      [network](int id) {
        if (CCommandTarget* pane = network()) pane->OnCommand(id);
      },
      [network](int id) {
        CommandState state;
        if (CCommandTarget* pane = network()) pane->OnUpdateCommand(id, state);
        return state;
      });
  // Closing the plan: its window goes, after the plan asked about unsaved changes.
  m_handlers.On(cmd::kFileClose, [this](int) { CloseWindow(); });
  // Splitting the window: the overview above the network view.
  m_handlers.On(
      cmd::kWindowSplit, [this](int) { OnViewLayout(cmd::kLayoutOverview); },
      [this, prop](int) {
        return CommandState{!IsPrinting() && prop().is_network_view != 0, false};
      });
  BuildDocumentHandlers();
}

// The plan's own commands answer in every view of the window, the bar chart's too.
void CChildFrame::BuildDocumentHandlers() {
  m_handlers.On(cmd::kStretchHorizontally, [this](int) { m_doc.OnStretchHorizontally(); });
  m_handlers.On(cmd::kCompressHorizontally, [this](int) { m_doc.OnCompressHorizontally(); });
  for (const int id : cmd::kStretchVertically)
    m_handlers.On(id, [this](int) { m_doc.OnStretchVertically(); });
  for (const int id : cmd::kCompressVertically)
    m_handlers.On(id, [this](int) { m_doc.OnCompressVertically(); });
  m_handlers.On(
      cmd::kToggleForecast, [this](int) { m_doc.OnToggleForecast(); },
      [this](int) { return m_doc.OnUpdateToggleForecast(); });
  // The overdue card and the marks of plan differences are shown or hidden; the mark of each
  // item shows its setting.
  m_handlers.On(
      cmd::kShowOverdueHints,
      [this](int) { OnToggleDisplaySetting(m_doc.pert_prop->date_gap, "显示超期提示"); },
      [this](int) {
        return CommandState{true, m_doc.pert_prop->date_gap != 0};
      });
  m_handlers.On(
      cmd::kShowPlanDifferences,
      [this](int) { OnToggleDisplaySetting(m_doc.pert_prop->show_diff, "显示计划差异"); },
      [this](int) {
        return CommandState{true, m_doc.pert_prop->show_diff != 0};
      });
  // The Gantt table's commands; those that change the plan are undo steps in the network view's
  // list.
  ganttcmd::Register(
      m_handlers, m_doc,
      [this]() -> IUndoSeam* {
        auto* view = dynamic_cast<CPertView*>(NetworkView());
        return view ? view->UndoSeam() : nullptr;
      },
      [] { QApplication::beep(); });
  // Clearing the front lines is one undo step in the network view's list.
  m_handlers.On(cmd::kClearFrontLines, [this](int) {
    auto* view = dynamic_cast<CPertView*>(NetworkView());
    m_doc.OnClearFrontLines(view ? view->UndoSeam() : nullptr);
  });
}

void CChildFrame::CloseWindow() {
  if (auto* window = qobject_cast<QMdiSubWindow*>(parentWidget()))
    window->close();
  else
    close();
}

// ---- layouts ----

void CChildFrame::OnViewLayout(int id) {
  CPertProp& prop = *m_doc.pert_prop;
  prop.is_network_view = 1;
  const bool bar = FormOf(prop.pert_mode) == DiagramForm::kBar;
  if (bar) bars::RefreshBarRows(m_doc);
  auto enter = [this](int mode, const char* event) {
    if (m_mode != mode) usage::Log(event);
    m_mode = mode;
  };
  if (id == cmd::kLayoutWhole) {
    enter(kWholeNetwork, "整图编辑域");
    ApplyLayout();
    SetActiveView(NetworkView());
    if (m_main && !m_main->IsShownTo(m_main->EditToolbar()) && !bar)
      SendToMainFrame(cmd::kNetEditBar);
  } else if (id == cmd::kLayoutOverview) {
    enter(kWithOverview, "整图和局部图");
    ApplyLayout();
    // The overview, active for a moment, fits the whole network into itself.
    SetActiveView(OverviewView());
    SendCommand(cmd::kFitToWindow);
    SetActiveView(NetworkView());
  } else if (id == cmd::kLayoutBarChart) {
    enter(kBarChart, "横道图格式");
    prop.is_network_view = 0;
    ApplyLayout();
    SetActiveView(IndexView());
    if (m_main && !m_main->IsShownTo(m_main->BarToolbar())) SendToMainFrame(cmd::kBarToolbar);
  }
  if (prop.is_network_view == 0) bars::RefreshBarRows(m_doc);
}

void CChildFrame::ApplyLayout() {
  const int w = width();
  const int h = height();
  switch (m_mode) {
    case kWholeNetwork:
      ApplySizes(m_outer, paneSizes(w, {{w, w}, {0, w}}));
      ApplySizes(m_left, paneSizes(h, {{0, h}, {h, 0}}));
      break;
    case kWithOverview:
      ApplySizes(m_outer, paneSizes(w, {{w, 0}, {0, 0}}));
      ApplySizes(m_left, paneSizes(h, {{h / 3, 50}, {2 * h / 3, 0}}));
      break;
    case kBarChart:
      ApplySizes(m_outer, paneSizes(w, {{0, 0}, {w, 0}}));
      ApplySizes(m_right, paneSizes(w, {{w / 3, 0}, {w, 0}}));
      break;
    default:
      break;
  }
}

// Save As reports itself after the file dialog and the save, with the plan's summary and the
// format written.
void CChildFrame::OnFileSaveAs() {
  m_doc.DoSave(QString());
  LogUsageEvent(QByteArrayLiteral("另存为"), m_doc.BuildUsageSummary("ndx"));
}

// The three layouts are off while the plan prints; the mark is on the layout shown.
CommandState CChildFrame::OnUpdateViewLayout(int id) const {
  const int mode = id == cmd::kLayoutWhole      ? kWholeNetwork
                   : id == cmd::kLayoutOverview ? kWithOverview
                                                : kBarChart;
  return CommandState{!IsPrinting(), m_mode == mode};
}

void CChildFrame::OnShowPrintSplitLines() {
  usage::Log("显示打印分割线");
  CPertProp& prop = *m_doc.pert_prop;
  prop.is_show_splitline = prop.is_show_splitline ? 0 : 1;
  m_doc.SetModifiedAndUpdate();
}

CommandState CChildFrame::OnUpdateShowPrintSplitLines(int) const {
  const CPertProp& prop = *m_doc.pert_prop;
  return CommandState{!IsPrinting() && prop.is_network_view != 0, prop.is_show_splitline != 0};
}

// ---- diagram forms and display switches ----

void CChildFrame::ShowBarOrEditToolbar(DiagramForm form) {
  if (!m_main) return;
  if (form != DiagramForm::kBar && m_doc.pert_prop->is_network_view == 1) {
    if (!m_main->IsShownTo(m_main->EditToolbar())) SendToMainFrame(cmd::kNetEditBar);
  } else if (!m_main->IsShownTo(m_main->BarToolbar())) {
    SendToMainFrame(cmd::kBarToolbar);
  }
}

void CChildFrame::OnDiagramForm(int id) {
  // The command's place in the range is the form's stored number.
  const int chosen = id - cmd::kDiagramForm0;
  if (chosen < 0 || chosen > ToInt(DiagramForm::kFloorProgress)) return;
  const DiagramForm form = FormOf(chosen);
  CPertProp& prop = *m_doc.pert_prop;
  const DiagramForm old = FormOf(prop.pert_mode);
  // The floor chart shows its floors by the plan's work types and needs at least two of them:
  // without them the form is refused before anything changes, and the list shows the old form.
  if (form == DiagramForm::kFloorProgress && m_doc.task_types.size() < 3) {
    if (m_main && m_main->FormCombo() && m_main->FormCombo()->currentIndex() != ToInt(old)) {
      const QSignalBlocker quiet(m_main->FormCombo());
      m_main->FormCombo()->setCurrentIndex(ToInt(old));
    }
    AfxMessageBox(QString::fromUtf8(apptext::kFloorChartNeedsWorkTypes));
    return;
  }
  // Annotations are placed by time only in the time-scaled forms: leaving another form, none
  // stays selected.
  if (!m_doc.IsTimeScaledMode())
    if (auto* view = dynamic_cast<CPertView*>(NetworkView())) view->tracker().RemoveAll();
  if (form != old) usage::Log(kFormEvents[chosen]);
  prop.pert_mode = chosen;
  // A form is a form of the diagram: chosen while the bar table and strip are shown, it brings
  // the whole network back, and with it the network's toolbar.
  if (m_mode == kBarChart) OnViewLayout(cmd::kLayoutWhole);
  if (m_main && m_main->FormCombo() && m_main->FormCombo()->currentIndex() != chosen)
    m_main->FormCombo()->setCurrentIndex(chosen);
  if (m_active) m_active->setFocus();
  if (form == old) {
    ShowBarOrEditToolbar(form);
    return;
  }
  planedit::FollowForm(m_doc, old);
  if (form != DiagramForm::kBar && prop.is_network_view == 1) {
    ShowBarOrEditToolbar(form);
  } else {
    bars::RefreshBarRows(m_doc);
    ShowBarOrEditToolbar(form);
  }
  m_doc.SetModifiedAndUpdate();
}

// The forms are off while the bar-chart format is shown; the mark is on the plan's form.
CommandState CChildFrame::OnUpdateDiagramForm(int id) const {
  const CPertProp& prop = *m_doc.pert_prop;
  return CommandState{prop.is_network_view != 0, prop.pert_mode == id - cmd::kDiagramForm0};
}

void CChildFrame::OnDiagramFormCombo() {
  if (!m_main || !m_main->FormCombo()) return;
  const int index = m_main->FormCombo()->currentIndex();
  if (index >= 0) OnDiagramForm(cmd::kDiagramForm0 + index);
}

void CChildFrame::OnToggleTimeRuler() {
  CPertProp& prop = *m_doc.pert_prop;
  prop.is_show_script = prop.is_show_script ? 0 : 1;
  if (prop.is_show_script != prop.last_show_script) {
    usage::Log("网格开关");
    prop.last_show_script = prop.is_show_script;
  }
  if (prop.is_show_src < 0 || prop.is_show_src > 2) prop.is_show_src = 0;
  SendCommand(cmd::kCurveMode0 + prop.is_show_src);
  m_doc.SetModifiedAndUpdate();
}

// The floor chart has no time ruler to switch.
CommandState CChildFrame::OnUpdateToggleTimeRuler(int) const {
  const CPertProp& prop = *m_doc.pert_prop;
  return CommandState{
      prop.is_network_view != 0 && FormOf(prop.pert_mode) != DiagramForm::kFloorProgress,
      prop.ShowsScriptBox()};
}

void CChildFrame::OnToggleDrawMode() { planedit::ToggleDrawMode(m_doc); }

CommandState CChildFrame::OnUpdateToggleDrawMode(int) const {
  const CPertProp& prop = *m_doc.pert_prop;
  return CommandState{prop.is_network_view != 0, prop.graph_draw != 0};
}

void CChildFrame::OnToggleDisplaySetting(int& setting, const char* action) {
  usage::Log(action);
  setting = setting != 0 ? 0 : 1;
  m_doc.SetModifiedAndUpdate();
}

void CChildFrame::OnBarTableOneLine() {
  usage::Log("横道单行");
  CPertProp& prop = *m_doc.pert_prop;
  prop.info_row = prop.info_row != 0 ? 0 : 1;
  // The rows take the height of their layout: a line of the works' font, or three lines.
  const LOGFONTW* font = prop.ConfiguredFont(prop.info_row != 0 ? 1 : 6);
  AdjustTableWidth(prop, font ? font->lfHeight : -20);
  m_doc.SetModifiedAndUpdate();
}

void CChildFrame::OnLanguage(int id) {
  const int language = id - cmd::kLanguage0;
  if (language < 0 || language > 3) return;
  CPertProp& prop = *m_doc.pert_prop;
  if (prop.language == language) return;
  usage::Log("语言");
  prop.language = language;
  m_doc.SetModifiedAndUpdate();
}

void CChildFrame::OnResourceCurveMode(int id) {
  const int mode = id - cmd::kCurveMode0;
  if (mode < 0 || mode > 2) return;
  CPertProp& prop = *m_doc.pert_prop;
  if (prop.is_show_src != mode) usage::Log(kCurveEvents[mode]);
  // Curves only: no work stays selected in a picture that shows none.
  if (mode == 2)
    if (IDocView* view = m_doc.GetPertView()) view->ClearSelection();
  prop.is_show_src = mode;
  m_doc.SetModifiedAndUpdate();
}

// The curves are offered in the bar form, and in the time-scaled network forms while the ruler
// frame they hang under is shown; the mark is on the mode in use.
CommandState CChildFrame::OnUpdateResourceCurveMode(int id) const {
  const CPertProp& p = *m_doc.pert_prop;
  const DiagramForm form = FormOf(p.pert_mode);
  const bool enabled =
      form == DiagramForm::kBar || (IsTimeScaled(form) && p.ShowsScriptBox() && p.is_network_view);
  return CommandState{enabled, p.is_show_src == id - cmd::kCurveMode0};
}
