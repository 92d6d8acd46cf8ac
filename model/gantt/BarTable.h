// The Gantt table left of the bars, as plain data: the cells (rectangle, text, alignment) and
// the lines of its column groups for the rows of one page, in the one-line layout ("info_row" 1:
// one line of cells a row) or the stacked one (0: three lines of values a row under blocks of
// three captions). The chart paints the figure (model/draw/BarChartDraw.cpp); the tests read it.
//
// A group starts at the right edge of the one before, from the page's left edge; the table's
// top is the page's top lowered by the title band. Captions are in Chinese for "language" 0 and
// 2, in English for 1 and 3.
#pragma once

#include <QString>
#include <vector>

#include "base/WinTypes.h"
#include "model/gantt/BarChart.h"

class CPertDoc;
class CPertWork;

namespace gantt {

struct TableCell {
  RECT rect;
  QString text;
  unsigned format;  // DT_* flags
};

struct TableLine {
  POINT from;
  POINT to;
  bool dashed;  // the dashed lines inside a stacked group, in the table pen's colour
};

struct TableFigure {
  std::vector<TableCell> cells;
  std::vector<TableLine> lines;
  // The row marker on the current work's row (its number cell less 2 units at the left and a
  // quarter of the row pitch at top and bottom), when that row is on the page.
  bool has_marker = false;
  RECT marker{};
  // The right edge of the last group: where the time area starts.
  int right = 0;
};

// The table of a chart's page of rows. Each column group is built by the member named for it
// and answers its right edge, where the next group starts.
class BarTableLayout {
 public:
  explicit BarTableLayout(const BarChart& chart) : doc_(chart.document()), chart_(chart) {}

  // The table of the page's rows; only rows reaching into y from..to get cells and row lines.
  // Without `texts` the rows get their lines and the row marker only (a thumbnail too small to
  // read them).
  TableFigure Build(const PageRows& rows, int yFrom, int yTo, bool texts = true) const;

  // The formats of captions and of cell values.
  static constexpr unsigned kCaption = 0x1 | 0x4 | 0x20 | 0x800;  // centred, one line
  static constexpr unsigned kValue = 0x4 | 0x20 | 0x800;          // left, centred vertically

 private:
  struct Frame;
  // The one-line table's groups: number, name, duration, dates and counts; the six computed
  // and actual times; the floats; the costs.
  int DrawBarTable(Frame& f) const;
  int DrawBarColumnsTimes(Frame& f) const;
  int DrawBarColumnsFloat(Frame& f) const;
  int DrawBarColumnsCost(Frame& f) const;
  // The stacked table's groups: number, name, duration and quantity; the starts; the finishes;
  // the floats; the costs.
  int DrawBarTablePage(Frame& f) const;
  int DrawStartColumns(Frame& f) const;
  int DrawFinishColumns(Frame& f) const;
  int DrawBarTableFloatPage(Frame& f) const;
  int DrawBarTableCostPage(Frame& f) const;
  // The one-column stacked groups by number: 0 the starts, 1 the finishes, 2 the floats, 3 the
  // costs.
  int StackedThree(Frame& f, int which) const;
  bool English() const;

  const CPertDoc& doc_;
  const BarChart& chart_;
};

// The texts of a work's cells that both layouts show the same way.
QString NumberText(int position, const CPertWork& work, bool withId);
QString FreeFloatText(const CPertWork& work);
QString TotalFloatText(const CPertWork& work);
// The completion: "100" once finished, the progress in per cent once started, else nothing.
QString CompletionText(const CPertWork& work);

}  // namespace gantt
