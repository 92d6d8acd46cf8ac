// The element records of the legacy archive: the work record's fields by layout and archive
// version, the fix-ups after reading (x from the times, the pen clamp, the colour and width
// flags), the narrow font of older files, the calendar with its day records, a record whose
// version word is not its class's, and list entries of damaged files that hold no record and
// so cost no object.
#include "model/io/LegacyRecords.h"

#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <cstring>

#include "model/calendar/DateInfo.h"
#include "model/calendar/PertCalendar.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertJob.h"
#include "model/io/StdDatabase.h"
#include "model/io/TreeItem.h"
#include "model/resources/SourceCount.h"
#include "model/resources/SrcKinds.h"
#include "model/settings/PertProp.h"

using legacy::CFrameworkArchive;

namespace {

// Appends the fields of a record as the file holds them.
struct RecordBytes {
  QByteArray bytes;
  CFrameworkArchive out{&bytes, nullptr};
  RecordBytes& u8(int v) { return out.WriteU8(static_cast<std::uint8_t>(v)), *this; }
  RecordBytes& u16(int v) { return out.WriteU16(static_cast<std::uint16_t>(v)), *this; }
  RecordBytes& i32(int v) { return out.WriteI32(v), *this; }
  RecordBytes& f32(float v) { return out.WriteF32(v), *this; }
  RecordBytes& f64(double v) { return out.WriteF64(v), *this; }
  // An 8-bit framework string.
  RecordBytes& text(const char* s) {
    const QByteArray b(s);
    u8(static_cast<int>(b.size()));
    out.Write(b.constData(), b.size());
    return *this;
  }
  RecordBytes& raw(const QByteArray& b) { return out.Write(b.constData(), b.size()), *this; }
};

struct WorkLayout {
  int layout;
  int sub;
  bool real_done;  // the quantity done is in the record
  bool second;     // the figures of this period and the input kind are in it
};

struct WorkLook {
  int pen_x = 1, pen_y = 1;
  int use_mayfont = 0, use_mycolor = 0, use_mywidth = 0;
  int compute_start = 2880;
  int compute_stop = -1;
  QByteArray font;  // the font record, 92 or 60 bytes
};

QByteArray WideFont(const char16_t* face) {
  RecordBytes f;
  f.i32(-16).i32(0).i32(0).i32(0).i32(400);
  for (int i = 0; i < 8; ++i) f.u8(0);
  for (int i = 0; i < 32; ++i)
    f.u16(i < static_cast<int>(std::char_traits<char16_t>::length(face)) ? face[i] : 0);
  return f.bytes;
}

QByteArray NarrowFont(const QByteArray& face) {
  RecordBytes f;
  f.i32(-12).i32(0).i32(0).i32(0).i32(700);
  for (int i = 0; i < 8; ++i) f.u8(0);
  QByteArray name = face;
  name.resize(32, '\0');
  f.raw(name);
  return f.bytes;
}

QByteArray WorkRecord(const WorkLayout& l, const WorkLook& look) {
  RecordBytes r;
  r.u16(13380).i32(2).i32(4).i32(17).i32(-1).text("A1").i32(1).i32(2).i32(3).i32(0);
  r.u16(30).u8(1).u16(0).i32(5).i32(0).i32(0).text("site").text("name").text("en").text("lead");
  r.i32(2880).i32(0).i32(0).f64(40.0).f64(10.0).f64(30.0);
  if (l.real_done) r.f64(12.5);
  if (l.second) r.f64(1).f64(2).f64(3).i32(6).f64(4).f64(5);
  r.i32(-1).i32(-1).i32(-1).i32(-1).i32(look.compute_start).i32(look.compute_stop);
  r.i32(0).i32(2880).i32(-1).i32(-1).i32(0x00FF00).i32(-1).i32(0).i32(1).i32(999).i32(999);
  r.i32(8).u16(0).i32(0).i32(0).i32(0).i32(0).u16(0).u16(0).u8(1).text("notes").u8(1);
  r.u8(look.use_mayfont).u8(look.use_mycolor).u8(look.use_mywidth);
  r.i32(0).i32(look.pen_x).i32(look.pen_y).i32(0x0000FF);
  r.i32(0).i32(0xFFFFFF).i32(0);
  // Archive versions below 52378 (2443 among them) carry the narrow font.
  const QByteArray font = l.sub < 52378 ? NarrowFont("Arial") : WideFont(u"Arial");
  r.raw(look.font.isEmpty() ? font : look.font);
  r.u16(4864).i32(0x00FFFF).i32(2).i32(0xFF).i32(3);
  return r.bytes;
}

// Reads a work record of the document's plan under the given versions; answers the bytes left.
std::int64_t ReadWork(CPertDoc& doc, const QByteArray& bytes, int layout, int sub, CPertWork& w) {
  legacy::RecordContext context{&doc};
  CFrameworkArchive ar(QByteArrayView(bytes), &legacy::ModelClasses());
  ar.user = &context;
  ar.pert_version = layout;
  ar.sub_version = sub;
  legacy::Serialize(w, ar);
  return ar.BytesLeft();
}

}  // namespace

TEST(LegacyRecords, WorkRecordFieldsFollowTheLayoutAndArchiveVersion) {
  const WorkLayout layouts[] = {
      {258, 52379, false, false}, {258, 2443, false, true}, {257, 2443, false, true},
      {259, 52379, true, true},   {512, 52379, true, true}, {512, 2443, false, true},
  };
  for (const WorkLayout& l : layouts) {
    CPertDoc doc;
    CPertWork w;
    EXPECT_EQ(ReadWork(doc, WorkRecord(l, WorkLook{}), l.layout, l.sub, w), 0)
        << l.layout << "/" << l.sub;
    EXPECT_EQ(w.id, 17);
    EXPECT_EQ(w.name, QStringLiteral("name"));
    EXPECT_EQ(w.notes, QStringLiteral("notes"));
    EXPECT_EQ(w.real_done, l.real_done ? 12.5 : -1.0) << l.layout << "/" << l.sub;
    EXPECT_EQ(w.sel_change, l.second ? 6 : 0) << l.layout << "/" << l.sub;
    EXPECT_EQ(w.bar_type.color, 0x00FFFFu);
    EXPECT_EQ(w.rec_start_time, 17);  // 17 x 2880 / 2880
    EXPECT_EQ(w.rec_stop_time, 0);    // no time
    EXPECT_EQ(w.plan_stop_time, 2880);
  }
}

TEST(LegacyRecords, OldestLayoutWorkDropsItsCounterAndGetsTheDefaultAccounts) {
  RecordBytes r;
  r.i32(2).i32(9).i32(-1).text("A9").i32(1).i32(2).i32(1).i32(0).u16(7).u8(0).u16(0).i32(1);
  r.i32(0).text("").text("old").text("").text("").i32(1440).i32(0).i32(0);
  r.f32(50).f32(0).f32(0);
  for (int i = 0; i < 10; ++i) r.i32(i == 4 ? 1440 : -1);
  r.i32(0xFF).i32(-1).i32(0).i32(0).i32(0).u16(0).i32(0).i32(0).i32(0).i32(0);
  r.u16(0).u16(0).u8(1).text("n");
  // The counter in its oldest form and an empty list, read and dropped.
  r.text("c").text("counter").text("u");
  for (int i = 0; i < 8; ++i) r.f32(1);
  r.u16(0);
  CPertDoc doc;
  legacy::RecordContext context{&doc};
  CFrameworkArchive ar(QByteArrayView(r.bytes), &legacy::ModelClasses());
  ar.user = &context;
  ar.pert_version = 256;
  CPertJob job;
  legacy::Serialize(job, ar);
  EXPECT_EQ(ar.BytesLeft(), 0);
  EXPECT_EQ(job.name, QStringLiteral("old"));
  EXPECT_EQ(job.done_rate, 50.0);
  EXPECT_EQ(job.legacy_word, 7);
  EXPECT_EQ(job.rec_start_time, 8);  // 17 x 1440 / 2880
  ASSERT_TRUE(job.source_count);
  EXPECT_EQ(std::as_const(job.source_count)->submat_array.size(), 8u);
  EXPECT_NE(std::as_const(job.source_count)->name, QStringLiteral("counter"));
}

TEST(LegacyRecords, PenWidthsAndFlagsAreRepairedAfterReading) {
  struct Case {
    int x, y, want_x, want_y;
    int font, colour, width, want_font, want_colour, want_width;
  };
  const Case cases[] = {
      {7, 3, 1, 1, 2, 2, 1, 2, 0, 1},
      {5, 3, 5, 3, 0, 1, 3, 0, 1, 0},
      {-1, 2, 1, 1, 1, 0, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    WorkLook look;
    look.pen_x = c.x;
    look.pen_y = c.y;
    look.use_mayfont = c.font;
    look.use_mycolor = c.colour;
    look.use_mywidth = c.width;
    CPertDoc doc;
    CPertWork w;
    ReadWork(doc, WorkRecord({512, 52379, true, true}, look), 512, 52379, w);
    EXPECT_EQ(w.pen.lopnWidth.x, c.want_x) << c.x;
    EXPECT_EQ(w.pen.lopnWidth.y, c.want_y) << c.x;
    EXPECT_EQ(w.use_mayfont, c.want_font);
    EXPECT_EQ(w.use_mycolor, c.want_colour);
    EXPECT_EQ(w.use_mywidth, c.want_width);
  }
}

TEST(LegacyRecords, ScaleFromADamagedSettingsRecordTakesItsDefault) {
  CPertDoc doc;
  doc.pert_prop->denominator = 0;
  doc.pert_prop->scale_numer = -5;
  CPertWork w;
  WorkLook look;
  look.compute_start = 2880 * 3;
  ReadWork(doc, WorkRecord({512, 52379, true, true}, look), 512, 52379, w);
  EXPECT_EQ(w.rec_start_time, 51);
}

TEST(LegacyRecords, OlderFilesTakeTheNarrowFontWithAChineseFace) {
  // 宋体 in GBK.
  const QByteArray face("\xCB\xCE\xCC\xE5");
  for (int sub : {52377, 52378}) {
    WorkLook look;
    look.font = sub < 52378 ? NarrowFont(face) : WideFont(u"宋体");
    CPertDoc doc;
    CPertWork w;
    EXPECT_EQ(ReadWork(doc, WorkRecord({512, sub, true, true}, look), 512, sub, w), 0) << sub;
    EXPECT_EQ(w.font.FaceName(), QStringLiteral("宋体")) << sub;
    EXPECT_EQ(w.font.lfWeight, sub < 52378 ? 700 : 400);
  }
}

TEST(LegacyRecords, AnotherVersionWordLeavesTheDefaults) {
  CPertDoc doc;
  QByteArray bytes = WorkRecord({512, 52379, true, true}, WorkLook{});
  bytes[0] = 0x45;  // 13381
  CPertWork w;
  EXPECT_EQ(ReadWork(doc, bytes, 512, 52379, w), bytes.size() - 2);
  EXPECT_EQ(w.id, 0);
  EXPECT_TRUE(w.name.isEmpty());
  // A node record of another layout reads nothing at all.
  RecordBytes node;
  node.u16(9364).i32(5);
  legacy::RecordContext context{&doc};
  CFrameworkArchive ar(QByteArrayView(node.bytes), &legacy::ModelClasses());
  ar.user = &context;
  ar.pert_version = 300;
  CPertDot dot;
  legacy::Serialize(dot, ar);
  EXPECT_EQ(ar.BytesLeft(), node.bytes.size());
}

TEST(LegacyRecords, CalendarKeepsItsDayRecordsAndWholeMarkedTexts) {
  CPertCalendar calendar;
  calendar.vaca_array[3] = 0x80000001u;
  calendar.pic_path = QStringLiteral("照片/桥梁");
  calendar.def_names[4] = QString(300, QChar(0x4E2D));
  for (int day : {5, 9}) {
    auto info = std::make_unique<CDateInfo>();
    info->date = CPertDate(2026, 5, day);
    info->vaca_reason = 1;
    info->temperature = 21.5;
    info->note = QStringLiteral("雨");
    info->pick_list = QStringList{QStringLiteral("甲"), QStringLiteral("乙")};
    info->def_num[2] = day;
    calendar.date_infos.push_back(std::move(info));
  }
  QByteArray bytes;
  CFrameworkArchive out(&bytes, nullptr);
  legacy::Serialize(calendar, out);
  CPertCalendar read;
  CFrameworkArchive in(QByteArrayView(bytes), nullptr);
  legacy::Serialize(read, in);
  EXPECT_EQ(in.BytesLeft(), 0);
  EXPECT_EQ(read.vaca_array[3], 0x80000001u);
  EXPECT_EQ(read.pic_path, calendar.pic_path);
  EXPECT_EQ(read.def_names[4], calendar.def_names[4]);
  ASSERT_EQ(read.date_infos.size(), 2u);
  EXPECT_EQ(read.date_infos[1]->date, CPertDate(2026, 5, 9));
  EXPECT_EQ(read.date_infos[1]->pick_list, calendar.date_infos[1]->pick_list);
  EXPECT_EQ(read.date_infos[1]->def_num[2], 9.0);
  EXPECT_EQ(read.date_infos[0]->note, QStringLiteral("雨"));
}

namespace {

// An element that counts how many of its kind live at once, to see what a read holds at its
// fullest without measuring memory.
template <class T>
struct Counted : T {
  static inline int live = 0;
  static inline int most = 0;
  Counted() { most = std::max(most, ++live); }
  ~Counted() override { --live; }
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;
  static void Reset() { live = most = 0; }
};

template <class T, class Record>
legacy::SerialClass CountedClass(const char* name) {
  return {name, &typeid(Counted<T>), [] { return std::unique_ptr<CObject>(new Counted<T>); },
          [](CObject& o, CFrameworkArchive& ar) { legacy::Serialize(static_cast<Record&>(o), ar); },
          sizeof(Counted<T>)};
}

// The model's classes that the lists below hold, each counted.
const legacy::SerialClassTable& CountedClasses() {
  static const legacy::SerialClassTable table = [] {
    legacy::SerialClassTable t;
    t.Add(CountedClass<CPertDot, CPertDot>("CPertDot"));
    t.Add(CountedClass<CPertJob, CPertJob>("CPertJob"));
    t.Add(CountedClass<CSrcWorker, CPertSource>("CSrcWorker"));
    t.Add(CountedClass<CTreeItem, CTreeItem>("CTreeItem"));
    return t;
  }();
  return table;
}

void ResetCounts() {
  Counted<CPertDot>::Reset();
  Counted<CPertJob>::Reset();
  Counted<CSrcWorker>::Reset();
  Counted<CTreeItem>::Reset();
}

// A list of `n` entries of one class: the class named by the first, referred to (index 1) by
// the others; each entry's record is `entry`.
void ListOf(RecordBytes& b, int n, const char* name, const QByteArray& entry) {
  b.u16(0xFFFF).out.WriteU32(static_cast<std::uint32_t>(n));
  b.u16(0xFFFF).u16(0).u16(static_cast<int>(std::strlen(name))).raw(QByteArray(name));
  b.raw(entry);
  for (int i = 1; i < n; ++i) b.u16(0x8001).raw(entry);
}

// Reads a list of T and answers how many entries it kept.
template <class T>
std::size_t KeptOf(CFrameworkArchive& ar) {
  OwnerList<T> list;
  ar.ReadArray(list);
  return list.size();
}

}  // namespace

// A damaged file can hold list entries of two to six bytes: a class tag and version words that
// are not the class's. Each such entry reads as before (the bytes after it are the same) but is
// dropped at once, so the read holds no more than one of them at a time; whole records around
// them are kept.
TEST(LegacyRecords, ListEntriesWithoutTheirRecordCostNoObject) {
  constexpr int kEntries = 20000;
  const QByteArray skippedWord = QByteArray::fromHex("0100");
  const struct {
    const char* name;
    QByteArray entry;
    std::size_t (*read)(CFrameworkArchive&);
    const int& most;
  } cases[] = {
      {"CPertDot", skippedWord, &KeptOf<CPertDot>, Counted<CPertDot>::most},
      // The work's word and the job's: six bytes with the tag.
      {"CPertJob", skippedWord + skippedWord, &KeptOf<CPertJob>, Counted<CPertJob>::most},
      {"CSrcWorker", skippedWord, &KeptOf<CPertSource>, Counted<CSrcWorker>::most},
      {"CTreeItem", skippedWord, &KeptOf<CTreeItem>, Counted<CTreeItem>::most},
  };
  CPertDoc doc;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetCounts();
    RecordBytes b;
    ListOf(b, kEntries, c.name, c.entry);
    b.u16(0x7777);  // what follows the list
    legacy::RecordContext context{&doc};
    CFrameworkArchive ar(QByteArrayView(b.bytes), &CountedClasses());
    ar.user = &context;
    EXPECT_EQ(c.read(ar), 0u);
    EXPECT_LE(c.most, 1);
    EXPECT_EQ(ar.ReadU16(), 0x7777);
  }
  // Nodes whose records are whole stay, in file order, between entries that hold none.
  ResetCounts();
  RecordBytes b;
  b.u16(5).u16(0xFFFF).u16(0).u16(8).raw("CPertDot").u16(1);
  for (int early : {10, 20}) {
    b.u16(0x8001).u16(9364).i32(early).i32(0).i32(0).i32(0).u8(0);
    for (int i = 0; i < 11; ++i) b.i32(0);
    b.u16(0x8001).u16(1);
  }
  legacy::RecordContext context{&doc};
  CFrameworkArchive ar(QByteArrayView(b.bytes), &CountedClasses());
  ar.user = &context;
  OwnerList<CPertDot> dots;
  ar.ReadArray(dots);
  EXPECT_EQ(ar.BytesLeft(), 0);
  ASSERT_EQ(dots.size(), 2u);
  EXPECT_EQ(dots[0]->early_time, 10);
  EXPECT_EQ(dots[1]->early_time, 20);
}

// The calendar's day records and their pick lists take a count of records each at least two
// bytes long; a day record or pick text that is only its (wrong) version word or marker is not
// kept.
TEST(LegacyRecords, DayRecordsAndPickTextsWithoutTheirWordAreNotKept) {
  RecordBytes day;
  day.u16(21608).u16(4900).i32(2026).i32(5).i32(9).i32(1);
  day.i32(0).f64(0).i32(0).f64(0).i32(0).f64(0);
  day.u16(0x5821).i32(2).u16(u'雨');
  day.i32(5001);  // pick texts: all but the last are a wrong marker
  for (int i = 0; i < 5000; ++i) day.u16(0x1234);
  day.u16(0x5821).i32(2).u16(u'甲');
  for (int k = 0; k < 5; ++k) day.i32(0).f64(k);
  RecordBytes cal;
  cal.u16(20625).raw(QByteArray(5600, '\0'));
  for (int i = 0; i < 11; ++i) cal.u16(0x5821).i32(0);
  cal.i32(20001);
  for (int i = 0; i < 20000; ++i) cal.u16(21607);  // day records under another word
  cal.raw(day.bytes);
  CPertCalendar read;
  CFrameworkArchive in(QByteArrayView(cal.bytes), nullptr);
  legacy::Serialize(read, in);
  EXPECT_EQ(in.BytesLeft(), 0);
  ASSERT_EQ(read.date_infos.size(), 1u);
  EXPECT_EQ(read.date_infos[0]->date, CPertDate(2026, 5, 9));
  EXPECT_EQ(read.date_infos[0]->note, QStringLiteral("雨"));
  EXPECT_EQ(read.date_infos[0]->pick_list, QStringList{QStringLiteral("甲")});
  EXPECT_EQ(read.date_infos[0]->def_num[4], 4.0);
}
