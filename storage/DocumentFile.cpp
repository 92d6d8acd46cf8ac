// The byte roads between a native document file (.ndx) and its text.
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <utility>

#include "base/ShellServices.h"
#include "base/WinTypes.h"
#include "storage/7zDocArchive.h"
#include "storage/ArchivePasswords.h"
#include "storage/DocumentFile.h"
#include "storage/SevenZipSupport.h"
#include "storage/StorageTexts.h"

namespace documentfile {

namespace {

struct ParseOutcome {
  bool ok = false;
  int code = 0;
  std::size_t offset = 0;
};

// Hands a parse on to a document while nesting stays within kMaxDepth levels, so that the
// recursive parser never runs deep into the stack; deeper input stops the parse.
class DepthBoundedHandler {
 public:
  static constexpr int kMaxDepth = 512;

  explicit DepthBoundedHandler(JsonDocument& document) : document_(document) {}

  bool Null() { return document_.Null(); }
  bool Bool(bool b) { return document_.Bool(b); }
  bool Int(int i) { return document_.Int(i); }
  bool Uint(unsigned u) { return document_.Uint(u); }
  bool Int64(std::int64_t i) { return document_.Int64(i); }
  bool Uint64(std::uint64_t u) { return document_.Uint64(u); }
  bool Double(double d) { return document_.Double(d); }
  bool RawNumber(const char* str, rapidjson::SizeType length, bool copy) {
    return document_.RawNumber(str, length, copy);
  }
  bool String(const char* str, rapidjson::SizeType length, bool copy) {
    return document_.String(str, length, copy);
  }
  bool Key(const char* str, rapidjson::SizeType length, bool copy) {
    return document_.Key(str, length, copy);
  }
  bool StartObject() { return ++depth_ <= kMaxDepth && document_.StartObject(); }
  bool EndObject(rapidjson::SizeType count) {
    --depth_;
    return document_.EndObject(count);
  }
  bool StartArray() { return ++depth_ <= kMaxDepth && document_.StartArray(); }
  bool EndArray(rapidjson::SizeType count) {
    --depth_;
    return document_.EndArray(count);
  }

 private:
  JsonDocument& document_;
  int depth_ = 0;
};

// Parses the text as one strict JSON value; the text ends at its first zero byte. Plans nest a
// few levels, and the recursive parser reads them fastest; a text it does not take (damaged, or
// nested deeper than the bound) is parsed again by the iterative parser, which cannot exhaust
// the stack and whose outcome, error and offset included, is the one reported. The values own
// copies of their strings: parsing in place would write the whole text again for little gain.
ParseOutcome ParseText(const QByteArray& text, JsonDocument& root) {
  bool fast = false;
  auto parse = [&text, &fast](JsonDocument& document) {
    rapidjson::Reader reader;
    rapidjson::StringStream stream(text.constData());
    DepthBoundedHandler handler(document);
    fast = !reader.Parse<rapidjson::kParseDefaultFlags>(stream, handler).IsError();
    return fast;
  };
  root.Populate(parse);
  ParseOutcome outcome;
  if (fast) {
    outcome.ok = true;
    return outcome;
  }
  root.Parse<rapidjson::kParseIterativeFlag>(text.constData());
  outcome.ok = !root.HasParseError();
  outcome.code = static_cast<int>(root.GetParseError());
  outcome.offset = root.GetErrorOffset();
  return outcome;
}

// Makes the new archive keep the permissions of the file it replaces.
void KeepPermissions(const QByteArray& target, const QByteArray& temp) {
  struct stat info {};
  if (::stat(target.constData(), &info) == 0) ::chmod(temp.constData(), info.st_mode & 07777);
}

// Flushes the folder entry of a renamed file to the disk.
void SyncFolderOf(const QString& path) {
  const QByteArray folder = QFile::encodeName(path.left(path.lastIndexOf(QLatin1Char('/')) + 1));
  const int fd =
      ::open(folder.isEmpty() ? "." : folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool ReadDocumentJson(C7zDocArchive& archive, const QString& path, QByteArray& text,
                      JsonDocument& root) {
  if (!archive.ExtractFromFile(path, archivepasswords::CurrentArchivePassword(), text)) {
    // Not an archive with the current password (or no library): the file may be plain text.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      AfxMessageBox(QString::fromUtf8(kOpenFailedText), win::MB_OK);
      return false;
    }
    text = file.readAll();
  }

  const ParseOutcome first = ParseText(text, root);
  if (first.ok) return true;

  // An archive written with the older password reads as bytes that do not parse.
  QByteArray older;
  if (archive.ExtractFromFile(path, archivepasswords::OldArchivePassword(), older)) {
    text = std::move(older);
    if (ParseText(text, root).ok) return true;
  }
  AfxMessageBox(QString::fromUtf8(kFormatErrorText)
                    .arg(first.code)
                    .arg(static_cast<qulonglong>(first.offset)),
                win::MB_OK);
  return false;
}

bool SaveTextSafely(C7zDocArchive& archive, const QByteArray& text, const QString& path) {
  if (!archive.IsUsable()) {
    sevenzip::ShowArchiveMessage(C7zDocArchive::SaveFailedText());
    return false;
  }
  const QString temp = path + QLatin1String(kTempSuffix);
  // A temporary left behind by an earlier save is removed, not truncated: were it a link to
  // the target (symbolic or hard), writing through it would change the target before the
  // new archive is complete and tested.
  QFile::remove(temp);
  if (!archive.CompressToFile(temp, text, archivepasswords::CurrentArchivePassword())) {
    QFile::remove(temp);
    return false;
  }
  const QByteArray from = QFile::encodeName(temp);
  const QByteArray to = QFile::encodeName(path);
  KeepPermissions(to, from);
  // rename() replaces the target in one step: readers see the old or the new archive, never
  // a mixture, and the temporary file lies in the target's folder, so no copy is involved.
  if (archive.test_faults.rename || std::rename(from.constData(), to.constData()) != 0) {
    QFile::remove(temp);
    sevenzip::ShowArchiveMessage(C7zDocArchive::SaveFailedText());
    return false;
  }
  SyncFolderOf(path);
  return true;
}

bool ReplaceFile(const QString& from, const QString& to) {
  const QByteArray source = QFile::encodeName(from);
  const QByteArray target = QFile::encodeName(to);
  if (std::rename(source.constData(), target.constData()) != 0) return false;
  SyncFolderOf(to);
  return true;
}

bool IsLegacyName(const QString& path) {
  return path.endsWith(QStringLiteral(".pet"), Qt::CaseInsensitive);
}

}  // namespace documentfile
