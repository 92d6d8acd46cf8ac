#include "model/settings/PenTable.h"
#include "model/ModelTexts.h"

#include <algorithm>
#include <climits>
#include <iterator>

#include "base/ShellServices.h"

int g_curFontIndex = 1;

namespace {

using CS = CPertColorSet;

constexpr int kKept = -1;

// The pen of a drawing-element kind: the colour of the set it takes, its width (a width setting
// of the plan, else a fixed width, kKept for the text colours, which keep the width of the kind
// before), the colour of the set the brush takes (kKept: the brush stays) and whether it is
// dotted.
struct KindPen {
  int color = 0;
  int CPertProp::*width_setting = nullptr;
  int width = kKept;
  int brush = kKept;
  bool dotted = false;
};

// Pen and brush in one colour, the line width of a setting or a fixed one.
constexpr KindPen Both(int color, int CPertProp::*width) { return {color, width, 0, color}; }
constexpr KindPen Both(int color, int width) { return {color, nullptr, width, color}; }
// A pen alone; the brush stays.
constexpr KindPen Line(int color, int CPertProp::*width) { return {color, width}; }
// A text colour for pen and brush; the width stays.
constexpr KindPen Text(int color) { return {color, nullptr, kKept, color}; }

// Kinds 1 to 32. Kind 13 (a fixed yellow) and kind 31 (region descriptions, with their own
// colour and width) are filled in by SelectElementPen.
constexpr KindPen kKindPens[] = {
    Both(CS::kUnoverJob, &CPertProp::unoverjob_width),
    Both(CS::kUnoverKeyJob, &CPertProp::unoverkeyjob_width),
    Both(CS::kUnoverKeyJob, &CPertProp::unoverkeyjob_width),
    Both(CS::kUnoverKeyJob, &CPertProp::unoverkeyjob_width),
    Both(CS::kVirtualJob, &CPertProp::virtualjob_width),
    Both(CS::kHungJob, &CPertProp::hungjob_width),
    Both(CS::kUnoverKeyJob, &CPertProp::virtualjob_width),  // 7
    Both(CS::kFrame, &CPertProp::frame_width),
    Both(CS::kBackground, 1),
    Both(CS::kMilestone, &CPertProp::milestone_width),
    Both(CS::kAssistantJob, &CPertProp::assistantjob_width),
    Line(CS::kProgressLine, &CPertProp::jobsline_width),
    {},  // 13
    Line(CS::kTable, &CPertProp::table_width),
    Both(CS::kFrozenTime, &CPertProp::frozentime_width),
    {CS::kNodeBar, &CPertProp::frozentime_width, 0, CS::kFrozenTime},  // 16
    Line(CS::kFreeTime, &CPertProp::freetime_line_width),
    Both(CS::kSrcSum, &CPertProp::srcSum_width),
    Both(CS::kSrcDist, &CPertProp::srcDist_width),
    Both(CS::kSrcSS, &CPertProp::srcSS_width),
    Text(CS::kWorkFont),  // 21
    Both(CS::kNumFont, 1),
    // 23-28: the title, script, second script, table, region and resource fonts.
    Text(CS::kTitleFont),
    Text(CS::kScriptFont),
    Text(CS::kScript1Font),
    Text(CS::kTableFont),
    Text(CS::kJobTypeFont),
    Text(CS::kSrcFont),
    {CS::kDottedLine, nullptr, 0, kKept, true},  // 29
    Text(CS::kAnnotationFont),
    {},              // 31
    {CS::kNodeBar},  // 32: the colour alone
};
static_assert(std::size(kKindPens) == 32);

}  // namespace

void SelectElementPen(CPertProp& prop, const CPertColorSet& colors, int kind,
                      COLORREF region_line_color, int region_line_width) {
  ElementPenState state{prop.cur_pen, prop.cur_brush.lbColor};
  SelectElementPen(state, prop, colors, kind, region_line_color, region_line_width);
  prop.cur_pen = state.pen;
  prop.cur_brush.lbColor = state.brush;
}

void SelectElementPen(ElementPenState& state, const CPertProp& prop, const CPertColorSet& colors,
                      int kind, COLORREF region_line_color, int region_line_width) {
  LOGPEN& pen = state.pen;
  COLORREF& brush = state.brush;
  pen.lopnStyle = win::PS_SOLID;
  if (kind == 13) {
    pen = LOGPEN{win::PS_DOT, POINT{0, 0}, 0x00FFFF};
  } else if (kind == 31) {
    pen.lopnColor = brush = region_line_color;
    pen.lopnWidth = POINT{region_line_width, region_line_width};
  } else if (kind >= 1 && kind <= 32) {
    const KindPen& k = kKindPens[kind - 1];
    pen.lopnColor = colors[k.color];
    if (k.width_setting)
      pen.lopnWidth = POINT{prop.*k.width_setting, prop.*k.width_setting};
    else if (k.width != kKept)
      pen.lopnWidth = POINT{k.width, k.width};
    if (k.brush != kKept) brush = colors[k.brush];
    if (k.dotted) pen.lopnStyle = win::PS_DOT;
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
