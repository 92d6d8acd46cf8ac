// What the edit tool hands the network editing when it inserts a work: where it pressed, the
// rectangle it dragged and the row it asks for in place of the pressed one. The editing reads
// these values from its arguments only, so an insertion gives the same network whatever the
// views and tools keep in their own records.
#pragma once

#include "base/WinTypes.h"

// A row chosen by the tool that replaces the row of the press: the row, and whether the new work
// takes its lower half (1). When the row is in use, the work gets a new row below it (lower 1)
// or the row's other works move down one row (0).
struct RowOverride {
  bool requested = false;
  int row = 0;
  int lower = 0;
};

// The pointer input of an insertion, in the coordinates the time axis turns into rows
// (CPertDoc::YToRow).
struct InsertionInput {
  // y of the last press: the row of a work drawn in empty space, drawn from a work end or drawn
  // free.
  int pressY = 0;
  // The dragged rectangle: its top gives the row of a work drawn from a node.
  RECT dragRect{};
  // Read by the works drawn from a work end, into a row, free or from a node.
  RowOverride rowOverride;
};
