// The clipboard document: copying works through the clipboard file in the per-user data folder
// and reading them back, in a data folder of the test's own.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "base/Folders.h"
#include "common/PlanBuilder.h"
#include "common/TestSupport.h"
#include "model/document/ClipboardDocument.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"

namespace {

using testsupport::kDay;
using testsupport::PlanBuilder;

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

TEST_F(ClipboardTest, CopyStopsWhenTheClipboardFileCannotBeWritten) {
  const auto selected = MakePlan();
  // A folder stands where the file goes (a read-only data folder does not stop root), so the
  // new file cannot take its place.
  ASSERT_TRUE(QDir().mkpath(DataFile("Clipbd.ndx")));
  ASSERT_TRUE(testsupport::WriteFileBytes(DataFile("Clipbd.ndx") + QStringLiteral("/keep"), "x"));
  QFile::setPermissions(GetAppDataFolder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  EXPECT_FALSE(clipboard::CopyWorks(doc, selected, false));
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
  EXPECT_TRUE(doc.SaveClipboardDocument());
  EXPECT_NE(clipboard::Current().document, nullptr);
  EXPECT_TRUE(QFileInfo::exists(DataFile("Clipbd.ndx")));
}

TEST_F(ClipboardTest, SubnetworkDialogCancelledLoadsNothing) {
  testsupport::ScriptedPrompt prompt;  // shows no dialogs: every dialog is cancelled
  clipboard::Current().mode = clipboard::Mode::kSubnetworkFile;
  EXPECT_FALSE(doc.LoadClipboardDocument());
  EXPECT_FALSE(doc.SaveClipboardDocument());
}

}  // namespace
