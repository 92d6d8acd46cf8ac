// Pictures set straight into an image's pixels paint what drawImage paints: on random pictures
// of opaque and clear pixels, at random places, through random moves and clips, on both 32-bit
// formats; where the painter does not paint whole pixels no target is offered. Small ellipses
// set as copies are the ellipses the painter draws. Opaque fills and translucent blends set
// straight into the pixels are what fillRect paints, and a context's kept target follows the
// clip and the transform it draws through. Dashes down a column set together are the dashes
// drawn one by one. Rectangles filled and outlined straight into the pixels under a zoom are
// what drawRects paints, to the rounding of their edges at half pixels. Thin polylines set
// straight into the pixels under a zoom are the pixels the one-pixel pen steps, and arrowheads
// the pixels drawPolygon fills and outlines.
#include "base/gdi/DevicePixels.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#endif

#include "base/gdi/DC.h"
#include "base/gdi/DrawPrimitives.h"
#include "common/RecordingDC.h"

namespace {

constexpr QImage::Format kFormats[] = {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied};

// A number in low..high drawn from the generator.
int Pick(std::mt19937& random, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(random);
}

QImage RandomPicture(std::mt19937& random, int size, bool translucent) {
  QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const unsigned pick = random();
      picture.setPixel(x, y, pick % 3 == 0 ? 0u : (0xff000000u | (pick >> 8)));
    }
  if (translucent) picture.setPixel(size / 2, size / 2, qPremultiply(qRgba(200, 10, 10, 128)));
  return picture;
}

TEST(DevicePixels, StampsPaintWhatDrawImagePaints) {
  std::mt19937 random(5);
  auto pick = [&](int low, int high) { return Pick(random, low, high); };
  for (const QImage::Format format : kFormats)
    for (int round = 0; round < 40; ++round) {
      const QImage picture = RandomPicture(random, pick(1, 20), false);
      const std::optional<gdi::OpaqueStamp> stamp = gdi::OpaqueStamp::From(picture);
      ASSERT_TRUE(stamp);
      const QPoint move(pick(-30, 30), pick(-30, 30));
      const QRect clip =
          pick(0, 2) == 0 ? QRect() : QRect(pick(-10, 60), pick(-10, 50), pick(0, 60), pick(0, 50));
      auto paint = [&](bool direct) {
        QImage image(70, 60, format);
        image.fill(QColor(30, 60, 90, 255));
        QPainter painter(&image);
        painter.translate(move);
        if (!clip.isNull()) painter.setClipRect(clip);
        for (int n = 0; n < 6; ++n) {
          const QPoint at(pick(-40, 80), pick(-40, 70));
          if (!direct) {
            painter.drawImage(at, picture);
            continue;
          }
          // A target wherever something can be painted; through an empty clip the painter
          // is left to paint nothing.
          const std::optional<gdi::DeviceTarget> target = gdi::DeviceTargetOf(painter);
          EXPECT_EQ(target.has_value(), clip.isNull() || !clip.isEmpty());
          // Pictures the writable part does not hold whole are left to the painter.
          if (!target || !stamp->SetInto(*target, at)) painter.drawImage(at, picture);
        }
        return image;
      };
      const std::mt19937 saved = random;
      const QImage reference = paint(false);
      random = saved;
      EXPECT_TRUE(paint(true) == reference) << "format " << format << " round " << round;
    }
}

TEST(DevicePixels, StampedEllipsesAreTheEllipsesThePainterDraws) {
  std::mt19937 random(21);
  auto pick = [&](int low, int high) { return Pick(random, low, high); };
  constexpr int kSize = 260;
  for (int round = 0; round < 30; ++round) {
    const QPoint move(pick(-20, 20), pick(-20, 20));
    const bool clipped = pick(0, 2) == 0;
    const QRect clip(pick(0, 120), pick(0, 120), pick(20, 140), pick(20, 140));
    // The reference is painted through a clip of two rectangles, which the copies leave to
    // the painter.
    auto paint = [&](bool reference) {
      QImage image(kSize, kSize, QImage::Format_RGB32);
      image.fill(QColor(240, 240, 230));
      QPainter painter(&image);
      QRegion region = clipped ? QRegion(clip) : QRegion(0, 0, kSize, kSize);
      if (reference) region -= QRegion(0, 0, 1, 1);
      painter.setClipRegion(region);
      painter.translate(move);
      CDC dc(&painter);
      for (int n = 0; n < 25; ++n) {
        static constexpr std::uint32_t kStyles[] = {win::PS_SOLID, win::PS_SOLID, win::PS_NULL};
        dc.SelectPen(MakeGdiPen(kStyles[pick(0, 2)], pick(0, 3), RGB(pick(0, 255), 20, 200)));
        dc.SelectBrush(pick(0, 2) == 0 ? QBrush(Qt::NoBrush)
                                       : QBrush(QColor(250, pick(0, 255), 40)));
        const int left = pick(30, 170);
        const int top = pick(30, 170);
        dc.Ellipse(left, top, left + pick(1, 64), top + pick(1, 64));
      }
      return image;
    };
    const std::mt19937 saved = random;
    const QImage reference = paint(true);
    random = saved;
    EXPECT_TRUE(paint(false) == reference) << "round " << round;
  }
}

TEST(DevicePixels, FillsAndBlendsPaintWhatFillRectPaints) {
  std::mt19937 random(13);
  auto pick = [&](int low, int high) { return Pick(random, low, high); };
  for (const QImage::Format format : kFormats)
    for (int round = 0; round < 60; ++round) {
      // Pixels of many values beneath, and colours of every opacity. Every other round the
      // pixels beneath are mostly one plain colour, a few others scattered over it (a rest day
      // over the background and the lines drawn before it), in runs of every length.
      QImage canvas(70, 60, format);
      const bool plain = round % 2 == 1;
      auto anyPixel = [&] {
        const int a = format == QImage::Format_RGB32 ? 255 : pick(0, 255);
        return qRgba(pick(0, a), pick(0, a), pick(0, a), a);
      };
      const QRgb ground = anyPixel();
      for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
          canvas.setPixel(x, y, !plain || pick(0, 15) == 0 ? anyPixel() : ground);
      const QPoint move(pick(-30, 30), pick(-30, 30));
      const QRect clip =
          pick(0, 2) == 0 ? QRect() : QRect(pick(-10, 60), pick(-10, 50), pick(1, 60), pick(1, 50));
      const QColor colour(pick(0, 255), pick(0, 255), pick(0, 255),
                          pick(0, 3) == 0 ? 255 : pick(0, 255));
      const QRect rect(pick(-40, 80), pick(-40, 70), pick(0, 50), pick(0, 50));
      auto paint = [&](bool direct) {
        QImage image = canvas.copy();
        QPainter painter(&image);
        painter.translate(move);
        if (!clip.isNull()) painter.setClipRect(clip);
        const std::optional<gdi::DeviceTarget> target = gdi::DeviceTargetOf(painter);
        if (!direct || !target) {
          painter.fillRect(rect, colour);
        } else if (colour.alpha() == 255) {
          gdi::FillOpaque(*target, rect, colour.rgba());
        } else {
          EXPECT_TRUE(gdi::BlendTranslucent(*target, rect, colour))
              << qPrintable(colour.name(QColor::HexArgb));
        }
        return image;
      };
      EXPECT_TRUE(paint(true) == paint(false)) << "format " << format << " round " << round;
    }
}

// A random move and clip (none for a third of them) for a painter over a 70 x 60 picture.
struct Placement {
  QPoint move;
  QRect clip;
};
Placement RandomPlacement(std::mt19937& random) {
  auto pick = [&](int low, int high) { return Pick(random, low, high); };
  const QPoint move(pick(-30, 30), pick(-30, 30));
  const QRect clip =
      pick(0, 2) == 0 ? QRect() : QRect(pick(-10, 60), pick(-10, 50), pick(1, 60), pick(1, 50));
  return {move, clip};
}

// A white 70 x 60 picture of the format with `draw` painted through the placement.
template <class Draw>
QImage PaintedThrough(QImage::Format format, const Placement& at, const Draw& draw) {
  QImage image(70, 60, format);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.translate(at.move);
  if (!at.clip.isNull()) painter.setClipRect(at.clip);
  draw(painter);
  return image;
}

TEST(DevicePixels, DottedLinesAreTheLinesTheDottedPenDraws) {
  // Lines along both axes, both ways, of every length up to beyond the picture, through random
  // moves and clips: the dots a context sets are the dots the painter strokes with the pen.
  std::mt19937 random(17);
  auto pick = [&](int low, int high) { return Pick(random, low, high); };
  const QPen pen = MakeGdiPen(win::PS_DOT, 0, RGB(10, 120, 200));
  int set = 0;  // lines set straight into the pixels
  for (const QImage::Format format : kFormats)
    for (int round = 0; round < 300; ++round) {
      const Placement at = RandomPlacement(random);
      const bool far = pick(0, 3) == 0;
      const QPoint from =
          far ? QPoint(pick(-60, 120), pick(-60, 110)) : QPoint(pick(0, 60), pick(0, 50));
      const int length = far ? pick(-120, 120) : pick(-50, 50);
      const QPoint to = pick(0, 1) == 0 ? from + QPoint(length, 0) : from + QPoint(0, length);
      auto paint = [&](bool direct) {
        return PaintedThrough(format, at, [&](QPainter& painter) {
          if (direct) {
            if (const std::optional<gdi::DeviceTarget> target = gdi::DeviceTargetOf(painter)) {
              QImage scratch(70, 60, format);
              gdi::DeviceTarget into = *target;
              into.bits = scratch.bits();
              set += gdi::SetDottedLine(into, from, to, 0);
            }
            CDC dc(&painter);
            DrawDottedLine(dc, RGB(10, 120, 200), from.x(), from.y(), to.x(), to.y());
            EXPECT_EQ(dc.GetCurrentPosition().x, to.x());
          } else {
            painter.setPen(pen);
            painter.drawLine(QPointF(from), QPointF(to));
          }
        });
      };
      EXPECT_TRUE(paint(true) == paint(false))
          << "format " << format << " round " << round << " from " << from.x() << "," << from.y()
          << " to " << to.x() << "," << to.y();
    }
  EXPECT_GT(set, 40);
}

TEST(DevicePixels, DottedLinesCutByTheClipKeepTheirDots) {
  // A band's painter clips the grid's long dotted lines: the clip takes dots away and leaves the
  // others where the whole line has them. Lines along both axes, both ways, cut at every place
  // of the dots' pattern by a clip on one side or both, are set straight into the pixels.
  const QPen pen = MakeGdiPen(win::PS_DOT, 0, RGB(200, 40, 10));
  struct Cut {
    int low;   // the clip's first row (column) along the line
    int high;  // and its last
  };
  const Cut cuts[] = {{20, 58}, {21, 58}, {22, 40}, {3, 33}, {3, 34}, {3, 35}, {30, 30}};
  int set = 0;
  for (const QImage::Format format : kFormats)
    for (const bool vertical : {true, false})
      for (const bool down : {true, false})
        for (const Cut& cut : cuts) {
          const QPoint from = vertical ? QPoint(17, down ? 2 : 57) : QPoint(down ? 2 : 67, 17);
          const QPoint to = vertical ? QPoint(17, down ? 57 : 2) : QPoint(down ? 67 : 2, 17);
          const QRect clip = vertical ? QRect(QPoint(0, cut.low), QPoint(69, cut.high))
                                      : QRect(QPoint(cut.low, 0), QPoint(cut.high, 59));
          auto paint = [&](bool direct) {
            return PaintedThrough(format, {QPoint(), clip}, [&](QPainter& painter) {
              if (direct) {
                const std::optional<gdi::DeviceTarget> target = gdi::DeviceTargetOf(painter);
                ASSERT_TRUE(target.has_value());
                set += gdi::SetDottedLine(*target, from, to, 0xffc8280a);
              } else {
                painter.setPen(pen);
                painter.drawLine(QPointF(from), QPointF(to));
              }
            });
          };
          EXPECT_TRUE(paint(true) == paint(false))
              << "format " << format << " vertical " << vertical << " down " << down << " clip "
              << cut.low << ".." << cut.high;
        }
  EXPECT_EQ(set, 2 * 2 * 2 * static_cast<int>(std::size(cuts)));
}

TEST(DevicePixels, DottedLinesPastTheImagesEdgesKeepThePaintersDots) {
  // The grid's lines run far past the window: where the image's edge cuts a line, the painter
  // starts its dots afresh there. Lines along both axes, both ways, from every place of the dots'
  // pattern before an edge and from far beyond it, to inside the picture or past its other edge,
  // through moves, clips and a clip of the window system, are set straight into the pixels.
  const QPen pen = MakeGdiPen(win::PS_DOT, 0, RGB(20, 140, 60));
  const int starts[] = {-100000, -37, -5, -4, -3, -2, -1, 0, 1, 2};
  const int ends[] = {30, 68, 69, 70, 71, 72, 73, 74, 200, 100000};
  int set = 0;
  for (const QImage::Format format : kFormats)
    for (const bool vertical : {true, false})
      for (const bool backwards : {true, false})
        for (const int start : starts)
          for (const int end : ends)
            for (const int move : {0, 3})
              for (const bool system : {false, true}) {
                // Along the line: the picture's 70 columns (60 rows, the ends moved in by 10).
                const int a = start;
                const int b = vertical ? end - 10 : end;
                const QPoint low = vertical ? QPoint(17, a) : QPoint(a, 17);
                const QPoint high = vertical ? QPoint(17, b) : QPoint(b, 17);
                const QPoint from = backwards ? high : low;
                const QPoint to = backwards ? low : high;
                auto paint = [&](bool direct) {
                  QImage image(70, 60, format);
                  image.fill(Qt::white);
                  // As the window system's clip, in place before the painter begins.
                  if (system) image.paintEngine()->setSystemClip(QRegion(2, 3, 61, 52));
                  QPainter painter(&image);
                  painter.translate(move, move);
                  if (move) painter.setClipRect(QRect(-2, -1, 60, 50));
                  if (direct) {
                    const std::optional<gdi::DeviceTarget> target = gdi::DeviceTargetOf(painter);
                    EXPECT_TRUE(target.has_value());
                    if (target) set += gdi::SetDottedLine(*target, from, to, 0xff148c3c);
                  } else {
                    painter.setPen(pen);
                    painter.drawLine(QPointF(from), QPointF(to));
                  }
                  painter.end();
                  return image;
                };
                EXPECT_TRUE(paint(true) == paint(false))
                    << "format " << format << " vertical " << vertical << " backwards " << backwards
                    << " from " << start << " to " << end << " move " << move << " system "
                    << system;
              }
  EXPECT_EQ(set, 2 * 2 * 2 * 10 * 10 * 2 * 2);
}

namespace {

// An image of one ground with a painter on it through the clip (where given; the painter's own,
// or with `system` the window system's, as a band of a diagram is painted through) under the zoom,
// and the painter's target in device pixels, found before the zoom is set.
struct ZoomedCanvas {
  ZoomedCanvas(QImage::Format format, const std::optional<QRect>& clip, const QTransform& zoom,
               bool system = false)
      : image(180, 150, format) {
    image.fill(QColor(250, 240, 230));
    if (clip && system) image.paintEngine()->setSystemClip(QRegion(*clip));
    painter.begin(&image);
    if (clip && !system) painter.setClipRect(*clip);
    target = gdi::DeviceTargetOf(painter);
    painter.setTransform(zoom);
  }
  QImage image;
  QPainter painter;
  std::optional<gdi::DeviceTarget> target;
};

}  // namespace

TEST(DevicePixels, ZoomedRectanglesAreWhatDrawRectsFills) {
  // Zooms of whole percents (as the view's), others, and moves of whole and part pixels, with
  // rectangles of whole and quarter units far from the origin and near the image's and the clip's
  // edges: many of their edges fall on half pixels, where only the painter's own sums tell
  // which way they round.
  std::mt19937 random(29);
  auto pick = [&](int low, int high) { return Pick(random, low, high); };
  int direct = 0;
  int rects = 0;
  for (const QImage::Format format : kFormats)
    for (int round = 0; round < 150; ++round) {
      const qreal sx = pick(0, 1) ? pick(20, 400) / 100.0 : pick(1000, 40000) / 10000.0;
      const qreal sy = pick(0, 4) ? sx : pick(20, 400) / 100.0;
      const QPointF far(pick(-20000, 20000), pick(-20000, 20000));
      const QTransform zoom(sx, 0, 0, sy,
                            std::floor(-sx * far.x()) + pick(-10, 10) + (pick(0, 1) ? 0 : 0.375),
                            std::floor(-sy * far.y()) + pick(-10, 10) + (pick(0, 3) ? 0 : 0.5));
      const bool clipped = pick(0, 2) != 0;
      const QRect clip(pick(-5, 60), pick(-5, 50), pick(1, 150), pick(1, 120));
      std::vector<QRectF> placed;
      for (int n = 0; n < 40; ++n) {
        const qreal quarter = pick(0, 3) ? 1 : 0.25;
        placed.emplace_back(far.x() + pick(-20, static_cast<int>(180 / sx)) * quarter,
                            far.y() + pick(-20, static_cast<int>(150 / sy)) * quarter,
                            pick(-2, 14) * quarter, pick(-2, 14) * quarter);
      }
      const QColor colour(pick(0, 255), pick(0, 255), pick(0, 255));
      auto paint = [&](bool straight) {
        ZoomedCanvas canvas(format, clipped ? std::optional<QRect>(clip) : std::nullopt, zoom,
                            round % 2 == 1);
        QPainter& painter = canvas.painter;
        const std::optional<gdi::DeviceTarget>& target = canvas.target;
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        for (const QRectF& rect : placed) {
          rects += straight ? 1 : 0;
          if (straight && target && gdi::FillZoomedRect(*target, zoom, rect, colour.rgba())) {
            ++direct;
            continue;
          }
          painter.drawRects(&rect, 1);
        }
        painter.end();
        return canvas.image;
      };
      const QImage reference = paint(false);
      EXPECT_TRUE(paint(true) == reference)
          << "format " << format << " round " << round << " zoom " << sx << " x " << sy;
    }
  // Many rectangles are set straight (others lie near the edges or under a scale of two
  // factors): the comparison is of these.
  EXPECT_GT(direct, rects / 5);
  // A rotation, and a target moved from the device's pixels, are left to the painter.
  QImage image(40, 40, QImage::Format_RGB32);
  QPainter painter(&image);
  std::optional<gdi::DeviceTarget> target = gdi::DeviceTargetOf(painter);
  ASSERT_TRUE(target);
  QTransform turned;
  turned.rotate(10);
  EXPECT_FALSE(gdi::FillZoomedRect(*target, turned, QRectF(5, 5, 10, 10), 0));
  target->offset = QPoint(1, 0);
  EXPECT_FALSE(
      gdi::FillZoomedRect(*target, QTransform::fromScale(1.5, 1.5), QRectF(5, 5, 10, 10), 0));
}

TEST(DevicePixels, ZoomedOutlinedRectanglesAreWhatDrawRectPaints) {
  // Rectangles a device pixel short of whole units (as a context outlines them), and others,
  // filled or not and outlined by one-pixel pens of every cap and join, or not outlined, under
  // zooms of whole percents and others, moves of whole and part pixels, through clips.
  std::mt19937 random(31);
  auto pick = [&](int low, int high) { return Pick(random, low, high); };
  static constexpr Qt::PenCapStyle kCaps[] = {Qt::FlatCap, Qt::SquareCap, Qt::RoundCap};
  static constexpr Qt::PenJoinStyle kJoins[] = {Qt::MiterJoin, Qt::BevelJoin, Qt::RoundJoin};
  int direct = 0;
  int rects = 0;
  for (const QImage::Format format : kFormats)
    for (int round = 0; round < 150; ++round) {
      const qreal zoom = pick(0, 1) ? pick(30, 149) / 100.0 : pick(3000, 30000) / 10000.0;
      const QPointF far(pick(-20000, 20000), pick(-20000, 20000));
      const QTransform transform(
          zoom, 0, 0, zoom, std::floor(-zoom * far.x()) + pick(-10, 10) + (pick(0, 2) ? 0 : 0.625),
          std::floor(-zoom * far.y()) + pick(-10, 10) + (pick(0, 2) ? 0 : 0.5));
      const bool clipped = pick(0, 2) == 0;
      const QRect clip(pick(-5, 60), pick(-5, 50), pick(1, 150), pick(1, 120));
      struct Shape {
        QRectF rect;
        QPen pen;
        QBrush brush;
      };
      std::vector<Shape> shapes;
      for (int n = 0; n < 40; ++n) {
        const QPointF at(far.x() + pick(-20, static_cast<int>(180 / zoom)),
                         far.y() + pick(-20, static_cast<int>(150 / zoom)));
        const qreal shorter = pick(0, 3) ? 1 / zoom : pick(0, 4) / 4.0;
        QPen pen(QColor(pick(0, 255), pick(0, 255), 40), 0);
        pen.setCapStyle(kCaps[pick(0, 2)]);
        pen.setJoinStyle(kJoins[pick(0, 2)]);
        shapes.push_back(
            {QRectF(at.x(), at.y(), pick(0, 14) - shorter, pick(0, 14) - shorter),
             pick(0, 4) ? pen : QPen(Qt::NoPen),
             pick(0, 3) ? QBrush(QColor(pick(0, 255), 90, pick(0, 255))) : QBrush(Qt::NoBrush)});
      }
      auto paint = [&](bool straight) {
        ZoomedCanvas canvas(format, clipped ? std::optional<QRect>(clip) : std::nullopt, transform,
                            round % 2 == 1);
        QPainter& painter = canvas.painter;
        const std::optional<gdi::DeviceTarget>& target = canvas.target;
        for (const Shape& shape : shapes) {
          rects += straight ? 1 : 0;
          std::optional<QRgb> fill;
          if (shape.brush.style() != Qt::NoBrush) fill = shape.brush.color().rgba();
          std::optional<QRgb> outline;
          if (shape.pen.style() != Qt::NoPen) outline = shape.pen.color().rgba();
          if (straight && target &&
              gdi::DrawZoomedRect(*target, transform, shape.rect, fill, outline)) {
            ++direct;
            continue;
          }
          painter.setPen(shape.pen);
          painter.setBrush(shape.brush);
          painter.drawRect(shape.rect);
        }
        painter.end();
        return canvas.image;
      };
      const QImage reference = paint(false);
      EXPECT_TRUE(paint(true) == reference)
          << "format " << format << " round " << round << " zoom " << zoom;
    }
  EXPECT_GT(direct, rects / 5);
}

namespace {

// A zoom, a place far from the origin moved near the image's corner by whole or part pixels,
// and a clip or none.
struct ZoomedScene {
  qreal zoom;
  QPointF far;
  QTransform transform;
  std::optional<QRect> clip;
  bool systemClip = false;  // the clip is the window system's
};

ZoomedScene RandomZoomedScene(std::mt19937& random, qreal zoom) {
  auto pick = [&](int low, int high) { return Pick(random, low, high); };
  const QPointF far(pick(-20000, 20000), pick(-20000, 20000));
  const QTransform transform(zoom, 0, 0, zoom,
                             std::floor(-zoom * far.x()) + pick(-10, 10) + (pick(0, 2) ? 0 : 0.375),
                             std::floor(-zoom * far.y()) + pick(-10, 10) + (pick(0, 2) ? 0 : 0.5));
  const bool clipped = pick(0, 2) == 0;
  const QRect clip(pick(-5, 60), pick(-5, 50), pick(1, 150), pick(1, 120));
  return {zoom, far, transform, clipped ? std::optional<QRect>(clip) : std::nullopt};
}

// Whether the shapes painted in turn through the scene, each set straight into the pixels by
// `set` where it sets it and else drawn by `draw`, paint what `draw` paints for all of them;
// `direct` counts those set.
template <class Shape, class Set, class Draw>
bool SetAsDrawn(QImage::Format format, const ZoomedScene& scene, const std::vector<Shape>& shapes,
                const Set& set, const Draw& draw, int& direct) {
  auto paint = [&](bool straight) {
    ZoomedCanvas canvas(format, scene.clip, scene.transform, scene.systemClip);
    for (const Shape& shape : shapes) {
      if (straight && canvas.target && set(*canvas.target, shape)) {
        ++direct;
        continue;
      }
      draw(canvas.painter, shape);
    }
    canvas.painter.end();
    return canvas.image;
  };
  const QImage reference = paint(false);
  return paint(true) == reference;
}

// The points of a hop arc from its place, as the network view draws it.
constexpr QPoint kHopArc[] = {{0, 4},  {2, 4},  {3, 3},  {4, 2}, {5, 0},
                              {4, -2}, {3, -3}, {2, -4}, {0, -5}};

// A polyline in one colour.
struct PolylineShape {
  std::vector<QPointF> points;
  QRgb colour;
};

// The polyline drawn by the painter's one-pixel pen (flat caps).
void DrawWithThinPen(QPainter& painter, const PolylineShape& shape) {
  QPen pen(QColor(shape.colour), 0);
  pen.setCapStyle(Qt::FlatCap);
  painter.setPen(pen);
  painter.drawPolyline(shape.points.data(), static_cast<int>(shape.points.size()));
}

}  // namespace

TEST(DevicePixels, ThinPolylinesAreWhatTheOnePixelPenSteps) {
  // Hop-arc polylines and random ones of short and long lines, under zooms of whole percents
  // and others, moves of whole and part pixels, far from the origin, through the painter's clips
  // and the window system's (a band's), many across their edges: where the lines are set
  // straight into the pixels they are the pixels the painter's one-pixel pen sets.
  std::mt19937 random(37);
  auto pick = [&](int low, int high) { return Pick(random, low, high); };
  using Shape = PolylineShape;
  int direct = 0;
  int lines = 0;
  for (const QImage::Format format : kFormats)
    for (int round = 0; round < 200; ++round) {
      ZoomedScene scene = RandomZoomedScene(
          random, pick(0, 1) ? pick(30, 400) / 100.0 : pick(3000, 40000) / 10000.0);
      scene.systemClip = round % 2 == 1;
      std::vector<Shape> shapes;
      for (int n = 0; n < 40; ++n) {
        const QPointF at(scene.far.x() + pick(-20, static_cast<int>(180 / scene.zoom)),
                         scene.far.y() + pick(-20, static_cast<int>(150 / scene.zoom)));
        Shape shape{{}, qRgb(pick(0, 255), pick(0, 255), 40)};
        if (pick(0, 1)) {
          for (const QPoint& p : kHopArc) shape.points.push_back(at + QPointF(p));
        } else {
          const int reach = pick(0, 1) ? 3 : 12;
          const int count = pick(2, 8);
          for (int k = 0; k < count; ++k)
            shape.points.push_back(at + QPointF(pick(-reach, reach), pick(-reach, reach)));
        }
        shapes.push_back(shape);
      }
      lines += static_cast<int>(shapes.size());
      EXPECT_TRUE(SetAsDrawn(
          format, scene, shapes,
          [&](const gdi::DeviceTarget& target, const Shape& shape) {
            return gdi::StepThinPolyline(target, scene.transform, shape.points.data(),
                                         static_cast<int>(shape.points.size()), shape.colour);
          },
          DrawWithThinPen, direct))
          << "format " << format << " round " << round << " zoom " << scene.zoom;
    }
  // Many polylines are set straight (others set no pixel along a line, turn back, or lie near
  // the edges): the comparison is of these.
  EXPECT_GT(direct, lines / 8);
}

TEST(DevicePixels, HopArcsWithLinesShorterThanAPixelAreWhatThePenSteps) {
  // Hop arcs under zooms from a half to a whole, where some of their lines set no pixel, at
  // places all over a pixel, many across the edge of a band (the window system's clip or the
  // painter's): the pen leaves those lines out and steps the next from their end. One arc's short
  // line begins exactly between two pixels, where the painter's own rounding decides: it is left
  // to the painter.
  std::mt19937 random(43);
  auto pick = [&](int low, int high) { return Pick(random, low, high); };
  using Shape = PolylineShape;
  const auto arcAt = [](QPointF at, QRgb colour) {
    Shape shape{{}, colour};
    for (const QPoint& p : kHopArc) shape.points.push_back(at + QPointF(p));
    return shape;
  };
  const auto set = [](const QTransform& zoom) {
    return [zoom](const gdi::DeviceTarget& target, const Shape& shape) {
      return gdi::StepThinPolyline(target, zoom, shape.points.data(),
                                   static_cast<int>(shape.points.size()), shape.colour);
    };
  };
  int direct = 0;
  int arcs = 0;
  for (const QImage::Format format : kFormats)
    for (int round = 0; round < 150; ++round) {
      const qreal zoom = pick(50, 99) / 100.0;
      const qreal dx = 10 + pick(0, 63) / 64.0;
      const qreal dy = 10 + pick(0, 63) / 64.0;
      const QRect band(0, pick(20, 60), 180, pick(30, 70));
      const ZoomedScene scene{zoom, QPointF(), QTransform(zoom, 0, 0, zoom, dx, dy), band,
                              round % 2 == 1};
      std::vector<Shape> shapes;
      for (int n = 0; n < 40; ++n)
        shapes.push_back(arcAt(QPointF(pick(0, 150), pick(8, 140)), qRgb(pick(0, 255), 30, 40)));
      arcs += static_cast<int>(shapes.size());
      EXPECT_TRUE(SetAsDrawn(format, scene, shapes, set(scene.transform), DrawWithThinPen, direct))
          << "format " << format << " round " << round << " zoom " << zoom;
    }
  // Arcs across the band's edge or with lines left out are set straight too: nearly all are.
  EXPECT_GT(direct, arcs * 9 / 10);

  const QTransform between(0.94, 0, 0, 0.94, 10 + 62 / 64.0, 10 + 27 / 64.0);
  const ZoomedScene scene{0.94, QPointF(), between, std::nullopt};
  const std::vector<Shape> tied = {arcAt(QPointF(38, 28), qRgb(0, 0, 0))};
  int setTied = 0;
  EXPECT_TRUE(
      SetAsDrawn(QImage::Format_RGB32, scene, tied, set(between), DrawWithThinPen, setTied));
  EXPECT_EQ(setTied, 0);
}

TEST(DevicePixels, ZoomedArrowheadsAreWhatDrawPolygonPaints) {
  // Arrowheads along both axes, either way, their base's ends in either order, filled and
  // outlined by a one-pixel pen in one colour under zooms of whole percents and others, moves
  // of whole and part pixels, far from the origin, through the painter's clips and the window
  // system's (a band's), many across their edges.
  std::mt19937 random(41);
  auto pick = [&](int low, int high) { return Pick(random, low, high); };
  struct Shape {
    std::array<QPointF, 3> points;
    QRgb colour;
  };
  int direct = 0;
  int heads = 0;
  for (const QImage::Format format : kFormats)
    for (int round = 0; round < 250; ++round) {
      ZoomedScene scene = RandomZoomedScene(random, pick(0, 4) == 0 ? pick(151, 300) / 100.0
                                                    : pick(0, 1)    ? pick(30, 150) / 100.0
                                                                    : pick(3000, 15000) / 10000.0);
      scene.systemClip = round % 2 == 1;
      std::vector<Shape> shapes;
      for (int n = 0; n < 40; ++n) {
        const QPointF tip(scene.far.x() + pick(-20, static_cast<int>(180 / scene.zoom)),
                          scene.far.y() + pick(-20, static_cast<int>(150 / scene.zoom)));
        const qreal back = pick(0, 1) ? 10 : -10;
        const qreal side = pick(0, 1) ? 4 : -4;
        const bool alongX = pick(0, 1) == 0;
        const QPointF a = alongX ? QPointF(back, side) : QPointF(side, back);
        const QPointF b = alongX ? QPointF(back, -side) : QPointF(-side, back);
        shapes.push_back({{tip, tip - a, tip - b}, qRgb(pick(0, 255), pick(0, 255), 40)});
      }
      heads += static_cast<int>(shapes.size());
      EXPECT_TRUE(SetAsDrawn(
          format, scene, shapes,
          [&](const gdi::DeviceTarget& target, const Shape& shape) {
            return gdi::FillZoomedArrowhead(target, scene.transform, shape.points.data(),
                                            shape.colour);
          },
          [](QPainter& painter, const Shape& shape) {
            painter.setPen(QPen(QColor(shape.colour), 0));
            painter.setBrush(QColor(shape.colour));
            painter.drawPolygon(shape.points.data(), 3, Qt::OddEvenFill);
          },
          direct))
          << "format " << format << " round " << round << " zoom " << scene.zoom;
    }
  // Many arrowheads are set straight (others lie near the edges or under a larger scale): the
  // comparison is of these.
  EXPECT_GT(direct, heads / 4);
}

TEST(DevicePixels, OtherPolylinesTrianglesAndTransformsAreLeftToThePainter) {
  QImage image(60, 60, QImage::Format_RGB32);
  QPainter painter(&image);
  const std::optional<gdi::DeviceTarget> target = gdi::DeviceTargetOf(painter);
  ASSERT_TRUE(target);
  // Polylines the painter strokes otherwise, and one reaching past the image.
  const QTransform zoom = QTransform::fromScale(1.5, 1.5);
  const QPointF closed[] = {{5, 5}, {15, 5}, {15, 15}, {5, 5}};
  EXPECT_FALSE(gdi::StepThinPolyline(*target, zoom, closed, 4, 0));
  const QPointF turning[] = {{5, 5}, {15, 5}, {6, 7}};
  EXPECT_FALSE(gdi::StepThinPolyline(*target, zoom, turning, 3, 0));
  const QPointF open[] = {{5, 5}, {15, 5}, {15, 15}};
  EXPECT_TRUE(gdi::StepThinPolyline(*target, zoom, open, 3, 0));
  EXPECT_FALSE(gdi::StepThinPolyline(*target, QTransform::fromScale(1.5, 2), open, 3, 0));
  EXPECT_FALSE(gdi::StepThinPolyline(*target, QTransform::fromScale(5, 5), open, 3, 0));
  // Triangles of other shapes, and arrowheads under other transforms.
  const QTransform moved(1.13, 0, 0, 1.13, 0.37, 0.61);
  const QPointF head[] = {{20, 20}, {10, 16}, {10, 24}};
  EXPECT_TRUE(gdi::FillZoomedArrowhead(*target, moved, head, 0));
  const QPointF wider[] = {{20, 20}, {10, 15}, {10, 24}};
  EXPECT_FALSE(gdi::FillZoomedArrowhead(*target, moved, wider, 0));
  EXPECT_FALSE(gdi::FillZoomedArrowhead(*target, QTransform::fromScale(1.13, 1.5), head, 0));
  EXPECT_FALSE(gdi::FillZoomedArrowhead(*target, QTransform::fromScale(2, 2), head, 0));
}

TEST(DevicePixels, LargeFillsAreWhatFillRectPaints) {
  // A fill of several megabytes (a whole diagram's background) streamed into the pixels, from
  // a column on every place of a 16-byte boundary, through a clip.
  for (const QImage::Format format : kFormats)
    for (const int left : {0, 1, 2, 3, 5}) {
      const QRect clip(left, 3, 1100 - left, 1000);
      const QRect rect(-4, -2, 1200, 1100);
      auto paint = [&](bool direct) {
        QImage image(1104, 1010, format);
        image.fill(QColor(5, 6, 7));
        QPainter painter(&image);
        painter.setClipRect(clip);
        const std::optional<gdi::DeviceTarget> target = gdi::DeviceTargetOf(painter);
        if (direct && target)
          gdi::FillOpaque(*target, rect, qRgb(30, 200, 90), true);
        else
          painter.fillRect(rect, QColor(30, 200, 90));
        painter.end();
        return image;
      };
      EXPECT_TRUE(paint(true) == paint(false)) << "format " << format << " left " << left;
    }
}

#ifdef __linux__
TEST(DevicePixels, LargeFillsOnFreshMemoryAreWhatFillRectPaints) {
  // The same fill into memory the system has not handed out yet (an image just made), some of
  // its rows written before and the rest fresh, through a clip that cuts the first row part way
  // along a page: every pixel is what fillRect paints over the same pixels.
  constexpr int kWidth = 1500;
  constexpr int kHeight = 1100;
  constexpr qsizetype kStride = qsizetype{kWidth} * 4;
  const size_t bytes = static_cast<size_t>(kStride) * kHeight;
  for (const QImage::Format format : kFormats)
    for (const int touchedEvery : {0, 2, 7}) {
      void* fresh =
          mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      ASSERT_NE(fresh, MAP_FAILED);
      QImage direct(static_cast<uchar*>(fresh), kWidth, kHeight, kStride, format);
      QImage painted(kWidth, kHeight, format);
      painted.fill(0);
      // Some bands of rows written before the fill, the others left as the system gives them.
      for (int y = 0; y < kHeight; ++y)
        if (touchedEvery != 0 && (y / 40) % touchedEvery == 0)
          for (QImage* image : {&direct, &painted})
            std::fill_n(reinterpret_cast<QRgb*>(image->scanLine(y)), kWidth, qRgb(9, 8, 7));
      const QRect clip(333, 5, kWidth - 340, kHeight - 9);
      const QRect rect(-4, -2, kWidth + 8, kHeight + 8);
      {
        QPainter painter(&direct);
        painter.setClipRect(clip);
        const std::optional<gdi::DeviceTarget> target = gdi::DeviceTargetOf(painter);
        ASSERT_TRUE(target.has_value());
        gdi::FillOpaque(*target, rect, qRgb(30, 200, 90), true);
      }
      {
        QPainter painter(&painted);
        painter.setClipRect(clip);
        painter.fillRect(rect, QColor(30, 200, 90));
      }
      EXPECT_TRUE(direct == painted) << "format " << format << " touched " << touchedEvery;
      direct = QImage();
      munmap(fresh, bytes);
    }
}
#endif

TEST(DevicePixels, HeldColumnsSideBySideTakeTheLastColourAddedOverThem) {
  // Runs held in bands of neighbouring columns (wide bars: spans of every width across a row),
  // over one another in a few colours and in pieces, some set early through a rectangle (as an
  // arrowhead asks), through a move and a clip: every pixel ends in the colour of the last run
  // over it, as filling them one by one in their order paints.
  std::mt19937 random(31);
  const QRgb colours[] = {qRgb(200, 0, 0), qRgb(0, 150, 0), qRgb(0, 0, 220), qRgb(90, 90, 90)};
  for (int round = 0; round < 60; ++round) {
    struct Held {
      int x;
      int top;
      int height;
      QRgb colour;
    };
    std::vector<Held> runs;
    std::vector<std::pair<size_t, QRect>> early;  // after the run of that count, set in the rect
    const int bands = Pick(random, 1, 6);
    for (int b = 0; b < bands; ++b) {
      const int left = Pick(random, -10, 150);
      const int width = Pick(random, 1, 80);
      const int pieces = Pick(random, 1, 4);
      for (int p = 0; p < pieces; ++p) {
        const int top = Pick(random, -20, 120);
        const int height = Pick(random, 0, 110);
        const QRgb colour = colours[Pick(random, 0, 3)];
        for (int x = left; x < left + width; ++x)
          if (Pick(random, 0, 15) != 0) runs.push_back({x, top, height, colour});
      }
      if (Pick(random, 0, 2) == 0)
        early.push_back({runs.size(), QRect(Pick(random, -10, 150), Pick(random, -10, 120),
                                            Pick(random, 1, 30), Pick(random, 1, 30))});
    }
    std::shuffle(runs.begin(), runs.end(), random);
    const QPoint move(Pick(random, -5, 5), Pick(random, -5, 5));
    const QRect clip(Pick(random, 0, 20), Pick(random, 0, 20), 140, 100);
    auto paint = [&](bool held) {
      QImage image(170, 130, QImage::Format_RGB32);
      image.fill(QColor(5, 6, 7));
      QPainter painter(&image);
      painter.translate(move);
      painter.setClipRect(clip);
      const std::optional<gdi::DeviceTarget> target = gdi::DeviceTargetOf(painter);
      EXPECT_TRUE(target);
      gdi::HeldColumns columns;
      size_t next = 0;
      for (size_t i = 0; i <= runs.size(); ++i) {
        for (; next < early.size() && early[next].first == i; ++next) {
          const QRect at = early[next].second.translated(move);
          if (held) columns.SetColumns(at.left(), at.right());
          // What the rectangle's drawing paints over the runs set so far.
          gdi::FillOpaque(*target, early[next].second, qRgb(255, 255, 0));
        }
        if (i == runs.size()) break;
        const Held& r = runs[i];
        if (held)
          columns.Add(*target, r.x, r.top, r.height, r.colour);
        else
          gdi::FillOpaque(*target, QRect(r.x, r.top, 1, r.height), r.colour);
      }
      columns.SetAll();
      EXPECT_TRUE(columns.Empty());
      painter.end();
      return image;
    };
    ASSERT_TRUE(paint(true) == paint(false)) << "round " << round;
  }
}

TEST(DevicePixels, WavyLinesAreTheLinesThePainterDraws) {
  // Wavy lines along both axes, set as pictures of their swings, through random moves and clips
  // (partly outside the picture, where the swings are drawn by the painter): the painter's own
  // lines between the same points, and the context ends at the line's end.
  std::mt19937 random(19);
  auto pick = [&](int low, int high) { return Pick(random, low, high); };
  const QPen pen = MakeGdiPen(win::PS_SOLID, pick(0, 1), RGB(200, 30, 90));
  for (const QImage::Format format : kFormats)
    for (int round = 0; round < 200; ++round) {
      const Placement at = RandomPlacement(random);
      const QPoint from(pick(-60, 90), pick(-60, 80));
      const int length = pick(0, 700);
      const bool across = pick(0, 1) == 0;
      const QPoint to = across ? from + QPoint(length, 0) : from + QPoint(0, length);
      auto paint = [&](bool direct) {
        return PaintedThrough(format, at, [&](QPainter& painter) {
          testsupport::RecordingDC lines;
          DrawWavyLine(lines, from.x(), from.y(), to.x(), to.y());
          if (direct) {
            CDC dc(&painter);
            dc.SelectPen(pen);
            DrawWavyLine(dc, from.x(), from.y(), to.x(), to.y());
            EXPECT_EQ(dc.GetCurrentPosition(), (POINT{to.x(), to.y()}));
          } else {
            painter.setPen(pen);
            for (const testsupport::RecordingDC::Line& l : lines.lines)
              painter.drawLine(QPointF(l.from.x, l.from.y), QPointF(l.to.x, l.to.y));
          }
        });
      };
      EXPECT_TRUE(paint(true) == paint(false)) << "format " << format << " round " << round;
    }
}

TEST(DevicePixels, LinesKeepDrawingWhenTheKeptPicturesAreForgotten) {
  // The kept pictures of short lines are forgotten once there are 1,024 of them. Lines drawn
  // through LinesTo whose picture was looked up before a line among them made the context
  // forget them (a line of no length here) are drawn from a fresh picture: the same pixels as
  // the painter's own lines. Run on a thread of its own, whose kept pictures start empty.
  auto paint = [](bool direct) {
    QImage image(80, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QPen pen = MakeGdiPen(win::PS_SOLID, 0, RGB(200, 30, 90));
    const POINT points[] = {{43, 37}, {43, 37}, {46, 34}, {49, 37}, {49, 37}, {52, 34}};
    if (direct) {
      CDC dc(&painter);
      // 1,023 pictures kept, of lines in another colour.
      dc.SelectPen(MakeGdiPen(win::PS_SOLID, 0, RGB(0, 90, 0)));
      int kept = 0;
      for (int dx = -16; dx <= 16 && kept < 1023; ++dx)
        for (int dy = -16; dy <= 16 && kept < 1023; ++dy) {
          if (dy == 0 || dx == 0) continue;  // set as pixels, not pictures
          dc.MoveTo(40, 40);
          dc.LineTo(40 + dx, 40 + dy);
          ++kept;
        }
      EXPECT_EQ(kept, 1023);
      image.fill(Qt::white);
      dc.SelectPen(pen);
      dc.MoveTo(40, 40);
      dc.LinesTo(points, static_cast<int>(std::size(points)));
    } else {
      painter.setPen(pen);
      QPoint from(40, 40);
      for (const POINT& p : points) {
        painter.drawLine(QPointF(from), QPointF(p.x, p.y));
        from = QPoint(p.x, p.y);
      }
    }
    painter.end();
    return image;
  };
  QImage direct;
  std::thread([&] { direct = paint(true); }).join();
  EXPECT_TRUE(direct == paint(false));
}

TEST(DevicePixels, AContextsTargetFollowsItsClipAndTransform) {
  auto paint = [](bool direct) {
    QImage image(60, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CDC dc(&painter);
    auto line = [&](int y) {
      if (direct) {
        dc.MoveTo(0, y);
        dc.LineTo(60, y);
      } else {
        painter.fillRect(QRect(0, y, 60, 1), Qt::black);
      }
    };
    line(1);
    const int saved = dc.SaveDC();
    if (direct)
      dc.IntersectClipRect(RECT{10, 0, 20, 60});
    else
      painter.setClipRect(QRect(10, 0, 10, 60));
    line(2);
    dc.RestoreDC(saved);
    if (!direct) painter.setClipping(false);
    line(3);
    painter.translate(5, 7);
    line(4);
    painter.setClipRect(QRect(30, 0, 10, 60));
    line(5);
    return image;
  };
  EXPECT_TRUE(paint(true) == paint(false));
}

TEST(DevicePixels, TranslucentPicturesAndOtherPaintersAreLeftToThePainter) {
  std::mt19937 random(9);
  EXPECT_FALSE(gdi::OpaqueStamp::From(RandomPicture(random, 6, true)));
  QImage image(40, 40, QImage::Format_RGB32);
  QImage other(40, 40, QImage::Format_RGB16);
  {
    QPainter painter(&image);
    EXPECT_TRUE(gdi::DeviceTargetOf(painter));
    painter.translate(0.5, 0);
    EXPECT_FALSE(gdi::DeviceTargetOf(painter));  // half pixels
    painter.resetTransform();
    painter.scale(2, 2);
    EXPECT_FALSE(gdi::DeviceTargetOf(painter));
    painter.resetTransform();
    painter.setClipRegion(QRegion(0, 0, 5, 5) + QRegion(10, 10, 5, 5));
    EXPECT_FALSE(gdi::DeviceTargetOf(painter));  // a clip of two rectangles
    painter.setClipping(false);
    painter.setRenderHint(QPainter::Antialiasing);
    EXPECT_FALSE(gdi::DeviceTargetOf(painter));
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setOpacity(0.5);
    EXPECT_FALSE(gdi::DeviceTargetOf(painter));
  }
  QPainter painter(&other);
  EXPECT_FALSE(gdi::DeviceTargetOf(painter));  // not a 32-bit image
}

}  // namespace

TEST(DevicePixels, DashedColumnsSetTogetherAreTheLinesSetOneByOne) {
  // Lines down columns at places of whole and part pixels, both ways, of every length up to
  // beyond the image, in random patterns, through the painter's clips and the window system's:
  // set together row by row they are the lines set one by one. Through a context under a zoom,
  // dotted columns drawn together are the lines DrawDottedLine draws, and leave the context at
  // the last one's end.
  std::mt19937 random(43);
  auto pick = [&](int low, int high) { return Pick(random, low, high); };
  int together = 0;
  for (const QImage::Format format : kFormats)
    for (int round = 0; round < 300; ++round) {
      const bool clipped = pick(0, 2) != 0;
      const bool system = pick(0, 1) == 0;
      const QRect clip(pick(-10, 60), pick(-10, 50), pick(1, 60), pick(1, 50));
      std::vector<gdi::DeviceAxisLine> lines;
      for (int n = pick(1, 30); n > 0; --n)
        lines.push_back({pick(-8, 300) / 4.0, pick(-40, 280) / 4.0, pick(-40, 280) / 4.0});
      std::vector<int> dashes;
      for (int n = 2 * pick(1, 3); n > 0; --n) dashes.push_back(pick(0, 4));
      if (dashes[0] + dashes[1] == 0) dashes[0] = 1;
      const QRgb colour = qRgb(pick(0, 255), 60, pick(0, 255));
      auto paint = [&](bool rows) {
        QImage image(70, 60, format);
        image.fill(Qt::white);
        if (clipped && system) image.paintEngine()->setSystemClip(QRegion(clip));
        QPainter painter(&image);
        if (clipped && !system) painter.setClipRect(clip);
        const std::optional<gdi::DeviceTarget> target = gdi::DeviceTargetOf(painter);
        EXPECT_TRUE(target.has_value());
        if (!target) return image;
        const int count = static_cast<int>(dashes.size());
        if (rows) {
          EXPECT_TRUE(gdi::SetDashedDeviceColumns(*target, lines.data(), lines.size(),
                                                  dashes.data(), count, colour));
        } else {
          for (const gdi::DeviceAxisLine& line : lines)
            EXPECT_TRUE(gdi::SetDashedDeviceLine(*target, true, line.across, line.a, line.b,
                                                 dashes.data(), count, colour));
        }
        painter.end();
        return image;
      };
      EXPECT_TRUE(paint(true) == paint(false)) << "format " << format << " round " << round;
      // Dotted grid lines through a context under a zoom.
      const Placement at = RandomPlacement(random);
      const double zoom = pick(1, 250) / 100.0;
      std::vector<RECT> columns;
      for (int n = pick(1, 20); n > 0; --n) {
        const int x = static_cast<int>(pick(-10, 80) / zoom);
        const int top = static_cast<int>(pick(-20, 70) / zoom);
        const int bottom = top + static_cast<int>(pick(-60, 80) / zoom);
        columns.push_back(RECT{x, top, x, bottom == top ? top + 1 : bottom});
      }
      POINT end{-1, -1};
      auto draw = [&](bool dotted) {
        return PaintedThrough(format, at, [&](QPainter& painter) {
          painter.scale(zoom, zoom);
          CDC dc(&painter);
          if (dotted && DrawDottedColumns(dc, RGB(30, 90, 200), columns.data(), columns.size())) {
            ++together;
            end = dc.GetCurrentPosition();
            return;
          }
          for (const RECT& c : columns)
            DrawDottedLine(dc, RGB(30, 90, 200), c.left, c.top, c.right, c.bottom);
          if (!dotted) {
            EXPECT_EQ(end, dc.GetCurrentPosition()) << "round " << round;
          }
          end = dc.GetCurrentPosition();
        });
      };
      const QImage drawn = draw(true);
      EXPECT_TRUE(drawn == draw(false)) << "format " << format << " round " << round;
    }
  // Most zooms set the columns together (no zoom is left to DrawDottedLine).
  EXPECT_GT(together, 400);
  // A pattern with a gap of negative length is refused, with nothing set.
  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  const QImage white = image;
  QPainter painter(&image);
  const std::optional<gdi::DeviceTarget> target = gdi::DeviceTargetOf(painter);
  ASSERT_TRUE(target.has_value());
  const int dashes[] = {12, -6};
  const gdi::DeviceAxisLine line{5, 0, 19};
  EXPECT_FALSE(gdi::SetDashedDeviceColumns(*target, &line, 1, dashes, 2, qRgb(0, 0, 0)));
  painter.end();
  EXPECT_TRUE(image == white);
}

TEST(DevicePixels, VerticalDashesAreTheDashesLineToDraws) {
  // Dashed lines down a column through random zooms (down to the overview's hundredths), moves
  // and clips, in pens the context sets as device pixels and in others, held as vertical lines
  // or not: VerticalDashes paints what its dashes drawn one by one through MoveTo and LineTo
  // paint, and leaves the context at the last dash's end. Without a painter every dash goes
  // through LineTo.
  std::mt19937 random(23);
  auto pick = [&](int low, int high) { return Pick(random, low, high); };
  const QPen pens[] = {MakeGdiPen(win::PS_SOLID, 0, RGB(200, 30, 90)),
                       MakeGdiPen(win::PS_SOLID, 1, RGB(20, 130, 90)),
                       MakeGdiPen(win::PS_SOLID, 3, RGB(20, 30, 190)),
                       MakeGdiPen(win::PS_DOT, 0, RGB(120, 30, 10))};
  const double zooms[] = {0.01, 0.013, 0.1, 0.37, 1, 2.5};
  for (const QImage::Format format : kFormats)
    for (int round = 0; round < 300; ++round) {
      const Placement at = RandomPlacement(random);
      const double zoomX = zooms[pick(0, 5)];
      const double zoomY = zooms[pick(0, 5)];
      const QPen& pen = pens[pick(0, 3)];
      const bool holding = pick(0, 1) == 0;
      const int x = static_cast<int>(pick(-10, 80) / zoomX);
      const std::int64_t first = static_cast<std::int64_t>(pick(-20, 70) / zoomY);
      const std::int64_t last = first + static_cast<std::int64_t>(pick(-2, 80) / zoomY);
      const int length = pick(0, 3);
      const int period = pick(1, 8);
      POINT end{-1, -1};
      auto paint = [&](bool dashes) {
        return PaintedThrough(format, at, [&](QPainter& painter) {
          painter.scale(zoomX, zoomY);
          CDC dc(&painter);
          dc.SelectPen(pen);
          dc.MoveTo(-1, -1);
          const auto draw = [&] {
            if (dashes) {
              dc.VerticalDashes(x, first, last, length, period);
              return;
            }
            for (std::int64_t t = first; t <= last; t += period) {
              dc.MoveTo(x, static_cast<int>(t));
              dc.LineTo(x, static_cast<int>(t + length));
            }
          };
          if (holding)
            dc.HoldingVerticalLines(draw);
          else
            draw();
          if (dashes)
            end = dc.GetCurrentPosition();
          else
            EXPECT_EQ(end, dc.GetCurrentPosition()) << "round " << round;
        });
      };
      const QImage dashed = paint(true);
      EXPECT_TRUE(dashed == paint(false))
          << "format " << format << " round " << round << " zoom " << zoomX << "," << zoomY;
    }
  testsupport::RecordingDC recorded;
  recorded.VerticalDashes(5, 10, 40, 2, 6);
  ASSERT_EQ(recorded.lines.size(), 6u);
  for (size_t k = 0; k < recorded.lines.size(); ++k) {
    const int top = 10 + 6 * static_cast<int>(k);
    EXPECT_EQ(recorded.lines[k].from, (POINT{5, top}));
    EXPECT_EQ(recorded.lines[k].to, (POINT{5, top + 2}));
  }
  EXPECT_EQ(recorded.GetCurrentPosition(), (POINT{5, 40 + 2}));
}
