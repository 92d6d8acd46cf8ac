// The memory source keeps a cell's properties other than its text in a record shared by the
// cells stored one after another with the same look: each cell must still read back exactly its
// own properties, and the sort must hand the control records that carry them.
#include <gtest/gtest.h>

#include <QColor>
#include <QFont>
#include <functional>
#include <vector>

#include "grid/cells/SGCell.h"
#include "grid/ctrl/SGCtrl.h"
#include "grid/data/SGMem.h"
#include "grid/sheet/SGGridInfo.h"

namespace {

// A control whose sheet counts `cols` columns and `rows` rows, with the comparison the test
// gives it (the control's own one when none).
class LookGrid : public CSGCtrl {
 public:
  LookGrid(int cols, int rows) {
    CSGGridInfo& sheet = *GetGridInfo();
    sheet.num_cols = cols;
    sheet.cols.resize(cols);
    for (int c = 0; c < cols; ++c) sheet.cols[c].data_col = c;
    sheet.num_rows = rows;
  }
  CSGMem& Mem() { return *static_cast<CSGMem*>(GetDataSource(0)); }
  int CompareCells(CSGCell* first, CSGCell* second, int flags) override {
    return compare ? compare(first, second) : CSGCtrl::CompareCells(first, second, flags);
  }
  std::function<int(CSGCell*, CSGCell*)> compare;
};

// What a reader sees of a record: its mask and the values behind it.
QString DescribeRead(CSGCell cell) {
  const QFont* font = cell.GetFont();
  return QStringLiteral("%1|%2|%3|%4|%5|%6")
      .arg(cell.GetPropertyMask(), 0, 16)
      .arg(cell.GetText(), cell.GetBackColor().name(),
           font ? QStringLiteral("%1 %2").arg(font->family()).arg(font->pointSize()) : QString())
      .arg(cell.GetNumberDecimals())
      .arg(cell.GetExtraMemSize());
}

TEST(SGMemLook, EachCellReadsBackItsOwnProperties) {
  // Cells set one after another, alike and unlike their neighbours, in an order that returns to
  // an earlier look.
  const std::vector<std::function<void(CSGCell&)>> setters = {
      [](CSGCell& c) { c.SetText(QStringLiteral("plain")); },
      [](CSGCell& c) { c.SetText(QStringLiteral("plain too")); },
      [](CSGCell& c) {
        c.SetText(QStringLiteral("red"));
        c.SetBackColor(Qt::red);
      },
      [](CSGCell& c) { c.SetBackColor(Qt::red); },
      [](CSGCell& c) { c.SetBackColor(Qt::blue); },
      [](CSGCell& c) {
        c.SetNumber(2.5);
        c.SetNumberDecimals(3);
      },
      [](CSGCell& c) { c.SetNumber(7); },
      [](CSGCell& c) { c.SetFont(QFont(QStringLiteral("Serif"), 13)); },
      [](CSGCell& c) { c.AllocExtraMem(4); },
      [](CSGCell& c) { c.AllocExtraMem(4); },
      [](CSGCell& c) { c.SetText(QStringLiteral("plain again")); },
  };
  LookGrid grid(int(setters.size()), 2);
  CSGMem& mem = grid.Mem();
  std::vector<QString> expected;
  CSGCell input;
  for (int i = 0; i < int(setters.size()); ++i) {
    // The same input record changed from cell to cell, as the control's setters do.
    input.ClearAll();
    setters[i](input);
    mem.SetCell(i, 0, &input);
    CSGCell stored;
    stored.CopyFrom(input);
    CSGCell read;
    read.AddPropertiesFrom(stored);
    expected.push_back(DescribeRead(read));
  }
  for (int i = 0; i < int(setters.size()); ++i) {
    CSGCell read;
    ASSERT_EQ(mem.GetCell(i, 0, &read), 0);
    EXPECT_EQ(DescribeRead(read), expected[i]) << "cell " << i;
  }
  // Changing a cell's look later leaves the cells that shared its old look as they were.
  CSGCell change;
  mem.GetCell(3, 0, &change);
  change.SetBackColor(Qt::green);
  mem.SetCell(3, 0, &change);
  CSGCell read;
  mem.GetCell(2, 0, &read);
  EXPECT_EQ(read.GetBackColor(), QColor(Qt::red));
  mem.GetCell(3, 0, &read);
  EXPECT_EQ(read.GetBackColor(), QColor(Qt::green));
}

TEST(SGMemLook, SortHandsTheControlEachCellsOwnRecord) {
  // Rows whose texts tie are ordered by their back colours; the texts the comparison keeps stay
  // valid after the cells change.
  const std::vector<std::pair<QString, QColor>> cells = {
      {QStringLiteral("b"), Qt::red},
      {QStringLiteral("a"), Qt::blue},
      {QStringLiteral("b"), Qt::blue},
      {QStringLiteral("a"), Qt::green},
      {QString(), Qt::red},
      {QStringLiteral("a"), Qt::blue},
  };
  LookGrid grid(2, int(cells.size()));
  CSGMem& mem = grid.Mem();
  for (int row = 0; row < int(cells.size()); ++row) {
    CSGCell cell;
    if (!cells[row].first.isEmpty()) cell.SetText(cells[row].first);
    cell.SetBackColor(cells[row].second);
    mem.SetCell(0, row, &cell);
    CSGCell id;
    id.SetText(QString::number(row));
    mem.SetCell(1, row, &id);
  }
  std::vector<QString> kept;
  grid.compare = [&](CSGCell* a, CSGCell* b) {
    kept.push_back(a->GetText());
    kept.push_back(b->GetText());
    const QString ta = a->GetText(), tb = b->GetText();
    if (ta != tb) return ta.isEmpty() ? 1 : (tb.isEmpty() ? -1 : (ta < tb ? -1 : 1));
    const QString ca = a->GetBackColor().name(), cb = b->GetBackColor().name();
    return ca < cb ? -1 : (cb < ca ? 1 : 0);
  };
  int key = 0;
  ASSERT_EQ(mem.SortBy(&key, 1, 0), 0);
  // Names of the colours: blue #0000ff, green #00ff00, red #ff0000.
  const QStringList order = {QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("3"),
                             QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("4")};
  for (int row = 0; row < int(order.size()); ++row) {
    CSGCell id;
    mem.GetCell(1, row, &id);
    EXPECT_EQ(id.GetText(), order[row]) << "row " << row;
  }
  for (int row = 0; row < int(cells.size()); ++row) mem.DeleteCell(0, row);
  mem.Empty();
  ASSERT_FALSE(kept.empty());
  for (const QString& text : kept)
    EXPECT_TRUE(text.isEmpty() || text == QStringLiteral("a") || text == QStringLiteral("b"))
        << text.toStdString();
}

}  // namespace
