/*
 * Checks the cell record CSGCell and the pointer list CSGPtrList through their public methods
 * only. The tests build records, set properties and compare getters with expected values: the
 * defaults a fresh or cleared record carries, how the property mask decides what layering and
 * copying take over, and that copies own their saved state and extra block. They also cover how
 * numbers, booleans and times become text, and which texts an edit may store as each data type.
 * The tests that depend on number or date formatting fix US English through LocaleScope, which
 * restores the previous default locale when the test ends.
 */
#include "grid/cells/SGCell.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLocale>
#include <QPalette>
#include <cstring>

#include "grid/cells/SGPtrList.h"

namespace {

// Sets the default locale for one test and puts the old one back.
class LocaleScope {
 public:
  // old_ is built from QLocale(), the current default, before the body replaces that default, so
  // the destructor puts back the locale that was in force before.
  explicit LocaleScope(const QLocale& locale) : old_(QLocale()) { QLocale::setDefault(locale); }
  ~LocaleScope() { QLocale::setDefault(old_); }

 private:
  QLocale old_;
};

// The expected default colours come from the running application's palette, not from fixed values,
// so these checks hold under any palette.
QColor System(QPalette::ColorRole role) { return QGuiApplication::palette().color(role); }

TEST(SGCell, FreshAndClearedRecordsCarryTheDefaults) {
  CSGCell fresh;
  CSGCell cleared;
  cleared.SetText(QStringLiteral("x"));
  cleared.SetFont(QFont(QStringLiteral("Sans"), 20));
  cleared.SetBorder(0x0F);
  cleared.SetPropertyMask(0xFFFFFFFF);
  // Even after every mask bit was forced on, ClearAll must return the record to exactly the fresh
  // state, so both records go through the same expectations.
  cleared.ClearAll();
  for (CSGCell* cell : {&fresh, &cleared}) {
    EXPECT_EQ(cell->GetPropertyMask(), 0x08008788u);
    EXPECT_EQ(cell->GetDataType(), CSGCell::kTypeText);
    EXPECT_EQ(cell->GetAlignment(), 1);
    EXPECT_EQ(cell->GetThemeKind(), 16);
    EXPECT_EQ(cell->GetTextColor(), System(QPalette::WindowText));
    EXPECT_EQ(cell->GetBackColor(), System(QPalette::Base));
    EXPECT_EQ(cell->GetHighlightColor(), System(QPalette::Highlight));
    EXPECT_EQ(cell->GetHighlightTextColor(), System(QPalette::HighlightedText));
    EXPECT_TRUE(cell->GetText().isNull());
    EXPECT_TRUE(cell->GetLabelText().isNull());
    EXPECT_TRUE(cell->GetMask().isNull());
    EXPECT_EQ(cell->GetFont(), nullptr);
    EXPECT_EQ(cell->GetParam(), 0);
    EXPECT_EQ(cell->GetJoinInfo(nullptr, nullptr, nullptr), 1);
  }
}

TEST(SGCell, AnEmptyTextClearsTheTextBitAndKeepsTheType) {
  CSGCell cell;
  cell.SetNumber(5);
  ASSERT_EQ(cell.GetDataType(), CSGCell::kTypeNumber);
  cell.SetText(QString());
  EXPECT_FALSE(cell.IsPropertySet(CSGCell::kText));
  EXPECT_TRUE(cell.IsPropertySet(CSGCell::kDataType));
  EXPECT_EQ(cell.GetDataType(), CSGCell::kTypeText);
  EXPECT_TRUE(cell.GetText().isNull());
  // AppendText answers 1 while the text bit is clear and 0 once a text is set; the second call
  // turns "ab" into "abc".
  EXPECT_EQ(cell.AppendText(QStringLiteral("a")), 1);
  cell.SetText(QStringLiteral("ab"));
  EXPECT_EQ(cell.AppendText(QStringLiteral("c")), 0);
  EXPECT_EQ(cell.GetText(), QStringLiteral("abc"));
}

// Layering: a property whose bit is clear in the upper record never overrides the lower one.
TEST(SGCell, LayeringCopiesOnlyTheSetProperties) {
  CSGCell styled;
  styled.SetText(QStringLiteral("kept"));
  styled.SetFont(QFont(QStringLiteral("Serif"), 14));
  styled.SetBorder(0x2000);
  styled.SetBackColor(Qt::yellow);
  styled.SetAlignment(36);
  styled.SetThemeKind(128);
  styled.ChangeDataType(CSGCell::kTypeCurrency);

  struct Case {
    const char* name;
    unsigned upper_mask;
    bool text_kept, font_kept, border_kept, back_kept, alignment_kept;
  };
  // A cleared record keeps the lower record's text, font and border but replaces its back colour
  // and alignment.
  const Case cases[] = {
      // A cleared record imposes type, colours, alignment and theme kind only.
      {"cleared", CSGCell::kClearedMask, true, true, true, false, false},
      // A record with nothing set changes nothing.
      {"empty", 0, true, true, true, true, true},
      // Only the text.
      {"text", CSGCell::kText, false, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case layers onto its own copy of styled, so one case's result cannot leak into the
    // next.
    CSGCell lower(styled);
    CSGCell upper;
    upper.SetText(QStringLiteral("upper"));
    // The text is stored before the mask is overwritten, so in the "cleared" and "empty" cases
    // "upper" sits in the record with its bit clear and must not reach lower.
    upper.SetPropertyMask(c.upper_mask);
    lower.AddPropertiesFrom(upper);
    EXPECT_EQ(lower.GetText() == QStringLiteral("kept"), c.text_kept);
    ASSERT_NE(lower.GetFont(), nullptr);
    EXPECT_EQ(lower.GetFont()->family() == QStringLiteral("Serif"), c.font_kept);
    EXPECT_EQ(lower.GetBorder() == 0x2000, c.border_kept);
    EXPECT_EQ(lower.GetBackColor() == QColor(Qt::yellow), c.back_kept);
    EXPECT_EQ(lower.GetAlignment() == 36, c.alignment_kept);
    // The resulting mask is the union: for the "text" case it is styled's mask with kText added.
    EXPECT_EQ(lower.GetPropertyMask(), styled.GetPropertyMask() | c.upper_mask);
  }
  CSGCell over(styled);
  // A default-constructed record carries the default mask, so layering it resets currency to text
  // and theme kind 128 to 16.
  over.AddPropertiesFrom(CSGCell());
  EXPECT_EQ(over.GetDataType(), CSGCell::kTypeText);
  EXPECT_EQ(over.GetThemeKind(), 16);
}

TEST(SGCell, CopyFromMasksOffWhatTheSourceLacks) {
  CSGCell target;
  target.SetText(QStringLiteral("old"));
  // The source lacks the text bit, so the target's bit is cleared. The next two lines show that
  // "old" is still stored and shows again once the bit is set.
  target.CopyFrom(CSGCell());
  EXPECT_TRUE(target.GetText().isNull());
  target.SetPropertyMask(target.GetPropertyMask() | CSGCell::kText);
  EXPECT_EQ(target.GetText(), QStringLiteral("old"));
}

// The saved copy and the extra block are values: copies never share them, so changing or
// freeing one record's copy leaves the other's intact (the sanitizers would report a shared
// block freed twice or read after its owner went).
TEST(SGCell, CopiesOwnTheirSavedStateAndExtraBlock) {
  // The source is held in a unique_ptr so it can be destroyed mid-test and the three copies
  // checked after their source is gone.
  auto source = std::make_unique<CSGCell>();
  source->SetText(QStringLiteral("first"));
  source->SaveState();
  // Four bytes hold "abc" with its terminating zero, so the extra block can later be read as a C
  // string.
  std::memcpy(source->AllocExtraMem(4), "abc", 4);
  CSGCell copy(*source);
  CSGCell added;
  // Layering onto an empty record must duplicate the saved state and extra block, just as copy
  // construction and assignment do.
  added.AddPropertiesFrom(*source);
  CSGCell assigned;
  assigned = *source;

  // Here the source's text, extra bytes and saved state all change, its memory is cleared and it
  // is destroyed, all before the copies are inspected.
  source->SetText(QStringLiteral("second"));
  std::memcpy(source->GetExtraMemPtr(), "xyz", 4);
  source->SaveState();
  source->ClearMemory();
  source.reset();

  for (CSGCell* cell : {&copy, &added, &assigned}) {
    ASSERT_NE(cell->GetSavedState(), nullptr);
    EXPECT_EQ(const_cast<CSGCell*>(cell->GetSavedState())->GetText(), QStringLiteral("first"));
    ASSERT_EQ(cell->GetExtraMemSize(), 4);
    EXPECT_STREQ(static_cast<const char*>(cell->GetExtraMemPtr()), "abc");
  }
  copy.SetText(QStringLiteral("changed"));
  // RestoreState brings back "first" and keeps the saved copy, so it can be restored again.
  copy.RestoreState();
  EXPECT_EQ(copy.GetText(), QStringLiteral("first"));
  EXPECT_NE(copy.GetSavedState(), nullptr);
}

TEST(SGCell, NumbersShowTheShortestTextThatReadsBack) {
  LocaleScope scope(QLocale(QLocale::English, QLocale::UnitedStates));
  struct Case {
    double value;
    int decimals;  // -1: the decimals property is not set
    const char* shown;
  };
  // Without decimals the text is the shortest one that reads back, with locale grouping. With
  // decimals the value is rounded: 3.14159 at 2 gives "3.14", and -7.5 at 0 gives "-8". A request
  // for 40 decimals shows 20.
  const Case cases[] = {
      {0.5, -1, "0.5"},
      {12, -1, "12"},
      {0, -1, "0"},
      {-0.25, -1, "-0.25"},
      {1e20, -1, "100,000,000,000,000,000,000"},
      {1234.5, -1, "1,234.5"},
      {0.1, -1, "0.1"},
      {3.14159, 2, "3.14"},
      {2, 40, "2.00000000000000000000"},
      {-7.5, 0, "-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    CSGCell cell;
    cell.SetNumber(c.value);
    if (c.decimals >= 0) cell.SetNumberDecimals(c.decimals);
    EXPECT_EQ(cell.GetText(), QString::fromLatin1(c.shown));
    // GetNumber returns the stored value, not the shown text: 3.14159 stays 3.14159 although
    // "3.14" is shown.
    EXPECT_EQ(cell.GetNumber(), c.value);
  }
  CSGCell plain;
  plain.SetNumber(1234.5);
  // kPlainNumber drops the group separators: 1234.5 shows as "1234.5".
  plain.SetPropertyMask(plain.GetPropertyMask() | CSGCell::kPlainNumber);
  EXPECT_EQ(plain.GetText(), QStringLiteral("1234.5"));
}

TEST(SGCell, ChangingTheDataTypeConvertsTheText) {
  LocaleScope scope(QLocale(QLocale::English, QLocale::UnitedStates));
  CSGCell number;
  // The text is parsed with the locale's grouping into 1234.5 and then re-shown without the
  // trailing zero.
  number.SetText(QStringLiteral("1,234.50"));
  number.ChangeDataType(CSGCell::kTypeNumber);
  EXPECT_EQ(number.GetNumber(), 1234.5);
  EXPECT_EQ(number.GetText(), QStringLiteral("1,234.5"));

  CSGCell amount;
  amount.SetNumber(7);
  // Currency shows two decimals, so 7 becomes "7.00" while the value stays 7.
  amount.ChangeDataType(CSGCell::kTypeCurrency);
  EXPECT_EQ(amount.GetText(), QStringLiteral("7.00"));
  EXPECT_EQ(amount.GetNumber(), 7.0);

  CSGCell words;
  // GetNumber on text reads a leading number after spaces and ignores what follows; text with no
  // number gives 0.
  words.SetText(QStringLiteral("  -2.5e1xyz"));
  EXPECT_EQ(words.GetNumber(), -25.0);
  words.SetText(QStringLiteral("none"));
  EXPECT_EQ(words.GetNumber(), 0.0);
}

TEST(SGCell, BooleansAndTimes) {
  CSGCell flag;
  flag.SetBool(true);
  EXPECT_EQ(flag.GetText(), QStringLiteral("1"));
  EXPECT_TRUE(flag.GetBool());
  // Text reads as a boolean: "true" is true, while "no" and "False" are false. A null text counts
  // as true.
  flag.SetText(QStringLiteral("true"));
  EXPECT_TRUE(flag.GetBool());
  flag.SetText(QStringLiteral("no"));
  EXPECT_FALSE(flag.GetBool());
  EXPECT_FALSE(CSGCell::TextToBool(QStringLiteral("False")));
  EXPECT_TRUE(CSGCell::TextToBool(QString()));

  CSGCell when;
  // Arguments run from seconds up to year, in the same order GetTime fills them.
  when.SetTime(30, 15, 12, 24, 6, 2026);
  EXPECT_EQ(when.GetDataType(), CSGCell::kTypeTime);
  int s, m, h, d, mo, y;
  when.GetTime(&s, &m, &h, &d, &mo, &y);
  EXPECT_EQ(QList<int>({s, m, h, d, mo, y}), QList<int>({30, 15, 12, 24, 6, 2026}));
  CSGCell april;
  // April has 30 days, so the 31st is not a valid date.
  april.SetTime(0, 0, 0, 31, 4, 2026);
  april.GetTime(&s, &m, &h, &d, &mo, &y);
  EXPECT_EQ(y, 1899);  // an invalid date keeps the value 0, day zero
  CSGCell text;
  text.SetText(QStringLiteral("not a date"));
  text.GetTime(&s, &m, &h, &d, &mo, &y);
  // Text that is not a time yields -1 in every field.
  EXPECT_EQ(QList<int>({s, m, h, d, mo, y}), QList<int>({-1, -1, -1, -1, -1, -1}));
}

TEST(SGCell, WhatAnEditCanStoreAsAValue) {
  LocaleScope scope(QLocale(QLocale::English, QLocale::UnitedStates));
  struct Case {
    short type;
    const char* text;
    bool takes;
  };
  // Numbers accept an empty text, grouping and exponents, but reject a lone sign, a lone space,
  // trailing units, overflow, nan and inf. Times reject month 31. Bool and text accept anything.
  const Case cases[] = {
      {CSGCell::kTypeNumber, "12.5", true},    {CSGCell::kTypeNumber, " -1,234.5e2 ", true},
      {CSGCell::kTypeNumber, "", true},  // clears the value
      {CSGCell::kTypeNumber, "abc", false},    {CSGCell::kTypeNumber, "12 m", false},
      {CSGCell::kTypeNumber, "-", false},      {CSGCell::kTypeNumber, " ", false},
      {CSGCell::kTypeNumber, "1e400", false},  {CSGCell::kTypeNumber, "nan", false},
      {CSGCell::kTypeNumber, "inf", false},    {CSGCell::kTypeCurrency, "$1,000.25", true},
      {CSGCell::kTypeCurrency, "abc", false},  {CSGCell::kTypeTime, "3/10/26 9:30 AM", true},
      {CSGCell::kTypeTime, "3/10/2026", true}, {CSGCell::kTypeTime, "2026-03-10T09:30:00", true},
      {CSGCell::kTypeTime, "abc", false},      {CSGCell::kTypeTime, "31/31/26", false},
      {CSGCell::kTypeBool, "abc", true},       {CSGCell::kTypeText, "abc", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " as type " + std::to_string(c.type));
    EXPECT_EQ(CSGCell().TextReadsAs(QString::fromLatin1(c.text), c.type), c.takes);
  }
}

TEST(SGCell, ADateShownWithATwoDigitYearReadsBackAsItself) {
  LocaleScope scope(QLocale(QLocale::English, QLocale::UnitedStates));
  CSGCell when;
  when.SetTime(0, 30, 9, 10, 3, 2026);
  // The two-digit-year text shown for this time must parse back to the same value, that is 2026
  // and not a year a century earlier.
  const double value = when.NumberValue();
  CSGCell typed;
  typed.SetText(when.GetText());
  typed.ChangeDataType(CSGCell::kTypeTime);
  EXPECT_DOUBLE_EQ(typed.NumberValue(), value);
  int s, m, h, d, mo, y;
  typed.SetText(QStringLiteral("3/10/1949"));
  typed.GetTime(&s, &m, &h, &d, &mo, &y);
  EXPECT_EQ(y, 1949);  // a year typed in full stays as typed
}

TEST(SGPtrList, GrowsByTenAndReusesFreedSlots) {
  CSGPtrList list;
  int values[21];
  // The first pointer lands in slot 0 and capacity grows from 0 to 10.
  EXPECT_EQ(list.AddPointer(&values[0], 5), 0);
  EXPECT_EQ(list.GetMaxIndex(), 10);
  // Removing nulls the pointer but leaves the slot's param, 5, in place.
  EXPECT_EQ(list.RemovePointer(0), 0);
  EXPECT_EQ(list.GetParam(0), 5);
  EXPECT_EQ(list.GetPointer(0), nullptr);
  EXPECT_EQ(list.UpdateParam(0, 1), 2);
  // The freed slot 0 is reused before any new slot.
  EXPECT_EQ(list.AddPointer(&values[1]), 0);
  for (int i = 2; i <= 10; ++i) list.AddPointer(&values[i]);
  EXPECT_EQ(list.GetMaxIndex(), 10);
  // The eleventh pointer needs slot 10, so capacity grows by ten to 20.
  EXPECT_EQ(list.AddPointer(&values[11]), 10);
  EXPECT_EQ(list.GetMaxIndex(), 20);
  EXPECT_EQ(list.GetCount(), 11);
  EXPECT_EQ(list.FindPointer(&values[11]), 10);
  // Slot 20 lies past the last index, 19, so both calls answer 1.
  EXPECT_EQ(list.RemovePointer(20), 1);
  EXPECT_EQ(list.UpdateParam(20, 1), 1);
  // EmptyList drops the capacity back to 0.
  list.EmptyList();
  EXPECT_EQ(list.GetMaxIndex(), 0);
}

}  // namespace
