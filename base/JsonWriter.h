// JSON text written straight into a byte array, for the document writers. The elements hand their
// members to the writer one by one; nothing is built in between, and the finished array is
// handed over without a copy.
//
// The text is the one RapidJSON's writer gives for a value built with the same calls: integers
// and reals are told apart by the C++ type of the value passed (an int, unsigned or 64-bit
// number is written as an integer, a double always as a real), and texts are converted to UTF-8
// as QString::toUtf8 converts them.
#pragma once

#include <QByteArray>
#include <QString>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>

#include "base/Json.h"
#include "base/LargePages.h"

class TextPipe;

// The few steps of writing a member are taken in place at every member written: the name's
// length is then known there, and it is copied as a block of that size.
#if defined(__GNUC__)
#define NODRIX_JSON_INLINE [[gnu::always_inline]] inline
#else
#define NODRIX_JSON_INLINE inline
#endif

// RapidJSON's output stream over a growing byte array whose size is its capacity.
class JsonTextStream {
 public:
  using Ch = char;

  // Writes into `storage` (its bytes are overwritten; it is used only when no one else holds
  // it) with room for `expected` bytes made at once. With a pipe, the bytes written are
  // published to it as they become final, a stretch at a time.
  JsonTextStream(QByteArray storage, std::size_t expected, TextPipe* pipe = nullptr);
  // A text not taken (the writing stopped on the way) is given up before its bytes go, so the
  // pipe's reader never copies from freed bytes.
  ~JsonTextStream();
  JsonTextStream(const JsonTextStream&) = delete;
  JsonTextStream& operator=(const JsonTextStream&) = delete;

  void Put(char c) {
    if (next_ == end_) Grow(1);
    *next_++ = c;
  }
  void PutUnsafe(char c) { *next_++ = c; }
  void Reserve(std::size_t count) {
    if (static_cast<std::size_t>(end_ - next_) < count) Grow(count);
  }
  void Flush() {}
  // Room for `count` bytes at the end of the text: write them through the pointer answered,
  // then hand the end of what was written to Commit.
  char* Claim(std::size_t count) {
    Reserve(count);
    return next_;
  }
  void Commit(char* end) { next_ = end; }
  std::size_t Size() const { return static_cast<std::size_t>(next_ - bytes_.constData()); }
  // The bytes written (all published to the pipe); the stream is empty afterwards.
  QByteArray Take();

 private:
  // Bytes written between two publishes to the pipe.
  static constexpr std::size_t kPublishStretch = std::size_t{1} << 18;

  // Called where the writing reaches end_: publishes to the pipe, and makes room for `count`
  // more bytes.
  void Grow(std::size_t count);
  // end_ for the room: the end of the bytes, or with a pipe the next place to publish at.
  void SetEnd(std::size_t count);
  // Room of tens of megabytes is fresh memory the first time (a plan's first save): it is asked
  // to lie on large pages, and a helper takes the bytes from `from` to `to` in ahead of the
  // writing, so the writing does not stop at every page the system hands out and clears.
  void TakeInPages(std::size_t from, std::size_t to);

  QByteArray bytes_;
  char* next_ = nullptr;
  char* end_ = nullptr;  // where the writing stops to grow (or to publish)
  TextPipe* pipe_ = nullptr;
  std::optional<largepages::Prefault> prefault_;  // stopped before the bytes move or go
};

// The writer's fast paths for the stream above (found by argument-dependent lookup).
inline void PutReserve(JsonTextStream& stream, std::size_t count) { stream.Reserve(count); }
inline void PutUnsafe(JsonTextStream& stream, char c) { stream.PutUnsafe(c); }

// RapidJSON's writer with bulk forms of its output: the text of a value or a name goes out in
// one piece instead of byte by byte, in the same spelling.
// Kept for its measure: a 10,000-work plan's text, made on the GUI thread at every autosave, takes
// three times as long through the writer's own member and text steps.
class JsonTextWriter : public rapidjson::Writer<JsonTextStream> {
 public:
  // Room for the text of any number: an integer, or a real as the writer spells it.
  static constexpr std::size_t kNumberRoom = 32;

  explicit JsonTextWriter(JsonTextStream& stream) : Writer(stream) {}
  // A text between quotes, its characters as they stand (a member name of the program).
  // Inline, so that a name known where it is written is copied as a block of its known size.
  bool Quoted(const char* text, std::size_t length) {
    Prefix(rapidjson::kStringType);
    char* out = os_->Claim(length + 2);
    *out++ = '"';
    std::memcpy(out, text, length);
    out += length;
    *out++ = '"';
    os_->Commit(out);
    return EndValue(true);
  }
  // Opens a member of the object being written: the separator, the name between quotes (plain
  // characters) and the colon go out in one piece, with room for `valueRoom` bytes of the
  // value after them. Answers where the value's text goes; its end goes to the stream's Commit.
  // This is what Prefix puts around a name and its value, without its steps per character.
  NODRIX_JSON_INLINE char* OpenMember(const char* name, std::size_t nameLength,
                                      std::size_t valueRoom) {
    RAPIDJSON_ASSERT(level_stack_.GetSize() != 0 && !level_stack_.template Top<Level>()->inArray);
    Level* level = level_stack_.template Top<Level>();
    char* out = os_->Claim(nameLength + valueRoom + 4);
    if (level->valueCount > 0) *out++ = ',';
    level->valueCount += 2;
    *out++ = '"';
    std::memcpy(out, name, nameLength);
    out += nameLength;
    *out++ = '"';
    *out++ = ':';
    return out;
  }
  // A value whose text (of at most `room` bytes) is written at the place answered; its end
  // goes to the stream's Commit.
  char* OpenValue(rapidjson::Type type, std::size_t room) {
    Prefix(type);
    return os_->Claim(room);
  }
  // The text of a finite real at `out` as the writer spells it (kNumberRoom bytes of room);
  // its end.
  char* RealText(double value, char* out) const {
    return rapidjson::internal::dtoa(value, out, maxDecimalPlaces_);
  }
  // A UTF-8 text, escaped as RapidJSON's writer escapes it.
  bool Text(const char* text, std::size_t length);
  // A UTF-16 text: converted to UTF-8 as QString::toUtf8 converts it, then escaped the same
  // way, in one pass.
  bool Text(const QChar* text, std::size_t length) {
    Prefix(rapidjson::kStringType);
    os_->Commit(PutText(os_->Claim(TextRoom(length)), text, length));
    return EndValue(true);
  }
  // Room for the text PutText writes of `length` UTF-16 units: each unit becomes at most six
  // bytes (an escaped control character), a pair of surrogates four; and the quotes.
  static std::size_t TextRoom(std::size_t length) { return 2 + length * 6; }
  // Writes the UTF-16 text at `out` between quotes, converted and escaped as Text does it;
  // answers its end.
  static char* PutText(char* out, const QChar* text, std::size_t length);
};

class JsonWriter {
 public:
  explicit JsonWriter(QByteArray storage = QByteArray(), std::size_t expected = 0,
                      TextPipe* pipe = nullptr);

  void StartObject() { Check(writer_.StartObject()); }
  void EndObject() { Check(writer_.EndObject()); }
  void StartArray() { Check(writer_.StartArray()); }
  void EndArray() { Check(writer_.EndArray()); }
  // A member name written in the program: plain characters that need no escaping. Inline, so
  // that the length of a name written as a literal is known where it is written.
  void Key(const char* key) { Key(key, std::strlen(key)); }
  void Key(const char* key, std::size_t length) { Check(writer_.Quoted(key, length)); }

  // Values: the overloads mirror the value types of RapidJSON's DOM.
  void Value(int value) { Number(value); }
  void Value(unsigned value) { Number(value); }
  void Value(std::int64_t value) { Number(value); }
  void Value(std::uint64_t value) { Number(value); }
  // A real that is not finite makes the whole text fail (Ok), as RapidJSON's writer refuses it.
  void Value(double value);
  void Value(bool value) { Check(writer_.Bool(value)); }
  void Value(const char* text) { Check(writer_.Text(text, std::strlen(text))); }
  void Value(const QString& text) {
    Check(writer_.Text(text.constData(), static_cast<std::size_t>(text.size())));
  }
  // A UTF-8 text of the given bytes, zero bytes included.
  void Value(const char* bytes, std::size_t length) { Check(writer_.Text(bytes, length)); }
  // A value built as a DOM, written as its own writer would write it.
  void Value(const JsonValue& value) { Check(value.Accept(writer_)); }

  // A member whose name is written in the program.
  template <std::size_t N, typename T>
  NODRIX_JSON_INLINE void Member(const char (&key)[N], const T& value) {
    Member(key, N - 1, value);
  }
  // The same for a name of `length` plain characters. A number or a text goes out with its
  // name in one piece: most of a plan's text is such members.
  template <typename T>
  NODRIX_JSON_INLINE void Member(const char* key, std::size_t length, const T& value) {
    if constexpr (kIsInteger<T>) {
      char* out = writer_.OpenMember(key, length, JsonTextWriter::kNumberRoom);
      stream_.Commit(IntegerText(value, out));
    } else if constexpr (std::is_same_v<T, double>) {
      if (!std::isfinite(value)) {
        Key(key, length);
        Value(value);
        return;
      }
      stream_.Commit(RealText(value, writer_.OpenMember(key, length, JsonTextWriter::kNumberRoom)));
    } else if constexpr (std::is_same_v<T, QString>) {
      const std::size_t units = static_cast<std::size_t>(value.size());
      char* out = writer_.OpenMember(key, length, JsonTextWriter::TextRoom(units));
      stream_.Commit(JsonTextWriter::PutText(out, value.constData(), units));
    } else {
      Key(key, length);
      Value(value);
    }
  }

  // False once any value was refused; the text is then incomplete.
  bool Ok() const { return ok_; }
  std::size_t Size() const { return stream_.Size(); }
  // The text written; the writer must not be used afterwards.
  QByteArray Take() { return stream_.Take(); }

 private:
  // The integer types written as integers; every other type goes through its Value overload.
  template <typename T>
  static constexpr bool kIsInteger =
      std::is_same_v<T, int> || std::is_same_v<T, unsigned> || std::is_same_v<T, std::int64_t> ||
      std::is_same_v<T, std::uint64_t>;

  // The text of an integer as the writer spells it, at `out`; its end.
  static char* IntegerText(int value, char* out) { return rapidjson::internal::i32toa(value, out); }
  static char* IntegerText(unsigned value, char* out) {
    return rapidjson::internal::u32toa(value, out);
  }
  static char* IntegerText(std::int64_t value, char* out) {
    return rapidjson::internal::i64toa(value, out);
  }
  static char* IntegerText(std::uint64_t value, char* out) {
    return rapidjson::internal::u64toa(value, out);
  }
  // The text of a finite real as the writer spells it, at `out` (kNumberRoom bytes); its end.
  char* RealText(double value, char* out) const;
  template <typename T>
  void Number(T value) {
    stream_.Commit(
        IntegerText(value, writer_.OpenValue(rapidjson::kNumberType, JsonTextWriter::kNumberRoom)));
  }
  void Check(bool accepted) { ok_ = ok_ && accepted; }

  JsonTextStream stream_;
  JsonTextWriter writer_;
  bool ok_ = true;
};

// The value in `text` (one JSON value), copied into `allocator`; null when it does not parse.
JsonValue JsonValueOfText(JsonAllocator& allocator, const QByteArray& text);

// The value `write` writes, as a value: the DOM form of something that streams itself, for
// code that works on values.
template <typename Write>
JsonValue JsonValueWrittenBy(JsonAllocator& allocator, Write&& write) {
  JsonWriter writer;
  write(writer);
  return JsonValueOfText(allocator, writer.Take());
}

// The members of the object `write` writes, added to `object` (made an object first when it is
// not one).
template <typename Write>
void JsonAddMembersOfWritten(JsonValue& object, JsonAllocator& allocator, Write&& write) {
  if (!object.IsObject()) object.SetObject();
  JsonValue written = JsonValueWrittenBy(allocator, write);
  if (!written.IsObject()) return;
  for (auto& member : written.GetObject()) object.AddMember(member.name, member.value, allocator);
}

// The members `write` puts into an open object, added to `object`.
template <typename Write>
void JsonAddWrittenMembers(JsonValue& object, JsonAllocator& allocator, Write&& write) {
  JsonAddMembersOfWritten(object, allocator, [&write](JsonWriter& writer) {
    writer.StartObject();
    write(writer);
    writer.EndObject();
  });
}
