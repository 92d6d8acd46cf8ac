// A device context without painter that records what the drawing code asks it to draw: lines
// with their pen, rectangles and ellipses with pen, brush and raster mode, fills and texts with
// their rectangle, flags and colour. Measuring (DrawText with DT_CALCRECT) is done as usual and
// not recorded.
#pragma once

#include <QBrush>
#include <QPen>
#include <QString>
#include <vector>

#include "base/gdi/DC.h"

namespace testsupport {

class RecordingDC : public CDC {
 public:
  struct Line {
    POINT from;
    POINT to;
    QPen pen;
  };
  struct Shape {
    RECT rect;
    QPen pen;
    QBrush brush;
    int rop;
  };
  struct Fill {
    RECT rect;
    QBrush brush;
  };
  struct Outline {
    std::vector<POINT> points;
    QPen pen;
    QBrush brush;
  };
  struct Text {
    QString text;
    RECT rect;
    unsigned format;
    COLORREF color;
    int mode;  // background mode
  };

  bool LineTo(int x, int y) override {
    lines.push_back({GetCurrentPosition(), POINT{x, y}, GetPen()});
    return CDC::LineTo(x, y);
  }
  bool Rectangle(int left, int top, int right, int bottom) override {
    rectangles.push_back({RECT{left, top, right, bottom}, GetPen(), GetBrush(), GetROP2()});
    return true;
  }
  bool Ellipse(int left, int top, int right, int bottom) override {
    ellipses.push_back({RECT{left, top, right, bottom}, GetPen(), GetBrush(), GetROP2()});
    return true;
  }
  using CDC::Polygon;
  bool Polygon(const POINT* points, int count) override {
    polygons.push_back({std::vector<POINT>(points, points + count), GetPen(), GetBrush()});
    return true;
  }
  void FillRect(const RECT& rect, const QBrush& brush) override { fills.push_back({rect, brush}); }
  int DrawText(const QString& text, RECT& rect, unsigned format) override {
    if (format & win::DT_CALCRECT) return CDC::DrawText(text, rect, format);
    texts.push_back({text, rect, format, GetTextColor(), GetBkMode()});
    return 0;
  }

  // The lines drawn with a visible pen of the colour.
  std::vector<Line> LinesIn(COLORREF color) const {
    std::vector<Line> found;
    for (const Line& line : lines)
      if (line.pen.style() != Qt::NoPen && line.pen.color() == QColorFromRef(color))
        found.push_back(line);
    return found;
  }
  // The lines drawn with a visible pen.
  std::vector<Line> VisibleLines() const {
    std::vector<Line> found;
    for (const Line& line : lines)
      if (line.pen.style() != Qt::NoPen) found.push_back(line);
    return found;
  }
  void Clear() {
    lines.clear();
    rectangles.clear();
    ellipses.clear();
    fills.clear();
    polygons.clear();
    texts.clear();
  }

  std::vector<Line> lines;
  std::vector<Shape> rectangles;
  std::vector<Shape> ellipses;
  std::vector<Fill> fills;
  std::vector<Outline> polygons;
  std::vector<Text> texts;
};

}  // namespace testsupport
