#include "app/AppAutomationHost.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "app/AppTestSupport.h"
#include "app/PertApp.h"
#include "model/document/PertDoc.h"

namespace {

using testsupport::RecordingEnvironment;

// A new, empty plan written as a document file under `name` in the environment's folder.
QString WriteHostedPlan(RecordingEnvironment& env, const char* name) {
  CPertDoc doc;
  EXPECT_TRUE(doc.OnNewDocument());
  const QString path = env.Path(QString::fromUtf8(name));
  EXPECT_TRUE(testsupport::WriteFileBytes(path, doc.WriteJson()));
  return path;
}

QWidget* ActiveHostedWindow(CPertApp& app, CPertDoc* doc) {
  auto* sub = qobject_cast<QMdiSubWindow*>(app.DocManager().WindowOf(doc));
  return sub && sub->mdiArea() ? sub->mdiArea()->activeSubWindow() : nullptr;
}

// An embedded start keeps the main window hidden: the host opens plans in their windows, shows
// one (and with it the main window), saves it under a new name and under its own, and closes it.
TEST(AppAutomationHost, OpensShowsSavesAndClosesPlanWindows) {
  RecordingEnvironment env;
  const QString first = WriteHostedPlan(env, "一.ndx");
  const QString second = WriteHostedPlan(env, "二.ndx");
  CPertApp app(env);
  ASSERT_TRUE(app.InitInstance({"/Embedding"}));
  ASSERT_NE(app.MainWindow(), nullptr);
  EXPECT_FALSE(app.MainWindow()->isVisible());
  CAppAutomationHost host(app);

  CPertDoc* doc = host.OpenDocument(first);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(host.OpenDocument(first), doc);
  CPertDoc* other = host.OpenDocument(second);
  ASSERT_NE(other, nullptr);
  // The recent-file list is the planner's: plans opened for a client stay off it.
  EXPECT_TRUE(app.RecentFiles().isEmpty());
  EXPECT_TRUE(LoadRecentFiles(env.profile, CPertApp::kRecentFileCount).isEmpty());
  EXPECT_EQ(app.DocManager().DocumentCount(), 2);
  EXPECT_FALSE(app.MainWindow()->isVisible());

  // The plan opened last is in front until the first is shown.
  EXPECT_NE(ActiveHostedWindow(app, doc), app.DocManager().WindowOf(doc));
  EXPECT_TRUE(host.ShowDocument(*doc));
  EXPECT_TRUE(app.MainWindow()->isVisible());
  EXPECT_EQ(ActiveHostedWindow(app, doc), app.DocManager().WindowOf(doc));
  CPertDoc loose;
  EXPECT_FALSE(host.ShowDocument(loose));

  const QString copy = env.Path(QStringLiteral("副本.ndx"));
  EXPECT_TRUE(host.SaveDocument(*doc, copy));
  EXPECT_TRUE(QFileInfo::exists(copy));
  EXPECT_EQ(doc->GetPathName(), QFileInfo(copy).absoluteFilePath());
  ASSERT_TRUE(QFile::remove(copy));
  EXPECT_TRUE(host.SaveDocument(*doc, QString()));
  EXPECT_TRUE(QFileInfo::exists(copy));

  host.CloseDocument(*doc);
  EXPECT_EQ(app.DocManager().Documents(), std::vector<CPertDoc*>{other});
  EXPECT_EQ(app.ExitInstance(), 0);
}

}  // namespace
