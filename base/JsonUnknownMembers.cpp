/*
 * Keeps an object's unknown members when it is read and appends them again when it is written,
 * copying every name and value into the receiving allocator.
 */
#include "base/JsonUnknownMembers.h"

#include <algorithm>

#include "base/JsonConv.h"

void JsonKeepUnknownMembers(const JsonValue& object, std::span<const std::string_view> known,
                            JsonDocument& kept) {
  // Done first, so whatever `kept` held before is cleared even when nothing is kept.
  kept.SetObject();
  if (!object.IsObject()) return;
  JsonAllocator& a = kept.GetAllocator();
  for (const auto& m : object.GetObject()) {
    const std::string_view name(m.name.GetString(), m.name.GetStringLength());
    // An unknown name that appears twice in `object` is kept both times.
    if (std::find(known.begin(), known.end(), name) != known.end()) continue;
    kept.AddMember(JsonCopyOwned(m.name, a), JsonCopyOwned(m.value, a), a);
  }
}

void JsonAppendMembers(JsonValue& object, const JsonValue& kept, JsonAllocator& allocator) {
  if (!object.IsObject() || !kept.IsObject()) return;
  for (const auto& m : kept.GetObject())
    object.AddMember(JsonCopyOwned(m.name, allocator), JsonCopyOwned(m.value, allocator),
                     allocator);
}
