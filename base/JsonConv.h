// JSON forms of texts and of the drawing structures of the model, shared by every element
// class so that each sub-object is spelt the same way. Readers never trust the file: a member
// that is missing or of another type reads as 0 (numbers) or the empty text.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/Json.h"
#include "base/JsonMembers.h"
#include "base/JsonWriter.h"
#include "base/WinTypes.h"

JsonValue JsonMakeString(const QString& text, JsonAllocator& allocator);
// A copy of `value` that owns every string in it, so that it outlives the text it was parsed
// from in place. Recursive: callers bound the nesting depth first.
JsonValue JsonCopyOwned(const JsonValue& value, JsonAllocator& allocator);
// The text of a JSON string (empty for anything else), ending at its first zero character.
QString JsonStringToCString(const JsonValue& value);

// While one of these lives on a thread, the short texts read there share their strings: a
// document repeats its resource codes, names, units and font names in every work, and one
// shared string each saves a copy to make now and to free later. Nested ones stack.
class JsonTextSharing {
 public:
  JsonTextSharing();
  ~JsonTextSharing();
  JsonTextSharing(const JsonTextSharing&) = delete;
  JsonTextSharing& operator=(const JsonTextSharing&) = delete;

  // The sharing in force on this thread, or null.
  static JsonTextSharing* Current();
  // The text of these UTF-8 bytes (as JsonStringToCString reads it), shared with the earlier
  // reads of the same bytes when it is short.
  QString Text(const char* bytes, std::size_t length);

 private:
  static constexpr std::size_t kLongest = 40;  // longer texts are rarely repeated
  static constexpr std::size_t kEntries = 1024;
  struct Entry {
    std::uint32_t length = 0;
    char bytes[kLongest];
    QString text;
    bool used = false;
  };
  std::unique_ptr<Entry[]> entries_;
  JsonTextSharing* outer_;
};

inline QString JsonGetString(const JsonMembers& members, JsonKey name) {
  const JsonValue* member = members.Find(name);
  return member ? JsonStringToCString(*member) : QString();
}
QString JsonGetString(const JsonValue& object, const char* name);

// The drawing structures as objects: streamed by the Write forms, as values by the Make forms
// (the same members), read back by the Get forms.
void JsonWriteSize(JsonWriter& out, int cx, int cy);
void JsonWritePoint(JsonWriter& out, int x, int y);
void JsonWriteRect(JsonWriter& out, const RECT& rect);
void JsonWriteLogPen(JsonWriter& out, const LOGPEN& pen);
void JsonWriteLogBrush(JsonWriter& out, const LOGBRUSH& brush);
void JsonWriteLogFont(JsonWriter& out, const LOGFONTW& font);
JsonValue JsonMakeSize(JsonAllocator& allocator, int cx, int cy);
void JsonGetSize(const JsonValue& object, SIZE& out);
JsonValue JsonMakePoint(JsonAllocator& allocator, int x, int y);
void JsonGetPoint(const JsonValue& object, POINT& out);
JsonValue JsonMakeRect(JsonAllocator& allocator, const RECT& rect);
void JsonGetRect(const JsonValue& object, RECT& out);
JsonValue JsonMakeLogPen(JsonAllocator& allocator, const LOGPEN& pen);
void JsonGetLogPen(const JsonValue& object, LOGPEN& out);
JsonValue JsonMakeLogBrush(JsonAllocator& allocator, const LOGBRUSH& brush);
void JsonGetLogBrush(const JsonValue& object, LOGBRUSH& out);
JsonValue JsonMakeLogFont(JsonAllocator& allocator, const LOGFONTW& font);
void JsonGetLogFont(const JsonValue& object, LOGFONTW& out);
