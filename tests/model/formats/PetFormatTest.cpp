// The legacy archive of a whole plan: our writer's file read back through the user's open road
// (and saved as a native document and opened again), the older header forms built byte by byte,
// the one retry, the project start cut to its midnight, a few hundred damaged files that each
// open or end with the program's message, quickly and without a large allocation, and a damaged
// file whose million empty work entries are refused holding memory in proportion to the file.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <ctime>
#include <random>

#include "common/HeapPeak.h"
#include "common/SamplePlan.h"
#include "common/TestSupport.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/formats/FormatTable.h"
#include "model/formats/PetFormat.h"
#include "model/io/LegacyRecords.h"
#include "model/resources/PertContact.h"
#include "model/resources/PertSource.h"
#include "model/resources/SourceCount.h"
#include "model/settings/PertProjectInfo.h"
#include "model/settings/PertProp.h"
#include "storage/legacy/FrameworkArchive.h"

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's allocation hooks (its interface header is not installed here).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

using testsupport::ScriptedPrompt;

namespace {

constexpr char kFormatMessage[] = "意外的文件格式。";

bool WritePetBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// What a plan is made of, to compare two documents.
struct PlanFacts {
  std::vector<std::tuple<int, QString, int, int, int, int, int, int>> works;
  std::vector<std::pair<int, int>> nodes;
  std::vector<std::pair<int, std::size_t>> groups;
  std::vector<QString> resources;
  std::vector<std::size_t> counters;
  std::array<std::uint32_t, 700> rest{};
  std::size_t day_records = 0;
  int total_time = 0;
  std::int64_t start = 0;
  bool operator==(const PlanFacts&) const = default;
};

PlanFacts FactsOf(const CPertDoc& doc) {
  PlanFacts f;
  for (std::size_t i = 1; i < doc.tasks.size(); ++i) {
    const CPertJob* w = doc.tasks[i];
    f.works.emplace_back(w->id, w->name, w->duration, w->pert_predot, w->pert_postdot,
                         w->compute_start_time, w->compute_stop_time, w->pert_row);
    const CSourceCount* counter = std::as_const(w->source_count).get();
    f.counters.push_back(counter ? counter->submat_array.size() + counter->sub_srcs.size() : 0);
  }
  for (std::size_t i = 1; i < doc.dots.size(); ++i)
    f.nodes.emplace_back(doc.dots[i]->early_time, doc.dots[i]->late_time);
  for (const CPertGroup* g : doc.groups) f.groups.emplace_back(g->id, g->members.size());
  for (const CPertSource* s : doc.sources_kind) f.resources.push_back(s->code);
  f.rest = doc.calendar.vaca_array;
  f.day_records = doc.calendar.date_infos.size();
  f.total_time = doc.total_time;
  f.start = doc.time_base().gczero_time;
  return f;
}

// The bytes of hand-made files: the sections a test does not look at carry a version word no
// class has, so each reads as two bytes and leaves its record as it was.
struct PetBytes {
  QByteArray bytes;
  legacy::CFrameworkArchive out{&bytes, nullptr};
  PetBytes& u8(int v) { return out.WriteU8(static_cast<std::uint8_t>(v)), *this; }
  PetBytes& u16(int v) { return out.WriteU16(static_cast<std::uint16_t>(v)), *this; }
  PetBytes& i32(int v) { return out.WriteI32(v), *this; }
  PetBytes& f64(double v) { return out.WriteF64(v), *this; }
  PetBytes& zeros(int n) { return out.Write(QByteArray(n, '\0').constData(), n), *this; }
  PetBytes& text(const char* s) {
    u8(static_cast<int>(std::strlen(s)));
    return out.Write(s, static_cast<std::int64_t>(std::strlen(s))), *this;
  }
  PetBytes& newClass(const char* name) {
    u16(0xFFFF).u16(0).u16(static_cast<int>(std::strlen(name)));
    return out.Write(name, static_cast<std::int64_t>(std::strlen(name))), *this;
  }
  PetBytes& signature(char last = '\x1A') {
    out.Write("Orvalis1.0 File", 15);
    return u8(last);
  }
  PetBytes& guid() {
    i32(0x11223344).u16(0x5566).u16(0x7788);
    for (int i = 0; i < 8; ++i) u8(i + 1);
    return zeros(20);
  }
};

// Sections 2 to 15 of layout 512, every record skipped by its word but the placeholder node
// and the project row, which a plan needs and which hold zeros (a list entry skipped by its
// word would hold nothing). The work's font is 92 bytes from archive version 52378, 60 before.
void SkippedSections(PetBytes& b, int sub) {
  b.u16(1).u16(1);                                    // settings, filter
  b.u16(1).newClass("CPertDot").u16(9364).zeros(61);  // one node
  // The project row: the work's fields up to the font, the font, a bar type and a job record
  // skipped by their words.
  b.u16(1).newClass("CPertJob").u16(13380).zeros(266 + (sub >= 52378 ? 92 : 60)).u16(1).u16(1);
  b.u16(1).u16(0).u16(1).u16(0);         // script, region list, time scale, groups
  b.u16(0).u16(0).u16(1).u16(1).u16(0);  // catalogue, curves, date, calendar, refresh
}

// Fields 1 to 8 of the document values, with the project start given.
void LeadingValues(PetBytes& b, std::int64_t start) {
  b.i32(3).i32(2880);
  b.out.WriteTime(start);
  b.out.WriteTime(start + 86400);
  b.out.WriteTime(start + 3600);
  b.out.WriteTime(start);
  b.i32(1).i32(88);
}

std::int64_t LocalTime(int hour, int minute) {
  return QDateTime(QDate(2026, 3, 2), QTime(hour, minute)).toSecsSinceEpoch();
}

class PetDocTest : public ::testing::Test {
 protected:
  QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
  QTemporaryDir dir;
};

}  // namespace

// The memory a .pet's records take is counted against a budget of a few times the file's size.
// A plan whose works carry contract links with their texts stays far inside it; the same links
// with every text empty (the smallest record a contract has, each object many times its bytes)
// is refused part way as a damaged file.
TEST_F(PetDocTest, ContractRecordsPackedPastTheMemoryBudgetAreRefused) {
  const auto written = [](bool texts) {
    CPertDoc plan;
    testsupport::BuildSampleBridge(plan);
    for (std::size_t i = 1; i < plan.tasks.size(); ++i) {
      for (int k = 0; k < 400; ++k) {
        auto contract = std::make_unique<CPertContact>();
        if (texts) {
          contract->code = QStringLiteral("HT-2024-%1").arg(k);
          contract->name = QString::fromUtf8("桥梁下部结构施工合同");
          contract->sub_code = QString::number(i);
          contract->start = QStringLiteral("2024-03-01");
          contract->stop = QStringLiteral("2024-09-30");
        }
        plan.tasks[i]->source_count->AddContact(std::move(contract));
      }
    }
    QByteArray bytes = formats::CPetFormat::Write(plan);
    // Empty texts in the one-byte form the older program wrote.
    bytes.replace(QByteArray("\xFF\xFE\xFF\x00", 4), QByteArray(1, '\0'));
    return bytes;
  };
  const auto read = [](const QByteArray& bytes, std::int64_t& charged) {
    CPertDoc doc;
    doc.ClearLists();
    legacy::RecordContext context{&doc};
    legacy::CFrameworkArchive ar(QByteArrayView(bytes), &legacy::ModelClasses());
    ar.user = &context;
    // The budget by the file's size alone: these files are far below the floor.
    ar.SetMemoryBudget(legacy::CFrameworkArchive::kMemoryPerFileByte * bytes.size());
    try {
      formats::CPetArchive(doc).Serialize(ar);
    } catch (const legacy::ArchiveError& e) {
      charged = ar.MemoryCharged();
      return e.kind() == legacy::ArchiveError::kBadCount ? 0 : -1;
    }
    charged = ar.MemoryCharged();
    std::size_t contracts = 0;
    for (std::size_t i = 1; i < doc.tasks.size(); ++i)
      contracts += doc.tasks[i]->source_count->contact_array.size();
    return static_cast<int>(contracts);
  };
  const QByteArray real = written(true);
  std::int64_t charged = 0;
  const int works = static_cast<int>([] {
    CPertDoc plan;
    testsupport::BuildSampleBridge(plan);
    return plan.tasks.size() - 1;
  }());
  EXPECT_EQ(read(real, charged), works * 400);
  EXPECT_LT(charged, 3 * real.size());
  const QByteArray packed = written(false);
  EXPECT_EQ(read(packed, charged), 0);
}

TEST_F(PetDocTest, SamplePlanWrittenAsLegacyOpensTheSameAndSavesAsNative) {
  ScriptedPrompt prompt;
  CPertDoc original;
  testsupport::BuildSampleBridge(original);
  original.left_margin = 12.5;
  original.bottom_margin = 7.25;
  original.paper_size = 8;
  original.orientation = 1;
  original.max_layer = 6;
  original.project_info->leader = QStringLiteral("张工");
  const QByteArray bytes = formats::CPetFormat::Write(original);
  EXPECT_EQ(bytes.right(4), QByteArray(4, '\0'));  // no embedded items
  const QString pet = Path("bridge.pet");
  ASSERT_TRUE(WritePetBytes(pet, bytes));

  CPertDoc opened;
  ASSERT_TRUE(formats::ReadPlanFile(opened, pet));
  EXPECT_TRUE(prompt.texts.isEmpty()) << prompt.texts.join('|').toStdString();
  EXPECT_EQ(FactsOf(opened), FactsOf(original));
  EXPECT_EQ(opened.left_margin, 12.5);
  EXPECT_EQ(opened.bottom_margin, 7.25);
  EXPECT_EQ(opened.paper_size, 8);
  EXPECT_EQ(opened.orientation, 1);
  EXPECT_EQ(opened.guid, original.guid);
  EXPECT_EQ(opened.max_workid, original.max_workid);
  EXPECT_EQ(opened.project_info->leader, QStringLiteral("张工"));
  EXPECT_EQ(opened.current_time, original.current_time);
  EXPECT_EQ(g_subVersion, 52379);
  EXPECT_EQ(g_pertVersion, 512);

  const QString ndx = Path("bridge.ndx");
  ASSERT_TRUE(opened.DoSave(ndx, true));
  CPertDoc again;
  ASSERT_TRUE(formats::ReadPlanFile(again, ndx));
  EXPECT_EQ(FactsOf(again), FactsOf(original));
}

TEST_F(PetDocTest, OlderHeaderFormsReadTheirDocumentValues) {
  ScriptedPrompt prompt;
  {
    // Archive version 52378, layout 512: the margins come from pixels, the paper defaults.
    PetBytes b;
    b.u16(52378).u16(5177).u16(512);
    // The author (作者) in GBK.
    for (int i = 0; i < 17; ++i) b.text(i == 13 ? "\xD7\xF7\xD5\xDF" : "");
    SkippedSections(b, 52378);
    b.signature().u16(9252);
    LeadingValues(b, LocalTime(15, 30));
    b.i32(70).i32(5).i32(300).i32(200).i32(96).i32(192).u8(1).u8(2);
    b.i32(0).i32(1).i32(1).i32(41);  // rest days, valid, refresh switch, largest id
    b.guid().i32(0);
    const QString path = Path("v52378.pet");
    ASSERT_TRUE(WritePetBytes(path, b.bytes));
    CPertDoc doc;
    formats::CPetArchive archive(doc);
    ASSERT_TRUE(archive.OpenPetFile(path));
    EXPECT_EQ(archive.pet_retry, 0);
    EXPECT_EQ(doc.max_workid, 41);
    EXPECT_EQ(doc.refresh_sel, 1);
    EXPECT_DOUBLE_EQ(doc.left_margin, 25.4);
    EXPECT_DOUBLE_EQ(doc.top_margin, 50.8);
    EXPECT_EQ(doc.paper_size, 9);
    EXPECT_EQ(doc.orientation, 2);
    EXPECT_EQ(doc.right_margin, 26.458333333333332);
    EXPECT_EQ(doc.bottom_margin, 21.166666666666668);
    EXPECT_EQ(doc.origin_ratio_x, 300);
    EXPECT_EQ(doc.guid.Data1, 0x11223344u);
    EXPECT_EQ(doc.project_info->pert_author, QStringLiteral("作者"));
    // A project start of 15:30 reads as that day's local midnight; the status dates keep their
    // time of day.
    EXPECT_EQ(doc.time_base().gczero_time, LocalTime(0, 0));
    EXPECT_EQ(doc.last_current_time, LocalTime(15, 30));
  }
  {
    // Archive version 52374: no magic, the texts in another order, the layout word last.
    PetBytes b;
    // The description (说明) in GBK.
    b.u16(52374)
        .text("")
        .text("")
        .text("")
        .text("")
        .text("\xCB\xB5\xC3\xF7")
        .text("")
        .text("")
        .text("");
    b.u16(512);
    SkippedSections(b, 52374);
    b.signature().u16(9252);
    LeadingValues(b, LocalTime(0, 0));
    b.i32(70).i32(5).i32(300).i32(200).i32(48).i32(0).u8(0).u8(0);
    b.i32(1).i32(0).i32(0);
    const QString path = Path("v52374.pet");
    ASSERT_TRUE(WritePetBytes(path, b.bytes));
    CPertDoc doc;
    doc.max_workid = -7;
    formats::CPetArchive archive(doc);
    ASSERT_TRUE(archive.OpenPetFile(path));
    EXPECT_EQ(archive.pet_retry, 0);
    EXPECT_EQ(doc.project_info->pert_specify, QStringLiteral("说明"));
    EXPECT_DOUBLE_EQ(doc.left_margin, 12.7);
    EXPECT_EQ(doc.start_width, 70);
  }
  {
    // Layout 256: no marker, no widths of the start and end, no sections 11 to 15; the body
    // ends after the two bytes.
    PetBytes b;
    b.u16(52374).text("").text("").text("").text("").text("").text("").text("").text("");
    b.u16(256);
    b.zeros(530 + 168).zeros(17);                       // settings with colours, filter
    b.u16(1).newClass("CPertDot").zeros(61);            // one node
    b.u16(1).newClass("CPertJob").zeros(154 + 35 + 2);  // the project row with its counter
    b.zeros(29).u16(0).zeros(41).u16(0).u16(0);         // script, regions, ruler, groups, list
    b.signature();
    LeadingValues(b, LocalTime(0, 0));
    b.i32(150).i32(150).i32(96).i32(192).u8(0).u8(0).i32(0);
    const QString path = Path("v256.pet");
    ASSERT_TRUE(WritePetBytes(path, b.bytes));
    CPertDoc doc;
    doc.right_margin = 3.0;
    doc.paper_size = 11;
    formats::CPetArchive archive(doc);
    ASSERT_TRUE(archive.OpenPetFile(path));
    EXPECT_EQ(archive.pet_retry, 0);
    EXPECT_DOUBLE_EQ(doc.left_margin, 25.4);
    EXPECT_DOUBLE_EQ(doc.top_margin, 50.8);
    EXPECT_EQ(doc.right_margin, 3.0);
    EXPECT_EQ(doc.paper_size, 11);
    EXPECT_EQ(doc.origin_ratio_x, 150);
    EXPECT_EQ(doc.pert_prop->denominator, 2880);  // a zero divisor takes its default
  }
  EXPECT_TRUE(prompt.texts.isEmpty()) << prompt.texts.join('|').toStdString();
}

TEST_F(PetDocTest, RetryReadsTheIdentityBlockFirstAndReportsASecondFailure) {
  const auto body = [](char last) {
    PetBytes b;
    b.u16(52374).text("").text("").text("").text("").text("").text("").text("").text("");
    b.u16(512);
    SkippedSections(b, 52374);
    b.signature(last).u16(9252);
    LeadingValues(b, LocalTime(0, 0));
    b.i32(70).i32(5).i32(300).i32(200).i32(48).i32(0).u8(0).u8(0).i32(1).i32(0).i32(0);
    return b.bytes;
  };
  {
    ScriptedPrompt prompt;
    const QString path = Path("sig.pet");
    ASSERT_TRUE(WritePetBytes(path, body('\x1B')));
    const int sub = g_subVersion;
    CPertDoc doc;
    formats::CPetArchive archive(doc);
    EXPECT_FALSE(archive.OpenPetFile(path));
    EXPECT_EQ(archive.pet_retry, 1);
    EXPECT_EQ(archive.pet_second_attempt, 1);
    EXPECT_EQ(prompt.texts, QStringList{QString::fromUtf8(kFormatMessage)});
    EXPECT_EQ(g_subVersion, sub);  // the failed read left the process-wide version as it was
    EXPECT_EQ(g_pertVersion, 512);
  }
  {
    // An identity block before the body: the first attempt fails without a word, the second
    // reads it first.
    ScriptedPrompt prompt;
    PetBytes g;
    g.i32(0x12345678).u16(0).u16(0xFFFF);
    for (int i = 0; i < 8; ++i) g.u8(0xFF);
    g.zeros(20);
    const QString path = Path("guid-first.pet");
    ASSERT_TRUE(WritePetBytes(path, g.bytes + body('\x1A')));
    CPertDoc doc;
    formats::CPetArchive archive(doc);
    ASSERT_TRUE(archive.OpenPetFile(path));
    EXPECT_EQ(archive.pet_retry, 1);
    EXPECT_EQ(doc.guid.Data1, 0x12345678u);
    EXPECT_TRUE(prompt.texts.isEmpty()) << prompt.texts.join('|').toStdString();
  }
}

// The document values stand after the body marker and the plan ends with a count of embedded
// items of 0 (this program makes none): a file whose marker, or whose count, says otherwise is
// damaged and refused, rather than opened without its dates. What follows a count of 0 is not
// the plan's and is left unread.
TEST_F(PetDocTest, DamagedMarkerOrEmbeddedItemCountIsRefused) {
  CPertDoc original;
  testsupport::BuildSampleBridge(original);
  const QByteArray good = formats::CPetFormat::Write(original);
  const qsizetype marker = good.indexOf(QByteArray("Orvalis1.0 File\x1A")) + 16;
  ASSERT_GT(marker, 16);
  ASSERT_EQ(good.mid(marker, 2), QByteArray("\x24\x24"));
  const auto changed = [&good](qsizetype at, const QByteArray& bytes) {
    QByteArray b = good;
    b.replace(at, bytes.size(), bytes);
    return b;
  };
  const struct {
    const char* what;
    QByteArray bytes;
    bool opens;
  } cases[] = {
      {"whole", good, true},
      {"marker 9253", changed(marker, QByteArray("\x25\x24")), false},
      {"marker 0", changed(marker, QByteArray(2, '\0')), false},
      {"one embedded item", changed(good.size() - 4, QByteArray("\x01\0\0\0", 4)), false},
      {"embedded item count of -1", changed(good.size() - 4, QByteArray(4, '\xFF')), false},
      {"count cut short", good.first(good.size() - 2), false},
      {"no count", good.first(good.size() - 4), false},
      {"bytes after a count of 0", good + QByteArray("\x01\x02\x03"), true},
  };
  const QString path = Path("ends.pet");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WritePetBytes(path, c.bytes));
    ScriptedPrompt prompt;
    CPertDoc doc;
    EXPECT_EQ(formats::CPetArchive(doc).OpenPetFile(path), c.opens);
    if (c.opens) {
      EXPECT_TRUE(prompt.texts.isEmpty()) << prompt.texts.join('|').toStdString();
      EXPECT_EQ(doc.time_base().gczero_time, original.time_base().gczero_time);
    } else {
      EXPECT_EQ(prompt.texts, QStringList{QString::fromUtf8(kFormatMessage)});
    }
  }
}

TEST_F(PetDocTest, WorksNamingMissingNodesAreRefused) {
  ScriptedPrompt prompt;
  CPertDoc original;
  testsupport::BuildSampleBridge(original);
  original.tasks[3]->pert_postdot = static_cast<int>(original.dots.size()) + 5;
  const QString path = Path("nodes.pet");
  ASSERT_TRUE(WritePetBytes(path, formats::CPetFormat::Write(original)));
  CPertDoc doc;
  EXPECT_FALSE(formats::CPetArchive(doc).OpenPetFile(path));
  EXPECT_EQ(prompt.texts, QStringList{QString::fromUtf8(kFormatMessage)});
}

TEST_F(PetDocTest, AnArchiveReadIntoANewPlanWritesWhatItReads) {
  ScriptedPrompt prompt;
  CPertDoc original;
  testsupport::BuildSampleBridge(original);
  const formats::CPetFormat format;
  // The plan read is made ready (scheduled, laid out) once; what it then writes reads back into
  // a plan that writes the same bytes again.
  QByteArray bytes = formats::CPetFormat::Write(original);
  for (int round = 0; round < 2; ++round) {
    const QString pet = Path(round == 0 ? "round0.pet" : "round1.pet");
    ASSERT_TRUE(WritePetBytes(pet, bytes));
    ASSERT_TRUE(format.SupportsFile(pet));
    const std::unique_ptr<CPertDoc> read = format.Read(pet);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(FactsOf(*read), FactsOf(original));
    const QByteArray again = formats::CPetFormat::Write(*read);
    if (round == 1) EXPECT_EQ(again, bytes);
    bytes = again;
  }
  EXPECT_TRUE(prompt.texts.isEmpty()) << prompt.texts.join('|').toStdString();
}

TEST_F(PetDocTest, ConvertedPlanIsNeverSavedUnderItsLegacyName) {
  ScriptedPrompt prompt;
  CPertDoc original;
  testsupport::BuildSampleBridge(original);
  const QString pet = Path("keep.pet");
  const QByteArray bytes = formats::CPetFormat::Write(original);
  ASSERT_TRUE(WritePetBytes(pet, bytes));
  CPertDoc doc;
  ASSERT_TRUE(formats::ReadPlanFile(doc, pet));
  doc.SetPathName(pet);
  // The native copy could not be written: the next save asks for a name, and the legacy file
  // stays as it was.
  prompt.save_names = {Path("renamed.ndx")};
  ASSERT_TRUE(doc.DoFileSave());
  EXPECT_TRUE(QFile::exists(Path("renamed.ndx")));
  QFile kept(pet);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), bytes);
  EXPECT_NE(doc.GetPathName(), pet);
}

#if defined(__SANITIZE_ADDRESS__)
namespace {
std::atomic<std::size_t> g_largestPetAllocation{0};
void NotePetAllocation(const volatile void*, std::size_t size) {
  std::size_t seen = g_largestPetAllocation.load();
  while (size > seen && !g_largestPetAllocation.compare_exchange_weak(seen, size)) {
  }
}
void IgnorePetFree(const volatile void*) {}
}  // namespace
#endif

namespace {
// The processor time of the whole process so far, in milliseconds.
double ProcessCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}
}  // namespace

TEST_F(PetDocTest, DamagedArchivesOpenOrEndWithTheMessageQuickly) {
  CPertDoc original;
  testsupport::BuildSampleBridge(original);
  const QByteArray good = formats::CPetFormat::Write(original);
#if defined(__SANITIZE_ADDRESS__)
  static const bool hooked =
      __sanitizer_install_malloc_and_free_hooks(&NotePetAllocation, &IgnorePetFree) != 0;
  ASSERT_TRUE(hooked);
#endif
  std::mt19937 random(43);
  const auto at = [&](qsizetype size) {
    return static_cast<qsizetype>(random() % static_cast<std::uint32_t>(size));
  };
  std::vector<QByteArray> files;
  for (int i = 0; i < 100; ++i) files.push_back(good.left(at(good.size())));
  for (int i = 0; i < 100; ++i) {
    QByteArray flipped = good;
    for (int k = 0; k < 3; ++k)
      flipped[at(flipped.size())] ^= static_cast<char>(1 << (random() % 8));
    files.push_back(flipped);
  }
  for (int i = 0; i < 100; ++i) {
    // A count or length swollen: 16 or 32 bits of 0xFF at some place, or a huge escape.
    QByteArray inflated = good;
    const qsizetype p = at(inflated.size() - 8);
    const int width = i % 3 == 0 ? 2 : 4;
    for (int k = 0; k < width; ++k) inflated[p + k] = static_cast<char>(i % 2 ? 0xFF : 0x7F);
    files.push_back(inflated);
  }
  const QString path = Path("hostile.pet");
  int opened = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    ASSERT_TRUE(WritePetBytes(path, files[i]));
    ScriptedPrompt prompt;
#if defined(__SANITIZE_ADDRESS__)
    g_largestPetAllocation = 0;
#endif
    // The processor time the open takes, not the time on the clock: a loaded machine may keep
    // the test waiting, but a damaged count that sends the reader round a loop shows here.
    const double start = ProcessCpuMs();
    CPertDoc doc;
    const bool ok = formats::CPetArchive(doc).OpenPetFile(path);
    opened += ok;
    EXPECT_LT(ProcessCpuMs() - start, 3000) << i;
    if (!ok) {
      EXPECT_EQ(prompt.texts, QStringList{QString::fromUtf8(kFormatMessage)}) << i;
    }
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(g_largestPetAllocation.load(), std::size_t{64} << 20) << i;
#endif
  }
  EXPECT_GT(opened, 0);
  EXPECT_LT(opened, static_cast<int>(files.size()));
}

// A work list of tens of thousands of entries, each six bytes: the class tag and two version
// words that are no class's. The file is refused with the program's message, and at no time
// does the read hold more than a few times the file in memory (not an object per entry).
TEST_F(PetDocTest, WorkEntriesWithoutRecordsAreRefusedInLittleMemory) {
  if (!testsupport::HeapPeak::Available()) GTEST_SKIP() << "the heap in use is not counted";
  constexpr int kEntries = 50000;
  PetBytes b;
  b.u16(52379).u16(5177).u16(512);
  for (int i = 0; i < 17; ++i) b.text("");
  b.u16(1).u16(1);                       // settings, filter
  b.u16(1).newClass("CPertDot").u16(1);  // a node
  b.u16(0xFFFF).i32(kEntries).newClass("CPertJob").u16(1).u16(1);
  for (int i = 1; i < kEntries; ++i) b.u16(0x8003).u16(1).u16(1);  // the work class is index 3
  const QString path = Path("amplifying.pet");
  ASSERT_TRUE(WritePetBytes(path, b.bytes));
  ScriptedPrompt prompt;
  CPertDoc doc;
  bool opened = true;
  const std::size_t held = testsupport::HeapPeak::GrowthDuring(
      [&] { opened = formats::CPetArchive(doc).OpenPetFile(path); });
  EXPECT_FALSE(opened);
  EXPECT_EQ(prompt.texts, QStringList{QString::fromUtf8(kFormatMessage)});
  EXPECT_LT(held, 10 * static_cast<std::size_t>(b.bytes.size()));
  EXPECT_TRUE(doc.tasks.empty());
}
