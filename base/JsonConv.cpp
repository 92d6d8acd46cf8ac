#include "base/JsonConv.h"

#include <cmath>
#include <cstring>

#include "base/JsonNumbers.h"

namespace {

// Low 32 bits of the integer part of a finite real, as a signed value.
std::int32_t RealToInt32(double real) {
  if (!std::isfinite(real)) return 0;
  double whole = std::trunc(real);
  // fmod is exact for every double; the result lies in (-2^32, 2^32).
  double low = std::fmod(whole, 4294967296.0);
  if (low < 0) low += 4294967296.0;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(low));
}

BYTE GetByte(const JsonMembers& object, JsonKey name) {
  return static_cast<BYTE>(JsonGetUint32(object, name) & 0xFFu);
}

}  // namespace

std::int32_t JsonNumberToInt32(const JsonValue& value) {
  if (!value.IsNumber()) return 0;
  if (value.IsInt()) return value.GetInt();
  if (value.IsUint()) return static_cast<std::int32_t>(value.GetUint());
  if (value.IsInt64())
    return static_cast<std::int32_t>(static_cast<std::uint64_t>(value.GetInt64()));
  if (value.IsUint64()) return static_cast<std::int32_t>(value.GetUint64());
  return RealToInt32(value.GetDouble());
}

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
  if (!object.IsObject()) return nullptr;
  const auto it = object.FindMember(name);
  return it == object.MemberEnd() ? nullptr : &it->value;
}

std::int32_t JsonGetInt32(const JsonValue& object, const char* name) {
  const JsonValue* member = JsonFindMember(object, name);
  return member ? JsonNumberToInt32(*member) : 0;
}

std::uint32_t JsonGetUint32(const JsonValue& object, const char* name) {
  return static_cast<std::uint32_t>(JsonGetInt32(object, name));
}

double JsonFiniteReal(const JsonValue* member) {
  if (!member || !member->IsNumber()) return 0;
  const double real = member->GetDouble();
  return std::isfinite(real) ? real : 0;
}

double JsonGetDouble(const JsonValue& object, const char* name) {
  return JsonFiniteReal(JsonFindMember(object, name));
}

bool JsonHasMember(const JsonValue& object, const char* name) {
  return JsonFindMember(object, name) != nullptr;
}

JsonValue JsonMakeString(const QString& text, JsonAllocator& allocator) {
  QByteArray utf8 = text.toUtf8();
  JsonValue value;
  value.SetString(utf8.constData(), static_cast<rapidjson::SizeType>(utf8.size()), allocator);
  return value;
}

namespace {

QString TextOfBytes(const char* bytes, std::size_t length) {
  QString text = QString::fromUtf8(bytes, static_cast<qsizetype>(length));
  // A wide text of the program ends at its first zero character.
  qsizetype zero = text.indexOf(QChar(u'\0'));
  if (zero >= 0) text.truncate(zero);
  return text;
}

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
  if (length > kLongest) return TextOfBytes(bytes, length);
  Entry& entry = entries_[JsonKey::Hash(bytes, length) % kEntries];
  if (!entry.used || entry.length != length || std::memcmp(entry.bytes, bytes, length) != 0) {
    entry.length = static_cast<std::uint32_t>(length);
    std::memcpy(entry.bytes, bytes, length);
    entry.text = TextOfBytes(bytes, length);
    entry.used = true;
  }
  return entry.text;
}

QString JsonGetString(const JsonValue& object, const char* name) {
  const JsonValue* member = JsonFindMember(object, name);
  return member ? JsonStringToCString(*member) : QString();
}

void JsonWriteSize(JsonWriter& out, int cx, int cy) {
  out.StartObject();
  out.Member("cx", cx);
  out.Member("cy", cy);
  out.EndObject();
}

void JsonWritePoint(JsonWriter& out, int x, int y) {
  out.StartObject();
  out.Member("x", x);
  out.Member("y", y);
  out.EndObject();
}

void JsonWriteRect(JsonWriter& out, const RECT& rect) {
  out.StartObject();
  out.Member("left", rect.left);
  out.Member("right", rect.right);
  out.Member("top", rect.top);
  out.Member("bottom", rect.bottom);
  out.EndObject();
}

void JsonWriteLogPen(JsonWriter& out, const LOGPEN& pen) {
  out.StartObject();
  out.Member("lopnColor", pen.lopnColor);
  out.Member("lopnStyle", pen.lopnStyle);
  out.Key("lopnWidth");
  JsonWritePoint(out, pen.lopnWidth.x, pen.lopnWidth.y);
  out.EndObject();
}

void JsonWriteLogBrush(JsonWriter& out, const LOGBRUSH& brush) {
  out.StartObject();
  out.Member("lbStyle", brush.lbStyle);
  out.Member("lbColor", brush.lbColor);
  out.Member("lbHatch", brush.lbHatch);
  out.EndObject();
}

void JsonWriteLogFont(JsonWriter& out, const LOGFONTW& font) {
  out.StartObject();
  out.Member("lfHeight", font.lfHeight);
  out.Member("lfWidth", font.lfWidth);
  out.Member("lfEscapement", font.lfEscapement);
  out.Member("lfOrientation", font.lfOrientation);
  out.Member("lfWeight", font.lfWeight);
  out.Member("lfItalic", unsigned{font.lfItalic});
  out.Member("lfUnderline", unsigned{font.lfUnderline});
  out.Member("lfStrikeOut", unsigned{font.lfStrikeOut});
  out.Member("lfCharSet", unsigned{font.lfCharSet});
  out.Member("lfOutPrecision", unsigned{font.lfOutPrecision});
  out.Member("lfClipPrecision", unsigned{font.lfClipPrecision});
  out.Member("lfQuality", unsigned{font.lfQuality});
  out.Member("lfPitchAndFamily", unsigned{font.lfPitchAndFamily});
  out.Member("lfFaceName", font.FaceName());
  out.EndObject();
}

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
  const JsonMembers object(value);
  out.cx = JsonGetInt32(object, "cx");
  out.cy = JsonGetInt32(object, "cy");
}

void JsonGetPoint(const JsonValue& value, POINT& out) {
  const JsonMembers object(value);
  out.x = JsonGetInt32(object, "x");
  out.y = JsonGetInt32(object, "y");
}

void JsonGetRect(const JsonValue& value, RECT& out) {
  const JsonMembers object(value);
  out.left = JsonGetInt32(object, "left");
  out.right = JsonGetInt32(object, "right");
  out.top = JsonGetInt32(object, "top");
  out.bottom = JsonGetInt32(object, "bottom");
}

void JsonGetLogPen(const JsonValue& value, LOGPEN& out) {
  const JsonMembers object(value);
  out.lopnStyle = JsonGetUint32(object, "lopnStyle");
  out.lopnColor = JsonGetUint32(object, "lopnColor");
  const JsonValue* width = JsonFindMember(object, "lopnWidth");
  out.lopnWidth = POINT{};
  if (width) JsonGetPoint(*width, out.lopnWidth);
}

void JsonGetLogBrush(const JsonValue& value, LOGBRUSH& out) {
  const JsonMembers object(value);
  out.lbStyle = JsonGetUint32(object, "lbStyle");
  out.lbColor = JsonGetUint32(object, "lbColor");
  out.lbHatch = JsonGetUint32(object, "lbHatch");
}

void JsonGetLogFont(const JsonValue& value, LOGFONTW& out) {
  const JsonMembers object(value);
  out.lfHeight = JsonGetInt32(object, "lfHeight");
  out.lfWidth = JsonGetInt32(object, "lfWidth");
  out.lfEscapement = JsonGetInt32(object, "lfEscapement");
  out.lfOrientation = JsonGetInt32(object, "lfOrientation");
  out.lfWeight = JsonGetInt32(object, "lfWeight");
  out.lfItalic = GetByte(object, "lfItalic");
  out.lfUnderline = GetByte(object, "lfUnderline");
  out.lfStrikeOut = GetByte(object, "lfStrikeOut");
  out.lfCharSet = GetByte(object, "lfCharSet");
  out.lfOutPrecision = GetByte(object, "lfOutPrecision");
  out.lfClipPrecision = GetByte(object, "lfClipPrecision");
  out.lfQuality = GetByte(object, "lfQuality");
  out.lfPitchAndFamily = GetByte(object, "lfPitchAndFamily");
  out.SetFaceName(JsonGetString(object, "lfFaceName"));
}
