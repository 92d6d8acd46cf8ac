#include "base/gdi/DrawPrimitives.h"

#include <QByteArrayList>
#include <QImageWriter>
#include <QUuid>
#include <algorithm>

#include "base/gdi/DC.h"

void DrawArrowHead(CDC& dc, int direction, int x, int y) {
  POINT a{};
  POINT b{};
  switch (direction) {
    case 1:
      a = {x - 5, y - 10};
      b = {x + 5, y - 10};
      break;
    case 2:
      a = {x - 5, y + 10};
      b = {x + 5, y + 10};
      break;
    case 3:
      a = {x - 10, y - 5};
      b = {x - 10, y + 5};
      break;
    case 4:
      a = {x + 10, y - 5};
      b = {x + 10, y + 5};
      break;
    default:
      return;  // no corners: a line to the origin would cross the drawing
  }
  dc.LineTo(a);
  dc.LineTo(b);
  dc.LineTo(x, y);
}

void DrawWavyLine(CDC& dc, int x1, int y1, int x2, int y2) {
  if (y1 != y2 && x1 != x2) return;
  const bool across = y1 == y2;  // horizontal: the wave swings up and down
  const int high = across ? std::max(x1, x2) : std::max(y1, y2);
  int pos = across ? std::min(x1, x2) : std::min(y1, y2);
  auto at = [&](int along, int swing) {
    return across ? POINT{along, y1 + swing} : POINT{x1 + swing, along};
  };
  dc.MoveTo(at(pos, 0));
  // The swings go to the context a few dozen at a time, so that it looks up their pictures once.
  std::array<POINT, 64> points;
  size_t count = 0;
  while (high - pos > 8) {
    points[count++] = at(pos + 4, 1);
    points[count++] = at(pos + 8, -1);
    pos += 8;
    if (count == points.size()) {
      dc.LinesTo(points.data(), static_cast<int>(count));
      count = 0;
    }
  }
  points[count++] = POINT{x2, y2};
  dc.LinesTo(points.data(), static_cast<int>(count));
}

namespace {

void DrawLineWithPen(CDC& dc, const QPen& pen, int x1, int y1, int x2, int y2) {
  const QPen old = dc.SelectPen(pen);
  dc.MoveTo(x1, y1);
  dc.LineTo(x2, y2);
  dc.SelectPen(old);
}

}  // namespace

void DrawDashedLine(CDC& dc, COLORREF color, int x1, int y1, int x2, int y2) {
  DrawLineWithPen(dc, MakeGdiPen(win::PS_DASH, 0, color), x1, y1, x2, y2);
}

void DrawDottedLine(CDC& dc, COLORREF color, int x1, int y1, int x2, int y2) {
  // The grid's dotted lines run along an axis: their dots set straight into the pixels where the
  // painter paints whole pixels cost far less than the painter's dash stroker.
  if ((x1 == x2) != (y1 == y2) && dc.GetROP2() == win::R2_COPYPEN)
    if (const gdi::DeviceTarget* target = dc.PixelTarget())
      if (gdi::SetDottedLine(*target, QPoint(x1, y1), QPoint(x2, y2),
                             QColorFromRef(color).rgba())) {
        dc.MoveTo(x2, y2);
        return;
      }
  DrawLineWithPen(dc, MakeGdiPen(win::PS_DOT, 0, color), x1, y1, x2, y2);
}

bool DrawDottedColumns(CDC& dc, COLORREF color, const RECT* lines, size_t count) {
  // Where DrawDottedLine sets the dots in the painter's coordinates it is left to.
  if (count == 0 || dc.GetROP2() != win::R2_COPYPEN || dc.PixelTarget()) return false;
  const QPen old = dc.SelectPen(MakeGdiPen(win::PS_DOT, 0, color));
  const bool drawn = dc.ColumnsAsDeviceDashes(lines, count);
  dc.SelectPen(old);
  return drawn;
}

void DrawXorRect(CDC& dc, const RECT& rect, const QPen& pen) {
  const int oldRop = dc.SetROP2(win::R2_XORPEN);
  const QPen oldPen = dc.SelectPen(pen);
  const QBrush oldBrush = dc.SelectBrush(HollowBrush());
  dc.Rectangle(rect);
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
  dc.SetROP2(oldRop);
}

bool PointInPolygon(const POINT* vertices, int count, int x, int y) {
  if (!vertices || count < 3) return false;
  bool inside = false;
  for (int i = 0, prev = count - 1; i < count; prev = i++) {
    const std::int64_t xi = vertices[i].x, yi = vertices[i].y;
    const std::int64_t xp = vertices[prev].x, yp = vertices[prev].y;
    if ((yi > y) != (yp > y)) {
      // yp != yi here, as the two ends lie on different sides of y.
      if (x < (xp - xi) * (y - yi) / (yp - yi) + xi) inside = !inside;
    }
  }
  return inside;
}

bool PointInPolygon(const std::vector<POINT>& vertices, int x, int y) {
  return PointInPolygon(vertices.data(), static_cast<int>(vertices.size()), x, y);
}

void DrawTextInset(const QString& text, CDC& dc, const RECT& rect, unsigned format) {
  SIZE inset{3, 0};
  dc.DPtoLP(inset);
  RECT r = rect;
  r.left += inset.cx;
  r.right -= inset.cx;
  dc.DrawText(text, r, format | win::DT_SINGLELINE | win::DT_VCENTER);
}

int GetEncoderClsid(const QString& mimeType, GUID* clsid) {
  const QList<QByteArray> types = QImageWriter::supportedMimeTypes();
  const int index = static_cast<int>(types.indexOf(mimeType.toLatin1()));
  if (index < 0) return -1;
  if (clsid) {
    // A stable id per type: a name-based UUID of the MIME type.
    static const QUuid ns(0x6b2d91c7, 0x4e0f, 0x4a51, 0x9a, 0x73, 0x4e, 0x6f, 0x64, 0x72, 0x69,
                          0x78);
    const QUuid u = QUuid::createUuidV5(ns, mimeType);
    clsid->Data1 = u.data1;
    clsid->Data2 = u.data2;
    clsid->Data3 = u.data3;
    std::copy(std::begin(u.data4), std::end(u.data4), std::begin(clsid->Data4));
  }
  return index;
}

std::array<std::uint32_t, 4> PackWords(std::uint16_t a, std::uint16_t b, std::uint16_t c,
                                       std::uint16_t d) {
  return {a, b, c, d};
}
