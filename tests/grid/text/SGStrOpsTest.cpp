/*
 * Tests SGStrOps: NumberToText, the bounded wide and narrow copies and appends, bounded
 * formatting, conversion between UTF-8 and wide text, and a tokenizer that keeps its place in a
 * caller-held pointer. Sizes count characters including the terminating zero. Most cases that
 * don't fit return ERANGE, EINVAL, -1 or 0 and leave an empty destination, while kTruncate asks
 * for a cut copy and reports kTruncated. Guarded buffers show that no call writes past the size it
 * was given.
 */
#include "grid/text/SGStrOps.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

using SGStrOps::kTruncate;
using SGStrOps::kTruncated;

// A buffer of `size` characters with a guard of marked characters behind it, so that a write
// past the size shows.
template <class Char>
struct Guarded {
  // Every character from index size on starts as kMark, and GuardIntact checks that it still is.
  static constexpr Char kMark = Char(0x7E);
  // The start text is copied without a bound and with its zero, so it must be shorter than size.
  // Eight extra characters form the guard.
  explicit Guarded(size_t size, const Char* start = nullptr) : size(size), chars(size + 8, kMark) {
    if (start) {
      size_t i = 0;
      for (; start[i]; ++i) chars[i] = start[i];
      chars[i] = 0;
    }
  }
  Char* data() { return chars.data(); }
  // Reads up to the first zero, so a destination that a failed call cleared reads as empty.
  std::basic_string<Char> text() const { return std::basic_string<Char>(chars.data()); }
  bool GuardIntact() const {
    for (size_t i = size; i < chars.size(); ++i)
      if (chars[i] != kMark) return false;
    return true;
  }
  size_t size;
  std::basic_string<Char> chars;
};

TEST(SGStrOps, NumberToTextGivesTheDigitsThePointAndTheSign) {
  struct Case {
    double value;
    int digits;
    const char* text;
    int decimal, sign;
  };
  // The digits come without a point or sign, and decimal tells where the point goes. 123.456 with
  // 2 digits rounds to 12346 with the point after 3 digits. 0.005 rounds to 0.01, which is "1"
  // with decimal -1. A negative value sets sign to 1.
  for (const Case& c :
       {Case{3.14159, 2, "314", 1, 0}, Case{-2.5, 2, "250", 1, 1}, Case{123.456, 2, "12346", 3, 0},
        Case{0.005, 2, "1", -1, 0}, Case{42.0, 0, "42", 2, 0}}) {
    // Both start at 99, so a value left unwritten shows.
    int decimal = 99, sign = 99;
    auto text = SGStrOps::NumberToText(c.value, c.digits, &decimal, &sign);
    ASSERT_NE(text, nullptr) << c.value;
    EXPECT_STREQ(text.get(), c.text) << c.value;
    EXPECT_EQ(decimal, c.decimal) << c.value;
    EXPECT_EQ(sign, c.sign) << c.value;
  }
}

TEST(SGStrOps, NumberToTextKeepsEveryDigitOfALargeNumber) {
  // 2 x 2 + 10 bytes cannot hold the 23 digits; the text comes whole all the same.
  int decimal = 0, sign = 0;
  // 1e20 has 21 whole digits and 2 decimals, 23 in all. 1.5e300 gives 301 + 2 = 303. A negative
  // digit count and a count of 341 both return null.
  auto text = SGStrOps::NumberToText(1e20, 2, &decimal, &sign);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text.get(), "10000000000000000000000");
  EXPECT_EQ(decimal, 21);
  text = SGStrOps::NumberToText(-1.5e300, 2, &decimal, &sign);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::strlen(text.get()), 303u);
  EXPECT_EQ(sign, 1);
  EXPECT_EQ(SGStrOps::NumberToText(1.0, -1, &decimal, &sign), nullptr);
  EXPECT_EQ(SGStrOps::NumberToText(1.0, 341, &decimal, &sign), nullptr);
}

TEST(SGStrOps, CopiesAndAppendsNeverPassTheSize) {
  enum Op { kCopyWide, kCopyWideN, kAppendWide, kAppendWideN };
  struct Case {
    Op op;
    size_t size;
    const wchar_t* start;
    const wchar_t* source;
    size_t count;
    int result;
    const wchar_t* text;
  };
  // The size includes the zero. Copying "abcde" into 5 needs 6, so it fails and clears the
  // destination. kTruncate with size 3 keeps 2 characters. AppendWideN of 2 onto "ab" needs 5, so
  // size 4 fails and the existing "ab" is cleared as well.
  const Case cases[] = {
      {kCopyWide, 6, L"", L"开工日期", 0, 0, L"开工日期"},
      {kCopyWide, 5, L"", L"abcde", 0, ERANGE, L""},  // no room for the zero
      {kCopyWideN, 8, L"", L"abcdef", 3, 0, L"abc"},
      {kCopyWideN, 3, L"", L"abcdef", 3, ERANGE, L""},
      {kCopyWideN, 3, L"", L"abcdef", kTruncate, kTruncated, L"ab"},
      {kAppendWide, 6, L"ab", L"cde", 0, 0, L"abcde"},
      {kAppendWide, 5, L"ab", L"cde", 0, ERANGE, L""},
      {kAppendWideN, 6, L"ab", L"cdefg", 2, 0, L"abcd"},
      {kAppendWideN, 5, L"ab", L"cdefg", kTruncate, kTruncated, L"abcd"},
      {kAppendWideN, 4, L"ab", L"cdefg", 2, ERANGE, L""},
  };
  for (const Case& c : cases) {
    Guarded<wchar_t> dest(c.size, c.start);
    int result = -1;
    switch (c.op) {
      case kCopyWide:
        result = SGStrOps::CopyWide(dest.data(), c.size, c.source);
        break;
      case kCopyWideN:
        result = SGStrOps::CopyWideN(dest.data(), c.size, c.source, c.count);
        break;
      case kAppendWide:
        result = SGStrOps::AppendWide(dest.data(), c.size, c.source);
        break;
      case kAppendWideN:
        result = SGStrOps::AppendWideN(dest.data(), c.size, c.source, c.count);
        break;
    }
    // The case's index, found by pointer subtraction, names a failing row in the output.
    const int index = int(&c - cases);
    EXPECT_EQ(result, c.result) << index;
    EXPECT_EQ(dest.text(), std::wstring(c.text)) << index;
    EXPECT_TRUE(dest.GuardIntact()) << index;
  }
}

TEST(SGStrOps, CopyNarrowNCountsBytes) {
  Guarded<char> dest(4);
  // 3 bytes and a zero fit in 4. A count of 4 needs 5, so the call returns ERANGE and clears the
  // buffer. kTruncate keeps 3.
  EXPECT_EQ(SGStrOps::CopyNarrowN(dest.data(), 4, "abcdef", 3), 0);
  EXPECT_EQ(dest.text(), "abc");
  EXPECT_EQ(SGStrOps::CopyNarrowN(dest.data(), 4, "abcdef", 4), ERANGE);
  EXPECT_EQ(dest.text(), "");
  EXPECT_EQ(SGStrOps::CopyNarrowN(dest.data(), 4, "abcdef", kTruncate), kTruncated);
  EXPECT_EQ(dest.text(), "abc");
  EXPECT_TRUE(dest.GuardIntact());
}

TEST(SGStrOps, MissingArgumentsAndUnterminatedDestinationsAreRefused) {
  // AppendWide finds no zero within the 4 characters, refuses, and writes a zero at the start.
  // CopyWide with a null source also clears the destination.
  wchar_t wide[4] = {L'a', L'b', L'c', L'd'};  // no zero inside its size
  EXPECT_EQ(SGStrOps::AppendWide(wide, 4, L"x"), EINVAL);
  EXPECT_EQ(wide[0], 0);
  EXPECT_EQ(SGStrOps::CopyWide(nullptr, 4, L"x"), EINVAL);
  EXPECT_EQ(SGStrOps::CopyWide(wide, 0, L"x"), EINVAL);
  wide[0] = L'q';
  EXPECT_EQ(SGStrOps::CopyWide(wide, 4, nullptr), EINVAL);
  EXPECT_EQ(wide[0], 0);
}

TEST(SGStrOps, FormatRefusesAResultThatDoesNotFit) {
  Guarded<char> narrow(8);
  // "列" takes 3 UTF-8 bytes and "-42" 3 more, which returns 6. The 8 digits of 12345678 need 9
  // with the zero, so the call returns -1 and leaves the buffer empty.
  EXPECT_EQ(SGStrOps::FormatNarrow(narrow.data(), 8, "%s-%d", "列", 42), 6);  // 3 bytes + 3
  EXPECT_EQ(narrow.text(), "列-42");
  EXPECT_EQ(SGStrOps::FormatNarrow(narrow.data(), 8, "%d", 12345678), -1);
  EXPECT_EQ(narrow.text(), "");
  EXPECT_TRUE(narrow.GuardIntact());
  Guarded<wchar_t> wide(6);
  // Wide formatting counts wchar_t: "行123" is 4. "abcdef" needs 7 of the 6, so the call returns
  // -1.
  EXPECT_EQ(SGStrOps::FormatWide(wide.data(), 6, L"%ls%d", L"行", 123), 4);
  EXPECT_EQ(wide.text(), L"行123");
  EXPECT_EQ(SGStrOps::FormatWide(wide.data(), 6, L"%ls", L"abcdef"), -1);
  EXPECT_EQ(wide.text(), L"");
  EXPECT_TRUE(wide.GuardIntact());
}

TEST(SGStrOps, ConversionsBetweenUtf8AndWide) {
  const char* utf8 = "工期 7d";  // 2 three-byte characters
  wchar_t wide[8];
  // The return includes the zero: 5 characters give 6. A null destination with size 0 asks only
  // for this count. The first 3 bytes give one character and the zero, 2.
  EXPECT_EQ(SGStrOps::MultiByteToWide(nullptr, 0, utf8, kTruncate), 6u);  // the size needed
  EXPECT_EQ(SGStrOps::MultiByteToWide(wide, 8, utf8, kTruncate), 6u);
  EXPECT_EQ(std::wstring(wide), L"工期 7d");
  // Only the first 3 bytes: the first character.
  EXPECT_EQ(SGStrOps::MultiByteToWide(wide, 8, utf8, 3), 2u);
  EXPECT_EQ(std::wstring(wide), L"工");
  // Cut inside a character, bytes that are no UTF-8, a buffer too small.
  for (const auto& [source, count, size] :
       {std::tuple{utf8, size_t(4), size_t(8)}, std::tuple{"a\xC0\xAF", kTruncate, size_t(8)},
        std::tuple{"\xED\xA0\x80", kTruncate, size_t(8)},
        std::tuple{utf8, size_t(99), size_t(5)}}) {
    Guarded<wchar_t> out(size, L"old");
    EXPECT_EQ(SGStrOps::MultiByteToWide(out.data(), size, source, count), 0u) << source;
    EXPECT_EQ(out.text(), L"");
    EXPECT_TRUE(out.GuardIntact());
  }
  // With kTruncate a size that is too small cuts at a whole character: 2 characters and the zero
  // give 3. An explicit count into size 5 failed instead.
  Guarded<wchar_t> cut(3);
  EXPECT_EQ(SGStrOps::MultiByteToWide(cut.data(), 3, utf8, kTruncate), 3u);
  EXPECT_EQ(cut.text(), L"工期");

  char narrow[16];
  // Two 3-byte characters and 3 ASCII bytes make 9 bytes, 10 with the zero.
  EXPECT_EQ(SGStrOps::WideToMultiByte(narrow, 16, L"工期 7d", kTruncate), 10u);
  EXPECT_STREQ(narrow, utf8);
  // A character outside the 16-bit range takes 4 UTF-8 bytes, so 5 with the zero.
  EXPECT_EQ(SGStrOps::WideToMultiByte(nullptr, 0, L"\U0001F600", kTruncate), 5u);
  // Whole characters only: 5 bytes of room take the first one.
  Guarded<char> small(6);
  // "工" is 3 bytes and the zero makes 4, while "工期" would need 7. Asking for both characters
  // outright with count 2 fails and clears the buffer.
  EXPECT_EQ(SGStrOps::WideToMultiByte(small.data(), 6, L"工期", kTruncate), 4u);
  EXPECT_EQ(small.text(), "工");
  EXPECT_EQ(SGStrOps::WideToMultiByte(small.data(), 6, L"工期", 2), 0u);
  EXPECT_EQ(small.text(), "");
  EXPECT_TRUE(small.GuardIntact());
  // A lone high surrogate can't be encoded, so the call returns 0.
  const wchar_t surrogate[] = {wchar_t(0xD800), 0};
  EXPECT_EQ(SGStrOps::WideToMultiByte(narrow, 16, surrogate, kTruncate), 0u);
  EXPECT_EQ(SGStrOps::MultiByteToWide(wide, 0, utf8, kTruncate), 0u);  // no room for the zero
}

TEST(SGStrOps, TokenizeWideWalksTheTokensOfOneTextAtATime) {
  wchar_t first[] = L",,a,bb;;c,";
  wchar_t second[] = L"x y";
  wchar_t* place_first = nullptr;
  wchar_t* place_second = nullptr;
  std::wstring tokens;
  // Each walk keeps its position in its own place pointer, so the two texts can be walked in
  // turns. Leading and repeated delimiters are skipped. A null text goes on from the place, and a
  // null place or null delimiters give null.
  wchar_t* token = SGStrOps::TokenizeWide(first, L",;", &place_first);
  // A second text's walk between two calls does not disturb the first one's.
  EXPECT_EQ(std::wstring(SGStrOps::TokenizeWide(second, L" ", &place_second)), L"x");
  for (; token; token = SGStrOps::TokenizeWide(nullptr, L",;", &place_first))
    tokens += std::wstring(token) + L"|";
  EXPECT_EQ(tokens, L"a|bb|c|");
  EXPECT_EQ(std::wstring(SGStrOps::TokenizeWide(nullptr, L" ", &place_second)), L"y");
  EXPECT_EQ(SGStrOps::TokenizeWide(nullptr, L" ", &place_second), nullptr);
  wchar_t* none = nullptr;
  EXPECT_EQ(SGStrOps::TokenizeWide(nullptr, L" ", &none), nullptr);
  EXPECT_EQ(SGStrOps::TokenizeWide(second, nullptr, &none), nullptr);
}

}  // namespace
