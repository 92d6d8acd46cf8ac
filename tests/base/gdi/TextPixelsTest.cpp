// Texts set straight into an image's pixels from glyph coverage and blend tables kept for every
// thread, and from what a text kept of the pixels it lay over at a place and made of them: on
// random texts, fonts, colours, clips, grounds and places, every picture is the one
// QPainter::drawText paints, in the thread that learnt the glyphs and in threads that did not.
#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QString>
#include <QTransform>
#include <mutex>
#include <thread>
#include <vector>

#include "base/gdi/DevicePixels.h"
#include "base/gdi/TextDrawing.h"
#include "base/gdi/TextDrawingPixels.h"
#include "base/gdi/TextMeasurer.h"

namespace {

// One random drawing: a text in a font, colour and rectangle, over a ground, through a clip.
struct Drawing {
  QString text;
  QFont font;
  QColor color;
  QRectF area;
  int flags;
  QRect clip;     // null: none
  int ground;     // 0: one colour, 1: stripes across, 2: stripes down, 3: stripes of three colours
  int shift = 0;  // the stripes moved by this many pixels down or right
  QTransform transform{};  // the painter's, set after the clip
};

QString RandomText(QRandomGenerator& random) {
  static const QString kPieces[] = {
      QStringLiteral("工作"),     QStringLiteral("A"),   QStringLiteral("12"),
      QStringLiteral(" "),        QStringLiteral("Km"),  QStringLiteral("4.25"),
      QStringLiteral("临时便道"), QStringLiteral("gjy"), QStringLiteral("WW"),
      QStringLiteral("\n"),       QStringLiteral("[17]")};
  QString text;
  const int pieces = random.bounded(1, 6);
  for (int i = 0; i < pieces; ++i) text += kPieces[random.bounded(11)];
  return text;
}

Drawing RandomDrawing(QRandomGenerator& random) {
  static const char* kFamilies[] = {"DejaVu Sans", "Noto Serif CJK SC", "Noto Sans Mono CJK SC",
                                    "DejaVu Serif"};
  static const int kFlags[] = {
      Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs,
      Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
      Qt::AlignRight | Qt::AlignTop | Qt::TextWordWrap,
      Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
      Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
  };
  static const QColor kColors[] = {QColor(0, 0, 0), QColor(255, 255, 0), QColor(255, 0, 0),
                                   QColor(20, 120, 200), QColor(255, 255, 255)};
  Drawing d;
  d.text = RandomText(random);
  d.font = QFont(QString::fromUtf8(kFamilies[random.bounded(4)]));
  d.font.setPixelSize(random.bounded(9, 20));
  d.font.setBold(random.bounded(4) == 0);
  d.color = kColors[random.bounded(5)];
  d.area = QRectF(random.bounded(-10, 120), random.bounded(-5, 70), random.bounded(8, 130),
                  random.bounded(10, 50));
  d.flags = kFlags[random.bounded(5)];
  if (random.bounded(4) == 0)
    d.clip = QRect(random.bounded(0, 90), random.bounded(0, 50), random.bounded(20, 150),
                   random.bounded(10, 80));
  d.ground = random.bounded(3);
  return d;
}

// The drawing over its ground in a 260 × 130 image, by `draw`.
template <class Draw>
QImage Paint(const Drawing& d, const Draw& draw) {
  QImage image(260, 130, QImage::Format_RGB32);
  image.fill(QColor(250, 250, 245));
  QPainter painter(&image);
  if (d.ground == 1)
    for (int y = 0; y < image.height(); y += 5)
      painter.fillRect(0, y + d.shift, image.width(), 2, Qt::gray);
  if (d.ground == 2)
    for (int x = 0; x < image.width(); x += 7)
      painter.fillRect(x + d.shift, 0, 1 + x % 3, image.height(),
                       QColor::fromHsv(x % 360, 160, 200));
  // Down, three colours of stripes one to four pixels wide, the ground showing between.
  static const QColor kStripes[] = {QColor(0, 0, 0), QColor(255, 255, 255), QColor(90, 200, 90)};
  if (d.ground == 3)
    for (int x = 0, i = 0; x < image.width(); x += 3 + i % 4, ++i)
      painter.fillRect(x + d.shift, 0, 1 + i % 4, image.height(), kStripes[i % 3]);
  if (!d.clip.isNull()) painter.setClipRect(d.clip);
  painter.setTransform(d.transform);
  draw(painter);
  return image;
}

QImage Expected(const Drawing& d) {
  return Paint(d, [&](QPainter& p) {
    p.setFont(d.font);
    p.setPen(d.color);
    p.drawText(d.area, d.flags, d.text);
  });
}

// Drawn through the context's way: the font, colour and pixels given.
QImage Set(const Drawing& d) {
  return Paint(d, [&](QPainter& p) {
    const std::optional<gdi::DeviceTarget> target = gdi::DeviceTargetOf(p);
    gdi::DrawTextInRect(p, d.font, d.color, d.area, d.flags, d.text, target ? &*target : nullptr);
  });
}

// Each drawing thrice: at its place, moved by whole pixels (its kept glyphs set again), and back
// (what it kept of the pixels beneath it there set again).
int CheckDrawings(const std::vector<Drawing>& drawings) {
  int wrong = 0;
  for (Drawing d : drawings)
    for (const QPointF move : {QPointF(0, 0), QPointF(13, -4), QPointF(-13, 4)}) {
      d.area.translate(move);
      if (!(Set(d) == Expected(d))) ++wrong;
    }
  return wrong;
}

std::vector<Drawing> RandomDrawings(quint32 seed, int count) {
  QRandomGenerator random(seed);
  std::vector<Drawing> drawings;
  for (int i = 0; i < count; ++i) drawings.push_back(RandomDrawing(random));
  return drawings;
}

TEST(TextPixels, RandomTextsPaintWhatDrawTextPaints) {
  const long long setBefore = gdi::TextsSetIntoPixels();
  EXPECT_EQ(CheckDrawings(RandomDrawings(30, 150)), 0);
  // Most were set into the pixels, not drawn by the painter.
  EXPECT_GT(gdi::TextsSetIntoPixels() - setBefore, 150 * 3 / 2);
}

// A text set again over one ground, at places a whole pixel apart, and over another ground.
TEST(TextPixels, StampsPaintWhatDrawTextPaintsOverEveryGround) {
  Drawing d{QStringLiteral("工作 Km 4.25"),
            QFont(QStringLiteral("Noto Serif CJK SC")),
            QColor(200, 30, 30),
            QRectF(20, 30, 120, 30),
            Qt::AlignHCenter | Qt::AlignTop,
            QRect(),
            0};
  d.font.setPixelSize(13);
  for (int round = 0; round < 3; ++round)
    for (const int ground : {0, 0, 2, 1, 0}) {
      d.ground = ground;
      d.area.translate(1, 1);
      EXPECT_TRUE(Set(d) == Expected(d)) << round << " " << ground;
    }
  // Cut by a clip through the middle of the glyphs, then whole again.
  d.clip = QRect(60, 20, 23, 60);
  EXPECT_TRUE(Set(d) == Expected(d));
  d.clip = QRect();
  EXPECT_TRUE(Set(d) == Expected(d));
}

// A text set again and again over grounds of several colours at once, in two pens by turns:
// every pixel is what drawText paints, whichever of the colours the text keeps what it makes of.
TEST(TextPixels, TextsOverSeveralGroundsInTwoPensPaintWhatDrawTextPaints) {
  Drawing d{QStringLiteral("临时便道 WW 4.25 [17]"),
            QFont(QStringLiteral("DejaVu Sans")),
            QColor(),
            QRectF(10, 20, 220, 60),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
            QRect(),
            3};
  d.font.setPixelSize(15);
  const QColor pens[] = {QColor(255, 255, 0), QColor(200, 0, 0)};
  const long long setBefore = gdi::TextsSetIntoPixels();
  int wrong = 0;
  for (int round = 0; round < 12; ++round) {
    d.color = pens[round % 2];
    // Moved by whole pixels: the same glyphs over other stripes; from round 8 over two grounds
    // by turns, once cut by a clip.
    d.area.moveLeft(10 + (round < 8 ? round % 3 : 0));
    d.ground = round >= 8 && round % 4 >= 2 ? 2 : 3;
    d.clip = round == 10 ? QRect(40, 0, 50, 130) : QRect();
    if (!(Set(d) == Expected(d))) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_GE(gdi::TextsSetIntoPixels() - setBefore, 9);
}

// One text set by turns at two places, again and again, while what lies beneath each changes
// between the sets (another ground, the same stripes a pixel or two further, another pen) or stays:
// every picture is the one drawText paints, whatever the text kept of the pixels it lay over at
// that place before.
TEST(TextPixels, TextsSetAgainOverChangedPixelsPaintWhatDrawTextPaints) {
  Drawing d{QStringLiteral("工作 4.25 WW\n[17] gjy"),
            QFont(QStringLiteral("DejaVu Sans")),
            QColor(),
            QRectF(),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
            QRect(),
            0};
  d.font.setPixelSize(14);
  const QRectF places[] = {QRectF(30, 20, 160, 50), QRectF(71, 52, 160, 50)};
  // Ground and shift of each round at each place: the same as the round before, or not.
  const int grounds[][2] = {{3, 0}, {3, 0}, {3, 1}, {0, 0}, {2, 0}, {2, 0}, {2, 2},
                            {1, 0}, {1, 1}, {3, 1}, {3, 1}, {0, 0}, {3, 0}};
  const QColor pens[] = {QColor(255, 255, 0), QColor(0, 0, 0)};
  const long long setBefore = gdi::TextsSetIntoPixels();
  int wrong = 0;
  for (int round = 0; round < 2 * 13 * 2; ++round) {
    const int place = round % 2;
    const int* ground = grounds[(round / 2 + 5 * place) % 13];
    d.area = places[place];
    d.ground = ground[0];
    d.shift = ground[1];
    d.color = pens[round / 26];
    d.clip = round % 11 == 7 ? QRect(60, 0, 45, 130) : QRect();
    if (!(Set(d) == Expected(d))) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
  // All but those cut by a clip (4) were set into the pixels.
  EXPECT_GE(gdi::TextsSetIntoPixels() - setBefore, 2 * 13 * 2 - 4);
}

// Threads drawing texts at once paint what drawText paints; glyphs and blends one thread looked
// at are not looked at again by another.
TEST(TextPixels, ThreadsShareWhatTheyLearnt) {
  const std::vector<Drawing> drawings = RandomDrawings(31, 12);
  int wrong[4] = {};
  const long long laidOutBefore = gdi::TextsLaidOut();
  {
    std::thread first([&] { wrong[0] = CheckDrawings(drawings); });
    first.join();
  }
  const long long shapes = gdi::GlyphShapesDrawn();
  const long long tables = gdi::BlendTablesLearnt();
  const long long laidOut = gdi::TextsLaidOut();
  std::vector<std::thread> others;
  for (int t = 1; t < 4; ++t) others.emplace_back([&, t] { wrong[t] = CheckDrawings(drawings); });
  for (std::thread& thread : others) thread.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(wrong[t], 0) << t;
  EXPECT_EQ(gdi::GlyphShapesDrawn(), shapes);
  EXPECT_EQ(gdi::BlendTablesLearnt(), tables);
  // The texts were laid out by the first thread; the others laid out only those the painter
  // draws (cut by a clip between pixels, for one).
  EXPECT_LT(gdi::TextsLaidOut() - laidOut, (laidOut - laidOutBefore) / 2)
      << laidOut - laidOutBefore;
}

}  // namespace

namespace {

// A brief lock takes a free lock and lets it go at its end; one another thread holds it does
// without at once, rather than waiting for it.
TEST(TextPixels, ABriefLockTakesAFreeLockAndDoesWithoutAHeldOne) {
  std::mutex mutex;
  const auto heldElsewhere = [&] {
    bool free = false;
    std::thread([&] {
      free = mutex.try_lock();
      if (free) mutex.unlock();
    }).join();
    return !free;
  };
  {
    const gdi::BriefLock lock(mutex);
    EXPECT_TRUE(lock.Held());
    EXPECT_TRUE(heldElsewhere());
  }
  EXPECT_FALSE(heldElsewhere());
  mutex.lock();
  bool taken = true;
  std::thread([&] {
    const gdi::BriefLock lock(mutex);
    taken = lock.Held();
  }).join();
  mutex.unlock();
  EXPECT_FALSE(taken);
}

// What threads learnt of glyphs' coverage and blends serves after the text measurer's sizes and
// the texts kept are dropped (a plan opened after another): the texts are laid out again, and
// paint what drawText paints, with no glyph looked at and no blend learnt again; a change of the
// fonts (gdi::ForgetGlyphs) has them looked at and learnt again.
TEST(TextPixels, GlyphsLearntServeAfterTheTextsAreForgotten) {
  const std::vector<Drawing> drawings = RandomDrawings(47, 10);
  EXPECT_EQ(CheckDrawings(drawings), 0);
  const long long shapes = gdi::GlyphShapesDrawn();
  const long long tables = gdi::BlendTablesLearnt();
  TextMeasure::Forget();
  const long long laidOut = gdi::TextsLaidOut();
  EXPECT_EQ(CheckDrawings(drawings), 0);
  EXPECT_GT(gdi::TextsLaidOut(), laidOut);
  EXPECT_EQ(gdi::GlyphShapesDrawn(), shapes);
  EXPECT_EQ(gdi::BlendTablesLearnt(), tables);
  gdi::ForgetGlyphs();
  EXPECT_EQ(CheckDrawings(drawings), 0);
  EXPECT_GT(gdi::GlyphShapesDrawn(), shapes);
  EXPECT_GT(gdi::BlendTablesLearnt(), tables);
}

}  // namespace

namespace {

// Texts drawn by a painter that scales, each at a random zoom and move (a scale of a few bits,
// such as 125 %, and one of many, such as 101 %; the same across and down or not), over a
// random ground and through a random clip of the device: the glyphs set into the pixels from
// their looks at the zoom paint what drawText paints, wherever they fall within a pixel.
TEST(TextPixels, RandomScaledTextsPaintWhatDrawTextPaints) {
  QRandomGenerator random(53);
  const long long setBefore = gdi::TextsSetIntoPixels();
  int wrong = 0;
  int count = 0;
  for (int zoom = 0; zoom < 24; ++zoom) {
    const qreal sx =
        random.bounded(2) == 0 ? random.bounded(40, 260) / 100.0 : random.bounded(2, 10) / 8.0;
    const qreal sy = random.bounded(3) == 0 ? random.bounded(40, 260) / 100.0 : sx;
    const QTransform transform(sx, 0, 0, sy, random.bounded(-40, 40) / (random.bounded(2) + 1.0),
                               random.bounded(-30, 30) / (random.bounded(4) + 1.0));
    for (int i = 0; i < 12; ++i, ++count) {
      Drawing d = RandomDrawing(random);
      d.transform = transform;
      d.area = QRectF(d.area.x() / sx, d.area.y() / sy, d.area.width(), d.area.height());
      if (!(Set(d) == Expected(d))) {
        ++wrong;
        ADD_FAILURE() << d.text.toStdString() << " " << d.font.family().toStdString() << " "
                      << d.font.pixelSize() << " at " << sx << " x " << sy;
      }
      // Again, over what it set the first time (the glyphs looked at the first time serve).
      if (!(Set(d) == Expected(d))) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
  // Most were set into the pixels, not drawn by the painter.
  EXPECT_GT(gdi::TextsSetIntoPixels() - setBefore, count * 3 / 2);
}

}  // namespace
