// Drawing primitives every renderer uses: arrow heads, wavy, dashed and dotted lines,
// exclusive-or rectangles, inset texts, and the geometry and image helpers around them. Each
// leaves the context's pen, brush and raster mode as it found them.
#pragma once

#include <QPen>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "base/WinTypes.h"

class CDC;

// From the current position, lines to the two base corners of an arrow head and back to its tip
// (x, y). Direction 1 points down, 2 up, 3 right, 4 left; any other direction draws nothing.
// The caller moves to the tip first.
void DrawArrowHead(CDC& dc, int direction, int x, int y);

// A wavy horizontal (y1 == y2) or vertical (x1 == x2) line in steps of 8 units with a swing of
// one unit; other lines are not drawn. Callers pass the points in increasing order.
void DrawWavyLine(CDC& dc, int x1, int y1, int x2, int y2);

// A line with a zero-width dashed (dotted) pen of the colour.
void DrawDashedLine(CDC& dc, COLORREF color, int x1, int y1, int x2, int y2);
void DrawDottedLine(CDC& dc, COLORREF color, int x1, int y1, int x2, int y2);
// Draws the lines, each down a column from its top to its bottom, as DrawDottedLine draws them
// one by one, where their dots are set together as device pixels (CDC::ColumnsAsDeviceDashes);
// false, with nothing drawn, otherwise.
bool DrawDottedColumns(CDC& dc, COLORREF color, const RECT* lines, size_t count);

// The rectangle's outline with exclusive-or, the pen and a hollow brush; drawing it twice at the
// same place removes it.
void DrawXorRect(CDC& dc, const RECT& rect, const QPen& pen);

// Even-odd test of the point against the polygon (integer arithmetic).
bool PointInPolygon(const std::vector<POINT>& vertices, int x, int y);
bool PointInPolygon(const POINT* vertices, int count, int x, int y);

// Draws the text single-line and vertically centred, with the flags added, in the rectangle
// narrowed by three device pixels on the left and on the right.
void DrawTextInset(const QString& text, CDC& dc, const RECT& rect, unsigned format);

// Index of the image writer for the MIME type (e.g. "image/png") and a class id derived from
// the type; -1 when no writer handles it.
int GetEncoderClsid(const QString& mimeType, GUID* clsid);

// Widens four 16-bit values into four 32-bit fields.
std::array<std::uint32_t, 4> PackWords(std::uint16_t a, std::uint16_t b, std::uint16_t c,
                                       std::uint16_t d);
