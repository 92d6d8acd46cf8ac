// Lines along an axis and rectangles that the context paints as runs of whole pixels: on random
// shapes, pens, brushes, moves, zooms, clips and raster modes, the context paints the very pixels
// the painter paints when it strokes and fills them (the pen, brush and outline rectangle the
// context gives the painter otherwise).
#include <gtest/gtest.h>

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRandomGenerator>
#include <algorithm>
#include <array>
#include <climits>
#include <iterator>
#include <vector>

#include "base/gdi/DC.h"
#include "base/gdi/DevicePixels.h"

namespace {

struct Setting {
  QTransform transform;
  QRect clip;  // empty: none
  bool antialiased;
};

QImage Canvas() {
  QImage image(90, 70, QImage::Format_RGB32);
  image.fill(QColor(20, 40, 60));
  return image;
}

void Prepare(QPainter& painter, const Setting& s) {
  painter.setTransform(s.transform);
  if (!s.clip.isEmpty()) painter.setClipRect(s.clip);
  painter.setRenderHint(QPainter::Antialiasing, s.antialiased);
}

QPen RandomPen(QRandomGenerator& random) {
  static const std::uint32_t kStyles[] = {win::PS_SOLID, win::PS_SOLID, win::PS_DASH, win::PS_NULL};
  const COLORREF colour = RGB(random.bounded(256), 0, 200);
  return MakeGdiPen(kStyles[random.bounded(4)], random.bounded(3), colour);
}

QBrush RandomBrush(QRandomGenerator& random, const QPen& pen) {
  switch (random.bounded(4)) {
    case 0:
      return QBrush(pen.style() == Qt::NoPen ? QColor(9, 9, 9) : pen.color());  // as the pen
    case 1:
      return QBrush(QColor(250, 120, random.bounded(256)));
    case 2:
      return QBrush(QColor(0, 255, 0, 128));  // translucent
    default:
      return QBrush(QColor(200, 0, 0), Qt::BDiagPattern);
  }
}

// Runs `draw` through the context with its vertical lines held back, or drawn as they come.
template <class Draw>
void Holding(CDC& dc, bool holding, const Draw& draw) {
  if (holding)
    dc.HoldingVerticalLines(draw);
  else
    draw();
}

// A clip for one case in three, none for the others.
QRect RandomClip(QRandomGenerator& random) {
  if (random.bounded(3) != 0) return QRect();
  return QRect(random.bounded(20), random.bounded(20), random.bounded(30, 80),
               random.bounded(20, 60));
}

Setting RandomSetting(QRandomGenerator& random) {
  static const QTransform kTransforms[] = {
      QTransform(), QTransform::fromTranslate(-13, 7), QTransform::fromTranslate(0.5, 0.25),
      QTransform::fromScale(1.5, 1.5), QTransform::fromScale(1, 1).translate(3, -2)};
  Setting s{kTransforms[random.bounded(5)], QRect(), random.bounded(8) == 0};
  if (random.bounded(3) == 0)
    s.clip = QRect(random.bounded(30), random.bounded(30), random.bounded(10, 60),
                   random.bounded(10, 40));
  return s;
}

TEST(DCPixelRuns, LinesPaintWhatThePainterStrokes) {
  QRandomGenerator random(11);
  int runs = 0;
  for (int i = 0; i < 3000; ++i) {
    const Setting s = RandomSetting(random);
    const QPen pen = RandomPen(random);
    const int rop = random.bounded(6) == 0 ? win::R2_XORPEN : win::R2_COPYPEN;
    const int x1 = random.bounded(-10, 80);
    const int y1 = random.bounded(-10, 60);
    int x2 = random.bounded(-10, 80);
    int y2 = random.bounded(-10, 60);
    switch (random.bounded(4)) {  // mostly along an axis, some of no length, some slanted
      case 0:
        x2 = x1;
        break;
      case 1:
        y2 = y1;
        break;
      case 2:
        x2 = x1 + random.bounded(-1, 2);
        y2 = y1;
        break;
      default:
        break;
    }
    QImage drawn = Canvas();
    {
      QPainter painter(&drawn);
      Prepare(painter, s);
      CDC dc(&painter);
      dc.SelectPen(pen);
      dc.SetROP2(rop);
      dc.MoveTo(x1, y1);
      dc.LineTo(x2, y2);
      EXPECT_EQ(dc.GetCurrentPosition().x, x2);
    }
    QImage expected = Canvas();
    {
      QPainter painter(&expected);
      Prepare(painter, s);
      painter.setPen(pen);
      painter.setCompositionMode(rop == win::R2_XORPEN ? QPainter::RasterOp_SourceXorDestination
                                                       : QPainter::CompositionMode_SourceOver);
      painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    }
    if ((x1 == x2) != (y1 == y2)) ++runs;
    ASSERT_TRUE(drawn == expected) << i << ": (" << x1 << "," << y1 << ")-(" << x2 << "," << y2
                                   << ") width " << pen.widthF() << " style " << pen.style();
  }
  EXPECT_GT(runs, 1500);
}

// Short slanted lines are set as copies of one picture per run, rise and pen: many of them over
// one another (a wavy line, its ends near the canvas's and the clip's edges) paint what the
// painter strokes.
TEST(DCPixelRuns, ShortSlantedLinesPaintWhatThePainterStrokes) {
  QRandomGenerator random(17);
  for (int i = 0; i < 300; ++i) {
    const Setting s = RandomSetting(random);
    const QPen pen = RandomPen(random);
    std::vector<QLine> lines;
    for (int n = 0; n < 20; ++n) {
      const int x1 = random.bounded(-20, 100);
      const int y1 = random.bounded(-20, 80);
      lines.emplace_back(x1, y1, x1 + random.bounded(-17, 18), y1 + random.bounded(-17, 18));
    }
    QImage drawn = Canvas();
    {
      QPainter painter(&drawn);
      Prepare(painter, s);
      CDC dc(&painter);
      dc.SelectPen(pen);
      for (const QLine& line : lines) {
        dc.MoveTo(line.x1(), line.y1());
        dc.LineTo(line.x2(), line.y2());
      }
    }
    QImage expected = Canvas();
    {
      QPainter painter(&expected);
      Prepare(painter, s);
      painter.setPen(pen);
      for (const QLine& line : lines) painter.drawLine(QPointF(line.p1()), QPointF(line.p2()));
    }
    ASSERT_TRUE(drawn == expected) << i << " width " << pen.widthF() << " style " << pen.style();
  }
}

TEST(DCPixelRuns, RectanglesPaintWhatThePainterFillsAndOutlines) {
  QRandomGenerator random(12);
  for (int i = 0; i < 3000; ++i) {
    const Setting s = RandomSetting(random);
    const QPen pen = RandomPen(random);
    const QBrush brush = RandomBrush(random, pen);
    const int left = random.bounded(-30, 70);
    const int top = random.bounded(-30, 50);
    const int right = left + random.bounded(-1, 30);
    const int bottom = top + random.bounded(-1, 25);
    QImage drawn = Canvas();
    QRectF outline;
    {
      QPainter painter(&drawn);
      Prepare(painter, s);
      CDC dc(&painter);
      dc.SelectPen(pen);
      dc.SelectBrush(brush);
      dc.SetBkMode(win::TRANSPARENT);
      dc.Rectangle(left, top, right, bottom);
      outline = dc.GdiOutlineRect(RECT{left, top, right, bottom});
    }
    QImage expected = Canvas();
    {
      QPainter painter(&expected);
      Prepare(painter, s);
      painter.setPen(pen);
      painter.setBrush(brush);
      painter.drawRect(outline);
    }
    ASSERT_TRUE(drawn == expected)
        << i << ": " << left << "," << top << "," << right << "," << bottom << " width "
        << pen.widthF() << " style " << pen.style() << " brush " << brush.style();
  }
}

}  // namespace

namespace {

TEST(DCPixelRuns, SmallPolylinesPaintWhatThePainterStrokes) {
  QRandomGenerator random(13);
  for (int i = 0; i < 1500; ++i) {
    Setting s = RandomSetting(random);
    // Far out on a large diagram, scrolled into the picture.
    const int far = random.bounded(3) == 0 ? random.bounded(0, 30000) : 0;
    s.transform = s.transform * QTransform::fromTranslate(-far, -far / 2);
    QPen pen = RandomPen(random);
    if (random.bounded(2)) pen.setWidth(random.bounded(2, 6));
    const int x = far + random.bounded(-10, 80);
    const int y = far / 2 + random.bounded(-10, 60);
    std::vector<POINT> points;
    if (random.bounded(2)) {  // a hop arc
      for (const POINT& p : {POINT{0, 4}, POINT{2, 4}, POINT{3, 3}, POINT{4, 2}, POINT{5, 0},
                             POINT{4, -2}, POINT{3, -3}, POINT{2, -4}, POINT{0, -5}})
        points.push_back(POINT{x + p.x, y + p.y});
    } else {
      const int n = random.bounded(2, 20);
      for (int k = 0; k < n; ++k)
        points.push_back(POINT{x + random.bounded(-40, 40), y + random.bounded(-40, 40)});
    }
    for (int round = 0; round < 2; ++round) {  // a second drawing paints the same
      QImage drawn = Canvas();
      {
        QPainter painter(&drawn);
        Prepare(painter, s);
        CDC dc(&painter);
        dc.SelectPen(pen);
        dc.Polyline(points);
      }
      QImage expected = Canvas();
      {
        QPainter painter(&expected);
        Prepare(painter, s);
        painter.setPen(pen);
        QPolygonF polygon;
        for (const POINT& p : points) polygon << QPointF(p.x, p.y);
        painter.drawPolyline(polygon);
      }
      ASSERT_TRUE(drawn == expected)
          << i << " round " << round << " at " << x << "," << y << " width " << pen.widthF()
          << " style " << pen.style() << " points " << points.size();
    }
  }
}

}  // namespace

namespace {

// Vertical lines held back while a layer draws are set together after it: random
// sequences of lines over one another, with other drawing between them (lines across, filled
// rectangles, pixels set through a target for a rectangle, as an arrowhead is), paint what the
// painter paints drawing them one by one, through random moves, clips and pens.
TEST(DCPixelRuns, HeldVerticalLinesPaintWhatThePainterDrawsInOrder) {
  enum Step { kDown, kUp, kAcross, kBox, kSetThrough };
  // Of every eight steps, most are vertical lines, as in a layer of node bars.
  static constexpr Step kSteps[] = {kDown, kDown, kDown, kUp, kUp, kAcross, kBox, kSetThrough};
  static_assert(std::size(kSteps) == 8);
  QRandomGenerator random(14);
  int held = 0;
  for (int i = 0; i < 400; ++i) {
    const Setting s = RandomSetting(random);
    struct Drawn {
      Step step;
      QPen pen;
      QRect at;  // a line from top-left to bottom-right (x or y alike), or a rectangle
    };
    std::vector<Drawn> steps;
    const int count = random.bounded(1, 60);
    for (int n = 0; n < count; ++n) {
      const Step step = kSteps[random.bounded(8)];
      // Lines at a few columns, so that many lie over one another.
      const int x = random.bounded(-4, 12) * 5 + random.bounded(2);
      const int y = random.bounded(-20, 150);
      const int length = random.bounded(0, 170);
      QRect at;
      if (step == kDown || step == kUp)
        at = QRect(QPoint(x, y), QPoint(x, y + length));
      else if (step == kAcross)
        at = QRect(QPoint(x - length / 4, y), QPoint(x + length / 4, y));
      else
        at = QRect(x - 8, y - 8, random.bounded(1, 25), random.bounded(1, 25));
      steps.push_back({step, RandomPen(random), at});
    }
    // The steps through a context, with its vertical lines held or drawn as they come.
    auto draw = [&](bool holding) {
      QImage image(70, 170, QImage::Format_RGB32);
      image.fill(QColor(20, 40, 60));
      QPainter painter(&image);
      Prepare(painter, s);
      CDC dc(&painter);
      auto all = [&] {
        for (const Drawn& d : steps) {
          dc.SelectPen(d.pen);
          const QColor colour = d.pen.style() == Qt::NoPen ? QColor(1, 2, 3) : d.pen.color();
          const RECT box{d.at.left(), d.at.top(), d.at.right() + 1, d.at.bottom() + 1};
          const gdi::DeviceTarget* target = nullptr;
          switch (d.step) {
            case kDown:
            case kAcross:
              dc.MoveTo(d.at.left(), d.at.top());
              dc.LineTo(d.at.right(), d.at.bottom());
              break;
            case kUp:
              dc.MoveTo(d.at.right(), d.at.bottom());
              dc.LineTo(d.at.left(), d.at.top());
              break;
            case kBox:
              dc.SelectBrush(QBrush(colour));
              dc.Rectangle(box);
              break;
            default:
              if (holding) target = dc.PixelTargetFor(d.at);
              if (target)
                gdi::FillOpaque(*target, d.at, colour.rgba());
              else
                dc.FillSolidRect(box, RefFromQColor(colour));
              break;
          }
          if (holding && d.step == kDown && PaintsPixelRuns(d.pen) && d.at.height() > 1) ++held;
        }
      };
      Holding(dc, holding, all);
      painter.end();
      return image;
    };
    const QImage drawn = draw(true);
    const QImage expected = draw(false);
    ASSERT_TRUE(drawn == expected) << i << " steps " << steps.size();
  }
  EXPECT_GT(held, 1000);
}

}  // namespace

namespace {

// Under a zoom the plan's one-unit pens draw one device pixel wide, in their full colour, as the
// painter's one-pixel pen draws: lines along an axis (set as runs of device pixels, some held
// while drawn), slanted lines and the outlines of rectangles; at zooms between a half and just
// under a pixel and a half, moved by parts of pixels, through random clips.
TEST(DCPixelRuns, ZoomedOneUnitPensDrawWhatTheOnePixelPenDraws) {
  static const QTransform kZooms[] = {
      QTransform(0.5, 0, 0, 0.5, 3, 1),        QTransform(0.85, 0, 0, 0.85, -7.3, 2.5),
      QTransform(0.99, 0, 0, 0.99, 0, 0),      QTransform(1.01, 0, 0, 1.01, -13.4, 7),
      QTransform(1.25, 0, 0, 1.25, 0.5, -0.5), QTransform(1.37, 0, 0, 0.73, 20, -5),
      QTransform(1.49, 0, 0, 1.49, -3, -41)};
  QRandomGenerator random(15);
  int runs = 0;
  for (int i = 0; i < 1500; ++i) {
    Setting s{kZooms[random.bounded(static_cast<int>(std::size(kZooms)))], QRect(), false};
    if (random.bounded(3) == 0)
      s.clip = QRect(random.bounded(30), random.bounded(30), random.bounded(10, 60),
                     random.bounded(10, 40));
    const QPen pen = MakeGdiPen(random.bounded(3) == 0 ? win::PS_DASH : win::PS_SOLID,
                                random.bounded(2), RGB(random.bounded(256), 0, 200));
    QPen onePixel = pen;
    onePixel.setWidth(0);
    const bool holding = random.bounded(2) == 0;
    struct Shape {
      int kind;  // 0: a line, 1: a rectangle, 2: a rectangle without a pen
      QLine at;
    };
    std::vector<Shape> shapes;
    for (int n = 0; n < 12; ++n) {
      const int x1 = random.bounded(-10, 90);
      const int y1 = random.bounded(-10, 80);
      int x2 = random.bounded(-10, 90);
      int y2 = random.bounded(-10, 80);
      const int kind = random.bounded(5);
      if (kind == 0) x2 = x1;
      if (kind == 1) y2 = y1;
      if (kind <= 1 && (x1 != x2 || y1 != y2)) ++runs;
      shapes.push_back({kind <= 2 ? 0 : kind - 2, QLine(x1, y1, x2, y2)});
    }
    const QBrush brush(QColor(250, 120, random.bounded(256)));
    QImage drawn = Canvas();
    {
      QPainter painter(&drawn);
      Prepare(painter, s);
      CDC dc(&painter);
      dc.SelectBrush(brush);
      auto all = [&] {
        for (const Shape& shape : shapes) {
          dc.SelectPen(shape.kind == 2 ? NullPen() : pen);
          if (shape.kind == 0) {
            dc.MoveTo(shape.at.x1(), shape.at.y1());
            dc.LineTo(shape.at.x2(), shape.at.y2());
          } else {
            dc.Rectangle(shape.at.x1(), shape.at.y1(), shape.at.x2(), shape.at.y2());
          }
        }
      };
      Holding(dc, holding, all);
    }
    QImage expected = Canvas();
    {
      QPainter painter(&expected);
      Prepare(painter, s);
      CDC measure(&painter);
      painter.setBrush(brush);
      for (const Shape& shape : shapes) {
        painter.setPen(shape.kind == 2 ? QPen(Qt::NoPen) : onePixel);
        if (shape.kind == 0)
          painter.drawLine(QPointF(shape.at.p1()), QPointF(shape.at.p2()));
        else
          painter.drawRect(measure.GdiOutlineRect(
              RECT{shape.at.x1(), shape.at.y1(), shape.at.x2(), shape.at.y2()}));
      }
    }
    ASSERT_TRUE(drawn == expected) << i << " zoom " << s.transform.m11() << " width "
                                   << pen.widthF() << " style " << pen.style();
  }
  EXPECT_GT(runs, 3000);
}

// Dotted and dashed lines along an axis under a zoom, in one-pixel pens and in one-unit pens the
// zoom draws one pixel wide: the context paints the very pixels the painter's pen strokes, on
// random zooms each way, moves by parts of pixels, ends inside and far outside the image, both
// ways along both axes, through a clip of whole device pixels or a system clip, held as vertical
// lines among solid ones or not.
TEST(DCPixelRuns, ZoomedDottedAndDashedLinesAreWhatThePenStrokes) {
  static const double kScales[] = {0.01, 0.0137, 0.1,  0.25, 0.3333, 0.5,
                                   0.77, 1,      1.25, 1.49, 2,      3.7};
  static const std::uint32_t kStyles[] = {win::PS_DOT, win::PS_DASH, win::PS_DASHDOT,
                                          win::PS_DASHDOTDOT, win::PS_SOLID};
  QRandomGenerator random(29);
  const auto scale = [&] {
    return random.bounded(2) == 0 ? kScales[random.bounded(static_cast<int>(std::size(kScales)))]
                                  : 0.01 + random.bounded(3.0);
  };
  const auto offset = [&] {
    // Whole, half and quarter pixels, and any part of one.
    return random.bounded(3) == 0 ? random.bounded(-80, 80) / 4.0 : random.bounded(80.0) - 40;
  };
  int marked = 0;  // rounds whose lines set pixels
  for (int round = 0; round < 2500; ++round) {
    const QImage::Format format =
        random.bounded(2) == 0 ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
    const QTransform zoom(scale(), 0, 0, scale(), offset(), offset());
    const int clipKind = random.bounded(3);  // none, a clip of device pixels, a system clip
    const QRect clip(random.bounded(-5, 40), random.bounded(-5, 35), random.bounded(1, 70),
                     random.bounded(1, 60));
    const bool holding = random.bounded(2) == 0;
    struct Line {
      QPen pen;
      QLine at;
    };
    std::vector<Line> drawn;
    for (int n = 0; n < 8; ++n) {
      // Device places a little beyond the image, now and then far beyond it.
      const auto place = [&](double scaleOf, double offsetOf, int size) {
        const int reach = random.bounded(6) == 0 ? 4000 : 12;
        const double device = random.bounded(-reach, size + reach) + random.bounded(1.0);
        return static_cast<int>(std::lround((device - offsetOf) / scaleOf));
      };
      const int x1 = place(zoom.m11(), zoom.dx(), 90);
      const int y1 = place(zoom.m22(), zoom.dy(), 70);
      int x2 = place(zoom.m11(), zoom.dx(), 90);
      int y2 = place(zoom.m22(), zoom.dy(), 70);
      if (random.bounded(2) == 0)
        x2 = x1;
      else
        y2 = y1;
      const std::uint32_t style = kStyles[random.bounded(static_cast<int>(std::size(kStyles)))];
      const QPen pen = MakeGdiPen(style, random.bounded(2), RGB(random.bounded(256), 90, 30));
      drawn.push_back({pen, QLine(x1, y1, x2, y2)});
    }
    const auto paint = [&](bool throughContext) {
      QImage image(90, 70, format);
      image.fill(QColor(20, 40, 60));
      if (clipKind == 2) image.paintEngine()->setSystemClip(QRegion(clip));
      QPainter painter(&image);
      if (clipKind == 1) painter.setClipRect(clip);
      painter.setTransform(zoom);
      if (throughContext) {
        CDC dc(&painter);
        Holding(dc, holding, [&] {
          for (const Line& line : drawn) {
            dc.SelectPen(line.pen);
            dc.MoveTo(line.at.x1(), line.at.y1());
            dc.LineTo(line.at.x2(), line.at.y2());
          }
        });
      } else {
        for (const Line& line : drawn) {
          QPen pen = line.pen;
          // A one-unit pen the zoom draws under a pixel and a half wide is a one-pixel pen.
          if (pen.widthF() == 1 && zoom.m11() < 1.5 && zoom.m22() < 1.5) pen.setWidth(0);
          painter.setPen(pen);
          painter.drawLine(QPointF(line.at.p1()), QPointF(line.at.p2()));
        }
      }
      painter.end();
      return image;
    };
    const QImage expected = paint(false);
    QImage ground(90, 70, format);
    ground.fill(QColor(20, 40, 60));
    marked += expected != ground ? 1 : 0;
    ASSERT_TRUE(paint(true) == expected)
        << "round " << round << " zoom " << zoom.m11() << "," << zoom.m22() << " move " << zoom.dx()
        << "," << zoom.dy() << " clip kind " << clipKind;
  }
  EXPECT_GT(marked, 1500);
}

}  // namespace

namespace {

// Vertical lines held under a zoom among shapes the painter draws over and beside them (wide pens
// reaching past the shapes' points, polygons, polylines, ellipses, outlined rectangles, slanted
// lines, and arrowhead-like shapes drawn after asking for the pixels of their box): the picture is
// the one drawing every step in turn paints, though the context sets the held lines only where a
// shape may meet them.
TEST(DCPixelRuns, ZoomedShapesAmongHeldLinesPaintAsDrawnInTurn) {
  static const QTransform kZooms[] = {
      QTransform(0.85, 0, 0, 0.85, -7.3, 2.5), QTransform(1.01, 0, 0, 1.01, -13.4, 7),
      QTransform(1.25, 0, 0, 1.25, 0.5, -0.5), QTransform(0.6, 0, 0, 1.3, 4, -3),
      QTransform(-1.1, 0, 0, 1.1, 95, 0)};
  enum Step { kLine, kSlanted, kPolygon, kPolyline, kEllipse, kBox, kAskedFirst };
  static constexpr Step kSteps[] = {kLine,     kLine,    kLine, kSlanted,   kPolygon,
                                    kPolyline, kEllipse, kBox,  kAskedFirst};
  QRandomGenerator random(16);
  for (int i = 0; i < 600; ++i) {
    const QTransform& zoom = kZooms[random.bounded(static_cast<int>(std::size(kZooms)))];
    const QRect clip = RandomClip(random);
    struct Drawn {
      Step step;
      QPen pen;
      std::vector<POINT> points;
    };
    std::vector<Drawn> steps;
    const int count = random.bounded(5, 40);
    for (int n = 0; n < count; ++n) {
      const Step step = kSteps[random.bounded(static_cast<int>(std::size(kSteps)))];
      // Lines at a few columns, the shapes beside and over them.
      const int x = random.bounded(2, 14) * 6;
      const int y = random.bounded(0, 60);
      Drawn d{step,
              step == kLine
                  ? MakeGdiPen(win::PS_SOLID, random.bounded(2), RGB(random.bounded(256), 90, 30))
                  : MakeGdiPen(win::PS_SOLID, std::array{0, 1, 4, 9}[random.bounded(4)],
                               RGB(30, random.bounded(256), 200)),
              {}};
      const int dx = random.bounded(-12, 13);
      const int dy = random.bounded(-12, 13);
      switch (step) {
        case kLine:
          d.points = {{x, y}, {x, y + random.bounded(1, 70)}};
          break;
        case kPolygon:
        case kPolyline:
        case kAskedFirst:
          d.points = {{x + dx, y}, {x, y + dy}, {x - dx, y - dy}};
          break;
        default:
          d.points = {{x, y}, {x + dx, y + dy}};
          break;
      }
      steps.push_back(std::move(d));
    }
    auto draw = [&](bool holding) {
      QImage image = Canvas();
      QPainter painter(&image);
      painter.setTransform(zoom);
      if (!clip.isEmpty()) painter.setClipRect(clip);
      CDC dc(&painter);
      dc.SelectBrush(QBrush(QColor(250, 120, 40)));
      auto all = [&] {
        for (const Drawn& d : steps) {
          dc.SelectPen(d.pen);
          const POINT a = d.points.front();
          const POINT b = d.points.back();
          switch (d.step) {
            case kLine:
            case kSlanted:
              dc.MoveTo(a);
              dc.LineTo(b);
              break;
            case kPolygon:
              dc.Polygon(d.points);
              break;
            case kPolyline:
              dc.Polyline(d.points);
              break;
            case kEllipse:
              dc.Ellipse(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1,
                         std::max(a.y, b.y) + 1);
              break;
            case kBox:
              dc.Rectangle(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 2,
                           std::max(a.y, b.y) + 2);
              break;
            case kAskedFirst: {
              int left = INT_MAX;
              int right = INT_MIN;
              int top = INT_MAX;
              int bottom = INT_MIN;
              for (const POINT& p : d.points) {
                left = std::min(left, p.x);
                right = std::max(right, p.x);
                top = std::min(top, p.y);
                bottom = std::max(bottom, p.y);
              }
              // No pixels to set under a zoom: the shape is drawn through the context.
              EXPECT_EQ(dc.PixelTargetFor(QRect(QPoint(left, top), QPoint(right, bottom))),
                        nullptr);
              dc.Polygon(d.points);
              break;
            }
          }
        }
      };
      Holding(dc, holding, all);
      painter.end();
      return image;
    };
    const QImage drawn = draw(true);
    ASSERT_TRUE(drawn == draw(false)) << i << " steps " << steps.size() << " zoom " << zoom.m11();
  }
}

}  // namespace

// Rectangles and three-cornered polygons in a pen and a solid brush of its colour, set as device
// pixels without selecting them (and drawn through the context where they are not): on random
// zooms, clips, pens, shapes and lines held beside them, the picture is the one selecting the pen
// and brush and drawing each shape paints, and the context keeps the objects it had selected.
TEST(DCPixelRuns, ZoomedShapesInAPenPaintAsWithThePenSelected) {
  static const QTransform kZooms[] = {
      QTransform(0.85, 0, 0, 0.85, -7.3, 2.5), QTransform(1.01, 0, 0, 1.01, -13.4, 7),
      QTransform(1.13, 0, 0, 1.13, 0, 0),      QTransform(0.6, 0, 0, 1.3, 4, -3),
      QTransform(1.6, 0, 0, 1.6, 0.5, 0),      QTransform::fromTranslate(3, -2)};
  static const std::uint32_t kStyles[] = {win::PS_SOLID, win::PS_SOLID, win::PS_SOLID,
                                          win::PS_DASH};
  struct Shape {
    bool box;
    QPen pen;
    std::array<POINT, 3> points;  // a box: its corners first and second
    int heldX;                    // a held line's column
  };
  QRandomGenerator random(23);
  int set = 0;
  for (int i = 0; i < 800; ++i) {
    const QTransform& zoom = kZooms[random.bounded(static_cast<int>(std::size(kZooms)))];
    const QRect clip = RandomClip(random);
    std::vector<Shape> shapes;
    const int count = random.bounded(1, 12);
    for (int n = 0; n < count; ++n) {
      // Most inside the image, some across its edges.
      const bool inside = random.bounded(4) != 0;
      const int x = inside ? random.bounded(14, 80) : random.bounded(-5, 90);
      const int y = inside ? random.bounded(8, 60) : random.bounded(-5, 70);
      const int dx = random.bounded(-12, 13);
      const int dy = random.bounded(-12, 13);
      const COLORREF colour = RGB(random.bounded(256), 90, random.bounded(256));
      Shape s{random.bounded(2) == 0,
              MakeGdiPen(kStyles[random.bounded(4)], random.bounded(3), colour),
              {},
              x + random.bounded(-3, 4)};
      if (s.box)
        s.points = {POINT{x - 10, y - 4}, POINT{x + random.bounded(0, 3), y + random.bounded(4, 7)},
                    POINT{}};
      else if (random.bounded(2) == 0)
        s.points = {POINT{x, y}, POINT{x - 10, y - 4}, POINT{x - 10, y + 4}};  // an arrowhead
      else
        s.points = {POINT{x + dx, y}, POINT{x, y + dy}, POINT{x - dx, y - dy}};
      shapes.push_back(s);
    }
    const QPen own = MakeGdiPen(win::PS_DASH, 0, RGB(1, 2, 3));
    const QBrush ownBrush(QColor(40, 200, 90), Qt::CrossPattern);
    auto draw = [&](bool inPen) {
      QImage image = Canvas();
      QPainter painter(&image);
      Prepare(painter, Setting{zoom, clip, false});
      CDC dc(&painter);
      dc.SelectPen(own);
      dc.SelectBrush(ownBrush);
      dc.HoldingVerticalLines([&] {
        for (const Shape& s : shapes) {
          // A line held beside the shape, in the context's own pen's colour.
          const QPen before = dc.SelectPen(MakeGdiPen(win::PS_SOLID, 0, RGB(200, 30, 30)));
          dc.MoveTo(s.heldX, 0);
          dc.LineTo(s.heldX, 70);
          dc.SelectPen(before);
          const RECT box{s.points[0].x, s.points[0].y, s.points[1].x, s.points[1].y};
          if (inPen && (s.box ? dc.RectangleInPenAsDevicePixels(box, s.pen)
                              : dc.ArrowheadInPenAsDevicePixels(s.points.data(), s.pen))) {
            ++set;
            EXPECT_TRUE(dc.GetPen() == own && dc.GetBrush() == ownBrush);
            continue;
          }
          const QPen pen = dc.SelectPen(s.pen);
          const QBrush brush = dc.SelectBrush(QBrush(s.pen.color()));
          if (s.box)
            dc.Rectangle(box);
          else
            dc.Polygon(s.points.data(), 3);
          dc.SelectPen(pen);
          dc.SelectBrush(brush);
        }
      });
      painter.end();
      return image;
    };
    ASSERT_TRUE(draw(true) == draw(false)) << i << " zoom " << zoom.m11();
  }
  // Hundreds of them set as pixels (the others in a wider or dashed pen, under no zoom or one
  // that differs between the axes, or not an arrowhead).
  EXPECT_GT(set, 300);
}
