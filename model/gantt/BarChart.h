// The bar (Gantt) chart of form 6: the bars of the Gantt rows (the bar row list GanttRows
// fills) over the time window, drawn where the network forms draw their diagram. A run over the
// plan, read only, and the pass's layout value (BarLayout) made for each pass; it keeps nothing
// between calls. The geometry (where a bar, a row, a front line stands) is plain data here, so
// that the Gantt mode of the network view, the bar strip and the tests share it; the painting
// bodies live in model/draw/ (BarChartDraw.cpp), as every painting body does. What a pass settles
// in the plan before it paints (the time window's end, the node rows, the shown groups) is done
// by the free functions at the end, never by the chart.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "base/WinTypes.h"
#include "model/gantt/BarLayout.h"

class CDC;
class CPertDoc;
class CPertDot;
class CPertJob;
class CPertWork;
struct DrawContext;
struct SharedPass;

namespace gantt {

struct TableFigure;

// One front line of the chart: its x and, for each page row r (1-based) that has one, the x of
// its point on that row.
struct BarFrontLine {
  int x = 0;
  bool current = false;  // the last line, drawn with the pen of the current line
  struct Point {
    int row;
    int x;
  };
  std::vector<Point> points;
};

// Where a bar's painter draws what goes with the bar (the status date's split of an actual bar,
// the connectors to the node lines, the float marks): the chart gives its page's geometry, the
// bar strip its own pane's. A time t (minutes) stands at x = origin + t × numer / denom.
struct BarGeometry {
  std::int64_t origin = 0;
  std::int64_t numer = 17;
  std::int64_t denom = 1440;
  RECT area{};             // the connectors reach only node lines inside it
  RECT marks{};            // the float marks are drawn only inside it
  int rows_top = 0;        // the top of page row 1
  int pitch = 20;          // the row pitch
  int first_position = 1;  // the row-list position of page row 1

  int TimeX(int minutes) const;
};

// What the chart shows over a band of its page (diagram units from..to), in fingerprints that
// two looks can compare: the frame (everything that is not of one row: the page, the time
// window, the status date, the table's lines and row marker, the front lines), each row's bars,
// each cell of the table, and the link lines at the nodes. A view takes the look before a change
// and after it and repaints what differs (BarChart::ChangedAreas).
struct ChartLook {
  std::uint64_t frame = 0;
  std::int64_t from = 0;
  std::int64_t to = 0;
  int first_row = 0;                // the page row (1-based) of rows[0]
  std::vector<std::uint64_t> rows;  // a row's work and what its bars draw
  struct Cell {
    RECT rect;
    std::uint64_t text;  // the text and its format
  };
  std::vector<Cell> cells;  // in the table's order
  struct Link {
    int node;
    int x;
    std::int64_t top;
    std::int64_t bottom;
    friend bool operator==(const Link&, const Link&) = default;
  };
  std::vector<Link> links;  // by node
  int link_reach = 0;       // how far the link lines' pen reaches beside them
};

// The areas (diagram units) a change repaints, or the whole window.
struct ChartChanges {
  bool whole = false;
  std::vector<RECT> areas;
};

class BarChart {
 public:
  // The chart of the plan on the page of rows its window shows, or on `page` (a printed page).
  // Everything the chart works out and draws reads the plan only, but for the resource panel
  // beneath the bars and the screen's drag tips, which the network forms share and which work
  // their curves and hits out as they draw: a chart made from a plan it may not write draws
  // neither.
  explicit BarChart(const CPertDoc& doc, int page = 0)
      : doc_(doc), layout_(BarLayout::Of(doc, page)) {}
  explicit BarChart(CPertDoc& doc, int page = 0)
      : doc_(doc), layout_(BarLayout::Of(doc, page)), panel_(&doc) {}
  // The chart a pass draws: on the pass's own page of rows (DrawContext::chart_page), else on
  // the window's (model/draw/BarChartDraw.cpp, where the pass's parameters are read).
  BarChart(CPertDoc& doc, const DrawContext& ctx);

  // The chart over ctx.clip.
  void DrawBarChart(CDC* dc, const DrawContext& ctx) const;
  // What DrawBarChart over ctx.clip settles on its way, without the rest of its drawing: the
  // ruler's figure, the resource panel's curves, the notes box's places.
  void Settle(CDC* dc, const DrawContext& ctx) const;

  // ---- a screen pass drawn as bands by several threads at once ----
  // What the bands of a pass over ctx.clip share, settled on the calling thread before they
  // begin: the time grid and the ruler built for the whole pass (the ruler's values settled as
  // Draw settles them). Null where the pass is drawn whole: printing, the overview, the resource
  // panel shown (its curves are worked out as they are drawn), nothing to draw.
  std::shared_ptr<SharedPass> PrepareBands(CDC* dc, const DrawContext& ctx) const;
  // A band: what Draw draws over the band's part (`clip`) of the pass beneath the page's notes
  // and title, reading the document only. Bands drawn at once set the pixels the whole pass
  // sets in them.
  void DrawBand(CDC* dc, const RECT& clip, const SharedPass& pass) const;
  // After every band: the notes and title over the whole pass, and the interaction tips, as the
  // pass ends.
  void FinishBands(CDC* dc, const SharedPass& pass) const;
  // The middles (diagram y) of the page rows of the chart within from..to: where a band's cost
  // lies.
  std::vector<int> RowMiddles(int from, int to) const;

  // ---- the rows ----
  // Number of listed rows, and the work of a list position 1..n (null outside).
  int RowCount() const;
  CPertJob* RowWork(int position) const;
  // The page the chart draws: page 1 whenever "show_pagesel" shows every row on one page.
  int Page() const;
  // The rows of that page ("row_perpage" a page, at least one).
  PageRows PageRowRange() const;
  // The pages of rows the chart has: one when every row is shown on one page, else as many as
  // the rows fill at "row_perpage" a page; at least one.
  int PageCount() const;
  // The row pitch P ("work_height"; its default when 0 or less).
  int RowPitch() const;

  // ---- the geometry ----
  // The x of a time, clamped to no window.
  int TimeX(int minutes) const;
  // The bar of times s..f on page row r: clamped to the time window horizontally, placed in
  // the row by the table layout ("info_row"); an "info_row" other than 0 and 1 leaves top and
  // bottom at 0.
  RECT GetBarRect(int start, int finish, int row) const;
  // The listed work of the row under the point (the x is not used), or null; `row` gets the
  // row under it (1-based on the page) where the point lies on the rows.
  CPertJob* HitTestBar(int x, int y, int* row) const;
  // The area the bars are drawn in: the bar rectangle from the table's right edge, its right
  // edge left of the page's end margin.
  RECT BarArea() const;
  // The x of the link line at a node: 15 units before the node's time.
  int LinkLineX(const CPertDot& node) const;
  // The front lines over the rows first..last (empty unless the status date lies in the time
  // window and progress control shows them).
  std::vector<BarFrontLine> FrontLines(const PageRows& rows) const;

  // ---- what a change repaints ----
  // The look of the rows reaching into from..to (painting body: BarChartDraw.cpp).
  ChartLook Look(int from, int to) const;
  // What differs between two looks of the same band: each changed row with the rows beside it
  // (flags and connectors reach into them) across the page, each changed cell across the table,
  // each link line that moved, where it was and where it is; the whole band when the frames or
  // the bands differ.
  ChartChanges ChangedAreas(const ChartLook& before, const ChartLook& after) const;

  // ---- painting (model/draw/BarChartDraw.cpp) ----
  // One plan bar (kind 0) or actual bar (kind 1) of a work in the rectangle, with its marks
  // placed by the chart's own geometry or by the one given.
  void DrawBarOfWork(CPertWork& work, CDC* dc, int kind, const RECT& rect) const;
  void DrawBarOfWork(CPertWork& work, CDC* dc, int kind, const RECT& rect,
                     const BarGeometry& where) const;
  // The chart's geometry on its page (after the page layout).
  BarGeometry Geometry() const;

  const CPertDoc& document() const { return doc_; }
  const BarLayout& layout() const { return layout_; }

 private:
  // The table a paint over the clip draws (none right of the one-line table).
  TableFigure TableOver(CDC& dc, const PageRows& rows, const RECT& clip, bool printing) const;
  // The table and then the bars of the page's rows, for one of the chart's passes.
  void DrawBarLegend(CDC* dc, const PageRows& rows, const RECT& clip, bool printing, int pass,
                     const SharedPass* shared) const;
  void DrawBars(CDC* dc, const RECT& area, const PageRows& rows, const RECT& clip, bool printing,
                int pass, const SharedPass* shared) const;
  void DrawRowBars(CDC* dc, CPertJob& work, int row) const;
  // The vertical link lines at the nodes.
  void DrawBarGrid(CDC* dc, const RECT& area, const RECT& clip, const SharedPass* shared) const;
  // The list position before the drawn page's first row.
  std::int64_t RowOffset() const;
  // The list positions first..last whose drawing reaches into top..bottom of the bar area
  // starting at `areaTop` (flags and connectors reach a row beyond their own).
  std::pair<std::int64_t, std::int64_t> RowsReaching(const PageRows& rows, std::int64_t areaTop,
                                                     std::int64_t top, std::int64_t bottom) const;
  // The link lines at the nodes, by node, in the bar area starting at `areaTop`, whose pen
  // (`reach` beside the line) meets top..bottom.
  std::vector<ChartLook::Link> LinkLines(std::int64_t areaTop, std::int64_t reach, std::int64_t top,
                                         std::int64_t bottom) const;
  // Whether a paint over the clip reaches the notes box.
  bool ReachesNotes(const RECT& clip) const;
  void DrawConnectors(CDC* dc, const CPertWork& work, const RECT& bar,
                      const BarGeometry& where) const;
  void DrawFloatMarks(CDC* dc, const CPertWork& work, const RECT& bar,
                      const BarGeometry& where) const;

  // The resource panel and the drag tips beneath and over the chart (see the constructors).
  void DrawPanel(CDC* dc) const;
  void DrawTips(CDC* dc, const DrawContext& ctx) const;

  const CPertDoc& doc_;
  BarLayout layout_;
  CPertDoc* panel_ = nullptr;
};

// ---- before a pass ----
// What the chart reads that the plan keeps, settled before a pass (never in the paint): the time
// window's end clamped to the project's last day.
void SettleBarWindow(CPertDoc& doc);
// The node rows of the listed works and the groups' values from their members (after the page
// layout), for the rows of a pass's page of rows.
void SettleBarRows(CPertDoc& doc, const BarLayout& layout);

}  // namespace gantt
