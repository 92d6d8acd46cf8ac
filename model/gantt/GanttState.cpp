// The document's Gantt state lives beside the Gantt rows that fill it; the document holds it by
// pointer, made and freed here, so that the document's own folder never includes this one.
#include "model/gantt/GanttState.h"

#include "model/document/PertDoc.h"

namespace gantt {

void GanttStateDelete::operator()(GanttState* state) const { delete state; }

}  // namespace gantt

void CPertDoc::ResetGanttState() { gantt_.reset(new gantt::GanttState); }

CPertJob* CPertDoc::CurrentWork() const { return Gantt().current_work; }
void CPertDoc::SetCurrentWork(CPertJob* work) { Gantt().current_work = work; }
int CPertDoc::GetBarRowCount() const { return Gantt().RowCount(); }
int CPertDoc::GetBarRowWork(int position) const { return Gantt().RowWork(position); }
