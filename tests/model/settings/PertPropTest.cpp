/*
 * Tests the plan-diagram display settings record CPertProp: its constructor defaults, SetDefaults,
 * the settings copy that keeps the target's column layout, two lookups, and reading and writing
 * the "pert_prop" JSON object. JSON tests build text or a document, read it with ReadJson, and
 * then compare fields, key lists or rewritten text. Write starts each time from a fresh object, so
 * the key order seen is exactly the writer's. Divisor fields are compared as a group against the
 * values the reader repairs them to. Several tests check that wrong-typed or out-of-range members
 * fall back instead of throwing.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/Folders.h"
#include "base/JsonConv.h"
#include "common/JsonTestSupport.h"
#include "model/settings/PertProp.h"

using testsupport::Keys;
using testsupport::Parse;
using testsupport::ToText;

namespace {

// The "pert_prop" object of a record, as written.
void Write(const CPertProp& prop, JsonDocument& doc) {
  // SetObject clears whatever the document held, so keys from an earlier write never mix with this
  // one and Keys sees only the writer's order.
  doc.SetObject();
  prop.WriteJson(doc, doc.GetAllocator());
}

// Reads into a default-built record, so members the text lacks end up with whatever ReadJson gives
// a missing key, not with leftovers from another test.
CPertProp ReadFrom(const std::string& text) {
  CPertProp prop;
  prop.ReadJson(Parse(text));
  return prop;
}

// The divisors of the time scale and the row heights: the time and Gantt denominators, the two
// layer heights and the work height.
using Divisors = std::array<int, 5>;
// Returned in the same order as kRepairedDivisors, so the two arrays compare element by element.
Divisors DivisorsOf(const CPertProp& prop) {
  return {prop.denominator, prop.gantt_denomi, prop.layer_height1, prop.layer_height2,
          prop.work_height};
}
// What a divisor that is zero or negative is repaired to.
constexpr Divisors kRepairedDivisors{2880, 1440, 40, 100, 20};

}  // namespace

// Each check pins a constructor value, including groups of widths that must all be equal and fonts
// that must equal work_logfont; the two colour sets start with different background entries.
TEST(PertProp, DefaultsDerivedFromOtherDefaults) {
  CPertProp prop;
  EXPECT_EQ(prop.head_height, 58);
  for (int width : {prop.count_width, prop.font_width, prop.behind_width}) EXPECT_EQ(width, 132);
  for (int width :
       {prop.finish_width, prop.estarttime_width, prop.estoptime_width, prop.lstarttime_width,
        prop.lstoptime_width, prop.rstarttime_width, prop.rstoptime_width, prop.leader_width,
        prop.freetime_width, prop.sumfreetime_width, prop.sumworker_width, prop.summony_width,
        prop.effiency_width})
    EXPECT_EQ(width, 66);
  EXPECT_EQ(prop.title_logfont.lfHeight, -48);
  EXPECT_EQ(prop.title_logfont.FaceName(), QString::fromUtf8("楷体_GB2312"));
  EXPECT_EQ(prop.num_logfont.lfHeight, -9);
  EXPECT_EQ(prop.num_logfont.FaceName(), QString::fromUtf8("宋体"));
  EXPECT_EQ(prop.work_logfont.lfCharSet, 134);
  // Each listed font must compare equal to work_logfont through LOGFONTW's ==, so a change to
  // work_logfont's default must be matched in all eight.
  for (const LOGFONTW* copy : {&prop.box_logfont, &prop.script_logfont, &prop.script1_logfont,
                               &prop.table_logfont, &prop.jobtype_logfont, &prop.src_logfont,
                               &prop.src_label_logfont, &prop.annotation_logfont})
    EXPECT_EQ(*copy, prop.work_logfont);
  EXPECT_EQ(prop.data_gap_font.lfHeight, -14);
  EXPECT_EQ(prop.data_gap_font.lfWeight, 0);
  EXPECT_EQ(prop.data_gap_font.lfCharSet, 1);
  EXPECT_EQ(prop.data_gap_font.FaceName(), QString::fromUtf8("黑体"));
  EXPECT_EQ(prop.data_gap_num_font.lfHeight, -36);
  EXPECT_EQ(prop.data_gap_num_font.FaceName(), QStringLiteral("Impact"));
  EXPECT_EQ(prop.cur_brush, (LOGBRUSH{win::BS_SOLID, 0, 0xFFFFFFFFu}));
  EXPECT_EQ(prop.cur_brush.lbColor, prop.s_colorset[CPertColorSet::kBackground]);
  EXPECT_EQ(prop.cur_pen, (LOGPEN{win::PS_SOLID, {1, 1}, 0x00FFFFFFu}));
  EXPECT_EQ(prop.show_srccode, QStringLiteral("C*"));
  // Paths are built from GetModuleFolder's result, so the check holds wherever the test binary
  // runs; the first five folders end in Data/ and the sixth in Pic/.
  const QString program = GetModuleFolder();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(prop.dict_dirs[i], program + "Data/") << i;
  EXPECT_EQ(prop.dict_dirs[5], program + "Pic/");
  EXPECT_EQ(prop.s_colorset[CPertColorSet::kBackground], 0x000000u);
  EXPECT_EQ(prop.p_colorset[CPertColorSet::kBackground], 0xFFFFFFu);
}

// Fields without a default start with fixed values that the defaults never touch again.
TEST(PertProp, SetDefaultsRestoresEverythingButTheUndefaultedFields) {
  // A default-built record shows the start values of fields that have no default; SetDefaults
  // below must leave the changed copies of these alone.
  const CPertProp fresh;
  EXPECT_EQ(fresh.cr_text, 0u);
  EXPECT_EQ(fresh.progress_history_style, -1);
  EXPECT_EQ(fresh.last_show_script, 1);
  EXPECT_EQ(fresh.s_colorset[30], RGB(192, 192, 192));
  EXPECT_EQ(fresh.p_colorset[10], RGB(255, 255, 0));

  CPertProp prop;
  // Reading an empty object moves every keyed field away from its default, so SetDefaults must
  // restore those as well as the keyless fields changed next.
  prop.ReadJson(JsonValue(rapidjson::kObjectType));  // zeroes every keyed field
  prop.box_width = 1;
  prop.dict_dirs[2] = "x";
  prop.sort_keys[0] = 99;
  prop.cur_pen = LOGPEN{win::PS_DOT, {5, 5}, 1};
  prop.cr_text = 0x123456;
  prop.progress_history_style = 1;
  prop.last_show_script = 0;
  prop.s_colorset.colors[30] = 7;
  prop.p_colorset.colors[10] = 8;
  // Guards the test: if the edits left prop equal to fresh, the final equality would prove
  // nothing.
  ASSERT_FALSE(prop == fresh);

  prop.SetDefaults();
  // All five edits survive SetDefaults, which shows it does not touch these constructor-only
  // values.
  EXPECT_EQ(prop.cr_text, 0x123456u);
  EXPECT_EQ(prop.progress_history_style, 1);
  EXPECT_EQ(prop.last_show_script, 0);
  EXPECT_EQ(prop.s_colorset[30], 7u);
  EXPECT_EQ(prop.p_colorset[10], 8u);
  // Putting the five fields back by hand makes prop comparable with fresh; equality then means
  // SetDefaults restored everything else, including box_width, dict_dirs, sort_keys and cur_pen.
  prop.cr_text = fresh.cr_text;
  prop.progress_history_style = fresh.progress_history_style;
  prop.last_show_script = fresh.last_show_script;
  prop.s_colorset.colors[30] = fresh.s_colorset[30];
  prop.p_colorset.colors[10] = fresh.p_colorset[10];
  EXPECT_TRUE(prop == fresh);
}

// With is_show_script at 0 only form 7 shows the box; with it at 2 every form from 0 to 7 does.
TEST(PertProp, ShowsScriptBoxInForm7OrWhenSwitchedOn) {
  CPertProp prop;
  for (int mode = 0; mode <= 7; ++mode) {
    prop.pert_mode = mode;
    prop.is_show_script = 0;
    EXPECT_EQ(prop.ShowsScriptBox(), mode == 7) << mode;
    prop.is_show_script = 2;
    EXPECT_TRUE(prop.ShowsScriptBox()) << mode;
  }
}

// ConfiguredFont maps 0 to 9 onto these ten fields in this order and returns the field's own
// address, so pointer equality is checked; -1 and 10, one step outside the range on each side,
// give nullptr.
TEST(PertProp, ConfiguredFontsByNumber) {
  CPertProp prop;
  const LOGFONTW* expected[] = {
      &prop.box_logfont,    &prop.work_logfont,     &prop.num_logfont,   &prop.title_logfont,
      &prop.script_logfont, &prop.script1_logfont,  &prop.table_logfont, &prop.jobtype_logfont,
      &prop.src_logfont,    &prop.src_label_logfont};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(prop.ConfiguredFont(i), expected[i]) << i;
  EXPECT_EQ(prop.ConfiguredFont(-1), nullptr);
  EXPECT_EQ(prop.ConfiguredFont(10), nullptr);
}

// Copying the settings keeps the target's own column layout, data-gap fonts and a few switches;
// plain assignment copies everything.
TEST(PertProp, CopySettingsKeepsTheTargetsColumnLayout) {
  // Each source field is moved off its default so a copied value can be told apart from one the
  // target kept.
  CPertProp source;
  source.pert_mode = 4;
  source.base_width = 80;
  source.base_height = 30;
  source.time_save = 99999;
  source.s_colorset.colors[3] = 0x112233;
  source.s_colorset.colors[30] = 0x445566;
  source.work_logfont.lfHeight = -20;
  source.dict_dirs[0] = "/src/";
  source.name_width = 1;
  source.lstoptime_width = 2;
  source.effiency_width = 3;
  source.font_width = 4;
  source.is_firm_height = 1;
  source.is_show_splitline = 1;
  source.milestone_style = 5;
  source.data_gap_font.lfHeight = -1;
  source.last_show_script = 0;
  source.progress_history_style = 0;

  CPertProp target;
  // These two target widths differ from both the defaults and source, so seeing 11 and 12 after
  // the copy proves the target's value won.
  target.name_width = 11;
  target.lstoptime_width = 12;
  // Snapshot of the target before the copy; kept fields whose target value equals the default are
  // checked against it.
  const CPertProp before = target;
  target.CopySettingsFrom(source);

  EXPECT_EQ(target.pert_mode, 4);
  EXPECT_EQ(target.base_width, 80);
  EXPECT_EQ(target.base_height, 30);
  EXPECT_EQ(target.time_save, 99999);
  EXPECT_EQ(target.s_colorset, source.s_colorset);
  EXPECT_EQ(target.work_logfont, source.work_logfont);
  EXPECT_EQ(target.dict_dirs, source.dict_dirs);
  // Column widths, including font_width and effiency_width, stay as the target had them, and so do
  // the listed switches and data_gap_font.
  EXPECT_EQ(target.name_width, 11);
  EXPECT_EQ(target.lstoptime_width, 12);
  EXPECT_EQ(target.effiency_width, before.effiency_width);
  EXPECT_EQ(target.font_width, before.font_width);
  EXPECT_EQ(target.is_firm_height, before.is_firm_height);
  EXPECT_EQ(target.is_show_splitline, before.is_show_splitline);
  EXPECT_EQ(target.milestone_style, before.milestone_style);
  EXPECT_EQ(target.data_gap_font, before.data_gap_font);
  EXPECT_EQ(target.last_show_script, before.last_show_script);
  EXPECT_EQ(target.progress_history_style, before.progress_history_style);

  // Unlike CopySettingsFrom, assignment makes the whole record equal to source.
  target = source;
  EXPECT_TRUE(target == source);
}

// ---- the "pert_prop" object ----

TEST(PertPropJson, WriterKeyOrderIsFixed) {
  // Duplicates are part of the format: "row_perpage" is written twice, and "stoptime_width"
  // appears a second time where the latest-finish width is written.
  const std::vector<std::string> golden = {"show_fromtime",
                                           "show_totime",
                                           "row_perpage",
                                           "show_sel",
                                           "row_perpage",
                                           "show_pagesel",
                                           "times_style",
                                           "is_firm_height",
                                           "is_font_works",
                                           "is_behind_works",
                                           "font_width",
                                           "behind_width",
                                           "base_height",
                                           "is_pen",
                                           "is_brush",
                                           "cr_text",
                                           "work_logfont",
                                           "num_logfont",
                                           "title_logfont",
                                           "table_logfont",
                                           "script_logfont",
                                           "script1_logfont",
                                           "jobtype_logfont",
                                           "src_logfont",
                                           "src_label_logfont",
                                           "annotation_logfont",
                                           "data_gap_font",
                                           "data_gap_num_font",
                                           "language",
                                           "color_setup",
                                           "is_adddlg",
                                           "layer_height1",
                                           "layer_height2",
                                           "pert_mode",
                                           "gantt_denomi",
                                           "denominator",
                                           "timevertline_width",
                                           "unoverkeyjob_width",
                                           "virtualjob_width",
                                           "hungjob_width",
                                           "milestone_width",
                                           "annoborder_width",
                                           "assistantjob_width",
                                           "table_width",
                                           "freetime_line_width",
                                           "frame_width",
                                           "jobsline_width",
                                           "srcSum_width",
                                           "srcDist_width",
                                           "srcSS_width",
                                           "annotation_width",
                                           "frozentime_width",
                                           "net_mode",
                                           "graph_draw",
                                           "work_style",
                                           "dot_style",
                                           "arrow_style",
                                           "milestone_style",
                                           "freetime_style",
                                           "name_pos",
                                           "time_unit",
                                           "hour_eachday",
                                           "vline_step",
                                           "is_gctime",
                                           "is_plantime_display",
                                           "is_realtime_display",
                                           "is_base_group",
                                           "is_start_group",
                                           "is_stop_group",
                                           "is_count_group",
                                           "is_freetime_group",
                                           "vertLine",
                                           "is_show_script",
                                           "is_show_time",
                                           "is_show_src",
                                           "info_row",
                                           "is_name_show",
                                           "is_starttime_show",
                                           "is_stoptime_show",
                                           "is_count_show",
                                           "is_countunit_show",
                                           "is_finish_show",
                                           "is_estarttime_show",
                                           "is_estoptime_show",
                                           "is_lstarttime_show",
                                           "is_lstoptime_show",
                                           "is_rstarttime_show",
                                           "is_rstoptime_show",
                                           "is_leader_show",
                                           "is_freetime_show",
                                           "is_sumfreetime_show",
                                           "is_sumWorker_show",
                                           "is_sumMoney_show",
                                           "is_effiency_show",
                                           "is_show_id",
                                           "is_show_mark",
                                           "is_show_line",
                                           "base_width",
                                           "name_width",
                                           "time_width",
                                           "starttime_width",
                                           "stoptime_width",
                                           "count_width",
                                           "finish_width",
                                           "estarttime_width",
                                           "estoptime_width",
                                           "lstarttime_width",
                                           "stoptime_width",
                                           "rstarttime_width",
                                           "rstoptime_width",
                                           "leader_width",
                                           "freetime_width",
                                           "sumfreetime_width",
                                           "sumworker_width",
                                           "summony_width",
                                           "effiency_width",
                                           "head_height",
                                           "work_height",
                                           "time_height",
                                           "cr_x",
                                           "cr_y",
                                           "crl_x",
                                           "crl_y",
                                           "bartime_height",
                                           "bar_height",
                                           "show_srccode",
                                           "is_rect_name",
                                           "is_line_title",
                                           "title_blank",
                                           "is_flag_show",
                                           "is_layer_auto",
                                           "is_bold_out_frame",
                                           "src_height",
                                           "is_time_save",
                                           "time_save",
                                           "done_work",
                                           "src_nofree",
                                           "date_gap",
                                           "show_diff",
                                           "show_group_time",
                                           "is_show_splitline",
                                           "frozen_timeruler_and_partition",
                                           "s_colorset",
                                           "p_colorset"};
  // 144 entries counting both duplicates; the size check catches an accidental edit to the list
  // itself.
  ASSERT_EQ(golden.size(), 144u);
  CPertProp prop;
  JsonDocument doc;
  Write(prop, doc);
  EXPECT_EQ(Keys(doc), golden);
  // Types: signed integers, an unsigned "cr_text", font objects, a text and two colour sets.
  EXPECT_TRUE(doc["pert_mode"].IsInt());
  EXPECT_TRUE(doc["cr_text"].IsUint());
  EXPECT_TRUE(doc["work_logfont"].IsObject());
  EXPECT_TRUE(doc["show_srccode"].IsString());
  EXPECT_TRUE(doc["p_colorset"].IsObject());
}

// A "pert_prop" object whose every number differs reads and writes back to the same text, so no
// key is read into the wrong field; reading that text again gives an equal record.
TEST(PertPropJson, EveryWrittenFieldSurvivesReadAndWrite) {
  JsonDocument doc;
  Write(CPertProp(), doc);
  auto& a = doc.GetAllocator();
  // n hands out 1000, 1001 and so on, so every integer and font field gets a value no other field
  // has, and a key read into the wrong field shows up in the rewritten text.
  int n = 1000;
  for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
    const std::string key = it->name.GetString();
    if (it->value.IsInt()) {
      // time_save gets 123456 because the reader raises small values: a counter value near 1000
      // would come back as 60000 and the texts would differ.
      it->value.SetInt(key == "time_save" ? 123456 : n++);
    } else if (it->value.IsUint()) {
      // Values that are unsigned but not signed ints get one above the signed range, so they only
      // survive if read as unsigned.
      it->value.SetUint(0xFEDCBA98u);
    } else if (it->value.IsString()) {
      // The text mixes Chinese characters, a character outside the Basic Multilingual Plane (a
      // surrogate pair in UTF-16) and the key, so each string is distinct and its encoding must
      // survive both directions.
      it->value = JsonMakeString(QString::fromUtf8("资源 𠀀 ") + QString::fromStdString(key), a);
    } else if (key.size() > 8 && key.compare(key.size() - 8, 8, "colorset") == 0) {
      for (auto c = it->value.MemberBegin(); c != it->value.MemberEnd(); ++c) c->value.SetUint(n++);
      // milestonefontcolor is made equal to milestonecolor before the text is taken, because the
      // rewritten text is only expected to match with the two equal.
      it->value["milestonefontcolor"].SetUint(it->value["milestonecolor"].GetUint());
    } else {
      // Every remaining member is a font object; height, weight and italic come from the counter
      // (italic masked to one byte) and the face name is the key, so two fonts read into each
      // other's fields would show.
      LOGFONTW font;
      font.lfHeight = -n++;
      font.lfWeight = n++;
      font.lfItalic = static_cast<BYTE>(n++ & 0xFF);
      font.SetFaceName(QString::fromStdString(key));
      it->value = JsonMakeLogFont(a, font);
    }
  }
  // "row_perpage" is one field written twice.
  doc.MemberBegin()[4].value.SetInt(doc["row_perpage"].GetInt());
  const std::string text = ToText(doc);

  CPertProp prop;
  prop.ReadJson(doc);
  JsonDocument again;
  Write(prop, again);
  // Equal text proves every key was read into the field it is written from.
  EXPECT_EQ(ToText(again), text);

  CPertProp other;
  other.ReadJson(again);
  EXPECT_TRUE(other == prop);
  // The two stoptime widths got different counter values, so this shows the reader keeps them
  // apart.
  EXPECT_NE(prop.lstoptime_width, prop.stoptime_width);
}

// cr_text is moved off zero, and the document passes through text and a fresh parse before
// reading, so the whole serialized path is covered.
TEST(PertPropJson, DefaultRecordRoundTrips) {
  CPertProp prop;
  prop.cr_text = RGB(10, 20, 30);
  JsonDocument doc;
  Write(prop, doc);
  JsonDocument parsed = Parse(ToText(doc));
  CPertProp back;
  back.ReadJson(parsed);
  EXPECT_TRUE(back == prop);
}

TEST(PertPropJson, LatestFinishWidthTravelsInTheSecondFinishKey) {
  CPertProp prop;
  prop.stoptime_width = 75;
  prop.lstoptime_width = 90;
  JsonDocument doc;
  Write(prop, doc);
  CPertProp back;
  back.ReadJson(doc);
  EXPECT_EQ(back.stoptime_width, 75);
  EXPECT_EQ(back.lstoptime_width, 90);

  // With only the first key present, the latest-finish width takes the same value, 70, as
  // stoptime_width.
  CPertProp single = ReadFrom(R"({"stoptime_width":70})");
  EXPECT_EQ(single.stoptime_width, 70);
  EXPECT_EQ(single.lstoptime_width, 70);
}

// An empty object: required members read as 0, optional ones take their fallbacks or keep the
// field, keyless fields stay; divisors fall back to their defaults.
TEST(PertPropJson, EmptyObjectReadsZerosAndFallbacks) {
  CPertProp prop;
  prop.annotation_logfont.lfHeight = -77;
  prop.data_gap_font.lfHeight = -78;
  prop.data_gap_num_font.lfHeight = -79;
  // Optional members that a missing key leaves unchanged; each is set to 7 so that a reset to 0 or
  // to a fallback would show.
  int* kept[] = {&prop.freetime_line_width,
                 &prop.annotation_width,
                 &prop.milestone_style,
                 &prop.freetime_style,
                 &prop.name_pos,
                 &prop.is_bold_out_frame,
                 &prop.date_gap,
                 &prop.show_diff,
                 &prop.show_group_time,
                 &prop.progress_history_style};
  for (int* field : kept) *field = 7;
  // Fields that have no key at all, such as box_width, row_pitch and dict_dirs, must also come
  // through reading unchanged.
  prop.box_width = 123;
  prop.row_pitch = 55;
  prop.dict_dirs[1] = "/kept/";
  const CPertProp before = prop;

  prop.ReadJson(JsonValue(rapidjson::kObjectType));
  for (int* field : kept) EXPECT_EQ(*field, 7);
  EXPECT_EQ(prop.annotation_logfont.lfHeight, -77);
  EXPECT_EQ(prop.data_gap_font.lfHeight, -78);
  EXPECT_EQ(prop.data_gap_num_font.lfHeight, -79);
  EXPECT_EQ(prop.box_width, 123);
  EXPECT_EQ(prop.row_pitch, 55);
  EXPECT_EQ(prop.dict_dirs, before.dict_dirs);
  EXPECT_EQ(prop.cur_pen, before.cur_pen);
  EXPECT_EQ(prop.sort_keys, before.sort_keys);

  // Required members that are missing read as zero or, for text and fonts, as empty.
  EXPECT_EQ(prop.pert_mode, 0);
  EXPECT_EQ(prop.show_totime, 0);
  EXPECT_EQ(prop.is_show_script, 0);
  EXPECT_EQ(prop.base_width, 0);
  EXPECT_EQ(prop.cr_text, 0u);
  EXPECT_TRUE(prop.show_srccode.isEmpty());
  EXPECT_EQ(prop.work_logfont, LOGFONTW{});
  // Members with fallbacks: time_save takes its floor of 60000, frozentime_width becomes 1,
  // is_line_title becomes 1, and src_label_logfont copies table_logfont.
  EXPECT_EQ(prop.time_save, 60000);
  EXPECT_EQ(prop.frozentime_width, 1);
  EXPECT_EQ(prop.frozen_timeruler_and_partition, 0);
  EXPECT_EQ(prop.is_line_title, 1);
  EXPECT_EQ(prop.annoborder_width, 0);
  EXPECT_EQ(prop.src_label_logfont, prop.table_logfont);
  // Every divisor reads as 0 and is then repaired to its kRepairedDivisors value.
  EXPECT_EQ(DivisorsOf(prop), kRepairedDivisors);
  EXPECT_EQ(prop.s_colorset[CPertColorSet::kFrozenTime], 0x0000FFu);
}

// With no src_label_logfont key it copies table_logfont as read (-30, Arial), and a missing
// annoborder_width takes milestone_width, 6. A missing is_line_title gives 0 here with
// is_rect_name at 1, where an empty object gives 1.
TEST(PertPropJson, OptionalMembersFallBackOnOthersAsRead) {
  CPertProp prop = ReadFrom(
      R"({"table_logfont":{"lfHeight":-30,"lfFaceName":"Arial"},"milestone_width":6,"is_rect_name":1})");
  EXPECT_EQ(prop.src_label_logfont.lfHeight, -30);
  EXPECT_EQ(prop.src_label_logfont.FaceName(), QStringLiteral("Arial"));
  EXPECT_EQ(prop.annoborder_width, 6);
  EXPECT_EQ(prop.is_line_title, 0);

  // When these members are all present they are taken as written and no fallback applies.
  prop = ReadFrom(R"({"is_rect_name":1,"is_line_title":1,"annoborder_width":2,"frozentime_width":9,
                      "frozen_timeruler_and_partition":1,"progress_history_style":0})");
  EXPECT_EQ(prop.is_line_title, 1);
  EXPECT_EQ(prop.annoborder_width, 2);
  EXPECT_EQ(prop.frozentime_width, 9);
  EXPECT_EQ(prop.frozen_timeruler_and_partition, 1);
  EXPECT_EQ(prop.progress_history_style, 0);
}

// Values below 60000, such as 1000 and 59999, rise to 60000, while 60000 and above are kept.
// Negatives, text and 4294967295, which does not fit an int, also give 60000; 2147483647, the
// largest int, is kept.
TEST(PertPropJson, AutosaveIntervalHasAFloor) {
  struct Case {
    const char* value;
    int expected;
  };
  const Case cases[] = {
      {"1000", 60000}, {"59999", 60000}, {"60000", 60000},      {"300000", 300000},
      {"-5", 60000},   {"\"x\"", 60000}, {"4294967295", 60000}, {"2147483647", 2147483647}};
  for (const Case& c : cases) {
    CPertProp prop = ReadFrom(std::string(R"({"time_save":)") + c.value + "}");
    EXPECT_EQ(prop.time_save, c.expected) << c.value;
  }
}

// Zero, negatives and 4294967296, which is too large for an int, are each replaced by their
// repaired value; small positives such as 1 and 2 are kept as written.
TEST(PertPropJson, DivisorsFromAFileAreNeverZeroOrNegative) {
  CPertProp prop = ReadFrom(
      R"({"denominator":0,"gantt_denomi":-1440,"layer_height1":-1,"layer_height2":0,"work_height":4294967296})");
  EXPECT_EQ(DivisorsOf(prop), kRepairedDivisors);
  prop = ReadFrom(
      R"({"denominator":7,"gantt_denomi":3,"layer_height1":1,"layer_height2":2,"work_height":5})");
  EXPECT_EQ(DivisorsOf(prop), (Divisors{7, 3, 1, 2, 5}));
}

// Hostile members read as plain values and never throw.
TEST(PertPropJson, WrongTypesReadWithoutThrowing) {
  // Three documents that are not objects and one object whose members all have the wrong type;
  // each must read without an exception and leave time_save at 60000 and pert_mode at 0.
  const char* texts[] = {
      "[]",
      "42",
      "null",
      "\"pert_prop\"",
      R"({"pert_mode":"6","work_logfont":5,"show_srccode":17,"s_colorset":[1,2],"p_colorset":"x",
          "stoptime_width":"a","data_gap_font":[],"cr_text":-1,"base_width":1e300,"name_width":-2.5,
          "language":true,"time_save":null,"annotation_logfont":{"lfFaceName":{"x":1}}})",
  };
  for (const char* text : texts) {
    JsonDocument doc = Parse(text);
    CPertProp prop;
    EXPECT_NO_THROW(prop.ReadJson(doc)) << text;
    EXPECT_EQ(prop.time_save, 60000) << text;
    EXPECT_EQ(prop.pert_mode, 0) << text;
  }
  CPertProp prop = ReadFrom(texts[4]);
  EXPECT_EQ(prop.work_logfont, LOGFONTW{});
  EXPECT_TRUE(prop.show_srccode.isEmpty());
  // -1 comes back as 0xFFFFFFFF, the same bits read as unsigned.
  EXPECT_EQ(prop.cr_text, 0xFFFFFFFFu);
  // 1e300 does not fit an int and reads as 0, while -2.5 is cut toward zero to -2.
  EXPECT_EQ(prop.base_width, 0);
  EXPECT_EQ(prop.name_width, -2);
  // A string where a number belongs reads as 0.
  EXPECT_EQ(prop.stoptime_width, 0);
  EXPECT_EQ(prop.data_gap_font, LOGFONTW{});
  // A face name that is an object gives an empty name rather than an error.
  EXPECT_TRUE(prop.annotation_logfont.FaceName().isEmpty());
  EXPECT_EQ(prop.s_colorset[CPertColorSet::kFrozenTime], 0x0000FFu);

  // NaN and infinity cannot appear in JSON text, so they are added to a document directly; both
  // read like a missing or invalid value.
  JsonDocument doc;
  doc.SetObject();
  doc.AddMember("time_save", JsonValue(std::numeric_limits<double>::quiet_NaN()),
                doc.GetAllocator());
  doc.AddMember("pert_mode", JsonValue(std::numeric_limits<double>::infinity()),
                doc.GetAllocator());
  prop.ReadJson(doc);
  EXPECT_EQ(prop.time_save, 60000);
  EXPECT_EQ(prop.pert_mode, 0);
}
