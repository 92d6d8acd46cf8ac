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
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/Json.h"

class TextPipe;

// RapidJSON's output stream over a growing byte array whose size is its capacity.
class JsonTextStream {
 public:
  using Ch = char;

  // Writes into `storage` (its bytes are overwritten; it is used only when no one else holds
  // it) with room for `expected` bytes made at once. With a pipe, the bytes written are
  // published to it as they become final, a stretch at a time.
  JsonTextStream(QByteArray storage, std::size_t expected, TextPipe* pipe = nullptr);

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

  QByteArray bytes_;
  char* next_ = nullptr;
  char* end_ = nullptr;  // where the writing stops to grow (or to publish)
  TextPipe* pipe_ = nullptr;
};

// The writer's fast paths for the stream above (found by argument-dependent lookup).
inline void PutReserve(JsonTextStream& stream, std::size_t count) { stream.Reserve(count); }
inline void PutUnsafe(JsonTextStream& stream, char c) { stream.PutUnsafe(c); }

// RapidJSON's writer with bulk forms of its output: the text of a value or a name goes out in
// one piece instead of byte by byte, in the same spelling.
class JsonTextWriter : public rapidjson::Writer<JsonTextStream> {
 public:
  explicit JsonTextWriter(JsonTextStream& stream) : Writer(stream) {}
  // A value of `type` whose text is given as it stands (a number).
  bool Raw(const char* text, std::size_t length, rapidjson::Type type);
  // A text between quotes, its characters as they stand (a member name of the program).
  bool Quoted(const char* text, std::size_t length);
  template <std::size_t N>
  bool Quoted(const char (&text)[N]) {
    Prefix(rapidjson::kStringType);
    char* out = os_->Claim(N + 1);
    *out = '"';
    std::memcpy(out + 1, text, N - 1);
    out[N] = '"';
    os_->Commit(out + N + 1);
    return EndValue(true);
  }
  // A member of an object: its name (plain characters) and the text of its value (a number),
  // each as it stands, with the separators the writer puts between them.
  bool NameAndRaw(const char* name, std::size_t nameLength, const char* text, std::size_t length);
  // A UTF-8 text, escaped as RapidJSON's writer escapes it.
  bool Text(const char* text, std::size_t length);
  // A UTF-16 text: converted to UTF-8 as QString::toUtf8 converts it, then escaped the same
  // way, in one pass.
  bool Text(const QChar* text, std::size_t length);
};

class JsonWriter {
 public:
  explicit JsonWriter(QByteArray storage = QByteArray(), std::size_t expected = 0,
                      TextPipe* pipe = nullptr);

  void StartObject() { Check(writer_.StartObject()); }
  void EndObject() { Check(writer_.EndObject()); }
  void StartArray() { Check(writer_.StartArray()); }
  void EndArray() { Check(writer_.EndArray()); }
  // A member name written in the program: plain characters that need no escaping.
  void Key(const char* key);
  void Key(const char* key, std::size_t length) { Check(writer_.Quoted(key, length)); }

  // Values: the overloads mirror the value types of RapidJSON's DOM.
  void Value(int value);
  void Value(unsigned value);
  void Value(std::int64_t value);
  void Value(std::uint64_t value);
  // A real that is not finite makes the whole text fail (Ok), as RapidJSON's writer refuses it.
  void Value(double value);
  void Value(bool value) { Check(writer_.Bool(value)); }
  void Value(const char* text) { Check(writer_.Text(text, std::strlen(text))); }
  void Value(const QString& text);
  // A UTF-8 text of the given bytes, zero bytes included.
  void Value(const char* bytes, std::size_t length) { Check(writer_.Text(bytes, length)); }
  // A value built as a DOM, written as its own writer would write it.
  void Value(const JsonValue& value) { Check(value.Accept(writer_)); }

  // A member whose name is written in the program. A number goes out with its name in one
  // piece.
  template <std::size_t N, typename T>
  void Member(const char (&key)[N], const T& value) {
    Member(key, N - 1, value);
  }
  // The same for a name of `length` plain characters.
  template <typename T>
  void Member(const char* key, std::size_t length, const T& value) {
    char text[kNumberText];
    if (const std::size_t n = NumberText(value, text)) {
      Check(writer_.NameAndRaw(key, length, text, n));
      return;
    }
    Check(writer_.Quoted(key, length));
    Value(value);
  }

  // False once any value was refused; the text is then incomplete.
  bool Ok() const { return ok_; }
  std::size_t Size() const { return stream_.Size(); }
  // The text written; the writer must not be used afterwards.
  QByteArray Take() { return stream_.Take(); }

 private:
  static constexpr std::size_t kNumberText = 24;
  // The text of a number as the writer spells it, into `text` (kNumberText bytes); its length,
  // or 0 for a value these do not spell (a real that is no whole number, anything but a
  // number). The overloads mirror those of Value.
  static std::size_t NumberText(int value, char* text);
  static std::size_t NumberText(unsigned value, char* text);
  static std::size_t NumberText(std::int64_t value, char* text);
  static std::size_t NumberText(std::uint64_t value, char* text);
  static std::size_t NumberText(double value, char* text);
  static std::size_t NumberText(bool, char*) { return 0; }
  template <typename T>
  static std::size_t NumberText(const T&, char*) {
    return 0;
  }
  void Raw(const char* text, std::size_t length) {
    Check(writer_.Raw(text, length, rapidjson::kNumberType));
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
