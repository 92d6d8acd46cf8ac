// The resource curves: for one curve setting, the amount of its resource kind used on each day of
// the project, the amount used up to each day, and the amounts used up to each day with every
// work at its earliest and at its latest times (the S-curve band). The drawing computes a curve
// into the document's six per-day arrays right before it draws it.
//
// Days are numbered 1..N from the project start, N the project duration in begun days. Every day
// a work touches lands on an index in 1..N: a work running at or past the project end counts on
// day N, one ending before the end of day 1 on day 1, so index 0 keeps its summary value and
// nothing is written outside the arrays. Works of no duration take no part: their amounts would
// be divided by a zero duration.
//
// The works and their lines lie scattered in memory, and reading them is most of the cost: the
// lines of the curve's kind are gathered in one pass (for all curves at once when the whole
// panel is computed), and the passes over the days walk only the gathered lines.
#include "model/curves/ResourceCurves.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/DateUtil.h"
#include "model/ModelTexts.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/resources/CurveArray.h"
#include "model/resources/PertSource.h"
#include "model/resources/SourceCount.h"
#include "model/resources/SrcGraph.h"
#include "model/settings/Kinds.h"

namespace {

constexpr std::int64_t kDaySeconds = 86400;

// The codes of the three count kinds: handovers, work starts and work ends.
const QString& HandoverCode() {
  static const QString code = QStringLiteral("T00000000009");
  return code;
}
const QString& StartCode() {
  static const QString code = QStringLiteral("T00000000010");
  return code;
}
const QString& EndCode() {
  static const QString code = QStringLiteral("T00000000011");
  return code;
}

// The line of a work's sub-material that counts for the curve of `code`: the sub-material itself
// when it has the code, else its first sub-resource with the code, else none.
const CPertSource* MatchingLine(const CPertSource* material, const QString& code) {
  if (material == nullptr) return nullptr;
  if (material->code == code) return material;
  return material->sub_srcs.empty() ? nullptr : material->FindSubResource(code);
}

// The index of day `day` in arrays of days 1..n.
size_t DayIndex(std::int64_t day, int n) {
  return static_cast<size_t>(std::clamp<std::int64_t>(day, 1, n));
}

// True when day `day` (1-based) is a rest day of the work: its calendar applies and the project
// day day - 1 rests. `day` lies in 1..kDayTableSize.
bool RestsOn(const CTimeBase& base, bool calendar, int day) {
  return calendar && base.rest_flags[static_cast<size_t>(day - 1)] == 1;
}

// sum[i] := perDay[1] + ... + perDay[i] for days 1..n when `on`, else 0; sum[0] := sum[n].
void Accumulate(const std::vector<double>& perDay, std::vector<double>& sum, int n, bool on) {
  sum.assign(static_cast<size_t>(n) + 1, 0.0);
  if (!on) return;
  double total = 0;
  for (size_t i = 1; i <= static_cast<size_t>(n); ++i) sum[i] = total += perDay[i];
  sum[0] = sum[static_cast<size_t>(n)];
}

// One line of a work that counts for a curve, with the values of the line and the work that
// the passes over the days read.
struct LineUse {
  const CPertJob* work;
  const QString* unit;  // the line's unit when it has one, else null
  double days;          // the work's duration in days
  double plan;          // the line's amounts, per day when perDay is set
  double real;
  int start;  // the work's computed start and finish
  int finish;
  bool perDay;
  bool wholeUnits;  // labour and equipment: whole units per day
  bool calendar;    // the working calendar applies to the work
};

// The lines of every work of positive duration that count for the curve of each code, in the
// order of the works and of their lines: uses[k] for codes[k]. One pass serves every code, so
// that each line is read once however many curves there are.
void GatherLines(const CPertDoc& doc, const std::vector<const QString*>& codes,
                 std::vector<std::vector<LineUse>>& uses) {
  uses.assign(codes.size(), {});
  if (codes.empty()) return;
  const bool documentCalendar = doc.is_vcation != 0 && doc.vcationin_valid == 0;
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    const CPertJob* work = doc.tasks[i];
    if (work == nullptr || work->source_count == nullptr || work->duration <= 0) continue;
    for (const CPertSource* material : work->source_count->submat_array) {
      for (size_t k = 0; k < codes.size(); ++k) {
        const CPertSource* line = MatchingLine(material, *codes[k]);
        if (line == nullptr) continue;
        uses[k].push_back(LineUse{work, line->unit.isEmpty() ? nullptr : &line->unit,
                                  work->duration / static_cast<double>(kDay), line->plan,
                                  line->real, work->compute_start_time, work->compute_stop_time,
                                  line->use_count != 0,
                                  line->kind == kSrcWorker || line->kind == kSrcEquipment,
                                  documentCalendar && work->is_valid_vaction != 0});
      }
    }
  }
}

std::vector<LineUse> GatherLines(const CPertDoc& doc, const QString& code) {
  std::vector<std::vector<LineUse>> uses;
  GatherLines(doc, {&code}, uses);
  return std::move(uses.front());
}

bool IsCountCode(const QString& code) {
  return code == HandoverCode() || code == StartCode() || code == EndCode();
}

// The per-day and cumulative arrays of the curve and its stored runs from the lines, each over
// the days of its work's computed times.
void DistributeOverDays(CPertDoc& doc, const std::vector<LineUse>& uses, CSrcGraph& graph) {
  // For each day a work spans, its share of the day is the part of the day that lies between
  // the work's start and finish; a line of amounts per working day gives each day its amount
  // times the share, a line of totals the total divided by the work's duration in days first.
  // Labour and equipment come in whole units per day, so their day amounts are rounded up.
  const int n = curves::ResourceCurves::CurveDayCount(doc);
  std::vector<double>& plan = doc.curve_buffers[kPlanPerDay];
  std::vector<double>& real = doc.curve_buffers[kRealPerDay];
  plan.assign(static_cast<size_t>(n) + 1, 0.0);
  real.assign(static_cast<size_t>(n) + 1, 0.0);
  double maxPlan = 0;
  double maxReal = 0;
  const bool sumPlan = graph.is_src_plan != 0;
  const bool sumReal = graph.is_src_real != 0;
  const CTimeBase& base = doc.time_base();
  const QString* unit = nullptr;

  for (const LineUse& use : uses) {
    if (n == 0 || use.start < 0 || use.finish < 0) continue;  // not scheduled
    if (use.unit != nullptr) unit = use.unit;
    const double planPerDay = use.perDay ? use.plan : use.plan / use.days;
    const double realPerDay = use.perDay ? use.real : use.real / use.days;
    // From the day holding the start to the last day that begins before the finish.
    const std::int64_t first = use.start / kDay + 1;
    const std::int64_t last =
        std::min<std::int64_t>((std::int64_t{use.finish} + kDay - 1) / kDay, kDayTableSize);
    for (std::int64_t d = first; d <= last; ++d) {
      if (RestsOn(base, use.calendar, static_cast<int>(d))) continue;
      double share = 1;
      const double before = (use.start - (d - 1) * double{kDay}) / kDay;
      if (before > 0 && before < 1) share = 1 - before;
      const double after = (d * double{kDay} - use.finish) / kDay;
      if (after > 0 && after < 1) share -= after;
      const size_t at = DayIndex(d, n);
      if (sumPlan) {
        const double v = planPerDay * share;
        plan[at] += use.wholeUnits ? std::ceil(v) : v;
        maxPlan = std::max(maxPlan, plan[at]);
      }
      if (sumReal) {
        const double v = realPerDay * share;
        real[at] += use.wholeUnits ? std::ceil(v) : v;
        maxReal = std::max(maxReal, real[at]);
      }
    }
  }
  plan[0] = std::max(maxPlan, maxReal);
  if (unit != nullptr) graph.unit = *unit;

  graph.SetStoredValues(plan, real, n, doc.time_base().gczero_time);
  const bool cumulative = graph.src_sum_curve != 0;
  Accumulate(plan, doc.curve_buffers[kPlanSum], n, cumulative && sumPlan);
  Accumulate(real, doc.curve_buffers[kRealSum], n, cumulative && sumReal);
}

// The planned amounts up to each day, `n` entries, with every work placed at its curve start and
// finish: each working day of the work's whole days gets the line's amount per day, without
// shares or rounding.
void SumAtCurveTimes(const CPertDoc& doc, const std::vector<LineUse>& uses, int n,
                     std::vector<double>& out) {
  const int entries = std::max(n, 1);
  const int lastDay = entries - 1;
  std::vector<double> perDay(static_cast<size_t>(entries), 0.0);
  const CTimeBase& base = doc.time_base();
  for (const LineUse& use : uses) {
    if (lastDay == 0) break;
    const int first =
        static_cast<int>(std::max<std::int64_t>(0, use.work->curve_start_time / kDay)) + 1;
    const int last = static_cast<int>(
        std::clamp<std::int64_t>(use.work->curve_stop_time / kDay, 0, kDayTableSize));
    const double amount = use.perDay ? use.plan : use.plan / use.days;
    for (int d = first; d <= last; ++d)
      if (!RestsOn(base, use.calendar, d)) perDay[DayIndex(d, lastDay)] += amount;
  }
  Accumulate(perDay, out, lastDay, true);
}

}  // namespace

namespace curves {

int ResourceCurves::CurveDayCount(const CPertDoc& doc) {
  if (doc.total_time <= 0) return 0;
  const std::int64_t days = (std::int64_t{doc.total_time} + kDay - 1) / kDay;
  return static_cast<int>(std::min<std::int64_t>(days, kDayTableSize));
}

void ResourceCurves::ComputeCurve(CSrcGraph& graph, std::vector<CurveMarker>* markers) {
  if (IsCountCode(graph.code)) {
    graph.unit = QString::fromUtf8(kCountUnitText);
    ComputeResourceCounts(graph, markers);
  } else if (graph.kind == CSrcGraph::kStoredValuesKind) {
    ComputeResourceDistribution(graph);
  } else {
    ComputeResourceCurves(graph);
  }
}

void ResourceCurves::ComputeCurves(const Visitor& visit) {
  // The same computations as ComputeCurve for each setting in turn; the lines of the works are
  // gathered for all curves in one pass, and the works are placed at their earliest and latest
  // times once for all S-curves.
  const std::vector<CSrcGraph*> graphs = doc_.src_graphs.Pointers();
  const auto sumsWorks = [](const CSrcGraph* g) {
    return g != nullptr && !IsCountCode(g->code) && g->kind != CSrcGraph::kStoredValuesKind;
  };
  std::vector<const QString*> codes;
  std::vector<size_t> slot(graphs.size(), 0);  // index into the gathered lines
  bool anySCurve = false;
  for (size_t k = 0; k < graphs.size(); ++k) {
    if (!sumsWorks(graphs[k])) continue;
    slot[k] = codes.size();
    codes.push_back(&graphs[k]->code);
    anySCurve = anySCurve || graphs[k]->src_ss_curve != 0;
  }
  std::vector<std::vector<LineUse>> uses;
  GatherLines(doc_, codes, uses);

  const int entries = CurveDayCount(doc_) + 1;
  std::vector<std::vector<double>> early(codes.size());
  std::vector<std::vector<double>> late(codes.size());
  if (anySCurve) {
    doc_.SetEarlyResourceTimes();
    for (size_t k = 0; k < graphs.size(); ++k)
      if (sumsWorks(graphs[k]) && graphs[k]->src_ss_curve != 0)
        SumAtCurveTimes(doc_, uses[slot[k]], entries, early[slot[k]]);
    doc_.SetLateResourceTimes();
    for (size_t k = 0; k < graphs.size(); ++k)
      if (sumsWorks(graphs[k]) && graphs[k]->src_ss_curve != 0)
        SumAtCurveTimes(doc_, uses[slot[k]], entries, late[slot[k]]);
  }

  std::vector<CurveMarker> markers;
  for (size_t k = 0; k < graphs.size(); ++k) {
    CSrcGraph* graph = graphs[k];
    if (graph == nullptr) continue;
    markers.clear();
    if (!sumsWorks(graph)) {
      ComputeCurve(*graph, &markers);
    } else {
      DistributeOverDays(doc_, uses[slot[k]], *graph);
      if (graph->src_ss_curve != 0) {
        doc_.curve_buffers[kEarlySum] = std::move(early[slot[k]]);
        doc_.curve_buffers[kLateSum] = std::move(late[slot[k]]);
      }
    }
    visit(*graph, markers);
  }
}

void ResourceCurves::ComputeResourceCurves(CSrcGraph& graph) {
  const std::vector<LineUse> uses = GatherLines(doc_, graph.code);
  DistributeOverDays(doc_, uses, graph);
  if (graph.src_ss_curve == 0) return;
  const int entries = CurveDayCount(doc_) + 1;
  doc_.SetEarlyResourceTimes();
  SumAtCurveTimes(doc_, uses, entries, doc_.curve_buffers[kEarlySum]);
  doc_.SetLateResourceTimes();
  SumAtCurveTimes(doc_, uses, entries, doc_.curve_buffers[kLateSum]);
}

void ResourceCurves::ComputeWorkDistribution(CSrcGraph& graph) {
  DistributeOverDays(doc_, GatherLines(doc_, graph.code), graph);
}

void ResourceCurves::ComputeDailyAmounts(const CPertDoc& doc, int n, std::vector<double>& out,
                                         const CSrcGraph& graph) {
  SumAtCurveTimes(doc, GatherLines(doc, graph.code), n, out);
}

void ResourceCurves::ComputeResourceCounts(CSrcGraph& graph, std::vector<CurveMarker>* markers) {
  // A plain or assistant work hands over on the day it starts and on the day it ends; the
  // curve counts the handovers, the starts or the ends of each day. Milestones are not counted:
  // the band marks them at the day of their free end.
  const int n = CurveDayCount(doc_);
  std::vector<double>& plan = doc_.curve_buffers[kPlanPerDay];
  std::vector<double>& real = doc_.curve_buffers[kRealPerDay];
  plan.assign(static_cast<size_t>(n) + 1, 0.0);
  real.assign(static_cast<size_t>(n) + 1, 0.0);
  const bool countStarts = graph.code == HandoverCode() || graph.code == StartCode();
  const bool countEnds = graph.code == HandoverCode() || graph.code == EndCode();
  const bool copyToReal = graph.is_src_real != 0;
  double most = 0;
  if (markers != nullptr) markers->clear();

  const auto count = [&](size_t at) {
    plan[at] += 1;
    if (copyToReal) real[at] = plan[at];
    most = std::max(most, plan[at]);
  };
  for (size_t i = 1; i < doc_.tasks.size(); ++i) {
    const CPertJob* work = doc_.tasks[i];
    if (work == nullptr) continue;
    const WorkKind kind = KindOf(work->job_type);
    if (kind == WorkKind::kMilestone) {
      const int end = work->GetEndNodeKind();
      const auto either = [](int asked, int computed) { return asked != -1 ? asked : computed; };
      const int time = end == 0   ? either(work->ask_start_time, work->compute_start_time)
                       : end == 1 ? either(work->ask_stop_time, work->compute_stop_time)
                                  : work->compute_start_time;
      if (markers != nullptr && time >= 0)
        markers->push_back(CurveMarker{
            doc_.DayToX(static_cast<int>(std::min<std::int64_t>(time / kDay, kDayTableSize - 1))),
            end, static_cast<int>(i)});
      continue;
    }
    if (kind != WorkKind::kOrdinary && kind != WorkKind::kAssistant) continue;
    const int start = work->compute_start_time;
    const int finish = work->compute_stop_time;
    if (n == 0 || start < 0 || finish < 0) continue;
    // The start counts on the day that holds it, the end on the day that holds the finish (a
    // finish at midnight closes the day before).
    if (countStarts) count(DayIndex(start / kDay + 1, n));
    if (countEnds) count(DayIndex((std::int64_t{finish} + kDay - 1) / kDay, n));
  }
  plan[0] = most;

  const bool cumulative = graph.src_sum_curve != 0;
  Accumulate(plan, doc_.curve_buffers[kPlanSum], n, cumulative && graph.is_src_plan != 0);
  Accumulate(real, doc_.curve_buffers[kRealSum], n, cumulative && copyToReal);
  if (graph.src_ss_curve != 0) {
    doc_.curve_buffers[kEarlySum].assign(static_cast<size_t>(n) + 1, 0.0);
    doc_.curve_buffers[kLateSum].assign(static_cast<size_t>(n) + 1, 0.0);
  }
}

void ResourceCurves::ComputeResourceDistribution(CSrcGraph& graph) {
  // Day i takes the values of the first stored run that ends after the day begins; past the end
  // of the last run every day is 0.
  const int n = CurveDayCount(doc_);
  const size_t size = static_cast<size_t>(n) + 1;
  std::vector<double>& plan = doc_.curve_buffers[kPlanPerDay];
  std::vector<double>& real = doc_.curve_buffers[kRealPerDay];
  plan.assign(size, 0.0);
  real.assign(size, 0.0);
  doc_.curve_buffers[kPlanSum].assign(size, 0.0);
  doc_.curve_buffers[kRealSum].assign(size, 0.0);
  const std::vector<CurveRun>& runs = graph.accounts;
  if (runs.empty()) return;

  const std::int64_t projectStart = doc_.time_base().gczero_time;
  const size_t lastRun = runs.size() - 1;
  size_t j = 0;
  double p = runs[0].plan;
  double a = runs[0].real;
  bool ended = false;
  for (size_t i = 1; i <= static_cast<size_t>(n); ++i) {
    const std::int64_t dayStart = projectStart + static_cast<std::int64_t>(i - 1) * kDaySeconds;
    while (!ended && j < lastRun && runs[j].stop_time <= dayStart) {
      ++j;
      p = runs[j].plan;
      a = runs[j].real;
    }
    if (dayStart >= runs[lastRun].stop_time) ended = true;
    plan[i] = ended ? 0.0 : p;
    real[i] = ended ? 0.0 : a;
  }
  if (n > 0) {
    plan[0] = *std::max_element(plan.begin() + 1, plan.end());
    real[0] = *std::max_element(real.begin() + 1, real.end());
  }

  if (graph.src_sum_curve == 1) {
    Accumulate(plan, doc_.curve_buffers[kPlanSum], n, true);
    Accumulate(real, doc_.curve_buffers[kRealSum], n, true);
  }
  if (graph.src_ss_curve != 0) {
    doc_.curve_buffers[kEarlySum].assign(size, 0.0);
    doc_.curve_buffers[kLateSum].assign(size, 0.0);
  }
}

}  // namespace curves

// The document's calls of the curves: the names the rest of the program and its documentation
// use, and the two the resource panel's drawing and layout reach through the document.
int CPertDoc::CurveDayCount() const { return curves::ResourceCurves::CurveDayCount(*this); }
void CPertDoc::ComputeCurves(const CurveVisitor& visit) {
  curves::ResourceCurves(*this).ComputeCurves(visit);
}
void CPertDoc::ComputeResourceCurves(CSrcGraph& graph) {
  curves::ResourceCurves(*this).ComputeResourceCurves(graph);
}
void CPertDoc::ComputeWorkDistribution(CSrcGraph& graph) {
  curves::ResourceCurves(*this).ComputeWorkDistribution(graph);
}
void CPertDoc::ComputeDailyAmounts(int n, std::vector<double>& out, const CSrcGraph& graph) const {
  curves::ResourceCurves::ComputeDailyAmounts(*this, n, out, graph);
}
void CPertDoc::ComputeResourceCounts(CSrcGraph& graph, std::vector<CurveMarker>* markers) {
  curves::ResourceCurves(*this).ComputeResourceCounts(graph, markers);
}
void CPertDoc::ComputeResourceDistribution(CSrcGraph& graph) {
  curves::ResourceCurves(*this).ComputeResourceDistribution(graph);
}
