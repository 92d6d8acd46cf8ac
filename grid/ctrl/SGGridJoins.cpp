/*
 * Finds the joined block a cell belongs to. A start cell's join record gives the block's extent in
 * columns and rows. Any other cell's record gives the offset to its start cell, which is then read
 * in turn.
 */
#include "grid/ctrl/SGGridJoins.h"

#include "grid/cells/SGCell.h"
#include "grid/ctrl/SGCtrl.h"
#include "grid/sheet/SGGridInfo.h"

namespace sgjoin {

bool BlockOf(CSGCtrl* ctrl, const CSGGridInfo& sheet, int col, int row, CSGCell* scratch,
             Block* block) {
  if (!ctrl || !sheet.joins) return false;
  ctrl->GetCell(col, row, scratch);
  qint32 origin = 0, dc = 0, dr = 0;
  if (scratch->GetJoinInfo(&origin, &dc, &dr) != 0) return false;
  if (!origin) {
    col += dc;
    row += dr;
    ctrl->GetCell(col, row, scratch);
    if (scratch->GetJoinInfo(&origin, &dc, &dr) != 0 || !origin) return false;
  }
  // A start cell with a negative extent yields no block.
  if (dc < 0 || dr < 0) return false;
  block->start_col = col;
  block->start_row = row;
  block->end_col = col + dc;
  block->end_row = row + dr;
  return true;
}

}  // namespace sgjoin
