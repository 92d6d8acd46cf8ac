// The painting of a region description: the divider line above its row and the region's caption
// in the region column, inside the rectangle CPertJobType::CalcRect leaves.
#include <QString>
#include <algorithm>
#include <cstdint>

#include "base/IntMath.h"
#include "base/gdi/DC.h"
#include "base/gdi/FontUtil.h"
#include "model/document/PertDoc.h"
#include "model/draw/WorkPainting.h"
#include "model/elements/PertJobType.h"
#include "model/settings/PertProp.h"

namespace {

unsigned HorizontalFlag(int align) {
  switch (align) {
    case 1:
      return win::DT_CENTER;
    case 2:
      return win::DT_RIGHT;
    default:
      return win::DT_LEFT;
  }
}

}  // namespace

bool CPertJobType::DrawElement(CDC* dc, const RECT& /*clip*/, int plain) {
  if (!dc || !doc || !doc->pert_prop) return false;
  CPertDoc& document = *DocumentOf(doc);
  const CPertProp& prop = *document.pert_prop;
  const CJobTypeSetting& column = document.job_type_setting;
  const QPen oldPen = dc->GetPen();

  // The divider line along the rectangle's bottom: across the diagram once it lies below the
  // ruler frame's top band, else only under the column.
  if (is_addsplid) {
    dc->SelectPen(workpaint::LinePen(document, workpaint::SelectKind(document, 31)));
    const bool belowBand = std::int64_t{position.bottom} >
                           std::int64_t{document.page.ruler_frame_rect.top} + prop.time_height;
    dc->MoveTo(position.left, position.bottom);
    dc->LineTo(belowBand ? document.page.diagram_rect.right : position.right, position.bottom);
    dc->SelectPen(oldPen);
  }

  // The caption's box keeps clear of the page frame and of the divider line.
  const int side = (prop.frame_width + 1) / 2 + 2;
  const int edge = column.line_width / 2 + 2;
  RECT box{Sat(std::int64_t{position.left} + side), Sat(std::int64_t{position.top} + edge),
           Sat(std::int64_t{position.right} - side), Sat(std::int64_t{position.bottom} - edge)};

  // The caption, word-wrapped in the box's width and placed by the column's alignments; a
  // caption taller than the box starts at its top.
  if (plain || !document.detail_flag) return true;
  const QString caption = prop.language == 1 ? forign_name : name;
  const QFont oldFont = dc->SelectFont(QFontFromLogFont(prop.jobtype_logfont));
  const COLORREF oldColor = dc->SetTextColor(document.color_set[CPertColorSet::kJobTypeFont]);
  const int oldMode = dc->SetBkMode(win::TRANSPARENT);
  RECT measured = box;
  const int textHeight = dc->DrawText(caption, measured, win::DT_CALCRECT | win::DT_WORDBREAK);
  const std::int64_t room = std::int64_t{box.bottom} - box.top;
  std::int64_t top = box.top;
  if (column.vert_align == 1) top += (room - textHeight) / 2;
  if (column.vert_align == 2) top += room - textHeight;
  box.top = Sat(std::max<std::int64_t>(top, box.top));
  dc->DrawText(caption, box,
               win::DT_WORDBREAK | win::DT_EXPANDTABS | HorizontalFlag(column.horz_align));
  dc->SelectFont(oldFont);
  dc->SetTextColor(oldColor);
  dc->SetBkMode(oldMode);
  return true;
}
