#include "app/RecoveryIndex.h"

#include <gtest/gtest.h>

#include <QFile>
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
  EXPECT_FALSE(check.dropped);
  EXPECT_EQ(ReadFileBytes(Index()), QByteArray(520, '\0'));
}

TEST_F(AppRecovery, AllZeroFlagsKeepTheIndex) {
  ASSERT_TRUE(WriteFileBytes(Index(), IndexWith({})));
  const RecoveryCheck check = CheckRecoveryIndex(Folder());
  EXPECT_FALSE(check.created);
  EXPECT_FALSE(check.dropped);
  EXPECT_TRUE(QFile::exists(Index()));
}

TEST_F(AppRecovery, SetFlagDropsTheIndexAndKeepsEveryCopy) {
  ASSERT_TRUE(WriteFileBytes(Plan("甲.ndx.temp"), "copy one"));
  ASSERT_TRUE(WriteFileBytes(Plan("c.ndx.temp"), "copy three"));
  ASSERT_TRUE(WriteFileBytes(Plan("unlisted.ndx.temp"), "not in the index"));
  ASSERT_TRUE(WriteFileBytes(
      Index(), IndexWith({{0, Plan("甲.ndx")}, {7, Plan("gone.ndx")}, {259, Plan("c.ndx")}})));

  const RecoveryCheck check = CheckRecoveryIndex(Folder());
  EXPECT_TRUE(check.dropped);
  EXPECT_FALSE(QFile::exists(Index()));
  EXPECT_EQ(check.copies, QStringList({Plan("甲.ndx.temp"), Plan("c.ndx.temp")}));
  for (const char* name : {"甲.ndx.temp", "c.ndx.temp", "unlisted.ndx.temp"})
    EXPECT_TRUE(QFile::exists(Plan(name))) << name;
}

TEST_F(AppRecovery, ShortIndexIsReadAsFarAsItGoes) {
  QByteArray bytes(8, '\0');
  bytes[6] = 1;  // slot 3 set, its path beyond the end of the file
  ASSERT_TRUE(WriteFileBytes(Index(), bytes));
  const RecoveryCheck check = CheckRecoveryIndex(Folder());
  EXPECT_TRUE(check.dropped);
  EXPECT_TRUE(check.copies.isEmpty());
}

TEST_F(AppRecovery, NoDataFolderDoesNothing) {
  const RecoveryCheck check = CheckRecoveryIndex(QString());
  EXPECT_FALSE(check.created);
  EXPECT_FALSE(check.dropped);
}

}  // namespace
