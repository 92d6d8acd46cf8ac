/*
 * Stores the region-description column settings as a flat JSON object of numbers and reads them
 * back under the same keys.
 */
#include "model/settings/JobTypeSetting.h"

#include "base/JsonNumbers.h"

void CJobTypeSetting::ToJson(JsonValue& object, JsonAllocator& allocator) const {
  // A value that is not an object is turned into an empty one first, because AddMember needs an
  // object.
  if (!object.IsObject()) object.SetObject();
  object.AddMember("same_height", same_height, allocator);
  object.AddMember("width", width, allocator);
  object.AddMember("show", show, allocator);
  object.AddMember("horz_align", static_cast<int>(horz_align), allocator);
  object.AddMember("vert_align", static_cast<int>(vert_align), allocator);
  object.AddMember("line_width", line_width, allocator);
  // Written as unsigned so that the full 32-bit COLORREF keeps its value.
  object.AddMember("line_color", static_cast<unsigned>(line_color), allocator);
}

void CJobTypeSetting::FromJson(const JsonValue& object) {
  same_height = JsonGetInt32(object, "same_height");
  width = JsonGetInt32(object, "width");
  show = JsonGetInt32(object, "show");
  // Read as 32-bit ints and then narrowed to the 16-bit alignment fields.
  horz_align = static_cast<std::int16_t>(JsonGetInt32(object, "horz_align"));
  vert_align = static_cast<std::int16_t>(JsonGetInt32(object, "vert_align"));
  line_width = JsonGetInt32(object, "line_width");
  line_color = JsonGetUint32(object, "line_color");
}
