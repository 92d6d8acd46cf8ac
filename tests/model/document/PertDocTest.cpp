/*
 * Tests for the project document class. They cover the state of a new document, work lookups,
 * clearing of lists, how the title sets the autosave path, saving and the modified mark, read-only
 * refusal, view updates and held notices, the save prompt, setup after loading, and creation of
 * registered classes by name. FakeRoadDoc records every save path and writes the bytes itself, so
 * the save logic runs without the real archive code. RecordingView records the hints and selection
 * clears the document sends it. ScriptedPrompt supplies dialog answers and keeps the texts shown.
 * Several tests touch the real data folder and a test home folder on disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include "base/Folders.h"
#include "base/SweepCrew.h"
#include "common/TestSupport.h"
#include "model/ModelTexts.h"
#include "model/document/DocView.h"
#include "model/document/PertDoc.h"
#include "model/document/SerialClasses.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertGroupShow.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertJobType.h"
#include "model/gantt/GanttState.h"
#include "model/resources/PertSource.h"
#include "model/settings/PertProjectInfo.h"
#include "model/settings/PertProp.h"

using testsupport::LocalSeconds;
using testsupport::ScriptedPrompt;

namespace {

// A document whose save road is replaced: the save writes the text to the path.
class FakeRoadDoc : public CPertDoc {
 public:
  // Sends the document's WriteJson text through SafeSaveArchive, so every save, including the one
  // SaveModified starts, is recorded there.
  bool SaveWrittenArchive(const QString& path) override {
    return SafeSaveArchive(path, WriteJson());
  }
  // Records the path before looking at save_result, so a refused save still shows up in
  // saved_paths. An empty text is replaced by one byte so that a file is still written.
  bool SafeSaveArchive(const QString& path, const QByteArray& text) override {
    saved_paths << path;
    if (!save_result) return false;
    return testsupport::WriteFileBytes(path, text.isEmpty() ? QByteArray("x") : text);
  }
  // Every path passed to SafeSaveArchive, in call order.
  QStringList saved_paths;
  // When false, SafeSaveArchive writes nothing and returns false, which lets a test take the
  // failure branch of OnSaveDocument.
  bool save_result = true;
};

// Collects the hint of each OnUpdate call and counts ClearSelection calls. The fit flag controls
// what IsFitView reports, and that decides which lookup, GetPertView or GetFitView, returns the
// view.
class RecordingView : public IDocView {
 public:
  explicit RecordingView(bool fit = false) : fit_(fit) {}
  void OnUpdate(long hint) override { updates.push_back(hint); }
  void ClearSelection() override { ++selection_clears; }
  void RemoveFromSelection(CPertWork*) override {}
  void SelectWork(CPertWork*, bool, bool) override {}
  bool IsFitView() const override { return fit_; }
  std::vector<long> updates;
  int selection_clears = 0;

 private:
  bool fit_;
};

// The folder where the document puts autosave paths. The title tests compare autosave_path against
// this prefix.
QString DataFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Nodrix3/";
}

}  // namespace

TEST(PertDoc, NewDocumentDefaults) {
  CPertDoc doc;
  ASSERT_EQ(doc.tasks.size(), 1u);
  EXPECT_EQ(doc.tasks[0]->name, QString::fromUtf8("新"));
  EXPECT_TRUE(doc.tasks[0]->forign_name.isEmpty());
  EXPECT_EQ(doc.dots.size(), 1u);
  EXPECT_EQ(doc.task_types.size(), 1u);
  EXPECT_TRUE(doc.groups.empty());
  EXPECT_EQ(doc.total_time, 0);
  EXPECT_EQ(doc.max_layer, 1);
  EXPECT_EQ(doc.start_width, 70);
  EXPECT_EQ(doc.stop_width, 0);
  EXPECT_EQ(doc.paper_size, 9);
  EXPECT_EQ(doc.orientation, 2);
  EXPECT_EQ(doc.is_vcation, 1);
  EXPECT_EQ(doc.read_only, 0);

  // Today at 00:00, one day long; status dates at 1980-01-01.
  const QDate today = QDate::currentDate();
  // The zero time is local midnight of the day the test runs.
  EXPECT_EQ(doc.time_base().gczero_time, LocalSeconds(today.year(), today.month(), today.day()));
  // 86400 seconds is one day, so a new plan ends at the next midnight.
  EXPECT_EQ(doc.gcstop_time, doc.time_base().gczero_time + 86400);
  EXPECT_EQ(doc.current_time, LocalSeconds(1980, 1, 1));
  EXPECT_EQ(doc.last_current_time, LocalSeconds(1980, 1, 1));
  EXPECT_EQ(doc.cur_date, CPertDate(today.year(), today.month(), today.day()));

  // Day tables of 11,000 days.
  EXPECT_EQ(doc.time_base().rest_flags.size(), 11000u);
  EXPECT_EQ(doc.time_base().rest_before.size(), 11000u);
  EXPECT_EQ(doc.time_base().day_width.size(), 11000u);
  EXPECT_EQ(doc.time_base().day_x.size(), 11000u);

  // The current colour set is the screen set; the work font is the program default.
  EXPECT_EQ(doc.color_set, doc.pert_prop->s_colorset);
  EXPECT_EQ(doc.gantt_base_width, doc.pert_prop->base_width);
}

TEST(PertDoc, NewDocumentHasElevenCostAccountsAndThreeDisplayGroups) {
  CPertDoc doc;
  struct Account {
    const char* code;
    const char* name;
    const char* unit;
  };
  const Account expected[] = {
      {"T00000000001", "人工费", "元"},     {"T00000000002", "设备费", "元"},
      {"T00000000003", "材料费", "元"},     {"T00000000004", "管理费", "元"},
      {"T00000000005", "其他费", "元"},     {"T00000000006", "总费用", "元"},
      {"T00000000007", "总人数", "人"},     {"T00000000008", "人工日", "人工日"},
      {"T00000000009", "工作交接", "次数"}, {"T00000000010", "开始工作", "次数"},
      {"T00000000011", "结束工作", "次数"},
  };
  ASSERT_EQ(doc.sources_kind.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    auto* account = dynamic_cast<CSrcAccount*>(doc.sources_kind[i]);
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->code, QString::fromUtf8(expected[i].code));
    EXPECT_EQ(account->name, QString::fromUtf8(expected[i].name));
    EXPECT_EQ(account->unit, QString::fromUtf8(expected[i].unit));
  }

  ASSERT_EQ(doc.group_shows.size(), 3u);
  const std::pair<const char*, COLORREF> groups[] = {
      {"设计", 0xFF8000}, {"采购", 0x008080}, {"施工", 0x408000}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(doc.group_shows[i]->name, QString::fromUtf8(groups[i].first));
    EXPECT_EQ(doc.group_shows[i]->font_color, groups[i].second);
    EXPECT_EQ(doc.group_shows[i]->pen.lopnColor, groups[i].second);
  }
}

// The added works get ids 4, 9 and 2 and sit at indices 1 to 3 after the project row at index 0.
TEST(PertDoc, WorkLookups) {
  CPertDoc doc;
  for (int id : {4, 9, 2}) {
    doc.tasks.emplace_back(&doc)->id = id;
  }
  // GetWork goes by index, not by id. With four entries, index 4 and index -1 are out of range and
  // give null.
  EXPECT_EQ(doc.GetWork(0), doc.tasks[0]);
  EXPECT_EQ(doc.GetWork(-1), nullptr);
  EXPECT_EQ(doc.GetWork(4), nullptr);
  EXPECT_EQ(doc.GetWork(3), doc.tasks[3]);

  EXPECT_EQ(doc.FindWorkById(9), doc.tasks[2]);
  EXPECT_EQ(doc.FindWorkById(0), nullptr);  // the project row is never found

  EXPECT_EQ(doc.FindWorkIndex(doc.tasks[3]), 3);
  // The project row at index 0 is not counted as a work, so its own index lookup gives -1.
  EXPECT_EQ(doc.FindWorkIndex(doc.tasks[0]), -1);
  CPertJob stranger;
  EXPECT_EQ(doc.FindWorkIndex(&stranger), -1);

  // The largest id among 4, 9 and 2 is 9, and it is also stored in max_workid.
  EXPECT_EQ(doc.UpdateMaxWorkId(), 9);
  EXPECT_EQ(doc.max_workid, 9);

  CPertDoc empty;
  EXPECT_EQ(empty.UpdateMaxWorkId(), 0);

  // Empty slots are skipped, as in every other pass, also in the first place.
  doc.tasks.Insert(1, nullptr);
  doc.tasks.push_back(nullptr);
  EXPECT_EQ(doc.FindWorkById(7), nullptr);
  EXPECT_EQ(doc.FindWorkById(2), doc.tasks[4]);
  EXPECT_EQ(doc.UpdateMaxWorkId(), 9);
  // Takes the two empty slots out again, so the document is back to the works it was built with.
  doc.tasks.pop_back();
  doc.tasks.Erase(1);
}

// The largest id is found in chunks side by side: a chunk of empty slots or of negative ids
// alone must not stand for a 0, and the project row never counts.
TEST(PertDoc, LargestWorkIdOverChunks) {
  // For this scope the chunking is set to 1, so the cases below give chunks that hold only empty
  // slots or only negative ids.
  const sweep::ScopedChunking chunking(1);
  const struct {
    std::vector<int> ids;  // 0 stands for an empty slot
    int largest;
  } cases[] = {{{-5, -2, -9}, -2}, {{0, -7, 0}, -7}, {{3, 0, 12, -1}, 12}, {{0, 0}, 0}};
  for (const auto& c : cases) {
    CPertDoc doc;
    // Id 40 is larger than any id in the cases, so a result of 40 would show that the project row
    // had been counted.
    doc.tasks[0]->id = 40;  // the project row
    for (const int id : c.ids) {
      if (id == 0)
        doc.tasks.push_back(nullptr);
      else
        doc.tasks.emplace_back(&doc)->id = id;
    }
    // Example: for {0, -7, 0} the answer is -7, not the 0 of the empty chunks. When every slot is
    // empty, as in {0, 0}, the result is 0.
    EXPECT_EQ(doc.UpdateMaxWorkId(), c.largest) << ::testing::PrintToString(c.ids);
  }
}

TEST(PertDoc, ClearListsKeepsAnnotationsAndDisplayGroups) {
  CPertDoc doc;
  doc.tasks.emplace_back(&doc);
  doc.ClearLists();
  EXPECT_TRUE(doc.tasks.empty());
  EXPECT_TRUE(doc.dots.empty());
  EXPECT_TRUE(doc.task_types.empty());
  EXPECT_TRUE(doc.sources_kind.empty());
  // The three display groups made by the constructor survive ClearLists.
  EXPECT_EQ(doc.group_shows.size(), 3u);
}

TEST(PertDoc, DeleteWorkTypeRemovesTheEntry) {
  CPertDoc doc;
  doc.task_types.emplace_back(&doc);
  doc.task_types.emplace_back(&doc);
  // One type comes from the constructor and two were added, so index 2 is the last one.
  CPertJobType* last = doc.task_types[2];
  doc.DeleteWorkType(1);
  ASSERT_EQ(doc.task_types.size(), 2u);
  EXPECT_EQ(doc.task_types[1], last);
  doc.DeleteWorkType(7);  // out of range: nothing happens
  EXPECT_EQ(doc.task_types.size(), 2u);
}

// A trailing ".pet" is replaced by ".ndx", a trailing ".ndx" is kept, and any other title gets
// ".ndx" appended. For example, "y.pet.ndx" ends in ".ndx" and becomes "y.ndx", while "a.b"
// becomes "a.b.ndx".
TEST(PertDoc, TitleSetsTheProjectFilePath) {
  CPertDoc doc;
  const struct {
    const char* title;
    const char* path;
  } cases[] = {
      {"x.pet", "x.ndx"},           {"x.ndx", "x.ndx"}, {"x", "x.ndx"},
      {"y.pet.ndx", "y.ndx"},       {"a.b", "a.b.ndx"}, {"无标题", "无标题.ndx"},
      {"plan.PET", "plan.PET.ndx"},  // the search for ".pet" is exact
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    doc.SetTitle(QString::fromUtf8(c.title));
    EXPECT_EQ(doc.GetTitle(), QString::fromUtf8(c.title));
    EXPECT_EQ(doc.project_info->autosave_path, DataFolder() + QString::fromUtf8(c.path));
  }
}

TEST(PertDoc, TitleWithoutDataFolderKeepsTheOldPath) {
  ScriptedPrompt prompt;
  CPertDoc doc;
  doc.SetTitle("kept");
  const QString before = doc.project_info->autosave_path;

  // A file in place of the data folder: the folder can be neither found nor made.
  const QString data = DataFolder();
  // Removes the folder and puts a plain file at the same path without the trailing slash, so the
  // folder cannot be created. The file is removed right after SetTitle so later tests can create
  // the folder again.
  QDir(data).removeRecursively();
  testsupport::WriteFileBytes(data.chopped(1), "not a folder");
  doc.SetTitle("other");
  QFile::remove(data.chopped(1));

  EXPECT_EQ(doc.GetTitle(), "other");
  EXPECT_EQ(doc.project_info->autosave_path, before);
  // The failure is reported in one prompt, and the earlier autosave path stays as it was.
  ASSERT_EQ(prompt.texts.size(), 1);
  EXPECT_TRUE(prompt.texts[0].startsWith(QString::fromUtf8("创建路径\"")));
  EXPECT_TRUE(prompt.texts[0].endsWith(QString::fromUtf8("\"失败！")));
}

TEST(PertDoc, SaveClearsTheModifiedFlagExceptForAutosaveCopies) {
  FakeRoadDoc doc;
  const QString dir = testsupport::TestHome() + "/saves/";
  QDir().mkpath(dir);

  doc.SetModifiedFlag(true);
  // A path ending in ".temp" counts as an autosave copy. Saving to it succeeds but leaves the
  // document marked as modified.
  EXPECT_TRUE(doc.OnSaveDocument(dir + "plan.ndx.temp"));
  EXPECT_TRUE(doc.IsModified());

  EXPECT_TRUE(doc.OnSaveDocument(dir + "plan.ndx"));
  EXPECT_FALSE(doc.IsModified());

  // ".TEMP" is not an autosave copy: the comparison is exact.
  doc.SetModifiedFlag(true);
  EXPECT_TRUE(doc.OnSaveDocument(dir + "plan.TEMP"));
  EXPECT_FALSE(doc.IsModified());

  // A failed save leaves the flag alone.
  doc.SetModifiedFlag(true);
  doc.save_result = false;
  // With save_result false the save returns false and the modified mark stays set.
  EXPECT_FALSE(doc.OnSaveDocument(dir + "plan2.ndx"));
  EXPECT_TRUE(doc.IsModified());
}

TEST(PertDoc, ReadOnlyDocumentIsNeverSaved) {
  ScriptedPrompt prompt;
  FakeRoadDoc doc;
  doc.read_only = 1;
  doc.SetModifiedFlag(true);
  const QString path = testsupport::TestHome() + "/saves/ro.ndx";

  // With a visible main window the refusal is shown as an error box.
  prompt.main_window_visible = true;
  EXPECT_FALSE(doc.OnSaveDocument(path));
  ASSERT_EQ(prompt.texts.size(), 1);
  EXPECT_EQ(prompt.texts[0], QString::fromUtf8(kReadOnlyCannotSaveText));
  EXPECT_EQ(prompt.types[0], unsigned(win::MB_ICONERROR));

  // Driven by another program (no visible main window): refused silently.
  prompt.main_window_visible = false;
  EXPECT_FALSE(doc.OnSaveDocument(path));
  EXPECT_EQ(prompt.texts.size(), 1);
  // A read-only document never reaches SafeSaveArchive and leaves no file behind.
  EXPECT_TRUE(doc.saved_paths.isEmpty());
  EXPECT_TRUE(doc.IsModified());
  EXPECT_FALSE(QFile::exists(path));
}

TEST(PertDoc, ViewsAreUpdatedAndFound) {
  CPertDoc doc;
  RecordingView network;
  RecordingView fit(true);
  EXPECT_EQ(doc.GetPertView(), nullptr);
  EXPECT_EQ(doc.GetFitView(), nullptr);
  // The non-fit view is returned as the network view and the fit view as the fit view.
  doc.AddView(&network);
  doc.AddView(&fit);
  EXPECT_EQ(doc.GetPertView(), &network);
  EXPECT_EQ(doc.GetFitView(), &fit);

  doc.SetModifiedAndUpdate();
  EXPECT_TRUE(doc.IsModified());
  // SetModifiedAndUpdate sets the modified mark and sends hint 0 to every view.
  EXPECT_EQ(network.updates, std::vector<long>{0});
  EXPECT_EQ(fit.updates, std::vector<long>{0});
  // Both views are removed before the test returns. They were declared after doc, so they are
  // destroyed first, and the document's destructor would otherwise reach a destroyed view.
  doc.RemoveView(&network);
  doc.RemoveView(&fit);
}

// A work's redraw reaches every view with the work hint and leaves the modified mark alone; a
// work of another plan redraws nothing here; inside a door the redraw waits for the door's.
TEST(PertDoc, AWorksRedrawReachesEveryViewOfItsPlanOnly) {
  CPertDoc doc;
  CPertDoc other;
  RecordingView network;
  RecordingView fit(true);
  doc.AddView(&network);
  doc.AddView(&fit);
  doc.UpdateViews(*doc.tasks[0]);
  EXPECT_EQ(network.updates, std::vector<long>{CPertDoc::kWorkChangedHint});
  EXPECT_EQ(fit.updates, std::vector<long>{CPertDoc::kWorkChangedHint});
  EXPECT_FALSE(doc.IsModified());
  // A work that belongs to another document sends nothing to this document's views.
  doc.UpdateViews(*other.tasks[0]);
  EXPECT_EQ(network.updates.size(), 1u);
  // While notices are held, the update is not delivered. ReleaseNotices then returns the pending
  // update together with its hint.
  doc.HoldNotices();
  doc.UpdateViews(*doc.tasks[0]);
  EXPECT_EQ(network.updates.size(), 1u);
  const CDocument::HeldNotices held = doc.ReleaseNotices();
  EXPECT_TRUE(held.update);
  EXPECT_EQ(held.hint, CPertDoc::kWorkChangedHint);
  doc.RemoveView(&network);
  doc.RemoveView(&fit);
}

TEST(PertDoc, DestructionClearsTheSelectionOfTheFirstView) {
  // The view is declared outside the inner scope so it outlives the document whose destructor
  // calls it.
  RecordingView network;
  {
    CPertDoc doc;
    doc.AddView(&network);
  }
  EXPECT_EQ(network.selection_clears, 1);
}

TEST(PertDoc, SaveModifiedAsksAndFollowsTheAnswer) {
  ScriptedPrompt prompt;
  FakeRoadDoc doc;
  // A document that is not modified returns true without asking anything.
  EXPECT_TRUE(doc.SaveModified());  // unmodified: nothing asked
  EXPECT_TRUE(prompt.texts.isEmpty());

  doc.SetModifiedFlag(true);
  // Cancel stops the close and returns false. No answers without saving and returns true.
  prompt.answers = {win::IDCANCEL};
  EXPECT_FALSE(doc.SaveModified());
  prompt.answers = {win::IDNO};
  EXPECT_TRUE(doc.SaveModified());
  EXPECT_TRUE(doc.saved_paths.isEmpty());

  const QString target = testsupport::TestHome() + "/saves/asked.ndx";
  prompt.answers = {win::IDYES};
  // The name the save dialog will return. A Yes answer saves there, clears the modified mark and
  // takes it as the document's path.
  prompt.save_names = {target};
  EXPECT_TRUE(doc.SaveModified());
  EXPECT_EQ(doc.saved_paths, QStringList{target});
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.GetPathName(), target);
}

TEST(PertDoc, InitAfterLoadClearsTheProjectRowCodesAndPicksWorkOne) {
  CPertDoc doc;
  doc.tasks[0]->forign_name = "Project";
  doc.tasks[0]->work_code = "P-1";
  EXPECT_EQ(doc.Gantt().current_work, nullptr);
  // InitAfterLoad clears the project row's foreign name and work code. With no works yet, no
  // current Gantt work is chosen.
  doc.InitAfterLoad();
  EXPECT_TRUE(doc.tasks[0]->forign_name.isEmpty());
  EXPECT_TRUE(doc.tasks[0]->work_code.isEmpty());
  EXPECT_EQ(doc.Gantt().current_work, nullptr);  // no works yet

  doc.tasks.emplace_back(&doc);
  doc.InitAfterLoad();
  // Once a work exists, the first work after the project row becomes the current Gantt work.
  EXPECT_EQ(doc.Gantt().current_work, doc.tasks[1]);
  EXPECT_EQ(g_pertVersion, 512);
}

TEST(SerialClasses, CreatesRegisteredClassesByName) {
  // Registers the model classes so that Create can find each name.
  RegisterModelClasses();
  for (const char* name : {"CPertCell", "CPertDot", "CPertGroup", "CPertJob", "CPertJobType",
                           "CPertWork", "CSrcAccount", "CPertScript", "CPertTitle", "CPertUndo"}) {
    SCOPED_TRACE(name);
    std::unique_ptr<CObject> object(SerialClasses::Create(name));
    EXPECT_NE(object, nullptr);
  }
  // An unregistered name gives null rather than an object.
  EXPECT_EQ(SerialClasses::Create("CNoSuchClass"), nullptr);
  // The object created for "CPertJob" is really a CPertJob, not just some CObject.
  EXPECT_TRUE(
      dynamic_cast<CPertJob*>(std::unique_ptr<CObject>(SerialClasses::Create("CPertJob")).get()));
}
