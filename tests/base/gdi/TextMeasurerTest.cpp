#include "base/gdi/TextMeasurer.h"

#include <gtest/gtest.h>

namespace {

// Every character `width` units wide; counts the texts it measures; a font of height 99 cannot
// be made.
class CountingMeasurer : public ITextMeasurer {
 public:
  explicit CountingMeasurer(int width) : width_(width) {}
  bool Measure(const LOGFONTW& font, const QString& text, SIZE& size) const override {
    ++calls;
    if (font.lfHeight == 99) {
      size = SIZE{};
      return false;
    }
    size = SIZE{static_cast<std::int32_t>(text.size()) * width_, 12};
    return true;
  }
  mutable int calls = 0;

 private:
  int width_;
};

LOGFONTW Font(int height) {
  LOGFONTW font;
  font.lfHeight = height;
  font.SetFaceName(QStringLiteral("Sans"));
  return font;
}

TEST(TextMeasure, SizesAreRememberedByFontAndText) {
  CountingMeasurer measurer(6);
  TextMeasure::Scoped scoped(&measurer);
  EXPECT_EQ(TextMeasure::Extent(Font(-12), QStringLiteral("abc")).cx, 18);
  EXPECT_EQ(TextMeasure::Extent(Font(-12), QStringLiteral("abc")).cx, 18);
  EXPECT_EQ(measurer.calls, 1);
  // Another text, another font: measured.
  EXPECT_EQ(TextMeasure::Extent(Font(-12), QStringLiteral("abcd")).cx, 24);
  EXPECT_EQ(TextMeasure::Extent(Font(-13), QStringLiteral("abc")).cx, 18);
  EXPECT_EQ(measurer.calls, 3);
  // Forgetting measures again.
  const unsigned before = TextMeasure::Generation();
  TextMeasure::Forget();
  EXPECT_NE(TextMeasure::Generation(), before);
  EXPECT_EQ(TextMeasure::Extent(Font(-12), QStringLiteral("abc")).cx, 18);
  EXPECT_EQ(measurer.calls, 4);
}

TEST(TextMeasure, AnotherMeasurerAnswersItsOwnSizes) {
  CountingMeasurer narrow(6);
  CountingMeasurer wide(10);
  TextMeasure::Scoped first(&narrow);
  EXPECT_EQ(TextMeasure::Extent(Font(-12), QStringLiteral("ab")).cx, 12);
  {
    TextMeasure::Scoped second(&wide);
    EXPECT_EQ(TextMeasure::Extent(Font(-12), QStringLiteral("ab")).cx, 20);
  }
  EXPECT_EQ(TextMeasure::Extent(Font(-12), QStringLiteral("ab")).cx, 12);
  EXPECT_EQ(wide.calls, 1);
}

TEST(TextMeasure, AFontThatCannotBeMadeIsAskedAgain) {
  CountingMeasurer measurer(6);
  TextMeasure::Scoped scoped(&measurer);
  SIZE size{1, 1};
  EXPECT_FALSE(TextMeasure::Measure(Font(99), QStringLiteral("ab"), size));
  EXPECT_EQ(size.cx, 0);
  EXPECT_FALSE(TextMeasure::Measure(Font(99), QStringLiteral("ab"), size));
  EXPECT_EQ(measurer.calls, 2);
}

TEST(TextMeasure, FontKeysNameEqualFontsAlike) {
  CountingMeasurer measurer(6);
  TextMeasure::Scoped scoped(&measurer);
  const unsigned a = TextMeasure::FontKey(Font(-12));
  const unsigned b = TextMeasure::FontKey(Font(-13));
  EXPECT_NE(a, b);
  EXPECT_EQ(TextMeasure::FontKey(Font(-12)), a);
  EXPECT_EQ(TextMeasure::FontKey(Font(-13)), b);
  LOGFONTW bold = Font(-12);
  bold.lfWeight = 700;
  EXPECT_NE(TextMeasure::FontKey(bold), a);
}

// A hint answers for its own record while the generation stays; any other record, or a new
// generation, is numbered as FontKey numbers it.
TEST(TextMeasure, FontHintAnswersItsRecordWhileTheGenerationStays) {
  CountingMeasurer measurer(6);
  TextMeasure::Scoped scoped(&measurer);
  LOGFONTW hinted = Font(-12);
  const TextMeasure::FontHint hint = TextMeasure::HintFor(hinted);
  EXPECT_EQ(hint.key, TextMeasure::FontKey(Font(-12)));
  unsigned generation = 0;
  const LOGFONTW larger = Font(-13);
  const unsigned largerKey = TextMeasure::FontKey(larger, hint, generation);
  EXPECT_EQ(largerKey, TextMeasure::FontKey(Font(-13)));
  EXPECT_NE(largerKey, hint.key);
  EXPECT_EQ(TextMeasure::FontKey(hinted, hint, generation), hint.key);
  EXPECT_EQ(generation, hint.generation);

  // After a new generation the numbers start over: -13 asked first now takes the first number,
  // and the hinted record is numbered anew instead of answered from the hint.
  TextMeasure::Forget();
  const unsigned again = TextMeasure::FontKey(larger);
  EXPECT_EQ(again, hint.key);
  const unsigned anew = TextMeasure::FontKey(hinted, hint, generation);
  EXPECT_EQ(anew, TextMeasure::FontKey(Font(-12)));
  EXPECT_NE(anew, again);
  EXPECT_EQ(generation, TextMeasure::Generation());
  EXPECT_NE(generation, hint.generation);
}

}  // namespace
