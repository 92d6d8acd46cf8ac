/*
 * Checks the drawing helpers and the device context in two ways. RecordingDC intercepts MoveTo,
 * LineTo and DrawText and turns each call into a path string, a pen list or a text record, so
 * tests compare exact point sequences with no painter at all. The other tests paint into a QImage
 * through a QPainter-backed CDC and inspect pixel colours. The font tests check that the fonts
 * QFontFromLogFont keeps match fonts FreshFontFromLogFont builds anew, across Forget and
 * application font changes.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <random>
#include <string>
#include <vector>

#include "base/gdi/DC.h"
#include "base/gdi/DrawPrimitives.h"
#include "base/gdi/FontUtil.h"
#include "base/gdi/TextMeasurer.h"

namespace {

// A context without painter that records the line operations and texts it is asked to draw.
class RecordingDC : public CDC {
 public:
  // Records the move and then forwards it to the base, so the current position still tracks;
  // ArrowHeadCorners relies on this through GetCurrentPosition.
  POINT MoveTo(int x, int y) override {
    Add('M', x, y);
    return CDC::MoveTo(x, y);
  }
  // Stores the pen in effect for each line, so a test can see which style and colour a helper
  // selected while drawing.
  bool LineTo(int x, int y) override {
    Add('L', x, y);
    pens.push_back(GetPen());
    return CDC::LineTo(x, y);
  }
  // Keeps the text, rectangle and final format, and returns without calling the base, so nothing
  // is painted.
  int DrawText(const QString& text, RECT& rect, unsigned format) override {
    texts.push_back({text, rect, format});
    return 0;
  }
  struct Text {
    QString text;
    RECT rect;
    unsigned format;
  };
  // The moves and lines in the order drawn, as "M1,2 L30,2": a move to (1, 2), a line to (30, 2).
  std::string path;
  // One entry per LineTo, in the same order as the 'L' entries of path.
  std::vector<QPen> pens;
  std::vector<Text> texts;

 private:
  // Entries are separated by one space: Add('M', 1, 2) then Add('L', 30, 2) gives "M1,2 L30,2".
  void Add(char kind, int x, int y) {
    if (!path.empty()) path += ' ';
    path += kind + std::to_string(x) + ',' + std::to_string(y);
  }
};

// The expected paths hold no move, so the head is drawn from the current tip with lines only and
// closes back at the tip. For direction 1 the corners lie 5 either side of x = 100 and 10 above
// it.
TEST(DrawPrimitivesTest, ArrowHeadCorners) {
  // By direction, 0 to 5: no direction draws nothing, in particular no line to the origin.
  const char* const paths[] = {"",
                               "L95,40 L105,40 L100,50",
                               "L95,60 L105,60 L100,50",
                               "L90,45 L90,55 L100,50",
                               "L110,45 L110,55 L100,50",
                               ""};
  for (int direction = 0; direction < 6; ++direction) {
    RecordingDC dc;
    dc.MoveTo(100, 50);
    // Drops the setup move so only the helper's own operations are compared.
    dc.path.clear();
    DrawArrowHead(dc, direction, 100, 50);
    EXPECT_EQ(dc.path, paths[direction]) << direction;
    // Every direction, including 0 and 5 that draw nothing, leaves the current position at the
    // tip.
    EXPECT_EQ(dc.GetCurrentPosition(), (POINT{100, 50}));
  }
}

TEST(DrawPrimitivesTest, WavyLinePoints) {
  struct Case {
    int x1, y1, x2, y2;
    const char* path;
  };
  // The expected waves step 4 units along the line and alternate 1 unit either side of it, then
  // end with a line to the true end. For 0,10 to 20,10 that gives 4,11 8,9 12,11 16,9 and then
  // 20,10. A length of 8 stays straight, and a diagonal draws nothing at all, not even the move.
  const Case cases[] = {
      {0, 10, 20, 10, "M0,10 L4,11 L8,9 L12,11 L16,9 L20,10"},
      {5, 0, 5, 17, "M5,0 L6,4 L4,8 L6,12 L4,16 L5,17"},
      {0, 0, 8, 0, "M0,0 L8,0"},  // exactly 8 units: no wave
      {0, 0, 9, 0, "M0,0 L4,1 L8,-1 L9,0"},
      {0, 0, 30, 30, ""},  // neither horizontal nor vertical
  };
  for (const Case& c : cases) {
    RecordingDC dc;
    DrawWavyLine(dc, c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(dc.path, c.path) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
  }
}

// Each helper draws exactly one move and one line, which is why two pens are recorded. Afterwards
// the pen selected beforehand is current again.
TEST(DrawPrimitivesTest, DashedAndDottedLinesRestoreThePen) {
  RecordingDC dc;
  const QPen original(Qt::red, 3);
  dc.SelectPen(original);
  DrawDashedLine(dc, RGB(0, 0, 255), 1, 2, 30, 2);
  DrawDottedLine(dc, RGB(0, 128, 0), 1, 5, 1, 40);
  EXPECT_EQ(dc.path, "M1,2 L30,2 M1,5 L1,40");
  ASSERT_EQ(dc.pens.size(), 2u);
  EXPECT_EQ(dc.pens[0].style(), Qt::DashLine);
  EXPECT_EQ(dc.pens[0].color(), QColor(0, 0, 255));
  EXPECT_TRUE(dc.pens[0].isCosmetic());
  EXPECT_EQ(dc.pens[1].style(), Qt::DotLine);
  EXPECT_EQ(dc.pens[1].color(), QColor(0, 128, 0));
  EXPECT_EQ(dc.GetPen(), original);
}

TEST(DrawPrimitivesTest, XorRectExcludesRightBottomAndErasesItself) {
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(QColor(255, 255, 255));
  const QImage before = image;
  QPainter painter(&image);
  CDC dc(&painter);
  const QBrush brush(Qt::green);
  dc.SelectBrush(brush);
  const RECT r{5, 4, 25, 20};
  // The LOGPEN width of 1 gives a one-pixel outline.
  DrawXorRect(dc, r, QPenFromLogPen(LOGPEN{win::PS_SOLID, {1, 0}, RGB(255, 255, 0)}));
  // The helper puts the raster operation back to copy and leaves the selected brush as it was.
  EXPECT_EQ(dc.GetROP2(), win::R2_COPYPEN);
  EXPECT_EQ(dc.GetBrush(), brush);
  painter.end();
  // White XOR yellow is blue on the outline, which covers 5..24 and 4..19.
  EXPECT_EQ(image.pixelColor(5, 4), QColor(0, 0, 255));
  EXPECT_EQ(image.pixelColor(24, 19), QColor(0, 0, 255));
  // Column 25 and row 20 are the rectangle's right and bottom, which the outline leaves out.
  EXPECT_EQ(image.pixelColor(25, 10), QColor(255, 255, 255));
  EXPECT_EQ(image.pixelColor(10, 20), QColor(255, 255, 255));
  EXPECT_EQ(image.pixelColor(15, 12), QColor(255, 255, 255));  // hollow inside

  QPainter again(&image);
  CDC dc2(&again);
  // XOR with the same colour over the same pixels turns them back, so a second draw restores the
  // image exactly.
  DrawXorRect(dc2, r, QPenFromLogPen(LOGPEN{win::PS_SOLID, {1, 0}, RGB(255, 255, 0)}));
  again.end();
  EXPECT_EQ(image, before);
}

// The line from x 2 to 10 paints columns 2..9 with the default black pen. The fill {2, 10, 6, 12}
// covers columns 2..5 and rows 10..11.
TEST(DrawPrimitivesTest, GdiLinesAndFillsLeaveOutTheLastPixel) {
  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  CDC dc(&painter);
  dc.MoveTo(2, 5);
  dc.LineTo(10, 5);
  dc.FillSolidRect(RECT{2, 10, 6, 12}, RGB(255, 0, 0));
  painter.end();
  EXPECT_EQ(image.pixelColor(2, 5), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(9, 5), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(10, 5), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(5, 11), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(6, 11), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(5, 12), QColor(Qt::white));
}

// The U's notch spans x 3..6 below y = 6, so (4, 3) sits in it and is outside, while (4, 7) lies
// above the notch and is inside.
TEST(DrawPrimitivesTest, PointInPolygonEvenOdd) {
  const std::vector<POINT> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  EXPECT_TRUE(PointInPolygon(square, 5, 5));
  EXPECT_FALSE(PointInPolygon(square, 15, 5));
  EXPECT_FALSE(PointInPolygon(square, 5, -1));
  // A U shape: the notch between the arms is outside.
  const std::vector<POINT> u = {{0, 0}, {3, 0}, {3, 6}, {6, 6}, {6, 0}, {9, 0}, {9, 9}, {0, 9}};
  EXPECT_TRUE(PointInPolygon(u, 1, 3));
  EXPECT_FALSE(PointInPolygon(u, 4, 3));
  EXPECT_TRUE(PointInPolygon(u, 4, 7));
  // Large coordinates do not overflow the integer arithmetic.
  const std::vector<POINT> big = {
      {0, 0}, {2'000'000'000, 0}, {2'000'000'000, 2'000'000'000}, {0, 2'000'000'000}};
  // Differences near 2e9 multiplied together go far beyond a 32-bit int.
  EXPECT_TRUE(PointInPolygon(big, 1'999'999'999, 1'000'000'000));
  // Two points enclose no area, so even a point on their segment is outside.
  EXPECT_FALSE(PointInPolygon(std::vector<POINT>{{0, 0}, {10, 10}}, 5, 5));
}

// Three device pixels come off both sides. At scale 1 that is 3 units (10 to 13, 100 to 97); at
// scale 0.5 it is 6 units (16, 94). Top and bottom stay, and single-line, vertically centred flags
// are added to the format.
TEST(DrawPrimitivesTest, TextInsetIsThreeDevicePixels) {
  RecordingDC dc;
  DrawTextInset(QStringLiteral("abc"), dc, RECT{10, 0, 100, 20}, win::DT_CENTER);
  dc.SetLogicalToDevice(QTransform::fromScale(0.5, 0.5));  // one logical unit is half a pixel
  DrawTextInset(QStringLiteral("abc"), dc, RECT{10, 0, 100, 20}, win::DT_RIGHT);
  ASSERT_EQ(dc.texts.size(), 2u);
  EXPECT_EQ(dc.texts[0].rect, (RECT{13, 0, 97, 20}));
  EXPECT_EQ(dc.texts[0].format, win::DT_CENTER | win::DT_SINGLELINE | win::DT_VCENTER);
  EXPECT_EQ(dc.texts[1].rect, (RECT{16, 0, 94, 20}));
  EXPECT_EQ(dc.texts[1].format, win::DT_RIGHT | win::DT_SINGLELINE | win::DT_VCENTER);
}

TEST(DrawPrimitivesTest, DeviceFactsAndCoordinates) {
  CDC plain;
  // A CDC without a painter reports 96 pixels per inch.
  EXPECT_EQ(plain.GetDeviceCaps(win::LOGPIXELSY), 96);
  // The sign of the height does not show in these results: 16 * 720 = 11520, and 11520 / 96 = 120.
  EXPECT_EQ(HeightToTenthPoints(plain, -16), 120);
  plain.SetDeviceFacts(600, 600);
  EXPECT_EQ(HeightToTenthPoints(plain, 16), 19);  // 11520 / 600, truncated

  QImage image(50, 40, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.translate(10, 20);
  painter.scale(2, 2);
  CDC dc(&painter);
  // The resolutions are the image size, untouched by the painter's transform.
  EXPECT_EQ(dc.GetDeviceCaps(win::HORZRES), 50);
  EXPECT_EQ(dc.GetDeviceCaps(win::VERTRES), 40);
  POINT p{5, 5};
  dc.LPtoDP(&p);
  // The painter maps x to 2x + 10 and y to 2y + 20, so (5, 5) goes to (20, 30).
  EXPECT_EQ(p, (POINT{20, 30}));
  dc.DPtoLP(&p);
  EXPECT_EQ(p, (POINT{5, 5}));
  SIZE s{3, 4};
  dc.LPtoDP(s);
  // A size is only scaled, not translated.
  EXPECT_EQ(s, (SIZE{6, 8}));
  RECT r{0, 0, 10, 10};
  dc.LPtoDP(r);
  EXPECT_EQ(r, (RECT{10, 20, 30, 40}));

  // Saved states come back with their objects and position.
  dc.MoveTo(1, 2);
  dc.SetTextColor(RGB(1, 2, 3));
  // Restoring to the first level also discards the second save, so the state of the first save
  // comes back: the text colour, the default opaque mode and the position (1, 2).
  const int level = dc.SaveDC();
  dc.SetTextColor(RGB(9, 9, 9));
  dc.SetBkMode(win::TRANSPARENT);
  dc.MoveTo(7, 8);
  dc.SaveDC();
  dc.SelectPen(QPen(Qt::blue));
  EXPECT_TRUE(dc.RestoreDC(level));
  EXPECT_EQ(dc.GetTextColor(), RGB(1, 2, 3));
  EXPECT_EQ(dc.GetBkMode(), win::OPAQUE);
  EXPECT_EQ(dc.GetCurrentPosition(), (POINT{1, 2}));
  // After that restore, asking for -1 reports failure.
  EXPECT_FALSE(dc.RestoreDC(-1));
  painter.end();
}

// The kept fonts are the fonts made afresh: on random records asked for in turns (more than are
// kept at once), after the font substitutions are forgotten, and after the application's font
// changed, which a record without a face starts from.
TEST(DrawPrimitivesTest, KeptFontsAreTheFontsMadeAfresh) {
  // A fixed seed keeps the 14 records and the 60 asks per round the same on every run.
  std::mt19937 random(3);
  auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  const QString faces[] = {QString(), QString::fromUtf8("宋体"), QStringLiteral("DejaVu Sans"),
                           QStringLiteral("Impact")};
  std::vector<LOGFONTW> records;
  for (int i = 0; i < 14; ++i) {
    LOGFONTW lf = DefaultLogFont();
    lf.lfHeight = pick(-30, 30);
    // The width is set, to 1..12, in about one record in three, and otherwise left 0.
    lf.lfWidth = pick(0, 2) == 0 ? pick(1, 12) : 0;
    lf.lfWeight = pick(0, 9) * 100;
    lf.lfItalic = static_cast<std::uint8_t>(pick(0, 1));
    lf.lfUnderline = static_cast<std::uint8_t>(pick(0, 1));
    lf.SetFaceName(faces[pick(0, 3)]);
    records.push_back(lf);
  }
  // Both QFont equality and key() must agree, so a kept font cannot differ from a fresh one in any
  // attribute.
  auto same = [&](int round) {
    for (int ask = 0; ask < 60; ++ask) {
      const LOGFONTW& lf = records[static_cast<size_t>(pick(0, 13))];
      const QFont kept = QFontFromLogFont(lf);
      const QFont fresh = FreshFontFromLogFont(lf);
      EXPECT_TRUE(kept == fresh) << "round " << round << " ask " << ask;
      EXPECT_EQ(kept.key(), fresh.key());
    }
  };
  same(0);
  // The fonts kept after this point must again equal fresh fonts.
  TextMeasure::Forget();
  same(1);
  LOGFONTW faceless = DefaultLogFont();
  faceless.SetFaceName(QString());
  const QFont before = QFontFromLogFont(faceless);
  const QFont application = QGuiApplication::font();
  QFont serif(QStringLiteral("DejaVu Serif"));
  serif.setPointSize(17);
  QGuiApplication::setFont(serif);
  // A record with no face takes its family from the application font, so the kept font has to
  // follow the change.
  const QFont after = QFontFromLogFont(faceless);
  EXPECT_TRUE(after == FreshFontFromLogFont(faceless));
  EXPECT_EQ(after.family(), QStringLiteral("DejaVu Serif"));
  EXPECT_NE(after.family(), before.family());
  same(2);
  QGuiApplication::setFont(application);
  // Putting the application font back brings back the earlier faceless font.
  EXPECT_TRUE(QFontFromLogFont(faceless) == before);
}

TEST(DrawPrimitivesTest, FontsAndEncoders) {
  const std::unique_ptr<QFont> font = CreateDefaultFont();
  ASSERT_TRUE(font);
  EXPECT_EQ(font->family(), QString::fromUtf8("宋体"));
  EXPECT_EQ(font->pixelSize(), 12);
  EXPECT_EQ(font->weight(), QFont::Normal);
  EXPECT_FALSE(font->italic());

  LOGFONTW lf = DefaultLogFont();
  lf.lfHeight = -20;
  lf.lfWeight = 700;
  lf.lfItalic = lf.lfUnderline = 1;
  const QFont bold = QFontFromLogFont(lf);
  EXPECT_EQ(bold.pixelSize(), 20);
  EXPECT_EQ(bold.weight(), QFont::Bold);
  EXPECT_TRUE(bold.italic());
  EXPECT_TRUE(bold.underline());
  // The characters of a cell height of 20 come out above 10 and at most 20 pixels.
  lf.lfHeight = 20;  // a cell height: the characters are smaller
  const int cellSized = QFontFromLogFont(lf).pixelSize();
  EXPECT_GT(cellSized, 10);
  EXPECT_LE(cellSized, 20);

  LOGFONTA narrow;
  narrow.lfHeight = -14;
  narrow.lfWeight = 400;
  narrow.lfEscapement = 900;
  narrow.lfCharSet = 134;
  narrow.lfPitchAndFamily = 2;
  std::memcpy(narrow.lfFaceName, "\xCB\xCE\xCC\xE5", 4);  // 宋体 in the Chinese code page
  LOGFONTW wide;
  LogFontAToW(narrow, wide);
  EXPECT_EQ(wide.FaceName(), QString::fromUtf8("宋体"));
  EXPECT_EQ(wide.lfHeight, -14);
  EXPECT_EQ(wide.lfEscapement, 900);
  EXPECT_EQ(wide.lfCharSet, 134);
  EXPECT_EQ(wide.lfPitchAndFamily, 2);
  std::memset(narrow.lfFaceName, 'A', sizeof narrow.lfFaceName);  // no terminator at all
  LogFontAToW(narrow, wide);
  // With no terminator the face name stops at 31 characters.
  EXPECT_EQ(wide.FaceName(), QString(31, u'A'));

  GUID png{};
  // The result is the position of the MIME type in QImageWriter's list; the same type gives the
  // same non-zero GUID each time, and an unknown type gives -1 even with a null output pointer.
  const int index = GetEncoderClsid(QStringLiteral("image/png"), &png);
  EXPECT_EQ(index, QImageWriter::supportedMimeTypes().indexOf("image/png"));
  EXPECT_GE(index, 0);
  EXPECT_NE(png, GUID{});
  GUID again{};
  GetEncoderClsid(QStringLiteral("image/png"), &again);
  EXPECT_EQ(png, again);
  EXPECT_EQ(GetEncoderClsid(QStringLiteral("image/x-nothing"), nullptr), -1);

  // Each value becomes one 32-bit word, in argument order.
  EXPECT_EQ(PackWords(1, 0xFFFF, 3, 0), (std::array<std::uint32_t, 4>{1, 0xFFFF, 3, 0}));
}

}  // namespace

namespace {

// Bounding box of the pixels that differ from the fill colour.
QRect InkBox(const QImage& image, QColor background) {
  // A default QRect is empty, and it stays empty when no pixel differs from the background, which
  // the ASSERT after InkBox relies on.
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) != background) box |= QRect(x, y, 1, 1);
  return box;
}

TEST(DrawPrimitivesTest, TextIsPlacedByItsFlags) {
  QImage image(200, 60, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  CDC dc(&painter);
  dc.SelectFont(QFontFromLogFont(DefaultLogFont()));
  dc.SetBkMode(win::TRANSPARENT);
  dc.SetTextColor(RGB(0, 0, 0));
  RECT right{0, 0, 200, 60};
  dc.DrawText(QString::fromUtf8("进度计划"), right,
              win::DT_RIGHT | win::DT_SINGLELINE | win::DT_VCENTER);

  // An empty rectangle at (10, 5); DT_CALCRECT widens it to the size of the text instead of
  // drawing.
  RECT measured{10, 5, 10, 5};
  dc.DrawText(QString::fromUtf8("进度计划"), measured, win::DT_CALCRECT | win::DT_SINGLELINE);
  const SIZE extent = dc.GetTextExtent(QString::fromUtf8("进度计划"));
  painter.end();

  EXPECT_EQ(measured.right - measured.left, extent.cx);
  EXPECT_EQ(measured.bottom - measured.top, extent.cy);
  EXPECT_GT(extent.cx, 40);  // four characters of 12 pixels

  const QRect ink = InkBox(image, Qt::white);
  ASSERT_FALSE(ink.isEmpty());
  // The ink may start at most 2 pixels left of where right-aligned text of that width begins.
  EXPECT_GE(ink.left(), 200 - extent.cx - 2);  // right-aligned
  EXPECT_LE(ink.right(), 199);
  EXPECT_NEAR((ink.top() + ink.bottom()) / 2.0, 30, 4);  // vertically centred

  // An opaque background fills the text's box in the background colour.
  QImage opaque(100, 30, QImage::Format_RGB32);
  opaque.fill(Qt::white);
  QPainter p2(&opaque);
  CDC dc2(&p2);
  dc2.SetBkColor(RGB(255, 255, 128));
  dc2.TextOut(5, 5, QStringLiteral("x"));
  p2.end();
  EXPECT_EQ(opaque.pixelColor(5, 5), QColor(255, 255, 128));
  EXPECT_EQ(opaque.pixelColor(60, 25), QColor(Qt::white));
}

}  // namespace

namespace {

TEST(DeviceContext, DeviceRectOfAFillLeavesOutTheRightAndBottomEdge) {
  CDC dc;
  // The right and bottom are left out, so {1, 2, 4, 6} covers columns 1..3 and rows 2..5.
  EXPECT_EQ(dc.GdiDeviceRect(RECT{1, 2, 4, 6}), QRect(1, 2, 3, 4));
  // translate applies inside the scale, so x goes to 2(x + 10) and y to y / 2.
  dc.SetLogicalToDevice(QTransform::fromScale(2, 0.5).translate(10, 0));
  // Corners (22, 1) and (28, 3): columns 22..27, rows 1..2.
  EXPECT_EQ(dc.GdiDeviceRect(RECT{1, 2, 4, 6}), QRect(QPoint(22, 1), QPoint(27, 2)));
  // A rectangle with zero or negative width gives an empty device rectangle.
  EXPECT_TRUE(dc.GdiDeviceRect(RECT{4, 2, 4, 6}).isEmpty());
  EXPECT_TRUE(dc.GdiDeviceRect(RECT{5, 2, 4, 6}).isEmpty());
}

}  // namespace
