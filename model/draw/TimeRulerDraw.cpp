// Painting of the time ruler, its time grid and its window markers from their figures.
#include "base/gdi/DC.h"
#include "model/document/PertDoc.h"
#include "model/settings/TimeRuler.h"

void CTimeRuler::Draw(CDC* dc, std::int64_t startTime, POINT origin, const RECT& clip) {
  const bool screen = dc && !dc->IsPrinting() && !dc->IsMetafile();
  Paint(dc, BuildRuler(startTime, origin, clip, screen));
}
void CTimeRuler::DrawGridLines(CDC* dc, std::int64_t startTime, POINT origin, const RECT& clip) {
  const bool printing = dc && dc->IsPrinting();
  const bool screen = dc && !printing && !dc->IsMetafile();
  Paint(dc, BuildGridLines(startTime, origin, clip, screen, printing));
}
void CTimeRuler::DrawFrame(CDC* dc, POINT origin) { Paint(dc, BuildFrame(origin)); }
void CTimeRuler::DrawTicks(CDC* dc, std::int64_t startTime, POINT origin, const RECT& rect) {
  Paint(dc, BuildTicks(startTime, origin, rect));
}
void CTimeRuler::ShadeRect(CDC*, const RECT&) {}
void CTimeRuler::Paint(CDC*, const RulerFigure&) {}
