/*
 * Checks the folder helpers: the per-user data folder and its temp_file subfolder are made under
 * XDG_DATA_HOME with owner-only permissions. A failure is shown in one OK prompt per folder and
 * returns the empty text, while the smaller helpers test single folders. The fixture points
 * XDG_DATA_HOME at a fresh temporary folder for each test and puts the old value back in TearDown.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "base/BaseTexts.h"
#include "base/Folders.h"
#include "base/WinTypes.h"
#include "common/TestSupport.h"

using testsupport::ScriptedPrompt;

namespace {

// Points the per-user data location at a fresh folder for one test.
class FoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    old_ = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dir_.path().toLocal8Bit());
  }
  void TearDown() override { qputenv("XDG_DATA_HOME", old_); }
  QString Root() const { return dir_.path() + '/'; }

  QTemporaryDir dir_;
  QByteArray old_;
};

TEST_F(FoldersTest, CreatesDataAndTempFolders) {
  ScriptedPrompt prompt;
  // The temporary folder is made even when the data folder does not exist yet.
  EXPECT_EQ(GetTempFileFolder(), Root() + "Nodrix3/temp_file/");
  EXPECT_TRUE(QFileInfo(Root() + "Nodrix3/temp_file").isDir());
  EXPECT_EQ(GetAppDataFolder(), Root() + "Nodrix3/");
  EXPECT_EQ(GetAppDataFolderSilent(), Root() + "Nodrix3/");
  EXPECT_TRUE(prompt.texts.isEmpty());
}

TEST_F(FoldersTest, TheProgramsFoldersAreTheUsersAlone) {
  // Returns the permission bits, set-id and sticky bits included, or 0 when stat fails.
  const auto modeBits = [](const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0u;
  };
  // With umask 022 the mkdir below gives 0777 & ~022 = 0755, a folder everyone may read; the old
  // mask is restored once both folders are made.
  const mode_t mask = ::umask(022);
  // A folder an earlier version made open to everyone is narrowed too.
  ASSERT_TRUE(QDir().mkdir(Root() + "Nodrix3"));
  ASSERT_EQ(modeBits(Root() + "Nodrix3"), 0755u);
  const QString data = GetAppDataFolder();
  const QString temp = GetTempFileFolder();
  ::umask(mask);
  // Both folders end up usable only by their owner, including the one that already existed as
  // 0755.
  EXPECT_EQ(modeBits(data), 0700u);
  EXPECT_EQ(modeBits(temp), 0700u);
}

TEST_F(FoldersTest, FailureIsToldAndGivesTheEmptyText) {
  ScriptedPrompt prompt;
  // A plain file where the data folder should be makes every call fail.
  ASSERT_TRUE(testsupport::WriteFileBytes(Root() + "Nodrix3", "a file in the way"));
  EXPECT_EQ(GetAppDataFolder(), QString());
  EXPECT_EQ(GetAppDataFolderSilent(), QString());
  EXPECT_EQ(GetTempFileFolder(), QString());
  // Three calls give two prompts: GetAppDataFolderSilent shows none, and GetTempFileFolder names
  // its own path.
  const QStringList expected = {
      QString::fromUtf8(kCreateFolderFailedText).arg(Root() + "Nodrix3/"),
      QString::fromUtf8(kCreateFolderFailedText).arg(Root() + "Nodrix3/temp_file/")};
  EXPECT_EQ(prompt.texts, expected);
  EXPECT_EQ(prompt.types, (std::vector<unsigned>{win::MB_OK, win::MB_OK}));
}

TEST_F(FoldersTest, ModuleFolderAndFolderTests) {
  // The module folder ends with a slash, so file names can be appended directly.
  EXPECT_EQ(GetModuleFolder(), QCoreApplication::applicationDirPath() + '/');

  EXPECT_TRUE(EnsureFolder(Root() + "made/"));
  EXPECT_TRUE(QFileInfo(Root() + "made").isDir());
  EXPECT_TRUE(EnsureFolder(Root() + "made"));
  ASSERT_TRUE(testsupport::WriteFileBytes(Root() + "made/file.txt", "x"));
  EXPECT_FALSE(EnsureFolder(Root() + "made/file.txt"));
  EXPECT_FALSE(EnsureFolder(Root() + "missing/deeper/"));  // one level only

  EXPECT_TRUE(FolderOrDriveExists(Root() + "made"));
  EXPECT_FALSE(FolderOrDriveExists(Root() + "made/file.txt"));

  // Files and hidden sub-folders do not count; a visible sub-folder does.
  EXPECT_TRUE(HasNoSubfolders(Root() + "made/"));
  ASSERT_TRUE(QDir().mkdir(Root() + "made/.hidden"));
  // A sub-folder whose name starts with a dot does not count.
  EXPECT_TRUE(HasNoSubfolders(Root() + "made/"));
  ASSERT_TRUE(QDir().mkdir(Root() + "made/sub"));
  EXPECT_FALSE(HasNoSubfolders(Root() + "made/"));
}

}  // namespace
