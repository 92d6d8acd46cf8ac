// The display settings of one plan: diagram form, row heights and line widths, the time scale,
// fonts, the screen and print colour sets, the Gantt-table columns, drawing and editing options,
// the autosave interval and the data folders. Fields with a JSON key are named by it.
#pragma once

#include <QString>
#include <array>

#include "base/DayLength.h"
#include "base/Json.h"
#include "base/WinTypes.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertColorSet.h"

class CPertProp {
 public:
  // Folder numbers in dict_dirs.
  enum : int {
    kSrcDictDir = 0,
    kCuntDictDir,
    kWorkDictDir,
    kComponentDir,
    kInterchangeDir,
    kPictureDir
  };
  // Initial values of the two colours that have no default in the colour tables.
  static constexpr COLORREF kScreenDottedLineColor = RGB(192, 192, 192);  // screen colour 30
  static constexpr COLORREF kPrintAnnoBorderColor = RGB(255, 255, 0);     // print colour 10

  CPertProp();
  // Copying and assignment copy every field.

  // Sets every default; leaves "cr_text", "progress_history_style", last_show_script, colour
  // 30 of the screen set and colour 10 of the print set as they are.
  void SetDefaults();

  // Copies the settings of another record but keeps this record's own data-gap fonts,
  // "frozen_timeruler_and_partition", "progress_history_style", "milestone_style",
  // "freetime_style", the Gantt-table column layout ("is_firm_height", the predecessor and
  // successor columns and every width from "name_width" on), last_show_script and
  // "is_show_splitline". "base_height" and "base_width" are copied.
  void CopySettingsFrom(const CPertProp& other);

  // True when the time ruler with its grid and boxes frames the diagram: form 7 always,
  // otherwise while "is_show_script" is set.
  bool ShowsScriptBox() const {
    return FormOf(pert_mode) == DiagramForm::kFloorProgress || is_show_script != 0;
  }

  // The font numbered `index` (0 box, 1 work, 2 number, 3 title, 4 script, 5 second script,
  // 6 table, 7 region description, 8 resource, 9 resource label); null outside 0-9.
  const LOGFONTW* ConfiguredFont(int index) const;

  // Replaces divisors that are zero or negative ("denominator", "gantt_denomi", the two layer
  // heights the row pitch comes from, and the Gantt row height "work_height") by their
  // defaults, so that a damaged file cannot make the drawing divide by zero. The readers call
  // it after reading a record.
  void RepairDivisors();

  // The "pert_prop" object of the document JSON.
  void WriteJson(JsonValue& object, JsonAllocator& allocator) const;
  void ReadJson(const JsonValue& object);

  friend bool operator==(const CPertProp&, const CPertProp&) = default;

  // The fields, in declaration order; the initial values below are the plain defaults, and
  // SetDefaults adds the derived ones (fonts, colour sets, folders, widths, head height).
  // ---- colours, pen, brush ----
  CPertColorSet s_colorset;    // colours for the screen
  CPertColorSet p_colorset;    // colours for printing
  int print_rest_hatched = 0;  // printed time grid hatches rest days; nothing sets it
  int show_fromtime = 0;       // time window start, minutes from the project start
  int show_totime = 86400;     // time window end
  int row_perpage = 30;        // Gantt-table rows per printed page
  int show_sel = 0;            // focus on the time window
  int show_pagesel = 1;        // non-zero: "row_perpage" does not apply
  int times_style = 0;
  int is_pen = 1;  // 0: outlines with the null pen instead of cur_pen
  LOGPEN cur_pen{win::PS_SOLID, {1, 1}, 0x00FFFFFF};  // filled by the pen table before drawing
  int is_brush = 0;
  LOGBRUSH cur_brush{win::BS_SOLID, 0, 0xFFFFFFFF};  // colour filled by the pen table

  // ---- fonts (the number is the one CPertProp::ConfiguredFont takes) ----
  LOGFONTW box_logfont{};        // 0: text inside works drawn as boxes
  LOGFONTW work_logfont{};       // 1
  LOGFONTW num_logfont{};        // 2
  LOGFONTW title_logfont{};      // 3
  LOGFONTW script_logfont{};     // 4
  LOGFONTW script1_logfont{};    // 5
  LOGFONTW table_logfont{};      // 6: Gantt table and time ruler
  LOGFONTW jobtype_logfont{};    // 7: region descriptions
  LOGFONTW src_logfont{};        // 8: resource curves
  LOGFONTW src_label_logfont{};  // 9: labels of the resource curves
  LOGFONTW annotation_logfont{};
  LOGFONTW data_gap_font{};
  LOGFONTW data_gap_num_font{};

  // ---- options and row geometry ----
  // Fields that the defaults never touch start with fixed values: "cr_text" 0,
  // "progress_history_style" -1 (neither 0 nor 1, which the document reader treats as "not
  // given"), last_show_script 1 (the initial "is_show_script").
  COLORREF cr_text = 0;  // stored and read back only
  QString reserved_text;
  int is_adddlg = 1;  // a work added with the mouse opens its property dialog
  int is_double_buffer = 1;
  int is_bold_out_frame = 1;
  int is_rect_name = 0;
  int is_line_title = 1;
  int is_layer_auto = 0;
  int is_flag_show = 1;
  int is_time_save = 1;    // stored and read back only
  int time_save = 180000;  // autosave interval, milliseconds; at least 60000 when read
  int done_work = 1;
  int front_line_flag = 1;
  int is_fit_same_ratio = 0;  // the overview keeps width and height in proportion
  int src_nofree = 0;
  int date_gap = 1;
  int show_diff = 1;
  int frozen_timeruler_and_partition = 1;
  int show_group_time = 1;
  int progress_history_style = -1;
  int cr_x = 9;  // node radii when "dot_style" is not 1
  int cr_y = 8;
  int crl_x = 4;  // node radii when "dot_style" is 1
  int crl_y = 4;
  int row_pitch = 40;  // set per form by the schedule computation
  int layer_height1 = 40;
  int layer_height2 = 100;
  int box_width = 150;
  int is_network_view = 1;  // run-time: 1 network shown, 0 Gantt table edited
  int pert_mode = 0;        // diagram form 0-7, a DiagramForm
  int scale_numer = 17;     // time-scale numerator
  int denominator = 2880;   // time-scale divisor of the network forms
  int gantt_denomi = kDay;  // time-scale divisor of the bar form
  int language = 0;
  int color_setup = 0;  // current colour set: 0 screen, 1 print
  int title_blank = 0;

  // ---- line widths, styles and switches ----
  int timevertline_width = 0;
  int unoverkeyjob_width = 3;
  int unoverjob_width = 1;
  int virtualjob_width = 1;
  int hungjob_width = 1;
  int milestone_width = 1;
  int annoborder_width = 1;
  int assistantjob_width = 1;
  int freetime_line_width = 1;
  int table_width = 1;
  int frame_width = 4;
  int jobsline_width = 3;
  int srcSum_width = 1;
  int srcDist_width = 1;
  int srcSS_width = 1;
  int annotation_width = 1;
  int frozentime_width = 3;
  int optimize_level = 0;
  int net_mode = 0;
  int graph_draw = 1;
  int work_style = 0;
  int dot_style = 0;
  int arrow_style = 0;
  int milestone_style = 0;
  int freetime_style = 0;
  int name_pos = 4;
  int time_unit = 0;
  int hour_eachday = 8;
  int vline_step = 1;
  int is_gctime = 0;
  int is_plantime_display = 1;
  int is_realtime_display = 1;
  int is_base_group = 1;
  int is_start_group = 0;
  int is_stop_group = 0;
  int is_count_group = 0;
  int is_freetime_group = 0;
  int is_firm_height = 0;

  // ---- Gantt-table column switches ----
  int is_font_works = 0;    // predecessors
  int is_behind_works = 0;  // successors
  int is_name_show = 1;
  int is_duration_show = 1;
  int is_starttime_show = 1;
  int is_stoptime_show = 1;
  int is_count_show = 0;
  int is_countunit_show = 0;
  int is_finish_show = 0;
  int is_estarttime_show = 0;
  int is_estoptime_show = 0;
  int is_lstarttime_show = 0;
  int is_lstoptime_show = 0;
  int is_rstarttime_show = 0;
  int is_rstoptime_show = 0;
  int is_leader_show = 0;
  int is_freetime_show = 0;
  int is_sumfreetime_show = 0;
  int is_sumWorker_show = 0;
  int is_sumMoney_show = 0;
  int is_effiency_show = 0;

  // ---- Gantt-table column widths, pixels ----
  int font_width = 132;
  int behind_width = 132;
  int base_height = 20;  // fixed row height
  int base_width = 66;   // number column
  int name_width = 150;
  int time_width = 75;
  int starttime_width = 75;
  int stoptime_width = 75;
  int count_width = 132;
  int finish_width = 66;
  int estarttime_width = 66;
  int estoptime_width = 66;
  int lstarttime_width = 66;
  int lstoptime_width = 66;  // written under the key "stoptime_width" (second occurrence)
  int rstarttime_width = 66;
  int rstoptime_width = 66;
  int leader_width = 66;
  int freetime_width = 66;
  int sumfreetime_width = 66;
  int sumworker_width = 66;
  int summony_width = 66;
  int effiency_width = 66;

  // ---- bar chart, ruler and the rest ----
  int is_show_id = 0;
  int is_show_mark = 0;
  int is_show_line = 1;
  int info_row = 1;
  int head_height = 58;
  int work_height = 20;  // Gantt row height
  int work_height_copy = 20;
  int time_height = 60;
  int bartime_height = 40;
  int bar_height = 20;
  int vertLine = 0;
  int is_show_script = 1;
  int last_show_script = 1;
  int is_show_time = 0;
  std::array<int, 15> sort_keys{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  int is_show_src = 1;
  QString show_srccode;
  int src_height = 120;
  // Folders of "SrcDict.dat", "CuntDict.dat", "WorkDict.dat", "Component.dat", of the
  // interchange files and of pictures.
  std::array<QString, 6> dict_dirs;
  int spare_flag = 1;
  int is_show_splitline = 0;

 private:
  // A record holding only the initial values of the fields (SetDefaults starts from one).
  struct InitialValues {};
  explicit CPertProp(InitialValues) {}
};
