// Plans of another scheduling program in its JSON dialect: links with lags and leads turned into
// virtual, hung and split works, partitions into region dividers, and a whole plan converted and
// scheduled. Damaged files convert or are refused, never crash.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "base/Folders.h"
#include "base/Json.h"
#include "common/JsonTestSupport.h"
#include "common/TestSupport.h"
#include "model/ModelTexts.h"
#include "model/calendar/PertDate.h"
#include "model/document/ForeignDialect.h"
#include "model/document/PertDoc.h"
#include "model/document/UsageSummary.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertJobType.h"
#include "model/settings/Kinds.h"

using testsupport::Parse;

namespace {

struct ForeignDoc : CPertDoc {
  ForeignDoc() { ClearLists(); }
};

// A document holding, besides the project row, the works A (nodes 1-2, 7,200 min, row 1,
// planned start 0), B (3-4, 2,880 min, row 2, planned start 10,080) and C (1-5, 7,200 min,
// row 3, planned start 0), with nodes 1 to 5.
void FillLinkBase(ForeignDoc& doc) {
  doc.tasks.emplace_back(&doc);
  doc.task_types.emplace_back(&doc);
  for (int i = 0; i <= 5; ++i) doc.dots.emplace_back(&doc);
  struct Work {
    int pre, post, minutes, row, start;
  };
  const Work works[] = {{1, 2, 7200, 1, 0}, {3, 4, 2880, 2, 10080}, {1, 5, 7200, 3, 0}};
  int id = 0;
  for (const Work& w : works) {
    CPertJob* job = doc.tasks.emplace_back(&doc, 0);
    job->id = ++id;
    job->pert_predot = w.pre;
    job->pert_postdot = w.post;
    job->duration = w.minutes;
    job->pert_row = w.row;
    job->plan_start_time = w.start;
  }
}

// The nodes and works as "n=<nodes> kind:pre-post:minutes:r<row>[@<planned start>][g<group>]".
std::string DescribeWorks(const CPertDoc& doc) {
  std::string s = "n=" + std::to_string(doc.dots.size() - 1);
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    const CPertJob* w = doc.tasks[i];
    s += " " + std::to_string(w->job_type) + ":" + std::to_string(w->pert_predot) + "-" +
         std::to_string(w->pert_postdot) + ":" + std::to_string(w->duration) + ":r" +
         std::to_string(w->pert_row);
    if (w->plan_start_time >= 0) s += "@" + std::to_string(w->plan_start_time);
    if (w->group) s += "g" + std::to_string(doc.groups.IndexOf(w->group) + 1);
  }
  return s;
}

constexpr char kBase[] = "n=5 0:1-2:7200:r1@0 0:3-4:2880:r2@10080 0:1-5:7200:r3@0";

// The error log beside the program, from byte `from` on, as text.
QString ErrorLogSince(qint64 from) {
  QFile f(GetModuleFolder() + "error.log");
  if (!f.open(QIODevice::ReadOnly)) return {};
  f.seek(from);
  const QByteArray bytes = f.readAll();
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
}

qint64 ErrorLogSize() { return QFile(GetModuleFolder() + "error.log").size(); }

TEST(ForeignJson, LinksBecomeVirtualHungAndSplitWorks) {
  struct Case {
    const char* name;
    const char* links;
    std::string expected;
  };
  const std::string base = kBase;
  const Case cases[] = {
      {"lag 0 without type", R"([{"pert_predot":2,"pert_postdot":3,"lag":0}])",
       base + " 1:2-3:0:r1"},
      {"lag 59 is under a minute", R"([{"pert_predot":2,"pert_postdot":3,"lag":59}])",
       base + " 1:2-3:0:r1"},
      {"lead 59 is under a minute", R"([{"pert_predot":2,"pert_postdot":3,"lag":-59}])",
       base + " 1:2-3:0:r1"},
      {"row of the successor", R"([{"pert_predot":2,"pert_postdot":3,"pert_row":-1}])",
       base + " 1:2-3:0:r2"},
      {"start-to-start lag of a day",
       R"([{"pert_predot":2,"pert_postdot":3,"lag":86400,"type":"SS","pert_row":4}])",
       base + " 5:2-3:1440:r5@8640"},
      {"finish-to-start lag keeps no planned start",
       R"([{"pert_predot":2,"pert_postdot":3,"lag":86400}])", base + " 5:2-3:1440:r1"},
      {"lead of two days splits the predecessor",
       R"([{"pert_predot":2,"pert_postdot":3,"lag":-172800}])",
       "n=6 0:1-2:4320:r1@0g1 0:4-5:2880:r2@10080 0:1-6:7200:r3@0 0:2-3:2880:r1g1 1:2-4:0:r1"},
      {"finish-to-finish lead enters the successor's end",
       R"([{"pert_predot":2,"pert_postdot":4,"lag":-172800,"type":"FF"}])",
       "n=6 0:1-2:4320:r1@0g1 0:4-5:2880:r2@10080 0:1-6:7200:r3@0 0:2-3:2880:r1g1 1:2-5:0:r1"},
      {"lead as long as the predecessor adds nothing",
       R"([{"pert_predot":2,"pert_postdot":3,"lag":-432000}])", base},
      {"two leads into one node take the row below",
       R"([{"pert_predot":5,"pert_postdot":3,"lag":-86400},
           {"pert_predot":2,"pert_postdot":3,"lag":-172800}])",
       "n=7 0:1-3:4320:r1@0g1 0:5-6:2880:r2@10080 0:1-2:5760:r3@0g2 0:3-4:2880:r1g1 "
       "1:3-5:0:r2 0:2-7:1440:r3g2 1:2-5:0:r2"},
      {"start-to-finish adds nothing",
       R"([{"pert_predot":2,"pert_postdot":3,"lag":0,"type":"SF"}])", base},
      {"a type in other letters is finish-to-start",
       R"([{"pert_predot":2,"pert_postdot":3,"lag":86400,"type":"ss"}])", base + " 5:2-3:1440:r1"},
      {"equal lags keep the file's order",
       R"([{"pert_predot":2,"pert_postdot":3,"pert_row":5},{"pert_predot":2,"pert_postdot":4},
           {"pert_predot":5,"pert_postdot":3,"pert_row":2}])",
       base + " 1:2-3:0:r6 1:2-4:0:r1 1:5-3:0:r3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ForeignDoc doc;
    FillLinkBase(doc);
    foreign::ReadJsonLinks(doc, Parse(c.links));
    EXPECT_EQ(DescribeWorks(doc), c.expected);
    // Every created work takes the next id.
    for (size_t i = 4; i < doc.tasks.size(); ++i) EXPECT_EQ(doc.tasks[i]->id, int(i)) << i;
  }
}

TEST(ForeignJson, LinksThatCannotConvertAreSkippedAndLogged) {
  struct Case {
    const char* links;
    const char* why;
  };
  const Case cases[] = {
      {R"([{"pert_predot":0,"pert_postdot":3}])", "a node number out of range"},
      {R"([{"pert_predot":2,"pert_postdot":6}])", "a node number out of range"},
      {R"([{"pert_predot":"2","pert_postdot":3}])", "a node number out of range"},
      {R"([7])", "not an object"},
      {R"([{"pert_predot":2,"pert_postdot":3,"lag":4294967296}])",
       "a lag that is no 32-bit number"},
      {R"([{"pert_predot":2,"pert_postdot":3,"lag":"1"}])", "a lag that is no 32-bit number"},
      {R"([{"pert_predot":2,"pert_postdot":5,"pert_row":-1}])",
       "no successor work to take the row from"},
      {R"([{"pert_predot":2,"pert_postdot":5,"lag":86400,"type":"SS"}])",
       "no successor work for a start-to-start lag"},
      {R"([{"pert_predot":3,"pert_postdot":2,"lag":86400}])",
       "a lag whose successor node comes before its predecessor"},
      {R"([{"pert_predot":2,"pert_postdot":3,"type":"SF"}])", "a start-to-finish link"},
      {R"([{"pert_predot":2,"pert_postdot":3,"pert_row":1e12}])", "a row out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.links);
    ForeignDoc doc;
    FillLinkBase(doc);
    const qint64 before = ErrorLogSize();
    foreign::ReadJsonLinks(doc, Parse(c.links));
    EXPECT_EQ(DescribeWorks(doc), kBase);
    EXPECT_TRUE(ErrorLogSince(before).contains(QString::fromUtf8("foreign link 1 skipped: ") +
                                               QString::fromUtf8(c.why)))
        << ErrorLogSince(before).toStdString();
  }

  // A lead before any work ends the conversion of the links.
  ForeignDoc empty;
  empty.tasks.emplace_back(&empty);
  for (int i = 0; i <= 3; ++i) empty.dots.emplace_back(&empty);
  foreign::ReadJsonLinks(empty, Parse(R"([{"pert_predot":1,"pert_postdot":2,"lag":-86400},
                                {"pert_predot":2,"pert_postdot":3,"lag":0}])"));
  EXPECT_EQ(empty.tasks.size(), 1u);
}

TEST(ForeignJson, PartitionsBecomeRegionDividers) {
  ForeignDoc doc;
  FillLinkBase(doc);
  doc.tasks[2]->pert_row = 5;  // B
  doc.tasks[3]->pert_row = 2;  // C
  foreign::ReadJsonPartitions(doc, Parse(R"([{"name":"地下室","tasks":[3,2,99,"x"]},
                                   {"name":"主体","pert_row":3},{"name":"空","tasks":[]}])"));
  ASSERT_EQ(doc.task_types.size(), 4u);
  EXPECT_EQ(doc.task_types[1]->name, QString::fromUtf8("地下室"));
  EXPECT_EQ(doc.task_types[1]->pert_row, 6);
  EXPECT_EQ(doc.task_types[2]->pert_row, 4);
  EXPECT_EQ(doc.task_types[3]->pert_row, CPertJobType().pert_row);
}

// A foreign plan of twelve tasks, each between a node pair of its own and joined by links.
// Started 2024-03-04 08:00 (Asia/Shanghai), which is taken as midnight of that day (1709481600).
//
//   T1 施工准备 3 d -> T2 土方开挖 5 d -> T3 基础垫层 2 d -> T5 基础钢筋 3 d -> T6 基础浇筑 2 d
//   T1 -> T4 钢筋加工 4 d -> T5
//   T6 -(lag 3 d, the curing as a hung work)-> T8 回填土 2 d -> T9 主体模板 6 d -> T12 竣工验收 1 d
//   T9 -(start-to-start, lag 2 d)-> T10 主体钢筋 4 d -(lead 1 d)-> T11 主体混凝土 3 d -> T12
//
// Worked by hand in days: T1 0-3, T2 3-8, T3 8-10, T4 3-7, T5 10-13, T6 13-15, curing 15-18,
// T8 18-20, T9 20-26, the start-to-start lag 20-22, T10 split by the lead into 22-25 and 25-26,
// T11 25-28, T12 28-29. Total 29 d = 41,760 min. Critical: T1 T2 T3 T5 T6 curing T8, the
// start-to-start lag, T10's first part, T11, T12; T4 has 3 d of float, T9 2 d, T10's second
// part 3 d. Partition 主体 (T9 to T11) lies below its lowest work.
constexpr char kForeignPlan[] = R"json({
"tasks":[
 {"name":"海港城基础与主体","start":1709510400,"duration":2592000},
 {"id":1,"name":"施工准备","pert_row":0,"pert_predot":1,"pert_postdot":2,"duration":259200,
  "start":1709481600},
 {"id":2,"name":"土方开挖","pert_row":0,"pert_predot":3,"pert_postdot":4,"duration":432000},
 {"id":3,"name":"基础垫层","pert_row":0,"pert_predot":5,"pert_postdot":6,"duration":172800},
 {"id":4,"name":"钢筋加工","pert_row":1,"pert_predot":7,"pert_postdot":8,"duration":345600},
 {"id":5,"name":"基础钢筋","pert_row":0,"pert_predot":9,"pert_postdot":10,"duration":259200},
 {"id":6,"name":"基础浇筑","pert_row":0,"pert_predot":11,"pert_postdot":12,"duration":172800},
 {"id":8,"name":"回填土","pert_row":0,"pert_predot":13,"pert_postdot":14,"duration":172800},
 {"id":9,"name":"主体模板","pert_row":0,"pert_predot":15,"pert_postdot":16,"duration":518400},
 {"id":10,"name":"主体钢筋","pert_row":2,"pert_predot":17,"pert_postdot":18,"duration":345600},
 {"id":11,"name":"主体混凝土","pert_row":2,"pert_predot":19,"pert_postdot":20,"duration":259200},
 {"id":12,"name":"竣工验收","pert_row":0,"pert_predot":21,"pert_postdot":22,"duration":86400},
 {"id":13,"name":"资料整理","pert_row":1,"pert_predot":21,"pert_postdot":22,"duration":0,
  "job_type":1}
],
"pert_links":[
 {"pert_predot":2,"pert_postdot":3,"lag":0,"pert_row":-1},
 {"pert_predot":4,"pert_postdot":5,"lag":0,"pert_row":-1},
 {"pert_predot":2,"pert_postdot":7,"lag":0,"pert_row":-1},
 {"pert_predot":6,"pert_postdot":9,"lag":0,"pert_row":-1},
 {"pert_predot":8,"pert_postdot":9,"lag":0,"pert_row":1},
 {"pert_predot":10,"pert_postdot":11,"lag":0,"pert_row":-1},
 {"pert_predot":12,"pert_postdot":13,"lag":259200,"pert_row":-1},
 {"pert_predot":14,"pert_postdot":15,"lag":0,"pert_row":-1},
 {"pert_predot":15,"pert_postdot":17,"lag":172800,"type":"SS","pert_row":1},
 {"pert_predot":18,"pert_postdot":19,"lag":-86400,"pert_row":-1},
 {"pert_predot":20,"pert_postdot":21,"lag":0,"pert_row":-1},
 {"pert_predot":16,"pert_postdot":21,"lag":0,"pert_row":0},
 {"pert_predot":14,"pert_postdot":17,"lag":0,"type":"SF"}
],
"partitions":[{"name":"基础","pert_row":0},{"name":"主体","tasks":[9,10,11]}],
"calendar_data":@CALENDAR@,
"global":{"is_vcation":0},"pert_prop":{"time_save":99}
})json";

// The calendar's rest words with only 2024-04-06 (day 16,167 from 1980-01-01, word 505, bit 7)
// a rest day: after the plan's end, so the hand-worked days hold.
QByteArray ForeignPlanText() {
  QByteArray rest = "[0";
  for (int i = 1; i < 505; ++i) rest += ",0";
  rest += ",128]";
  QByteArray text(kForeignPlan);
  text.replace("@CALENDAR@", rest);
  return text;
}

const CPertJob* WorkNamed(const CPertDoc& doc, const char* name) {
  for (size_t i = 1; i < doc.tasks.size(); ++i)
    if (doc.tasks[i]->name == QString::fromUtf8(name)) return doc.tasks[i];
  return nullptr;
}

TEST(ForeignJson, HandWrittenPlanConvertsAndSchedulesAsWorkedByHand) {
  ForeignDoc doc;
  ASSERT_TRUE(doc.ReadJson(Parse(ForeignPlanText())));

  // The project row: started at midnight of its day, ended "duration" after the given start.
  EXPECT_EQ(doc.time_base().gczero_time, 1709481600);
  EXPECT_EQ(doc.gcstop_time, 1709510400 + 2592000);
  EXPECT_EQ(doc.project_info->logic_cname, QString::fromUtf8("海港城基础与主体"));
  EXPECT_TRUE(doc.calendar.IsRestDay(CPertDate(2024, 4, 6)));
  EXPECT_FALSE(doc.calendar.IsRestDay(CPertDate(2024, 4, 5)));

  // Twelve works (eleven tasks and the second part of T10), the curing and the start-to-start
  // lag as hung works; the virtual works the links made are merged into their nodes where
  // they only join two of them, and the start-to-finish link adds nothing.
  int ordinary = 0, hung = 0;
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    const WorkKind kind = KindOf(doc.tasks[i]->job_type);
    ordinary += kind == WorkKind::kOrdinary;
    hung += kind == WorkKind::kHung;
  }
  EXPECT_EQ(ordinary, 12);
  EXPECT_EQ(hung, 2);
  int largestId = 0;
  for (size_t i = 1; i < doc.tasks.size(); ++i) largestId = std::max(largestId, doc.tasks[i]->id);
  EXPECT_EQ(largestId, 26);

  EXPECT_EQ(doc.total_time, 29 * 1440);
  struct Expect {
    const char* name;
    int start_day, finish_day, key;
  };
  const Expect expected[] = {
      {"施工准备", 0, 3, 1},     {"土方开挖", 3, 8, 1},   {"基础垫层", 8, 10, 1},
      {"钢筋加工", 3, 7, 0},     {"基础钢筋", 10, 13, 1}, {"基础浇筑", 13, 15, 1},
      {"回填土", 18, 20, 1},     {"主体模板", 20, 26, 0}, {"主体钢筋", 22, 25, 1},
      {"主体混凝土", 25, 28, 1}, {"竣工验收", 28, 29, 1},
  };
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.name);
    const CPertJob* w = WorkNamed(doc, e.name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->compute_start_time, e.start_day * 1440);
    EXPECT_EQ(w->compute_stop_time, e.finish_day * 1440);
    EXPECT_EQ(w->is_keywork, e.key);
    // Planned times are cleared; the first work starts no earlier than its planned start.
    EXPECT_EQ(w->plan_start_time, -1);
    EXPECT_EQ(w->plan_stop_time, -1);
  }
  EXPECT_EQ(WorkNamed(doc, "施工准备")->ask_start_time, 0);
  // The second part of T10 is grouped with the first and keeps three days of float.
  const CPertJob* first = WorkNamed(doc, "主体钢筋");
  ASSERT_NE(first->group, nullptr);
  ASSERT_EQ(first->group->members.size(), 2u);
  const CPertWork* second =
      first->group->members[0] == first ? first->group->members[1] : first->group->members[0];
  EXPECT_EQ(second->compute_start_time, 25 * 1440);
  EXPECT_EQ(second->duration, 1440);
  EXPECT_EQ(second->is_keywork, 0);
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    const CPertJob* w = doc.tasks[i];
    if (KindOf(w->job_type) != WorkKind::kHung) continue;
    EXPECT_EQ(w->is_keywork, 1);
    EXPECT_TRUE(w->name.isEmpty());
  }

  // Nodes renumbered in order, rows from row 1, the partitions as region dividers; the settings
  // of the native dialect are not read.
  for (size_t i = 1; i < doc.tasks.size(); ++i)
    EXPECT_LT(doc.tasks[i]->pert_predot, doc.tasks[i]->pert_postdot) << i;
  ASSERT_EQ(doc.task_types.size(), 3u);
  EXPECT_EQ(doc.task_types[1]->name, QString::fromUtf8("基础"));
  EXPECT_EQ(doc.task_types[1]->pert_row, 1);
  EXPECT_EQ(doc.task_types[2]->pert_row, 4);
  EXPECT_NE(doc.pert_prop->time_save, 99);
  EXPECT_EQ(doc.is_vcation, 1);
}

TEST(ForeignJson, OpenedFromAFileThroughTheOpenRoad) {
  QTemporaryDir dir;
  const QString path = dir.filePath("foreign.json");
  testsupport::WriteFileBytes(path, ForeignPlanText());
  testsupport::ScriptedPrompt prompt;
  ForeignDoc doc;
  ASSERT_TRUE(doc.OpenNdxFile(path));
  EXPECT_EQ(doc.total_time, 29 * 1440);
  EXPECT_TRUE(prompt.texts.isEmpty());
}

// The project start is kept on the calendar's days (1980-01-01 to 2037-12-30): one outside them
// takes the nearer end, so that the plan's dates, its save and its usage summary are counted
// from a day the calendar has.
TEST(ForeignJson, ProjectStartOutsideTheCalendarTakesItsNearerEnd) {
  const auto midnight = [](int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0)).toSecsSinceEpoch();
  };
  const struct {
    const char* start;
    std::int64_t expected;
  } cases[] = {
      {"-9223372036854775808", midnight(1980, 1, 1)},
      {"-1", midnight(1980, 1, 1)},
      {"315417600", midnight(1980, 1, 1)},  // 1979-12-31 00:00
      {"1709510400", midnight(2024, 3, 4)},
      {"2145751200", midnight(2037, 12, 30)},  // 2037-12-30 10:00
      {"2145830400", midnight(2037, 12, 30)},  // 2037-12-31 08:00
      {"9223372036854775807", midnight(2037, 12, 30)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    const std::string text = std::string(R"({"tasks":[{"name":"p","start":)") + c.start +
                             R"(,"duration":86400},{"pert_predot":1,"pert_postdot":2,)" +
                             R"("duration":86400}]})";
    ForeignDoc doc;
    ASSERT_TRUE(doc.ReadJson(Parse(text.c_str())));
    EXPECT_EQ(doc.time_base().gczero_time, c.expected);
    // The first save's summary and text are made, and the text reads back with the same start.
    EXPECT_FALSE(BuildUsageSummaryJson(doc, UsageSummaryContext{midnight(2026, 1, 1)}).isEmpty());
    const QByteArray saved = doc.WriteJson();
    ASSERT_FALSE(saved.isEmpty());
    CPertDoc again;
    ASSERT_TRUE(again.ReadJson(Parse(saved.constData())));
    EXPECT_EQ(again.time_base().gczero_time, c.expected);
  }
}

// Reads a text as the open road does: damaged content ends in a refusal, nothing else.
bool ReadForeignText(const QByteArray& text) {
  JsonDocument root;
  root.Parse(text.constData(), static_cast<size_t>(text.size()));
  if (root.HasParseError()) return false;
  ForeignDoc doc;
  try {
    return doc.ReadJson(root);
  } catch (const std::exception&) {
    return false;
  }
}

TEST(ForeignJson, DamagedDialectConvertsOrIsRefused) {
  const QByteArray plan = ForeignPlanText();
  // Wrong types wherever the dialect is read.
  const char* const wrong[] = {
      R"({"tasks":"x","pert_links":{},"partitions":7,"calendar_data":"y"})",
      R"({"tasks":[7,[],{"start":"x","duration":[]},{"pert_predot":"1","pert_postdot":{}}]})",
      R"({"tasks":[{"start":1e300,"duration":-1e300},{"pert_predot":1,"pert_postdot":2}],
          "pert_links":[null,1,"a",[],{"pert_predot":1.5,"pert_postdot":2,"lag":1e300,"type":7}]})",
      R"({"tasks":[{},{"pert_predot":1,"pert_postdot":2,"duration":86400}],
          "pert_links":[{"pert_predot":2,"pert_postdot":1,"lag":-86400,"pert_row":-5},
                        {"pert_predot":1,"pert_postdot":2,"lag":-2147483648}]})",
      R"({"tasks":[{},{"pert_predot":1,"pert_postdot":2000000000}],"pert_links":[]})",
      R"({"tasks":[{},{"pert_predot":1,"pert_postdot":2,"pert_row":2147483647}],
          "partitions":[{"pert_row":2147483647},{"tasks":{"a":1}},{"name":5,"tasks":[1e300]}]})",
      R"({"tasks":[{},{"pert_predot":1,"pert_postdot":2},{"pert_predot":2,"pert_postdot":1}]})",
      R"({"tasks":[{}],"calendar_data":[1e300,"x",null,-1],"dots":[{"id":1},{"id":3}]})",
  };
  for (const char* text : wrong) {
    SCOPED_TRACE(text);
    ReadForeignText(text);
  }
  // Deep nesting in every part the dialect reads.
  for (const char* key : {"tasks", "pert_links", "partitions", "calendar_data"}) {
    QByteArray deep =
        QByteArray("{\"") + key + "\":" + QByteArray(400, '[') + QByteArray(400, ']') + "}";
    ReadForeignText(deep);
  }
  // Every cut of the plan, and bytes flipped at places chosen by a fixed sequence.
  for (int cut = 0; cut < plan.size(); cut += 13) ReadForeignText(plan.left(cut));
  std::uint32_t seed = 12345;
  for (int round = 0; round < 300; ++round) {
    QByteArray flipped = plan;
    for (int k = 0; k < 3; ++k) {
      seed = seed * 1103515245u + 12345u;
      const int at = static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(plan.size()));
      flipped[at] = static_cast<char>(flipped[at] ^ (1 << ((seed >> 4) & 7)));
    }
    ReadForeignText(flipped);
  }
  // Inflated: the links repeated 200 times still convert.
  QByteArray inflated = plan;
  const int from = inflated.indexOf("\"pert_links\":[") + 14;
  const int to = inflated.indexOf("],\n\"partitions\"");
  const QByteArray links = plan.mid(from, to - from);
  QByteArray many;
  for (int i = 0; i < 200; ++i) many += (i ? "," : "") + links;
  inflated.replace(from, to - from, many);
  EXPECT_TRUE(ReadForeignText(inflated));
}

}  // namespace
