/*
 * Formats log entries and appends them to error.log. Every writer ends in WriteErrorLogIn, which
 * stamps all messages with one time and cuts each to the entry buffer. It then tries the folders
 * in order and returns at the first where the whole text was written. Writers without folders pass
 * the program folder, then the per-user data folder, and the current time.
 */
#include "base/ErrorLog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cstdarg>

#include "base/DateUtil.h"
#include "base/Folders.h"
#include "base/TextConv.h"

namespace {

// The message buffer of an entry holds 511 characters and a terminator.
constexpr qsizetype kMaxMessage = 511;

QString CutMessage(const QString& message) {
  if (message.size() <= kMaxMessage) return message;
  qsizetype n = kMaxMessage;
  // For example, 600 characters with a high surrogate at index 510 keep 510 characters, so no half
  // of a pair is left at the end.
  if (message.at(n - 1).isHighSurrogate()) --n;  // do not leave half a character behind
  return message.left(n);
}

QString ExecutableName() {
  QString path;
  if (QCoreApplication::instance()) path = QCoreApplication::applicationFilePath();
  // Without an application object, the path comes from the process's own link in /proc.
  if (path.isEmpty()) path = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
  return QFileInfo(path).completeBaseName();
}

}  // namespace

QString ErrorLogHeaderLine() {
  return QString::fromUtf8("应用程序：") + ExecutableName() + QString::fromUtf8("版本") +
         QString::fromUtf8(NODRIX_FILE_VERSION);
}

QString WriteErrorLogIn(const QStringList& folders, const QString& message, std::int64_t time) {
  return WriteErrorLogIn(folders, QStringList{message}, time);
}

QString WriteErrorLogIn(const QStringList& folders, const QStringList& messages,
                        std::int64_t time) {
  if (messages.isEmpty()) return {};
  const QString stamp = QString::fromUtf8("【") + FormatLogTime(time) + QString::fromUtf8("】 ");
  QString entries;
  for (const QString& message : messages)
    entries += stamp + CutMessage(message) + QStringLiteral("\r\n");
  for (const QString& folder : folders) {
    if (folder.isEmpty()) continue;
    const QString path = folder + QStringLiteral("error.log");
    // This is checked before opening, because opening for append creates the file; only a file
    // this call creates gets the header line.
    const bool created = !QFileInfo::exists(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) continue;
    QByteArray bytes;
    if (created && QCoreApplication::instance())
      bytes = ToUtf16Le(ErrorLogHeaderLine() + QStringLiteral("\r\n"));
    bytes += ToUtf16Le(entries);
    // A short write counts as a failure, and the next folder is tried with the whole text.
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    if (written) return path;
  }
  return {};
}

void WriteErrorLogText(const QString& message) {
  const std::int64_t now = QDateTime::currentSecsSinceEpoch();
  WriteErrorLogIn({GetModuleFolder(), GetAppDataFolderSilent()}, message, now);
}

void WriteErrorLogTexts(const QStringList& messages) {
  if (messages.isEmpty()) return;
  const std::int64_t now = QDateTime::currentSecsSinceEpoch();
  WriteErrorLogIn({GetModuleFolder(), GetAppDataFolderSilent()}, messages, now);
}

void WriteErrorLog(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const QString message = QString::vasprintf(format, args);
  va_end(args);
  WriteErrorLogText(message);
}
