// The sample plan of the repository (samples/bridge.ndx): a three-span highway bridge of about
// forty works built through the model: two abutments and two piers in parallel, precast beams,
// erection, deck and finishing; weekends and the May holidays as rest days, progress reported at a
// status date in the fifth week with its front line, labour and equipment on the works and their
// curves under the network, two groups, two regions (substructure and superstructure), a
// contract finish a few weeks after the planned one, and two text notes. The generator program
// (tests/tools/MakeSamplePlan.cpp) saves it; the tests build it the same way. Header only.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "common/PlanBuilder.h"
#include "model/calendar/PertDate.h"
#include "model/document/PertDoc.h"
#include "model/elements/FrontLineRecord.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertJobType.h"
#include "model/elements/ProgressRecord.h"
#include "model/elements/TextAnnotation.h"
#include "model/resources/PertCount.h"
#include "model/resources/PertSource.h"
#include "model/resources/SourceCount.h"
#include "model/resources/SrcGraph.h"
#include "model/settings/PertProjectInfo.h"
#include "model/settings/PertProp.h"

namespace testsupport {

struct SampleWork {
  int from;
  int to;
  int days;
  int row;
  const char* name;
  int type = 0;      // 0 ordinary, 1 virtual, 3 milestone
  int workers = 0;   // labour per day
  int machines = 0;  // equipment per day
};

// The works of the bridge, node to node, row by row.
inline const std::vector<SampleWork>& SampleBridgeWorks() {
  static const std::vector<SampleWork> works = {
      {1, 2, 5, 1, "施工准备", 0, 12, 2},
      {2, 35, 2, 7, "测量放样", 0, 4, 0},
      // Abutment 0 (row 2), pier 1 (row 3), pier 2 (row 4), abutment 3 (row 5).
      {2, 3, 3, 2, "0#台基坑开挖", 0, 8, 2},
      {3, 4, 8, 2, "0#台桩基", 0, 14, 3},
      {4, 5, 5, 2, "0#台承台", 0, 16, 1},
      {5, 6, 6, 2, "0#台台身", 0, 16, 1},
      {2, 7, 10, 3, "1#墩钻孔桩", 0, 18, 4},
      {7, 8, 5, 3, "1#墩承台", 0, 16, 1},
      {8, 9, 8, 3, "1#墩墩身", 0, 20, 2},
      {9, 10, 4, 3, "1#墩盖梁", 0, 14, 2},
      {2, 11, 10, 4, "2#墩钻孔桩", 0, 18, 4},
      {11, 12, 5, 4, "2#墩承台", 0, 16, 1},
      {12, 13, 8, 4, "2#墩墩身", 0, 20, 2},
      {13, 14, 4, 4, "2#墩盖梁", 0, 14, 2},
      {35, 15, 3, 5, "3#台基坑开挖", 0, 8, 2},
      {15, 16, 8, 5, "3#台桩基", 0, 14, 3},
      {16, 17, 5, 5, "3#台承台", 0, 16, 1},
      {17, 18, 6, 5, "3#台台身", 0, 16, 1},
      // Precast yard and beams (row 6).
      {2, 19, 6, 6, "预制场建设", 0, 10, 2},
      {19, 20, 18, 6, "T梁预制", 0, 24, 3},
      {20, 21, 7, 6, "T梁养护", 0, 4, 0},
      // Substructure done.
      {6, 22, 0, 2, "", 1},
      {10, 22, 0, 3, "", 1},
      {14, 22, 0, 4, "", 1},
      {18, 22, 0, 5, "", 1},
      {21, 22, 0, 6, "", 1},
      {35, 36, 3, 7, "临时便道", 0, 6, 2},
      {36, 22, 0, 7, "", 1},
      // Superstructure (from row 8 on, below the region divider).
      {22, 23, 3, 8, "架桥机安装", 0, 8, 3},
      {23, 24, 4, 8, "第1跨架梁", 0, 12, 3},
      {24, 25, 4, 8, "第2跨架梁", 0, 12, 3},
      {25, 26, 4, 8, "第3跨架梁", 0, 12, 3},
      {26, 27, 6, 9, "湿接缝", 0, 14, 1},
      {27, 28, 8, 9, "桥面铺装", 0, 18, 3},
      {28, 29, 6, 10, "防撞护栏", 0, 12, 1},
      {28, 30, 3, 11, "伸缩缝安装", 0, 6, 1},
      {30, 29, 0, 11, "", 1},
      {29, 31, 5, 9, "附属工程", 0, 10, 1},
      {31, 32, 3, 9, "荷载试验", 0, 6, 2},
      {32, 33, 2, 9, "竣工验收", 0, 4, 0},
      {33, 34, 0, 9, "交工", 3},
  };
  return works;
}

// Days from the project start (2026-03-02, a Monday) that are rest days: weekends and the
// holidays of 1 to 5 May.
inline std::vector<int> SampleRestDays() {
  std::vector<int> days;
  const QDate start(2026, 3, 2);
  for (int d = 0; d < 400; ++d) {
    const QDate date = start.addDays(d);
    if (date.dayOfWeek() >= 6 || (date.month() == 5 && date.day() <= 5)) days.push_back(d);
  }
  return days;
}

// Status date of the sample's progress report: day 33 from the start.
constexpr int kSampleStatusDay = 33;

// The contract's completion date: a few weeks after the planned finish (late June).
inline QDate SampleContractFinish() { return QDate(2026, 7, 20); }

// The rows of the two regions: the substructure above row 8, the superstructure from row 8 on.
constexpr int kSampleSuperstructureRow = 8;
constexpr int kSampleLastRow = 11;

// Fills a fresh document with the sample plan, computes its schedule and lays it out in the
// time-scaled network form.
inline void BuildSampleBridge(CPertDoc& doc) {
  const std::int64_t start = QDateTime(QDate(2026, 3, 2), QTime(0, 0)).toSecsSinceEpoch();
  doc.time_base().gczero_time = start;
  // The project end is the end of the contract's last day.
  doc.gcstop_time = QDateTime(SampleContractFinish().addDays(1), QTime(0, 0)).toSecsSinceEpoch();
  doc.tasks[0]->name = QStringLiteral("跨河公路大桥工程");
  doc.project_info->logic_cname = doc.tasks[0]->name;
  doc.pert_prop->pert_mode = 1;
  doc.pert_prop->graph_draw = 1;
  doc.pert_prop->denominator = 720;  // 34 units a day: the names fit their arrows
  const PlanBuilder plan(doc);
  plan.SetCalendarRestDays(SampleRestDays());

  std::vector<CPertJob*> made;
  for (const SampleWork& w : SampleBridgeWorks()) {
    CPertJob* work = plan.Add(w.from, w.to, w.days * kDay, w.type, w.row);
    work->name = QString::fromUtf8(w.name);
    if (w.type == 0 && work->name.isEmpty()) doc.SetDefaultWorkName(work);
    if (work->source_count) {
      auto line = [&](const char* code, const char* name, const char* unit, int kind, int amount) {
        if (amount <= 0) return;
        CPertSource* src = work->source_count->submat_array.emplace_back(&doc);
        src->code = QString::fromLatin1(code);
        src->name = QString::fromUtf8(name);
        src->unit = QString::fromUtf8(unit);
        src->kind = kind;
        src->plan = amount;
        src->use_count = 1;
      };
      line("R01", "人工", "工日", kSrcWorker, w.workers);
      line("J01", "机械", "台班", kSrcEquipment, w.machines);
    }
    made.push_back(work);
  }

  // The regions: a divider closes the rows above its own, so the substructure's divider stands
  // at the first row of the superstructure and the superstructure's under its last row.
  const auto region = [&doc](const char* name, int row) {
    CPertJobType* divider = doc.task_types.emplace_back(&doc);
    divider->name = QString::fromUtf8(name);
    divider->pert_row = row;
  };
  region("下部结构", kSampleSuperstructureRow);
  region("上部结构", kSampleLastRow + 1);
  doc.job_type_setting.show = 1;

  doc.RenumberNodesTopologically();
  doc.RebuildResourceKinds();
  doc.ComputeSchedule();

  // Two groups of consecutive works on one row: the pile and cap of each pier.
  auto byName = [&](const char* name) -> CPertJob* {
    for (CPertJob* w : made)
      if (w->name == QString::fromUtf8(name)) return w;
    return nullptr;
  };
  doc.MakeGroup(byName("1#墩承台"), byName("1#墩钻孔桩"));
  doc.MakeGroup(byName("2#墩承台"), byName("2#墩钻孔桩"));

  // Progress at the status date: what was finished, what is under way.
  const int status = kSampleStatusDay * kDay;
  doc.current_time = start + std::int64_t{kSampleStatusDay} * 86400;
  doc.last_current_time = doc.current_time;
  for (CPertJob* work : made) {
    if (work->job_type != 0 || work->compute_start_time < 0) continue;
    if (work->compute_start_time >= status) continue;
    ProgressRecord report;
    report.feedback_time = status;
    report.real_start_time = work->compute_start_time;
    if (work->compute_stop_time <= status) {
      report.real_stop_time = work->compute_stop_time;
      work->job_status = 1;
    } else {
      // Work under way runs two days late.
      report.predict_stop_time = work->compute_stop_time + 2 * kDay;
      work->job_status = 2;
    }
    work->InsertProgressRecord(report);
    work->RefreshActuals();
  }
  doc.refresh_sel = 1;
  doc.progresses = {FrontLineRecord{true, status, QStringLiteral("第5周检查")}};

  // The curves under the network: labour per day with its cumulative S curve, equipment as a
  // hatched histogram under its limits.
  const auto curve = [&doc](const char* name, const char* code, int kind) -> CSrcGraph& {
    CSrcGraph& graph = *doc.src_graphs.emplace_back(doc.CurveColors());
    graph.name = QString::fromUtf8(name);
    graph.code = QString::fromLatin1(code);
    graph.kind = kind;
    return graph;
  };
  curve("劳动力", "R01", kSrcWorker);
  CSrcGraph& machines = curve("机械台班", "J01", kSrcEquipment);
  machines.is_fill = 1;
  machines.src_sum_curve = 0;
  machines.is_has_limit = 1;
  machines.limit = 10;
  machines.max_limit = 14;

  doc.ComputeSchedule();
  doc.Relayout();

  // Two notes in the empty room of the diagram (diagram units): one under the beam yard's
  // work, in the superstructure's rows that are still free then, one over the erection.
  const auto note = [&doc](POINT at, const char* text) {
    auto* box = doc.annotations.emplace_back<CTextAnnotation>(
        &doc, RECT{at.x, at.y, at.x + 200, at.y + 44});
    box->contents = QString::fromUtf8(text);
  };
  const CPertJob* beams = byName("T梁预制");
  const CPertJob* erection = byName("架桥机安装");
  const CPertJob* firstSpan = byName("第1跨架梁");
  if (beams && erection)
    note(POINT{beams->position.left + 60, erection->position.top + 40},
         "预制场设于0#台后方，T梁共45片");
  if (firstSpan)
    note(POINT{firstSpan->position.left, firstSpan->position.top - 80}, "架桥机由0#台向3#台架设");
}

// The names of the plan's works that its drawing shows: those of the works outside groups (a
// group is drawn as one work, under one name).
inline QStringList DrawnWorkNames(const CPertDoc& doc) {
  QStringList names;
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    const CPertJob* work = doc.tasks[i];
    if (work && !work->group && !work->name.isEmpty()) names << work->name;
  }
  return names;
}

}  // namespace testsupport
