// Text conversions between UTF-8, UTF-16 and the legacy 8-bit code page of the plan files
// (GB18030, the superset of the Chinese Windows code page 936), percent-encoding for URLs, and
// the small number and white-space texts that tables and rulers show.
#pragma once

#include <QByteArray>
#include <QString>

// UTF-8 bytes to text; malformed sequences become U+FFFD.
QString Utf8ToWide(const QByteArray& utf8);
// Text to UTF-8 bytes.
QByteArray WideToUtf8(const QString& text);

// Legacy 8-bit text (GB18030) to text; bytes that do not decode become U+FFFD.
QString AnsiToWide(const QByteArray& ansi);

// UTF-16LE bytes of a text and back (an odd last byte is dropped).
QByteArray ToUtf16Le(const QString& text);
QString FromUtf16Le(const QByteArray& bytes);
// Text to legacy 8-bit text (GB18030).
QByteArray WideToAnsi(const QString& text);
// Legacy 8-bit text to UTF-8 through UTF-16.
QByteArray AnsiToUtf8(const QByteArray& ansi);

// Letters, digits and "-", ".", "_", "~" stay; every other byte becomes "%" and two upper-case
// hexadecimal digits.
QByteArray UrlEncode(const QByteArray& bytes);
// Every lead byte of a double-byte character (0x81..0xFE) becomes "%XX"; all other bytes are
// copied as they are.
QByteArray UrlEncodeLeadBytes(const QByteArray& bytes);

// Print every byte as "%X " and then one "\n" to the standard output (debugging aids).
void DumpBytes(const QByteArray& bytes);
void DumpWideBytes(const QString& text);  // the UTF-16LE bytes of the text

// "%7d.%2d" / "%7d.0%d" of the value rounded half away from zero to two decimals: the integer
// right-aligned in seven places, then two decimals ("      2.05").
QString FormatTwoDecimals(double value);
// The same with the integer right-aligned in ten places.
QString FormatTwoDecimalsWide(double value);

// The value formatted with the printf format (callers pass "%.2f"), then, when the text has a
// decimal point, its trailing "0" characters and a bare trailing "." removed: 2.50 -> "2.5".
QString FormatNumberTrimmed(const char* format, double value);
// "%f" of the value, then TrimTrailingZeros.
QString FormatFloatTrimmed(double value);
// Removes the zeros at the end of the part after the first ".", and the "." itself when only
// zeros followed it. A text without "." is left alone.
void TrimTrailingZeros(QByteArray& text);

// A text of n spaces (none for n <= 0).
QString MakeSpaces(int n);
// "0" characters put in front until the text is n long, or its first n characters.
QString PadOrCutDigits(const QString& text, int n);
// After trimming white space: the first character is "+", "-", a digit or ".", every later one
// a digit or ".", with at most one "." in all. The empty text answers true.
bool IsNumberText(const QString& text);
// The text with white space trimmed on both sides.
QString TrimText(const QString& text);
// Removes NUL bytes from the end.
void StripTrailingNuls(QByteArray& bytes);
