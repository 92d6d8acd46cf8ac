// Painting helpers of the work drawing: element pens as Qt pens, the row lines, the node circles
// at the ends of a work and the deferred redraw of the views. Used by the painting bodies only.
#pragma once

#include <QBrush>
#include <QFont>
#include <QPen>

#include "base/WinTypes.h"
#include "base/gdi/DC.h"

class CPertDoc;
class CPertWork;

namespace workpaint {

// Puts the element pen of a kind (1-32) into the settings' current pen and answers it.
LOGPEN SelectKind(CPertDoc& doc, int kind);

// The pen a line is drawn with: the null pen while the settings' "is_pen" is 0.
QPen LinePen(const CPertDoc& doc, const LOGPEN& pen);

// The line pen of an element kind (SelectKind, then LinePen).
QPen KindPen(CPertDoc& doc, int kind);

// The element kind of the page frame and its bands.
inline constexpr int kFramePenKind = 8;

// A line from the first point to the second in the context's pen.
void Line(CDC& dc, int x1, int y1, int x2, int y2);

// Keeps the context's pen, brush, font, text colour, background colour and background mode and
// puts them back at the end of a drawing step.
class SavedObjects {
 public:
  explicit SavedObjects(CDC& dc)
      : dc_(dc),
        pen_(dc.GetPen()),
        brush_(dc.GetBrush()),
        font_(dc.GetFont()),
        text_(dc.GetTextColor()),
        background_(dc.GetBkColor()),
        mode_(dc.GetBkMode()) {}
  ~SavedObjects() {
    dc_.SetBkMode(mode_);
    dc_.SetBkColor(background_);
    dc_.SetTextColor(text_);
    dc_.SelectFont(font_);
    dc_.SelectBrush(brush_);
    dc_.SelectPen(pen_);
  }
  SavedObjects(const SavedObjects&) = delete;
  SavedObjects& operator=(const SavedObjects&) = delete;

 private:
  CDC& dc_;
  QPen pen_;
  QBrush brush_;
  QFont font_;
  COLORREF text_;
  COLORREF background_;
  int mode_;
};

// Asks every view of the document for one redraw after the current paint pass.
void PostUpdateToViews(CPertDoc& doc);

}  // namespace workpaint
