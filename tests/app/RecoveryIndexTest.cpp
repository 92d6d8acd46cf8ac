#include "app/RecoveryIndex.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include "common/TestSupport.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

// An index with the given slots set to the given paths.
QByteArray IndexWith(const std::vector<std::pair<int, QString>>& used) {
  QByteArray bytes(520 + 260 * 520, '\0');
  for (const auto& [slot, path] : used) {
    qToLittleEndian<quint16>(1, bytes.data() + slot * 2);
    for (qsizetype i = 0; i < path.size(); ++i)
      qToLittleEndian<quint16>(path.at(i).unicode(), bytes.data() + 520 + 520 * slot + i * 2);
  }
  return bytes;
}

// The slots in use of an index.
std::vector<int> UsedSlots(const QByteArray& index) {
  std::vector<int> used;
  for (int slot = 0; slot < 260 && 2 * slot + 2 <= index.size(); ++slot)
    if (qFromLittleEndian<quint16>(index.constData() + 2 * slot) != 0) used.push_back(slot);
  return used;
}

class AppRecovery : public ::testing::Test {
 protected:
  QString Folder() const { return dir.path() + QLatin1Char('/'); }
  QString Index() const { return Folder() + QStringLiteral("backup.sav"); }
  QString Plan(const char* name) const { return Folder() + QString::fromUtf8(name); }
  QTemporaryDir dir;
};

TEST_F(AppRecovery, MissingIndexIsCreatedWithZeroFlags) {
  const RecoveryCheck check = CheckRecoveryIndex(Folder());
  EXPECT_TRUE(check.created);
  EXPECT_EQ(ReadFileBytes(Index()), QByteArray(520, '\0'));
}

TEST_F(AppRecovery, AllZeroFlagsKeepTheIndex) {
  ASSERT_TRUE(WriteFileBytes(Index(), IndexWith({})));
  const RecoveryCheck check = CheckRecoveryIndex(Folder());
  EXPECT_FALSE(check.created);
  EXPECT_EQ(check.freed, 0);
  EXPECT_EQ(ReadFileBytes(Index()), IndexWith({}));
}

TEST_F(AppRecovery, SetFlagsListTheCopiesOnDiskKeepThemListedAndFreeTheGoneOnes) {
  ASSERT_TRUE(WriteFileBytes(Plan("甲.ndx.temp"), "copy one"));
  ASSERT_TRUE(WriteFileBytes(Plan("c.ndx.temp"), "copy three"));
  ASSERT_TRUE(WriteFileBytes(Plan("unlisted.ndx.temp"), "not in the index"));
  ASSERT_TRUE(WriteFileBytes(
      Index(), IndexWith({{0, Plan("甲.ndx")}, {7, Plan("gone.ndx")}, {259, Plan("c.ndx")}})));

  for (int start = 1; start <= 2; ++start) {
    const RecoveryCheck check = CheckRecoveryIndex(Folder());
    EXPECT_EQ(check.copies, QStringList({Plan("甲.ndx.temp"), Plan("c.ndx.temp")})) << start;
    EXPECT_EQ(check.freed, start == 1 ? 1 : 0) << start;
    const QByteArray index = ReadFileBytes(Index());
    EXPECT_EQ(index.size(), 520 + 260 * 520) << start;
    EXPECT_EQ(UsedSlots(index), (std::vector<int>{0, 259})) << start;
    for (const char* name : {"甲.ndx.temp", "c.ndx.temp", "unlisted.ndx.temp"})
      EXPECT_TRUE(QFile::exists(Plan(name))) << name;
  }
}

TEST_F(AppRecovery, CopiesOfTheSessionAreNeitherOfferedNorFreed) {
  ASSERT_TRUE(WriteFileBytes(Plan("live.ndx.temp"), "written now"));
  ASSERT_TRUE(WriteFileBytes(Plan("left.ndx.temp"), "left by a crash"));
  // slot 2: a plan of this session whose first copy is still being written
  ASSERT_TRUE(WriteFileBytes(
      Index(),
      IndexWith({{0, Plan("live.ndx")}, {1, Plan("left.ndx")}, {2, Plan("starting.ndx")}})));
  const QStringList session = {Plan("live.ndx.temp"), Plan("starting.ndx.temp")};
  const RecoveryCheck check = CheckRecoveryIndex(
      Folder(), [&session](const QString& copy) { return session.contains(copy); });
  EXPECT_EQ(check.copies, QStringList{Plan("left.ndx.temp")});
  EXPECT_EQ(check.freed, 0);
  EXPECT_EQ(UsedSlots(ReadFileBytes(Index())), (std::vector<int>{0, 1, 2}));
}

TEST_F(AppRecovery, AForgottenCopyLeavesTheIndexButStaysOnDisk) {
  ASSERT_TRUE(WriteFileBytes(Plan("a.ndx.temp"), "a"));
  ASSERT_TRUE(WriteFileBytes(Plan("b.ndx.temp"), "b"));
  ASSERT_TRUE(WriteFileBytes(Index(), IndexWith({{0, Plan("a.ndx")}, {1, Plan("b.ndx")}})));
  ForgetRecoveryCopy(Folder(), Plan("a.ndx.temp"));
  EXPECT_EQ(UsedSlots(ReadFileBytes(Index())), std::vector<int>{1});
  EXPECT_TRUE(QFile::exists(Plan("a.ndx.temp")));
  EXPECT_EQ(CheckRecoveryIndex(Folder()).copies, QStringList{Plan("b.ndx.temp")});
}

TEST_F(AppRecovery, ShortIndexIsReadAsFarAsItGoes) {
  QByteArray bytes(8, '\0');
  bytes[6] = 1;  // slot 3 set, its path beyond the end of the file
  ASSERT_TRUE(WriteFileBytes(Index(), bytes));
  const RecoveryCheck check = CheckRecoveryIndex(Folder());
  EXPECT_EQ(check.freed, 1);
  EXPECT_TRUE(check.copies.isEmpty());
  EXPECT_TRUE(UsedSlots(ReadFileBytes(Index())).empty());
}

TEST_F(AppRecovery, EntriesOutsideTheDataFolderAreFreedNeverOffered) {
  QTemporaryDir elsewhere;
  ASSERT_TRUE(elsewhere.isValid());
  const QString outside = elsewhere.filePath(QStringLiteral("secret.ndx"));
  const QString escaping = Folder() + QStringLiteral("../") +
                           QFileInfo(elsewhere.path()).fileName() + QStringLiteral("/secret.ndx");
  ASSERT_TRUE(WriteFileBytes(outside + QStringLiteral(".temp"), "not the program's"));
  ASSERT_TRUE(WriteFileBytes(QStringLiteral("relative.ndx.temp"), "in the working folder"));
  ASSERT_TRUE(WriteFileBytes(Plan("kept.ndx.temp"), "a copy of the program's"));
  ASSERT_TRUE(WriteFileBytes(Index(), IndexWith({{0, outside},
                                                 {1, escaping},
                                                 {2, QStringLiteral("relative.ndx")},
                                                 {3, Plan("kept.ndx")}})));
  const RecoveryCheck check = CheckRecoveryIndex(Folder());
  QFile::remove(QStringLiteral("relative.ndx.temp"));
  EXPECT_EQ(check.copies, QStringList{Plan("kept.ndx.temp")});
  EXPECT_EQ(check.freed, 3);
  EXPECT_EQ(UsedSlots(ReadFileBytes(Index())), std::vector<int>{3});
  EXPECT_TRUE(QFile::exists(outside + QStringLiteral(".temp")));
}

TEST_F(AppRecovery, NoDataFolderDoesNothing) {
  const RecoveryCheck check = CheckRecoveryIndex(QString());
  EXPECT_FALSE(check.created);
  EXPECT_TRUE(check.copies.isEmpty());
}

}  // namespace
