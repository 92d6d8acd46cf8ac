#include "model/settings/PertFilter.h"

#include <cstring>
#include <string_view>

#include "base/JsonConv.h"
#include "base/JsonNumbers.h"
#include "base/JsonUnknownMembers.h"

namespace {

constexpr std::string_view kStoredKeys[] = {
    "is_realwork",   "is_virwork",  "is_milestonework", "is_assitwork", "is_hungwork",
    "is_subpertork", "is_fromwork", "is_codework",      "work_status",  "work_code"};

// The value of the second member named `key`, or null when the object has fewer than two.
const JsonValue* SecondMember(const JsonValue& object, const char* key) {
  if (!object.IsObject()) return nullptr;
  const size_t length = std::strlen(key);
  bool seen = false;
  for (const auto& m : object.GetObject()) {
    if (m.name.GetStringLength() != length || std::memcmp(m.name.GetString(), key, length) != 0)
      continue;
    if (seen) return &m.value;
    seen = true;
  }
  return nullptr;
}

}  // namespace

void CPertFilter::WriteJson(JsonValue& object, JsonAllocator& allocator) const {
  if (!object.IsObject()) object.SetObject();
  object.AddMember("is_realwork", is_realwork, allocator);
  object.AddMember("is_virwork", is_virwork, allocator);
  object.AddMember("is_milestonework", is_milestonework, allocator);
  object.AddMember("is_assitwork", is_assitwork, allocator);
  object.AddMember("is_hungwork", is_hungwork, allocator);
  object.AddMember("is_subpertork", is_subpertork, allocator);
  object.AddMember("is_fromwork", is_fromwork, allocator);
  object.AddMember("is_codework", is_codework, allocator);
  object.AddMember("is_codework", key_work, allocator);
  object.AddMember("work_status", work_status, allocator);
  object.AddMember("work_code", JsonMakeString(work_code, allocator), allocator);
  JsonAppendMembers(object, unknown_members, allocator);
}

void CPertFilter::ReadJson(const JsonValue& object) {
  is_realwork = JsonGetInt32(object, "is_realwork");
  is_virwork = JsonGetInt32(object, "is_virwork");
  is_milestonework = JsonGetInt32(object, "is_milestonework");
  is_assitwork = JsonGetInt32(object, "is_assitwork");
  is_hungwork = JsonGetInt32(object, "is_hungwork");
  is_subpertork = JsonGetInt32(object, "is_subpertork");
  is_fromwork = JsonGetInt32(object, "is_fromwork");
  is_codework = JsonGetInt32(object, "is_codework");
  const JsonValue* second = SecondMember(object, "is_codework");
  key_work = second ? (second->IsNumber() ? JsonNumberToInt32(*second) : 0) : is_codework;
  work_status = JsonGetInt32(object, "work_status");
  work_code = JsonGetString(object, "work_code");
  JsonKeepUnknownMembers(object, kStoredKeys, unknown_members);
}
