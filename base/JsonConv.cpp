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

namespace {

double FiniteReal(const JsonValue* member) {
  if (!member || !member->IsNumber()) return 0;
  const double real = member->GetDouble();
  return std::isfinite(real) ? real : 0;
}

}  // namespace

double JsonGetDouble(const JsonValue& object, const char* name) {
  return FiniteReal(JsonFindMember(object, name));
}

double JsonGetDouble(const JsonMembers& members, JsonKey name) {
  return FiniteReal(members.Find(name));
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

QString JsonStringToCString(const JsonValue& value) {
  if (!value.IsString()) return QString();
  QString text =
      QString::fromUtf8(value.GetString(), static_cast<qsizetype>(value.GetStringLength()));
  // A wide text of the program ends at its first zero character.
  qsizetype zero = text.indexOf(QChar(u'\0'));
  if (zero >= 0) text.truncate(zero);
  return text;
}

QString JsonGetString(const JsonValue& object, const char* name) {
  const JsonValue* member = JsonFindMember(object, name);
  return member ? JsonStringToCString(*member) : QString();
}

QString JsonGetString(const JsonMembers& members, JsonKey name) {
  const JsonValue* member = members.Find(name);
  return member ? JsonStringToCString(*member) : QString();
}

JsonValue JsonMakeSize(JsonAllocator& allocator, int cx, int cy) {
  JsonValue value(rapidjson::kObjectType);
  value.AddMember("cx", cx, allocator);
  value.AddMember("cy", cy, allocator);
  return value;
}

void JsonGetSize(const JsonValue& value, SIZE& out) {
  const JsonMembers object(value);
  out.cx = JsonGetInt32(object, "cx");
  out.cy = JsonGetInt32(object, "cy");
}

JsonValue JsonMakePoint(JsonAllocator& allocator, int x, int y) {
  JsonValue value(rapidjson::kObjectType);
  value.AddMember("x", x, allocator);
  value.AddMember("y", y, allocator);
  return value;
}

void JsonGetPoint(const JsonValue& value, POINT& out) {
  const JsonMembers object(value);
  out.x = JsonGetInt32(object, "x");
  out.y = JsonGetInt32(object, "y");
}

JsonValue JsonMakeRect(JsonAllocator& allocator, const RECT& rect) {
  JsonValue value(rapidjson::kObjectType);
  value.AddMember("left", rect.left, allocator);
  value.AddMember("right", rect.right, allocator);
  value.AddMember("top", rect.top, allocator);
  value.AddMember("bottom", rect.bottom, allocator);
  return value;
}

void JsonGetRect(const JsonValue& value, RECT& out) {
  const JsonMembers object(value);
  out.left = JsonGetInt32(object, "left");
  out.right = JsonGetInt32(object, "right");
  out.top = JsonGetInt32(object, "top");
  out.bottom = JsonGetInt32(object, "bottom");
}

JsonValue JsonMakeLogPen(JsonAllocator& allocator, const LOGPEN& pen) {
  JsonValue value(rapidjson::kObjectType);
  value.AddMember("lopnColor", pen.lopnColor, allocator);
  value.AddMember("lopnStyle", pen.lopnStyle, allocator);
  value.AddMember("lopnWidth", JsonMakePoint(allocator, pen.lopnWidth.x, pen.lopnWidth.y),
                  allocator);
  return value;
}

void JsonGetLogPen(const JsonValue& value, LOGPEN& out) {
  const JsonMembers object(value);
  out.lopnStyle = JsonGetUint32(object, "lopnStyle");
  out.lopnColor = JsonGetUint32(object, "lopnColor");
  const JsonValue* width = JsonFindMember(object, "lopnWidth");
  out.lopnWidth = POINT{};
  if (width) JsonGetPoint(*width, out.lopnWidth);
}

JsonValue JsonMakeLogBrush(JsonAllocator& allocator, const LOGBRUSH& brush) {
  JsonValue value(rapidjson::kObjectType);
  value.AddMember("lbStyle", brush.lbStyle, allocator);
  value.AddMember("lbColor", brush.lbColor, allocator);
  value.AddMember("lbHatch", brush.lbHatch, allocator);
  return value;
}

void JsonGetLogBrush(const JsonValue& value, LOGBRUSH& out) {
  const JsonMembers object(value);
  out.lbStyle = JsonGetUint32(object, "lbStyle");
  out.lbColor = JsonGetUint32(object, "lbColor");
  out.lbHatch = JsonGetUint32(object, "lbHatch");
}

JsonValue JsonMakeLogFont(JsonAllocator& allocator, const LOGFONTW& font) {
  JsonValue value(rapidjson::kObjectType);
  value.AddMember("lfHeight", font.lfHeight, allocator);
  value.AddMember("lfWidth", font.lfWidth, allocator);
  value.AddMember("lfEscapement", font.lfEscapement, allocator);
  value.AddMember("lfOrientation", font.lfOrientation, allocator);
  value.AddMember("lfWeight", font.lfWeight, allocator);
  value.AddMember("lfItalic", unsigned{font.lfItalic}, allocator);
  value.AddMember("lfUnderline", unsigned{font.lfUnderline}, allocator);
  value.AddMember("lfStrikeOut", unsigned{font.lfStrikeOut}, allocator);
  value.AddMember("lfCharSet", unsigned{font.lfCharSet}, allocator);
  value.AddMember("lfOutPrecision", unsigned{font.lfOutPrecision}, allocator);
  value.AddMember("lfClipPrecision", unsigned{font.lfClipPrecision}, allocator);
  value.AddMember("lfQuality", unsigned{font.lfQuality}, allocator);
  value.AddMember("lfPitchAndFamily", unsigned{font.lfPitchAndFamily}, allocator);
  value.AddMember("lfFaceName", JsonMakeString(font.FaceName(), allocator), allocator);
  return value;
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
