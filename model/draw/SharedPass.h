// What the bands of one network pass share when several threads draw them at once
// (CPertDoc::PrepareSharedPass): the pass as it was asked for, and everything the pass would
// build or update in the document on its way, settled before the bands began. The bands read
// it and the document only; what they would change they keep per band (BandChanges) for the
// end of the pass. Used by the painting bodies only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/WinTypes.h"
#include "model/draw/NetworkPaint.h"
#include "model/draw/WorkPainting.h"
#include "model/gantt/BarChart.h"
#include "model/layout/DrawContext.h"
#include "model/layout/RulerFigure.h"
#include "model/settings/TimeRuler.h"

class CPertGroup;
class CPertJob;

struct SharedPass {
  DrawContext ctx;  // the whole pass

  // The works of the pass, in list order, each with the rows its figure and texts may reach
  // (diagram y, bottom excluded): a band draws those that reach into it.
  struct Work {
    CPertJob* work;
    int top;
    int bottom;
    int line;  // the diagram y of the work's row line
  };
  std::vector<Work> works;
  // In the time-scaled forms, the row lines of the nodes whose symbols meet the pass's clip (a
  // node costs about half what a work does: its symbol with its number, its bar and its hop
  // arcs, against the work's line, arrowhead, name and duration).
  std::vector<int> node_lines;
  // The nodes whose lines or bars may meet the pass's clip (with node bars drawn): a band takes
  // from them those near its own clip rather than looking them up in the drawing index again.
  netpaint::NodesNear bar_nodes;
  // The node bars and hop arcs of those nodes, found for the pass's clip (null where not found):
  // a band takes its own from them (netpaint::DrawPassBarsNear).
  std::shared_ptr<netpaint::PassBars> bar_items;
  // The groups the pass draws, in list order, placed as the pass places them; every band draws
  // them all.
  std::vector<CPertGroup*> groups;

  // The time grid, the ruler and the window markers, built for the whole pass, with the colour
  // of the time lines each was built with.
  struct Figure {
    bool drawn = false;
    RulerFigure items;
    COLORREF line_colour = 0;
  };
  Figure grid;
  Figure ruler;
  Figure frame;

  // The annotations come last in this pass: the end of the pass draws them.
  bool annotations_at_end = false;
  // Every band draws the page's notes and title in its strip between its other layers, as the
  // notes keep nothing of their own while a band draws them; otherwise they are drawn once over
  // the whole page between the bands' two parts (DrawContext::SharedLayers).
  bool notes_in_bands = false;

  std::vector<workpaint::BandChanges> changes;  // one per band

  // The bar chart's link lines at the nodes whose pen reaches into the rows from
  // `bar_links_top` to `bar_links_bottom` (the pass's clip), and how far their pen reaches
  // beside them (the bar form's bands; none with `bar_link_reach` negative).
  std::vector<gantt::ChartLook::Link> bar_links;
  int bar_link_reach = -1;
  std::int64_t bar_links_top = 0;
  std::int64_t bar_links_bottom = 0;
};

namespace sharedpass {

// The works of the pass that reach into a band's clip rectangle.
std::vector<CPertJob*> WorksReaching(const SharedPass& pass, const RECT& clip);

// How many works the bands of every shared pass so far have taken, counted over all bands (a
// work two bands take counts twice): what a tighter reach saves shows in it.
long long WorksReachedByBands();

}  // namespace sharedpass
