// The generated plans of the network view's benchmarks, laid out in the time-scaled network
// form with each work showing its name (bench/GeneratedPlan.h describes the plans).
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "base/gdi/TextMeasurer.h"
#include "bench/GeneratedPlan.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/settings/PertProp.h"

namespace benchplans {

inline std::unique_ptr<CPertDoc> MakeViewPlan(int works) {
  // The layout measures with fixed widths so that building the plan stays quick; the paint
  // measures and draws with the machine's fonts.
  static const FixedTextMeasurer fixed(6, 12);
  TextMeasure::Scoped scoped(&fixed);
  std::unique_ptr<CPertDoc> doc = MakePlan(works, 5);
  // Rows as a planner lays them out: the works leaving one layer of nodes stand one above the
  // other, each on its own row, and the next layer's works follow them along the rows. A plan
  // of n works has about n / 200 rows, each a chain of works across the plan's time.
  const int lanes = std::max(1, works / 2 / kLayers);
  std::vector<int> nextRow(static_cast<size_t>(kLayers) + 1, 1);
  for (size_t i = 1; i < doc->tasks.size(); ++i) {
    CPertJob* work = doc->tasks[i];
    const int layer = std::min((work->pert_predot - 1) / lanes, kLayers);
    work->pert_row = nextRow[static_cast<size_t>(layer)]++;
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
