#include "storage/7zDocArchive.h"
#include "storage/StorageTexts.h"

#include <QFileInfo>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "base/Folders.h"
#include "base/LargePages.h"
#include "base/TextPipe.h"
#include "storage/SevenZipCallbacks.h"
#include "storage/SevenZipStreams.h"

using namespace sevenzip;

namespace {

// The extraction buffer is sized in advance from the sizes the archive states, but never by
// more than this, nor by more than kMaxRatio times the archive's own bytes: a damaged or
// hostile archive may state any size. Plan texts, whose works repeat the same resource
// objects, pack to between a tenth and a sixtieth of their size; a text that packs better
// makes the buffer grow as its data arrives. The room set aside is only reserved address
// space until the data is written into it.
constexpr UInt64 kMaxSizeHint = 256u << 20;
constexpr UInt64 kMaxRatio = 128;

// Per-thread registry of instances.
std::mutex& RegistryMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<std::thread::id, std::unique_ptr<C7zDocArchive>>& Registry() {
  static std::map<std::thread::id, std::unique_ptr<C7zDocArchive>> registry;
  return registry;
}

// Sum of the stated sizes of the items, capped.
UInt64 StatedSize(IInArchive* archive) {
  UInt32 count = 0;
  if (archive->GetNumberOfItems(&count) != S_OK) return 0;
  UInt64 total = 0;
  for (UInt32 i = 0; i < count && total < kMaxSizeHint; ++i) {
    PropertyValue size;
    if (archive->GetProperty(i, kpidSize, size.Receive()) != S_OK) continue;
    if (size.Value().vt == VT_UI8) total += std::min(size.Value().uhVal, kMaxSizeHint);
  }
  return std::min(total, kMaxSizeHint);
}

// The bytes of a stream, from its current position to its end; the position is kept.
UInt64 RemainingBytes(IInStream* stream) {
  UInt64 here = 0;
  UInt64 end = 0;
  if (stream->Seek(0, kSeekCur, &here) != S_OK || stream->Seek(0, kSeekEnd, &end) != S_OK) return 0;
  stream->Seek(static_cast<Int64>(here), kSeekSet, nullptr);
  return end > here ? end - here : 0;
}

}  // namespace

sevenzip::UInt64 C7zDocArchive::ExtractionReserve(sevenzip::UInt64 stated,
                                                  sevenzip::UInt64 packed) {
  const UInt64 byArchive = packed > kMaxSizeHint / kMaxRatio ? kMaxSizeHint : packed * kMaxRatio;
  return std::min({stated, byArchive, kMaxSizeHint});
}

QString C7zDocArchive::SaveFailedText() { return QString::fromUtf8(kSaveFailedText); }

// ---- registry ----

C7zDocArchive& C7zDocArchive::GetForThread() {
  const std::thread::id self = std::this_thread::get_id();
  {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    const auto found = Registry().find(self);
    if (found != Registry().end()) return *found->second;
  }
  // Loading may show a message, so it runs outside the lock.
  auto instance = std::make_unique<C7zDocArchive>();
  std::lock_guard<std::mutex> lock(RegistryMutex());
  const auto entry = Registry().try_emplace(self, std::move(instance)).first;
  return *entry->second;
}

void C7zDocArchive::ReleaseForThread() {
  std::unique_ptr<C7zDocArchive> released;
  {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    const auto found = Registry().find(std::this_thread::get_id());
    if (found == Registry().end()) return;
    released = std::move(found->second);
    Registry().erase(found);
  }
  // The library is unloaded outside the lock.
  released.reset();
}

// ---- library ----

QStringList C7zDocArchive::LibraryCandidates() {
  QStringList candidates;
  const QString beside = MakeArchiveDllPath(GetModuleFolder());
  if (QFileInfo::exists(beside)) candidates << beside;
  candidates << QStringLiteral("/usr/lib/p7zip/7z.so");
  return candidates;
}

C7zDocArchive::C7zDocArchive() { LoadLibrary(LibraryCandidates()); }

C7zDocArchive::C7zDocArchive(const QStringList& libraryPaths) { LoadLibrary(libraryPaths); }

C7zDocArchive::~C7zDocArchive() {
  create_object_ = nullptr;
  library_.Free();
}

void C7zDocArchive::LoadLibrary(const QStringList& libraryPaths) {
  bool loaded = false;
  for (const QString& path : libraryPaths) {
    if (!library_.Load(path)) continue;
    loaded = true;
    create_object_ = reinterpret_cast<CreateObjectFunc>(library_.GetProc());
    if (create_object_) return;
  }
  library_.Free();
  ShowArchiveMessage(loaded ? QString::fromUtf8(kNoCreateObjectText)
                            : QString::fromUtf8(kNoLibraryText));
}

// ---- extraction ----

bool C7zDocArchive::ExtractFromFile(const QString& path, const QString& password, QByteArray& text,
                                    bool test, const std::function<void(std::size_t)>& sizeKnown) {
  if (!IsUsable()) return false;
  CMyComPtr<CInFileStream> stream(new CInFileStream());
  if (!stream->Open(path)) {
    ShowArchiveMessage(QString::fromUtf8(kCannotOpenArchiveText));
    return false;
  }
  return ExtractFromStream(stream.get(), password, text, test, sizeKnown);
}

bool C7zDocArchive::ExtractFromBuffer(const QByteArray& block, const QString& password,
                                      QByteArray& text, bool test) {
  if (!IsUsable()) return false;
  CMyComPtr<CBufferInStream> stream(new CBufferInStream());
  stream->Init(block);
  return ExtractFromStream(stream.get(), password, text, test);
}

bool C7zDocArchive::ExtractFromStream(IInStream* stream, const QString& password, QByteArray& text,
                                      bool test,
                                      const std::function<void(std::size_t)>& sizeKnown) {
  if (!IsUsable() || !stream) return false;
  CMyComPtr<IInArchive> archive;
  if (create_object_(&CLSID_Format7z, &IID_IInArchive, archive.ReceiveVoid()) != S_OK || !archive) {
    ShowArchiveMessage(QString::fromUtf8(kNoClassObjectText));
    return false;
  }

  const std::wstring secret = password.toStdWString();
  CMyComPtr<CArchiveOpenCallback> openCallback(new CArchiveOpenCallback(secret));
  const UInt64 packed = RemainingBytes(stream);
  const UInt64 maxStart = kMaxStartOffset;
  if (archive->Open(stream, &maxStart, openCallback.get()) != S_OK) {
    archive->Close();
    return false;
  }

  CMyComPtr<CArchiveExtractCallback> extractCallback(new CArchiveExtractCallback());
  extractCallback->Init(secret, !secret.empty());
  std::optional<largepages::Prefault> prefault;
  if (!test) {
    const auto expected =
        static_cast<std::size_t>(ExtractionReserve(StatedSize(archive.get()), packed));
    CDynBufSeqOutStream* out = extractCallback->OutStream();
    out->Reserve(expected);
    // The library unpacks on threads of its own while this one waits: a helper takes in the
    // pages of the text meanwhile, so that the unpacking writes into pages that are ready.
    prefault.emplace(out->Room(), out->GetCapacity());
    if (sizeKnown) sizeKnown(expected);
  }
  const HRESULT result =
      archive->Extract(nullptr, 0xFFFFFFFFu, test ? 1 : 0, extractCallback.get());
  prefault.reset();
  archive->Close();
  if (result != S_OK || extractCallback->HadItemError()) return false;
  if (!test) text = extractCallback->OutStream()->TakeBytes();
  return true;
}

// ---- compression ----

bool C7zDocArchive::CompressToFile(const QString& path, const QByteArray& text,
                                   const QString& password) {
  CMyComPtr<CBufferInStream> item(new CBufferInStream());
  item->Init(text);
  return Compress(path, password, item.get(), static_cast<UInt64>(text.size()), nullptr, nullptr);
}

bool C7zDocArchive::CompressToFileAlong(const QString& path, TextPipe& pipe, UInt64 sizeHint,
                                        const QString& password,
                                        const std::function<void()>& write) {
  CMyComPtr<CPipeInStream> item(new CPipeInStream(pipe));
  // The library takes an item of size 0 for an empty one and never reads it: the hint is at
  // least 1 (a text that comes empty after all is recorded as empty).
  return Compress(path, password, item.get(), std::max<UInt64>(sizeHint, 1), &pipe, &write);
}

bool C7zDocArchive::Compress(const QString& path, const QString& password,
                             ISequentialInStream* item, UInt64 size, TextPipe* pipe,
                             const std::function<void()>* write) {
  // The writing runs once on every road; where no packing goes with it, before the answer.
  // There the failure was reported already, so the text is not to be packed again.
  bool wrote = false;
  const auto writeAlone = [&] {
    if (write && !wrote) {
      wrote = true;
      (*write)();
    }
  };
  const auto failBeforePacking = [&] {
    if (pipe) pipe->Close();
    writeAlone();
    return false;
  };
  if (!IsUsable()) return failBeforePacking();
  CMyComPtr<COutFileStream> out(new COutFileStream());
  if (!out->Create(path, true)) {
    ShowArchiveMessage(QString::fromUtf8(kCannotCreateFileText));
    return failBeforePacking();
  }

  bool written = false;
  {
    CMyComPtr<IOutArchive> archive;
    if (create_object_(&CLSID_Format7z, &IID_IOutArchive, archive.ReceiveVoid()) != S_OK ||
        !archive) {
      ShowArchiveMessage(QString::fromUtf8(kNoClassObjectText));
      return failBeforePacking();
    }
    CMyComPtr<ISetProperties> setProperties;
    if (archive->QueryInterface(IID_ISetProperties, setProperties.ReceiveVoid()) != S_OK ||
        !setProperties) {
      ShowArchiveMessage(QString::fromUtf8(kNoSetPropertiesText));
      return failBeforePacking();
    }
    const wchar_t* names[] = {L"d", L"x"};
    PropertyValue values[2];
    values[0].SetUInt32(16);
    values[1].SetUInt32(1);
    const PROPVARIANT raw[2] = {values[0].Value(), values[1].Value()};
    if (setProperties->SetProperties(names, raw, 2) != S_OK) return failBeforePacking();

    const std::wstring secret = password.toStdWString();
    CMyComPtr<CArchiveUpdateCallback> updateCallback(new CArchiveUpdateCallback());
    updateCallback->Init(item, size);
    updateCallback->SetPassword(secret, !secret.empty(), false);
    updateCallback->SetVolumeName(path, QString());
    HRESULT updated = E_FAIL;
    const auto update = [&] { updated = archive->UpdateItems(out.get(), 1, updateCallback.get()); };
    if (write) {
      // The library packs on a thread of ours (and threads of its own) while this thread
      // writes the text; the library shows no message on that road.
      std::thread packer;
      try {
        packer = std::thread(update);
      } catch (const std::system_error&) {
      }
      try {
        writeAlone();
      } catch (...) {
        pipe->GiveUp();
        if (packer.joinable()) packer.join();
        throw;
      }
      pipe->GiveUp();  // a writer that left its text unfinished gave it up
      if (packer.joinable())
        packer.join();
      else
        update();  // no thread to be had: the text is packed once it is whole
    } else {
      update();
    }
    // A text given up on the way is no failure of the archive: the caller packs it whole.
    if (pipe && pipe->GivenUp()) return false;
    written = updated == S_OK && !test_faults.compress;
  }
  // The archive goes to the disk before anyone may rename it over a document.
  if (written) written = out->Flush();
  if (out->Close() != S_OK) written = false;
  out.Release();
  if (!written) {
    ShowArchiveMessage(SaveFailedText());
    return false;
  }

  QByteArray unused;
  if (!ExtractFromFile(path, password, unused, true) || test_faults.test) {
    ShowArchiveMessage(SaveFailedText());
    return false;
  }
  return true;
}
