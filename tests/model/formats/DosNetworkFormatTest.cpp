// Network files of the DOS-era program, written by a small byte builder: recognised by their
// magic, converted exactly, and refused with the message when damaged.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/WinTypes.h"
#include "common/TestSupport.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertJob.h"
#include "model/formats/DosNetworkFormat.h"
#include "model/formats/FormatTable.h"
#include "model/io/InterchangeFiles.h"
#include "model/io/SettingsFile.h"
#include "model/io/StdDatabase.h"
#include "model/resources/PertChart.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProjectInfo.h"
#include "model/settings/PertProp.h"

using testsupport::ScriptedPrompt;

namespace {

// One work of the file: its nodes, duration in days, per cent complete, six days (plan start
// and finish, actual start and finish, requested start and finish; -1 for none), row value and
// names in Chinese 8-bit text.
struct DosWork {
  // The defaults give a one-day work from node 1 to node 2, not started, with no dates, on row
  // value 10. Build writes each of these fields as a little-endian 16-bit word in its own table.
  int from = 1, to = 2, days = 1, percent = 0;
  std::array<int, 6> dates{-1, -1, -1, -1, -1, -1};
  int row = 10;
  QByteArray name, foreign;
};

// A DOS-era network file, byte for byte.
struct DosFileBuilder {
  // Words 0 and 1 carry the magic. Words 4 to 8 hold the status date and words 9 to 13 the project
  // end, each as year, month, day, hour, minute.
  std::array<std::int16_t, 30> header{};
  QByteArray title = QByteArray::fromHex("caa9b9a4cdf8c2e7cdbc");  // 施工网络图
  // 3640 is exactly where the fixed part ends: 60 header bytes, two 40-byte titles, 500 four-byte
  // words and 1500 zero bytes. By default, therefore, no padding goes before the record.
  std::int32_t record_offset = 3640;
  // Build overwrites word 1 with the work count and word 2 with the node count; words 5 to 7 and 9
  // to 10 hold the project start.
  std::array<std::int16_t, 50> record{};
  // The scale tests expect the denominator 26 000 000 / scale on import, which is 2600 for this
  // default.
  std::int32_t scale = 10000;
  int nodes = 3;
  std::vector<DosWork> works;
  bool pad_to_record = true;  // zero bytes up to the record's offset

  DosFileBuilder() {
    header[0] = static_cast<std::int16_t>(0xCFBE);
    header[1] = 400;
    SetDate(4, 2024, 3, 6, 9, 30);    // status date
    SetDate(9, 2024, 5, 1, 0, 0);     // project end
    SetRecordDate(2024, 3, 4, 8, 0);  // project start
    record[3] = 10;
  }
  void SetDate(int at, int y, int m, int d, int h, int mi) {
    for (int v : {y, m, d, h, mi}) header[static_cast<size_t>(at++)] = static_cast<std::int16_t>(v);
  }
  void SetRecordDate(int y, int m, int d, int h, int mi) {
    record[5] = static_cast<std::int16_t>(y);
    record[6] = static_cast<std::int16_t>(m);
    record[7] = static_cast<std::int16_t>(d);
    record[9] = static_cast<std::int16_t>(h);
    record[10] = static_cast<std::int16_t>(mi);
  }

  static void Put16(QByteArray& b, int v) {
    b.append(static_cast<char>(v & 0xFF));
    b.append(static_cast<char>((v >> 8) & 0xFF));
  }
  static void Put32(QByteArray& b, std::int32_t v) {
    for (int k = 0; k < 4; ++k)
      b.append(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * k)) & 0xFF));
  }
  static void PutText(QByteArray& b, const QByteArray& text, int size) {
    b.append(text.left(size));
    b.append(QByteArray(size - std::min<int>(size, static_cast<int>(text.size())), '\0'));
  }

  // After the 100-byte record come the scale, four zero words and 41 zero bytes, making 161 bytes.
  // Each entry, the empty entry 0 and then one per work, then takes 128 bytes: 18 two-byte tables,
  // 10 zero bytes and two 41-byte names. The two-work chain file is therefore 3640 + 161 + 3 × 128
  // = 4185 bytes long.
  QByteArray Build() const {
    QByteArray b;
    for (std::int16_t h : header) Put16(b, h);
    PutText(b, title, 40);
    PutText(b, "second", 40);
    Put32(b, record_offset);
    for (int i = 1; i < 500; ++i) Put32(b, 0);
    b.append(QByteArray(1000 + 500, '\0'));
    // Padding is added only when the offset lies past the fixed part. A smaller or negative offset
    // adds nothing, and with padding off a far offset points past the file's end.
    if (pad_to_record && record_offset > b.size())
      b.append(QByteArray(record_offset - b.size(), '\0'));
    std::array<std::int16_t, 50> r = record;
    r[1] = static_cast<std::int16_t>(works.size());
    r[2] = static_cast<std::int16_t>(nodes);
    for (std::int16_t v : r) Put16(b, v);
    Put32(b, scale);
    for (int i = 1; i < 5; ++i) Put32(b, 0);
    b.append(QByteArray(41, '\0'));
    const auto table = [&](auto&& of) {
      Put16(b, 0);
      for (const DosWork& w : works) Put16(b, of(w));
    };
    table([](const DosWork& w) { return w.from; });
    table([](const DosWork& w) { return w.to; });
    table([](const DosWork&) { return 0; });
    table([](const DosWork& w) { return w.days; });
    table([](const DosWork& w) { return w.percent; });
    for (int t = 0; t < 3; ++t) table([](const DosWork&) { return 0; });
    for (size_t d = 0; d < 6; ++d) table([d](const DosWork& w) { return w.dates[d]; });
    table([](const DosWork&) { return 0; });
    table([](const DosWork& w) { return w.row; });
    for (int t = 0; t < 2; ++t) table([](const DosWork&) { return 0; });
    const qsizetype entries = static_cast<qsizetype>(works.size()) + 1;
    b.append(QByteArray(entries * (2 + 8), '\0'));
    PutText(b, {}, 41);
    // PutText cuts a name at 41 bytes and zero-fills a shorter one, so a 41-byte name has no zero
    // byte inside its field.
    for (const DosWork& w : works) PutText(b, w.name, 41);
    PutText(b, {}, 41);
    for (const DosWork& w : works) PutText(b, w.foreign, 41);
    return b;
  }
};

// Two works in a chain: 5 days at 40 % on row value 10, then 3 days finished on row value 7.
DosFileBuilder ChainFile() {
  DosFileBuilder f;
  DosWork a;
  a.days = 5;
  a.percent = 40;
  a.dates = {0, 5, -1, -1, 0, -1};
  a.name = QByteArray::fromHex("cdc1b7bdbfaacdda");  // 土方开挖
  a.foreign = "Excavation";
  DosWork b;
  b.from = 2;
  b.to = 3;
  b.days = 3;
  b.percent = 100;
  b.row = 7;
  b.name = QByteArray(41, 'x');  // no zero byte inside its field
  f.works = {a, b};
  return f;
}

// A document as the open road makes it: the project row and the placeholder node.
using DosDoc = CPertDoc;

// Seconds since the epoch of a local date and time, the form in which these tests compare the
// document's times.
std::int64_t Local(int y, int m, int d, int h, int mi, int s) {
  return QDateTime(QDate(y, m, d), QTime(h, mi, s)).toSecsSinceEpoch();
}

class DosNetworkImportTest : public ::testing::Test {
 protected:
  // Every test writes to the same name, net.pet, which the expected messages quote.
  QString Write(const QByteArray& bytes) {
    const QString path = dir_.filePath("net.pet");
    EXPECT_TRUE(testsupport::WriteFileBytes(path, bytes));
    return path;
  }
  QTemporaryDir dir_;
};

QString CannotConvert() {
  return QString::fromUtf8(kDosCannotConvertText).arg(QStringLiteral("net.pet"));
}

TEST_F(DosNetworkImportTest, MagicIsTheFirstFourBytes) {
  ScriptedPrompt prompt;
  prompt.main_window_visible = false;
  DosFileBuilder f = ChainFile();
  {
    DosDoc doc;
    EXPECT_EQ(ImportDosNetworkFile(doc, Write(f.Build())), DosImport::kImported);
    EXPECT_EQ(doc.tasks.size(), 3u);
  }
  // Byte 2 is the low byte of header word 1 (400 is 0x0190), so the magic no longer matches. The
  // file is not taken as a DOS one, the document keeps only its placeholder, and no message
  // appears.
  QByteArray other = f.Build();
  other[2] = static_cast<char>(0x91);
  DosDoc doc;
  EXPECT_EQ(ImportDosNetworkFile(doc, Write(other)), DosImport::kNotDosFile);
  EXPECT_EQ(doc.tasks.size(), 1u);
  EXPECT_TRUE(prompt.texts.isEmpty());
}

TEST_F(DosNetworkImportTest, AskedWhenTheWindowIsShownAndDeclinedGoesToTheArchiveRoad) {
  ScriptedPrompt prompt;
  // The main window is shown, so both imports ask. IDNO declines the first, and IDYES accepts the
  // second.
  prompt.answers = {win::IDNO, win::IDYES};
  const QString path = Write(ChainFile().Build());
  DosDoc declined;
  EXPECT_EQ(ImportDosNetworkFile(declined, path), DosImport::kNotDosFile);
  EXPECT_EQ(declined.tasks.size(), 1u);
  DosDoc accepted;
  EXPECT_EQ(ImportDosNetworkFile(accepted, path), DosImport::kImported);
  ASSERT_EQ(prompt.texts.size(), 2);
  EXPECT_EQ(prompt.texts[0], QString::fromUtf8(kDosConvertQuestionText).arg("net.pet"));
}

// A DOS-era file opened by its ".pet" name takes the road of every plan read from a file: the
// data folders of the settings file first, then the schedule and layout, the quota databases
// and the drawing list of those folders; and nobody changed the plan by opening it.
TEST_F(DosNetworkImportTest, OpenedByItsNameTakesTheStoredFoldersAndTheirFiles) {
  // The settings file is removed before and after, so neither an earlier run nor this test leaves
  // stored folders behind.
  struct StoredFolders {
    StoredFolders() { QFile::remove(settingsfile::Path()); }
    ~StoredFolders() { QFile::remove(settingsfile::Path()); }
  } stored;
  ScriptedPrompt prompt;
  prompt.main_window_visible = false;
  const QString data = dir_.filePath(QStringLiteral("数据")) + QLatin1Char('/');
  ASSERT_TRUE(QDir().mkpath(data));
  CPertProp folders;
  for (QString& folder : folders.dict_dirs) folder = data;
  ASSERT_EQ(settingsfile::Save(settingsfile::Path(), folders), settingsfile::SaveResult::kSaved);
  {
    CStdDatabase quota;
    quota.SetQuotaLayout();
    quota.AddQuotaRoots();
    ASSERT_TRUE(quota.Save(data + QStringLiteral("SrcDict.dat")));
  }
  // A drawings list with one entry, whose code the document's only chart is expected to carry.
  QByteArray drawings = interchange::Magic(interchange::kDrawingsIn);
  DosFileBuilder::Put32(drawings, 1);
  drawings += interchange::Field(QStringLiteral("结施-1"), 20);
  DosFileBuilder::Put32(drawings, 3);
  drawings += interchange::Field(QStringLiteral("基础平面图"), 40);
  drawings += interchange::Field(QStringLiteral("2024-05-06"), 10);
  drawings += interchange::Field(QStringLiteral("2024-05-07"), 10);
  ASSERT_TRUE(
      testsupport::WriteFileBytes(data + QString::fromLatin1(interchange::kDrawingsIn), drawings));

  CPertDoc doc;
  // The file is opened through ReadPlanFile rather than the importer directly. The chain's 5 and 3
  // days give a total of 8 × 1440.
  ASSERT_TRUE(formats::ReadPlanFile(doc, Write(ChainFile().Build())));
  EXPECT_EQ(doc.pert_prop->dict_dirs, folders.dict_dirs);
  EXPECT_EQ(doc.resource_db->tree_items.size(), 4u);
  ASSERT_EQ(doc.charts.size(), 1u);
  EXPECT_EQ(doc.charts[0]->code, QStringLiteral("结施-1"));
  EXPECT_EQ(doc.total_time, 8 * 1440);  // five days, then three
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(prompt.texts.isEmpty()) << prompt.texts.join('|').toStdString();
}

TEST_F(DosNetworkImportTest, DatesTitlesScaleAndWorksConvertExactly) {
  ScriptedPrompt prompt;
  prompt.main_window_visible = false;
  DosFileBuilder f = ChainFile();
  // The status date is set to month 13, day 40 of 1960. The test expects it to come out as 10:20
  // on 31 December 1971, the start year's last day.
  f.SetDate(4, 1960, 13, 40, 10, 20);
  f.SetRecordDate(1971, 1, 1, 0, 0);
  f.SetDate(9, 1990, 5, 1, 0, 0);
  DosDoc doc;
  ASSERT_EQ(ImportDosNetworkFile(doc, Write(f.Build())), DosImport::kImported);
  EXPECT_EQ(doc.current_time, Local(1971, 12, 31, 10, 20, 0));
  EXPECT_EQ(doc.gcstop_time, Local(1990, 5, 1, 0, 0, 1));
  EXPECT_EQ(doc.time_base().gczero_time, Local(1971, 1, 1, 0, 0, 0));
  EXPECT_EQ(doc.last_current_time, Local(1980, 1, 1, 0, 0, 0));
  EXPECT_EQ(doc.project_info->logic_cname, QString::fromUtf8("施工网络图"));
  EXPECT_EQ(doc.project_info->gantt_cname, QString::fromUtf8("施工网络图"));
  // 26 000 000 / 10000 = 2600.
  EXPECT_EQ(doc.pert_prop->denominator, 2600);

  ASSERT_EQ(doc.tasks.size(), 3u);
  const CPertJob* a = nullptr;
  const CPertJob* b = nullptr;
  // Works are told apart by id, so the test does not depend on their order in the list.
  for (size_t i = 1; i < 3; ++i) (doc.tasks[i]->id == 1 ? a : b) = doc.tasks[i];
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->name, QString::fromUtf8("土方开挖"));
  EXPECT_EQ(a->forign_name, QStringLiteral("Excavation"));
  // Five days of 1440 give 7200. Work a, at 40 %, is expected to have 7200 left, and b, finished,
  // to have 0.
  EXPECT_EQ(a->duration, 7200);
  EXPECT_EQ(a->leave_time, 7200);
  EXPECT_EQ(b->duration, 4320);
  EXPECT_EQ(b->leave_time, 0);
  EXPECT_EQ(b->name, QString(41, u'x'));  // cut at its field's end
  // Row values 10 and 7 become rows 1 and 4.
  EXPECT_EQ(a->pert_row, 1);
  EXPECT_EQ(b->pert_row, 4);
  // The date values 0 and 5 become 0 and 5 × 1440, and -1 stays -1 for none.
  EXPECT_EQ(a->plan_start_time, 0);
  EXPECT_EQ(a->plan_stop_time, 5 * 1440);
  EXPECT_EQ(a->ask_start_time, 0);
  EXPECT_EQ(a->real_start_time, -1);
  EXPECT_EQ(b->plan_start_time, -1);
  // The file's three nodes plus the placeholder node.
  EXPECT_EQ(doc.dots.size(), 4u);
}

TEST_F(DosNetworkImportTest, ScaleOfTheFullScaleIsTheLargestThatConverts) {
  ScriptedPrompt prompt;
  prompt.main_window_visible = false;
  DosFileBuilder f = ChainFile();
  // 26 000 000 / 26 000 000 gives 1; one more, among the damaged cases, is refused.
  f.scale = 26'000'000;
  DosDoc doc;
  ASSERT_EQ(ImportDosNetworkFile(doc, Write(f.Build())), DosImport::kImported);
  EXPECT_EQ(doc.pert_prop->denominator, 1);
}

TEST_F(DosNetworkImportTest, EndBeforeStartAndStatusBeforeStartAreMoved) {
  ScriptedPrompt prompt;
  prompt.main_window_visible = false;
  DosFileBuilder f = ChainFile();
  f.SetRecordDate(2024, 3, 4, 8, 0);
  f.SetDate(9, 2024, 3, 1, 0, 0);
  f.SetDate(4, 2024, 3, 2, 0, 0);
  DosDoc doc;
  ASSERT_EQ(ImportDosNetworkFile(doc, Write(f.Build())), DosImport::kImported);
  // The end of 1 March, before the 4 March start, is set to the start. The status date of 2 March,
  // also before the start, becomes 1 January 1980.
  EXPECT_EQ(doc.gcstop_time, doc.time_base().gczero_time);
  EXPECT_EQ(doc.current_time, Local(1980, 1, 1, 0, 0, 0));
}

TEST_F(DosNetworkImportTest, ZeroDurationIsAVirtualWorkWithoutName) {
  ScriptedPrompt prompt;
  prompt.main_window_visible = false;
  DosFileBuilder f = ChainFile();
  // Work b, id 2, gets 0 days.
  f.works[1].days = 0;
  DosDoc doc;
  ASSERT_EQ(ImportDosNetworkFile(doc, Write(f.Build())), DosImport::kImported);
  const CPertJob* b = doc.tasks[1]->id == 2 ? doc.tasks[1] : doc.tasks[2];
  EXPECT_EQ(KindOf(b->job_type), WorkKind::kVirtual);
  EXPECT_EQ(b->duration, 0);
  // Its name stays the default of a new work instead of the file's 41 x bytes.
  EXPECT_EQ(b->name, CPertJob().name);
}

TEST_F(DosNetworkImportTest, DamagedFilesAreRefusedWithTheMessage) {
  struct Case {
    const char* name;
    std::function<void(DosFileBuilder&)> change;
    qsizetype cut = -1;  // bytes kept, -1 all
  };
  // The names cut keeps 3640 + 161 + 3 × 128 - 10 = 4175 bytes, ten short of the 4185-byte file,
  // so the file ends inside the last foreign name.
  const Case cases[] = {
      {"scale 0", [](DosFileBuilder& f) { f.scale = 0; }},
      {"negative scale", [](DosFileBuilder& f) { f.scale = -10000; }},
      {"scale past the full scale", [](DosFileBuilder& f) { f.scale = 26'000'001; }},
      {"truncated in the fixed part", [](DosFileBuilder&) {}, 100},
      {"truncated in the names", [](DosFileBuilder&) {}, 3640 + 161 + 3 * 128 - 10},
      {"record offset past the end",
       [](DosFileBuilder& f) {
         f.record_offset = 1 << 20;
         // With padding off, the file ends soon after its fixed part, far below this offset.
         f.pad_to_record = false;
       }},
      {"negative record offset", [](DosFileBuilder& f) { f.record_offset = -5; }},
      {"negative node count", [](DosFileBuilder& f) { f.nodes = -1; }},
      {"node count beyond the works", [](DosFileBuilder& f) { f.nodes = 30000; }},
      {"node number beyond the count", [](DosFileBuilder& f) { f.works[1].to = 4; }},
      {"node number 0", [](DosFileBuilder& f) { f.works[0].from = 0; }},
      {"works in a cycle", [](DosFileBuilder& f) { f.works[1].to = 1; }},
  };
  // Every case must be refused, leave only the placeholder task, and show the cannot-convert
  // message exactly once.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPrompt prompt;
    prompt.main_window_visible = false;
    DosFileBuilder f = ChainFile();
    c.change(f);
    QByteArray bytes = f.Build();
    if (c.cut >= 0) bytes.truncate(c.cut);
    DosDoc doc;
    EXPECT_EQ(ImportDosNetworkFile(doc, Write(bytes)), DosImport::kRefused);
    EXPECT_EQ(doc.tasks.size(), 1u);
    EXPECT_EQ(prompt.texts, QStringList{CannotConvert()});
  }
  // A negative work count.
  {
    ScriptedPrompt prompt;
    prompt.main_window_visible = false;
    QByteArray bytes = ChainFile().Build();
    // Bytes 2 and 3 after the record offset hold record word 1, the work count. As a little-endian
    // word, FE FF is -2.
    bytes[3640 + 2] = static_cast<char>(0xFE);
    bytes[3640 + 3] = static_cast<char>(0xFF);
    DosDoc doc;
    EXPECT_EQ(ImportDosNetworkFile(doc, Write(bytes)), DosImport::kRefused);
  }
  // A file that cannot be opened.
  ScriptedPrompt prompt;
  // Without main_window_visible set to false, a file that cannot be opened still shows exactly one
  // message.
  DosDoc doc;
  EXPECT_EQ(ImportDosNetworkFile(doc, dir_.filePath("net.pet/missing")), DosImport::kRefused);
  EXPECT_EQ(prompt.texts.size(), 1);
}

TEST_F(DosNetworkImportTest, FuzzedFilesConvertOrAreRefused) {
  ScriptedPrompt prompt;
  prompt.main_window_visible = false;
  const QByteArray good = ChainFile().Build();
  const QString path = dir_.filePath("net.pet");
  const auto attempt = [&](const QByteArray& bytes) {
    testsupport::WriteFileBytes(path, bytes);
    DosDoc doc;
    const DosImport result = ImportDosNetworkFile(doc, path);
    // Any result other than imported must leave the document as it was, with its placeholder task
    // only.
    if (result != DosImport::kImported) {
      EXPECT_EQ(doc.tasks.size(), 1u);
    }
  };
  // Every prefix of the file at 37-byte steps, from empty to all but the tail.
  for (qsizetype cut = 0; cut < good.size(); cut += 37) attempt(good.left(cut));
  std::uint32_t seed = 77;
  for (int round = 0; round < 150; ++round) {
    QByteArray bytes = good;
    for (int k = 0; k < 4; ++k) {
      // A fixed-seed linear congruential step, so each run flips the same bits.
      seed = seed * 1103515245u + 12345u;
      // Mostly in the record and the tables, where the counts and node numbers lie.
      const qsizetype at = 3640 + static_cast<qsizetype>((seed >> 8) % (good.size() - 3640));
      // At each of four offsets, one bit, picked by three bits of the seed, is flipped.
      bytes[at] = static_cast<char>(bytes[at] ^ (1 << ((seed >> 4) & 7)));
    }
    attempt(bytes);
  }
  // Inflated: a much longer file of zero bytes after the plan still converts.
  EXPECT_NO_FATAL_FAILURE(attempt(good + QByteArray(1 << 20, '\0')));
}

}  // namespace
