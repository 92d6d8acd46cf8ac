// What differs between the families of diagram forms, behind one interface: the time-scaled
// forms (drawn against the time axis), the logical forms (logic network, mixed and single-code
// networks, placed by their links alone) and the bar form (a table of works with their bars
// over the time window). The document and the views ask the renderer of the form where the
// diagram body lies and what margins it keeps on the page, what a pass settles before it paints,
// what lies over the body before the works, whether the body is the network and how to draw it,
// and whether an x of the diagram names a day; they never compare form numbers for these.
//
// A family object keeps no state: one object per family serves every document and every band
// of a shared paint at once.
#pragma once

#include <cstdint>

#include "base/WinTypes.h"
#include "model/settings/Kinds.h"

class CDC;
class CPertDoc;
struct DrawContext;

class IDiagramRenderer {
 public:
  virtual ~IDiagramRenderer() = default;

  // The rectangle a point of the page must lie in to count as the diagram body (page region 2).
  virtual RECT BodyBounds(const CPertDoc& doc) const = 0;

  // On a page with its notes box: the width the body keeps left of the diagram's origin, and
  // the height of the time ruler's band above and below the body (none without a time axis).
  virtual std::int64_t LeftLead(const CPertDoc& doc) const = 0;
  virtual int RulerBand(const CPertDoc& doc) const = 0;

  // What lies over the diagram body and is hit before any work; fills `hit` and answers true
  // when the point (diagram units) meets such an element.
  virtual bool HitOverBody(const CPertDoc& doc, int x, int y, HitResult& hit) const = 0;

  // Whether the body of a pass is the network (its works and nodes on rows), whose rows the
  // pass fits to the font and which a banded paint shares out, rather than what stands in its
  // place.
  virtual bool DrawsNetwork(const CPertDoc& doc) const = 0;

  // Before a pass lays its page out: what the rows of the body read (the network's row height
  // fitted to the font, the bar chart's time window).
  virtual void PrepareRows(CPertDoc& doc, CDC* dc, const DrawContext& ctx) const = 0;
  // After the page layout: what the body reads of the page's rows (the bar chart's node rows
  // and shown groups); nothing for the network.
  virtual void SettleRows(CPertDoc& doc, const DrawContext& ctx) const = 0;
  // What a screen pass over ctx settles on its way, without drawing it; false, with nothing
  // settled, where only drawing the pass settles it.
  virtual bool SettlePlaces(CPertDoc& doc, CDC* dc, const DrawContext& ctx) const = 0;
  // Whether the page follows the view's scroll position (the frozen ruler band and region
  // column of the network's page do; the bar chart's page does not).
  virtual bool PageFollowsScroll() const = 0;

  // Draws the body of the diagram (the network, or what stands in its place) for one pass.
  virtual void DrawBody(CPertDoc& doc, CDC* dc, const DrawContext& ctx) const = 0;

  // The day under an x measured from the diagram's origin; false where the form has no time
  // axis, `day` then unchanged.
  virtual bool DayAtX(const CPertDoc& doc, int x, int& day) const = 0;
};

namespace render {

// The renderer of the family the form belongs to. A value outside the known forms (a damaged
// file) is drawn as a logical form: it is neither time-scaled nor the bar form.
const IDiagramRenderer* RendererFor(DiagramForm form);

// The renderer of the document's form (its settings' stored form); null without settings.
const IDiagramRenderer* RendererOf(const CPertDoc& doc);

}  // namespace render
