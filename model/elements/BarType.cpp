/*
 * Writes a bar type's colour and brush to JSON and reads them back.
 */
#include "model/elements/BarType.h"

#include "base/JsonConv.h"
#include "base/JsonNumbers.h"

void CBarType::ToJson(JsonValue& object, JsonAllocator& allocator) const {
  if (!object.IsObject()) object.SetObject();
  object.AddMember("color", color, allocator);
  object.AddMember("brush", JsonMakeLogBrush(allocator, brush), allocator);
}

void CBarType::FromJson(const JsonValue& object) {
  color = JsonGetUint32(object, "color");
  // The brush is zeroed first, so it stays zero when "brush" is missing or the object is not an
  // object.
  brush = LOGBRUSH{0, 0, 0};
  if (object.IsObject()) {
    auto it = object.FindMember("brush");
    if (it != object.MemberEnd()) JsonGetLogBrush(it->value, brush);
  }
}
