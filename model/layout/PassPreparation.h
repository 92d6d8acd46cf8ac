// What a pass of the diagram reads and the document keeps, settled before the pass draws: the
// bar form's rows, the row height fitted to the work font, the drawing origin and the page
// layout. The views settle it when what they show has changed (the plan, the form, the fonts,
// the zoom, their size or scroll position), and then draw: the drawing (CPertDoc::Draw and the
// banded pass) reads it and never writes the document.
#pragma once

class CDC;
class CPertDoc;
struct DrawContext;

namespace passprep {

// Settles the pass for its device (the text sizes of the row-height fit; a printing context
// fits no row height of its own) and its context (margins, zoom, scroll origin). Called again
// with nothing changed, it changes nothing.
void PreparePass(CPertDoc& doc, CDC* dc, const DrawContext& ctx);

}  // namespace passprep
