// What the open road agrees to read: regular files only, up to the size bound, refused before
// any byte is read.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include "base/JsonParse.h"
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

TEST_F(OpenRoadKindsTest, OnlyRegularFilesWithinTheBoundAreRead) {
  const QString openFailed = QString::fromUtf8(kOpenFailedText);
  const QString tooLarge =
      QString::fromUtf8(kFileTooLargeText).arg(documentfile::kMaxDocumentFileBytes >> 20);
  const struct {
    const char* what;
    QString path;
    QString message;
  } cases[] = {
      {"a FIFO without a writer", Fifo(), openFailed},
      {"an endless device", QStringLiteral("/dev/zero"), openFailed},
      {"a file one byte over the bound", Sparse(documentfile::kMaxDocumentFileBytes + 1),
       tooLarge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedPrompt prompt;
    JsonParsedText parsed;
    EXPECT_FALSE(documentfile::ReadDocumentJson(archive, c.path, parsed));
    EXPECT_EQ(prompt.texts, QStringList({c.message}));
  }
}

TEST_F(OpenRoadKindsTest, TheContainerDoesNotWaitOnAFifoOrReadADevice) {
  for (const QString& path : {Fifo(), QStringLiteral("/dev/zero")}) {
    SCOPED_TRACE(path.toStdString());
    ScriptedPrompt prompt;
    QByteArray text;
    EXPECT_FALSE(
        archive.ExtractFromFile(path, archivepasswords::CurrentArchivePassword(), text));
    EXPECT_EQ(prompt.texts, QStringList({QString::fromUtf8(kCannotOpenArchiveText)}));
  }
}

}  // namespace
