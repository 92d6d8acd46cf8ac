/*
 * Checks that JsonWriter, which streams JSON text into a byte buffer, produces exactly the text
 * the DOM route produces when the same value is built as a JsonDocument and turned to text by
 * ToText. SideBySide holds both sides: its constructor opens the same container on each, the test
 * feeds both in the same order, and ExpectSameText closes the writer's container and compares.
 * Calls on the writer follow Start, Key or Member, Value, End; Ok is then checked, and Take hands
 * over the bytes. Further tests cover non-finite reals failing the text, growth from a one-byte
 * start, reuse of an unshared buffer passed in, and members streamed into a DOM value.
 */
#include <gtest/gtest.h>

#include <QString>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/JsonConv.h"
#include "base/JsonWriter.h"
#include "common/JsonTestSupport.h"

using testsupport::ToText;

namespace {

// Ok is checked before Take so that a failed text shows as a test failure. The copy uses the
// array's size, not a terminating zero.
std::string Streamed(JsonWriter& writer) {
  EXPECT_TRUE(writer.Ok());
  const QByteArray text = writer.Take();
  return std::string(text.constData(), static_cast<size_t>(text.size()));
}

// Reals of every shape, integral ones on both sides of the range written without the general
// digit search among them.
std::vector<double> Reals() {
  // Fixed cases: both signed zeros, the smallest subnormal and smallest normal, the largest finite
  // magnitude, values around the int32 and uint32 limits, 2^53, and halves.
  std::vector<double> reals = {0.0,
                               -0.0,
                               0.1,
                               -2.5,
                               1.0 / 3.0,
                               1e21,
                               1e22,
                               -1e21,
                               1e-7,
                               5e-324,
                               2.2250738585072014e-308,
                               1.7976931348623157e308,
                               -1.7976931348623157e308,
                               2147483647.0,
                               2147483647.5,
                               2147483648.0,
                               -2147483648.0,
                               -2147483649.0,
                               4294967296.0,
                               9007199254740992.0,
                               123456789.125,
                               0.5,
                               -0.5};
  // Every integer from -100000 to 100000, each stored as a double.
  for (int i = -100000; i <= 100000; ++i) reals.push_back(i);
  // Each power 2^e for e from 0 to 63, and the negated power plus one; for e = 3 that gives 8 and
  // -7.
  for (int e = 0; e < 64; ++e) {
    reals.push_back(std::ldexp(1.0, e));
    reals.push_back(-std::ldexp(1.0, e) + 1);
  }
  // A fixed seed gives the same reals on every run, so a failure can be reproduced.
  std::mt19937_64 bits(7);
  for (int i = 0; i < 20000; ++i) {
    double d;
    const std::uint64_t b = bits();
    // Sixty-four random bits read as a double reach every exponent. NaNs and infinities are
    // dropped because they make the writer fail, as the non-finite test expects.
    std::memcpy(&d, &b, sizeof d);
    if (std::isfinite(d)) reals.push_back(d);
    // The low 32 bits as a signed int are exact as a double. Dividing by 1024 adds up to ten
    // binary fraction digits and stays exact; for example, 3 gives 0.0029296875.
    reals.push_back(static_cast<double>(static_cast<std::int32_t>(b)));
    reals.push_back(static_cast<double>(static_cast<std::int32_t>(b)) / 1024);
  }
  return reals;
}

// A value built as a DOM and the same value streamed by the writer, side by side: an array or an
// object that the test fills in both, then ExpectSameText closes and compares.
class SideBySide {
 public:
  // Any type other than an array opens an object on the writer side. The member a is bound to
  // dom's allocator, which works because dom is declared, and so built, before a.
  explicit SideBySide(rapidjson::Type type) : dom(type), a(dom.GetAllocator()) {
    if (dom.IsArray())
      writer.StartArray();
    else
      writer.StartObject();
  }
  // Only the writer's container needs closing; the DOM value is already complete.
  void ExpectSameText() {
    if (dom.IsArray())
      writer.EndArray();
    else
      writer.EndObject();
    EXPECT_EQ(Streamed(writer), ToText(dom));
  }

  // The expected side; ToText turns it into the text the writer must match.
  JsonDocument dom;
  JsonAllocator& a;
  // Default-constructed, so it starts with its own buffer.
  JsonWriter writer;
};

}  // namespace

TEST(JsonWriter, RealsAreWrittenAsTheDomWriterWritesThem) {
  SideBySide both(rapidjson::kArrayType);
  for (double d : Reals()) {
    both.dom.PushBack(JsonValue(d), both.a);
    both.writer.Value(d);
  }
  both.ExpectSameText();
}

// The generic lambda keeps each argument's own type, so the DOM and the writer each take the
// overload for that type. The 8-bit and 16-bit values therefore show how narrow types are written,
// and 5.0 shows that a whole real stays a real.
TEST(JsonWriter, IntegersFollowTheirTypeAsTheDomDoes) {
  SideBySide object(rapidjson::kObjectType);
  const auto both = [&](const char* key, auto value) {
    // StringRef refers to the literal without copying it; string literals outlive the document.
    object.dom.AddMember(rapidjson::StringRef(key), value, object.a);
    object.writer.Key(key);
    object.writer.Value(value);
  };
  both("int_min", std::numeric_limits<int>::min());
  both("int_max", std::numeric_limits<int>::max());
  both("uint_max", std::numeric_limits<unsigned>::max());
  both("i64_min", std::numeric_limits<std::int64_t>::min());
  both("i64_max", std::numeric_limits<std::int64_t>::max());
  both("u64_max", std::numeric_limits<std::uint64_t>::max());
  both("byte", std::uint8_t{255});
  both("short", std::int16_t{-300});
  both("yes", true);
  both("no", false);
  both("whole_real", 5.0);
  object.ExpectSameText();
}

TEST(JsonWriter, TextsAreConvertedAndEscapedAsTheDomWriterDoes) {
  // Every UTF-16 unit alone, then pairs, lone surrogates and mixtures.
  std::vector<QString> texts;
  // All 65536 single units, lone surrogates and the zero unit among them.
  for (int u = 0; u <= 0xFFFF; ++u) texts.push_back(QString(QChar(static_cast<char16_t>(u))));
  std::mt19937 rng(11);
  for (int i = 0; i < 5000; ++i) {
    QString text;
    const int length = static_cast<int>(rng() % 12);
    for (int k = 0; k < length; ++k) {
      // Pick 0 gives a high surrogate, 1 a low surrogate, 2 ASCII, and 3 to 5 any unit. Pairs,
      // lone halves and reversed halves all occur, in texts of 0 to 11 units.
      const unsigned pick = rng() % 6;
      char16_t c = 0;
      if (pick == 0) c = static_cast<char16_t>(0xD800 + rng() % 0x400);
      if (pick == 1) c = static_cast<char16_t>(0xDC00 + rng() % 0x400);
      if (pick == 2) c = static_cast<char16_t>(rng() % 0x80);
      if (pick >= 3) c = static_cast<char16_t>(rng() % 0x10000);
      text.append(QChar(c));
    }
    texts.push_back(text);
  }
  // Quote, backslash and slash next to characters outside the basic plane, which UTF-16 holds as
  // surrogate pairs, and U+2028.
  texts.push_back(QString::fromUtf8("引号\"与\\反斜杠/ 😀 𝄞 \u2028"));
  // A long run of one character that takes three UTF-8 bytes.
  texts.push_back(QString(300, QChar(u'字')));

  SideBySide both(rapidjson::kArrayType);
  for (const QString& text : texts) {
    both.dom.PushBack(JsonMakeString(text, both.a), both.a);
    both.writer.Value(text);
  }
  both.ExpectSameText();
}

TEST(JsonWriter, NamesOfEveryLengthNestInObjectsAndArrays) {
  SideBySide both(rapidjson::kObjectType);
  JsonAllocator& a = both.a;
  JsonWriter& writer = both.writer;
  std::vector<std::string> names;
  // Names of 1 to 80 characters: n copies of 'k' followed by an underscore.
  for (int n = 0; n < 80; ++n) names.push_back(std::string(static_cast<size_t>(n), 'k') + "_");
  for (const std::string& name : names) {
    JsonValue inner(rapidjson::kArrayType);
    inner.PushBack(JsonValue(rapidjson::kObjectType), a);
    inner.PushBack(1, a);
    // StringRef points into names, which outlives both sides until the comparison. Each member's
    // value is [{},1], matching the writer calls that follow.
    both.dom.AddMember(rapidjson::StringRef(name.c_str()), inner, a);
    writer.Key(name.c_str());
    writer.StartArray();
    writer.StartObject();
    writer.EndObject();
    writer.Value(1);
    writer.EndArray();
  }
  both.ExpectSameText();
}

// After a valid element, a NaN or infinity must leave the writer not Ok; the text itself is not
// compared.
TEST(JsonWriter, RealsThatAreNotFiniteFailTheText) {
  for (double d :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity()}) {
    JsonWriter writer;
    writer.StartArray();
    writer.Value(1);
    writer.Value(d);
    writer.EndArray();
    EXPECT_FALSE(writer.Ok());
  }
}

TEST(JsonWriter, TextGrowsPastTheRoomMadeAtFirst) {
  // One byte of room at the start makes the buffer grow many times over 100000 values.
  JsonWriter writer(QByteArray(), 1);
  writer.StartArray();
  std::string expected = "[";
  for (int i = 0; i < 100000; ++i) {
    writer.Value(i);
    // Adds a comma before every element except the first.
    expected += (i ? "," : "") + std::to_string(i);
  }
  writer.EndArray();
  EXPECT_EQ(Streamed(writer), expected + "]");
}

TEST(JsonWriter, BytesNoOneElseHoldsAreReusedAndSharedOnesAreLeftAlone) {
  QByteArray storage(1 << 16, 'x');
  const char* bytes = storage.constData();
  {
    // The moved-in array has no other holder, so the writer writes into the same bytes. Take
    // returns them at the same address, holding only the written text and not the 64 KiB of 'x'.
    JsonWriter writer(std::move(storage), 16);
    writer.Value(QStringLiteral("reused"));
    const QByteArray text = writer.Take();
    EXPECT_EQ(text, QByteArray("\"reused\""));
    EXPECT_EQ(text.constData(), bytes);
  }
  const QByteArray held(1 << 16, 'y');
  QByteArray shared = held;
  // Here held still shares the bytes, so the writer must not write into them; held keeps its 'y'
  // contents.
  JsonWriter writer(std::move(shared), 16);
  writer.Value(QStringLiteral("fresh"));
  const QByteArray text = writer.Take();
  EXPECT_EQ(text, QByteArray("\"fresh\""));
  EXPECT_NE(text.constData(), held.constData());
  EXPECT_EQ(held, QByteArray(1 << 16, 'y'));
}

TEST(JsonWriter, StreamedObjectsReadAsValues) {
  JsonDocument doc;
  // A zeroed LOGFONTW still yields an object with all 14 members.
  const JsonValue font = JsonMakeLogFont(doc.GetAllocator(), LOGFONTW{});
  ASSERT_TRUE(font.IsObject());
  EXPECT_EQ(font.MemberCount(), 14u);
  JsonValue object(rapidjson::kObjectType);
  object.AddMember("first", 1, doc.GetAllocator());
  // Members written by the callback are appended after the existing "first", in the order written.
  JsonAddWrittenMembers(object, doc.GetAllocator(), [](JsonWriter& out) {
    out.Member("second", 2);
    out.Member("third", QStringLiteral("三"));
  });
  EXPECT_EQ(ToText(object), R"({"first":1,"second":2,"third":"三"})");
}

// Members of every value type, written name and value in one piece, against the DOM writer:
// the first member of an object and the later ones, inside arrays and objects, with texts whose
// runs of plain characters end at every place around the eight-unit blocks the writer copies at
// once (a character that needs escaping or converting at each place).
TEST(JsonWriter, MembersGoOutAsTheDomWriterWritesThem) {
  SideBySide both(rapidjson::kArrayType);
  JsonAllocator& a = both.a;
  JsonWriter& writer = both.writer;
  // Quote, backslash and newline need escapes. 0x01, 0x1F and 0x7F are low controls and DEL. 0x80,
  // 0x7FF and 0x800 sit where UTF-8 grows from one to two to three bytes. The rest are lone
  // surrogates, the last basic-plane unit and the zero unit.
  const char16_t specials[] = {u'"',  u'\\', u'\n',  0x01,   0x1F,   0x7F, 0x80,
                               0x7FF, 0x800, 0xD800, 0xDC00, 0xFFFF, u'\0'};
  // Counts every object. It picks the plain letter, cycling through a to z, and is the "n" value,
  // so neighbouring objects differ.
  int k = 0;
  for (int length = 0; length <= 26; ++length) {
    // When at equals length no unit is replaced, giving a fully plain text for each special. Over
    // lengths 0 to 26 this makes 13 × 378 = 4914 objects.
    for (int at = 0; at <= length; ++at) {
      for (const char16_t special : specials) {
        QString text(length, QChar(u'a' + k % 26));
        if (at < length) text[at] = QChar(special);
        JsonValue object(rapidjson::kObjectType);
        object.AddMember("text", JsonMakeString(text, a), a);
        object.AddMember("n", k, a);
        writer.StartObject();
        writer.Member("text", text);
        writer.Member("n", k);
        writer.EndObject();
        both.dom.PushBack(object, a);
        ++k;
      }
    }
  }
  const std::vector<double> reals = Reals();
  // Every seventh real keeps this part small while still covering each kind.
  for (size_t i = 0; i < reals.size(); i += 7) {
    JsonValue object(rapidjson::kObjectType);
    JsonValue inner(rapidjson::kArrayType);
    inner.PushBack(JsonValue(reals[i]), a);
    object.AddMember("real", reals[i], a);
    object.AddMember("int", static_cast<int>(i) - 5000, a);
    object.AddMember("unsigned", 4000000000u - static_cast<unsigned>(i), a);
    // Taking i % 63 keeps the shift at 62 or less, so the negated power fits in int64.
    object.AddMember("i64", -(std::int64_t{1} << (i % 63)), a);
    object.AddMember("u64", ~std::uint64_t{0} >> (i % 64), a);
    object.AddMember("inner", inner, a);
    // Pairs each real with one from the other end of the list, so the last member also varies.
    object.AddMember("after", reals[reals.size() - 1 - i], a);
    writer.StartObject();
    writer.Member("real", reals[i]);
    writer.Member("int", static_cast<int>(i) - 5000);
    writer.Member("unsigned", 4000000000u - static_cast<unsigned>(i));
    writer.Member("i64", -(std::int64_t{1} << (i % 63)));
    writer.Member("u64", ~std::uint64_t{0} >> (i % 64));
    writer.Key("inner");
    writer.StartArray();
    writer.Value(reals[i]);
    writer.EndArray();
    writer.Member("after", reals[reals.size() - 1 - i]);
    writer.EndObject();
    both.dom.PushBack(object, a);
  }
  both.ExpectSameText();
}
