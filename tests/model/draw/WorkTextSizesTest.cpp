#include <gtest/gtest.h>

#include <utility>

#include "base/gdi/TextMeasurer.h"
#include "common/PlanBuilder.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertGroupShow.h"
#include "model/elements/PertJob.h"
#include "model/settings/PertProp.h"

namespace {

// Every character as wide as the font's height (so a change of font shows in the widths);
// counts the texts it measures.
class CountingMeasurer : public ITextMeasurer {
 public:
  bool Measure(const LOGFONTW& font, const QString& text, SIZE& size) const override {
    ++calls;
    size = SIZE{static_cast<std::int32_t>(text.size()) * -font.lfHeight, 12};
    return true;
  }
  mutable int calls = 0;
};

struct Sizes {
  SIZE name{};
  SIZE foreign{};
  SIZE duration{};
};

Sizes Measure(CPertJob& work) {
  Sizes s;
  work.MeasureText(nullptr, s.name, s.foreign, s.duration);
  return s;
}

struct WorkTexts : ::testing::Test {
  CountingMeasurer measurer;
  TextMeasure::Scoped scoped{&measurer};
  CPertDoc doc;
  CPertJob* work = testsupport::PlanBuilder(doc).Add(1, 2, 3 * kDay);

  void SetUp() override {
    doc.pert_prop->work_logfont.lfHeight = -6;
    work->name = QStringLiteral("abcd");
    work->forign_name = QStringLiteral("ab");
  }
  // Measures twice: the second time nothing is measured and the sizes are the same.
  Sizes MeasureTwice() {
    const Sizes first = Measure(*work);
    const int calls = measurer.calls;
    const Sizes second = Measure(*work);
    EXPECT_EQ(measurer.calls, calls);
    EXPECT_EQ(second.name, first.name);
    EXPECT_EQ(second.foreign, first.foreign);
    EXPECT_EQ(second.duration, first.duration);
    return first;
  }
};

TEST_F(WorkTexts, SizesAreKeptUntilATextChanges) {
  Sizes s = MeasureTwice();
  EXPECT_EQ(s.name.cx, 24);
  EXPECT_EQ(s.foreign.cx, 12);
  EXPECT_EQ(s.duration.cx, 6);  // "3"

  // A new name, a name changed in place, a longer foreign name.
  work->name = QStringLiteral("abcdef");
  EXPECT_EQ(MeasureTwice().name.cx, 36);
  work->name[0] = QChar('z');
  work->name.append(QChar('g'));
  EXPECT_EQ(MeasureTwice().name.cx, 42);
  work->name.chop(1);
  EXPECT_EQ(MeasureTwice().name.cx, 36);
  work->forign_name += QStringLiteral("xyz");
  EXPECT_EQ(MeasureTwice().foreign.cx, 30);
  // A change that keeps the length is measured again as well.
  const int calls = measurer.calls;
  work->name[1] = QChar('q');
  MeasureTwice();
  EXPECT_EQ(measurer.calls, calls + 1);

  // The duration text follows the days and, with work style 1, the id.
  work->duration = 12 * kDay;
  EXPECT_EQ(MeasureTwice().duration.cx, 12);  // "12"
  doc.pert_prop->work_style = 1;
  work->id = 7;
  EXPECT_EQ(MeasureTwice().duration.cx, 30);  // "12 /7"
  work->id = 123;
  EXPECT_EQ(MeasureTwice().duration.cx, 42);  // "12 /123"
}

TEST_F(WorkTexts, SizesFollowTheFont) {
  EXPECT_EQ(MeasureTwice().name.cx, 24);
  // The document's work font.
  doc.pert_prop->work_logfont.lfHeight = -10;
  EXPECT_EQ(MeasureTwice().name.cx, 40);
  // A display group with a font of its own.
  CPertGroupShow show(&doc, std::vector<CPertWork*>{work});
  show.is_use_custom_font = 1;
  show.font.lfHeight = -3;
  work->group_show = &show;
  EXPECT_EQ(MeasureTwice().name.cx, 12);
  show.font.lfHeight = -4;
  EXPECT_EQ(MeasureTwice().name.cx, 16);
  // The work's own font.
  work->use_mayfont = 1;
  work->font.lfHeight = -5;
  EXPECT_EQ(MeasureTwice().foreign.cx, 10);
  work->font.lfWeight = 700;  // the same height: measured again all the same
  const int calls = measurer.calls;
  Measure(*work);
  EXPECT_GT(measurer.calls, calls);
  work->group_show = nullptr;
}

TEST_F(WorkTexts, AnotherMeasurerOrForgettingMeasuresAgain) {
  MeasureTwice();
  int calls = measurer.calls;
  TextMeasure::Forget();
  Measure(*work);
  EXPECT_GT(measurer.calls, calls);
  CountingMeasurer other;
  {
    TextMeasure::Scoped again(&other);
    Measure(*work);
    EXPECT_EQ(other.calls, 3);
  }
  // Back to the first measurer: its sizes again.
  EXPECT_EQ(MeasureTwice().name.cx, 24);
}

// The names alone, as a relayout asks for them: the sizes MeasureText gives, measured again only
// when a name, the font or the measurer changed, not when the duration text did.
TEST_F(WorkTexts, NamesAloneAreMeasuredAsWithTheDuration) {
  auto names = [this] {
    int name = 0;
    int foreign = 0;
    work->MeasureNames({}, name, foreign);
    return std::make_pair(name, foreign);
  };
  auto expectSame = [&] {
    const std::pair<int, int> asked = names();
    const int calls = measurer.calls;
    const Sizes all = Measure(*work);
    EXPECT_EQ(asked, std::make_pair(all.name.cx, all.foreign.cx));
    EXPECT_EQ(names(), asked);
    return measurer.calls - calls;  // what the whole measuring still measured
  };
  EXPECT_EQ(expectSame(), 0);
  EXPECT_EQ(names().first, 24);
  work->name = QStringLiteral("abcdef");
  EXPECT_EQ(expectSame(), 0);
  EXPECT_EQ(names().first, 36);
  work->forign_name[0] = QChar('z');
  EXPECT_EQ(expectSame(), 0);
  doc.pert_prop->work_logfont.lfHeight = -10;
  EXPECT_EQ(expectSame(), 0);
  EXPECT_EQ(names().first, 60);
  // A new duration: the names are kept, the duration text waits for the whole measuring.
  work->duration = 12 * kDay;
  int calls = measurer.calls;
  names();
  EXPECT_EQ(measurer.calls, calls);
  EXPECT_EQ(expectSame(), 1);
  // Another measurer.
  CountingMeasurer other;
  TextMeasure::Scoped again(&other);
  names();
  EXPECT_EQ(other.calls, 3);
  EXPECT_EQ(expectSame(), 0);
}

// A name set again to the same text in memory of its own is known without measuring it again; a
// name changed in place to another text of the same length is measured again.
TEST_F(WorkTexts, NamesAreKnownByTheirTextNotByTheirMemory) {
  auto nameWidth = [this] {
    int name = 0;
    int foreign = 0;
    work->MeasureNames({}, name, foreign);
    return name;
  };
  EXPECT_EQ(nameWidth(), 24);
  const int calls = measurer.calls;
  work->name = QString::fromUtf8("abcd");
  EXPECT_EQ(nameWidth(), 24);
  EXPECT_EQ(nameWidth(), 24);
  EXPECT_EQ(measurer.calls, calls);
  work->name[0] = QChar('x');
  EXPECT_EQ(nameWidth(), 24);
  EXPECT_EQ(measurer.calls, calls + 1);
  work->name = QString::fromUtf8("abcdefgh").left(5);
  EXPECT_EQ(nameWidth(), 30);
  EXPECT_EQ(measurer.calls, calls + 2);
}

}  // namespace
