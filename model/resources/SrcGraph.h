// Settings of one resource curve: which resource kind it shows (by code), which of its curves are
// computed and drawn, their colours and widths, the limit lines, and the per-day values of the
// curve kept as runs of equal values. The document owns a list of them; each belongs to the
// catalogue entry with the same code.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "base/Json.h"
#include "base/PertObject.h"
#include "base/WinTypes.h"
#include "model/settings/BarType.h"

class CDefineSource;
class CPertColorSet;

// One run of the stored per-day values: the plan and actual of every day up to the end time.
struct CurveRun {
  std::int64_t stop_time = 0;  // end of the run, seconds since 1970
  double plan = 0;
  double real = 0;

  friend bool operator==(const CurveRun&, const CurveRun&) = default;
};

// A milestone marker drawn on the bottom edge of a count curve's band: the x of the start of the
// milestone's day (the band's x offset not added), which end of the milestone is free (0 the
// start, 1 the finish, 2 both or neither), which selects the marker's shape, and the milestone's
// index in the works list.
struct CurveMarker {
  int x = 0;
  int kind = 0;
  int work = 0;

  friend bool operator==(const CurveMarker&, const CurveMarker&) = default;
};

class CSrcGraph : public CObject {
 public:
  // The kind that makes a curve show the stored values of a user-defined resource.
  static constexpr int kStoredValuesKind = 13;

  // The three colours come from `colors` (the document's current colour set when it has
  // settings, CPertDoc::CurveColors), else red, green and blue.
  explicit CSrcGraph(const CPertColorSet* colors = nullptr);
  CSrcGraph(const CSrcGraph&) = delete;
  CSrcGraph& operator=(const CSrcGraph&) = delete;
  ~CSrcGraph() override = default;

  // The curve object: the settings, then the stored runs as "accounts".
  void ToJson(JsonValue& object, JsonAllocator& allocator) const;
  // Reads the curve object; a missing or mistyped member reads as 0 or empty. An object without
  // "limit" is of the older layout: reading stops after the line widths, and its distribution
  // value 2 (a filled per-day curve) becomes 1 with the fill switch set.
  void FromJson(const JsonValue& object);
  // Takes every setting and run of `other` by writing it and reading it back.
  void CopyFrom(const CSrcGraph& other);

  // The stored runs from the per-day values of a user-defined resource: one run per stretch of
  // days with equal plan and actual, each ending at the end of its last day.
  void SetStoredValuesFromDays(const CDefineSource& days, std::int64_t projectStart);
  // The stored runs of days 1..lastDay of a per-day plan and actual array (index = day); the
  // runs end at the ends of days counted from the project start (seconds).
  void SetStoredValues(const std::vector<double>& plan, const std::vector<double>& real,
                       int lastDay, std::int64_t projectStart);

  int kind = 14;  // 13: shows the stored values instead of summing works
  QString name;
  QString code;            // code of the resource kind shown
  int src_dist_curve = 1;  // draw the per-day curve (2 in older files: filled)
  int src_sum_curve = 1;   // compute and draw the cumulative curves
  int src_ss_curve = 0;    // compute and draw the early and late S-curves
  int is_src_plan = 1;     // sum planned amounts
  int is_src_real = 0;     // sum actual amounts
  int is_has_limit = 0;    // draw the limit lines
  int is_fill = 0;         // fill the per-day curve with the bar fill
  int show_num = 0;
  CBarType bart_ype{RGB(255, 255, 255), LOGBRUSH{win::BS_HATCHED, RGB(0, 0, 255), 7}};
  COLORREF dist_color = RGB(255, 0, 0);
  COLORREF sum_color = RGB(0, 255, 0);
  COLORREF ss_color = RGB(0, 0, 255);
  int dist_line_width = 1;
  int sum_line_width = 1;
  int ss_line_width = 1;
  QString unit;                    // shown with the curve; set by the computations
  double limit = 0;                // normal limit line when the catalogue has no entry for the code
  double max_limit = 0;            // upper limit line when the catalogue has no entry for the code
  std::vector<CurveRun> accounts;  // the per-day curve as runs of equal values
};
