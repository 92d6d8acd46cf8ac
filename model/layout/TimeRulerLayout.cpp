// The time ruler, its time grid and its window markers computed as plain data.
#include "model/document/PertDoc.h"
#include "model/settings/TimeRuler.h"

RulerFigure CTimeRuler::BuildRuler(std::int64_t, POINT, const RECT&, bool) { return {}; }
RulerFigure CTimeRuler::BuildGridLines(std::int64_t, POINT, const RECT&, bool, bool) { return {}; }
RulerFigure CTimeRuler::BuildFrame(POINT) const { return {}; }
RulerFigure CTimeRuler::BuildTicks(std::int64_t, POINT, const RECT&) { return {}; }
void CTimeRuler::DrawProjectRuler(RulerFigure&, int, int) const {}
void CTimeRuler::DrawProgressRuler(RulerFigure&, int) const {}
void CTimeRuler::DrawMajorBand(RulerFigure&, int, int) {}
void CTimeRuler::DrawMinorBand(RulerFigure&, int, int) const {}
void CTimeRuler::DrawDayMarks2(RulerFigure&, int, int) const {}
void CTimeRuler::DrawDayMarks(RulerFigure&, int, int) const {}
void CTimeRuler::DrawMinorMonths(RulerFigure&, int, int) const {}
void CTimeRuler::DrawMajorMonths(RulerFigure&, int, int) const {}
void CTimeRuler::DrawYears(RulerFigure&, int, int) const {}
void CTimeRuler::DrawEngineeringBands(RulerFigure&, int, int) {}
QString GetWeekdayLabel(int, bool) { return {}; }
