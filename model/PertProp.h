// The display settings of one plan.
#pragma once

#include <QString>

#include "model/PertColorSet.h"
#include "model/WinTypes.h"

class CPertProp {
 public:
  // Each new instance runs SetDefaults, so its font comes from there and not from the member
  // initializer.
  CPertProp() { SetDefaults(); }
  void SetDefaults();

  CPertColorSet s_colorset;
  CPertColorSet p_colorset;
  LOGFONTW work_logfont{};
  int color_setup = 0;
  int base_width = 66;
};
