// The standard quota databases: files laid out here field by field as the older program wrote
// them (a missing file, a wrong tag, a damaged tree item, an entry of a class that is no
// resource), the tree built over a database our own save wrote, and hostile files (cut short,
// bit-flipped, counts inflated) that end empty, partial or with one report, never in a crash,
// and entries of a few bytes that hold no record, which cost no memory.
#include "model/io/StdDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <limits>

#include "common/HeapPeak.h"
#include "common/TestSupport.h"
#include "model/io/LegacyRecords.h"
#include "model/resources/PertSource.h"
#include "model/resources/SrcKinds.h"

using legacy::CFrameworkArchive;

namespace {

const QByteArray kDbTag(
    "\xB1\xEA\xD7\xBC\xCA\xFD\xBE\xDD\xBF\xE2"
    "98",
    12);
const QByteArray kItemTag(
    "\xB1\xEA\xD7\xBC\xCA\xFD\xBE\xDD\xBF\xE2\xCB\xF7\xD2\xFD"
    "98",
    16);

// The bytes of a database file, appended field by field.
struct DatabaseBytes {
  QByteArray bytes;
  CFrameworkArchive out{&bytes, nullptr};
  DatabaseBytes& u16(int v) { return out.WriteU16(static_cast<std::uint16_t>(v)), *this; }
  DatabaseBytes& i32(int v) { return out.WriteI32(v), *this; }
  DatabaseBytes& f64(double v) { return out.WriteF64(v), *this; }
  DatabaseBytes& raw(const QByteArray& b) { return out.Write(b.constData(), b.size()), *this; }
  DatabaseBytes& text(const char* s) {
    const QByteArray b(s);
    out.WriteU8(static_cast<std::uint8_t>(b.size()));
    return raw(b);
  }
  // A new class tag with its name.
  DatabaseBytes& newClass(const char* name) {
    const QByteArray b(name);
    return u16(0xFFFF).u16(0).u16(static_cast<int>(b.size())).raw(b);
  }
  // A resource record of the current layout, without sub-resources.
  DatabaseBytes& resource(int kind, const char* code, const char* name) {
    u16(9268).i32(kind).text(code).text(name).text("");
    for (int i = 0; i < 6; ++i) f64(i);
    i32(0).i32(0).text("t").i32(0);
    for (int i = 0; i < 5; ++i) f64(1.5);
    return i32(0).u16(0);
  }
  DatabaseBytes& item(int number, int parent, const char* code, const QByteArray& tag = kItemTag) {
    return u16(6436).raw(tag).i32(1).i32(0).i32(number).i32(parent).text(code).text("n").text("");
  }
};

// A database file of two resources and `items` tree items (the third with `thirdTag`).
QByteArray DatabaseFile(int items = 3, const QByteArray& thirdTag = kItemTag,
                        const QByteArray& tag = kDbTag) {
  DatabaseBytes d;
  d.u16(6437).raw(tag);
  d.u16(2).newClass("CSrcWorker").resource(0, "R01", "mason");
  d.u16(0x8001).resource(0, "R02", "carpenter");  // the class read first, by reference
  d.text("C:\\old\\SrcDict.dat").i32(4);
  for (int w : {2, 2, 2, 3, 2}) d.i32(w);
  d.text("remark");
  d.u16(items);
  for (int i = 1; i <= items; ++i) {
    if (i == 1) {
      d.newClass("CTreeItem");
    } else {
      d.u16(0x8000 | 4);  // classes and objects share the index: CSrcWorker 1, its objects 2 and 3
    }
    d.item(i, i - 1, i == 1 ? "R" : "R0", i == 3 ? thirdTag : kItemTag);
  }
  return d.bytes;
}

struct LoadedDatabase {
  int reports = 0;
  std::size_t entries = 0;
  std::size_t items = 0;
  int levels = 0;
};

LoadedDatabase LoadBytes(const QByteArray& bytes, const QString& path, CStdDatabase& db) {
  if (!bytes.isNull()) {
    EXPECT_TRUE(testsupport::WriteFileBytes(path, bytes));
  }
  testsupport::ScriptedPrompt prompt;
  db.Load(path);
  return {static_cast<int>(prompt.texts.size()), db.entries.size(), db.tree_items.size(),
          db.level_count};
}

}  // namespace

TEST(StdDatabase, LoadKeepsWhatWasReadAndReportsADamagedFileOnce) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("SrcDict.dat"));
  struct Case {
    const char* what;
    QByteArray bytes;  // null: no file at all
    LoadedDatabase expected;
  };
  QByteArray badItem = kItemTag;
  badItem[3] = 'x';
  QByteArray badTag = kDbTag;
  badTag[11] = '9';
  DatabaseBytes foreign;
  foreign.u16(6437).raw(kDbTag).u16(1).newClass("CPertDot").u16(9364);
  const Case cases[] = {
      {"no file", QByteArray(), {0, 0, 0, 5}},
      {"whole", DatabaseFile(), {0, 2, 3, 4}},
      {"wrong database tag", DatabaseFile(3, kItemTag, badTag), {0, 0, 0, 5}},
      {"damaged third item", DatabaseFile(3, badItem), {1, 2, 2, 4}},
      {"an entry that is no resource", foreign.bytes, {1, 0, 0, 5}},
      {"empty file", QByteArray(""), {1, 0, 0, 5}},
  };
  for (const Case& c : cases) {
    QFile::remove(path);
    CStdDatabase db;
    const LoadedDatabase got = LoadBytes(c.bytes, path, db);
    EXPECT_EQ(got.reports, c.expected.reports) << c.what;
    EXPECT_EQ(got.entries, c.expected.entries) << c.what;
    EXPECT_EQ(got.items, c.expected.items) << c.what;
    EXPECT_EQ(got.levels, c.expected.levels) << c.what;
    EXPECT_EQ(db.path, path) << c.what << ": the path is the one loaded, not the file's";
  }
  CStdDatabase db;
  LoadBytes(DatabaseFile(), path, db);
  EXPECT_EQ(db.entries[1]->code, QStringLiteral("R02"));
  EXPECT_NE(dynamic_cast<CSrcWorker*>(db.entries[1]), nullptr);
  EXPECT_EQ(db.level_widths[3], 3);
  EXPECT_EQ(db.remark, QStringLiteral("remark"));
  EXPECT_EQ(db.tree_items[2]->parent, 2);
  // A load empties what an earlier one read.
  LoadBytes(DatabaseFile(3, kItemTag, badTag), path, db);
  EXPECT_TRUE(db.entries.empty());
}

TEST(StdDatabase, TreeIsBuiltOverADatabaseOurSaveWrote) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("CuntDict.dat"));
  {
    CStdDatabase db;
    db.SetQuotaLayout();
    db.AddQuotaRoots();
    for (const char* code : {"R1020300405", "R1020300499", "J10"}) {
      std::unique_ptr<CPertSource> entry = std::make_unique<CSrcWorker>();
      entry->code = QString::fromLatin1(code);
      entry->name = QStringLiteral("条目");
      entry->kind = code[0] == 'R' ? 0 : 1;
      EXPECT_TRUE(db.AddEntry(entry));
    }
    std::unique_ptr<CPertSource> twin = std::make_unique<CSrcWorker>();
    twin->code = QStringLiteral("J10");
    EXPECT_FALSE(db.AddEntry(twin));
    EXPECT_TRUE(twin) << "a refused entry stays the caller's";
    testsupport::ScriptedPrompt prompt;
    EXPECT_TRUE(db.Save(path));
    EXPECT_TRUE(prompt.texts.isEmpty());
  }
  CStdDatabase db;
  LoadBytes(QByteArray(), path, db);
  ASSERT_EQ(db.entries.size(), 3u);
  ASSERT_EQ(db.tree_items.size(), 4u);
  EXPECT_EQ(db.level_count, 4);
  EXPECT_EQ(db.FindNumberByCode(QStringLiteral("C")), 3);
  db.BuildTree();
  // The four levels of the quota layout: R1, R102, R10203 and R10203004 (shared by the two
  // R entries) under the root R, and J1 under the root J (J10 has no second level).
  const struct {
    const char* code;
    const char* parent;
  } expected[] = {
      {"R1", "R"}, {"R102", "R1"}, {"R10203", "R102"}, {"R10203004", "R10203"}, {"J1", "J"}};
  for (const auto& e : expected) {
    const CTreeItem* item = db.FindTreeItemByCode(QString::fromLatin1(e.code));
    ASSERT_NE(item, nullptr) << e.code;
    EXPECT_EQ(item->parent, db.FindNumberByCode(QString::fromLatin1(e.parent))) << e.code;
  }
  EXPECT_EQ(db.tree_items.size(), 4u + 5u);
  EXPECT_EQ(db.FindTreeItemByCode(QStringLiteral("R1020300405")), nullptr);
  EXPECT_EQ(db.FindTreeItemByCode(QStringLiteral("J1"))->kind, 1);
  int top = 0;
  db.GetMaxNumber(top);
  EXPECT_EQ(top, 9);
  // Removing by code and by number.
  EXPECT_TRUE(db.RemoveEntry(*db.FindEntry(QStringLiteral("J10"))));
  EXPECT_EQ(db.FindEntry(QStringLiteral("J10")), nullptr);
  CTreeItem probe;
  probe.number = 9;
  EXPECT_TRUE(db.RemoveTreeItem(probe));
  EXPECT_FALSE(db.RemoveTreeItem(probe));
}

// A file may hold a class numbered with the largest number an int holds: the tree built over it
// makes no class it cannot number, keeps its numbers unique and says it stopped.
TEST(StdDatabase, TreeStopsAtTheLargestNumber) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("SrcDict.dat"));
  DatabaseBytes d;
  d.u16(6437).raw(kDbTag);
  d.u16(1).newClass("CSrcWorker").resource(0, "R0111", "mason");
  d.text("").i32(4);
  for (int w : {2, 2, 2, 3, 2}) d.i32(w);
  d.text("").u16(2).newClass("CTreeItem").item(1, 0, "R");
  d.u16(0x8000 | 3).item(std::numeric_limits<int>::max(), 1, "R0");
  CStdDatabase db;
  ASSERT_EQ(LoadBytes(d.bytes, path, db).items, 2u);
  EXPECT_FALSE(db.BuildTree());
  ASSERT_EQ(db.tree_items.size(), 2u);
  EXPECT_EQ(db.FindTreeItemByCode(QStringLiteral("R011")), nullptr);
  EXPECT_EQ(db.tree_items[1]->number, std::numeric_limits<int>::max());
  // Below the largest number the tree is built as ever.
  db.tree_items[1]->number = 2;
  EXPECT_TRUE(db.BuildTree());
  ASSERT_NE(db.FindTreeItemByCode(QStringLiteral("R011")), nullptr);
  EXPECT_EQ(db.FindTreeItemByCode(QStringLiteral("R011"))->number, 3);
  EXPECT_EQ(db.FindTreeItemByCode(QStringLiteral("R011"))->parent, 2);
}

TEST(StdDatabase, HostileFilesEndEmptyPartialOrReportedOnce) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("WorkDict.dat"));
  const QByteArray good = DatabaseFile();
  std::vector<QByteArray> damaged;
  for (qsizetype n = 0; n < good.size(); n += 5) damaged.push_back(good.first(n));
  for (qsizetype i = 0; i < good.size(); i += 2) {
    QByteArray flipped = good;
    flipped[i] = static_cast<char>(flipped[i] ^ (0x80 >> (i % 8)));
    damaged.push_back(flipped);
  }
  // Every count and length of the file grown to its largest value.
  for (qsizetype at : {qsizetype{14}, good.indexOf("C:\\old") - 1, good.size() - 40}) {
    QByteArray inflated = good;
    inflated[at] = static_cast<char>(0xFF);
    inflated[at + 1] = static_cast<char>(0xFF);
    damaged.push_back(inflated);
  }
  for (const QByteArray& bytes : damaged) {
    CStdDatabase db;
    const LoadedDatabase got = LoadBytes(bytes, path, db);
    EXPECT_LE(got.reports, 1);
    EXPECT_LE(got.entries, 2u);
    EXPECT_LE(got.items, 3u);
  }
}

// Entries and tree items of four bytes (a class tag and a version word that is not the class's)
// by the ten thousand: the database reads on past them as before, to its levels and its real
// tree item, and keeps none of them, holding no more than a few times the file at any time.
TEST(StdDatabase, EntriesWithoutRecordsCostNoMemory) {
  if (!testsupport::HeapPeak::Available()) GTEST_SKIP() << "the heap in use is not counted";
  constexpr int kEntries = 40000;
  DatabaseBytes d;
  d.u16(6437).raw(kDbTag);
  d.u16(0xFFFF).i32(kEntries).newClass("CSrcWorker").u16(1);
  for (int i = 1; i < kEntries; ++i) d.u16(0x8001).u16(1);
  d.text("").i32(4);
  for (int w : {2, 2, 2, 3, 2}) d.i32(w);
  d.text("");
  // The item class takes the index after the entries: 1 the entry class, 2 to kEntries + 1 the
  // entries.
  const int itemClass = kEntries + 2;
  d.u16(0xFFFF).i32(kEntries + 1).newClass("CTreeItem").u16(1);
  for (int i = 2; i < kEntries; ++i)
    d.u16(0x7FFF).i32(static_cast<int>(0x80000000u | itemClass)).u16(2);
  d.u16(0x7FFF).i32(static_cast<int>(0x80000000u | itemClass)).item(1, 0, "R");
  d.u16(0x7FFF).i32(static_cast<int>(0x80000000u | itemClass)).u16(3);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("SrcDict.dat"));
  CStdDatabase db;
  LoadedDatabase got;
  const std::size_t held =
      testsupport::HeapPeak::GrowthDuring([&] { got = LoadBytes(d.bytes, path, db); });
  EXPECT_EQ(got.reports, 0);
  EXPECT_EQ(got.entries, 0u);
  EXPECT_EQ(got.levels, 4);
  EXPECT_LT(held, 10 * static_cast<std::size_t>(d.bytes.size()));
  ASSERT_EQ(got.items, 1u);
  EXPECT_EQ(db.tree_items[0]->code, QStringLiteral("R"));
}
