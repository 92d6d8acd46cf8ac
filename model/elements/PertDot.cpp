/*
 * Saves a node as its number and row, 0-based in the file and 1-based in memory, and copies one
 * node's values into another.
 */
#include "model/elements/PertDot.h"

#include <cstdint>

#include "base/JsonNumbers.h"

std::unique_ptr<CObject> CPertDot::CreateObject() { return std::make_unique<CPertDot>(); }

void CPertDot::CopyFrom(const CPertDot& other) {
  if (this == &other) return;
  // Assigning through the PertDotValues base copies the value fields only; doc, second_x and the
  // link vectors stay.
  static_cast<PertDotValues&>(*this) = other;
}

void CPertDot::WriteJson(JsonValue& object, int number, JsonAllocator& allocator) const {
  JsonAddMembersOfWritten(object, allocator, [&](JsonWriter& out) { WriteJson(out, number); });
}

void CPertDot::WriteJson(JsonWriter& out, int number) const {
  out.StartObject();
  out.Member("id", number);
  // INT32_MIN is written unchanged, since subtracting 1 from it would overflow.
  out.Member("row", row == INT32_MIN ? row : row - 1);
  out.EndObject();
}

void CPertDot::ReadJson(const JsonValue& object) {
  // Rows are 0-based in the file; a stored maximum would wrap when 1 is added.
  const std::int32_t stored = JsonGetInt32(object, "row");
  row = stored == INT32_MAX ? INT32_MAX : stored + 1;
}
