#include "model/elements/PertDot.h"

#include <cstdint>

#include "base/JsonNumbers.h"

std::unique_ptr<CObject> CPertDot::CreateObject() { return std::make_unique<CPertDot>(); }

void CPertDot::CopyFrom(const CPertDot& other) {
  if (this == &other) return;
  early_time = other.early_time;
  late_time = other.late_time;
  event_time = other.event_time;
  first_out_start = other.first_out_start;
  critical = other.critical;
  row = other.row;
  row_max = other.row_max;
  row_min = other.row_min;
  critical_row_max = other.critical_row_max;
  critical_row_min = other.critical_row_min;
  in_row_max = other.in_row_max;
  in_row_min = other.in_row_min;
  out_row_max = other.out_row_max;
  out_row_min = other.out_row_min;
  in_critical_row_max = other.in_critical_row_max;
  in_critical_row_min = other.in_critical_row_min;
  out_critical_row_max = other.out_critical_row_max;
  out_critical_row_min = other.out_critical_row_min;
  first_out_index = other.first_out_index;
  last_out_index = other.last_out_index;
  out_degree = other.out_degree;
  saved_out_degree = other.saved_out_degree;
  in_degree = other.in_degree;
  saved_in_degree = other.saved_in_degree;
  spare = other.spare;
  x = other.x;
}

void CPertDot::WriteJson(JsonValue& object, int number, JsonAllocator& allocator) const {
  JsonAddMembersOfWritten(object, allocator, [&](JsonWriter& out) { WriteJson(out, number); });
}

void CPertDot::WriteJson(JsonWriter& out, int number) const {
  out.StartObject();
  out.Member("id", number);
  out.Member("row", row == INT32_MIN ? row : row - 1);
  out.EndObject();
}

void CPertDot::ReadJson(const JsonValue& object) {
  // Rows are 0-based in the file; a stored maximum would wrap when 1 is added.
  const std::int32_t stored = JsonGetInt32(object, "row");
  row = stored == INT32_MAX ? INT32_MAX : stored + 1;
}
