// JSON objects of the resource lines, the work's resource counter and its contract and drawing
// links. Every object read comes from a file: members are read through the checked accessors, so
// that a member that is missing or of another type reads as 0 or the empty text, and reals that
// are not finite are written as 0 (the field tables of base/JsonFields.h).
#include <bit>
#include <cstdint>
#include <tuple>
#include <typeinfo>

#include "base/JsonConv.h"
#include "base/JsonFields.h"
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

// The member `key` when it is an array, else null.
template <class Members>
const JsonValue* GetArray(const Members& object, JsonKey key) {
  const JsonValue* member = object.Find(key);
  return member != nullptr && member->IsArray() ? member : nullptr;
}

// Entry `index` of an array of reals; 0 past its end or for an entry that is no finite number.
double RealAt(const JsonValue* array, rapidjson::SizeType index) {
  return array == nullptr || index >= array->Size() ? 0 : JsonFiniteReal(&(*array)[index]);
}

// A list of objects as the array `key`, each object written by itself.
template <class List>
void WriteObjects(JsonWriter& out, const char* key, const List& list) {
  out.Key(key);
  out.StartArray();
  for (auto* item : list) item->WriteJson(out);
  out.EndArray();
}

// The objects of the array `key` appended to `list`, each one read by a new entry.
template <class List>
void ReadObjects(const SourceJsonMembers& object, JsonKey key, List& list) {
  if (const JsonValue* items = GetArray(object, key)) {
    for (const JsonValue& item : items->GetArray()) list.emplace_back()->FromJson(item);
  }
}

// The plain members of each kind of line, in the order they are written.
constexpr std::tuple kSourceFields{JsonField{"kind", &CPertSource::kind},
                                   JsonField{"code", &CPertSource::code},
                                   JsonField{"cname", &CPertSource::name},
                                   JsonField{"fname", &CPertSource::fname},
                                   JsonField{"plan", &CPertSource::plan},
                                   JsonField{"real", &CPertSource::real},
                                   JsonField{"planIn", &CPertSource::plan_in},
                                   JsonField{"realIn", &CPertSource::real_in},
                                   JsonField{"planAcc", &CPertSource::plan_acc},
                                   JsonField{"realAcc", &CPertSource::real_acc},
                                   JsonField{"useCount", &CPertSource::use_count},
                                   JsonField{"comeFrom", &CPertSource::come_from},
                                   JsonField{"unit", &CPertSource::unit},
                                   JsonField{"give", &CPertSource::give},
                                   JsonField{"price", &CPertSource::price},
                                   JsonField{"define_plan", &CPertSource::define_plan},
                                   JsonField{"define_real", &CPertSource::define_real},
                                   JsonField{"above_max", &CPertSource::above_max},
                                   JsonField{"above_nom", &CPertSource::above_nom},
                                   JsonField{"count", &CPertSource::count}};
constexpr std::tuple kCountFields{JsonField{"worker_price", &CPertCount::worker_price},
                                  JsonField{"equip_price", &CPertCount::equip_price},
                                  JsonField{"material_price", &CPertCount::material_price},
                                  JsonField{"work_days", &CPertCount::work_days}};
// "price" stands here and again in the base members, with the same value.
constexpr std::tuple kSourceCountFields{JsonField{"last_real", &CSourceCount::last_real},
                                        JsonField{"plan_done", &CSourceCount::plan_done},
                                        JsonField{"this_done", &CSourceCount::this_done},
                                        JsonField{"last_thisdone", &CSourceCount::last_thisdone},
                                        JsonField{"price", &CSourceCount::price},
                                        JsonField{"define", &CSourceCount::define},
                                        JsonField{"workdays", &CSourceCount::workdays}};
constexpr std::tuple kLinkFields{JsonField{"kind", &CWorkLink::kind},
                                 JsonField{"code", &CWorkLink::code},
                                 JsonField{"name", &CWorkLink::name}};
constexpr std::tuple kContactFields{
    JsonField{"sub_code", &CPertContact::sub_code}, JsonField{"sub_name", &CPertContact::sub_name},
    JsonField{"start", &CPertContact::start}, JsonField{"stop", &CPertContact::stop}};
constexpr std::tuple kChartFields{
    JsonField{"version", &CPertChart::version}, JsonField{"plan_time", &CPertChart::plan_time},
    JsonField{"real_time", &CPertChart::real_time}, JsonField{"days", &CPertChart::days}};

}  // namespace

namespace {

// In the order the lines write them: most lines are plain ones, whose members come first; a
// work's counter writes its own members before them.
constexpr JsonKeySet<kSourceJsonKeyCount> kSourceKeys(std::array<JsonKey, kSourceJsonKeyCount>{
    // CPertSource
    "kind", "code", "cname", "fname", "plan", "real", "planIn", "realIn", "planAcc", "realAcc",
    "useCount", "comeFrom", "unit", "give", "price", "define_plan", "define_real", "above_max",
    "above_nom", "count", "is_imported", "sub_srcs",
    // CDefineSource
    "define_src_plan", "define_src_real",
    // CPertCount
    "worker_price", "equip_price", "material_price", "work_days", "submat_array",
    // CSourceCount ("price" is listed above)
    "last_real", "plan_done", "this_done", "last_thisdone", "define", "workdays", "contact_array",
    "chart_array"});

}  // namespace

const JsonKeySet<kSourceJsonKeyCount>& SourceJsonKeys() { return kSourceKeys; }

// ---------------------------------------------------------------------------------------------
// CPertSource

void CPertSource::ToJson(JsonValue& object, JsonAllocator& allocator) {
  JsonAddWrittenMembers(object, allocator, [this](JsonWriter& out) { WriteJsonMembers(out); });
}

void CPertSource::WriteJsonMembers(JsonWriter& out) {
  define_plan = CleanRatio(define_plan);
  define_real = CleanRatio(define_real);
  JsonWriteFields(out, *this, kSourceFields);
  if (is_imported != 0) {
    out.Key("is_imported");
    out.Value(1);
  }
  WriteObjects(out, "sub_srcs", sub_srcs);
}

void CPertSource::FromJsonMembers(const SourceJsonMembers& object) {
  JsonReadPickedFields<kSourceKeys, kSourceFields>(object, *this);
  is_imported = JsonGetInt32(object, "is_imported") != 0 ? 1 : 0;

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
  for (std::size_t i = 0; i < n; ++i) JsonWriteFieldValue(out, define_src_plan[i]);
  out.EndArray();
  out.Key("define_src_real");
  out.StartArray();
  for (std::size_t i = 0; i < n; ++i)
    JsonWriteFieldValue(out, i < define_src_real.size() ? define_src_real[i] : 0.0);
  out.EndArray();
}

void CDefineSource::FromJsonMembers(const SourceJsonMembers& object) {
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
  JsonWriteFields(out, *this, kCountFields);
  WriteObjects(out, "submat_array", submat_array);
}

void CPertCount::FromJsonMembers(const SourceJsonMembers& object) {
  CPertSource::FromJsonMembers(object);
  JsonReadPickedFields<kSourceKeys, kCountFields>(object, *this);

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
  workdays = CleanRatio(workdays);
  JsonWriteFields(out, *this, kSourceCountFields);
  WriteObjects(out, "contact_array", contact_array);
  WriteObjects(out, "chart_array", chart_array);
  CPertCount::WriteJsonMembers(out);
}

void CSourceCount::FromJsonMembers(const SourceJsonMembers& object) {
  JsonReadPickedFields<kSourceKeys, kSourceCountFields>(object, *this);
  ReadObjects(object, "contact_array", contact_array);
  ReadObjects(object, "chart_array", chart_array);
  // The shortcuts pointed into the sub-materials that the base reader replaces.
  accounts.fill(nullptr);
  CPertCount::FromJsonMembers(object);
}

// ---------------------------------------------------------------------------------------------
// Links: the kind, code and name of every link, then the members of its own kind.

void CWorkLink::ToJson(JsonValue& object, JsonAllocator& allocator) const {
  JsonAddMembersOfWritten(object, allocator, [this](JsonWriter& out) { WriteJson(out); });
}

void CWorkLink::WriteJson(JsonWriter& out) const {
  out.StartObject();
  JsonWriteFields(out, *this, kLinkFields);
  WriteOwnFields(out);
  out.EndObject();
}

void CWorkLink::FromJson(const JsonValue& value) {
  const JsonMembers object(value);
  JsonReadFields(object, *this, kLinkFields);
  ReadOwnFields(object);
}

void CPertContact::WriteOwnFields(JsonWriter& out) const {
  JsonWriteFields(out, *this, kContactFields);
}

void CPertContact::ReadOwnFields(const JsonMembers& object) {
  JsonReadFields(object, *this, kContactFields);
}

void CPertChart::WriteOwnFields(JsonWriter& out) const {
  JsonWriteFields(out, *this, kChartFields);
}

void CPertChart::ReadOwnFields(const JsonMembers& object) {
  JsonReadFields(object, *this, kChartFields);
}

// ---------------------------------------------------------------------------------------------
// Comparing what two counters write: the same field tables as the writers, so that a member
// added to a line's object is compared too.

namespace {

template <class T>
bool SameStored(const T& a, const T& b) {
  return a == b;
}
bool SameStored(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

template <class Object, class Fields>
bool SameFields(const Object& a, const Object& b, const Fields& fields) {
  return std::apply(
      [&](const auto&... field) { return (SameStored(a.*field.member, b.*field.member) && ...); },
      fields);
}

// How a line's class writes its object.
enum class LineShape { kUnknown, kPlain, kCount, kCounter };

LineShape ShapeOf(const CPertSource& line) {
  const std::type_info& type = typeid(line);
  if (type == typeid(CPertSource) || type == typeid(CSrcAccount) || type == typeid(CSrcWorker) ||
      type == typeid(CSrcEquipment) || type == typeid(CSrcMaterial) || type == typeid(CSrcMoney))
    return LineShape::kPlain;
  if (type == typeid(CPertCount)) return LineShape::kCount;
  if (type == typeid(CSourceCount)) return LineShape::kCounter;
  return LineShape::kUnknown;
}

template <class List, class Same>
bool SameLists(const List& a, const List& b, Same same) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] == nullptr || b[i] == nullptr || !same(*a[i], *b[i])) return false;
  return true;
}

bool SameLine(const CPertSource& a, const CPertSource& b);

bool SameLineLists(const OwnerList<CPertSource>& a, const OwnerList<CPertSource>& b) {
  return SameLists(a, b, [](const CPertSource& x, const CPertSource& y) { return SameLine(x, y); });
}

bool SameLine(const CPertSource& a, const CPertSource& b) {
  const LineShape shape = ShapeOf(a);
  if (shape == LineShape::kUnknown || shape != ShapeOf(b)) return false;
  if (!SameFields(a, b, kSourceFields) || (a.is_imported != 0) != (b.is_imported != 0) ||
      !SameLineLists(a.sub_srcs, b.sub_srcs))
    return false;
  if (shape == LineShape::kPlain) return true;
  const auto& countA = static_cast<const CPertCount&>(a);
  const auto& countB = static_cast<const CPertCount&>(b);
  if (!SameFields(countA, countB, kCountFields) ||
      !SameLineLists(countA.submat_array, countB.submat_array))
    return false;
  if (shape == LineShape::kCount) return true;
  const auto& counterA = static_cast<const CSourceCount&>(a);
  const auto& counterB = static_cast<const CSourceCount&>(b);
  return SameFields(counterA, counterB, kSourceCountFields) &&
         SameLists(counterA.contact_array, counterB.contact_array,
                   [](const CPertContact& x, const CPertContact& y) {
                     return SameFields(x, y, kLinkFields) && SameFields(x, y, kContactFields);
                   }) &&
         SameLists(counterA.chart_array, counterB.chart_array,
                   [](const CPertChart& x, const CPertChart& y) {
                     return SameFields(x, y, kLinkFields) && SameFields(x, y, kChartFields);
                   });
}

}  // namespace

bool CSourceCount::StoresAs(const CSourceCount& other) const { return SameLine(*this, other); }
