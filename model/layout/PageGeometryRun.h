// The page geometry of a drawing pass over a document: the margins in device units, the drawing
// origin, the areas of the page (title band, ruler frame, region column, network, curves, notes
// box, picture bar, bar chart) and the page's extent, written into the document's `page`. A run
// over the document made before each paint and print pass, as the relayout run is; it keeps
// nothing between calls.
#pragma once

class CPertDoc;
struct DrawContext;

namespace pagelayout {

class PageGeometryRun {
 public:
  explicit PageGeometryRun(CPertDoc& doc) : doc_(doc) {}

  // A margin in millimetres as device units of the pass (the printer's, less its physical
  // offset and divided by the print scale, while printing; 96 dpi otherwise); never negative.
  static int MmToDevice(const CPertDoc& doc, double mm, const DrawContext& ctx, bool horizontal);
  // A time-scaled form that shows the network (not the curves alone): annotations belong to it.
  static bool IsTimeScaledMode(const CPertDoc& doc);
  // The drawing origin of the pass (and, in form 6, the x where the bars' time area starts).
  void ComputeDrawOrigin(const DrawContext& ctx);
  // The page's areas and extent for the pass; form 6 rebuilds its bar rows first.
  void ComputePageLayout(const DrawContext& ctx);

  CPertDoc& document() const { return doc_; }

 private:
  CPertDoc& doc_;
};

}  // namespace pagelayout
