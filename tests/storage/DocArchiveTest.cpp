// The 7z document container against the real 7-Zip library, with the `7z` tool as the outside
// check of what it writes and the maker of archives it must read.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <thread>

#include "common/SevenZipTool.h"
#include "common/TestSupport.h"
#include "storage/7zDocArchive.h"
#include "storage/ArchivePasswords.h"
#include "storage/StorageTexts.h"

using testsupport::ReadFileBytes;
using testsupport::ScriptedPrompt;
using testsupport::SevenZipTool;
using testsupport::WriteFileBytes;

namespace {

// The password every test here packs and unpacks with. BuiltInPasswords requires it to equal the
// current built-in password, so the tool and the container are checked against the same text.
const QString kPassword = QString::fromUtf8("青山绿水长流远，白云自在飘!");

// Each test gets a fresh temporary folder and the calling thread's archive instance. SetUp stops
// the test at once if either is not usable, so later failures point at the behaviour under test.
class DocArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(archive.IsUsable());
  }
  QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

  // An archive made by the tool from files of the given names and contents, in that order.
  QString ToolArchive(const QString& password,
                      const std::vector<std::pair<QString, QByteArray>>& files,
                      const QStringList& switches = {}) {
    // Each call numbers its own source folder (src1, src2, ...), so two tool archives in one test
    // never share or overwrite input files.
    const QString source = dir.filePath(QStringLiteral("src%1").arg(++made));
    QStringList paths;
    for (const auto& [name, bytes] : files) {
      paths << source + '/' + name;
      // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
      // void. A failed write still surfaces, and the Pack check below then fails too.
      EXPECT_TRUE(WriteFileBytes(paths.back(), bytes));
    }
    const QString target = source + QStringLiteral(".7z");
    EXPECT_TRUE(SevenZipTool::Pack(target, password, paths, switches));
    return target;
  }

  QTemporaryDir dir;
  // A reference to the calling thread's instance, not a copy, so EachThreadHasItsOwnInstance can
  // compare its address with the ones workers get.
  C7zDocArchive& archive = C7zDocArchive::GetForThread();
  int made = 0;
};

TEST(ArchivePasswords, BuiltInPasswords) {
  EXPECT_EQ(archivepasswords::CurrentArchivePassword(), kPassword);
  // QString::size counts UTF-16 units; each of the fourteen characters of the password is a single
  // unit.
  EXPECT_EQ(archivepasswords::CurrentArchivePassword().size(), 14);
  EXPECT_EQ(archivepasswords::OldArchivePassword(),
            QStringLiteral("7d3b90e15c48f2a6b0d9e71c54a38f06b2d7c91e4a5"));
}

// ScriptedPrompt records every message box raised while it lives, so the end of the test can
// require that a successful round trip showed none.
TEST_F(DocArchiveTest, WritesOneEncryptedItemThatTheToolReads) {
  ScriptedPrompt prompt;
  QByteArray text = QString::fromUtf8("{\"name\":\"网络计划\",\"tasks\":[").toUtf8();
  // Twenty thousand entries of the same shape, such as {"id":123}, give LZMA2 enough repetition to
  // pack the text below a quarter of its size.
  for (int i = 0; i < 20000; ++i) text += "{\"id\":" + QByteArray::number(i) + "},";
  text += "{}]}";
  const QString path = Path("plan.ndx");
  ASSERT_TRUE(archive.CompressToFile(path, text, kPassword));
  EXPECT_LT(ReadFileBytes(path).size(), text.size() / 4);

  const auto listing = SevenZipTool::Listing(path);
  SCOPED_TRACE("listing:\n" + listing.out.toStdString());
  ASSERT_EQ(listing.exit_code, 0);
  EXPECT_EQ(listing.out.count("Path = ndx\n"), 1);
  // Counting the "\nPath = " prefix rather than the line itself also catches a second item of any
  // other name.
  EXPECT_EQ(listing.out.count("\nPath = "), 2);  // the archive itself and its one item
  EXPECT_TRUE(listing.out.contains("Encrypted = +"));
  // The handler properties: a dictionary of 2^16 bytes (the tool writes it as ":16"), then
  // the encryption. Read as the item's method line, whatever the tool adds after them.
  QByteArrayList methods;
  for (const QByteArray& line : listing.out.split('\n'))
    if (line.startsWith("Method = ")) methods << line.mid(9).trimmed();
  ASSERT_FALSE(methods.isEmpty());
  // Splitting on spaces gives one entry per coder. The prefix test on 7zAES accepts whatever
  // parameters the tool prints after that name.
  const QByteArrayList coders = methods.back().split(' ');
  EXPECT_TRUE(coders.contains("LZMA2:16")) << methods.back().toStdString();
  EXPECT_TRUE(std::any_of(coders.begin(), coders.end(), [](const QByteArray& c) {
    return c.startsWith("7zAES");
  })) << methods.back().toStdString();
  // The trailing newline keeps a longer number from matching: for a 12-byte text, "Size = 12\n"
  // does not match a line "Size = 123".
  EXPECT_TRUE(listing.out.contains("Size = " + QByteArray::number(text.size()) + "\n"));

  EXPECT_TRUE(SevenZipTool::TestsSound(path, kPassword));
  const auto extracted = SevenZipTool::Extract(path, kPassword);
  EXPECT_EQ(extracted.exit_code, 0);
  EXPECT_EQ(extracted.out, text);
  // A wrong password must fail the tool's integrity test, which shows the data itself is encrypted
  // and not merely marked as encrypted.
  EXPECT_FALSE(SevenZipTool::TestsSound(path, QStringLiteral("wrong")));

  QByteArray back;
  ASSERT_TRUE(archive.ExtractFromFile(path, kPassword, back));
  EXPECT_EQ(back, text);
  EXPECT_TRUE(prompt.texts.isEmpty());
}

// Every case fits the smallest of three values: the stated size, 128 times the packed size, and
// 256 MB. A packed size of zero gives zero. For example, 300 packed bytes stating 256 MB reserve
// 300 × 128 = 38,400 bytes.
TEST(DocArchiveReserve, StatedSizesAreBoundedByTheArchivesOwnSize) {
  // A forged archive of a few hundred bytes may state 256 MB: only a multiple of what it holds
  // is set aside before the data arrives.
  constexpr sevenzip::UInt64 kMB = 1u << 20;
  const struct {
    sevenzip::UInt64 stated, packed, reserved;
  } cases[] = {
      {256 * kMB, 300, 300 * 128},          // forged: bounded by the archive
      {48 * kMB, 830 * 1024, 48 * kMB},     // a plan of 10,000 works packs sixtyfold
      {1000, 500, 1000},                    // an ordinary plan: what it states
      {40 * kMB, 4 * kMB, 40 * kMB},        // a large plan packed tenfold
      {1ull << 40, 1ull << 30, 256 * kMB},  // never above the fixed cap
      {5000, 0, 0},                         // a stream whose size is unknown
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stated);
    EXPECT_EQ(C7zDocArchive::ExtractionReserve(c.stated, c.packed), c.reserved);
  }
}

// Six MiB of one letter packs to under 1/128 of itself, so the reserve made from the packed size
// falls short of the real text. Extraction must still grow past it and return every byte.
TEST_F(DocArchiveTest, TextThatPacksFarBeyondTheBoundStillComesBackWhole) {
  QByteArray text = "{\"notes\":\"" + QByteArray(6 << 20, 'a') + "\"}";
  const QString path = Path("sparse.ndx");
  ASSERT_TRUE(archive.CompressToFile(path, text, kPassword));
  // The precondition that makes the test meaningful: without it, the reserve alone would hold the
  // whole text.
  ASSERT_LT(ReadFileBytes(path).size() * 128, text.size());
  QByteArray back;
  ASSERT_TRUE(archive.ExtractFromFile(path, kPassword, back));
  EXPECT_EQ(back, text);
}

TEST_F(DocArchiveTest, EmptyTextMakesOneEmptyItem) {
  const QString path = Path("empty.ndx");
  ASSERT_TRUE(archive.CompressToFile(path, QByteArray(), kPassword));
  EXPECT_TRUE(SevenZipTool::Listing(path).out.contains("Path = ndx\n"));
  // The stale bytes prove that a successful extraction replaces the output rather than appending
  // to it or leaving it as it was.
  QByteArray back("stale");
  ASSERT_TRUE(archive.ExtractFromFile(path, kPassword, back));
  EXPECT_TRUE(back.isEmpty());
}

TEST_F(DocArchiveTest, ReadsArchivesOfTheToolWithAndWithoutEncryptedHeaders) {
  // With -mhe=on the tool also encrypts the headers, so the container must give the password while
  // opening the archive, not only while extracting its item.
  for (const QStringList& switches : {QStringList{}, QStringList{"-mhe=on"}}) {
    SCOPED_TRACE(switches.join(' ').toStdString());
    ScriptedPrompt prompt;
    const QByteArray text = QString::fromUtf8("{\"名称\":1}").toUtf8();
    const QString path = ToolArchive(kPassword, {{"doc.json", text}}, switches);
    QByteArray back;
    ASSERT_TRUE(archive.ExtractFromFile(path, kPassword, back));
    EXPECT_EQ(back, text);

    // Another password fails quietly and leaves the text alone.
    back = "kept";
    EXPECT_FALSE(archive.ExtractFromFile(path, QStringLiteral("other"), back));
    EXPECT_EQ(back, QByteArray("kept"));
    EXPECT_TRUE(prompt.texts.isEmpty());
  }
}

TEST_F(DocArchiveTest, AllItemsFollowOneAnotherInArchiveOrder) {
  // No separator is added between items. The bar is part of the first file's bytes, which marks
  // where one item ends and the next begins.
  const QString path = ToolArchive(kPassword, {{"1.txt", "first|"}, {"2.txt", "second"}});
  QByteArray back;
  ASSERT_TRUE(archive.ExtractFromFile(path, kPassword, back));
  EXPECT_EQ(back, QByteArray("first|second"));
}

TEST_F(DocArchiveTest, LeadingDataIsSkippedUpToEightMegabytes) {
  const QString plain = Path("plain.ndx");
  ASSERT_TRUE(archive.CompressToFile(plain, "{\"a\":1}", kPassword));
  const QByteArray bytes = ReadFileBytes(plain);
  // One MiB of leading bytes still opens; nine MiB does not. The limit on skipped data therefore
  // lies between the two, matching the eight megabytes in the test's name.
  for (const auto& [lead, opens] : {std::pair{1 << 20, true}, std::pair{9 << 20, false}}) {
    SCOPED_TRACE(lead);
    const QString path = Path("stub.ndx");
    // The same stub file is rewritten on each pass, with lead bytes of 'M' placed before an
    // archive known to be sound.
    ASSERT_TRUE(WriteFileBytes(path, QByteArray(lead, 'M') + bytes));
    QByteArray back;
    EXPECT_EQ(archive.ExtractFromFile(path, kPassword, back), opens);
    if (opens) {
      EXPECT_EQ(back, QByteArray("{\"a\":1}"));
    }
  }
}

TEST_F(DocArchiveTest, PlainTextIsNoArchiveAndSaysNothing) {
  ScriptedPrompt prompt;
  const QString path = Path("plain.json");
  ASSERT_TRUE(WriteFileBytes(path, "{\"a\":1}"));
  QByteArray back;
  EXPECT_FALSE(archive.ExtractFromFile(path, kPassword, back));
  // Both the file route and the memory route must refuse plain JSON, and neither may raise a
  // message.
  EXPECT_FALSE(archive.ExtractFromBuffer(QByteArray("{\"a\":1}"), kPassword, back));
  EXPECT_TRUE(prompt.texts.isEmpty());
}

TEST_F(DocArchiveTest, ExtractsAMemoryBlockAndTestsWithoutOutput) {
  const QString path = Path("block.ndx");
  ASSERT_TRUE(archive.CompressToFile(path, "{\"block\":true}", kPassword));
  const QByteArray block = ReadFileBytes(path);
  QByteArray back;
  ASSERT_TRUE(archive.ExtractFromBuffer(block, kPassword, back));
  EXPECT_EQ(back, QByteArray("{\"block\":true}"));

  QByteArray untouched("same");
  // A true fourth argument only tests the archive. The output buffer keeps its old bytes even
  // though the test succeeds.
  EXPECT_TRUE(archive.ExtractFromBuffer(block, kPassword, untouched, true));
  EXPECT_EQ(untouched, QByteArray("same"));
  EXPECT_FALSE(archive.ExtractFromBuffer(block, QStringLiteral("wrong"), untouched, true));

  // A damaged archive fails its test.
  QByteArray damaged = block;
  // XOR with 0x55 flips four bits, so the byte always differs from the original.
  damaged[40] = static_cast<char>(damaged[40] ^ 0x55);
  EXPECT_FALSE(archive.ExtractFromBuffer(damaged, kPassword, untouched, true));
}

TEST_F(DocArchiveTest, FilesThatCannotBeOpenedOrCreatedAreReported) {
  ScriptedPrompt prompt;
  QByteArray back;
  EXPECT_FALSE(archive.ExtractFromFile(Path("missing.ndx"), kPassword, back));
  EXPECT_FALSE(archive.CompressToFile(Path("no-such-folder/a.ndx"), "{}", kPassword));
  // Each failing call raises exactly one message, in call order: the open failure first, then the
  // create failure.
  EXPECT_EQ(prompt.texts, QStringList({QString::fromUtf8(kCannotOpenArchiveText),
                                       QString::fromUtf8(kCannotCreateFileText)}));
}

TEST_F(DocArchiveTest, InstanceWithoutLibraryOrEntryAnswersFalse) {
  struct Case {
    QStringList libraries;
    const char* message;
  };
  // Two ways an instance can be unusable: no library file at all, and a library that loads but
  // lacks the entry point (libm has no CreateObject).
  for (const Case& c :
       {Case{{"/nonexistent/7z.so"}, kNoLibraryText}, Case{{"libm.so.6"}, kNoCreateObjectText}}) {
    SCOPED_TRACE(c.message);
    ScriptedPrompt prompt;
    C7zDocArchive broken(c.libraries);
    EXPECT_FALSE(broken.IsUsable());
    const QString path = Path("never.ndx");
    QByteArray back;
    EXPECT_FALSE(broken.CompressToFile(path, "{}", kPassword));
    EXPECT_FALSE(QFile::exists(path));
    // A working instance writes a sound file, so the broken instance's extraction fails for its
    // own reason and not because the file is missing.
    ASSERT_TRUE(archive.CompressToFile(path, "{}", kPassword));
    EXPECT_FALSE(broken.ExtractFromFile(path, kPassword, back));
    EXPECT_FALSE(broken.ExtractFromBuffer(ReadFileBytes(path), kPassword, back));
    // Four failing calls together show only one message.
    EXPECT_EQ(prompt.texts, QStringList({c.message}));
    // Removing the file keeps the next case's check that a broken instance creates nothing
    // meaningful.
    QFile::remove(path);
  }
}

TEST_F(DocArchiveTest, EachThreadHasItsOwnInstance) {
  EXPECT_EQ(&C7zDocArchive::GetForThread(), &archive);
  const QString pathA = Path("a.ndx");
  const QString pathB = Path("b.ndx");
  C7zDocArchive* seen[2] = {nullptr, nullptr};
  bool saved[2] = {false, false};
  auto work = [&](int i, const QString& path) {
    C7zDocArchive& mine = C7zDocArchive::GetForThread();
    seen[i] = &mine;
    // Each thread fills its text with its own letter, 'a' or 'b', so the file contents show which
    // instance wrote them.
    saved[i] = mine.CompressToFile(path, QByteArray(100000, static_cast<char>('a' + i)), kPassword);
    // Releases the worker's own instance before its thread ends. The GUI thread's instance must
    // survive this, as the checks below require.
    C7zDocArchive::ReleaseForThread();
  };
  std::thread first(work, 0, pathA);
  std::thread second(work, 1, pathB);
  first.join();
  second.join();
  EXPECT_TRUE(saved[0]);
  EXPECT_TRUE(saved[1]);
  EXPECT_NE(seen[0], &archive);
  EXPECT_NE(seen[1], &archive);
  EXPECT_NE(seen[0], seen[1]);

  // The GUI thread's instance is still registered and working.
  EXPECT_EQ(&C7zDocArchive::GetForThread(), &archive);
  QByteArray back;
  ASSERT_TRUE(archive.ExtractFromFile(pathB, kPassword, back));
  EXPECT_EQ(back, QByteArray(100000, 'b'));
}

TEST_F(DocArchiveTest, MessagesOfAWorkerAreShownOnTheGuiThread) {
  ScriptedPrompt prompt;
  // An instance that fails to load on a worker does not show its message there. Only after
  // sendPostedEvents runs this thread's posted events does the text appear, and building the
  // instance alone is enough to raise it.
  std::thread worker([] { C7zDocArchive broken(QStringList{"/nonexistent/7z.so"}); });
  worker.join();
  EXPECT_TRUE(prompt.texts.isEmpty());
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(prompt.texts, QStringList({QString::fromUtf8(kNoLibraryText)}));
}

}  // namespace
