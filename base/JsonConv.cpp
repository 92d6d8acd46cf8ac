/*
 * Converts between JSON values and the program's texts, 32-bit numbers and drawing structures.
 * Readers look members up with JsonFindMember or a JsonMembers index, and read a missing or
 * mistyped member as 0 or the empty text. Strings go through JsonStringToCString, which uses the
 * thread's innermost JsonTextSharing when one lives. Each drawing structure has one field table
 * that serves its Write, Make and Get forms.
 */
#include "base/JsonConv.h"

#include <cmath>
#include <cstring>

#include "base/JsonFields.h"
#include "base/JsonNumbers.h"

namespace {

// Low 32 bits of the integer part of a finite real, as a signed value.
std::int32_t RealToInt32(double real) {
  // NaN and infinities read 0; otherwise the integer part is taken modulo 2^32: -1.5 truncates to
  // -1, fmod gives -1, adding 2^32 gives 4294967295, which reads -1.
  if (!std::isfinite(real)) return 0;
  double whole = std::trunc(real);
  // fmod is exact for every double; the result lies in (-2^32, 2^32).
  double low = std::fmod(whole, 4294967296.0);
  if (low < 0) low += 4294967296.0;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(low));
}

}  // namespace

// A number is cut to its low 32 bits rather than clamped, and anything else reads 0. The tests go
// from the narrowest type: 3000000000 fails IsInt, passes IsUint and reads -1294967296; 4294967301
// fits only int64 and reads 5.
std::int32_t JsonNumberToInt32(const JsonValue& value) {
  if (!value.IsNumber()) return 0;
  if (value.IsInt()) return value.GetInt();
  if (value.IsUint()) return static_cast<std::int32_t>(value.GetUint());
  if (value.IsInt64())
    return static_cast<std::int32_t>(static_cast<std::uint64_t>(value.GetInt64()));
  if (value.IsUint64()) return static_cast<std::int32_t>(value.GetUint64());
  return RealToInt32(value.GetDouble());
}

// A string is rebuilt with the allocator so its bytes are copied, not referenced; arrays and
// objects are copied element by element, so this holds at every depth.
JsonValue JsonCopyOwned(const JsonValue& value, JsonAllocator& allocator) {
  if (value.IsString()) return JsonValue(value.GetString(), value.GetStringLength(), allocator);
  if (value.IsArray()) {
    JsonValue copy(rapidjson::kArrayType);
    copy.Reserve(value.Size(), allocator);
    for (const JsonValue& element : value.GetArray())
      copy.PushBack(JsonCopyOwned(element, allocator), allocator);
    return copy;
  }
  if (value.IsObject()) {
    JsonValue copy(rapidjson::kObjectType);
    for (const auto& member : value.GetObject())
      copy.AddMember(JsonCopyOwned(member.name, allocator), JsonCopyOwned(member.value, allocator),
                     allocator);
    return copy;
  }
  return JsonValue(value, allocator);  // numbers, true, false, null
}

const JsonValue* JsonFindMember(const JsonValue& object, const char* name) {
  // Tested first because FindMember on a non-object trips RapidJSON's assertion, which throws
  // JsonError here.
  if (!object.IsObject()) return nullptr;
  const auto it = object.FindMember(name);
  return it == object.MemberEnd() ? nullptr : &it->value;
}

std::int32_t JsonGetInt32(const JsonValue& object, const char* name) {
  const JsonValue* member = JsonFindMember(object, name);
  return member ? JsonNumberToInt32(*member) : 0;
}

// The int32 bits are read as unsigned: -1 in the file gives 4294967295, and 4294967295 comes back
// unchanged.
std::uint32_t JsonGetUint32(const JsonValue& object, const char* name) {
  return static_cast<std::uint32_t>(JsonGetInt32(object, name));
}

double JsonGetDouble(const JsonValue& object, const char* name) {
  return JsonFiniteReal(JsonFindMember(object, name));
}

bool JsonHasMember(const JsonValue& object, const char* name) {
  return JsonFindMember(object, name) != nullptr;
}

JsonValue JsonMakeString(const QString& text, JsonAllocator& allocator) {
  // SetString with an allocator copies the bytes, so the temporary array may go; the explicit
  // length keeps zero characters.
  QByteArray utf8 = text.toUtf8();
  JsonValue value;
  value.SetString(utf8.constData(), static_cast<rapidjson::SizeType>(utf8.size()), allocator);
  return value;
}

namespace {

// The full length is decoded, past any zero byte, and the text is then cut: the bytes a, b, 0, c
// read as ab.
QString TextOfBytes(const char* bytes, std::size_t length) {
  QString text = QString::fromUtf8(bytes, static_cast<qsizetype>(length));
  // A wide text of the program ends at its first zero character.
  qsizetype zero = text.indexOf(QChar(u'\0'));
  if (zero >= 0) text.truncate(zero);
  return text;
}

// The innermost live JsonTextSharing of this thread. Each one links to the one it hid, so they
// must end in the reverse order of their start, as scoped objects do.
thread_local JsonTextSharing* g_sharing = nullptr;

}  // namespace

QString JsonStringToCString(const JsonValue& value) {
  if (!value.IsString()) return QString();
  const std::size_t length = value.GetStringLength();
  if (JsonTextSharing* sharing = g_sharing) return sharing->Text(value.GetString(), length);
  return TextOfBytes(value.GetString(), length);
}

JsonTextSharing::JsonTextSharing() : entries_(new Entry[kEntries]), outer_(g_sharing) {
  g_sharing = this;
}

JsonTextSharing::~JsonTextSharing() { g_sharing = outer_; }

JsonTextSharing* JsonTextSharing::Current() { return g_sharing; }

QString JsonTextSharing::Text(const char* bytes, std::size_t length) {
  // Texts over kLongest bytes skip the cache, since they would not fit an entry. Shorter ones get
  // one slot per hash modulo kEntries, refilled when empty or holding other bytes, so two texts
  // sharing a slot evict each other but never answer for each other.
  if (length > kLongest) return TextOfBytes(bytes, length);
  Entry& entry = entries_[JsonKey::Hash(bytes, length) % kEntries];
  if (!entry.used || entry.length != length || !JsonSameBytes(entry.bytes, bytes, length)) {
    entry.length = static_cast<std::uint32_t>(length);
    std::memcpy(entry.bytes, bytes, length);
    entry.text = TextOfBytes(bytes, length);
    entry.used = true;
  }
  // The returned QString shares the entry's data through Qt's implicit sharing, so a repeat read
  // allocates nothing.
  return entry.text;
}

QString JsonGetString(const JsonValue& object, const char* name) {
  const JsonValue* member = JsonFindMember(object, name);
  return member ? JsonStringToCString(*member) : QString();
}

namespace {

// The tables list names in the order the writer emits them and the reader asks for them, so
// reading back what was written stays on JsonMembers' in-order path; RECT goes left, right, top,
// bottom.
constexpr std::tuple kSizeFields{JsonField{"cx", &SIZE::cx}, JsonField{"cy", &SIZE::cy}};
constexpr std::tuple kPointFields{JsonField{"x", &POINT::x}, JsonField{"y", &POINT::y}};
constexpr std::tuple kRectFields{JsonField{"left", &RECT::left}, JsonField{"right", &RECT::right},
                                 JsonField{"top", &RECT::top}, JsonField{"bottom", &RECT::bottom}};
constexpr std::tuple kLogPenFields{JsonField{"lopnColor", &LOGPEN::lopnColor},
                                   JsonField{"lopnStyle", &LOGPEN::lopnStyle},
                                   JsonField{"lopnWidth", &LOGPEN::lopnWidth}};
constexpr std::tuple kLogBrushFields{JsonField{"lbStyle", &LOGBRUSH::lbStyle},
                                     JsonField{"lbColor", &LOGBRUSH::lbColor},
                                     JsonField{"lbHatch", &LOGBRUSH::lbHatch}};
// The face name follows these as a text.
constexpr std::tuple kLogFontFields{
    JsonField{"lfHeight", &LogFontMetrics::lfHeight},
    JsonField{"lfWidth", &LogFontMetrics::lfWidth},
    JsonField{"lfEscapement", &LogFontMetrics::lfEscapement},
    JsonField{"lfOrientation", &LogFontMetrics::lfOrientation},
    JsonField{"lfWeight", &LogFontMetrics::lfWeight},
    JsonField{"lfItalic", &LogFontMetrics::lfItalic},
    JsonField{"lfUnderline", &LogFontMetrics::lfUnderline},
    JsonField{"lfStrikeOut", &LogFontMetrics::lfStrikeOut},
    JsonField{"lfCharSet", &LogFontMetrics::lfCharSet},
    JsonField{"lfOutPrecision", &LogFontMetrics::lfOutPrecision},
    JsonField{"lfClipPrecision", &LogFontMetrics::lfClipPrecision},
    JsonField{"lfQuality", &LogFontMetrics::lfQuality},
    JsonField{"lfPitchAndFamily", &LogFontMetrics::lfPitchAndFamily}};

// An object of the members of one table.
template <class Object, class Fields>
void WriteObject(JsonWriter& out, const Object& object, const Fields& fields) {
  out.StartObject();
  JsonWriteFields(out, object, fields);
  out.EndObject();
}

}  // namespace

void JsonWriteSize(JsonWriter& out, int cx, int cy) { WriteObject(out, SIZE{cx, cy}, kSizeFields); }

void JsonWritePoint(JsonWriter& out, int x, int y) { WriteObject(out, POINT{x, y}, kPointFields); }

void JsonWriteRect(JsonWriter& out, const RECT& rect) { WriteObject(out, rect, kRectFields); }

void JsonWriteLogPen(JsonWriter& out, const LOGPEN& pen) { WriteObject(out, pen, kLogPenFields); }

void JsonWriteLogBrush(JsonWriter& out, const LOGBRUSH& brush) {
  WriteObject(out, brush, kLogBrushFields);
}

void JsonWriteLogFont(JsonWriter& out, const LOGFONTW& font) {
  out.StartObject();
  JsonWriteFields(out, font, kLogFontFields);
  out.Member("lfFaceName", font.FaceName());
  out.EndObject();
}

// Each Make form runs its Write form through JsonValueWrittenBy with the caller's allocator, so a
// built value matches a streamed one in names and order.
JsonValue JsonMakeSize(JsonAllocator& allocator, int cx, int cy) {
  return JsonValueWrittenBy(allocator, [&](JsonWriter& out) { JsonWriteSize(out, cx, cy); });
}

JsonValue JsonMakePoint(JsonAllocator& allocator, int x, int y) {
  return JsonValueWrittenBy(allocator, [&](JsonWriter& out) { JsonWritePoint(out, x, y); });
}

JsonValue JsonMakeRect(JsonAllocator& allocator, const RECT& rect) {
  return JsonValueWrittenBy(allocator, [&](JsonWriter& out) { JsonWriteRect(out, rect); });
}

JsonValue JsonMakeLogPen(JsonAllocator& allocator, const LOGPEN& pen) {
  return JsonValueWrittenBy(allocator, [&](JsonWriter& out) { JsonWriteLogPen(out, pen); });
}

JsonValue JsonMakeLogBrush(JsonAllocator& allocator, const LOGBRUSH& brush) {
  return JsonValueWrittenBy(allocator, [&](JsonWriter& out) { JsonWriteLogBrush(out, brush); });
}

JsonValue JsonMakeLogFont(JsonAllocator& allocator, const LOGFONTW& font) {
  return JsonValueWrittenBy(allocator, [&](JsonWriter& out) { JsonWriteLogFont(out, font); });
}

void JsonGetSize(const JsonValue& value, SIZE& out) {
  JsonReadFields(JsonMembers(value), out, kSizeFields);
}

// Every field in the table is assigned, so nothing earlier in `out` survives: a non-object zeroes
// them all, and {"x": 3} gives x = 3, y = 0.
void JsonGetPoint(const JsonValue& value, POINT& out) {
  JsonReadFields(JsonMembers(value), out, kPointFields);
}

void JsonGetRect(const JsonValue& value, RECT& out) {
  JsonReadFields(JsonMembers(value), out, kRectFields);
}

void JsonGetLogPen(const JsonValue& value, LOGPEN& out) {
  JsonReadFields(JsonMembers(value), out, kLogPenFields);
}

void JsonGetLogBrush(const JsonValue& value, LOGBRUSH& out) {
  JsonReadFields(JsonMembers(value), out, kLogBrushFields);
}

void JsonGetLogFont(const JsonValue& value, LOGFONTW& out) {
  // One index serves the table and the face name, so the name, asked for last, matches as the next
  // member when JsonWriteLogFont wrote the object.
  const JsonMembers object(value);
  JsonReadFields(object, out, kLogFontFields);
  out.SetFaceName(JsonGetString(object, "lfFaceName"));
}
