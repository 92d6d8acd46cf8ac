/*
 * Provides the helpers the 7-Zip glue is built on: length-prefixed library strings, result codes
 * from errno, small texts and messages, a loadable library handle, raw file descriptors for
 * archive input and output, and PROPVARIANT ownership. ArchiveFile and its subclasses hold one
 * descriptor, which is -1 when closed, and a failing system call leaves errno set for
 * HResultFromLastError. Reads and writes go through OnePart, which caps each system call at a
 * chunk and retries interrupted calls. InParts then repeats those parts until the request is met
 * or the file ends.
 */
#include "storage/SevenZipSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <QThread>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/ShellServices.h"
#include "base/WinTypes.h"

namespace sevenzip {

// ---- library strings ----

BSTR AllocBstr(std::wstring_view text) noexcept {
  // The byte count must fit the 32-bit length prefix with room to spare; larger texts get null.
  const std::size_t bytes = text.size() * sizeof(wchar_t);
  if (bytes > 0xFFFFFFF0u) return nullptr;
  // The layout is a 4-byte byte count, then the characters, then a terminating wide zero; the
  // returned pointer points past the count. Example: two characters with a 4-byte wchar_t need 4 +
  // 8 + 4 = 16 bytes.
  auto* block = static_cast<char*>(std::malloc(sizeof(std::uint32_t) + bytes + sizeof(wchar_t)));
  if (!block) return nullptr;
  const auto length = static_cast<std::uint32_t>(bytes);
  std::memcpy(block, &length, sizeof length);
  auto* chars = reinterpret_cast<wchar_t*>(block + sizeof(std::uint32_t));
  if (bytes) std::memcpy(chars, text.data(), bytes);
  chars[text.size()] = L'\0';
  return chars;
}

void FreeBstr(BSTR text) noexcept {
  // Steps back over the length prefix to free the block AllocBstr made, so only strings from
  // AllocBstr may be passed here.
  if (text) std::free(reinterpret_cast<char*>(text) - sizeof(std::uint32_t));
}

std::size_t BstrLength(const wchar_t* text) noexcept {
  if (!text) return 0;
  std::uint32_t bytes = 0;
  // Reads the byte count stored just before the characters, so embedded zeros are counted.
  std::memcpy(&bytes, reinterpret_cast<const char*>(text) - sizeof(std::uint32_t), sizeof bytes);
  return bytes / sizeof(wchar_t);
}

// ---- result codes ----

HRESULT HResultFromLastError(int error) noexcept {
  // An error of 0 gives a general failure instead of success.
  if (error == 0) return E_FAIL;
  // A negative value is already a result code and passes through unchanged.
  if (error < 0) return error;
  // A positive errno keeps its low 16 bits under a fixed failure prefix; for example, 2 gives
  // 0x80070002.
  return static_cast<HRESULT>(0x80070000u | (static_cast<std::uint32_t>(error) & 0xFFFFu));
}

HRESULT HResultFromLastError() noexcept { return HResultFromLastError(errno); }

// ---- texts ----

QString MakeArchiveDllPath(const QString& folderPrefix) {
  return folderPrefix + QStringLiteral("7z.so");
}

void UInt32ToDecimalText(std::uint32_t value, wchar_t* buffer) noexcept {
  // Ten digits hold any 32-bit value, so the caller's buffer needs 11 wide characters, counting
  // the terminator.
  wchar_t digits[10];
  int count = 0;
  // The do-loop writes one digit even for 0. Digits come out lowest first and are reversed below,
  // so 305 is collected as 5, 0, 3.
  do {
    digits[count++] = static_cast<wchar_t>(L'0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (int i = 0; i < count; ++i) buffer[i] = digits[count - 1 - i];
  buffer[count] = L'\0';
}

void ShowArchiveMessage(const QString& text) {
  QCoreApplication* app = QCoreApplication::instance();
  // From a thread other than the application's, the box is queued to the application's thread, and
  // this call returns without waiting for it; without an application object, the box is shown
  // directly.
  if (app && QThread::currentThread() != app->thread()) {
    QMetaObject::invokeMethod(
        app, [text] { AfxMessageBox(text, win::MB_OK); }, Qt::QueuedConnection);
    return;
  }
  AfxMessageBox(text, win::MB_OK);
}

// ---- loadable library ----

LibraryHandle::~LibraryHandle() { Free(); }

bool LibraryHandle::Load(const QString& path) { return LoadEx(path, RTLD_NOW | RTLD_LOCAL); }

bool LibraryHandle::LoadEx(const QString& path, int flags) {
  // A library already held is closed first; if closing fails, nothing new is loaded.
  if (!Free()) return false;
  handle_ = dlopen(QFile::encodeName(path).constData(), flags);
  return handle_ != nullptr;
}

bool LibraryHandle::Free() {
  if (!handle_) return true;
  // The handle is dropped even when dlclose fails, so a second Free reports success.
  const bool ok = dlclose(handle_) == 0;
  handle_ = nullptr;
  return ok;
}

// With no name given, the library's CreateObject entry is looked up.
void* LibraryHandle::GetProc() const { return GetProc("CreateObject"); }

void* LibraryHandle::GetProc(const char* name) const {
  return handle_ ? dlsym(handle_, name) : nullptr;
}

// ---- archive files ----

ArchiveFile::~ArchiveFile() { Close(); }

bool ArchiveFile::Close() {
  // Closing a closed file succeeds; the descriptor is set to -1 whatever close returns.
  if (fd_ < 0) return true;
  const int result = ::close(fd_);
  fd_ = -1;
  return result == 0;
}

// Origins 0, 1 and 2 map to the start, the current position and the end; any other value fails
// with EINVAL.
bool ArchiveFile::Seek(std::int64_t offset, std::uint32_t origin, std::uint64_t* newPosition) {
  int whence = SEEK_SET;
  switch (origin) {
    case 0:
      whence = SEEK_SET;
      break;
    case 1:
      whence = SEEK_CUR;
      break;
    case 2:
      whence = SEEK_END;
      break;
    default:
      errno = EINVAL;
      return false;
  }
  const off_t result = ::lseek(fd_, static_cast<off_t>(offset), whence);
  // lseek leaves errno set, and the stream layer turns it into a result code.
  if (result < 0) return false;
  if (newPosition) *newPosition = static_cast<std::uint64_t>(result);
  return true;
}

bool ArchiveFile::GetLength(std::uint64_t* length) {
  struct stat info {};
  if (::fstat(fd_, &info) != 0) return false;
  *length = static_cast<std::uint64_t>(info.st_size);
  return true;
}

bool ArchiveInFile::Open(const QString& path) {
  // Any earlier descriptor is closed first.
  Close();
  // Opened without waiting, so that a FIFO without a writer cannot block the caller; only a
  // regular file is read: a FIFO or a device may never end, and a folder has no bytes.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info {};
  const bool stated = ::fstat(fd, &info) == 0;
  if (!stated || !S_ISREG(info.st_mode)) {
    // The error is saved before close can change errno: a directory reports EISDIR, and any other
    // non-regular file reports EINVAL.
    const int error = !stated ? errno : S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    errno = error;
    return false;
  }
  const int status = ::fcntl(fd, F_GETFL);
  // Blocking reads are restored once the file is known to be regular; a failing fcntl is ignored
  // and the descriptor is kept.
  if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  fd_ = fd;
  return true;
}

namespace {

// One call of the system's read or write, `io(size)`, for at most one chunk; a call that a signal
// interrupted is made again. False when it fails; `processed` counts what it moved.
template <class Io>
bool OnePart(std::uint32_t size, std::uint32_t* processed, const Io& io) {
  *processed = 0;
  // A request larger than kChunkSize moves at most kChunkSize bytes in this call.
  if (size > ArchiveFile::kChunkSize) size = ArchiveFile::kChunkSize;
  for (;;) {
    const ssize_t n = io(size);
    // A count of 0 is success; for a read it marks the end of the file.
    if (n >= 0) {
      *processed = static_cast<std::uint32_t>(n);
      return true;
    }
    if (errno != EINTR) return false;
  }
}

// Moves `size` bytes by the parts `move(at, left, &part)` manages, until all are moved or a part
// moves nothing (the end of the file); false when a part fails. `processed` counts what moved.
template <class Byte, class Move>
bool InParts(Byte* bytes, std::uint32_t size, std::uint32_t* processed, const Move& move) {
  *processed = 0;
  while (size > 0) {
    std::uint32_t part = 0;
    if (!move(bytes, size, &part)) return false;
    // A part of zero bytes ends the loop with success, so processed may be less than size.
    if (part == 0) break;
    bytes += part;
    size -= part;
    *processed += part;
  }
  return true;
}

}  // namespace

bool ArchiveInFile::ReadPart(void* data, std::uint32_t size, std::uint32_t* processed) {
  // Exactly one system read is made, and a short read is passed up unchanged.
  return OnePart(size, processed, [&](std::uint32_t part) { return ::read(fd_, data, part); });
}

bool ArchiveInFile::Read(void* data, std::uint32_t size, std::uint32_t* processed) {
  return InParts(static_cast<char*>(data), size, processed,
                 [this](char* at, std::uint32_t left, std::uint32_t* part) {
                   return ReadPart(at, left, part);
                 });
}

bool ArchiveOutFile::Create(const QString& path, bool createAlways) {
  Close();
  // Never written through a symbolic link put in the place of the file.
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (createAlways ? O_TRUNC : O_EXCL);
  // Without createAlways, O_EXCL makes the call fail when the file exists; the process umask
  // reduces the 0666 mode.
  fd_ = ::open(QFile::encodeName(path).constData(), flags, 0666);
  return fd_ >= 0;
}

bool ArchiveOutFile::WritePart(const void* data, std::uint32_t size, std::uint32_t* processed) {
  return OnePart(size, processed, [&](std::uint32_t part) { return ::write(fd_, data, part); });
}

bool ArchiveOutFile::WriteAll(const void* data, std::uint32_t size, std::uint32_t* processed) {
  return InParts(static_cast<const char*>(data), size, processed,
                 [this](const char* at, std::uint32_t left, std::uint32_t* part) {
                   return WritePart(at, left, part);
                 });
}

bool ArchiveOutFile::SetLength(std::uint64_t length) {
  std::uint64_t position = 0;
  // Seeking first checks that the length can be reached. The file position is left at that length,
  // which COutFileStream::SetSize undoes.
  if (!Seek(static_cast<std::int64_t>(length), 0, &position) || position != length) return false;
  return ::ftruncate(fd_, static_cast<off_t>(length)) == 0;
}

// Returns only after fsync has pushed the data to the device.
bool ArchiveOutFile::Flush() { return ::fsync(fd_) == 0; }

bool ArchiveOutFile::SetModifiedTime(const FILETIME& time) {
  // The steps from 1601-01-01 to 1970-01-01, the start of the system's clock.
  constexpr std::int64_t kStepsBefore1970 = 116'444'736'000'000'000;
  const std::int64_t steps =
      static_cast<std::int64_t>((std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime) -
      kStepsBefore1970;
  // Division truncates toward zero, so a negative remainder is moved into the range 0 to 9999999.
  // Example: steps -1 gives seconds -1 and rest 9999999.
  std::int64_t seconds = steps / 10'000'000;
  std::int64_t rest = steps % 10'000'000;
  if (rest < 0) {
    rest += 10'000'000;
    --seconds;
  }
  timespec times[2];
  times[0].tv_sec = 0;
  // UTIME_OMIT leaves the access time unchanged, so only the modification time is set.
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(seconds);
  // Each step is 100 nanoseconds.
  times[1].tv_nsec = static_cast<long>(rest * 100);
  return ::futimens(fd_, times) == 0;
}

// ---- property values ----

void PropertyValue::Init(PROPVARIANT& value) noexcept {
  // Zeroing the whole union before marking it empty leaves no stale pointer behind.
  std::memset(&value, 0, sizeof value);
  value.vt = VT_EMPTY;
}

void PropertyValue::Clear(PROPVARIANT& value) noexcept {
  // Only a string value owns memory here; values of other types are just reset.
  if (value.vt == VT_BSTR) FreeBstr(value.bstrVal);
  Init(value);
}

void PropertyValue::Detach(PROPVARIANT* destination) noexcept {
  // Ownership moves: the destination's old value is released, the destination receives this
  // value's bits, and this value is left empty, so nothing is freed twice.
  Clear(*destination);
  std::memcpy(destination, &value_, sizeof value_);
  Init(value_);
}

void PropertyValue::Attach(PROPVARIANT* source) noexcept {
  Clear();
  std::memcpy(&value_, source, sizeof value_);
  // The source is emptied after its bits are taken, so only this object frees them.
  Init(*source);
}

void PropertyValue::SetString(std::wstring_view text) {
  // The copy is made before Clear, so a failed allocation throws with the old value still in
  // place.
  BSTR copy = AllocBstr(text);
  if (!copy) throw std::bad_alloc();
  Clear();
  value_.vt = VT_BSTR;
  value_.bstrVal = copy;
}

}  // namespace sevenzip
