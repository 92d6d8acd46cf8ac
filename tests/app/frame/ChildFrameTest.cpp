#include "app/frame/ChildFrame.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QSplitter>
#include <QStatusBar>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "FrameTestSupport.h"
#include "app/config/AppTexts.h"
#include "app/config/Profile.h"
#include "app/frame/CommandIds.h"
#include "app/frame/CommandRegistry.h"
#include "app/frame/UsageLog.h"
#include "automation/PdfDraw.h"
#include "base/Folders.h"
#include "base/ShellServices.h"
#include "base/WinTypes.h"
#include "common/ModalSupport.h"
#include "common/PlanBuilder.h"
#include "common/TestSupport.h"
#include "model/document/PertDoc.h"
#include "model/elements/FrontLineRecord.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertGroupShow.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertJobType.h"
#include "model/elements/PertScript.h"
#include "model/formats/FormatTable.h"
#include "model/gantt/GanttState.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"
#include "views/autosave/AutoSaver.h"
#include "views/gantt/BarView.h"
#include "views/gantt/EditBox.h"
#include "views/gantt/IndexView.h"
#include "views/network/PertView.h"
#include "views/print/PageSetup.h"
#include "views/print/PrintPreviewDialog.h"

namespace {

class ChildFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(doc.OnNewDocument());
    usage::SetWatcher([this](const QByteArray& a) { events.push_back(a); });
  }
  void TearDown() override {
    usage::SetWatcher(nullptr);
    CChildFrame::SetViewFactories({});
  }

  // A stand-alone window of the size the layouts are checked at.
  std::unique_ptr<CChildFrame> Window() {
    auto child = std::make_unique<CChildFrame>(doc);
    child->resize(900, 600);
    child->show();
    return child;
  }

  static QList<int> Shown(QSplitter* s) {
    QList<int> sizes = s->sizes();
    for (int i = 0; i < sizes.size(); ++i)
      if (!s->widget(i)->isVisibleTo(s)) sizes[i] = 0;
    return sizes;
  }

  CPertDoc doc;
  std::vector<QByteArray> events;
};

TEST_F(ChildFrameTest, NewWindowStartsWithTheWholeNetwork) {
  auto child = Window();
  EXPECT_EQ(child->Mode(), 0);
  EXPECT_FALSE(child->OverviewView()->isVisibleTo(child.get()));
  EXPECT_FALSE(child->RightSplitter()->isVisibleTo(child.get()));
  EXPECT_TRUE(child->NetworkView()->isVisibleTo(child.get()));
  EXPECT_EQ(child->ActiveView(), child->NetworkView());
  EXPECT_EQ(Shown(child->OuterSplitter()).at(1), 0);
  EXPECT_EQ(doc.pert_prop->is_network_view, 1);
}

TEST_F(ChildFrameTest, TheWindowSavesInTheBackgroundAndRoutesThePrintCommands) {
  doc.pert_prop->time_save = 30000;
  auto child = Window();
  EXPECT_TRUE(child->AutoSaver().IsTimerActive());
  EXPECT_EQ(child->AutoSaver().IntervalMs(), 60000);
  for (const int id : {cmd::kFilePrint, cmd::kFilePrintPreview, cmd::kFilePrintMenu,
                       cmd::kToolbarPrint, cmd::kPageSetup, cmd::kPrinterSetup})
    EXPECT_TRUE(child->QueryCommand(id).enabled) << id;
  child->close();
  EXPECT_FALSE(child->AutoSaver().IsTimerActive());
}

TEST_F(ChildFrameTest, SettingsFileCommandsAreEnabledAndReachTheDocument) {
  testsupport::ScriptedPrompt prompt;
  auto child = Window();
  for (const int id :
       {cmd::kSaveSettings, cmd::kRestoreStoredSettings, cmd::kRestoreDefaultSettings})
    EXPECT_TRUE(child->QueryCommand(id).enabled) << id;
  doc.pert_prop->dict_dirs[CPertProp::kPictureDir] = QStringLiteral("/pictures/");
  ASSERT_TRUE(child->SendCommand(cmd::kSaveSettings));
  doc.pert_prop->dict_dirs[CPertProp::kPictureDir] = QStringLiteral("/other/");
  ASSERT_TRUE(child->SendCommand(cmd::kRestoreStoredSettings));
  EXPECT_EQ(doc.pert_prop->dict_dirs[CPertProp::kPictureDir], QStringLiteral("/pictures/"));
  ASSERT_TRUE(child->SendCommand(cmd::kRestoreDefaultSettings));
  EXPECT_EQ(doc.pert_prop->dict_dirs[CPertProp::kPictureDir],
            GetModuleFolder() + QStringLiteral("Pic/"));
  QFile::remove(GetAppDataFolder() + QStringLiteral("Orvalis.sys"));
  EXPECT_TRUE(prompt.texts.isEmpty());
}

TEST_F(ChildFrameTest, ExportMenuWritesEachKindAfterItsSaveDialog) {
  testsupport::ScriptedPrompt prompt;
  pdfdraw::SetLibraryPathOverride(NODRIX_PDFDRAW_LIBRARY);
  testsupport::PlanBuilder(doc).Add(1, 2, testsupport::kDay)->name = QStringLiteral("桩基");
  QTemporaryDir dir;
  auto child = Window();
  // The project-exchange file has no export.
  EXPECT_FALSE(child->QueryCommand(cmd::kExportProjectXml).enabled);
  const struct {
    int id;
    const char* name;
    QByteArray start;
    const char* pattern;
  } kinds[] = {{cmd::kExportPicture, "plan.png", QByteArray("\x89PNG"), "*.png"},
               {cmd::kExportPdf, "plan.pdf", QByteArray("%PDF"), "*.pdf"},
               {cmd::kExportCsv, "plan.csv", QByteArray("\xEF\xBB\xBF"), "*.csv"},
               {cmd::kExportText, "plan.txt", QByteArray("\xFF\xFE"), "*.txt"}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.name);
    const QString path = dir.filePath(QString::fromUtf8(k.name));
    ASSERT_TRUE(child->QueryCommand(k.id).enabled);
    // Cancelling the dialog writes nothing.
    child->SendCommand(k.id);
    EXPECT_FALSE(QFileInfo::exists(path));
    prompt.file_names = {path};
    child->SendCommand(k.id);
    EXPECT_TRUE(testsupport::ReadFileBytes(path).startsWith(k.start));
    ASSERT_FALSE(prompt.file_dialogs.isEmpty());
    EXPECT_TRUE(prompt.file_dialogs.back().contains(QString::fromUtf8(k.pattern)));
  }
  EXPECT_TRUE(prompt.texts.isEmpty());
  pdfdraw::SetLibraryPathOverride(std::string());
}

TEST_F(ChildFrameTest, SaveAsksForAFileOnceAndSaveAsAlways) {
  testsupport::ScriptedPrompt prompt;
  testsupport::PlanBuilder(doc).Add(1, 2, testsupport::kDay);
  doc.SetModifiedAndUpdate();
  QTemporaryDir dir;
  const QString first = dir.filePath(QStringLiteral("first.ndx"));
  const QString second = dir.filePath(QStringLiteral("second.ndx"));
  prompt.save_names = {first};
  auto child = Window();
  ASSERT_TRUE(child->QueryCommand(cmd::kFileSave).enabled);
  ASSERT_TRUE(child->SendCommand(cmd::kFileSave));
  EXPECT_TRUE(QFileInfo::exists(first));
  EXPECT_EQ(doc.GetPathName(), first);
  EXPECT_FALSE(doc.IsModified());
  doc.SetModifiedFlag(true);
  ASSERT_TRUE(child->SendCommand(cmd::kFileSave));  // no name left to answer: none asked
  EXPECT_FALSE(doc.IsModified());
  prompt.save_names = {second};
  ASSERT_TRUE(child->SendCommand(cmd::kFileSaveAs));
  EXPECT_EQ(doc.GetPathName(), second);
  CPertDoc back;
  ASSERT_TRUE(formats::ReadPlanFile(back, second));
  EXPECT_EQ(back.tasks.size(), doc.tasks.size());
}

// What the usage hook was given: each action with its options text.
class PrintUsageRecorder : public IUsageListener {
 public:
  PrintUsageRecorder() { ShellServices::SetUsageListener(this); }
  ~PrintUsageRecorder() override { ShellServices::SetUsageListener(nullptr); }
  void OnUsageEvent(const QByteArray& action, const QByteArray& options) override {
    events.emplace_back(action, options);
  }
  // The options of the last event of the action; empty when there was none.
  QByteArray Last(const char* action) const {
    for (auto e = events.rbegin(); e != events.rend(); ++e)
      if (e->first == action) return e->second;
    return {};
  }
  std::vector<std::pair<QByteArray, QByteArray>> events;
};

// Save, Save As and print each report the plan's summary; Save As adds the format it wrote.
TEST_F(ChildFrameTest, SaveSaveAsAndPrintReportThePlansSummary) {
  testsupport::ScriptedPrompt prompt;
  PrintUsageRecorder usage;
  testsupport::PlanBuilder(doc).Add(1, 2, testsupport::kDay);
  QTemporaryDir dir;
  prompt.save_names = {dir.filePath(QStringLiteral("a.ndx")),
                       dir.filePath(QStringLiteral("b.ndx"))};
  auto child = Window();
  ASSERT_TRUE(child->SendCommand(cmd::kFileSave));
  ASSERT_TRUE(child->SendCommand(cmd::kFileSaveAs));
  testsupport::OnModal([](QWidget* printDialog) { printDialog->close(); });
  ASSERT_TRUE(child->SendCommand(cmd::kFilePrint));
  for (const char* action : {"保存", "另存为", "打印"}) {
    SCOPED_TRACE(action);
    const QByteArray options = usage.Last(action);
    QJsonParseError error;
    const QJsonDocument summary = QJsonDocument::fromJson(options, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << options.toStdString();
    EXPECT_TRUE(summary.object().contains(QStringLiteral("纸张大小")));
    EXPECT_TRUE(summary.object().contains(QStringLiteral("是否项目")));
  }
  EXPECT_TRUE(usage.Last("另存为").endsWith(QByteArray(",\"格式\":\"ndx\"}")));
  EXPECT_FALSE(usage.Last("保存").contains("\"格式\""));
}

TEST_F(ChildFrameTest, LayoutModesShareTheWindowAsTheyShould) {
  auto child = Window();
  const int handle = child->LeftSplitter()->handleWidth();
  ASSERT_TRUE(child->SendCommand(cmd::kLayoutOverview));
  EXPECT_EQ(child->Mode(), 1);
  const QList<int> rows = Shown(child->LeftSplitter());
  EXPECT_NEAR(rows.at(0), 200, handle);
  EXPECT_NEAR(rows.at(1), 400, handle);
  EXPECT_EQ(child->ActiveView(), child->NetworkView());

  ASSERT_TRUE(child->SendCommand(cmd::kLayoutBarChart));
  EXPECT_EQ(child->Mode(), 2);
  EXPECT_FALSE(child->LeftSplitter()->isVisibleTo(child.get()));
  const QList<int> columns = Shown(child->RightSplitter());
  EXPECT_NEAR(columns.at(0), 300, handle);
  EXPECT_NEAR(columns.at(1), 600, handle);
  EXPECT_EQ(child->ActiveView(), child->IndexView());
  EXPECT_EQ(doc.pert_prop->is_network_view, 0);

  ASSERT_TRUE(child->SendCommand(cmd::kLayoutWhole));
  EXPECT_EQ(Shown(child->OuterSplitter()), (QList<int>{900, 0}));
  EXPECT_EQ(events, (std::vector<QByteArray>{"整图和局部图", "横道图格式", "整图编辑域"}));
}

TEST_F(ChildFrameTest, RepeatingTheLayoutLogsNothingButLaysOutAgain) {
  auto child = Window();
  ASSERT_TRUE(child->SendCommand(cmd::kLayoutOverview));
  child->LeftSplitter()->setSizes({50, 550});
  events.clear();
  ASSERT_TRUE(child->SendCommand(cmd::kLayoutOverview));
  EXPECT_TRUE(events.empty());
  EXPECT_NEAR(Shown(child->LeftSplitter()).at(0), 200, child->LeftSplitter()->handleWidth());
}

TEST_F(ChildFrameTest, BarChartFormatRebuildsTheBarRows) {
  testsupport::PlanBuilder plan(doc);
  CPertJob* a = plan.Add(1, 2, 2 * testsupport::kDay);
  CPertJob* b = plan.Add(2, 3, 3 * testsupport::kDay);
  a->gantt_order = 2;
  b->gantt_order = 1;
  auto child = Window();
  EXPECT_TRUE(doc.Gantt().bar_rows.empty());
  ASSERT_TRUE(child->SendCommand(cmd::kLayoutBarChart));
  EXPECT_EQ(doc.Gantt().bar_rows, (std::vector<int>{2, 1}));
  EXPECT_EQ(doc.Gantt().current_work, b);
  EXPECT_EQ(doc.Gantt().row_offset, 0);
  EXPECT_EQ(doc.Gantt().first_row, 1);
  EXPECT_EQ(doc.Gantt().page, 1);
}

TEST_F(ChildFrameTest, BarChartFormatShowsTheWorkListAndTheStripWhichDoNotPrint) {
  testsupport::PlanBuilder(doc).Add(1, 2, 2 * testsupport::kDay);
  auto child = Window();
  EXPECT_NE(dynamic_cast<CIndexView*>(child->IndexView()), nullptr);
  EXPECT_NE(dynamic_cast<CBarView*>(child->BarView()), nullptr);
  ASSERT_TRUE(child->SendCommand(cmd::kLayoutBarChart));
  for (QWidget* view : {child->IndexView(), child->BarView()}) {
    child->SetActiveView(view);
    for (const int id :
         {cmd::kFilePrint, cmd::kFilePrintPreview, cmd::kFilePrintMenu, cmd::kToolbarPrint})
      EXPECT_FALSE(child->QueryCommand(id).enabled) << id;
  }
  // An edit in the work list is undone from the bar-chart format.
  auto* list = dynamic_cast<CIndexView*>(child->IndexView());
  ASSERT_NE(list, nullptr);
  child->SetActiveView(list);
  EXPECT_FALSE(child->QueryCommand(cmd::kEditUndo).enabled);
  list->Editor()->setText(QStringLiteral("7"));
  list->OnGridKey(CEditBox::kEnter);
  EXPECT_EQ(doc.tasks[1]->duration, 7 * testsupport::kDay);
  ASSERT_TRUE(child->QueryCommand(cmd::kEditUndo).enabled);
  ASSERT_TRUE(child->SendCommand(cmd::kEditUndo));
  EXPECT_EQ(doc.tasks[1]->duration, 2 * testsupport::kDay);
  ASSERT_TRUE(child->SendCommand(cmd::kLayoutWhole));
  EXPECT_TRUE(child->QueryCommand(cmd::kFilePrint).enabled);
}

TEST_F(ChildFrameTest, PrintingDisablesTheLayoutAndSplitLineCommands) {
  bool printing = false;
  CChildFrame::ViewFactories factories;
  factories.printing = [&printing](const CPertDoc&) { return printing; };
  CChildFrame::SetViewFactories(factories);
  auto child = Window();
  for (const int id :
       {cmd::kLayoutWhole, cmd::kLayoutOverview, cmd::kLayoutBarChart, cmd::kShowSplitLines})
    EXPECT_TRUE(child->QueryCommand(id).enabled) << id;
  EXPECT_TRUE(child->QueryCommand(cmd::kLayoutWhole).checked);
  printing = true;
  for (const int id :
       {cmd::kLayoutWhole, cmd::kLayoutOverview, cmd::kLayoutBarChart, cmd::kShowSplitLines})
    EXPECT_FALSE(child->QueryCommand(id).enabled) << id;
}

TEST_F(ChildFrameTest, SplitLinesToggleAndMarkTheDocument) {
  auto child = Window();
  ASSERT_TRUE(child->SendCommand(cmd::kShowSplitLines));
  EXPECT_EQ(doc.pert_prop->is_show_splitline, 1);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_TRUE(child->QueryCommand(cmd::kShowSplitLines).checked);
  EXPECT_EQ(events, std::vector<QByteArray>{"显示打印分割线"});
}

// The Gantt table's layout and the diagrams' language are settings the menu reaches: the layout
// switch flips between one line a row and three stacked lines, each with its row height, and
// the language items choose one of the four languages.
TEST_F(ChildFrameTest, BarTableLayoutAndLanguageComeFromTheMenu) {
  auto child = Window();
  CPertProp& prop = *doc.pert_prop;
  prop.pert_mode = 6;
  ASSERT_EQ(prop.info_row, 1);
  EXPECT_TRUE(child->QueryCommand(cmd::kBarTableOneLine).enabled);
  EXPECT_TRUE(child->QueryCommand(cmd::kBarTableOneLine).checked);
  ASSERT_TRUE(child->SendCommand(cmd::kBarTableOneLine));
  EXPECT_EQ(prop.info_row, 0);
  EXPECT_EQ(prop.work_height, 60);  // three lines a row
  EXPECT_FALSE(child->QueryCommand(cmd::kBarTableOneLine).checked);
  ASSERT_TRUE(child->SendCommand(cmd::kBarTableOneLine));
  EXPECT_EQ(prop.info_row, 1);
  EXPECT_EQ(prop.work_height, std::max(20, -prop.work_logfont.lfHeight));
  EXPECT_TRUE(doc.IsModified());
  for (int language = 0; language < 4; ++language) {
    ASSERT_TRUE(child->SendCommand(cmd::kLanguage0 + language));
    EXPECT_EQ(prop.language, language);
    for (int other = 0; other < 4; ++other)
      EXPECT_EQ(child->QueryCommand(cmd::kLanguage0 + other).checked, other == language);
  }
  EXPECT_EQ(events, (std::vector<QByteArray>{"横道单行", "横道单行", "语言", "语言", "语言"}));
  prop.pert_mode = 1;
  EXPECT_FALSE(child->QueryCommand(cmd::kBarTableOneLine).enabled);
}

TEST_F(ChildFrameTest, NetworkPaneComesFromTheFactory) {
  QWidget* made = nullptr;
  CChildFrame::ViewFactories factories;
  factories.network = [&made](CPertDoc&, CChildFrame& frame) {
    made = new QWidget(&frame);
    return made;
  };
  CChildFrame::SetViewFactories(factories);
  auto child = Window();
  EXPECT_EQ(child->NetworkView(), made);
  EXPECT_EQ(child->LeftSplitter()->widget(1), made);
}

// ---- in the main frame ----

class ChildInFrameTest : public ChildFrameTest {
 protected:
  // The plan as it stands, scheduled and laid out, in a window of a new main frame; the
  // window's network view.
  CPertView* ShowInFrame() {
    doc.ComputeSchedule();
    doc.Relayout();
    shown_frame = harness.MakeFrame();
    auto* child = new CChildFrame(doc);
    shown_frame->AddDocumentWindow(child);
    return dynamic_cast<CPertView*>(child->NetworkView());
  }

  testsupport::FrameHarness harness;
  std::unique_ptr<CMainFrame> shown_frame;
};

TEST_F(ChildInFrameTest, WholeNetworkShowsTheEditToolbarAndBarFormatTheBarToolbar) {
  auto frame = harness.MakeFrame();
  auto* child = new CChildFrame(doc);
  frame->AddDocumentWindow(child);
  EXPECT_EQ(frame->ActiveChild(), child);
  // The frame was made before the window joined the main frame; a layout command brings the
  // edit toolbar.
  ASSERT_TRUE(frame->Commands().Execute(cmd::kLayoutWhole));
  EXPECT_TRUE(frame->IsShownTo(frame->EditToolbar()));
  EXPECT_FALSE(frame->IsShownTo(frame->BarToolbar()));
  ASSERT_TRUE(frame->Commands().Execute(cmd::kLayoutBarChart));
  EXPECT_TRUE(frame->IsShownTo(frame->BarToolbar()));
  EXPECT_FALSE(frame->IsShownTo(frame->EditToolbar()));
  frame->UpdateCommandUi();
  EXPECT_TRUE(frame->Commands().Find(cmd::kLayoutBarChart)->isChecked());
  EXPECT_FALSE(frame->Commands().Find(cmd::kLayoutWhole)->isChecked());
  // The bar-chart format disables the diagram forms.
  EXPECT_FALSE(frame->Commands().Find(cmd::kDiagramForm0)->isEnabled());
}

// Window > cascade: a single window fills the document area; several stand one step apart, all
// inside the area, at two thirds of it at least, the active one on top and furthest down.
TEST_F(ChildInFrameTest, CascadeGivesEveryWindowAUsefulSize) {
  CPertDoc second;
  CPertDoc third;
  ASSERT_TRUE(second.OnNewDocument());
  ASSERT_TRUE(third.OnNewDocument());
  auto frame = harness.MakeFrame();
  frame->resize(1200, 900);
  frame->show();
  frame->AddDocumentWindow(new CChildFrame(doc));
  ASSERT_TRUE(frame->Commands().Execute(cmd::kWindowCascade));
  QMdiArea* mdi = frame->MdiArea();
  const QRect area(QPoint(0, 0), mdi->viewport()->size());
  ASSERT_GT(area.width(), 600);
  QMdiSubWindow* only = mdi->subWindowList().front();
  EXPECT_FALSE(only->isMaximized());
  EXPECT_EQ(only->geometry(), area);

  frame->AddDocumentWindow(new CChildFrame(second));
  frame->AddDocumentWindow(new CChildFrame(third));
  QMdiSubWindow* active = mdi->activeSubWindow();
  ASSERT_TRUE(frame->Commands().Execute(cmd::kWindowCascade));
  const QList<QMdiSubWindow*> stack = mdi->subWindowList(QMdiArea::StackingOrder);
  ASSERT_EQ(stack.size(), 3);
  for (int i = 0; i < stack.size(); ++i) {
    SCOPED_TRACE(i);
    const QRect r = stack[i]->geometry();
    EXPECT_FALSE(stack[i]->isMaximized());
    EXPECT_TRUE(area.contains(r));
    EXPECT_GE(r.width() * 3, area.width() * 2);
    EXPECT_GE(r.height() * 3, area.height() * 2);
    if (i > 0) {
      EXPECT_GT(r.left(), stack[i - 1]->geometry().left());
      EXPECT_GT(r.top(), stack[i - 1]->geometry().top());
    }
  }
  EXPECT_EQ(stack.back(), active);
  EXPECT_EQ(mdi->activeSubWindow(), active);
}

TEST_F(ChildInFrameTest, DiagramFormsFollowTheComboAndTheMenu) {
  auto frame = harness.MakeFrame();
  frame->AddDocumentWindow(new CChildFrame(doc));
  ASSERT_TRUE(frame->Commands().Execute(cmd::kDiagramForm0 + 2));
  EXPECT_EQ(doc.pert_prop->pert_mode, 2);
  EXPECT_EQ(frame->FormCombo()->currentIndex(), 2);
  EXPECT_NE(std::find(events.begin(), events.end(), QByteArray("逻辑网络图")), events.end());
  frame->FormCombo()->setCurrentIndex(6);
  ASSERT_TRUE(frame->Commands().Execute(cmd::kDiagramFormCombo));
  EXPECT_EQ(doc.pert_prop->pert_mode, 6);
  EXPECT_TRUE(frame->IsShownTo(frame->BarToolbar()));
  // Choosing the current form again reports nothing.
  events.clear();
  ASSERT_TRUE(frame->Commands().Execute(cmd::kDiagramForm0 + 6));
  EXPECT_TRUE(events.empty());
  frame->UpdateCommandUi();
  EXPECT_TRUE(frame->Commands().Find(cmd::kDiagramForm0 + 6)->isChecked());
}

// The pixels of the view's picture that differ from its top-left (background) pixel.
int DiagramInkPixels(QWidget* view) {
  const QImage image = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRgb background = image.pixel(0, 0);
  int ink = 0;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    ink += static_cast<int>(std::count_if(line, line + image.width(),
                                          [background](QRgb p) { return p != background; }));
  }
  return ink;
}

// Two work types (region dividers) beside the placeholder entry: enough for the floor chart.
void AddFloorWorkTypes(CPertDoc& plan) {
  for (int row = 1; row <= 2; ++row) {
    auto* divider = new CPertJobType(&plan);
    divider->name = QStringLiteral("F%1").arg(row);
    divider->pert_row = row;
    plan.task_types.push_back(std::unique_ptr<CPertJobType>(divider));
  }
}

// Choosing a form after the bar form or from the bar-chart layout shows the network with the
// form drawn, its toolbar in place and the form in the list; the floor chart's plan has two
// work types.
TEST_F(ChildInFrameTest, AFormChosenAfterTheBarFormOrLayoutIsDrawnWithItsToolbar) {
  static constexpr struct {
    const char* name;
    int before;  // the command run first: the bar form or the bar-chart layout
    int form;
    bool throughCombo;
  } kCases[] = {
      {"floor chart after the bar form", cmd::kDiagramForm0 + 6, 7, false},
      {"floor chart from the bar layout", cmd::kLayoutBarChart, 7, true},
      {"network from the bar layout", cmd::kLayoutBarChart, 1, true},
      {"bar form from the bar layout", cmd::kLayoutBarChart, 6, true},
  };
  auto frame = harness.MakeFrame();
  frame->resize(800, 560);
  frame->show();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CPertDoc plan;
    ASSERT_TRUE(plan.OnNewDocument());
    if (c.form == 7) AddFloorWorkTypes(plan);
    testsupport::PlanBuilder(plan).Add(1, 2, 3 * testsupport::kDay);
    plan.ComputeSchedule();
    plan.Relayout();
    auto* child = new CChildFrame(plan);
    QMdiSubWindow* window = frame->AddDocumentWindow(child);
    QApplication::processEvents();
    ASSERT_TRUE(frame->Commands().Execute(c.before));
    if (c.throughCombo) {
      frame->FormCombo()->setCurrentIndex(c.form);
      ASSERT_TRUE(frame->Commands().Execute(cmd::kDiagramFormCombo));
    } else {
      ASSERT_TRUE(frame->Commands().Execute(cmd::kDiagramForm0 + c.form));
    }
    QApplication::processEvents();
    EXPECT_EQ(plan.pert_prop->pert_mode, c.form);
    EXPECT_EQ(frame->FormCombo()->currentIndex(), c.form);
    EXPECT_EQ(child->Mode(), CChildFrame::kWholeNetwork);
    EXPECT_EQ(plan.pert_prop->is_network_view, 1);
    ASSERT_TRUE(child->NetworkView()->isVisible());
    EXPECT_EQ(frame->IsShownTo(frame->BarToolbar()), c.form == 6);
    EXPECT_EQ(frame->IsShownTo(frame->EditToolbar()), c.form != 6);
    if (c.form == 7) {
      EXPECT_GT(DiagramInkPixels(child->NetworkView()), 2000);
    }
    plan.SetModifiedFlag(false);
    delete window;  // before its plan
  }
}

// The floor chart needs two work types: chosen for a plan with fewer, from the menu or from the
// list, it is refused with a message before anything changes, and the list shows the old form.
TEST_F(ChildInFrameTest, FloorChartIsRefusedWithoutTwoWorkTypes) {
  testsupport::ScriptedPrompt prompt;
  testsupport::PlanBuilder(doc).Add(1, 2, 3 * testsupport::kDay);
  ShowInFrame();
  CCommandRegistry& commands = shown_frame->Commands();
  ASSERT_TRUE(commands.Execute(cmd::kDiagramForm0 + 1));
  doc.SetModifiedFlag(false);
  events.clear();
  for (const bool throughCombo : {false, true}) {
    SCOPED_TRACE(throughCombo);
    if (throughCombo) {
      shown_frame->FormCombo()->setCurrentIndex(7);
      ASSERT_TRUE(commands.Execute(cmd::kDiagramFormCombo));
    } else {
      ASSERT_TRUE(commands.Execute(cmd::kDiagramForm0 + 7));
    }
    EXPECT_EQ(doc.pert_prop->pert_mode, 1);
    EXPECT_EQ(shown_frame->FormCombo()->currentIndex(), 1);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(events.empty());
  }
  ASSERT_EQ(prompt.texts.size(), 2);
  EXPECT_EQ(prompt.texts[0], QString::fromUtf8(apptext::kFloorChartNeedsWorkTypes));
  // With two work types the same command shows the floor chart.
  AddFloorWorkTypes(doc);
  ASSERT_TRUE(commands.Execute(cmd::kDiagramForm0 + 7));
  EXPECT_EQ(doc.pert_prop->pert_mode, 7);
  EXPECT_EQ(shown_frame->FormCombo()->currentIndex(), 7);
}

// A form switch computes the schedule and lays the plan out once, and only when the form
// changes to one of the network forms; the bar form rebuilds the rows instead.
TEST_F(ChildInFrameTest, FormSwitchRecomputesOnceAndOnlyOnAChange) {
  testsupport::PlanBuilder(doc).Add(1, 2, 3 * testsupport::kDay);
  ShowInFrame();
  AddFloorWorkTypes(doc);
  CCommandRegistry& commands = shown_frame->Commands();
  static constexpr struct {
    int from;
    int to;
    bool recomputed;
  } kCases[] = {
      {1, 1, false}, {1, 2, true},  {2, 7, true}, {7, 7, false},
      {7, 6, false}, {6, 6, false}, {6, 0, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    ASSERT_TRUE(commands.Execute(cmd::kDiagramForm0 + c.from));
    ASSERT_EQ(doc.pert_prop->pert_mode, c.from);
    doc.SetModifiedFlag(false);
    // Each schedule computation empties the notes box's remark; each relayout counts one.
    doc.pert_script->remark = QStringLiteral("kept");
    const int layouts = doc.layout_generation;
    ASSERT_TRUE(commands.Execute(cmd::kDiagramForm0 + c.to));
    EXPECT_EQ(doc.pert_prop->pert_mode, c.to);
    EXPECT_EQ(doc.pert_script->remark.isEmpty(), c.recomputed);
    EXPECT_EQ(doc.layout_generation - layouts, c.recomputed ? 1 : 0);
    EXPECT_EQ(doc.IsModified(), c.from != c.to);
    if (c.to == 6) {
      EXPECT_EQ(doc.Gantt().bar_rows.size(), 1u);
    }
  }
}

// Which form commands are offered, by form, layout and time ruler: the forms and the drawing
// mode while the network is shown; the ruler also but in the floor chart; the resource curves
// in the bar form and, with the ruler frame shown in the network, in the time-scaled forms.
TEST_F(ChildInFrameTest, FormCommandsFollowFormLayoutAndRuler) {
  testsupport::PlanBuilder(doc).Add(1, 2, 3 * testsupport::kDay);
  ShowInFrame();
  auto* child = dynamic_cast<CChildFrame*>(shown_frame->ActiveChild());
  ASSERT_NE(child, nullptr);
  CPertProp& prop = *doc.pert_prop;
  for (int form = 0; form <= 7; ++form) {
    for (const int layout : {cmd::kLayoutWhole, cmd::kLayoutBarChart}) {
      for (const int ruler : {0, 1}) {
        SCOPED_TRACE(testing::Message()
                     << "form " << form << " layout " << layout << " ruler " << ruler);
        ASSERT_TRUE(child->SendCommand(layout));
        prop.pert_mode = form;
        prop.is_show_script = ruler;
        const bool network = layout == cmd::kLayoutWhole;
        const bool timeScaled = form == 0 || form == 1 || form == 7;
        const bool frameShown = ruler == 1 || form == 7;
        for (int id = cmd::kDiagramForm0; id <= cmd::kDiagramForm0 + 7; ++id) {
          const CommandState state = child->QueryCommand(id);
          EXPECT_EQ(state.enabled, network);
          EXPECT_EQ(state.checked, id - cmd::kDiagramForm0 == form);
        }
        const CommandState rulerState = child->QueryCommand(cmd::kToggleTimeRuler);
        EXPECT_EQ(rulerState.enabled, network && form != 7);
        EXPECT_EQ(rulerState.checked, frameShown);
        EXPECT_EQ(child->QueryCommand(cmd::kToggleDrawMode).enabled, network);
        for (int mode = 0; mode <= 2; ++mode) {
          prop.is_show_src = mode;
          const CommandState curve = child->QueryCommand(cmd::kCurveMode0 + 1);
          EXPECT_EQ(curve.enabled, form == 6 || (timeScaled && frameShown && network));
          EXPECT_EQ(curve.checked, mode == 1);
        }
      }
    }
  }
  prop.pert_mode = 1;
  ASSERT_TRUE(child->SendCommand(cmd::kLayoutWhole));
}

TEST_F(ChildInFrameTest, TimeRulerSwitchReportsEachChange) {
  auto frame = harness.MakeFrame();
  frame->AddDocumentWindow(new CChildFrame(doc));
  doc.pert_prop->is_show_src = 9;
  ASSERT_TRUE(frame->Commands().Execute(cmd::kToggleTimeRuler));
  ASSERT_TRUE(frame->Commands().Execute(cmd::kToggleTimeRuler));
  EXPECT_EQ(std::count(events.begin(), events.end(), QByteArray("网格开关")), 2);
  EXPECT_EQ(doc.pert_prop->is_show_src, 0);
  EXPECT_EQ(doc.pert_prop->is_show_script, 1);
}

}  // namespace

namespace {

TEST_F(ChildInFrameTest, ClosingAModifiedDocumentWindowAsksAndMayBeCancelled) {
  auto frame = harness.MakeFrame();
  QMdiSubWindow* window = frame->AddDocumentWindow(new CChildFrame(doc));
  doc.SetModifiedFlag(true);
  testsupport::ScriptedPrompt prompt;
  prompt.answers.push_back(win::IDCANCEL);
  EXPECT_FALSE(window->close());
  EXPECT_EQ(prompt.texts.size(), 1);
  EXPECT_EQ(frame->DocumentWindows().size(), 1u);
}

}  // namespace

// Undo and Redo of the main frame reach the active window's network view and follow its lists.
TEST_F(ChildInFrameTest, UndoAndRedoReachTheNetworkView) {
  testsupport::PlanBuilder plan(doc);
  plan.Add(1, 2, 3 * testsupport::kDay);
  CPertView* view = ShowInFrame();
  ASSERT_NE(view, nullptr);
  CCommandRegistry& commands = shown_frame->Commands();
  EXPECT_FALSE(commands.QueryState(CPertView::kUndoCommand).enabled);

  view->PushUndo();
  plan.Add(2, 3, testsupport::kDay);
  doc.ComputeSchedule();
  doc.Relayout();
  ASSERT_EQ(doc.tasks.size(), 3u);
  EXPECT_TRUE(commands.QueryState(CPertView::kUndoCommand).enabled);
  ASSERT_TRUE(commands.Execute(CPertView::kUndoCommand));
  EXPECT_EQ(doc.tasks.size(), 2u);
  EXPECT_TRUE(commands.QueryState(CPertView::kRedoCommand).enabled);
  ASSERT_TRUE(commands.Execute(CPertView::kRedoCommand));
  EXPECT_EQ(doc.tasks.size(), 3u);
}

// The document window's title carries the modified mark while the plan has changes that are not
// saved: on after an edit, off after the save, and after an undo back to the saved plan as the
// plan's own flag says. The frame's window shows the same title.
TEST_F(ChildInFrameTest, TheWindowTitleMarksUnsavedChanges) {
  testsupport::PlanBuilder plan(doc);
  plan.Add(1, 2, 3 * testsupport::kDay);
  plan.Add(2, 3, testsupport::kDay);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("桥梁.ndx"));
  ASSERT_TRUE(doc.DoSave(path));
  ASSERT_FALSE(doc.IsModified());
  ASSERT_NE(ShowInFrame(), nullptr);
  CChildFrame* child = shown_frame->ActiveChild();
  ASSERT_NE(child, nullptr);
  auto* window = qobject_cast<QMdiSubWindow*>(child->parentWidget());
  ASSERT_NE(window, nullptr);
  const auto expectMark = [&](bool marked, const char* when) {
    EXPECT_EQ(ShownWindowTitle(*child),
              marked ? QStringLiteral("桥梁.ndx*") : QStringLiteral("桥梁.ndx"))
        << when;
    EXPECT_EQ(window->isWindowModified(), marked) << when;
  };
  expectMark(false, "opened");
  CCommandRegistry& commands = shown_frame->Commands();
  ASSERT_TRUE(commands.Execute(cmd::kEditSelectAll));
  ASSERT_TRUE(commands.Execute(cmd::kEditDelete));
  ASSERT_TRUE(doc.IsModified());
  expectMark(true, "edited");
  ASSERT_TRUE(doc.DoFileSave());
  expectMark(false, "saved");
  ASSERT_TRUE(commands.Execute(cmd::kEditUndo));
  EXPECT_EQ(doc.tasks.size(), 3u);
  expectMark(doc.IsModified(), "undone");
  ASSERT_TRUE(commands.Execute(cmd::kEditRedo));
  expectMark(doc.IsModified(), "redone");
  // A plan whose name holds the mark's own text shows it as it is.
  doc.SetTitle(QStringLiteral("a[*]b.ndx"));
  doc.SetModifiedFlag(false);
  EXPECT_EQ(ShownWindowTitle(*child), QStringLiteral("a[*]b.ndx"));
}

TEST_F(ChildInFrameTest, EditCommandsReachTheNetworkView) {
  testsupport::PlanBuilder plan(doc);
  plan.Add(1, 2, 3 * testsupport::kDay);
  plan.Add(2, 3, testsupport::kDay);
  CPertView* view = ShowInFrame();
  ASSERT_NE(view, nullptr);
  CCommandRegistry& commands = shown_frame->Commands();
  EXPECT_FALSE(commands.QueryState(cmd::kEditCut).enabled);
  ASSERT_TRUE(commands.Execute(cmd::kEditSelectAll));
  EXPECT_EQ(view->selection().size(), 2u);
  EXPECT_TRUE(commands.QueryState(cmd::kEditCut).enabled);
  EXPECT_TRUE(commands.QueryState(cmd::kEditCopy).enabled);
  // Delete with works selected clears them as one undo step.
  ASSERT_TRUE(commands.Execute(cmd::kEditDelete));
  EXPECT_EQ(doc.tasks.size(), 1u);
  ASSERT_TRUE(commands.Execute(cmd::kEditUndo));
  EXPECT_EQ(doc.tasks.size(), 3u);
}

namespace {

void ClickButton(QWidget* button, QEvent::Type second = QEvent::None) {
  const QPointF at(button->width() / 2.0, button->height() / 2.0);
  const QPointF global = button->mapToGlobal(at);
  auto send = [&](QEvent::Type type, Qt::MouseButtons held) {
    QMouseEvent event(type, at, global, Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(button, &event);
  };
  send(QEvent::MouseButtonPress, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, Qt::NoButton);
  if (second == QEvent::None) return;
  send(second, Qt::LeftButton);  // the second press of a double click
  send(QEvent::MouseButtonRelease, Qt::NoButton);
}

}  // namespace

// A double click on the format brush's toolbar button keeps the brush for several clicks and
// shows the button down; a later click on it puts the brush away.
TEST_F(ChildInFrameTest, ModeButtonsShowTheirModesAndADoubleClickKeepsTheBrush) {
  testsupport::PlanBuilder plan(doc);
  CPertJob* first = plan.Add(1, 2, 3 * testsupport::kDay);
  plan.Add(2, 3, testsupport::kDay);
  CPertView* view = ShowInFrame();
  ASSERT_NE(view, nullptr);
  QAction* brush = shown_frame->Commands().Find(cmd::kFormatBrush);
  ASSERT_NE(brush, nullptr);
  QWidget* button = shown_frame->MainToolbar()->widgetForAction(brush);
  ASSERT_NE(button, nullptr);
  shown_frame->UpdateCommandUi();
  EXPECT_FALSE(brush->isEnabled());  // nothing to copy from
  view->SelectWork(first, false, false);
  shown_frame->UpdateCommandUi();
  ASSERT_TRUE(brush->isEnabled());
  button->resize(24, 24);

  QStyleHints* hints = QGuiApplication::styleHints();
  const int interval = hints->mouseDoubleClickInterval();
  hints->setMouseDoubleClickInterval(60000);
  ClickButton(button, QEvent::MouseButtonDblClick);
  EXPECT_EQ(view->mouse_mode(), CPertView::MouseMode::kFormatBrush);
  EXPECT_TRUE(view->FormatBrushKeeps());
  shown_frame->UpdateCommandUi();
  EXPECT_TRUE(brush->isChecked());

  hints->setMouseDoubleClickInterval(0);
  ClickButton(button);
  hints->setMouseDoubleClickInterval(interval);
  EXPECT_EQ(view->mouse_mode(), CPertView::MouseMode::kNone);
  shown_frame->UpdateCommandUi();
  EXPECT_FALSE(brush->isChecked());

  // The zoom rectangle's button shows its mode the same way.
  CCommandRegistry& commands = shown_frame->Commands();
  EXPECT_TRUE(commands.QueryState(cmd::kZoomToRect).enabled);
  ASSERT_TRUE(commands.Execute(cmd::kZoomToRect));
  EXPECT_EQ(view->mouse_mode(), CPertView::MouseMode::kZoomRect);
  EXPECT_TRUE(commands.QueryState(cmd::kZoomToRect).checked);
  view->EndMouseMode();
  EXPECT_FALSE(commands.QueryState(cmd::kZoomToRect).checked);
}

// Each button of the edit toolbar makes its tool current in the active view, and the button of
// the current tool alone stays down; a read-only plan still takes the watch tool.
// The Insert menu's text item and the edit toolbar's text-annotation button hand the view to the
// annotation tool, whose press then draws the note; a read-only plan takes no annotation.
TEST_F(ChildInFrameTest, InsertTextAnnotationCommandsSelectTheAnnotationTool) {
  CPertView* view = ShowInFrame();
  ASSERT_NE(view, nullptr);
  CCommandRegistry& commands = shown_frame->Commands();
  for (const int command : {33251, 33255}) {
    SCOPED_TRACE(command);
    ASSERT_TRUE(commands.Execute(33000));
    QAction* action = commands.Find(command);
    ASSERT_NE(action, nullptr);
    shown_frame->UpdateCommandUi();
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
    EXPECT_EQ(view->interaction().current_tool, EditTool::kAnnotation);
  }
  doc.read_only = true;
  shown_frame->UpdateCommandUi();
  for (const int command : {33251, 33252, 33255, 33256})
    EXPECT_FALSE(commands.Find(command)->isEnabled()) << command;
}

// The calendar print (Ctrl+Shift+P) asks whether to preview first; Yes previews the project
// calendar, a year a page; afterwards the diagram prints again.
TEST_F(ChildInFrameTest, TheCalendarPrintAsksFirstAndPreviewsAYearAPage) {
  testsupport::ScriptedPrompt prompt;
  prompt.answers = {win::IDYES};
  doc.time_base().gczero_time = testsupport::LocalSeconds(2019, 12, 20);
  testsupport::PlanBuilder(doc).Add(1, 2, 15 * testsupport::kDay);
  ASSERT_NE(ShowInFrame(), nullptr);
  CCommandRegistry& commands = shown_frame->Commands();
  ASSERT_NE(commands.Find(cmd::kCalendarPrint), nullptr);
  EXPECT_TRUE(commands.Find(cmd::kCalendarPrint)
                  ->shortcuts()
                  .contains(QKeySequence(QStringLiteral("Ctrl+Shift+P"))));
  EXPECT_TRUE(commands.QueryState(cmd::kCalendarPrint).enabled);
  const auto pagesOfPreview = [&](int command) {
    int pages = -1;
    testsupport::OnModal([&pages](QWidget* modal) {
      auto* dialog = qobject_cast<printing::CPrintPreviewDialog*>(modal);
      if (dialog) {
        dialog->Preview()->updatePreview();
        pages = dialog->Preview()->pageCount();
      }
      modal->close();
    });
    EXPECT_TRUE(commands.Execute(command));
    return pages;
  };
  EXPECT_EQ(pagesOfPreview(cmd::kCalendarPrint), 2);  // 2019 and 2020
  EXPECT_EQ(prompt.texts, QStringList{QString::fromUtf8("  打印前需要预览一下吗 ？")});
  ASSERT_EQ(prompt.types.size(), 1u);
  EXPECT_EQ(prompt.types[0] & 0xF, static_cast<unsigned>(win::MB_YESNO));
  // The preview of the diagram afterwards: the plan's pages, not its two calendar years.
  QPrinter& printer = printing::SharedPrinter();
  printing::ApplyDocumentPage(doc, printer);
  printing::CPrintPageDriver diagram(doc);
  const int diagramPages = diagram.JobPages(printing::PrinterFacts::Of(printer)).Count();
  ASSERT_NE(diagramPages, 2);
  EXPECT_EQ(pagesOfPreview(cmd::kFilePrintPreview), diagramPages);
}

// The view menu's zoom presets carry the mark of the zoom the active view shows.
TEST_F(ChildInFrameTest, ZoomPresetsInTheMenuMarkTheViewsZoom) {
  CPertView* view = ShowInFrame();
  ASSERT_NE(view, nullptr);
  CCommandRegistry& commands = shown_frame->Commands();
  for (const int preset : {32913, 32918, 32922}) {
    SCOPED_TRACE(preset);
    QAction* action = commands.Find(preset);
    ASSERT_NE(action, nullptr);
    action->trigger();
    shown_frame->UpdateCommandUi();
    for (const int other : {32908, 32913, 32918, 32922})
      EXPECT_EQ(commands.Find(other)->isChecked(), other == preset) << other;
  }
}

TEST_F(ChildInFrameTest, EditToolbarButtonsSelectTheirToolsInTheActiveView) {
  CPertView* view = ShowInFrame();
  ASSERT_NE(view, nullptr);
  CCommandRegistry& commands = shown_frame->Commands();
  ASSERT_TRUE(commands.Execute(cmd::kLayoutWhole));
  static constexpr struct {
    int command;
    EditTool tool;
  } kToolButtons[] = {
      {33000, EditTool::kSelect}, {33002, EditTool::kAdd},    {33001, EditTool::kModify},
      {33006, EditTool::kDelete}, {33003, EditTool::kAdjust}, {33007, EditTool::kExchange},
      {33065, EditTool::kImport}, {33067, EditTool::kExport}, {33009, EditTool::kFlowSection},
      {33066, EditTool::kGroup},  {33005, EditTool::kTime},   {33011, EditTool::kSpaceLayer},
      {33162, EditTool::kWatch},
  };
  for (const auto& entry : kToolButtons) {
    SCOPED_TRACE(entry.command);
    QAction* action = commands.Find(entry.command);
    ASSERT_NE(action, nullptr);
    QWidget* button = shown_frame->EditToolbar()->widgetForAction(action);
    ASSERT_NE(button, nullptr);
    shown_frame->UpdateCommandUi();
    ASSERT_TRUE(action->isEnabled());
    button->resize(24, 24);
    ClickButton(button);
    EXPECT_EQ(view->interaction().current_tool, entry.tool);
    shown_frame->UpdateCommandUi();
    for (const auto& other : kToolButtons)
      EXPECT_EQ(commands.Find(other.command)->isChecked(), other.command == entry.command);
  }
  ASSERT_TRUE(commands.Execute(33002));
  doc.read_only = true;
  ASSERT_TRUE(commands.Execute(33162));
  EXPECT_EQ(view->interaction().current_tool, EditTool::kWatch);
}

// ---- the plan's commands, the combined display, closing and splitting ----

namespace {

// A plan of two works in a row, shown in a main frame: the network view of its window.
class PlanCommandsInFrameTest : public ChildInFrameTest {
 protected:
  CPertView* ShowTwoWorks() {
    testsupport::PlanBuilder plan(doc);
    first = plan.Add(1, 2, 60 * testsupport::kDay);
    second = plan.Add(2, 3, 40 * testsupport::kDay);
    CPertView* view = ShowInFrame();
    shown_frame->resize(1000, 700);
    shown_frame->show();
    return view;
  }
  CPertJob* first = nullptr;
  CPertJob* second = nullptr;
};

// The view menu's and the main toolbar's stretch and compress commands change the time scale or
// the row height of the plan.
TEST_F(PlanCommandsInFrameTest, StretchAndCompressChangeTheDiagramsScale) {
  ASSERT_NE(ShowTwoWorks(), nullptr);
  CCommandRegistry& commands = shown_frame->Commands();
  CPertProp& prop = *doc.pert_prop;
  static constexpr struct {
    int command;
    int rowStep;    // the change of the row height
    int scaleSign;  // the sign of the change of minutes per unit
  } kCases[] = {
      {33040, 0, -1}, {33041, 0, 1}, {33234, 5, 0}, {33043, 5, 0}, {33235, -5, 0}, {33044, -5, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.command);
    EXPECT_TRUE(commands.QueryState(c.command).enabled);
    const int rows = prop.layer_height1;
    const int scale = prop.denominator;
    ASSERT_TRUE(commands.Execute(c.command));
    EXPECT_EQ(prop.layer_height1 - rows, c.rowStep);
    EXPECT_EQ((prop.denominator > scale) - (prop.denominator < scale), c.scaleSign);
  }
}

// The view's characters "," and "<" compress the time scale, "." and ">" stretch it; none acts
// while a link is being drawn.
TEST_F(PlanCommandsInFrameTest, CommaAndPeriodKeysCompressAndStretchTheTimeScale) {
  CPertView* view = ShowTwoWorks();
  ASSERT_NE(view, nullptr);
  CPertProp& prop = *doc.pert_prop;
  auto type = [view](const QString& text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(view, &press);
  };
  for (const char* key : {".", ">", ",", "<"}) {
    SCOPED_TRACE(key);
    const int scale = prop.denominator;
    type(QString::fromLatin1(key));
    const bool stretch = *key == '.' || *key == '>';
    EXPECT_EQ(stretch ? prop.denominator < scale : prop.denominator > scale, true);
  }
  view->interaction().link_mode = LinkMode::kClick;
  const int scale = prop.denominator;
  type(QStringLiteral("."));
  EXPECT_EQ(prop.denominator, scale);
}

// "清除所有前锋线" asks first, empties the front lines as one undo step; "预测实际进度" is
// offered with progress control on and shows its check while the forecast is shown.
TEST_F(PlanCommandsInFrameTest, ProgressCommandsClearTheFrontLinesAndSwitchTheForecast) {
  ASSERT_NE(ShowTwoWorks(), nullptr);
  CCommandRegistry& commands = shown_frame->Commands();
  doc.refresh_sel = 1;
  doc.progresses.push_back(FrontLineRecord{true, 2 * testsupport::kDay, {}});

  EXPECT_EQ(commands.QueryState(cmd::kToggleForecast), (CommandState{true, false}));
  ASSERT_TRUE(commands.Execute(cmd::kToggleForecast));
  EXPECT_EQ(doc.forecast_flag, 1);
  shown_frame->UpdateCommandUi();
  EXPECT_TRUE(commands.Find(cmd::kToggleForecast)->isChecked());
  ASSERT_TRUE(commands.Execute(cmd::kToggleForecast));
  EXPECT_EQ(doc.forecast_flag, 0);

  testsupport::ScriptedPrompt prompt;
  prompt.answers = {win::IDOK};
  EXPECT_TRUE(commands.QueryState(cmd::kClearFrontLines).enabled);
  ASSERT_TRUE(commands.Execute(cmd::kClearFrontLines));
  EXPECT_EQ(prompt.texts.size(), 1);
  EXPECT_TRUE(doc.progresses.empty());
  EXPECT_EQ(doc.refresh_sel, 0);
  EXPECT_FALSE(commands.QueryState(cmd::kToggleForecast).enabled);
  ASSERT_TRUE(commands.Execute(cmd::kEditUndo));
  EXPECT_EQ(doc.progresses.size(), 1u);
  EXPECT_EQ(doc.refresh_sel, 1);
}

// "组合显示" frames the selected works as display "A", once; it is one undo step and is not
// offered while a group is selected.
TEST_F(PlanCommandsInFrameTest, CombinedDisplayFramesTheSelectedWorksOnce) {
  CPertView* view = ShowTwoWorks();
  ASSERT_NE(view, nullptr);
  CCommandRegistry& commands = shown_frame->Commands();
  view->SelectWork(first, false, false);
  view->SelectWork(second, true, false);
  shown_frame->UpdateCommandUi();
  ASSERT_TRUE(commands.Find(cmd::kGroupDisplay)->isEnabled());
  // A new plan brings its named work classes as displays; the new one comes after them.
  const size_t classes = doc.group_shows.size();
  ASSERT_TRUE(commands.Execute(cmd::kGroupDisplay));
  ASSERT_EQ(doc.group_shows.size(), classes + 1);
  const CPertGroupShow* made = doc.group_shows[classes];
  EXPECT_EQ(made->name, QStringLiteral("A"));
  EXPECT_EQ(first->group_show, made);
  EXPECT_EQ(second->group_show, made);
  EXPECT_TRUE(doc.IsModified());
  // Works shown in a display already make no second one.
  ASSERT_TRUE(commands.Execute(cmd::kGroupDisplay));
  EXPECT_EQ(doc.group_shows.size(), classes + 1);
  ASSERT_TRUE(commands.Execute(cmd::kEditUndo));
  EXPECT_EQ(doc.group_shows.size(), classes);

  CPertGroup* group = doc.groups.emplace_back(&doc);
  group->members = {first, second};
  view->SelectWork(group, false, false);
  EXPECT_FALSE(commands.QueryState(cmd::kGroupDisplay).enabled);
}

// The view's commands that only record their use or do nothing are enabled as their rules say;
// annotations are inserted only in the forms that draw them; the toolbar-only split-line switch
// names itself.
TEST_F(PlanCommandsInFrameTest, RecordingOnlyCommandsAndAnnotationFormsFollowTheirRules) {
  CPertView* view = ShowTwoWorks();
  ASSERT_NE(view, nullptr);
  CCommandRegistry& commands = shown_frame->Commands();
  ASSERT_TRUE(commands.Execute(cmd::kLayoutWhole));
  view->SelectWork(first, false, false);
  struct : IUsageListener {
    std::vector<QByteArray> actions;
    void OnUsageEvent(const QByteArray& action, const QByteArray&) override {
      actions.push_back(action);
    }
  } heard;
  ShellServices::SetUsageListener(&heard);
  ASSERT_TRUE(commands.Execute(33031));
  ASSERT_TRUE(commands.Execute(33030));
  // The optimisation level marks the chosen item only; the summary display does nothing.
  const bool modified = doc.IsModified();
  for (const int level : {32892, 32791}) {
    ASSERT_TRUE(commands.Execute(level));
    for (const int item : {32790, 32791, 32892})
      EXPECT_EQ(commands.QueryState(item).checked, item == level) << level << " " << item;
  }
  EXPECT_EQ(doc.pert_prop->optimize_level, 2);
  ASSERT_TRUE(commands.Execute(33019));
  EXPECT_TRUE(commands.QueryState(33019).enabled);
  EXPECT_EQ(doc.IsModified(), modified);
  ShellServices::SetUsageListener(nullptr);
  EXPECT_EQ(heard.actions,
            (std::vector<QByteArray>{"放大网络图", "缩小网络图", "优化网三", "优化网二"}));

  static constexpr struct {
    int form;
    bool annotations;
  } kForms[] = {{0, true}, {1, true}, {2, false}, {5, false}, {7, true}};
  AddFloorWorkTypes(doc);
  for (const auto& f : kForms) {
    SCOPED_TRACE(f.form);
    ASSERT_TRUE(commands.Execute(cmd::kDiagramForm0 + f.form));
    ASSERT_TRUE(commands.Execute(33000));
    for (const int insert : {33251, 33252, 33255, 33256})
      EXPECT_EQ(commands.QueryState(insert).enabled, f.annotations) << insert;
    ASSERT_TRUE(commands.Execute(33251));
    EXPECT_EQ(view->interaction().current_tool == EditTool::kAnnotation, f.annotations);
  }
  EXPECT_FALSE(commands.Find(cmd::kShowSplitLines)->text().isEmpty());
}

// The commands this version has no dialog or function for are disabled in a window with a plan
// (a work selected too), say so in the status bar when the pointer rests on them, and run
// nothing.
TEST_F(PlanCommandsInFrameTest, CommandsWithoutADialogAreDisabledAndSaySo) {
  CPertView* view = ShowTwoWorks();
  ASSERT_NE(view, nullptr);
  view->SelectWork(first, false, false);
  CCommandRegistry& commands = shown_frame->Commands();
  static constexpr struct {
    int id;
    bool dialog;
  } kCases[] = {
      {1214, true},  {33026, true},  {33150, false}, {33257, true}, {32923, true},  {33309, true},
      {33311, true}, {33312, true},  {33310, false}, {33308, true}, {33303, false}, {33338, true},
      {33306, true}, {33039, true},  {32773, true},  {33253, true}, {33111, true},  {33110, true},
      {33186, true}, {33187, true},  {33193, true},  {33194, true}, {33348, true},  {33120, true},
      {33129, true}, {33132, false}, {33328, false},
  };
  // The floor settings belong to the floor chart: the test asks there.
  doc.pert_prop->pert_mode = ToInt(DiagramForm::kFloorProgress);
  shown_frame->UpdateCommandUi();
  events.clear();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id);
    const QString tip = QString::fromUtf8(c.dialog ? "此版本没有该对话框" : "此版本不提供该功能");
    QAction* action = commands.Find(c.id);
    ASSERT_NE(action, nullptr);
    EXPECT_FALSE(action->isEnabled());
    EXPECT_EQ(action->statusTip(), tip);
    EXPECT_FALSE(commands.Execute(c.id));
    shown_frame->statusBar()->clearMessage();
    action->showStatusText(shown_frame.get());
    EXPECT_EQ(shown_frame->statusBar()->currentMessage(), tip);
  }
  EXPECT_TRUE(events.empty());
  // A button of such a command says it in its tip too.
  EXPECT_EQ(commands.Find(33039)->toolTip(),
            QString::fromUtf8("网络图属性设置（此版本没有该对话框）"));
}

// The settings menu's print setup is the plan's page setup, as the toolbar's is.
TEST_F(PlanCommandsInFrameTest, SettingsMenusPrintSetupOpensThePageSetup) {
  ASSERT_NE(ShowTwoWorks(), nullptr);
  CCommandRegistry& commands = shown_frame->Commands();
  shown_frame->UpdateCommandUi();
  EXPECT_TRUE(commands.Find(cmd::kSettingsPageSetup)->isEnabled());
  bool pageSetup = false;
  testsupport::OnModal([&pageSetup](QWidget* modal) {
    pageSetup = qobject_cast<QPageSetupDialog*>(modal) != nullptr;
    modal->close();
  });
  doc.pert_prop->is_show_splitline = 0;
  ASSERT_TRUE(commands.Execute(cmd::kSettingsPageSetup));
  EXPECT_TRUE(pageSetup);
  // The page setup shows the page dividers on screen.
  EXPECT_EQ(doc.pert_prop->is_show_splitline, 1);
}

// Every command whose state carries a mark shows it; the overdue card's and the plan
// differences' items switch their settings and their marks follow.
TEST_F(PlanCommandsInFrameTest, MarkedCommandsShowTheirMarksAndTheProgressSwitchesToggle) {
  ASSERT_NE(ShowTwoWorks(), nullptr);
  CCommandRegistry& commands = shown_frame->Commands();
  CPertProp& prop = *doc.pert_prop;
  prop.date_gap = 1;
  prop.show_diff = 1;
  shown_frame->UpdateCommandUi();
  for (const int id : commands.Ids()) {
    if (commands.QueryState(id).checked) {
      EXPECT_TRUE(commands.Find(id)->isCheckable()) << id;
    }
  }
  const struct {
    int id;
    int* setting;
    const char* action;
  } cases[] = {{33307, &prop.date_gap, "显示超期提示"}, {33315, &prop.show_diff, "显示计划差异"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    QAction* item = commands.Find(c.id);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_TRUE(item->isChecked());
    doc.SetModifiedFlag(false);
    events.clear();
    ASSERT_TRUE(commands.Execute(c.id));
    EXPECT_EQ(*c.setting, 0);
    EXPECT_FALSE(item->isChecked());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(events, std::vector<QByteArray>{c.action});
    ASSERT_TRUE(commands.Execute(c.id));
    EXPECT_EQ(*c.setting, 1);
    EXPECT_TRUE(item->isChecked());
  }
}

// "关闭" closes the active document window; "分割" shows the overview above the network view.
TEST_F(PlanCommandsInFrameTest, CloseClosesTheWindowAndSplitShowsTheOverview) {
  ASSERT_NE(ShowTwoWorks(), nullptr);
  CCommandRegistry& commands = shown_frame->Commands();
  CChildFrame* child = shown_frame->ActiveChild();
  ASSERT_NE(child, nullptr);
  shown_frame->UpdateCommandUi();
  ASSERT_TRUE(commands.Find(cmd::kWindowSplit)->isEnabled());
  ASSERT_TRUE(commands.Execute(cmd::kWindowSplit));
  EXPECT_EQ(child->Mode(), CChildFrame::kWithOverview);
  EXPECT_TRUE(child->OverviewView()->isVisibleTo(child));
  EXPECT_TRUE(child->NetworkView()->isVisibleTo(child));

  shown_frame->UpdateCommandUi();
  ASSERT_TRUE(commands.Find(cmd::kFileClose)->isEnabled());
  ASSERT_TRUE(commands.Execute(cmd::kFileClose));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(shown_frame->DocumentWindows().empty());
  shown_frame->UpdateCommandUi();
  EXPECT_FALSE(commands.Find(cmd::kFileClose)->isEnabled());
}

// "安排图标" lines the minimised document windows up along the bottom of the area.
TEST_F(PlanCommandsInFrameTest, ArrangeIconsLinesUpTheMinimisedWindows) {
  ASSERT_NE(ShowTwoWorks(), nullptr);
  CPertDoc other;
  ASSERT_TRUE(other.OnNewDocument());
  shown_frame->resize(1000, 700);
  shown_frame->show();
  shown_frame->AddDocumentWindow(new CChildFrame(other));
  const QList<QMdiSubWindow*> windows = shown_frame->MdiArea()->subWindowList();
  ASSERT_EQ(windows.size(), 2);
  // Restored first, so that minimising one does not bring the other back maximised.
  for (QMdiSubWindow* window : windows) window->showNormal();
  for (QMdiSubWindow* window : windows) {
    window->showMinimized();
    window->move(300, 100);
  }
  ASSERT_TRUE(shown_frame->Commands().Execute(cmd::kWindowArrange));
  const int bottom = shown_frame->MdiArea()->viewport()->height();
  EXPECT_EQ(windows[0]->geometry().topLeft(), QPoint(0, bottom - windows[0]->height()));
  EXPECT_EQ(windows[1]->geometry().topLeft(),
            QPoint(windows[0]->width(), bottom - windows[1]->height()));
  for (QMdiSubWindow* window : windows) window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

namespace {

// Two plans of different sizes, each in a window of one shown main frame whose status bar is
// the program's.
class TwoPlansInFrameTest : public ChildInFrameTest {
 protected:
  void SetUp() override {
    ChildInFrameTest::SetUp();
    ASSERT_TRUE(other.OnNewDocument());
    testsupport::PlanBuilder one(doc);
    one.Add(1, 2, 3 * testsupport::kDay);
    testsupport::PlanBuilder two(other);
    two.Add(1, 2, 4 * testsupport::kDay);
    two.Add(2, 3, 5 * testsupport::kDay);
    for (CPertDoc* plan : {&doc, &other}) {
      plan->ComputeSchedule();
      plan->Relayout();
    }
    shown_frame = harness.MakeFrame();
    ShellServices::SetStatus(shown_frame.get());
    shown_frame->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    ShellServices::SetStatus(nullptr);
    shown_frame.reset();  // its windows go before their plans
    ChildInFrameTest::TearDown();
  }

  QMdiSubWindow* Open(CPertDoc& plan) {
    QMdiSubWindow* window = shown_frame->AddDocumentWindow(new CChildFrame(plan));
    QApplication::processEvents();
    return window;
  }
  static CPertView* ViewOf(QMdiSubWindow* window) {
    return dynamic_cast<CPertView*>(qobject_cast<CChildFrame*>(window->widget())->NetworkView());
  }
  QString Figures() const {
    return shown_frame->PaneText(2) + QLatin1Char('|') + shown_frame->PaneText(3);
  }

  CPertDoc other;
};

}  // namespace

// The diagram of the window that opens or comes forward takes the keys without a click, and
// gets them back when a message box closes, so that Ctrl+Z undoes at once.
TEST_F(TwoPlansInFrameTest, TheActiveDiagramTakesTheKeysAlsoAfterAMessageBox) {
  QMdiSubWindow* first = Open(doc);
  EXPECT_EQ(QApplication::focusWidget(), ViewOf(first));
  QMdiSubWindow* second = Open(other);
  EXPECT_EQ(QApplication::focusWidget(), ViewOf(second));
  shown_frame->MdiArea()->setActiveSubWindow(first);
  QApplication::processEvents();
  CPertView* view = ViewOf(first);
  EXPECT_EQ(QApplication::focusWidget(), view);

  view->PushUndo();
  testsupport::PlanBuilder(doc).Add(2, 3, testsupport::kDay);
  doc.ComputeSchedule();
  doc.Relayout();
  ASSERT_EQ(doc.tasks.size(), 3u);
  shown_frame->UpdateCommandUi();
  QTimer::singleShot(0, [] {
    if (QWidget* box = QApplication::activeModalWidget()) box->close();
  });
  QMessageBox::information(shown_frame.get(), QStringLiteral("Nodrix"), QStringLiteral("消息"));
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), shown_frame.get());
  EXPECT_EQ(QApplication::focusWidget(), view);
  QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : shown_frame.get();
  QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(doc.tasks.size(), 2u);
}

// The figure panes follow the active window: switching windows, a copy (which lays out the
// clipboard's own plan) and closing windows leave the figures of the active window's plan, or
// the panes' names when no window is left.
TEST_F(TwoPlansInFrameTest, StatusFiguresFollowTheActiveWindow) {
  const QString one = QString::fromUtf8("共1项工作|总工期为3天");
  const QString two = QString::fromUtf8("共2项工作|总工期为9天");
  QMdiSubWindow* first = Open(doc);
  EXPECT_EQ(Figures(), one);
  QMdiSubWindow* second = Open(other);
  EXPECT_EQ(Figures(), two);
  shown_frame->MdiArea()->setActiveSubWindow(first);
  QApplication::processEvents();
  EXPECT_EQ(Figures(), one);
  // The other plan, in a window behind, changes and reports its figures.
  other.ShowStatusCounts();
  EXPECT_EQ(Figures(), one);

  // The day under the cursor belongs to the plan it was read from.
  shown_frame->SetPlanPaneText(&doc, 4, QStringLiteral("2026-03-02 - 1"));
  EXPECT_EQ(shown_frame->PaneText(4), QStringLiteral("2026-03-02 - 1"));
  shown_frame->MdiArea()->setActiveSubWindow(second);
  QApplication::processEvents();
  EXPECT_EQ(Figures(), two);
  EXPECT_EQ(shown_frame->PaneText(4), QString::fromUtf8("当前日期"));
  ViewOf(second)->SelectWork(other.tasks[2], false, false);
  ASSERT_TRUE(shown_frame->Commands().Execute(cmd::kEditCopy));
  QApplication::processEvents();
  EXPECT_EQ(Figures(), two);

  doc.SetModifiedFlag(false);
  other.SetModifiedFlag(false);
  second->close();
  QApplication::processEvents();
  EXPECT_EQ(Figures(), one);
  first->close();
  QApplication::processEvents();
  EXPECT_EQ(Figures(), QString::fromUtf8("总工作数|总工期"));
  EXPECT_EQ(shown_frame->PaneText(4), QString::fromUtf8("当前日期"));
}

// The document windows' show command travels through Settings/"ShowCmd": loading takes the
// stored value (keeping the current one where none is stored), saving writes only a changed one.
TEST(ChildFrameShowCmd, LoadsTheStoredValueAndSavesOnlyAChange) {
  QTemporaryDir dir;
  CProfile profile{dir.filePath(QStringLiteral("p.ini"))};
  CChildFrame::SetShowCmd(3);
  CChildFrame::LoadShowCmd(profile);
  EXPECT_EQ(CChildFrame::ShowCmd(), 3);
  CChildFrame::SaveShowCmd(profile);
  EXPECT_FALSE(profile.HasEntry(profilekeys::kSettings, profilekeys::kShowCmd));

  CChildFrame::SetShowCmd(1);
  CChildFrame::SaveShowCmd(profile);
  EXPECT_EQ(profile.GetProfileInt(profilekeys::kSettings, profilekeys::kShowCmd, -1), 1);
  // Written once: a value the user changed in the profile meanwhile is not overwritten again.
  profile.WriteProfileInt(profilekeys::kSettings, profilekeys::kShowCmd, 7);
  CChildFrame::SaveShowCmd(profile);
  EXPECT_EQ(profile.GetProfileInt(profilekeys::kSettings, profilekeys::kShowCmd, -1), 7);

  CChildFrame::LoadShowCmd(profile);
  EXPECT_EQ(CChildFrame::ShowCmd(), 7);
  CChildFrame::SetShowCmd(3);
  CChildFrame::SaveShowCmd(profile);
  EXPECT_EQ(profile.GetProfileInt(profilekeys::kSettings, profilekeys::kShowCmd, -1), 3);
}
