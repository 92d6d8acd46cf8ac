#include <gtest/gtest.h>

#include <vector>

#include "common/PlanBuilder.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertJobType.h"

namespace {

class RegionRows : public ::testing::Test {
 protected:
  RegionRows() {
    if (doc.task_types.empty()) doc.task_types.emplace_back(&doc);  // placeholder
    doc.job_type_setting.same_height = 1;
  }
  std::vector<int> Rows(const std::vector<CPertWork*>& elements) const {
    std::vector<int> rows;
    for (const CPertWork* e : elements) rows.push_back(e->pert_row);
    return rows;
  }
  CPertDoc doc;
  testsupport::PlanBuilder plan{doc};
};

// Three regions of 1, 3 and 2 work rows: the tallest (3 rows and its description) sets the
// height 4; each description moves to a multiple of it, its works below it in their order.
TEST_F(RegionRows, EveryRegionTakesTheTallestRegionsHeight) {
  CPertJob* a = plan.Add(1, 2, 60, 0, 1);  // above the first description
  CPertJobType* first = plan.Region(2);
  CPertJob* b = plan.Add(2, 3, 60, 0, 3);
  CPertJob* c = plan.Add(3, 4, 60, 0, 5);  // a gap row inside the region is kept
  CPertJobType* second = plan.Region(6);
  CPertJob* d = plan.Add(4, 5, 60, 0, 7);
  CPertJob* e = plan.Add(5, 6, 60, 0, 8);
  doc.EqualizeRegionRows();
  EXPECT_EQ(Rows({a, first, b, c, second, d, e}), (std::vector<int>{1, 4, 5, 7, 8, 9, 10}));
  EXPECT_EQ(doc.max_layer, 10);
}

// The descriptions are taken from the top down whatever their order in the list, and a region
// without works keeps only its description's row.
TEST_F(RegionRows, DescriptionsCountFromTheTopAndAnEmptyRegionIsItsDescription) {
  CPertJobType* lower = plan.Region(9);
  CPertJobType* upper = plan.Region(3);
  CPertJob* a = plan.Add(1, 2, 60, 0, 1);
  CPertJob* b = plan.Add(2, 3, 60, 0, 2);
  CPertJob* c = plan.Add(3, 4, 60, 0, 10);
  doc.EqualizeRegionRows();
  // Height 3 (two rows above the first description): nothing between the descriptions.
  EXPECT_EQ(Rows({a, b, upper, lower, c}), (std::vector<int>{1, 2, 3, 6, 7}));
}

// Without "same_height" only the rows' normalisation is done.
TEST_F(RegionRows, WithoutTheSameHeightSettingTheRowsOnlyStartAtOne) {
  doc.job_type_setting.same_height = 0;
  CPertJob* a = plan.Add(1, 2, 60, 0, 3);
  CPertJobType* region = plan.Region(4);
  CPertJob* b = plan.Add(2, 3, 60, 0, 9);
  doc.EqualizeRegionRows();
  EXPECT_EQ(Rows({a, region, b}), (std::vector<int>{1, 2, 7}));
}

}  // namespace
