// The tips the network draws over the diagram while the mouse drags: the table of a work's
// times during a Shift time drag, and the split tip of a split or of a group-node drag. Both
// are sized in diagram units from the view's zoom so that they keep one size on the screen.
#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>

#include "base/DateUtil.h"
#include "base/DayLength.h"
#include "base/IntMath.h"
#include "base/gdi/DC.h"
#include "base/gdi/FontUtil.h"
#include "model/ModelTexts.h"
#include "model/document/PertDoc.h"
#include "model/draw/WorkPainting.h"
#include "model/elements/PertWork.h"
#include "model/layout/DrawContext.h"
#include "model/settings/PertProp.h"

namespace {

constexpr unsigned kCentred =
    win::DT_CENTER | win::DT_VCENTER | win::DT_SINGLELINE | win::DT_NOPREFIX;

// The tips' font: 宋体 16 units high.
QFont TipFont() {
  LOGFONTW font{};
  font.lfHeight = -16;
  font.lfWeight = 400;
  const QString face = QString::fromUtf8("宋体");
  for (qsizetype i = 0; i < face.size() && i < 31; ++i)
    font.lfFaceName[i] = static_cast<wchar_t>(face[i].unicode());
  return QFontFromLogFont(font);
}

// Selects the tip's pen, brush, font and colours and puts the context's own back at the end.
class TipObjects {
 public:
  TipObjects(CDC& dc, COLORREF ink, COLORREF paper) : saved_(dc) {
    dc.SelectPen(MakeGdiPen(win::PS_SOLID, 0, ink));
    dc.SelectBrush(QBrush(QColorFromRef(paper)));
    dc.SelectFont(TipFont());
    dc.SetTextColor(ink);
    dc.SetBkColor(paper);
  }

 private:
  workpaint::SavedObjects saved_;
};

// The view's zoom in per cent per axis, 100 for a zoom below 1 %.
std::array<int, 2> ZoomOf(const DrawContext& ctx) {
  return {ctx.zoom_x > 0 ? ctx.zoom_x : 100, ctx.zoom_y > 0 ? ctx.zoom_y : 100};
}

// One third of the box, as the tips divide it: the edge of part i (0..3) of the span a..b.
int Third(int a, int b, int i) { return Sat(std::int64_t{a} + (std::int64_t{b} - a) * i / 3); }

QString Days(const char* format, int days) { return QString::asprintf(format, days); }

}  // namespace

void CPertDoc::DrawTimeDragTip(CDC* dc, const DrawContext& ctx, RECT& rect) {
  const DrawContext::DragTips& tips = ctx.tips;
  if (!dc || !pert_prop || !tips.time_drag || !tips.time_drag_work) return;
  const CPertWork& work = *tips.time_drag_work;
  // The visible area: the view's client rectangle in diagram units.
  const int zoom = ZoomOf(ctx)[0];
  if (tips.has_client) rect = tips.client;
  const RECT& v = rect;

  // A box of 300 × 80 pixels over the drag point, kept inside the visible area.
  std::int64_t x = tips.drag_point.x;
  const std::int64_t y = tips.drag_point.y;
  if (x < v.left) x = std::int64_t{v.left} + 20;
  const std::int64_t layer = pert_prop->layer_height1;
  const std::int64_t h = 8000 / zoom;
  const std::int64_t w = 30000 / zoom;
  std::int64_t left = x - w;
  std::int64_t right = x;
  std::int64_t bottom = y - layer / 2;
  std::int64_t top = bottom - h;
  if (left < v.left) {
    left = x;
    right = x + w;
  }
  if (top < v.top) {
    top = y - layer / 2 + layer;
    bottom = top + h;
  }
  if (v.right < right) {
    left -= w;
    right -= w;
  }
  if (v.bottom < bottom) {
    top -= layer + h;
    bottom -= layer + h;
  }
  const RECT box{Sat(left), Sat(top), Sat(right), Sat(bottom)};

  TipObjects keep(*dc, RGB(0, 0, 0), RGB(255, 255, 128));
  dc->Rectangle(box);
  for (int i = 1; i <= 2; ++i) {
    workpaint::Line(*dc, box.left, Third(box.top, box.bottom, i), box.right - 1,
                    Third(box.top, box.bottom, i));
    workpaint::Line(*dc, Third(box.left, box.right, i), box.top, Third(box.left, box.right, i),
                    box.bottom - 1);
  }

  const std::int64_t zero = time_base().gczero_time;
  const std::array<int, 4> floats = work.GetFloats();
  const std::array<QString, 9> cells = {
      QString::fromUtf8(kTipStartText),
      QString::fromUtf8(kTipFinishText),
      QString::fromUtf8(kTipDurationText),
      MinutesToDateText(work.compute_start_time, zero, false),
      MinutesToDateText(Sat(std::int64_t{work.compute_stop_time} - 1), zero, false),
      Days("%4d", Sat((std::int64_t{work.duration} + kDay / 2) / kDay)),
      Days("%4d", Sat((std::int64_t{floats[0]} + kDay / 2) / kDay)),
      Days("%4d", Sat((std::int64_t{floats[1]} + kDay / 2) / kDay)),
      Days("%4d", Sat((std::int64_t{floats[2]} + floats[3]) / kDay)),
  };
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) {
      RECT cell{Third(box.left, box.right, column), Third(box.top, box.bottom, row),
                Third(box.left, box.right, column + 1), Third(box.top, box.bottom, row + 1)};
      dc->DrawText(cells[static_cast<size_t>(row * 3 + column)], cell, kCentred);
    }
}

void CPertDoc::DrawSplitTip(CDC* dc, const CPertWork* work, POINT point, int day, int minDays,
                            const DrawContext& ctx) {
  if (!dc || !pert_prop || !work) return;
  const std::array<int, 2> zoom = ZoomOf(ctx);
  const int x = point.x;
  const int y = point.y;

  const int total = work->duration / kDay;
  const std::int64_t at = std::int64_t{day} * kDay;
  int before =
      WorkingMinutes(work->compute_start_time, Sat(at), work->is_valid_vaction != 0) / kDay;
  int after = total - before;
  if (before < minDays) {
    day = Sat(std::int64_t{day} + minDays);
    before = minDays;
    after = total - minDays;
  } else if (after < minDays) {
    day = Sat(std::int64_t{day} - minDays);
    before = total - minDays;
    after = minDays;
  }

  const std::int64_t halfWidth = 8000 / zoom[0];
  const std::int64_t height = 8000 / zoom[1];
  const std::int64_t bottom = std::int64_t{y} - pert_prop->layer_height1 / 2;
  const RECT box{Sat(std::int64_t{x} - halfWidth), Sat(bottom - height),
                 Sat(std::int64_t{x} + halfWidth), Sat(bottom)};
  const int firstLine = Third(box.top, box.bottom, 1);
  const int secondLine = Third(box.top, box.bottom, 2);
  const int middle = Sat((std::int64_t{box.left} + box.right) / 2);

  TipObjects keep(*dc, RGB(255, 255, 255), RGB(0, 0, 255));
  dc->Rectangle(box);
  workpaint::Line(*dc, box.left, firstLine, box.right - 1, firstLine);
  workpaint::Line(*dc, box.left, secondLine, box.right - 1, secondLine);
  workpaint::Line(*dc, middle, firstLine, middle, secondLine);

  RECT totalRow{box.left, box.top, box.right, firstLine};
  dc->DrawText(Days(kSplitTotalText, total), totalRow, kCentred);
  RECT beforeCell{box.left, firstLine, middle, secondLine};
  dc->DrawText(Days(kSplitBeforeText, before), beforeCell, kCentred);
  RECT afterCell{middle, firstLine, box.right, secondLine};
  dc->DrawText(Days(kSplitAfterText, after), afterCell, kCentred);
  RECT dateRow{box.left, secondLine, box.right, box.bottom};
  dc->DrawText(MinutesToDateText(Sat(std::int64_t{day} * kDay), time_base().gczero_time, false),
               dateRow, kCentred);
}
