/*
 * Tests the backup index: one file per folder holding a flags header and fixed-size slots, each
 * holding a registered document path in UTF-16, with a recovery copy named by appending ".temp".
 * Register finds the path's slot or fills the first free one, Unregister frees the slot and
 * deletes the copy, and WriteCopy replaces a copy with an archive and leaves no .tmp file behind.
 * The fixture gives each test a fresh temporary folder and reads the index bytes straight from
 * disk to see which slots are in use. Further tests cover a full index, overlong paths, a link in
 * the index's place, file modes and which paths belong to a data folder.
 */
#include "storage/BackupIndex.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <sys/stat.h>

#include "base/JsonParse.h"
#include "common/JsonTestSupport.h"
#include "common/TestSupport.h"
#include "storage/7zDocArchive.h"
#include "storage/DocumentFile.h"

namespace {

class BackupIndexTest : public ::testing::Test {
 protected:
  // Ends with a slash, the form in which the index functions are given folder paths here.
  QString Folder() const { return dir_.path() + QLatin1Char('/'); }
  QString Plan(const QString& name) const { return Folder() + name; }
  QByteArray Index() const {
    QFile file(backupindex::IndexPath(Folder()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // Checks slots from 0 upward, so the result is in ascending order, which the vector comparisons
  // rely on.
  std::vector<int> UsedSlots() const {
    std::vector<int> used;
    const QByteArray index = Index();
    for (int slot = 0; slot < backupindex::kSlots; ++slot)
      if (backupindex::SlotInUse(index, slot)) used.push_back(slot);
    return used;
  }
  // Writes the four bytes "copy", which later checks expect to find unchanged. An ASSERT failure
  // here ends only this helper.
  static void Touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("copy");
  }

  // Removes the folder and everything in it when the fixture is destroyed.
  QTemporaryDir dir_;
};

TEST(BackupIndexCopyPath, TheSuffixIsAddedUnlessThePathEndsWithIt) {
  const struct {
    const char* path;
    const char* copy;
  } cases[] = {
      {"/d/plan.ndx", "/d/plan.ndx.temp"},
      {"/d/plan.ndx.temp", "/d/plan.ndx.temp"},
      {"/d/plan.temp.ndx", "/d/plan.temp.ndx.temp"},  // "ends with", not "contains"
      {"/d/plan.TEMP", "/d/plan.TEMP.temp"},          // case-sensitive
  };
  for (const auto& c : cases)
    EXPECT_EQ(backupindex::CopyPathOf(QString::fromUtf8(c.path)), QString::fromUtf8(c.copy))
        << c.path;
}

TEST_F(BackupIndexTest, ARegisteredPathFillsItsSlotInUtf16AfterTheFlags) {
  const QString path = Plan(QStringLiteral("工程.ndx"));
  ASSERT_TRUE(backupindex::Register(Folder(), path));
  const QByteArray index = Index();
  // A single registration makes the file exactly one header and one slot long.
  ASSERT_EQ(index.size(), backupindex::kFlagBytes + backupindex::kSlotBytes);
  EXPECT_EQ(qFromLittleEndian<quint16>(index.constData()), 0xFFFF);
  EXPECT_EQ(qFromLittleEndian<quint16>(index.constData() + 2), 0);
  EXPECT_EQ(backupindex::SlotPath(index, 0), path);
  // Each UTF-16 unit takes two bytes: for a path of 30 units the text ends 60 bytes after the
  // header, and the rest of the slot is zero.
  const qsizetype end = backupindex::kFlagBytes + 2 * path.size();
  EXPECT_EQ(index.mid(end), QByteArray(backupindex::kSlotBytes - 2 * path.size(), '\0'));
}

TEST_F(BackupIndexTest, SlotsAreReusedAndRefilledAsTheScanFindsThem) {
  const QString a = Plan(QStringLiteral("a.ndx"));
  const QString b = Plan(QStringLiteral("b.ndx"));
  ASSERT_TRUE(backupindex::Register(Folder(), a));
  ASSERT_TRUE(backupindex::Register(Folder(), b));
  ASSERT_TRUE(backupindex::Register(Folder(), b));  // found in slot 1: no second slot
  EXPECT_EQ(UsedSlots(), (std::vector<int>{0, 1}));
  // Slot 0 free again while b stays in slot 1: the scan stops at the free slot first.
  backupindex::Unregister(Folder(), a);
  EXPECT_EQ(UsedSlots(), (std::vector<int>{1}));
  // b is written into the free slot 0 rather than found in slot 1, so it then occupies both.
  ASSERT_TRUE(backupindex::Register(Folder(), b));
  EXPECT_EQ(UsedSlots(), (std::vector<int>{0, 1}));
}

TEST_F(BackupIndexTest, UnregisterFreesTheSlotAndDeletesTheCopy) {
  const QString path = Plan(QStringLiteral("plan.ndx"));
  const QString other = Plan(QStringLiteral("other.ndx"));
  ASSERT_TRUE(backupindex::Register(Folder(), path));
  ASSERT_TRUE(backupindex::Register(Folder(), other));
  Touch(path + ".temp");
  Touch(other + ".temp");
  backupindex::Unregister(Folder(), path);
  EXPECT_FALSE(QFile::exists(path + ".temp"));
  EXPECT_TRUE(QFile::exists(other + ".temp"));
  EXPECT_EQ(UsedSlots(), (std::vector<int>{1}));
  backupindex::Unregister(Folder(), path);  // gone already: nothing else changes
  EXPECT_EQ(UsedSlots(), (std::vector<int>{1}));
}

TEST_F(BackupIndexTest, APlanOpenedFromItsRecoveryCopyKeepsThatFile) {
  const QString copy = Plan(QStringLiteral("plan.ndx.temp"));
  Touch(copy);
  // A path that already ends in .temp is its own copy path, so unregistering it frees the slot but
  // leaves the file.
  ASSERT_TRUE(backupindex::Register(Folder(), copy));
  backupindex::Unregister(Folder(), copy);
  EXPECT_TRUE(QFile::exists(copy));
  EXPECT_TRUE(UsedSlots().empty());
}

TEST_F(BackupIndexTest, AFullIndexOrALongPathRegistersNothing) {
  for (int i = 0; i < backupindex::kSlots; ++i)
    ASSERT_TRUE(backupindex::Register(Folder(), Plan(QStringLiteral("p%1.ndx").arg(i))));
  EXPECT_FALSE(backupindex::Register(Folder(), Plan(QStringLiteral("one-more.ndx"))));
  // The refused registration leaves the file at its full size of 520 + 260 × 520 bytes.
  EXPECT_EQ(Index().size(), 520 + 260 * 520);

  QTemporaryDir fresh;
  const QString folder = fresh.path() + QLatin1Char('/');
  // The folder's own length is subtracted, so fits is exactly 259 characters long and tooLong is
  // 260.
  const QString fits = folder + QString(259 - folder.size(), QLatin1Char('x'));
  const QString tooLong = fits + QLatin1Char('y');
  EXPECT_FALSE(backupindex::Register(folder, tooLong));
  EXPECT_TRUE(backupindex::Register(folder, fits));
}

TEST_F(BackupIndexTest, NoIndexCanBeMadeInAMissingFolder) {
  // Register refuses and Unregister does nothing, and neither one creates the folder.
  EXPECT_FALSE(backupindex::Register(Folder() + "missing/", Plan(QStringLiteral("a.ndx"))));
  backupindex::Unregister(Folder() + "missing/", Plan(QStringLiteral("a.ndx")));
  EXPECT_FALSE(QFile::exists(Folder() + "missing"));
}

TEST_F(BackupIndexTest, TheCopyIsAnArchiveThatOpensAndReplacesTheOldOne) {
  ASSERT_TRUE(C7zDocArchive::GetForThread().IsUsable());
  const QString copy = Plan(QStringLiteral("plan.ndx.temp"));
  Touch(copy);
  const QByteArray text = R"({"version":1,"works":[]})";
  ASSERT_TRUE(backupindex::WriteCopy(text, copy));
  // The replacement leaves no .tmp file beside the copy, and the copy then reads back as the same
  // JSON text.
  EXPECT_FALSE(QFile::exists(copy + ".tmp"));
  JsonParsedText parsed;
  ASSERT_TRUE(documentfile::ReadDocumentJson(C7zDocArchive::GetForThread(), copy, parsed));
  EXPECT_EQ(testsupport::ToText(parsed.Root()), text.toStdString());
}

TEST_F(BackupIndexTest, AFailedWriteLeavesThePreviousCopyAsItWas) {
  testsupport::ScriptedPrompt prompt;
  const QString copy = Plan(QStringLiteral("plan.ndx.temp"));
  Touch(copy);
  C7zDocArchive& archive = C7zDocArchive::GetForThread();
  // Two rounds: the first makes compression fail and the second makes the archive's test step
  // fail. Each must leave the old four bytes and no other file in the folder.
  for (const bool test : {false, true}) {
    archive.test_faults.compress = !test;
    archive.test_faults.test = test;
    EXPECT_FALSE(backupindex::WriteCopy("{}", copy));
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("copy"));
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files), QStringList{"plan.ndx.temp"});
  }
  // Reset so that the thread's archive does not carry the faults into later tests.
  archive.test_faults = {};
}

// The permission bits of a file or folder; 0 when it is missing.
unsigned ModeBitsOf(const QString& path) {
  struct stat info {};
  // Keeps the permission bits together with the setuid, setgid and sticky bits. stat follows
  // links, so a link reports its target's mode.
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0u;
}

TEST_F(BackupIndexTest, ALinkedIndexIsNeitherFollowedNorWrittenThrough) {
  QTemporaryDir elsewhere;
  ASSERT_TRUE(elsewhere.isValid());
  const QString victim = elsewhere.filePath(QStringLiteral("victim"));
  const QByteArray bytes(600, 'v');
  ASSERT_TRUE(testsupport::WriteFileBytes(victim, bytes));
  // The index's own path is made a symbolic link to a file in another folder.
  ASSERT_TRUE(QFile::link(victim, backupindex::IndexPath(Folder())));
  const QString path = Plan(QStringLiteral("plan.ndx"));
  EXPECT_FALSE(backupindex::Register(Folder(), path));
  backupindex::Unregister(Folder(), path);
  // FreeSlots answers -1 for the linked index, and the target's 600 bytes stay unchanged through
  // all three calls.
  EXPECT_EQ(backupindex::FreeSlots(Folder(), [](const QString&) { return true; }), -1);
  EXPECT_EQ(testsupport::ReadFileBytes(victim), bytes);

  // A dangling link creates nothing at its target either.
  const QString absent = elsewhere.filePath(QStringLiteral("absent"));
  ASSERT_TRUE(QFile::remove(backupindex::IndexPath(Folder())));
  ASSERT_TRUE(QFile::link(absent, backupindex::IndexPath(Folder())));
  EXPECT_FALSE(backupindex::Register(Folder(), path));
  EXPECT_FALSE(QFile::exists(absent));
}

TEST_F(BackupIndexTest, TheIndexAndTheCopiesAreTheUsersAlone) {
  ASSERT_TRUE(C7zDocArchive::GetForThread().IsUsable());
  // A umask of 022 would leave new files readable by others, so modes of 0600 show that the code
  // sets them itself. The old mask is restored before any assertion can end the test early.
  const mode_t mask = ::umask(022);
  const QString copy = Plan(QStringLiteral("plan.ndx.temp"));
  const bool registered = backupindex::Register(Folder(), Plan(QStringLiteral("plan.ndx")));
  const bool written = backupindex::WriteCopy("{}", copy);
  ::umask(mask);
  ASSERT_TRUE(registered);
  ASSERT_TRUE(written);
  EXPECT_EQ(ModeBitsOf(backupindex::IndexPath(Folder())), 0600u);
  EXPECT_EQ(ModeBitsOf(copy), 0600u);
}

// Inside means strictly below the folder. The folder itself, a sibling that shares its prefix, a
// path climbing out with "..", a relative path and the empty path all count as outside.
TEST(BackupIndexFolder, OnlyAbsolutePathsInsideTheDataFolderBelongToIt) {
  const struct {
    const char* path;
    bool inside;
  } cases[] = {
      {"/data/Nodrix3/plan.ndx", true},     {"/data/Nodrix3/sub/plan.ndx", true},
      {"/data/Nodrix3", false},             {"/data/Nodrix3/", false},
      {"/data/Nodrix3x/plan.ndx", false},   {"/data/Nodrix3/../secret.ndx", false},
      {"/etc/shadow", false},               {"plan.ndx", false},
      {"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(backupindex::IsInDataFolder(QStringLiteral("/data/Nodrix3/"),
                                          QString::fromUtf8(c.path)),
              c.inside)
        << c.path;
}

}  // namespace
