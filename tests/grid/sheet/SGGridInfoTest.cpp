/*
 * Checks the values a newly made CSGGridInfo starts with and how RowHeight finds a row's height.
 * With uniform_row_height set, every row inside num_rows gets def_row_height and no table is
 * needed; with it cleared, the height comes from row_heights by index.
 */
#include "grid/sheet/SGGridInfo.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>

#include "grid/data/SGMem.h"
#include "grid/select/SGMultiSelect.h"

namespace {

TEST(SGGridInfo, AFreshSheetHasItsDefaults) {
  CSGGridInfo sheet;
  EXPECT_EQ(sheet.num_cols, 0);
  EXPECT_EQ(sheet.num_rows, 0);
  EXPECT_EQ(sheet.top_hdg_rows, 1);
  EXPECT_EQ(sheet.top_hdg_heights, std::vector<int>{20});
  EXPECT_EQ(sheet.side_hdg_cols, 1);
  EXPECT_EQ(sheet.side_hdg_widths, std::vector<int>{25});
  EXPECT_EQ(sheet.top_hdg_height, 20);
  EXPECT_EQ(sheet.side_hdg_width, 40);
  EXPECT_EQ(sheet.painting, 0);
  // All six current, last and pending positions start at -1.
  for (int value : {sheet.current_col, sheet.current_row, sheet.last_col, sheet.last_row,
                    sheet.pending_col, sheet.pending_row})
    EXPECT_EQ(value, -1);
  // The default data source is the memory source the sheet owns.
  EXPECT_EQ(sheet.def_data_source, sheet.mem_data_source.get());
  EXPECT_NE(sheet.multi_select, nullptr);
  EXPECT_EQ(sheet.grid_line_pen.color(), QColor(220, 220, 220));
  // The expected colour is read from the running application's palette, so this check holds on any
  // platform style.
  EXPECT_EQ(sheet.heading_default.GetBackColor(),
            QGuiApplication::palette().color(QPalette::Button));
  EXPECT_EQ(sheet.heading_default.GetBorder(), 0x2000);
  EXPECT_EQ(sheet.heading_default.GetAlignment(), 36);
  EXPECT_EQ(sheet.heading_default.GetThemeKind(), 128);
}

TEST(SGGridInfo, UniformHeightsNeedNoTable) {
  CSGGridInfo sheet;
  sheet.num_rows = 3;
  sheet.uniform_row_height = 1;
  sheet.def_row_height = 17;
  EXPECT_TRUE(sheet.row_heights.empty());
  // With 3 rows the indexes are 0 to 2, so index 2 gets the default 17 and index 3 gets 0.
  EXPECT_EQ(sheet.RowHeight(2), 17);
  EXPECT_EQ(sheet.RowHeight(3), 0);
  sheet.uniform_row_height = 0;
  sheet.row_heights = {10, 11, 12};
  // With the uniform flag cleared, index 1 reads the second table entry, 11.
  EXPECT_EQ(sheet.RowHeight(1), 11);
}

}  // namespace
