#include "model/settings/PenTable.h"
#include "model/ModelTexts.h"

#include <algorithm>
#include <climits>

#include "base/ShellServices.h"

int g_curFontIndex = 1;

namespace {

using CS = CPertColorSet;

void SetPen(CPertProp& prop, COLORREF color, int width) {
  prop.cur_pen.lopnColor = color;
  prop.cur_pen.lopnWidth = POINT{width, width};
}

}  // namespace

void SelectElementPen(CPertProp& prop, const CPertColorSet& colors, int kind,
                      COLORREF region_line_color, int region_line_width) {
  LOGPEN& pen = prop.cur_pen;
  COLORREF& brush = prop.cur_brush.lbColor;
  pen.lopnStyle = win::PS_SOLID;
  // Colour n of the current set; the brush colour follows it where the table says so.
  auto both = [&](int index, int width) {
    SetPen(prop, colors[index], width);
    brush = colors[index];
  };
  switch (kind) {
    case 1:
      both(CS::kUnoverJob, prop.unoverjob_width);
      break;
    case 2:
    case 3:
    case 4:
      both(CS::kUnoverKeyJob, prop.unoverkeyjob_width);
      break;
    case 5:
      both(CS::kVirtualJob, prop.virtualjob_width);
      break;
    case 6:
      both(CS::kHungJob, prop.hungjob_width);
      break;
    case 7:
      both(CS::kUnoverKeyJob, prop.virtualjob_width);
      break;
    case 8:
      both(CS::kFrame, prop.frame_width);
      break;
    case 9:
      both(CS::kBackground, 1);
      break;
    case 10:
      both(CS::kMilestone, prop.milestone_width);
      break;
    case 11:
      both(CS::kAssistantJob, prop.assistantjob_width);
      break;
    case 12:
      SetPen(prop, colors[CS::kProgressLine], prop.jobsline_width);
      break;
    case 13:
      SetPen(prop, 0x00FFFF, 0);
      pen.lopnStyle = win::PS_DOT;
      break;
    case 14:
      SetPen(prop, colors[CS::kTable], prop.table_width);
      break;
    case 15:
      both(CS::kFrozenTime, prop.frozentime_width);
      break;
    case 16:
      SetPen(prop, colors[CS::kNodeBar], prop.frozentime_width);
      brush = colors[CS::kFrozenTime];
      break;
    case 17:
      SetPen(prop, colors[CS::kFreeTime], prop.freetime_line_width);
      break;
    case 18:
      both(CS::kSrcSum, prop.srcSum_width);
      break;
    case 19:
      both(CS::kSrcDist, prop.srcDist_width);
      break;
    case 20:
      both(CS::kSrcSS, prop.srcSS_width);
      break;
    case 21:
      pen.lopnColor = brush = colors[CS::kWorkFont];
      break;
    case 22:
      both(CS::kNumFont, 1);
      break;
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
    case 28:  // the colours of the title, script, second script, table, region and resource fonts
      pen.lopnColor = brush = colors[CS::kTitleFont + (kind - 23)];
      break;
    case 29:
      SetPen(prop, colors[CS::kDottedLine], 0);
      pen.lopnStyle = win::PS_DOT;
      break;
    case 30:
      pen.lopnColor = brush = colors[CS::kAnnotationFont];
      break;
    case 31:
      SetPen(prop, region_line_color, region_line_width);
      brush = region_line_color;
      break;
    case 32:
      pen.lopnColor = colors[CS::kNodeBar];
      break;
    default:
      break;
  }
}

const LOGFONTW* CurrentConfiguredFont(const CPertProp& prop) {
  return prop.ConfiguredFont(g_curFontIndex);
}

bool AskPrintColors(CPertProp& prop, CPertColorSet& current, bool print_command) {
  if (prop.color_setup != 0 || print_command) return true;
  int answer =
      AfxMessageBox(QString::fromUtf8(kPrintColoursText), win::MB_OKCANCEL | win::MB_ICONQUESTION);
  if (answer != win::IDOK) return false;
  current = prop.p_colorset;
  prop.color_setup = 1;
  return true;
}

int FontHeightForResolution(int height96, int dots_per_inch) {
  // The height comes from a file and the product can leave the int range: clamp before the
  // conversion, which truncates towards zero.
  const double height = static_cast<double>(height96) * dots_per_inch / 96.0 - 0.5;
  return static_cast<int>(
      std::clamp(height, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

int FontHeightFromPointSize(int tenths_of_point) { return (tenths_of_point * 96 / 72 + 5) / -10; }

namespace {

// Values from a file can be extreme: keep the arithmetic in 64 bits and clamp the result.
int ClampToInt(long long value) {
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace

void AdjustTableWidth(CPertProp& prop, int font_height) {
  if (prop.info_row != 0) {
    prop.work_height = prop.is_firm_height != 0
                           ? prop.base_height
                           : ClampToInt(std::max(-static_cast<long long>(font_height), 20LL));
    prop.work_height_copy = prop.work_height;
  } else {
    prop.work_height = prop.is_firm_height != 0 ? ClampToInt(3LL * prop.base_height) : 60;
  }
}
