/*
 * Tests the text helpers and the machine queries. Text goes to and from UTF-8 and the Chinese ANSI
 * code page, with round trips checked in both directions and bytes that do not decode read as
 * U+FFFD. Bytes are percent-encoded, numbers formatted in fixed two-decimal fields or with their
 * trailing zeros trimmed, and small texts padded, cut and classified. The MachineInfo cases cover
 * the product name and version, printer page sizes in pixels, and the address and identifier
 * texts.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <vector>

#include "base/MachineInfo.h"
#include "base/TextConv.h"

namespace {

// A text (UTF-8 source literal) and its bytes in one encoding.
struct Encoded {
  const char* text;
  QByteArray bytes;
};

// Every text encodes to its bytes and its bytes decode to the text.
void ExpectRoundTrips(const std::vector<Encoded>& cases, QByteArray (*encode)(const QString&),
                      QString (*decode)(const QByteArray&)) {
  // Both directions are checked against the same table, so an encoder and a decoder that agree
  // only with each other still fail.
  for (const Encoded& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(encode(text), c.bytes) << c.text;
    EXPECT_EQ(decode(c.bytes), text) << c.text;
  }
}

TEST(TextConvTest, Utf8Table) {
  ExpectRoundTrips({{"", QByteArray()},
                    {"a b/中", QByteArray("a b/\xE4\xB8\xAD")},
                    {"进度", QByteArray("\xE8\xBF\x9B\xE5\xBA\xA6")},
                    {"𠀀", QByteArray("\xF0\xA0\x80\x80")}},
                   WideToUtf8, Utf8ToWide);
  // 0xFF never occurs in UTF-8, so it becomes one U+FFFD (EF BF BD) and the B after it is still
  // read.
  EXPECT_EQ(Utf8ToWide(QByteArray("A\xFF"
                                  "B")),
            QString::fromUtf8("A\xEF\xBF\xBD"
                              "B"));
}

TEST(TextConvTest, AnsiIsTheChineseCodePage) {
  ExpectRoundTrips({{"", QByteArray()},
                    {"ABC 123", QByteArray("ABC 123")},
                    {"中文", QByteArray("\xD6\xD0\xCE\xC4")},
                    {"宋体", QByteArray("\xCB\xCE\xCC\xE5")},
                    {"网络计划", QByteArray("\xCD\xF8\xC2\xE7\xBC\xC6\xBB\xAE")}},
                   WideToAnsi, AnsiToWide);
  // The code-page bytes D6 D0 come out as the UTF-8 bytes of the same character.
  EXPECT_EQ(AnsiToUtf8(QByteArray("\xD6\xD0")), QByteArray("\xE4\xB8\xAD"));
  // Bytes that do not decode become U+FFFD and the rest is still read.
  EXPECT_EQ(AnsiToWide(QByteArray("A\xFF"
                                  "B")),
            QString::fromUtf8("A\xEF\xBF\xBD"
                              "B"));
  // A lead byte at the very end, with no trail byte, also becomes one U+FFFD rather than being
  // dropped.
  EXPECT_EQ(AnsiToWide(QByteArray("A\xD6")), QString::fromUtf8("A\xEF\xBF\xBD"));
}

TEST(TextConvTest, UrlEncode) {
  EXPECT_EQ(UrlEncode(WideToUtf8(QString::fromUtf8("a b/中"))), QByteArray("a%20b%2F%E4%B8%AD"));
  EXPECT_EQ(UrlEncode("AZaz09-._~"), QByteArray("AZaz09-._~"));
  // The length 5 keeps the NUL in the array; every reserved byte, the NUL included, becomes %XX in
  // capitals.
  EXPECT_EQ(UrlEncode(QByteArray("\0&=+%", 5)), QByteArray("%00%26%3D%2B%25"));
  // Each byte is tested on its own: a trail byte in the lead-byte range is encoded too.
  EXPECT_EQ(UrlEncodeLeadBytes(QByteArray("A\xD6\xD0"
                                          "B")),
            QByteArray("A%D6%D0B"));
  // Only D6 is encoded here: the trail byte 0x40 stays '@', and in the next case the space also
  // stays, unlike in UrlEncode.
  EXPECT_EQ(UrlEncodeLeadBytes(QByteArray("\xD6\x40")), QByteArray("%D6@"));
  EXPECT_EQ(UrlEncodeLeadBytes(QByteArray("a b")), QByteArray("a b"));
}

TEST(TextConvTest, TwoDecimalsRoundHalfAwayFromZero) {
  struct Case {
    double value;
    const char* text;
  };
  // The field is ten characters wide. 1.005 is stored just below the half, yet it is expected to
  // round to 1.01.
  const Case cases[] = {
      {2.05, "      2.05"},
      {3.07, "      3.07"},
      {12.5, "     12.50"},
      {1.1, "      1.10"},
      {0.0, "      0.00"},
      {0.004, "      0.00"},
      {0.005, "      0.01"},
      {1.005, "      1.01"},
      {99.999, "    100.00"},
      {7.09, "      7.09"},
      {1234567.891, "1234567.89"},
      {12345678.5, "12345678.50"},  // wider than seven places: nothing is cut
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatTwoDecimals(c.value), QString::fromLatin1(c.text)) << c.value;
  // The wide form pads to thirteen characters.
  EXPECT_EQ(FormatTwoDecimalsWide(2.05), QStringLiteral("         2.05"));
  EXPECT_EQ(FormatTwoDecimalsWide(80.0), QStringLiteral("        80.00"));
}

TEST(TextConvTest, TrimmedNumbers) {
  struct Case {
    double value;
    const char* text;
  };
  // The text is printed with the format, then its trailing zeros and a bare point go: 0.004 gives
  // "0.00", then "0".
  const Case twoDecimals[] = {{2.5, "2.5"}, {3.0, "3"},     {0.004, "0"},
                              {10.0, "10"}, {1.25, "1.25"}, {100.0, "100"}};
  for (const Case& c : twoDecimals)
    EXPECT_EQ(FormatNumberTrimmed("%.2f", c.value), QString::fromLatin1(c.text));
  // Without a decimal point the zeros of the integer stay.
  EXPECT_EQ(FormatNumberTrimmed("%.0f", 100.0), QStringLiteral("100"));

  const Case floats[] = {
      {1.5, "1.5"}, {2.0, "2"}, {0.125, "0.125"}, {100.0, "100"}, {-0.5, "-0.5"}};
  for (const Case& c : floats) EXPECT_EQ(FormatFloatTrimmed(c.value), QString::fromLatin1(c.text));

  // Zeros are trimmed only after a decimal point: "100" keeps its zeros, "10." loses its point,
  // and empty text stays empty.
  const std::pair<const char*, const char*> trims[] = {
      {"1.500", "1.5"}, {"2.000", "2"}, {"100", "100"}, {"0.0", "0"},
      {"1.05", "1.05"}, {"10.", "10"},  {"", ""}};
  for (const auto& [in, out] : trims) {
    QByteArray text(in);
    TrimTrailingZeros(text);
    EXPECT_EQ(text, QByteArray(out)) << in;
  }
}

TEST(TextConvTest, SpacesDigitsAndNumberTexts) {
  EXPECT_EQ(MakeSpaces(3), QStringLiteral("   "));
  EXPECT_EQ(MakeSpaces(0), QString());
  // A negative count gives empty text, as zero does.
  EXPECT_EQ(MakeSpaces(-2), QString());
  EXPECT_EQ(PadOrCutDigits(QStringLiteral("7"), 3), QStringLiteral("007"));
  EXPECT_EQ(PadOrCutDigits(QStringLiteral("12345"), 3), QStringLiteral("123"));
  // Digits are padded with zeros at the left or cut to the width; text that is not digits passes
  // unchanged.
  EXPECT_EQ(PadOrCutDigits(QStringLiteral("abc"), 3), QStringLiteral("abc"));
  EXPECT_EQ(TrimText(QStringLiteral(" \t x y \r\n")), QStringLiteral("x y"));

  // Accepted: empty text, surrounding spaces, one leading sign and a lone point. Rejected: a
  // second point, an inner sign, two signs and an inner space.
  const std::pair<const char*, bool> numbers[] = {
      {"", true},       {" 12 ", true}, {"+1.5", true}, {"-.5", true},  {".", true},
      {"1.2.3", false}, {"1-2", false}, {"a", false},   {"++1", false}, {"1 2", false}};
  for (const auto& [text, ok] : numbers)
    EXPECT_EQ(IsNumberText(QString::fromLatin1(text)), ok) << text;

  // The length 4 keeps both NULs in the array.
  QByteArray bytes("ab\0\0", 4);
  StripTrailingNuls(bytes);
  EXPECT_EQ(bytes, QByteArray("ab"));
}

TEST(MachineInfoTest, ProductAndPaper) {
  QString name, version;
  EXPECT_TRUE(GetProductNameAndVersion(name, version));
  EXPECT_EQ(name, QStringLiteral(NODRIX_PRODUCT_NAME));
  EXPECT_EQ(version, QStringLiteral(NODRIX_PRODUCT_VERSION));

  struct Case {
    int paper, orientation, width, height;
  };
  // At 96 dpi A4 is 210 mm / 25.4 × 96 = 793.7 pixels wide, expected as 793, and 297 mm gives
  // 1122.5, expected as 1122. Letter is 8.5 × 96 = 816 by 11 × 96 = 1056.
  const Case cases[] = {
      {9, 1, 793, 1122},   // A4 portrait at 96 dpi
      {9, 2, 1122, 793},   // landscape
      {8, 1, 1122, 1587},  // A3
      {1, 1, 816, 1056},   // Letter
      {5, 2, 1344, 816},   // Legal landscape
  };
  for (const Case& c : cases) {
    int w = -1, h = -1;
    EXPECT_TRUE(GetPrinterPageSize(c.paper, c.orientation, w, h)) << c.paper;
    EXPECT_EQ(w, c.width) << c.paper;
    EXPECT_EQ(h, c.height) << c.paper;
  }
  // The sizes start at -1 and -2, so the test shows that an unknown paper returns false and writes
  // neither.
  int w = -1, h = -2;
  EXPECT_FALSE(GetPrinterPageSize(9999, 1, w, h));
  EXPECT_EQ(w, -1);
  EXPECT_EQ(h, -2);
}

TEST(MachineInfoTest, MachineFacts) {
  const QString ip = GetLocalIpAddress();
  // An empty address is allowed; any address given must be four dotted numbers.
  if (!ip.isEmpty()) {
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(ip).hasMatch())
        << ip.toStdString();
  }
  // The volume client id is "1" followed by four to eight lowercase hex digits, and the same on
  // each call.
  EXPECT_TRUE(
      QRegularExpression(QStringLiteral("^1[0-9a-f]{4,8}$")).match(GetVolumeClientId()).hasMatch());
  EXPECT_EQ(GetVolumeClientId(), GetVolumeClientId());
  EXPECT_FALSE(GetOsName().isEmpty());

  // Where /etc/machine-id exists, the machine GUID is its trimmed content.
  QFile id(QStringLiteral("/etc/machine-id"));
  if (id.open(QIODevice::ReadOnly)) {
    EXPECT_EQ(GetMachineGuid(), QString::fromLatin1(id.readAll()).trimmed());
  }

  const QString a = NewGuidText();
  // Each new GUID text is eight groups of "00" and two hex digits, and two calls give different
  // texts.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^(00[0-9a-f]{2}){8}$")).match(a).hasMatch())
      << a.toStdString();
  EXPECT_NE(a, NewGuidText());
}

}  // namespace
