/*
 * Builds, copies and serialises the base diagram cell: its rectangle goes to and from a JSON
 * "position" member, and assignment copies kind and rectangles while each cell keeps its own
 * document pointer.
 */
#include "model/elements/PertCell.h"

#include "base/JsonConv.h"

CPertCell::CPertCell(CPlanContext* document, POINT topLeft, POINT bottomRight) : doc(document) {
  position = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

CPertCell& CPertCell::operator=(const CPertCell& other) {
  if (this != &other) {
    job_type = other.job_type;
    position = other.position;
    drag_rect = other.drag_rect;
  }
  return *this;
}

std::unique_ptr<CObject> CPertCell::CreateObject() { return std::make_unique<CPertCell>(); }

void CPertCell::WriteJson(JsonValue& object, JsonAllocator& allocator) const {
  JsonAddWrittenMembers(object, allocator, [this](JsonWriter& out) { WriteJsonMembers(out); });
}

void CPertCell::WriteJsonMembers(JsonWriter& out) const {
  out.Key("position");
  JsonWriteRect(out, position);
}

void CPertCell::ReadJson(const JsonValue& object) {
  // The rectangle is cleared first, so a non-object value or a missing "position" leaves an empty
  // rectangle rather than the old one.
  position = RECT{};
  if (!object.IsObject()) return;
  auto it = object.FindMember("position");
  if (it != object.MemberEnd()) JsonGetRect(it->value, position);
}
