// JSON objects of the resource lines, the work's resource counter and its contract and drawing
// links. Every object read comes from a file: members are read through the checked accessors, so
// that a member that is missing or of another type reads as 0 or the empty text, and reals that
// are not finite are written as 0.
#include <cmath>

#include "base/JsonConv.h"
#include "base/JsonNumbers.h"
#include "model/resources/PertChart.h"
#include "model/resources/PertContact.h"
#include "model/resources/PertCount.h"
#include "model/resources/PertSource.h"
#include "model/resources/SourceCount.h"
#include "model/resources/SrcKinds.h"

namespace {

// Sub-resources and sub-materials nest; a file can nest them without end. Lines deeper than this
// are read without their lists, which keeps the reader (and every later copy or write of the
// lines) off the end of the stack. Real plans use two or three levels.
constexpr int kMaxListNesting = 32;
thread_local int g_listNesting = 0;

class ListNesting {
 public:
  ListNesting() { ++g_listNesting; }
  ~ListNesting() { --g_listNesting; }
  ListNesting(const ListNesting&) = delete;
  ListNesting& operator=(const ListNesting&) = delete;
  static bool TooDeep() { return g_listNesting >= kMaxListNesting; }
};

void MakeObject(JsonValue& object) {
  if (!object.IsObject()) object.SetObject();
}

void PutInt(JsonValue& object, const char* key, int value, JsonAllocator& allocator) {
  object.AddMember(rapidjson::StringRef(key), JsonValue(value), allocator);
}

void PutReal(JsonValue& object, const char* key, double value, JsonAllocator& allocator) {
  object.AddMember(rapidjson::StringRef(key), JsonValue(std::isfinite(value) ? value : 0.0),
                   allocator);
}

void PutText(JsonValue& object, const char* key, const QString& text, JsonAllocator& allocator) {
  JsonValue value = JsonMakeString(text, allocator);
  object.AddMember(rapidjson::StringRef(key), value, allocator);
}

void PutArray(JsonValue& object, const char* key, JsonValue& array, JsonAllocator& allocator) {
  object.AddMember(rapidjson::StringRef(key), array, allocator);
}

// The member `key` when it is an array, else null.
const JsonValue* GetArray(const JsonMembers& object, JsonKey key) {
  const JsonValue* member = object.Find(key);
  return member != nullptr && member->IsArray() ? member : nullptr;
}

// Entry `index` of an array of reals; 0 past its end or for an entry that is no finite number.
double RealAt(const JsonValue* array, rapidjson::SizeType index) {
  if (array == nullptr || index >= array->Size()) return 0;
  const JsonValue& value = (*array)[index];
  if (!value.IsNumber()) return 0;
  const double real = value.GetDouble();
  return std::isfinite(real) ? real : 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CPertSource

void CPertSource::ToJson(JsonValue& object, JsonAllocator& allocator) {
  MakeObject(object);
  PutInt(object, "kind", kind, allocator);
  PutText(object, "code", code, allocator);
  PutText(object, "cname", name, allocator);
  PutText(object, "fname", fname, allocator);
  PutReal(object, "plan", plan, allocator);
  PutReal(object, "real", real, allocator);
  PutReal(object, "planIn", plan_in, allocator);
  PutReal(object, "realIn", real_in, allocator);
  PutReal(object, "planAcc", plan_acc, allocator);
  PutReal(object, "realAcc", real_acc, allocator);
  PutInt(object, "useCount", use_count, allocator);
  PutInt(object, "comeFrom", come_from, allocator);
  PutText(object, "unit", unit, allocator);
  PutInt(object, "give", give, allocator);
  PutReal(object, "price", price, allocator);
  define_plan = CleanRatio(define_plan);
  define_real = CleanRatio(define_real);
  PutReal(object, "define_plan", define_plan, allocator);
  PutReal(object, "define_real", define_real, allocator);
  PutReal(object, "above_max", above_max, allocator);
  PutReal(object, "above_nom", above_nom, allocator);
  PutInt(object, "count", count, allocator);
  JsonValue subs(rapidjson::kArrayType);
  for (CPertSource* sub : sub_srcs) {
    JsonValue item(rapidjson::kObjectType);
    sub->ToJson(item, allocator);
    subs.PushBack(item, allocator);
  }
  PutArray(object, "sub_srcs", subs, allocator);
}

void CPertSource::FromJsonMembers(const JsonMembers& object) {
  kind = JsonGetInt32(object, "kind");
  code = JsonGetString(object, "code");
  name = JsonGetString(object, "cname");
  fname = JsonGetString(object, "fname");
  plan = JsonGetDouble(object, "plan");
  real = JsonGetDouble(object, "real");
  plan_in = JsonGetDouble(object, "planIn");
  real_in = JsonGetDouble(object, "realIn");
  plan_acc = JsonGetDouble(object, "planAcc");
  real_acc = JsonGetDouble(object, "realAcc");
  use_count = JsonGetInt32(object, "useCount");
  come_from = JsonGetInt32(object, "comeFrom");
  unit = JsonGetString(object, "unit");
  give = JsonGetInt32(object, "give");
  price = JsonGetDouble(object, "price");
  define_plan = JsonGetDouble(object, "define_plan");
  define_real = JsonGetDouble(object, "define_real");
  above_max = JsonGetDouble(object, "above_max");
  above_nom = JsonGetDouble(object, "above_nom");
  count = JsonGetInt32(object, "count");

  DeleteAllObjects(sub_srcs);
  const JsonValue* subs = GetArray(object, "sub_srcs");
  if (subs == nullptr || ListNesting::TooDeep()) return;
  ListNesting nesting;
  sub_srcs.reserve(subs->Size());
  for (const JsonValue& item : subs->GetArray()) {
    CPertSource* sub = Clone();
    sub_srcs.push_back(sub);
    sub->FromJson(item);
  }
}

// ---------------------------------------------------------------------------------------------
// CDefineSource

void CDefineSource::ToJson(JsonValue& object, JsonAllocator& allocator) {
  CPertSource::ToJson(object, allocator);
  const std::size_t n = define_src_plan.size();
  JsonValue plans(rapidjson::kArrayType);
  JsonValue reals(rapidjson::kArrayType);
  for (std::size_t i = 0; i < n; ++i) {
    const double p = define_src_plan[i];
    const double r = i < define_src_real.size() ? define_src_real[i] : 0.0;
    plans.PushBack(JsonValue(std::isfinite(p) ? p : 0.0), allocator);
    reals.PushBack(JsonValue(std::isfinite(r) ? r : 0.0), allocator);
  }
  PutArray(object, "define_src_plan", plans, allocator);
  PutArray(object, "define_src_real", reals, allocator);
}

void CDefineSource::FromJsonMembers(const JsonMembers& object) {
  CPertSource::FromJsonMembers(object);
  const JsonValue* plans = GetArray(object, "define_src_plan");
  const JsonValue* reals = GetArray(object, "define_src_real");
  const rapidjson::SizeType n = plans != nullptr ? plans->Size() : 0;
  define_src_plan.assign(n, 0.0);
  define_src_real.assign(n, 0.0);
  for (rapidjson::SizeType i = 0; i < n; ++i) {
    define_src_plan[i] = RealAt(plans, i);
    define_src_real[i] = RealAt(reals, i);
  }
}

// ---------------------------------------------------------------------------------------------
// CPertCount

void CPertCount::ToJson(JsonValue& object, JsonAllocator& allocator) {
  CPertSource::ToJson(object, allocator);
  PutReal(object, "worker_price", worker_price, allocator);
  PutReal(object, "equip_price", equip_price, allocator);
  PutReal(object, "material_price", material_price, allocator);
  PutReal(object, "work_days", work_days, allocator);
  JsonValue materials(rapidjson::kArrayType);
  for (CPertSource* material : submat_array) {
    JsonValue item(rapidjson::kObjectType);
    material->ToJson(item, allocator);
    materials.PushBack(item, allocator);
  }
  PutArray(object, "submat_array", materials, allocator);
}

void CPertCount::FromJsonMembers(const JsonMembers& object) {
  CPertSource::FromJsonMembers(object);
  worker_price = JsonGetDouble(object, "worker_price");
  equip_price = JsonGetDouble(object, "equip_price");
  material_price = JsonGetDouble(object, "material_price");
  work_days = JsonGetDouble(object, "work_days");

  DeleteAllObjects(submat_array);
  const JsonValue* materials = GetArray(object, "submat_array");
  if (materials == nullptr || ListNesting::TooDeep()) return;
  ListNesting nesting;
  submat_array.reserve(materials->Size());
  int index = 0;
  for (const JsonValue& item : materials->GetArray()) {
    CPertSource* material = index < kFirstOwnResource ? new CSrcAccount(doc) : new CPertSource(doc);
    submat_array.push_back(material);
    material->FromJson(item);
    ++index;
  }
}

// ---------------------------------------------------------------------------------------------
// CSourceCount

void CSourceCount::ToJson(JsonValue& object, JsonAllocator& allocator) {
  MakeObject(object);
  PutReal(object, "last_real", last_real, allocator);
  PutReal(object, "plan_done", plan_done, allocator);
  PutReal(object, "this_done", this_done, allocator);
  PutReal(object, "last_thisdone", last_thisdone, allocator);
  PutReal(object, "price", price, allocator);
  PutReal(object, "define", define, allocator);
  workdays = CleanRatio(workdays);
  PutReal(object, "workdays", workdays, allocator);
  JsonValue contacts(rapidjson::kArrayType);
  for (const CPertContact* contact : contact_array) {
    JsonValue item(rapidjson::kObjectType);
    contact->ToJson(item, allocator);
    contacts.PushBack(item, allocator);
  }
  PutArray(object, "contact_array", contacts, allocator);
  JsonValue charts(rapidjson::kArrayType);
  for (const CPertChart* chart : chart_array) {
    JsonValue item(rapidjson::kObjectType);
    chart->ToJson(item, allocator);
    charts.PushBack(item, allocator);
  }
  PutArray(object, "chart_array", charts, allocator);
  // The base object writes "price" a second time, with the same value.
  CPertCount::ToJson(object, allocator);
}

void CSourceCount::FromJsonMembers(const JsonMembers& object) {
  last_real = JsonGetDouble(object, "last_real");
  plan_done = JsonGetDouble(object, "plan_done");
  this_done = JsonGetDouble(object, "this_done");
  last_thisdone = JsonGetDouble(object, "last_thisdone");
  price = JsonGetDouble(object, "price");
  define = JsonGetDouble(object, "define");
  workdays = JsonGetDouble(object, "workdays");
  if (const JsonValue* contacts = GetArray(object, "contact_array")) {
    for (const JsonValue& item : contacts->GetArray()) {
      auto* contact = new CPertContact();
      contact_array.push_back(contact);
      contact->FromJson(item);
    }
  }
  if (const JsonValue* charts = GetArray(object, "chart_array")) {
    for (const JsonValue& item : charts->GetArray()) {
      auto* chart = new CPertChart();
      chart_array.push_back(chart);
      chart->FromJson(item);
    }
  }
  // The shortcuts pointed into the sub-materials that the base reader replaces.
  accounts.fill(nullptr);
  CPertCount::FromJsonMembers(object);
}

// ---------------------------------------------------------------------------------------------
// Links

void CPertContact::ToJson(JsonValue& object, JsonAllocator& allocator) const {
  MakeObject(object);
  PutInt(object, "kind", kind, allocator);
  PutText(object, "code", code, allocator);
  PutText(object, "name", name, allocator);
  PutText(object, "sub_code", sub_code, allocator);
  PutText(object, "sub_name", sub_name, allocator);
  PutText(object, "start", start, allocator);
  PutText(object, "stop", stop, allocator);
}

void CPertContact::FromJson(const JsonValue& value) {
  const JsonMembers object(value);
  kind = JsonGetInt32(object, "kind");
  code = JsonGetString(object, "code");
  name = JsonGetString(object, "name");
  sub_code = JsonGetString(object, "sub_code");
  sub_name = JsonGetString(object, "sub_name");
  start = JsonGetString(object, "start");
  stop = JsonGetString(object, "stop");
}

void CPertChart::ToJson(JsonValue& object, JsonAllocator& allocator) const {
  MakeObject(object);
  PutInt(object, "kind", kind, allocator);
  PutText(object, "code", code, allocator);
  PutText(object, "name", name, allocator);
  PutText(object, "version", version, allocator);
  PutText(object, "plan_time", plan_time, allocator);
  PutText(object, "real_time", real_time, allocator);
  PutInt(object, "days", days, allocator);
}

void CPertChart::FromJson(const JsonValue& value) {
  const JsonMembers object(value);
  kind = JsonGetInt32(object, "kind");
  code = JsonGetString(object, "code");
  name = JsonGetString(object, "name");
  version = JsonGetString(object, "version");
  plan_time = JsonGetString(object, "plan_time");
  real_time = JsonGetString(object, "real_time");
  days = JsonGetInt32(object, "days");
}
