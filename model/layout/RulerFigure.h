// The time ruler, its time grid and its window markers as plain data: a list of lines, texts
// and areas in diagram units, computed from the document before anything is painted. The
// painter (model/draw) walks the list; tests read it.
#pragma once

#include <QString>
#include <vector>

#include "base/WinTypes.h"

enum class RulerItemKind : int {
  kLine,          // a line of the ruler pen from (left, top) to (right, bottom): bands, ticks
  kText,          // a text in the rectangle with the DrawText flags `format`
  kFrame,         // a rectangle outlined with the ruler pen
  kDottedLine,    // a time line through the diagram, dotted, in the ruler's line colour
  kDashedLine,    // the same, dashed (engineering divisions)
  kShade,         // a translucent shading of the rectangle (rest days, outside the window)
  kHatch,         // black dotted vertical lines every 2 units over the rectangle (printed rest)
  kStatusLine,    // a past status date: a line with arrow heads at both ends (pen kind 16)
  kCurrentLine,   // the current status date: the same with the pen of kind 15
  kWindowMarker,  // a filled triangle of the time window; `rect` holds its three points
};

struct RulerItem {
  RulerItemKind kind = RulerItemKind::kLine;
  RECT rect{};
  QString text;
  unsigned format = 0;
  // kWindowMarker: the apex is (rect.left, rect.top); the base runs from (rect.right, rect.bottom)
  // to (2 * rect.left - rect.right, rect.bottom).
};

using RulerFigure = std::vector<RulerItem>;
