#include "model/elements/PertJobType.h"

#include "base/JsonConv.h"
#include "base/JsonNumbers.h"
#include "model/elements/Kinds.h"

#include <cstdint>

CPertJobType::CPertJobType(CPertDoc* document) : CPertWork(document) {
  job_type = ToInt(WorkKind::kRegionDivider);
  name = QString::fromUtf8("区域说明");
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
  object.AddMember("pert_row", static_cast<int>(static_cast<std::uint32_t>(pert_row) - 1u),
                   allocator);
  object.AddMember("is_addsplid", is_addsplid, allocator);
}

void CPertJobType::ReadJson(const JsonValue& object) {
  position = RECT{};
  if (object.IsObject() && object.HasMember("position")) JsonGetRect(object["position"], position);
  name = JsonGetString(object, "name");
  forign_name = JsonGetString(object, "forign_name");
  job_type = JsonGetInt32(object, "job_type");
  // Rows are 0-based in the file; wrap rather than overflow on a hostile value.
  pert_row = static_cast<int>(static_cast<std::uint32_t>(JsonGetInt32(object, "pert_row")) + 1u);
  is_addsplid = JsonGetInt32(object, "is_addsplid");
}
