// The rectangle of a region description: the rows from the divider above down to its own, in the
// region column.
#include <gtest/gtest.h>

#include "common/PlanBuilder.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJobType.h"
#include "model/settings/PertProp.h"

namespace {

// Rows 40 apart with the diagram origin's y at 100 (row r's line at 100 + 40 (r - 1)); the
// region column starts at x 30 and is 120 wide.
class RegionRect : public ::testing::Test {
 protected:
  RegionRect() {
    doc.pert_prop->row_pitch = 40;
    doc.page.draw_origin = POINT{200, 100};
    doc.page.table_rect = RECT{30, 0, 150, 900};
    doc.job_type_setting.width = 120;
    if (doc.task_types.empty()) doc.task_types.emplace_back(&doc);  // placeholder
  }
  CPertJobType* Divider(int row) { return testsupport::PlanBuilder(doc).Region(row); }
  CPertDoc doc;
};

}  // namespace

TEST_F(RegionRect, HeightsBetweenDividers) {
  CPertJobType* lower = Divider(7);
  CPertJobType* upper = Divider(3);
  lower->CalcRect();
  upper->CalcRect();
  // Row 7: from the divider at row 3, 4 pitches high, ending 1 above row 7's line (340).
  EXPECT_EQ(lower->position, (RECT{30, 339 - 160, 150, 339}));
  // Row 3, no divider above: 3 pitches.
  EXPECT_EQ(upper->position, (RECT{30, 179 - 120, 150, 179}));
}

TEST_F(RegionRect, RowZeroBecomesRowOne) {
  CPertJobType* divider = Divider(0);
  divider->CalcRect();
  EXPECT_EQ(divider->pert_row, 1);
  EXPECT_EQ(divider->position, (RECT{30, 99 - 40, 150, 99}));
}

TEST_F(RegionRect, HiddenColumnGivesNoWidth) {
  doc.job_type_setting.show = 0;
  CPertJobType* divider = Divider(2);
  divider->CalcRect();
  EXPECT_EQ(divider->position.left, 30);
  EXPECT_EQ(divider->position.right, 30);
  EXPECT_EQ(divider->position.bottom, 139);
}

TEST_F(RegionRect, NewDividerOfTheAddTool) {
  const CPertJobType divider(&doc, POINT{5, 6}, POINT{7, 8});
  EXPECT_EQ(divider.job_type, 7);
  EXPECT_EQ(divider.name, QString::fromUtf8("区域说明"));
  EXPECT_EQ(divider.is_addsplid, 1);
  EXPECT_EQ(divider.position, RECT{});
}
