/*
 * Tests CCOMExport, an automation object that loads a plan file through a host and answers every
 * query and setter with an ExportStatus whose fault code the tests compare. ExportHostFake holds
 * the opened documents in docs and counts opens and saves, and fail_saves makes its saves fail.
 * The ComExport fixture writes a three-work plan in SetUp and reaches its document through the
 * host after a load. ComExportSample loads the sample bridge and snapshots its own lines, kinds
 * and curves so each import can be checked against them. The tests cover path rules, setter codes,
 * JSON answers, rest days, resource imports and saves that fail.
 */
#include "automation/ComExport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "automation/ExportHostFake.h"
#include "base/Json.h"
#include "common/PlanBuilder.h"
#include "common/SamplePlan.h"
#include "common/TestSupport.h"
#include "model/calendar/PertDate.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/resources/PertCount.h"
#include "model/resources/PertSource.h"
#include "model/resources/SourceCount.h"
#include "model/resources/SrcGraph.h"

namespace {

using testsupport::ExportHostFake;
using testsupport::LocalSeconds;

// Three works of 3, 2 and 1 days from Monday 2026-03-02 with ids 11, 12 and 13, the weekend of
// 03-07 and 03-08 rest days, written as a plan file.
QString WriteExportPlan(const QString& path) {
  CPertDoc doc;
  EXPECT_TRUE(doc.OnNewDocument());
  testsupport::StartPlanAt(doc, LocalSeconds(2026, 3, 2));
  const testsupport::PlanBuilder plan(doc);
  // The ids 11 to 13 differ from the numbers passed to Add, so tests can tell FindWorkById, which
  // takes an id, from GetWork, which takes the number.
  plan.Add(1, 2, 3 * kDay)->id = 11;
  plan.Add(2, 3, 2 * kDay)->id = 12;
  plan.Add(3, 4, 1 * kDay)->id = 13;
  plan.SetCalendarRestDays({5, 6});
  // EXPECT is used rather than ASSERT because gtest only allows ASSERT in functions that return
  // void.
  EXPECT_TRUE(testsupport::WriteFileBytes(path, doc.WriteJson()));
  return path;
}

class ComExport : public ::testing::Test {
 protected:
  // The file name is not ASCII, so every test in this fixture also covers path handling of
  // non-Latin names.
  void SetUp() override { plan_ = WriteExportPlan(dir_.filePath(QStringLiteral("计划.ndx"))); }
  CPertDoc& Loaded() {
    // at(0) throws if the load left the host without a document, which ends the test instead of
    // reading past an empty vector.
    EXPECT_TRUE(object_.LoadPertFile(plan_).Ok());
    return *host_.docs.at(0);
  }
  static std::vector<QString> OwnCodes(const CPertJob& work) {
    std::vector<QString> codes;
    // Entries before CPertCount::kFirstOwnResource are skipped; only those from that index on
    // count as the work's own lines.
    const auto& lines = std::as_const(work.source_count)->submat_array;
    for (size_t i = CPertCount::kFirstOwnResource; i < lines.size(); ++i)
      codes.push_back(lines[i]->code);
    return codes;
  }

  QTemporaryDir dir_;
  QString plan_;
  ExportHostFake host_;
  // Members are built in declaration order, so host_ exists before object_ is given a reference to
  // it.
  CCOMExport object_{host_};
};

TEST_F(ComExport, FreshObjectFailsEveryMethodButLoadPertFile) {
  QString json;
  bool flag = false;
  std::uint32_t time = 0;
  // Every method except LoadPertFile is called once before any load, and each must answer kFailed.
  const std::vector<ExportStatus> answers = {object_.Show(),
                                             object_.GetAllJobs(json),
                                             object_.GetAllVacationArray(json),
                                             object_.GetVacationArray(1, 2, json),
                                             object_.IsVacation(1, flag),
                                             object_.GetProjectStartTime(time),
                                             object_.GetProjectEndTime(time),
                                             object_.SetRealStartTime(11, 0),
                                             object_.SetRealEndTime(11, 0),
                                             object_.LoadResource(QStringLiteral("{}")),
                                             object_.SaveDocument(),
                                             object_.CloseDocument(false)};
  for (const ExportStatus& answer : answers) EXPECT_EQ(answer.fault, ExportFault::kFailed);
  // None of the refused calls made the host open a document.
  EXPECT_EQ(host_.opens, 0);
  EXPECT_TRUE(object_.LoadPertFile(plan_).Ok());
  EXPECT_TRUE(object_.GetProjectStartTime(time).Ok());
  // After one load the same object answers, and the start matches the Monday the plan was built
  // from.
  EXPECT_EQ(time, LocalSeconds(2026, 3, 2));
}

TEST_F(ComExport, PathsMustBeAbsoluteAndAreComparedCleaned) {
  CPertDoc& doc = Loaded();
  EXPECT_EQ(object_.KeptPath(), plan_);
  // The ./ and sub/.. parts resolve back to the plan, so the cleaned path must equal the kept one.
  const QString roundabout = dir_.path() + QStringLiteral("/./sub/../计划.ndx");
  // The sub folder is created so the roundabout path also resolves on disk.
  QDir(dir_.path()).mkdir(QStringLiteral("sub"));
  EXPECT_TRUE(object_.LoadPertFile(roundabout).Ok());
  EXPECT_EQ(object_.KeptPath(), plan_);
  // Loading the same file again opens nothing new: one document, the same object and still one
  // open.
  EXPECT_EQ(host_.docs.size(), 1u);
  EXPECT_EQ(host_.docs[0].get(), &doc);
  EXPECT_EQ(host_.opens, 1);

  // Refused paths leave the kept path as it was.
  const QString hostile[] = {QStringLiteral("计划.ndx"), QString(), dir_.path(),
                             dir_.filePath(QStringLiteral("none.ndx")),
                             QStringLiteral("/") + QString(100000, QLatin1Char('a'))};
  for (const QString& path : hostile) {
    // Only the first 80 characters are printed, so the 100000-character path does not flood the
    // failure log.
    EXPECT_EQ(object_.LoadPertFile(path).fault, ExportFault::kFailed)
        << path.left(80).toStdString();
    EXPECT_EQ(object_.KeptPath(), plan_);
  }
  EXPECT_EQ(host_.docs.size(), 1u);
}

TEST_F(ComExport, LegacyPathWithNativeTwinKeepsTheTwin) {
  const QString legacy = dir_.filePath(QStringLiteral("计划.pet"));
  // The .pet file's bytes are not a plan, yet the load succeeds, because the .ndx twin with the
  // same base name is what gets opened and kept.
  ASSERT_TRUE(testsupport::WriteFileBytes(legacy, "no legacy archive"));
  EXPECT_TRUE(object_.LoadPertFile(legacy).Ok());
  EXPECT_EQ(object_.KeptPath(), plan_);
  ASSERT_EQ(host_.docs.size(), 1u);
  EXPECT_EQ(host_.docs[0]->GetPathName(), plan_);
}

TEST_F(ComExport, ANonPlanGivesNoDocumentToTheSetters) {
  const QString text = dir_.filePath(QStringLiteral("notes.ndx"));
  ASSERT_TRUE(testsupport::WriteFileBytes(text, "not a plan"));
  CPertDoc& doc = Loaded();
  const std::int64_t status = doc.current_time;
  // A failed load leaves no target for the setters, which now answer kNoDocument rather than the
  // kFailed of an object that was never loaded.
  EXPECT_EQ(object_.LoadPertFile(text).fault, ExportFault::kFailed);
  EXPECT_EQ(object_.SetRealStartTime(11, LocalSeconds(2026, 3, 3)).fault, ExportFault::kNoDocument);
  // The earlier document's work and status date are untouched by the refused setter.
  EXPECT_EQ(doc.GetWork(1)->real_start_time, -1);
  EXPECT_EQ(doc.current_time, status);
}

TEST_F(ComExport, SettersAnswerTheirCodes) {
  CPertDoc& doc = Loaded();
  const std::int64_t start = LocalSeconds(2026, 3, 2);
  CPertJob* first = doc.FindWorkById(11);
  CPertJob* second = doc.FindWorkById(12);
  ASSERT_TRUE(first && second);
  // The modified flag is cleared first, so IsModified later proves the setters set it.
  doc.SetModifiedFlag(false);
  const std::int64_t status = doc.current_time;

  struct Step {
    bool finish;
    int id;
    std::int64_t time;
    ExportFault fault;
  };
  // Each step is one setter call and the fault it must answer; a later step relies on the state
  // the earlier ones left.
  const Step steps[] = {
      {false, 99, start, ExportFault::kNoSuchWork},
      {false, 11, LocalSeconds(2037, 12, 31, 0, 0, 2), ExportFault::kTimeTooLate},
      {true, 11, LocalSeconds(1979, 6, 1), ExportFault::kTimeTooEarly},
      {false, 11, start + 10 * 86400, ExportFault::kNone},
      // A finish before this work's own start is refused; another work's finish is not.
      {true, 11, start + 9 * 86400, ExportFault::kFinishBeforeStart},
      {true, 12, start + 9 * 86400, ExportFault::kNone},
  };
  for (const Step& step : steps) {
    // The setters take 32-bit seconds; every time in the table fits.
    const auto time = static_cast<std::uint32_t>(step.time);
    const ExportStatus answer = step.finish ? object_.SetRealEndTime(step.id, time)
                                            : object_.SetRealStartTime(step.id, time);
    EXPECT_EQ(answer.fault, step.fault) << step.id << " " << step.time;
  }
  // Times are stored relative to the plan start: ten days after the start is 10 * kDay, and a
  // cleared or never-set time is -1.
  EXPECT_EQ(first->real_start_time, 10 * kDay);
  EXPECT_EQ(first->real_stop_time, -1);
  EXPECT_EQ(second->real_stop_time, 9 * kDay);
  // LastActualStart follows the accepted start of work 11.
  EXPECT_EQ(object_.LastActualStart(), 10 * kDay);
  EXPECT_TRUE(doc.IsModified());
  // The later date moved the status date on; the earlier finish did not move it back.
  EXPECT_EQ(doc.current_time, start + 10 * 86400);
  // last_current_time still holds the status date from before any setter ran.
  EXPECT_EQ(doc.last_current_time, status);

  // 0 clears the start; the status date stays.
  EXPECT_TRUE(object_.SetRealStartTime(11, 0).Ok());
  // Clearing the start also brings LastActualStart back to -1.
  EXPECT_EQ(first->real_start_time, -1);
  EXPECT_EQ(object_.LastActualStart(), -1);
  EXPECT_EQ(doc.current_time, start + 10 * 86400);
}

TEST_F(ComExport, AllJobsComeInGanttOrderWithTheirDrawOrder) {
  CPertDoc& doc = Loaded();
  // gantt_order 1, 2 and 3 go to works 13, 11 and 12, so the answer must come in that order.
  doc.FindWorkById(11)->gantt_order = 2;
  doc.FindWorkById(12)->gantt_order = 3;
  doc.FindWorkById(13)->gantt_order = 1;
  doc.FindWorkById(11)->is_visible = 0;
  QString json;
  ASSERT_TRUE(object_.GetAllJobs(json).Ok());
  JsonDocument parsed;
  ASSERT_FALSE(parsed.Parse(json.toUtf8().constData()).HasParseError());
  ASSERT_TRUE(parsed.HasMember("AllJobs") && parsed["AllJobs"].IsArray());
  const auto jobs = parsed["AllJobs"].GetArray();
  ASSERT_EQ(jobs.Size(), 3u);
  const int ids[] = {13, 11, 12};
  // The expected draw orders fit the visible works numbered from 1 in Gantt order, 13 as 1 and 12
  // as 2, with the hidden work 11 given 0.
  const int drawOrders[] = {1, 0, 2};
  for (unsigned i = 0; i < 3; ++i) {
    EXPECT_EQ(jobs[i]["id"].GetInt(), ids[i]);
    EXPECT_EQ(jobs[i]["draw_order"].GetInt(), drawOrders[i]);
    EXPECT_TRUE(jobs[i].HasMember("front_jobs") && jobs[i].HasMember("source_count"));
  }
}

TEST_F(ComExport, RestDaysOfDatesAndOfThePlan) {
  CPertDoc& doc = Loaded();
  QString json;
  // Saturday at 08:00, so the answers show whether the time of day is kept.
  const std::int64_t saturday = LocalSeconds(2026, 3, 7, 8);
  // The start after the end; a same-day pair; a pair of working days.
  ASSERT_TRUE(object_.GetVacationArray(saturday, saturday - 86400, json).Ok());
  // An end before the start gives an empty array rather than a failure.
  EXPECT_EQ(json, QStringLiteral("[]"));
  ASSERT_TRUE(object_.GetVacationArray(saturday, saturday + 3600 * 12, json).Ok());
  // Saturday 08:00 to 20:00 returns one entry at the start's 08:00, not at midnight.
  EXPECT_EQ(json, QStringLiteral("[%1]").arg(saturday));
  ASSERT_TRUE(object_.GetVacationArray(saturday - 86400 * 2, saturday + 86400 * 2, json).Ok());
  // Thursday 08:00 to Monday 08:00 returns Saturday and Sunday, each at 08:00, since days are
  // stepped from the start's time.
  EXPECT_EQ(json, QStringLiteral("[%1,%2]").arg(saturday).arg(saturday + 86400));

  // Only the first 11,000 days of a longer range.
  doc.calendar.SetRestDay(CPertDate(1980, 1, 1), true);
  // With the range starting on 1980-01-01, day number 10999 must be the last one returned and
  // 11000 the first left out.
  doc.calendar.SetRestDay(CPertDate::FromDayNumber(10999), true);
  doc.calendar.SetRestDay(CPertDate::FromDayNumber(11000), true);
  const std::int64_t first = LocalSeconds(1980, 1, 1, 12);
  ASSERT_TRUE(object_.GetVacationArray(first, LocalSeconds(2037, 1, 1), json).Ok());
  JsonDocument parsed;
  ASSERT_FALSE(parsed.Parse(json.toUtf8().constData()).HasParseError());
  ASSERT_EQ(parsed.Size(), 2u);
  EXPECT_EQ(parsed[0].GetInt64(), first);
  const CPertDate last = CPertDate::FromDayNumber(10999);
  // The last entry keeps the start's noon time of day.
  EXPECT_EQ(parsed[1].GetInt64(), LocalSeconds(last.year, last.month, last.day, 12));

  // The whole plan: from the start's midnight to the project end.
  ASSERT_TRUE(object_.GetAllVacationArray(json).Ok());
  // Entries for the whole plan sit at midnight, starting with the weekend after the plan start.
  EXPECT_TRUE(json.startsWith(
      QStringLiteral("[%1,%2").arg(LocalSeconds(2026, 3, 7)).arg(LocalSeconds(2026, 3, 8))))
      << json.toStdString();
  std::uint32_t end = 0;
  ASSERT_TRUE(object_.GetProjectEndTime(end).Ok());
  // The project end is the total time converted by MinutesToTime.
  EXPECT_EQ(end, static_cast<std::uint32_t>(doc.MinutesToTime(doc.total_time)));

  // A date before 1980 is tested in 1980.
  bool vacation = false;
  // 1979-05-05 is answered from 1980-05-05, which is made a rest day here, so it is a vacation
  // while 1979-05-06 is not.
  doc.calendar.SetRestDay(CPertDate(1980, 5, 5), true);
  ASSERT_TRUE(object_.IsVacation(LocalSeconds(1979, 5, 5, 10), vacation).Ok());
  EXPECT_TRUE(vacation);
  ASSERT_TRUE(object_.IsVacation(LocalSeconds(1979, 5, 6, 10), vacation).Ok());
  EXPECT_FALSE(vacation);
  ASSERT_TRUE(object_.IsVacation(saturday, vacation).Ok());
  EXPECT_TRUE(vacation);
}

TEST_F(ComExport, LoadResourceReplacesImportedLinesOrNothing) {
  CPertDoc& doc = Loaded();
  CPertJob* first = doc.FindWorkById(11);
  CPertJob* second = doc.FindWorkById(12);
  // An own line added straight into work 11 must survive every import.
  auto old = std::make_unique<CPertSource>(&doc);
  old->code = QStringLiteral("Rold");
  first->source_count->submat_array.push_back(std::move(old));

  // Each text is wrong in one way: broken JSON, no object, tasks not an array, a task not an
  // object, an id as a string, resources not an array, a quantity as a string, or nothing.
  const char* bad[] = {"{",
                       "[]",
                       R"({"tasks":{}})",
                       R"({"tasks":[1]})",
                       R"({"tasks":[{"id":"11"}]})",
                       R"({"tasks":[{"id":11,"resources":{}}]})",
                       R"({"tasks":[{"id":11,"resources":[{"code":"A","quantity":"2"}]}]})",
                       ""};
  for (const char* text : bad) {
    EXPECT_EQ(object_.LoadResource(QString::fromUtf8(text)).fault, ExportFault::kFailed) << text;
    EXPECT_EQ(OwnCodes(*first), std::vector<QString>{QStringLiteral("Rold")}) << text;
  }
  // A refused import saves nothing.
  EXPECT_EQ(host_.saves, 0);

  // Work 11 gets A1 twice with quantities 2 and 3, work 999 does not exist and is skipped without
  // failing the import, and work 12's specification is empty.
  const QString json = QString::fromUtf8(
      R"({"tasks":[{"id":11,"resources":[)"
      R"({"code":"A1","quantity":2,"name":"钢筋","price":3.5,"unit":"t","ratio":0.5,)"
      R"("specification":"HRB400"},{"code":"A1","quantity":3,"name":"另一"}]},)"
      R"({"id":999,"resources":[{"code":"B"}]},)"
      R"({"id":12,"resources":[{"code":"C","quantity":1,"name":"水泥","specification":""}]}]})");
  ASSERT_TRUE(object_.LoadResource(json).Ok());
  // The work's own line stays beside the imported one.
  EXPECT_EQ(OwnCodes(*first),
            (std::vector<QString>{QStringLiteral("Rold"), QStringLiteral("QA1")}));
  // Imported codes gain a Q prefix, and work 13, which the import did not name, gets none.
  EXPECT_EQ(OwnCodes(*second), std::vector<QString>{QStringLiteral("QC")});
  EXPECT_TRUE(OwnCodes(*doc.FindWorkById(13)).empty());
  // back() is the imported line, since it was appended after the line added by hand.
  const CPertSource& line = *std::as_const(first->source_count)->submat_array.back();
  EXPECT_EQ(line.kind, 14);
  // The two A1 entries merged into one line: the first entry's name joined with its specification,
  // and a plan of 2 + 3 = 5.
  EXPECT_EQ(line.name, QStringLiteral("钢筋-HRB400"));
  EXPECT_DOUBLE_EQ(line.plan, 5.0);
  EXPECT_DOUBLE_EQ(line.price, 3.5);
  EXPECT_EQ(line.unit, QStringLiteral("t"));
  EXPECT_DOUBLE_EQ(line.define_plan, 0.5);
  // An empty specification leaves the name without a dash.
  EXPECT_EQ(std::as_const(second->source_count)->submat_array.back()->name, QStringLiteral("水泥"));
  EXPECT_NE(doc.FindResourceKind(QStringLiteral("QA1")), nullptr);
  // A successful import saves once and leaves the document unmodified.
  EXPECT_EQ(host_.saves, 1);
  EXPECT_FALSE(doc.IsModified());
}

// The sample bridge written as a plan file, and what an import must leave alone in it.
class ComExportSample : public ::testing::Test {
 protected:
  // Snapshots are taken right after the load, before any import, so they hold only the plan's own
  // lines, kinds and curves.
  void SetUp() override {
    CPertDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    testsupport::BuildSampleBridge(doc);
    ASSERT_TRUE(testsupport::WriteFileBytes(plan_, doc.WriteJson()));
    ASSERT_TRUE(object_.LoadPertFile(plan_).Ok());
    beams_ = IdOf(QStringLiteral("T梁预制"));
    erection_ = IdOf(QStringLiteral("架桥机安装"));
    own_lines_ = OwnLines(Doc());
    kinds_ = KindCodes(Doc());
    curves_ = Curves(Doc());
    // The thresholds make sure the later comparisons cover many lines and both curves.
    ASSERT_GT(own_lines_.size(), 60u);
    ASSERT_EQ(curves_.size(), 2u);
  }
  CPertDoc& Doc() { return *host_.docs.at(0); }
  int IdOf(const QString& name) {
    for (const CPertJob* work : Doc().tasks)
      if (work && work->name == name) return work->id;
    // A missing name records a failure and gives -1, which finds no work.
    ADD_FAILURE() << name.toStdString();
    return -1;
  }
  // Every work's own lines that no import brought: work id, code, kind and planned amount.
  static std::vector<std::string> OwnLines(const CPertDoc& doc) {
    std::vector<std::string> lines;
    for (const CPertJob* work : doc.tasks) {
      if (!work || !work->source_count) continue;
      const auto& own = std::as_const(work->source_count)->submat_array;
      // Lines an import brought are left out, so this list must stay the same across imports.
      for (size_t i = CPertCount::kFirstOwnResource; i < own.size(); ++i)
        if (!own[i]->is_imported)
          lines.push_back(QStringLiteral("%1 %2 %3 %4")
                              .arg(work->id)
                              .arg(own[i]->code)
                              .arg(own[i]->kind)
                              .arg(own[i]->plan)
                              .toStdString());
    }
    return lines;
  }
  // The imported lines of a work: code and planned amount.
  std::vector<std::string> ImportedLines(CPertDoc& doc, int id) {
    std::vector<std::string> lines;
    const auto& own = std::as_const(doc.FindWorkById(id)->source_count)->submat_array;
    for (size_t i = CPertCount::kFirstOwnResource; i < own.size(); ++i)
      if (own[i]->is_imported)
        lines.push_back(QStringLiteral("%1 %2").arg(own[i]->code).arg(own[i]->plan).toStdString());
    return lines;
  }
  static std::vector<std::string> KindCodes(const CPertDoc& doc) {
    std::vector<std::string> codes;
    for (const CPertSource* kind : doc.sources_kind) codes.push_back(kind->code.toStdString());
    return codes;
  }
  // The curves' codes with their fill and limits.
  static std::vector<std::string> Curves(const CPertDoc& doc) {
    std::vector<std::string> curves;
    for (const CSrcGraph* graph : doc.src_graphs)
      curves.push_back(QStringLiteral("%1 %2 %3 %4")
                           .arg(graph->code)
                           .arg(graph->is_fill)
                           .arg(graph->limit)
                           .arg(graph->max_limit)
                           .toStdString());
    return curves;
  }
  // Takes the list by value and returns a copy with more appended, leaving the snapshot unchanged.
  static std::vector<std::string> Plus(std::vector<std::string> list,
                                       std::initializer_list<std::string> more) {
    list.insert(list.end(), more);
    return list;
  }
  // LoadResource with the text, its %1 standing for the work's id.
  bool Import(const char* json, int id) {
    // arg replaces the %1 in the text with the id.
    return object_.LoadResource(QString::fromUtf8(json).arg(id)).Ok();
  }

  QTemporaryDir dir_;
  // dir_ is declared first, so it exists when this initializer asks it for a path.
  QString plan_ = dir_.filePath(QStringLiteral("bridge.ndx"));
  ExportHostFake host_;
  CCOMExport object_{host_};
  int beams_ = 0;
  int erection_ = 0;
  std::vector<std::string> own_lines_, kinds_, curves_;
};

// One material for one work leaves every labour and equipment line, both curves and every kind
// of the plan; the next import replaces the first one's lines, in memory and after a save and
// open, and a kind both imports bring keeps its curve.
TEST_F(ComExportSample, LoadResourceReplacesOnlyTheLinesOfTheEarlierImport) {
  // First import: one material of 45 for the precast beams.
  ASSERT_TRUE(Import(R"({"tasks":[{"id":%1,"resources":[{"code":"M1","quantity":45,)"
                     R"("name":"C50混凝土","unit":"m3"}]}]})",
                     beams_));
  EXPECT_EQ(host_.saves, 1);
  EXPECT_EQ(OwnLines(Doc()), own_lines_);
  EXPECT_EQ(ImportedLines(Doc(), beams_), std::vector<std::string>{"QM1 45"});
  EXPECT_EQ(KindCodes(Doc()), Plus(kinds_, {"QM1"}));
  // The new kind is a plan kind, not flagged as imported.
  EXPECT_EQ(Doc().FindResourceKind(QStringLiteral("QM1"))->is_imported, 0);  // a kind of the plan
  // The import adds no curve.
  EXPECT_EQ(Curves(Doc()), curves_);

  // The planner draws the imported material's curve; the next import brings it to another work.
  Doc().src_graphs.emplace_back(Doc().CurveColors())->code = QStringLiteral("QM1");
  // emplace_back returns a reference to the new curve pointer, so its code is set in the same
  // statement; this snapshot includes that QM1 curve.
  const std::vector<std::string> curves = Curves(Doc());
  ASSERT_TRUE(Import(R"({"tasks":[{"id":%1,"resources":[{"code":"M1","quantity":3},)"
                     R"({"code":"M2","quantity":2},{"code":"M1","quantity":4}]}]})",
                     erection_));
  EXPECT_TRUE(ImportedLines(Doc(), beams_).empty());
  // Both M1 entries are summed to 7, and lines come in the order their codes first appear.
  EXPECT_EQ(ImportedLines(Doc(), erection_), (std::vector<std::string>{"QM1 7", "QM2 2"}));
  EXPECT_EQ(OwnLines(Doc()), own_lines_);
  // QM1 is not added a second time.
  EXPECT_EQ(KindCodes(Doc()), Plus(kinds_, {"QM1", "QM2"}));
  // The curve drawn for QM1 stays, since the second import brings QM1 again.
  EXPECT_EQ(Curves(Doc()), curves);

  // The saved plan knows its imported lines when it is opened again.
  ASSERT_TRUE(object_.CloseDocument(false).Ok());
  // Closing without a save and then Show opens the kept file again; the imported lines come back
  // because the import itself saved.
  ASSERT_TRUE(object_.Show().Ok());
  ASSERT_EQ(host_.docs.size(), 1u);
  EXPECT_EQ(ImportedLines(Doc(), erection_), (std::vector<std::string>{"QM1 7", "QM2 2"}));
  EXPECT_EQ(OwnLines(Doc()), own_lines_);
  ASSERT_TRUE(Import(R"({"tasks":[{"id":%1,"resources":[{"code":"M3","quantity":1}]}]})", beams_));
  // A third import to the beams clears the erection work's imported lines.
  EXPECT_TRUE(ImportedLines(Doc(), erection_).empty());
  EXPECT_EQ(ImportedLines(Doc(), beams_), std::vector<std::string>{"QM3 1"});
  EXPECT_EQ(OwnLines(Doc()), own_lines_);
  // QM1 and QM2 are gone from the kinds, since this import no longer brings them.
  EXPECT_EQ(KindCodes(Doc()), Plus(kinds_, {"QM3"}));
  // With QM1 no longer imported, its curve is gone and the curves are those of the plan again.
  EXPECT_EQ(Curves(Doc()), curves_);
}

TEST_F(ComExport, FailedSavesAreReportedAndKeepThePlanOpen) {
  CPertDoc& doc = Loaded();
  ASSERT_TRUE(object_.SetRealStartTime(11, LocalSeconds(2026, 3, 3)).Ok());
  host_.fail_saves = true;
  // With saves failing, a save and a close that saves both answer kFailed.
  EXPECT_EQ(object_.SaveDocument().fault, ExportFault::kFailed);
  EXPECT_EQ(object_.CloseDocument(true).fault, ExportFault::kFailed);
  // The failed close keeps the document open and still modified.
  EXPECT_EQ(host_.docs.size(), 1u);
  EXPECT_TRUE(doc.IsModified());
  host_.fail_saves = false;
  // A close without a save succeeds and empties the host.
  EXPECT_TRUE(object_.CloseDocument(false).Ok());
  EXPECT_TRUE(host_.docs.empty());

  // The file kept its old content; the next call opens it again.
  EXPECT_TRUE(object_.GetProjectStartTime(*std::make_unique<std::uint32_t>()).Ok());
  // The query wrote into a temporary from make_unique; the call itself reopened the kept file.
  ASSERT_EQ(host_.docs.size(), 1u);
  // -1 shows the failed save left the file as it was.
  EXPECT_EQ(host_.docs[0]->FindWorkById(11)->real_start_time, -1);
  EXPECT_TRUE(object_.SetRealStartTime(11, LocalSeconds(2026, 3, 3)).Ok());
  EXPECT_TRUE(object_.CloseDocument(true).Ok());
  EXPECT_TRUE(object_.Show().Ok());
  // This time the close saved, so the reopened plan has the start one day after the plan start.
  EXPECT_EQ(host_.docs.at(0)->FindWorkById(11)->real_start_time, kDay);
}

}  // namespace
