// The annotations on the diagram: a text box that grows to hold its text, with its border and
// leader line, and a picture stretched into its rectangle. Both draw in diagram coordinates with
// the drawing origin.
#include <QPainter>
#include <cstdint>

#include "base/IntMath.h"
#include "base/gdi/DC.h"
#include "base/gdi/FontUtil.h"
#include "model/document/PertDoc.h"
#include "model/elements/ImageAnnotation.h"
#include "model/elements/TextAnnotation.h"
#include "model/settings/PertColorSet.h"
#include "model/settings/PertProp.h"

namespace {

bool Holds(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The rectangle moved out by `d` on every side (in by a negative `d`), kept inside 32 bits.
RECT Grown(const RECT& r, int d) {
  return RECT{Sat(std::int64_t{r.left} - d), Sat(std::int64_t{r.top} - d),
              Sat(std::int64_t{r.right} + d), Sat(std::int64_t{r.bottom} + d)};
}

// The text area of a box in diagram coordinates with the origin: 4 units inside, 1 wide at least.
RECT TextArea(const RECT& view) {
  RECT r = Grown(view, -4);
  if (r.right <= r.left) r.right = Sat(std::int64_t{r.left} + 1);
  return r;
}

// The annotation's settings: its own style, or the document's display settings.
const CPertProp* StyleOf(const CTextAnnotation& note) {
  if (note.style_source) return note.style_source;
  return note.doc ? note.doc->pert_prop.get() : nullptr;
}

// Selects the font: the own style's, or the settings' annotation font.
void SelectTextFont(const CTextAnnotation& note, CDC& dc) {
  const CPertProp* prop = StyleOf(note);
  dc.SelectFont(
      QFontFromLogFont(note.use_mystyle || !prop ? note.anno_font : prop->annotation_logfont));
}

}  // namespace

RECT CTextAnnotation::FittedRect(CDC* dc) const {
  if (!dc) return rect;
  const int saved = dc->SaveDC();
  SelectTextFont(*this, *dc);
  RECT measured = TextArea(GetViewRect());
  dc->DrawText(contents, measured, win::DT_CALCRECT | win::DT_WORDBREAK | win::DT_NOPREFIX);
  dc->RestoreDC(saved);
  const std::int64_t textWidth = std::int64_t{measured.right} - measured.left;
  const std::int64_t textHeight = std::int64_t{measured.bottom} - measured.top;
  RECT fitted = rect;
  fitted.bottom = Sat(fitted.top + textHeight + 8);
  if (textWidth > std::int64_t{fitted.right} - fitted.left)
    fitted.right = Sat(fitted.left + textWidth + 8);
  return fitted;
}

void CTextAnnotation::FitToText(CDC* dc) { rect = FittedRect(dc); }

void CTextAnnotation::Draw(CDC* dc) {
  if (!dc) return;
  const CPertProp* prop = StyleOf(*this);
  const CPertColorSet* current = doc ? &DocumentOf(doc)->color_set : nullptr;
  // The box as the text fits it, in diagram coordinates with the origin.
  const RECT fitted = FittedRect(dc);
  const POINT origin = doc ? doc->page.draw_origin : POINT{};
  const RECT view{
      Sat(std::int64_t{fitted.left} + origin.x), Sat(std::int64_t{fitted.top} + origin.y),
      Sat(std::int64_t{fitted.right} + origin.x), Sat(std::int64_t{fitted.bottom} + origin.y)};
  const int saved = dc->SaveDC();

  // Font and colours: the own style, or the settings' annotation font and the current colour
  // set.
  SelectTextFont(*this, *dc);
  dc->SetTextColor(use_mystyle || !current ? font_color
                                           : (*current)[CPertColorSet::kAnnotationFont]);
  if (current) dc->SetBkColor((*current)[CPertColorSet::kBackground]);
  RECT area = TextArea(view);
  dc->DrawText(contents, area, win::DT_WORDBREAK | win::DT_NOPREFIX);

  // Border pen and a hollow brush around the box.
  const COLORREF borderColor =
      use_mystyle || !prop ? border_color : prop->s_colorset[CPertColorSet::kAnnoBorder];
  const int borderWidth = use_mystyle || !prop ? border_width : prop->annoborder_width;
  dc->SelectPen(MakeGdiPen(win::PS_SOLID, borderWidth, borderColor));
  dc->SelectBrush(HollowBrush());
  const RECT box = Grown(view, 1);

  // The leader, from its anchor (the underline's end without a border) to its end, unless
  // the end lies in the box.
  if (show_line) {
    const POINT a = GetAnchorPoint(anchor_type, box);
    const POINT e{Sat(std::int64_t{a.x} + anchor_offset.x),
                  Sat(std::int64_t{a.y} + anchor_offset.y)};
    const POINT start = show_border ? a : POINT{anchor_type == 1 ? box.left : a.x, box.bottom};
    if (!Holds(box, e)) {
      dc->MoveTo(start);
      dc->LineTo(e);
    }
  }
  // The border, or the underline.
  if (show_border) {
    dc->Rectangle(box);
  } else if (show_line) {
    dc->MoveTo(box.left, box.bottom);
    dc->LineTo(box.right, box.bottom);
  }
  dc->RestoreDC(saved);
}

void CImageAnnotation::Draw(CDC* dc) {
  if (!dc || !loaded || picture.isNull()) return;
  QPainter* painter = dc->Painter();
  if (!painter) return;
  const RECT r = GetViewRect();
  painter->save();
  painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter->drawImage(QRect(r.left, r.top, Sat(std::int64_t{r.right} - r.left),
                           Sat(std::int64_t{r.bottom} - r.top)),
                     picture);
  painter->restore();
}
