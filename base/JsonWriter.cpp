#include "base/JsonWriter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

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
  }
  SetEnd(count);
}

QByteArray JsonTextStream::Take() {
  if (pipe_) pipe_->Publish(bytes_.constData(), Size());
  bytes_.truncate(static_cast<qsizetype>(Size()));
  next_ = end_ = nullptr;
  return std::move(bytes_);
}

// ---- JsonTextWriter ----

bool JsonTextWriter::Raw(const char* text, std::size_t length, rapidjson::Type type) {
  Prefix(type);
  char* out = os_->Claim(length);
  std::memcpy(out, text, length);
  os_->Commit(out + length);
  return EndValue(true);
}

bool JsonTextWriter::Quoted(const char* text, std::size_t length) {
  Prefix(rapidjson::kStringType);
  char* out = os_->Claim(length + 2);
  *out++ = '"';
  std::memcpy(out, text, length);
  out += length;
  *out++ = '"';
  os_->Commit(out);
  return EndValue(true);
}

bool JsonTextWriter::NameAndRaw(const char* name, std::size_t nameLength, const char* text,
                                std::size_t length) {
  RAPIDJSON_ASSERT(level_stack_.GetSize() != 0 && !level_stack_.template Top<Level>()->inArray);
  Prefix(rapidjson::kStringType);
  // The colon the value's own prefix would put.
  ++level_stack_.template Top<Level>()->valueCount;
  char* out = os_->Claim(nameLength + length + 3);
  *out++ = '"';
  std::memcpy(out, name, nameLength);
  out += nameLength;
  *out++ = '"';
  *out++ = ':';
  std::memcpy(out, text, length);
  out += length;
  os_->Commit(out);
  return true;
}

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

bool JsonTextWriter::Text(const QChar* text, std::size_t length) {
  // Each UTF-16 unit becomes at most six bytes (an escaped control character); a pair of
  // surrogates four.
  Prefix(rapidjson::kStringType);
  char* out = os_->Claim(2 + length * 6);
  *out++ = '"';
  for (std::size_t i = 0; i < length; ++i) {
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
  *out++ = '"';
  os_->Commit(out);
  return EndValue(true);
}

// ---- JsonWriter ----

JsonWriter::JsonWriter(QByteArray storage, std::size_t expected, TextPipe* pipe)
    : stream_(std::move(storage), expected, pipe), writer_(stream_) {}

void JsonWriter::Key(const char* key) {
  // Written as it stands between its quotes: no name of the program has a character to escape.
  Check(writer_.Quoted(key, std::strlen(key)));
}

std::size_t JsonWriter::NumberText(int value, char* text) {
  return static_cast<std::size_t>(rapidjson::internal::i32toa(value, text) - text);
}

std::size_t JsonWriter::NumberText(unsigned value, char* text) {
  return static_cast<std::size_t>(rapidjson::internal::u32toa(value, text) - text);
}

std::size_t JsonWriter::NumberText(std::int64_t value, char* text) {
  return static_cast<std::size_t>(rapidjson::internal::i64toa(value, text) - text);
}

std::size_t JsonWriter::NumberText(std::uint64_t value, char* text) {
  return static_cast<std::size_t>(rapidjson::internal::u64toa(value, text) - text);
}

std::size_t JsonWriter::NumberText(double value, char* text) {
  // Most reals of a plan are whole numbers (0, -1, 100): written as the writer writes them, the
  // integer and ".0", without the general shortest-digits search. Negative zero keeps its sign
  // through the general path.
  if (!(value >= -2147483648.0 && value <= 2147483647.0 && value == std::trunc(value) &&
        !(value == 0 && std::signbit(value))))
    return 0;
  char* end = rapidjson::internal::i32toa(static_cast<std::int32_t>(value), text);
  *end++ = '.';
  *end++ = '0';
  return static_cast<std::size_t>(end - text);
}

void JsonWriter::Value(int value) {
  char text[kNumberText];
  Raw(text, NumberText(value, text));
}

void JsonWriter::Value(unsigned value) {
  char text[kNumberText];
  Raw(text, NumberText(value, text));
}

void JsonWriter::Value(std::int64_t value) {
  char text[kNumberText];
  Raw(text, NumberText(value, text));
}

void JsonWriter::Value(std::uint64_t value) {
  char text[kNumberText];
  Raw(text, NumberText(value, text));
}

void JsonWriter::Value(double value) {
  char text[kNumberText];
  if (const std::size_t n = NumberText(value, text)) {
    Raw(text, n);
    return;
  }
  Check(writer_.Double(value));
}

void JsonWriter::Value(const QString& text) {
  Check(writer_.Text(text.constData(), static_cast<std::size_t>(text.size())));
}

JsonValue JsonValueOfText(JsonAllocator& allocator, const QByteArray& text) {
  JsonDocument parsed;
  parsed.Parse(text.constData(), static_cast<std::size_t>(text.size()));
  if (parsed.HasParseError()) return JsonValue();
  return JsonValue(parsed, allocator);
}
