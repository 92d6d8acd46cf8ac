#include "base/JsonWriter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "base/TextPipe.h"

// ---- JsonTextStream ----

JsonTextStream::JsonTextStream(QByteArray storage, std::size_t expected, TextPipe* pipe)
    : pipe_(pipe) {
  // Bytes still shared with a caller are left to the caller: writing would copy them first.
  if (storage.isDetached()) bytes_ = std::move(storage);
  const qsizetype room = static_cast<qsizetype>(std::max<std::size_t>(expected, 256));
  // Growing a byte array leaves its new bytes as they are; no time goes into clearing them.
  bytes_.resize(std::max(room, bytes_.capacity()));
  next_ = bytes_.data();
  SetEnd(0);
  TakeInPages(0, static_cast<std::size_t>(room));
}

JsonTextStream::~JsonTextStream() {
  if (pipe_ && next_) pipe_->GiveUp();
}

void JsonTextStream::TakeInPages(std::size_t from, std::size_t to) {
  prefault_.reset();
  const std::size_t size = static_cast<std::size_t>(bytes_.size());
  largepages::Advise(bytes_.data(), size);
  to = std::min(to, size);
  if (from < to) prefault_.emplace(bytes_.data() + from, to - from);
}

void JsonTextStream::SetEnd(std::size_t count) {
  char* const room = bytes_.data() + bytes_.size();
  end_ = room;
  // With a pipe the writing stops a stretch further on to publish; the hot paths see one end.
  if (pipe_ && static_cast<std::size_t>(room - next_) > std::max(count, kPublishStretch))
    end_ = next_ + std::max(count, kPublishStretch);
}

void JsonTextStream::Grow(std::size_t count) {
  const std::size_t used = Size();
  if (pipe_) pipe_->Publish(bytes_.constData(), used);
  const std::size_t size = static_cast<std::size_t>(bytes_.size());
  if (size - used < count) {
    const std::size_t wanted = std::max(used + count, size + size / 2);
    if (wanted > static_cast<std::size_t>(std::numeric_limits<qsizetype>::max() / 2))
      throw std::bad_alloc();
    prefault_.reset();
    const auto resize = [&] {
      bytes_.resize(static_cast<qsizetype>(wanted));
      return bytes_.constData();
    };
    // The reader of a pipe copies nothing while the bytes move.
    if (pipe_)
      pipe_->MoveBytes(resize);
    else
      resize();
    next_ = bytes_.data() + used;
    TakeInPages(used, wanted);
  }
  SetEnd(count);
}

QByteArray JsonTextStream::Take() {
  prefault_.reset();
  if (pipe_) pipe_->Publish(bytes_.constData(), Size());
  bytes_.truncate(static_cast<qsizetype>(Size()));
  next_ = end_ = nullptr;
  return std::move(bytes_);
}

// ---- JsonTextWriter ----

namespace {

// The escapes of RapidJSON's writer: the short forms where JSON has them, \u00XX with capital
// hex digits for the other control characters; nothing else is escaped.
constexpr char kHex[] = "0123456789ABCDEF";
constexpr char kEscape[32] = {'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u', 'b', 't', 'n',
                              'u', 'f', 'r', 'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u',
                              'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u'};

// One byte below 0x80 as it appears in a JSON text.
char* PutAscii(char* out, unsigned c) {
  if (c >= 0x20 && c != '"' && c != '\\') {
    *out++ = static_cast<char>(c);
  } else if (c >= 0x20) {
    *out++ = '\\';
    *out++ = static_cast<char>(c);
  } else {
    *out++ = '\\';
    *out++ = kEscape[c];
    if (kEscape[c] == 'u') {
      *out++ = '0';
      *out++ = '0';
      *out++ = kHex[c >> 4];
      *out++ = kHex[c & 0xF];
    }
  }
  return out;
}

// Eight UTF-16 units that are all characters JSON takes as they stand (printable ASCII but the
// quote and the backslash) are written at `out` as eight bytes at once: most texts of a plan
// are such runs. False, and nothing written, otherwise.
bool PutPlainEight(char*& out, const QChar* text) {
#ifdef __SSE2__
  const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
  // Signed compares: units from 0x8000 on are below 0x20 here, so they fail too.
  const __m128i printable = _mm_and_si128(_mm_cmpgt_epi16(units, _mm_set1_epi16(0x1F)),
                                          _mm_cmplt_epi16(units, _mm_set1_epi16(0x80)));
  const __m128i escaped = _mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16('"')),
                                       _mm_cmpeq_epi16(units, _mm_set1_epi16('\\')));
  if (_mm_movemask_epi8(_mm_andnot_si128(escaped, printable)) != 0xFFFF) return false;
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(units, units));
  out += 8;
  return true;
#else
  (void)out;
  (void)text;
  return false;
#endif
}

}  // namespace

bool JsonTextWriter::Text(const char* text, std::size_t length) {
  Prefix(rapidjson::kStringType);
  char* out = os_->Claim(2 + length * 6);
  *out++ = '"';
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out = PutAscii(out, c);
    } else {
      *out++ = static_cast<char>(c);
    }
  }
  *out++ = '"';
  os_->Commit(out);
  return EndValue(true);
}

char* JsonTextWriter::PutText(char* out, const QChar* text, std::size_t length) {
  *out++ = '"';
  std::size_t i = 0;
  while (i < length) {
    if (i + 8 <= length && PutPlainEight(out, text + i)) {
      i += 8;
      continue;
    }
    // Unit by unit up to the next eight.
    for (const std::size_t stop = std::min(length, i + 8); i < stop; ++i) {
      const char16_t c = text[i].unicode();
      if (c < 0x80) {
        out = PutAscii(out, c);
      } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
      } else if (QChar::isSurrogate(c)) {
        // A pair makes one code point of four bytes; a surrogate without its partner is
        // written as '?', as toUtf8 writes it.
        if (QChar::isHighSurrogate(c) && i + 1 < length && text[i + 1].isLowSurrogate()) {
          const char32_t u = QChar::surrogateToUcs4(c, text[i + 1].unicode());
          ++i;
          *out++ = static_cast<char>(0xF0 | (u >> 18));
          *out++ = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
          *out++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
          *out++ = static_cast<char>(0x80 | (u & 0x3F));
        } else {
          *out++ = '?';
        }
      } else {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
      }
    }
  }
  *out++ = '"';
  return out;
}

// ---- JsonWriter ----

JsonWriter::JsonWriter(QByteArray storage, std::size_t expected, TextPipe* pipe)
    : stream_(std::move(storage), expected, pipe), writer_(stream_) {}

char* JsonWriter::RealText(double value, char* out) const {
  // Most reals of a plan are whole numbers (0, -1, 100): the integer and ".0", without the
  // general shortest-digits search. Negative zero keeps its sign through the general path.
  if (value >= -2147483648.0 && value <= 2147483647.0) {
    const std::int32_t whole = static_cast<std::int32_t>(value);
    if (static_cast<double>(whole) == value && !(whole == 0 && std::signbit(value))) {
      out = rapidjson::internal::i32toa(whole, out);
      *out++ = '.';
      *out++ = '0';
      return out;
    }
  }
  return writer_.RealText(value, out);
}

void JsonWriter::Value(double value) {
  // Refused as RapidJSON's writer refuses it.
  if (!std::isfinite(value)) {
    Check(writer_.Double(value));
    return;
  }
  stream_.Commit(
      RealText(value, writer_.OpenValue(rapidjson::kNumberType, JsonTextWriter::kNumberRoom)));
}

JsonValue JsonValueOfText(JsonAllocator& allocator, const QByteArray& text) {
  JsonDocument parsed;
  parsed.Parse(text.constData(), static_cast<std::size_t>(text.size()));
  if (parsed.HasParseError()) return JsonValue();
  return JsonValue(parsed, allocator);
}
