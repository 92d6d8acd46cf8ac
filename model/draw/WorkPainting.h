// Painting helpers of the work drawing: element pens as Qt pens, the row lines, the node circles
// at the ends of a work and the deferred redraw of the views. Used by the painting bodies only.
#pragma once

#include <QBrush>
#include <QFont>
#include <QPen>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

#include "base/WinTypes.h"
#include "base/gdi/DC.h"

class CPertDoc;
class CPertWork;

namespace workpaint {

// Selects the element pen of a kind (1-32) and answers it. The drawing's selections are the
// drawing thread's own (PenTable.h), the settings' current pen stays as it is.
LOGPEN SelectKind(const CPertDoc& doc, int kind);

// The pen a line is drawn with: the null pen while the settings' "is_pen" is 0.
QPen LinePen(const CPertDoc& doc, const LOGPEN& pen);

// The line pen of an element kind (SelectKind, then LinePen).
QPen KindPen(const CPertDoc& doc, int kind);

// The element kind of the page frame and its bands.
inline constexpr int kFramePenKind = 8;

// Height of a work's box in the single-code and mixed forms and the offset of its top above the
// row's line.
inline constexpr int kInfoBoxHeight = 80;
inline constexpr int kInfoBoxAbove = 32;

// A line from the first point to the second in the context's pen.
void Line(CDC& dc, int x1, int y1, int x2, int y2);

// The size of one text in a font, kept for the font asked last while the text measurer's sizes
// stay. The bands of a diagram are painted by several threads at once: one is kept per thread
// and per text, e.g. `thread_local KeptExtent km(QStringLiteral("Km"));`.
class KeptExtent {
 public:
  explicit KeptExtent(QString text) : text_(std::move(text)) {}
  SIZE Of(const LOGFONTW& font);

 private:
  QString text_;
  bool known_ = false;
  unsigned generation_ = 0;
  LOGFONTW font_{};
  SIZE size_{0, 0};
};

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

// What a band of a shared pass (several bands of one pass drawn at once, SharedPass.cpp) keeps
// for the document instead of changing it while other threads read it: the works whose
// name-replaced flag came out otherwise, in the band's order.
struct BandChanges {
  std::vector<std::pair<CPertWork*, bool>> name_replaced;
  // The part of the diagram the band draws (its clip rectangle): a text that can set no pixel
  // in it is left out.
  RECT clip{};
};
// The changes of the band the calling thread draws; null while it draws none.
BandChanges* CurrentBand();
// Draws as a band: `draw` runs with the calling thread's band changes kept in `changes`.
void DrawAsBand(BandChanges& changes, const std::function<void()>& draw);
// Whether the work's name is replaced by its id: where that changes, the flag is set, the
// document's name-fit generation counted and every view asked for one redraw; in a band, only
// noted for the end of the pass.
void NoteNameReplaced(CPertWork& work, bool replaced);

}  // namespace workpaint
