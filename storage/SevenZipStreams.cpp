/*
 * Implements the streams the 7-Zip library reads archives from and writes them into: a file input
 * stream, two memory input streams that share one read and seek core, a seekable file output
 * stream, a growing memory buffer for extracted text, and a reader over a text pipe. The file
 * streams turn each call into an ArchiveFile operation and map failures through errno to result
 * codes, so errno must still hold the failing call's error when HResultFromLastError runs. The
 * memory streams keep only a pointer, a size and a position, and their subclasses decide who keeps
 * the bytes alive.
 */
#include "storage/SevenZipStreams.h"

#include "base/LargePages.h"
#include "base/TextPipe.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace sevenzip {

namespace {

// Seconds between 1601-01-01 (the library's file-time origin) and 1970-01-01.
constexpr std::uint64_t kFileTimeEpochDelta = 11644473600ull;

// A system time stamp (seconds and nanoseconds since 1970) as a file time.
template <class Stamp>
FILETIME ToFileTime(const Stamp& time) {
  // Times before 1970 are left at 0 instead of going negative in unsigned arithmetic. Example:
  // tv_sec 1 and tv_nsec 500 give (1 + 11644473600) * 10000000 + 5 ticks of 100 ns.
  std::uint64_t ticks = 0;
  if (time.tv_sec >= 0) {
    ticks = (static_cast<std::uint64_t>(time.tv_sec) + kFileTimeEpochDelta) * 10000000ull +
            static_cast<std::uint64_t>(time.tv_nsec) / 100u;
  }
  // The 64-bit tick count is split into its low and high 32-bit halves.
  return FILETIME{static_cast<std::uint32_t>(ticks), static_cast<std::uint32_t>(ticks >> 32)};
}

// Attributes as the library reads them on this platform: the Unix mode in the high 16 bits,
// marked by the Unix-extension bit, plus the folder bit.
UInt32 ToAttributes(mode_t mode) {
  // Only the low 16 bits of the mode are kept so that they fit the upper half; for example, a
  // regular file of mode 0100644 becomes 0x81A48000.
  UInt32 attributes = 0x8000u | (static_cast<UInt32>(mode & 0xFFFF) << 16);
  if (S_ISDIR(mode)) attributes |= 0x10u;
  return attributes;
}

// A file seek, with the result codes of the stream interfaces.
HRESULT SeekFile(ArchiveFile& file, Int64 offset, UInt32 origin, UInt64* newPosition) {
  // Origins beyond the end origin are refused before the file is touched.
  if (origin > kSeekEnd) return STG_E_INVALIDFUNCTION;
  UInt64 position = 0;
  if (!file.Seek(offset, origin, &position)) {
    // The file layer sets EINVAL for a bad origin, and lseek sets it for a position before the
    // start; both are reported as a negative seek, and other errors go through errno.
    return errno == EINVAL ? HRESULT_NEGATIVE_SEEK : HResultFromLastError();
  }
  // newPosition is optional, so callers may pass null.
  if (newPosition) *newPosition = position;
  return S_OK;
}

}  // namespace

// ---- CInFileStream ----

HRESULT CInFileStream::QueryInterface(const GUID& iid, void** out) noexcept {
  // IUnknown is answered with the IInStream pointer, so every query for it yields the same
  // address.
  if (iid == IID_IUnknown || iid == IID_IInStream) return Found(static_cast<IInStream*>(this), out);
  if (iid == IID_IStreamGetSize) return Found(static_cast<IStreamGetSize*>(this), out);
  if (iid == IID_IStreamGetProps) return Found(static_cast<IStreamGetProps*>(this), out);
  if (iid == IID_IStreamGetProps2) return Found(static_cast<IStreamGetProps2*>(this), out);
  return NotFound(out);
}

// This is one system read of at most a chunk, so fewer bytes than asked may come back; zero bytes
// processed with S_OK means the end of the file. processed is written even when the read fails.
HRESULT CInFileStream::Read(void* data, UInt32 size, UInt32* processed) noexcept {
  UInt32 done = 0;
  const bool ok = file_.ReadPart(data, size, &done);
  if (processed) *processed = done;
  return ok ? S_OK : HResultFromLastError();
}

HRESULT CInFileStream::Seek(Int64 offset, UInt32 origin, UInt64* newPosition) noexcept {
  return SeekFile(file_, offset, origin, newPosition);
}

HRESULT CInFileStream::GetSize(UInt64* size) noexcept {
  return file_.GetLength(size) ? S_OK : HResultFromLastError();
}

// Each output pointer may be null and is then skipped; all values come from one fstat, so they
// agree with each other.
HRESULT CInFileStream::GetProps(UInt64* size, FILETIME* cTime, FILETIME* aTime, FILETIME* mTime,
                                UInt32* attrib) noexcept {
  struct stat info {};
  if (::fstat(file_.Descriptor(), &info) != 0) return HResultFromLastError();
  if (size) *size = static_cast<UInt64>(info.st_size);
  // The system keeps no creation time; the status-change time stands in for it.
  if (cTime) *cTime = ToFileTime(info.st_ctim);
  if (aTime) *aTime = ToFileTime(info.st_atim);
  if (mTime) *mTime = ToFileTime(info.st_mtim);
  if (attrib) *attrib = ToAttributes(info.st_mode);
  return S_OK;
}

HRESULT CInFileStream::GetProps2(CStreamFileProps* props) noexcept {
  struct stat info {};
  if (::fstat(file_.Descriptor(), &info) != 0) return HResultFromLastError();
  // The volume and file identity come from the device and inode numbers; the link count is always
  // reported as 1.
  props->Size = static_cast<UInt64>(info.st_size);
  props->VolID = static_cast<UInt64>(info.st_dev);
  props->FileID_Low = static_cast<UInt64>(info.st_ino);
  props->FileID_High = 0;
  props->NumLinks = 1;
  props->Attrib = ToAttributes(info.st_mode);
  props->CTime = ToFileTime(info.st_ctim);
  props->ATime = ToFileTime(info.st_atim);
  props->MTime = ToFileTime(info.st_mtim);
  return S_OK;
}

// ---- memory input streams ----

HRESULT CMemoryInStreamBase::QueryInterface(const GUID& iid, void** out) noexcept {
  // A query for either the sequential or the seekable input interface gets the IInStream pointer.
  if (iid == IID_IUnknown || iid == IID_ISequentialInStream || iid == IID_IInStream)
    return Found(static_cast<IInStream*>(this), out);
  return NotFound(out);
}

HRESULT CMemoryInStreamBase::Read(void* data, UInt32 size, UInt32* processed) noexcept {
  if (processed) *processed = 0;
  // A read at or past the end, which Seek allows, succeeds with zero bytes.
  if (size == 0 || position_ >= size_) return S_OK;
  const UInt64 left = size_ - position_;
  // Example: with size_ 10 and position_ 7, a request for 5 bytes copies 3 and moves the position
  // to 10.
  const auto count = static_cast<UInt32>(std::min<UInt64>(size, left));
  std::memcpy(data, data_ + position_, count);
  position_ += count;
  if (processed) *processed = count;
  return S_OK;
}

HRESULT CMemoryInStreamBase::Seek(Int64 offset, UInt32 origin, UInt64* newPosition) noexcept {
  UInt64 base = 0;
  switch (origin) {
    case kSeekSet:
      base = 0;
      break;
    case kSeekCur:
      base = position_;
      break;
    case kSeekEnd:
      base = size_;
      break;
    default:
      return STG_E_INVALIDFUNCTION;
  }
  // -(offset + 1) + 1 is the offset's magnitude, computed without negating the smallest Int64.
  // Example: base 2 and offset -3 give 3 > 2, so the seek fails and the position stays.
  if (offset < 0 && static_cast<UInt64>(-(offset + 1)) + 1 > base) return HRESULT_NEGATIVE_SEEK;
  position_ = base + static_cast<UInt64>(offset);
  if (newPosition) *newPosition = position_;
  return S_OK;
}

// owner_ takes a new reference and releases any earlier owner; the position restarts at 0.
void CBufInStream::Init(const void* data, std::size_t size, IUnknown* owner) {
  owner_ = owner;
  data_ = static_cast<const char*>(data);
  size_ = size;
  position_ = 0;
}

void CBufferInStream::Init(const QByteArray& bytes) {
  // bytes_ holds the shared data, so data_ stays valid for as long as the stream lives.
  bytes_ = bytes;
  data_ = bytes_.constData();
  size_ = static_cast<UInt64>(bytes_.size());
  position_ = 0;
}

// ---- COutFileStream ----

HRESULT COutFileStream::QueryInterface(const GUID& iid, void** out) noexcept {
  if (iid == IID_IUnknown || iid == IID_IOutStream)
    return Found(static_cast<IOutStream*>(this), out);
  return NotFound(out);
}

// processed_ counts every byte written, including the part of a write that later failed.
HRESULT COutFileStream::Write(const void* data, UInt32 size, UInt32* processed) noexcept {
  UInt32 done = 0;
  const bool ok = file_.WriteAll(data, size, &done);
  processed_ += done;
  if (processed) *processed = done;
  return ok ? S_OK : HResultFromLastError();
}

HRESULT COutFileStream::Seek(Int64 offset, UInt32 origin, UInt64* newPosition) noexcept {
  return SeekFile(file_, offset, origin, newPosition);
}

// SetLength leaves the file position at the new length, so the current position is saved first and
// put back afterwards.
HRESULT COutFileStream::SetSize(UInt64 newSize) noexcept {
  UInt64 position = 0;
  if (!file_.Seek(0, kSeekCur, &position)) return E_FAIL;
  if (!file_.SetLength(newSize)) return E_FAIL;
  if (!file_.Seek(static_cast<Int64>(position), kSeekSet, nullptr)) return E_FAIL;
  return S_OK;
}

// ---- CDynBufSeqOutStream ----

HRESULT CDynBufSeqOutStream::QueryInterface(const GUID& iid, void** out) noexcept {
  if (iid == IID_IUnknown || iid == IID_ISequentialOutStream)
    return Found(static_cast<ISequentialOutStream*>(this), out);
  return NotFound(out);
}

// A write of size 0 leaves the buffer untouched.
HRESULT CDynBufSeqOutStream::Write(const void* data, UInt32 size, UInt32* processed) noexcept {
  if (processed) *processed = 0;
  if (size == 0) return S_OK;
  const std::size_t needed = written_ + size;
  // A needed value smaller than written_ means the sum wrapped around.
  if (needed < written_ || !EnsureCapacity(needed)) return E_OUTOFMEMORY;
  std::memcpy(buffer_.data() + written_, data, size);
  written_ = needed;
  if (processed) *processed = size;
  return S_OK;
}

bool CDynBufSeqOutStream::EnsureCapacity(std::size_t n) noexcept {
  const std::size_t capacity = GetCapacity();
  if (capacity >= n) return true;
  // Small buffers grow by 4, then 16 bytes, larger ones by a quarter of their size.
  const std::size_t step = capacity < 9 ? 4 : capacity < 65 ? 16 : capacity / 4;
  std::size_t grown = capacity + step;
  // If adding the step overflowed, exactly n bytes are asked for.
  if (grown < capacity) grown = n;
  return Reserve(std::max(n, grown));
}

bool CDynBufSeqOutStream::Reserve(std::size_t n) noexcept {
  if (n <= GetCapacity()) return true;
  // Sizes above half the largest qsizetype are refused outright instead of being tried.
  if (n > static_cast<std::size_t>(std::numeric_limits<qsizetype>::max() / 2)) return false;
  try {
    // resize keeps the bytes already written; a failed allocation throws, and the catch keeps the
    // old buffer.
    buffer_.resize(static_cast<qsizetype>(n));
  } catch (...) {
    return false;
  }
  // Advise receives the whole new room, not only the added part.
  largepages::Advise(buffer_.data(), n);
  return true;
}

QByteArray CDynBufSeqOutStream::TakeBytes() {
  // The buffer's size is its capacity, so it is cut to the written bytes before it is handed over.
  buffer_.truncate(static_cast<qsizetype>(written_));
  written_ = 0;
  return std::exchange(buffer_, QByteArray());
}

// ---- CPipeInStream ----

HRESULT CPipeInStream::QueryInterface(const GUID& iid, void** out) noexcept {
  if (iid == IID_IUnknown || iid == IID_ISequentialInStream)
    return Found(static_cast<ISequentialInStream*>(this), out);
  return NotFound(out);
}

HRESULT CPipeInStream::Read(void* data, UInt32 size, UInt32* processed) noexcept {
  if (processed) *processed = 0;
  if (size == 0) return S_OK;
  // The pipe is read at this stream's own offset; a negative count means the writer gave up, which
  // is reported as an abort.
  const std::int64_t count = pipe_.Read(static_cast<std::size_t>(position_), data, size);
  if (count < 0) return E_ABORT;
  position_ += static_cast<UInt64>(count);
  if (processed) *processed = static_cast<UInt32>(count);
  return S_OK;
}

}  // namespace sevenzip
