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

// JSON holds no NaN or infinity: such a real is written as 0.
double Finite(double value) { return std::isfinite(value) ? value : 0.0; }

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
  JsonAddWrittenMembers(object, allocator, [this](JsonWriter& out) { WriteJsonMembers(out); });
}

void CPertSource::WriteJsonMembers(JsonWriter& out) {
  out.Member("kind", kind);
  out.Member("code", code);
  out.Member("cname", name);
  out.Member("fname", fname);
  out.Member("plan", Finite(plan));
  out.Member("real", Finite(real));
  out.Member("planIn", Finite(plan_in));
  out.Member("realIn", Finite(real_in));
  out.Member("planAcc", Finite(plan_acc));
  out.Member("realAcc", Finite(real_acc));
  out.Member("useCount", use_count);
  out.Member("comeFrom", come_from);
  out.Member("unit", unit);
  out.Member("give", give);
  out.Member("price", Finite(price));
  define_plan = CleanRatio(define_plan);
  define_real = CleanRatio(define_real);
  out.Member("define_plan", Finite(define_plan));
  out.Member("define_real", Finite(define_real));
  out.Member("above_max", Finite(above_max));
  out.Member("above_nom", Finite(above_nom));
  out.Member("count", count);
  out.Key("sub_srcs");
  out.StartArray();
  for (CPertSource* sub : sub_srcs) sub->WriteJson(out);
  out.EndArray();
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

  sub_srcs.clear();
  const JsonValue* subs = GetArray(object, "sub_srcs");
  if (subs == nullptr || ListNesting::TooDeep()) return;
  ListNesting nesting;
  sub_srcs.reserve(subs->Size());
  for (const JsonValue& item : subs->GetArray()) sub_srcs.push_back(Clone())->FromJson(item);
}

// ---------------------------------------------------------------------------------------------
// CDefineSource

void CDefineSource::WriteJsonMembers(JsonWriter& out) {
  CPertSource::WriteJsonMembers(out);
  const std::size_t n = define_src_plan.size();
  out.Key("define_src_plan");
  out.StartArray();
  for (std::size_t i = 0; i < n; ++i) out.Value(Finite(define_src_plan[i]));
  out.EndArray();
  out.Key("define_src_real");
  out.StartArray();
  for (std::size_t i = 0; i < n; ++i)
    out.Value(Finite(i < define_src_real.size() ? define_src_real[i] : 0.0));
  out.EndArray();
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

void CPertCount::WriteJsonMembers(JsonWriter& out) {
  CPertSource::WriteJsonMembers(out);
  out.Member("worker_price", Finite(worker_price));
  out.Member("equip_price", Finite(equip_price));
  out.Member("material_price", Finite(material_price));
  out.Member("work_days", Finite(work_days));
  out.Key("submat_array");
  out.StartArray();
  for (CPertSource* material : submat_array) material->WriteJson(out);
  out.EndArray();
}

void CPertCount::FromJsonMembers(const JsonMembers& object) {
  CPertSource::FromJsonMembers(object);
  worker_price = JsonGetDouble(object, "worker_price");
  equip_price = JsonGetDouble(object, "equip_price");
  material_price = JsonGetDouble(object, "material_price");
  work_days = JsonGetDouble(object, "work_days");

  submat_array.clear();
  const JsonValue* materials = GetArray(object, "submat_array");
  if (materials == nullptr || ListNesting::TooDeep()) return;
  ListNesting nesting;
  submat_array.reserve(materials->Size());
  int index = 0;
  for (const JsonValue& item : materials->GetArray()) {
    CPertSource* material = index < kFirstOwnResource ? submat_array.emplace_back<CSrcAccount>(doc)
                                                      : submat_array.emplace_back(doc);
    material->FromJson(item);
    ++index;
  }
}

// ---------------------------------------------------------------------------------------------
// CSourceCount

void CSourceCount::WriteJsonMembers(JsonWriter& out) {
  out.Member("last_real", Finite(last_real));
  out.Member("plan_done", Finite(plan_done));
  out.Member("this_done", Finite(this_done));
  out.Member("last_thisdone", Finite(last_thisdone));
  out.Member("price", Finite(price));
  out.Member("define", Finite(define));
  workdays = CleanRatio(workdays);
  out.Member("workdays", Finite(workdays));
  out.Key("contact_array");
  out.StartArray();
  for (const CPertContact* contact : contact_array) contact->WriteJson(out);
  out.EndArray();
  out.Key("chart_array");
  out.StartArray();
  for (const CPertChart* chart : chart_array) chart->WriteJson(out);
  out.EndArray();
  // The base object writes "price" a second time, with the same value.
  CPertCount::WriteJsonMembers(out);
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
    for (const JsonValue& item : contacts->GetArray()) contact_array.emplace_back()->FromJson(item);
  }
  if (const JsonValue* charts = GetArray(object, "chart_array")) {
    for (const JsonValue& item : charts->GetArray()) chart_array.emplace_back()->FromJson(item);
  }
  // The shortcuts pointed into the sub-materials that the base reader replaces.
  accounts.fill(nullptr);
  CPertCount::FromJsonMembers(object);
}

// ---------------------------------------------------------------------------------------------
// Links

void CPertContact::ToJson(JsonValue& object, JsonAllocator& allocator) const {
  JsonAddMembersOfWritten(object, allocator, [this](JsonWriter& out) { WriteJson(out); });
}

void CPertContact::WriteJson(JsonWriter& out) const {
  out.StartObject();
  out.Member("kind", kind);
  out.Member("code", code);
  out.Member("name", name);
  out.Member("sub_code", sub_code);
  out.Member("sub_name", sub_name);
  out.Member("start", start);
  out.Member("stop", stop);
  out.EndObject();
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
  JsonAddMembersOfWritten(object, allocator, [this](JsonWriter& out) { WriteJson(out); });
}

void CPertChart::WriteJson(JsonWriter& out) const {
  out.StartObject();
  out.Member("kind", kind);
  out.Member("code", code);
  out.Member("name", name);
  out.Member("version", version);
  out.Member("plan_time", plan_time);
  out.Member("real_time", real_time);
  out.Member("days", days);
  out.EndObject();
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
