// The settings file and its three commands on a plan: the saved folder comes back and nothing
// else changes; without a file nothing happens at all; a damaged file applies nothing and says
// nothing; a new plan starts from the stored folders without being marked modified; the
// defaults bring back the program's folders. Each command reports its usage event.
#include "model/io/SettingsFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <csignal>

#include <sys/resource.h>

#include "base/Folders.h"
#include "common/JsonTestSupport.h"
#include "common/TestSupport.h"
#include "model/document/PertDoc.h"
#include "model/settings/PertProp.h"

namespace {

struct SettingsUsage : IUsageListener {
  SettingsUsage() { ShellServices::SetUsageListener(this); }
  ~SettingsUsage() override { ShellServices::SetUsageListener(nullptr); }
  void OnUsageEvent(const QByteArray& action, const QByteArray&) override {
    actions.push_back(QString::fromUtf8(action));
  }
  QStringList actions;
};

// Writes past `bytes` fail (with EFBIG, the signal ignored) while it lives.
struct FileSizeLimit {
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved);
    previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit cut = saved;
    cut.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &cut);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
  }
  rlimit saved{};
  void (*previous)(int) = nullptr;
};

// A settings file of the test's own, removed before and after.
struct CleanSettingsFile {
  CleanSettingsFile() { Remove(); }
  ~CleanSettingsFile() { Remove(); }
  static void Remove() {
    const QString path = settingsfile::Path();
    QFile::remove(path);
    QDir(path).removeRecursively();
  }
};

}  // namespace

TEST(SettingsFile, SavedFolderComesBackAndNothingElseChanges) {
  CleanSettingsFile clean;
  testsupport::ScriptedPrompt prompt;
  SettingsUsage usage;
  CPertDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  doc.pert_prop->dict_dirs[CPertProp::kInterchangeDir] = QStringLiteral("/srv/交换/");
  doc.OnSaveSettings();
  EXPECT_TRUE(QFile::exists(settingsfile::Path()));

  const auto saved = doc.pert_prop->dict_dirs;
  doc.pert_prop->dict_dirs[CPertProp::kInterchangeDir] = QStringLiteral("/elsewhere/");
  doc.pert_prop->dict_dirs[CPertProp::kPictureDir] = QStringLiteral("/pictures/");
  doc.pert_prop->row_perpage = 31;
  doc.SetModifiedFlag(false);
  const JsonDocument before = testsupport::Written(*doc.pert_prop);
  doc.OnRestoreStoredSettings();
  EXPECT_EQ(doc.pert_prop->dict_dirs, saved);
  EXPECT_TRUE(testsupport::SameMembers(before, testsupport::Written(*doc.pert_prop)));
  EXPECT_EQ(doc.pert_prop->row_perpage, 31);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_TRUE(prompt.texts.isEmpty()) << prompt.texts.join('\n').toStdString();

  // A new plan starts from the stored folders, untouched.
  CPertDoc fresh;
  ASSERT_TRUE(fresh.OnNewDocument());
  EXPECT_EQ(fresh.pert_prop->dict_dirs, saved);
  EXPECT_FALSE(fresh.IsModified()) << "nobody changed the new plan";

  // The defaults bring back the program's folders.
  doc.pert_prop->row_perpage = 31;
  doc.SetModifiedFlag(false);
  doc.OnRestoreDefaultSettings();
  EXPECT_EQ(doc.pert_prop->dict_dirs[CPertProp::kInterchangeDir],
            GetModuleFolder() + QStringLiteral("Data/"));
  EXPECT_NE(doc.pert_prop->row_perpage, 31);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(usage.actions,
            QStringList({QStringLiteral("将设置内容存盘"), QStringLiteral("恢复前次存储设置"),
                         QStringLiteral("恢复系统缺省设置")}));
}

TEST(SettingsFile, MissingOrDamagedFileChangesNothingAndSaysNothing) {
  CleanSettingsFile clean;
  testsupport::ScriptedPrompt prompt;
  SettingsUsage usage;
  CPertDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  const auto defaults = doc.pert_prop->dict_dirs;

  doc.OnRestoreStoredSettings();
  EXPECT_FALSE(doc.IsModified()) << "no file: nothing restored";
  EXPECT_EQ(usage.actions, QStringList({QStringLiteral("恢复前次存储设置")}));

  // A file cut inside its last folder, or empty: nothing half-applied, no message.
  CPertDoc other;
  ASSERT_TRUE(other.OnNewDocument());
  for (int i = 0; i < 6; ++i) other.pert_prop->dict_dirs[i] = QStringLiteral("/saved%1/").arg(i);
  ASSERT_EQ(settingsfile::Save(settingsfile::Path(), *other.pert_prop),
            settingsfile::SaveResult::kSaved);
  const QByteArray whole = testsupport::ReadFileBytes(settingsfile::Path());
  for (const QByteArray& damaged : {whole.first(whole.size() - 3), QByteArray()}) {
    ASSERT_TRUE(testsupport::WriteFileBytes(settingsfile::Path(), damaged));
    doc.SetModifiedFlag(false);
    doc.color_set.colors.fill(0);
    doc.OnRestoreStoredSettings();
    EXPECT_EQ(doc.pert_prop->dict_dirs, defaults);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.color_set.colors, doc.pert_prop->s_colorset.colors);
    CPertDoc fresh;
    ASSERT_TRUE(fresh.OnNewDocument());
    EXPECT_EQ(fresh.pert_prop->dict_dirs, defaults);
  }
  EXPECT_TRUE(prompt.texts.isEmpty()) << prompt.texts.join('\n').toStdString();

  // A save that cannot create the file reports it once and leaves what was there.
  CleanSettingsFile::Remove();
  ASSERT_TRUE(QDir().mkpath(settingsfile::Path()));
  doc.OnSaveSettings();
  EXPECT_EQ(prompt.texts.size(), 1);
  EXPECT_TRUE(QFileInfo(settingsfile::Path()).isDir());
}

TEST(SettingsFile, FailedSaveLeavesTheOlderFileWhole) {
  CleanSettingsFile clean;
  CPertProp prop;
  for (QString& folder : prop.dict_dirs) folder = QStringLiteral("/a/");
  ASSERT_EQ(settingsfile::Save(settingsfile::Path(), prop), settingsfile::SaveResult::kSaved);
  const QByteArray older = testsupport::ReadFileBytes(settingsfile::Path());
  for (QString& folder : prop.dict_dirs) folder = QString(200, QLatin1Char('x'));
  {
    const FileSizeLimit limit(static_cast<rlim_t>(older.size()) + 100);
    EXPECT_EQ(settingsfile::Save(settingsfile::Path(), prop),
              settingsfile::SaveResult::kWriteFailed);
  }
  EXPECT_EQ(testsupport::ReadFileBytes(settingsfile::Path()), older);
  CPertProp back;
  EXPECT_EQ(settingsfile::Restore(settingsfile::Path(), back), settingsfile::RestoreResult::kRead);
  EXPECT_EQ(back.dict_dirs[5], QStringLiteral("/a/"));
}
