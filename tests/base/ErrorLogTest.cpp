/*
 * Checks the error log writer, which writes error.log in the first of the given folders that
 * works. A header line of program name and version is added only when the file is new, then one
 * line per entry stamped with local time, all in UTF-16LE without a byte-order mark. Entries
 * longer than 511 units are cut, and the returned path is empty when nothing was written. Le
 * builds the expected bytes on its own, so the check does not reuse the writer's encoding.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "base/ErrorLog.h"
#include "base/Folders.h"
#include "common/TestSupport.h"

using testsupport::LocalSeconds;
using testsupport::ReadFileBytes;

namespace {

// UTF-16LE bytes of a text, built here independently of the log writer.
QByteArray Le(const QString& text) {
  QByteArray b;
  for (const QChar c : text) {
    // Low byte first, then high: U+5E94 gives 0x94 then 0x5E.
    b.append(static_cast<char>(c.unicode() & 0xFF));
    b.append(static_cast<char>(c.unicode() >> 8));
  }
  return b;
}

TEST(ErrorLogTest, HeaderOnceThenOneLinePerEntry) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.path() + '/';
  const QString path =
      WriteErrorLogIn({folder}, QStringLiteral("first"), LocalSeconds(2020, 3, 7, 8, 5, 9));
  EXPECT_EQ(path, folder + "error.log");
  // A second entry returns the same path and adds no second header; its text is written as given,
  // with "%d" and the newline kept, and still ends with CRLF.
  EXPECT_EQ(WriteErrorLogIn({folder}, QString::fromUtf8("第二 %d\n"),
                            LocalSeconds(2021, 12, 31, 23, 59, 58)),
            path);

  const QString expected = QString::fromUtf8("应用程序：test_base版本") +
                           QStringLiteral(NODRIX_FILE_VERSION "\r\n") +
                           QString::fromUtf8("【2020年03月07日 08:05:09】 first\r\n") +
                           QString::fromUtf8("【2021年12月31日 23:59:58】 第二 %d\n\r\n");
  const QByteArray bytes = ReadFileBytes(path);
  EXPECT_EQ(bytes, Le(expected));
  // No byte-order mark: the file starts with "应" (U+5E94) in little-endian order.
  EXPECT_EQ(bytes.left(2), QByteArray("\x94\x5E"));
}

TEST(ErrorLogTest, ManyEntriesAtOnceGoOneLineEachAfterTheHeader) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.path() + '/';
  const QString path =
      WriteErrorLogIn({folder}, QStringList{QStringLiteral("a"), QString(600, u'y'), "c"},
                      LocalSeconds(2020, 3, 7, 8, 5, 9));
  EXPECT_EQ(path, folder + "error.log");
  // An empty list of entries writes nothing and gives the empty text.
  EXPECT_EQ(WriteErrorLogIn({folder}, QStringList{}, 0), QString());
  const QString stamp = QString::fromUtf8("【2020年03月07日 08:05:09】 ");
  const QString expected = QString::fromUtf8("应用程序：test_base版本") +
                           QStringLiteral(NODRIX_FILE_VERSION "\r\n") + stamp + "a\r\n" + stamp +
                           QString(511, u'y') + "\r\n" + stamp + "c\r\n";
  EXPECT_EQ(ReadFileBytes(path), Le(expected));
}

TEST(ErrorLogTest, FallsBackToTheNextFolderAndCutsLongMessages) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString missing = dir.path() + "/no/such/folder/";
  const QString folder = dir.path() + '/';
  const QString path =
      WriteErrorLogIn({missing, folder}, QString(600, u'x'), LocalSeconds(2020, 1, 1));
  EXPECT_EQ(path, folder + "error.log");
  // The file holds UTF-16 units, so its byte count halved is its length in characters.
  const QString text =
      QString::fromUtf16(reinterpret_cast<const char16_t*>(ReadFileBytes(path).constData()),
                         ReadFileBytes(path).size() / 2);
  EXPECT_TRUE(text.endsWith(QString::fromUtf8("】 ") + QString(511, u'x') + "\r\n")) << text.size();
  EXPECT_FALSE(text.contains(QString(512, u'x')));

  // Nowhere to write: the entry is dropped quietly.
  EXPECT_EQ(WriteErrorLogIn({missing, QString()}, QStringLiteral("lost"), 0), QString());
}

TEST(ErrorLogTest, WriteErrorLogGoesBesideTheProgram) {
  const QString path = GetModuleFolder() + "error.log";
  // Removed first so this call creates the file and so writes the header.
  QFile::remove(path);
  // Unlike the WriteErrorLogIn calls above, this formats printf-style: %d becomes 1813.
  WriteErrorLog("GetFileVersionInfo failed with error %d\n", 1813);
  const QByteArray bytes = ReadFileBytes(path);
  // Removed before the assertions so a failing check leaves no file beside the program.
  QFile::remove(path);
  ASSERT_FALSE(bytes.isEmpty());
  EXPECT_TRUE(bytes.startsWith(Le(ErrorLogHeaderLine() + "\r\n")));
  EXPECT_TRUE(
      bytes.endsWith(Le(QStringLiteral("】 GetFileVersionInfo failed with error 1813\n\r\n"))));
}

}  // namespace
