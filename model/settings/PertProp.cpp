/*
 * Builds, resets and copies the display settings of a plan. The constructor sets two colours and
 * then calls SetDefaults. SetDefaults rebuilds the record from a fresh one that holds only the
 * initial values, puts back the few fields it must keep, and then derives the fonts, column
 * widths, head height and data folders. CopySettingsFrom takes another record whole and then
 * restores a fixed list of this record's own fields. ConfiguredFont and RepairDivisors serve the
 * drawing code and the readers.
 */
#include "model/settings/PertProp.h"

#include "base/Folders.h"
#include "base/gdi/FontUtil.h"

CPertProp::CPertProp() {
  // The two colours without a default get visible values once, at construction.
  s_colorset.colors[CPertColorSet::kDottedLine] = kScreenDottedLineColor;
  p_colorset.colors[CPertColorSet::kAnnoBorder] = kPrintAnnoBorderColor;
  // SetDefaults reads these two colours back and keeps them, so the values set here outlive every
  // later reset.
  SetDefaults();
}

void CPertProp::CopySettingsFrom(const CPertProp& other) {
  // Copying a record onto itself changes nothing, so it returns before making the full copy below.
  if (this == &other) return;
  // A full snapshot taken before the overwrite; every field kept below is read back from it.
  const CPertProp kept = *this;
  *this = other;
  data_gap_font = kept.data_gap_font;
  data_gap_num_font = kept.data_gap_num_font;
  // The numbers a copy of the settings leaves as they were: the frozen partition, the history,
  // milestone and float styles and the Gantt-table columns.
  static constexpr int CPertProp::*kKeptNumbers[] = {&CPertProp::frozen_timeruler_and_partition,
                                                     &CPertProp::progress_history_style,
                                                     &CPertProp::milestone_style,
                                                     &CPertProp::freetime_style,
                                                     &CPertProp::is_firm_height,
                                                     &CPertProp::is_font_works,
                                                     &CPertProp::is_behind_works,
                                                     &CPertProp::font_width,
                                                     &CPertProp::behind_width,
                                                     &CPertProp::name_width,
                                                     &CPertProp::time_width,
                                                     &CPertProp::starttime_width,
                                                     &CPertProp::stoptime_width,
                                                     &CPertProp::count_width,
                                                     &CPertProp::finish_width,
                                                     &CPertProp::estarttime_width,
                                                     &CPertProp::estoptime_width,
                                                     &CPertProp::lstarttime_width,
                                                     &CPertProp::lstoptime_width,
                                                     &CPertProp::rstarttime_width,
                                                     &CPertProp::rstoptime_width,
                                                     &CPertProp::leader_width,
                                                     &CPertProp::freetime_width,
                                                     &CPertProp::sumfreetime_width,
                                                     &CPertProp::sumworker_width,
                                                     &CPertProp::summony_width,
                                                     &CPertProp::effiency_width,
                                                     &CPertProp::last_show_script,
                                                     &CPertProp::is_show_splitline};
  // Writes each listed field back through its member pointer. If other.name_width is 200 and this
  // record held 150, name_width stays 150. base_height and base_width are not in the list, so they
  // come from `other`.
  for (int CPertProp::*number : kKeptNumbers) this->*number = kept.*number;
}

void CPertProp::SetDefaults() {
  // Fields the defaults leave alone.
  const COLORREF keep_cr_text = cr_text;
  const int keep_history_style = progress_history_style;
  const int keep_last_show_script = last_show_script;
  const COLORREF keep_screen_dotted = s_colorset.colors[CPertColorSet::kDottedLine];
  const COLORREF keep_print_annoborder = p_colorset.colors[CPertColorSet::kAnnoBorder];

  // The initial values of the fields are the plain defaults.
  *this = CPertProp(InitialValues{});
  // Puts the saved fields back after the wholesale assignment. The saves must come before that
  // assignment, or they would capture the initial values instead.
  cr_text = keep_cr_text;
  progress_history_style = keep_history_style;
  last_show_script = keep_last_show_script;
  s_colorset.colors[CPertColorSet::kDottedLine] = keep_screen_dotted;
  p_colorset.colors[CPertColorSet::kAnnoBorder] = keep_print_annoborder;
  // The colour tables are filled only after the two kept colours are back in place.
  s_colorset.SetScreenDefaults();
  p_colorset.SetPrintDefaults();

  // Fonts: the work font, and the others derived from it.
  work_logfont = StandardPlanFont();
  // The chain copies the freshly built work font into ten other fonts. The lines below then change
  // only the title and number fonts.
  src_logfont = jobtype_logfont = num_logfont = title_logfont = script_logfont = script1_logfont =
      table_logfont = box_logfont = annotation_logfont = src_label_logfont = work_logfont;
  // A negative height asks for that character height in logical units. The head height below
  // depends on this value.
  title_logfont.lfHeight = -48;
  title_logfont.SetFaceName(QString::fromUtf8("楷体_GB2312"));
  num_logfont.lfHeight = -9;

  // Starts from an all-zero font so nothing from the work font leaks into the data-gap fonts.
  data_gap_font = LOGFONTW{};
  data_gap_font.lfHeight = -14;
  data_gap_font.lfCharSet = 1;  // default character set
  data_gap_font.SetFaceName(QString::fromUtf8("黑体"));
  // Inherits the character set, then takes its own height and face.
  data_gap_num_font = data_gap_font;
  data_gap_num_font.lfHeight = -36;
  data_gap_num_font.SetFaceName(QStringLiteral("Impact"));

  // The background brush takes the screen background colour.
  cur_brush.lbColor = s_colorset.colors[CPertColorSet::kBackground];

  // Column widths derived from the number column.
  count_width = font_width = behind_width = 2 * base_width;
  // base_width has just come back from the initial values as 66. So these widths become 66, and
  // the three on the line above become 132, the same as their initial values.
  finish_width = estarttime_width = estoptime_width = lstarttime_width = lstoptime_width =
      rstarttime_width = rstoptime_width = leader_width = freetime_width = sumfreetime_width =
          sumworker_width = summony_width = effiency_width = base_width;

  // title_blank is 0 after the reset, so this gives 0 - (-48) + 10 = 58, the initial head_height.
  // It must follow the title font's height.
  head_height = title_blank - title_logfont.lfHeight + 10;
  show_srccode = QStringLiteral("C*");

  // The folder names are appended directly to the module folder text.
  const QString program = GetModuleFolder();
  // Indices 0 to 4 (the four dictionaries and the interchange files) share "Data/". Index 5,
  // pictures, gets "Pic/".
  for (int i = kSrcDictDir; i <= kInterchangeDir; ++i)
    dict_dirs[i] = program + QStringLiteral("Data/");
  dict_dirs[kPictureDir] = program + QStringLiteral("Pic/");
}

// The pointer refers into this record and is valid only while the record lives. The annotation and
// data-gap fonts have no number here.
const LOGFONTW* CPertProp::ConfiguredFont(int index) const {
  switch (index) {
    case 0:
      return &box_logfont;
    case 1:
      return &work_logfont;
    case 2:
      return &num_logfont;
    case 3:
      return &title_logfont;
    case 4:
      return &script_logfont;
    case 5:
      return &script1_logfont;
    case 6:
      return &table_logfont;
    case 7:
      return &jobtype_logfont;
    case 8:
      return &src_logfont;
    case 9:
      return &src_label_logfont;
    default:
      return nullptr;
  }
}

void CPertProp::RepairDivisors() {
  // A record holding only the initial values, without SetDefaults. A damaged denominator becomes
  // 2880 and a damaged gantt_denomi becomes kDay.
  const CPertProp defaults{InitialValues{}};
  // Only zero and negative values are replaced; a positive value is kept however large.
  if (denominator <= 0) denominator = defaults.denominator;
  if (gantt_denomi <= 0) gantt_denomi = defaults.gantt_denomi;
  if (layer_height1 <= 0) layer_height1 = defaults.layer_height1;
  if (layer_height2 <= 0) layer_height2 = defaults.layer_height2;
  if (work_height <= 0) work_height = defaults.work_height;
}
