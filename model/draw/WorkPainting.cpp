#include "model/draw/WorkPainting.h"

#include <QString>
#include <algorithm>
#include <cstdint>

#include "base/IntMath.h"
#include "base/gdi/DC.h"
#include "base/gdi/FontUtil.h"
#include "model/document/DocView.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertDot.h"
#include "model/elements/PertWork.h"
#include "model/network/NetworkLists.h"
#include "model/settings/PenTable.h"
#include "model/settings/PertProp.h"

namespace workpaint {

LOGPEN SelectKind(CPertDoc& doc, int kind) {
  CPertProp& prop = *doc.pert_prop;
  SelectElementPen(prop, doc.color_set, kind, doc.job_type_setting.line_color,
                   doc.job_type_setting.line_width);
  return prop.cur_pen;
}

QPen LinePen(const CPertDoc& doc, const LOGPEN& pen) {
  return doc.pert_prop->is_pen ? QPenFromLogPen(pen) : QPen(Qt::NoPen);
}

int RowLineY(const CPertDoc& doc, int row) {
  return Sat(std::int64_t{doc.page.draw_origin.y} +
             std::int64_t{doc.pert_prop->row_pitch} * (std::int64_t{row} - 1));
}

void DrawWorkEndNodes(CDC& dc, CPertDoc& doc, const CPertWork& work, const RECT& clip) {
  const CPertProp& prop = *doc.pert_prop;
  const bool large = prop.dot_style == 1;
  const std::int64_t rx = large ? prop.crl_x : prop.cr_x;
  const std::int64_t ry = large ? prop.crl_y : prop.cr_y;
  const QPen oldPen = dc.GetPen();
  const QBrush oldBrush = dc.GetBrush();
  const QFont oldFont = dc.GetFont();
  const COLORREF oldText = dc.GetTextColor();
  for (const int number : {work.pert_predot, work.pert_postdot}) {
    if (!network::IsNodeNumber(doc, number) || number == 0) continue;
    const CPertDot* node = doc.dots[static_cast<size_t>(number)];
    if (!node) continue;
    // A node sits on its own row; one the layout gave none sits on the work's row.
    const std::int64_t cx = std::int64_t{doc.page.draw_origin.x} + node->x;
    const std::int64_t cy = RowLineY(doc, node->row > 0 ? node->row : work.pert_row);
    RECT circle{Sat(cx - rx), Sat(cy - ry), Sat(cx + rx + 1), Sat(cy + ry + 1)};
    if (std::max(circle.left, clip.left) >= std::min(circle.right, clip.right) ||
        std::max(circle.top, clip.top) >= std::min(circle.bottom, clip.bottom))
      continue;
    dc.SelectPen(LinePen(doc, SelectKind(doc, node->critical == 1 ? 2 : 1)));
    dc.SelectBrush(QBrush(QColorFromRef(doc.color_set[CPertColorSet::kBackground])));
    dc.Ellipse(circle);
    if (doc.detail_flag) {
      dc.SelectFont(QFontFromLogFont(prop.num_logfont));
      dc.SetTextColor(doc.color_set[CPertColorSet::kNumFont]);
      dc.DrawText(QString::number(number), circle,
                  win::DT_CENTER | win::DT_VCENTER | win::DT_SINGLELINE | win::DT_NOCLIP |
                      win::DT_NOPREFIX);
    }
  }
  dc.SelectPen(oldPen);
  dc.SelectBrush(oldBrush);
  dc.SelectFont(oldFont);
  dc.SetTextColor(oldText);
}

void PostUpdateToViews(CPertDoc& doc) {
  for (IDocView* view : doc.Views())
    if (view) view->PostUpdate();
}

}  // namespace workpaint
