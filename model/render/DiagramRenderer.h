// What differs between the families of diagram forms, behind one interface: the time-scaled
// forms (drawn against the time axis) and the logical forms (logic network, mixed and
// single-code networks, placed by their links alone). The document asks the renderer of its
// form where the diagram body lies and what margins it keeps on the page, what lies over the
// body before the works, whether the body is the network and how to draw it, and whether an x
// of the diagram names a day; it never compares form numbers for these.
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

  // Draws the body of the diagram (the network, or what stands in its place) for one pass.
  virtual void DrawBody(CPertDoc& doc, CDC* dc, const DrawContext& ctx) const = 0;

  // The day under an x measured from the diagram's origin; false where the form has no time
  // axis, `day` then unchanged.
  virtual bool DayAtX(const CPertDoc& doc, int x, int& day) const = 0;
};

namespace render {

// The renderer of the family the form belongs to; null for the bar form, which the document
// still draws on its own path. A value outside the known forms (a damaged file) is drawn as a
// logical form: it is neither time-scaled nor the bar form.
const IDiagramRenderer* RendererFor(DiagramForm form);

// The renderer of the document's form (its settings' stored form); null without settings.
const IDiagramRenderer* RendererOf(const CPertDoc& doc);

}  // namespace render
