// The joined block a cell belongs to, read from the cell records: a block's start cell carries
// its width and height, every other cell of it the offsets back to the start.
#pragma once

class CSGCell;
class CSGCtrl;
class CSGGridInfo;

namespace sgjoin {

struct Block {
  int start_col = -1, start_row = -1, end_col = -1, end_row = -1;
};

// True with the block when joins are on and the cell belongs to one; `scratch` is left holding
// the start cell's record.
bool BlockOf(CSGCtrl* ctrl, const CSGGridInfo& sheet, int col, int row, CSGCell* scratch,
             Block* block);

}  // namespace sgjoin
