// A text annotation: a box of wrapped text with an optional border and an optional leader line
// to a point of the diagram. Without its own style it takes its font, colours and border width
// from the document's display settings.
#pragma once

#include <QString>

#include "model/elements/Annotation.h"

class CPertProp;

class CTextAnnotation : public CAnnotation {
 public:
  // The default style of the document's settings; the leader ends a third of the box's width
  // left of the left-bottom corner and a third of its height below it.
  CTextAnnotation(CPlanContext* document, const RECT& rectangle);

  std::unique_ptr<CAnnotation> Clone() const override;
  bool GetLeaderEndPoint(POINT& end) const override;
  // Draws the box as its text fits it (FittedRect) and leaves the stored rectangle alone.
  void Draw(CDC* dc) override;
  // The rectangle the text asks for, as `dc` measures it: down to the text's height, right to a
  // word too long for the box; it never narrows.
  RECT FittedRect(CDC* dc) const;
  // Takes that rectangle; the views' preparation of a screen pass calls it, so that what the
  // screen shows, hit tests and saves is the box drawn.
  void FitToText(CDC* dc);
  void ToJson(JsonValue& object, JsonAllocator& allocator) const override;
  bool FromJson(const JsonValue& object) override;

  // The leader offset of a new box of this size.
  static POINT DefaultAnchorOffset(const RECT& rectangle);

  const CPertProp* style_source = nullptr;  // not owned
  int anchor_type = 6;                      // the anchor the leader starts from, 0-7
  POINT anchor_offset{};                    // leader end minus that anchor, diagram units
  int use_mystyle = 0;                      // the fields below instead of the settings
  COLORREF border_color = 0;
  int border_width = 1;
  QString contents;
  LOGFONTW anno_font{};
  COLORREF font_color = 0;
  int show_border = 1;
  int show_line = 1;  // the leader, or without a border an underline
};
