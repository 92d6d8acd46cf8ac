// The notes box as plain data: the columns and sizes its warning cards get, where each card
// stands, the footnote list of the works whose names did not fit, the rectangle of the notes
// text and the cells of the signature table. The painter (model/draw) draws from them; tests
// read them. Position 0 puts the box in a column at the right of the page, position 1 in a band
// along the bottom.
#pragma once

#include <QString>
#include <vector>

#include "base/WinTypes.h"

class CPertDoc;
class CPertScript;

namespace notesbox {

inline constexpr int kRightColumn = 0;
inline constexpr int kBottomBand = 1;
inline constexpr int kCardWidth = 150;
inline constexpr int kCardHeight = 95;

// Card columns of the bottom band (cs): 1 below a table height of 230, else (height - 20) / 105.
int BandCardColumns(const CPertScript& box);
// Card columns of the right column (cb): width / 160, or 1 when that is below 2.
int ColumnCardColumns(const CPertScript& box);
// Width of the notes text beside the table in the bottom band (wn) and height of the notes text
// above the table in the right column (hn), for the box rectangle (l, t, r, b).
int BandNotesWidth(const CPertScript& box, int l, int r, int cs);
int ColumnNotesHeight(const CPertScript& box, int t, int b, int cb);

// The rectangle of the notes text for the box rectangle `n`.
RECT NotesTextRect(const CPertScript& box, const RECT& n, int notesWidth, int notesHeight);

// One line "[id] name\n" per work with name fitting 1 whose name was replaced by its id, by id;
// the name by the settings' language (0 name, 1 foreign name, 2 both, 3 both the other way).
QString FootnoteList(const CPertDoc& doc);

// Whether the box rectangle leaves the cards room: the band needs r - width - l >= 120 and a
// table height of 120, the column b - height - t >= 160 and a table width of 160.
bool CardsHaveRoom(const CPertScript& box, const RECT& n);

// The rectangles of `count` warning cards in the box rectangle (l, t), the project card first.
std::vector<RECT> WarningCardRects(int position, int l, int t, int cs, int cb, int count);

// The open terminal milestones a warning card is drawn for: every milestone with a requested
// finish and no actual finish whose end node starts no work and ends only it, by requested
// finish, list order on a tie. Work indexes.
std::vector<int> WarningMilestones(const CPertDoc& doc);

// One cell of the signature table: its rectangle, its text, its DrawText flags and whether it
// is outlined.
struct TableCell {
  RECT rect{};
  QString text;
  unsigned format = 0;
  bool outlined = true;
};
// The table in the lower right corner of `n`: eight rows of height × 0.125 over four columns
// of width × 0.25. Reads the document's start, total time and language; an empty date is set
// to today's date in the box first.
std::vector<TableCell> SignatureTable(CPertDoc& doc, CPertScript& box, const RECT& n);

}  // namespace notesbox
