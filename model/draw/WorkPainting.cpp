/*
 * Implements the work drawing's pen, text-size and band helpers. SelectKind fills a per-thread pen
 * state, and LinePen turns that pen into a Qt pen, or the null pen when pens are off. KeptExtent
 * caches one text's size per font. DrawAsBand sets the thread's current band while a draw runs,
 * and NoteNameReplaced either queues a flag change there or applies it at once, counting the
 * name-fit generation and posting redraws.
 */
#include "model/draw/WorkPainting.h"

#include <QString>
#include <algorithm>
#include <cstdint>

#include "base/IntMath.h"
#include "base/gdi/DC.h"
#include "base/gdi/FontUtil.h"
#include "base/gdi/TextMeasurer.h"
#include "model/document/DocView.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertWork.h"
#include "model/network/NetworkLists.h"
#include "model/settings/PenTable.h"
#include "model/settings/PertProp.h"

namespace workpaint {

LOGPEN SelectKind(const CPertDoc& doc, int kind) {
  // Each thread drawing keeps its own: a kind that keeps a width keeps this thread's last one.
  thread_local ElementPenState state;
  SelectElementPen(state, *doc.pert_prop, doc.color_set, kind, doc.job_type_setting.line_color,
                   doc.job_type_setting.line_width);
  return state.pen;
}

QPen LinePen(const CPertDoc& doc, const LOGPEN& pen) {
  return doc.pert_prop->is_pen ? QPenFromLogPen(pen) : NullPen();
}

QPen KindPen(const CPertDoc& doc, int kind) { return LinePen(doc, SelectKind(doc, kind)); }

SIZE KeptExtent::Of(const LOGFONTW& font) {
  const unsigned generation = TextMeasure::Generation();
  // The kept size is reused only when the last measure succeeded, the measurer's generation is
  // unchanged and the font equals the last one.
  if (known_ && generation_ == generation && font_ == font) return size_;
  known_ = TextMeasure::Measure(font, text_, size_);
  generation_ = generation;
  font_ = font;
  return size_;
}

void Line(CDC& dc, int x1, int y1, int x2, int y2) {
  dc.MoveTo(x1, y1);
  dc.LineTo(x2, y2);
}

void PostUpdateToViews(CPertDoc& doc) {
  for (IDocView* view : doc.Views())
    if (view) view->PostUpdate();
}

namespace {
thread_local BandChanges* g_band = nullptr;
}  // namespace

BandChanges* CurrentBand() { return g_band; }

void DrawAsBand(BandChanges& changes, const std::function<void()>& draw) {
  // The thread's band as before, however `draw` ends.
  struct Restore {
    BandChanges* outer;
    ~Restore() { g_band = outer; }
  } restore{g_band};
  g_band = &changes;
  draw();
}

void NoteNameReplaced(CPertWork& work, bool replaced) {
  // Nothing happens when the flag already holds the asked value or the work has no document.
  if (work.name_replaced == (replaced ? 1 : 0) || !work.doc) return;
  if (g_band) {
    // Inside a band the flag itself stays untouched, so threads still reading the document see no
    // change during the pass.
    g_band->name_replaced.emplace_back(&work, replaced);
    return;
  }
  work.name_replaced = replaced ? 1 : 0;
  ++DocumentOf(work.doc)->name_fit_generation;
  PostUpdateToViews(*DocumentOf(work.doc));
}

}  // namespace workpaint
