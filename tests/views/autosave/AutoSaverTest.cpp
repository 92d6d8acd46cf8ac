/*
 * Tests of CAutoSaver, each run against a temporary folder that holds both the copies and the
 * backup index. The fixture gives every saver that folder and, in most tests, a FakeWriter that
 * writes the text as plain bytes and can hold its first write at a latch, so a test can act while
 * a write is running. A test starts a save with OnTimer, waits for it with CAutoSaver::JoinAll,
 * and then checks three things: the copy "<name>.temp", the paths listed in the index, and the
 * writer's call count. Destroying a saver is expected to remove its own copy and its index entry.
 */
#include "views/autosave/AutoSaver.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <latch>
#include <map>

#include "common/AddressSpaceCap.h"
#include "common/JsonTestSupport.h"
#include "common/TestSupport.h"
#include "model/document/PertDoc.h"
#include "model/elements/ImageAnnotation.h"
#include "model/settings/PertProjectInfo.h"
#include "model/settings/PertProp.h"
#include "storage/7zDocArchive.h"
#include "storage/BackupIndex.h"
#include "storage/DocumentFile.h"
#include "views/ViewTexts.h"
#include "views/print/PrintFlag.h"

namespace {

// Writes the copy as plain bytes; the first write can be held at a latch until the test lets it
// go, after telling the test it has begun.
class FakeWriter : public IAutosaveWriter {
 public:
  // With hold false no call ever blocks; with hold true only the first call blocks.
  explicit FakeWriter(bool hold) : hold_(hold) {}
  // The file is written before the hold, so the copy is already on disk when the test learns the
  // write has begun. The method returns true even if the file could not be opened.
  bool Write(const QString& copyPath, const QByteArray& text) override {
    QFile file(copyPath);
    if (file.open(QIODevice::WriteOnly)) file.write(text);
    file.close();
    // fetch_add returns the count from before the add, so only the call that sees 0 waits. When
    // two savers share one writer, only the first call of either saver is held.
    if (calls.fetch_add(1) == 0 && hold_) {
      entered.count_down();
      release.wait();
    }
    return true;
  }
  // Counts every Write, from any worker thread.
  std::atomic<int> calls{0};
  // Each latch starts at 1, so it is single-use. entered is released by the held write, and
  // release is released by the test or by ReleasingPrompt.
  std::latch entered{1};
  std::latch release{1};

 private:
  bool hold_;
};

// The prompt lets the held write go when the wait message appears.
class ReleasingPrompt : public testsupport::ScriptedPrompt {
 public:
  explicit ReleasingPrompt(FakeWriter& writer) : writer_(writer) {}
  // The message is recorded through the scripted base first. Only then is the held write let go,
  // so a saver that shows this message and then waits for its worker does not wait forever.
  int MessageBox(const QString& text, unsigned type) override {
    const int answer = ScriptedPrompt::MessageBox(text, type);
    writer_.release.count_down();
    return answer;
  }

 private:
  FakeWriter& writer_;
};

class AutoSaverTest : public ::testing::Test {
 protected:
  // The default plan autosaves as plan.ndx in the temporary folder, so its copy is expected at
  // plan.ndx.temp.
  void SetUp() override { doc_.project_info->autosave_path = Folder() + "plan.ndx"; }
  // Ends with a slash, so file names can be appended directly.
  QString Folder() const { return dir_.path() + QLatin1Char('/'); }
  // The data folder is the temporary folder, so the index that Registered reads is written there.
  std::unique_ptr<CAutoSaver> Saver(CPertDoc& doc, std::shared_ptr<FakeWriter> writer) {
    auto saver = std::make_unique<CAutoSaver>(doc);
    saver->SetDataFolder(Folder());
    saver->SetWriter(std::move(writer));
    return saver;
  }
  // Returns the paths of the used slots in slot order; a missing index gives an empty list.
  std::vector<QString> Registered() const {
    QFile file(backupindex::IndexPath(Folder()));
    std::vector<QString> paths;
    if (!file.open(QIODevice::ReadOnly)) return paths;
    const QByteArray index = file.readAll();
    for (int slot = 0; slot < backupindex::kSlots; ++slot)
      if (backupindex::SlotInUse(index, slot)) paths.push_back(backupindex::SlotPath(index, slot));
    return paths;
  }

  // A run that is killed: the files of the folder as they are now are put back after `end`.
  void AsIfKilled(const std::function<void()>& end) const {
    // Every file's bytes are read before end runs and written back afterwards, so anything end
    // deleted comes back. Files that end created are left in place.
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(Folder()).entryList(QDir::Files))
      files[name] = testsupport::ReadFileBytes(Folder() + name);
    end();
    for (const auto& [name, bytes] : files)
      ASSERT_TRUE(testsupport::WriteFileBytes(Folder() + name, bytes));
  }

  QTemporaryDir dir_;
  CPertDoc doc_;
};

// Checks that a second tick during a running write is refused and that the plan is already listed
// while the write runs.
TEST_F(AutoSaverTest, ATickWhileTheWriteRunsIsSkippedAndTheCopyHoldsTheText) {
  auto writer = std::make_shared<FakeWriter>(true);
  auto saver = Saver(doc_, writer);
  ASSERT_TRUE(saver->OnTimer());
  // Without this wait, IsBusy could be checked before the worker has started.
  writer->entered.wait();
  EXPECT_TRUE(saver->IsBusy());
  EXPECT_FALSE(saver->OnTimer());
  EXPECT_EQ(Registered(), std::vector<QString>{Folder() + "plan.ndx"});
  // After release the held write returns. The next write finds calls at 1, so it is not held.
  writer->release.count_down();
  CAutoSaver::JoinAll();
  EXPECT_FALSE(saver->IsBusy());
  EXPECT_EQ(writer->calls.load(), 1);
  QFile copy(Folder() + "plan.ndx.temp");
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), doc_.TakeJsonSnapshot());
  // Idle again: the next tick writes anew.
  EXPECT_TRUE(saver->OnTimer());
  CAutoSaver::JoinAll();
  EXPECT_EQ(writer->calls.load(), 2);
}

// Close must wait for the held write to finish. ReleasingPrompt lets the write go when the wait
// message appears, so the message shown is expected to be that one alone.
TEST_F(AutoSaverTest, ClosingDuringAWriteWaitsThenLeavesNeitherCopyNorEntry) {
  auto writer = std::make_shared<FakeWriter>(true);
  ReleasingPrompt prompt(*writer);
  auto saver = Saver(doc_, writer);
  ASSERT_TRUE(saver->OnTimer());
  writer->entered.wait();
  saver->Close();
  EXPECT_EQ(prompt.texts, QStringList{QString::fromUtf8(viewtexts::kAutosaveWaitText)});
  EXPECT_FALSE(saver->IsBusy());
  EXPECT_EQ(writer->calls.load(), 1);
  EXPECT_FALSE(QFile::exists(Folder() + "plan.ndx.temp"));
  EXPECT_TRUE(Registered().empty());
  EXPECT_FALSE(saver->OnTimer());  // a closed saver saves no more
}

TEST_F(AutoSaverTest, SomePlansAndPanesNeverSave) {
  const struct {
    const char* name;
    int read_only;
    bool overview;
    bool printing;
    const char* path;  // relative to the folder; null for an empty path, "~" for a relative one
  } cases[] = {
      {"read-only", 1, false, false, "plan.ndx"}, {"overview", 0, true, false, "plan.ndx"},
      {"printing", 0, false, true, "plan.ndx"},   {"empty path", 0, false, false, nullptr},
      {"relative path", 0, false, false, "~"},
  };
  // Each case gets a fresh plan and a writer that never holds.
  for (const auto& c : cases) {
    CPertDoc doc;
    doc.read_only = c.read_only;
    // A null path gives an empty path, "~" gives the bare "plan.ndx" with no folder, and anything
    // else is joined to the folder.
    doc.project_info->autosave_path = !c.path                  ? QString()
                                      : QString(c.path) == "~" ? QStringLiteral("plan.ndx")
                                                               : Folder() + c.path;
    auto writer = std::make_shared<FakeWriter>(false);
    auto saver = Saver(doc, writer);
    saver->SetOverview(c.overview);
    saver->Start();
    // Printing is set after Start and before the tick, then cleared at once so later cases and
    // tests are not affected.
    printflag::SetPrinting(c.printing);
    EXPECT_FALSE(saver->OnTimer()) << c.name;
    printflag::SetPrinting(false);
    // The timer runs in every case except the overview.
    EXPECT_EQ(saver->IsTimerActive(), !c.overview) << c.name;
    // Destroying the saver must not leave a write or an index entry behind either.
    saver.reset();
    EXPECT_EQ(writer->calls.load(), 0) << c.name;
    EXPECT_TRUE(Registered().empty()) << c.name;
  }
}

TEST_F(AutoSaverTest, AFailedThreadStartClearsTheBusyState) {
  auto writer = std::make_shared<FakeWriter>(false);
  auto saver = Saver(doc_, writer);
  // The fault flag is static, so it is cleared before the next tick.
  CAutoSaver::Faults().thread_start = true;
  EXPECT_FALSE(saver->OnTimer());
  CAutoSaver::Faults().thread_start = false;
  EXPECT_FALSE(saver->IsBusy());
  EXPECT_TRUE(saver->OnTimer());
  CAutoSaver::JoinAll();
  EXPECT_EQ(writer->calls.load(), 1);
}

// Two plans share one autosave path. The second gets the suffixed name plan_2, and each copy is
// removed only with its own saver.
TEST_F(AutoSaverTest, TwoPlansOfOneTitleGetTwoRecoveryPaths) {
  CPertDoc twin;
  twin.project_info->autosave_path = doc_.project_info->autosave_path;
  auto writer = std::make_shared<FakeWriter>(false);
  auto first = Saver(doc_, writer);
  auto second = Saver(twin, writer);
  ASSERT_TRUE(first->OnTimer());
  ASSERT_TRUE(second->OnTimer());
  CAutoSaver::JoinAll();
  EXPECT_EQ(first->CopyPath(), Folder() + "plan.ndx.temp");
  EXPECT_EQ(second->CopyPath(), Folder() + "plan_2.ndx.temp");
  EXPECT_EQ(Registered(), (std::vector<QString>{Folder() + "plan.ndx", Folder() + "plan_2.ndx"}));
  first.reset();
  EXPECT_TRUE(QFile::exists(Folder() + "plan_2.ndx.temp"));
  EXPECT_FALSE(QFile::exists(Folder() + "plan.ndx.temp"));
}

TEST_F(AutoSaverTest, PlansOfOneTitleInDifferentFoldersHaveCopiesOfTheirOwn) {
  // One after the other, so that no plan's copy is open while the next one claims its own.
  const char* plans[] = {"/site/a/plan.ndx", "/site/b/plan.ndx", "/site/a/plan.ndx"};
  QStringList copies;
  for (const char* plan : plans) {
    CPertDoc doc;
    doc.SetPathName(QString::fromUtf8(plan));
    doc.project_info->autosave_path = Folder() + "plan.ndx";
    auto saver = Saver(doc, std::make_shared<FakeWriter>(false));
    ASSERT_TRUE(saver->OnTimer()) << plan;
    CAutoSaver::JoinAll();
    copies << saver->CopyPath();
    EXPECT_TRUE(QFile::exists(copies.back())) << plan;
    EXPECT_TRUE(copies.back().startsWith(Folder() + "plan")) << plan;
    EXPECT_TRUE(copies.back().endsWith(".ndx.temp")) << plan;
    saver.reset();
    EXPECT_FALSE(QFile::exists(copies.back())) << plan;
  }
  // Folders a and b get different copies. Opening a again gets the same path as before, because
  // its earlier copy was deleted when that saver was destroyed.
  EXPECT_NE(copies[0], copies[1]);
  EXPECT_EQ(copies[0], copies[2]);
}

TEST_F(AutoSaverTest, ACopyLeftByAnEarlierRunIsNeitherWrittenOverNorDeletedAndStaysListed) {
  const QByteArray left = "left by an earlier run";
  // One pass keeps the leftover's index entry; the other deletes the whole index.
  for (const bool listed : {true, false}) {
    // A run that saved the plan and was killed.
    QString leftover;
    {
      auto saver = Saver(doc_, std::make_shared<FakeWriter>(false));
      ASSERT_TRUE(saver->OnTimer());
      CAutoSaver::JoinAll();
      leftover = saver->CopyPath();
      AsIfKilled([&saver] { saver.reset(); });
    }
    // The leftover gets known bytes, so any later overwrite of it would show.
    ASSERT_TRUE(testsupport::WriteFileBytes(leftover, left));
    if (!listed) {
      ASSERT_TRUE(QFile::remove(backupindex::IndexPath(Folder())));
    }
    // chopped(5) drops the five characters of ".temp", leaving the path as the index lists it.
    const QString leftoverPath = leftover.chopped(5);  // without ".temp"

    // The plan is opened again, saved and closed.
    auto saver = Saver(doc_, std::make_shared<FakeWriter>(false));
    ASSERT_TRUE(saver->OnTimer()) << listed;
    CAutoSaver::JoinAll();
    EXPECT_NE(saver->CopyPath(), leftover) << listed;
    EXPECT_TRUE(QFile::exists(saver->CopyPath())) << listed;
    EXPECT_EQ(testsupport::ReadFileBytes(leftover), left) << listed;
    // In both passes the leftover is expected on the list, ahead of the new copy. In the pass
    // without an index, this means the saver has put the leftover back on the list.
    EXPECT_EQ(Registered(), (std::vector<QString>{leftoverPath, saver->ProjectPath()})) << listed;
    const QString own = saver->CopyPath();
    saver.reset();
    EXPECT_FALSE(QFile::exists(own)) << listed;
    EXPECT_EQ(testsupport::ReadFileBytes(leftover), left) << listed;
    EXPECT_EQ(Registered(), std::vector<QString>{leftoverPath}) << listed;

    // Removes the leftover and the index, so the second pass starts from an empty folder.
    ASSERT_TRUE(QFile::remove(leftover));
    ASSERT_TRUE(QFile::remove(backupindex::IndexPath(Folder())));
  }
}

// Without SetWriter the saver's own writer is used. Its copy must read back as a document whose
// text matches the snapshot, and the ".tmp" file it writes first must be gone.
TEST_F(AutoSaverTest, TheWorkerWritesAnArchiveThatOpensAsThePlan) {
  auto saver = std::make_unique<CAutoSaver>(doc_);
  saver->SetDataFolder(Folder());
  ASSERT_TRUE(saver->OnTimer());
  CAutoSaver::JoinAll();
  JsonParsedText parsed;
  ASSERT_TRUE(documentfile::ReadDocumentJson(C7zDocArchive::GetForThread(),
                                             Folder() + "plan.ndx.temp", parsed));
  EXPECT_EQ(testsupport::ToText(parsed.Root()), doc_.TakeJsonSnapshot().toStdString());
  EXPECT_FALSE(QFile::exists(Folder() + "plan.ndx.temp.tmp"));
}

// A tick whose plan text cannot be made for want of memory writes nothing: the last copy stays
// as it was instead of being emptied. The death-test child may grow by only 80 MB, too little
// for the text of a picture of 40 MB, and its failed allocations answer no memory instead of
// ending it (the sanitizer is told so through the environment the child starts with).
TEST_F(AutoSaverTest, ATickWithoutMemoryForTheTextKeepsTheLastCopy) {
  // The threadsafe style re-runs the test binary for the child, so the child starts with the
  // environment set below.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const QByteArray options = qgetenv("ASAN_OPTIONS");
  const bool hadOptions = qEnvironmentVariableIsSet("ASAN_OPTIONS");
  // Adds the option to any options already set rather than replacing them.
  qputenv("ASAN_OPTIONS", options.isEmpty() ? QByteArray("allocator_may_return_null=1")
                                            : options + ":allocator_may_return_null=1");
  // Each exit code marks the step that failed: 2 means the cap could not be set, 3 and 4 mean the
  // first save failed, 5 and 6 mean the second tick started or wrote, and 7 means the copy
  // changed.
  EXPECT_EXIT(
      {
        auto writer = std::make_shared<FakeWriter>(false);
        auto saver = Saver(doc_, writer);
        if (!saver->OnTimer()) std::_Exit(3);
        CAutoSaver::JoinAll();
        const QByteArray last = testsupport::ReadFileBytes(saver->CopyPath());
        if (last.isEmpty()) std::_Exit(4);
        auto* picture = doc_.annotations.emplace_back<CImageAnnotation>(&doc_, RECT{0, 0, 9, 9});
        picture->picture = QImage(2, 2, QImage::Format_RGB32);
        picture->png = QByteArray(40 << 20, 'Z');
        if (!testsupport::CapAddressSpaceGrowth(std::uint64_t{80} << 20)) std::_Exit(2);
        if (saver->OnTimer()) std::_Exit(5);
        CAutoSaver::JoinAll();
        if (saver->IsBusy() || writer->calls.load() != 1) std::_Exit(6);
        if (testsupport::ReadFileBytes(saver->CopyPath()) != last) std::_Exit(7);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  // Puts the variable back as it was, unset if it was unset before.
  if (hadOptions) {
    qputenv("ASAN_OPTIONS", options);
  } else {
    qunsetenv("ASAN_OPTIONS");
  }
}

TEST_F(AutoSaverTest, TheIntervalIsTheSettingButAtLeastOneMinute) {
  // 30000 ms is raised to the one-minute floor of 60000, while 60000 and 180000 are kept as they
  // are.
  const std::pair<int, int> cases[] = {{30000, 60000}, {60000, 60000}, {180000, 180000}};
  for (const auto& [setting, interval] : cases) {
    doc_.pert_prop->time_save = setting;
    // A new saver for each case reads the setting as it is now.
    EXPECT_EQ(CAutoSaver(doc_).IntervalMs(), interval) << setting;
  }
}

}  // namespace
