// The display settings as the "pert_prop" object of the document JSON. The writer emits a
// fixed member order in which two keys appear twice: "row_perpage" (the same value again) and
// "stoptime_width", whose second occurrence carries the latest-finish column width. The reader
// looks members up by name, reads absent required members as 0 and fills a few optional ones
// from others.
#include <cmath>

#include "base/JsonConv.h"
#include "base/JsonNumbers.h"
#include "model/settings/PertProp.h"

namespace {

class MemberWriter {
 public:
  MemberWriter(JsonValue& object, JsonAllocator& allocator)
      : object_(object), allocator_(allocator) {}
  void Int(const char* key, int value) { Add(key, JsonValue(value)); }
  void Uint(const char* key, std::uint32_t value) { Add(key, JsonValue(value)); }
  void Font(const char* key, const LOGFONTW& font) { Add(key, JsonMakeLogFont(allocator_, font)); }
  void Text(const char* key, const QString& text) { Add(key, JsonMakeString(text, allocator_)); }
  void Colors(const char* key, const CPertColorSet& set) {
    JsonValue value(rapidjson::kObjectType);
    set.WriteJson(value, allocator_);
    Add(key, std::move(value));
  }

 private:
  void Add(const char* key, JsonValue&& value) {
    object_.AddMember(rapidjson::StringRef(key), value, allocator_);
  }
  JsonValue& object_;
  JsonAllocator& allocator_;
};

// The `occurrence`-th member (0 = first) named `name`, or null.
const JsonValue* FindOccurrence(const JsonValue& object, const char* name, int occurrence) {
  if (!object.IsObject()) return nullptr;
  for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it) {
    if (it->name.IsString() && it->name == name && occurrence-- == 0) return &it->value;
  }
  return nullptr;
}

const JsonValue& MemberOrNull(const JsonValue& object, const char* name) {
  static const JsonValue kNull;
  const JsonValue* member = FindOccurrence(object, name, 0);
  return member ? *member : kNull;
}

void ReadFont(const JsonValue& object, const char* name, LOGFONTW& font) {
  JsonGetLogFont(MemberOrNull(object, name), font);
}

}  // namespace

void CPertProp::WriteJson(JsonValue& object, JsonAllocator& allocator) const {
  if (!object.IsObject()) object.SetObject();
  MemberWriter w(object, allocator);
  w.Int("show_fromtime", show_fromtime);
  w.Int("show_totime", show_totime);
  w.Int("row_perpage", row_perpage);
  w.Int("show_sel", show_sel);
  w.Int("row_perpage", row_perpage);
  w.Int("show_pagesel", show_pagesel);
  w.Int("times_style", times_style);
  w.Int("is_firm_height", is_firm_height);
  w.Int("is_font_works", is_font_works);
  w.Int("is_behind_works", is_behind_works);
  w.Int("font_width", font_width);
  w.Int("behind_width", behind_width);
  w.Int("base_height", base_height);
  w.Int("is_pen", is_pen);
  w.Int("is_brush", is_brush);
  w.Uint("cr_text", cr_text);
  w.Font("work_logfont", work_logfont);
  w.Font("num_logfont", num_logfont);
  w.Font("title_logfont", title_logfont);
  w.Font("table_logfont", table_logfont);
  w.Font("script_logfont", script_logfont);
  w.Font("script1_logfont", script1_logfont);
  w.Font("jobtype_logfont", jobtype_logfont);
  w.Font("src_logfont", src_logfont);
  w.Font("src_label_logfont", src_label_logfont);
  w.Font("annotation_logfont", annotation_logfont);
  w.Font("data_gap_font", data_gap_font);
  w.Font("data_gap_num_font", data_gap_num_font);
  w.Int("language", language);
  w.Int("color_setup", color_setup);
  w.Int("is_adddlg", is_adddlg);
  w.Int("layer_height1", layer_height1);
  w.Int("layer_height2", layer_height2);
  w.Int("pert_mode", pert_mode);
  w.Int("gantt_denomi", gantt_denomi);
  w.Int("denominator", denominator);
  w.Int("timevertline_width", timevertline_width);
  w.Int("unoverkeyjob_width", unoverkeyjob_width);
  w.Int("virtualjob_width", virtualjob_width);
  w.Int("hungjob_width", hungjob_width);
  w.Int("milestone_width", milestone_width);
  w.Int("annoborder_width", annoborder_width);
  w.Int("assistantjob_width", assistantjob_width);
  w.Int("table_width", table_width);
  w.Int("freetime_line_width", freetime_line_width);
  w.Int("frame_width", frame_width);
  w.Int("jobsline_width", jobsline_width);
  w.Int("srcSum_width", srcSum_width);
  w.Int("srcDist_width", srcDist_width);
  w.Int("srcSS_width", srcSS_width);
  w.Int("annotation_width", annotation_width);
  w.Int("frozentime_width", frozentime_width);
  w.Int("net_mode", net_mode);
  w.Int("graph_draw", graph_draw);
  w.Int("work_style", work_style);
  w.Int("dot_style", dot_style);
  w.Int("arrow_style", arrow_style);
  w.Int("milestone_style", milestone_style);
  w.Int("freetime_style", freetime_style);
  w.Int("name_pos", name_pos);
  w.Int("time_unit", time_unit);
  w.Int("hour_eachday", hour_eachday);
  w.Int("vline_step", vline_step);
  w.Int("is_gctime", is_gctime);
  w.Int("is_plantime_display", is_plantime_display);
  w.Int("is_realtime_display", is_realtime_display);
  w.Int("is_base_group", is_base_group);
  w.Int("is_start_group", is_start_group);
  w.Int("is_stop_group", is_stop_group);
  w.Int("is_count_group", is_count_group);
  w.Int("is_freetime_group", is_freetime_group);
  w.Int("vertLine", vertLine);
  w.Int("is_show_script", is_show_script);
  w.Int("is_show_time", is_show_time);
  w.Int("is_show_src", is_show_src);
  w.Int("info_row", info_row);
  w.Int("is_name_show", is_name_show);
  w.Int("is_starttime_show", is_starttime_show);
  w.Int("is_stoptime_show", is_stoptime_show);
  w.Int("is_count_show", is_count_show);
  w.Int("is_countunit_show", is_countunit_show);
  w.Int("is_finish_show", is_finish_show);
  w.Int("is_estarttime_show", is_estarttime_show);
  w.Int("is_estoptime_show", is_estoptime_show);
  w.Int("is_lstarttime_show", is_lstarttime_show);
  w.Int("is_lstoptime_show", is_lstoptime_show);
  w.Int("is_rstarttime_show", is_rstarttime_show);
  w.Int("is_rstoptime_show", is_rstoptime_show);
  w.Int("is_leader_show", is_leader_show);
  w.Int("is_freetime_show", is_freetime_show);
  w.Int("is_sumfreetime_show", is_sumfreetime_show);
  w.Int("is_sumWorker_show", is_sumWorker_show);
  w.Int("is_sumMoney_show", is_sumMoney_show);
  w.Int("is_effiency_show", is_effiency_show);
  w.Int("is_show_id", is_show_id);
  w.Int("is_show_mark", is_show_mark);
  w.Int("is_show_line", is_show_line);
  w.Int("base_width", base_width);
  w.Int("name_width", name_width);
  w.Int("time_width", time_width);
  w.Int("starttime_width", starttime_width);
  w.Int("stoptime_width", stoptime_width);
  w.Int("count_width", count_width);
  w.Int("finish_width", finish_width);
  w.Int("estarttime_width", estarttime_width);
  w.Int("estoptime_width", estoptime_width);
  w.Int("lstarttime_width", lstarttime_width);
  w.Int("stoptime_width", lstoptime_width);  // the latest-finish width, under the finish key
  w.Int("rstarttime_width", rstarttime_width);
  w.Int("rstoptime_width", rstoptime_width);
  w.Int("leader_width", leader_width);
  w.Int("freetime_width", freetime_width);
  w.Int("sumfreetime_width", sumfreetime_width);
  w.Int("sumworker_width", sumworker_width);
  w.Int("summony_width", summony_width);
  w.Int("effiency_width", effiency_width);
  w.Int("head_height", head_height);
  w.Int("work_height", work_height);
  w.Int("time_height", time_height);
  w.Int("cr_x", cr_x);
  w.Int("cr_y", cr_y);
  w.Int("crl_x", crl_x);
  w.Int("crl_y", crl_y);
  w.Int("bartime_height", bartime_height);
  w.Int("bar_height", bar_height);
  w.Text("show_srccode", show_srccode);
  w.Int("is_rect_name", is_rect_name);
  w.Int("is_line_title", is_line_title);
  w.Int("title_blank", title_blank);
  w.Int("is_flag_show", is_flag_show);
  w.Int("is_layer_auto", is_layer_auto);
  w.Int("is_bold_out_frame", is_bold_out_frame);
  w.Int("src_height", src_height);
  w.Int("is_time_save", is_time_save);
  w.Int("time_save", time_save);
  w.Int("done_work", done_work);
  w.Int("src_nofree", src_nofree);
  w.Int("date_gap", date_gap);
  w.Int("show_diff", show_diff);
  w.Int("show_group_time", show_group_time);
  w.Int("is_show_splitline", is_show_splitline);
  w.Int("frozen_timeruler_and_partition", frozen_timeruler_and_partition);
  w.Colors("s_colorset", s_colorset);
  w.Colors("p_colorset", p_colorset);
}

void CPertProp::ReadJson(const JsonValue& object) {
  auto get = [&object](const char* key) { return JsonGetInt32(object, key); };
  auto has = [&object](const char* key) { return JsonHasMember(object, key); };
  // An optional integer keeps the field's value when the member is absent.
  auto optional = [&](const char* key, int& field) {
    if (has(key)) field = get(key);
  };

  // Required members, in the writer's order; an absent one reads as 0.
  show_fromtime = get("show_fromtime");
  show_totime = get("show_totime");
  row_perpage = get("row_perpage");
  show_sel = get("show_sel");
  show_pagesel = get("show_pagesel");
  times_style = get("times_style");
  is_firm_height = get("is_firm_height");
  is_font_works = get("is_font_works");
  is_behind_works = get("is_behind_works");
  font_width = get("font_width");
  behind_width = get("behind_width");
  base_height = get("base_height");
  is_pen = get("is_pen");
  is_brush = get("is_brush");
  cr_text = JsonGetUint32(object, "cr_text");
  ReadFont(object, "work_logfont", work_logfont);
  ReadFont(object, "num_logfont", num_logfont);
  ReadFont(object, "title_logfont", title_logfont);
  ReadFont(object, "table_logfont", table_logfont);
  ReadFont(object, "script_logfont", script_logfont);
  ReadFont(object, "script1_logfont", script1_logfont);
  ReadFont(object, "jobtype_logfont", jobtype_logfont);
  ReadFont(object, "src_logfont", src_logfont);
  if (has("src_label_logfont")) {
    ReadFont(object, "src_label_logfont", src_label_logfont);
  } else {
    src_label_logfont = table_logfont;
  }
  if (has("annotation_logfont")) ReadFont(object, "annotation_logfont", annotation_logfont);
  if (has("data_gap_font")) ReadFont(object, "data_gap_font", data_gap_font);
  if (has("data_gap_num_font")) ReadFont(object, "data_gap_num_font", data_gap_num_font);
  language = get("language");
  color_setup = get("color_setup");
  is_adddlg = get("is_adddlg");
  layer_height1 = get("layer_height1");
  layer_height2 = get("layer_height2");
  pert_mode = get("pert_mode");
  gantt_denomi = get("gantt_denomi");
  denominator = get("denominator");
  timevertline_width = get("timevertline_width");
  unoverkeyjob_width = get("unoverkeyjob_width");
  virtualjob_width = get("virtualjob_width");
  hungjob_width = get("hungjob_width");
  milestone_width = get("milestone_width");
  annoborder_width = has("annoborder_width") ? get("annoborder_width") : milestone_width;
  assistantjob_width = get("assistantjob_width");
  table_width = get("table_width");
  optional("freetime_line_width", freetime_line_width);
  frame_width = get("frame_width");
  jobsline_width = get("jobsline_width");
  srcSum_width = get("srcSum_width");
  srcDist_width = get("srcDist_width");
  srcSS_width = get("srcSS_width");
  optional("annotation_width", annotation_width);
  frozentime_width = has("frozentime_width") ? get("frozentime_width") : 1;
  net_mode = get("net_mode");
  graph_draw = get("graph_draw");
  work_style = get("work_style");
  dot_style = get("dot_style");
  arrow_style = get("arrow_style");
  optional("milestone_style", milestone_style);
  optional("freetime_style", freetime_style);
  optional("name_pos", name_pos);
  time_unit = get("time_unit");
  hour_eachday = get("hour_eachday");
  vline_step = get("vline_step");
  is_gctime = get("is_gctime");
  is_plantime_display = get("is_plantime_display");
  is_realtime_display = get("is_realtime_display");
  is_base_group = get("is_base_group");
  is_start_group = get("is_start_group");
  is_stop_group = get("is_stop_group");
  is_count_group = get("is_count_group");
  is_freetime_group = get("is_freetime_group");
  vertLine = get("vertLine");
  is_show_script = get("is_show_script");
  is_show_time = get("is_show_time");
  is_show_src = get("is_show_src");
  info_row = get("info_row");
  is_name_show = get("is_name_show");
  is_starttime_show = get("is_starttime_show");
  is_stoptime_show = get("is_stoptime_show");
  is_count_show = get("is_count_show");
  is_countunit_show = get("is_countunit_show");
  is_finish_show = get("is_finish_show");
  is_estarttime_show = get("is_estarttime_show");
  is_estoptime_show = get("is_estoptime_show");
  is_lstarttime_show = get("is_lstarttime_show");
  is_lstoptime_show = get("is_lstoptime_show");
  is_rstarttime_show = get("is_rstarttime_show");
  is_rstoptime_show = get("is_rstoptime_show");
  is_leader_show = get("is_leader_show");
  is_freetime_show = get("is_freetime_show");
  is_sumfreetime_show = get("is_sumfreetime_show");
  is_sumWorker_show = get("is_sumWorker_show");
  is_sumMoney_show = get("is_sumMoney_show");
  is_effiency_show = get("is_effiency_show");
  is_show_id = get("is_show_id");
  is_show_mark = get("is_show_mark");
  is_show_line = get("is_show_line");
  base_width = get("base_width");
  name_width = get("name_width");
  time_width = get("time_width");
  starttime_width = get("starttime_width");
  stoptime_width = get("stoptime_width");
  count_width = get("count_width");
  finish_width = get("finish_width");
  estarttime_width = get("estarttime_width");
  estoptime_width = get("estoptime_width");
  lstarttime_width = get("lstarttime_width");
  // The second "stoptime_width" carries the latest-finish width; a file with only one
  // occurrence gives both columns the same width.
  if (const JsonValue* second = FindOccurrence(object, "stoptime_width", 1)) {
    lstoptime_width = JsonNumberToInt32(*second);
  } else {
    lstoptime_width = stoptime_width;
  }
  rstarttime_width = get("rstarttime_width");
  rstoptime_width = get("rstoptime_width");
  leader_width = get("leader_width");
  freetime_width = get("freetime_width");
  sumfreetime_width = get("sumfreetime_width");
  sumworker_width = get("sumworker_width");
  summony_width = get("summony_width");
  effiency_width = get("effiency_width");
  head_height = get("head_height");
  work_height = get("work_height");
  time_height = get("time_height");
  cr_x = get("cr_x");
  cr_y = get("cr_y");
  crl_x = get("crl_x");
  crl_y = get("crl_y");
  bartime_height = get("bartime_height");
  bar_height = get("bar_height");
  show_srccode = JsonGetString(object, "show_srccode");
  is_rect_name = get("is_rect_name");
  is_line_title = has("is_line_title") ? get("is_line_title") : (is_rect_name == 0 ? 1 : 0);
  title_blank = get("title_blank");
  is_flag_show = get("is_flag_show");
  is_layer_auto = get("is_layer_auto");
  optional("is_bold_out_frame", is_bold_out_frame);
  src_height = get("src_height");
  is_time_save = get("is_time_save");
  time_save = get("time_save");
  if (time_save < 60000) time_save = 60000;
  done_work = get("done_work");
  src_nofree = get("src_nofree");
  optional("date_gap", date_gap);
  optional("show_diff", show_diff);
  optional("show_group_time", show_group_time);
  is_show_splitline = get("is_show_splitline");
  frozen_timeruler_and_partition =
      has("frozen_timeruler_and_partition") ? get("frozen_timeruler_and_partition") : 0;
  optional("progress_history_style", progress_history_style);

  s_colorset.ReadJson(MemberOrNull(object, "s_colorset"));
  p_colorset.ReadJson(MemberOrNull(object, "p_colorset"));

  RepairDivisors();
}
