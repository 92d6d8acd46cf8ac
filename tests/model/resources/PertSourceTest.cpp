/*
 * Checks the resource lines of a plan: the kinds and defaults each constructor sets and the names
 * the class registry knows. It also covers what CopyFrom takes and keeps for plain lines, counts
 * and counters, and how ToJson, FromJson and ReadJson write and read them. The write and read
 * tests pass each object through JSON text with SaveAndParse, so they see what a saved file holds:
 * cleaned ratios, zeroed non-finite numbers and the order of members. Fill and
 * ExpectSameStoredValues share one list of the base fields that JSON carries. The
 * PertSourceCounter fixture builds one counter with accounts, two own resources, a contact and a
 * chart for the copy and round-trip tests. The last tests cover hostile and deeply nested objects,
 * lookups and wildcards on the lists, and StoresAs judged against the counter's written text.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "common/JsonTestSupport.h"
#include "model/document/PertDoc.h"
#include "model/document/SerialClasses.h"
#include "model/elements/PertWork.h"
#include "model/resources/PertChart.h"
#include "model/resources/PertContact.h"
#include "model/resources/PertCount.h"
#include "model/resources/PertSource.h"
#include "model/resources/SourceCount.h"
#include "model/resources/SrcKinds.h"

using testsupport::Keys;
using testsupport::kInf;
using testsupport::kNaN;
using testsupport::Parse;
using testsupport::ThroughText;
using testsupport::ToText;

namespace {

// Writes `line` as JSON text and parses the text into `in`, as a save and reopen would.
template <typename Line>
void SaveAndParse(Line& line, JsonDocument& in) {
  // The parsed document owns its values, which matters because `out` and its allocator are gone
  // once this returns. Going through text also shows what the writer's numbers become in a file.
  JsonDocument out;
  JsonValue object(rapidjson::kObjectType);
  line.ToJson(object, out.GetAllocator());
  in = ThroughText(object);
}

// A line with a distinct value in every field.
void Fill(CPertSource& line, int seed) {
  // Fill overwrites the kind a class constructor set with seed % 15, so callers that need the
  // class's kind restore it. Values are halves and quarters, which doubles hold exactly, so exact
  // comparison after a text round trip is meaningful. distribution is set but not compared, since
  // the JSON object has no member for it.
  line.kind = seed % 15;
  line.code = QString::fromUtf8("R%1 编码").arg(seed);
  line.name = QString::fromUtf8("钢筋工 %1").arg(seed);
  line.fname = QStringLiteral("Steel fixer %1").arg(seed);
  line.plan = seed + 0.5;
  line.real = seed + 1.25;
  line.plan_in = seed + 2.5;
  line.real_in = seed + 3.5;
  line.plan_acc = seed + 4.5;
  line.real_acc = seed + 5.5;
  line.unit = QString::fromUtf8("工日");
  line.give = seed + 6;
  line.use_count = 1;
  line.distribution = QString::fromUtf8("前多后少");
  line.price = seed + 7.75;
  line.come_from = 1;
  // Both ratios lie inside the range the writer keeps, so a save does not clean them to 0.
  line.define_plan = 0.25;
  line.define_real = -0.5;
  line.above_max = seed + 8.5;
  line.above_nom = seed + 9.5;
  line.count = seed + 10;
  line.is_imported = 1;
}

// Every value of the base line that a JSON object carries.
void ExpectSameStoredValues(const CPertSource& a, const CPertSource& b) {
  // Recurses into sub-lines; doc, distribution and the class itself are left to the callers.
  EXPECT_EQ(a.kind, b.kind);
  EXPECT_EQ(a.code, b.code);
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.fname, b.fname);
  EXPECT_EQ(a.plan, b.plan);
  EXPECT_EQ(a.real, b.real);
  EXPECT_EQ(a.plan_in, b.plan_in);
  EXPECT_EQ(a.real_in, b.real_in);
  EXPECT_EQ(a.plan_acc, b.plan_acc);
  EXPECT_EQ(a.real_acc, b.real_acc);
  EXPECT_EQ(a.unit, b.unit);
  EXPECT_EQ(a.give, b.give);
  EXPECT_EQ(a.use_count, b.use_count);
  EXPECT_EQ(a.price, b.price);
  EXPECT_EQ(a.come_from, b.come_from);
  EXPECT_EQ(a.define_plan, b.define_plan);
  EXPECT_EQ(a.define_real, b.define_real);
  EXPECT_EQ(a.above_max, b.above_max);
  EXPECT_EQ(a.above_nom, b.above_nom);
  EXPECT_EQ(a.count, b.count);
  EXPECT_EQ(a.is_imported, b.is_imported);
  // The ASSERT returns only from this call, so a size mismatch stops the recursion at that level
  // while the caller's checks go on.
  ASSERT_EQ(a.sub_srcs.size(), b.sub_srcs.size());
  for (std::size_t i = 0; i < a.sub_srcs.size(); ++i)
    ExpectSameStoredValues(*a.sub_srcs[i], *b.sub_srcs[i]);
}

// The zero state every base field takes after a read of junk. It is applied to counters and
// defined lines too, whose constructors set other kinds and texts.
void ExpectDefaultValues(const CPertSource& line) {
  EXPECT_EQ(line.kind, 0);
  EXPECT_TRUE(line.code.isEmpty());
  EXPECT_TRUE(line.name.isEmpty());
  EXPECT_TRUE(line.fname.isEmpty());
  EXPECT_TRUE(line.unit.isEmpty());
  for (double v : {line.plan, line.real, line.plan_in, line.real_in, line.plan_acc, line.real_acc,
                   line.price, line.define_plan, line.define_real, line.above_max, line.above_nom})
    EXPECT_EQ(v, 0.0);
  EXPECT_EQ(line.give, 0);
  EXPECT_EQ(line.use_count, 0);
  EXPECT_EQ(line.come_from, 0);
  EXPECT_EQ(line.count, 0);
  EXPECT_EQ(line.is_imported, 0);
  EXPECT_TRUE(line.sub_srcs.empty());
}

// Kind 9 differs from the 4 a new contact takes, so a copy or reread that keeps the kind is
// visible.
std::unique_ptr<CPertContact> MakeContact(const char* code, const char* subCode) {
  auto contact = std::make_unique<CPertContact>();
  contact->kind = 9;
  contact->code = QString::fromUtf8(code);
  contact->name = QString::fromUtf8("主体合同");
  contact->sub_code = QString::fromUtf8(subCode);
  contact->sub_name = QStringLiteral("sub");
  contact->start = QStringLiteral("2024-01-01");
  contact->stop = QStringLiteral("2024-12-31");
  return contact;
}

// Kind 11 differs from a new chart's 5, which lets the counter copy test see that a chart copy
// leaves the kind while the reread takes it.
std::unique_ptr<CPertChart> MakeChart(const char* code, int days) {
  auto chart = std::make_unique<CPertChart>();
  chart->kind = 11;
  chart->code = QString::fromUtf8(code);
  chart->name = QString::fromUtf8("结施-01");
  chart->version = QStringLiteral("B");
  chart->plan_time = QStringLiteral("2024-03-01");
  chart->real_time = QStringLiteral("2024-03-05");
  chart->days = days;
  return chart;
}

// A work's counter with accounts, own resources of several classes, links and counter values.
class PertSourceCounter : public ::testing::Test {
 protected:
  // The counter gets its document through the work. The six counter figures take the distinct
  // values 1 to 6, so two swapped members fail ExpectCounterFigures. After the default accounts,
  // the two own resources sit at the end of submat_array, and the labour line, last, carries one
  // sub-line.
  void SetUp() override {
    work = std::make_unique<CPertWork>(&doc);
    counter = std::make_unique<CSourceCount>(work.get(), work->doc);
    counter->AddDefaultAccounts();
    counter->plan = 120;
    counter->real = 30;
    counter->last_real = 1;
    counter->plan_done = 2;
    counter->this_done = 3;
    counter->last_thisdone = 4;
    counter->define = 5;
    counter->workdays = 6;
    counter->price = 17.5;
    counter->worker_price = 11;
    counter->equip_price = 12;
    counter->material_price = 13;
    counter->work_days = 14;
    // Fill replaces CSrcMaterial's kind with 3, and below the worker's with 4.
    Fill(*counter->submat_array.emplace_back<CSrcMaterial>(), 3);
    auto* labour = counter->submat_array.emplace_back<CSrcWorker>();
    Fill(*labour, 4);
    Fill(*labour->sub_srcs.emplace_back(), 5);
    counter->AddContact(MakeContact("HT-1", "A"));
    counter->AddChart(MakeChart("TZ-1", 7));
  }

  // The amounts and counter figures set above, as a copy or a reread counter shows them.
  static void ExpectCounterFigures(const CSourceCount& c) {
    EXPECT_EQ(c.plan, 120);
    EXPECT_EQ(c.real, 30);
    EXPECT_EQ(c.price, 17.5);
    // Only the first pair spells std::pair. The braced list deduces
    // std::initializer_list<std::pair<double, double>> from it, and the other entries become that
    // type.
    for (auto [value, set] : {std::pair{c.last_real, 1.0},
                              {c.plan_done, 2.0},
                              {c.this_done, 3.0},
                              {c.last_thisdone, 4.0},
                              {c.define, 5.0},
                              {c.workdays, 6.0}})
      EXPECT_EQ(value, set);
  }

  // Declared before work and counter, so it is destroyed after them; members are destroyed in
  // reverse order, and the work and counter point at it.
  CPertDoc doc;
  std::unique_ptr<CPertWork> work;
  std::unique_ptr<CSourceCount> counter;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction

TEST(PertSource, ConstructorsSetKindsAndDefaults) {
  // Case holds a unique_ptr, so the array can only be iterated by reference.
  struct Case {
    std::unique_ptr<CPertSource> line;
    int kind;
  };
  Case cases[] = {
      {std::make_unique<CSrcWorker>(), 0},   {std::make_unique<CSrcEquipment>(), 1},
      {std::make_unique<CSrcMaterial>(), 2}, {std::make_unique<CSrcMoney>(), 3},
      {std::make_unique<CPertCount>(), 6},   {std::make_unique<CSourceCount>(nullptr, nullptr), 6},
      {std::make_unique<CSrcAccount>(), 7},  {std::make_unique<CDefineSource>(), 13},
  };
  // Every class also starts with the same distribution text.
  for (const Case& c : cases) {
    EXPECT_EQ(c.line->kind, c.kind);
    EXPECT_EQ(c.line->distribution, QString::fromUtf8("平均"));
  }
  CSrcAccount account(QString::fromUtf8("T00000000007"), QString::fromUtf8("总人数"),
                      QString::fromUtf8("人"));
  EXPECT_EQ(account.kind, 7);
  EXPECT_EQ(account.unit, QString::fromUtf8("人"));

  CDefineSource defined;
  EXPECT_EQ(defined.code, QStringLiteral("Z0000001"));
  EXPECT_EQ(defined.name, QString::fromUtf8("自定义资源"));
  EXPECT_EQ(defined.DayCount(), 0);

  CPertChart chart;
  CPertContact contact;
  EXPECT_EQ(chart.kind, 5);
  EXPECT_EQ(chart.days, 0);
  EXPECT_EQ(contact.kind, 4);

  // CSrcKind starts its two limits at -1, where a plain line starts them at 0.
  CSrcKind oldKind;
  EXPECT_EQ(oldKind.above_max, -1.0);
  EXPECT_EQ(oldKind.above_nom, -1.0);
}

// True when the class registry makes an object of class `T` under `name`.
template <class T>
bool RegisteredAs(const char* name) {
  // dynamic_cast also succeeds for a class derived from T, so the check holds for T or a subclass.
  // A null result from Create fails the check, and the unique_ptr frees whatever Create made.
  std::unique_ptr<CObject> object(SerialClasses::Create(name));
  return object != nullptr && dynamic_cast<T*>(object.get()) != nullptr;
}

// Checks each class of the list against the name at the same place.
template <class... Classes>
void ExpectRegistered(const std::array<const char*, sizeof...(Classes)>& names) {
  std::size_t next = 0;  // a braced list is evaluated in order
  // The array type ties the names to the classes one for one: the i-th class is checked against
  // names[i].
  const std::array<bool, sizeof...(Classes)> made{RegisteredAs<Classes>(names[next++])...};
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_TRUE(made[i]) << names[i];
}

TEST(PertSource, EveryClassIsRegisteredUnderItsName) {
  RegisterModelClasses();
  ExpectRegistered<CPertSource, CSrcMoney, CSrcKind, CDefineSource, CPertCount, CPertChart,
                   CPertContact, CSrcAccount, CSourceCount, CSrcEquipment, CSrcMaterial,
                   CSrcWorker>({"CPertSource", "CSrcMoney", "CSrcKind", "CDefineSource",
                                "CPertCount", "CPertChart", "CPertContact", "CSrcAccount",
                                "CSourceCount", "CSrcEquipment", "CSrcMaterial", "CSrcWorker"});
}

TEST_F(PertSourceCounter, NewCounterTakesTheWorksDocumentAndTheFixedContent) {
  CSourceCount fresh(work.get(), work->doc);
  EXPECT_EQ(fresh.doc, &doc);
  EXPECT_EQ(fresh.work, work.get());
  EXPECT_EQ(fresh.code, QStringLiteral("G00000000001"));
  EXPECT_EQ(fresh.name, QString::fromUtf8("工程量"));
  fresh.AddDefaultAccounts();

  const char* names[] = {"人工费", "设备费", "材料费", "管理费",
                         "其他费", "总费用", "总人数", "人工日"};
  const char* units[] = {"元", "元", "元", "元", "元", "元", "个", "人工日"};
  // AddDefaultAccounts gives eight accounts with codes ending 1 to 8; the one-digit arg below fits
  // only these eight. Only the seventh account, index 6, starts with use_count 1. The call also
  // adds one count line to sub_srcs that carries the counter's own code.
  ASSERT_EQ(fresh.submat_array.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    const CPertSource* account = fresh.submat_array[static_cast<std::size_t>(i)];
    EXPECT_NE(dynamic_cast<const CSrcAccount*>(account), nullptr);
    EXPECT_EQ(account->doc, &doc);
    EXPECT_EQ(account->code, QStringLiteral("T0000000000%1").arg(i + 1));
    EXPECT_EQ(account->name, QString::fromUtf8(names[i]));
    EXPECT_EQ(account->unit, QString::fromUtf8(units[i]));
    EXPECT_EQ(account->use_count, i == 6 ? 1 : 0) << i;
  }
  ASSERT_EQ(fresh.sub_srcs.size(), 1u);
  const auto* quantity = dynamic_cast<const CPertCount*>(fresh.sub_srcs[0]);
  ASSERT_NE(quantity, nullptr);
  EXPECT_EQ(quantity->code, QStringLiteral("G00000000001"));
  EXPECT_EQ(quantity->use_count, 1);
  EXPECT_TRUE(quantity->unit.isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Copies

TEST(PertSourceCopy, LineCopiesAllButDocumentGiveAndUseCountAndOwnsItsSubResources) {
  CPertDoc doc;
  CSrcMaterial source;
  Fill(source, 2);
  auto* sub = source.sub_srcs.emplace_back<CSrcWorker>();
  Fill(*sub, 3);
  sub->sub_srcs.emplace_back();

  // The target has its own document and distinct give and count values, all of which CopyFrom must
  // leave in place.
  CPertSource target(&doc);
  target.sub_srcs.emplace_back();  // replaced, not kept
  target.give = 99;
  target.count = 98;
  target.CopyFrom(source);

  EXPECT_EQ(target.doc, &doc);
  EXPECT_EQ(target.give, 99);
  EXPECT_EQ(target.count, 98);
  // Give and count are set back by hand so that the remaining fields can be compared in one call.
  target.give = source.give;
  target.count = source.count;
  target.sub_srcs[0]->give =
      sub->give;  // the sub-resource's own give and count are not copied either
  target.sub_srcs[0]->count = sub->count;
  ExpectSameStoredValues(target, source);
  EXPECT_EQ(target.distribution, source.distribution);

  // The sub-resources are new plain lines without a document, copied in depth.
  ASSERT_EQ(target.sub_srcs.size(), 1u);
  const CPertSource* copied = target.sub_srcs[0];
  EXPECT_NE(copied, sub);
  // A worker sub-line comes back as a plain CPertSource with no document. It still keeps its own
  // sub-line as a separate object.
  EXPECT_EQ(typeid(*copied), typeid(CPertSource));
  EXPECT_EQ(copied->doc, nullptr);
  ASSERT_EQ(copied->sub_srcs.size(), 1u);
  EXPECT_NE(copied->sub_srcs[0], sub->sub_srcs[0]);
}

TEST(PertSourceCopy, CopyingFromOwnSubResourceIsSafe) {
  CPertSource line;
  auto* sub = line.sub_srcs.emplace_back();
  Fill(*sub, 4);
  sub->sub_srcs.emplace_back()->code = QStringLiteral("deep");
  line.CopyFrom(*sub);  // the old list, sub included, goes only after the copy
  EXPECT_EQ(line.code, QString::fromUtf8("R4 编码"));
  ASSERT_EQ(line.sub_srcs.size(), 1u);
  EXPECT_EQ(line.sub_srcs[0]->code, QStringLiteral("deep"));

  // A count copying from its own sub-count takes that line's one material and its empty sub list.
  CPertCount count;
  auto* inner = count.sub_srcs.emplace_back<CPertCount>();
  inner->submat_array.emplace_back();
  count.CopyFrom(*inner);
  EXPECT_EQ(count.submat_array.size(), 1u);
  EXPECT_TRUE(count.sub_srcs.empty());
}

TEST(PertSourceCopy, CountCopyLeavesPlanActualRatiosAndTurnsListsIntoTheirClasses) {
  CPertDoc doc;
  CPertCount source;
  Fill(source, 5);
  source.worker_price = 1.5;
  source.equip_price = 2.5;
  source.material_price = 3.5;
  source.work_days = 4.5;
  auto* plainSub = source.sub_srcs.emplace_back();
  Fill(*plainSub, 6);
  auto* account = source.submat_array.emplace_back<CSrcAccount>(&doc);
  Fill(*account, 7);

  // Plan, real and the two ratios get values the source lacks, so keeping them is visible. A count
  // copy takes the rest of the base fields, the three prices and the days.
  CPertCount target(&doc);
  target.plan = 77;
  target.real = 78;
  target.define_plan = 0.75;
  target.define_real = 0.5;
  target.CopyFrom(source);

  EXPECT_EQ(target.plan, 77);
  EXPECT_EQ(target.real, 78);
  EXPECT_EQ(target.define_plan, 0.75);
  EXPECT_EQ(target.define_real, 0.5);
  EXPECT_EQ(target.code, source.code);
  EXPECT_EQ(target.kind, source.kind);
  EXPECT_EQ(target.plan_acc, source.plan_acc);
  EXPECT_EQ(target.above_nom, source.above_nom);
  EXPECT_EQ(target.worker_price, 1.5);
  EXPECT_EQ(target.equip_price, 2.5);
  EXPECT_EQ(target.material_price, 3.5);
  EXPECT_EQ(target.work_days, 4.5);

  ASSERT_EQ(target.sub_srcs.size(), 1u);
  // The plain sub-line becomes a CPertCount and arrives without its plan. The account in
  // submat_array becomes a plain line and keeps its plan.
  const auto* sub = dynamic_cast<const CPertCount*>(target.sub_srcs[0]);
  ASSERT_NE(sub, nullptr) << "sub-resources become CPertCount lines";
  EXPECT_EQ(sub->code, plainSub->code);
  EXPECT_EQ(sub->plan, 0.0) << "a count copy never takes the plan";
  ASSERT_EQ(target.submat_array.size(), 1u);
  EXPECT_EQ(typeid(*target.submat_array[0]), typeid(CPertSource))
      << "sub-materials become plain lines";
  EXPECT_EQ(target.submat_array[0]->plan, account->plan);
  EXPECT_EQ(target.submat_array[0]->doc, &doc);
}

TEST_F(PertSourceCounter, CounterCopyTakesTheWorksValuesAndRebuildsAllFourLists) {
  // The target starts with another work and that work's document. After the copy it holds the
  // fixture's document but still points at the other work. It also keeps its own kind, worker
  // price and work days.
  CPertWork other(nullptr);
  CSourceCount target(&other, other.doc);
  target.kind = 42;
  target.worker_price = 91;
  target.work_days = 92;
  target.AddContact(MakeContact("old", "x"));
  target.AddChart(MakeChart("old", 1));
  target.CopyFrom(*counter);

  EXPECT_EQ(target.doc, &doc);
  EXPECT_EQ(target.work, &other);
  EXPECT_EQ(target.kind, 42);
  EXPECT_EQ(target.worker_price, 91);
  EXPECT_EQ(target.work_days, 92);
  ExpectCounterFigures(target);

  // Eight accounts plus two resources give ten materials, all rebuilt as plain lines; the labour
  // line at index 9 keeps its sub-line.
  ASSERT_EQ(target.submat_array.size(), 10u);
  for (const CPertSource* material : target.submat_array)
    EXPECT_EQ(typeid(*material), typeid(CPertSource));
  EXPECT_EQ(target.submat_array[9]->sub_srcs.size(), 1u);
  ASSERT_EQ(target.sub_srcs.size(), 1u);
  EXPECT_NE(dynamic_cast<const CPertCount*>(target.sub_srcs[0]), nullptr);

  // The target's old contact and chart are dropped, and the source's are copied into new objects.
  // The copied contact keeps kind 9.
  ASSERT_EQ(target.contact_array.size(), 1u);
  EXPECT_NE(target.contact_array[0], counter->contact_array[0]);
  EXPECT_EQ(target.contact_array[0]->code, QStringLiteral("HT-1"));
  EXPECT_EQ(target.contact_array[0]->kind, 9);
  ASSERT_EQ(target.chart_array.size(), 1u);
  EXPECT_EQ(target.chart_array[0]->code, QStringLiteral("TZ-1"));
  EXPECT_EQ(target.chart_array[0]->days, 7);
  EXPECT_EQ(target.chart_array[0]->kind, 5) << "a drawing copy leaves the kind";
}

// ---------------------------------------------------------------------------------------------
// Ratio cleaning

TEST(PertSourceJson, RatiosOutsideTheStoredRangeAreCleanedInTheLineAndTheFile) {
  // Positive values below 1e-100 or above 1e100, +inf and NaN become 0, both in the line during
  // the save and in the file. Negatives are left alone whatever their size. Example: 5e-101 reads
  // back as 0, while 1e-100 and -5e-101 stay.
  struct Case {
    double ratio;
    double kept;     // the line's value afterwards
    double written;  // the value in the file
  };
  const Case cases[] = {
      {5e-101, 0, 0},     {1e-100, 1e-100, 1e-100},
      {2e100, 0, 0},      {1e100, 1e100, 1e100},
      {kInf, 0, 0},       {kNaN, 0, 0},
      {-3.5, -3.5, -3.5}, {-5e-101, -5e-101, -5e-101},
      {-kInf, -kInf, 0},  // kept in the line, but a file holds only finite numbers
      {0.3, 0.3, 0.3},
  };
  for (const Case& c : cases) {
    CPertSource line;
    line.define_plan = c.ratio;
    line.define_real = c.ratio;
    JsonDocument in;
    // The line's own values are checked after the save, since the writer cleans them in place.
    SaveAndParse(line, in);
    EXPECT_EQ(line.define_plan, c.kept) << c.ratio;
    EXPECT_EQ(line.define_real, c.kept) << c.ratio;
    EXPECT_EQ(in["define_plan"].GetDouble(), c.written) << c.ratio;
    EXPECT_EQ(in["define_real"].GetDouble(), c.written) << c.ratio;

    // The counter's workdays follows the same rule as the two ratios.
    CSourceCount counter;
    counter.workdays = c.ratio;
    JsonDocument counterIn;
    SaveAndParse(counter, counterIn);
    EXPECT_EQ(counter.workdays, c.kept) << c.ratio;
    EXPECT_EQ(counterIn["workdays"].GetDouble(), c.written) << c.ratio;
  }
}

TEST(PertSourceJson, NonFiniteAmountsAreWrittenAsZero) {
  CDefineSource line;
  line.plan = kNaN;
  line.price = -kInf;
  // SetDayCount(2) sizes both day lists, so index 1 exists.
  line.SetDayCount(2);
  line.define_src_plan[1] = kInf;
  JsonDocument in;
  SaveAndParse(line,
               in);  // the writer refuses non-finite reals, so this also checks the text is valid
  EXPECT_EQ(in["plan"].GetDouble(), 0.0);
  EXPECT_EQ(in["price"].GetDouble(), 0.0);
  EXPECT_EQ(in["define_src_plan"][1].GetDouble(), 0.0);
}

// ---------------------------------------------------------------------------------------------
// Objects and round trips

TEST(PertSourceJson, LineObjectHoldsItsKeysInOrder) {
  // One empty sub-line is added so that the keys of an object inside sub_srcs can be checked too.
  // is_imported is absent because the mark is 0.
  CPertSource line;
  line.sub_srcs.emplace_back();
  JsonDocument in;
  SaveAndParse(line, in);
  const std::vector<std::string> keys = {
      "kind",   "code",        "cname",       "fname",     "plan",      "real",  "planIn",
      "realIn", "planAcc",     "realAcc",     "useCount",  "comeFrom",  "unit",  "give",
      "price",  "define_plan", "define_real", "above_max", "above_nom", "count", "sub_srcs"};
  EXPECT_EQ(Keys(in), keys);
  EXPECT_EQ(Keys(in["sub_srcs"][0]), keys);
}

// The mark of an imported line is written only on a marked line, so that the objects of every
// other line keep their members; any number but 0 reads as marked.
TEST(PertSourceJson, ImportMarkIsWrittenOnlyWhenSet) {
  CPertSource line;
  line.is_imported = 1;
  JsonDocument in;
  SaveAndParse(line, in);
  const std::vector<std::string> keys = {
      "kind",      "code",   "cname",       "fname",       "plan",        "real",
      "planIn",    "realIn", "planAcc",     "realAcc",     "useCount",    "comeFrom",
      "unit",      "give",   "price",       "define_plan", "define_real", "above_max",
      "above_nom", "count",  "is_imported", "sub_srcs"};
  EXPECT_EQ(Keys(in), keys);
  EXPECT_EQ(in["is_imported"].GetInt(), 1);

  // Each reread line starts with the opposite of the expected mark, so a reader that kept the old
  // value fails. A missing member turns a 1 into 0, and the text "1" counts as no mark.
  const struct {
    const char* text;
    int mark;
  } cases[] = {{R"({"is_imported":1})", 1},
               {R"({"is_imported":7})", 1},
               {R"({"is_imported":0})", 0},
               {R"({"is_imported":"1"})", 0},
               {R"({"code":"Q1"})", 0}};
  for (const auto& c : cases) {
    CPertSource back;
    back.is_imported = 1 - c.mark;
    back.FromJson(Parse(c.text));
    EXPECT_EQ(back.is_imported, c.mark) << c.text;
  }
}

TEST(PertSourceJson, EveryKindOfLineRoundTrips) {
  std::vector<std::unique_ptr<CPertSource>> lines;
  lines.push_back(std::make_unique<CPertSource>());
  lines.push_back(std::make_unique<CSrcWorker>());
  lines.push_back(std::make_unique<CSrcEquipment>());
  lines.push_back(std::make_unique<CSrcMaterial>());
  lines.push_back(std::make_unique<CSrcMoney>());
  lines.push_back(std::make_unique<CSrcAccount>());
  int seed = 1;
  for (auto& line : lines) {
    // Fill would put seed % 15 in kind, so the class's own kind is saved and restored around it.
    // The seed grows twice per line, so a line and its money sub-line hold different values.
    const int kind = line->kind;
    Fill(*line, seed++);
    line->kind = kind;
    Fill(*line->sub_srcs.emplace_back<CSrcMoney>(), seed++);

    JsonDocument in;
    SaveAndParse(*line, in);
    // The reader of a plan gives plain lines that keep the kind in their kind field.
    CPertSource back;
    back.FromJson(in);
    ExpectSameStoredValues(back, *line);
    EXPECT_EQ(back.kind, kind);
  }
}

TEST(PertSourceJson, MoneyLineSurvivesASaveAndReopen) {
  CPertSource parent;
  auto* money = parent.sub_srcs.emplace_back<CSrcMoney>();
  Fill(*money, 8);
  // Restores the kind that Fill replaced; the reread sub-line must show 3.
  money->kind = kSrcMoney;
  JsonDocument in;
  SaveAndParse(parent, in);
  CPertSource back;
  back.FromJson(in);
  ASSERT_EQ(back.sub_srcs.size(), 1u);
  ExpectSameStoredValues(*back.sub_srcs[0], *money);
  EXPECT_EQ(back.sub_srcs[0]->kind, 3);
}

TEST(PertSourceJson, DefineSourceRoundTripsItsDays) {
  CDefineSource line;
  Fill(line, 9);
  line.kind = kSrcDefine;
  line.SetDayCount(4);
  line.define_src_plan = {0, 1.5, 2.5, 3.5};
  line.define_src_real = {0, -1, 0, 7.25};
  JsonDocument in;
  SaveAndParse(line, in);
  CDefineSource back;
  back.FromJson(in);
  ExpectSameStoredValues(back, line);
  EXPECT_EQ(back.define_src_plan, line.define_src_plan);
  EXPECT_EQ(back.define_src_real, line.define_src_real);

  // CopyFrom takes the day lists too, not only the base fields.
  CDefineSource copy;
  copy.CopyFrom(line);
  EXPECT_EQ(copy.define_src_real, line.define_src_real);
}

TEST(PertSourceJson, DefineSourceReadsEachArrayWithinItsOwnSize) {
  struct Case {
    const char* text;
    std::vector<double> plans;
    std::vector<double> reals;
  };
  const Case cases[] = {
      {R"({"define_src_plan":[0,1,2],"define_src_real":[0,5]})", {0, 1, 2}, {0, 5, 0}},
      {R"({"define_src_plan":[0,1],"define_src_real":[0,5,6,7]})", {0, 1}, {0, 5}},
      {R"({"define_src_plan":[0,"x",null,{}],"define_src_real":7})", {0, 0, 0, 0}, {0, 0, 0, 0}},
      {R"({"define_src_real":[1,2]})", {}, {}},
  };
  for (const Case& c : cases) {
    const JsonDocument in = Parse(c.text);
    CDefineSource line;
    // The nine days set here are replaced by the size of the file's plan list. With no plan list
    // both lists end empty, and a non-array real list fills the reals with zeros.
    line.SetDayCount(9);
    line.FromJson(in);
    EXPECT_EQ(line.define_src_plan, c.plans) << c.text;
    EXPECT_EQ(line.define_src_real, c.reals) << c.text;
  }
}

TEST_F(PertSourceCounter, CounterObjectStartsWithItsOwnMembersAndHoldsPriceTwice) {
  JsonDocument in;
  SaveAndParse(*counter, in);
  // The counter's own members come first, with its price between last_thisdone and define. Then
  // come the base members from kind, and the count's members last. The base part writes price
  // again, so the object holds two members of that name with the same value.
  const std::vector<std::string> keys = Keys(in);
  const std::vector<std::string> head = {"last_real",   "plan_done", "this_done", "last_thisdone",
                                         "price",       "define",    "workdays",  "contact_array",
                                         "chart_array", "kind"};
  ASSERT_GE(keys.size(), head.size());
  // The slices need at least ten keys, which the ASSERT_GE above guarantees; ten also covers the
  // last six.
  EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 10), head);
  const std::vector<std::string> tail = {"sub_srcs",       "worker_price", "equip_price",
                                         "material_price", "work_days",    "submat_array"};
  EXPECT_EQ(std::vector<std::string>(keys.end() - 6, keys.end()), tail);
  int prices = 0;
  for (auto it = in.MemberBegin(); it != in.MemberEnd(); ++it) {
    if (std::string(it->name.GetString()) == "price") {
      ++prices;
      EXPECT_EQ(it->value.GetDouble(), 17.5);
    }
  }
  EXPECT_EQ(prices, 2);
  EXPECT_EQ(
      Keys(in["contact_array"][0]),
      (std::vector<std::string>{"kind", "code", "name", "sub_code", "sub_name", "start", "stop"}));
  EXPECT_EQ(Keys(in["chart_array"][0]),
            (std::vector<std::string>{"kind", "code", "name", "version", "plan_time", "real_time",
                                      "days"}));
}

TEST_F(PertSourceCounter, CounterRoundTripsWithAccountsFirstAndPlainLinesAfter) {
  JsonDocument in;
  SaveAndParse(*counter, in);
  // The reread counter belongs to another work on the same document, so materials read from the
  // file carry that document.
  CPertWork reread(&doc);
  CSourceCount back(&reread, reread.doc);
  back.ReadJson(in);

  ExpectCounterFigures(back);
  EXPECT_EQ(back.kind, 6);
  EXPECT_EQ(back.code, QStringLiteral("G00000000001"));
  for (auto [read, written] : {std::pair{back.worker_price, 11.0},
                               {back.equip_price, 12.0},
                               {back.material_price, 13.0},
                               {back.work_days, 14.0}})
    EXPECT_EQ(read, written);

  ASSERT_EQ(back.submat_array.size(), 10u);
  for (std::size_t i = 0; i < back.submat_array.size(); ++i) {
    const CPertSource* material = back.submat_array[i];
    EXPECT_EQ(material->doc, &doc);
    // The first eight materials, the default accounts, come back as CSrcAccount. The two resources
    // come back as plain lines, though they were written from a material and a worker.
    if (i < 8)
      EXPECT_EQ(typeid(*material), typeid(CSrcAccount)) << i;
    else
      EXPECT_EQ(typeid(*material), typeid(CPertSource)) << i;
    ExpectSameStoredValues(*material, *counter->submat_array[i]);
  }
  ASSERT_EQ(back.sub_srcs.size(), 1u);
  EXPECT_EQ(typeid(*back.sub_srcs[0]), typeid(CPertCount));
  // The count in sub_srcs comes back without a document, unlike the materials.
  EXPECT_EQ(back.sub_srcs[0]->doc, nullptr);
  ExpectSameStoredValues(*back.sub_srcs[0], *counter->sub_srcs[0]);

  ASSERT_EQ(back.contact_array.size(), 1u);
  const CPertContact& contact = *back.contact_array[0];
  EXPECT_EQ(contact.kind, 9);
  EXPECT_EQ(contact.name, QString::fromUtf8("主体合同"));
  EXPECT_EQ(contact.sub_code, QStringLiteral("A"));
  EXPECT_EQ(contact.stop, QStringLiteral("2024-12-31"));
  ASSERT_EQ(back.chart_array.size(), 1u);
  const CPertChart& chart = *back.chart_array[0];
  EXPECT_EQ(chart.kind, 11);
  EXPECT_EQ(chart.name, QString::fromUtf8("结施-01"));
  EXPECT_EQ(chart.real_time, QStringLiteral("2024-03-05"));
  EXPECT_EQ(chart.days, 7);

  // Reading again replaces the resources but adds to the links.
  back.ReadJson(in);
  EXPECT_EQ(back.submat_array.size(), 10u);
  EXPECT_EQ(back.sub_srcs.size(), 1u);
  EXPECT_EQ(back.contact_array.size(), 2u);
  EXPECT_EQ(back.chart_array.size(), 2u);
}

// ---------------------------------------------------------------------------------------------
// Hostile objects

TEST(PertSourceJson, HostileObjectsReadAsDefaultsWithoutThrowing) {
  // Some roots are not objects; the object case gives every member it names a wrong type.
  const char* texts[] = {
      "5",
      "\"text\"",
      "null",
      "[{\"kind\":3}]",
      "{}",
      R"({"kind":"7","code":12,"cname":[],"fname":{},"plan":"1","real":true,"planIn":null,"unit":5,
          "useCount":"1","count":[3],"sub_srcs":{"kind":1},"submat_array":"x","contact_array":{},
          "chart_array":7,"define_src_plan":{},"define_src_real":"y","last_real":"2","workdays":[]})",
  };
  for (const char* text : texts) {
    JsonDocument in;
    in.Parse(text);
    ASSERT_FALSE(in.HasParseError()) << text;
    CSourceCount counter;
    // Plan, the default accounts and three days are set first, so the checks below show that the
    // readers reset them.
    counter.plan = 4;
    counter.AddDefaultAccounts();
    CDefineSource defined;
    defined.SetDayCount(3);
    CPertSource line;
    CPertContact contact;
    CPertChart chart;
    EXPECT_NO_THROW({
      counter.ReadJson(in);
      defined.FromJson(in);
      line.FromJson(in);
      contact.FromJson(in);
      chart.FromJson(in);
    }) << text;
    // The counter's constructor kind 6 and the preset plan 4 both read back as 0. A missing or
    // wrong member resets a field rather than keeping it.
    ExpectDefaultValues(counter);
    ExpectDefaultValues(defined);
    ExpectDefaultValues(line);
    EXPECT_TRUE(counter.submat_array.empty());
    EXPECT_TRUE(counter.contact_array.empty());
    EXPECT_TRUE(counter.chart_array.empty());
    EXPECT_EQ(counter.last_real, 0.0);
    EXPECT_EQ(counter.workdays, 0.0);
    EXPECT_EQ(defined.DayCount(), 0);
    EXPECT_EQ(contact.kind, 0);
    EXPECT_TRUE(contact.code.isEmpty());
    EXPECT_EQ(chart.days, 0);
  }
}

TEST(PertSourceJson, IntegersKeepTheirLow32BitsAndListsKeepWrongElementsAsEmptyLines) {
  JsonDocument in;
  in.Parse(R"({"kind":4294967303,"give":-1.9,"count":1e300,"useCount":4294967295,
              "sub_srcs":[7,{"kind":2}],"submat_array":[null,"a"],
              "contact_array":[1,{"code":"C"}],"chart_array":[[],{"days":2.5}]})");
  ASSERT_FALSE(in.HasParseError());
  CSourceCount counter;
  counter.ReadJson(in);
  // 4294967303 is 2^32 + 7, so its low 32 bits give 7. 4294967295 has all 32 bits set and gives
  // -1. -1.9 is cut toward zero to -1, 1e300 reads as 0, and the 2.5 days become 2.
  EXPECT_EQ(counter.kind, 7);
  EXPECT_EQ(counter.give, -1);
  EXPECT_EQ(counter.count, 0);
  EXPECT_EQ(counter.use_count, -1);
  // A non-object element still makes an entry, read as an empty line or link, so list sizes follow
  // the array sizes. For example, the 7 gives a sub-line with kind 0.
  ASSERT_EQ(counter.sub_srcs.size(), 2u);
  EXPECT_EQ(counter.sub_srcs[0]->kind, 0);
  EXPECT_EQ(counter.sub_srcs[1]->kind, 2);
  ASSERT_EQ(counter.submat_array.size(), 2u);
  EXPECT_EQ(counter.submat_array[0]->kind, 0) << "the kind comes from the file, also for accounts";
  ASSERT_EQ(counter.contact_array.size(), 2u);
  EXPECT_EQ(counter.contact_array[1]->code, QStringLiteral("C"));
  ASSERT_EQ(counter.chart_array.size(), 2u);
  EXPECT_EQ(counter.chart_array[1]->days, 2);
}

TEST(PertSourceJson, DeeplyNestedSubResourcesAreCutOffInsteadOfOverflowingTheStack) {
  constexpr int kLevels = 100000;
  std::string text;
  // Each level adds 13 characters opening and 2 closing, 15 in all, so 16 per level leaves room
  // for the inner "{}".
  text.reserve(kLevels * 16);
  for (int i = 0; i < kLevels; ++i) text += "{\"sub_srcs\":[";
  text += "{}";
  for (int i = 0; i < kLevels; ++i) text += "]}";
  JsonDocument in;
  // Parsed iteratively, so the parser itself does not recurse 100000 levels deep.
  in.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
  ASSERT_FALSE(in.HasParseError());

  CPertCount line;
  line.FromJson(in);
  int depth = 0;
  // Follows the first sub-line down until a line has none. The reader must keep at least 8 and
  // fewer than 100 levels.
  for (const CPertSource* at = &line; !at->sub_srcs.empty(); at = at->sub_srcs[0]) ++depth;
  EXPECT_GE(depth, 8);
  EXPECT_LT(depth, 100);

  // What was read can be written and copied again.
  JsonDocument out;
  JsonValue object;
  line.ToJson(object, out.GetAllocator());
  CPertCount copy;
  copy.CopyFrom(line);
  EXPECT_EQ(copy.sub_srcs.size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// List operations

TEST(PertSourceLists, SubResourcesAndSubMaterialsAreFoundByExactCode) {
  CPertCount count;
  EXPECT_EQ(count.FindSubMaterial(QStringLiteral("C1")), -1);
  for (const char* code : {"C1", "c2", "C2"}) {
    std::unique_ptr<CPertSource> line = std::make_unique<CPertSource>();
    line->code = QString::fromUtf8(code);
    line->plan = 2;
    // AddSubMaterial takes the pointer by reference and empties it on success, taking ownership. A
    // duplicate code is refused, and the caller keeps the line.
    EXPECT_TRUE(count.AddSubMaterial(line));
    EXPECT_EQ(line, nullptr);
  }
  EXPECT_EQ(count.FindSubMaterial(QStringLiteral("C2")), 2);
  // Codes match exactly: the case in "c1" and the trailing space in "C1 " both miss.
  EXPECT_EQ(count.FindSubMaterial(QStringLiteral("c1")), -1);
  EXPECT_EQ(count.FindSubMaterial(QStringLiteral("C1 ")), -1);

  std::unique_ptr<CPertSource> duplicate = std::make_unique<CPertSource>();
  duplicate->code = QStringLiteral("C1");
  EXPECT_FALSE(count.AddSubMaterial(duplicate));
  EXPECT_NE(duplicate, nullptr);  // the caller keeps it

  auto merged = std::make_unique<CPertSource>();
  merged->code = QStringLiteral("C1");
  merged->plan = 3;
  // Merging into the line with code C1 adds the plans, 2 + 3 = 5, and keeps the list at three
  // lines.
  count.MergeSubMaterial(std::move(merged));  // added to the present one and deleted
  EXPECT_EQ(count.submat_array.size(), 3u);
  EXPECT_EQ(count.GetSubMaterial(QStringLiteral("C1"))->plan, 5);

  // Removing "c2", at index 1, moves "C2" from index 2 to 1; a second removal finds nothing.
  EXPECT_TRUE(count.RemoveSubMaterial(QStringLiteral("c2")));
  EXPECT_FALSE(count.RemoveSubMaterial(QStringLiteral("c2")));
  EXPECT_EQ(count.FindSubMaterial(QStringLiteral("C2")), 1);

  CPertSource line;
  line.plan = 10;
  for (double ratio : {0.5, 0.25}) {
    std::unique_ptr<CPertSource> sub = std::make_unique<CPertSource>();
    // arg(0.5) and arg(0.25) give the codes S0.5 and S0.25 that are looked up and removed below.
    sub->code = QStringLiteral("S%1").arg(ratio);
    sub->define_plan = ratio;
    sub->plan = 99;
    ASSERT_TRUE(line.AddSubResource(sub));
    EXPECT_EQ(sub, nullptr);
  }
  EXPECT_EQ(line.FindSubResource(QStringLiteral("S0.25")), line.sub_srcs[1]);
  EXPECT_EQ(line.FindSubResource(QStringLiteral("S")), nullptr);
  // ScaleSubAmounts replaces each sub-line's plan of 99 with the parent's plan times its
  // define_plan: 10 × 0.5 = 5 and 10 × 0.25 = 2.5.
  line.ScaleSubAmounts();
  EXPECT_EQ(line.sub_srcs[0]->plan, 5);
  EXPECT_EQ(line.sub_srcs[1]->plan, 2.5);
  EXPECT_TRUE(line.RemoveSubResource(QStringLiteral("S0.5")));
  EXPECT_EQ(line.sub_srcs.size(), 1u);
}

TEST(PertSourceLists, LinksAreFoundRemovedAndMatchedByWildcard) {
  CSourceCount counter;
  counter.AddContact(MakeContact("HT-1", "A"));
  counter.AddContact(MakeContact("HT-1", "B"));
  counter.AddChart(MakeChart("TZ-01", 1));
  counter.AddChart(MakeChart("TZ-02", 2));

  std::unique_ptr<CPertContact> probe = MakeContact("HT-1", "B");
  // FindContact matches on code and sub code together. The probe finds the second contact, whose
  // sub code is B, and finds nothing once its sub code is C.
  EXPECT_EQ(counter.FindContact(*probe), 1);
  probe->sub_code = QStringLiteral("C");
  EXPECT_EQ(counter.FindContact(*probe), -1);
  // FindChart trims surrounding white space from the code but keeps its case.
  EXPECT_EQ(counter.FindChart(QStringLiteral("  TZ-02\t")), 1);
  EXPECT_EQ(counter.FindChart(QStringLiteral("tz-02")), -1);

  struct Case {
    const char* pattern;
    bool matches;  // against "TZ-02"
  };
  // In these cases * matches any run, the empty one included, and ? exactly one character. The
  // pattern must cover the whole code, so "TZ-0" and "?TZ-02" miss "TZ-02" while "**02" matches.
  const Case cases[] = {{"TZ-02", true},  {"TZ-*", true},  {"*2", true},    {"T?-0?", true},
                        {"*", true},      {"tz-*", false}, {"TZ-0", false}, {"?TZ-02", false},
                        {"*-*-*", false}, {"**02", true}};
  for (const Case& c : cases)
    EXPECT_EQ(counter.ChartCodeMatches(1, QString::fromUtf8(c.pattern)), c.matches) << c.pattern;
  EXPECT_TRUE(counter.ContactCodeMatches(0, QStringLiteral("HT*")));
  // An index outside the list, 2 or -1, gives false rather than a match.
  EXPECT_FALSE(counter.ContactCodeMatches(2, QStringLiteral("*")));
  EXPECT_FALSE(counter.ChartCodeMatches(-1, QStringLiteral("*")));

  // With two charts, index 2 is out of range; removing index 0 moves TZ-02 to the front.
  EXPECT_FALSE(counter.RemoveChart(2));
  EXPECT_TRUE(counter.RemoveChart(0));
  EXPECT_EQ(counter.chart_array[0]->code, QStringLiteral("TZ-02"));
  EXPECT_TRUE(counter.RemoveContact(1));
  EXPECT_EQ(counter.contact_array.size(), 1u);

  counter.AddDefaultAccounts();
  // ClearLists empties the sub-lines, the materials including the accounts just added, and both
  // link lists.
  counter.ClearLists();
  EXPECT_TRUE(counter.sub_srcs.empty());
  EXPECT_TRUE(counter.submat_array.empty());
  EXPECT_TRUE(counter.contact_array.empty());
  EXPECT_TRUE(counter.chart_array.empty());
}

// ---------------------------------------------------------------------------------------------
// A counter judged against another by what it writes

namespace {

// Every number and text of a JSON tree, depth first.
void CollectLeaves(JsonValue& value, std::vector<JsonValue*>& leaves) {
  // Collects pointers to every non-container value, bools and nulls included. They stay valid
  // while only leaf values change, since no container is resized.
  if (value.IsObject()) {
    for (auto& member : value.GetObject()) CollectLeaves(member.value, leaves);
  } else if (value.IsArray()) {
    for (JsonValue& element : value.GetArray()) CollectLeaves(element, leaves);
  } else {
    leaves.push_back(&value);
  }
}

std::string CounterText(CSourceCount& counter) {
  JsonDocument object;
  // The reference text and each reread counter's text both come from this one route, so the
  // comparison below is between texts made the same way.
  counter.WriteJson(object, object.GetAllocator());
  return ToText(object);
}

}  // namespace

// Each number and text of a new work's counter changed in turn and read into a counter: it
// stores as the new work's counter exactly when it writes the same object again (a change to
// the first of the two "price" members is overwritten by the second).
TEST(PertSourceJson, CounterStoresAsAnotherExactlyWhenItWritesTheSameObject) {
  CSourceCount reference;
  reference.AddDefaultAccounts();
  const std::string expected = CounterText(reference);
  JsonDocument object = Parse(expected);
  std::vector<JsonValue*> leaves;
  CollectLeaves(object, leaves);
  // A new counter with its default accounts writes well over 200 leaves, and the loop changes each
  // of them in turn.
  ASSERT_GT(leaves.size(), 200u);

  int judgedChanged = 0;
  for (JsonValue* leaf : leaves) {
    JsonValue kept;
    // The leaf's value is kept and put back after the check, so each round changes only one leaf.
    kept.CopyFrom(*leaf, object.GetAllocator());
    if (leaf->IsString())
      leaf->SetString((std::string(leaf->GetString()) + "x").c_str(), object.GetAllocator());
    else if (leaf->IsInt())
      leaf->SetInt(leaf->GetInt() + 1);
    else
      leaf->SetDouble(leaf->GetDouble() + 0.5);
    CSourceCount read;
    read.ReadJson(object);
    const bool same = CounterText(read) == expected;
    // StoresAs must agree with the text comparison in both directions for each single change.
    EXPECT_EQ(read.StoresAs(reference), same) << ToText(object);
    if (!same) ++judgedChanged;
    *leaf = kept;
  }
  // At most one of the changes may leave the written text as it was.
  EXPECT_GE(judgedChanged, static_cast<int>(leaves.size()) - 1);

  CSourceCount unchanged;
  unchanged.ReadJson(object);
  // With every leaf put back, the reread counter stores as the reference.
  EXPECT_TRUE(unchanged.StoresAs(reference));
}

// What the file's text cannot show: the classes of the lines, values the writer changes, and
// links and lines added to lists that a new counter keeps empty.
TEST(PertSourceJson, CounterStoresAsAnotherOnlyWithTheSameLinesAndTheSameBits) {
  CSourceCount reference;
  reference.AddDefaultAccounts();
  const auto changed = [&](auto&& change) {
    CSourceCount counter;
    counter.AddDefaultAccounts();
    change(counter);
    return !counter.StoresAs(reference);
  };
  // A copy makes plain lines of the accounts; they write the same.
  CSourceCount copy;
  copy.CopyFrom(reference);
  EXPECT_TRUE(copy.StoresAs(reference));
  // A counter without the default accounts differs.
  EXPECT_FALSE(CSourceCount().StoresAs(reference));
  // -0.0 equals 0.0 under == yet counts as a change. So does a ratio of 5e-101, which a save would
  // clean to 0.
  EXPECT_TRUE(changed([](CSourceCount& c) { c.plan = -0.0; }));
  EXPECT_TRUE(changed([](CSourceCount& c) { c.submat_array[0]->define_plan = 5e-101; }));
  EXPECT_TRUE(changed([](CSourceCount& c) { c.workdays = std::nan(""); }));
  EXPECT_TRUE(changed([](CSourceCount& c) { c.submat_array[3]->is_imported = 1; }));
  EXPECT_FALSE(changed([](CSourceCount& c) { c.distribution = "x"; }));  // not in the file
  // A null entry appended to a list counts as a change.
  EXPECT_TRUE(changed([](CSourceCount& c) { c.submat_array.emplace_back(nullptr); }));
  EXPECT_TRUE(changed([](CSourceCount& c) { c.sub_srcs[0]->sub_srcs.emplace_back(nullptr); }));
  EXPECT_TRUE(changed([](CSourceCount& c) { c.AddContact(std::make_unique<CPertContact>()); }));
  EXPECT_TRUE(changed([](CSourceCount& c) { c.AddChart(std::make_unique<CPertChart>()); }));
  // A line of another class writes another object.
  EXPECT_TRUE(changed([](CSourceCount& c) {
    // The defined line copies the account's values and kind, so only its class differs from the
    // line it replaces.
    auto defined = std::make_unique<CDefineSource>();
    defined->CopyFrom(*c.submat_array[2]);
    defined->kind = c.submat_array[2]->kind;
    c.submat_array.Reset(2, std::move(defined));
  }));
}
