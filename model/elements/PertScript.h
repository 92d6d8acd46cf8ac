// The notes and legend box of a document.
#pragma once

#include "model/elements/PertCell.h"

class CPertScript : public CPertCell {
 public:
  CPertScript() = default;
  explicit CPertScript(CPertDoc* document) : CPertCell(document) {}
  ~CPertScript() override = default;

  int visible = 1;
  int position = 0;  // 0 a column at the right of the page, 1 a band at the bottom
  int width = 320;
  int height = 160;
  int left_margin = 20;
  int right_margin = 20;
};
