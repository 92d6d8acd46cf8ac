// The readers of the resource lines pick an object's members in one walk. These tests hold them
// to the reading rules written out literally: every field looked up by a search from the start of
// its object (the first member of a name wins), read by the checked accessors.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "base/JsonConv.h"
#include "base/JsonNumbers.h"
#include "common/JsonTestSupport.h"
#include "model/resources/PertChart.h"
#include "model/resources/PertContact.h"
#include "model/resources/PertCount.h"
#include "model/resources/PertSource.h"
#include "model/resources/SourceCount.h"
#include "model/resources/SrcKinds.h"

using testsupport::Parse;
using testsupport::ToText;

namespace {

// Gives null both when the member is missing and when it holds something other than an array. A
// wrong-typed list therefore reads exactly like an absent one, and nothing is added to the list it
// feeds.
const JsonValue* LiteralArray(const JsonValue& object, const char* name) {
  const JsonValue* member = JsonFindMember(object, name);
  return member && member->IsArray() ? member : nullptr;
}

// The member pointer may be null. JsonFiniteReal alone decides what a missing, non-number or
// non-finite member reads as, so every real field here follows one rule.
double LiteralReal(const JsonValue& object, const char* name) {
  return JsonFiniteReal(JsonFindMember(object, name));
}

// The reading rules of every family of lines, each member searched for.
void ReadLiterally(CPertSource& line, const JsonValue& object);

// Each base field comes from its own search, so the order of these assignments does not change the
// result. A repeated name in the object affects only the field it names.
void ReadBaseLiterally(CPertSource& line, const JsonValue& o) {
  line.kind = JsonGetInt32(o, "kind");
  line.code = JsonGetString(o, "code");
  line.name = JsonGetString(o, "cname");
  line.fname = JsonGetString(o, "fname");
  line.plan = LiteralReal(o, "plan");
  line.real = LiteralReal(o, "real");
  line.plan_in = LiteralReal(o, "planIn");
  line.real_in = LiteralReal(o, "realIn");
  line.plan_acc = LiteralReal(o, "planAcc");
  line.real_acc = LiteralReal(o, "realAcc");
  line.use_count = JsonGetInt32(o, "useCount");
  line.come_from = JsonGetInt32(o, "comeFrom");
  line.unit = JsonGetString(o, "unit");
  line.give = JsonGetInt32(o, "give");
  line.price = LiteralReal(o, "price");
  line.define_plan = LiteralReal(o, "define_plan");
  line.define_real = LiteralReal(o, "define_real");
  line.above_max = LiteralReal(o, "above_max");
  line.above_nom = LiteralReal(o, "above_nom");
  line.count = JsonGetInt32(o, "count");
  // Collapses the stored integer to 0 or 1: a stored 7 and a stored 1 both read as 1. Whatever
  // JsonGetInt32 gives for a missing or wrong-typed member is compared with 0 the same way.
  line.is_imported = JsonGetInt32(o, "is_imported") != 0 ? 1 : 0;
  // Emptied before reading, so sub-lines from an earlier read or copy are gone even when the
  // object has no array.
  line.sub_srcs.clear();
  if (const JsonValue* subs = LiteralArray(o, "sub_srcs"))
    for (const JsonValue& item : subs->GetArray())
      ReadLiterally(*line.sub_srcs.push_back(line.Clone()), item);
}

void ReadCountLiterally(CPertCount& line, const JsonValue& o) {
  ReadBaseLiterally(line, o);
  line.worker_price = LiteralReal(o, "worker_price");
  line.equip_price = LiteralReal(o, "equip_price");
  line.material_price = LiteralReal(o, "material_price");
  line.work_days = LiteralReal(o, "work_days");
  line.submat_array.clear();
  const JsonValue* materials = LiteralArray(o, "submat_array");
  if (!materials) return;
  int index = 0;
  for (const JsonValue& item : materials->GetArray()) {
    // The post-increment compares the index before counting the item, so item 0 is checked as 0.
    // The first kFirstOwnResource items become CSrcAccount lines, and every later one takes the
    // list's default class; both are built with the count's document.
    CPertSource* material = index++ < CPertCount::kFirstOwnResource
                                ? line.submat_array.emplace_back<CSrcAccount>(line.doc)
                                : line.submat_array.emplace_back(line.doc);
    ReadLiterally(*material, item);
  }
}

void ReadLiterally(CPertSource& line, const JsonValue& o) {
  // A counter is tested before a count because ReadCountLiterally accepts a counter as a
  // CPertCount&. In the other order a counter would take the count branch, and its six figures and
  // link lists would not be read.
  if (auto* counter = dynamic_cast<CSourceCount*>(&line)) {
    counter->last_real = LiteralReal(o, "last_real");
    counter->plan_done = LiteralReal(o, "plan_done");
    counter->this_done = LiteralReal(o, "this_done");
    counter->last_thisdone = LiteralReal(o, "last_thisdone");
    counter->define = LiteralReal(o, "define");
    counter->workdays = LiteralReal(o, "workdays");
    // The link lists are appended to, not cleared, so reading twice into one counter doubles its
    // contacts and charts. The resource lists, by contrast, are rebuilt.
    if (const JsonValue* items = LiteralArray(o, "contact_array"))
      for (const JsonValue& item : items->GetArray())
        counter->contact_array.emplace_back()->FromJson(item);
    if (const JsonValue* items = LiteralArray(o, "chart_array"))
      for (const JsonValue& item : items->GetArray())
        counter->chart_array.emplace_back()->FromJson(item);
    ReadCountLiterally(*counter, o);
  } else if (auto* count = dynamic_cast<CPertCount*>(&line)) {
    ReadCountLiterally(*count, o);
  } else if (auto* defined = dynamic_cast<CDefineSource*>(&line)) {
    ReadBaseLiterally(*defined, o);
    const JsonValue* plans = LiteralArray(o, "define_src_plan");
    const JsonValue* reals = LiteralArray(o, "define_src_real");
    // The day count comes from the plan list only. Example: plans [0,1,2] with reals [0,5] give
    // plans {0,1,2} and reals {0,5,0}. Plans [0,1] with four reals keep two reals. No plan list,
    // or a non-array one, leaves both vectors empty whatever the real list holds.
    const rapidjson::SizeType n = plans ? plans->Size() : 0;
    defined->define_src_plan.assign(n, 0.0);
    defined->define_src_real.assign(n, 0.0);
    for (rapidjson::SizeType i = 0; i < n; ++i) {
      defined->define_src_plan[i] = JsonFiniteReal(&(*plans)[i]);
      // A real list that is missing or shorter than the plan list pads with 0; reals past the plan
      // list's size are never read.
      defined->define_src_real[i] = reals && i < reals->Size() ? JsonFiniteReal(&(*reals)[i]) : 0;
    }
  } else {
    // The plain line and every class not matched above read only the base members.
    ReadBaseLiterally(line, o);
  }
}

// Everything a line stores, as its object's text, with the classes of its lists.
std::string Stored(CPertSource& line) {
  // After the written text come the typeid names of each sub-line and, for counts, of each
  // material. Two lines whose JSON matches but whose lists hold different classes therefore still
  // compare unequal.
  JsonDocument out;
  JsonValue object(rapidjson::kObjectType);
  line.ToJson(object, out.GetAllocator());
  std::string text = ToText(object);
  for (const CPertSource* sub : line.sub_srcs) text += typeid(*sub).name();
  if (const auto* count = dynamic_cast<const CPertCount*>(&line))
    for (const CPertSource* material : count->submat_array) text += typeid(*material).name();
  return text;
}

// Reads `object` into a fresh line of each family both ways and compares what they store.
void ExpectReadAsLiterally(const JsonValue& object) {
  const auto compare = [&object](auto made) {
    auto picked = made();
    auto literal = made();
    picked->FromJson(object);
    ReadLiterally(*literal, object);
    EXPECT_EQ(Stored(*picked), Stored(*literal)) << typeid(*picked).name();
  };
  // Each family reads the same object, so a counter's object is also read as a count, a defined
  // line and a plain line. The two readers must agree for each of them.
  compare([] { return std::make_unique<CSourceCount>(); });
  compare([] { return std::make_unique<CPertCount>(); });
  compare([] { return std::make_unique<CDefineSource>(); });
  compare([] { return std::make_unique<CPertSource>(); });
}

// A counter as the program writes it: accounts, resources with sub-resources, links, and a
// distinct value in every member.
JsonDocument WrittenCounter() {
  // Built through the program's own writer, so the object has the member order and repeated names
  // that the writer produces.
  CSourceCount counter;
  counter.AddDefaultAccounts();
  counter.plan = 120;
  counter.last_real = 1;
  counter.define = 5;
  counter.workdays = 0.5;
  counter.price = 17.5;
  counter.worker_price = 11;
  counter.work_days = 14;
  for (int i = 0; i < 3; ++i) {
    CPertSource* line = counter.submat_array.emplace_back<CSrcMaterial>();
    line->kind = 2;
    line->code = QString::fromUtf8("C%1 编码").arg(i);
    line->name = QString::fromUtf8("钢筋 %1").arg(i);
    line->unit = QStringLiteral("t");
    line->plan = i + 0.5;
    line->price = i + 7.25;
    line->give = i + 6;
    line->define_plan = 0.25;
    // Alternates the import mark, so the written object has materials both with and without an
    // is_imported member.
    line->is_imported = i % 2;
    line->sub_srcs.emplace_back()->code = QStringLiteral("S%1").arg(i);
  }
  auto contact = std::make_unique<CPertContact>();
  contact->code = QStringLiteral("HT-1");
  counter.AddContact(std::move(contact));
  JsonDocument out;
  JsonValue object(rapidjson::kObjectType);
  counter.ToJson(object, out.GetAllocator());
  // Passing through text gives a document that owns its values. `object` lives in out's allocator,
  // which is gone once this function returns.
  return Parse(ToText(object));
}

// Values of every type, numbers at the edges of what the readers take.
JsonValue OddValue(std::mt19937& random, JsonAllocator& allocator) {
  // Case 7 is 2^32 + 7, past the 32-bit range, and case 5 exceeds any integer. The string "7"
  // checks that text is not taken as a number. Case 8 gives an int in -500..499.
  switch (random() % 10) {
    case 0:
      return JsonValue("7", allocator);
    case 1:
      return JsonValue();
    case 2:
      return JsonValue(true);
    case 3:
      return JsonValue(rapidjson::kArrayType);
    case 4:
      return JsonValue(rapidjson::kObjectType);
    case 5:
      return JsonValue(1e300);
    case 6:
      return JsonValue(-2.75);
    case 7:
      return JsonValue(std::uint64_t{4294967303});
    case 8:
      return JsonValue(static_cast<int>(random() % 1000) - 500);
    default:
      return JsonValue("文本", allocator);
  }
}

// Names the readers know, near misses of them, and others.
const char* const kOddNames[] = {"kind",         "price",  "code",           "sub_srcs",
                                 "submat_array", "pric",   "kind2",          "",
                                 "workdays",     "define", "unknown_member", "is_imported"};

// `object` with its members moved, dropped, repeated with other values, of another type or
// joined by others; the objects in its lists changed the same way.
void Perturb(JsonValue& object, std::mt19937& random, JsonAllocator& allocator) {
  // The members are moved into a vector so they can be erased, swapped, repeated and rotated with
  // standard calls. The object is then rebuilt from the vector in the new order.
  std::vector<std::pair<JsonValue, JsonValue>> members;
  for (auto& m : object.GetObject()) members.emplace_back(std::move(m.name), std::move(m.value));
  // Zero to six changes per object; the loop also ends once every member has been erased.
  const int changes = static_cast<int>(random() % 7);
  for (int c = 0; c < changes && !members.empty(); ++c) {
    // Both indexes are below the current size, so an inserted member lands before an existing one,
    // never at the end.
    const std::size_t at = random() % members.size();
    const std::size_t to = random() % members.size();
    switch (random() % 6) {
      case 0:
        members.erase(members.begin() + static_cast<std::ptrdiff_t>(at));
        break;
      case 1:
        std::swap(members[at], members[to]);
        break;
      case 2: {
        // The name is copied, not moved, because the original member stays in place. The copy may
        // land before or after it, which tests which of two equal names a reader takes.
        JsonValue name(members[at].first, allocator);
        members.emplace(members.begin() + static_cast<std::ptrdiff_t>(to), std::move(name),
                        OddValue(random, allocator));
        break;
      }
      case 3:
        members[at].second = OddValue(random, allocator);
        break;
      case 4: {
        JsonValue name(kOddNames[random() % std::size(kOddNames)], allocator);
        members.emplace(members.begin() + static_cast<std::ptrdiff_t>(to), std::move(name),
                        OddValue(random, allocator));
        break;
      }
      default:
        // Rotating at `at` brings that member to the front and keeps the rest in cyclic order.
        std::rotate(members.begin(), members.begin() + static_cast<std::ptrdiff_t>(at),
                    members.end());
    }
  }
  object.SetObject();
  for (auto& [name, value] : members) {
    // Only objects inside arrays are perturbed again, each with probability one half. An object
    // held directly as a member value keeps its members.
    if (value.IsArray())
      for (JsonValue& item : value.GetArray())
        if (item.IsObject() && random() % 2 == 0) Perturb(item, random, allocator);
    object.AddMember(std::move(name), std::move(value), allocator);
  }
}

}  // namespace

// The fixed seed makes the 300 rounds the same on every run. Each round copies the written counter
// afresh, so changes never pile up across rounds.
TEST(PertSourceRead, PickedMembersReadAsTheLiteralSearchOnWrittenAndChangedCounters) {
  const JsonDocument written = WrittenCounter();
  ExpectReadAsLiterally(written);
  std::mt19937 random(20261213);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    JsonDocument changed;
    changed.CopyFrom(written, changed.GetAllocator());
    Perturb(changed, random, changed.GetAllocator());
    ExpectReadAsLiterally(changed);
  }
}

// The last three roots are not objects; the readers must agree on them as well.
TEST(PertSourceRead, PickedMembersReadAsTheLiteralSearchOnTrickyObjects) {
  const char* texts[] = {
      // The counter's "price" first, the line's later: the first one is read.
      R"({"last_real":1,"price":2,"kind":6,"price":3,"sub_srcs":[{"price":4,"price":5}]})",
      // Every name twice, the later values different; then in reverse order.
      R"({"kind":1,"code":"a","plan":2,"kind":9,"code":"b","plan":8,"count":3,"count":4})",
      R"({"count":4,"submat_array":[{}],"unit":"u","price":1.5,"code":"c","kind":7})",
      // Names that differ from known ones by a byte, a length or a trailing zero.
      R"({"kind\u0000":5,"kin":6,"kinds":7,"Kind":8,"price ":9,"code":"z","kind":1})",
      // Wrong types for every family's members.
      R"({"kind":"7","code":12,"cname":[],"plan":"1","unit":5,"sub_srcs":{"kind":1},
          "submat_array":"x","define_src_plan":{},"define_src_real":[1,2,3],"workdays":[]})",
      R"({"define_src_plan":[1,"x",3],"define_src_real":[4],"define_src_plan":[9]})",
      R"({"submat_array":[{"kind":1},{"kind":2}],"submat_array":[{"kind":3}],
          "sub_srcs":[{"sub_srcs":[{"code":"deep"}]}],"sub_srcs":[]})",
      "{}",
      "[]",
      "5",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    ExpectReadAsLiterally(Parse(text));
  }
}
