// The generated plans of the network view's benchmarks, laid out in the time-scaled network
// form with each work showing its name (bench/GeneratedPlan.h describes the plans).
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "base/gdi/TextMeasurer.h"
#include "bench/GeneratedPlan.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/settings/PertProp.h"

namespace benchplans {

// How the works of a generated plan cross between its lanes and stand on its rows.
enum class ViewPlanKind {
  // Crossings between random lanes; the works leaving one layer of nodes stand one above the
  // other, each on its own row, and the next layer's works follow them along the rows. A plan
  // of n works has about n / 200 rows, each a chain of works across the plan's time, and the
  // node bars reach over the plan's whole height.
  kRandomLanes,
  // Crossings to a lane at most two aside, as a real plan's works cross between neighbouring
  // lines of work; each lane keeps three rows of its own: its chain on the first, the works
  // crossing from its nodes on the other two. Node bars reach over a few rows.
  kLocalCrossings,
};

// What the layout measures the works' texts with.
enum class LayoutMeasure {
  // Every character 6 pixels wide and 12 high (FixedTextMeasurer): the plan is built quickly and
  // alike on every machine, as the tests need. The paint measures and draws with the machine's
  // fonts, so the texts do not fit the boxes the layout gave them, and the paint measures every
  // text it draws again.
  kFixedWidths,
  // The machine's fonts the paint draws with, as the program lays out a planner's plan: the
  // boxes fit their texts, and the paint finds every text's size as the layout measured it.
  kPaintFonts,
};

inline std::unique_ptr<CPertDoc> MakeViewPlan(int works,
                                              ViewPlanKind kind = ViewPlanKind::kRandomLanes,
                                              LayoutMeasure measure = LayoutMeasure::kFixedWidths) {
  static const FixedTextMeasurer fixed(6, 12);
  std::optional<TextMeasure::Scoped> scoped;
  if (measure == LayoutMeasure::kFixedWidths) scoped.emplace(&fixed);
  const bool local = kind == ViewPlanKind::kLocalCrossings;
  std::unique_ptr<CPertDoc> doc = MakePlan(works, 5, local ? 2 : 0);
  const int lanes = std::max(1, works / 2 / kLayers);
  constexpr int kLaneRows = 3;
  std::vector<int> nextRow(static_cast<size_t>(kLayers) + 1, 1);
  std::vector<int> leaving(static_cast<size_t>(lanes) * (kLayers + 1), 0);
  for (size_t i = 1; i < doc->tasks.size(); ++i) {
    CPertJob* work = doc->tasks[i];
    const int layer = std::min((work->pert_predot - 1) / lanes, kLayers);
    if (local) {
      // The lane's chain work leaves its node first; the crossings take turns on the other rows.
      const int lane = (work->pert_predot - 1) % lanes;
      const int k = leaving[static_cast<size_t>(work->pert_predot - 1)]++;
      const int slot = k == 0 ? 0 : 1 + (k - 1) % (kLaneRows - 1);
      work->pert_row = 1 + lane * kLaneRows + slot;
    } else {
      work->pert_row = nextRow[static_cast<size_t>(layer)]++;
    }
    work->ext_enable = 0;
    doc->SetDefaultWorkName(work);
  }
  doc->pert_prop->pert_mode = 1;
  doc->RenumberNodesTopologically();
  doc->ComputeSchedule();
  doc->Relayout();
  return doc;
}

}  // namespace benchplans
