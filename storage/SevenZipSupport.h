// Support code under the 7-Zip client classes and the document container: library strings
// (BSTR), the conversion of system errors to result codes, the loadable-library handle, the
// archive file classes and the property-value wrapper.
//
// Everything lives in the namespace sevenzip: the library exports C++ classes of the same
// names as some of ours, and keeping ours apart rules out any mix-up of symbols.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

#include "storage/SevenZipAbi.h"

namespace sevenzip {

// ---- library strings ----

// A new BSTR holding the text: a malloc'd block whose first uint32 is the byte length, then
// the characters and a terminating zero; the pointer is 4 bytes into the block, as the library
// expects of strings it takes over and frees. Null when the memory cannot be had.
BSTR AllocBstr(std::wstring_view text) noexcept;
// Frees a BSTR made by AllocBstr or handed out by the library (null is allowed).
void FreeBstr(BSTR text) noexcept;
// Number of characters of a BSTR (0 for null).
std::size_t BstrLength(const wchar_t* text) noexcept;

// ---- result codes ----

// A system error number as a result code: 0 gives E_FAIL, e >= 1 gives 0x8007xxxx with
// e & 0xFFFF below, a negative value is a result code already and passes unchanged.
HRESULT HResultFromLastError(int error) noexcept;
// The same for the calling thread's errno.
HRESULT HResultFromLastError() noexcept;

// ---- texts ----

// The library file name after a folder prefix ("…/" + "7z.so").
QString MakeArchiveDllPath(const QString& folderPrefix);
// Decimal digits of a value, most significant first, zero-terminated; the buffer must hold 11
// characters.
void UInt32ToDecimalText(std::uint32_t value, wchar_t* buffer) noexcept;

// Shows a message of the archive layer. On the GUI thread it goes to the installed prompt at
// once; any other thread (an autosave worker, a worker of the library) queues it to the GUI
// thread, since only that thread may show a window.
void ShowArchiveMessage(const QString& text);

// ---- loadable library ----

class LibraryHandle {
 public:
  LibraryHandle() = default;
  ~LibraryHandle();
  LibraryHandle(const LibraryHandle&) = delete;
  LibraryHandle& operator=(const LibraryHandle&) = delete;

  // Frees a library already held (answers false when that fails), then loads the library by
  // its full path; true when a handle was obtained.
  bool Load(const QString& path);
  // The same with the loader's flags (RTLD_NOW, RTLD_LAZY, RTLD_GLOBAL ...); Load is LoadEx with
  // every symbol bound at once and kept to the library.
  bool LoadEx(const QString& path, int flags);
  // Frees the held library; true when none was held or the free succeeded.
  bool Free();
  bool IsLoaded() const { return handle_ != nullptr; }
  // The address of the export "CreateObject" (null when absent or nothing is loaded).
  void* GetProc() const;
  void* GetProc(const char* name) const;

 private:
  void* handle_ = nullptr;
};

// ---- archive files ----

// One open file descriptor, -1 when closed. File operations answer false and leave the reason
// in errno, which the stream classes turn into a result code with HResultFromLastError.
class ArchiveFile {
 public:
  // The largest piece handed to one read or write of the system.
  static constexpr std::uint32_t kChunkSize = 4u << 20;

  ArchiveFile() = default;
  ~ArchiveFile();
  ArchiveFile(const ArchiveFile&) = delete;
  ArchiveFile& operator=(const ArchiveFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  // Closes the descriptor when one is held; true when nothing was held or the close succeeded.
  bool Close();
  // Moves the file position (origin 0 begin, 1 current, 2 end).
  bool Seek(std::int64_t offset, std::uint32_t origin, std::uint64_t* newPosition);
  bool GetLength(std::uint64_t* length);
  int Descriptor() const { return fd_; }

 protected:
  int fd_ = -1;
};

class ArchiveInFile : public ArchiveFile {
 public:
  // Opens an existing file (not a folder) for reading; closes a file already held first.
  bool Open(const QString& path);
  // One read of at most kChunkSize bytes.
  bool ReadPart(void* data, std::uint32_t size, std::uint32_t* processed);
  // Reads until everything is read, a read delivers 0 bytes or one fails.
  bool Read(void* data, std::uint32_t size, std::uint32_t* processed);
};

class ArchiveOutFile : public ArchiveFile {
 public:
  // Opens for writing; with createAlways the file is created or truncated, without it only a
  // new file is created. Closes a file already held first.
  bool Create(const QString& path, bool createAlways);
  // One write of at most kChunkSize bytes.
  bool WritePart(const void* data, std::uint32_t size, std::uint32_t* processed);
  // Writes until all is written, a write delivers 0 bytes or one fails; processed is the
  // total written.
  bool WriteAll(const void* data, std::uint32_t size, std::uint32_t* processed);
  // Sets the file length to exactly the given size.
  bool SetLength(std::uint64_t length);
  // Forces the written data to the disk.
  bool Flush();
  // Sets the file's last-write time only (a FILETIME: 100-nanosecond steps since 1601-01-01 UTC);
  // the last-access time stays as it is.
  bool SetModifiedTime(const FILETIME& time);
};

// ---- property values ----

// A PROPVARIANT owned by the wrapper. Strings are BSTRs made by AllocBstr. Allocation failure
// of a string throws std::bad_alloc; the callbacks turn that into E_OUTOFMEMORY.
class PropertyValue {
 public:
  PropertyValue() { Init(value_); }
  ~PropertyValue() { Clear(); }
  PropertyValue(const PropertyValue&) = delete;
  PropertyValue& operator=(const PropertyValue&) = delete;

  static void Init(PROPVARIANT& value) noexcept;
  // Frees what a value owns (a string) and leaves it empty.
  static void Clear(PROPVARIANT& value) noexcept;

  void Clear() noexcept { Clear(value_); }
  // Clears the destination, moves this value into it and leaves this one empty.
  void Detach(PROPVARIANT* destination) noexcept;
  // Clears this value, takes the source's value and leaves the source empty.
  void Attach(PROPVARIANT* source) noexcept;

  void SetString(std::wstring_view text);
  void SetDocTag() { SetString(L"ndx"); }
  void SetBool(bool value) noexcept {
    SetPlain(VT_BOOL, &PROPVARIANT::boolVal, value ? VARIANT_TRUE : VARIANT_FALSE);
  }
  void SetFalse() noexcept { SetBool(false); }
  void SetUInt32(std::uint32_t value) noexcept { SetPlain(VT_UI4, &PROPVARIANT::ulVal, value); }
  void SetInt32(std::int32_t value) noexcept { SetPlain(VT_I4, &PROPVARIANT::lVal, value); }
  void SetUInt64(std::uint64_t value) noexcept { SetPlain(VT_UI8, &PROPVARIANT::uhVal, value); }
  void SetInt64(std::int64_t value) noexcept { SetPlain(VT_I8, &PROPVARIANT::hVal, value); }
  void SetByte(std::uint8_t value) noexcept { SetPlain(VT_UI1, &PROPVARIANT::bVal, value); }
  void SetFileTime(FILETIME value) noexcept {
    SetPlain(VT_FILETIME, &PROPVARIANT::filetime, value);
  }

  const PROPVARIANT& Value() const { return value_; }
  PROPVARIANT* Receive() noexcept {
    Clear();
    return &value_;
  }

 private:
  // Makes this a value of `type` (cleared first when it held another type) and stores `value`
  // in the member of the union that type uses.
  template <class T>
  void SetPlain(VARTYPE type, T PROPVARIANT::*member, T value) noexcept {
    if (value_.vt != type) {
      Clear();
      value_.vt = type;
    }
    value_.*member = value;
  }
  PROPVARIANT value_;
};

}  // namespace sevenzip
