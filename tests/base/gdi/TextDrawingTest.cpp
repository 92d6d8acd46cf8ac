// Texts drawn from their kept layouts: every text, flag set, rectangle and font of a table, drawn
// by gdi::DrawTextInRect (laid out, then again from what was kept, then set straight into the
// image's pixels, each at another place, over stripes of many colours), paints the very pixels
// QPainter::drawText paints; so do texts under transforms that scale or turn, drawn from layouts
// kept whole.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QString>
#include <QTextLayout>
#include <cmath>
#include <thread>
#include <vector>

#include "base/gdi/TextDrawing.h"
#include "base/gdi/TextMeasurer.h"

namespace {

QFont Font(const char* family, int pixels, bool bold = false) {
  QFont font(QString::fromUtf8(family));
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

// One picture of the text in the rectangle, drawn by `draw` under the transform in the pen's
// colour, over a dark blue ground crossed by stripes of other colours.
template <class Draw>
QImage Paint(const QFont& font, const QTransform& transform, const Draw& draw,
             QColor pen = QColor(255, 255, 0), QImage::Format format = QImage::Format_RGB32) {
  QImage image(260, 140, format);
  image.fill(QColor(0, 0, 64));
  QPainter painter(&image);
  for (int x = 0; x < image.width(); x += 9)
    painter.fillRect(x, 0, 1 + x % 4, image.height(), QColor::fromHsv((x * 7) % 360, 200, 230));
  painter.fillRect(0, 60, image.width(), 5, QColor(250, 250, 250));
  painter.setTransform(transform);
  painter.setFont(font);
  painter.setPen(pen);
  draw(painter);
  return image;
}

// The text drawn by DrawTextInRect in the rectangle paints what drawText paints there and
// answers the box QFontMetricsF answers.
void ExpectDrawnAsDrawText(const QFont& font, const QString& text, int flags, const QRectF& area) {
  SCOPED_TRACE(testing::Message() << text.toStdString() << " " << flags << " " << area.x());
  const QImage device(10, 10, QImage::Format_RGB32);
  QRectF box;
  const QImage expected =
      Paint(font, QTransform(), [&](QPainter& p) { p.drawText(area, flags, text); });
  const QImage actual = Paint(font, QTransform(), [&](QPainter& p) {
    box = gdi::DrawTextInRect(p, font, QColor(255, 255, 0), area, flags, text, nullptr);
  });
  EXPECT_TRUE(actual == expected);
  EXPECT_EQ(box, QFontMetricsF(font, &device).boundingRect(area, flags, text));
}

struct Case {
  const char* text;
  int flags;
};

// Texts and flags the drawings below are made of.
constexpr int kLine = Qt::TextSingleLine;
constexpr int kWrap = Qt::TextWordWrap;
const Case kCases[] = {
    {"工作 A12", Qt::AlignLeft | Qt::AlignTop | kLine},
    {"要求：2026-03-02", Qt::AlignHCenter | Qt::AlignVCenter | kLine | Qt::TextShowMnemonic},
    {"超期            天", Qt::AlignHCenter | Qt::AlignVCenter | kLine},
    {"1.88", Qt::AlignHCenter | Qt::AlignTop | kLine | Qt::TextDontClip},
    {"Korvane·Lumeth网络计划制作", Qt::AlignHCenter | Qt::AlignVCenter | kLine},
    {"a long name that wraps over lines", Qt::AlignLeft | Qt::AlignTop | kWrap},
    {"临时便道", Qt::AlignHCenter | Qt::AlignTop | kWrap | Qt::TextExpandTabs},
    {"wrapped and centred words", Qt::AlignHCenter | Qt::AlignTop | kWrap | Qt::TextDontClip},
    {"two\nlines\r here", Qt::AlignLeft | Qt::AlignTop},
    {"one\nline", Qt::AlignRight | Qt::AlignBottom | kLine},
    {"  spaces  around  ", Qt::AlignRight | Qt::AlignTop | kLine},
    {"trailing ", Qt::AlignHCenter | Qt::AlignTop | kWrap},
    {"tab\tstop\tagain", Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs},
    {"tab\tright", Qt::AlignRight | Qt::AlignTop | Qt::TextExpandTabs},
    {"A&B mnemonic", Qt::AlignLeft | Qt::AlignTop | kLine | Qt::TextShowMnemonic},
    {"A&B as is", Qt::AlignLeft | Qt::AlignTop | kLine},
    {"anywhere-breaking-word", Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere},
    {"עברית mixed", Qt::AlignLeft | Qt::AlignTop | kLine},
};

TEST(TextDrawing, PaintsWhatDrawTextPaints) {
  const std::vector<QFont> fonts = {Font("DejaVu Sans", 13), Font("Noto Serif CJK SC", 12),
                                    Font("Noto Sans Mono CJK SC", 14, true),
                                    Font("DejaVu Serif", 40)};
  const std::vector<QTransform> moves = {QTransform(), QTransform::fromTranslate(-7, 3),
                                         QTransform::fromTranslate(0.5, -0.25)};
  QRandomGenerator random(18);
  int drawn = 0;
  const long long setBefore = gdi::TextsSetIntoPixels();
  for (const Case& c : kCases) {
    const QString text = QString::fromUtf8(c.text);
    for (const QFont& font : fonts)
      for (int size = 0; size < 4; ++size) {
        // Rectangles from too small for the text to roomy, at whole and odd positions.
        const qreal width = std::vector<qreal>{9, 37, 121, 230}[static_cast<size_t>(size)];
        const qreal height = std::vector<qreal>{11, 19, 45, 120}[static_cast<size_t>(size)];
        const QTransform& move = moves[random.bounded(static_cast<int>(moves.size()))];
        const QPointF first(random.bounded(-20, 20), random.bounded(0, 15));
        const QPointF second = first + QPointF(random.bounded(0, 17) / 8.0, 3);
        const QPointF third = second + QPointF(random.bounded(-9, 9), random.bounded(-4, 9));
        SCOPED_TRACE(testing::Message() << c.text << " in " << font.family().toStdString() << " "
                                        << width << "x" << height);
        // Laid out, drawn from the kept runs, then set into the pixels (the third, at a whole-pixel
        // move of the second, whatever lies beneath).
        for (const QPointF& at : {first, second, third}) {
          const QRectF area(at, QSizeF(width, height));
          const QImage expected =
              Paint(font, move, [&](QPainter& p) { p.drawText(area, c.flags, text); });
          const QImage actual =
              Paint(font, move, [&](QPainter& p) { gdi::DrawTextInRect(p, area, c.flags, text); });
          EXPECT_TRUE(actual == expected) << "at " << at.x() << "," << at.y();
          ++drawn;
        }
      }
  }
  EXPECT_EQ(drawn, 18 * 4 * 4 * 3);
  // Most third drawings (those at whole-pixel moves, without marks or right-to-left text) were
  // set into the pixels.
  EXPECT_GT(gdi::TextsSetIntoPixels() - setBefore, 18 * 4 * 4 / 3);
}

// Texts set into pixels in other pens, through a clip of the painter's, and into an image with
// translucent pixels beneath (left to the painter) paint what drawText paints.
TEST(TextDrawing, SetTextsPaintWhatDrawTextPaintsInEveryPenAndClip) {
  const QFont font = Font("Noto Serif CJK SC", 12);
  const QString text = QString::fromUtf8("工作 Km 4.25");
  const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
  struct Setting {
    QColor pen;
    QRect clip;
    QImage::Format format;
    bool translucent;
  };
  const Setting settings[] = {
      {QColor(255, 255, 0), QRect(), QImage::Format_RGB32, false},
      {QColor(20, 120, 200), QRect(), QImage::Format_RGB32, false},
      {QColor(0, 0, 0), QRect(30, 8, 37, 9), QImage::Format_RGB32, false},
      {QColor(255, 255, 255), QRect(), QImage::Format_ARGB32_Premultiplied, false},
      {QColor(90, 10, 10), QRect(), QImage::Format_ARGB32_Premultiplied, true},
  };
  for (const Setting& s : settings) {
    const long long setBefore = gdi::TextsSetIntoPixels();
    for (int round = 0; round < 4; ++round) {
      SCOPED_TRACE(testing::Message() << s.pen.name().toStdString() << " round " << round);
      const QRectF area(10 + round * 3, 5 + round, 70, 40);
      auto draw = [&](bool kept) {
        return Paint(
            font, QTransform(),
            [&](QPainter& p) {
              if (s.translucent) {
                p.setCompositionMode(QPainter::CompositionMode_Source);
                p.fillRect(area, QColor(0, 200, 0, 100));
                p.setCompositionMode(QPainter::CompositionMode_SourceOver);
              }
              if (!s.clip.isNull()) p.setClipRect(s.clip);
              if (kept)
                gdi::DrawTextInRect(p, area, flags, text);
              else
                p.drawText(area, flags, text);
            },
            s.pen, s.format);
      };
      EXPECT_TRUE(draw(true) == draw(false));
    }
    // Over opaque pixels every drawing after the text's first was set into them.
    const long long set = gdi::TextsSetIntoPixels() - setBefore;
    if (s.translucent)
      EXPECT_EQ(set, 0);
    else
      EXPECT_GE(set, 3);
  }
}

// A text set again and again into one image, each time at a place it was not set at before (as a
// window walks across a plan), then again at those places over what was set since, and in a pen
// of another colour: every set paints what drawText paints over the pixels as they are then,
// the image's stripes and the texts set before crossing it differently at every place.
TEST(TextDrawing, TextsSetAtNewPlacesAndAgainPaintWhatDrawTextPaints) {
  const QFont font = Font("DejaVu Sans", 13);
  const QString text = QStringLiteral("12d Kw");
  const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine;
  QImage image = Paint(font, QTransform(), [](QPainter&) {});
  std::vector<QPointF> places;
  for (int i = 0; i < 30; ++i) places.emplace_back(3 + (i * 37) % 190, 4 + (i * 11) % 100);
  struct Round {
    size_t from;
    size_t to;
    QColor pen;
  };
  const Round rounds[] = {{0, 30, QColor(255, 255, 0)},
                          {0, 30, QColor(255, 255, 0)},
                          {5, 20, QColor(255, 255, 0)},
                          {0, 30, QColor(10, 20, 30)},
                          {0, 12, QColor(255, 255, 0)}};
  const long long setBefore = gdi::TextsSetIntoPixels();
  int sets = 0;
  for (const Round& round : rounds)
    for (size_t i = round.from; i < round.to; ++i) {
      SCOPED_TRACE(testing::Message() << "set " << sets << " at " << i);
      const QRectF area(places[i], QSizeF(60, 18));
      QImage expected = image.copy();
      {
        QPainter painter(&expected);
        painter.setFont(font);
        painter.setPen(round.pen);
        painter.drawText(area, flags, text);
      }
      {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(round.pen);
        gdi::DrawTextInRect(painter, area, flags, text);
      }
      ASSERT_TRUE(image == expected);
      ++sets;
    }
  // All but the text's first sets were set straight into the pixels.
  EXPECT_GE(gdi::TextsSetIntoPixels() - setBefore, sets - 2);
}

// Under transforms that scale (the zooms of a diagram) or turn, every text of the table drawn
// twice at each (the second time from the layout kept the first time, at another place) paints
// what drawText paints.
TEST(TextDrawing, ScaledPaintersDrawAsDrawTextDoes) {
  const QFont fonts[] = {Font("DejaVu Sans", 13), Font("Noto Serif CJK SC", 12)};
  const QTransform transforms[] = {
      QTransform::fromScale(0.5, 0.5),   QTransform::fromScale(0.85, 0.85),
      QTransform::fromScale(1.01, 1.01), QTransform(0.99, 0, 0, 0.99, -13.4, 7),
      QTransform::fromScale(1.25, 1.25), QTransform(1.37, 0, 0, 0.73, 20, -5),
      QTransform::fromScale(3.0, 3.0),   QTransform().rotate(17).scale(0.9, 0.9)};
  for (const Case& c : kCases) {
    const QString text = QString::fromUtf8(c.text);
    for (const QFont& font : fonts)
      for (const QSizeF size : {QSizeF(37, 19), QSizeF(121, 45)})
        for (const QTransform& zoom : transforms)
          for (const QPointF at : {QPointF(3, 4), QPointF(20.2, 13.3)}) {
            const QRectF area(at, size);
            EXPECT_TRUE(Paint(font, zoom,
                              [&](QPainter& p) { gdi::DrawTextInRect(p, area, c.flags, text); }) ==
                        Paint(font, zoom, [&](QPainter& p) { p.drawText(area, c.flags, text); }))
                << c.text << " in " << font.family().toStdString() << " " << size.width() << " at "
                << zoom.m11() << "," << zoom.m22();
          }
  }
}

// A painter that alone writes a part of its image (a band) draws a text it clips under a zoom
// unclipped, and puts back the pixels set outside the clip: the pixels are drawText's all the
// same, at zooms that put the clip's edges on half pixels, under a clip of the painter's own, and
// where the text's ink reaches beyond the part (then clipped by the painter).
TEST(TextDrawing, ScaledTextsOfAPainterThatOwnsItsPixelsDrawAsDrawTextDoes) {
  const QFont fonts[] = {Font("DejaVu Sans", 13), Font("Noto Serif CJK SC", 12)};
  const QTransform transforms[] = {
      QTransform::fromScale(0.7, 0.7),        QTransform::fromScale(0.85, 0.85),
      QTransform::fromScale(1.9, 1.9),        QTransform(2.3, 0, 0, 2.3, -37, 0),
      QTransform(0.99, 0, 0, 0.99, -13.4, 7), QTransform(1.37, 0, 0, 0.73, 20, -5)};
  const QRect owned[] = {QRect(0, 0, 260, 140), QRect(0, 22, 260, 41)};
  for (const Case& c : kCases) {
    const QString text = QString::fromUtf8(c.text);
    for (const QFont& font : fonts)
      for (const QRectF area :
           {QRectF(10, 20, 37, 19), QRectF(20.2, 13.3, 121, 11), QRectF(55, 30, 40, 15)})
        for (const QTransform& zoom : transforms)
          for (const QRect& rows : owned) {
            const auto draw = [&](QPainter& p, bool own) {
              p.save();
              p.resetTransform();
              p.setClipRect(QRect(0, 6, 250, 120));
              p.setTransform(zoom);
              if (own) {
                const gdi::OwnedPixels pixels(p, rows);
                gdi::DrawTextInRect(p, area, c.flags, text);
              } else {
                p.drawText(area, c.flags, text);
              }
              p.restore();
            };
            EXPECT_TRUE(Paint(font, QTransform(), [&](QPainter& p) { draw(p, true); }) ==
                        Paint(font, QTransform(), [&](QPainter& p) { draw(p, false); }))
                << c.text << " in " << font.family().toStdString() << " at " << area.x() << ","
                << area.y() << " zoom " << zoom.m11() << "," << zoom.m22() << " rows "
                << rows.top();
          }
  }
}

// A text the painter draws from its glyphs' outlines (at a zoom that makes its glyphs larger than
// those the painter keeps as pixels) paints the same whatever glyphs of its face were rasterised
// before it, wherever within a pixel they stood: each band of a paint, and each paint, draws it
// after other texts.
TEST(TextDrawing, TextsDrawnFromOutlinesPaintTheSameAfterAnyOtherGlyphs) {
  const QString text = QStringLiteral("Bridge 7");
  for (const QFont& font : {Font("DejaVu Sans", 48), Font("Noto Serif CJK SC", 56)}) {
    std::vector<QImage> pictures;
    for (const qreal before : {0.0, 0.25, 0.5, 0.75, 0.125}) {
      // The text's glyphs rasterised first at that place within a pixel.
      QImage scratch(400, 100, QImage::Format_RGB32);
      QPainter other(&scratch);
      other.setFont(font);
      other.drawText(QPointF(5 + before, 70), text);
      other.end();
      pictures.push_back(Paint(font, QTransform::fromScale(1.5, 1.5), [&](QPainter& p) {
        gdi::DrawTextInRect(p, QRectF(2, 3, 160, 80), Qt::AlignLeft | Qt::AlignTop, text);
      }));
    }
    for (size_t i = 1; i < pictures.size(); ++i)
      EXPECT_TRUE(pictures[i] == pictures.front()) << font.family().toStdString() << " " << i;
  }
}

// What a scaled painter's text kept of its layout holds only for its font and resolution: the
// same text in the same rectangle drawn at a zoom in a font of another size, in another family,
// after the measurer's sizes were dropped, and on an image of another resolution, paints what
// drawText paints each time.
TEST(TextDrawing, ScaledTextsAreLaidOutAgainForAnotherFontOrResolution) {
  const QString text = QStringLiteral("工作 A12 临时便道");
  const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
  const QRectF area(5, 6, 70, 60);
  const QTransform zoom = QTransform::fromScale(1.5, 1.5);
  const QFont fonts[] = {Font("DejaVu Sans", 11), Font("DejaVu Sans", 15),
                         Font("Noto Serif CJK SC", 15), Font("DejaVu Sans", 11)};
  for (const QFont& font : fonts) {
    for (int round = 0; round < 2; ++round) {
      EXPECT_TRUE(
          Paint(font, zoom, [&](QPainter& p) { gdi::DrawTextInRect(p, area, flags, text); }) ==
          Paint(font, zoom, [&](QPainter& p) { p.drawText(area, flags, text); }))
          << font.pixelSize() << " " << font.family().toStdString() << " round " << round;
      if (round == 0) TextMeasure::Forget();
    }
  }
  // A font given in points is as large as the device's resolution makes it.
  QFont points(QStringLiteral("DejaVu Sans"));
  points.setPointSize(9);
  for (const int dotsPerMeter : {3780, 7559, 3780}) {
    auto paint = [&](bool kept) {
      QImage image(260, 140, QImage::Format_RGB32);
      image.setDotsPerMeterX(dotsPerMeter);
      image.setDotsPerMeterY(dotsPerMeter);
      image.fill(Qt::white);
      QPainter p(&image);
      p.setTransform(zoom);
      p.setFont(points);
      p.setPen(Qt::black);
      // The font as the caller has it, not as the painter made it for its device.
      if (kept)
        gdi::DrawTextInRect(p, points, Qt::black, area, flags, text, nullptr);
      else
        p.drawText(area, flags, text);
      return image;
    };
    EXPECT_TRUE(paint(true) == paint(false)) << dotsPerMeter;
  }
}

TEST(TextDrawing, KeptBoxesFollowTheRectangleAndTheFont) {
  const QFont small = Font("DejaVu Sans", 10);
  const QFont large = Font("DejaVu Sans", 20);
  const QImage device(10, 10, QImage::Format_RGB32);
  const int flags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine;
  const QString text = QStringLiteral("box");
  const QRectF here(0, 0, 100, 40);
  const QRectF there(30.5, 7, 100, 40);
  const QRectF box = gdi::TextBox(small, &device, here, flags, text);
  EXPECT_EQ(box, QFontMetricsF(small, &device).boundingRect(here, flags, text));
  EXPECT_EQ(gdi::TextBox(small, &device, there, flags, text), box.translated(30.5, 7));
  EXPECT_EQ(gdi::TextBox(large, &device, here, flags, text),
            QFontMetricsF(large, &device).boundingRect(here, flags, text));
  EXPECT_GT(gdi::TextBox(large, &device, here, flags, text).width(), box.width() + 5);
  TextMeasure::Forget();
  EXPECT_EQ(gdi::TextBox(small, &device, there, flags, text), box.translated(30.5, 7));
}

// A text that stands on one line in any rectangle is shaped once for rectangles of every size and
// alignment, and paints there what drawText paints; a text that wraps or breaks its lines is laid
// out for each size; what is kept goes with the measurer's sizes, and with the font.
TEST(TextDrawing, OneLineTextsAreShapedOnceForEverySize) {
  struct Shaped {
    const char* text;
    int flags;
    bool once;
  };
  const Shaped shaped[] = {
      {"4.92 天", Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, true},
      {"工作 FRYE", Qt::AlignLeft | Qt::AlignTop, true},
      {"one\nline", Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine, true},
      {"two\nlines", Qt::AlignRight | Qt::AlignBottom, false},
      {"a few wrapped words", Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, false},
  };
  const QFont font = Font("Noto Serif CJK SC", 13);
  const QFont other = Font("Noto Serif CJK SC", 15);
  const int aligns[] = {0, Qt::AlignRight, Qt::AlignHCenter | Qt::AlignVCenter, Qt::AlignBottom};
  for (const Shaped& s : shaped) {
    SCOPED_TRACE(s.text);
    const QString text = QString::fromUtf8(s.text);
    const long long before = gdi::TextsLaidOut();
    int drawn = 0;
    for (const qreal width : {31.0, 64.5, 120.0})
      for (const int align : aligns) {
        // (Qt::AlignBaseline is Qt::TextSingleLine's bit.)
        constexpr int kAligns =
            Qt::AlignHorizontal_Mask | Qt::AlignTop | Qt::AlignBottom | Qt::AlignVCenter;
        const int flags = (s.flags & ~kAligns) | (align ? align : (s.flags & kAligns));
        const QRectF area(3.25, 5, width, 17 + width / 4);
        const QImage expected =
            Paint(font, QTransform(), [&](QPainter& p) { p.drawText(area, flags, text); });
        const QImage actual = Paint(font, QTransform(), [&](QPainter& p) {
          gdi::DrawTextInRect(p, font, QColor(255, 255, 0), area, flags, text, nullptr);
        });
        EXPECT_TRUE(actual == expected) << width << " " << flags;
        ++drawn;
      }
    const long long laid = gdi::TextsLaidOut() - before;
    if (s.once)
      EXPECT_EQ(laid, 1);
    else
      EXPECT_GE(laid, drawn);
    const auto draw = [&](const QFont& f) {
      Paint(f, QTransform(), [&](QPainter& p) {
        gdi::DrawTextInRect(p, f, QColor(255, 255, 0), QRectF(0, 0, 77, 40), s.flags, text,
                            nullptr);
      });
    };
    const long long again = gdi::TextsLaidOut();
    draw(other);
    EXPECT_GE(gdi::TextsLaidOut() - again, 1);
    TextMeasure::Forget();
    const long long forgotten = gdi::TextsLaidOut();
    draw(font);
    EXPECT_GE(gdi::TextsLaidOut() - forgotten, 1);
  }
}

}  // namespace

namespace {

// `text` wrapped into a rectangle of `width` × `height` with `align` paints what drawText paints
// and answers the box QFontMetricsF answers.
void ExpectWrappedAsDrawText(const QFont& font, const QFontMetricsF& metrics, const QString& text,
                             qreal width, qreal height, int align) {
  const int flags = align | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs;
  const QRectF area(4.5, 9, width, height);
  QRectF box;
  const QImage expected =
      Paint(font, QTransform(), [&](QPainter& p) { p.drawText(area, flags, text); });
  const QImage actual = Paint(font, QTransform(), [&](QPainter& p) {
    box = gdi::DrawTextInRect(p, font, QColor(255, 255, 0), area, flags, text, nullptr);
  });
  EXPECT_TRUE(actual == expected) << width << "x" << height << " " << align;
  EXPECT_EQ(box, metrics.boundingRect(area, flags, text)) << width << "x" << height;
}

// A work's name in a wrapping rectangle as wide as the name or a little wider or narrower, one
// line high (its lower lines cut off) or higher: drawn from the shape kept for its one line where
// the rectangle leaves room for the line, it paints what drawText paints and answers the box
// QFontMetricsF answers; its advance from the kept shape is QFontMetricsF's, to the last bit.
TEST(TextDrawing, WrappedNamesThatFitAreDrawnAndMeasuredFromTheirOneShape) {
  const std::vector<QFont> fonts = {Font("DejaVu Sans", 13), Font("Noto Serif CJK SC", 12),
                                    Font("DejaVu Serif", 15, true)};
  const char* names[] = {"工作OAB", "Korvane TYF", "W", "fT7/", "工作 A12", "Lumeth·网络"};
  const int aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
  const QImage device(10, 10, QImage::Format_RGB32);
  for (const QFont& font : fonts)
    for (const char* name : names) {
      const QString text = QString::fromUtf8(name);
      SCOPED_TRACE(testing::Message() << name << " in " << font.family().toStdString());
      const QFontMetricsF metrics(font, &device);
      const qreal advance = QFontMetricsF(font).horizontalAdvance(text);
      gdi::ShapeForDrawing(font, text);
      qreal kept = -1;
      ASSERT_TRUE(gdi::KeptOneLineAdvance(font, text, kept));
      EXPECT_EQ(kept, advance);
      const long long laidBefore = gdi::TextsLaidOut();
      int fitting = 0;
      for (const qreal width : {std::ceil(advance) + 30, std::ceil(advance) + 2, std::ceil(advance),
                                advance + 0.02, std::floor(advance), advance - 4})
        for (const qreal height : {std::ceil(metrics.height()), qreal{60}})
          for (const int align : aligns) {
            ExpectWrappedAsDrawText(font, metrics, text, width, height, align);
            if (width >= std::ceil(advance) + 30) ++fitting;
          }
      // The roomy rectangles (every alignment and height) take the shape kept: the name is laid
      // out again for the tighter ones only.
      EXPECT_LE(gdi::TextsLaidOut() - laidBefore, 6 * 2 * 3 - fitting);
    }
  // A text with a line break, or white space at its end, is not kept so.
  const QFont font = fonts.front();
  qreal advance = 0;
  gdi::ShapeForDrawing(font, QStringLiteral("two\nlines"));
  EXPECT_FALSE(gdi::KeptOneLineAdvance(font, QStringLiteral("two\nlines"), advance));
  gdi::ShapeForDrawing(font, QStringLiteral("end "));
  EXPECT_FALSE(gdi::KeptOneLineAdvance(font, QStringLiteral("end "), advance));
}

// A name drawn by two threads, as two bands draw a name that reaches into both: the first shapes
// it for its measure and places it from that shape, the second lays it out for itself; both
// paint what drawText paints, in a rectangle the name fits and in one it wraps in.
TEST(TextDrawing, NamesDrawnOnTwoThreadsPaintWhatDrawTextPaints) {
  const QFont font = Font("Noto Serif CJK SC", 12);
  const char* names[] = {"工作BRVM", "Korvane TYF", "工作 A12"};
  const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs;
  for (const char* name : names) {
    const QString text = QString::fromUtf8(name);
    const qreal advance = QFontMetricsF(font).horizontalAdvance(text);
    for (const qreal width : {std::ceil(advance) + 10, std::floor(advance) - 3}) {
      const QRectF area(4.5, 9, width, 60);
      const QImage expected =
          Paint(font, QTransform(), [&](QPainter& p) { p.drawText(area, flags, text); });
      const auto draw = [&](bool shaped) {
        if (shaped) gdi::ShapeForDrawing(font, text);
        return Paint(font, QTransform(), [&](QPainter& p) {
          gdi::DrawTextInRect(p, font, QColor(255, 255, 0), area, flags, text, nullptr);
        });
      };
      QImage first;
      QImage second;
      std::thread([&] { first = draw(true); }).join();
      std::thread([&] { second = draw(false); }).join();
      EXPECT_TRUE(first == expected) << name << " in " << width;
      EXPECT_TRUE(second == expected) << name << " in " << width;
    }
  }
}

}  // namespace

namespace {

// A code of letters and digits (a work's code, a node's number) has no place where the line
// breaker may break it: in a wrapping rectangle of any width, down to none, it is drawn from the
// shape kept for its one line without being laid out again, and paints what drawText paints and
// answers the box QFontMetricsF answers. Breaking anywhere is left to its own layout.
TEST(TextDrawing, WrappedCodesAreDrawnFromTheirOneShapeInEveryWidth) {
  const std::vector<QFont> fonts = {Font("DejaVu Sans", 13), Font("Noto Serif CJK SC", 12),
                                    Font("DejaVu Serif", 15, true)};
  const char* codes[] = {"OAB", "AVAWAY", "W", "fj7", "Tyf", "A12", "0123456789", "Lumeth"};
  const int aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
  const QImage device(10, 10, QImage::Format_RGB32);
  for (const QFont& font : fonts)
    for (const char* code : codes) {
      const QString text = QString::fromUtf8(code);
      SCOPED_TRACE(testing::Message() << code << " in " << font.family().toStdString());
      const QFontMetricsF metrics(font, &device);
      const qreal advance = QFontMetricsF(font).horizontalAdvance(text);
      gdi::ShapeForDrawing(font, text);
      const long long laidBefore = gdi::TextsLaidOut();
      for (const qreal width : {std::ceil(advance) + 30, std::ceil(advance), advance - 0.5,
                                std::floor(advance), advance - 4, qreal{3}, qreal{0}})
        for (const qreal height : {std::ceil(metrics.height()), qreal{60}})
          for (const int align : aligns) {
            ExpectWrappedAsDrawText(font, metrics, text, width, height, align);
          }
      EXPECT_EQ(gdi::TextsLaidOut() - laidBefore, 0);
      // Broken anywhere, a narrow rectangle takes a layout of its own.
      const int anywhere = Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere;
      const QRectF narrow(4.5, 9, std::floor(advance / 2), 60);
      if (text.size() > 1) {
        const QImage expected =
            Paint(font, QTransform(), [&](QPainter& p) { p.drawText(narrow, anywhere, text); });
        const QImage actual = Paint(font, QTransform(), [&](QPainter& p) {
          gdi::DrawTextInRect(p, font, QColor(255, 255, 0), narrow, anywhere, text, nullptr);
        });
        EXPECT_TRUE(actual == expected);
      }
    }
}

}  // namespace

namespace {

// The fonts codes are drawn in below, and whether a font's codes are placed from its glyphs.
struct CodeFace {
  QFont font;
  bool placed;
};
std::vector<CodeFace> CodeFaces() {
  return {{Font("DejaVu Sans", 13), true},
          {Font("DejaVu Serif", 15, true), true},
          {Font("Noto Serif CJK SC", 12), false},
          {Font("Noto Sans Mono CJK SC", 9), false}};
}

// The natural width of the text laid out on one line in the font.
qreal NaturalWidth(const QFont& font, const QString& text) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(1e6);
  layout.endLayout();
  return line.naturalTextWidth();
}

// A work's name, a code after a word of Han characters, in a wrapping rectangle one line high
// (its lower lines cut off): as wide as the line's natural width or wider, the line stays whole;
// a 64th narrower, the code goes to the line below. In a font whose codes are placed from its
// glyphs, once the first code after the word was checked, no code that stays is laid out again,
// and a code that goes below only where the word was not yet checked with the code's second
// character. Each paints what drawText paints and answers the box QFontMetricsF answers, in
// every alignment.
TEST(TextDrawing, CodesAfterAHanNameStayOnALineAsWideAsTheirNaturalWidth) {
  const char* codes[] = {"GYF", "LCW", "OTY", "KA", "TK", "VFY", "BYXU", "JNK", "L", "Q7"};
  const int aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
  const QImage device(10, 10, QImage::Format_RGB32);
  for (const CodeFace& face : CodeFaces()) {
    const QFont& font = face.font;
    SCOPED_TRACE(font.family().toStdString());
    const QFontMetricsF metrics(font, &device);
    const qreal height = std::ceil(metrics.height());
    const QString first = QStringLiteral("工作AB");
    gdi::ShapeForDrawing(font, first);
    ExpectWrappedAsDrawText(font, metrics, first, NaturalWidth(font, first), height, Qt::AlignLeft);
    for (const char* code : codes) {
      const QString text = QStringLiteral("工作") + QString::fromUtf8(code);
      SCOPED_TRACE(text.toStdString());
      const qreal natural = NaturalWidth(font, text);
      gdi::ShapeForDrawing(font, text);
      const long long laidBefore = gdi::TextsLaidOut();
      for (const qreal width : {natural, std::ceil(natural), natural + 3})
        for (const int align : aligns)
          ExpectWrappedAsDrawText(font, metrics, text, width, height, align);
      if (face.placed) {
        EXPECT_EQ(gdi::TextsLaidOut() - laidBefore, 0);
      }
      const long long wrappedBefore = gdi::TextsLaidOut();
      for (const qreal width : {natural - qreal{1} / 64, std::floor(natural) - 1})
        for (const int align : aligns)
          ExpectWrappedAsDrawText(font, metrics, text, width, height, align);
      // Broken before the code: laid out once for the name and the code's second character.
      if (face.placed) {
        EXPECT_LE(gdi::TextsLaidOut() - wrappedBefore, 1);
      }
    }
  }
}

}  // namespace

namespace {

// Numbers (a node's number) are set from the font's ten digits, shaped once, side by side: every
// number, however long and whatever its digits, in every alignment, paints what drawText paints
// and answers the box QFontMetricsF answers, and no number after the first is laid out.
TEST(TextDrawing, NumbersAreSetFromTheDigitsOfTheirFont) {
  const std::vector<QFont> fonts = {Font("DejaVu Sans", 13), Font("Noto Serif CJK SC", 12),
                                    Font("DejaVu Serif", 15, true),
                                    Font("Noto Sans Mono CJK SC", 9)};
  const char* numbers[] = {"7",     "11",         "104",   "2719",    "38846",
                           "90117", "1234567890", "00000", "9876501", "474747"};
  const int flags[] = {
      Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
      Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
      Qt::AlignRight | Qt::AlignBottom | Qt::TextWordWrap,
  };
  for (const QFont& font : fonts) {
    SCOPED_TRACE(font.family().toStdString());
    // The first number finds the font's digits.
    Paint(font, QTransform(), [&](QPainter& p) {
      gdi::DrawTextInRect(p, font, QColor(255, 255, 0), QRectF(0, 0, 30, 20), flags[0],
                          QStringLiteral("5"), nullptr);
    });
    const long long laidBefore = gdi::TextsLaidOut();
    for (const char* number : numbers)
      for (const int f : flags)
        for (const QRectF& area : {QRectF(20, 30, 22, 22), QRectF(7.5, 61, 90, 13)})
          ExpectDrawnAsDrawText(font, QString::fromUtf8(number), f, area);
    EXPECT_EQ(gdi::TextsLaidOut() - laidBefore, 0);
  }
}

}  // namespace

namespace {

// Codes of letters, digits and spaces (a work's code, a plain name), alone or after a name in
// another script, are placed from their font's glyphs and the steps between each pair of them,
// found once: every such text, kerned pairs and all, paints what drawText paints and answers the
// box QFontMetricsF answers in every alignment, and in the fonts whose glyphs go so none is laid
// out once the first has found them. Texts whose letters join (fi) or whose code follows a space
// or a digit are laid out as before.
TEST(TextDrawing, CodesAreSetFromTheGlyphPairsOfTheirFont) {
  const std::vector<CodeFace> faces = CodeFaces();
  const char* codes[] = {"AVAT",   "To Wa",   "LTA7",     "Ty 9 y", "Lumeth", "W",     "工作AVA",
                         "工作Ty", "工作Q 7", "РаботаTo", "작업Vo", "工作Ko", "工作AW"};
  const char* laidOut[] = {"fifth",  "Af1", "off", "工作Aff",  "工作 AB",
                           "工作12", "A&B", "Ab ", "Работа To"};
  // On one line, then wrapped (a wrapped text wider than its rectangle is laid out on its lines).
  const std::vector<int> oneLine = {
      Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
      Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine};
  const std::vector<int> wrapped = {Qt::AlignRight | Qt::AlignBottom | Qt::TextWordWrap};
  const auto expectAsDrawText = [&](const QFont& font, const QString& text,
                                    const std::vector<int>& flags) {
    for (const int f : flags)
      for (const QRectF& area : {QRectF(20, 30, 22, 22), QRectF(7.5, 61, 190, 13)})
        ExpectDrawnAsDrawText(font, text, f, area);
  };
  for (const CodeFace& face : faces) {
    SCOPED_TRACE(face.font.family().toStdString());
    // The first code finds the font's glyphs, the first name before a code the name's shape.
    expectAsDrawText(face.font, QStringLiteral("Ab"), oneLine);
    expectAsDrawText(face.font, QStringLiteral("工作A"), oneLine);
    const long long laidBefore = gdi::TextsLaidOut();
    for (const char* code : codes) expectAsDrawText(face.font, QString::fromUtf8(code), oneLine);
    if (face.placed) {
      // "Работа" and "작업" are names of their own, each shaped once with a code after it.
      EXPECT_EQ(gdi::TextsLaidOut() - laidBefore, 4);
    }
    for (const char* code : codes) expectAsDrawText(face.font, QString::fromUtf8(code), wrapped);
    for (const char* text : laidOut) {
      expectAsDrawText(face.font, QString::fromUtf8(text), oneLine);
      expectAsDrawText(face.font, QString::fromUtf8(text), wrapped);
    }
  }
}

}  // namespace
