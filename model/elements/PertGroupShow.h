// A display group: a translucent area with a frame around a set of works, which can give its
// works a common font, line colour and line width. It changes no schedule value and does not
// own its works; each work points back to at most one display group.
#pragma once

#include <QString>
#include <vector>

#include "model/elements/PertCell.h"

class CDC;
class CPertWork;

class CPertGroupShow : public CPertCell {
 public:
  // A display group of works, named "组合显示".
  CPertGroupShow(CPlanContext* document, const std::vector<CPertWork*>& members);
  // A named, empty display group with its own colour, font and no frame.
  CPertGroupShow(CPlanContext* document, const QString& groupName);
  CPertGroupShow(const CPertGroupShow& other) = default;
  CPertGroupShow& operator=(const CPertGroupShow& other);
  ~CPertGroupShow() override = default;

  // Appends a work (not a null one, nor one already here) and points it at this group.
  void AddWork(CPertWork* work);
  // Takes one work (all works) out of the group, clearing their display group.
  void RemoveWork(CPertWork* work);
  void RemoveAllWorks();
  // Hides the names and times of the works when "is_show_works_name" is off, shows them when
  // it is on.
  void ApplyShowWorksName();

  // The outline around the works, in page coordinates: for every row holding works of the
  // group, the leftmost start node and the rightmost end node of those works on the row's
  // line; the points run down the left ends and back up the right ends. Works on one row get a
  // rectangle one row pitch high centred on the row's line. The rectangle becomes the
  // outline's bounding box; with no works the outline is emptied and the rectangle stays.
  void CalcRect() override;
  // The translucent area (fill colour at the opacity left by "fill_alpha") and the frame
  // ("frame_width" in "frame_color") of the outline; nothing for a group without works.
  void Draw(CDC* dc);

  // True when the point lies in the bounding box and inside the outline (even-odd rule); both
  // are kept in page coordinates.
  bool HitTest(POINT point) const;

  void WriteJson(JsonValue& object, JsonAllocator& allocator) const override;
  void ReadJson(const JsonValue& object) override;

  CPlanContext* owner = nullptr;
  std::vector<CPertWork*> works;
  int frame_width = 1;
  COLORREF frame_color = 0x808080;
  BYTE fill_alpha = 50;  // transparency in per cent
  COLORREF fill_color = 0x408000;
  BYTE is_show_works_line = 1;
  BYTE is_show_works_name = 1;
  BYTE is_use_custom_color = 0;
  BYTE is_use_custom_line = 0;
  BYTE is_use_custom_font = 0;
  std::vector<POINT> outline;
  LOGPEN pen{win::PS_SOLID, POINT{1, 1}, 0};
  LOGFONTW font{};
  COLORREF font_color = 0xFF0000;
  int serial_number = 0;
  QString name;

 private:
  void ApplyFontDefaults();
};
