/*
 * Converts a bar fill to and from JSON. ToJson adds the members that WriteJson writes to an
 * existing object, and FromJson reads both members back.
 */
#include "model/settings/BarType.h"

#include "base/JsonConv.h"
#include "base/JsonNumbers.h"

void CBarType::ToJson(JsonValue& object, JsonAllocator& allocator) const {
  JsonAddMembersOfWritten(object, allocator, [this](JsonWriter& out) { WriteJson(out); });
}

void CBarType::WriteJson(JsonWriter& out) const {
  out.StartObject();
  out.Member("color", color);
  out.Key("brush");
  JsonWriteLogBrush(out, brush);
  out.EndObject();
}

void CBarType::FromJson(const JsonValue& object) {
  color = JsonGetUint32(object, "color");
  // The brush is zeroed first, so a missing "brush" member, or a value that is not an object,
  // reads as zero instead of keeping the previous brush.
  brush = LOGBRUSH{0, 0, 0};
  if (object.IsObject()) {
    auto it = object.FindMember("brush");
    if (it != object.MemberEnd()) JsonGetLogBrush(it->value, brush);
  }
}
