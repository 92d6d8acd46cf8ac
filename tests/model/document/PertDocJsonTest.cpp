#include <gtest/gtest.h>

#include <QFile>
#include <cstring>
#include <string>
#include <vector>

#include "common/JsonTestSupport.h"
#include "common/PlanBuilder.h"
#include "common/TestSupport.h"
#include "model/ModelTexts.h"
#include "model/document/PertDoc.h"
#include "model/elements/FrontLineRecord.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertGroupShow.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertJobType.h"
#include "model/elements/PertRefresh.h"
#include "model/resources/PertChart.h"
#include "model/resources/PertSource.h"
#include "model/resources/SourceCount.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProjectInfo.h"
#include "model/settings/PertProp.h"
#include "storage/StorageTexts.h"

using testsupport::LocalSeconds;
using testsupport::Parse;
using testsupport::PlanBuilder;
using testsupport::SameText;
using testsupport::ScriptedPrompt;
using testsupport::ToText;

namespace {

// A work named after its id, which is its place in the works list.
CPertJob* AddWork(const PlanBuilder& plan, int from, int to, int days, int row, int type = 0) {
  CPertJob* job = plan.Add(from, to, days * kDay, type, row);
  job->name = QString::fromUtf8("工作%1").arg(job->id);
  return job;
}

// A small plan with every kind of list filled: works (one virtual), a group, a divider,
// resources, calendar rest days, status dates, refresh records and changed settings.
void FillPlan(CPertDoc& doc) {
  doc.time_base().gczero_time = LocalSeconds(2024, 3, 4);
  doc.gcstop_time = doc.time_base().gczero_time + 60 * 86400;
  doc.current_time = LocalSeconds(2024, 3, 10);
  doc.refresh_sel = 1;
  const PlanBuilder plan(doc);
  AddWork(plan, 1, 2, 3, 1);
  AddWork(plan, 2, 3, 5, 1);
  AddWork(plan, 2, 4, 2, 2);
  AddWork(plan, 4, 3, 0, 2, 1);
  AddWork(plan, 3, 5, 4, 1);
  doc.tasks[2]->work_code = "B-2";
  doc.tasks[3]->notes = QString::fromUtf8("备注 😀");

  CPertGroup* group = doc.groups.emplace_back(&doc);
  group->id = 100;
  group->name = QString::fromUtf8("基础");
  doc.tasks[1]->group_id = 100;
  doc.tasks[2]->group_id = 100;

  CPertJobType* divider = doc.task_types.emplace_back(&doc);
  divider->name = QString::fromUtf8("土建");
  divider->pert_row = 2;

  CPertRefresh* refresh = doc.refresh_time.emplace_back();
  refresh->refresh_kind = 2;
  refresh->refresh_time = "2024-03-10";
  doc.progresses.push_back(FrontLineRecord{true, 6 * kDay, QString::fromUtf8("第一次")});

  doc.project_info->leader = QString::fromUtf8("张工");
  doc.project_info->logic_cname = QString::fromUtf8("办公楼");
  doc.pert_prop->time_save = 240000;
  doc.job_type_setting.width = 140;
  doc.group_shows[0]->AddWork(doc.tasks[5]);
  doc.max_layer = 2;
  doc.AttachWorksToGroups();
  doc.InitAfterLoad();
}

QByteArray WriteAndRead(const QByteArray& text, CPertDoc& into) {
  EXPECT_TRUE(into.ReadJson(Parse(text)));
  return into.WriteJson();
}

// A fresh document as the open road hands it to the reader.
struct EmptiedDoc : CPertDoc {
  EmptiedDoc() { ClearLists(); }
};

// Records the captions of the message boxes that carry their own.
struct CaptionPrompt : ScriptedPrompt {
  int MessageBoxWithCaption(const QString& text, const QString& caption, unsigned type) override {
    captions << caption;
    return ScriptedPrompt::MessageBox(text, type);
  }
  QStringList captions;
};

// Opens a text through the open road: true when it opened; otherwise the one message shown
// must be the format message.
bool OpenThroughTheOpenRoad(const QByteArray& text, bool& formatMessage) {
  const QString path = testsupport::TestHome() + "/hostile/plan.ndx";
  EXPECT_TRUE(testsupport::WriteFileBytes(path, text));
  ScriptedPrompt prompt;
  CPertDoc doc;
  doc.ClearLists();
  const bool opened = doc.OpenNdxFile(path);
  formatMessage = prompt.texts.size() == 1 &&
                  prompt.texts[0].startsWith(QString::fromUtf8("ndx文件格式有错！"));
  if (opened) {
    EXPECT_TRUE(prompt.texts.isEmpty());
  }
  return opened;
}

// Opens a text through the open road, expecting a refusal with the format message (code 3 at
// offset 0, the warning icon): answers the message's second line, what is wrong with the file.
QString RefusalOfTheOpenRoad(const QByteArray& text) {
  const QString path = testsupport::TestHome() + "/hostile/plan.ndx";
  EXPECT_TRUE(testsupport::WriteFileBytes(path, text));
  ScriptedPrompt prompt;
  CPertDoc doc;
  doc.ClearLists();
  EXPECT_FALSE(doc.OpenNdxFile(path));
  if (prompt.texts.size() != 1) return QStringLiteral("%1 messages").arg(prompt.texts.size());
  EXPECT_EQ(prompt.types, std::vector<unsigned>{win::MB_OK | win::MB_ICONWARNING});
  const QStringList lines = prompt.texts[0].split('\n');
  EXPECT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0], QString::fromUtf8(kFormatErrorText).arg(3).arg(0));
  return lines.value(1);
}

// Opens a plan text through the open road; `messages` gets the messages shown.
bool OpenRowSpanPlan(const QByteArray& text, CPertDoc& doc, QStringList& messages) {
  const QString path = testsupport::TestHome() + "/row-span/plan.ndx";
  EXPECT_TRUE(testsupport::WriteFileBytes(path, text));
  testsupport::ScriptedPrompt prompt;
  doc.ClearLists();
  const bool opened = doc.OpenNdxFile(path);
  messages = prompt.texts;
  return opened;
}

// A work on row 1 and a region description on a row above it (the file keeps rows less one).
QByteArray RowSpanPlan(long long regionStoredRow, long long workStoredRow = 0) {
  return QByteArray::fromStdString(
      R"({"store_type":"nodrix","tasks":[{"id":0},{"id":1,"pert_predot":1,"pert_postdot":2,)"
      R"("duration":86400,"pert_row":)" +
      std::to_string(workStoredRow) +
      R"(}],"dots":[{"id":1},{"id":2}],"task_types":[{"pert_row":)" +
      std::to_string(regionStoredRow) + "}]}");
}

QByteArray Nested(const char* key, int depth, bool asArray) {
  QByteArray t =
      QByteArray(R"({"store_type":"nodrix",")") + key + "\":" + (asArray ? "[" : "{\"a\":");
  t += QByteArray(depth, '[') + QByteArray(depth, ']');
  return t + (asArray ? "]}" : "}}");
}

}  // namespace

TEST(PertDocJson, TopLevelKeysInWriterOrder) {
  CPertDoc doc;
  const JsonDocument root = Parse(doc.WriteJson());
  ASSERT_TRUE(root.IsObject());
  QStringList keys;
  for (const auto& m : root.GetObject()) keys << m.name.GetString();
  const QStringList expected = {"version",     "nodrix_product", "nodrix_version",  "store_type",
                                "tasks",       "dots",           "project_info",    "pert_prop",
                                "pert_filter", "pert_script",    "jobtype_setting", "task_types",
                                "draw_time",   "groups",         "sources_kind",    "src_graphs",
                                "cur_date",    "info_base",      "refresh_time",    "progresses",
                                "global",      "annotations",    "group_shows"};
  EXPECT_EQ(keys, expected);

  QStringList row0;
  for (const auto& m : root["tasks"][0].GetObject()) row0 << m.name.GetString();
  EXPECT_EQ(row0,
            (QStringList{"id", "start", "stop", "duration", "name", "forign_name", "work_code",
                         "estimate_start_time", "estimate_stop_time", "estimate_duration"}));
  QStringList global;
  for (const auto& m : root["global"].GetObject()) global << m.name.GetString();
  EXPECT_EQ(global,
            (QStringList{"max_layer",    "total_time",        "gczero_time",  "gcstop_time",
                         "current_time", "last_current_time", "sel_drawmode", "start_width",
                         "stop_width",   "origin_ratio",      "is_vcation",   "vcationin_valid",
                         "refresh_sel",  "max_workid",        "left_margin",  "top_margin",
                         "right_margin", "bottom_margin",     "paper_size",   "orientation",
                         "guid"}));
  EXPECT_STREQ(root["store_type"].GetString(), "nodrix");
  EXPECT_EQ(root["sources_kind"].Size(), 11u);
  EXPECT_EQ(root["group_shows"].Size(), 3u);
  EXPECT_EQ(root["dots"].Size(), 0u);  // the placeholder node is not written
}

TEST(PertDocJson, PlanWrittenReadAndWrittenAgainGivesTheSameBytes) {
  CPertDoc doc;
  FillPlan(doc);
  const QByteArray first = doc.WriteJson();

  EmptiedDoc copy;
  const QByteArray second = WriteAndRead(first, copy);
  EXPECT_TRUE(SameText(second, first));
  EmptiedDoc again;
  const QByteArray third = WriteAndRead(second, again);
  EXPECT_TRUE(SameText(third, second));

  ASSERT_EQ(copy.tasks.size(), 6u);
  EXPECT_EQ(copy.tasks[0]->name, QString::fromUtf8("办公楼"));  // the project row carries the name
  EXPECT_EQ(copy.tasks[3]->notes, QString::fromUtf8("备注 😀"));
  EXPECT_EQ(copy.groups.size(), 1u);
  EXPECT_EQ(copy.task_types.size(), 2u);
  EXPECT_EQ(copy.project_info->leader, QString::fromUtf8("张工"));
  EXPECT_EQ(copy.pert_prop->time_save, 240000);
  EXPECT_EQ(copy.job_type_setting.width, 140);
  EXPECT_EQ(copy.guid, doc.guid);
  ASSERT_EQ(copy.group_shows.size(), 3u);
  ASSERT_EQ(copy.group_shows[0]->works.size(), 1u);
  EXPECT_EQ(copy.group_shows[0]->works[0]->id, 5);
  ASSERT_EQ(copy.refresh_time.size(), 1u);
  EXPECT_EQ(copy.refresh_time[0]->refresh_time, "2024-03-10");
}

TEST(PertDocJson, WritingLeavesTheDocumentAsItWasInEitherView) {
  CPertDoc doc;
  FillPlan(doc);
  doc.forecast_flag = 0;
  doc.ComputeSchedule();
  const QByteArray planView = doc.WriteJson();
  EXPECT_EQ(doc.forecast_flag, 0);

  doc.forecast_flag = 1;
  doc.ComputeSchedule();
  const int forecastStart = doc.tasks[2]->compute_start_time;
  const QByteArray forecastView = doc.WriteJson();
  EXPECT_EQ(doc.forecast_flag, 1);
  EXPECT_EQ(doc.tasks[2]->compute_start_time, forecastStart);
  // Compute keys hold the plan and estimate keys the forecast, whichever view was shown; only
  // the project duration of the last pass in "global" follows the view.
  JsonDocument a = Parse(planView);
  JsonDocument b = Parse(forecastView);
  EXPECT_NE(a["global"]["total_time"], b["global"]["total_time"]);
  EXPECT_EQ(b["global"]["total_time"].GetInt(), doc.estimate_duration);
  a["global"].RemoveMember("total_time");
  b["global"].RemoveMember("total_time");
  EXPECT_TRUE(SameText(QByteArray::fromStdString(ToText(b)), QByteArray::fromStdString(ToText(a))));
}

TEST(PertDocJson, VersionGate) {
  const std::int64_t start = LocalSeconds(2024, 1, 1);
  const std::int64_t previous = LocalSeconds(2023, 6, 1);
  const struct {
    const char* version;
    bool opens;
    bool movesPrevious;
  } cases[] = {
      {"3.0.2.5", false, false},  {"2.4.997.0", true, true}, {"2.5.0.0", true, false},
      {"2.4.998.0", true, false}, {"1.2.3", true, false},    {"nonsense", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    CaptionPrompt prompt;
    JsonDocument root(rapidjson::kObjectType);
    auto& a = root.GetAllocator();
    root.AddMember("store_type", "nodrix", a);
    root.AddMember("nodrix_version", JsonValue(c.version, a), a);
    JsonValue global(rapidjson::kObjectType);
    global.AddMember("gczero_time", start, a);
    global.AddMember("last_current_time", previous, a);
    root.AddMember("global", global, a);
    EmptiedDoc doc;
    EXPECT_EQ(doc.ReadJson(root), c.opens);
    if (!c.opens) {
      ASSERT_EQ(prompt.texts.size(), 1);
      EXPECT_EQ(prompt.texts[0], QString::fromUtf8(kIncompatibleVersionText));
      EXPECT_EQ(prompt.captions, QStringList{QString::fromUtf8(kWarningCaption)});
      EXPECT_EQ(prompt.types, std::vector<unsigned>{win::MB_OK});
      continue;
    }
    EXPECT_EQ(doc.last_current_time, c.movesPrevious ? start : previous);
  }
}

TEST(PertDocJson, OwnVersionPassesTheGate) {
  CPertDoc doc;
  FillPlan(doc);
  EmptiedDoc copy;
  ScriptedPrompt prompt;
  const JsonDocument root = Parse(doc.WriteJson());
  EXPECT_TRUE(copy.ReadJson(root));
  EXPECT_TRUE(prompt.texts.isEmpty());
}

TEST(PertDocJson, StatusDatesBeforeTheStartReadBackAs1980) {
  CPertDoc doc;
  doc.time_base().gczero_time = LocalSeconds(2024, 1, 1);
  doc.current_time = LocalSeconds(2023, 12, 1);  // before the project start: written as 0
  doc.last_current_time = LocalSeconds(2024, 2, 1);
  const JsonDocument root = Parse(doc.WriteJson());
  EXPECT_EQ(root["global"]["current_time"].GetInt64(), 0);
  EmptiedDoc copy;
  ASSERT_TRUE(copy.ReadJson(root));
  EXPECT_EQ(copy.current_time, LocalSeconds(1980, 1, 1));
  EXPECT_EQ(copy.last_current_time, LocalSeconds(2024, 2, 1));
}

TEST(PertDocJson, StatusDateHistoryAndItsDisplayStyle) {
  const char* text = R"({"store_type":"nodrix","tasks":[{"id":0}],
      "progresses":[{"is_display":true,"time":10,"notes":"a"},{"is_display":1,"time":20,"notes":"b"},
                    {"time":25,"notes":"skipped"},{"is_display":true,"time":30,"notes":"c"},
                    {"is_display":true,"time":40,"notes":"d"}],
      "pert_prop":{"progress_history_style":1}})";
  EmptiedDoc doc;
  ASSERT_TRUE(doc.ReadJson(Parse(text)));
  ASSERT_EQ(doc.progresses.size(), 4u);
  EXPECT_EQ(doc.progresses[2].time, 30);
  // Style 1 keeps the last two lines shown; a non-boolean display value reads as hidden.
  EXPECT_FALSE(doc.progresses[0].is_display);
  EXPECT_FALSE(doc.progresses[1].is_display);
  EXPECT_TRUE(doc.progresses[2].is_display);
  EXPECT_TRUE(doc.progresses[3].is_display);

  // An empty "tasks" array skips the history entirely.
  EmptiedDoc none;
  ASSERT_TRUE(none.ReadJson(Parse(R"({"store_type":"nodrix","tasks":[],
      "progresses":[{"is_display":true,"time":10,"notes":"a"}]})")));
  EXPECT_TRUE(none.progresses.empty());

  // The older plain list of times.
  EmptiedDoc old;
  ASSERT_TRUE(old.ReadJson(
      Parse(R"({"store_type":"nodrix","tasks":[{"id":0}],"progress_history":[5,9]})")));
  ASSERT_EQ(old.progresses.size(), 2u);
  EXPECT_EQ(old.progresses[1].time, 9);

  // Present, the older key is the one read, even when it is not a list.
  EmptiedDoc odd;
  ASSERT_TRUE(odd.ReadJson(Parse(R"({"store_type":"nodrix","tasks":[{"id":0}],"progress_history":{},
      "progresses":[{"is_display":true,"time":10,"notes":"a"}]})")));
  EXPECT_TRUE(odd.progresses.empty());
}

TEST(PertDocJson, NodesArePlacedByTheirNumber) {
  EmptiedDoc doc;
  const char* text = R"({"store_type":"nodrix","tasks":[{"id":0},
      {"id":1,"pert_predot":1,"pert_postdot":5,"duration":86400},
      {"id":2,"pert_predot":5,"pert_postdot":2,"duration":86400}],
      "dots":[{"id":1,"row":0},{"id":5,"row":3},{"id":2,"row":1}]})";
  ASSERT_TRUE(doc.ReadJson(Parse(text)));
  EXPECT_EQ(doc.dots.size(), 6u);
  for (size_t i = 1; i < doc.dots.size(); ++i) EXPECT_NE(doc.dots[i], nullptr) << i;
}

TEST(PertDocJson, DocumentWithoutStoreTypeIsForeign) {
  CPertDoc doc;
  FillPlan(doc);
  const QByteArray text = doc.WriteJson();
  // Removed, in other letters, or with more after a zero character: all foreign.
  const char* const storeTypes[] = {nullptr, "NODRIX", "nodrix\0x"};
  for (const char* storeType : storeTypes) {
    SCOPED_TRACE(storeType ? storeType : "(none)");
    JsonDocument root = Parse(text);
    root.RemoveMember("store_type");
    if (storeType)
      root.AddMember("store_type", JsonValue(storeType, storeType[0] == 'n' ? 8 : 6),
                     root.GetAllocator());
    EmptiedDoc copy;
    ASSERT_TRUE(copy.ReadJson(root));
    // The native-only records are not read: the settings keep their defaults.
    EXPECT_EQ(copy.pert_prop->time_save, CPertProp().time_save);
    EXPECT_TRUE(copy.project_info->leader.isEmpty());
    // Read as a foreign plan, the network is cleaned up after reading: the virtual work from
    // node 4 to node 3, which only repeats a link, is merged into its nodes.
    EXPECT_EQ(copy.tasks.size(), doc.tasks.size() - 1);
  }
}

TEST(PertDocJson, GuidKeptExactlyAndOnlyWhenWhole) {
  CPertDoc doc;
  doc.guid.Data1 = 0xFEDCBA98;
  doc.guid.Data2 = 0xFFFF;
  doc.guid.Data4[7] = 0xFF;
  const QByteArray text = doc.WriteJson();
  EmptiedDoc copy;
  ASSERT_TRUE(copy.ReadJson(Parse(text)));
  EXPECT_EQ(copy.guid, doc.guid);

  // Fewer than eleven numbers: the document keeps its own identifier; more: the first eleven.
  EmptiedDoc shortId;
  const GUID own = shortId.guid;
  ASSERT_TRUE(shortId.ReadJson(Parse(R"({"store_type":"nodrix","global":{"guid":[1,2,3]}})")));
  EXPECT_EQ(shortId.guid, own);
  EmptiedDoc longId;
  ASSERT_TRUE(longId.ReadJson(
      Parse(R"({"store_type":"nodrix","global":{"guid":[1,2,3,4,5,6,7,8,9,10,11,12,13]}})")));
  EXPECT_EQ(longId.guid.Data1, 1u);
  EXPECT_EQ(longId.guid.Data4[7], 11);
}

// Damaged documents are refused with the format message and, below it, what is wrong with the
// file; none may crash.
TEST(PertDocJson, HostileDocumentsAreRefused) {
  const auto cause = [](const char* text) { return QString::fromUtf8(text); };
  const QString nodeOutOfRange = cause(kCauseNodeOutOfRange);
  const QString missingNode = cause(kCauseMissingNode);
  const QString cycle = cause(kCauseWorkCycle);
  const QString notPlan = cause(kCauseNotPlanText);
  const struct {
    const char* text;
    QString cause;
  } refused[] = {
      // node numbers out of range
      {R"({"store_type":"nodrix","tasks":[{"id":0},{"id":1,"pert_predot":1,"pert_postdot":2}],"dots":[{"id":0}]})",
       nodeOutOfRange},
      {R"({"store_type":"nodrix","tasks":[{"id":0},{"id":1,"pert_predot":1,"pert_postdot":2}],"dots":[{"id":-3}]})",
       nodeOutOfRange},
      {R"({"store_type":"nodrix","tasks":[{"id":0},{"id":1,"pert_predot":1,"pert_postdot":2}],"dots":[{"id":2000000000}]})",
       nodeOutOfRange},
      // a work pointing past the node list, or at the placeholder
      {R"({"store_type":"nodrix","tasks":[{"id":0},{"id":1,"pert_predot":1,"pert_postdot":9}],"dots":[{"id":1},{"id":2}]})",
       missingNode},
      {R"({"store_type":"nodrix","tasks":[{"id":0},{"id":1,"pert_predot":0,"pert_postdot":1}],"dots":[{"id":1}]})",
       missingNode},
      // a cycle and a loop
      {R"({"store_type":"nodrix","tasks":[{"id":0},{"id":1,"pert_predot":1,"pert_postdot":2},
          {"id":2,"pert_predot":2,"pert_postdot":3},{"id":3,"pert_predot":3,"pert_postdot":2}],
          "dots":[{"id":1},{"id":2},{"id":3}]})",
       cycle},
      {R"({"store_type":"nodrix","tasks":[{"id":0},{"id":1,"pert_predot":1,"pert_postdot":1}],"dots":[{"id":1}]})",
       cycle},
      // a work whose nodes are of other types
      {R"({"store_type":"nodrix","tasks":[7,{"id":"x","pert_predot":"a","pert_postdot":null,"job_type":99}],
          "global":{"gczero_time":1e300,"current_time":"x","guid":[1e40,-5,"x"],"paper_size":-1e200}})",
       missingNode},
      {R"({"store_type":"nodrix","tasks":[[1],{"pert_predot":{},"pert_postdot":[]}],"dots":[[],{}]})",
       nodeOutOfRange},
      // a text that parses but is no document
      {"[]", notPlan},
      {"5", notPlan},
      {"null", notPlan},
      {R"("nodrix")", notPlan},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RefusalOfTheOpenRoad(c.text), c.cause);
  }

  // Kept sections nested far deeper than any plan's are refused before they are copied; a
  // moderately nested one is kept.
  for (const char* key : {"pert_filter", "pert_script", "draw_time", "annotations"}) {
    SCOPED_TRACE(key);
    const bool asArray = std::strcmp(key, "annotations") == 0;
    bool formatMessage = false;
    EXPECT_EQ(RefusalOfTheOpenRoad(Nested(key, 200000, asArray)),
              QString::fromUtf8(kCauseNestedTooDeep));
    EXPECT_TRUE(OpenThroughTheOpenRoad(Nested(key, 100, asArray), formatMessage));
  }

  // Wrong types everywhere read as defaults or absent lists: the document opens.
  const char* odd[] = {
      R"({"store_type":"nodrix","tasks":"x","dots":{},"global":[],"pert_prop":7,"groups":{"a":1},
          "sources_kind":[1,"x",null],"group_shows":[3],"task_types":[[]],"refresh_time":[false],
          "info_base":"x","cur_date":[1],"progresses":[{"is_display":"yes","time":"t","notes":5}]})",
      R"({"store_type":"nodrix","tasks":{"0":{}},"progresses":{"a":1},"project_info":[1],"jobtype_setting":[],
          "task_types":{"a":{}},"sources_kind":{"a":1},"refresh_time":{"a":1},"info_base":[],"cur_date":"x"})",
      R"({"store_type":"nodrix","global":{"guid":{"a":1},"origin_ratio":[1,2],"current_time":[]},
          "group_shows":[{"works":{"a":1},"pen":[1],"font":"x","name":5}],"groups":[[],5]})",
      R"({"store_type":"nodrix","pert_prop":{"s_colorset":[1],"p_colorset":"x","color_setup":1},
          "pert_filter":[],"pert_script":5,"draw_time":[],"src_graphs":{},"annotations":{}})",
      R"({"store_type":"nodrix","tasks":[{"id":0},{"id":1,"pert_predot":1,"pert_postdot":2}],
          "dots":[{"id":1},{"id":2},{"id":1},{"id":2},{"id":1},{"id":2}],"group_shows":[{"works":[1,1,1,"1",{}]}]})",
      R"({"store_type":5,"tasks":[{"start":"x","duration":1e300}]})",
      R"({"tasks":[{"start":9000000000000000000,"duration":9000000000000000000}]})",
  };
  for (const char* text : odd) {
    SCOPED_TRACE(text);
    bool formatMessage = false;
    EXPECT_TRUE(OpenThroughTheOpenRoad(text, formatMessage));
  }
}

// Row numbers of works, region descriptions and the row count are bounded: a file beyond the
// bound is refused with the format message, a file at it opens. The file stores rows less one.
TEST(PertDocJson, RowsBeyondTheBoundAreRefused) {
  const auto work = [](long long row) {
    return R"({"store_type":"nodrix","tasks":[{"id":0},{"id":1,"pert_predot":1,"pert_postdot":2,"pert_row":)" +
           std::to_string(row) + R"(}],"dots":[{"id":1},{"id":2}]})";
  };
  const auto divider = [](long long row) {
    return R"({"store_type":"nodrix","task_types":[{"pert_row":)" + std::to_string(row) + "}]}";
  };
  const auto rowCount = [](long long rows) {
    return R"({"store_type":"nodrix","global":{"max_layer":)" + std::to_string(rows) + "}}";
  };
  const struct {
    std::string text;
    bool opens;
  } cases[] = {
      {work(kMaxPlanRow - 1), true},      {work(kMaxPlanRow), false},
      {work(1'499'999'999), false},       {work(-kMaxPlanRow - 1), true},
      {work(-kMaxPlanRow - 2), false},    {divider(kMaxPlanRow - 1), true},
      {divider(kMaxPlanRow), false},      {rowCount(kMaxPlanRow), true},
      {rowCount(kMaxPlanRow + 1), false}, {rowCount(1'500'000'000), false},
  };
  const QString tooManyRows = QString::fromUtf8(kCauseTooManyRows).arg(kMaxPlanRow / 10000);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.opens) {
      bool formatMessage = false;
      EXPECT_TRUE(OpenThroughTheOpenRoad(c.text.c_str(), formatMessage));
    } else {
      EXPECT_EQ(RefusalOfTheOpenRoad(c.text.c_str()), tooManyRows);
    }
  }
}

// Laying a plan out moves its rows to start at row 1, so the rows of its works and region
// descriptions together may span no more rows than the bound allows any row: a plan whose rows
// span more is refused; one that spans the bound opens, and what it saves opens again.
TEST(PertDocJson, RowsSpanningMoreThanTheBoundAreRefused) {
  const struct {
    long long region;
    long long work;
    bool opens;
  } cases[] = {
      {1 - kMaxPlanRow, 0, true},                  // rows 2 - bound .. 1: the bound's span
      {-kMaxPlanRow, 0, false},                    // one row more
      {-kMaxPlanRow - 1, kMaxPlanRow - 1, false},  // each row in range, the span twice the bound
      {0, kMaxPlanRow - 1, true},                  // rows 1 .. bound
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.region << " " << c.work);
    CPertDoc doc;
    QStringList messages;
    ASSERT_EQ(OpenRowSpanPlan(RowSpanPlan(c.region, c.work), doc, messages), c.opens);
    if (!c.opens) {
      ASSERT_EQ(messages.size(), 1);
      EXPECT_EQ(messages[0],
                QString::fromUtf8(kFormatErrorText).arg(3).arg(0) + '\n' +
                    QString::fromUtf8("计划的行数超出了本程序能处理的范围（最多100万行）。"));
      continue;
    }
    EXPECT_TRUE(messages.isEmpty());
    // Laid out, the rows start at row 1 and stay within the bound; the saved plan opens.
    doc.ComputeSchedule();
    doc.Relayout();
    EXPECT_LE(doc.max_layer, kMaxPlanRow);
    CPertDoc reopened;
    EXPECT_TRUE(OpenRowSpanPlan(doc.WriteJson(), reopened, messages));
    EXPECT_TRUE(messages.isEmpty());
  }
}

TEST(PertDocJson, UnknownWorkKindReadsAsAPlainWork) {
  EmptiedDoc doc;
  ASSERT_TRUE(doc.ReadJson(Parse(R"({"store_type":"nodrix","tasks":[{"id":0},
      {"id":1,"pert_predot":1,"pert_postdot":2,"job_type":2},
      {"id":2,"pert_predot":2,"pert_postdot":3,"job_type":3}],
      "dots":[{"id":1},{"id":2},{"id":3}]})")));
  ASSERT_EQ(doc.tasks.size(), 3u);
  int kinds[2] = {doc.tasks[1]->job_type, doc.tasks[2]->job_type};
  std::sort(std::begin(kinds), std::end(kinds));
  EXPECT_EQ(kinds[0], 0);
  EXPECT_EQ(kinds[1], 3);
}

TEST(PertDocJson, KeptSectionsOutliveTheTextTheyWereReadFrom) {
  // The open road parses the file's text in place and frees it when the open returns; the
  // sections kept as read must not point into it.
  const char* sections =
      R"("pert_filter":{"a":"b","list":["甲","乙"]},"pert_script":{"title":"标题"},)"
      R"("draw_time":{"unit":"day","bands":[{"text":"月"}]},)"
      R"("annotations":[{"text":"注释","font":{"face":"宋体"}}])";
  QByteArray text =
      QByteArray(R"({"store_type":"nodrix","tasks":[{"id":0}],"dots":[],)") + sections + "}";
  EmptiedDoc doc;
  {
    JsonDocument root;
    root.ParseInsitu(text.data());
    ASSERT_FALSE(root.HasParseError());
    ASSERT_TRUE(doc.ReadJson(root));
  }
  text.fill('x');
  text.clear();
  text.squeeze();
  const JsonDocument written = Parse(doc.WriteJson());
  const JsonDocument expected = Parse(QByteArray("{") + sections + "}");
  for (const auto& m : expected.GetObject()) {
    SCOPED_TRACE(m.name.GetString());
    ASSERT_TRUE(written.HasMember(m.name));
    const bool record = std::strcmp(m.name.GetString(), "draw_time") == 0 ||
                        std::strncmp(m.name.GetString(), "pert_", 5) == 0;
    if (!record) {
      EXPECT_TRUE(written[m.name] == m.value);
      continue;
    }
    // The time ruler, the filter and the notes box write their own members first and keep the
    // others they read.
    for (const auto& kept : m.value.GetObject()) {
      ASSERT_TRUE(written[m.name].HasMember(kept.name)) << kept.name.GetString();
      EXPECT_TRUE(written[m.name][kept.name] == kept.value) << kept.name.GetString();
    }
  }
}

// A key given twice in one object is read where it first appears, whatever the second holds and
// whether or not the first has the type the reader wants.
TEST(PertDocJson, AKeyGivenTwiceIsReadWhereItFirstAppears) {
  const char* text = R"({"store_type":"nodrix","store_type":"other",
      "global":{"max_workid":7,"max_workid":99},"global":{"max_workid":55},
      "tasks":[{"id":0,"name":"项目","name":"other"},
        {"id":1,"id":2,"pert_predot":1,"pert_postdot":2,"pert_predot":2,"job_type":0,"job_type":3,
         "name":"first","name":"second","duration":86400,"duration":"x","notes":5,"notes":"text",
         "hide_name":1,"hide_time":1,"hide_name":0,"is_valid_vaction":0,"is_valid_vaction":1,
         "pen":{"lopnColor":5,"lopnColor":6,"lopnWidth":{"x":3,"x":4}},"pen":{"lopnColor":7},
         "font":{"lfHeight":-20,"lfFaceName":"宋体","lfHeight":-30,"lfFaceName":"黑体"},
         "done_rate":0.5,"done_rate":0.75,"time_history":[],"time_history":[{"data_source":1,
         "real_start_time":0,"real_stop_time":0,"predict_start_time":0,"predict_stop_time":0,
         "feedback_time":0,"details":"","status":1}],"job_status":1,"job_status":"x",
         "source_count":{"plan":2.5,"plan":9,"sub_srcs":[],"sub_srcs":[{"code":"X"}],
           "submat_array":[{"code":"A","code":"B","cname":"甲"}],"contact_array":7,
           "contact_array":[{"code":"C"}],"price":1.5,"price":3}},
        {"id":3,"pert_predot":2,"pert_postdot":3,"source_count":7,"source_count":{"plan":4}}],
      "tasks":[],
      "dots":[{"id":1,"row":0,"row":5},{"id":2},{"id":3}],
      "pert_prop":{"time_save":120000,"time_save":300000}})";
  EmptiedDoc doc;
  ASSERT_TRUE(doc.ReadJson(Parse(text)));
  EXPECT_EQ(doc.max_workid, 7);
  EXPECT_EQ(doc.pert_prop->time_save, 120000);
  EXPECT_EQ(doc.tasks[0]->name, QString::fromUtf8("项目"));
  ASSERT_EQ(doc.tasks.size(), 3u);
  const CPertJob* first = nullptr;
  const CPertJob* other = nullptr;
  for (size_t i = 1; i < doc.tasks.size(); ++i)
    (doc.tasks[i]->name == "first" ? first : other) = doc.tasks[i];
  ASSERT_NE(first, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(first->id, 1);
  EXPECT_EQ(first->job_type, 0);
  EXPECT_EQ(first->duration, 1440);
  EXPECT_TRUE(first->notes.isEmpty());  // the first "notes" is no text
  EXPECT_EQ(first->hide_name, 1);
  EXPECT_EQ(first->hide_time, 1);
  EXPECT_EQ(first->is_valid_vaction, 0);
  EXPECT_EQ(first->pen.lopnColor, 5u);
  EXPECT_EQ(first->pen.lopnWidth.x, 3);
  EXPECT_EQ(first->font.lfHeight, -20);
  EXPECT_EQ(first->font.FaceName(), QString::fromUtf8("宋体"));
  EXPECT_EQ(first->done_rate, 0.5);
  EXPECT_TRUE(first->time_history.empty());
  EXPECT_EQ(first->job_status, 1);
  ASSERT_NE(first->source_count, nullptr);
  EXPECT_EQ(first->source_count->plan, 2.5);
  EXPECT_EQ(first->source_count->price, 1.5);
  EXPECT_TRUE(first->source_count->sub_srcs.empty());
  ASSERT_EQ(first->source_count->submat_array.size(), 1u);
  EXPECT_EQ(first->source_count->submat_array[0]->code, "A");
  EXPECT_TRUE(first->source_count->contact_array.empty());  // the first list is no list
  // A first "source_count" that is no object empties the counter.
  ASSERT_NE(other->source_count, nullptr);
  EXPECT_EQ(other->source_count->plan, 0);
  EXPECT_TRUE(other->source_count->submat_array.empty());
  EXPECT_TRUE(other->source_count->code.isEmpty());
}

namespace {

// Every work's object with its counter written whole, as the automation replies write it.
std::vector<std::string> WorksWrittenWhole(const CPertDoc& doc) {
  std::vector<std::string> works;
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    JsonDocument object;
    object.SetObject();
    doc.tasks[i]->WriteJson(object, 0, object.GetAllocator());
    works.push_back(ToText(object));
  }
  return works;
}

struct CounterCase {
  const char* what;
  int kind;
  void (*change)(CPertJob&);
  bool written;  // whether the plan file holds the counter
};

const CounterCase kCounterCases[] = {
    {"plain work as made", 0, [](CPertJob&) {}, false},
    {"plain work with a resource", 0,
     [](CPertJob& w) {
       CPertSource* line = w.source_count->submat_array.emplace_back(w.doc);
       line->kind = 0;
       line->code = "R001";
       line->plan = 3;
     },
     true},
    {"changed cost account", 0, [](CPertJob& w) { w.source_count->submat_array[4]->plan_in = 12; },
     true},
    {"quantity of work", 0, [](CPertJob& w) { w.source_count->plan = 40; }, true},
    {"quantity line's per-day flag", 0,
     [](CPertJob& w) { w.source_count->sub_srcs[0]->use_count = 0; }, true},
    {"drawing link", 0,
     [](CPertJob& w) { w.source_count->AddChart(std::make_unique<CPertChart>()); }, true},
    {"plain work without accounts", 0, [](CPertJob& w) { w.source_count->ClearLists(); }, true},
    {"copied plain work", 0,
     [](CPertJob& w) {
       CPertJob made(w.doc, 0);
       w.source_count->CopyFrom(*made.source_count);
     },
     false},
    {"milestone as made", 3, [](CPertJob&) {}, false},
    {"milestone with the accounts", 3, [](CPertJob& w) { w.source_count->AddDefaultAccounts(); },
     true},
    {"virtual work as made", 1, [](CPertJob&) {}, false},
    {"virtual work with a quantity", 1, [](CPertJob& w) { w.source_count->real = 1; }, true},
    {"assistant work as made", 4, [](CPertJob&) {}, false},
    {"hung work as made", 5, [](CPertJob&) {}, false},
    {"hung work from a foreign plan", 5, [](CPertJob& w) { w.source_count->AddDefaultAccounts(); },
     true},
};

}  // namespace

// The plan file leaves out a counter that holds only what the reader gives a work of its kind
// without one; read back, every work writes its counter whole as before, and the plan written
// with every counter in it (as files written before hold them) reads as the same plan.
TEST(PertDocJson, CounterOfDefaultsIsLeftOutAndReadBackTheSame) {
  CPertDoc doc;
  FillPlan(doc);  // five works, a group among the records
  const PlanBuilder plan(doc);
  const size_t first = doc.tasks.size();
  int node = 6;
  for (const CounterCase& c : kCounterCases) {
    CPertJob* work = AddWork(plan, node, node + 1, c.kind == 3 ? 0 : 2, 3, c.kind);
    c.change(*work);
    ++node;
  }
  doc.InitAfterLoad();
  const std::vector<std::string> whole = WorksWrittenWhole(doc);
  const QByteArray text = doc.WriteJson();

  JsonDocument parsed = Parse(text);
  const JsonValue& rows = parsed["tasks"];
  ASSERT_EQ(rows.Size(), doc.tasks.size());
  for (size_t i = 0; i < std::size(kCounterCases); ++i) {
    EXPECT_EQ(rows[static_cast<rapidjson::SizeType>(first + i)].HasMember("source_count"),
              kCounterCases[i].written)
        << kCounterCases[i].what;
  }
  EXPECT_FALSE(rows[1].HasMember("source_count"));  // the works of FillPlan hold defaults

  EmptiedDoc read;
  EXPECT_TRUE(SameText(text, WriteAndRead(text, read)));
  const std::vector<std::string> readWhole = WorksWrittenWhole(read);
  ASSERT_EQ(readWhole.size(), whole.size());
  for (size_t i = 0; i < whole.size(); ++i) {
    const char* what = i + 1 >= first ? kCounterCases[i + 1 - first].what : "a work of the plan";
    EXPECT_EQ(readWhole[i], whole[i]) << what;
  }

  // Each counter put back whole, as older files hold them: the same plan.
  JsonDocument full = Parse(text);
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    JsonValue& row = full["tasks"][static_cast<rapidjson::SizeType>(i)];
    if (row.HasMember("source_count")) continue;
    JsonValue counter;
    doc.tasks[i]->source_count->WriteJson(counter, full.GetAllocator());
    row.AddMember("source_count", counter, full.GetAllocator());
  }
  const QByteArray fullText = QByteArray::fromStdString(ToText(full));
  EXPECT_GT(fullText.size(), text.size() + 6 * 3000);  // six plain works hold the accounts
  EmptiedDoc older;
  EXPECT_TRUE(SameText(text, WriteAndRead(fullText, older)));
  EXPECT_EQ(WorksWrittenWhole(older), whole);
}
