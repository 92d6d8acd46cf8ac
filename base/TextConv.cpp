/*
 * Converts text between UTF-8, UTF-16LE bytes and GB18030 through iconv, percent-encodes bytes,
 * and builds short number and padding texts. The GB18030 paths pass through UTF-16LE bytes:
 * AnsiToWide runs Convert and then FromUtf16Le, and WideToAnsi runs ToUtf16Le and then Convert.
 * The two-decimal formatters share Hundredths, which rounds before the value is split.
 */
#include "base/TextConv.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace {

// Converts bytes between two iconv encodings. Input that cannot be converted is replaced by the
// given bytes, skipping `skip` input bytes, and the conversion goes on.
QByteArray Convert(const char* to, const char* from, const QByteArray& input,
                   const QByteArray& replacement, int skip) {
  // An empty input and an encoding pair iconv cannot open both give an empty result.
  if (input.isEmpty()) return {};
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  QByteArray out;
  char buffer[4096];
  char* in = const_cast<char*>(input.constData());
  size_t inLeft = static_cast<size_t>(input.size());
  while (inLeft > 0) {
    char* o = buffer;
    size_t oLeft = sizeof buffer;
    // Whatever iconv wrote before stopping is appended next, whether it stopped on success, a full
    // buffer or bad input.
    const size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
    out.append(buffer, static_cast<qsizetype>(o - buffer));
    if (r != static_cast<size_t>(-1)) continue;
    // E2BIG only means the 4096-byte buffer filled; the loop empties it and resumes where iconv
    // stopped.
    if (errno == E2BIG) continue;
    // EILSEQ (invalid input) or EINVAL (input ends inside a character).
    out.append(replacement);
    // iconv stops at the bad input, and skip moves past it (1 for a GB18030 byte, 2 for one UTF-16
    // unit); the min keeps a short tail from overrunning.
    const size_t step = std::min(inLeft, static_cast<size_t>(skip));
    in += step;
    inLeft -= step;
  }
  // Flush any shift state.
  char* o = buffer;
  size_t oLeft = sizeof buffer;
  iconv(cd, nullptr, nullptr, &o, &oLeft);
  out.append(buffer, static_cast<qsizetype>(o - buffer));
  iconv_close(cd);
  return out;
}

constexpr char kAnsiCodePage[] = "GB18030";

// Value in hundredths, rounded half away from zero. The value is first rounded to nine decimals
// so that a stored 2.05 (really 2.04999...) counts as 2.05.
std::int64_t Hundredths(double value) {
  if (!std::isfinite(value)) return 0;
  // The clamp keeps the later cast in range: 9e15 is 9e17 hundredths, under the int64 limit of
  // about 9.2e18.
  const double limit = 9.0e15;
  const double v = std::clamp(value, -limit, limit);
  // Multiplying by 1e9 and dividing by 1e7 leaves value * 100 rounded to seven decimals, so the
  // final round works on the cleaned hundredths.
  const double cleaned = std::round(v * 1e9) / 1e7;
  return static_cast<std::int64_t>(std::round(cleaned));
}

QString FormatTwoDecimalsIn(double value, int width) {
  // Example: -1.234 gives h = -123, so i = 1 and f = 23, and the text is "-1" right-justified to
  // the width, then ".23". A fraction of 5 gives ".05".
  const std::int64_t h = Hundredths(value);
  const std::int64_t magnitude = h < 0 ? -h : h;
  const std::int64_t i = magnitude / 100;
  const int f = static_cast<int>(magnitude % 100);
  const QString whole = (h < 0 ? QStringLiteral("-") : QString()) + QString::number(i);
  QString text = whole.rightJustified(width, u' ');
  text += f > 9 ? QString::asprintf(".%2d", f) : QString::asprintf(".0%d", f);
  return text;
}

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

}  // namespace

QByteArray ToUtf16Le(const QString& text) {
  QByteArray bytes;
  bytes.reserve(text.size() * 2);
  for (const QChar c : text) {
    // Each UTF-16 unit is written low byte first; a surrogate pair stays two units, so FromUtf16Le
    // rebuilds it unchanged.
    bytes.append(static_cast<char>(c.unicode() & 0xFF));
    bytes.append(static_cast<char>(c.unicode() >> 8));
  }
  return bytes;
}

QString FromUtf16Le(const QByteArray& bytes) {
  QString text;
  text.reserve(bytes.size() / 2);
  for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
    text.append(QChar(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                            (static_cast<unsigned char>(bytes[i + 1]) << 8))));
  return text;
}

QString Utf8ToWide(const QByteArray& utf8) { return QString::fromUtf8(utf8); }

QByteArray WideToUtf8(const QString& text) { return text.toUtf8(); }

QString AnsiToWide(const QByteArray& ansi) {
  // U+FFFD in UTF-16LE for each byte that does not decode.
  return FromUtf16Le(Convert("UTF-16LE", kAnsiCodePage, ansi, QByteArray("\xFD\xFF", 2), 1));
}

QByteArray WideToAnsi(const QString& text) {
  // Only a lone surrogate cannot be encoded; it becomes "?".
  return Convert(kAnsiCodePage, "UTF-16LE", ToUtf16Le(text), QByteArray("?"), 2);
}

QByteArray AnsiToUtf8(const QByteArray& ansi) { return WideToUtf8(AnsiToWide(ansi)); }

QByteArray UrlEncode(const QByteArray& bytes) {
  static const char hex[] = "0123456789ABCDEF";
  QByteArray out;
  out.reserve(bytes.size() * 3);
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    // Each escaped byte takes two hex digits from its high and low nibble: a space, 0x20, becomes
    // "%20".
    if (IsUnreserved(c)) {
      out.append(ch);
    } else {
      out.append('%');
      out.append(hex[c >> 4]);
      out.append(hex[c & 0xF]);
    }
  }
  return out;
}

QByteArray UrlEncodeLeadBytes(const QByteArray& bytes) {
  QByteArray out;
  out.reserve(bytes.size() * 3);
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    // Only the lead range is escaped; a trail byte such as 0x41 stays the letter A, so the pair
    // 0xB0 0x41 becomes "%B0A".
    if (c >= 0x81 && c <= 0xFE) {
      char code[4];
      std::snprintf(code, sizeof code, "%%%02X", c);
      out.append(code, 3);
    } else
      out.append(ch);
  }
  return out;
}

void DumpBytes(const QByteArray& bytes) {
  for (const char ch : bytes)
    std::printf("%X ", static_cast<unsigned>(static_cast<unsigned char>(ch)));
  std::printf("\n");
}

void DumpWideBytes(const QString& text) { DumpBytes(ToUtf16Le(text)); }

QString FormatTwoDecimals(double value) { return FormatTwoDecimalsIn(value, 7); }

QString FormatTwoDecimalsWide(double value) { return FormatTwoDecimalsIn(value, 10); }

QString FormatNumberTrimmed(const char* format, double value) {
  QByteArray text = QString::asprintf(format, value).toUtf8();
  TrimTrailingZeros(text);
  return QString::fromUtf8(text);
}

QString FormatFloatTrimmed(double value) {
  char buffer[512];
  const int n = std::snprintf(buffer, sizeof buffer, "%f", value);
  // snprintf answers the length it wanted; the clamp cuts that to the buffer and turns an error's
  // negative answer into an empty text.
  QByteArray text(buffer, std::clamp(n, 0, static_cast<int>(sizeof buffer) - 1));
  TrimTrailingZeros(text);
  return QString::fromLatin1(text);
}

void TrimTrailingZeros(QByteArray& text) {
  const qsizetype dot = text.indexOf('.');
  if (dot < 0) return;
  qsizetype end = text.size();
  while (end > dot + 1 && text.at(end - 1) == '0') --end;
  if (end == dot + 1) end = dot;
  text.truncate(end);
}

QString MakeSpaces(int n) { return n > 0 ? QString(n, u' ') : QString(); }

QString PadOrCutDigits(const QString& text, int n) {
  if (n <= 0) return {};
  if (text.size() >= n) return text.left(n);
  return QString(n - text.size(), u'0') + text;
}

bool IsNumberText(const QString& text) {
  const QString t = text.trimmed();
  int dots = 0;
  for (qsizetype i = 0; i < t.size(); ++i) {
    const QChar c = t.at(i);
    const bool digit = c >= u'0' && c <= u'9';
    if (c == u'.') {
      if (++dots > 1) return false;
    } else if (!digit && !(i == 0 && (c == u'+' || c == u'-'))) {
      return false;
    }
  }
  return true;
}

QString TrimText(const QString& text) { return text.trimmed(); }

void StripTrailingNuls(QByteArray& bytes) {
  qsizetype end = bytes.size();
  while (end > 0 && bytes.at(end - 1) == '\0') --end;
  bytes.truncate(end);
}
