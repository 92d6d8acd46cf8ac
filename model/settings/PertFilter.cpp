/*
 * Reads and writes the display filter as a JSON object. The seven switches go through the
 * IntMember table, followed by the two "is_codework" members, the status and the pattern. Members
 * the reader does not consume are collected into unknown_members on reading and appended after the
 * known ones on writing.
 */
#include "model/settings/PertFilter.h"

#include <string_view>

#include "base/JsonConv.h"
#include "base/JsonNumbers.h"
#include "base/JsonUnknownMembers.h"
#include "model/settings/IntMembers.h"

namespace {

// The switches stored before the code filter, in their order.
constexpr IntMember<CPertFilter> kSwitches[] = {
    {"is_realwork", &CPertFilter::is_realwork},
    {"is_virwork", &CPertFilter::is_virwork},
    {"is_milestonework", &CPertFilter::is_milestonework},
    {"is_assitwork", &CPertFilter::is_assitwork},
    {"is_hungwork", &CPertFilter::is_hungwork},
    {"is_subpertork", &CPertFilter::is_subpertork},
    {"is_fromwork", &CPertFilter::is_fromwork},
};

// Every key that ReadJson consumes; JsonKeepUnknownMembers keeps all the others.
bool IsStoredKey(std::string_view key) {
  return IsIntMemberKey(key, kSwitches) || key == "is_codework" || key == "work_status" ||
         key == "work_code";
}

// The value of the second member named `key`, or null when the object has fewer than two.
const JsonValue* SecondMember(const JsonValue& object, std::string_view key) {
  if (!object.IsObject()) return nullptr;
  bool seen = false;
  for (const auto& m : object.GetObject()) {
    if (std::string_view(m.name.GetString(), m.name.GetStringLength()) != key) continue;
    // Returns at the second match, so a third or later member of the same name is never looked at.
    if (seen) return &m.value;
    seen = true;
  }
  return nullptr;
}

}  // namespace

void CPertFilter::WriteJson(JsonValue& object, JsonAllocator& allocator) const {
  if (!object.IsObject()) object.SetObject();
  AddIntMembers(object, *this, kSwitches, allocator);
  object.AddMember("is_codework", is_codework, allocator);
  // A second member under the same key carries key_work. Its position after the first one is what
  // ReadJson relies on to tell the two apart.
  object.AddMember("is_codework", key_work, allocator);
  object.AddMember("work_status", work_status, allocator);
  object.AddMember("work_code", JsonMakeString(work_code, allocator), allocator);
  JsonAppendMembers(object, unknown_members, allocator);
}

void CPertFilter::ReadJson(const JsonValue& object) {
  for (const IntMember<CPertFilter>& s : kSwitches) this->*s.field = JsonGetInt32(object, s.key);
  is_codework = JsonGetInt32(object, "is_codework");
  const JsonValue* second = SecondMember(object, "is_codework");
  // With a single "is_codework", key_work copies is_codework. With two, key_work takes the second
  // member's number, or 0 when that member is not a number. For example, members 1 then 2 give
  // key_work 2.
  key_work = second ? (second->IsNumber() ? JsonNumberToInt32(*second) : 0) : is_codework;
  work_status = JsonGetInt32(object, "work_status");
  work_code = JsonGetString(object, "work_code");
  // Runs last and only sees the object, so the fields read above do not affect which members are
  // kept.
  JsonKeepUnknownMembers(object, IsStoredKey, unknown_members);
}
