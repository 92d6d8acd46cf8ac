/*
 * Tests the control's registries of fonts, bitmaps, cell types and data sources, each on a fresh
 * RecordingGrid. The tests expect adders to return the new index (or -1 when refused) and removers
 * and setters to return 0 on success and 1 on refusal. Cells given a registered font or bitmap are
 * checked to still hold it after the registry entry is gone. The last two tests check index reuse,
 * the data-source limit, and how removing a source rebinds every sheet and column that used it.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "GridTestSupport.h"
#include "grid/ctrl/SGCtrl.h"
#include "grid/data/SGDataSource.h"
#include "grid/data/SGMem.h"
#include "grid/sheet/SGGridInfo.h"

namespace {

using gridtest::RecordingCellType;
using gridtest::RecordingGrid;

// The same face, size and weight is added three times (first, then twice more), so the entry is
// counted three times and survives two removals. A different weight gets its own index.
TEST(SGCtrlRegistry, AFontAddedTwiceNeedsTwoRemovals) {
  RecordingGrid grid;
  const int first = grid.AddFont(QStringLiteral("DejaVu Sans"), 14, 700);
  const int other = grid.AddFont(QStringLiteral("DejaVu Sans"), 14, 400);
  EXPECT_NE(first, other);
  EXPECT_EQ(grid.AddFont(QStringLiteral("DejaVu Sans"), 14, 700), first);
  EXPECT_EQ(grid.AddFont(QStringLiteral("DejaVu Sans"), 14, 700), first);
  ASSERT_NE(grid.GetFont(first), nullptr);
  EXPECT_EQ(grid.GetFont(first)->pixelSize(), 14);
  EXPECT_TRUE(grid.GetFont(first)->bold());

  // A cell keeps its own copy of the font, so removing the font leaves the cell whole.
  CSGCell cell;
  cell.SetFont(*grid.GetFont(first));
  // Removals one and two return 0 but leave the font in place; only the third removal empties the
  // slot.
  for (int removal = 0; removal < 2; ++removal) {
    EXPECT_EQ(grid.RemoveFont(first), 0);
    EXPECT_NE(grid.GetFont(first), nullptr);
  }
  EXPECT_EQ(grid.RemoveFont(first), 0);
  EXPECT_EQ(grid.GetFont(first), nullptr);
  EXPECT_EQ(cell.GetFont()->pixelSize(), 14);
  // The freed slot is the next one used.
  EXPECT_EQ(grid.AddFont(QStringLiteral("DejaVu Serif"), 10, 400), first);

  // A face name of 40 characters is still registered, but its logical font record is expected to
  // carry an empty face name.
  const QString long_name(40, u'x');
  const int unnamed = grid.AddFont(long_name, 11, 400);
  EXPECT_EQ(grid.GetLogFont(unnamed)->face_name, QString());
  // Index 99 was never registered and a null font pointer is refused. Index other (weight 400) is
  // accepted and becomes the sheet's default font.
  EXPECT_EQ(grid.SetDefFont(99), 1);
  EXPECT_EQ(grid.SetDefFont(nullptr), 1);
  EXPECT_EQ(grid.SetDefFont(other), 0);
  EXPECT_EQ(grid.GetGridInfo()->default_font->weight(), QFont::Normal);
  // other was added once and is still registered; ClearAllFonts drops it regardless of counts.
  EXPECT_EQ(grid.ClearAllFonts(), 0);
  EXPECT_EQ(grid.GetFont(other), nullptr);
}

TEST(SGCtrlRegistry, BitmapsFromFilesAreDecodedOrRefused) {
  QTemporaryDir dir;
  // One 12 x 8 green image is written three ways: as a PNG file, as BMP bytes in memory, and as a
  // BMP file cut short from those bytes.
  QImage image(12, 8, QImage::Format_RGB32);
  image.fill(Qt::green);
  const QString png = dir.filePath(QStringLiteral("good.png"));
  ASSERT_TRUE(image.save(png));
  QByteArray bmp;
  QBuffer buffer(&bmp);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(image.save(&buffer, "BMP"));
  const QString truncated = dir.filePath(QStringLiteral("cut.bmp"));
  QFile file(truncated);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bmp.left(40));  // the file header and part of the information header
  file.close();

  RecordingGrid grid;
  const int index = grid.AddBitmapFromFile(png);
  ASSERT_GE(index, 0);
  EXPECT_EQ(grid.GetBitmap(index)->size(), QSize(12, 8));
  // Both the cut-short BMP and a file that does not exist make AddBitmapFromFile return -1, so
  // neither takes an index.
  EXPECT_EQ(grid.AddBitmapFromFile(truncated), -1);
  EXPECT_EQ(grid.AddBitmapFromFile(dir.filePath(QStringLiteral("none.bmp"))), -1);
  // A resource that does not load is registered all the same, empty.
  const int empty = grid.AddBitmap(QStringLiteral(":/no/such/bitmap"));
  ASSERT_GE(empty, 0);
  EXPECT_TRUE(grid.GetBitmap(empty)->isNull());

  CSGCell cell;
  cell.SetBitmap(*grid.GetBitmap(index));
  EXPECT_EQ(grid.RemoveBitmap(index), 0);
  EXPECT_EQ(grid.GetBitmap(index), nullptr);
  EXPECT_EQ(cell.GetBitmap()->size(), QSize(12, 8));
  // No bitmap is registered at 1000, so removal is refused with 1.
  EXPECT_EQ(grid.RemoveBitmap(1000), 1);
  CSGCell none;
  // A null pixmap does not count as a set bitmap property.
  none.SetBitmap(QPixmap());
  EXPECT_FALSE(none.IsPropertySet(CSGCell::kBitmap));
}

// The application's cell types stay the application's: removal forgets them but never deletes
// them (the sanitizers would report freeing a stack object), and the built-in ones stay.
TEST(SGCtrlRegistry, CellTypesAreRegisteredAndForgotten) {
  // The four built-in types fill indices 0 to 3, so the first application type gets index 4.
  // AddCellType also stores that index as the type's ID and points the type back at the control.
  RecordingGrid grid;
  RecordingCellType mine;
  EXPECT_EQ(grid.AddCellType(nullptr), -1);
  const int index = grid.AddCellType(&mine);
  EXPECT_EQ(index, 4);
  EXPECT_EQ(mine.GetID(), 4);
  EXPECT_EQ(mine.GetCtrl(), &grid);
  EXPECT_EQ(grid.GetCellType(index), &mine);
  EXPECT_EQ(grid.GetCellTypeIndex(&mine), 4);
  // Built-in types refuse removal. The application's type can be removed once; a second removal
  // returns 1.
  for (int builtin = 0; builtin < 4; ++builtin) EXPECT_EQ(grid.RemoveCellType(builtin), 1);
  EXPECT_EQ(grid.RemoveCellType(index), 0);
  EXPECT_EQ(grid.RemoveCellType(index), 1);
  // A removed index, like an unknown one, resolves to the default type at index 0.
  EXPECT_EQ(grid.GetCellType(index), grid.GetCellType(0));
  EXPECT_EQ(grid.GetCellTypeIndex(&mine), -1);
  EXPECT_EQ(grid.GetCellType(1)->GetName(), QStringLiteral("DropList"));
  // A cell still naming the removed index falls back to the default type.
  EXPECT_EQ(grid.GetCellType(0, 0), grid.GetCellType(0));
}

// Index 0 is the sheet's memory source, so added sources start at 1. Seventy sources are made so
// the test can run past the limit.
TEST(SGCtrlRegistry, DataSourcesTakeTheFirstFreeIndex) {
  RecordingGrid grid;
  std::vector<std::unique_ptr<CSGDataSource>> sources;
  for (int i = 0; i < 70; ++i) sources.push_back(std::make_unique<CSGDataSource>());
  EXPECT_EQ(grid.AddDataSource(nullptr), -1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(grid.AddDataSource(sources[i].get()), i + 1);
  EXPECT_EQ(sources[1]->GetID(), 2);
  EXPECT_EQ(sources[1]->GetCtrl(), &grid);
  // Index 2 is freed, so the next add reuses it ahead of 4. Index 0 can never be removed.
  EXPECT_EQ(grid.RemoveDataSource(2), 0);
  EXPECT_EQ(grid.RemoveDataSource(2), 1);
  EXPECT_EQ(grid.RemoveDataSource(0), 1);
  EXPECT_EQ(grid.AddDataSource(sources[1].get()), 2);
  for (int i = 3; i < 17; ++i) EXPECT_EQ(grid.AddDataSource(sources[i].get()), i + 1);
  for (int i = 0; i < 17; ++i) EXPECT_EQ(grid.GetDataSource(i + 1), sources[i].get());
  // Sources 0 to 62 fill indices 1 to 63. The 64th add (sources[63]) is refused with -1, and index
  // 64 resolves to null.
  for (int i = 17; i < 63; ++i) ASSERT_EQ(grid.AddDataSource(sources[i].get()), i + 1);
  EXPECT_EQ(grid.AddDataSource(sources[63].get()), -1);
  EXPECT_EQ(grid.GetDataSource(0), grid.GetGridInfo()->mem_data_source.get());
  EXPECT_EQ(grid.GetDataSource(64), nullptr);
}

// Removing a source rebinds what was bound to it to the sheet's own memory source, on every
// sheet; an empty index cannot be bound.
TEST(SGCtrlRegistry, RemovingASourceRebindsItsSheetsAndColumns) {
  // Two sheets each get two columns and are both bound to the single added source (index 1).
  RecordingGrid grid;
  grid.SetNumberSheets(2);
  CSGDataSource outside;
  const int index = grid.AddDataSource(&outside);
  for (int sheet : {0, 1}) {
    grid.SetSheetNumber(sheet);
    CSGGridInfo& info = *grid.GetGridInfo();
    info.num_cols = 2;
    info.cols.resize(2);
    // Binding the default source also binds every existing column, so cols[1] points at the
    // outside source.
    EXPECT_EQ(grid.SetDefDataSource(index), 0);
    EXPECT_EQ(grid.GetDefDataSource(), index);
    EXPECT_EQ(info.cols[1].data_source, &outside);
  }
  // Column 0 goes back to the memory source; column 2 is refused because each sheet has only
  // columns 0 and 1.
  EXPECT_EQ(grid.SetColDataSource(0, 0), 0);
  EXPECT_EQ(grid.SetColDataSource(2, index), 1);
  EXPECT_EQ(grid.RemoveDataSource(index), 0);
  for (int sheet : {0, 1}) {
    CSGGridInfo& info = *grid.GetSheetInfo(sheet);
    EXPECT_EQ(info.def_data_source, info.mem_data_source.get());
    EXPECT_EQ(info.def_data_source_index, 0);
    for (const auto& col : info.cols) EXPECT_EQ(col.data_source, info.mem_data_source.get());
  }
  // After removal index 1 is empty, so binding it as default or to a column is refused, and so is
  // a null source pointer.
  EXPECT_EQ(grid.SetDefDataSource(index), 1);
  EXPECT_EQ(grid.SetColDataSource(0, index), 1);
  EXPECT_EQ(grid.SetColDataSource(0, static_cast<CSGDataSource*>(nullptr)), 1);
  EXPECT_EQ(grid.SizeFromDataSource(index), 1);
  EXPECT_EQ(grid.SizeFromDataSource(0), 2);  // the memory source reports no columns yet
}

}  // namespace
