// The notes and legend box of a document.
#pragma once

#include "model/elements/PertCell.h"

class CDC;

class CPertScript : public CPertCell {
 public:
  CPertScript() = default;
  explicit CPertScript(CPertDoc* document) : CPertCell(document) {}
  ~CPertScript() override = default;

  // The whole notes box; FALSE when a pen or font could not be made. The warning cards are
  // drawn at its end into (l, t, r, b) with the given card columns.
  bool Draw(CDC* dc, int overview);
  void DrawWarningCards(CDC* dc, int l, int t, int r, int b, int sideColumns, int bottomColumns);

  int visible = 1;
  int position = 0;  // 0 a column at the right of the page, 1 a band at the bottom
  int width = 320;
  int height = 160;
  int left_margin = 20;
  int right_margin = 20;
  int picture_bar = 0;  // a picture bar beside (or above) the notes box
};
