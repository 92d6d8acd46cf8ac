/*
 * Tests how a work record is written as a JSON object and read back. The fixture document fixes
 * the project start: times stored as minutes from that start are written as absolute seconds and
 * read back as minutes. Fill gives every stored field a non-default value, and
 * ExpectSameStoredFields compares two works by what they write. The tests cover member order,
 * encodings, text round trips, absent or mistyped members, the native (1) and foreign (0) reading
 * modes, conversion of old progress pairs, and the line style and date helpers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/Json.h"
#include "common/JsonTestSupport.h"
#include "common/PlanBuilder.h"
#include "common/TestSupport.h"
#include "model/document/PertDoc.h"
#include "model/elements/FrontLineRecord.h"
#include "model/elements/PertCell.h"
#include "model/elements/PertGroupShow.h"
#include "model/elements/PertJob.h"
#include "model/settings/PertProp.h"

using testsupport::Keys;
using testsupport::LocalSeconds;
using testsupport::Parse;
using testsupport::SameMembers;
using testsupport::ThroughText;
using testsupport::WrittenBy;

namespace {

// The members of the work object in the order the writer emits them.
const std::vector<std::string> kWorkKeys = {"position",
                                            "id",
                                            "name",
                                            "forign_name",
                                            "gantt_order",
                                            "job_type",
                                            "pert_row",
                                            "pert_predot",
                                            "pert_postdot",
                                            "plan_start_time",
                                            "plan_stop_time",
                                            "last_plan_start_time",
                                            "last_plan_stop_time",
                                            "compute_start_time",
                                            "duration",
                                            "compute_stop_time",
                                            "hour_eachday",
                                            "time_unit",
                                            "real_start_time",
                                            "real_stop_time",
                                            "ask_start_time",
                                            "ask_stop_time",
                                            "ext_enable",
                                            "hide_name",
                                            "hide_time",
                                            "name_pos",
                                            "group_id",
                                            "work_code",
                                            "subpert_no",
                                            "min_needtime",
                                            "is_keywork",
                                            "calender",
                                            "gantt_order_record",
                                            "manul_gantt_order",
                                            "work_site",
                                            "leader",
                                            "leader_id",
                                            "time1",
                                            "connect_time",
                                            "sel_change",
                                            "cr_text",
                                            "standrad_needtime",
                                            "leave_time",
                                            "is_valid_vaction",
                                            "rec_start_time",
                                            "rec_stop_time",
                                            "job_status",
                                            "is_visible",
                                            "time_history",
                                            "notes",
                                            "use_mayfont",
                                            "use_mycolor",
                                            "use_mywidth",
                                            "pen",
                                            "brush",
                                            "font",
                                            "bar_type"};

// These are the members of each record in time_history, in writer order. "channel" is written as
// "PC" for the records Fill makes, which set no channel.
const std::vector<std::string> kProgressRecordKeys = {
    "data_source",       "status",        "real_start_time", "real_stop_time", "predict_start_time",
    "predict_stop_time", "feedback_time", "channel",         "details"};

// Each test gets a fresh document whose plan start is the base of every At() value.
class PertWorkJson : public ::testing::Test {
 protected:
  void SetUp() override {
    // After this the document reports the start as time_base().gczero_time, in absolute seconds.
    testsupport::StartPlanAt(doc, LocalSeconds(2024, 3, 1));
  }

  // Turns a minute offset from the project start into the absolute seconds the writer emits; for
  // example, At(1000) is gczero_time plus 60000.
  std::int64_t At(int minutes) const {
    return doc.time_base().gczero_time + 60 * std::int64_t{minutes};
  }

  // A work with a value other than its default in every stored field.
  void Fill(CPertWork& w) {
    // The rectangle is set, but the reader does not restore it; round trips leave it at RECT{}.
    w.position = RECT{1, 2, 3, 4};
    w.id = 42;
    w.name = QString::fromUtf8("基础施工 \xF0\x9F\x98\x80");
    w.forign_name = QStringLiteral("Foundation");
    w.gantt_order = 7;
    w.job_type = 4;
    w.pert_row = 3;
    w.pert_predot = 5;
    w.pert_postdot = 6;
    w.plan_start_time = kDay;
    w.plan_stop_time = 2 * kDay;
    w.last_plan_start_time = 100;
    w.last_plan_stop_time = 200;
    w.compute_start_time = 2880;
    w.duration = 3 * kDay;
    w.compute_stop_time = 2880 + 3 * kDay;
    w.hour_eachday = 8;
    w.time_unit = 1;
    w.real_start_time = 310;
    w.real_stop_time = 9000;
    w.ask_start_time = 0;
    w.ask_stop_time = 5000;
    w.ext_enable = 1;
    w.hide_name = 1;
    w.hide_time = 1;
    w.name_pos = 2;
    w.group_id = 9;
    w.work_code = QStringLiteral("C-1");
    w.subpert_no = 2;
    w.min_needtime = 60;
    w.is_keywork = 1;
    w.calender = 3;
    w.gantt_order_record = 11;
    w.manul_gantt_order = 12;
    w.work_site = QStringLiteral("Site 4");
    w.leader = QString::fromUtf8("李工");
    w.leader_id = 77;
    w.time1 = 5;
    w.connect_time = 6;
    w.sel_change = 2;
    // The high byte is zero, so the value stays the same when read as an unsigned 32-bit number.
    w.cr_text = 0x00123456;
    w.standrad_needtime = 90;
    w.leave_time = kDay;
    w.is_valid_vaction = 0;
    w.job_status = 2;
    w.is_visible = 0;
    // The two records have feedback times 1000 and 9500. They are already ascending, so the
    // reader's sort by feedback time keeps this order.
    ProgressRecord early;
    early.data_source = 2;
    early.status = 1;
    early.real_start_time = 310;
    early.predict_stop_time = 8000;
    early.feedback_time = 1000;
    early.details = QStringLiteral("first");
    ProgressRecord late;
    late.status = 2;
    late.real_start_time = 310;
    late.real_stop_time = 9000;
    late.predict_start_time = 300;
    late.feedback_time = 9500;
    w.time_history = {early, late};
    w.notes = QStringLiteral("line 1\nline 2");
    w.use_mayfont = 1;
    w.use_mycolor = 1;
    w.use_mywidth = 1;
    w.pen = LOGPEN{win::PS_DASH, POINT{2, 3}, 0x0000FF00};
    w.brush = LOGBRUSH{win::BS_HATCHED, 0x000000FF, 3};
    w.font.lfHeight = -12;
    w.font.lfWeight = 700;
    w.font.lfCharSet = 134;
    w.font.SetFaceName(QString::fromUtf8("宋体"));
    w.bar_type = CBarType(0x000000FF, LOGBRUSH{win::BS_HATCHED, 0x000000FF, 5});
  }

  // Shared by Fill, At and every work built in a test; works hold a pointer to it.
  CPertDoc doc;
};

// Every stored field alike: the two works write the same object, but for the rectangle, which
// the relayout recomputes, and the x of the computed times, which the reading derives again.
void ExpectSameStoredFields(const CPertWork& a, const CPertWork& b) {
  // The qualified call runs CPertWork's own writer whatever a derived class overrides, so both
  // works are compared on the base members only.
  auto written = [](const CPertWork& w) {
    return WrittenBy([&w](JsonValue& o, JsonAllocator& al) { w.CPertWork::WriteJson(o, al); });
  };
  EXPECT_TRUE(SameMembers(written(a), written(b), {"position", "rec_start_time", "rec_stop_time"}));
}

// The qualified writer must emit exactly kWorkKeys in order; the nested record and bar_type
// objects are checked separately.
TEST_F(PertWorkJson, WorkObjectHasTheKeysInWriterOrder) {
  CPertJob work(&doc);
  Fill(work);
  JsonDocument out;
  out.SetObject();
  work.CPertWork::WriteJson(out, out.GetAllocator());
  EXPECT_EQ(Keys(out), kWorkKeys);
  // These asserts end the test before indexing into a missing or short array.
  ASSERT_TRUE(out["time_history"].IsArray());
  ASSERT_EQ(out["time_history"].Size(), 2u);
  EXPECT_EQ(Keys(out["time_history"][0]), kProgressRecordKeys);
  EXPECT_STREQ(out["time_history"][0]["channel"].GetString(), "PC");
  EXPECT_EQ(Keys(out["bar_type"]), (std::vector<std::string>{"color", "brush"}));
}

// Three fields are changed to cover sentinels. A real stop of -1 (no time) is written as 0.
// leave_time -1 is converted as a length, so it becomes -60 seconds, not an absolute time.
TEST_F(PertWorkJson, EncodingsOfTimesRowsDurationsAndFlags) {
  CPertJob work(&doc);
  Fill(work);
  work.leave_time = -1;
  work.real_stop_time = -1;
  work.is_visible = 1;
  JsonDocument out;
  out.SetObject();
  work.CPertWork::WriteJson(out, out.GetAllocator());
  EXPECT_EQ(out["pert_row"].GetInt(), 2);                  // row - 1
  EXPECT_EQ(out["duration"].GetInt64(), 3 * kDay * 60);    // seconds
  EXPECT_EQ(out["leave_time"].GetInt64(), -60);            // -1 minute
  EXPECT_EQ(out["plan_start_time"].GetInt64(), At(kDay));  // absolute seconds
  EXPECT_EQ(out["ask_start_time"].GetInt64(),
            doc.time_base().gczero_time);          // minute 0 is the project start
  EXPECT_EQ(out["real_stop_time"].GetInt64(), 0);  // no time
  EXPECT_EQ(out["time_history"][0]["feedback_time"].GetInt64(), At(1000));
  EXPECT_EQ(out["cr_text"].GetUint(), 0x00123456u);
  EXPECT_TRUE(out["is_visible"].IsInt());
  EXPECT_EQ(out["is_visible"].GetInt(), 1);

  // Reading back reverses both conversions: -60 seconds gives -1 minute, and a 0 stop time gives
  // -1, the no-time value.
  CPertJob back(&doc);
  back.ReadJson(ThroughText(out), 1);
  EXPECT_EQ(back.leave_time, -1);
  EXPECT_EQ(back.real_stop_time, -1);
}

TEST_F(PertWorkJson, WorkRoundTripsThroughText) {
  CPertJob work(&doc);
  Fill(work);
  JsonDocument out;
  out.SetObject();
  work.CPertWork::WriteJson(out, out.GetAllocator());
  // Going through text checks that the values survive serialization and parsing, not just the
  // in-memory tree.
  JsonDocument in = ThroughText(out);

  CPertJob back(&doc);
  // The qualified reader restores only the base members, matching what the qualified writer wrote.
  back.CPertWork::ReadJson(in, 1);
  ExpectSameStoredFields(work, back);
  EXPECT_EQ(back.position, RECT{}) << "the relayout recomputes the rectangle";

  // A work without a document converts times against the epoch and reads them back alike.
  CPertJob loose(nullptr);
  Fill(loose);
  loose.ask_start_time = 30;  // minute 0 of the epoch would mean no time
  JsonDocument looseOut;
  looseOut.SetObject();
  loose.CPertWork::WriteJson(looseOut, looseOut.GetAllocator());
  CPertJob looseBack(nullptr);
  looseBack.CPertWork::ReadJson(ThroughText(looseOut), 1);
  ExpectSameStoredFields(loose, looseBack);
}

// A cell writes only its rectangle; negative coordinates survive the text round trip.
TEST_F(PertWorkJson, CellRectangleRoundTrips) {
  CPertCell cell(&doc, POINT{-5, 7}, POINT{120, 47});
  JsonDocument out;
  out.SetObject();
  cell.WriteJson(out, out.GetAllocator());
  EXPECT_EQ(Keys(out), std::vector<std::string>{"position"});
  CPertCell back;
  back.ReadJson(ThroughText(out));
  EXPECT_EQ(back.position, (RECT{-5, 7, 120, 47}));
}

// If either node member is missing, or the value is an array or a number, reading changes nothing.
// The read work then writes the same object as a freshly built one.
TEST_F(PertWorkJson, ObjectWithoutBothNodeKeysLeavesTheWorkAtItsDefaults) {
  for (const char* text :
       {R"({"id":5,"name":"x","pert_predot":1,"duration":60})",
        R"({"id":5,"name":"x","pert_postdot":1,"duration":60})", R"([1,2])", "7"}) {
    CPertJob fresh(&doc);
    CPertJob read(&doc);
    read.ReadJson(Parse(text), 1);
    ExpectSameStoredFields(fresh, read);
  }
}

// The object has only the two node members plus a mistyped "notes" and "leader_id". The checks
// show which fields reset to reader defaults when absent and which keep their earlier values.
TEST_F(PertWorkJson, MissingKeysReadAsTheReadingRulesSay) {
  CPertJob work(&doc);
  work.compute_stop_time = 777;
  work.last_plan_start_time = 11;
  work.last_plan_stop_time = 22;
  work.hide_name = 1;
  work.hide_time = 1;
  work.leader_id = 31;
  work.notes = QStringLiteral("kept");
  // 4.5 is a real number, not an integer, so leader_id keeps 31, just as the number 12 leaves
  // notes alone.
  work.ReadJson(Parse(R"({"pert_predot":2,"pert_postdot":3,"notes":12,"leader_id":4.5})"), 1);
  // With no "pert_row" the field is 1, the same result a written 0 gives, since reading adds one.
  EXPECT_EQ(work.pert_row, 1);
  EXPECT_EQ(work.name, QString());
  EXPECT_EQ(work.forign_name, QString());
  EXPECT_EQ(work.duration, 0);
  // An absent time reads as -1 (no time), while an absent duration reads as 0.
  EXPECT_EQ(work.plan_start_time, -1);
  EXPECT_EQ(work.compute_start_time, -1);
  EXPECT_EQ(work.compute_stop_time, 777);    // read only when present
  EXPECT_EQ(work.last_plan_start_time, 11);  // both only with "last_plan_start_time"
  EXPECT_EQ(work.last_plan_stop_time, 22);
  EXPECT_EQ(work.hide_name, 0);  // both 0 without "hide_name"
  EXPECT_EQ(work.hide_time, 0);
  EXPECT_EQ(work.leader_id, 31);                  // only an integer is taken
  EXPECT_EQ(work.notes, QStringLiteral("kept"));  // only a string is taken
  EXPECT_EQ(work.hour_eachday, 0);
  EXPECT_EQ(work.ext_enable, 0);
  EXPECT_EQ(work.name_pos, 0);
  EXPECT_EQ(work.is_visible, 0);
  EXPECT_EQ(work.is_valid_vaction, 0);
  EXPECT_EQ(work.group_id, 0);
  EXPECT_EQ(work.pen, LOGPEN{});
}

// The scale maps 2880 minutes to 17 units: a computed start at minute 2880 gives x = 2880 * 17 /
// 2880 = 17. The "rec_" values of 999 in the object are ignored and derived again.
TEST_F(PertWorkJson, ComputedXFollowsTheTimeScale) {
  doc.pert_prop->scale_numer = 17;
  doc.pert_prop->denominator = 2880;
  CPertJob work(&doc);
  JsonDocument in = Parse("{}");
  in.AddMember("pert_predot", 1, in.GetAllocator());
  in.AddMember("pert_postdot", 2, in.GetAllocator());
  in.AddMember("compute_start_time", JsonValue(At(2880)), in.GetAllocator());
  in.AddMember("rec_start_time", 999, in.GetAllocator());
  in.AddMember("rec_stop_time", 999, in.GetAllocator());
  work.ReadJson(in, 1);
  EXPECT_EQ(work.rec_start_time, 17);
  EXPECT_EQ(work.rec_stop_time, 0);  // no computed finish

  doc.pert_prop->denominator = 0;  // a damaged scale falls back to its default divisor
  work.ReadJson(in, 1);
  EXPECT_EQ(work.rec_start_time, 17);
}

// With "job_status" absent, the reader derives it from the actual start and stop measured against
// doc.last_current_time, here day 10. Once the member is present its value is taken as is.
TEST_F(PertWorkJson, JobStatusIsDerivedWhenTheFileHasNone) {
  doc.last_current_time = At(10 * kDay);
  struct Case {
    int start;
    int stop;
    int status;
  };
  const Case cases[] = {
      {0, 10 * kDay, 1},      // finished not after the previous status date
      {0, 10 * kDay + 1, 2},  // finish after it, start before it
      {100, -1, 2},           // only an actual start before it
      {10 * kDay, -1, 0},     // start not before it
      {-1, -1, 0},
  };
  for (const Case& c : cases) {
    JsonDocument in = Parse(R"({"pert_predot":1,"pert_postdot":2})");
    // An absent actual time is sent as 0 seconds, which reads back as -1, no time.
    in.AddMember("real_start_time", JsonValue(c.start < 0 ? 0 : At(c.start)), in.GetAllocator());
    in.AddMember("real_stop_time", JsonValue(c.stop < 0 ? 0 : At(c.stop)), in.GetAllocator());
    CPertJob work(&doc);
    work.ReadJson(in, 1);
    EXPECT_EQ(work.job_status, c.status) << c.start << " " << c.stop;

    // The same object, now with job_status 1, is read again into the same work; the stored status
    // must win over the derived one in every case.
    in.AddMember("job_status", 1, in.GetAllocator());
    work.ReadJson(in, 1);
    EXPECT_EQ(work.job_status, 1);
  }
}

// Entries in time_history are kept only if they are objects with every member; the kept records
// are then sorted by feedback time.
TEST_F(PertWorkJson, ProgressRecordsAreKeptInFeedbackOrder) {
  JsonDocument in = Parse(R"({"pert_predot":1,"pert_postdot":2,"time_history":[]})");
  auto& a = in.GetAllocator();
  auto entry = [&](int feedback, const char* details) {
    JsonValue e(rapidjson::kObjectType);
    e.AddMember("data_source", 1, a);
    e.AddMember("status", 1, a);
    e.AddMember("real_start_time", JsonValue(At(5)), a);
    e.AddMember("real_stop_time", 0, a);
    e.AddMember("predict_start_time", 0, a);
    e.AddMember("predict_stop_time", JsonValue(At(900)), a);
    e.AddMember("feedback_time", JsonValue(At(feedback)), a);
    e.AddMember("channel", "PC", a);
    e.AddMember("details", JsonValue(details, a), a);
    return e;
  };
  JsonValue& history = in["time_history"];
  history.PushBack(entry(30, "a"), a);
  history.PushBack(entry(10, "b"), a);
  // This entry lacks "details", so the reader drops it although its other members are valid.
  JsonValue incomplete = entry(15, "dropped");
  incomplete.RemoveMember("details");
  history.PushBack(incomplete, a);
  // A bare number in the array is not a record and is skipped.
  history.PushBack(JsonValue(12), a);
  history.PushBack(entry(20, "c"), a);
  // This entry has wrong-typed members but all keys present, so it is kept. Its feedback time 10
  // ties with "b", and the expected order puts "b" first, as in the file.
  JsonValue odd = entry(10, "d");
  odd["data_source"].SetString("two");
  odd["status"].SetObject();
  history.PushBack(odd, a);

  CPertJob work(&doc);
  // A record already in the work must not survive the read; the reader replaces the whole list.
  work.time_history.push_back(ProgressRecord{});  // emptied by the reader
  work.ReadJson(in, 1);
  ASSERT_EQ(work.time_history.size(), 4u);
  QStringList order;
  for (const ProgressRecord& r : work.time_history) order << r.details;
  EXPECT_EQ(order, (QStringList{"b", "d", "c", "a"}));
  // Record times come back as minutes: At(10) gives 10, At(5) gives 5, and a 0 real stop gives -1.
  EXPECT_EQ(work.time_history[0].feedback_time, 10);
  EXPECT_EQ(work.time_history[0].real_start_time, 5);
  EXPECT_EQ(work.time_history[0].real_stop_time, -1);
  EXPECT_EQ(work.time_history[0].predict_stop_time, 900);
  // Members of another type read as the record's defaults.
  EXPECT_EQ(work.time_history[1].data_source, 1);
  EXPECT_EQ(work.time_history[1].status, 0);
}

TEST_F(PertWorkJson, OldProgressPairsBecomeRecords) {
  doc.refresh_sel = 1;
  doc.current_time = At(20 * kDay);
  // The two front lines at minutes 10000 and 14400 give the feedback times of the first two
  // records. A third record is added at doc.current_time.
  doc.progresses = {FrontLineRecord{true, 10000, {}}, FrontLineRecord{true, 14400, {}}};
  JsonDocument in = Parse(R"({"pert_predot":1,"pert_postdot":2,
      "progress_history":[[-2147483648,20000],[7200,7200]], "leave_time":86400})");
  // leave_time 86400 seconds is 1440 minutes, one kDay. That is why the third record's prediction
  // is the current time plus kDay.
  auto& a = in.GetAllocator();
  in.AddMember("real_start_time", JsonValue(At(0)), a);
  in.AddMember("compute_stop_time", JsonValue(At(20000)), a);

  CPertJob work(&doc);
  work.ReadJson(in, 1);
  ASSERT_EQ(work.time_history.size(), 3u);
  const ProgressRecord& finished = work.time_history[0];
  EXPECT_EQ(finished.feedback_time, 10000);
  EXPECT_EQ(finished.status, 2);
  EXPECT_EQ(finished.real_start_time, 0);
  EXPECT_EQ(finished.predict_stop_time, -1);
  const ProgressRecord& running = work.time_history[1];
  EXPECT_EQ(running.feedback_time, 14400);
  EXPECT_EQ(running.status, 1);
  EXPECT_EQ(running.real_stop_time, -1);
  // The expected prediction is 20000 + (14400 - 7200) = 27200. It is built from the computed
  // finish, the front line's minute and the pair's 7200.
  EXPECT_EQ(running.predict_stop_time, 20000 + (14400 - 7200));
  const ProgressRecord& now = work.time_history[2];
  EXPECT_EQ(now.feedback_time, 20 * kDay);
  EXPECT_EQ(now.status, 1);
  EXPECT_EQ(now.predict_stop_time, 20 * kDay + kDay);

  doc.refresh_sel = 0;  // without the progress control the pairs are ignored
  work.ReadJson(in, 1);
  EXPECT_TRUE(work.time_history.empty());
}

TEST_F(PertWorkJson, OldProgressFollowsTheWorksOwnCalendarFlag) {
  // Days 21 and 22 are rest days in the day tables; the document's calendar switch is off. A
  // work that follows rest days still skips them: six working days from day 20 end on day 28.
  doc.refresh_sel = 1;
  doc.current_time = At(20 * kDay);
  doc.is_vcation = 0;
  testsupport::PlanBuilder(doc).SetRestDays({21, 22});
  for (const auto& [follows, end] : {std::pair{1, 28 * kDay}, std::pair{0, 26 * kDay}}) {
    SCOPED_TRACE(follows);
    // leave_time 518400 seconds is 8640 minutes, six days. Without rest days the prediction is day
    // 20 + 6 = 26; skipping days 21 and 22 moves it to 28.
    JsonDocument in =
        Parse(R"({"pert_predot":1,"pert_postdot":2,"progress_history":[],"leave_time":518400})");
    auto& a = in.GetAllocator();
    in.AddMember("real_start_time", JsonValue(At(0)), a);
    in.AddMember("is_valid_vaction", JsonValue(follows), a);
    CPertJob work(&doc);
    work.ReadJson(in, 1);
    ASSERT_EQ(work.time_history.size(), 1u);
    EXPECT_EQ(work.time_history[0].predict_stop_time, end);
  }
}

// Mode 0 reads id, row, nodes, name, duration and notes. forign_name, leave_time and job_type get
// fixed values whatever the object holds. Planned times come from "start", not from
// "plan_start_time".
TEST_F(PertWorkJson, ForeignDialectReadsOnlyItsKeys) {
  struct Case {
    std::int64_t start;  // absolute seconds, 0 = absent
    int plan_start;
    int plan_stop;
  };
  // A start ten days after the plan start gives plan_start_time 10 kDay, and the stop adds the
  // two-day duration of 172800 seconds. The second start is 15840000 minutes, exactly 11,000 days
  // of 1440 minutes, and it is still rejected.
  const Case cases[] = {
      {LocalSeconds(2024, 3, 11), 10 * kDay, 12 * kDay},
      {LocalSeconds(2024, 3, 1) + 60LL * 15840000, -1, -1},  // beyond 11,000 days
      {0, -1, -1},                                           // no start: no planned times
  };
  for (const Case& c : cases) {
    JsonDocument in = Parse(R"({"id":8,"pert_row":1,"pert_predot":3,"pert_postdot":4,"name":"n",
        "duration":172800,"notes":"memo","forign_name":"ignored","leave_time":600,"job_type":3,
        "plan_start_time":1})");
    if (c.start) in.AddMember("start", JsonValue(c.start), in.GetAllocator());
    CPertJob work(&doc);
    work.ReadJson(in, 0);
    EXPECT_EQ(work.id, 8);
    EXPECT_EQ(work.pert_row, 2);
    EXPECT_EQ(work.pert_predot, 3);
    EXPECT_EQ(work.pert_postdot, 4);
    EXPECT_EQ(work.duration, 2 * kDay);
    EXPECT_EQ(work.notes, QStringLiteral("memo"));
    EXPECT_EQ(work.forign_name, QStringLiteral("Work"));
    EXPECT_EQ(work.leave_time, -1);
    EXPECT_EQ(work.job_type, 0);
    EXPECT_EQ(work.plan_start_time, c.plan_start);
    EXPECT_EQ(work.plan_stop_time, c.plan_stop);
  }
}

// Values of every JSON type, including numbers no field can hold, in every member.
TEST_F(PertWorkJson, HostileMembersNeverCrashAndReadAsDefaults) {
  // The extra keys are members only the foreign or older reading paths look at, so every path
  // meets the bad values.
  std::vector<std::string> keys = kWorkKeys;
  for (const char* extra : {"progress_history", "start", "constraint_type", "constraint_date",
                            "done_rate", "plan_change", "source_count", "front_jobs"})
    keys.emplace_back(extra);

  using Maker = void (*)(JsonValue&, JsonAllocator&);
  const std::vector<std::pair<const char*, Maker>> poisons = {
      {"string", [](JsonValue& v, JsonAllocator& a) { v.SetString("12", a); }},
      {"object",
       [](JsonValue& v, JsonAllocator& a) {
         v.SetObject();
         v.AddMember("left", "x", a);
       }},
      {"array",
       [](JsonValue& v, JsonAllocator& a) {
         v.SetArray();
         v.PushBack(JsonValue(rapidjson::kArrayType), a);
         v.PushBack("x", a);
       }},
      {"null", [](JsonValue& v, JsonAllocator&) { v.SetNull(); }},
      {"bool", [](JsonValue& v, JsonAllocator&) { v.SetBool(true); }},
      {"nan", [](JsonValue& v, JsonAllocator&) { v.SetDouble(std::nan("")); }},
      {"inf",
       [](JsonValue& v, JsonAllocator&) { v.SetDouble(-std::numeric_limits<double>::infinity()); }},
      {"huge real", [](JsonValue& v, JsonAllocator&) { v.SetDouble(1e300); }},
      {"huge unsigned", [](JsonValue& v, JsonAllocator&) { v.SetUint64(~std::uint64_t{0}); }},
      {"lowest int64",
       [](JsonValue& v, JsonAllocator&) { v.SetInt64(std::numeric_limits<std::int64_t>::min()); }},
  };
  // Every key gets the same bad value, so one document per kind covers both reading modes.
  for (const auto& [label, make] : poisons) {
    JsonDocument in;
    in.SetObject();
    for (const std::string& key : keys) {
      JsonValue value;
      make(value, in.GetAllocator());
      in.AddMember(JsonValue(key.c_str(), in.GetAllocator()), value, in.GetAllocator());
    }
    for (int native : {1, 0}) {
      CPertJob work(&doc);
      ASSERT_NO_THROW(work.ReadJson(in, native)) << label;
      // Numeric kinds go through the integer rules and may set some id, so the default checks run
      // only for non-numeric kinds.
      if (!in["id"].IsNumber()) {
        EXPECT_EQ(work.id, 0) << label;
        // For the string kind, name legitimately takes "12", so the name check is skipped there.
        if (!in["name"].IsString()) {
          EXPECT_EQ(work.name, QString()) << label;
        }
        EXPECT_EQ(work.duration, 0) << label;
        EXPECT_EQ(work.plan_start_time, -1) << label;
        if (native) {
          EXPECT_EQ(work.compute_stop_time, -1) << label;
          EXPECT_EQ(work.leader_id, -1) << label;
          EXPECT_EQ(work.job_status, 0) << label;
          EXPECT_EQ(work.done_rate, 0.0) << label;
          EXPECT_TRUE(work.time_history.empty()) << label;
          EXPECT_EQ(work.pen, LOGPEN{}) << label;
        }
      }
      if (native) {
        // done_rate must be finite even when the member held NaN or infinity.
        EXPECT_TRUE(std::isfinite(work.done_rate)) << label;
      }
      // Whatever was read can be written again.
      JsonDocument out;
      out.SetObject();
      // Writing in native mode must also cope with whatever the reader stored.
      ASSERT_NO_THROW(work.WriteJson(out, 1, out.GetAllocator())) << label;
    }
  }
}

// 4294967301 is 2^32 + 5, so id keeps 5. 4294967295 keeps the low bits as -1, and adding one gives
// row 0. 3000000000.7 loses its fraction and wraps to a negative int, and -2.9 truncates toward
// zero to -2.
TEST_F(PertWorkJson, IntegerFieldsKeepTheLow32BitsOfLargeNumbers) {
  JsonDocument in =
      Parse(R"({"pert_predot":1,"pert_postdot":2,"id":4294967301,"pert_row":4294967295,
      "gantt_order":3000000000.7,"sel_change":-2.9,"cr_text":4294967295,"duration":1e300,
      "plan_start_time":1e300,"leave_time":-9223372036854775808})");
  CPertJob work(&doc);
  ASSERT_NO_THROW(work.ReadJson(in, 1));
  EXPECT_EQ(work.id, 5);
  EXPECT_EQ(work.pert_row, 0);  // -1 + 1
  EXPECT_EQ(work.gantt_order, static_cast<int>(3000000000u));
  EXPECT_EQ(work.sel_change, -2);
  EXPECT_EQ(work.cr_text, 0xFFFFFFFFu);
}

// JSON has no form for NaN or infinity, so mode 0 writes 0 for them, while a finite value passes
// through unchanged.
TEST_F(PertWorkJson, NonFiniteFiguresAreWrittenAsZero) {
  CPertJob work(&doc);
  work.done_rate = std::nan("");
  work.real_done = std::numeric_limits<double>::infinity();
  work.done_lockrate = 12.5;
  JsonDocument out;
  out.SetObject();
  work.WriteJson(out, 0, out.GetAllocator());
  EXPECT_EQ(out["done_rate"].GetDouble(), 0.0);
  EXPECT_EQ(out["real_done"].GetDouble(), 0.0);
  EXPECT_EQ(out["done_lockrate"].GetDouble(), 12.5);
  ThroughText(out);  // the text is valid JSON
}

}  // namespace

namespace {

// Colour and width are chosen separately. The work's own values come first. Next is a display
// group whose custom flag is set. Last is the settings' current pen. A finished work (status 1)
// ignores its own colour. The pen style is taken from the settings' pen in every case.
TEST_F(PertWorkJson, LineStyleTakesOwnValuesBeforeTheDisplayGroup) {
  doc.pert_prop->cur_pen = LOGPEN{win::PS_DOT, POINT{1, 1}, 0x00AAAAAA};
  ASSERT_FALSE(doc.group_shows.empty());
  CPertGroupShow* shown = doc.group_shows[0];
  shown->pen = LOGPEN{win::PS_SOLID, POINT{4, 4}, 0x00BBBBBB};
  CPertJob work(&doc);
  work.cr_text = 0x00CCCCCC;
  work.pen.lopnWidth = POINT{2, 2};
  struct Case {
    int own_color, own_width, status;
    bool in_group;
    BYTE group_color, group_line;
    COLORREF color;
    int width;
  };
  const Case cases[] = {
      {0, 0, 0, false, 0, 0, 0x00AAAAAA, 1},  // the settings' pen
      {1, 1, 0, false, 0, 0, 0x00CCCCCC, 2},  // own colour and width
      {1, 0, 1, false, 0, 0, 0x00AAAAAA, 1},  // a finished work drops its own colour
      {1, 0, 1, true, 1, 1, 0x00BBBBBB, 4},   // ... for the display group's
      {0, 1, 0, true, 1, 1, 0x00BBBBBB, 2},   // own width before the group's
      {0, 0, 0, true, 0, 0, 0x00AAAAAA, 1},   // a group without its own style
  };
  for (const Case& c : cases) {
    work.use_mycolor = c.own_color;
    work.use_mywidth = c.own_width;
    work.job_status = c.status;
    work.group_show = c.in_group ? shown : nullptr;
    shown->is_use_custom_color = c.group_color;
    shown->is_use_custom_line = c.group_line;
    const LOGPEN style = work.GetLineStyle();
    EXPECT_EQ(style.lopnStyle, static_cast<std::uint32_t>(win::PS_DOT));
    // &c - cases prints the case index, so a failure names the failing row.
    EXPECT_EQ(style.lopnColor, c.color) << &c - cases;
    EXPECT_EQ(style.lopnWidth.x, c.width) << &c - cases;
  }
}

// An unset computed time formats as an empty string. A start at 2 kDay prints the date two days
// after the plan start. A stop at 5 kDay falls exactly on midnight, so it prints the previous day,
// four days after the start.
TEST_F(PertWorkJson, ComputedTimesAsDateTexts) {
  CPertJob work(&doc);
  EXPECT_EQ(work.FormatComputedStart(), QString());  // no time
  work.compute_start_time = 2 * kDay;
  work.compute_stop_time = 5 * kDay;  // midnight: the day before
  EXPECT_EQ(work.FormatComputedStart(), QStringLiteral("2024-03-03"));
  EXPECT_EQ(work.FormatComputedFinish(), QStringLiteral("2024-03-05"));
}

}  // namespace
