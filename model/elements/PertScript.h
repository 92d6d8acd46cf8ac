// The notes and legend box of a document: the free notes text, the signature table (company,
// people, start and end, file name, total duration, remarks, maker line, date), its size and
// place on the page and the count of warning cards. It is stored as "pert_script"; members of
// that object this program does not know are kept and written back, so a save loses nothing.
#pragma once

#include <QString>

#include "base/WinTypes.h"
#include "model/elements/PertCell.h"

class CDC;

class CPertScript : public CPertCell {
 public:
  CPertScript() : CPertScript(nullptr) {}
  // A box with the default captions, 320 x 160, margins 20.
  explicit CPertScript(CPlanContext* document);
  ~CPertScript() override = default;

  // The box is placed by the page layout: it has no rectangle of its own to compute.
  void CalcRect() override {}
  void WriteJson(JsonValue& object, JsonAllocator& allocator) const override;
  void ReadJson(const JsonValue& object) override;

  // The whole notes box; FALSE when a pen or font could not be made. The warning cards are
  // drawn at its end into (l, t, r, b) with the given card columns. `within`, where given, is
  // the part of the page a band of a shared pass draws: texts that set no pixel in it are left
  // out (the lines and boxes are drawn whole and clipped).
  bool Draw(CDC* dc, int overview, const RECT* within = nullptr);
  // What drawing the box keeps in the document, settled as Draw settles it first: the
  // footnotes, the margins, the date of an undated box and the places of the warning cards on
  // their milestones. A band of a shared pass draws the box after the pass settled it.
  void SettleForPaint();
  void DrawWarningCards(CDC* dc, int l, int t, int r, int b, int sideColumns, int bottomColumns);
  // The project's own card of the box in `box`: "项目结束" with the required and the forecast
  // end dates and the minutes between them, in the number font, with the context's pen, brush
  // and colours.
  void DrawLegendSymbols(CDC* dc, const RECT& box);
  // The title cell the box comes with (the page frame and the title band), which the bar chart
  // draws after the box at its end.
  void DrawLegendBox(CDC* dc);
  // One legend row in `rect`: a line with an arrowhead in the plan's arrowhead style (`line`
  // set) or a small box holding the text and " A" (filled with the pen colour when the plan's
  // milestone style is 1), in the left quarter; then the text beside it on one line.
  void DrawLegendEntry(CDC* dc, const RECT& rect, const LOGFONTW& font, const LOGPEN& pen,
                       COLORREF textColor, const QString& text, bool line);

  QString script0;   // the box's notes text (heading)
  QString script11;  // company line
  // Caption and value pairs: project manager, drawn by, reviewed by, proofread by, start time,
  // end time, file name, total duration.
  QString script21, script22;
  QString script31, script32;
  QString script41, script42;
  QString script51, script52;
  QString script61, script62;
  QString script71, script72;
  QString script81, script82;
  QString script91, script92;
  QString script10;   // remarks
  QString developer;  // maker line
  QString sDate;      // date text
  int visible = 1;
  int width = 320;
  int height = 160;
  int left_margin = 20;
  int right_margin = 20;
  int warning_num = 0;  // number of warning cards
  int position = 0;     // placement code of the box
  int picture_bar = 0;  // the photo box is shown

  // Not stored: the legend's and the warning cards' captions, a second heading, and the remark
  // the schedule computation empties at the start of every run.
  QString legend_caption;
  QString warning_caption;
  QString second_heading;
  QString remark;

  // The works whose names did not fit their lines, one "[id] name" line each; the drawing of
  // the box writes it. Not stored.
  QString footnotes;

  // Members of the stored object that this program does not read, as they were read.
  JsonDocument unknown_members{rapidjson::kObjectType};
};
