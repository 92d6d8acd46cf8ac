// The display settings as the "pert_prop" object of the document JSON. The writer emits a
// fixed member order in which two keys appear twice: "row_perpage" (the same value again) and
// "stoptime_width", whose second occurrence carries the latest-finish column width. The reader
// looks members up by name, reads absent members as 0 unless the list keeps the field's value,
// and fills a few optional ones from others.
#include "base/JsonConv.h"
#include "base/JsonNumbers.h"
#include "model/settings/PertProp.h"

namespace {

// What a member that the file lacks reads as: 0 (or the empty font, text or colours), or the
// value the field holds already.
enum Absent { kZero, kKeep };

// Every stored member, in the order it is written; `v` writes or reads each one.
template <class Prop, class Visitor>
void VisitMembers(Prop& p, Visitor& v) {
  // WriteJson and ReadJson both run this one list: the writer with a const record, the reader with
  // a mutable one. A field added here is therefore written and read alike. Because the reader
  // looks members up by name, the order only shapes the written file, except for the occurrence
  // that Second selects.
  v.Int("show_fromtime", p.show_fromtime);
  v.Int("show_totime", p.show_totime);
  v.Int("row_perpage", p.row_perpage);
  v.Int("show_sel", p.show_sel);
  // The writer emits row_perpage a second time with the same value. The reader ignores this entry,
  // so the field comes only from the Int entry above.
  v.Repeat("row_perpage", p.row_perpage);
  v.Int("show_pagesel", p.show_pagesel);
  v.Int("times_style", p.times_style);
  v.Int("is_firm_height", p.is_firm_height);
  v.Int("is_font_works", p.is_font_works);
  v.Int("is_behind_works", p.is_behind_works);
  v.Int("font_width", p.font_width);
  v.Int("behind_width", p.behind_width);
  v.Int("base_height", p.base_height);
  v.Int("is_pen", p.is_pen);
  v.Int("is_brush", p.is_brush);
  // Uint takes no Absent choice; the reader always assigns cr_text.
  v.Uint("cr_text", p.cr_text);
  v.Font("work_logfont", p.work_logfont);
  v.Font("num_logfont", p.num_logfont);
  v.Font("title_logfont", p.title_logfont);
  v.Font("table_logfont", p.table_logfont);
  v.Font("script_logfont", p.script_logfont);
  v.Font("script1_logfont", p.script1_logfont);
  v.Font("jobtype_logfont", p.jobtype_logfont);
  v.Font("src_logfont", p.src_logfont);
  v.Font("src_label_logfont", p.src_label_logfont);
  // kKeep: a file without these fonts leaves whatever the record held before ReadJson, rather than
  // an empty font.
  v.Font("annotation_logfont", p.annotation_logfont, kKeep);
  v.Font("data_gap_font", p.data_gap_font, kKeep);
  v.Font("data_gap_num_font", p.data_gap_num_font, kKeep);
  v.Int("language", p.language);
  v.Int("color_setup", p.color_setup);
  v.Int("is_adddlg", p.is_adddlg);
  v.Int("layer_height1", p.layer_height1);
  v.Int("layer_height2", p.layer_height2);
  v.Int("pert_mode", p.pert_mode);
  v.Int("gantt_denomi", p.gantt_denomi);
  v.Int("denominator", p.denominator);
  v.Int("timevertline_width", p.timevertline_width);
  v.Int("unoverkeyjob_width", p.unoverkeyjob_width);
  v.Int("virtualjob_width", p.virtualjob_width);
  v.Int("hungjob_width", p.hungjob_width);
  v.Int("milestone_width", p.milestone_width);
  v.Int("annoborder_width", p.annoborder_width);
  v.Int("assistantjob_width", p.assistantjob_width);
  v.Int("table_width", p.table_width);
  // Kept when absent, like annotation_width, so a file without these keys does not zero them.
  v.Int("freetime_line_width", p.freetime_line_width, kKeep);
  v.Int("frame_width", p.frame_width);
  v.Int("jobsline_width", p.jobsline_width);
  v.Int("srcSum_width", p.srcSum_width);
  v.Int("srcDist_width", p.srcDist_width);
  v.Int("srcSS_width", p.srcSS_width);
  v.Int("annotation_width", p.annotation_width, kKeep);
  v.Int("frozentime_width", p.frozentime_width);
  v.Int("net_mode", p.net_mode);
  v.Int("graph_draw", p.graph_draw);
  v.Int("work_style", p.work_style);
  v.Int("dot_style", p.dot_style);
  v.Int("arrow_style", p.arrow_style);
  // These three styles keep the record's values when the file lacks them.
  v.Int("milestone_style", p.milestone_style, kKeep);
  v.Int("freetime_style", p.freetime_style, kKeep);
  v.Int("name_pos", p.name_pos, kKeep);
  v.Int("time_unit", p.time_unit);
  v.Int("hour_eachday", p.hour_eachday);
  v.Int("vline_step", p.vline_step);
  v.Int("is_gctime", p.is_gctime);
  v.Int("is_plantime_display", p.is_plantime_display);
  v.Int("is_realtime_display", p.is_realtime_display);
  v.Int("is_base_group", p.is_base_group);
  v.Int("is_start_group", p.is_start_group);
  v.Int("is_stop_group", p.is_stop_group);
  v.Int("is_count_group", p.is_count_group);
  v.Int("is_freetime_group", p.is_freetime_group);
  v.Int("vertLine", p.vertLine);
  v.Int("is_show_script", p.is_show_script);
  v.Int("is_show_time", p.is_show_time);
  v.Int("is_show_src", p.is_show_src);
  v.Int("info_row", p.info_row);
  v.Int("is_name_show", p.is_name_show);
  v.Int("is_starttime_show", p.is_starttime_show);
  v.Int("is_stoptime_show", p.is_stoptime_show);
  v.Int("is_count_show", p.is_count_show);
  v.Int("is_countunit_show", p.is_countunit_show);
  v.Int("is_finish_show", p.is_finish_show);
  v.Int("is_estarttime_show", p.is_estarttime_show);
  v.Int("is_estoptime_show", p.is_estoptime_show);
  v.Int("is_lstarttime_show", p.is_lstarttime_show);
  v.Int("is_lstoptime_show", p.is_lstoptime_show);
  v.Int("is_rstarttime_show", p.is_rstarttime_show);
  v.Int("is_rstoptime_show", p.is_rstoptime_show);
  v.Int("is_leader_show", p.is_leader_show);
  v.Int("is_freetime_show", p.is_freetime_show);
  v.Int("is_sumfreetime_show", p.is_sumfreetime_show);
  v.Int("is_sumWorker_show", p.is_sumWorker_show);
  v.Int("is_sumMoney_show", p.is_sumMoney_show);
  v.Int("is_effiency_show", p.is_effiency_show);
  v.Int("is_show_id", p.is_show_id);
  v.Int("is_show_mark", p.is_show_mark);
  v.Int("is_show_line", p.is_show_line);
  v.Int("base_width", p.base_width);
  v.Int("name_width", p.name_width);
  v.Int("time_width", p.time_width);
  v.Int("starttime_width", p.starttime_width);
  v.Int("stoptime_width", p.stoptime_width);
  v.Int("count_width", p.count_width);
  v.Int("finish_width", p.finish_width);
  v.Int("estarttime_width", p.estarttime_width);
  v.Int("estoptime_width", p.estoptime_width);
  v.Int("lstarttime_width", p.lstarttime_width);
  // The reader takes the second "stoptime_width". For a file holding 75 and then 90,
  // stoptime_width reads 75 and lstoptime_width reads 90. With a single entry, both get that
  // entry's value.
  v.Second("stoptime_width", p.lstoptime_width);  // the latest-finish width, under the finish key
  v.Int("rstarttime_width", p.rstarttime_width);
  v.Int("rstoptime_width", p.rstoptime_width);
  v.Int("leader_width", p.leader_width);
  v.Int("freetime_width", p.freetime_width);
  v.Int("sumfreetime_width", p.sumfreetime_width);
  v.Int("sumworker_width", p.sumworker_width);
  v.Int("summony_width", p.summony_width);
  v.Int("effiency_width", p.effiency_width);
  v.Int("head_height", p.head_height);
  v.Int("work_height", p.work_height);
  v.Int("time_height", p.time_height);
  v.Int("cr_x", p.cr_x);
  v.Int("cr_y", p.cr_y);
  v.Int("crl_x", p.crl_x);
  v.Int("crl_y", p.crl_y);
  v.Int("bartime_height", p.bartime_height);
  v.Int("bar_height", p.bar_height);
  v.Text("show_srccode", p.show_srccode);
  v.Int("is_rect_name", p.is_rect_name);
  v.Int("is_line_title", p.is_line_title);
  v.Int("title_blank", p.title_blank);
  v.Int("is_flag_show", p.is_flag_show);
  v.Int("is_layer_auto", p.is_layer_auto);
  v.Int("is_bold_out_frame", p.is_bold_out_frame, kKeep);
  v.Int("src_height", p.src_height);
  v.Int("is_time_save", p.is_time_save);
  v.Int("time_save", p.time_save);
  v.Int("done_work", p.done_work);
  v.Int("src_nofree", p.src_nofree);
  v.Int("date_gap", p.date_gap, kKeep);
  v.Int("show_diff", p.show_diff, kKeep);
  v.Int("show_group_time", p.show_group_time, kKeep);
  v.Int("is_show_splitline", p.is_show_splitline);
  v.Int("frozen_timeruler_and_partition", p.frozen_timeruler_and_partition);
  // The colour sets are passed the member, or a null value when it is absent, and read themselves.
  v.Colors("s_colorset", p.s_colorset);
  v.Colors("p_colorset", p.p_colorset);
}

// The `occurrence`-th member (0 = first) named `name`, or null.
const JsonValue* FindOccurrence(const JsonValue& object, const char* name, int occurrence) {
  // A non-object yields null for every name, so every member then counts as absent.
  if (!object.IsObject()) return nullptr;
  for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it) {
    // The post-decrement counts matches down. With occurrence 1 the first match only decrements
    // the counter and the second is returned. Non-string names are skipped.
    if (it->name.IsString() && it->name == name && occurrence-- == 0) return &it->value;
  }
  return nullptr;
}

const JsonValue& MemberOrNull(const JsonValue& object, const char* name) {
  // A static null value gives callers a valid reference for absent members without any allocation,
  // and it lives as long as the program.
  static const JsonValue kNull;
  const JsonValue* member = FindOccurrence(object, name, 0);
  return member ? *member : kNull;
}

class MemberWriter {
 public:
  MemberWriter(JsonValue& object, JsonAllocator& allocator)
      : object_(object), allocator_(allocator) {}
  // The writer ignores Absent; every member is written whatever its value.
  void Int(const char* key, int value, Absent = kZero) { Add(key, JsonValue(value)); }
  void Uint(const char* key, std::uint32_t value) { Add(key, JsonValue(value)); }
  void Font(const char* key, const LOGFONTW& font, Absent = kZero) {
    Add(key, JsonMakeLogFont(allocator_, font));
  }
  void Text(const char* key, const QString& text) { Add(key, JsonMakeString(text, allocator_)); }
  void Colors(const char* key, const CPertColorSet& set) {
    JsonValue value(rapidjson::kObjectType);
    set.WriteJson(value, allocator_);
    Add(key, std::move(value));
  }
  // Both write a plain member, so the object gets duplicate names. AddMember appends without
  // checking for existing names.
  void Repeat(const char* key, int value) { Int(key, value); }
  void Second(const char* key, int value) { Int(key, value); }

 private:
  void Add(const char* key, JsonValue&& value) {
    // StringRef stores the key without copying it. Every key must therefore outlive the document,
    // which the string literals in VisitMembers do.
    object_.AddMember(rapidjson::StringRef(key), value, allocator_);
  }
  JsonValue& object_;
  JsonAllocator& allocator_;
};

class MemberReader {
 public:
  explicit MemberReader(const JsonValue& object) : object_(object) {}
  void Int(const char* key, int& field, Absent absent = kZero) {
    // Read is true for kZero fields, so those are always assigned, while kKeep fields change only
    // when the member exists.
    if (Read(key, absent)) field = JsonGetInt32(object_, key);
  }
  void Uint(const char* key, std::uint32_t& field) { field = JsonGetUint32(object_, key); }
  void Font(const char* key, LOGFONTW& font, Absent absent = kZero) {
    if (Read(key, absent)) JsonGetLogFont(MemberOrNull(object_, key), font);
  }
  // Always assigns, so an absent member replaces show_srccode as well.
  void Text(const char* key, QString& text) { text = JsonGetString(object_, key); }
  void Colors(const char* key, CPertColorSet& set) { set.ReadJson(MemberOrNull(object_, key)); }
  // A repeated member holds nothing new.
  void Repeat(const char*, int&) {}
  // The second member of the name; a file with only one gives the field the first one's value.
  void Second(const char* key, int& field) {
    const JsonValue* second = FindOccurrence(object_, key, 1);
    // The second occurrence is converted directly because lookup by name does not reach it.
    field = second ? JsonNumberToInt32(*second) : JsonGetInt32(object_, key);
  }

 private:
  bool Read(const char* key, Absent absent) const {
    // kKeep fields are read only when the member is present.
    return absent == kZero || JsonHasMember(object_, key);
  }
  const JsonValue& object_;
};

}  // namespace

void CPertProp::WriteJson(JsonValue& object, JsonAllocator& allocator) const {
  // A value that is not an object is turned into an empty object first. Members are appended, so
  // an object that already holds them would receive duplicates.
  if (!object.IsObject()) object.SetObject();
  MemberWriter writer(object, allocator);
  VisitMembers(*this, writer);
}

void CPertProp::ReadJson(const JsonValue& object) {
  MemberReader reader(object);
  VisitMembers(*this, reader);

  // Members of later versions that an older file lacks take their value from older ones.
  auto has = [&object](const char* key) { return JsonHasMember(object, key); };
  // These fallbacks run after the list, so they read values just taken from the same file. For
  // example, an absent src_label_logfont (read as empty) becomes the table font that was just
  // read.
  if (!has("src_label_logfont")) src_label_logfont = table_logfont;
  if (!has("annoborder_width")) annoborder_width = milestone_width;
  if (!has("frozentime_width")) frozentime_width = 1;
  // An older file gets a line title exactly when the name is not drawn in a rectangle: an
  // is_rect_name of 0 gives 1, any other value gives 0.
  if (!has("is_line_title")) is_line_title = is_rect_name == 0 ? 1 : 0;
  // Clamps both absent (0) and short intervals. A file with 30000 gets 60000.
  if (time_save < 60000) time_save = 60000;
  // Read when present, never written.
  if (has("progress_history_style"))
    progress_history_style = JsonGetInt32(object, "progress_history_style");

  // Runs last, because absent kZero divisors have just been read as 0. A file without
  // "denominator" ends with 2880.
  RepairDivisors();
}
