// The program's error log "error.log": UTF-16LE text without a byte-order mark, CR LF line ends.
// A header line naming the program and its file version is written when the file is created;
// every entry is one line "【<local time>】 <message>". The file lies beside the program when that
// folder is writable, otherwise in the per-user data folder; when neither can be written the
// entry is dropped (there is nobody else to tell).
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

// Appends one entry formatted printf-style (the format is UTF-8; "%ls" takes UTF-16 text).
void WriteErrorLog(const char* format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(1, 2);

// Appends one entry with the message as it is (cut to 511 characters).
void WriteErrorLogText(const QString& message);
// Appends an entry per message, all with one time, opening the file once: a reader that skips
// many damaged records logs them without a file open for each.
void WriteErrorLogTexts(const QStringList& messages);

// Appends one entry with the given time to "error.log" in the first of the folders (each ending
// with a separator) where the file can be opened for writing; answers the file's path, or the
// empty text when the entry was dropped.
QString WriteErrorLogIn(const QStringList& folders, const QString& message, std::int64_t time);
// The same with an entry per message, all in the one file.
QString WriteErrorLogIn(const QStringList& folders, const QStringList& messages, std::int64_t time);

// The header line (without its CR LF): "应用程序：", the executable name without extension,
// "版本" and the file version, with no separators.
QString ErrorLogHeaderLine();
