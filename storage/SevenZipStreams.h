// The program's streams handed to the 7-Zip library, their shared reference counting and the
// owning smart pointer the container holds them with.
//
// Every object starts with a count of 0; the smart pointer that takes it adds the first
// reference, and the object deletes itself when its last reference is released. The library
// calls stream methods from its own worker threads while it packs, so the count is atomic; a
// stream is still used by one operation at a time. No exception leaves a method: each answers
// a result code.
#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <utility>

#include "storage/SevenZipAbi.h"
#include "storage/SevenZipSupport.h"

class TextPipe;

namespace sevenzip {

// Owns one reference of a library-style object.
template <class T>
class CMyComPtr {
 public:
  CMyComPtr() = default;
  CMyComPtr(T* p) : p_(p) {  // takes a new object or adds a reference to a held one
    if (p_) p_->AddRef();
  }
  CMyComPtr(const CMyComPtr& other) : CMyComPtr(other.p_) {}
  CMyComPtr(CMyComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ~CMyComPtr() { Release(); }
  CMyComPtr& operator=(CMyComPtr other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }

  void Release() {
    if (p_) std::exchange(p_, nullptr)->Release();
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // Releases what is held and offers the slot to a function that hands out a new reference.
  void** ReceiveVoid() {
    Release();
    return reinterpret_cast<void**>(&p_);
  }
  T** Receive() {
    Release();
    return &p_;
  }

 private:
  T* p_ = nullptr;
};

// Reference-count base of every client class: AddRef and Release for all the interfaces the
// class implements, and helpers for QueryInterface.
template <class... Interfaces>
class CMyUnknownImp : public Interfaces... {
 public:
  ULONG AddRef() noexcept override { return ++ref_count_; }
  ULONG Release() noexcept override {
    const ULONG count = --ref_count_;
    if (count == 0) delete this;
    return count;
  }
  ULONG RefCount() const { return ref_count_; }

 protected:
  CMyUnknownImp() = default;
  virtual ~CMyUnknownImp() = default;
  CMyUnknownImp(const CMyUnknownImp&) = delete;
  CMyUnknownImp& operator=(const CMyUnknownImp&) = delete;

  // Hands out the interface pointer with one more reference.
  HRESULT Found(void* itf, void** out) noexcept {
    *out = itf;
    AddRef();
    return S_OK;
  }
  static HRESULT NotFound(void** out) noexcept {
    *out = nullptr;
    return E_NOINTERFACE;
  }

 private:
  std::atomic<ULONG> ref_count_{0};
};

// Input stream over a file, used to open archives.
class CInFileStream final
    : public CMyUnknownImp<IInStream, IStreamGetSize, IStreamGetProps, IStreamGetProps2> {
 public:
  bool Open(const QString& path) { return file_.Open(path); }

  HRESULT QueryInterface(const GUID& iid, void** out) noexcept override;
  HRESULT Read(void* data, UInt32 size, UInt32* processed) noexcept override;
  HRESULT Seek(Int64 offset, UInt32 origin, UInt64* newPosition) noexcept override;
  HRESULT GetSize(UInt64* size) noexcept override;
  HRESULT GetProps(UInt64* size, FILETIME* cTime, FILETIME* aTime, FILETIME* mTime,
                   UInt32* attrib) noexcept override;
  HRESULT GetProps2(CStreamFileProps* props) noexcept override;

 private:
  ArchiveInFile file_;
};

// Reading and seeking over a block of bytes; the two memory streams below differ only in who
// keeps the bytes alive.
class CMemoryInStreamBase : public CMyUnknownImp<IInStream> {
 public:
  HRESULT QueryInterface(const GUID& iid, void** out) noexcept override;
  HRESULT Read(void* data, UInt32 size, UInt32* processed) noexcept override;
  HRESULT Seek(Int64 offset, UInt32 origin, UInt64* newPosition) noexcept override;
  UInt64 Position() const { return position_; }

 protected:
  const char* data_ = nullptr;
  UInt64 size_ = 0;
  UInt64 position_ = 0;
};

// Input stream over bytes owned elsewhere; a reference on their owner (when given) keeps them
// alive as long as the stream.
class CBufInStream final : public CMemoryInStreamBase {
 public:
  void Init(const void* data, std::size_t size, IUnknown* owner = nullptr);

 private:
  CMyComPtr<IUnknown> owner_;
};

// Input stream over its own byte string. Init takes the caller's text as the stream's own
// value: the bytes are shared copy-on-write, so the stream never sees later changes of the
// caller's string and the text is not copied.
class CBufferInStream final : public CMemoryInStreamBase {
 public:
  void Init(const QByteArray& bytes);
  void Init(const void* data, std::size_t size) {
    Init(QByteArray(static_cast<const char*>(data), static_cast<qsizetype>(size)));
  }

 private:
  QByteArray bytes_;
};

// Output stream into a file; seekable, as the library requires of an archive it writes.
class COutFileStream final : public CMyUnknownImp<IOutStream> {
 public:
  bool Create(const QString& path, bool createAlways) { return file_.Create(path, createAlways); }
  // Forces the written data to the disk.
  bool Flush() { return file_.Flush(); }
  HRESULT Close() noexcept { return file_.Close() ? S_OK : HResultFromLastError(); }
  UInt64 ProcessedSize() const { return processed_; }

  HRESULT QueryInterface(const GUID& iid, void** out) noexcept override;
  HRESULT Write(const void* data, UInt32 size, UInt32* processed) noexcept override;
  HRESULT Seek(Int64 offset, UInt32 origin, UInt64* newPosition) noexcept override;
  HRESULT SetSize(UInt64 newSize) noexcept override;

 private:
  ArchiveOutFile file_;
  UInt64 processed_ = 0;
};

// Sequential output into a growing memory buffer: receives the extracted text.
class CDynBufSeqOutStream final : public CMyUnknownImp<ISequentialOutStream> {
 public:
  HRESULT QueryInterface(const GUID& iid, void** out) noexcept override;
  HRESULT Write(const void* data, UInt32 size, UInt32* processed) noexcept override;

  // Makes room for at least n bytes at once (a size known in advance); false when the memory
  // cannot be had. Room of many megabytes is asked to lie on large pages.
  bool Reserve(std::size_t n) noexcept;
  const char* GetBuffer() const { return buffer_.constData(); }
  // The room made so far (GetCapacity bytes), for taking its pages in ahead of the writes.
  char* Room() { return buffer_.data(); }
  std::size_t GetSize() const { return written_; }
  std::size_t GetCapacity() const { return static_cast<std::size_t>(buffer_.size()); }
  // The bytes written so far, handed over without a copy; the stream is empty afterwards.
  QByteArray TakeBytes();

 private:
  // Grows the buffer to hold n bytes (growth rule in the .cpp); false on overflow or when the
  // memory cannot be had, with the old buffer kept.
  bool EnsureCapacity(std::size_t n) noexcept;

  QByteArray buffer_;  // its size is the capacity; written_ bytes are in use
  std::size_t written_ = 0;
};

// Sequential input from a text still being written on another thread (base/TextPipe.h): a read
// waits for the writer. A text the writer gave up fails the read.
class CPipeInStream final : public CMyUnknownImp<ISequentialInStream> {
 public:
  explicit CPipeInStream(TextPipe& pipe) : pipe_(pipe) {}

  HRESULT QueryInterface(const GUID& iid, void** out) noexcept override;
  HRESULT Read(void* data, UInt32 size, UInt32* processed) noexcept override;

 private:
  TextPipe& pipe_;
  UInt64 position_ = 0;
};

}  // namespace sevenzip
