// JSON forms of texts and of the drawing structures of the model, shared by every element
// class so that each sub-object is spelt the same way. Readers never trust the file: a member
// that is missing or of another type reads as 0 (numbers) or the empty text.
#pragma once

#include <QString>

#include "base/Json.h"
#include "base/JsonMembers.h"
#include "base/JsonWriter.h"
#include "base/WinTypes.h"

JsonValue JsonMakeString(const QString& text, JsonAllocator& allocator);
// A copy of `value` that owns every string in it, so that it outlives the text it was parsed
// from in place. Recursive: callers bound the nesting depth first.
JsonValue JsonCopyOwned(const JsonValue& value, JsonAllocator& allocator);
QString JsonStringToCString(const JsonValue& value);
QString JsonGetString(const JsonValue& object, const char* name);
QString JsonGetString(const JsonMembers& members, JsonKey name);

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
