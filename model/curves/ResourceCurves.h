// The resource curves of a document: for one curve setting, the amount of its resource kind used
// on each day of the project, the amount used up to each day, and the S-curve band, computed into
// the document's six per-day arrays (curve_buffers) right before the curve is drawn. A run over
// the document made where a curve is needed, as the Gantt rows and the relayout runs are; it
// keeps nothing between calls.
#pragma once

#include <functional>
#include <vector>

class CPertDoc;
class CSrcGraph;
struct CurveMarker;

namespace curves {

class ResourceCurves {
 public:
  explicit ResourceCurves(CPertDoc& doc) : doc_(doc) {}

  // Each computation fills the per-day arrays of curve_buffers for one curve setting: days
  // 1..CurveDayCount(), index 0 holding a summary value.
  //
  // The number of days the curves cover: the project duration in days, a begun day counting
  // whole, at most the days of the day tables.
  static int CurveDayCount(const CPertDoc& doc);
  // The computation a curve gets before it is drawn: the count curves of the three count
  // codes (whose unit becomes "次数"), the stored values of a kind-13 curve, or the sums over
  // the works. The milestone markers of a count curve go to `markers` when it is given.
  void ComputeCurve(CSrcGraph& graph, std::vector<CurveMarker>* markers = nullptr);
  // Computes every curve setting in list order as ComputeCurve does and hands each to `visit`
  // (with the milestone markers of a count curve) while the arrays hold it; the works' lines
  // are read once for all curves.
  using Visitor = std::function<void(CSrcGraph&, const std::vector<CurveMarker>&)>;
  void ComputeCurves(const Visitor& visit);
  // Per-day and cumulative arrays from the works, the curve's stored runs, then the early and
  // late S-curves when the curve asks for them.
  void ComputeResourceCurves(CSrcGraph& graph);
  void ComputeWorkDistribution(CSrcGraph& graph);
  // Cumulative planned amounts of the curve's resource from the works' curve start and finish,
  // `n` entries.
  static void ComputeDailyAmounts(const CPertDoc& doc, int n, std::vector<double>& out,
                                  const CSrcGraph& graph);
  // The count curves: handovers, work starts or work ends per day.
  void ComputeResourceCounts(CSrcGraph& graph, std::vector<CurveMarker>* markers = nullptr);
  // Per-day and cumulative arrays from the curve's stored runs.
  void ComputeResourceDistribution(CSrcGraph& graph);

  CPertDoc& document() const { return doc_; }

 private:
  CPertDoc& doc_;
};

}  // namespace curves
