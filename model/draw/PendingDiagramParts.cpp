// Drawing steps that the document's drawing dispatch and page layout call and that come with the
// network renderer's drag tips, the Gantt rows and the bar chart. Until each lands it draws nothing (and the
// row-height fit only lays the page out again); whoever builds a step deletes its body here.
#include "model/document/PertDoc.h"
#include "model/layout/DrawContext.h"

// ---- network renderer ----
void CPertDoc::DrawTimeDragTip(CDC*, RECT&) {}
void CPertDoc::DrawSplitTip(CDC*, CPertWork*, int, int, int) {}

// ---- Gantt rows and the bar chart ----
void CPertDoc::ComputeBarVisibility() {}
void CPertDoc::BuildBarRowList() {}
void CPertDoc::DrawBarChart(CDC*, const DrawContext&) {}
