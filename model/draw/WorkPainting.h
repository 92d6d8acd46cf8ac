// Painting helpers of the work drawing: element pens as Qt pens, the row lines, the node circles
// at the ends of a work and the deferred redraw of the views. Used by the painting bodies only.
#pragma once

#include <QPen>

#include "base/WinTypes.h"

class CDC;
class CPertDoc;
class CPertWork;

namespace workpaint {

// Puts the element pen of a kind (1-32) into the settings' current pen and answers it.
LOGPEN SelectKind(CPertDoc& doc, int kind);

// The pen a line is drawn with: the null pen while the settings' "is_pen" is 0.
QPen LinePen(const CPertDoc& doc, const LOGPEN& pen);

// The y of a row's line: the diagram origin's y + row pitch × (row - 1).
int RowLineY(const CPertDoc& doc, int row);

// Asks every view of the document for one redraw after the current paint pass.
void PostUpdateToViews(CPertDoc& doc);

// Sets a value for the life of the object and puts the old one back at its end.
template <typename T>
class Temporary {
 public:
  Temporary(T& value, T temporary) : value_(value), saved_(value) { value = temporary; }
  ~Temporary() { value_ = saved_; }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

 private:
  T& value_;
  T saved_;
};

}  // namespace workpaint
