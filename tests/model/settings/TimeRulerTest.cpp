/*
 * Tests CTimeRuler on its own and inside a CPertDoc. ComputeScale picks the effective major unit,
 * minor unit and step from the diagram form, the settings' time denominator and the dialog's
 * request. The file also covers the engineering step, GetEndDay and the "draw_time" JSON section.
 * Scale tests set fields on a PlanDoc's pert_prop and time_ruler before calling the computation,
 * so the ruler reads those settings when it runs.
 */
#include "model/settings/TimeRuler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/JsonTestSupport.h"
#include "common/LayoutTestSupport.h"
#include "model/calendar/TimeBase.h"
#include "model/elements/PertScript.h"

using layouttest::PlanDoc;
using testsupport::kDay;
using testsupport::Parse;

namespace {

// ---- the effective scale ----

struct ScaleCase {
  // Passed to SCOPED_TRACE, so a failing row reports its name.
  const char* name;
  int mode;  // diagram form
  int divisor;
  int requestMajor, requestMinor, requestStep;
  int major, minor, step;  // expected effective values
};

// In form 0 with the request 1, 2, 1: 2880 gives step 3, 7200 gives 10, 10000 gives 15, and 28800
// switches to units 0, 1 with step 1. 75000 and 120000 both give step 6. A larger requested step
// wins (7 over 3) but a smaller one does not (2 gives 3). Form 6 gives step 1, divisor 0 counts as
// 2880, and step -4 becomes 1.
TEST(TimeRuler, ComputeScaleFollowsTheScaleAndTheRequest) {
  const ScaleCase cases[] = {
      {"days of 3", 0, 2880, 1, 2, 1, 1, 2, 3},
      {"ten days", 0, 7200, 1, 2, 1, 1, 2, 10},
      {"half months", 0, 10000, 1, 2, 1, 1, 2, 15},
      {"months", 0, 28800, 1, 2, 1, 0, 1, 1},
      {"five months become six", 0, 75000, 1, 2, 1, 0, 1, 6},
      {"more than six months become six", 0, 120000, 1, 2, 1, 0, 1, 6},
      {"the request replaces the day scale", 0, 2880, 0, 1, 2, 0, 1, 2},
      {"a larger requested step", 0, 2880, 1, 2, 7, 1, 2, 7},
      {"a smaller requested step", 0, 2880, 1, 2, 2, 1, 2, 3},
      {"a month scale keeps its values", 0, 28800, 1, 2, 7, 0, 1, 1},
      {"the bar form counts with its own divisor", 6, 7200, 1, 2, 1, 1, 2, 1},
      {"a damaged divisor counts as its default", 0, 0, 1, 2, 1, 1, 2, 3},
      {"a damaged request makes no empty cell", 0, 2880, 0, 1, -4, 0, 1, 1},
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlanDoc p;
    CPertProp& prop = *p.doc.pert_prop;
    prop.table_logfont.lfHeight = -12;
    prop.pert_mode = c.mode;
    prop.denominator = c.divisor;
    CTimeRuler& ruler = *p.doc.time_ruler;
    ruler.dlg_major_unit = c.requestMajor;
    ruler.dlg_minor_unit = c.requestMinor;
    ruler.dlg_minor_step = c.requestStep;
    ruler.ComputeScale();
    EXPECT_EQ(ruler.major_unit, c.major);
    EXPECT_EQ(ruler.minor_unit, c.minor);
    EXPECT_EQ(ruler.minor_step, c.step);
  }
}

TEST(TimeRuler, EngineeringStep) {
  PlanDoc p;
  CTimeRuler& ruler = *p.doc.time_ruler;
  p.doc.pert_prop->denominator = 2880;
  // Denominator 2880 gives 1, 30000 gives 12 and 100000 gives 26; with gc_unit set to the
  // engineering month, 100000 gives 6 and a unit spans 30 days.
  EXPECT_EQ(ruler.ComputeEngineeringStep(), 1);
  p.doc.pert_prop->denominator = 30000;
  EXPECT_EQ(ruler.ComputeEngineeringStep(), 12);
  p.doc.pert_prop->denominator = 100000;
  EXPECT_EQ(ruler.ComputeEngineeringStep(), 26);
  ruler.gc_unit = CTimeRuler::kEngineeringMonth;
  EXPECT_EQ(ruler.ComputeEngineeringStep(), 6);
  EXPECT_EQ(ruler.EngineeringUnitDays(), 30);
}

// ---- the last day ----

TEST(TimeRuler, EndDayCoversThePlanTheStatusDateAndTheNotesBox) {
  PlanDoc p;
  CPertDoc& doc = p.doc;
  doc.Relayout();
  const CTimeRuler& ruler = *doc.time_ruler;
  doc.total_time = 30 * kDay;
  EXPECT_EQ(ruler.GetEndDay(), 30);
  // One time unit past 30 days already counts as day 31, so the end day rounds up.
  doc.total_time = 30 * kDay + 1;
  EXPECT_EQ(ruler.GetEndDay(), 31);
  // A status date after the plan's end.
  doc.current_time = doc.time_base().gczero_time + 40 * 86400;
  EXPECT_EQ(ruler.GetEndDay(), 40);
  // A plan of no time leaves room for the notes box: 600 units at 8.5 a day.
  doc.current_time = 0;
  doc.total_time = 0;
  // 600 / 8.5 is about 70.6, rounded up to 71.
  EXPECT_EQ(ruler.GetEndDay(), 71);
  // The table's last day bounds it.
  doc.total_time = 20000 * kDay;
  // A plan of 20000 days is capped at the last index of the day table.
  EXPECT_EQ(ruler.GetEndDay(), kDayTableSize - 1);
}

// ---- "draw_time" ----

std::vector<std::string> MemberNames(const JsonValue& object) {
  std::vector<std::string> names;
  for (const auto& m : object.GetObject()) names.emplace_back(m.name.GetString());
  return names;
}

TEST(TimeRuler, JsonKeepsEveryValueInItsOrder) {
  // Built with a null document: these tests use only WriteJson and ReadJson.
  CTimeRuler ruler(nullptr);
  ruler.major_unit = 0;
  ruler.minor_unit = 1;
  ruler.minor_step = 3;
  ruler.pixels_perday = 12.5;
  ruler.dlg_minor_step = 4;
  ruler.dlg_major_unit = 0;
  ruler.dlg_minor_unit = 1;
  ruler.gc_unit = CTimeRuler::kEngineeringMonth;
  ruler.is_same = 1;
  ruler.is_svline = 0;
  ruler.vert_line = 2;
  JsonDocument doc(rapidjson::kObjectType);
  ruler.WriteJson(doc, doc.GetAllocator());
  EXPECT_EQ(MemberNames(doc),
            (std::vector<std::string>{"major_unit", "minor_unit", "minor_step", "pixels_perday",
                                      "dlg_minor_step", "dlg_major_unit", "dlg_minor_unit",
                                      "gc_unit", "is_same", "is_svline", "vert_line"}));
  EXPECT_TRUE(doc["pixels_perday"].IsDouble());
  EXPECT_TRUE(doc["vert_line"].IsInt());

  // Every value differs from its default: reading it back and writing again gives the same.
  CTimeRuler read(nullptr);
  read.ReadJson(doc);
  JsonDocument again(rapidjson::kObjectType);
  read.WriteJson(again, again.GetAllocator());
  // Document equality also compares member order, so this checks that the reader fills every
  // member the writer emits.
  EXPECT_TRUE(again == doc);
}

TEST(TimeRuler, WrongOrMissingMembersKeepTheirDefaults) {
  CTimeRuler read(nullptr);
  // "0" as text, 2.5 for an int, text for a double, true, null and 4294967296 all leave the
  // defaults; gc_unit 5 is not rejected but mapped to the week unit.
  read.ReadJson(Parse(R"({"major_unit":"0","minor_step":2.5,"pixels_perday":"x","is_same":true,
                          "gc_unit":5,"dlg_minor_step":null,"is_svline":4294967296})"));
  EXPECT_EQ(read.major_unit, 1);
  EXPECT_EQ(read.minor_step, 1);
  EXPECT_EQ(read.pixels_perday, 17.0);
  EXPECT_EQ(read.is_same, 0);
  EXPECT_EQ(read.dlg_minor_step, 1);
  EXPECT_EQ(read.is_svline, 1);
  // Engineering units other than the month are weeks.
  EXPECT_EQ(read.gc_unit, CTimeRuler::kEngineeringWeek);
  // A section that is not an object changes nothing.
  read.ReadJson(Parse("[1,2]"));
  EXPECT_EQ(read.major_unit, 1);
}

struct EmptiedDoc : CPertDoc {
  // Calls ClearLists in the constructor, before the test reads a document into it.
  EmptiedDoc() { ClearLists(); }
};

TEST(TimeRuler, AnEmptySectionReadsAsTheDefaultsAndIsWrittenWithValues) {
  EmptiedDoc doc;
  // An empty "draw_time" object must leave every ruler value at its default, and writing must
  // still emit the section with all 11 members.
  ASSERT_TRUE(doc.ReadJson(Parse(R"({"store_type":"nodrix","tasks":[{"id":0}],"dots":[],
                                     "draw_time":{}})")));
  const CTimeRuler& ruler = *doc.time_ruler;
  EXPECT_EQ(ruler.minor_step, 1);
  EXPECT_EQ(ruler.dlg_minor_unit, 2);
  EXPECT_EQ(ruler.is_svline, 1);
  EXPECT_EQ(ruler.gc_unit, 3);
  EXPECT_EQ(ruler.pixels_perday, 17.0);

  const JsonDocument written = Parse(doc.WriteJson());
  ASSERT_TRUE(written.HasMember("draw_time"));
  const JsonValue& section = written["draw_time"];
  EXPECT_EQ(section.MemberCount(), 11u);
  EXPECT_EQ(section["dlg_minor_unit"].GetInt(), 2);
  EXPECT_EQ(section["gc_unit"].GetInt(), 3);
}

TEST(TimeRuler, ANewPlanWritesTheRulerValues) {
  // A new plan that never read a file still writes "draw_time" with all 11 members and the step
  // just set.
  CPertDoc doc;
  doc.time_ruler->dlg_minor_step = 5;
  const JsonDocument written = Parse(doc.WriteJson());
  ASSERT_TRUE(written.HasMember("draw_time"));
  EXPECT_EQ(written["draw_time"].MemberCount(), 11u);
  EXPECT_EQ(written["draw_time"]["dlg_minor_step"].GetInt(), 5);
  EXPECT_EQ(written["draw_time"]["pixels_perday"].GetDouble(), 17.0);
}

}  // namespace
