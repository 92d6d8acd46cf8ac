// The commands that compress or stretch the diagram: the row height (vertically) and the time
// scale (horizontally).
#include <QByteArray>
#include <algorithm>
#include <cstdint>

#include "base/IntMath.h"
#include "base/ShellServices.h"
#include "model/document/PertDoc.h"
#include "model/elements/Annotation.h"
#include "model/layout/DrawContext.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"

namespace {

// The row height never goes below this by compressing, nor above kMaxRowHeight by stretching.
constexpr int kMinRowHeight = 5;
constexpr int kMaxRowHeight = 200;
constexpr int kRowStep = 5;
// The widest page the views can scroll over.
constexpr int kMaxPageRight = 32767;

// Forms 2 to 5 are scaled only while the Gantt table is edited; the others always.
bool ScalesInForm(const CPertProp& prop) {
  const DiagramForm form = FormOf(prop.pert_mode);
  const bool logicForm = !IsTimeScaled(form) && form != DiagramForm::kBar;
  return !logicForm || prop.is_network_view == 0;
}

}  // namespace

int RowFollowShift(int y, int oldHeight, int newHeight) {
  if (oldHeight <= 0) return 0;
  const std::int64_t product = std::int64_t{y} * newHeight;
  const std::int64_t half = oldHeight / 2;
  const std::int64_t scaled =
      product >= 0 ? (product + half) / oldHeight : -((-product + half) / oldHeight);
  return Sat(scaled - y);
}

namespace {

void ScaleRows(CPertDoc& doc, bool compress) {
  LogUsageEvent(compress ? QByteArray("纵向压缩图形") : QByteArray("纵向撑长图形"), QByteArray());
  if (!doc.pert_prop || !ScalesInForm(*doc.pert_prop)) return;
  int& height = doc.pert_prop->layer_height1;
  const int old = height;
  if (compress && height > kMinRowHeight)
    height = std::max(height - kRowStep, kMinRowHeight);
  else if (!compress && height < kMaxRowHeight)
    height += kRowStep;
  if (height != old && old > 0) {
    for (CAnnotation* a : doc.annotations)
      if (a) a->FollowRowHeight(doc.page.draw_origin.y, old, height);
  }
  doc.SetModifiedAndUpdate();
}

void ScaleTime(CPertDoc& doc, bool compress) {
  LogUsageEvent(compress ? QByteArray("横向压缩图形") : QByteArray("横向撑长图形"), QByteArray());
  if (!doc.pert_prop || !ScalesInForm(*doc.pert_prop)) return;
  CPertProp& p = *doc.pert_prop;
  const int denominator = p.denominator;
  const int ganttDenominator = p.gantt_denomi;
  doc.ZoomTimeScale(compress ? -1 : 1);
  doc.SetModifiedAndUpdate();
  if (compress) return;
  // The page the stretched scale gives, as the next screen pass lays it out.
  DrawContext screen;
  doc.ComputeDrawOrigin(screen);
  doc.ComputePageLayout(screen);
  if (doc.page.page_rect.right <= kMaxPageRight) return;
  // Too wide for the views: the time scale stays as it was.
  p.denominator = denominator;
  p.gantt_denomi = ganttDenominator;
  if (FormOf(p.pert_mode) != DiagramForm::kBar) {
    doc.ComputeSchedule();
    doc.Relayout();
  }
  doc.ComputeDrawOrigin(screen);
  doc.ComputePageLayout(screen);
  doc.SetModifiedAndUpdate();
}

}  // namespace

void CPertDoc::OnCompressVertically() { ScaleRows(*this, true); }
void CPertDoc::OnStretchVertically() { ScaleRows(*this, false); }
void CPertDoc::OnCompressHorizontally() { ScaleTime(*this, true); }
void CPertDoc::OnStretchHorizontally() { ScaleTime(*this, false); }
