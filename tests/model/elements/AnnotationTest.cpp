// Text and picture annotations: anchors, the JSON objects, the picture text, the picture limits
// and where a new picture goes.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <cstring>

#include "base/JsonConv.h"
#include "base/gdi/DC.h"
#include "common/JsonTestSupport.h"
#include "common/MappedView.h"
#include "common/RecordingDC.h"
#include "common/TestSupport.h"
#include "model/document/PertDoc.h"
#include "model/elements/ImageAnnotation.h"
#include "model/elements/TextAnnotation.h"
#include "model/settings/PertProp.h"

namespace {

using testsupport::MappedView;
using testsupport::ScriptedPrompt;

// Wraps the in-place Parse so a test can build a JsonDocument in one expression. The parse result
// is not checked, so each test relies on its own text being well formed or on AnnotationFromJson
// refusing it.
JsonDocument ParseAnnotationText(const char* text) {
  JsonDocument d;
  d.Parse(text);
  return d;
}

// Writes the image as PNG into a byte array through a QBuffer opened for writing, which gives the
// bytes a picture file would hold on disk.
QByteArray PngOf(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter(&buffer, "png").write(image);
  return bytes;
}

// A PNG of the size whose pixel data is empty: its header tells the size of a picture whose
// pixels are never there to decode.
QByteArray PngHeaderOnly(quint32 width, quint32 height) {
  // Writes the value most significant byte first, as PNG stores chunk lengths, sizes and check
  // values; 13 becomes the bytes 00 00 00 0D.
  const auto be32 = [](quint32 v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
    return b;
  };
  // A bitwise CRC-32 over a chunk's type and data. Each chunk needs this check value, so the
  // reader accepts the header and gets as far as the size.
  const auto crc32 = [](const QByteArray& data) {
    quint32 c = 0xFFFFFFFFu;
    for (char ch : data) {
      c ^= static_cast<unsigned char>(ch);
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
  };
  // The header chunk holds the type, the width, the height and five single bytes, 13 bytes of data
  // in all, which is why be32(13) stands before it.
  QByteArray header = QByteArray("IHDR") + be32(width) + be32(height);
  header.append(char(8)).append(char(6)).append(char(0)).append(char(0)).append(char(0));
  // The data chunk is written with length 0, so the file declares its size but holds no pixels to
  // decode.
  const QByteArray data("IDAT");
  const QByteArray end("IEND");
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + be32(13) + header + be32(crc32(header)) + be32(0) +
         data + be32(crc32(data)) + be32(0) + end + be32(crc32(end));
}

// The headers of a 24-bit BMP of the size, without its pixels.
QByteArray BmpHeaderOnly(quint32 width, quint32 height) {
  // Least significant byte first, as BMP stores its fields; 54 becomes 36 00 00 00.
  const auto le32 = [](quint32 v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return b;
  };
  // Only the two headers are built, with no pixel rows after them. A reader can take the width and
  // height from them, but it finds nothing to decode.
  QByteArray bytes("BM");
  bytes += le32(54) + le32(0) + le32(54);
  bytes += le32(40) + le32(width) + le32(height);
  // Two 16-bit little-endian fields written byte by byte; the 24 is the bit depth named above.
  bytes.append(char(1)).append(char(0)).append(char(24)).append(char(0));
  bytes += le32(0) + le32(0) + le32(2835) + le32(2835) + le32(0) + le32(0);
  return bytes;
}

// Corners and side middles are numbered 0 to 7, with each middle found by halving: (10 + 110) / 2
// = 60 and (20 + 70) / 2 = 45. An index outside 0..7 gives the zero point.
TEST(Annotation, AnchorPointsRunClockwiseFromTheLeftTop) {
  const RECT r{10, 20, 110, 70};
  const POINT expected[8] = {{10, 20},  {60, 20}, {110, 20}, {110, 45},
                             {110, 70}, {60, 70}, {10, 70},  {10, 45}};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(GetAnchorPoint(i, r).x, expected[i].x) << i;
    EXPECT_EQ(GetAnchorPoint(i, r).y, expected[i].y) << i;
  }
  EXPECT_EQ(GetAnchorPoint(8, r).x, 0);
  EXPECT_EQ(GetAnchorPoint(-1, r).y, 0);
}

// Each case is a point and the anchor index FindNearestAnchor must choose for the 100 by 50 box.
// The last case shows that a point far from every anchor falls back to 0.
TEST(Annotation, NearestAnchorFavoursStraightLeaders) {
  const RECT r{0, 0, 100, 50};
  struct Case {
    int x, y, anchor;
  } cases[] = {
      {-20, 25, 3},           // level with the middle on the left: 3 comes before 7
      {50, -10, 1},           // straight above the top's middle
      {120, 60, 4},           // off the right-bottom corner
      {-5, 80, 6},            // below the left-bottom corner... at |-5 × 30|
      {1000000, 1000000, 0},  // far away: no product is below the start value
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindNearestAnchor(r, c.x, c.y), c.anchor) << c.x << "," << c.y;
}

// A full text annotation is read and written back, and every given key is compared by its text
// form. The font object is skipped there, and only its height and weight are checked. The second
// pass checks that writing what was read gives the same text again.
TEST(Annotation, TextRoundTripKeepsEveryValue) {
  CPertDoc doc;
  const JsonDocument given = ParseAnnotationText(
      R"({"rect":{"left":10,"right":210,"top":20,"bottom":80},"type":0,)"
      R"("contents":"基坑验收\n第二行","show_border":0,"show_line":0,"use_mystyle":1,)"
      R"("border_color":1193046,"border_width":3,"anno_font":{"lfHeight":-17,"lfWeight":700},)"
      R"("font_color":11259375,"anchor_type":2,"anchor_offset":{"x":-40,"y":55}})");
  // Builds an annotation from the object and writes it into a fresh object. A null result leaves
  // the object empty, so the comparisons fail instead of crashing.
  const auto written = [&doc](const JsonValue& object) {
    std::unique_ptr<CAnnotation> made = AnnotationFromJson(&doc, object);
    EXPECT_NE(dynamic_cast<CTextAnnotation*>(made.get()), nullptr);
    JsonDocument out(rapidjson::kObjectType);
    if (made) made->ToJson(out, out.GetAllocator());
    return out;
  };
  const JsonDocument once = written(given);
  for (auto it = given.MemberBegin(); it != given.MemberEnd(); ++it) {
    if (std::strcmp(it->name.GetString(), "anno_font") == 0) continue;
    EXPECT_EQ(testsupport::ToText(once[it->name.GetString()]), testsupport::ToText(it->value))
        << it->name.GetString();
  }
  EXPECT_EQ(once["anno_font"]["lfHeight"].GetInt(), -17);
  EXPECT_EQ(once["anno_font"]["lfWeight"].GetInt(), 700);
  EXPECT_EQ(testsupport::ToText(written(once)), testsupport::ToText(once));
}

// The border width is set to 2 on the document, so a default taken from it can be told apart.
// Colours are compared with a freshly built annotation, not with fixed values.
TEST(Annotation, TextWithOptionalKeysAbsentTakesTheDefaults) {
  CPertDoc doc;
  doc.pert_prop->annoborder_width = 2;
  const CTextAnnotation fresh(&doc, RECT{});
  const JsonDocument d = ParseAnnotationText(
      R"({"rect":{"left":0,"top":0,"right":90,"bottom":30},"type":0,"contents":"x",)"
      R"("show_border":0,"anchor_type":4,"anchor_offset":{"x":5,"y":6}})");
  auto made = AnnotationFromJson(&doc, d);
  auto* text = dynamic_cast<CTextAnnotation*>(made.get());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->show_line, 1);
  EXPECT_EQ(text->use_mystyle, 0);
  EXPECT_EQ(text->border_width, 2);
  EXPECT_EQ(text->border_color, fresh.border_color);
  EXPECT_EQ(text->font_color, fresh.font_color);
  EXPECT_EQ(text->anchor_type, 4);
  EXPECT_EQ(text->anchor_offset.x, 5);
}

// Each value has the wrong type or range. The number for contents reads as empty text, "yes" reads
// as 1, anchor 99 reads as 6, and the text border width reads as the document's width.
TEST(Annotation, DamagedTextValuesReadAsDefaults) {
  CPertDoc doc;
  const JsonDocument d = ParseAnnotationText(
      R"({"rect":{"left":0,"top":0,"right":90,"bottom":30},"type":0,"contents":12,)"
      R"("show_border":"yes","anchor_type":99,"border_width":"wide"})");
  auto made = AnnotationFromJson(&doc, d);
  auto* text = dynamic_cast<CTextAnnotation*>(made.get());
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->contents.isEmpty());
  EXPECT_EQ(text->show_border, 1);
  EXPECT_EQ(text->anchor_type, 6);
  // The leader of a new box of the size read: a third of its width left, a third of its height
  // down.
  EXPECT_EQ(text->anchor_offset.x, -31);
  // x is -(90 / 3) - 1 = -31 and y is 30 / 3 + 1 = 11.
  EXPECT_EQ(text->anchor_offset.y, 11);
  EXPECT_EQ(text->border_width, doc.pert_prop->annoborder_width);
}

// PNG is lossless, so the pixels can be compared exactly after the round trip. Writing the read
// picture again must give the same "file" string, so the encoding is repeatable for the same
// image.
TEST(Annotation, PictureRoundTripKeepsItsPngBytes) {
  CPertDoc doc;
  QImage image(3, 2, QImage::Format_ARGB32);
  image.fill(qRgb(200, 10, 30));
  image.setPixel(1, 1, qRgb(0, 120, 255));
  CImageAnnotation picture(&doc, RECT{5, 5, 35, 25});
  picture.picture = image;

  JsonDocument d(rapidjson::kObjectType);
  picture.ToJson(d, d.GetAllocator());
  EXPECT_EQ(d["type"].GetInt(), 1);
  auto made = AnnotationFromJson(&doc, d);
  auto* back = dynamic_cast<CImageAnnotation*>(made.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->picture.pixel(1, 1), qRgb(0, 120, 255));
  EXPECT_EQ(back->picture.pixel(0, 0), qRgb(200, 10, 30));
  EXPECT_EQ(back->rect.right, 35);

  // Written again, the picture is the very same text.
  JsonDocument again(rapidjson::kObjectType);
  back->ToJson(again, again.GetAllocator());
  EXPECT_STREQ(again["file"].GetString(), d["file"].GetString());
}

// Each text yields null: an empty file, no file key, text that is not base64, text that is no
// picture, and an unknown type 7.
TEST(Annotation, PictureWithoutDecodableFileIsRefused) {
  CPertDoc doc;
  for (const char* text : {R"({"type":1,"file":""})", R"({"type":1})", R"({"type":1,"file":"@@"})",
                           R"({"type":1,"file":"aGVsbG8="})", R"({"type":7})"})
    EXPECT_EQ(AnnotationFromJson(&doc, ParseAnnotationText(text)), nullptr) << text;
}

// A picture annotation built without pixels writes an empty "file" string. It also raises exactly
// one prompt, which ScriptedPrompt collects.
TEST(Annotation, PictureWithoutPixelsWritesAnEmptyFile) {
  CPertDoc doc;
  ScriptedPrompt prompt;
  CImageAnnotation picture(&doc, RECT{0, 0, 10, 10});
  JsonDocument d(rapidjson::kObjectType);
  picture.ToJson(d, d.GetAllocator());
  EXPECT_STREQ(d["file"].GetString(), "");
  ASSERT_EQ(prompt.texts.size(), 1);
  EXPECT_EQ(prompt.texts[0], QString::fromUtf8("图片编码失败，请检查内存是否足够！"));
}

// Every 57 bytes make one 76-character line (57 / 3 × 4). So 100 bytes give 76 + 60, 58 give 76 +
// 4, 114 give two full lines, and 2 give 4 padded characters. A line break ends the text only when
// the last line is full.
TEST(Annotation, Base64LinesOf76CharactersWithCrLf) {
  struct Case {
    int bytes;
    std::vector<int> lines;  // lengths of the lines between the CR LF pairs
    bool trailingBreak;
  } cases[] = {
      {100, {76, 60}, false},
      {57, {76}, true},      // the full groups fill the line: CR LF at the very
                             // end
      {58, {76, 4}, false},  // ... and before the final group
      {114, {76, 76}, true},
      {2, {4}, false},
      {0, {}, false},
  };
  for (const Case& c : cases) {
    QByteArray bytes(c.bytes, '\0');
    for (int i = 0; i < c.bytes; ++i) bytes[i] = static_cast<char>(i * 7 + 3);
    const QByteArray text = EncodeBase64Lines(bytes);
    QList<QByteArray> parts = text.split('\n');
    std::vector<int> lengths;
    for (QByteArray& part : parts) {
      // Splitting at LF and dropping a trailing CR gives the line lengths. The empty part after a
      // final CR LF is skipped.
      if (part.endsWith('\r')) part.chop(1);
      if (!part.isEmpty()) lengths.push_back(static_cast<int>(part.size()));
    }
    EXPECT_EQ(lengths, c.lines) << c.bytes;
    EXPECT_EQ(text.endsWith("\r\n"), c.trailingBreak) << c.bytes;
    EXPECT_EQ(text.count('\n'), text.count("\r\n")) << c.bytes;
    QByteArray decoded;
    ASSERT_TRUE(DecodeBase64Text(text, decoded));
    EXPECT_EQ(decoded, bytes);
  }
  // 100 bytes leave one byte over a multiple of three, hence two padding signs.
  EXPECT_TRUE(EncodeBase64Lines(QByteArray(100, 'x')).endsWith("=="));
}

// 10000 × 1000 is exactly the limit and is allowed, while one pixel more is refused. The product
// of two maximal ints does not fit 32 bits and is refused, as is a zero side.
TEST(Annotation, PictureLimitIsTenMillionPixels) {
  EXPECT_TRUE(CImageAnnotation::PixelCountAllowed(10000, 1000));
  EXPECT_FALSE(CImageAnnotation::PixelCountAllowed(11, 909091));  // 10,000,001
  EXPECT_FALSE(CImageAnnotation::PixelCountAllowed(2147483647, 2147483647));
  EXPECT_FALSE(CImageAnnotation::PixelCountAllowed(0, 5));
}

// Only the header is written, so the refusal must come from the declared size alone. Both advised
// sizes stay below ten million pixels: 10 × 909090 and 0 × 10000000.
TEST(Annotation, OversizedPictureIsRefusedFromItsHeader) {
  QTemporaryDir dir;
  CPertDoc doc;
  struct Case {
    QByteArray bytes;
    const char* size;
  } cases[] = {{PngHeaderOnly(11, 909091), "10x909090"},
               // so narrow that the whole-pixel width of the advice is 0
               {BmpHeaderOnly(1, 10000001), "0x10000000"}};
  for (const Case& c : cases) {
    ScriptedPrompt prompt;
    // Each case writes the same file name, replacing the previous case's bytes.
    const QString path = dir.filePath(QStringLiteral("big.img"));
    ASSERT_TRUE(testsupport::WriteFileBytes(path, c.bytes));
    CImageAnnotation::LoadResult result{};
    CImageAnnotation picture(&doc, path, RECT{}, &result);
    EXPECT_EQ(result, CImageAnnotation::LoadResult::kTooLarge);
    EXPECT_EQ(picture.loaded, 0);
    EXPECT_TRUE(picture.picture.isNull());
    ASSERT_EQ(prompt.texts.size(), 1);
    EXPECT_EQ(prompt.texts[0],
              QString::fromUtf8("您选择的图片【%1】分辨率过高，请压缩到一千万像素（%2）以下!")
                  .arg(path, QString::fromLatin1(c.size)));
  }
}

// The path is never created, so opening it fails. The message carries the path and the error code
// the load reports.
TEST(Annotation, MissingPictureFileIsReported) {
  QTemporaryDir dir;
  CPertDoc doc;
  ScriptedPrompt prompt;
  const QString path = dir.filePath(QStringLiteral("none.png"));
  CImageAnnotation::LoadResult result{};
  CImageAnnotation picture(&doc, path, RECT{}, &result);
  EXPECT_EQ(result, CImageAnnotation::LoadResult::kOpenFailed);
  ASSERT_EQ(prompt.texts.size(), 1);
  EXPECT_EQ(prompt.texts[0], QString::fromUtf8("打开文件【%1】失败，错误码：2").arg(path));
}

// The visible area is 1000 by 800 with its middle at (500, 400). A 2000 by 1000 picture becomes
// 632 by 316, about a quarter of the area, so it spans 500 - 316 = 184 to 816. A 4000 by 500
// picture becomes 800 by 100, eight tenths of the width, so it spans 100 to 900.
TEST(Annotation, PicturePlacementInTheVisibleArea) {
  const RECT visible{0, 0, 1000, 800};
  struct Case {
    int w, h;
    RECT placed;
  } cases[] = {
      {100, 100, {450, 350, 550, 450}},    // small: its own size, centred
      {2000, 1000, {184, 242, 816, 558}},  // a quarter of the area
      {4000, 500, {100, 350, 900, 450}},   // then eight tenths of the width
  };
  for (const Case& c : cases) {
    const RECT r = CImageAnnotation::PlaceInVisibleArea(c.w, c.h, visible);
    EXPECT_EQ(r.left, c.placed.left) << c.w;
    EXPECT_EQ(r.top, c.placed.top) << c.w;
    EXPECT_EQ(r.right, c.placed.right) << c.w;
    EXPECT_EQ(r.bottom, c.placed.bottom) << c.w;
  }
}

TEST(Annotation, InsertedPictureIsCentredInTheViewWithoutTheOrigin) {
  QTemporaryDir dir;
  CPertDoc doc;
  doc.page.draw_origin = POINT{40, 30};
  MappedView view(100, POINT{200, 100});
  doc.AddView(&view);
  const QString path = dir.filePath(QStringLiteral("site.png"));
  QImage image(100, 100, QImage::Format_RGB32);
  image.fill(Qt::green);
  ASSERT_TRUE(testsupport::WriteFileBytes(path, PngOf(image)));

  // The 100 by 100 picture is centred at (700, 500), so 650 to 750. The stored box subtracts the
  // draw origin (40, 30), and the device rectangle subtracts the view's 200, giving 650 - 200 =
  // 450.
  EXPECT_EQ(InsertPictureAnnotations(doc, {path}, VisibleDiagramArea(doc.GetPertView())), 1);
  ASSERT_EQ(doc.annotations.size(), 1u);
  const CAnnotation* placed = doc.annotations[0];
  // The visible area is (200, 100)-(1200, 900) in the diagram; its middle (700, 500).
  EXPECT_EQ(placed->rect.left, 650 - 40);
  EXPECT_EQ(placed->rect.top, 450 - 30);
  EXPECT_EQ(placed->rect.right, 750 - 40);
  EXPECT_EQ(placed->GetDeviceRect(MappingOf(doc.GetPertView())).left, 450);
  // The view was declared after the document and is destroyed before it, so it is taken off the
  // document while it still exists.
  doc.RemoveView(&view);
}

// Anchor 0 is the left top corner. An offset of (20, 20) ends inside the box, and no line in the
// border colour is drawn. An offset of (-30, -30) lies outside, and exactly one visible line plus
// the box are drawn.
TEST(Annotation, LeaderEndInsideTheBoxIsNotDrawn) {
  CPertDoc doc;
  CTextAnnotation note(&doc, RECT{0, 0, 200, 100});
  note.contents = QStringLiteral("a");
  note.anchor_type = 0;
  note.anchor_offset = POINT{20, 20};  // inside
  testsupport::RecordingDC inside;
  note.Draw(&inside);
  EXPECT_TRUE(inside.LinesIn(note.style_source->s_colorset[CPertColorSet::kAnnoBorder]).empty());

  note.anchor_offset = POINT{-30, -30};
  testsupport::RecordingDC outside;
  note.Draw(&outside);
  ASSERT_EQ(outside.VisibleLines().size(), 1u);
  EXPECT_EQ(outside.VisibleLines()[0].to.x, -31);
  ASSERT_EQ(outside.rectangles.size(), 1u);
}

// Many short words wrap, which grows the box downward at a width of 60. A single long word cannot
// wrap, so it widens the box, and a later short text leaves that width in place.
TEST(Annotation, LongTextGrowsTheBoxDownAndAWordWidensIt) {
  CPertDoc doc;
  CTextAnnotation note(&doc, RECT{0, 0, 60, 20});
  note.contents = QStringLiteral("one two three four five six seven eight");
  testsupport::RecordingDC dc;
  note.FitToText(&dc);
  EXPECT_GT(note.rect.bottom, 40);
  EXPECT_EQ(note.rect.right, 60);

  note.contents = QStringLiteral("Unbreakablewordthatisverylong");
  note.FitToText(&dc);
  EXPECT_GT(note.rect.right, 100);
  const int grown = note.rect.right;
  note.contents = QStringLiteral("a");
  note.FitToText(&dc);
  EXPECT_EQ(note.rect.right, grown);  // it never shrinks
}

// The drawing draws the box as the text fits it and leaves the stored box alone.
TEST(Annotation, DrawingTheBoxKeepsItsRectangle) {
  // FittedRect gives the box the text needs without storing it. Draw frames that fitted box one
  // unit outside on every side, and it leaves rect as constructed.
  CPertDoc doc;
  CTextAnnotation note(&doc, RECT{0, 0, 60, 20});
  note.contents = QStringLiteral("Unbreakablewordthatisverylong and more words");
  testsupport::RecordingDC dc;
  const RECT fitted = note.FittedRect(&dc);
  note.Draw(&dc);
  EXPECT_EQ(note.rect, (RECT{0, 0, 60, 20}));
  ASSERT_EQ(dc.rectangles.size(), 1u);
  EXPECT_EQ(dc.rectangles[0].rect,
            (RECT{fitted.left - 1, fitted.top - 1, fitted.right + 1, fitted.bottom + 1}));
}

}  // namespace
