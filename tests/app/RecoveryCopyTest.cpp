// The recovery copies of plans across runs of the program: a run that is killed after an
// autosave leaves a copy that later runs neither write over nor delete, and offer until it is
// taken up.
#include <gtest/gtest.h>
#include <QFileInfo>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPointer>
#include <map>

#include "app/AppTestSupport.h"
#include "app/PertApp.h"
#include "app/frame/ChildFrame.h"
#include "model/document/PertDoc.h"
#include "model/settings/PertProjectInfo.h"
#include "storage/BackupIndex.h"
#include "views/autosave/AutoSaver.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::RecordingEnvironment;

QString WriteEmptyPlan(RecordingEnvironment& env, const QString& relativePath) {
  CPertDoc doc;
  EXPECT_TRUE(doc.OnNewDocument());
  const QString path = env.Path(relativePath);
  EXPECT_TRUE(testsupport::WriteFileBytes(path, doc.WriteJson()));
  return path;
}

CAutoSaver& SaverOf(CPertApp& app, CPertDoc* doc) {
  auto* window = dynamic_cast<QMdiSubWindow*>(app.DocManager().WindowOf(doc));
  auto* frame = window ? dynamic_cast<CChildFrame*>(window->widget()) : nullptr;
  if (!frame) throw std::logic_error("no document window");
  return frame->AutoSaver();
}

// One autosave of the plan, finished.
QString Autosave(CPertApp& app, CPertDoc* doc) {
  CAutoSaver& saver = SaverOf(app, doc);
  EXPECT_TRUE(saver.OnTimer());
  CAutoSaver::JoinAll();
  EXPECT_TRUE(QFile::exists(saver.CopyPath()));
  return saver.CopyPath();
}

// A run of the program on `plan` that renames the plan to `name`, autosaves it and is killed:
// the files of the data folder are put back as the autosave left them. Answers the copy.
QString RunAndKill(RecordingEnvironment& env, const QString& plan, const QString& name) {
  std::map<QString, QByteArray> files;
  QString copy;
  {
    env.prompt.answers = {win::IDNO};
    CPertApp app(env);
    EXPECT_TRUE(app.InitInstance({plan}));
    CPertDoc* doc = app.DocManager().FindOpenDocument(plan);
    if (!doc) throw std::logic_error("plan not opened");
    doc->project_info->logic_cname = name;
    copy = Autosave(app, doc);
    for (const QString& file : QDir(env.DataPath()).entryList(QDir::Files))
      files[file] = ReadFileBytes(env.DataPath() + file);
    app.ExitInstance();
  }
  for (const auto& [file, bytes] : files)
    EXPECT_TRUE(testsupport::WriteFileBytes(env.DataPath() + file, bytes));
  env.prompt.texts.clear();
  env.prompt.answers.clear();
  return copy;
}

// The project file paths the recovery index lists.
QStringList Listed(RecordingEnvironment& env) {
  const QByteArray index = ReadFileBytes(backupindex::IndexPath(env.DataPath()));
  QStringList listed;
  for (int slot = 0; slot < backupindex::kSlots; ++slot)
    if (backupindex::SlotInUse(index, slot)) listed << backupindex::SlotPath(index, slot);
  return listed;
}

// A recovered plan's Save never writes into its copy: it asks for a name, starting at the
// plan's own file. Cancelled, or failing, it saves nothing and the copy stays listed; saved,
// the plan's file holds the recovered work and the copy is gone from the index and the folder.
TEST(RecoveryCopy, TheRecoveredPlansFirstSaveAsksForANameStartingAtThePlansFile) {
  RecordingEnvironment env;
  const QString plan = WriteEmptyPlan(env, "site.ndx");
  const QByteArray original = ReadFileBytes(plan);
  const QString copy = RunAndKill(env, plan, "crashed work");
  const QByteArray kept = ReadFileBytes(copy);
  const QString copyEntry = copy.chopped(5);

  env.prompt.answers = {win::IDYES};
  CPertApp app(env);
  ASSERT_TRUE(app.InitInstance({}));
  ASSERT_EQ(app.DocManager().DocumentCount(), 1);
  CPertDoc* recovered = app.DocManager().Documents().front();
  ASSERT_EQ(recovered->GetPathName(), copy);
  EXPECT_EQ(recovered->PlanFilePath(), plan);

  // Cancelled.
  EXPECT_FALSE(recovered->DoFileSave());
  EXPECT_EQ(env.prompt.save_suggestions, QStringList{plan});
  // A name that cannot be written.
  env.prompt.save_names = {env.Path("no-such-folder/site.ndx")};
  EXPECT_FALSE(recovered->DoFileSave());
  EXPECT_EQ(env.prompt.save_suggestions, QStringList({plan, plan}));
  EXPECT_EQ(ReadFileBytes(copy), kept);
  EXPECT_EQ(ReadFileBytes(plan), original);
  EXPECT_EQ(recovered->GetPathName(), copy);
  EXPECT_TRUE(Listed(env).contains(copyEntry));

  // Saved under the plan's own name.
  env.prompt.save_names = {plan};
  EXPECT_TRUE(recovered->DoFileSave());
  EXPECT_EQ(recovered->GetPathName(), plan);
  EXPECT_FALSE(QFileInfo::exists(copy));
  EXPECT_FALSE(Listed(env).contains(copyEntry));
  CPertDoc reopened;
  ASSERT_TRUE(reopened.OpenNdxFile(plan));
  EXPECT_EQ(reopened.project_info->logic_cname, "crashed work");
  // From now on Save writes the plan's file without asking.
  env.prompt.save_suggestions.clear();
  EXPECT_TRUE(recovered->DoFileSave());
  EXPECT_TRUE(env.prompt.save_suggestions.isEmpty());
  app.ExitInstance();
}

TEST(RecoveryCopy, DeclinedItSurvivesThePlanReopenedSavedAndClosedAndIsOfferedAgain) {
  RecordingEnvironment env;
  const QString plan = WriteEmptyPlan(env, "site.ndx");
  const QString copy = RunAndKill(env, plan, "crashed work");
  const QByteArray kept = ReadFileBytes(copy);
  ASSERT_FALSE(kept.isEmpty());
  {
    env.prompt.answers = {win::IDNO};
    CPertApp app(env);
    ASSERT_TRUE(app.InitInstance({}));
    EXPECT_EQ(app.LastRecoveryCheck().copies, QStringList{copy});
    ASSERT_EQ(env.prompt.texts.size(), 1);
    EXPECT_TRUE(env.prompt.texts.front().contains(copy));
    CPertDoc* doc = app.OpenDocumentFile(plan);
    ASSERT_TRUE(doc);
    EXPECT_NE(Autosave(app, doc), copy);
    EXPECT_EQ(ReadFileBytes(copy), kept);
    app.DocManager().CloseDocument(doc);
    EXPECT_EQ(ReadFileBytes(copy), kept);
    app.ExitInstance();
  }
  EXPECT_EQ(ReadFileBytes(copy), kept);
  env.prompt.texts.clear();
  env.prompt.answers = {win::IDYES};
  CPertApp app(env);
  ASSERT_TRUE(app.InitInstance({}));
  EXPECT_EQ(app.LastRecoveryCheck().copies, QStringList{copy});
  ASSERT_EQ(app.DocManager().DocumentCount(), 1);
  EXPECT_EQ(app.DocManager().Documents().front()->project_info->logic_cname, "crashed work");
  app.ExitInstance();
}

TEST(RecoveryCopy, ClosingThePlansWindowDeletesItsOwnCopyAndThePlanAfterItsViews) {
  RecordingEnvironment env;
  const QString plan = WriteEmptyPlan(env, "site.ndx");
  CPertApp app(env);
  ASSERT_TRUE(app.InitInstance({plan}));
  QPointer<CPertDoc> doc = app.DocManager().FindOpenDocument(plan);
  ASSERT_TRUE(doc);
  const QString copy = Autosave(app, doc);
  QPointer<QWidget> window = app.DocManager().WindowOf(doc);
  ASSERT_TRUE(window);
  // As the window's close button does: the window is deleted from the event loop.
  ASSERT_TRUE(window->close());
  for (int pass = 0; pass < 2; ++pass)
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
  EXPECT_EQ(app.DocManager().DocumentCount(), 0);
  EXPECT_TRUE(doc.isNull());
  EXPECT_FALSE(QFile::exists(copy));
  app.ExitInstance();
}

TEST(RecoveryCopy, AcceptedItIsNeverWrittenOverByTheAutosaveOfTheOriginal) {
  RecordingEnvironment env;
  const QString plan = WriteEmptyPlan(env, "site.ndx");
  const QString copy = RunAndKill(env, plan, "crashed work");
  const QByteArray kept = ReadFileBytes(copy);
  {
    env.prompt.answers = {win::IDYES};
    CPertApp app(env);
    ASSERT_TRUE(app.InitInstance({}));
    ASSERT_EQ(app.DocManager().DocumentCount(), 1);
    CPertDoc* recovered = app.DocManager().Documents().front();
    EXPECT_EQ(recovered->GetPathName(), copy);
    EXPECT_EQ(recovered->project_info->logic_cname, "crashed work");
    CPertDoc* original = app.OpenDocumentFile(plan);
    ASSERT_TRUE(original);
    ASSERT_NE(original, recovered);
    const QString originalCopy = Autosave(app, original);
    const QString recoveredCopy = Autosave(app, recovered);
    EXPECT_NE(originalCopy, copy);
    EXPECT_NE(recoveredCopy, copy);
    EXPECT_NE(originalCopy, recoveredCopy);
    EXPECT_EQ(ReadFileBytes(copy), kept);
    app.DocManager().CloseDocument(original);
    EXPECT_EQ(ReadFileBytes(copy), kept);
    app.ExitInstance();
  }
  EXPECT_EQ(ReadFileBytes(copy), kept);
}

TEST(RecoveryCopy, TheRecoverCommandPassesOverTheSessionsOwnCopiesAndPlansOpenOnACopy) {
  RecordingEnvironment env;
  const QString other = WriteEmptyPlan(env, "other.ndx");
  const QString leftover = RunAndKill(env, other, "crashed work");
  const QString plan = WriteEmptyPlan(env, "site.ndx");

  env.prompt.answers = {win::IDNO};
  CPertApp app(env);
  ASSERT_TRUE(app.InitInstance({plan}));
  ASSERT_EQ(env.prompt.texts.size(), 1);
  CPertDoc* doc = app.DocManager().FindOpenDocument(plan);
  ASSERT_TRUE(doc);
  const QString own = Autosave(app, doc);
  ASSERT_NE(own, leftover);

  // Only the leftover is offered; taken up, it opens once.
  env.prompt.texts.clear();
  env.prompt.answers = {win::IDYES};
  ASSERT_TRUE(app.OnCommand(CPertApp::ID_RECOVER_UNSAVED));
  EXPECT_EQ(app.LastRecoveryCheck().copies, QStringList{leftover});
  ASSERT_EQ(env.prompt.texts.size(), 1);
  EXPECT_FALSE(env.prompt.texts.front().contains(own));
  EXPECT_EQ(app.DocManager().DocumentCount(), 2);

  // Now every listed copy belongs to the session: nothing is offered, nothing opens.
  env.prompt.texts.clear();
  ASSERT_TRUE(app.OnCommand(CPertApp::ID_RECOVER_UNSAVED));
  EXPECT_TRUE(app.LastRecoveryCheck().copies.isEmpty());
  EXPECT_TRUE(env.prompt.texts.isEmpty());
  EXPECT_EQ(app.DocManager().DocumentCount(), 2);
  EXPECT_TRUE(QFile::exists(own));
  const QByteArray index = ReadFileBytes(backupindex::IndexPath(env.DataPath()));
  QStringList listed;
  for (int slot = 0; slot < backupindex::kSlots; ++slot)
    if (backupindex::SlotInUse(index, slot)) listed << backupindex::SlotPath(index, slot);
  EXPECT_TRUE(listed.contains(SaverOf(app, doc).ProjectPath()));
  EXPECT_TRUE(listed.contains(leftover.chopped(5)));
  app.ExitInstance();
  EXPECT_FALSE(QFile::exists(own));
  EXPECT_TRUE(QFile::exists(leftover));
}

}  // namespace
