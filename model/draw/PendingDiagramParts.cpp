// Drawing steps that the document's drawing dispatch and page layout call and that come with the
// network renderer, the resource-curve panel, the title band and notes box, the Gantt rows and
// the bar chart. Until each lands it draws nothing (and the row-height fit only lays the page
// out again); whoever builds a step deletes its body here.
#include "model/document/PertDoc.h"
#include "model/elements/PertScript.h"
#include "model/elements/PertTitle.h"
#include "model/layout/DrawContext.h"

// ---- network renderer ----
void CPertDoc::DrawResourceCurvesOnly(CDC*, const DrawContext&) {}
void CPertDoc::DrawTimeDragTip(CDC*, RECT&) {}
void CPertDoc::DrawSplitTip(CDC*, CPertWork*, int, int, int) {}

// ---- resource-curve panel ----
void CPertDoc::DrawResourcePanel(CDC*, int, int) {}
void CPertDoc::DrawResourceBandLabels(CDC*, int, int) {}
void CPertDoc::DrawResourceCurve(CDC*, const RECT&, CSrcGraph&, int, int) {}
void CPertDoc::DrawResourceAxis(CDC*, int, int, int, int, int, double) {}

// ---- title band, notes box and warning cards ----
void CPertTitle::Draw(CDC*) {}
bool CPertScript::Draw(CDC*, int) { return true; }
void CPertScript::DrawWarningCards(CDC*, int, int, int, int, int, int) {}

// ---- Gantt rows and the bar chart ----
void CPertDoc::ComputeBarVisibility() {}
void CPertDoc::BuildBarRowList() {}
void CPertDoc::DrawBarChart(CDC*, const DrawContext&) {}
