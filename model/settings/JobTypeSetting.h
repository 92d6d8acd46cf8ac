// The look of the region-description column: width, alignment and divider line.
#pragma once

#include <cstdint>

#include "base/Json.h"
#include "base/PertObject.h"
#include "base/WinTypes.h"

class CJobTypeSetting : public CObject {
 public:
  CJobTypeSetting() = default;

  void ToJson(JsonValue& object, JsonAllocator& allocator) const;
  void FromJson(const JsonValue& object);

  int same_height = 1;
  int width = 100;              // column width
  int show = 1;                 // column shown
  std::int16_t horz_align = 0;  // 0 left, 1 centred, 2 right
  std::int16_t vert_align = 1;  // 0 top, 1 centred, 2 bottom
  int line_width = 2;
  COLORREF line_color = 0xC08080;
};
