// The plan's progress taken from its cloud service: the actual dates of a source project and
// the progress reports given on the service. A reply the plan can use changes it in one undo
// step; a reply damaged anywhere is reported and changes nothing.
#include "model/schedule/CloudSync.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>
#include <vector>

#include "base/CloudServers.h"
#include "base/JsonParse.h"
#include "common/LayoutTestSupport.h"
#include "common/TestSupport.h"
#include "model/ModelTexts.h"
#include "model/elements/ProgressRecord.h"
#include "model/settings/PertProjectInfo.h"
#include "model/undo/UndoStack.h"

namespace {

// The service as the plan sees it: answers each request with the reply it is given and notes
// what it was asked.
class ScriptedCloudService final : public ICloudServer {
 public:
  int Kind() const override { return 1; }
  bool CanFetchMembers(JsonDocument&) override { return false; }
  bool GetProjectMembers(JsonDocument&, const QByteArray&, const QByteArray&) override {
    return false;
  }
  bool RequestActualDates(QByteArray& reply, const QByteArray& project,
                          const QByteArray& company) override {
    asked << "dates " + project + " " + company;
    reply = this->reply;
    return answers;
  }
  bool RequestFeedbacks(QByteArray& reply, const QByteArray& company, const QByteArray& project,
                        const QByteArray& catalog) override {
    asked << "feedbacks " + company + " " + project + " " + catalog;
    reply = this->reply;
    return answers;
  }

  QByteArray reply;
  bool answers = true;
  QList<QByteArray> asked;
};

// Seconds since 1970 of a day of the plan (the plan starts on 2024-03-04).
qint64 SyncDaySeconds(int day, int hour = 0) {
  return testsupport::LocalSeconds(2024, 3, 4 + day, hour);
}

QByteArray SyncNumber(qint64 value) { return QByteArray::number(value); }

// A reply the plan refuses, with the text the planner is shown.
struct RefusalCase {
  const char* name;
  QByteArray reply;
  const char* text;
};

// A chain of three works of two days each, the status date on day 3, bound to a cloud project;
// the service is the current one.
class CloudSync : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::StartPlanAt(p.doc, SyncDaySeconds(0));
    first = p.Add(1, 2, 2, 1);
    second = p.Add(2, 3, 2, 1);
    third = p.Add(3, 4, 2, 1);
    p.doc.current_time = SyncDaySeconds(3);
    p.doc.refresh_sel = 1;
    p.doc.project_info->cloud_project_id = "p-1";
    p.doc.project_info->cloud_project_com_id = "c-1";
    p.doc.project_info->cloud_project_catalog_id = "k-1";
    p.ComputeAndLayout();
    p.doc.SetModifiedFlag(false);
    CloudServers::Install(1, &service);
    CloudServers::SetCurrent(&service);
  }
  void TearDown() override { CloudServers::Install(1, nullptr); }

  // The actual dates and reports of every work, to see that nothing changed.
  struct Progress {
    int start, finish;
    std::vector<ProgressRecord> history;
    friend bool operator==(const Progress&, const Progress&) = default;
  };
  std::vector<Progress> Snapshot() const {
    std::vector<Progress> all;
    for (size_t i = 1; i < p.doc.tasks.size(); ++i) {
      const CPertJob* w = p.doc.tasks[i];
      all.push_back({w->real_start_time, w->real_stop_time, w->time_history});
    }
    return all;
  }

  // Runs one sync and checks that the reply was refused with `text`, leaving the plan as it was.
  void ExpectRefused(bool (CPertDoc::*sync)(IUndoSeam*), const char* text) {
    const std::vector<Progress> before = Snapshot();
    prompt.texts.clear();
    EXPECT_FALSE((p.doc.*sync)(&undo));
    EXPECT_EQ(prompt.texts, QStringList{QString::fromUtf8(text)});
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(undo.undo_count(), 0);
    EXPECT_FALSE(p.doc.IsModified());
  }

  layouttest::PlanDoc p;
  ScriptedCloudService service;
  CUndoStack undo;
  testsupport::ScriptedPrompt prompt;
  CPertJob* first = nullptr;
  CPertJob* second = nullptr;
  CPertJob* third = nullptr;
};

TEST_F(CloudSync, ActualDatesReachTheirWorksInOneUndoStep) {
  // Ids as text or as numbers; a work the plan does not have is passed over; 0 is no date.
  service.reply = R"({"code":0,"data":[
      {"sourceId":"1","realStartTimeSecond":)" +
                  SyncNumber(SyncDaySeconds(0, 8)) + R"(,"realFinishTimeSecond":)" +
                  SyncNumber(SyncDaySeconds(2, 17)) +
                  R"(},
      {"sourceId":2,"realStartTimeSecond":)" +
                  SyncNumber(SyncDaySeconds(2)) +
                  R"(,"realFinishTimeSecond":0},
      {"sourceId":99,"realStartTimeSecond":)" +
                  SyncNumber(SyncDaySeconds(1)) + R"(,"realFinishTimeSecond":0}]})";
  EXPECT_TRUE(p.doc.SyncActualDatesFromSource(&undo));
  EXPECT_EQ(service.asked, QList<QByteArray>{"dates p-1 c-1"});
  EXPECT_TRUE(prompt.texts.isEmpty());
  EXPECT_EQ(first->real_start_time, 8 * 60);
  EXPECT_EQ(first->real_stop_time, 2 * kDay + 17 * 60);
  EXPECT_EQ(second->real_start_time, 2 * kDay);
  EXPECT_EQ(second->real_stop_time, -1);
  EXPECT_EQ(third->real_start_time, -1);
  EXPECT_DOUBLE_EQ(first->done_rate, 100.0);
  EXPECT_EQ(undo.undo_count(), 1);
  EXPECT_TRUE(p.doc.IsModified());

  // The same reply again changes nothing and leaves no second step.
  EXPECT_TRUE(p.doc.SyncActualDatesFromSource(&undo));
  EXPECT_EQ(undo.undo_count(), 1);

  // The one step takes the whole sync back.
  ASSERT_TRUE(undo.Undo(p.doc));
  for (size_t i = 1; i < p.doc.tasks.size(); ++i) {
    EXPECT_EQ(p.doc.tasks[i]->real_start_time, -1) << i;
    EXPECT_EQ(p.doc.tasks[i]->real_stop_time, -1) << i;
  }
}

TEST_F(CloudSync, ActualDatesOfABadReplyChangeNothing) {
  const QByteArray good = R"({"sourceId":1,"realStartTimeSecond":)" +
                          SyncNumber(SyncDaySeconds(1)) + R"(,"realFinishTimeSecond":0})";
  const RefusalCase cases[] = {
      {"not JSON", "<html>502</html>", kCloudSyncNoReplyText},
      {"cut off", R"({"code":0,"data":[)" + good, kCloudSyncNoReplyText},
      {"not an object", "[" + good + "]", kCloudSyncNoReplyText},
      {"empty", "", kCloudSyncNoReplyText},
      {"failure code", R"({"code":500,"data":[]})", kCloudSyncRefusedText},
      {"no code", R"({"data":[]})", kCloudSyncRefusedText},
      {"no data", R"({"code":0})", kCloudSyncMissingFieldText},
      {"data not a list", R"({"code":0,"data":{}})", kCloudSyncFieldTypeText},
      // A good record first: the bad one after it keeps that one out too.
      {"finish missing",
       R"({"code":0,"data":[)" + good + R"(,{"sourceId":2,"realStartTimeSecond":0}]})",
       kCloudSyncMissingFieldText},
      {"id of no type",
       R"({"code":0,"data":[)" + good +
           R"(,{"sourceId":[2],"realStartTimeSecond":0,"realFinishTimeSecond":0}]})",
       kCloudSyncFieldTypeText},
      {"date as words",
       R"({"code":0,"data":[)" + good +
           R"(,{"sourceId":2,"realStartTimeSecond":"today","realFinishTimeSecond":0}]})",
       kCloudSyncFieldTypeText},
      {"date past 2037",
       R"({"code":0,"data":[)" + good +
           R"(,{"sourceId":2,"realStartTimeSecond":2147483000,"realFinishTimeSecond":0}]})",
       kCloudSyncFieldTypeText},
      {"finish before start",
       R"({"code":0,"data":[{"sourceId":2,"realStartTimeSecond":)" + SyncNumber(SyncDaySeconds(2)) +
           R"(,"realFinishTimeSecond":)" + SyncNumber(SyncDaySeconds(1)) + "}]}",
       kCloudSyncFieldTypeText},
      {"record not an object", R"({"code":0,"data":[)" + good + R"(,7]})", kCloudSyncFieldTypeText},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    service.reply = c.reply;
    ExpectRefused(&CPertDoc::SyncActualDatesFromSource, c.text);
  }
  service.reply = R"({"code":0,"data":[)" + good + "]}";
  service.answers = false;
  ExpectRefused(&CPertDoc::SyncActualDatesFromSource, kCloudSyncNoReplyText);
  CloudServers::SetCurrent(nullptr);
  ExpectRefused(&CPertDoc::SyncActualDatesFromSource, kCloudSyncNoReplyText);
}

// A report given on the service: the work's id, its actual start, actual finish and forecast
// finish on plan days, the day it was given, its details and status.
QByteArray FeedbackRecord(const QByteArray& id, int start, int finish, int forecast, int given,
                          const char* details = "\"\"") {
  const auto time = [](int day) {
    return day < 0 ? QByteArray("0") : SyncNumber(SyncDaySeconds(day));
  };
  return R"({"task_id":)" + id + R"(,"real_start_time":)" + time(start) + R"(,"real_stop_time":)" +
         time(finish) + R"(,"predict_stop_time":)" + time(forecast) + R"(,"feedback_time":)" +
         time(given) + R"(,"details":)" + details + R"(,"status":1})";
}

QByteArray FeedbackReply(const QList<QByteArray>& records) {
  QByteArray list;
  for (const QByteArray& record : records) list += (list.isEmpty() ? "" : ",") + record;
  return R"({"status":"success","data":{"feedbacks":[)" + list + "]}}";
}

TEST_F(CloudSync, FeedbacksBecomeTheWorksReportsInOneUndoStep) {
  // Given out of order; one without an actual start and one of a work the plan lacks are
  // passed over.
  service.reply = FeedbackReply({
      FeedbackRecord("1", 0, 2, -1, 2, "\"完成\""),
      FeedbackRecord("1", 0, -1, 3, 1, "12"),
      FeedbackRecord("\"2\"", 2, -1, 5, 3),
      FeedbackRecord("3", -1, -1, 5, 3),
      FeedbackRecord("42", 0, -1, 3, 1),
  });
  EXPECT_TRUE(p.doc.SyncFeedbacksFromServer(&undo));
  EXPECT_EQ(service.asked, QList<QByteArray>{"feedbacks c-1 p-1 k-1"});
  EXPECT_TRUE(prompt.texts.isEmpty());

  ASSERT_EQ(first->time_history.size(), 2u);
  EXPECT_EQ(first->time_history[0].feedback_time, kDay);
  EXPECT_EQ(first->time_history[0].details, QStringLiteral("12"));
  EXPECT_EQ(first->time_history[0].predict_stop_time, 3 * kDay);
  EXPECT_EQ(first->time_history[1].feedback_time, 2 * kDay);
  EXPECT_EQ(first->time_history[1].details, QStringLiteral("完成"));
  EXPECT_EQ(first->time_history[1].status, 1);
  // At the status date (day 3) the latest report counts: the first work finished on day 2, the
  // second started on day 2 and has two days left.
  EXPECT_EQ(first->real_start_time, 0);
  EXPECT_EQ(first->real_stop_time, 2 * kDay);
  EXPECT_EQ(second->real_start_time, 2 * kDay);
  EXPECT_EQ(second->real_stop_time, -1);
  EXPECT_EQ(second->leave_time, 2 * kDay);
  EXPECT_TRUE(third->time_history.empty());
  EXPECT_EQ(undo.undo_count(), 1);
  EXPECT_TRUE(p.doc.IsModified());

  // Reports already there are not added twice, and no second step is left.
  EXPECT_TRUE(p.doc.SyncFeedbacksFromServer(&undo));
  EXPECT_EQ(first->time_history.size(), 2u);
  EXPECT_EQ(undo.undo_count(), 1);

  ASSERT_TRUE(undo.Undo(p.doc));
  for (size_t i = 1; i < p.doc.tasks.size(); ++i) {
    EXPECT_TRUE(p.doc.tasks[i]->time_history.empty()) << i;
    EXPECT_EQ(p.doc.tasks[i]->real_start_time, -1) << i;
  }
}

TEST_F(CloudSync, FeedbacksOfABadReplyChangeNothing) {
  const QByteArray good = FeedbackRecord("1", 0, -1, 3, 1);
  const RefusalCase cases[] = {
      {"not JSON", "Service Unavailable", kCloudSyncNoReplyText},
      {"failed", R"({"status":"fail","data":{"feedbacks":[]}})", kCloudSyncRefusedText},
      {"status of no type", R"({"status":1,"data":{"feedbacks":[]}})", kCloudSyncRefusedText},
      {"no data", R"({"status":"success"})", kCloudSyncMissingFieldText},
      {"no feedbacks", R"({"status":"success","data":{}})", kCloudSyncMissingFieldText},
      {"data a list", R"({"status":"success","data":[]})", kCloudSyncFieldTypeText},
      {"feedbacks not a list", R"({"status":"success","data":{"feedbacks":{}}})",
       kCloudSyncFieldTypeText},
      {"details missing",
       FeedbackReply({good, R"({"task_id":2,"real_start_time":0,"real_stop_time":0,)"
                            R"("predict_stop_time":0,"feedback_time":0,"status":1})"}),
       kCloudSyncMissingFieldText},
      {"details a list", FeedbackReply({good, FeedbackRecord("2", 2, -1, 5, 3, "[1]")}),
       kCloudSyncFieldTypeText},
      {"id a real", FeedbackReply({good, FeedbackRecord("2.5", 2, -1, 5, 3)}),
       kCloudSyncFieldTypeText},
      {"id an object", FeedbackReply({good, FeedbackRecord("{}", 2, -1, 5, 3)}),
       kCloudSyncFieldTypeText},
      {"finish before start", FeedbackReply({good, FeedbackRecord("2", 2, 1, -1, 3)}),
       kCloudSyncFieldTypeText},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    service.reply = c.reply;
    ExpectRefused(&CPertDoc::SyncFeedbacksFromServer, c.text);
  }
}

TEST(CloudSyncJsonValues, TextsAndNumbersOfAReply) {
  JsonParsedText parsed;
  ASSERT_TRUE(parsed
                  .ParseChecked(R"(["ab", 42, -7, "  5", "12", "-3", "1e3", 2.5, null, true, [],
                              9999999999])")
                  .ok);
  const auto& list = parsed.Root().GetArray();
  struct Expected {
    const char* text;
    int number;
  };
  const Expected expected[] = {{"ab", -1}, {"42", 42}, {"-7", -7},  {"  5", -1},
                               {"12", 12}, {"-3", -3}, {"1e3", -1}, {"", -1},
                               {"", -1},   {"", -1},   {"", -1},    {"9999999999", -1}};
  ASSERT_EQ(list.Size(), std::size(expected));
  for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
    EXPECT_EQ(JsonValueToString(list[i]), QString::fromUtf8(expected[i].text)) << i;
    EXPECT_EQ(JsonValueToInt(list[i]), expected[i].number) << i;
  }
}

TEST(CloudSyncJsonValues, ReportsSortByTheTimeTheyWereGiven) {
  std::vector<ProgressRecord> records(4);
  const int given[] = {30, 10, 30, 20};
  for (size_t i = 0; i < records.size(); ++i) {
    records[i].feedback_time = given[i];
    records[i].details = QString::number(i);
  }
  std::stable_sort(records.begin(), records.end(), FeedbackTimeLess);
  QStringList order;
  for (const ProgressRecord& r : records) order << r.details;
  EXPECT_EQ(order, QStringList({"1", "3", "0", "2"}));
  EXPECT_FALSE(FeedbackTimeLess(records[2], records[3]));
}

}  // namespace
