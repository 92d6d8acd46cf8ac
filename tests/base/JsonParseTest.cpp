#include "base/JsonParse.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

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

namespace {

// A text of a plan's shape: the list "tasks" of `works` works, each starting with its
// position, then the list "dots"; works hold texts with escapes and lists of their own.
QByteArray PlanShapedText(int works, const QByteArray& afterWorks = ",\"dots\":[") {
  QByteArray text = R"({"version":1,"store_type":"nodrix","tasks":[)";
  for (int i = 0; i < works; ++i) {
    if (i > 0) text += ',';
    text += R"({"position":{"left":)" + QByteArray::number(i) + R"(,"top":-20},"id":)" +
            QByteArray::number(i) + R"(,"name":"工作 \"引号\" \\ \u0041","real":)" +
            QByteArray::number(i * 0.25) +
            R"(,"source_count":{"sub_srcs":[{"kind":6,"code":"G1"}],"submat_array":[]}})";
  }
  text += "]" + afterWorks + R"({"id":1},{"id":2}],"global":{"max_workid":7}})";
  return text;
}

}  // namespace

// A plan's text parsed in two halves at once gives the values of one parse of the whole, for
// any room prepared beforehand; texts of other shapes are parsed whole.
TEST(JsonParsedText, PlansParsedInHalvesGiveTheValuesOfTheWhole) {
  const QByteArray plan = PlanShapedText(40000);
  ASSERT_GT(plan.size(), 4 << 20);
  const QByteArray other = PlanShapedText(40000, ",\"nodes\":[");
  for (const QByteArray& text : {plan, other}) {
    const std::string expected = testsupport::ToText(testsupport::Parse(text));
    for (std::size_t prepared : {std::size_t{0}, std::size_t{5} << 20,
                                 static_cast<std::size_t>(text.size()), std::size_t{256} << 20}) {
      SCOPED_TRACE(prepared);
      JsonParsedText parsed;
      parsed.Prepare(prepared);
      ASSERT_TRUE(parsed.ParseInPlace(QByteArray(text.constData(), text.size())));
      EXPECT_EQ(testsupport::ToText(parsed.Root()), expected);
    }
  }
}

// Where the halves do not fit together as a plan's do (the list "dots" seems to follow a list
// after the works as well), the parse fails rather than give other values; so does a text that
// does not parse as a whole.
TEST(JsonParsedText, HalvesThatDoNotFitTogetherFail) {
  QByteArray misleading = PlanShapedText(30000);
  misleading.chop(1);
  misleading += R"(,"extra":[{"a":1}],"dots":[2]})";
  QByteArray broken = PlanShapedText(30000);
  broken[broken.size() - 3] = '\0';
  for (const QByteArray& text : {misleading, broken}) {
    JsonParsedText parsed;
    parsed.Prepare(static_cast<std::size_t>(text.size()));
    EXPECT_FALSE(parsed.ParseInPlace(QByteArray(text.constData(), text.size())));
    EXPECT_TRUE(parsed.Root().IsNull());
  }
  EXPECT_TRUE(testsupport::Parse(misleading).IsObject());
}

// Texts parsed in halves one after the other on a thread use the memory of the parse before;
// texts held at the same time each keep their own.
TEST(JsonParsedText, TextsHeldAtTheSameTimeKeepTheirValues) {
  const QByteArray texts[] = {PlanShapedText(30000), PlanShapedText(36000),
                              PlanShapedText(30000, ",\"points\":[")};
  std::vector<std::string> expected;
  for (const QByteArray& text : texts)
    expected.push_back(testsupport::ToText(testsupport::Parse(text)));
  for (int round = 0; round < 2; ++round) {
    JsonParsedText held[3];
    for (int i = 0; i < 3; ++i)
      ASSERT_TRUE(held[i].ParseInPlace(QByteArray(texts[i].constData(), texts[i].size())));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(testsupport::ToText(held[i].Root()), expected[i]) << i;
  }
}

// A plan of a few large works is cut into as many parts as it has places between works; works
// whose own lists hold objects that start as a work does may be cut in the middle, and then the
// parse fails (the open road reads such a text again) rather than give other values.
TEST(JsonParsedText, PlansOfFewLargeWorksOrWorklikeListsParseAsTheWholeOrFail) {
  const QByteArray padding(3 << 20, 'x');
  const QByteArray few = R"({"tasks":[{"position":1,"notes":")" + padding +
                         R"("},{"position":2,"notes":")" + padding +
                         R"("}],"dots":[{"id":1}],"global":{}})";
  QByteArray worklike = R"({"tasks":[)";
  for (int i = 0; i < 40; ++i) {
    if (i > 0) worklike += ',';
    worklike += R"({"position":)" + QByteArray::number(i) + R"(,"parts":[)";
    for (int j = 0; j < 7000; ++j)
      worklike += (j > 0 ? "," : "") + QByteArray(R"({"position":)") + QByteArray::number(j) + '}';
    worklike += "]}";
  }
  worklike += R"(],"dots":[{"id":1}]})";
  ASSERT_GT(worklike.size(), 4 << 20);
  for (const QByteArray* text : {&few, &std::as_const(worklike)}) {
    const std::string expected = testsupport::ToText(testsupport::Parse(*text));
    JsonParsedText parsed;
    parsed.Prepare(static_cast<std::size_t>(text->size()));
    if (parsed.ParseInPlace(QByteArray(text->constData(), text->size())))
      EXPECT_EQ(testsupport::ToText(parsed.Root()), expected);
    else
      EXPECT_EQ(text, &worklike) << "a plan of few works parses";
  }
}
