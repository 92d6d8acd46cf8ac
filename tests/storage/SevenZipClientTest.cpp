// The client side of the 7-Zip interfaces: streams, callbacks and their support code, checked
// without the library.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "common/TestSupport.h"
#include "storage/SevenZipCallbacks.h"
#include "storage/SevenZipStreams.h"
#include "storage/SevenZipSupport.h"

using namespace sevenzip;
using testsupport::ScriptedPrompt;

namespace {

// The cases show the mapping. A system error code keeps only its low 16 bits under 0x8007, so 2
// becomes 0x80070002 and 0x12345 becomes 0x80072345. Zero becomes E_FAIL, and a value that is
// already a failure result, such as E_ABORT, passes through unchanged.
TEST(SevenZipSupport, ResultCodeFromSystemError) {
  EXPECT_EQ(HResultFromLastError(2), static_cast<HRESULT>(0x80070002u));
  EXPECT_EQ(HResultFromLastError(0), E_FAIL);
  EXPECT_EQ(HResultFromLastError(0x12345), static_cast<HRESULT>(0x80072345u));
  EXPECT_EQ(HResultFromLastError(E_ABORT), E_ABORT);
}

TEST(SevenZipSupport, DecimalTextAndLibraryPath) {
  // Eleven units hold the ten digits of the largest UInt32 plus the terminator.
  wchar_t buffer[11];
  UInt32ToDecimalText(0, buffer);
  EXPECT_EQ(std::wstring(buffer), L"0");
  UInt32ToDecimalText(4294967295u, buffer);
  EXPECT_EQ(std::wstring(buffer), L"4294967295");
  EXPECT_EQ(MakeArchiveDllPath(QStringLiteral("/opt/p/")), QStringLiteral("/opt/p/7z.so"));
}

// The library takes over strings it is given and frees them from 4 bytes before the pointer,
// where the byte length lies.
TEST(SevenZipSupport, BstrCarriesItsByteLengthBeforeTheText) {
  // Three characters, so the prefix holds 3 × sizeof(wchar_t) bytes: 12 where wchar_t is 4 bytes.
  // BstrLength instead counts characters and answers 3.
  BSTR text = AllocBstr(L"青山!");
  ASSERT_NE(text, nullptr);
  std::uint32_t bytes = 0;
  std::memcpy(&bytes, reinterpret_cast<char*>(text) - 4, 4);
  EXPECT_EQ(bytes, 3u * sizeof(wchar_t));
  EXPECT_EQ(BstrLength(text), 3u);
  EXPECT_EQ(text[3], L'\0');
  EXPECT_EQ(std::wstring(text), L"青山!");
  FreeBstr(text);
}

TEST(SevenZipStreams, GrowingBufferFollowsItsGrowthSteps) {
  CMyComPtr<CDynBufSeqOutStream> stream(new CDynBufSeqOutStream());
  std::vector<std::size_t> capacities{stream->GetCapacity()};
  const char byte = 'x';
  for (int i = 0; i < 77; ++i) {
    UInt32 processed = 0;
    ASSERT_EQ(stream->Write(&byte, 1, &processed), S_OK);
    ASSERT_EQ(processed, 1u);
    if (stream->GetCapacity() != capacities.back()) capacities.push_back(stream->GetCapacity());
  }
  // Growth happens one byte at a time. The expected list fits adding 4 while the capacity is at
  // most 8, then the larger of 16 and a quarter of the capacity: 76 grows by 19 to 95.
  EXPECT_EQ(capacities, (std::vector<std::size_t>{0, 4, 8, 12, 28, 44, 60, 76, 95}));
  EXPECT_EQ(stream->GetSize(), 77u);

  CMyComPtr<CDynBufSeqOutStream> big(new CDynBufSeqOutStream());
  const QByteArray block(1000, 'a');
  UInt32 processed = 0;
  ASSERT_EQ(big->Write(block.constData(), 1000, &processed), S_OK);
  // A single write larger than the next step grows the buffer straight to the needed 1000 bytes.
  EXPECT_EQ(big->GetCapacity(), 1000u);
  EXPECT_EQ(big->TakeBytes(), block);
  // TakeBytes hands over the contents and leaves the stream empty.
  EXPECT_EQ(big->GetSize(), 0u);
}

// The memory streams and the file stream answer seeks alike.
TEST(SevenZipStreams, SeekRulesOfEveryInputStream) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("five.bin"));
  ASSERT_TRUE(testsupport::WriteFileBytes(path, "12345"));

  CMyComPtr<CBufferInStream> owned(new CBufferInStream());
  owned->Init(QByteArray("12345"));
  static const char borrowed_bytes[] = "12345";
  CMyComPtr<CBufInStream> borrowed(new CBufInStream());
  borrowed->Init(borrowed_bytes, 5);
  CMyComPtr<CInFileStream> file(new CInFileStream());
  ASSERT_TRUE(file->Open(path));

  // Raw pointers borrowed from the CMyComPtrs, which keep the three streams alive for the whole
  // loop.
  const std::vector<std::pair<const char*, IInStream*>> streams{{"CBufferInStream", owned.get()},
                                                                {"CBufInStream", borrowed.get()},
                                                                {"CInFileStream", file.get()}};
  for (const auto& [name, stream] : streams) {
    SCOPED_TRACE(name);
    UInt64 position = 0;
    char buffer[8] = {};
    // Starting at 99 proves the read writes the count itself rather than leaving the variable
    // alone.
    UInt32 processed = 99;
    ASSERT_EQ(stream->Seek(2, kSeekSet, &position), S_OK);
    ASSERT_EQ(stream->Read(buffer, 8, &processed), S_OK);
    EXPECT_EQ(processed, 3u);
    EXPECT_EQ(QByteArray(buffer, 3), QByteArray("345"));

    // Past the end: the position is taken and a read gives nothing.
    ASSERT_EQ(stream->Seek(10, kSeekEnd, &position), S_OK);
    // Ten past the end of five bytes is position 15, which is accepted. A read there succeeds with
    // zero bytes.
    EXPECT_EQ(position, 15u);
    processed = 99;
    EXPECT_EQ(stream->Read(buffer, 8, &processed), S_OK);
    EXPECT_EQ(processed, 0u);

    EXPECT_EQ(stream->Seek(-1, kSeekSet, &position), HRESULT_NEGATIVE_SEEK);
    // A resulting position below zero is refused with its own code. Origin 3 is none of set,
    // current or end, so it is refused as an invalid function.
    EXPECT_EQ(stream->Seek(0, 3, &position), STG_E_INVALIDFUNCTION);
    ASSERT_EQ(stream->Seek(-2, kSeekEnd, &position), S_OK);
    // Two back from the end of five bytes is position 3, and the failed seeks before it must not
    // have disturbed this result.
    EXPECT_EQ(position, 3u);
  }
}

TEST(SevenZipStreams, FileStreamAnswersItsEmbeddedInterfaces) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("a.bin"));
  ASSERT_TRUE(testsupport::WriteFileBytes(path, "abc"));
  CMyComPtr<CInFileStream> stream(new CInFileStream());
  ASSERT_TRUE(stream->Open(path));
  ASSERT_EQ(stream->RefCount(), 1u);

  void* itf = nullptr;
  ASSERT_EQ(stream->QueryInterface(IID_IStreamGetSize, &itf), S_OK);
  // The returned pointer is adjusted to the IStreamGetSize base, so it differs from the IInStream
  // address of the same object. The interface also adds one reference, which the caller must
  // release.
  EXPECT_EQ(itf, static_cast<IStreamGetSize*>(stream.get()));
  EXPECT_NE(itf, static_cast<void*>(static_cast<IInStream*>(stream.get())));
  EXPECT_EQ(stream->RefCount(), 2u);
  UInt64 size = 0;
  EXPECT_EQ(static_cast<IStreamGetSize*>(itf)->GetSize(&size), S_OK);
  EXPECT_EQ(size, 3u);
  static_cast<IStreamGetSize*>(itf)->Release();
  EXPECT_EQ(stream->RefCount(), 1u);

  // The pointer is set to non-null first, so a failed query is shown to write null.
  itf = &size;
  EXPECT_EQ(stream->QueryInterface(IID_ISequentialOutStream, &itf), E_NOINTERFACE);
  EXPECT_EQ(itf, nullptr);
  EXPECT_EQ(stream->RefCount(), 1u);

  CMyComPtr<CInFileStream> missing(new CInFileStream());
  EXPECT_FALSE(missing->Open(dir.filePath(QStringLiteral("none.bin"))));
  // Open refuses a folder as well as a missing file.
  EXPECT_FALSE(missing->Open(dir.path()));  // a folder is not an archive file
}

TEST(SevenZipStreams, OutputFileStreamWritesSeeksAndSetsItsSize) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("out.bin"));
  CMyComPtr<COutFileStream> stream(new COutFileStream());
  ASSERT_TRUE(stream->Create(path, false));
  UInt32 processed = 0;
  ASSERT_EQ(stream->Write("abcdef", 6, &processed), S_OK);
  UInt64 position = 0;
  ASSERT_EQ(stream->Seek(1, kSeekSet, &position), S_OK);
  ASSERT_EQ(stream->Write("X", 1, &processed), S_OK);
  ASSERT_EQ(stream->SetSize(4), S_OK);
  ASSERT_EQ(stream->Seek(0, kSeekCur, &position), S_OK);
  EXPECT_EQ(position, 2u);  // SetSize keeps the position
  EXPECT_EQ(stream->ProcessedSize(), 7u);
  ASSERT_EQ(stream->Close(), S_OK);
  // The write sequence gives "abcdef", then the seek and write give "aXcdef", and SetSize(4) cuts
  // that to "aXcd". ProcessedSize counts every byte written, 6 + 1 = 7, not the file's length.
  EXPECT_EQ(testsupport::ReadFileBytes(path), QByteArray("aXcd"));

  // Without create-always only a new file may be made.
  CMyComPtr<COutFileStream> again(new COutFileStream());
  // The file now exists, so a create without create-always fails, while the create-always form
  // replaces it.
  EXPECT_FALSE(again->Create(path, false));
  EXPECT_TRUE(again->Create(path, true));
}

TEST(SevenZipSupport, OutputFileTakesAModifiedTimeAndKeepsItsAccessTime) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("dated.bin"));
  ArchiveOutFile file;
  ASSERT_TRUE(file.Create(path, true));
  struct stat before {};
  ASSERT_EQ(::fstat(file.Descriptor(), &before), 0);
  // 2001-09-09 01:46:40.5 UTC, and a time before 1970.
  struct Case {
    std::uint64_t steps;
    std::int64_t seconds;
    long nanoseconds;
  };
  // A FILETIME counts 100 ns steps from 1601, and 116,444,736,000,000,000 of them reach 1970.
  // Adding 10,000,000,005,000,000 steps gives 1,000,000,000.5 s. Subtracting 15,000,000 steps
  // gives −1.5 s, which stat stores as −2 s plus 500,000,000 ns.
  for (const Case& c :
       {Case{116'444'736'000'000'000ull + 10'000'000'005'000'000ull, 1'000'000'000, 500'000'000},
        Case{116'444'736'000'000'000ull - 15'000'000ull, -2, 500'000'000}}) {
    // FILETIME takes its low 32 bits first, then its high 32 bits.
    const FILETIME time{static_cast<std::uint32_t>(c.steps),
                        static_cast<std::uint32_t>(c.steps >> 32)};
    ASSERT_TRUE(file.SetModifiedTime(time));
    struct stat after {};
    ASSERT_EQ(::fstat(file.Descriptor(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_sec, c.seconds);
    EXPECT_EQ(after.st_mtim.tv_nsec, c.nanoseconds);
    EXPECT_EQ(after.st_atim.tv_sec, before.st_atim.tv_sec);
    EXPECT_EQ(after.st_atim.tv_nsec, before.st_atim.tv_nsec);
  }
  ASSERT_TRUE(file.Close());
  ArchiveOutFile closed;
  // Without an open file there is no descriptor to set a time on, so the call answers false.
  EXPECT_FALSE(closed.SetModifiedTime(FILETIME{0, 0}));
}

TEST(SevenZipSupport, LibraryLoadedWithTheLoadersFlags) {
  LibraryHandle library;
  ASSERT_TRUE(library.LoadEx(QStringLiteral("libm.so.6"), RTLD_LAZY | RTLD_LOCAL));
  EXPECT_TRUE(library.IsLoaded());
  EXPECT_NE(library.GetProc("cos"), nullptr);
  EXPECT_EQ(library.GetProc(), nullptr);  // no archive library: no CreateObject
  // A library that cannot be loaded leaves nothing held, the one before freed.
  EXPECT_FALSE(library.LoadEx(QStringLiteral("/nowhere/7z.so"), RTLD_NOW));
  EXPECT_FALSE(library.IsLoaded());
  // Free succeeds even when nothing is held.
  EXPECT_TRUE(library.Free());
}

TEST(SevenZipCallbacks, UpdateCallbackDescribesTheSingleItem) {
  CMyComPtr<CArchiveUpdateCallback> callback(new CArchiveUpdateCallback());
  QByteArray text("{\"a\":1}");
  callback->Init(text);
  text[0] = 'X';  // the item keeps its own bytes

  Int32 newData = 0, newProps = 0;
  UInt32 index = 0;
  ASSERT_EQ(callback->GetUpdateItemInfo(0, &newData, &newProps, &index), S_OK);
  EXPECT_EQ(newData, 1);
  EXPECT_EQ(newProps, 1);
  // All three values mark the item as new data with new properties. 0xFFFFFFFF as the index means
  // no item of an existing archive is copied.
  EXPECT_EQ(index, 0xFFFFFFFFu);

  PropertyValue value;
  ASSERT_EQ(callback->GetProperty(0, kpidPath, value.Receive()), S_OK);
  ASSERT_EQ(value.Value().vt, VT_BSTR);
  // "ndx" is the item name that DocArchiveTest finds in the tool's listing.
  EXPECT_EQ(std::wstring(value.Value().bstrVal), L"ndx");
  for (PROPID id : {kpidIsDir, kpidIsAnti}) {
    ASSERT_EQ(callback->GetProperty(0, id, value.Receive()), S_OK);
    EXPECT_EQ(value.Value().vt, VT_BOOL);
    EXPECT_EQ(value.Value().boolVal, VARIANT_FALSE);
  }
  ASSERT_EQ(callback->GetProperty(0, kpidSize, value.Receive()), S_OK);
  EXPECT_EQ(value.Value().vt, VT_UI8);
  EXPECT_EQ(value.Value().uhVal, 7u);
  ASSERT_EQ(callback->GetProperty(0, 12 /* modification time */, value.Receive()), S_OK);
  // Property 12 answers VT_EMPTY, so no modification time is stored for the item.
  EXPECT_EQ(value.Value().vt, VT_EMPTY);

  ISequentialInStream* stream = nullptr;
  ASSERT_EQ(callback->GetStream(0, &stream), S_OK);
  char buffer[16] = {};
  UInt32 processed = 0;
  // The callback keeps its own copy of the text, so the stream still reads the original bytes
  // after text[0] was changed.
  ASSERT_EQ(stream->Read(buffer, sizeof buffer, &processed), S_OK);
  EXPECT_EQ(QByteArray(buffer, static_cast<int>(processed)), QByteArray("{\"a\":1}"));
  stream->Release();
  EXPECT_FALSE(callback->NeedClosing());
  // NeedClosing turns true only after the item's operation result has been reported.
  EXPECT_EQ(callback->SetOperationResult(0), S_OK);
  EXPECT_TRUE(callback->NeedClosing());

  UInt64 volumeSize = 0;
  // With no volume sizes set, the answer is S_FALSE. With {100, 200}, index 5 lies past the list
  // and takes the last size, 200.
  EXPECT_EQ(callback->GetVolumeSize(0, &volumeSize), S_FALSE);
  callback->VolumeSizes() = {100, 200};
  ASSERT_EQ(callback->GetVolumeSize(5, &volumeSize), S_OK);
  EXPECT_EQ(volumeSize, 200u);
}

TEST(SevenZipCallbacks, VolumeStreamsAreNewNumberedFiles) {
  QTemporaryDir dir;
  const QString base = dir.filePath(QStringLiteral("doc"));
  CMyComPtr<CArchiveUpdateCallback> callback(new CArchiveUpdateCallback());
  callback->SetVolumeName(base, QString());
  // Volume numbers are one-based and two digits wide: index 0 is ".01" and index 11 is ".12".
  EXPECT_EQ(callback->VolumeName(0), base + QStringLiteral(".01"));
  EXPECT_EQ(callback->VolumeName(11), base + QStringLiteral(".12"));

  ISequentialOutStream* volume = nullptr;
  ASSERT_EQ(callback->GetVolumeStream(0, &volume), S_OK);
  ASSERT_NE(volume, nullptr);
  volume->Release();
  EXPECT_TRUE(QFile::exists(base + QStringLiteral(".01")));
  // The file exists now: a second request for it fails.
  EXPECT_LT(callback->GetVolumeStream(0, &volume), 0);
  EXPECT_EQ(volume, nullptr);
}

TEST(SevenZipCallbacks, ExtractCallbackHandsOutNoStreamOutsideExtractMode) {
  CMyComPtr<CArchiveExtractCallback> callback(new CArchiveExtractCallback());
  callback->Init(L"pw", true);
  ISequentialOutStream* stream = callback->OutStream();  // not null before the call
  // Test mode receives no stream. Extract mode receives the callback's own stream with one
  // reference added, which the caller releases.
  EXPECT_EQ(callback->GetStream(0, &stream, kTest), S_OK);
  EXPECT_EQ(stream, nullptr);
  EXPECT_EQ(callback->GetStream(0, &stream, kExtract), S_OK);
  ASSERT_EQ(stream, callback->OutStream());
  stream->Release();

  EXPECT_EQ(callback->SetOperationResult(0), S_OK);
  EXPECT_FALSE(callback->HadItemError());
  // Any non-zero result answers S_FALSE and sets the item error flag, which stays set.
  EXPECT_EQ(callback->SetOperationResult(2), S_FALSE);
  EXPECT_TRUE(callback->HadItemError());
}

TEST(SevenZipCallbacks, PasswordRequestsWithAndWithoutAPassword) {
  ScriptedPrompt prompt;
  BSTR password = nullptr;

  CMyComPtr<CArchiveOpenCallback> open(new CArchiveOpenCallback(L"秘密"));
  void* itf = nullptr;
  ASSERT_EQ(open->QueryInterface(IID_ICryptoGetTextPassword, &itf), S_OK);
  // The open callback hands out a fresh string holding its password, which the caller frees.
  ASSERT_EQ(static_cast<ICryptoGetTextPassword*>(itf)->CryptoGetTextPassword(&password), S_OK);
  EXPECT_EQ(std::wstring(password), L"秘密");
  FreeBstr(password);
  static_cast<ICryptoGetTextPassword*>(itf)->Release();

  CMyComPtr<CArchiveExtractCallback> extract(new CArchiveExtractCallback());
  extract->Init(std::wstring(), false);
  // With no password and asking enabled, the call aborts and shows "Password is not defined". The
  // update callback below does the same, giving the two expected texts.
  EXPECT_EQ(extract->CryptoGetTextPassword(&password), E_ABORT);

  CMyComPtr<CArchiveUpdateCallback> update(new CArchiveUpdateCallback());
  update->SetPassword(std::wstring(), false, true);
  Int32 defined = 7;
  EXPECT_EQ(update->CryptoGetTextPassword2(&defined, &password), E_ABORT);
  EXPECT_EQ(prompt.texts, QStringList({"Password is not defined", "Password is not defined"}));

  // Without asking, an undefined password is answered as such and writes no encryption.
  update->SetPassword(std::wstring(), false, false);
  // With the third argument false, an empty password is reported as not defined, with no message
  // and no abort.
  ASSERT_EQ(update->CryptoGetTextPassword2(&defined, &password), S_OK);
  EXPECT_EQ(defined, 0);
  FreeBstr(password);
  update->SetPassword(L"pw", true, true);
  ASSERT_EQ(update->CryptoGetTextPassword2(&defined, &password), S_OK);
  EXPECT_EQ(defined, 1);
  EXPECT_EQ(std::wstring(password), L"pw");
  FreeBstr(password);
  // Still two messages, so neither of the later calls raised one.
  EXPECT_EQ(prompt.texts.size(), 2);
}

}  // namespace
