#include "grid/text/SGStrOps.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace SGStrOps {
namespace {

// The length of `text`, counting no further than `limit`.
template <class Char>
size_t LengthWithin(const Char* text, size_t limit) {
  size_t length = 0;
  while (length < limit && text[length] != 0) ++length;
  return length;
}

// Puts `source` (at most `count` characters) into `dest` from `start` on. The caller has checked
// that `dest` has a zero somewhere below `size` and that `start` lies before it.
template <class Char>
int Put(Char* dest, size_t size, size_t start, const Char* source, size_t count) {
  if (!source) {
    dest[0] = 0;
    return EINVAL;
  }
  const bool cut = count == kTruncate;
  const size_t room = size - start - 1;
  size_t length = LengthWithin(source, cut ? room + 1 : count);
  int result = 0;
  if (length > room) {
    if (!cut) {
      dest[0] = 0;
      return ERANGE;
    }
    length = room;
    result = kTruncated;
  }
  std::char_traits<Char>::move(dest + start, source, length);
  dest[start + length] = 0;
  return result;
}

template <class Char>
int Copy(Char* dest, size_t size, const Char* source, size_t count) {
  if (!dest || size == 0) return EINVAL;
  return Put(dest, size, 0, source, count);
}

template <class Char>
int Append(Char* dest, size_t size, const Char* source, size_t count) {
  if (!dest || size == 0) return EINVAL;
  const size_t start = LengthWithin(dest, size);
  // A destination without its zero inside the size is no text to append to.
  if (start == size) {
    dest[0] = 0;
    return EINVAL;
  }
  return Put(dest, size, start, source, count);
}

// The code point at `*at` of the UTF-8 bytes before `end`, moving `*at` past it; false for a
// byte sequence that is no character (overlong, a surrogate, beyond U+10FFFF, cut short).
bool DecodeUtf8(const unsigned char* text, size_t end, size_t* at, char32_t* out) {
  const unsigned char lead = text[*at];
  if (lead < 0x80) {
    *out = lead;
    ++*at;
    return true;
  }
  size_t more;
  char32_t value;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2;
    value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return false;
  }
  if (end - *at <= more) return false;
  for (size_t i = 1; i <= more; ++i) {
    const unsigned char next = text[*at + i];
    if (next < low || next > high) return false;
    low = 0x80;
    high = 0xBF;
    value = (value << 6) | (next & 0x3F);
  }
  *at += more + 1;
  *out = value;
  return true;
}

// The UTF-8 bytes of a code point into `out`: their number, 0 for no character.
size_t EncodeUtf8(wchar_t wide, char* out) {
  if (wide < 0) return 0;
  const auto value = static_cast<char32_t>(wide);
  if (value < 0x80) {
    out[0] = char(value);
    return 1;
  }
  if (value < 0x800) {
    out[0] = char(0xC0 | (value >> 6));
    out[1] = char(0x80 | (value & 0x3F));
    return 2;
  }
  if (value >= 0xD800 && value <= 0xDFFF) return 0;
  if (value < 0x10000) {
    out[0] = char(0xE0 | (value >> 12));
    out[1] = char(0x80 | ((value >> 6) & 0x3F));
    out[2] = char(0x80 | (value & 0x3F));
    return 3;
  }
  if (value > 0x10FFFF) return 0;
  out[0] = char(0xF0 | (value >> 18));
  out[1] = char(0x80 | ((value >> 12) & 0x3F));
  out[2] = char(0x80 | ((value >> 6) & 0x3F));
  out[3] = char(0x80 | (value & 0x3F));
  return 4;
}

// printf through the C library's bounded `print`, refusing a result that does not fit.
template <class Char, class Print>
int Format(Print print, Char* buffer, size_t size, const Char* format, va_list args) {
  if (!buffer || size == 0) return -1;
  buffer[0] = 0;
  if (!format) return -1;
  const int written = print(buffer, size, format, args);
  if (written < 0 || size_t(written) >= size) {
    buffer[0] = 0;
    return -1;
  }
  return written;
}

}  // namespace

std::unique_ptr<char[]> NumberToText(double value, int digits, int* decimal, int* sign) {
  if (digits < 0 || digits > 340) return nullptr;
  // The room asked for holds the fraction and a short whole part; a large whole part needs up
  // to 309 digits more, and is given them rather than cut.
  for (size_t size : {size_t(2) * digits + 10, size_t(2) * digits + 10 + 320}) {
    auto text = std::make_unique<char[]>(size);
    int point = 0, negative = 0;
    if (fcvt_r(value, digits, &point, &negative, text.get(), size) == 0) {
      if (decimal) *decimal = point;
      if (sign) *sign = negative;
      return text;
    }
  }
  return nullptr;
}

size_t MultiByteToWide(wchar_t* buffer, size_t size, const char* source, size_t count) {
  // A buffer needs room for its zero; no buffer is a question for the size.
  if (buffer ? size == 0 : size != 0) return 0;
  if (!source) {
    if (buffer) buffer[0] = 0;
    return 0;
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(source);
  const size_t end = LengthWithin(source, count);
  size_t at = 0, written = 0;
  char32_t value;
  while (at < end) {
    if (!DecodeUtf8(bytes, end, &at, &value)) {
      if (buffer) buffer[0] = 0;
      return 0;
    }
    if (buffer) {
      if (written == size - 1) {
        if (count == kTruncate) break;
        buffer[0] = 0;
        return 0;
      }
      buffer[written] = wchar_t(value);
    }
    ++written;
  }
  if (buffer) buffer[written] = 0;
  return written + 1;
}

size_t WideToMultiByte(char* buffer, size_t size, const wchar_t* source, size_t count) {
  if (buffer ? size == 0 : size != 0) return 0;
  if (!source) {
    if (buffer) buffer[0] = 0;
    return 0;
  }
  const size_t end = LengthWithin(source, count);
  size_t written = 0;
  char bytes[4];
  for (size_t at = 0; at < end; ++at) {
    const size_t n = EncodeUtf8(source[at], bytes);
    if (n == 0) {
      if (buffer) buffer[0] = 0;
      return 0;
    }
    if (buffer) {
      // Only whole characters are written.
      if (written + n > size - 1) {
        if (count == kTruncate) break;
        buffer[0] = 0;
        return 0;
      }
      for (size_t i = 0; i < n; ++i) buffer[written + i] = bytes[i];
    }
    written += n;
  }
  if (buffer) buffer[written] = 0;
  return written + 1;
}

int FormatNarrow(char* buffer, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int written = Format(std::vsnprintf, buffer, size, format, args);
  va_end(args);
  return written;
}

int FormatWide(wchar_t* buffer, size_t size, const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  const int written = Format(std::vswprintf, buffer, size, format, args);
  va_end(args);
  return written;
}

int CopyNarrowN(char* dest, size_t size, const char* source, size_t count) {
  return Copy(dest, size, source, count);
}
int CopyWide(wchar_t* dest, size_t size, const wchar_t* source) {
  // The whole source, refused when it does not fit.
  return Copy(dest, size, source, kTruncate - 1);
}
int CopyWideN(wchar_t* dest, size_t size, const wchar_t* source, size_t count) {
  return Copy(dest, size, source, count);
}
int AppendWide(wchar_t* dest, size_t size, const wchar_t* source) {
  return Append(dest, size, source, kTruncate - 1);
}
int AppendWideN(wchar_t* dest, size_t size, const wchar_t* source, size_t count) {
  return Append(dest, size, source, count);
}

wchar_t* TokenizeWide(wchar_t* text, const wchar_t* delimiters, wchar_t** context) {
  if (!delimiters || !context) return nullptr;
  wchar_t* at = text ? text : *context;
  if (!at) return nullptr;
  at += std::wcsspn(at, delimiters);
  if (*at == 0) {
    *context = at;
    return nullptr;
  }
  wchar_t* end = at + std::wcscspn(at, delimiters);
  if (*end != 0) {
    *end = 0;
    *context = end + 1;
  } else {
    *context = end;
  }
  return at;
}

}  // namespace SGStrOps
