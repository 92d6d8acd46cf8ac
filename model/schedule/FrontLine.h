// The front line of one status date as plain data: the point each row bends to and the polyline
// the diagram draws through those points. CPertDoc::ComputeFrontLine fills it; the painting body
// only walks the vertices, so everything a planner sees of the line can be read here.
#pragma once

#include <algorithm>
#include <climits>
#include <vector>

#include "base/WinTypes.h"

struct FrontLine {
  // An x that no time maps to: the row has no point (no stroke).
  static constexpr int kNone = INT_MIN;

  // One corner of the drawn line in page coordinates. A row whose rightmost work is behind
  // schedule gets a stroke from its point back towards that work's start: `stroke_to` is the page
  // x the stroke reaches, kNone without one.
  struct Vertex {
    POINT at{};
    int stroke_to = kNone;
    friend bool operator==(const Vertex&, const Vertex&) = default;
  };

  int status_x = 0;  // x of the status date, diagram units (without the origin)
  // One row a plain work of the diagram uses (rows 0..R; row 0 is never drawn), diagram units:
  // where the line passes the row, and the x the behind-schedule stroke ends at before the node
  // radius is added; kNone for none.
  struct Row {
    int row = 0;
    int point = kNone;
    int stroke = kNone;
    friend bool operator==(const Row&, const Row&) = default;
  };
  // Only the rows works use, in row order: rows are never counted out one by one.
  std::vector<Row> rows;
  // The point and the stroke of a row; kNone for a row no work uses.
  int PointAt(int row) const { return Find(row).point; }
  int StrokeAt(int row) const { return Find(row).stroke; }
  // True when the line is framed by the diagram area: it then starts at the area's top and ends
  // at its bottom, both at the status x.
  bool framed = false;
  // The polyline in drawing order: move to the first vertex, draw to every later one.
  std::vector<Vertex> vertices;

 private:
  const Row& Find(int row) const {
    static constexpr Row kAbsent{};
    const auto at = std::lower_bound(rows.begin(), rows.end(), row,
                                     [](const Row& r, int wanted) { return r.row < wanted; });
    return at != rows.end() && at->row == row ? *at : kAbsent;
  }
};
