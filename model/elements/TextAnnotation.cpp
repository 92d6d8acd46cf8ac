/*
 * Makes text annotations with the document's default style, places their leader end, and writes
 * and reads them as JSON. The constructor copies colours, border width and font from the display
 * settings once. On reading, the text and the show, anchor and style fields are reset to a new
 * box's values before a well-typed member replaces them, while colours, border width and font keep
 * their current values when their member is missing or mistyped.
 */
#include "model/elements/TextAnnotation.h"

#include <cstdint>

#include "base/IntMath.h"
#include "base/JsonConv.h"
#include "base/JsonNumbers.h"
#include "model/elements/PlanContext.h"
#include "model/settings/PertColorSet.h"
#include "model/settings/PertProp.h"

namespace {

// A number member, when present and a number.
bool ReadInt(const JsonValue& object, const char* key, int& field) {
  // An absent or non-number member leaves `field` untouched and returns false, so callers preset
  // the default first.
  const JsonValue* v = JsonFindMember(object, key);
  if (!v || !v->IsNumber()) return false;
  field = JsonNumberToInt32(*v);
  return true;
}

// Goes through the int reader, so on failure the colour is left as it was.
bool ReadColor(const JsonValue& object, const char* key, COLORREF& field) {
  int value = 0;
  if (!ReadInt(object, key, value)) return false;
  field = static_cast<COLORREF>(value);
  return true;
}

}  // namespace

CTextAnnotation::CTextAnnotation(CPlanContext* document, const RECT& rectangle)
    : CAnnotation(document, rectangle), anchor_offset(DefaultAnchorOffset(rectangle)) {
  // Without a document or settings the box keeps the class defaults and `style_source` stays null.
  if (!document || !document->pert_prop) return;
  const CPertProp& prop = *document->pert_prop;
  style_source = &prop;
  border_color = prop.s_colorset[CPertColorSet::kAnnoBorder];
  border_width = prop.annoborder_width;
  anno_font = prop.annotation_logfont;
  // The border colour always comes from `s_colorset`; the font colour comes from `p_colorset` only
  // when `color_setup` is set.
  font_color =
      (prop.color_setup ? prop.p_colorset : prop.s_colorset)[CPertColorSet::kAnnotationFont];
}

// Example: r = {0, 0, 30, 60} gives x = -(30 / 3) - 1 = -11 and y = 60 / 3 + 1 = 21; the division
// truncates toward zero.
POINT CTextAnnotation::DefaultAnchorOffset(const RECT& r) {
  // In 64 bits: the width of a box spanning the whole range does not fit an int.
  return POINT{Sat(-((std::int64_t{r.right} - r.left) / 3) - 1),
               Sat((std::int64_t{r.bottom} - r.top) / 3 + 1)};
}

std::unique_ptr<CAnnotation> CTextAnnotation::Clone() const {
  auto copy = std::make_unique<CTextAnnotation>(*this);
  return copy;
}

bool CTextAnnotation::GetLeaderEndPoint(POINT& end) const {
  const POINT a = GetAnchorPoint(anchor_type, GetViewRect());
  // The sum is taken in 64 bits and saturated, so a far anchor plus a large offset cannot
  // overflow.
  end = POINT{Sat(std::int64_t{a.x} + anchor_offset.x), Sat(std::int64_t{a.y} + anchor_offset.y)};
  return true;
}

void CTextAnnotation::ToJson(JsonValue& object, JsonAllocator& a) const {
  CAnnotation::ToJson(object, a);
  object.AddMember("type", static_cast<int>(AnnotationType::kText), a);
  object.AddMember("contents", JsonMakeString(contents, a), a);
  object.AddMember("show_border", show_border, a);
  object.AddMember("show_line", show_line, a);
  object.AddMember("use_mystyle", use_mystyle, a);
  object.AddMember("border_color", static_cast<unsigned>(border_color), a);
  object.AddMember("border_width", border_width, a);
  object.AddMember("anno_font", JsonMakeLogFont(a, anno_font), a);
  object.AddMember("font_color", static_cast<unsigned>(font_color), a);
  object.AddMember("anchor_type", anchor_type, a);
  object.AddMember("anchor_offset", JsonMakePoint(a, anchor_offset.x, anchor_offset.y), a);
}

bool CTextAnnotation::FromJson(const JsonValue& object) {
  CAnnotation::FromJson(object);
  // A file is outside input: each value is taken only when it has the right type, and a
  // missing or damaged one keeps what a new box of this size has.
  const JsonValue* text = JsonFindMember(object, "contents");
  contents = text && text->IsString() ? JsonStringToCString(*text) : QString();
  show_border = 1;
  ReadInt(object, "show_border", show_border);
  anchor_type = 6;
  // A number outside 0-7 falls back to 6, and so does a missing or non-number member.
  if (ReadInt(object, "anchor_type", anchor_type) && (anchor_type < 0 || anchor_type > 7))
    anchor_type = 6;
  // Uses `rect` as the base reader just set it, so the base `FromJson` must run first.
  anchor_offset = DefaultAnchorOffset(rect);
  if (const JsonValue* p = JsonFindMember(object, "anchor_offset"); p && p->IsObject())
    JsonGetPoint(*p, anchor_offset);
  // Applied to the default too, so the offset is bounded however it was obtained.
  anchor_offset = POINT{BoundedAnnotationCoordinate(anchor_offset.x),
                        BoundedAnnotationCoordinate(anchor_offset.y)};
  show_line = 1;
  ReadInt(object, "show_line", show_line);
  use_mystyle = 0;
  ReadInt(object, "use_mystyle", use_mystyle);
  ReadColor(object, "border_color", border_color);
  ReadInt(object, "border_width", border_width);
  if (const JsonValue* f = JsonFindMember(object, "anno_font"); f && f->IsObject())
    JsonGetLogFont(*f, anno_font);
  ReadColor(object, "font_color", font_color);
  return true;
}
