#include "model/settings/PertProp.h"

#include "base/Folders.h"
#include "base/gdi/FontUtil.h"

CPertProp::CPertProp() {
  // The two colours without a default get visible values once, at construction.
  s_colorset.colors[CPertColorSet::kDottedLine] = kScreenDottedLineColor;
  p_colorset.colors[CPertColorSet::kAnnoBorder] = kPrintAnnoBorderColor;
  SetDefaults();
}

void CPertProp::CopySettingsFrom(const CPertProp& other) {
  if (this == &other) return;
  const CPertProp kept = *this;
  *this = other;
  data_gap_font = kept.data_gap_font;
  data_gap_num_font = kept.data_gap_num_font;
  frozen_timeruler_and_partition = kept.frozen_timeruler_and_partition;
  progress_history_style = kept.progress_history_style;
  milestone_style = kept.milestone_style;
  freetime_style = kept.freetime_style;
  is_firm_height = kept.is_firm_height;
  is_font_works = kept.is_font_works;
  is_behind_works = kept.is_behind_works;
  font_width = kept.font_width;
  behind_width = kept.behind_width;
  name_width = kept.name_width;
  time_width = kept.time_width;
  starttime_width = kept.starttime_width;
  stoptime_width = kept.stoptime_width;
  count_width = kept.count_width;
  finish_width = kept.finish_width;
  estarttime_width = kept.estarttime_width;
  estoptime_width = kept.estoptime_width;
  lstarttime_width = kept.lstarttime_width;
  lstoptime_width = kept.lstoptime_width;
  rstarttime_width = kept.rstarttime_width;
  rstoptime_width = kept.rstoptime_width;
  leader_width = kept.leader_width;
  freetime_width = kept.freetime_width;
  sumfreetime_width = kept.sumfreetime_width;
  sumworker_width = kept.sumworker_width;
  summony_width = kept.summony_width;
  effiency_width = kept.effiency_width;
  last_show_script = kept.last_show_script;
  is_show_splitline = kept.is_show_splitline;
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
  cr_text = keep_cr_text;
  progress_history_style = keep_history_style;
  last_show_script = keep_last_show_script;
  s_colorset.colors[CPertColorSet::kDottedLine] = keep_screen_dotted;
  p_colorset.colors[CPertColorSet::kAnnoBorder] = keep_print_annoborder;
  s_colorset.SetScreenDefaults();
  p_colorset.SetPrintDefaults();

  // Fonts: the work font, and the others derived from it.
  work_logfont = StandardPlanFont();
  src_logfont = jobtype_logfont = num_logfont = title_logfont = script_logfont = script1_logfont =
      table_logfont = box_logfont = annotation_logfont = src_label_logfont = work_logfont;
  title_logfont.lfHeight = -48;
  title_logfont.SetFaceName(QString::fromUtf8("楷体_GB2312"));
  num_logfont.lfHeight = -9;

  data_gap_font = LOGFONTW{};
  data_gap_font.lfHeight = -14;
  data_gap_font.lfCharSet = 1;  // default character set
  data_gap_font.SetFaceName(QString::fromUtf8("黑体"));
  data_gap_num_font = data_gap_font;
  data_gap_num_font.lfHeight = -36;
  data_gap_num_font.SetFaceName(QStringLiteral("Impact"));

  // The background brush takes the screen background colour.
  cur_brush.lbColor = s_colorset.colors[CPertColorSet::kBackground];

  // Column widths derived from the number column.
  count_width = font_width = behind_width = 2 * base_width;
  finish_width = estarttime_width = estoptime_width = lstarttime_width = lstoptime_width =
      rstarttime_width = rstoptime_width = leader_width = freetime_width = sumfreetime_width =
          sumworker_width = summony_width = effiency_width = base_width;

  head_height = title_blank - title_logfont.lfHeight + 10;
  show_srccode = QStringLiteral("C*");

  const QString program = GetModuleFolder();
  for (int i = kSrcDictDir; i <= kInterchangeDir; ++i)
    dict_dirs[i] = program + QStringLiteral("Data/");
  dict_dirs[kPictureDir] = program + QStringLiteral("Pic/");
}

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
  const CPertProp defaults{InitialValues{}};
  if (denominator <= 0) denominator = defaults.denominator;
  if (gantt_denomi <= 0) gantt_denomi = defaults.gantt_denomi;
  if (layer_height1 <= 0) layer_height1 = defaults.layer_height1;
  if (layer_height2 <= 0) layer_height2 = defaults.layer_height2;
  if (work_height <= 0) work_height = defaults.work_height;
}
