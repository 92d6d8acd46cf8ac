#include <gtest/gtest.h>

#include "GridTestSupport.h"
#include "grid/ctrl/SGCtrl.h"
#include "grid/data/SGMem.h"
#include "grid/sheet/SGGridInfo.h"

namespace {

using gridtest::RecordingGrid;

// A control whose sheet has `cols` columns (data columns numbered as placed) and `rows` rows.
struct CellSheet {
  CellSheet(int cols, int rows) {
    CSGGridInfo& sheet = *grid.GetGridInfo();
    sheet.num_cols = cols;
    sheet.cols.resize(cols);
    for (int c = 0; c < cols; ++c) sheet.cols[c].data_col = c;
    sheet.num_rows = rows;
  }
  RecordingGrid grid;
};

// Fills a record's property hook: the assembled cell gets the text "hooked".
class TextHook : public CSGPropertyHook {
 public:
  void OnCellAssembled(CSGCell& cell) override { cell.SetLabelText(QStringLiteral("hooked")); }
};

TEST(SGCtrlCells, CellsAreAssembledFromDefaultsStoreAndHooks) {
  CellSheet sheet(3, 4);
  RecordingGrid& grid = sheet.grid;
  CSGCell column;
  column.SetBorder(0x0F);
  EXPECT_EQ(grid.SetColDefault(1, &column), 0);
  EXPECT_EQ(grid.SetColDefault(3, &column), 1);
  EXPECT_EQ(grid.SetCellText(1, 2, QStringLiteral("stored")), 0);

  CSGCell cell;
  EXPECT_EQ(grid.GetCell(1, 2, &cell), 0);
  EXPECT_EQ(cell.GetText(), QStringLiteral("stored"));
  EXPECT_EQ(cell.GetBorder(), 0x0F);  // from the column default, which the store does not set
  EXPECT_EQ(grid.log.filter(QStringLiteral("OnCell")),
            QStringList({QStringLiteral("OnCellStoring(1, 2, ptr)"),
                         QStringLiteral("OnCellFetched(1, 2, ptr)")}));

  // Heading cells lie on the heading default; the outermost heading row and column are themed
  // as such.
  struct Case {
    int col, row, theme;
  };
  for (const Case& c : {Case{0, -1, 32}, Case{-1, 0, 64}, Case{-1, -1, 32}, Case{3, 0, 128}}) {
    grid.GetCell(c.col, c.row, &cell);
    EXPECT_EQ(cell.GetThemeKind(), c.theme) << c.col << "," << c.row;
    EXPECT_EQ(cell.GetBorder(), 0x2000);
  }
  // Past the last row only the defaults come back, and nobody is told.
  grid.log.clear();
  EXPECT_EQ(grid.GetCell(1, 9, &cell), 0);
  EXPECT_TRUE(cell.GetText().isNull());
  EXPECT_TRUE(grid.log.isEmpty());

  TextHook hook;
  CSGCell style;
  style.SetTextColor(Qt::red);
  style.SetPropertyMask(CSGCell::kTextColor);
  CSGCell linked;
  linked.SetText(QStringLiteral("linked"));
  linked.SetPropertyHook(&hook);
  linked.SetStyleCell(&style);
  EXPECT_EQ(grid.SetCell(0, 0, &linked), 0);
  grid.GetCell(0, 0, &cell);
  EXPECT_EQ(cell.GetLabelText(), QStringLiteral("hooked"));
  EXPECT_EQ(cell.GetTextColor(), QColor(Qt::red));
}

TEST(SGCtrlCells, SettersAnswerWhatTheStoreAnswered) {
  CellSheet sheet(2, 2);
  RecordingGrid& grid = sheet.grid;
  struct Case {
    int col, row, result;
  };
  // Columns from the outermost heading column to the last one; rows up to one past the last.
  for (const Case& c : {Case{0, 0, 0}, Case{1, 2, 0}, Case{-1, -1, 0}, Case{2, 0, 1},
                        Case{-2, 0, 1}, Case{0, 3, 1}, Case{0, -2, 1}}) {
    EXPECT_EQ(grid.SetCellText(c.col, c.row, QStringLiteral("x")), c.result)
        << c.col << "," << c.row;
    EXPECT_EQ(grid.SetCellBackColor(c.col, c.row, Qt::green), c.result);
  }
  EXPECT_EQ(grid.SetCellNumber(1, 1, 2.5), 0);
  EXPECT_EQ(grid.GetCellText(1, 1), QStringLiteral("2.5"));
  QString text;
  EXPECT_EQ(grid.GetCellText(0, 1, &text), 0);
  EXPECT_EQ(text, QString());
  EXPECT_FALSE(text.isNull());
  EXPECT_EQ(grid.CopyCell(0, 1, 1, 1), 0);
  EXPECT_EQ(grid.GetCellText(0, 1), QStringLiteral("2.5"));
  EXPECT_EQ(grid.CopyCell(0, 1, 1, 0), 1);  // nothing stored there
  CSGCell fill;
  fill.SetText(QStringLiteral("f"));
  EXPECT_EQ(grid.SetCellRange(0, 0, 2, 1, &fill), 2);  // column 2 does not exist
}

// A cell naming a font, bitmap or cell type that is gone falls back to the default.
TEST(SGCtrlCells, CellsNamingRemovedRegistrationsUseTheDefaults) {
  CellSheet sheet(2, 2);
  RecordingGrid& grid = sheet.grid;
  const int font = grid.AddFont(QStringLiteral("DejaVu Serif"), 15, 400);
  ASSERT_EQ(grid.SetCellFont(0, 0, font), 0);
  CSGCell cell;
  grid.GetCell(0, 0, &cell);
  ASSERT_NE(cell.GetFont(), nullptr);
  grid.RemoveFont(font);
  grid.GetCell(0, 0, &cell);
  EXPECT_EQ(cell.GetFont()->pixelSize(), 15);  // the cell's own copy
  EXPECT_EQ(grid.SetCellFont(0, 0, font), 0);
  grid.GetCell(0, 0, &cell);
  EXPECT_EQ(cell.GetFont(), nullptr);

  gridtest::RecordingCellType type;
  const int index = grid.AddCellType(&type);
  grid.SetCellTypeIndex(1, 1, index);
  EXPECT_EQ(grid.GetCellType(1, 1), &type);
  grid.RemoveCellType(index);
  EXPECT_EQ(grid.GetCellType(1, 1), grid.GetCellType(0));
  EXPECT_EQ(grid.SetCellBitmap(1, 1, 77), 0);
  grid.GetCell(1, 1, &cell);
  EXPECT_EQ(cell.GetBitmap(), nullptr);
}

// Columns read through their own data source by their data-column numbers.
TEST(SGCtrlCells, ColumnsReadThroughTheirDataSource) {
  CellSheet sheet(2, 2);
  RecordingGrid& grid = sheet.grid;
  CSGMem other;
  const int index = grid.AddDataSource(&other);
  CSGCell stored;
  stored.SetText(QStringLiteral("elsewhere"));
  other.SetCell(5, 1, &stored);
  grid.GetGridInfo()->cols[1].data_col = 5;
  EXPECT_EQ(grid.SetColDataSource(1, index), 0);
  EXPECT_EQ(grid.GetCellText(1, 1), QStringLiteral("elsewhere"));
  grid.RemoveDataSource(index);
  EXPECT_TRUE(grid.GetCellText(1, 1).isNull());
}

}  // namespace
