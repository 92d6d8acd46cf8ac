// The steps come with the Gantt table and the bar chart; until then they leave the document as
// it is, and `bar_rows` keeps what it holds.
#include "model/gantt/GanttRows.h"

#include "model/document/PertDoc.h"

namespace gantt {

void GanttRows::NormalizeOrder() {}
void GanttRows::ComputeVisibility() {}
void GanttRows::BuildRowList() {}

}  // namespace gantt

// The document's calls of the rows, for its own steps and for the folders beside the Gantt rows
// (layout, undo, drawing), which reach another folder's subsystem through the document.
void CPertDoc::NormalizeGanttOrder() { gantt::GanttRows(*this).NormalizeOrder(); }
void CPertDoc::ComputeBarVisibility() { gantt::GanttRows(*this).ComputeVisibility(); }
void CPertDoc::BuildBarRowList() { gantt::GanttRows(*this).BuildRowList(); }
