/*
 * Checks the conversions between the Windows-style structures SIZE, POINT, RECT, LOGPEN, LOGBRUSH
 * and LOGFONTW and JSON values. Writers fix each structure's key order, and readers take any
 * number as the low 32 bits of its integer value, or the low 8 bits for byte fields. Anything
 * else, missing members and non-finite reals read as 0, and the wrong shapes tried cause no throw.
 * Texts go through UTF-8, end at the first zero and are cut to fit face names. While a
 * JsonTextSharing is alive, equal texts read into one shared string.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/JsonConv.h"
#include "base/JsonNumbers.h"
#include "common/JsonTestSupport.h"

using testsupport::Keys;
using testsupport::Parse;
using testsupport::ToText;

TEST(JsonConv, StructuresKeepTheirKeyOrder) {
  JsonDocument doc;
  auto& a = doc.GetAllocator();
  EXPECT_EQ(Keys(JsonMakeSize(a, 1, 2)), (std::vector<std::string>{"cx", "cy"}));
  EXPECT_EQ(Keys(JsonMakePoint(a, 1, 2)), (std::vector<std::string>{"x", "y"}));
  // Keys come out in the written order, which for RECT is left, right, top, bottom rather than the
  // structure's order.
  EXPECT_EQ(Keys(JsonMakeRect(a, RECT{1, 2, 3, 4})),
            (std::vector<std::string>{"left", "right", "top", "bottom"}));
  // Compared as text: color 197121 is RGB(1,2,3) = 1 + 2·256 + 3·65536, style 2 is PS_DOT, and the
  // width is written as a point object.
  EXPECT_EQ(ToText(JsonMakeLogPen(a, LOGPEN{win::PS_DOT, {3, 4}, RGB(1, 2, 3)})),
            R"({"lopnColor":197121,"lopnStyle":2,"lopnWidth":{"x":3,"y":4}})");
  EXPECT_EQ(Keys(JsonMakeLogBrush(a, LOGBRUSH{})),
            (std::vector<std::string>{"lbStyle", "lbColor", "lbHatch"}));
  EXPECT_EQ(Keys(JsonMakeLogFont(a, LOGFONTW{})),
            (std::vector<std::string>{"lfHeight", "lfWidth", "lfEscapement", "lfOrientation",
                                      "lfWeight", "lfItalic", "lfUnderline", "lfStrikeOut",
                                      "lfCharSet", "lfOutPrecision", "lfClipPrecision", "lfQuality",
                                      "lfPitchAndFamily", "lfFaceName"}));
}

// Every structure goes through JSON text and back unchanged, extremes included.
TEST(JsonConv, StructuresSurviveATextRoundTrip) {
  JsonDocument out;
  auto& a = out.GetAllocator();
  JsonValue root(rapidjson::kObjectType);
  // INT_MIN and INT_MAX test the signed fields at both ends; 0xFFFFFFFF and 0x80000000 below do
  // the same for the unsigned ones.
  RECT rect{INT_MIN, -7, INT_MAX, 0};
  LOGPEN pen{win::PS_DASHDOTDOT, {INT_MIN, INT_MAX}, 0xFFFFFFFFu};
  LOGBRUSH brush{0xFFFFFFFFu, RGB(255, 0, 128), 0x80000000u};
  LOGFONTW font;
  font.lfHeight = -12;
  font.lfWidth = INT_MAX;
  font.lfEscapement = INT_MIN;
  font.lfOrientation = 900;
  font.lfWeight = 700;
  font.lfItalic = 255;
  font.lfUnderline = 1;
  font.lfStrikeOut = 2;
  font.lfCharSet = 134;
  font.lfOutPrecision = 3;
  font.lfClipPrecision = 4;
  font.lfQuality = 5;
  font.lfPitchAndFamily = 6;
  font.SetFaceName(QString::fromUtf8("宋体"));
  root.AddMember("size", JsonMakeSize(a, INT_MIN, INT_MAX), a);
  root.AddMember("point", JsonMakePoint(a, -1, 1), a);
  root.AddMember("rect", JsonMakeRect(a, rect), a);
  root.AddMember("pen", JsonMakeLogPen(a, pen), a);
  root.AddMember("brush", JsonMakeLogBrush(a, brush), a);
  root.AddMember("font", JsonMakeLogFont(a, font), a);

  // Reading from freshly parsed text, not from the written values, makes the readers meet numbers
  // as the parser types them.
  JsonDocument in = Parse(ToText(root));
  SIZE size;
  POINT point;
  RECT rect2;
  LOGPEN pen2;
  LOGBRUSH brush2;
  LOGFONTW font2;
  JsonGetSize(in["size"], size);
  JsonGetPoint(in["point"], point);
  JsonGetRect(in["rect"], rect2);
  JsonGetLogPen(in["pen"], pen2);
  JsonGetLogBrush(in["brush"], brush2);
  JsonGetLogFont(in["font"], font2);
  EXPECT_EQ(size, (SIZE{INT_MIN, INT_MAX}));
  EXPECT_EQ(point, (POINT{-1, 1}));
  EXPECT_EQ(rect2, rect);
  EXPECT_EQ(pen2, pen);
  EXPECT_EQ(brush2, brush);
  EXPECT_EQ(font2, font);
  EXPECT_EQ(font2.FaceName(), QString::fromUtf8("宋体"));
}

// Any JSON number reads as the low 32 bits of its integer value; everything else reads as 0.
TEST(JsonConv, NumbersOfAnyKindReadAsTheirLow32Bits) {
  struct Case {
    const char* member;
    std::int32_t expected;
  };
  // Integers are read exactly before cutting, so 2^53 + 1 gives 1, which a read through double
  // would lose. Reals are cut toward zero first, so 4294967301.5 becomes 2^32 + 5 and gives 5, and
  // -3.9 gives -3.
  const Case cases[] = {
      {"7", 7},
      {"-2147483648", INT_MIN},
      {"4294967295", -1},            // unsigned 32-bit
      {"4294967303", 7},             // 64-bit: 2^32 + 7
      {"-4294967297", -1},           // negative 64-bit
      {"18446744073709551615", -1},  // largest unsigned 64-bit
      {"-9223372036854775808", 0},
      {"9007199254740993", 1},  // 2^53 + 1
      {"3.9", 3},
      {"-3.9", -3},
      {"4294967301.5", 5},
      {"1e20", 1661992960},
      {"-1e20", -1661992960},
      {"1e300", 0},  // a multiple of 2^32
      {"\"12\"", 0},
      {"true", 0},
      {"null", 0},
      {"[1]", 0},
      {"{\"x\":1}", 0},
  };
  for (const Case& c : cases) {
    JsonDocument doc = Parse(std::string("{\"left\":") + c.member + "}");
    // Filled with 1 so each 0 seen shows the reader wrote it; only left is given, so the other
    // three members are absent.
    RECT rect{1, 1, 1, 1};
    JsonGetRect(doc, rect);
    EXPECT_EQ(rect.left, c.expected) << c.member;
    EXPECT_EQ(rect.right, 0) << "a missing member reads as 0";
  }
}

TEST(JsonConv, NonFiniteRealsReadAsZero) {
  for (double real :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity()}) {
    JsonValue value(real);
    // NaN and both infinities give 0 both as a 32-bit integer and as a double.
    EXPECT_EQ(JsonNumberToInt32(value), 0) << real;
    JsonDocument doc;
    doc.SetObject();
    doc.AddMember("r", JsonValue(real), doc.GetAllocator());
    EXPECT_EQ(JsonGetDouble(doc, "r"), 0.0);
  }
}

TEST(JsonConv, ByteFieldsKeepTheLow8Bits) {
  // 257 keeps its low byte 1, -1 becomes 255, 134.7 is cut to 134, and the text "1" is not a
  // number so gives 0. lfWeight is a 32-bit field, so 2^32 gives 0.
  JsonDocument doc = Parse(
      R"({"lfItalic":257,"lfUnderline":-1,"lfCharSet":134.7,"lfQuality":"1","lfWeight":4294967296})");
  LOGFONTW font;
  font.lfStrikeOut = 9;  // overwritten: a missing member reads as 0
  JsonGetLogFont(doc, font);
  EXPECT_EQ(font.lfItalic, 1);
  EXPECT_EQ(font.lfUnderline, 255);
  EXPECT_EQ(font.lfCharSet, 134);
  EXPECT_EQ(font.lfQuality, 0);
  EXPECT_EQ(font.lfStrikeOut, 0);
  EXPECT_EQ(font.lfWeight, 0);
  EXPECT_TRUE(font.FaceName().isEmpty());
}

// Readers given something that is not an object, or sub-objects of the wrong type, fill zeros
// and never throw.
TEST(JsonConv, WrongShapesReadAsZeroWithoutThrowing) {
  // Four of these are not objects, and "{}" is an object with none of the members; both kinds must
  // fill every field with 0.
  for (const char* text : {"5", "\"x\"", "[1,2]", "null", "{}"}) {
    JsonDocument doc = Parse(text);
    RECT rect{1, 2, 3, 4};
    LOGPEN pen{win::PS_DOT, {5, 6}, 7};
    LOGBRUSH brush{1, 2, 3};
    LOGFONTW font;
    font.lfHeight = 9;
    font.SetFaceName(QStringLiteral("Arial"));
    SIZE size{1, 1};
    POINT point{1, 1};
    EXPECT_NO_THROW({
      JsonGetRect(doc, rect);
      JsonGetLogPen(doc, pen);
      JsonGetLogBrush(doc, brush);
      JsonGetLogFont(doc, font);
      JsonGetSize(doc, size);
      JsonGetPoint(doc, point);
      EXPECT_TRUE(JsonGetString(doc, "lfFaceName").isEmpty());
      if (!doc.IsString()) {
        // Skipped for the string case, where the text itself would be read back.
        EXPECT_TRUE(JsonStringToCString(doc).isEmpty());
      }
    }) << text;
    EXPECT_EQ(rect, RECT{}) << text;
    EXPECT_EQ(pen, (LOGPEN{0, {0, 0}, 0})) << text;
    EXPECT_EQ(brush, (LOGBRUSH{0, 0, 0})) << text;
    EXPECT_EQ(font, LOGFONTW{}) << text;
    EXPECT_EQ(size, SIZE{}) << text;
    EXPECT_EQ(point, POINT{}) << text;
  }
  // lopnWidth is a number where a point object is expected, so the width reads as zeros while
  // style and color are kept; a numeric lfFaceName reads as empty text.
  JsonDocument doc = Parse(R"({"lopnStyle":1,"lopnColor":255,"lopnWidth":3,"lfFaceName":12})");
  LOGPEN pen{win::PS_DOT, {5, 6}, 7};
  JsonGetLogPen(doc, pen);
  EXPECT_EQ(pen, (LOGPEN{win::PS_DASH, {0, 0}, 255}));
  EXPECT_TRUE(JsonGetString(doc, "lfFaceName").isEmpty());
}

TEST(JsonConv, TextsSurviveAsUtf8) {
  // The null text, characters outside the BMP held as surrogate pairs, and characters JSON must
  // escape all come back unchanged.
  const QString texts[] = {
      QString(),
      QStringLiteral("plain"),
      QString::fromUtf8("宋体 计划"),
      QString::fromUtf8("𠀀 beyond the BMP 😀"),
      QString::fromUtf8("quote \" backslash \\ newline \n tab \t"),
  };
  for (const QString& text : texts) {
    JsonDocument out;
    out.SetObject();
    out.AddMember("t", JsonMakeString(text, out.GetAllocator()), out.GetAllocator());
    JsonDocument in = Parse(ToText(out));
    EXPECT_EQ(JsonGetString(in, "t"), text);
    EXPECT_EQ(JsonStringToCString(in["t"]), text);
  }
  JsonDocument doc = Parse("{\"u\":\"\\u5b8b\\ud83d\\ude00\"}");
  EXPECT_EQ(JsonGetString(doc, "u"), QString::fromUtf8("宋😀"));
  EXPECT_TRUE(JsonGetString(doc, "missing").isEmpty());
}

TEST(JsonConv, TextsEndAtTheFirstZeroAndTolerateBadUtf8) {
  JsonDocument doc = Parse("{\"z\":\"ab\\u0000cd\"}");
  EXPECT_EQ(JsonGetString(doc, "z"), QStringLiteral("ab"));

  // 0xFF is never valid UTF-8, and 0xC3 starts a two-byte sequence that 'b' does not continue;
  // only the good characters around them are checked.
  const char bad[] = {'a', '\xff', '\xc3', 'b'};
  JsonValue value;
  value.SetString(bad, sizeof bad, doc.GetAllocator());
  QString text = JsonStringToCString(value);
  EXPECT_TRUE(text.startsWith(u'a'));
  EXPECT_TRUE(text.endsWith(u'b'));
}

TEST(JsonConv, LongFaceNamesAreCutTo31UnitsWithoutSplittingAPair) {
  struct Case {
    QString face;
    QString expected;
  };
  const QString emoji = QString::fromUtf8("😀");
  // A face holds 31 units plus the ending zero. Thirty units and a two-unit emoji make 32, so the
  // pair is dropped whole and 30 remain; 29 and the pair make 31, which fits, and only the 'e' is
  // cut.
  const Case cases[] = {
      {QString(31, u'a'), QString(31, u'a')},
      {QString(40, u'b'), QString(31, u'b')},
      {QString(30, u'c') + emoji, QString(30, u'c')},  // the pair would straddle unit 31
      {QString(29, u'd') + emoji + u'e', QString(29, u'd') + emoji},
  };
  for (const Case& c : cases) {
    JsonDocument doc;
    doc.SetObject();
    doc.AddMember("lfFaceName", JsonMakeString(c.face, doc.GetAllocator()), doc.GetAllocator());
    LOGFONTW font;
    JsonGetLogFont(doc, font);
    EXPECT_EQ(font.FaceName(), c.expected) << c.face.toStdString();
    EXPECT_EQ(font.lfFaceName[win::LF_FACESIZE - 1], 0);
  }
}

TEST(JsonConv, SharedTextsReadAsUnsharedOnesAndShareTheirStrings) {
  // Repeats of one text, the empty text, null, a number, a text with a zero inside, two codes
  // alike but for the last digit, and one long text.
  const JsonDocument values = testsupport::Parse(
      R"(["元","工程量","元","",null,5,"a\u0000b","T00000000001","T00000000002",)"
      R"("a text far longer than the texts that are worth sharing between elements","元"])");
  std::vector<QString> unshared;
  for (const JsonValue& v : values.GetArray()) unshared.push_back(JsonStringToCString(v));
  std::vector<QString> shared;
  {
    // While a JsonTextSharing lives it is the Current one; an inner one takes its place, and the
    // outer one returns when the inner ends.
    const JsonTextSharing sharing;
    EXPECT_EQ(JsonTextSharing::Current(), &sharing);
    for (const JsonValue& v : values.GetArray()) shared.push_back(JsonStringToCString(v));
    {
      const JsonTextSharing inner;
      EXPECT_EQ(JsonTextSharing::Current(), &inner);
      EXPECT_EQ(JsonStringToCString(values[0]), unshared[0]);
    }
    EXPECT_EQ(JsonTextSharing::Current(), &sharing);
  }
  EXPECT_EQ(JsonTextSharing::Current(), nullptr);
  ASSERT_EQ(shared.size(), unshared.size());
  for (size_t i = 0; i < shared.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(shared[i], unshared[i]);
    // Sharing keeps whether each text is null the same as the unshared read, as for the empty text
    // and the null value.
    EXPECT_EQ(shared[i].isNull(), unshared[i].isNull());
  }
  EXPECT_EQ(shared[6], QStringLiteral("a"));
  EXPECT_EQ(shared[0].constData(), shared[2].constData());  // one string for both
  EXPECT_EQ(shared[0].constData(), shared[10].constData());
  // Without sharing, each read makes its own string.
  EXPECT_NE(unshared[0].constData(), unshared[2].constData());
}

TEST(JsonConv, SharingKeepsEveryTextRightWhenManyCompeteForItsPlace) {
  JsonDocument values(rapidjson::kArrayType);
  for (int i = 0; i < 5000; ++i) {
    // There are 1700 distinct texts, each met about three times, so many texts seek room in the
    // sharing at once; every read must still give its own text.
    const std::string text = "code-" + std::to_string(i % 1700);
    values.PushBack(JsonValue(text.c_str(), values.GetAllocator()), values.GetAllocator());
  }
  const JsonTextSharing sharing;
  for (int i = 0; i < 5000; ++i)
    ASSERT_EQ(JsonStringToCString(values[static_cast<rapidjson::SizeType>(i)]),
              QStringLiteral("code-%1").arg(i % 1700));
}
