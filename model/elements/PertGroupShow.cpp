#include "model/elements/PertGroupShow.h"

#include <algorithm>

#include "base/JsonConv.h"
#include "base/JsonNumbers.h"
#include "base/gdi/DrawPrimitives.h"
#include "base/gdi/FontUtil.h"
#include "model/document/PertDoc.h"
#include "model/elements/Kinds.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertWork.h"

CPertGroupShow::CPertGroupShow(CPertDoc* document, const std::vector<CPertWork*>& members)
    : owner(document), name(QString::fromUtf8("组合显示")) {
  job_type = ToInt(WorkKind::kDisplayGroup);
  ApplyFontDefaults();
  if (owner) serial_number = owner->group_show_counter;
  for (CPertWork* w : members) AddWork(w);
}

CPertGroupShow::CPertGroupShow(CPertDoc* document, const QString& groupName)
    : owner(document),
      frame_width(0),
      fill_alpha(100),
      is_use_custom_color(1),
      is_use_custom_font(1),
      name(groupName) {
  job_type = ToInt(WorkKind::kDisplayGroup);
  ApplyFontDefaults();
  if (owner) serial_number = owner->group_show_counter;
}

CPertGroupShow& CPertGroupShow::operator=(const CPertGroupShow& other) {
  if (this == &other) return *this;
  CPertCell::operator=(other);
  owner = other.owner;
  works = other.works;
  frame_width = other.frame_width;
  frame_color = other.frame_color;
  fill_alpha = other.fill_alpha;
  fill_color = other.fill_color;
  is_show_works_line = other.is_show_works_line;
  is_show_works_name = other.is_show_works_name;
  is_use_custom_color = other.is_use_custom_color;
  is_use_custom_line = other.is_use_custom_line;
  is_use_custom_font = other.is_use_custom_font;
  outline = other.outline;
  pen = other.pen;
  font = other.font;
  font_color = other.font_color;
  serial_number = other.serial_number;
  name = other.name;
  return *this;
}

void CPertGroupShow::ApplyFontDefaults() { font = StandardPlanFont(); }

void CPertGroupShow::AddWork(CPertWork* work) {
  if (!work || std::find(works.begin(), works.end(), work) != works.end()) return;
  works.push_back(work);
  work->group_show = this;
}

bool CPertGroupShow::HitTest(POINT point) const {
  const bool inBox = position.left <= point.x && point.x < position.right &&
                     position.top <= point.y && point.y < position.bottom;
  return inBox && PointInPolygon(outline, point.x, point.y);
}

void CPertGroupShow::WriteJson(JsonValue& object, JsonAllocator& allocator) const {
  if (!object.IsObject()) object.SetObject();
  object.AddMember("frame_width", frame_width, allocator);
  object.AddMember("frame_color", static_cast<unsigned>(frame_color), allocator);
  object.AddMember("fill_color", static_cast<unsigned>(fill_color), allocator);
  object.AddMember("fill_alpha", static_cast<int>(fill_alpha), allocator);
  object.AddMember("is_show_works_line", is_show_works_line != 0, allocator);
  object.AddMember("is_show_works_name", is_show_works_name != 0, allocator);
  object.AddMember("is_use_custom_color", is_use_custom_color != 0, allocator);
  object.AddMember("is_use_custom_line", is_use_custom_line != 0, allocator);
  object.AddMember("is_use_custom_font", is_use_custom_font != 0, allocator);
  object.AddMember("pen", JsonMakeLogPen(allocator, pen), allocator);
  object.AddMember("font", JsonMakeLogFont(allocator, font), allocator);
  object.AddMember("font_color", static_cast<unsigned>(font_color), allocator);
  object.AddMember("name", JsonMakeString(name, allocator), allocator);
  JsonValue ids(rapidjson::kArrayType);
  for (const CPertWork* w : works) ids.PushBack(w->id, allocator);
  object.AddMember("works", ids, allocator);
}

namespace {

// A flag member is on only for the JSON value true.
bool IsTrue(const JsonValue& object, const char* key) {
  const auto it = object.FindMember(key);
  return it != object.MemberEnd() && it->value.IsTrue();
}

}  // namespace

void CPertGroupShow::ReadJson(const JsonValue& object) {
  if (!object.IsObject()) return;
  frame_width = JsonGetInt32(object, "frame_width");
  frame_color = JsonGetUint32(object, "frame_color");
  fill_color = JsonGetUint32(object, "fill_color");
  fill_alpha = static_cast<BYTE>(JsonGetInt32(object, "fill_alpha"));
  is_show_works_line = IsTrue(object, "is_show_works_line");
  is_show_works_name = IsTrue(object, "is_show_works_name");
  if (object.HasMember("is_use_custom_style")) {
    const BYTE all = IsTrue(object, "is_use_custom_style");
    is_use_custom_color = is_use_custom_line = is_use_custom_font = all;
  }
  if (object.HasMember("is_use_custom_color"))
    is_use_custom_color = IsTrue(object, "is_use_custom_color");
  if (object.HasMember("is_use_custom_line"))
    is_use_custom_line = IsTrue(object, "is_use_custom_line");
  if (object.HasMember("is_use_custom_font"))
    is_use_custom_font = IsTrue(object, "is_use_custom_font");
  if (object.HasMember("name")) name = JsonGetString(object, "name");
  if (object.HasMember("pen")) JsonGetLogPen(object["pen"], pen);
  if (object.HasMember("font")) JsonGetLogFont(object["font"], font);
  if (object.HasMember("font_color")) font_color = JsonGetUint32(object, "font_color");

  works.clear();
  const auto list = object.FindMember("works");
  if (list == object.MemberEnd() || !list->value.IsArray() || !owner) return;
  for (const JsonValue& id : list->value.GetArray()) {
    if (!id.IsNumber()) continue;
    CPertWork* work = owner->FindWorkById(JsonNumberToInt32(id));
    if (!work) continue;
    work->group_show = this;
    works.push_back(work);  // an id listed twice is kept twice, as the file has it
  }
}
