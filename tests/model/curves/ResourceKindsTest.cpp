/*
 * Exercises the document's resource-kind catalogue in `sources_kind` and what is tied to it:
 * registering and releasing codes with counts, the curve settings in `src_graphs` that go when a
 * kind goes, a work's own resources, user-defined day values, and a work's cost summary. Small
 * helpers build resource lines that carry only codes, add curve settings, and read the catalogue
 * back as "code:count" texts. The texts skip the built-in entries, which every new document holds
 * at the front. Each test builds its own document, so no state is shared between tests.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/JsonTestSupport.h"
#include "common/LayoutTestSupport.h"
#include "common/PlanBuilder.h"
#include "model/curves/ResourceCurves.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/resources/CurveArray.h"
#include "model/resources/PertSource.h"
#include "model/resources/SourceCount.h"
#include "model/resources/SrcGraph.h"
#include "model/resources/SrcKinds.h"
#include "model/settings/PertProp.h"

using testsupport::Parse;

namespace {

// The number of built-in entries at the front of `sources_kind`; helpers start reading after them,
// and tests index past them.
constexpr int kBuiltIn = CPertDoc::kBuiltInResourceKinds;

// A line of `code` with sub-resources of the given codes.
std::unique_ptr<CPertSource> Line(const char* code, std::vector<const char*> subs = {}) {
  auto line = std::make_unique<CPertSource>();
  line->code = QString::fromUtf8(code);
  // Each sub-resource gets only a code; kind, amounts and nested sub-resources stay at their
  // defaults.
  for (const char* sub : subs) line->sub_srcs.emplace_back()->code = QString::fromUtf8(sub);
  return line;
}

// The catalogue after the built-in entries as "code:count" texts.
std::vector<std::string> Registered(const CPertDoc& doc) {
  std::vector<std::string> entries;
  // Entries are listed in catalogue order, so the expected lists also check where new kinds are
  // appended.
  for (size_t i = kBuiltIn; i < doc.sources_kind.size(); ++i)
    entries.push_back(doc.sources_kind[i]->code.toStdString() + ":" +
                      std::to_string(doc.sources_kind[i]->count));
  return entries;
}

// The codes of the document's curve settings.
std::vector<std::string> Curves(const CPertDoc& doc) {
  std::vector<std::string> codes;
  for (const CSrcGraph* g : doc.src_graphs) codes.push_back(g->code.toStdString());
  return codes;
}

void AddCurve(CPertDoc& doc, const char* code) {
  // Curve settings are appended without any check, so the same code may appear more than once.
  doc.src_graphs.emplace_back(doc.CurveColors())->code = QString::fromUtf8(code);
}

// Appends an own resource to a work's counter (after its eight cost accounts).
CPertSource* Own(CPertJob* work, const char* code, std::vector<const char*> subs = {}) {
  // The counter already holds its eight accounts, so the first own resource lands at index 8.
  return work->source_count->submat_array.push_back(Line(code, std::move(subs)));
}

using Entries = std::vector<std::string>;

}  // namespace

// ---------------------------------------------------------------------------------------------
// The catalogue

TEST(ResourceKinds, RegisteringTwiceCountsTwoAndReleasingTwiceRemovesTheKindWithItsCurves) {
  CPertDoc doc;
  AddCurve(doc, "R01");
  AddCurve(doc, "R02");
  AddCurve(doc, "R01");
  doc.AddResourceKind(Line("R02"));
  doc.AddResourceKind(Line("R01"));
  doc.AddResourceKind(Line("R01"));
  // A second registration of R01 only raises its count; new codes keep the order in which they
  // first arrived.
  EXPECT_EQ(Registered(doc), (Entries{"R02:1", "R01:2"}));
  EXPECT_EQ(doc.FindResourceKind(QStringLiteral("R01")), doc.sources_kind[kBuiltIn + 1]);
  EXPECT_EQ(doc.FindResourceKind(QStringLiteral("r01")), nullptr);  // codes are exact

  // A separate line with the same code: release matches catalogue entries by code, not by
  // identity.
  const std::unique_ptr<CPertSource> released = Line("R01");
  doc.RemoveResourceKind(*released);
  EXPECT_EQ(Registered(doc), (Entries{"R02:1", "R01:1"}));
  // After the first release R01 still has a count of 1, so none of its curve settings are removed.
  EXPECT_EQ(Curves(doc), (Entries{"R01", "R02", "R01"}));
  doc.RemoveResourceKind(*released);
  EXPECT_EQ(Registered(doc), (Entries{"R02:1"}));
  // Only the first curve setting with the released code is removed; the later R01 setting stays.
  EXPECT_EQ(Curves(doc), (Entries{"R02", "R01"}));  // one curve setting goes with its kind
  doc.RemoveResourceKind(*released);                // nothing left to release
  EXPECT_EQ(Registered(doc), (Entries{"R02:1"}));

  // A count stored at 0 by a damaged file runs out at the first release.
  doc.AddResourceKind(Line("R03"));
  doc.FindResourceKind(QStringLiteral("R03"))->count = 0;
  doc.RemoveResourceKind(*Line("R03"));
  EXPECT_EQ(Registered(doc), (Entries{"R02:1"}));
}

// Registering a line puts its direct sub-resources in first, then the line; M01 {R01, C01} gives
// R01, C01, M01.
TEST(ResourceKinds, SubResourcesAreRegisteredFirstAndReleasedWithTheirLine) {
  CPertDoc doc;
  doc.AddResourceKind(Line("M01", {"R01", "C01"}));
  EXPECT_EQ(Registered(doc), (Entries{"R01:1", "C01:1", "M01:1"}));
  doc.AddResourceKind(Line("M02", {"R01"}));
  EXPECT_EQ(Registered(doc), (Entries{"R01:2", "C01:1", "M01:1", "M02:1"}));
  // The catalogue entry of a new kind is a copy of the line, not the line's own sub-resource.
  EXPECT_EQ(doc.FindResourceKind(QStringLiteral("M01"))->sub_srcs.size(), 2u);

  // Releasing M01 drops M01 and C01 (both reach 0) and lowers R01 from 2 to 1.
  doc.RemoveResourceKind(*Line("M01", {"R01", "C01"}));
  EXPECT_EQ(Registered(doc), (Entries{"R01:1", "M02:1"}));
  // A line that is not registered releases nothing of its sub-resources.
  doc.RemoveResourceKind(*Line("X99", {"R01"}));
  EXPECT_EQ(Registered(doc), (Entries{"R01:1", "M02:1"}));
  // Releasing the catalogue entry itself: it goes, and its sub-resources after it.
  doc.RemoveResourceKind(*doc.FindResourceKind(QStringLiteral("M02")));
  EXPECT_EQ(Registered(doc), Entries{});
}

TEST(ResourceKinds, AReleaseTakesBackOnlyWhatTheRegistrationGave) {
  // A line registers itself and its direct sub-resources; their own sub-resources belong to
  // nobody's registration here, so the release leaves R01, which another work holds, alone.
  CPertDoc doc;
  doc.AddResourceKind(Line("R01"));
  auto composite = Line("M01", {"S01"});
  // S01 gets its own sub-resource R01, one level below the line being registered.
  composite->sub_srcs[0]->sub_srcs.emplace_back()->code = QStringLiteral("R01");
  auto released = std::make_unique<CPertSource>();
  // The copy is taken before `composite` is moved into the catalogue, so the release can use an
  // equal line afterwards.
  released->CopyFrom(*composite);
  doc.AddResourceKind(std::move(composite));
  // R01 stays at 1: the nested R01 two levels down is not counted by the registration.
  EXPECT_EQ(Registered(doc), (Entries{"R01:1", "S01:1", "M01:1"}));
  doc.RemoveResourceKind(*released);
  EXPECT_EQ(Registered(doc), (Entries{"R01:1"}));
}

TEST(ResourceKinds, BuiltInKindsAreNeverReleased) {
  CPertDoc doc;
  AddCurve(doc, "T00000000003");
  // Registered again they only count; released they stay, even with further kinds around.
  doc.AddResourceKind(Line("T00000000003"));
  EXPECT_EQ(doc.sources_kind.size(), static_cast<size_t>(kBuiltIn));
  // The built-in code sits at index 2; registering it raises that entry's count instead of
  // appending a new one.
  EXPECT_EQ(doc.sources_kind[2]->count, 1);
  doc.AddResourceKind(Line("R01"));
  doc.RemoveResourceKind(*Line("T00000000003"));
  doc.RemoveResourceKind(*Line("T00000000003"));
  // Two releases leave the built-in count at 1, and its curve setting is kept.
  EXPECT_EQ(doc.sources_kind[2]->count, 1);
  EXPECT_EQ(doc.sources_kind.size(), static_cast<size_t>(kBuiltIn + 1));
  EXPECT_EQ(Curves(doc), (Entries{"T00000000003"}));
}

TEST(ResourceKinds, CodesNameTheirKindByTheirFirstLetter) {
  struct Case {
    const char* code;
    int kind;
  };
  const Case cases[] = {
      {"R0000001", 0},
      {"J0000001", 1},
      {"C0000001", 2},
      {"G00000000001", 6},
      {"T00000000001", 7},
      {"T00000000008", 7},
      {"T00000000009", 8},
      {"T00000000010", 8},
      {"T00000000011", 8},
      {"T00000000012", 7},
      {"T", 7},
      {"P01", 12},
      {"Z0000001", 13},
      {"Q0000001", 14},
      {"r0000001", 14},
      {"", 14},
  };
  // Up to 6, each leading capital shown picks its own kind. A code starting with T gives 7, except
  // tails 9 through 11, which give 8; a bare "T" gives 7. A lowercase letter and the empty code
  // fall to 14, the same as Q.
  for (const Case& c : cases)
    EXPECT_EQ(SourceKindFromCode(QString::fromUtf8(c.code)), c.kind) << c.code;
}

TEST(ResourceKinds, OnlyAShownResourcePanelMarksTheDocumentModified) {
  struct Case {
    int showSources;  // "is_show_src"
    bool beyondBuiltIns;
    bool modified;
  };
  const Case cases[] = {{0, true, false}, {1, true, true}, {2, true, true}, {1, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.showSources);
    CPertDoc doc;
    doc.pert_prop->is_show_src = c.showSources;
    // K01 is pushed straight into the catalogue, so an entry exists past the built-ins without any
    // registration.
    if (c.beyondBuiltIns) doc.sources_kind.push_back(Line("K01"));
    // Setup may have set the flag, so it is cleared before each checked call.
    doc.SetModifiedFlag(false);
    // An absent code still sets the flag when the panel is shown and the catalogue extends past
    // the built-ins.
    doc.RemoveResourceKind(*Line("R01"));  // not there: nothing changes but the flag
    EXPECT_EQ(doc.IsModified(), c.modified);
    doc.SetModifiedFlag(false);
    doc.AddResourceKind(Line("R01"));
    EXPECT_EQ(doc.IsModified(), c.showSources != 0);
  }
}

TEST(ResourceKinds, RebuildRegistersEveryWorksResourcesAndTrimKeepsTheBuiltIns) {
  CPertDoc doc;
  const testsupport::PlanBuilder plan(doc);
  Own(plan.Add(1, 2, kDay), "R01", {"C01"});
  Own(plan.Add(2, 3, kDay), "R01");
  doc.AddResourceKind(Line("OLD"));
  // A stale built-in count, which the rebuild must reset.
  doc.sources_kind[0]->count = 9;
  doc.RebuildResourceKinds();
  EXPECT_EQ(doc.sources_kind[0]->count, 0);
  // OLD is gone. C01 comes before R01 because the first work registers its sub-resource before its
  // line, and R01 counts once for each of the two works.
  EXPECT_EQ(Registered(doc), (Entries{"C01:1", "R01:2"}));
  doc.TrimResourceKinds();
  // Trimming cuts back to the built-ins even though C01 and R01 still have counts.
  EXPECT_EQ(Registered(doc), Entries{});
  EXPECT_EQ(doc.sources_kind.size(), static_cast<size_t>(kBuiltIn));
}

// ---------------------------------------------------------------------------------------------
// A work's own resources

TEST(ResourceKinds, AWorkRegistersItsOwnResourcesLastFirstAndLeavesItsAccountsAlone) {
  CPertDoc doc;
  const testsupport::PlanBuilder plan(doc);
  CPertJob* work = plan.Add(1, 2, kDay);
  // A new work's counter starts with exactly the eight cost accounts; they are never registered.
  ASSERT_EQ(work->source_count->submat_array.size(), 8u);
  Own(work, "R01");
  Own(work, "M01", {"C01"})->count = 7;  // a copy is registered, without its count
  doc.RegisterOwnResources(*work);
  // Own lines are taken from the last to the first: M01, with its sub C01 ahead of it, comes
  // before R01.
  EXPECT_EQ(Registered(doc), (Entries{"C01:1", "M01:1", "R01:1"}));
  for (int i = 0; i < kBuiltIn; ++i) EXPECT_EQ(doc.sources_kind[static_cast<size_t>(i)]->count, 0);
  // Index 9 is the work's M01 line, the second own resource after the eight accounts.
  EXPECT_NE(doc.FindResourceKind(QStringLiteral("M01")),
            work->source_count->submat_array[9]);  // the work keeps its own line

  doc.RegisterOwnResources(*work);
  EXPECT_EQ(Registered(doc), (Entries{"C01:2", "M01:2", "R01:2"}));
  doc.ReleaseOwnResources(*work);
  EXPECT_EQ(Registered(doc), (Entries{"C01:1", "M01:1", "R01:1"}));
  // Releasing changes only the catalogue; the work's lines stay in its counter.
  EXPECT_EQ(work->source_count->submat_array.size(), 10u);

  // Deleting them releases them and leaves the accounts.
  doc.DeleteSubResources(*work);
  EXPECT_EQ(Registered(doc), Entries{});
  EXPECT_EQ(work->source_count->submat_array.size(), 8u);
  doc.DeleteSubResources(*work);
  // A second delete finds no own resources and leaves the accounts in place.
  EXPECT_EQ(work->source_count->submat_array.size(), 8u);
}

TEST(ResourceKinds, PastedWorksRegisterTheirResourcesAndDeletedWorksReleaseThem) {
  layouttest::PlanDoc p;
  CPertJob* a = p.Add(1, 2, 2, 1);
  p.Add(2, 3, 2, 1);
  p.ComputeAndLayout();

  CPertDoc clip;
  CPertJob* x = nullptr;
  {
    const testsupport::PlanBuilder copied(clip);
    x = copied.Add(1, 2, kDay);
    Own(x, "R01");
    Own(x, "M01", {"R01"});
    Own(copied.Add(2, 3, kDay), "R01");
  }
  // The clip's builder goes out of scope before its works are prepared for pasting.
  ASSERT_TRUE(clip.PrepareClipboardWorks());
  std::unique_ptr<CPertJob> made = p.plan.NewWork(4, kDay);
  CPertJob* placeholder = made.get();
  // A placeholder work is put in after `a`, so the paste has a position to follow.
  ASSERT_TRUE(p.doc.AddWorkToNetwork(std::move(made), 0, p.doc.FindWorkIndex(a)));
  ASSERT_TRUE(p.doc.PasteAfterWork(p.doc.FindWorkIndex(placeholder), clip));
  // R01 counts three times: on `x`, as M01's sub, and on the second copied work.
  EXPECT_EQ(Registered(p.doc), (Entries{"R01:3", "M01:1"}));
  EXPECT_EQ(Registered(clip), Entries{});
  // The pasted works now belong to `p.doc`: their counter and own lines point at it.
  EXPECT_EQ(x->source_count->doc, &p.doc);
  EXPECT_EQ(x->source_count->submat_array[8]->doc, &p.doc);

  AddCurve(p.doc, "M01");
  // Deleting `x` releases R01 twice and M01 once, so M01 goes, and its curve setting with it.
  ASSERT_TRUE(p.doc.DeleteWork(p.doc.FindWorkIndex(x), false));
  EXPECT_EQ(Registered(p.doc), (Entries{"R01:1"}));
  EXPECT_EQ(Curves(p.doc), Entries{});
}

// ---------------------------------------------------------------------------------------------
// User-defined resources

TEST(ResourceKinds, UserDefinedKindsBecomeTheStoredRunsOfTheirCurvesAfterLoading) {
  // 2024-03-04 00:00 (Asia/Shanghai) and four days of values: 4, 4, 4, 2 planned, 1, 1, 1, 1
  // actual. The second curve belongs to another kind; the third is the user kind's too.
  const char* text =
      R"({"store_type":"nodrix","global":{"gczero_time":1709481600,"total_time":5760},
    "tasks":[{"id":0}],"dots":[],
    "sources_kind":[{"kind":7,"code":"T00000000001","count":0},
      {"kind":13,"code":"Z0000001","cname":"自定义资源","count":1,
       "define_src_plan":[0,4,4,4,2],"define_src_real":[0,1,1,1,1]},
      {"kind":0,"code":"R0000001","count":1}],
    "src_graphs":[{"kind":13,"code":"Z0000001","limit":0,"accounts":[{"stop_time":1,"plan":9}]},
      {"kind":14,"code":"R0000001","limit":0,"accounts":[{"stop_time":1709568000,"plan":3}]},
      {"kind":13,"code":"Z0000001","limit":0,"src_sum_curve":1}]})";
  struct Loaded : CPertDoc {
    // Clearing the lists makes the loaded file the only source of the catalogue entries.
    Loaded() { ClearLists(); }
  } doc;
  ASSERT_TRUE(doc.ReadJson(Parse(text)));

  // Loading keeps two of the three stored catalogue entries, with R0000001 second.
  ASSERT_EQ(doc.sources_kind.size(), 2u);
  EXPECT_EQ(doc.sources_kind[1]->code, QStringLiteral("R0000001"));
  ASSERT_EQ(doc.src_graphs.size(), 3u);
  // Entries 1 to 3 hold plan 4 and actual 1 and merge into one run ending three days after
  // `gczero_time`. Entry 4, plan 2, ends at day four, and entry 0 adds no run. This replaces the
  // stored account of every Z0000001 curve.
  const std::vector<CurveRun> runs = {{1709481600 + 3 * 86400, 4, 1},
                                      {1709481600 + 4 * 86400, 2, 1}};
  EXPECT_EQ(doc.src_graphs[0]->accounts, runs);
  EXPECT_EQ(doc.src_graphs[2]->accounts, runs);
  // A curve of another code keeps its stored account; its missing actual value reads as 0.
  EXPECT_EQ(doc.src_graphs[1]->accounts, (std::vector<CurveRun>{{1709568000, 3, 0}}));

  // The curve draws the days, and a save keeps them with the curve.
  ASSERT_EQ(doc.total_time, 4 * kDay);
  curves::ResourceCurves(doc).ComputeCurve(*doc.src_graphs[2]);
  // The first run's value also fills entry 0 of the per-day plan.
  EXPECT_EQ(doc.curve_buffers[kPlanPerDay], (std::vector<double>{4, 4, 4, 4, 2}));
  EXPECT_EQ(doc.curve_buffers[kRealSum], (std::vector<double>{4, 1, 2, 3, 4}));
  const JsonDocument saved = Parse(doc.WriteJson());
  ASSERT_EQ(saved["sources_kind"].Size(), 2u);
  const JsonValue& stored = saved["src_graphs"][0]["accounts"];
  ASSERT_EQ(stored.Size(), 2u);
  EXPECT_EQ(stored[1]["stop_time"].GetInt64(), 1709481600 + 4 * 86400);
  EXPECT_EQ(stored[1]["plan"].GetDouble(), 2.0);
}

TEST(ResourceKinds, UserDefinedValuesAreSetOverARangeOfDays) {
  CPertDoc doc;
  // With 4320 minutes, 5750 / 1440 is 3, plus 1 gives 4 day entries for the user-defined values.
  doc.total_time = 3 * kDay;  // (4320 + 1430) / 1440 + 1 = 4 entries
  // The user-defined entry is found under the code Z0000001 by the calls below.
  doc.sources_kind.push_back(std::make_unique<CDefineSource>(&doc));
  doc.sources_kind.push_back(Line("R01"));
  doc.SetUserResourceValues(QStringLiteral("Z0000001"), 2, 9, 5, 6, false);
  doc.SetUserResourceValues(QStringLiteral("Z0000001"), -1, 1, 5, 6, true);
  doc.SetUserResourceValues(QStringLiteral("R01"), 1, 3, 5, 6, true);  // no user-defined kind
  const auto* user = dynamic_cast<const CDefineSource*>(doc.sources_kind[kBuiltIn]);
  ASSERT_NE(user, nullptr);
  // With false, the fifth value fills the planned entries from 2; the end of 9 is cut to the last
  // entry, 3.
  EXPECT_EQ(user->define_src_plan, (std::vector<double>{0, 0, 5, 5}));
  // With true, the sixth value goes to the actual entries; of the range -1 to 1, only entry 1 is
  // written.
  EXPECT_EQ(user->define_src_real, (std::vector<double>{0, 6, 0, 0}));
}

// ---------------------------------------------------------------------------------------------
// The cost summary of a work

TEST(ResourceKinds, CostSummaryFillsTheAccountsFromTheWorksResources) {
  CPertDoc doc;
  const testsupport::PlanBuilder plan(doc);
  CPertJob* work = plan.Add(1, 2, 2 * kDay);
  CSourceCount& counter = *work->source_count;
  const auto own = [&](int kind, double amount, double real, double price, int perDay) {
    CPertSource* line = counter.submat_array.emplace_back(&doc);
    line->kind = kind;
    line->plan = amount;
    line->real = real;
    line->price = price;
    line->use_count = perDay;
    return line;
  };
  // Plan 3 × price 100 × 2 days gives 600 in account 0, and actual 2 gives 400; 3 × 2 gives 6
  // labour days in account 7.
  own(kSrcWorker, 3, 2, 100, 1);    // 6 and 4 labour days over the two days
  // With no per-day use, equipment counts as totals: 4 × 50 gives 200 for both plan and actual in
  // account 1.
  own(kSrcEquipment, 4, 4, 50, 0);  // totals
  // The composite's own 99s are ignored. Its material part gives 10 × 5 = 50 in account 2, and its
  // money part gives 1 × 7 = 7 in account 4.
  CPertSource* composite = own(kSrcMaterial, 99, 99, 99, 0);  // counts through its parts
  CPertSource* part = composite->sub_srcs.emplace_back();
  part->kind = kSrcMaterial;
  part->plan = 10;
  part->price = 5;
  CPertSource* other = composite->sub_srcs.emplace_back();
  other->kind = kSrcMoney;
  other->plan = 1;
  other->price = 7;
  // Account 3 takes `plan_in` as it stands, 12, when `come_from` is 1.
  counter.submat_array[3]->come_from = 1;  // management costs as entered
  counter.submat_array[3]->plan_in = 12;
  counter.submat_array[0]->plan_acc = 1234;  // cleared first

  counter.SummarizeCosts(work->duration);
  struct Expected {
    double plan, real;
    const char* unit;
  };
  const Expected expected[] = {
      {600, 400, "元"}, {200, 200, "元"}, {50, 0, "元"}, {12, 0, ""},
      {7, 0, "元"},     {869, 600, "元"}, {3, 2, "人"},  {6, 4, ""},
  };
  for (size_t k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    // The accounts are the first eight entries of `submat_array` itself, not copies.
    EXPECT_EQ(counter.accounts[k], counter.submat_array[k]);
    EXPECT_EQ(counter.accounts[k]->plan, expected[k].plan);
    EXPECT_EQ(counter.accounts[k]->real, expected[k].real);
    EXPECT_EQ(counter.accounts[k]->unit, QString::fromUtf8(expected[k].unit));
  }

  // A work of no duration adds no head count (it would be divided by zero).
  work->duration = 0;
  counter.SummarizeCosts(work->duration);
  EXPECT_EQ(counter.accounts[6]->plan, 0);
  EXPECT_EQ(counter.accounts[7]->plan, 0);  // per-day amounts over no days
  // The equipment totals do not depend on duration, so they stay at 200.
  EXPECT_EQ(counter.accounts[1]->plan, 200);
}
