// The binary interface of the 7-Zip library (7z.so) as far as the document container uses it:
// result codes, the property value record, the interface identifiers and the COM-style
// interfaces with their methods in slot order.
//
// Layout rules of the library on this platform:
// - IUnknown has exactly the three slots QueryInterface, AddRef and Release; the interface
//   structs have no virtual destructor (a destructor slot would shift every method after it).
// - HRESULT is a 32-bit signed value; ULONG and PROPID are 32-bit.
// - wchar_t is 4 bytes; a BSTR points 4 bytes into a malloc'd block whose first uint32 holds the
//   byte length of the text (see storage/SevenZipSupport.h for making and freeing one).
// - PROPVARIANT is 16 bytes: the type tag, three reserved 16-bit words and an 8-byte value.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/WinTypes.h"

namespace sevenzip {

using HRESULT = std::int32_t;
using ULONG = std::uint32_t;
using PROPID = std::uint32_t;
using VARTYPE = std::uint16_t;
using BSTR = wchar_t*;
using UInt32 = std::uint32_t;
using Int32 = std::int32_t;
using UInt64 = std::uint64_t;
using Int64 = std::int64_t;

static_assert(sizeof(wchar_t) == 4, "the library's strings are 4-byte wide characters");

// Result codes.
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT STG_E_INVALIDFUNCTION = static_cast<HRESULT>(0x80030001u);
// A seek that would end before the start of the stream.
constexpr HRESULT HRESULT_NEGATIVE_SEEK = static_cast<HRESULT>(0x80070083u);

struct FILETIME {
  std::uint32_t dwLowDateTime;
  std::uint32_t dwHighDateTime;
};

// Property value types.
enum : VARTYPE {
  VT_EMPTY = 0,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_BSTR = 8,
  VT_BOOL = 11,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
  VT_FILETIME = 64,
};

// VT_BOOL values.
constexpr std::int16_t VARIANT_TRUE = -1;
constexpr std::int16_t VARIANT_FALSE = 0;

struct PROPVARIANT {
  VARTYPE vt;
  std::uint16_t wReserved1;
  std::uint16_t wReserved2;
  std::uint16_t wReserved3;
  union {
    std::int8_t cVal;
    std::uint8_t bVal;
    std::int16_t iVal;
    std::uint16_t uiVal;
    std::int32_t lVal;
    std::uint32_t ulVal;
    std::int64_t hVal;
    std::uint64_t uhVal;
    std::int16_t boolVal;
    FILETIME filetime;
    BSTR bstrVal;
  };
};
static_assert(sizeof(PROPVARIANT) == 16, "PROPVARIANT is 16 bytes");

// Item properties the container hands to or reads from the library.
enum : PROPID {
  kpidNoProperty = 0,
  kpidPath = 3,
  kpidIsDir = 6,
  kpidSize = 7,
  kpidIsAnti = 21,
};

// Extraction modes of IArchiveExtractCallback::GetStream and PrepareOperation.
enum : Int32 { kExtract = 0, kTest = 1, kSkip = 2 };
// Operation result of an item: anything other than kOK is a failure.
enum : Int32 { kOpResultOK = 0 };

// Stream seek origins.
enum : UInt32 { kSeekSet = 0, kSeekCur = 1, kSeekEnd = 2 };

// Identifiers. The library's interfaces are {23170F69-40C1-278A-0000-00gg00ii0000}.
constexpr GUID MakeIid(std::uint8_t group, std::uint8_t id) {
  return GUID{0x23170F69u, 0x40C1u, 0x278Au, {0x00, 0x00, 0x00, group, 0x00, id, 0x00, 0x00}};
}

inline constexpr GUID IID_IUnknown{
    0x00000000u, 0x0000u, 0x0000u, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr GUID IID_IProgress = MakeIid(0x00, 0x05);
inline constexpr GUID IID_ISequentialInStream = MakeIid(0x03, 0x01);
inline constexpr GUID IID_ISequentialOutStream = MakeIid(0x03, 0x02);
inline constexpr GUID IID_IInStream = MakeIid(0x03, 0x03);
inline constexpr GUID IID_IOutStream = MakeIid(0x03, 0x04);
inline constexpr GUID IID_IStreamGetSize = MakeIid(0x03, 0x06);
inline constexpr GUID IID_IStreamGetProps = MakeIid(0x03, 0x08);
inline constexpr GUID IID_IStreamGetProps2 = MakeIid(0x03, 0x09);
inline constexpr GUID IID_ICryptoGetTextPassword = MakeIid(0x05, 0x10);
inline constexpr GUID IID_ICryptoGetTextPassword2 = MakeIid(0x05, 0x11);
inline constexpr GUID IID_ISetProperties = MakeIid(0x06, 0x03);
inline constexpr GUID IID_IArchiveOpenCallback = MakeIid(0x06, 0x10);
inline constexpr GUID IID_IArchiveExtractCallback = MakeIid(0x06, 0x20);
inline constexpr GUID IID_IInArchive = MakeIid(0x06, 0x60);
inline constexpr GUID IID_IArchiveUpdateCallback = MakeIid(0x06, 0x80);
inline constexpr GUID IID_IArchiveUpdateCallback2 = MakeIid(0x06, 0x82);
inline constexpr GUID IID_IOutArchive = MakeIid(0x06, 0xA0);

// The 7z format handler.
inline constexpr GUID CLSID_Format7z{
    0x23170F69u, 0x40C1u, 0x278Au, {0x10, 0x00, 0x00, 0x01, 0x10, 0x07, 0x00, 0x00}};

// The library's exported "CreateObject".
using CreateObjectFunc = HRESULT (*)(const GUID* clsid, const GUID* iid, void** out);

// ---- interfaces (slot order is the binary contract) ----

struct IUnknown {
  virtual HRESULT QueryInterface(const GUID& iid, void** out) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;
};

struct ISequentialInStream : IUnknown {
  virtual HRESULT Read(void* data, UInt32 size, UInt32* processed) = 0;

 protected:
  ~ISequentialInStream() = default;
};

struct ISequentialOutStream : IUnknown {
  virtual HRESULT Write(const void* data, UInt32 size, UInt32* processed) = 0;

 protected:
  ~ISequentialOutStream() = default;
};

struct IInStream : ISequentialInStream {
  virtual HRESULT Seek(Int64 offset, UInt32 origin, UInt64* newPosition) = 0;

 protected:
  ~IInStream() = default;
};

struct IOutStream : ISequentialOutStream {
  virtual HRESULT Seek(Int64 offset, UInt32 origin, UInt64* newPosition) = 0;
  virtual HRESULT SetSize(UInt64 newSize) = 0;

 protected:
  ~IOutStream() = default;
};

struct IStreamGetSize : IUnknown {
  virtual HRESULT GetSize(UInt64* size) = 0;

 protected:
  ~IStreamGetSize() = default;
};

struct IStreamGetProps : IUnknown {
  virtual HRESULT GetProps(UInt64* size, FILETIME* cTime, FILETIME* aTime, FILETIME* mTime,
                           UInt32* attrib) = 0;

 protected:
  ~IStreamGetProps() = default;
};

struct CStreamFileProps {
  UInt64 Size;
  UInt64 VolID;
  UInt64 FileID_Low;
  UInt64 FileID_High;
  UInt32 NumLinks;
  UInt32 Attrib;
  FILETIME CTime;
  FILETIME ATime;
  FILETIME MTime;
};

struct IStreamGetProps2 : IUnknown {
  virtual HRESULT GetProps2(CStreamFileProps* props) = 0;

 protected:
  ~IStreamGetProps2() = default;
};

struct IProgress : IUnknown {
  virtual HRESULT SetTotal(UInt64 total) = 0;
  virtual HRESULT SetCompleted(const UInt64* completed) = 0;

 protected:
  ~IProgress() = default;
};

struct ICryptoGetTextPassword : IUnknown {
  virtual HRESULT CryptoGetTextPassword(BSTR* password) = 0;

 protected:
  ~ICryptoGetTextPassword() = default;
};

struct ICryptoGetTextPassword2 : IUnknown {
  virtual HRESULT CryptoGetTextPassword2(Int32* passwordIsDefined, BSTR* password) = 0;

 protected:
  ~ICryptoGetTextPassword2() = default;
};

struct IArchiveOpenCallback : IUnknown {
  virtual HRESULT SetTotal(const UInt64* files, const UInt64* bytes) = 0;
  virtual HRESULT SetCompleted(const UInt64* files, const UInt64* bytes) = 0;

 protected:
  ~IArchiveOpenCallback() = default;
};

struct IArchiveExtractCallback : IProgress {
  virtual HRESULT GetStream(UInt32 index, ISequentialOutStream** outStream,
                            Int32 askExtractMode) = 0;
  virtual HRESULT PrepareOperation(Int32 askExtractMode) = 0;
  virtual HRESULT SetOperationResult(Int32 opRes) = 0;

 protected:
  ~IArchiveExtractCallback() = default;
};

struct IArchiveUpdateCallback : IProgress {
  virtual HRESULT GetUpdateItemInfo(UInt32 index, Int32* newData, Int32* newProps,
                                    UInt32* indexInArchive) = 0;
  virtual HRESULT GetProperty(UInt32 index, PROPID propID, PROPVARIANT* value) = 0;
  virtual HRESULT GetStream(UInt32 index, ISequentialInStream** inStream) = 0;
  virtual HRESULT SetOperationResult(Int32 operationResult) = 0;

 protected:
  ~IArchiveUpdateCallback() = default;
};

struct IArchiveUpdateCallback2 : IArchiveUpdateCallback {
  virtual HRESULT GetVolumeSize(UInt32 index, UInt64* size) = 0;
  virtual HRESULT GetVolumeStream(UInt32 index, ISequentialOutStream** volumeStream) = 0;

 protected:
  ~IArchiveUpdateCallback2() = default;
};

struct IInArchive : IUnknown {
  virtual HRESULT Open(IInStream* stream, const UInt64* maxCheckStartPosition,
                       IArchiveOpenCallback* openCallback) = 0;
  virtual HRESULT Close() = 0;
  virtual HRESULT GetNumberOfItems(UInt32* numItems) = 0;
  virtual HRESULT GetProperty(UInt32 index, PROPID propID, PROPVARIANT* value) = 0;
  virtual HRESULT Extract(const UInt32* indices, UInt32 numItems, Int32 testMode,
                          IArchiveExtractCallback* extractCallback) = 0;
  virtual HRESULT GetArchiveProperty(PROPID propID, PROPVARIANT* value) = 0;
  virtual HRESULT GetNumberOfProperties(UInt32* numProps) = 0;
  virtual HRESULT GetPropertyInfo(UInt32 index, BSTR* name, PROPID* propID, VARTYPE* varType) = 0;
  virtual HRESULT GetNumberOfArchiveProperties(UInt32* numProps) = 0;
  virtual HRESULT GetArchivePropertyInfo(UInt32 index, BSTR* name, PROPID* propID,
                                         VARTYPE* varType) = 0;

 protected:
  ~IInArchive() = default;
};

struct IOutArchive : IUnknown {
  virtual HRESULT UpdateItems(ISequentialOutStream* outStream, UInt32 numItems,
                              IArchiveUpdateCallback* updateCallback) = 0;
  virtual HRESULT GetFileTimeType(UInt32* type) = 0;

 protected:
  ~IOutArchive() = default;
};

struct ISetProperties : IUnknown {
  virtual HRESULT SetProperties(const wchar_t* const* names, const PROPVARIANT* values,
                                UInt32 numProps) = 0;

 protected:
  ~ISetProperties() = default;
};

}  // namespace sevenzip
