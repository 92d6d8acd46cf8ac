#include "base/JsonParse.h"

#include <gtest/gtest.h>

#include <string>

#include "common/JsonTestSupport.h"

namespace {

// A text of `count` small objects with texts that need every kind of escape, multi-byte
// characters and zero characters.
QByteArray ManyObjects(int count) {
  QByteArray text = "[";
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += ',';
    text += R"({"id":)" + QByteArray::number(i) +
            R"(,"name":"工作 \"引号\" \\ tab\t\u0000zero","code":"W-)" + QByteArray::number(i) +
            R"(","real":)" + QByteArray::number(i * 0.25) + R"(,"list":[1,-2,3e5,true,null]})";
  }
  return text + "]";
}

QByteArray Nested(int depth) { return QByteArray(depth, '[') + "1" + QByteArray(depth, ']'); }

}  // namespace

// Texts small and large give the values the checked parse gives.
TEST(JsonParsedText, InPlaceGivesTheValuesOfTheCheckedParse) {
  QByteArray zeros = "[0";
  while (zeros.size() < (3 << 20)) zeros += ",0,0,0,0";
  zeros += "]";
  for (const QByteArray& text : {ManyObjects(3), ManyObjects(30000), zeros}) {
    SCOPED_TRACE(text.size());
    const JsonDocument expected = testsupport::Parse(text);
    JsonParsedText parsed;
    ASSERT_TRUE(parsed.ParseInPlace(QByteArray(text.constData(), text.size())));
    EXPECT_TRUE(parsed.Root() == expected);
    EXPECT_EQ(testsupport::ToText(parsed.Root()), testsupport::ToText(expected));
  }
}

TEST(JsonParsedText, InPlaceRefusesDeepNestingWhichTheCheckedParseTakes) {
  JsonParsedText parsed;
  EXPECT_TRUE(parsed.ParseInPlace(Nested(JsonParsedText::kMaxDepth)));
  EXPECT_TRUE(parsed.Root().IsArray());
  EXPECT_FALSE(parsed.ParseInPlace(Nested(JsonParsedText::kMaxDepth + 1)));
  EXPECT_TRUE(parsed.Root().IsNull());
  EXPECT_TRUE(parsed.ParseChecked(Nested(JsonParsedText::kMaxDepth + 1)).ok);
  EXPECT_TRUE(parsed.Root().IsArray());
}

TEST(JsonParsedText, TheCheckedParseReportsTheErrorAndItsOffset) {
  struct Case {
    QByteArray text;
    int code;
    std::size_t offset;
  };
  const Case cases[] = {
      {QByteArray(), rapidjson::kParseErrorDocumentEmpty, 0},
      {"{} {}", rapidjson::kParseErrorDocumentRootNotSingular, 3},
      {QByteArray("{\"a\":\0 1}", 9), rapidjson::kParseErrorValueInvalid, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    JsonParsedText parsed;
    EXPECT_FALSE(parsed.ParseInPlace(c.text));
    const JsonParseOutcome outcome = parsed.ParseChecked(c.text);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.code, c.code);
    EXPECT_EQ(outcome.offset, c.offset);
  }
}
