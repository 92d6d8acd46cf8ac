// The callbacks the document container hands to the 7-Zip library while it opens, extracts and
// updates an archive. Each answers the library's calls as the container needs (see
// storage/7zDocArchive.h); no exception leaves a method.
#pragma once

#include <QByteArray>
#include <QString>
#include <string>
#include <vector>

#include "storage/SevenZipAbi.h"
#include "storage/SevenZipStreams.h"

namespace sevenzip {

// The message shown when the library asks for a password that was never given.
QString PasswordNotDefinedText();

// Opening an archive: gives the password for encrypted headers, ignores progress. The library
// gets the main interface directly and only asks this object for the password interface.
class CArchiveOpenCallback final
    : public CMyUnknownImp<IArchiveOpenCallback, ICryptoGetTextPassword> {
 public:
  explicit CArchiveOpenCallback(std::wstring password) : password_(std::move(password)) {}

  HRESULT QueryInterface(const GUID& iid, void** out) noexcept override;
  HRESULT SetTotal(const UInt64* files, const UInt64* bytes) noexcept override;
  HRESULT SetCompleted(const UInt64* files, const UInt64* bytes) noexcept override;
  HRESULT CryptoGetTextPassword(BSTR* password) noexcept override;

 private:
  std::wstring password_;
};

// Extracting or testing the items of an archive: in extract mode every item is written, in
// archive order, into one growing memory buffer.
class CArchiveExtractCallback final
    : public CMyUnknownImp<IArchiveExtractCallback, ICryptoGetTextPassword> {
 public:
  // Makes a new empty output buffer and sets the password (defined when given).
  void Init(const std::wstring& password, bool passwordDefined);

  HRESULT QueryInterface(const GUID& iid, void** out) noexcept override;
  HRESULT SetTotal(UInt64 total) noexcept override;
  HRESULT SetCompleted(const UInt64* completed) noexcept override;
  HRESULT GetStream(UInt32 index, ISequentialOutStream** outStream,
                    Int32 askExtractMode) noexcept override;
  HRESULT PrepareOperation(Int32 askExtractMode) noexcept override;
  HRESULT SetOperationResult(Int32 opRes) noexcept override;
  HRESULT CryptoGetTextPassword(BSTR* password) noexcept override;

  CDynBufSeqOutStream* OutStream() const { return out_stream_.get(); }
  // True when any item was reported with a result other than OK.
  bool HadItemError() const { return item_error_; }

 private:
  CMyComPtr<CDynBufSeqOutStream> out_stream_;
  bool password_defined_ = false;
  std::wstring password_;
  bool item_error_ = false;
};

// Writing a new archive of one item, the document text, named "ndx".
class CArchiveUpdateCallback final
    : public CMyUnknownImp<IArchiveUpdateCallback2, ICryptoGetTextPassword2> {
 public:
  // Takes the item's bytes (shared, not copied), records their size, clears the need-closing
  // flag and empties the volume-size list.
  void Init(const QByteArray& bytes);
  // The same with the item read from `stream`, of about `size` bytes: the library records the
  // bytes it reads, whatever the size told in advance.
  void Init(ISequentialInStream* stream, UInt64 size);
  void SetPassword(const std::wstring& password, bool defined, bool askPassword);
  // Volume files would be named base + "." + two-digit number + extension.
  void SetVolumeName(const QString& base, const QString& extension);
  std::vector<UInt64>& VolumeSizes() { return volume_sizes_; }
  bool NeedClosing() const { return need_closing_; }

  HRESULT QueryInterface(const GUID& iid, void** out) noexcept override;
  HRESULT SetTotal(UInt64 total) noexcept override;
  HRESULT SetCompleted(const UInt64* completed) noexcept override;
  HRESULT GetUpdateItemInfo(UInt32 index, Int32* newData, Int32* newProps,
                            UInt32* indexInArchive) noexcept override;
  HRESULT GetProperty(UInt32 index, PROPID propID, PROPVARIANT* value) noexcept override;
  HRESULT GetStream(UInt32 index, ISequentialInStream** inStream) noexcept override;
  HRESULT SetOperationResult(Int32 operationResult) noexcept override;
  HRESULT GetVolumeSize(UInt32 index, UInt64* size) noexcept override;
  HRESULT GetVolumeStream(UInt32 index, ISequentialOutStream** volumeStream) noexcept override;
  HRESULT CryptoGetTextPassword2(Int32* passwordIsDefined, BSTR* password) noexcept override;

  // Name of volume `index` (0-based): base.01, base.02, ...
  QString VolumeName(UInt32 index) const;

 private:
  CMyComPtr<ISequentialInStream> item_stream_;
  UInt64 item_size_ = 0;
  bool need_closing_ = false;
  bool password_defined_ = false;
  bool ask_password_ = false;
  std::wstring password_;
  std::vector<UInt64> volume_sizes_;
  QString volume_base_;
  QString volume_extension_;
};

}  // namespace sevenzip
