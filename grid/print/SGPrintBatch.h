// What the plain cells of one printed page leave to be drawn together when the page ends.
//
// A printer (a PDF above all) writes out every change of colour, clip and saved state, so a
// page printed cell by cell, each cell clipped and framed on its own, costs a hundred times
// what it shows. Cells whose whole drawing is known (solid, opaque fills and texts that stay in
// the cell, see CSGCellType::PrintCellBatched) hand it over here instead, already cut to the
// cell. The page then draws, in this order: the backgrounds, the texts, and the border fills,
// those last by their place in the cell's own border order, same colours together and
// touching pieces joined into long lines; last the texts that run on over empty cells.
//
// That order gives the same page as drawing cell after cell: cells never overlap, so only the
// order within one cell counts, and a cell draws its background first, its text over it and
// its border last (over any text reaching the lines). A text running on over its empty
// neighbours lies over their lines, as the grid window draws it, and under nothing else.
#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <vector>

class QPainter;

class CSGPrintBatch {
 public:
  // `rect` is already cut to the cell's printed part; empty ones are dropped.
  void AddBackground(const QRect& rect, const QColor& color);
  // A text drawn with its baseline starting at `origin`; `clip` is null when the text needs
  // none (it stays inside its cell). A text that runs on over empty cells (`overLines`) is
  // drawn after the border fills, over the lines between those cells, as on screen.
  void AddText(const QFont& font, const QColor& color, const QPoint& origin, const QString& text,
               const QRect& clip, bool overLines = false);
  // The `order`-th fill of a cell's border (from 0 in the order the cell draws them).
  void AddBorder(int order, const QRect& rect, const QColor& color);
  bool IsEmpty() const {
    return backgrounds_.empty() && texts_.empty() && borders_.empty() && running_texts_.empty();
  }
  // Draws everything kept, as said above, and empties the batch. The painter's pen, brush and
  // font are left as they were.
  void Flush(QPainter* dc);

 private:
  struct Fill {
    int order;
    int color;  // index in colors_
    QRect rect;
  };
  struct Text {
    int font;   // index in fonts_
    int color;  // index in colors_
    QPoint origin;
    QString text;
    QRect clip;
  };
  int ColorIndex(const QColor& color);
  void DrawFills(QPainter* dc, std::vector<Fill>& fills);
  void DrawTexts(QPainter* dc, std::vector<Text>& texts);

  std::vector<Fill> backgrounds_;
  std::vector<Fill> borders_;
  std::vector<Text> texts_;
  std::vector<Text> running_texts_;  // drawn over the border fills
  std::vector<QFont> fonts_;         // the fonts of the texts, each once
  std::vector<QColor> colors_;       // every colour used, each once
};
