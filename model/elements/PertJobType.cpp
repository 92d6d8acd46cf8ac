/*
 * Implements the region divider: both constructors set the divider kind and its default name.
 * CalcRect places the caption box from the nearest divider above down to this row, and the JSON
 * pair stores the row 0-based.
 */
#include "model/elements/PertJobType.h"

#include <cstdint>

#include "base/IntMath.h"
#include "base/JsonConv.h"
#include "base/JsonNumbers.h"
#include "model/elements/PlanContext.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"

CPertJobType::CPertJobType(CPlanContext* document) : CPertWork(document) {
  job_type = ToInt(WorkKind::kRegionDivider);
  name = QString::fromUtf8("区域说明");
}

CPertJobType::CPertJobType(CPlanContext* document, POINT from, POINT to)
    : CPertWork(document, from, to) {
  job_type = ToInt(WorkKind::kRegionDivider);
  name = QString::fromUtf8("区域说明");
  // The rectangle stays empty until CalcRect computes it.
  position = RECT{};
}

void CPertJobType::CalcRect() {
  if (pert_row < 1) pert_row = 1;
  if (!doc || !doc->pert_prop) return;
  // The rows of the region: back to the nearest divider above, else to the first row.
  std::int64_t rows = pert_row;
  bool above = false;
  // Index 0 is never looked at, and the divider itself gives a gap of 0, so it is skipped. With
  // this row at 10 and dividers at 3 and 7 the gaps are 7 and 3, so the region is 3 rows; with
  // none above, it reaches back to row 1.
  for (size_t i = 1; i < doc->task_types.size(); ++i) {
    const CPertJobType* other = doc->task_types[i];
    if (!other) continue;
    const std::int64_t gap = std::int64_t{pert_row} - other->pert_row;
    if (gap > 0 && (!above || gap < rows)) {
      rows = gap;
      above = true;
    }
  }
  const std::int64_t pitch = doc->pert_prop->row_pitch;
  const CJobTypeSetting& column = doc->job_type_setting;
  const int left = doc->page.table_rect.left;
  // One unit above this row's line, in page coordinates.
  const std::int64_t bottom =
      std::int64_t{doc->page.draw_origin.y} + pitch * (std::int64_t{pert_row} - 1) - 1;
  // With the column hidden the box has no width.
  position = RECT{left, Sat(bottom - pitch * rows),
                  column.show ? Sat(std::int64_t{left} + column.width) : left, Sat(bottom)};
}

void CPertJobType::CopyFrom(const CPertJobType& other) {
  if (this == &other) return;
  CPertWork::CopyFrom(other);
  is_addsplid = other.is_addsplid;
}

void CPertJobType::WriteJson(JsonValue& object, JsonAllocator& allocator) const {
  if (!object.IsObject()) object.SetObject();
  object.AddMember("position", JsonMakeRect(allocator, position), allocator);
  object.AddMember("name", JsonMakeString(name, allocator), allocator);
  object.AddMember("forign_name", JsonMakeString(forign_name, allocator), allocator);
  object.AddMember("job_type", job_type, allocator);
  // Subtracting through unsigned makes the 0-based row wrap instead of overflowing.
  object.AddMember("pert_row", static_cast<int>(static_cast<std::uint32_t>(pert_row) - 1u),
                   allocator);
  object.AddMember("is_addsplid", is_addsplid, allocator);
}

void CPertJobType::ReadJson(const JsonValue& object) {
  // Cleared first, so a missing or malformed "position" leaves an empty rectangle.
  position = RECT{};
  if (object.IsObject() && object.HasMember("position")) JsonGetRect(object["position"], position);
  name = JsonGetString(object, "name");
  forign_name = JsonGetString(object, "forign_name");
  job_type = JsonGetInt32(object, "job_type");
  // Rows are 0-based in the file; wrap rather than overflow on a hostile value.
  pert_row = static_cast<int>(static_cast<std::uint32_t>(JsonGetInt32(object, "pert_row")) + 1u);
  is_addsplid = JsonGetInt32(object, "is_addsplid");
}
