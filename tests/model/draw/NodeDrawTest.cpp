// The layers of the network pass between and at the works, read from a recording device context:
// arrowheads, node circles and their numbers, node bars with their arrowheads, hop arcs, the
// order of the layers and the pen switch.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/gdi/DC.h"
#include "common/LayoutTestSupport.h"
#include "common/RecordingDC.h"
#include "common/SamplePlan.h"
#include "model/draw/NetworkPaint.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/elements/TextAnnotation.h"
#include "model/layout/DrawContext.h"
#include "model/resources/SrcGraph.h"
#include "model/settings/PertProjectInfo.h"
#include "model/settings/PertProp.h"

namespace {

using testsupport::RecordingDC;

const RECT kEverywhere{-100000, -100000, 100000, 100000};

// A screen pass over the clip rectangle, or the overview's.
DrawContext Pass(const RECT& clip, bool overview = false) {
  DrawContext ctx;
  ctx.clip = clip;
  ctx.overview = overview;
  return ctx;
}

// A recording context that also keeps polygons and polylines, and the order of everything drawn
// as one letter per call: L line, R rectangle, E ellipse, P polygon, A polyline, T text.
class TraceDC : public RecordingDC {
 public:
  struct Figure {
    std::vector<POINT> points;
    QPen pen;
    QBrush brush;
  };
  bool LineTo(int x, int y) override {
    order += 'L';
    return RecordingDC::LineTo(x, y);
  }
  bool Rectangle(int l, int t, int r, int b) override {
    order += 'R';
    return RecordingDC::Rectangle(l, t, r, b);
  }
  bool Ellipse(int l, int t, int r, int b) override {
    order += 'E';
    return RecordingDC::Ellipse(l, t, r, b);
  }
  bool Polygon(const POINT* p, int n) override {
    order += 'P';
    polygons.push_back({std::vector<POINT>(p, p + n), GetPen(), GetBrush()});
    return true;
  }
  bool Polyline(const POINT* p, int n) override {
    order += 'A';
    polylines.push_back({std::vector<POINT>(p, p + n), GetPen(), GetBrush()});
    return true;
  }
  int DrawText(const QString& text, RECT& rect, unsigned format) override {
    if (!(format & win::DT_CALCRECT)) order += 'T';
    return RecordingDC::DrawText(text, rect, format);
  }
  void ClearAll() {
    Clear();
    polygons.clear();
    polylines.clear();
    order.clear();
  }
  std::vector<QString> TextsDrawn() const {
    std::vector<QString> out;
    for (const Text& t : texts) out.push_back(t.text);
    return out;
  }
  std::vector<Figure> polygons;
  std::vector<Figure> polylines;
  std::string order;
};

class NodeDraw : public layouttest::TimeScaledPlanTest {
 protected:
  NodeDraw() {
    prop().dot_style = 0;
    prop().cr_x = 9;
    prop().cr_y = 8;
    p.doc.page.draw_origin = POINT{0, 40};
  }
  // Places node n at x on a row.
  CPertDot* Node(int n, int x, int row) {
    CPertDot* node = p.Node(n);
    node->x = x;
    node->row = row;
    node->row_min = node->row_max = node->critical_row_min = node->critical_row_max = row;
    node->in_row_min = node->in_row_max = node->out_row_min = node->out_row_max = row;
    node->in_critical_row_min = node->in_critical_row_max = row;
    node->out_critical_row_min = node->out_critical_row_max = row;
    return node;
  }
  void Changed() {
    p.doc.RebuildNodeLinks();
    ++p.doc.layout_generation;
  }
  // Node n at x on a row with its outgoing bar (and its incoming one when `in`) over the rows
  // first..last, done by the status date of StatusDate when `done`.
  CPertDot* BarNode(int n, int x, int row, int first, int last, bool in, bool done) {
    CPertDot* node = Node(n, x, row);
    node->out_row_min = first;
    node->out_row_max = last;
    if (in) {
      node->in_row_min = first;
      node->in_row_max = last;
    }
    node->early_time = done ? 0 : 20 * 1440;
    return node;
  }
  // The critical part of node n's incoming or outgoing bar.
  void CriticalBar(int n, bool in, int first, int last) {
    CPertDot* node = p.Node(n);
    (in ? node->in_critical_row_min : node->out_critical_row_min) = first;
    (in ? node->in_critical_row_max : node->out_critical_row_max) = last;
  }
  // Ten long works on rows 2 to 11 pass the out bars (rows 1 to 12) of six nodes, some one unit
  // apart so that their arcs overlap, in the plain, critical and done pens.
  void ArcsOverSixBars() {
    for (int row = 2; row <= 11; ++row) {
      p.Add(10 + row, 30 + row, 10, row);
      Node(10 + row, 0, row)->early_time = 20 * 1440;
      Node(30 + row, 1000, row)->early_time = 20 * 1440;
    }
    const int xs[] = {480, 481, 486, 493, 500, 520};
    for (int n = 1; n <= 6; ++n) {
      p.Add(n, 7, 1, 1);
      BarNode(n, xs[n - 1], 1, 1, 12, false, n == 5);
    }
    Node(7, 900, 1)->early_time = 30 * 1440;
    CriticalBar(2, false, 3, 8);
    CriticalBar(4, false, 1, 12);
    StatusDate();
    Changed();
  }
  // Replays onto the context the boxes and arcs a recording context was asked to draw, in turn.
  static void ReplayArcs(const TraceDC& recorded, CDC& context) {
    size_t rect = 0;
    size_t arc = 0;
    for (const char step : recorded.order) {
      if (step == 'R') {
        const auto& r = recorded.rectangles[rect++];
        context.SelectPen(r.pen);
        context.SelectBrush(r.brush);
        context.Rectangle(r.rect);
      } else if (step == 'A') {
        const auto& a = recorded.polylines[arc++];
        context.SelectPen(a.pen);
        context.Polyline(a.points.data(), static_cast<int>(a.points.size()));
      }
    }
  }
  // A picture of `size` showing the diagram from `corner` on, painted by `draw` through a
  // painter clipped to the rectangle.
  static QImage PaintClipped(QSize size, QPoint corner, const RECT& clip,
                             const std::function<void(CDC&)>& draw) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(250, 250, 240));
    QPainter painter(&image);
    painter.translate(-corner);
    painter.setClipRect(QRect(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top));
    CDC context(&painter);
    draw(context);
    return image;
  }
  // The previous status date on day 10.
  void StatusDate() { p.doc.last_current_time = p.doc.time_base().gczero_time + 10 * 86400; }
  // A random plan: works between random nodes on random rows (every `criticalEvery`th of them
  // critical), nodes on random rows at `columns` places `step` units apart (some 9 units right
  // of one), with random spans of lines and bars, on random days by the status date on day 10.
  void RandomPlan(std::mt19937& random, int nodes, int works, int columns, int step,
                  int criticalEvery) {
    auto pick = [&](int low, int high) {
      return std::uniform_int_distribution<int>(low, high)(random);
    };
    p.plan.Clear();
    for (int w = 0; w < works; ++w) {
      const int from = pick(1, nodes - 1);
      p.Add(from, pick(from + 1, nodes), 1, pick(1, 14), w % criticalEvery == 0 ? 1 : 0);
    }
    auto span = [&](int& first, int& last) {
      first = pick(1, 14);
      last = pick(0, 3) == 0 ? first : pick(first, 14);
    };
    for (int n = 1; n <= nodes; ++n) {
      CPertDot* node = Node(n, pick(0, columns) * step + pick(0, 1) * 9, pick(1, 14));
      span(node->row_min, node->row_max);
      span(node->critical_row_min, node->critical_row_max);
      span(node->in_row_min, node->in_row_max);
      span(node->in_critical_row_min, node->in_critical_row_max);
      span(node->out_row_min, node->out_row_max);
      span(node->out_critical_row_min, node->out_critical_row_max);
      node->early_time = pick(0, 20) * 1440;
      node->critical = pick(0, 1);
    }
    StatusDate();
    Changed();
  }

  TraceDC dc;
};

TEST_F(NodeDraw, ArrowheadTable) {
  struct Case {
    int direction, style;
    std::vector<POINT> figure;  // tip and base points as drawn
    bool open;                  // two strokes instead of a triangle
    bool patch;                 // the background rectangle under the arrowhead
  };
  const Case cases[] = {
      {1, 0, {{100, 50}, {90, 46}, {90, 54}}, false, true},
      {2, 0, {{100, 50}, {96, 40}, {104, 40}}, false, false},
      {3, 0, {{100, 50}, {96, 60}, {104, 60}}, false, false},
      {1, 1, {{100, 50}, {90, 46}, {90, 54}}, false, true},
      {1, 2, {{90, 46}, {100, 50}, {90, 54}}, true, false},
      {3, 2, {{96, 60}, {100, 50}, {104, 60}}, true, false},
      {1, 7, {{100, 50}, {90, 46}, {90, 54}}, false, true},  // unknown styles draw as 0
  };
  const COLORREF red = RGB(200, 0, 0);
  const COLORREF background = p.doc.color_set[CPertColorSet::kBackground];
  for (const Case& c : cases) {
    prop().arrow_style = c.style;
    dc.ClearAll();
    p.doc.DrawArrowhead(&dc, c.direction, red, kEverywhere, 100, 50);
    const auto& figures = c.open ? dc.polylines : dc.polygons;
    ASSERT_EQ(figures.size(), 1u) << c.direction << "/" << c.style;
    EXPECT_EQ(figures[0].points, c.figure) << c.direction << "/" << c.style;
    EXPECT_EQ(figures[0].pen.color(), QColorFromRef(red));
    if (!c.open) {
      const COLORREF fill = c.style == 1 ? background : red;
      EXPECT_EQ(figures[0].brush.color(), QColorFromRef(fill)) << c.style;
    }
    ASSERT_EQ(dc.rectangles.size(), c.patch ? 1u : 0u);
    if (c.patch) {
      EXPECT_EQ(dc.rectangles[0].rect, (RECT{90, 46, 100, 55}));
    }
  }
  // Outside the clip rectangle nothing is drawn: the 20-unit box around the tip must meet it.
  dc.ClearAll();
  p.doc.DrawArrowhead(&dc, 1, red, RECT{111, 0, 200, 100}, 100, 50);
  EXPECT_TRUE(dc.order.empty());
  p.doc.DrawArrowhead(&dc, 1, red, RECT{109, 0, 200, 100}, 100, 50);
  EXPECT_FALSE(dc.order.empty());
}

// Nodes 1-2-3 on row 1 and a milestone 3-4 closing the network: node 4 is hidden.
TEST_F(NodeDraw, NumberingStyles) {
  p.Add(1, 2, 2, 1);
  p.Add(2, 3, 2, 1);
  p.Add(3, 4, 0, 1, 3);
  Node(1, 0, 1);
  Node(2, 100, 1);
  Node(3, 200, 1);
  Node(4, 300, 1);
  Changed();
  struct Case {
    int style;
    std::vector<QString> numbers;
    int circles;
  };
  const Case cases[] = {
      {0, {"1", "2", "3"}, 3},
      {1, {}, 3},
      {2, {"1", "2", "3"}, 3},
  };
  for (const Case& c : cases) {
    prop().dot_style = c.style;
    dc.ClearAll();
    p.doc.DrawNodes(&dc, kEverywhere);
    EXPECT_EQ(dc.TextsDrawn(), c.numbers) << c.style;
    EXPECT_EQ(static_cast<int>(dc.ellipses.size()), c.circles) << c.style;
  }
  // Style 1 draws small nodes: the radii of that style.
  prop().dot_style = 1;
  dc.ClearAll();
  p.doc.DrawNodes(&dc, kEverywhere);
  EXPECT_EQ(dc.ellipses[0].rect, (RECT{-4, 36, 4, 45}));

  // With the first work hidden, node 1 belongs to no visible work: the running numbers start at
  // node 2.
  p.doc.tasks[1]->is_visible = 0;
  Changed();
  prop().dot_style = 2;
  dc.ClearAll();
  p.doc.DrawNodes(&dc, kEverywhere);
  EXPECT_EQ(dc.TextsDrawn(), (std::vector<QString>{"1", "2"}));
}

TEST_F(NodeDraw, WorkEndNodesByModeAndTheArrowheadIntoTheEnd) {
  CPertJob* work = p.Add(1, 2, 2, 1);
  Node(1, 100, 1);
  Node(2, 300, 1);
  Changed();
  struct Case {
    int graph, mode;
    int circles, bars;
    bool arrow;
  };
  const Case cases[] = {
      {0, 0, 2, 0, true},  {1, 0, 0, 0, true}, {0, 1, 1, 1, false}, {1, 1, 0, 1, false},
      {0, 2, 0, 2, false}, {0, 3, 1, 1, true}, {1, 3, 0, 1, true},  {0, 4, 0, 0, false},
  };
  for (const Case& c : cases) {
    prop().graph_draw = c.graph;
    dc.ClearAll();
    p.doc.DrawWorkEndNodes(&dc, *work, c.mode, kEverywhere);
    EXPECT_EQ(static_cast<int>(dc.ellipses.size()), c.circles) << c.graph << "/" << c.mode;
    // Flat bars are 6 high; the arrowhead's background patch is 9.
    const int bars = static_cast<int>(
        std::count_if(dc.rectangles.begin(), dc.rectangles.end(),
                      [](const auto& r) { return r.rect.bottom - r.rect.top == 6; }));
    EXPECT_EQ(bars, c.bars) << c.graph << "/" << c.mode;
    ASSERT_EQ(dc.polygons.size(), c.arrow ? 1u : 0u) << c.graph << "/" << c.mode;
    // The tip touches the end node's left edge.
    if (c.arrow) {
      EXPECT_EQ(dc.polygons[0].points[0], (POINT{291, 40}));
    }
  }
  // In the time-scaled network with node bars, a work whose nodes share one x gets no
  // arrowhead; nor does a work off its end node's row.
  prop().graph_draw = 1;
  p.Node(2)->x = 100;
  dc.ClearAll();
  p.doc.DrawWorkEndNodes(&dc, *work, 0, kEverywhere);
  EXPECT_TRUE(dc.polygons.empty());
  p.Node(2)->x = 300;
  p.Node(2)->row = 2;
  dc.ClearAll();
  p.doc.DrawWorkEndNodes(&dc, *work, 0, kEverywhere);
  EXPECT_TRUE(dc.polygons.empty());
}

// Node 3 at x 500 on row 2 with works leaving it to rows 1 to `last`; a long work on row 3
// passes its outgoing bar at x 504.
TEST_F(NodeDraw, HopArcsWhereWorksPassABar) {
  for (const int last : {4, 3}) {
    p.plan.Clear();
    p.Add(1, 2, 10, 3);  // the long work on row 3
    p.Add(3, 4, 2, 1);
    Node(1, 0, 3);
    Node(2, 1000, 3);
    CPertDot* node = Node(3, 500, 2);
    Node(4, 700, 1);
    node->out_row_min = 1;
    node->out_row_max = last;
    Changed();
    dc.ClearAll();
    p.doc.DrawCrossingBridges(&dc, 0);
    if (last == 3) {
      // The bar covers rows 1 to 3: the long work on row 3 lies on its end, not inside it.
      EXPECT_TRUE(dc.polylines.empty());
      continue;
    }
    ASSERT_EQ(dc.polylines.size(), 1u);
    const std::vector<POINT>& arc = dc.polylines[0].points;
    const int y = 40 + 2 * 40;  // row 3's line
    EXPECT_EQ(arc.front(), (POINT{504, y + 4}));
    EXPECT_EQ(arc.back(), (POINT{504, y - 5}));
    EXPECT_GT(arc[4].x, 504);  // the hop bulges to the right
    ASSERT_EQ(dc.rectangles.size(), 1u);
    EXPECT_EQ(dc.rectangles[0].rect, (RECT{503, y - 4, 509, y + 4}));
    // The overview draws none.
    dc.ClearAll();
    p.doc.DrawCrossingBridges(&dc, 1);
    EXPECT_TRUE(dc.order.empty());
  }
}

// Where the context paints onto an image moved by whole pixels, the hop arcs are set down as
// copies of one painted arc per pen. The picture must be the one the arcs drawn one by one give:
// the reference replays, onto an image set up alike, what the layer asks of a context without
// painter. Ten long works pass out bars of six nodes, some one unit apart so that their arcs
// overlap, in the plain, critical and done pens; the clip cuts through arcs.
TEST_F(NodeDraw, StampedHopArcsPaintWhatTheArcsDrawnOneByOnePaint) {
  ArcsOverSixBars();
  // The whole picture, then clips cutting the arcs of their first and last rows and of the
  // bars at their sides (arcs the window's edges cut are set pixel by pixel).
  for (const RECT& clip : {RECT{300, 110, 650, 390}, RECT{483, 116, 650, 364},
                           RECT{300, 123, 497, 357}, RECT{482, 119, 502, 205}}) {
    dc.ClearAll();
    p.doc.DrawCrossingBridges(&dc, 0, clip);
    ASSERT_GE(dc.polylines.size(), 6u);
    std::vector<QColor> colours;
    for (const auto& arc : dc.polylines) colours.push_back(arc.pen.color());
    std::sort(colours.begin(), colours.end(),
              [](const QColor& a, const QColor& b) { return a.rgb() < b.rgb(); });
    EXPECT_GE(std::unique(colours.begin(), colours.end()) - colours.begin(), 2);

    auto paint = [&](const std::function<void(CDC&)>& draw) {
      return PaintClipped(QSize(400, 320), QPoint(280, 100), clip, draw);
    };
    const QImage stamped =
        paint([&](CDC& context) { p.doc.DrawCrossingBridges(&context, 0, clip); });
    const QImage literal = paint([&](CDC& context) { ReplayArcs(dc, context); });
    EXPECT_TRUE(stamped == literal) << clip.left << "," << clip.top;
    EXPECT_FALSE(stamped == paint([](CDC&) {}));
  }
}

// Under a zoom the arcs go straight through the painter, a layer of arcs lying apart at a time,
// and the critical pen's arcs (wider than a device pixel) are filled from one outline stroked
// for all arcs in the same binary orders of magnitude. The picture must be the one the arcs
// drawn one by one give, at zooms that narrow the critical pen to a device pixel or widen it,
// moved by parts of a pixel, with the plan at small coordinates and far out (where the arcs of
// bars beside 2^k units are stroked each, and the rest share an outline).
TEST_F(NodeDraw, ZoomedHopArcsPaintWhatTheArcsDrawnOneByOnePaint) {
  ArcsOverSixBars();
  dc.ClearAll();
  const RECT clip{300, 110, 650, 390};
  p.doc.DrawCrossingBridges(&dc, 0, clip);
  ASSERT_GE(dc.polylines.size(), 6u);
  struct Case {
    qreal scale;
    QPointF shift;  // in device pixels
    QPoint far;     // the plan moved by so many units
  };
  const Case cases[] = {{0.5, {0, 0}, {0, 0}},          {0.75, {0.3, 0.7}, {0, 0}},
                        {0.99, {0.5, 0.5}, {0, 0}},     {1.01, {0.25, 0.125}, {0, 0}},
                        {1.13, {0.9, 0.1}, {0, 0}},     {1.5, {0, 0.5}, {0, 0}},
                        {2.0, {0.5, 0}, {0, 0}},        {1.07, {0.4, 0.6}, {7700, 3600}},
                        {0.93, {0.1, 0.2}, {32, 4000}}, {1.25, {0.7, 0.3}, {15860, 1}}};
  for (const Case& c : cases) {
    const auto paint = [&](const std::function<void(CDC&)>& draw) {
      QImage image(QSize(720, 560), QImage::Format_RGB32);
      image.fill(QColor(250, 250, 240));
      QPainter painter(&image);
      painter.translate(c.shift);
      painter.scale(c.scale, c.scale);
      painter.translate(-QPointF(280, 100) - QPointF(c.far));
      painter.setClipRect(QRect(clip.left + c.far.x(), clip.top + c.far.y(), clip.right - clip.left,
                                clip.bottom - clip.top));
      CDC context(&painter);
      draw(context);
      return image;
    };
    // The plan moved far out: every node by the same units, the rows' lines by the same.
    const POINT origin = p.doc.page.draw_origin;
    p.doc.page.draw_origin = POINT{origin.x + c.far.x(), origin.y + c.far.y()};
    Changed();
    const RECT moved{clip.left + c.far.x(), clip.top + c.far.y(), clip.right + c.far.x(),
                     clip.bottom + c.far.y()};
    TraceDC recorded;
    p.doc.DrawCrossingBridges(&recorded, 0, moved);
    const QImage zoomed =
        paint([&](CDC& context) { p.doc.DrawCrossingBridges(&context, 0, moved); });
    const QImage literal = paint([&](CDC& context) { ReplayArcs(recorded, context); });
    p.doc.page.draw_origin = origin;
    Changed();
    EXPECT_EQ(recorded.polylines.size(), dc.polylines.size()) << c.scale;
    EXPECT_TRUE(zoomed == literal) << c.scale << " " << c.far.x() << "," << c.far.y();
    EXPECT_FALSE(zoomed == paint([](CDC&) {})) << c.scale;
  }
}

// A bar of a node done by the previous status date, and the arrowheads along it, take the node
// bar colour, and the hop arcs over it the done pen; the node is asked only where the bar or an
// arrowhead meets the clip rectangle. Node 1 on row 5 with its in and out bars over rows 1 to 10
// (y 40 to 400, the in bar at x 495 with arrowheads at y 200 ± 8); a work on row 3 passes them.
TEST_F(NodeDraw, BarsOfADoneNodeInTheNodeBarColour) {
  struct Case {
    bool done;
    RECT clip;
    bool line;
    int arrowheads;
  };
  const Case cases[] = {
      {false, kEverywhere, true, 2},
      {true, kEverywhere, true, 2},
      {true, RECT{450, 20, 550, 120}, true, 0},   // the bar's top only
      {true, RECT{600, 20, 700, 500}, false, 0},  // beside it
  };
  const COLORREF nodeBar = p.doc.color_set[CPertColorSet::kNodeBar];
  QColor arcs[2];
  for (const Case& c : cases) {
    p.plan.Clear();
    p.Add(1, 2, 1, 5);
    p.Add(3, 4, 10, 3);
    BarNode(1, 500, 5, 1, 10, true, c.done);
    Node(2, 900, 5)->early_time = 30 * 1440;
    Node(3, 0, 3)->early_time = 30 * 1440;
    Node(4, 1000, 3)->early_time = 30 * 1440;
    StatusDate();
    Changed();
    dc.ClearAll();
    p.doc.DrawInBars(&dc, c.clip, 0);
    const std::vector<RecordingDC::Line> bars = dc.LinesIn(nodeBar);
    EXPECT_EQ(bars.size(), c.done && c.line ? 1u : 0u) << c.done << " " << c.clip.left;
    EXPECT_EQ(dc.lines.size(), c.line ? 1u : 0u) << c.done << " " << c.clip.left;
    ASSERT_EQ(dc.polygons.size(), static_cast<size_t>(c.arrowheads));
    for (const auto& head : dc.polygons)
      EXPECT_EQ(head.pen.color() == QColorFromRef(nodeBar), c.done);
    if (c.clip.left != kEverywhere.left) continue;
    dc.ClearAll();
    p.doc.DrawCrossingBridges(&dc, 0, c.clip);
    ASSERT_EQ(dc.polylines.size(), 2u);  // over its in and out bars
    EXPECT_EQ(dc.polylines[0].pen.color(), dc.polylines[1].pen.color());
    arcs[c.done ? 1 : 0] = dc.polylines[0].pen.color();
  }
  EXPECT_NE(arcs[0], arcs[1]);
}

// Out bars of three nodes at one x running from row 1 to row 20: where they cross the whole
// clip rectangle only the last one is drawn (the others would be painted over by it); a clip
// that shows an end of them draws every one.
TEST_F(NodeDraw, BarsAcrossTheClipAreDrawnOnce) {
  p.Add(1, 2, 10, 1);
  p.Add(3, 4, 10, 2);
  for (const int n : {1, 3, 4}) {
    CPertDot* node = Node(n, 500, 1);
    node->out_row_min = 1;
    node->out_row_max = 20;
  }
  Node(2, 1000, 1);
  Changed();
  auto barsAt = [&](const RECT& clip) {
    dc.ClearAll();
    p.doc.DrawOutBars(&dc, clip, 0);
    int count = 0;
    for (const auto& line : dc.lines) count += line.from.x == 504 && line.to.x == 504;
    return count;
  };
  EXPECT_EQ(barsAt(RECT{0, 200, 1000, 400}), 1);  // rows 1 to 20 lie at y 40 to 800
  EXPECT_EQ(barsAt(RECT{0, 0, 1000, 400}), 3);    // the bars' tops show
}

// The four layers of bars drawn together leave out a bar wherever a later one, of any layer and
// colour but of the same width, crosses the clip rectangle at its x: in and out bars of nodes 9
// and 5 units apart meet at one x. The picture through a small clip is the one every bar drawn
// gives (a clip that shows the bars' ends leaves none out).
TEST_F(NodeDraw, BarsOfAllLayersLeftOutUnderALaterBarOfTheirWidth) {
  const int xs[] = {505, 496, 505, 514, 530};
  for (int n = 1; n <= 5; ++n) {
    p.Add(n, 10 + n, 1, n);
    BarNode(n, xs[n - 1], n, 1, 20, true, n == 3);
    Node(10 + n, 900, n)->early_time = 30 * 1440;
  }
  CriticalBar(4, true, 1, 20);
  CriticalBar(5, false, 2, 20);
  StatusDate();
  Changed();
  const RECT small{450, 300, 600, 500};  // rows 1 to 20 lie at y 40 to 800
  auto linesAt = [&](const RECT& clip) {
    dc.ClearAll();
    p.doc.DrawNodeBars(&dc, clip, 0);
    std::vector<int> xs;
    for (const auto& line : dc.lines)
      if (line.from.x == line.to.x) xs.push_back(line.from.x);
    return xs;
  };
  const std::vector<int> all = linesAt(kEverywhere);
  EXPECT_EQ(std::count(all.begin(), all.end(), 500), 3);  // in bars of 1 and 3, out bar of 2
  const std::vector<int> few = linesAt(small);
  EXPECT_EQ(std::count(few.begin(), few.end(), 500), 1);
  EXPECT_LT(few.size(), all.size());

  auto paint = [&](const RECT& clip) {
    return PaintClipped(QSize(200, 240), QPoint(420, 280), small,
                        [&](CDC& context) { p.doc.DrawNodeBars(&context, clip, 0); });
  };
  EXPECT_TRUE(paint(small) == paint(kEverywhere));
}

// The node layers find the nodes near a clip rectangle by their x and the rows their drawing
// covers. On random plans (nodes on random rows with random spans of lines and bars, many
// sharing an x, works on random rows) every layer painted through small clip rectangles gives
// the pixels the layers painted over the whole diagram give there; so do the works' end nodes,
// also where a number font larger than the symbols sets numbers standing out of them.
TEST_F(NodeDraw, LayersThroughSmallClipsPaintWhatTheWholeDiagramPaintsThere) {
  std::mt19937 random(7);
  auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  prop().row_pitch = 120;  // a small clip rectangle may lie between two rows' lines
  const auto numberFont = prop().num_logfont.lfHeight;
  for (int plan = 0; plan < 4; ++plan) {
    RandomPlan(random, 80, 120, 40, 50, 9);
    prop().num_logfont.lfHeight = plan == 3 ? -34 : numberFont;
    // 2: the single-code form's links.
    for (const int graph : {0, 1, 2}) {
      prop().graph_draw = graph % 2;
      auto paint = [&](const RECT& clip, const QRect& device) {
        QImage image(2100, 1700, QImage::Format_RGB32);
        image.fill(QColor(250, 250, 240));
        QPainter painter(&image);
        painter.setClipRect(device);
        CDC context(&painter);
        if (graph == 0) {
          p.doc.DrawNodeLines(&context, clip);
          p.doc.DrawCriticalNodeLines(&context, clip);
          for (size_t i = 1; i < p.doc.tasks.size(); ++i)
            if (const CPertJob* work = p.doc.tasks[i])
              p.doc.DrawWorkEndNodes(&context, *work, 0, clip);
        } else if (graph == 2) {
          netpaint::DrawSingleCodeLinks(p.doc, context, clip);
        } else {
          p.doc.DrawVerticalVirtuals(&context, clip);
          p.doc.DrawNodeBars(&context, clip, 0);
          p.doc.DrawCrossingBridges(&context, 0, clip);
          p.doc.DrawNodes(&context, clip);
          p.doc.DrawNodeEntries(&context, clip);
        }
        return image;
      };
      const QRect whole(0, 0, 2100, 1700);
      const QImage reference = paint(kEverywhere, whole);
      for (int tile = 0; tile < 12; ++tile) {
        const QRect device(pick(0, 1900), pick(0, 1500), pick(1, 200), pick(1, 200));
        // As the view asks: the exposed pixels and a few around them.
        const RECT clip{device.left() - 4, device.top() - 4, device.right() + 5,
                        device.bottom() + 5};
        const QImage painted = paint(clip, device);
        EXPECT_TRUE(painted.copy(device) == reference.copy(device))
            << "plan " << plan << " graph " << graph << " tile " << tile;
      }
    }
  }
}

// The hop arcs as the layer worked them out bar by bar and row by row, kept as the reference
// of the one that finds each bar's rows from the columns the works pass: for every bar of a node
// near the clip rectangle (in node order, the incoming bar before the outgoing one) and every
// row inside it from its bottom up, where a work on that row passes the bar's x, off the node's
// own row, an arc; the last arc of each place and pen only, in the bars' order.
struct ReferenceArc {
  int x;
  int y;
  int pen;  // 0 plain, 1 critical, 2 done
  bool operator==(const ReferenceArc&) const = default;
};
std::vector<ReferenceArc> ReferenceHopArcs(CPertDoc& doc, int selector, const RECT& clip) {
  const std::int64_t pitch = std::max(doc.pert_prop->row_pitch, 1);
  const std::int64_t y0 = doc.page.draw_origin.y;
  auto floorDiv = [](std::int64_t a, std::int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
  };
  const std::pair<int, int> rows{
      static_cast<int>(floorDiv(std::int64_t{clip.top} - 5 - y0 + pitch - 1, pitch) + 1),
      static_cast<int>(floorDiv(std::int64_t{clip.bottom} + 5 - y0, pitch) + 1)};
  // Every node in the order of its x (node numbers in order where they share one).
  std::vector<const CPertDot*> nodes;
  for (size_t n = 1; n < doc.dots.size(); ++n)
    if (doc.dots[n]) nodes.push_back(doc.dots[n]);
  std::stable_sort(nodes.begin(), nodes.end(),
                   [](const CPertDot* a, const CPertDot* b) { return a->x < b->x; });
  struct Bar {
    int x, node_row, first, last;
    std::pair<int, int> critical;
    const CPertDot* node;
  };
  std::vector<Bar> bars;
  int lowX = INT_MAX;
  int highX = INT_MIN;
  for (const CPertDot* node : nodes) {
    const int nodeX = node->x + doc.page.draw_origin.x;
    for (const bool incoming : {true, false}) {
      const std::pair<int, int> s{incoming ? node->in_row_min : node->out_row_min,
                                  incoming ? node->in_row_max : node->out_row_max};
      if (s.second - s.first <= 1) continue;
      const int barX =
          incoming ? nodeX - (selector == 1 ? 16 : 5) : nodeX + (selector == 1 ? 0 : 4);
      if (barX + 5 < clip.left || barX - 1 >= clip.right) continue;
      const int first = std::max(s.first + 1, rows.first);
      const int last = std::min(s.second - 1, rows.second);
      if (first > last) continue;
      const std::pair<int, int> critical =
          incoming ? std::pair<int, int>{node->in_critical_row_min, node->in_critical_row_max}
                   : std::pair<int, int>{node->out_critical_row_min, node->out_critical_row_max};
      bars.push_back({barX, node->row, first, last, critical, node});
      lowX = std::min(lowX, barX);
      highX = std::max(highX, barX);
    }
  }
  std::vector<ReferenceArc> arcs;
  if (bars.empty()) return arcs;
  int firstRow = INT_MAX;
  int lastRow = INT_MIN;
  for (const Bar& bar : bars) {
    firstRow = std::min(firstRow, bar.first);
    lastRow = std::max(lastRow, bar.last);
  }
  const size_t width = static_cast<size_t>(highX - lowX + 1);
  const size_t rowCount = static_cast<size_t>(lastRow - firstRow + 1);
  std::vector<char> passes(width * rowCount, 0);
  const int afterStart = selector == 1 ? 1 : 5;
  const int beforeEnd = selector == 1 ? 17 : 6;
  auto nodeAt = [&](int n) -> const CPertDot* {
    return n > 0 && n < static_cast<int>(doc.dots.size()) ? doc.dots[static_cast<size_t>(n)]
                                                          : nullptr;
  };
  for (int row = firstRow; row <= lastRow; ++row) {
    char* line = passes.data() + static_cast<size_t>(row - firstRow) * width;
    for (size_t w = 1; w < doc.tasks.size(); ++w) {
      const CPertJob* work = doc.tasks[w];
      if (!work || work->pert_row != row) continue;
      const CPertDot* start = nodeAt(work->pert_predot);
      const CPertDot* end = nodeAt(work->pert_postdot);
      if (!start || !end) continue;
      const int from = std::max(start->x + doc.page.draw_origin.x + afterStart, lowX);
      const int to = std::min(end->x + doc.page.draw_origin.x - beforeEnd, highX);
      if (from <= to) std::fill(line + (from - lowX), line + (to - lowX + 1), 1);
    }
  }
  std::vector<char> taken(width * rowCount * 3, 0);
  for (auto bar = bars.rbegin(); bar != bars.rend(); ++bar)
    for (int row = bar->last; row >= bar->first; --row) {
      if (row == bar->node_row) continue;
      const size_t place =
          static_cast<size_t>(row - firstRow) * width + static_cast<size_t>(bar->x - lowX);
      if (!passes[place]) continue;
      const int y = doc.RowLineY(row);
      if (y + 5 < clip.top || y - 5 >= clip.bottom) continue;
      int pen = 0;
      if (bar->node->early_time < doc.MinutesFromTime(doc.last_current_time))
        pen = 2;
      else if (bar->critical.first < row && row < bar->critical.second)
        pen = 1;
      char& seen = taken[place * 3 + static_cast<size_t>(pen)];
      if (seen) continue;
      seen = 1;
      arcs.push_back({bar->x, y, pen});
    }
  std::reverse(arcs.begin(), arcs.end());
  return arcs;
}

// On random plans, tall ones whose bars reach over more than 64 rows among them, through the
// whole diagram and random clip rectangles, both forms of bars: the hop arcs drawn are the
// reference's, in its order and pens.
TEST_F(NodeDraw, HopArcsAreTheOnesFoundBarByBarAndRowByRow) {
  std::mt19937 random(23);
  auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  p.doc.detail_flag = 1;
  prop().row_pitch = 12;
  size_t compared = 0;
  for (int plan = 0; plan < 6; ++plan) {
    RandomPlan(random, 70, 200, 30, 20, 5);
    // Rows spread out six times for the tall plans.
    const int spread = plan % 2 == 0 ? 1 : 6;
    for (size_t i = 1; i < p.doc.tasks.size(); ++i) p.doc.tasks[i]->pert_row *= spread;
    for (size_t n = 1; n < p.doc.dots.size(); ++n) {
      CPertDot* d = p.doc.dots[n];
      for (int* row :
           {&d->row, &d->row_min, &d->row_max, &d->critical_row_min, &d->critical_row_max,
            &d->in_row_min, &d->in_row_max, &d->in_critical_row_min, &d->in_critical_row_max,
            &d->out_row_min, &d->out_row_max, &d->out_critical_row_min, &d->out_critical_row_max})
        *row *= spread;
    }
    Changed();
    for (int window = 0; window < 8; ++window) {
      const int left = pick(-50, 600);
      const int top = pick(0, 1000);
      const RECT clip =
          window == 0 ? kEverywhere : RECT{left, top, left + pick(1, 400), top + pick(1, 900)};
      for (const int selector : {0, 1}) {
        dc.ClearAll();
        if (selector == 0)
          p.doc.DrawCrossingBridges(&dc, 0, clip);
        else
          p.doc.DrawSingleCodeBridges(&dc, 0, clip);
        const std::vector<ReferenceArc> expected = ReferenceHopArcs(p.doc, selector, clip);
        ASSERT_EQ(dc.polylines.size(), expected.size());
        // Each of the three pens of the reference is drawn in one pen of its own.
        std::vector<ReferenceArc> drawn;
        std::vector<QPen> pens(3, QPen(Qt::NoPen));
        for (size_t i = 0; i < expected.size(); ++i) {
          const auto& arc = dc.polylines[i];
          const size_t pen = static_cast<size_t>(expected[i].pen);
          if (pens[pen].style() == Qt::NoPen) pens[pen] = arc.pen;
          EXPECT_EQ(arc.pen, pens[pen]);
          drawn.push_back({arc.points.front().x, arc.points.front().y - 4, expected[i].pen});
        }
        for (size_t a = 0; a < 3; ++a)
          for (size_t b = a + 1; b < 3; ++b)
            if (pens[a].style() != Qt::NoPen && pens[b].style() != Qt::NoPen) {
              EXPECT_NE(pens[a], pens[b]);
            }
        EXPECT_EQ(drawn, expected)
            << "plan " << plan << " window " << window << " selector " << selector;
        compared += drawn.size();
      }
    }
  }
  EXPECT_GT(compared, 1000u);
}

// On a tall plan whose bars reach over many rows (the nodes found by the rows they stand on,
// not by those their bars pass), the nodes painted through small clips are what the whole
// diagram paints there.
TEST_F(NodeDraw, NodesOfATallPlanThroughSmallClipsPaintWhatTheWholeDiagramPaintsThere) {
  std::mt19937 random(11);
  auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  prop().row_pitch = 12;
  for (int plan = 0; plan < 2; ++plan) {
    RandomPlan(random, 300, 200, 40, 50, 7);
    for (int n = 1; n <= 300; ++n) {
      CPertDot* node = p.Node(n);
      node->row = pick(1, 250);
      node->in_row_min = std::max(1, node->row - pick(0, plan == 0 ? 5 : 250));
      node->in_row_max = node->row + pick(0, 250);
    }
    Changed();
    auto paint = [&](const RECT& clip, const QRect& device) {
      QImage image(2100, 3100, QImage::Format_RGB32);
      image.fill(QColor(250, 250, 240));
      QPainter painter(&image);
      painter.setClipRect(device);
      CDC context(&painter);
      p.doc.DrawNodes(&context, clip);
      return image;
    };
    const QImage reference = paint(kEverywhere, QRect(0, 0, 2100, 3100));
    for (int tile = 0; tile < 16; ++tile) {
      const QRect device(pick(0, 1900), pick(0, 2900), pick(1, 200), pick(1, 200));
      const RECT clip{device.left() - 4, device.top() - 4, device.right() + 5, device.bottom() + 5};
      EXPECT_TRUE(paint(clip, device).copy(device) == reference.copy(device))
          << "plan " << plan << " tile " << tile;
    }
  }
}

// A context over a painter that adds up the length of the vertical lines drawn through it.
class MeasuringDC : public CDC {
 public:
  using CDC::CDC;
  bool LineTo(int x, int y) override {
    if (GetCurrentPosition().x == x) length += std::abs(y - GetCurrentPosition().y);
    return CDC::LineTo(x, y);
  }
  long long length = 0;
};

// Where the context sets one-pixel lines straight into the image, a bar draws only the pieces no
// later bar of its x covers. On random plans with many bars of one x the bars' layers paint what
// they paint with every bar drawn whole (through a painter that is left to paint every line:
// one that smooths pictures gets no target), and draw less.
TEST_F(NodeDraw, BarsDrawOnlyThePiecesNoLaterBarCovers) {
  std::mt19937 random(19);
  for (int plan = 0; plan < 4; ++plan) {
    RandomPlan(random, 60, 90, 8, 60, 7);
    long long lengths[2] = {0, 0};
    auto paint = [&](bool whole) {
      QImage image(620, 720, QImage::Format_RGB32);
      image.fill(QColor(250, 250, 240));
      QPainter painter(&image);
      painter.setRenderHint(QPainter::SmoothPixmapTransform, whole);
      MeasuringDC context(&painter);
      p.doc.DrawNodeBars(&context, kEverywhere, 0);
      lengths[whole ? 1 : 0] = context.length;
      return image;
    };
    EXPECT_TRUE(paint(false) == paint(true)) << "plan " << plan;
    EXPECT_LT(lengths[0], lengths[1]) << "plan " << plan;
  }
}

// A context over a painter that counts the lines drawn through it with a pen wider than a pixel.
class WideLineDC : public CDC {
 public:
  using CDC::CDC;
  bool LineTo(int x, int y) override {
    if (GetPen().style() != Qt::NoPen && GetPen().widthF() > 1) ++wide;
    return CDC::LineTo(x, y);
  }
  int wide = 0;
};

// Where the context sets pixels straight into the image, a wide bar whose round ends lie beyond
// the rows it may paint is set as columns of pixels instead of being stroked. On random plans
// with tall bars, critical bars of every width from 2 to 5 pixels, through small clip rectangles
// (some cutting the bars' ends, some not), the bars paint what the painter strokes (a painter
// that smooths pictures gets no target and strokes every bar), with fewer wide lines stroked.
TEST_F(NodeDraw, WideBarsAcrossTheClipSetTheColumnsThePainterStrokes) {
  std::mt19937 random(31);
  auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  prop().row_pitch = 60;  // bars up to 14 rows reach over 800 pixels
  int fewer = 0;
  for (int plan = 0; plan < 4; ++plan) {
    RandomPlan(random, 50, 80, 10, 40, 3);
    prop().unoverkeyjob_width = 2 + plan;
    for (int tile = 0; tile < 8; ++tile) {
      const QRect device(pick(0, 400), pick(0, 700), pick(1, 120), pick(1, 300));
      const RECT clip{device.left() - 4, device.top() - 4, device.right() + 5, device.bottom() + 5};
      int wide[2] = {0, 0};
      auto paint = [&](bool stroked) {
        QImage image(520, 960, QImage::Format_RGB32);
        image.fill(QColor(250, 250, 240));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, stroked);
        painter.setClipRect(device);
        WideLineDC context(&painter);
        p.doc.DrawNodeBars(&context, clip, 0);
        wide[stroked ? 1 : 0] = context.wide;
        return image;
      };
      EXPECT_TRUE(paint(false).copy(device) == paint(true).copy(device))
          << "plan " << plan << " tile " << tile;
      EXPECT_LE(wide[0], wide[1]);
      fewer += wide[0] < wide[1];
    }
  }
  EXPECT_GT(fewer, 4);
}

// The whole pass over the sample plan: bars under the works, node circles over them, the front
// line last; without pens no line at all, fills and texts stay.
class NetworkPass : public ::testing::Test {
 protected:
  NetworkPass() {
    testsupport::BuildSampleBridge(doc);
    // The network's own layers: the curve panel under it and the notes over it are drawn and
    // checked on their own.
    doc.src_graphs.clear();
    doc.annotations.clear();
    doc.page.draw_origin = POINT{40, 80};
    doc.detail_flag = 1;
  }
  CPertDoc doc;
  TraceDC dc;
};

TEST_F(NetworkPass, LayerOrder) {
  doc.pert_prop->is_flag_show = 1;  // the layout turns it off for a plan ending in a milestone
  doc.DrawNetwork(&dc, Pass(kEverywhere));
  const size_t firstEllipse = dc.order.find('E');
  const size_t lastEllipse = dc.order.rfind('E');
  ASSERT_NE(firstEllipse, std::string::npos);
  // The node bars are the first lines; the works' texts come before the node circles.
  EXPECT_EQ(dc.order.find('L'), 0u);
  EXPECT_LT(dc.order.find('T'), firstEllipse);
  // The end flag and the front line follow the nodes.
  const size_t flag = dc.order.rfind('P');
  EXPECT_GT(flag, lastEllipse);
  // The front line follows them; only the frozen ruler and region column come later.
  EXPECT_GT(dc.order.rfind('L'), flag);
  // Every node of a work is drawn once: a circle, or a flat bar for the inner node of each of
  // the two groups; the milestone's closing node is hidden.
  std::vector<int> used;
  for (size_t i = 1; i < doc.tasks.size(); ++i)
    for (const int n : {doc.tasks[i]->pert_predot, doc.tasks[i]->pert_postdot}) used.push_back(n);
  std::sort(used.begin(), used.end());
  used.erase(std::unique(used.begin(), used.end()), used.end());
  EXPECT_EQ(dc.ellipses.size(), used.size() - 1 - 2);
  const auto flat = std::count_if(dc.rectangles.begin(), dc.rectangles.end(),
                                  [](const auto& r) { return r.rect.bottom - r.rect.top == 6; });
  EXPECT_EQ(flat, 2);
}

TEST_F(NetworkPass, OverviewSkipsNodesAndTexts) {
  doc.detail_flag = 0;
  doc.DrawNetwork(&dc, Pass(kEverywhere, true));
  EXPECT_TRUE(dc.ellipses.empty());
  EXPECT_TRUE(dc.polylines.empty());  // no hop arcs
  EXPECT_FALSE(dc.VisibleLines().empty());
  // Only the title band writes in the overview; the works and nodes stay without texts.
  for (const auto& t : dc.texts) EXPECT_EQ(t.text, doc.project_info->logic_cname);
}

// The annotations draw themselves in the time-scaled forms only, after the front line.
TEST_F(NetworkPass, AnnotationsInTheTimeScaledForms) {
  auto* note = doc.annotations.emplace_back<CTextAnnotation>(&doc, RECT{100, 100, 300, 160});
  note->contents = QStringLiteral("围堰拆除");
  for (const int form : {0, 4}) {
    SCOPED_TRACE(form);
    doc.pert_prop->pert_mode = form;
    dc.ClearAll();
    doc.DrawNetwork(&dc, Pass(kEverywhere));
    const bool drawn = std::any_of(dc.texts.begin(), dc.texts.end(),
                                   [&](const auto& t) { return t.text == note->contents; });
    EXPECT_EQ(drawn, form == 0);
  }
}

// The curves-only pass draws the page around the curves and no part of the network; without a
// curve definition it draws nothing.
TEST_F(NetworkPass, CurvesOnlyDrawsThePageWithoutTheNetwork) {
  doc.src_graphs.clear();
  doc.DrawResourceCurvesOnly(&dc, Pass(kEverywhere));
  EXPECT_TRUE(dc.order.empty());
  doc.src_graphs.emplace_back(doc.CurveColors());
  doc.DrawResourceCurvesOnly(&dc, Pass(kEverywhere));
  EXPECT_FALSE(dc.order.empty());
  EXPECT_TRUE(dc.ellipses.empty());
  EXPECT_FALSE(std::any_of(dc.texts.begin(), dc.texts.end(),
                           [&](const auto& t) { return t.text == doc.GetWork(1)->name; }));
}

TEST_F(NetworkPass, WithoutPensFillsAndTextsOnly) {
  doc.pert_prop->is_pen = 0;
  doc.DrawNetwork(&dc, Pass(kEverywhere));
  EXPECT_TRUE(dc.VisibleLines().empty());
  for (const auto& e : dc.ellipses) EXPECT_EQ(e.pen.style(), Qt::NoPen);
  EXPECT_FALSE(dc.ellipses.empty());
  EXPECT_FALSE(dc.texts.empty());
}

TEST_F(NetworkPass, AClipDrawsOnlyWhatMeetsIt) {
  doc.DrawNetwork(&dc, Pass(kEverywhere));
  const size_t everything = dc.order.size();
  dc.ClearAll();
  doc.DrawNetwork(&dc, Pass(RECT{0, 0, 200, 200}));
  EXPECT_LT(dc.order.size(), everything / 3);
  for (const auto& e : dc.ellipses) EXPECT_LT(e.rect.left, 200);
}

// A group shows its first member's name once over all its members, which show none; with the
// group's time hidden by the settings the members show their own times. The overview writes no
// name.
TEST_F(NetworkPass, AGroupShowsOneNameOverItsMembers) {
  const QString name = QString::fromUtf8("1#墩钻孔桩");
  const CPertJob* first = nullptr;
  for (CPertJob* work : doc.tasks)
    if (work && work->name == name) first = work;
  ASSERT_TRUE(first && first->group);
  auto named = [&] {
    std::vector<RecordingDC::Text> found;
    for (const auto& t : dc.texts)
      if (t.text == name) found.push_back(t);
    return found;
  };
  const int memberEnd = doc.page.draw_origin.x + doc.dots[first->pert_postdot]->x;
  for (const int groupTime : {1, 0}) {
    SCOPED_TRACE(groupTime);
    doc.pert_prop->show_group_time = groupTime;
    dc.ClearAll();
    doc.DrawNetwork(&dc, Pass(kEverywhere));
    const std::vector<RecordingDC::Text> texts = named();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_GT(texts[0].rect.right, memberEnd);  // written over the next member too
    EXPECT_EQ(texts[0].mode, win::TRANSPARENT);
    EXPECT_EQ(first->group->position.left,
              doc.page.draw_origin.x + doc.dots[first->pert_predot]->x);
  }
  dc.ClearAll();
  doc.detail_flag = 0;
  doc.DrawNetwork(&dc, Pass(kEverywhere, true));
  EXPECT_TRUE(named().empty());
}

TEST_F(NetworkPass, EmptyPlanDrawsNothing) {
  // A works list or a node list without any entry, not even the project row or the placeholder.
  CPertDoc noWorks;
  noWorks.tasks.clear();
  noWorks.DrawNetwork(&dc, Pass(kEverywhere));
  CPertDoc noNodes;
  noNodes.dots.clear();
  noNodes.DrawNetwork(&dc, Pass(kEverywhere));
  EXPECT_TRUE(dc.order.empty());
}

}  // namespace
