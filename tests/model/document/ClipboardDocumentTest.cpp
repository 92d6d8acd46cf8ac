// The clipboard document: copying works through the clipboard file in the per-user data folder
// and reading them back, in a data folder of the test's own.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimeZone>

#include <sys/stat.h>
#include <functional>
#include <future>

#include "base/Folders.h"
#include "common/PlanBuilder.h"
#include "common/SamplePlan.h"
#include "common/SevenZipTool.h"
#include "common/TestSupport.h"
#include "model/document/ClipboardDocument.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "storage/ArchivePasswords.h"

namespace {

using testsupport::kDay;
using testsupport::PlanBuilder;
using testsupport::SevenZipTool;

// A large plan: a chain of 240 works on row 1 and, beside it, a work on row 2 over every second
// pair of chain works, so that the node numbers run to 241 and the network forks everywhere.
void BuildLadder(CPertDoc& doc) {
  const PlanBuilder plan(doc);
  for (int n = 1; n <= 240; ++n) plan.Add(n, n + 1, kDay)->name = QStringLiteral("链%1").arg(n);
  for (int n = 1; n + 2 <= 241; n += 2)
    plan.Add(n, n + 2, 3 * kDay, 0, 2)->name = QStringLiteral("旁%1").arg(n);
  doc.RenumberNodesTopologically();
  doc.ComputeSchedule();
  doc.Relayout();
}

// The works of `doc` whose names are listed, in the order listed.
std::vector<CPertWork*> Named(const CPertDoc& doc, const std::vector<QString>& names) {
  std::vector<CPertWork*> found;
  for (const QString& name : names)
    for (size_t i = 1; i < doc.tasks.size(); ++i)
      if (doc.tasks[i]->name == name) found.push_back(doc.tasks[i]);
  return found;
}

// The names of a document's works, sorted.
QStringList SortedNames(const CPertDoc& doc) {
  QStringList names;
  for (size_t i = 1; i < doc.tasks.size(); ++i) names << doc.tasks[i]->name;
  names.sort();
  return names;
}

// The plan's text as an object, without the identity every new document draws afresh.
QJsonObject PlanWithoutItsGuid(CPertDoc& doc) {
  QJsonObject plan = QJsonDocument::fromJson(doc.WriteJson()).object();
  QJsonObject global = plan.value(QStringLiteral("global")).toObject();
  global.remove(QStringLiteral("guid"));
  plan.insert(QStringLiteral("global"), global);
  return plan;
}

// The ways the last steps of a copy may run: before the copy answers, on a thread of their own
// (as the program runs them), or only when someone waits for them.
struct LaunchCase {
  const char* what;
  clipboard::Launch launch;
};
const std::vector<LaunchCase>& Launches() {
  static const std::vector<LaunchCase> launches{
      {"in place", nullptr},
      {"on a thread",
       [](const std::function<bool()>& steps) { return std::async(std::launch::async, steps); }},
      {"when waited for",
       [](const std::function<bool()>& steps) { return std::async(std::launch::deferred, steps); }},
  };
  return launches;
}

// Points the per-user data folder into a temporary folder (whose name may carry a ".pet") for
// the test's life, and forgets the clipboard afterwards.
class ClipboardTest : public ::testing::Test {
 protected:
  void UseDataHome(const QString& name) {
    home_ = dir_.filePath(name);
    QDir().mkpath(home_);
    saved_ = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(home_));
  }
  void SetUp() override { UseDataHome(QStringLiteral("data")); }
  void TearDown() override {
    qputenv("XDG_DATA_HOME", saved_);
    clipboard::Reset();
    clipboard::Current() = clipboard::State{};
  }

  // Two works in a chain, started and finished, with a baseline.
  std::vector<CPertWork*> MakePlan() {
    PlanBuilder plan(doc);
    CPertJob* a = plan.Add(1, 2, 2 * kDay);
    CPertJob* b = plan.Add(2, 3, 3 * kDay);
    a->name = QString::fromUtf8("挖土");
    b->name = QString::fromUtf8("垫层");
    for (CPertJob* w : {a, b}) {
      w->real_start_time = 0;
      w->real_stop_time = kDay;
      w->leave_time = kDay;
      w->last_plan_start_time = 0;
      w->last_plan_stop_time = 2 * kDay;
    }
    doc.ComputeSchedule();
    return {a, b};
  }

  QString DataFile(const char* name) const {
    return GetAppDataFolder() + QString::fromLatin1(name);
  }

  QTemporaryDir dir_;
  QString home_;
  QByteArray saved_;
  CPertDoc doc;
};

TEST_F(ClipboardTest, CopyAndLoadGiveWorksWithoutProgressOrBaseline) {
  const auto selected = MakePlan();
  ASSERT_TRUE(clipboard::CopyWorks(doc, selected, false));
  EXPECT_TRUE(QFileInfo::exists(DataFile("Clipbd.ndx")));
  EXPECT_TRUE(clipboard::Current().has_content);
  EXPECT_EQ(clipboard::Current().mode, clipboard::Mode::kSubnetworkFile);

  // The paste reads the file back.
  clipboard::Current().mode = clipboard::Mode::kClipboardFile;
  ASSERT_TRUE(doc.LoadClipboardDocument());
  EXPECT_EQ(clipboard::Current().mode, clipboard::Mode::kClipboardFile);
  const CPertDoc& copy = *clipboard::Current().document;
  ASSERT_EQ(copy.tasks.size(), 3u);
  EXPECT_EQ(copy.tasks[1]->name, QString::fromUtf8("挖土"));
  EXPECT_EQ(copy.tasks[2]->duration, 3 * kDay);
  for (size_t i = 1; i < copy.tasks.size(); ++i) {
    const CPertJob* w = copy.tasks[i];
    EXPECT_EQ(w->real_start_time, -1);
    EXPECT_EQ(w->real_stop_time, -1);
    EXPECT_EQ(w->leave_time, -1);
    EXPECT_EQ(w->last_plan_start_time, -1);
    EXPECT_EQ(w->last_plan_stop_time, -1);
  }
  // The source keeps its own.
  EXPECT_EQ(doc.tasks[1]->real_stop_time, kDay);
}

TEST_F(ClipboardTest, FlowSectionToolUsesItsOwnFile) {
  const auto selected = MakePlan();
  ASSERT_TRUE(clipboard::CopyWorks(doc, selected, true));
  EXPECT_TRUE(QFileInfo::exists(DataFile("Liushui.tmp")));
  EXPECT_FALSE(QFileInfo::exists(DataFile("Clipbd.ndx")));
  clipboard::Current().mode = clipboard::Mode::kClipboardFile;
  EXPECT_TRUE(doc.LoadClipboardDocument(true));
  EXPECT_EQ(clipboard::Current().document->tasks.size(), 3u);
}

TEST_F(ClipboardTest, DataFolderNamedLikeALegacyPlanStillHoldsANativeFile) {
  UseDataHome(QStringLiteral("site.pet"));
  ASSERT_TRUE(GetAppDataFolder().contains(QStringLiteral(".pet")));
  const auto selected = MakePlan();
  ASSERT_TRUE(clipboard::CopyWorks(doc, selected, false));
  clipboard::Current().mode = clipboard::Mode::kClipboardFile;
  ASSERT_TRUE(doc.LoadClipboardDocument());
  EXPECT_EQ(clipboard::Current().document->tasks.size(), 3u);
}

// Works copied from the middle of a plan keep their node numbers nowhere: the clipboard file is a
// plan of its own that a fresh document opens and the 7z tool reads with the archive password.
TEST_F(ClipboardTest, WorksFromTheMiddleOfAPlanMakeAClipboardFileThatOpensFromOutside) {
  struct Case {
    const char* what;
    std::function<void(CPertDoc&)> build;
    std::vector<QString> names;
  };
  const std::vector<Case> cases{
      {"large plan",
       BuildLadder,
       {QStringLiteral("链121"), QStringLiteral("链122"), QStringLiteral("链123"),
        QStringLiteral("链124"), QStringLiteral("旁121"), QStringLiteral("旁123")}},
      {"sample plan",
       testsupport::BuildSampleBridge,
       {QString::fromUtf8("1#墩承台"), QString::fromUtf8("1#墩钻孔桩"),
        QString::fromUtf8("1#墩墩身"), QString::fromUtf8("1#墩盖梁"),
        QString::fromUtf8("T梁预制")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::ScriptedPrompt prompt;
    CPertDoc source;
    c.build(source);
    const std::vector<CPertWork*> selected = Named(source, c.names);
    ASSERT_EQ(selected.size(), c.names.size());
    QStringList expected;
    for (const QString& name : c.names) expected << name;
    expected.sort();

    ASSERT_TRUE(clipboard::CopyWorks(source, selected, false));
    EXPECT_TRUE(prompt.texts.isEmpty()) << prompt.texts.join('\n').toStdString();
    EXPECT_TRUE(clipboard::Current().has_content);
    ASSERT_TRUE(clipboard::Current().document);
    EXPECT_EQ(SortedNames(*clipboard::Current().document), expected);

    // A fresh document opens the file.
    CPertDoc reopened;
    ASSERT_TRUE(reopened.OpenNdxFile(DataFile("Clipbd.ndx")))
        << prompt.texts.join('\n').toStdString();
    EXPECT_EQ(SortedNames(reopened), expected);
    for (size_t i = 1; i < reopened.tasks.size(); ++i) {
      const CPertJob* w = reopened.tasks[i];
      EXPECT_GE(w->pert_predot, 1);
      EXPECT_LT(w->pert_postdot, static_cast<int>(reopened.dots.size()));
    }

    // The 7z tool finds a sound archive whose plan numbers its nodes 1 up and whose works
    // refer only to those nodes.
    const QString password = archivepasswords::CurrentArchivePassword();
    EXPECT_TRUE(SevenZipTool::TestsSound(DataFile("Clipbd.ndx"), password));
    const auto extracted = SevenZipTool::Extract(DataFile("Clipbd.ndx"), password);
    ASSERT_EQ(extracted.exit_code, 0);
    const QJsonObject plan = QJsonDocument::fromJson(extracted.out).object();
    const QJsonArray dots = plan.value(QStringLiteral("dots")).toArray();
    for (int k = 0; k < dots.size(); ++k)
      EXPECT_EQ(dots[k].toObject().value(QStringLiteral("id")).toInt(), k + 1);
    QStringList written;
    const QJsonArray tasks = plan.value(QStringLiteral("tasks")).toArray();
    for (int row = 1; row < tasks.size(); ++row) {  // row 0 is the project row
      const QJsonObject work = tasks[row].toObject();
      written << work.value(QStringLiteral("name")).toString();
      for (const char* key : {"pert_predot", "pert_postdot"}) {
        const int node = work.value(QString::fromLatin1(key)).toInt();
        EXPECT_GE(node, 1);
        EXPECT_LE(node, dots.size());
      }
    }
    written.sort();
    EXPECT_EQ(written, expected);
  }
}

// Copied works come without their progress: in the sample the first works are finished and
// reported at the status date, and their copies are not started, whatever plan takes them.
TEST_F(ClipboardTest, CopiedWorksCarryNoProgressRecords) {
  testsupport::ScriptedPrompt prompt;
  CPertDoc source;
  testsupport::BuildSampleBridge(source);
  const auto selected = Named(source, {QString::fromUtf8("施工准备"), QString::fromUtf8("测量放样"),
                                       QString::fromUtf8("0#台基坑开挖")});
  ASSERT_EQ(selected.size(), 3u);
  for (const CPertWork* w : selected) {
    ASSERT_FALSE(w->time_history.empty());
    ASSERT_EQ(w->job_status, 1);
  }
  ASSERT_TRUE(clipboard::CopyWorks(source, selected, false));
  for (bool prepared : {true, false}) {
    SCOPED_TRACE(prepared ? "after the copy" : "read back for a paste");
    if (!prepared) {
      clipboard::Current().mode = clipboard::Mode::kClipboardFile;
      ASSERT_TRUE(source.LoadClipboardDocument());
    }
    const CPertDoc& copy = *clipboard::Current().document;
    ASSERT_EQ(copy.tasks.size(), 4u);
    for (size_t i = 1; i < copy.tasks.size(); ++i) {
      const CPertJob* w = copy.tasks[i];
      EXPECT_TRUE(w->time_history.empty()) << w->name.toStdString();
      EXPECT_EQ(w->job_status, 0);
      EXPECT_EQ(w->real_start_time, -1);
      EXPECT_EQ(w->real_stop_time, -1);
    }
  }
  // Even in a plan whose status date lies after the source's, the copies are not started.
  CPertDoc& copy = *clipboard::Current().document;
  copy.refresh_sel = 1;
  copy.current_time = source.current_time + 10 * 86400;
  copy.ComputeSchedule();
  for (size_t i = 1; i < copy.tasks.size(); ++i) EXPECT_EQ(copy.tasks[i]->GetProgressState(), 0);
}

// The clipboard document belongs to no window: after a copy and after a read for a paste the
// status bar still shows the figures of the plan the planner works on.
TEST_F(ClipboardTest, StatusBarKeepsShowingThePlanOnScreen) {
  const auto selected = MakePlan();
  const QString works = QString::fromUtf8("共2项工作");
  const QString days = QString::fromUtf8("总工期为%1天").arg(doc.total_time / kDay);
  testsupport::RecordingStatus status;
  const auto lastText = [&status](int pane) {
    QString text;
    for (const auto& [at, shown] : status.panes)
      if (at == pane) text = shown;
    return text;
  };
  // Steps run only when waited for run on this thread, where the window's status bar shows only
  // the figures of the plan on screen: this recording takes every plan's.
  for (const LaunchCase& c : {Launches()[0], Launches()[1]}) {
    SCOPED_TRACE(c.what);
    status.panes.clear();
    clipboard::Current().launch = c.launch;
    ASSERT_TRUE(clipboard::CopyWorks(doc, {selected[0]}, false));
    ASSERT_TRUE(clipboard::Settle());
    EXPECT_EQ(lastText(2).toStdString(), works.toStdString());
    EXPECT_EQ(lastText(3).toStdString(), days.toStdString());
    clipboard::Current().mode = clipboard::Mode::kClipboardFile;
    ASSERT_TRUE(doc.LoadClipboardDocument());
    EXPECT_EQ(lastText(2).toStdString(), works.toStdString());
    EXPECT_EQ(lastText(3).toStdString(), days.toStdString());
  }
}

// A copy that brings no work makes no clipboard: nothing is offered, not even an earlier copy.
// A selected group brings its works.
TEST_F(ClipboardTest, ACopyWithoutWorksOffersNothingAndAGroupBringsItsWorks) {
  const auto selected = MakePlan();
  CPertDoc other;
  CPertJob* foreign = PlanBuilder(other).Add(1, 2, kDay);
  for (const std::vector<CPertWork*>& nothing :
       {std::vector<CPertWork*>{}, std::vector<CPertWork*>{foreign}}) {
    ASSERT_TRUE(clipboard::CopyWorks(doc, selected, false));
    EXPECT_FALSE(clipboard::CopyWorks(doc, nothing, false));
    EXPECT_FALSE(clipboard::Current().has_content);
    EXPECT_TRUE(clipboard::Current().document == nullptr);
  }
  doc.MakeGroup(selected[0], selected[1]);
  ASSERT_NE(selected[0]->group, nullptr);
  ASSERT_TRUE(clipboard::CopyWorks(doc, {selected[0]->group}, false));
  EXPECT_TRUE(clipboard::Current().has_content);
  const CPertDoc& copy = *clipboard::Current().document;
  EXPECT_EQ(copy.tasks.size(), 3u);
  ASSERT_EQ(copy.groups.size(), 1u);
  EXPECT_EQ(copy.groups[0]->members.size(), 2u);
}

// The copy takes its works through their text in memory and writes the clipboard file once: the
// clipboard and its file hold what the road through the file gave, the copies written, read
// back into a fresh document without their progress, prepared and written again.
TEST_F(ClipboardTest, CopyHoldsWhatTheRoadThroughTheFileGave) {
  struct Case {
    const char* what;
    std::function<void(CPertDoc&)> build;
    std::vector<QString> names;  // none: every work
  };
  const auto ladderWithGroup = [](CPertDoc& doc) {
    BuildLadder(doc);
    doc.MakeGroup(Named(doc, {QStringLiteral("链5")})[0], Named(doc, {QStringLiteral("链6")})[0]);
    doc.ComputeSchedule();
    doc.Relayout();
  };
  const std::vector<Case> cases{
      {"sample plan, every work", testsupport::BuildSampleBridge, {}},
      {"sample plan, works in the middle",
       testsupport::BuildSampleBridge,
       {QString::fromUtf8("1#墩承台"), QString::fromUtf8("1#墩钻孔桩"),
        QString::fromUtf8("1#墩墩身"), QString::fromUtf8("T梁预制")}},
      {"large plan with a group, every work", ladderWithGroup, {}},
      {"large plan with a group, its group and works beside it",
       ladderWithGroup,
       {QStringLiteral("链4"), QStringLiteral("链5"), QStringLiteral("链6"), QStringLiteral("旁5"),
        QStringLiteral("链7")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::ScriptedPrompt prompt;
    CPertDoc source;
    c.build(source);
    std::vector<CPertWork*> selected = Named(source, c.names);
    if (c.names.empty())
      for (size_t i = 1; i < source.tasks.size(); ++i) selected.push_back(source.tasks[i]);

    // The road through the file.
    const std::unique_ptr<CPertDoc> copies = clipboard::MakeCopies(source, selected);
    const QString road = dir_.filePath(QStringLiteral("road.ndx"));
    ASSERT_TRUE(copies->SafeSaveArchive(road, copies->WriteJson()));
    CPertDoc loaded;
    ASSERT_TRUE(loaded.OpenNdxFile(road));
    for (size_t i = 1; i < loaded.tasks.size(); ++i) loaded.tasks[i]->ForgetProgress();
    ASSERT_TRUE(loaded.PrepareClipboardWorks());
    const QJsonObject expected = PlanWithoutItsGuid(loaded);
    // and its file, written and opened again
    ASSERT_TRUE(loaded.SafeSaveArchive(road, loaded.WriteJson()));
    CPertDoc loadedAgain;
    ASSERT_TRUE(loadedAgain.OpenNdxFile(road));
    const QJsonObject expectedFile = PlanWithoutItsGuid(loadedAgain);

    for (const LaunchCase& launch : Launches()) {
      SCOPED_TRACE(launch.what);
      clipboard::Current().launch = launch.launch;
      ASSERT_TRUE(clipboard::CopyWorks(source, selected, false));
      ASSERT_TRUE(clipboard::Settle());
      EXPECT_TRUE(prompt.texts.isEmpty()) << prompt.texts.join('\n').toStdString();
      EXPECT_TRUE(PlanWithoutItsGuid(*clipboard::Current().document) == expected);
      CPertDoc reopened;
      ASSERT_TRUE(reopened.OpenNdxFile(DataFile("Clipbd.ndx")));
      EXPECT_TRUE(PlanWithoutItsGuid(reopened) == expectedFile);
    }
    clipboard::Current().launch = nullptr;
  }
}

// A paste right after a copy whose last steps still run takes what that copy brings, never what
// an earlier copy left in the file; so does a copy right after it, and the clipboard's end.
TEST_F(ClipboardTest, APasteRightAfterACopyTakesThatCopy) {
  const auto selected = MakePlan();
  for (const LaunchCase& c : Launches()) {
    SCOPED_TRACE(c.what);
    clipboard::Current().launch = nullptr;
    ASSERT_TRUE(clipboard::CopyWorks(doc, selected, false));
    clipboard::Current().launch = c.launch;
    ASSERT_TRUE(clipboard::CopyWorks(doc, {selected[1]}, false));
    EXPECT_TRUE(clipboard::Offered());
    clipboard::Current().mode = clipboard::Mode::kClipboardFile;
    ASSERT_TRUE(doc.LoadClipboardDocument());
    ASSERT_EQ(clipboard::Current().document->tasks.size(), 2u);
    EXPECT_EQ(clipboard::Current().document->tasks[1]->name, QString::fromUtf8("垫层"));
    // A second copy after a pending one, and the end of the clipboard, wait for it.
    ASSERT_TRUE(clipboard::CopyWorks(doc, {selected[0]}, false));
    ASSERT_TRUE(clipboard::CopyWorks(doc, {selected[1]}, false));
    clipboard::Reset();
    CPertDoc reopened;
    ASSERT_TRUE(reopened.OpenNdxFile(DataFile("Clipbd.ndx")));
    ASSERT_EQ(reopened.tasks.size(), 2u);
    EXPECT_EQ(reopened.tasks[1]->name, QString::fromUtf8("垫层"));
  }
}

// A clipboard file that cannot be written, found by the steps that run after the copy answered:
// the copy is offered until they are over, then nothing is, and a paste pastes nothing.
TEST_F(ClipboardTest, AFailedWriteAfterTheCopyAnsweredOffersNothing) {
  const auto selected = MakePlan();
  ASSERT_TRUE(clipboard::CopyWorks(doc, selected, false));
  ASSERT_TRUE(QFile::remove(DataFile("Clipbd.ndx")));
  ASSERT_TRUE(QDir().mkpath(DataFile("Clipbd.ndx")));
  ASSERT_TRUE(testsupport::WriteFileBytes(DataFile("Clipbd.ndx") + QStringLiteral("/keep"), "x"));
  testsupport::ScriptedPrompt prompt;
  clipboard::Current().launch = Launches().back().launch;
  ASSERT_TRUE(clipboard::CopyWorks(doc, selected, false));
  EXPECT_TRUE(clipboard::Offered());
  EXPECT_FALSE(clipboard::Settle());
  EXPECT_FALSE(clipboard::Offered());
  EXPECT_TRUE(clipboard::Current().document == nullptr);
  clipboard::Current().mode = clipboard::Mode::kClipboardFile;
  EXPECT_FALSE(doc.LoadClipboardDocument());
}

// A paste reads the clipboard file and leaves it as it was: it already holds what was read.
// A subnetwork file read for a paste becomes the clipboard file.
TEST_F(ClipboardTest, APasteLeavesTheClipboardFileAsItWas) {
  const auto selected = MakePlan();
  ASSERT_TRUE(clipboard::CopyWorks(doc, selected, false));
  QFile file(DataFile("Clipbd.ndx"));
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  const QDateTime past(QDate(2020, 5, 1), QTime(8, 0), QTimeZone::utc());
  ASSERT_TRUE(file.setFileTime(past, QFileDevice::FileModificationTime));
  file.close();
  const QByteArray bytes = testsupport::ReadFileBytes(DataFile("Clipbd.ndx"));

  clipboard::Current().mode = clipboard::Mode::kClipboardFile;
  ASSERT_TRUE(doc.LoadClipboardDocument());
  EXPECT_EQ(clipboard::Current().document->tasks.size(), 3u);
  EXPECT_EQ(QFileInfo(DataFile("Clipbd.ndx")).lastModified(), past);
  EXPECT_EQ(testsupport::ReadFileBytes(DataFile("Clipbd.ndx")), bytes);

  const QString subnetwork = dir_.filePath(QStringLiteral("part.ndx"));
  ASSERT_TRUE(QFile::copy(DataFile("Clipbd.ndx"), subnetwork));
  ASSERT_TRUE(QFile::remove(DataFile("Clipbd.ndx")));
  testsupport::ScriptedPrompt prompt;
  prompt.file_names << subnetwork;
  clipboard::Current().mode = clipboard::Mode::kSubnetworkFile;
  ASSERT_TRUE(doc.LoadClipboardDocument());
  EXPECT_TRUE(QFileInfo::exists(DataFile("Clipbd.ndx")));
}

TEST_F(ClipboardTest, CopyStopsWhenTheClipboardFileCannotBeWritten) {
  const auto selected = MakePlan();
  // An earlier copy succeeded: the failed one must not leave it on offer.
  ASSERT_TRUE(clipboard::CopyWorks(doc, selected, false));
  ASSERT_TRUE(QFile::remove(DataFile("Clipbd.ndx")));
  // A folder stands where the file goes (a read-only data folder does not stop root), so the
  // new file cannot take its place.
  ASSERT_TRUE(QDir().mkpath(DataFile("Clipbd.ndx")));
  ASSERT_TRUE(testsupport::WriteFileBytes(DataFile("Clipbd.ndx") + QStringLiteral("/keep"), "x"));
  QFile::setPermissions(GetAppDataFolder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  EXPECT_FALSE(clipboard::CopyWorks(doc, selected, false));
  EXPECT_FALSE(clipboard::Current().has_content);
  EXPECT_TRUE(clipboard::Current().document == nullptr);
  // The save itself answers the failure: the copy stops there instead of reading back whatever
  // the clipboard held before.
  clipboard::Current().mode = clipboard::Mode::kClipboardFile;
  EXPECT_FALSE(doc.SaveClipboardDocument());
  QFile::setPermissions(GetAppDataFolder(),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_FALSE(clipboard::Current().has_content);
}

TEST_F(ClipboardTest, SaveCreatesTheClipboardDocumentWhenNeeded) {
  clipboard::Current().mode = clipboard::Mode::kClipboardFile;
  ASSERT_EQ(clipboard::Current().document, nullptr);
  const mode_t mask = ::umask(022);
  EXPECT_TRUE(doc.SaveClipboardDocument());
  ::umask(mask);
  EXPECT_NE(clipboard::Current().document, nullptr);
  EXPECT_TRUE(QFileInfo::exists(DataFile("Clipbd.ndx")));
  // The clipboard file and its folder are the user's alone, whatever the mask allows.
  const auto modeOf = [](const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0u;
  };
  EXPECT_EQ(modeOf(DataFile("Clipbd.ndx")), 0600u);
  EXPECT_EQ(modeOf(DataFile("")), 0700u);
}

TEST_F(ClipboardTest, SubnetworkDialogCancelledLoadsNothing) {
  testsupport::ScriptedPrompt prompt;  // shows no dialogs: every dialog is cancelled
  clipboard::Current().mode = clipboard::Mode::kSubnetworkFile;
  EXPECT_FALSE(doc.LoadClipboardDocument());
  EXPECT_FALSE(doc.SaveClipboardDocument());
}

}  // namespace
