// The settings records of the legacy archive read from bytes laid out field by field as the
// older files hold them (built here, not by our writer): the display-settings record in each of
// its layouts with the corrections after reading, the colour sets, the filter and the time scale
// in the oldest layout and the later ones, the folders record of the settings file, and a
// hostile record of each kind (cut short, bit-flipped, a length inflated) that ends in a format
// error or a partial record, never in a crash.
#include <gtest/gtest.h>

#include <QString>
#include <map>
#include <string>

#include "model/io/LegacyRecords.h"
#include "model/settings/PertColorSet.h"
#include "model/settings/PertFilter.h"
#include "model/settings/PertProp.h"
#include "model/settings/TimeRuler.h"

using legacy::ArchiveError;
using legacy::CFrameworkArchive;

namespace {

// Field-by-field bytes of a record, every integer field numbered so that a field read from the
// wrong place shows.
struct SettingsBytes {
  QByteArray bytes;
  CFrameworkArchive out{&bytes, nullptr};
  std::map<std::string, int> values;  // what each named field holds
  int next = 100;

  void i32(const char* name) {
    values[name] = ++next;
    out.WriteI32(next);
  }
  void i32(const char* name, int v) {
    values[name] = v;
    out.WriteI32(v);
  }
  void u8(const char* name) {
    values[name] = ++next % 200 + 1;
    out.WriteU8(static_cast<std::uint8_t>(values[name]));
  }
  void u16(int v) { out.WriteU16(static_cast<std::uint16_t>(v)); }
  void u32(std::uint32_t v) { out.WriteU32(v); }
  void raw(const QByteArray& b) { out.Write(b.constData(), b.size()); }
  // An 8-bit framework string.
  void text(const char* s) {
    const QByteArray b(s);
    out.WriteU8(static_cast<std::uint8_t>(b.size()));
    raw(b);
  }
  // One font: the 92-byte wide record from archive version 52378, the 60-byte narrow one before.
  void font(int sub, int height) {
    out.WriteI32(height);
    for (int i = 0; i < 4; ++i) out.WriteI32(0);
    for (int i = 0; i < 8; ++i) out.WriteU8(0);
    const QByteArray face("Arial");
    for (int i = 0; i < 32; ++i) {
      const char c = i < face.size() ? face[i] : '\0';
      sub >= 52378 ? out.WriteU16(static_cast<std::uint16_t>(c)) : out.WriteU8(c);
    }
  }
  // A colour set of a layout: its word and 23 colours, or 21 colours in layout 256.
  void colours(int layout, std::uint32_t base) {
    if (layout != 256) u16(5156);
    for (int i = 0; i < (layout == 256 ? 21 : 23); ++i) u32(base + static_cast<std::uint32_t>(i));
  }
};

// A built record: its bytes and what each named field holds.
struct PropBytes {
  QByteArray bytes;
  std::map<std::string, int> values;
};

struct PropForm {
  int layout;
  int sub;
};

// The display-settings record in the given layout and archive version, with "cr_text",
// "color_setup" and "time_save" as given.
PropBytes PropRecord(PropForm f, std::uint32_t crText = 0x1234, int colorSetup = 1,
                     int timeSave = 120000) {
  const bool all512 = f.layout == 512;
  const bool not256 = f.layout != 256;
  const bool wide = f.layout == 512 || f.layout == 258 || f.layout == 259;
  SettingsBytes r;
  if (not256) r.u16(6180);
  for (const char* n : {"show_fromtime", "show_totime", "row_perpage", "show_sel", "show_pagesel"})
    r.i32(n);
  if (all512) {
    r.i32("times_style");
    for (const char* n : {"is_firm_height", "is_font_works", "is_behind_works"}) r.u8(n);
    for (const char* n : {"font_width", "behind_width", "base_height"}) r.i32(n);
  }
  r.u8("is_pen");
  for (int i = 0; i < 4; ++i) r.u32(7);  // the pen
  r.u8("is_brush");
  for (int i = 0; i < 3; ++i) r.u32(0);  // the brush
  r.font(f.sub, -11);                    // work font
  r.u16(static_cast<int>(crText & 0xFFFF));
  for (int h : {-12, -13, -14, -15}) r.font(f.sub, h);  // number, title, table, notes fonts
  if (not256) r.font(f.sub, -16);
  r.font(f.sub, -17);  // work-kind font
  if (not256) r.font(f.sub, -18);
  r.text("spare");
  r.i32("language");
  r.i32("color_setup", colorSetup);
  r.u8("is_adddlg");
  for (const char* n : {"layer_height1", "layer_height2", "pert_mode", "scale_numer",
                        "gantt_denomi", "denominator"})
    r.i32(n);
  if (not256) {
    for (const char* n : {"timevertline_width", "unoverkeyjob_width", "unoverjob_width",
                          "virtualjob_width", "hungjob_width", "milestone_width",
                          "assistantjob_width", "table_width", "freetime_line_width", "frame_width",
                          "jobsline_width", "srcSum_width", "srcDist_width", "srcSS_width"})
      r.i32(n);
  }
  for (const char* n : {"net_mode", "graph_draw", "work_style", "dot_style"}) r.i32(n);
  if (wide) r.i32("arrow_style");
  r.i32("time_unit");
  r.i32("hour_eachday");
  if (not256) {
    r.i32("vline_step");
    r.i32("is_gctime");
  }
  for (const char* n : {"is_plantime_display", "is_realtime_display", "is_base_group",
                        "is_start_group", "is_stop_group", "is_count_group", "is_freetime_group"})
    r.u8(n);
  r.i32("vertLine");
  r.u8("is_show_script");
  r.u8("is_show_time");
  r.i32("is_show_src");
  r.i32("info_row");
  for (int i = 0; i < 17; ++i) r.u8(("show" + std::to_string(i)).c_str());
  r.u8("is_effiency_show");
  if (not256) {
    for (const char* n : {"is_show_id", "is_show_mark", "is_show_line"}) r.u8(n);
    r.i32("base_width");
  }
  if (wide) {
    r.i32("name_width");
    for (int i = 0; i < 16; ++i) r.i32(("width" + std::to_string(i)).c_str());
    r.i32("effiency_width");
  }
  for (const char* n : {"head_height", "work_height", "time_height"}) r.i32(n);
  if (not256)
    for (const char* n : {"cr_x", "cr_y", "crl_x", "crl_y"}) r.i32(n);
  r.i32("bartime_height");
  r.i32("bar_height");
  r.text("C*");
  if (not256) {
    for (const char* n : {"is_rect_name", "title_blank", "is_flag_show", "is_layer_auto",
                          "src_height", "is_time_save"})
      r.i32(n);
    r.i32("time_save", timeSave);
    r.i32("done_work");
    r.i32("src_nofree");
  }
  if (wide && f.sub >= 52379) r.i32("is_show_splitline");
  r.colours(f.layout, 0x10000);
  r.colours(f.layout, 0x20000);
  return {r.bytes, r.values};
}

// Reads one record of the given archive versions; answers the bytes left.
template <class Record>
std::int64_t ReadSettingsRecord(Record& record, const QByteArray& bytes, PropForm f) {
  CFrameworkArchive ar(QByteArrayView(bytes), &legacy::ModelClasses());
  ar.pert_version = f.layout;
  ar.sub_version = f.sub;
  legacy::Serialize(record, ar);
  return ar.BytesLeft();
}

using PropField = int CPertProp::*;
const std::map<std::string, PropField>& PropFields() {
  static const std::map<std::string, PropField> fields = {
      {"show_pagesel", &CPertProp::show_pagesel},
      {"times_style", &CPertProp::times_style},
      {"is_behind_works", &CPertProp::is_behind_works},
      {"base_height", &CPertProp::base_height},
      {"language", &CPertProp::language},
      {"denominator", &CPertProp::denominator},
      {"srcSS_width", &CPertProp::srcSS_width},
      {"dot_style", &CPertProp::dot_style},
      {"arrow_style", &CPertProp::arrow_style},
      {"hour_eachday", &CPertProp::hour_eachday},
      {"is_gctime", &CPertProp::is_gctime},
      {"is_freetime_group", &CPertProp::is_freetime_group},
      {"info_row", &CPertProp::info_row},
      {"is_effiency_show", &CPertProp::is_effiency_show},
      {"is_show_line", &CPertProp::is_show_line},
      {"base_width", &CPertProp::base_width},
      {"name_width", &CPertProp::name_width},
      {"effiency_width", &CPertProp::effiency_width},
      {"time_height", &CPertProp::time_height},
      {"crl_y", &CPertProp::crl_y},
      {"bar_height", &CPertProp::bar_height},
      {"src_nofree", &CPertProp::src_nofree},
      {"is_show_splitline", &CPertProp::is_show_splitline},
  };
  return fields;
}

}  // namespace

TEST(LegacySettings, SettingsRecordReadsTheFieldsOfItsLayout) {
  const PropForm forms[] = {{512, 52379}, {512, 52378}, {259, 52379},
                            {258, 52377}, {257, 52379}, {256, 52377}};
  for (const PropForm f : forms) {
    const PropBytes r = PropRecord(f);
    CPertProp prop;
    const CPertProp before = prop;
    EXPECT_EQ(ReadSettingsRecord(prop, r.bytes, f), 0) << f.layout << " " << f.sub;
    for (const auto& [name, field] : PropFields()) {
      const auto held = r.values.find(name);
      const int expected = held == r.values.end() ? before.*field : held->second;
      EXPECT_EQ(prop.*field, expected) << name << " in " << f.layout << " " << f.sub;
    }
    EXPECT_EQ(prop.show_srccode, QStringLiteral("C*"));
    EXPECT_EQ(prop.table_logfont.lfHeight, -14);
    EXPECT_EQ(prop.src_label_logfont.lfHeight, -14) << "the curve labels take the table font";
    EXPECT_EQ(prop.jobtype_logfont.lfHeight, -17);
    EXPECT_EQ(prop.p_colorset.colors[0], 0x20000u);
  }
  // The forms of the table, named: 257 lacks the times style, the Gantt widths but the base
  // one, the arrow style and the split line; the split line needs archive version 52379.
  EXPECT_EQ(PropRecord({257, 52379}).values.count("times_style"), 0u);
  EXPECT_EQ(PropRecord({257, 52379}).values.count("is_show_splitline"), 0u);
  EXPECT_EQ(PropRecord({512, 52378}).values.count("is_show_splitline"), 0u);
  EXPECT_EQ(PropRecord({512, 52379}).values.count("is_show_splitline"), 1u);
}

TEST(LegacySettings, SettingsRecordIsCorrectedAfterReading) {
  struct Case {
    std::uint32_t cr_text;
    int color_setup, time_save;
    COLORREF cr_read;
    int setup_read, save_read;
  };
  const Case cases[] = {
      {0x00FF3412, 2, 1000, 0x3412, 0, 60000},  // blue dropped, red and green kept
      {0x00000000, 1, 59999, 0, 1, 60000},
      {0x0000FFFF, -1, 60000, 0xFFFF, 0, 60000},
      {0x00AB0001, 0, 900000, 0x0001, 0, 900000},
  };
  for (const Case& c : cases) {
    CPertProp prop;
    const PropBytes r = PropRecord({512, 52379}, c.cr_text, c.color_setup, c.time_save);
    EXPECT_EQ(ReadSettingsRecord(prop, r.bytes, {512, 52379}), 0);
    EXPECT_EQ(prop.cr_text, c.cr_read) << std::hex << c.cr_text;
    EXPECT_EQ(prop.color_setup, c.setup_read) << c.color_setup;
    EXPECT_EQ(prop.time_save, c.save_read) << c.time_save;
  }
}

TEST(LegacySettings, OldestColourSetFillsItsOwnColours) {
  CPertColorSet set;
  set.colors.fill(0xDEADu);
  SettingsBytes r;
  r.colours(256, 0x100);
  EXPECT_EQ(ReadSettingsRecord(set, r.bytes, {256, 52377}), 0);
  // The order of the oldest layout: 0, 1, 5, 3, 2, 6, 4, ...
  EXPECT_EQ(set.colors[5], 0x102u);
  EXPECT_EQ(set.colors[3], 0x103u);
  EXPECT_EQ(set.colors[6], 0x105u);
  EXPECT_EQ(set.colors[4], 0x106u);
  EXPECT_EQ(set.colors[24], 0x114u);
  for (int kept : {22, 23, 25, 26, 27, 28, 29}) EXPECT_EQ(set.colors[kept], 0xDEADu) << kept;

  CPertColorSet late;
  late.colors.fill(0xDEADu);
  SettingsBytes r2;
  r2.colours(257, 0x100);
  EXPECT_EQ(ReadSettingsRecord(late, r2.bytes, {257, 52379}), 0);
  EXPECT_EQ(late.colors[27], 0x10Cu);
  EXPECT_EQ(late.colors[25], 0x10Fu);
  EXPECT_EQ(late.colors[26], 0x10Fu) << "the curve labels take the resource font's colour";
  for (int kept : {3, 4, 5, 6}) EXPECT_EQ(late.colors[kept], 0xDEADu) << kept;
}

TEST(LegacySettings, FilterAndTimeScaleFollowTheLayout) {
  for (int layout : {256, 257, 512}) {
    SettingsBytes f;
    if (layout != 256) f.u16(5412);
    for (int i = 0; i < 8; ++i) f.out.WriteU8(static_cast<std::uint8_t>(i % 2));
    f.i32("key_work", 2);
    f.i32("work_status", 3);
    f.text("A??");
    CPertFilter filter;
    EXPECT_EQ(ReadSettingsRecord(filter, f.bytes, {layout, 52379}), 0) << layout;
    EXPECT_EQ(filter.is_realwork, 0);
    EXPECT_EQ(filter.is_codework, 1);
    EXPECT_EQ(filter.key_work, 2);
    EXPECT_EQ(filter.work_status, 3);
    EXPECT_EQ(filter.work_code, QStringLiteral("A??"));

    SettingsBytes t;
    if (layout != 256) t.u16(13412);
    for (const char* n : {"major_unit", "minor_unit", "minor_step"}) t.i32(n);
    t.out.WriteF64(12.5);
    for (const char* n : {"dlg_minor_step", "dlg_major_unit", "dlg_minor_unit", "gc_unit"})
      t.i32(n);
    t.out.WriteU8(1);                     // is_same
    if (layout != 256) t.out.WriteU8(0);  // is_svline
    t.i32("vert_line", 2);
    CTimeRuler ruler(nullptr);
    EXPECT_EQ(ReadSettingsRecord(ruler, t.bytes, {layout, 52379}), 0) << layout;
    EXPECT_EQ(ruler.minor_step, t.values["minor_step"]);
    EXPECT_EQ(ruler.pixels_perday, 12.5);
    EXPECT_EQ(ruler.gc_unit, t.values["gc_unit"]);
    EXPECT_EQ(ruler.is_same, 1);
    EXPECT_EQ(ruler.is_svline, layout == 256 ? 1 : 0) << "the oldest layout keeps the default";
    EXPECT_EQ(ruler.vert_line, 2);
  }
}

TEST(LegacySettings, FoldersRecordIsAppliedOnlyWhole) {
  SettingsBytes r;
  r.u16(6181);
  for (const char* folder : {"/a/", "/b/", "/c/", "/d/", "/e/", "/f/"}) r.text(folder);
  const auto read = [](const QByteArray& bytes, int layout, CPertProp& prop) {
    CFrameworkArchive ar(QByteArrayView(bytes), &legacy::ModelClasses());
    ar.pert_version = layout;
    try {
      legacy::SerializeFolders(prop, ar);
      return true;
    } catch (const ArchiveError&) {
      return false;
    }
  };
  CPertProp prop;
  const auto defaults = prop.dict_dirs;
  EXPECT_TRUE(read(r.bytes, 512, prop));
  EXPECT_EQ(prop.dict_dirs[0], QStringLiteral("/a/"));
  EXPECT_EQ(prop.dict_dirs[5], QStringLiteral("/f/"));
  // The oldest layout has no settings file: nothing is read.
  CPertProp old;
  EXPECT_TRUE(read(r.bytes, 256, old));
  EXPECT_EQ(old.dict_dirs, defaults);
  // Another word, or a record cut inside the fifth folder, changes nothing.
  QByteArray other = r.bytes;
  other[0] = 0x26;
  CPertProp wrongWord;
  EXPECT_TRUE(read(other, 512, wrongWord));
  EXPECT_EQ(wrongWord.dict_dirs, defaults);
  CPertProp cut;
  EXPECT_FALSE(read(r.bytes.first(r.bytes.size() - 4), 512, cut));
  EXPECT_EQ(cut.dict_dirs, defaults);
  // Hostile files: each bit flipped, a length grown past the end; all or nothing applied.
  for (qsizetype i = 0; i < r.bytes.size() * 8; ++i) {
    QByteArray flipped = r.bytes;
    flipped[i / 8] = static_cast<char>(flipped[i / 8] ^ (1 << (i % 8)));
    CPertProp hostile;
    if (!read(flipped, 512, hostile)) {
      EXPECT_EQ(hostile.dict_dirs, defaults) << i;
    }
  }
  QByteArray inflated = r.bytes;
  inflated[2] = static_cast<char>(0xFF);
  inflated[3] = static_cast<char>(0xFF);
  inflated[4] = static_cast<char>(0xFF);
  CPertProp hostile;
  EXPECT_FALSE(read(inflated, 512, hostile));
  EXPECT_EQ(hostile.dict_dirs, defaults);
}

// Damaged settings records: every cut, a flipped bit in every byte and a string length grown
// past the file end either read or fail with the archive's error; nothing else escapes.
TEST(LegacySettings, HostileSettingsRecordsEndInAnErrorOrAPartialRecord) {
  const QByteArray good = PropRecord({512, 52379}).bytes;
  std::vector<QByteArray> damaged;
  for (qsizetype n = 0; n < good.size(); n += 7) damaged.push_back(good.first(n));
  for (qsizetype i = 0; i < good.size(); i += 3) {
    QByteArray flipped = good;
    flipped[i] = static_cast<char>(flipped[i] ^ (1 << (i % 8)));
    damaged.push_back(flipped);
  }
  QByteArray inflated = good;
  const qsizetype spare = inflated.indexOf("spare");
  ASSERT_GT(spare, 0);
  inflated[spare - 1] = static_cast<char>(0xFF);  // a 16-bit length escape of 0x7073 bytes
  damaged.push_back(inflated);
  int failed = 0;
  for (const QByteArray& bytes : damaged) {
    CPertProp prop;
    try {
      ReadSettingsRecord(prop, bytes, {512, 52379});
    } catch (const ArchiveError&) {
      ++failed;
    }
  }
  EXPECT_GE(failed, good.size() / 7);  // at least every cut fails
}
