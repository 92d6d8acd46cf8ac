// The two roads between a .ndx file and the document text: the open road, which accepts the
// encrypted archive, plain JSON text and archives written with the older password, and the
// safe-save road, which replaces the target only by a complete archive that passed its test.
// CPertDoc::OpenNdxFile and CPertDoc::SafeSaveArchive (model/document/PertDocFile.cpp) run
// them; the clipboard document and the autosave worker use the same two roads.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>

#include "base/JsonParse.h"

class C7zDocArchive;
class TextPipe;

namespace documentfile {

// The largest plan file the open road reads, archive or plain text: a larger file is refused
// with kFileTooLargeText before anything is read.
inline constexpr long long kMaxDocumentFileBytes = 512LL * 1024 * 1024;

// Suffix of the temporary archive written beside the target before it is renamed over it.
inline constexpr const char* kTempSuffix = ".korvane_tmp";

// Open road up to the parsed value. Extracts the file with the current password, else reads
// it as plain bytes, and parses the text (strict JSON, ending at its first zero byte) in place
// into `parsed`. Text the fast parse refuses is read again and parsed by the checked parser;
// when that does not parse either, the archive is extracted with the old password and that text
// parsed instead. Only a regular file the user may read is read: a FIFO, a device, a folder or
// an unreadable file shows "ndx文件打开失败！" and a file over kMaxDocumentFileBytes shows
// kFileTooLargeText, both before any byte is read. Failures show "ndx文件打开失败！" (the file
// cannot be opened or read) or "ndx文件格式有错！错误编码%d 位置%d" with the checked parse's
// error code and byte offset for the text of the current password, and answer false. Each
// refusal carries the warning icon, and those two texts a second line that says what is wrong
// with the file (StorageTexts.h).
bool ReadDocumentJson(C7zDocArchive& archive, const QString& path, JsonParsedText& parsed);

// Safe-save road: removes a temporary left by an earlier save, compresses the text into
// path + kTempSuffix with the current password (the container flushes and tests it), then
// renames it over the target. A read-only target (IsReadOnlyFile) is refused with
// kReadOnlyTargetText before anything is written. Any failure removes the
// temporary file, leaves the target untouched and answers false; a failed rename shows the
// container's failed-save message, as does a container that has no library.
bool SaveTextSafely(C7zDocArchive& archive, const QByteArray& text, const QString& path);

// The same road for a text that `write` writes while the archive packs it: `write` runs once,
// on the calling thread, and answers the text; it writes into the pipe it is given as it goes
// (base/TextPipe.h), or, given none, only answers the text. `sizeHint` is about the text's
// size. The archive holds exactly the text `write` answers: a text that did not come through
// the pipe whole is packed again as answered.
bool SaveWrittenSafely(C7zDocArchive& archive, const QString& path, std::size_t sizeHint,
                       const std::function<QByteArray(TextPipe*)>& write);

// Whether the file at `path` is read-only to this program: its mode grants no one writing (a
// mark the program keeps also where the user could pass over it, as a read-only attribute is
// kept), the user may not write it, or it lies on a read-only disk. False when there is no file.
bool IsReadOnlyFile(const QString& path);

// Whether the safe-save road can replace the file at `path`: it is not read-only, and its folder
// takes the temporary the road writes beside it. True when there is no file.
bool CanSaveOver(const QString& path);

// Renames `from` over `to` in one step, replacing an existing file, and flushes the folder
// entry to the disk. False when the rename failed; nothing is changed then.
bool ReplaceFile(const QString& from, const QString& to);

// True for a path whose name ends in ".pet" (any case): a legacy plan, never written over by
// the native format.
bool IsLegacyName(const QString& path);

}  // namespace documentfile
