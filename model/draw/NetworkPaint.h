// Helpers shared by the layers of the network drawing: node geometry, the status-date tests, the
// clip tests and the pens of a layer. Used by the painting bodies only.
#pragma once

#include <QPen>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/IntMath.h"
#include "base/WinTypes.h"

class CDC;
class CPertDoc;
class CPertDot;

namespace netpaint {

// Whether two rectangles share at least one point (right and bottom edges excluded).
inline bool Meets(const RECT& a, const RECT& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) &&
         std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// Whether the extent of a vertical or horizontal stroke meets the clip rectangle; a stroke is
// counted one unit wide.
inline bool StrokeMeets(int x1, int y1, int x2, int y2, const RECT& clip) {
  const RECT extent{std::min(x1, x2), std::min(y1, y2), Sat(std::int64_t{std::max(x1, x2)} + 1),
                    Sat(std::int64_t{std::max(y1, y2)} + 1)};
  return Meets(extent, clip);
}

// Half width and half height of a node symbol in the settings' node style.
struct NodeSize {
  int half_width;
  int half_height;
};
NodeSize NodeSizeOf(const CPertDoc& doc);

// The node's rectangle on a row: (x - w, y - h, x + w, y + h + 1) around the row's centre line.
RECT NodeRect(const CPertDoc& doc, int nodeX, int row);

// The part of the diagram a node's symbol may paint when it carries its number: the number is
// set centred on the symbol and not cut at its edge, so a number font taller or a number wider
// than the symbol stands out of it. A symbol is drawn wherever this part meets the clip; the
// painter cuts the rest.
RECT NodeSymbolReach(const CPertDoc& doc, const RECT& symbol, int number);

// The nodes whose symbols, lines or bars may meet a clip rectangle, by their positions in the
// drawing index's node order, ascending: what the layers of node bars and hop arcs walk.
struct NodesNear {
  bool found = false;
  RECT clip{};
  std::vector<int> positions;
};
// Those of the clip rectangle: taken from `within` where it holds those of a rectangle around it
// (the bands of a pass from those of the whole pass), else looked up in the index.
NodesNear NodePositionsNear(CPertDoc& doc, const RECT& clip, const NodesNear* within = nullptr);
// Fetches into the cache, while the works at the positions `near` are placed one by one (the
// k-th now, up to `end`), the works a few ahead and the nodes of those half as far ahead: on a
// large plan the works and nodes lie all over memory.
void FetchWorksAhead(const CPertDoc& doc, const std::vector<int>& near, size_t k, size_t end);
// The node bars of the nodes found near the clip rectangle (CPertDoc::DrawNodeBars, selector 0),
// then with `bridges` their hop arcs (CPertDoc::DrawCrossingBridges).
void DrawNodeBarsNear(CPertDoc& doc, CDC* dc, const RECT& clip, const NodesNear& near, bool bridges,
                      int overview);
// The node bars and hop arcs found once for a pass drawn in bands, for each band to take its own
// from them rather than walk every node near the pass again: a tall plan has thousands of nodes
// whose bars cross a window. Found in parts on several threads: PreparePassBars, in the pass's
// context, sets up `parts` parts (with the hop arcs' bars where `bridges`) of the nodes near the
// clip rectangle, `near` (NodePositionsNear of the same rectangle); CollectPassBars finds one
// part, on any thread, each part once.
struct PassBars;
std::shared_ptr<PassBars> PreparePassBars(CPertDoc& doc, const CDC& dc, const RECT& clip,
                                          const NodesNear& near, int parts, bool bridges);
void CollectPassBars(CPertDoc& doc, PassBars& bars, int part);
// DrawNodeBarsNear for a clip rectangle inside the pass's, from the bars found for the pass,
// setting the same pixels; false, with nothing drawn, where they do not serve (the rectangle
// reaches outside the pass's, or the pens changed).
bool DrawPassBarsNear(CPertDoc& doc, CDC* dc, const RECT& clip, const PassBars& bars, bool bridges,
                      int overview);

// The diagram y of the row lines of the nodes whose symbols may meet the clip rectangle, in the
// order of their positions in the drawing index. `near`, where given, holds the nodes near the
// same rectangle (NodePositionsNear): those are looked at rather than the index.
std::vector<int> NodeLinesNear(CPertDoc& doc, const RECT& clip, const NodesNear* near = nullptr);

// The node's x in diagram coordinates (layout x + the drawing origin's x).
int NodeX(const CPertDoc& doc, const CPertDot& node);

// Whole days from the project start to the previous status date.
int LastStatusDay(const CPertDoc& doc);
// A node lies before the previous status date: its scheduled day is smaller.
bool NodeBeforeStatusDay(const CPertDoc& doc, const CPertDot& node);
// The previous status date in minutes from the project start; a node lies before it in the
// same way when its early event time is smaller (node bars and hop arcs). A pass asks the date
// once and each node against it.
int StatusMinutes(const CPertDoc& doc);
bool NodeEarlyBefore(const CPertDot& node, int statusMinutes);

// The visible pen of an element kind (the null pen while "is_pen" is 0).
QPen KindPen(CPertDoc& doc, int kind);
// The same pen one unit wide.
QPen KindPenWidthOne(CPertDoc& doc, int kind);
// The pen with its colour replaced by the completed-element grey (slot 5 of the colour set).
QPen DonePen(const CPertDoc& doc, QPen pen);

// A straight stroke from one point to another.
void Stroke(CDC& dc, int x1, int y1, int x2, int y2);
// The single-code form's link lines between the boxes, of the works whose lines reach into the
// clip (diagram units).
void DrawSingleCodeLinks(CPertDoc& doc, CDC& dc, const RECT& clip);

// Which nodes show, and the running numbers of node style 2, worked out once after the drawing
// index is built (kept in the index).
void SettleNodeMarks(CPertDoc& doc);

}  // namespace netpaint
