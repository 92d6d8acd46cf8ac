// A bar fill: the colour of a bar and the brush that fills it. Works carry one for the bar
// chart; curve settings carry one for the per-day curve.
#pragma once

#include "base/Json.h"
#include "base/JsonWriter.h"
#include "base/PertObject.h"
#include "base/WinTypes.h"

class CBarType : public CObject {
 public:
  CBarType() = default;
  CBarType(COLORREF fillColor, const LOGBRUSH& fillBrush) : color(fillColor), brush(fillBrush) {}

  // Adds "color" and "brush" to a JSON object.
  void ToJson(JsonValue& object, JsonAllocator& allocator) const;
  // The same members as an object written to `out`.
  void WriteJson(JsonWriter& out) const;
  // Reads "color" and "brush"; a member that is missing or of another type reads as 0.
  void FromJson(const JsonValue& object);

  COLORREF color = RGB(0, 255, 255);
  LOGBRUSH brush{win::BS_HATCHED, RGB(0, 0, 255), 3};

  friend bool operator==(const CBarType& a, const CBarType& b) {
    return a.color == b.color && a.brush == b.brush;
  }
};
