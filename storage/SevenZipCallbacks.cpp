/*
 * Implements the callbacks the 7-Zip library calls while it opens, extracts and writes a document
 * archive. The open callback only hands out the password. The extract callback gives the library
 * one growable buffer stream for every extracted item and records whether any item failed. The
 * update callback describes a single item, whose bytes come from a stream or a byte buffer, and
 * serves the password and optional volume files. Every method is noexcept, and bodies that can
 * throw run through Guarded so that only result codes reach the library.
 */
#include "storage/SevenZipCallbacks.h"

#include <algorithm>
#include <new>

namespace sevenzip {

namespace {

// Runs a callback body; an exception never reaches the library but becomes a result code.
template <class Body>
HRESULT Guarded(Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

HRESULT HandOutPassword(const std::wstring& password, BSTR* out) {
  *out = AllocBstr(password);
  // When AllocBstr answers null, the call is treated as out of memory and the library receives no
  // password.
  return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

QString PasswordNotDefinedText() { return QStringLiteral("Password is not defined"); }

// ---- CArchiveOpenCallback ----

HRESULT CArchiveOpenCallback::QueryInterface(const GUID& iid, void** out) noexcept {
  // An IUnknown query is answered through the IArchiveOpenCallback base, so every such query
  // yields the same pointer.
  if (iid == IID_IUnknown) return Found(static_cast<IArchiveOpenCallback*>(this), out);
  if (iid == IID_ICryptoGetTextPassword)
    return Found(static_cast<ICryptoGetTextPassword*>(this), out);
  return NotFound(out);
}

HRESULT CArchiveOpenCallback::SetTotal(const UInt64*, const UInt64*) noexcept { return S_OK; }
HRESULT CArchiveOpenCallback::SetCompleted(const UInt64*, const UInt64*) noexcept { return S_OK; }

HRESULT CArchiveOpenCallback::CryptoGetTextPassword(BSTR* password) noexcept {
  return Guarded([&] { return HandOutPassword(password_, password); });
}

// ---- CArchiveExtractCallback ----

void CArchiveExtractCallback::Init(const std::wstring& password, bool passwordDefined) {
  // Each Init makes a fresh output stream, so a reused callback never appends to the bytes of an
  // earlier extraction, and it clears the failure flag.
  out_stream_ = new CDynBufSeqOutStream();
  password_ = password;
  password_defined_ = passwordDefined;
  item_error_ = false;
}

HRESULT CArchiveExtractCallback::QueryInterface(const GUID& iid, void** out) noexcept {
  if (iid == IID_IUnknown) return Found(static_cast<IArchiveExtractCallback*>(this), out);
  if (iid == IID_ICryptoGetTextPassword)
    return Found(static_cast<ICryptoGetTextPassword*>(this), out);
  return NotFound(out);
}

HRESULT CArchiveExtractCallback::SetTotal(UInt64) noexcept { return S_OK; }
HRESULT CArchiveExtractCallback::SetCompleted(const UInt64*) noexcept { return S_OK; }

HRESULT CArchiveExtractCallback::GetStream(UInt32, ISequentialOutStream** outStream,
                                           Int32 askExtractMode) noexcept {
  *outStream = nullptr;
  // Test and skip modes get a null stream, so the library drops the data; the same happens before
  // Init has made a stream.
  if (askExtractMode != kExtract || !out_stream_) return S_OK;
  // The caller receives its own reference, while out_stream_ keeps the one that holds the
  // collected bytes.
  out_stream_->AddRef();
  *outStream = out_stream_.get();
  return S_OK;
}

HRESULT CArchiveExtractCallback::PrepareOperation(Int32) noexcept { return S_OK; }

HRESULT CArchiveExtractCallback::SetOperationResult(Int32 opRes) noexcept {
  if (opRes == kOpResultOK) return S_OK;
  // Any result other than kOpResultOK marks the extraction as failed, for the owner to read after
  // Extract returns.
  item_error_ = true;
  return S_FALSE;
}

HRESULT CArchiveExtractCallback::CryptoGetTextPassword(BSTR* password) noexcept {
  return Guarded([&] {
    *password = nullptr;
    // With no password defined, the user is told and the extraction is aborted rather than being
    // given a password.
    if (!password_defined_) {
      ShowArchiveMessage(PasswordNotDefinedText());
      return E_ABORT;
    }
    return HandOutPassword(password_, password);
  });
}

// ---- CArchiveUpdateCallback ----

void CArchiveUpdateCallback::Init(const QByteArray& bytes) {
  // The local pointer keeps the new stream alive until Init below stores it in item_stream_.
  CMyComPtr<CBufferInStream> stream(new CBufferInStream());
  stream->Init(bytes);
  Init(stream.get(), static_cast<UInt64>(bytes.size()));
}

void CArchiveUpdateCallback::Init(ISequentialInStream* stream, UInt64 size) {
  item_stream_ = stream;
  item_size_ = size;
  // Clearing the volume sizes makes the next update write one archive unless sizes are set again.
  need_closing_ = false;
  volume_sizes_.clear();
}

void CArchiveUpdateCallback::SetPassword(const std::wstring& password, bool defined,
                                         bool askPassword) {
  password_ = password;
  password_defined_ = defined;
  ask_password_ = askPassword;
}

void CArchiveUpdateCallback::SetVolumeName(const QString& base, const QString& extension) {
  volume_base_ = base;
  volume_extension_ = extension;
}

HRESULT CArchiveUpdateCallback::QueryInterface(const GUID& iid, void** out) noexcept {
  if (iid == IID_IUnknown || iid == IID_IArchiveUpdateCallback2)
    return Found(static_cast<IArchiveUpdateCallback2*>(this), out);
  if (iid == IID_ICryptoGetTextPassword2)
    return Found(static_cast<ICryptoGetTextPassword2*>(this), out);
  return NotFound(out);
}

HRESULT CArchiveUpdateCallback::SetTotal(UInt64) noexcept { return S_OK; }
HRESULT CArchiveUpdateCallback::SetCompleted(const UInt64*) noexcept { return S_OK; }

HRESULT CArchiveUpdateCallback::GetUpdateItemInfo(UInt32, Int32* newData, Int32* newProps,
                                                  UInt32* indexInArchive) noexcept {
  // The item always carries new data and new properties, and the all-ones index takes nothing from
  // an existing archive.
  if (newData) *newData = 1;
  if (newProps) *newProps = 1;
  if (indexInArchive) *indexInArchive = 0xFFFFFFFFu;
  return S_OK;
}

HRESULT CArchiveUpdateCallback::GetProperty(UInt32, PROPID propID, PROPVARIANT* value) noexcept {
  return Guarded([&] {
    PropertyValue prop;
    switch (propID) {
      case kpidPath:
        prop.SetDocTag();
        break;
      case kpidIsDir:
      case kpidIsAnti:
        prop.SetFalse();
        break;
      case kpidSize:
        prop.SetUInt64(item_size_);
        break;
      default:
        break;  // every other property stays empty: no times, no attributes
    }
    // Detach moves the value, or the empty value, into the library's record.
    prop.Detach(value);
    return S_OK;
  });
}

HRESULT CArchiveUpdateCallback::GetStream(UInt32, ISequentialInStream** inStream) noexcept {
  *inStream = nullptr;
  // need_closing_ stays false while the library reads the stream and turns true once it reports
  // the item's result.
  need_closing_ = false;
  if (!item_stream_) return E_FAIL;
  item_stream_->AddRef();
  *inStream = item_stream_.get();
  return S_OK;
}

HRESULT CArchiveUpdateCallback::SetOperationResult(Int32) noexcept {
  need_closing_ = true;
  return S_OK;
}

HRESULT CArchiveUpdateCallback::GetVolumeSize(UInt32 index, UInt64* size) noexcept {
  // S_FALSE with no sizes means a single archive. With sizes {10, 20}, index 5 gives min(5, 1) =
  // 1, so 20: the last size repeats for every later volume.
  if (volume_sizes_.empty()) return S_FALSE;
  const std::size_t last = volume_sizes_.size() - 1;
  *size = volume_sizes_[std::min<std::size_t>(index, last)];
  return S_OK;
}

QString CArchiveUpdateCallback::VolumeName(UInt32 index) const {
  // Eleven characters hold the ten digits of the largest UInt32 plus the terminator.
  wchar_t digits[11];
  UInt32ToDecimalText(index + 1, digits);
  QString number = QString::fromWCharArray(digits);
  while (number.size() < 2) number.prepend(QLatin1Char('0'));
  // Index 0 becomes "1", padded to "01", which gives base.01 followed by the extension.
  return volume_base_ + QLatin1Char('.') + number + volume_extension_;
}

HRESULT CArchiveUpdateCallback::GetVolumeStream(UInt32 index,
                                                ISequentialOutStream** volumeStream) noexcept {
  return Guarded([&] {
    *volumeStream = nullptr;
    CMyComPtr<COutFileStream> stream(new COutFileStream());
    // A file that cannot be created is reported by the system's last error code.
    if (!stream->Create(VolumeName(index), false)) return HResultFromLastError();
    stream->AddRef();
    *volumeStream = stream.get();
    return S_OK;
  });
}

HRESULT CArchiveUpdateCallback::CryptoGetTextPassword2(Int32* passwordIsDefined,
                                                       BSTR* password) noexcept {
  return Guarded([&] {
    *password = nullptr;
    // Unlike extraction, a missing password aborts only when ask_password_ is set; otherwise the
    // library is told that none is defined.
    if (!password_defined_ && ask_password_) {
      ShowArchiveMessage(PasswordNotDefinedText());
      return E_ABORT;
    }
    *passwordIsDefined = password_defined_ ? 1 : 0;
    return HandOutPassword(password_, password);
  });
}

}  // namespace sevenzip
