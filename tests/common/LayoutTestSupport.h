// Small plans for the time-axis, layout and editing tests: works are added between numbered
// nodes, and a fixed text measurer makes every text width a known number.
#pragma once

#include <algorithm>

#include "base/gdi/TextMeasurer.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertJob.h"
#include "model/settings/PertProp.h"

namespace layouttest {

constexpr int kDay = 1440;

struct PlanDoc {
  // Every character 6 units wide (Latin-1), 12 high.
  FixedTextMeasurer measurer{6, 12};
  TextMeasure::Scoped scoped{&measurer};
  CPertDoc doc;

  PlanDoc() { doc.SetModifiedFlag(false); }

  // A work from node `from` to node `to` on a 1-based row; the node list grows as needed.
  CPertJob* Add(int from, int to, int days, int row, int type = 0) {
    auto* work = new CPertJob(&doc);
    work->job_type = type;
    work->pert_predot = from;
    work->pert_postdot = to;
    work->duration = type == 1 || type == 3 ? 0 : days * kDay;
    work->pert_row = row;
    work->id = static_cast<int>(doc.tasks.size());
    doc.tasks.push_back(work);
    while (static_cast<int>(doc.dots.size()) <= std::max(from, to))
      doc.dots.push_back(new CPertDot(&doc));
    return work;
  }

  CPertDot* Node(int number) const { return doc.dots[static_cast<size_t>(number)]; }
  int X(const CPertJob* work, bool end) const {
    return Node(end ? work->pert_postdot : work->pert_predot)->x;
  }

  void ComputeAndLayout() {
    doc.ComputeSchedule();
    doc.Relayout();
  }
};

}  // namespace layouttest
