// What the open road agrees to read: regular files only, up to the size bound, refused before
// any byte is read.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include "base/JsonParse.h"
#include "base/WinTypes.h"
#include "common/TestSupport.h"
#include "storage/7zDocArchive.h"
#include "storage/ArchivePasswords.h"
#include "storage/DocumentFile.h"
#include "storage/StorageTexts.h"

using testsupport::ScriptedPrompt;

namespace {

class OpenRoadKindsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

  // A FIFO nobody writes to: opening it for reading the ordinary way waits for ever.
  QString Fifo() const {
    const QString path = Path("plan-fifo.ndx");
    EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    return path;
  }

  // A file that claims `size` bytes without taking them on the disk.
  QString Sparse(long long size) const {
    const QString path = Path("huge.ndx");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_TRUE(file.resize(size));
    return path;
  }

  QTemporaryDir dir;
  C7zDocArchive& archive = C7zDocArchive::GetForThread();
};

// Each refusal keeps the road's own first line, says below it what is wrong with the file, and
// carries the warning icon.
QString OpenFailed(const char* cause) {
  return QString::fromUtf8(kOpenFailedText) + '\n' + QString::fromUtf8(cause);
}

TEST_F(OpenRoadKindsTest, OnlyRegularFilesWithinTheBoundAreReadAndEachRefusalSaysWhy) {
  const QString tooLarge =
      QString::fromUtf8(kFileTooLargeText).arg(documentfile::kMaxDocumentFileBytes >> 20);
  const struct {
    const char* what;
    QString path;
    QString message;
  } cases[] = {
      {"a FIFO without a writer", Fifo(), OpenFailed(kCausePipe)},
      {"an endless device", QStringLiteral("/dev/zero"), OpenFailed(kCauseDevice)},
      {"a folder", dir.path(), OpenFailed(kCauseFolder)},
      {"a file that is not there", Path("gone.ndx"), OpenFailed(kCauseMissing)},
      {"a file one byte over the bound", Sparse(documentfile::kMaxDocumentFileBytes + 1), tooLarge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedPrompt prompt;
    JsonParsedText parsed;
    EXPECT_FALSE(documentfile::ReadDocumentJson(archive, c.path, parsed));
    EXPECT_EQ(prompt.texts, QStringList({c.message}));
    EXPECT_EQ(prompt.types, std::vector<unsigned>{win::MB_OK | win::MB_ICONWARNING});
  }
}

TEST_F(OpenRoadKindsTest, AFileTheUserMayNotReadIsRefusedForThat) {
  const QString path = Path("locked.ndx");
  ASSERT_TRUE(testsupport::WriteFileBytes(path, "{}"));
  ASSERT_TRUE(QFile::setPermissions(path, QFile::WriteOwner));
  ScriptedPrompt prompt;
  bool read = true;
  ASSERT_TRUE(testsupport::RunAsOrdinaryUser([&] {
    JsonParsedText parsed;
    read = documentfile::ReadDocumentJson(archive, path, parsed);
  }));
  EXPECT_FALSE(read);
  EXPECT_EQ(prompt.texts, QStringList({OpenFailed(kCauseNoReadPermission)}));
  EXPECT_EQ(prompt.types, std::vector<unsigned>{win::MB_OK | win::MB_ICONWARNING});
}

// A text that does not parse: an empty file says it is empty, any other text that it is no plan.
TEST_F(OpenRoadKindsTest, ATextThatDoesNotParseSaysWhetherTheFileIsEmpty) {
  const struct {
    const char* what;
    QByteArray bytes;
    int code;
    int offset;
    const char* cause;
  } cases[] = {
      {"an empty file", QByteArray(), 1, 0, kCauseEmpty},
      {"blanks only", "  \n", 1, 3, kCauseEmpty},
      {"a letter", "Dear planner", 3, 0, kCauseNotPlanText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = Path("text.ndx");
    ASSERT_TRUE(testsupport::WriteFileBytes(path, c.bytes));
    ScriptedPrompt prompt;
    JsonParsedText parsed;
    EXPECT_FALSE(documentfile::ReadDocumentJson(archive, path, parsed));
    EXPECT_EQ(prompt.texts,
              QStringList({QString::fromUtf8(kFormatErrorText).arg(c.code).arg(c.offset) + '\n' +
                           QString::fromUtf8(c.cause)}));
    EXPECT_EQ(prompt.types, std::vector<unsigned>{win::MB_OK | win::MB_ICONWARNING});
  }
}

// A file is read-only to the program when its mode grants no one writing (also to a user who
// could pass over that), or when the user may not write it; the safe save cannot replace it
// either when its folder takes no new file.
TEST_F(OpenRoadKindsTest, ReadOnlyFilesAndFilesThatCannotBeSavedOver) {
  const struct {
    const char* what;
    QFile::Permissions file;
    QFile::Permissions folder;
    bool ordinaryUser;
    bool readOnly;
    bool canSaveOver;
  } cases[] = {
      {"a file of mode 0644",
       QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther,
       QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner, false, false, true},
      {"a file of mode 0444", QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther,
       QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner, false, true, false},
      {"a file of mode 0444 to an ordinary user",
       QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther,
       QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner, true, true, false},
      {"a file only its group may write, to its owner",
       QFile::ReadOwner | QFile::ReadGroup | QFile::WriteGroup,
       QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner, true, true, false},
      {"a writable file in a folder that takes no new file", QFile::ReadOwner | QFile::WriteOwner,
       QFile::ReadOwner | QFile::ExeOwner, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString folder = Path("folder");
    const QString path = folder + "/plan.ndx";
    ASSERT_TRUE(testsupport::WriteFileBytes(path, "{}"));
    ASSERT_TRUE(QFile::setPermissions(path, c.file));
    ASSERT_TRUE(QFile::setPermissions(folder, c.folder));
    bool readOnly = !c.readOnly;
    bool canSaveOver = !c.canSaveOver;
    const auto ask = [&] {
      readOnly = documentfile::IsReadOnlyFile(path);
      canSaveOver = documentfile::CanSaveOver(path);
    };
    if (c.ordinaryUser)
      ASSERT_TRUE(testsupport::RunAsOrdinaryUser(ask));
    else
      ask();
    EXPECT_EQ(readOnly, c.readOnly);
    EXPECT_EQ(canSaveOver, c.canSaveOver);
    ASSERT_TRUE(
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_TRUE(QFile::remove(path));
  }
  // No file, nothing read-only: a new name can be saved under.
  EXPECT_FALSE(documentfile::IsReadOnlyFile(Path("new.ndx")));
  EXPECT_TRUE(documentfile::CanSaveOver(Path("new.ndx")));
}

TEST_F(OpenRoadKindsTest, TheContainerDoesNotWaitOnAFifoOrReadADevice) {
  for (const QString& path : {Fifo(), QStringLiteral("/dev/zero")}) {
    SCOPED_TRACE(path.toStdString());
    ScriptedPrompt prompt;
    QByteArray text;
    EXPECT_FALSE(archive.ExtractFromFile(path, archivepasswords::CurrentArchivePassword(), text));
    EXPECT_EQ(prompt.texts, QStringList({QString::fromUtf8(kCannotOpenArchiveText)}));
  }
}

}  // namespace
