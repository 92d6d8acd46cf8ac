// The time-scale settings of a document ("draw_time") together with the time ruler drawn above
// and below the time-scaled diagrams and above the bar strip, the time grid behind them and the
// markers of the time window.
//
// Every drawing step is first computed into a RulerFigure (model/layout/TimeRulerLayout.cpp)
// and then painted from it (model/draw/TimeRulerDraw.cpp).
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Json.h"
#include "base/WinTypes.h"

class CDC;
class CPertDoc;
struct KeptRulerFigure;
// The figures of model/layout/RulerFigure.h.
struct RulerItem;
using RulerFigure = std::vector<RulerItem>;

class CTimeRuler {
 public:
  // Codes of the units.
  static constexpr int kUnitYear = 0;
  static constexpr int kUnitMonth = 1;
  static constexpr int kUnitDay = 2;
  // Engineering units: a month of 30 days, a week of 7 days.
  static constexpr int kEngineeringMonth = 1;
  static constexpr int kEngineeringWeek = 3;

  explicit CTimeRuler(CPertDoc* document) : owner(document) {}

  CPertDoc* owner = nullptr;
  int spare = 0;
  COLORREF line_colour = 0;     // colour of the time lines through the diagram
  int vert_line = 0;            // 0 minor, 1 major, 2 engineering divisions
  int minor_step = 1;           // effective: days (or months) per minor cell
  int major_unit = kUnitMonth;  // effective
  int minor_unit = kUnitDay;    // effective
  int dlg_minor_step = 1;       // requested
  int dlg_major_unit = kUnitMonth;
  int dlg_minor_unit = kUnitDay;
  double pixels_perday = 17.0;  // stored and read back only
  int is_same = 0;              // day cells restart at every month's first
  int is_svline = 1;            // time lines at the day divisions
  std::int64_t start_time = 0;  // seconds since 1970 of day 0 of the ruler
  RECT ruler_rect{};
  int gc_unit = kEngineeringWeek;
  int gc_step = 1;
  int spare2[2] = {0, 0};
  // The ruler Draw built last, with everything it was built from: a paint that finds all of it
  // as it was paints that figure again (model/draw/TimeRulerDraw.cpp).
  std::shared_ptr<KeptRulerFigure> kept_ruler;

  // The "draw_time" object: eleven members in a fixed order. Reading takes each member that
  // is present with the right type and keeps the default otherwise.
  void WriteJson(JsonValue& object, JsonAllocator& allocator) const;
  void ReadJson(const JsonValue& object);
  static bool IsOwnMember(const char* key);

  // The effective units and minor step for the current time scale and table font.
  void ComputeScale();
  // The engineering step for the current time scale.
  int ComputeEngineeringStep() const;
  // The days of one engineering unit (7 or 30).
  int EngineeringUnitDays() const { return gc_unit == kEngineeringMonth ? 30 : 7; }
  // The last day the ruler shows in the network forms.
  int GetEndDay() const;

  // ---- drawing: each builds its figure, then paints it ----
  // Both rulers above and below the diagram; `startTime` is the project start.
  void Draw(CDC* dc, std::int64_t startTime, POINT origin, const RECT& clip);
  // What Draw settles without painting: the ruler's values and the figure it keeps.
  void Settle(CDC* dc, std::int64_t startTime, POINT origin, const RECT& clip);
  // The figure the last Settle kept, which Draw paints (none before the first).
  std::shared_ptr<const RulerFigure> KeptFigure() const;
  // The time grid behind the diagram: rest days and status-date lines.
  void DrawGridLines(CDC* dc, std::int64_t startTime, POINT origin, const RECT& clip);
  // The markers of the time window.
  void DrawFrame(CDC* dc, POINT origin);
  // The time heading of the bar strip view into `rect`.
  void DrawTicks(CDC* dc, std::int64_t startTime, POINT origin, const RECT& rect);
  // Translucent shading of a rectangle.
  void ShadeRect(CDC* dc, const RECT& rect);
  // Paints a figure built before, as Draw and DrawGridLines (or, with `window`, DrawFrame) paint
  // theirs but with the time lines' colour given: a pass drawn in bands by several threads at
  // once builds the figures once and paints them in every band, the ruler left as it is. Only
  // the part `within` of the figure (diagram coordinates, moved by whole pixels) need be right.
  void PaintBuilt(CDC* dc, const RulerFigure& figure, COLORREF lineColour, bool window,
                  const RECT& within);

  // ---- the figures (plain data) ----
  // `screen` limits the ruler to the clip rectangle's columns, as a screen pass does.
  RulerFigure BuildRuler(std::int64_t startTime, POINT origin, const RECT& clip, bool screen);
  RulerFigure BuildGridLines(std::int64_t startTime, POINT origin, const RECT& clip, bool screen,
                             bool printing);
  RulerFigure BuildFrame(POINT origin) const;
  RulerFigure BuildTicks(std::int64_t startTime, POINT origin, const RECT& rect);

  // The bands, each appending to `out` (x0 the x of day 0, y the band's top).
  void DrawProjectRuler(RulerFigure& out, int x0, int y) const;
  void DrawProgressRuler(RulerFigure& out, int x0) const;
  void DrawMajorBand(RulerFigure& out, int x0, int y);
  void DrawMinorBand(RulerFigure& out, int x0, int y) const;
  void DrawDayMarks2(RulerFigure& out, int x0, int y) const;
  void DrawDayMarks(RulerFigure& out, int x0, int y) const;
  void DrawMinorMonths(RulerFigure& out, int x0, int y) const;
  void DrawMajorMonths(RulerFigure& out, int x0, int y) const;
  void DrawYears(RulerFigure& out, int x0, int y) const;
  void DrawEngineeringBands(RulerFigure& out, int x0, int y);

 private:
  // Paints a figure with the ruler's pens and font.
  void Paint(CDC* dc, const RulerFigure& figure);
};

// The weekday 1 (Sunday) to 7 (Saturday) as the ruler writes it; "无" for other values.
QString GetWeekdayLabel(int weekday, bool english);
