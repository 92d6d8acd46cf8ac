/*
 * Stores a refresh record as a JSON object with an integer kind and a text time, and reads both
 * back from the same keys.
 */
#include "model/elements/PertRefresh.h"

#include "base/JsonConv.h"
#include "base/JsonNumbers.h"

void CPertRefresh::WriteJson(JsonValue& object, JsonAllocator& allocator) const {
  // A value that is not yet an object is first made an empty object, so AddMember always has an
  // object to add to.
  if (!object.IsObject()) object.SetObject();
  object.AddMember("refresh_kind", refresh_kind, allocator);
  object.AddMember("refresh_time", JsonMakeString(refresh_time, allocator), allocator);
}

void CPertRefresh::ReadJson(const JsonValue& object) {
  refresh_kind = JsonGetInt32(object, "refresh_kind");
  refresh_time = JsonGetString(object, "refresh_time");
}
