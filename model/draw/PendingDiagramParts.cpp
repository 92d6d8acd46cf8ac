// Drawing steps that the document's drawing dispatch and page layout call and that come with the
// bar chart. Until each lands it draws nothing (and the
// row-height fit only lays the page out again); whoever builds a step deletes its body here.
#include "model/document/PertDoc.h"
#include "model/layout/DrawContext.h"

// ---- the bar chart ----
void CPertDoc::DrawBarChart(CDC*, const DrawContext&) {}
