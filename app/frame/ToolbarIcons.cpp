/*
 * Draws the program's icons in code: each picture is a function that paints on a 16 by 16 unit
 * square with QPainter, and Render scales that square to each pixel size wanted. ToolbarIcon looks
 * a command id up in three places in turn: the fixed table of Painters, then the tool tiles of
 * ToolPainter, then the form tiles of FormPainter. The first painter found wins. The tables are
 * function-local statics built on first use and reused by later calls, and an id none of them
 * knows yields an empty icon.
 */
#include "app/frame/ToolbarIcons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <functional>
#include <initializer_list>
#include <map>

namespace icons {
namespace {

using Paint = std::function<void(QPainter&)>;

// The shared palette; painters use these or a lighter or darker shade of them, so a change here
// recolours every icon drawn with that colour.
const QColor kInk(40, 48, 64);
const QColor kBlue(38, 110, 200);
const QColor kGreen(40, 150, 70);
const QColor kRed(200, 50, 45);
const QColor kOrange(225, 140, 30);
const QColor kPaper(252, 252, 248);
const QColor kYellow(245, 200, 60);
const QColor kPurple(130, 80, 180);
const QColor kTeal(30, 140, 150);

// Round caps and joins keep stroke ends and corners rounded at every scale Render applies.
QPen Line(const QColor& color, double width = 1.0) {
  QPen pen(color, width);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

// A sheet with its top right corner folded: the outline stops 3 units short of the right edge,
// cuts down 3 units, and the two lines after it draw the fold. The default rectangle, x 3 to 13
// and y 1.5 to 14.5, is centred on the square; callers pass smaller ones to place or overlap
// pages.
void Page(QPainter& p, QRectF r = QRectF(3, 1.5, 10, 13)) {
  QPainterPath path;
  path.moveTo(r.left(), r.top());
  path.lineTo(r.right() - 3, r.top());
  path.lineTo(r.right(), r.top() + 3);
  path.lineTo(r.right(), r.bottom());
  path.lineTo(r.left(), r.bottom());
  path.closeSubpath();
  p.setPen(Line(kInk));
  p.setBrush(kPaper);
  p.drawPath(path);
  p.drawLine(QPointF(r.right() - 3, r.top()), QPointF(r.right() - 3, r.top() + 3));
  p.drawLine(QPointF(r.right() - 3, r.top() + 3), QPointF(r.right(), r.top() + 3));
}

// Grey rules from x0 to x1, 2 units apart from y0 down; y0 7 with count 3 gives rules at 7, 9 and
// 11.
void TextLines(QPainter& p, double x0, double x1, double y0, int count) {
  p.setPen(Line(QColor(120, 130, 150), 0.8));
  for (int i = 0; i < count; ++i) p.drawLine(QPointF(x0, y0 + 2 * i), QPointF(x1, y0 + 2 * i));
}

// The head starts from the reversed line to→from, so it points back along the shaft. Two copies
// are cut to head units and turned 35 degrees either way; because QLineF keeps p1 when its length
// or angle changes, both barbs start at the tip.
void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& color, double head = 2.5) {
  p.setPen(Line(color, 1.4));
  p.drawLine(from, to);
  const QLineF line(to, from);
  QLineF a = line;
  a.setLength(head);
  a.setAngle(line.angle() + 35);
  QLineF b = line;
  b.setLength(head);
  b.setAngle(line.angle() - 35);
  p.drawLine(a);
  p.drawLine(b);
}

// A cross over the box, corner to corner: the mark of a deletion.
void Cross(QPainter& p, const QRectF& box, const QPen& pen) {
  p.setPen(pen);
  p.drawLine(box.topLeft(), box.bottomRight());
  p.drawLine(box.topRight(), box.bottomLeft());
}

void Box(QPainter& p, const QRectF& r, const QColor& fill) {
  p.setPen(Line(kInk));
  p.setBrush(fill);
  p.drawRect(r);
}

// Two arrows apart (stretch) or towards a bar (compress), across or up and down.
void StretchGlyph(QPainter& p, bool vertical, bool stretch) {
  // Horizontal glyphs are blue and vertical ones green. The at helper swaps the coordinates, so
  // one set of numbers draws both: at(8, 3) is (8, 3) across and (3, 8) upright.
  const QColor color = vertical ? kGreen : kBlue;
  auto at = [vertical](double along, double across) {
    return vertical ? QPointF(across, along) : QPointF(along, across);
  };
  // Stretch draws two arrows leaving the centre 8 towards 1.5 and 14.5. Compress brings arrows in
  // from 1 and 15, stopping at 6.5 and 9.5, on either side of a bar at 8 running from 3 to 13.
  if (stretch) {
    Arrow(p, at(8, 8), at(1.5, 8), color);
    Arrow(p, at(8, 8), at(14.5, 8), color);
    return;
  }
  Arrow(p, at(1, 8), at(6.5, 8), color);
  Arrow(p, at(15, 8), at(9.5, 8), color);
  p.setPen(Line(kInk));
  p.drawLine(at(8, 3), at(8, 13));
}

// A rounded body in the caller's colour with a paper panel at the top and a grey one at the
// bottom; callers may paint over it afterwards.
void Disk(QPainter& p, const QColor& body) {
  p.setPen(Line(kInk));
  p.setBrush(body);
  p.drawRoundedRect(QRectF(2, 2, 12, 12), 1.5, 1.5);
  p.setBrush(kPaper);
  p.drawRect(QRectF(4.5, 2, 7, 4.5));
  p.setBrush(QColor(220, 225, 235));
  p.drawRect(QRectF(4.5, 9, 7, 5));
}

// The handle starts at c plus 0.7 r on both axes, near the rim because 0.7 is close to 1/√2, and
// runs out to 1.6 r. With c (6.5, 6.5) and r 4.5, it runs from about (9.65, 9.65) to (13.7, 13.7).
void Magnifier(QPainter& p, QPointF c, double r) {
  p.setPen(Line(kInk, 1.5));
  p.setBrush(QColor(210, 230, 250));
  p.drawEllipse(c, r, r);
  p.drawLine(c + QPointF(r * 0.7, r * 0.7), c + QPointF(r * 1.6, r * 1.6));
}

// A curved arrow turning back (undo) or forward (redo, the mirror image).
void TurnArrow(QPainter& p, bool back) {
  // x mirrors about the middle of the square: with back false, x(4) is 12, so the same numbers
  // draw the curve facing the other way.
  auto x = [back](double v) { return back ? v : 16 - v; };
  QPainterPath path;
  path.moveTo(x(4), 6);
  path.cubicTo(x(9), 2, x(15), 6, x(12), 12);
  p.setPen(Line(kBlue, 1.6));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  // The head points at (3.5, 5.5), mirrored with the rest, next to the curve's start at (4, 6). It
  // is 3 units long instead of the default 2.5.
  Arrow(p, QPointF(x(6), 9), QPointF(x(3.5), 5.5), kBlue, 3);
}

// A magnifier with a minus, or a plus.
void ZoomGlyph(QPainter& p, bool in) {
  // The minus spans 4 units across the lens centre; zoom in adds the upright stroke that makes it
  // a plus.
  Magnifier(p, QPointF(6.5, 6.5), 4.5);
  p.setPen(Line(kInk, 1.5));
  p.drawLine(QPointF(4.5, 6.5), QPointF(8.5, 6.5));
  if (in) p.drawLine(QPointF(6.5, 4.5), QPointF(6.5, 8.5));
}

// Bold lettering centred in the box.
void Lettering(QPainter& p, const QString& family, int pixels, const QColor& color,
               const QRectF& box, const QString& text) {
  // The size is set in pixels, so under the painter's scale it is in icon units and grows with the
  // pixmap.
  QFont font(family);
  font.setBold(true);
  font.setPixelSize(pixels);
  p.setFont(font);
  p.setPen(color);
  p.drawText(box, Qt::AlignCenter, text);
}

// A coloured tile with one or two characters: the tools and the forms.
void Badge(QPainter& p, const QString& text, const QColor& color) {
  // The outline is a darker shade of the fill, and the tile spans 1.5 to 14.5, so it is centred on
  // the square.
  p.setPen(Line(color.darker(140)));
  p.setBrush(color);
  p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2.5, 2.5);
  QFont font(QStringLiteral("Noto Sans CJK SC"));
  font.setStyleStrategy(QFont::PreferAntialias);
  font.setBold(true);
  // Two characters get 7 px and one gets 10. When the first character's code point is above
  // 0x2E80, the sizes become 6 and 11 instead. The text box, 0.5 to 15.5, shares the tile's centre
  // at 8.
  font.setPixelSize(text.size() > 1 ? 7 : 10);
  if (text.at(0).unicode() > 0x2E80) font.setPixelSize(text.size() > 1 ? 6 : 11);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRectF(0.5, 0.5, 15, 15), Qt::AlignCenter, text);
}

// A small network: two nodes joined by a work, for the form and layout pictures.
void MiniNetwork(QPainter& p, double y) {
  // The line from x 4 to 12 is drawn first, and the paper-filled circles at 3.5 and 12.5, radius
  // 1.8, are drawn over its ends.
  p.setPen(Line(kInk));
  p.setBrush(kPaper);
  p.drawLine(QPointF(4, y), QPointF(12, y));
  p.drawEllipse(QPointF(3.5, y), 1.8, 1.8);
  p.drawEllipse(QPointF(12.5, y), 1.8, 1.8);
}

// Solid blocks without an outline: bars, columns.
void Blocks(QPainter& p, const QColor& color, std::initializer_list<QRectF> blocks) {
  // With no pen, each block has exactly its rectangle's size, and the brush stays set on the
  // painter after the call.
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  for (const QRectF& block : blocks) p.drawRect(block);
}

// Three bars 2.2 units high, each starting further right (x 2, 5, 8); the bar-chart icons draw
// these and then add a mark over them.
void Bars(QPainter& p, const QColor& color) {
  Blocks(p, color, {QRectF(2, 3, 7, 2.2), QRectF(5, 7, 8, 2.2), QRectF(8, 11, 6, 2.2)});
}

// One cubic curve rising from the lower left (2, 13) to the upper right (14, 3), stroked without
// fill.
void Curve(QPainter& p, const QColor& color) {
  QPainterPath path;
  path.moveTo(2, 13);
  path.cubicTo(6, 13, 7, 4, 14, 3);
  p.setPen(Line(color, 1.5));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

// A red arrow pointing down along x 13, from 3 to 13, drawn over bars or a small network.
void SortArrow(QPainter& p) { Arrow(p, QPointF(13, 3), QPointF(13, 13), kRed, 2.2); }

// Fixed pictures by command id, built on the first call. ToolbarIcon checks this table first, so
// an id listed here takes precedence over the same id in the tool or form tiles.
const std::map<int, Paint>& Painters() {
  static const std::map<int, Paint> table = {
      // ---- main toolbar ----
      {57600,
       [](QPainter& p) {
         Page(p);
         TextLines(p, 5, 10, 7, 3);
       }},
      {57601,
       [](QPainter& p) {
         // A darker back panel, with a yellow quadrilateral slanted over its lower part in front.
         Box(p, QRectF(1.5, 3.5, 12, 10), kYellow.darker(115));
         p.setBrush(kYellow);
         p.drawPolygon(
             QPolygonF({QPointF(3.5, 7), QPointF(15, 7), QPointF(13, 13.5), QPointF(1.5, 13.5)}));
       }},
      {57603, [](QPainter& p) { Disk(p, kBlue); }},
      {57604,
       [](QPainter& p) {
         Disk(p, kBlue);
         p.setPen(Line(kOrange, 2));
         p.drawLine(QPointF(9, 14), QPointF(14.5, 8.5));
       }},
      {33344,
       [](QPainter& p) {
         p.setPen(Line(kInk, 1.6));
         p.drawLine(QPointF(2.5, 13.5), QPointF(10, 6));
         p.setPen(Line(kOrange, 1.2));
         // Four orange strokes, each 3 units long, go out from (12, 4): up, right, left and down.
         for (const auto& d : {QPointF(0, -3), QPointF(3, 0), QPointF(-3, 0), QPointF(0, 3)})
           p.drawLine(QPointF(12, 4), QPointF(12, 4) + d);
       }},
      {57643, [](QPainter& p) { TurnArrow(p, true); }},
      {57644, [](QPainter& p) { TurnArrow(p, false); }},
      {57634,
       [](QPainter& p) {
         Page(p, QRectF(1.5, 1.5, 8, 10));
         // The second page is offset 5 units right and 3 units down, so it covers the lower right
         // of the first.
         Page(p, QRectF(6.5, 4.5, 8, 10));
       }},
      {57637,
       [](QPainter& p) {
         p.setPen(Line(kInk));
         p.setBrush(QColor(200, 150, 90));
         p.drawRoundedRect(QRectF(2, 2.5, 10, 12), 1, 1);
         p.setBrush(QColor(180, 180, 190));
         p.drawRect(QRectF(4.5, 1.5, 5, 2.5));
         Page(p, QRectF(7, 6, 7.5, 8.5));
       }},
      {33335,
       [](QPainter& p) {
         Box(p, QRectF(2, 2, 12, 5), kYellow);
         p.setBrush(kInk);
         p.drawRect(QRectF(7, 7, 2, 3));
         p.setBrush(QColor(150, 90, 40));
         p.drawRect(QRectF(6.5, 10, 3, 4.5));
       }},
      {33026, [](QPainter& p) { Magnifier(p, QPointF(6.5, 6.5), 4); }},
      {33150,
       [](QPainter& p) {
         p.setPen(Line(kGreen, 2.2));
         p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
       }},
      {33255,
       [](QPainter& p) {
         Box(p, QRectF(1.5, 1.5, 13, 13), kPaper);
         Lettering(p, QStringLiteral("DejaVu Serif"), 11, kBlue, QRectF(1.5, 1.5, 13, 13),
                   QStringLiteral("T"));
       }},
      {33256,
       [](QPainter& p) {
         Box(p, QRectF(1.5, 2.5, 13, 11), QColor(210, 235, 250));
         p.setPen(Qt::NoPen);
         p.setBrush(kGreen);
         p.drawPolygon(QPolygonF(
             {QPointF(2, 13), QPointF(6.5, 7), QPointF(10, 11), QPointF(12, 9), QPointF(14, 13)}));
         p.setBrush(kYellow);
         p.drawEllipse(QPointF(11, 5.5), 1.5, 1.5);
       }},
      {33257,
       [](QPainter& p) {
         p.setPen(Line(kInk));
         for (int i = 0; i < 3; ++i) {
           p.setBrush(i == 0 ? kOrange : kPaper);
           // Three rows 4 units apart, each 1.5 units narrower and shifted right; only the first
           // is orange. For i 2, the rectangle is at x 5, y 10, width 8.
           p.drawRect(QRectF(2 + i * 1.5, 2 + i * 4, 11 - i * 1.5, 3.2));
         }
       }},
      {33331,
       [](QPainter& p) {
         Box(p, QRectF(1.5, 1.5, 8, 8), kTeal.lighter(150));
         p.setBrush(kOrange.lighter(140));
         p.drawRect(QRectF(6.5, 6.5, 8, 8));
       }},
      {33040, [](QPainter& p) { StretchGlyph(p, false, true); }},
      {33041, [](QPainter& p) { StretchGlyph(p, false, false); }},
      {33234, [](QPainter& p) { StretchGlyph(p, true, true); }},
      {33235, [](QPainter& p) { StretchGlyph(p, true, false); }},
      {33030, [](QPainter& p) { ZoomGlyph(p, false); }},
      {33031, [](QPainter& p) { ZoomGlyph(p, true); }},
      {32918,
       [](QPainter& p) {
         Magnifier(p, QPointF(6.5, 6.5), 4.5);
         Lettering(p, QStringLiteral("DejaVu Sans"), 6, kInk, QRectF(2, 2, 9, 9),
                   QStringLiteral("1"));
       }},
      {33334,
       [](QPainter& p) {
         QPen dash = Line(kInk, 1);
         // Dashes and gaps of 1.5 units, in pen-width units, give a dotted frame behind the small
         // magnifier.
         dash.setDashPattern({1.5, 1.5});
         p.setPen(dash);
         p.setBrush(Qt::NoBrush);
         p.drawRect(QRectF(1.5, 1.5, 9, 9));
         Magnifier(p, QPointF(10, 10), 2.8);
       }},
      {33042,
       [](QPainter& p) {
         Box(p, QRectF(4, 4, 8, 8), kPaper);
         // Four arrows from the centre to the corners, each starting 45% of the way out. For
         // corner (1.5, 1.5), the start is (8, 8) + (−6.5, −6.5) × 0.45 ≈ (5.08, 5.08), just
         // inside the box, which runs from 4 to 12.
         for (const QPointF c :
              {QPointF(1.5, 1.5), QPointF(14.5, 1.5), QPointF(1.5, 14.5), QPointF(14.5, 14.5)})
           Arrow(p, QPointF(8, 8) + (c - QPointF(8, 8)) * 0.45, c, kBlue, 2);
       }},
      {33039,
       [](QPainter& p) {
         Page(p);
         p.setPen(Line(kBlue, 1.2));
         // Rules at y 6, 9 and 12, each with a dot moving 2 units right per row (x 7, 9, 11).
         for (int i = 0; i < 3; ++i) {
           p.drawLine(QPointF(5, 6 + 3 * i), QPointF(11, 6 + 3 * i));
           p.drawEllipse(QPointF(7 + 2 * i, 6 + 3 * i), 0.8, 0.8);
         }
       }},
      {32773,
       [](QPainter& p) {
         Box(p, QRectF(1.5, 2.5, 13, 12), kPaper);
         p.setBrush(kRed);
         p.drawRect(QRectF(1.5, 2.5, 13, 3));
         p.setPen(Line(kInk, 0.8));
         // A 4 by 3 grid of dots under the red band: x from 4 to 12.1 in steps of 2.7, y from 8 to
         // 12.4 in steps of 2.2.
         for (int r = 0; r < 3; ++r)
           for (int c = 0; c < 4; ++c) p.drawPoint(QPointF(4 + 2.7 * c, 8 + 2.2 * r));
       }},
      {33192,
       [](QPainter& p) {
         Page(p, QRectF(1.5, 1.5, 10, 13));
         p.setPen(Line(kInk));
         p.setBrush(kOrange);
         p.drawEllipse(QPointF(11.5, 11.5), 3, 3);
         p.setBrush(kPaper);
         p.drawEllipse(QPointF(11.5, 11.5), 1, 1);
       }},
      {33190,
       [](QPainter& p) {
         Box(p, QRectF(4, 1.5, 8, 5), kPaper);
         p.setBrush(QColor(170, 175, 185));
         p.drawRoundedRect(QRectF(1.5, 6, 13, 6), 1, 1);
         p.setBrush(kPaper);
         p.drawRect(QRectF(4, 10, 8, 4.5));
       }},
      {33111,
       [](QPainter& p) {
         Blocks(p, kTeal, {QRectF(2, 9, 2.5, 5), QRectF(5.5, 5, 2.5, 9), QRectF(9, 7, 2.5, 7)});
         // The fourth column is drawn outside Blocks but keeps the empty pen and teal brush that
         // Blocks left set.
         p.drawRect(QRectF(12.5, 3, 2, 11));
         p.setPen(Line(kInk));
         p.drawLine(QPointF(1.5, 14.5), QPointF(15, 14.5));
       }},
      {57664,
       [](QPainter& p) {
         p.setPen(Line(kBlue.darker(130)));
         p.setBrush(kBlue);
         p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
         p.setPen(Line(Qt::white, 1.8));
         // A wide white pen turns the point into a dot, with a short stroke below it on the blue
         // circle.
         p.drawPoint(QPointF(8, 4.8));
         p.drawLine(QPointF(8, 7.5), QPointF(8, 11.5));
       }},
      // ---- help buttons ----
      {33259,
       [](QPainter& p) {
         p.setPen(Line(kRed.darker(130)));
         p.setBrush(kRed);
         p.drawRoundedRect(QRectF(1.5, 3, 13, 10), 2.5, 2.5);
         p.setPen(Qt::NoPen);
         p.setBrush(Qt::white);
         p.drawPolygon(QPolygonF({QPointF(6.5, 5.5), QPointF(11, 8), QPointF(6.5, 10.5)}));
       }},
      {33260,
       [](QPainter& p) {
         Box(p, QRectF(2.5, 1.5, 11, 13), kBlue.lighter(150));
         p.setBrush(kBlue);
         p.drawRect(QRectF(2.5, 1.5, 2.5, 13));
         TextLines(p, 7, 11.5, 5, 3);
       }},
      {33321,
       [](QPainter& p) {
         Box(p, QRectF(1.5, 3.5, 13, 9), kPaper);
         p.setBrush(Qt::NoBrush);
         p.drawPolyline(QPolygonF({QPointF(1.5, 3.5), QPointF(8, 9), QPointF(14.5, 3.5)}));
       }},
      // ---- network format toolbar ----
      {33114,
       [](QPainter& p) {
         MiniNetwork(p, 5);
         p.setPen(Qt::NoPen);
         p.setBrush(kOrange);
         p.drawRect(QRectF(2, 10, 12, 3));
       }},
      {33113,
       [](QPainter& p) {
         p.setPen(Line(kInk, 0.8));
         for (int i = 0; i < 4; ++i) {
           // Four lines each way, at 2, 6, 10 and 14, divide the square into a 3 by 3 grid.
           p.drawLine(QPointF(2 + 4 * i, 2), QPointF(2 + 4 * i, 14));
           p.drawLine(QPointF(2, 2 + 4 * i), QPointF(14, 2 + 4 * i));
         }
       }},
      {33092,
       [](QPainter& p) {
         Box(p, QRectF(1.5, 2.5, 13, 11), kPaper);
         MiniNetwork(p, 8);
       }},
      {33093,
       [](QPainter& p) {
         Box(p, QRectF(1.5, 1.5, 13, 4.5), QColor(220, 232, 248));
         p.setBrush(kPaper);
         p.drawRect(QRectF(1.5, 6, 13, 8.5));
         MiniNetwork(p, 10.5);
       }},
      {33231,
       [](QPainter& p) {
         Box(p, QRectF(1.5, 2.5, 13, 11), kPaper);
         QPen dash = Line(kRed, 1);
         dash.setDashPattern({1.5, 1.5});
         p.setPen(dash);
         p.drawLine(QPointF(6, 3), QPointF(6, 13));
         p.drawLine(QPointF(10.5, 3), QPointF(10.5, 13));
       }},
      {33095,
       [](QPainter& p) {
         Box(p, QRectF(1.5, 1.5, 13, 13), kPaper);
         // This divider uses the ink pen that Box left on the painter.
         p.drawLine(QPointF(5.5, 1.5), QPointF(5.5, 14.5));
         Blocks(p, kBlue, {QRectF(7, 4, 4, 2), QRectF(9, 7.5, 4.5, 2), QRectF(7.5, 11, 5, 2)});
       }},
      {33144,
       [](QPainter& p) {
         MiniNetwork(p, 5);
         // The cross fills the space under the small network at y 5.
         Cross(p, QRectF(4, 9, 8, 6), Line(kRed, 1.4));
       }},
      {33145,
       [](QPainter& p) {
         MiniNetwork(p, 4);
         Blocks(p, kTeal, {QRectF(2, 11, 3, 3.5), QRectF(6, 9, 3, 5.5), QRectF(10, 10, 3, 4.5)});
       }},
      {33146,
       [](QPainter& p) {
         p.setPen(Line(kInk));
         p.drawLine(QPointF(1.5, 14.5), QPointF(14.5, 14.5));
         p.drawLine(QPointF(1.5, 1.5), QPointF(1.5, 14.5));
         Curve(p, kTeal);
       }},
      // ---- bar-chart toolbar ----
      {33127,
       [](QPainter& p) {
         Box(p, QRectF(1.5, 1.5, 13, 13), kPaper);
         p.setPen(Line(kInk, 0.7));
         // Rules at 1.5 + 3.25 i split the 13-unit box into four rows, at y 4.75, 8 and 11.25.
         for (int i = 1; i < 4; ++i)
           p.drawLine(QPointF(1.5, 1.5 + 3.25 * i), QPointF(14.5, 1.5 + 3.25 * i));
         p.drawLine(QPointF(6, 1.5), QPointF(6, 14.5));
       }},
      {32784,
       [](QPainter& p) {
         Bars(p, kBlue.lighter(130));
         p.setPen(Line(kGreen, 2));
         // A green plus centred near (3.5, 12.3), below and to the left of the bars.
         p.drawLine(QPointF(3.5, 9.5), QPointF(3.5, 15));
         p.drawLine(QPointF(0.8, 12.3), QPointF(6.2, 12.3));
       }},
      {32775,
       [](QPainter& p) {
         Bars(p, kBlue.lighter(130));
         Cross(p, QRectF(1.5, 9.5, 4.5, 5), Line(kRed, 2));
       }},
      {33125,
       [](QPainter& p) {
         Bars(p, kBlue.lighter(130));
         p.setPen(Line(kInk));
         p.setBrush(kOrange);
         p.drawPolygon(QPolygonF({QPointF(3, 14.5), QPointF(3.5, 12), QPointF(11.5, 4),
                                  QPointF(13.5, 6), QPointF(5.5, 14)}));
       }},
      {33120,
       [](QPainter& p) {
         p.setPen(Line(kInk));
         p.setBrush(kTeal.lighter(140));
         p.drawPolygon(QPolygonF({QPointF(1.5, 2.5), QPointF(14.5, 2.5), QPointF(9.5, 8.5),
                                  QPointF(9.5, 14), QPointF(6.5, 12.5), QPointF(6.5, 8.5)}));
       }},
      {33103,
       [](QPainter& p) {
         Bars(p, kGreen);
         SortArrow(p);
       }},
      {33104,
       [](QPainter& p) {
         Bars(p, kRed);
         SortArrow(p);
       }},
      {33132, [](QPainter& p) { Badge(p, QStringLiteral("#"), kPurple); }},
      {33184,
       [](QPainter& p) {
         MiniNetwork(p, 6);
         SortArrow(p);
       }},
      {33129,
       [](QPainter& p) {
         Disk(p, kTeal);
         // An orange arrow pointing up from y 15 to 9 along the right edge, over the disk.
         Arrow(p, QPointF(14, 15), QPointF(14, 9), kOrange, 2);
       }},
      {32786,
       [](QPainter& p) {
         p.setPen(Line(kInk));
         p.setBrush(kBlue);
         // The next entry draws the same triangle flipped: here the apex is up at y 3, there it is
         // down at y 13.
         p.drawPolygon(QPolygonF({QPointF(8, 3), QPointF(14, 12), QPointF(2, 12)}));
       }},
      {32787,
       [](QPainter& p) {
         p.setPen(Line(kInk));
         p.setBrush(kBlue);
         p.drawPolygon(QPolygonF({QPointF(8, 13), QPointF(14, 4), QPointF(2, 4)}));
       }},
  };
  return table;
}

// The edit tools: the pointer, then a tile per tool with its key letter.
Paint ToolPainter(int id) {
  // Each tool id maps to a Latin letter and a tile colour; several tools share a colour.
  static const std::map<int, std::pair<const char*, QColor>> tiles = {
      {33002, {"A", kGreen}},  {33001, {"E", kBlue}},   {33006, {"D", kRed}},
      {33003, {"C", kOrange}}, {33007, {"X", kPurple}}, {33065, {"I", kTeal}},
      {33067, {"O", kTeal}},   {33009, {"W", kBlue}},   {33066, {"Z", kPurple}},
      {33005, {"F", kOrange}}, {33011, {"S", kInk}},    {33162, {"V", kGreen}},
  };
  // The pointer tool is drawn as an arrow-cursor polygon instead of a lettered tile.
  if (id == 33000) {
    return [](QPainter& p) {
      p.setPen(Line(kInk));
      p.setBrush(Qt::white);
      p.drawPolygon(
          QPolygonF({QPointF(4, 1.5), QPointF(4, 13), QPointF(6.8, 10.3), QPointF(9, 14.5),
                     QPointF(10.8, 13.6), QPointF(8.7, 9.5), QPointF(12.5, 9.5)}));
    };
  }
  const auto it = tiles.find(id);
  // An id that is not a tool gives an empty function, which ToolbarIcon treats as not found and
  // passes on to FormPainter.
  if (it == tiles.end()) return {};
  const QString letter = QString::fromLatin1(it->second.first);
  const QColor color = it->second.second;
  // The letter and colour are captured by value, so the painter carries its own copies.
  return [letter, color](QPainter& p) { Badge(p, letter, color); };
}

// The eight diagram forms: a tile with the form's first character.
Paint FormPainter(int id) {
  // marks and colors are parallel arrays indexed by form number; each holds eight entries, one for
  // each id from 32900 to 32907.
  static const char* const marks[] = {"逻", "时", "网", "混", "单", "L", "横", "楼"};
  static const QColor colors[] = {kBlue,   kBlue.darker(120),   kGreen,  kTeal,
                                  kPurple, kPurple.darker(120), kOrange, kRed};
  // The range check keeps form within 0 to 7 before the arrays are indexed; for example, 32903
  // gives form 3, its mark and kTeal.
  if (id < 32900 || id > 32907) return {};
  const int form = id - 32900;
  // The marks are UTF-8 literals, so they are read with fromUtf8; Badge then chooses their size
  // from the code point.
  const QString mark = QString::fromUtf8(marks[form]);
  const QColor color = colors[form];
  return [mark, color](QPainter& p) { Badge(p, mark, color); };
}

// Paints into a transparent square pixmap, size pixels wide. Scaling by size/16 maps the 16-unit
// drawing onto it: 24 px gives a factor of 1.5, so a 1-unit pen is drawn 1.5 px wide.
QPixmap Render(const Paint& paint, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.scale(size / 16.0, size / 16.0);
  paint(p);
  return pixmap;
}

}  // namespace

// The application icon: a rounded blue tile with a white triangle whose three corners carry orange
// nodes. It is built like the toolbar icons but also adds a 64 px size.
QIcon AppIcon() {
  const Paint paint = [](QPainter& p) {
    p.setPen(Line(kBlue.darker(140)));
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    p.setPen(Line(Qt::white, 1.2));
    p.drawLine(QPointF(3.5, 10.5), QPointF(8, 5.5));
    p.drawLine(QPointF(8, 5.5), QPointF(12.5, 10.5));
    p.drawLine(QPointF(3.5, 10.5), QPointF(12.5, 10.5));
    p.setBrush(kOrange);
    for (const QPointF c : {QPointF(3.5, 10.5), QPointF(8, 5.5), QPointF(12.5, 10.5)})
      p.drawEllipse(c, 1.8, 1.8);
  };
  QIcon icon;
  // QIcon keeps one pixmap per size and picks the closest one for each use.
  for (const int size : {16, 24, 32, 48, 64}) icon.addPixmap(Render(paint, size));
  return icon;
}

QIcon ToolbarIcon(int commandId) {
  Paint paint;
  const auto& table = Painters();
  // The lookup order is the fixed table, then the tool tiles, then the form tiles; at each step,
  // an empty std::function means not found.
  if (const auto it = table.find(commandId); it != table.end()) paint = it->second;
  if (!paint) paint = ToolPainter(commandId);
  if (!paint) paint = FormPainter(commandId);
  // An id none of the three sources knows returns a null QIcon, not a blank picture.
  if (!paint) return {};
  QIcon icon;
  for (const int size : {16, 24, 32, 48}) icon.addPixmap(Render(paint, size));
  return icon;
}

}  // namespace icons
