// The time ruler, its time grid and its window markers computed as plain data: every band walks
// its days, months or years from the ruler's start and appends its dividers, ticks, texts and
// time lines to a figure, which the painting then draws.
#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "base/DateUtil.h"
#include "base/DayLength.h"
#include "base/IntMath.h"
#include "base/gdi/DC.h"
#include "model/calendar/TimeBase.h"
#include "model/document/PertDoc.h"
#include "model/elements/FrontLineRecord.h"
#include "model/layout/RulerFigure.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"
#include "model/settings/TimeRuler.h"

using std::int64_t;

namespace {

constexpr unsigned kCentred = win::DT_CENTER | win::DT_VCENTER | win::DT_SINGLELINE;
// No band goes past this year.
constexpr int kLastYear = 2037;

// What every band reads, fixed when a drawing step starts.
struct RulerScale {
  const CPertDoc* doc = nullptr;
  const CPertProp* prop = nullptr;
  int h = 60;           // H, the height of one ruler
  int h3 = 20;          // one band, H / 3
  int h23 = 40;         // 2H / 3
  RECT r{};             // the ruler rectangle (L, T, R, B)
  bool network = true;  // a network form: the network is shown and the form is not 6
  int first = 0;        // f, the first day shown
  int last = 0;         // n, the last day shown
  int language = 0;     // 0 Chinese, 1 English, -1 no captions
  int64_t numer = 17;
  int64_t divisor = 2880;         // D of the day-number rulers
  int64_t networkDivisor = 2880;  // "denominator", for the cell widths of the date bands
  bool gctime = false;
  QDate start;  // the date of day 0 of the ruler
  int font_height = 12;
};

// The time-scale divisor, or its default when a damaged file holds 0 or less.
int64_t Guarded(int value, int fallback) { return value > 0 ? value : fallback; }

QDate LocalDate(int64_t seconds) { return QDateTime::fromSecsSinceEpoch(seconds).date(); }

RulerScale ScaleOf(const CTimeRuler& ruler) {
  RulerScale s;
  s.doc = ruler.owner;
  s.prop = ruler.owner->pert_prop.get();
  const CPertProp& p = *s.prop;
  s.h = p.time_height;
  s.h3 = s.h / 3;
  s.h23 = 2 * s.h / 3;
  s.r = ruler.ruler_rect;
  s.network = p.is_network_view != 0 && FormOf(p.pert_mode) != DiagramForm::kBar;
  if (s.network) {
    s.first = 0;
    s.last = ruler.GetEndDay();
  } else {
    s.first = std::max(p.show_fromtime, 0) / kDay;
    s.last = std::max(p.show_totime, 0) / kDay;
  }
  s.language = p.language == 0 || p.language == 2 ? 0 : p.language == 1 || p.language == 3 ? 1 : -1;
  s.numer = p.scale_numer;
  s.networkDivisor = Guarded(p.denominator, 2880);
  s.divisor = s.network ? s.networkDivisor : Guarded(p.gantt_denomi, kDay);
  s.gctime = p.is_gctime != 0;
  s.start = LocalDate(ruler.start_time);
  s.font_height = static_cast<int>(
      std::min<std::int64_t>(std::abs(std::int64_t{p.table_logfont.lfHeight}), INT_MAX));
  return s;
}

// The text of the ruler's language: Chinese, English or none.
QString Lang(const RulerScale& s, const char* chinese, const char* english) {
  if (s.language == 0) return QString::fromUtf8(chinese);
  if (s.language == 1) return QString::fromUtf8(english);
  return QString();
}

// On the screen a figure is built for the clip rectangle's columns: its bands walk their days
// from the ruler's start all the same (where a cell, a tick or a number stands depends on those
// before it), but the lines and texts that lie wholly left of the clip's columns, by more than
// any pen or glyph reaches, are left out of the figure: they set no pixel there, and a window
// far to the right would otherwise build (and every band of its paint walk) the ruler of all the
// days before it. INT64_MIN keeps everything (printing, exporting, tests).
thread_local int64_t t_keepFrom = INT64_MIN;

// What lies this far left of the clip's first column may still reach into it.
constexpr int64_t kCullReach = 256;

// Sets the columns kept while a figure is built, and puts back what was set before.
class KeptColumns {
 public:
  KeptColumns(bool screen, const RECT& clip)
      : saved_(t_keepFrom),
        from_(screen ? std::min<int64_t>(clip.left, clip.right) - kCullReach : INT64_MIN) {
    t_keepFrom = from_;
  }
  ~KeptColumns() { t_keepFrom = saved_; }
  KeptColumns(const KeptColumns&) = delete;
  KeptColumns& operator=(const KeptColumns&) = delete;

 private:
  int64_t saved_;
  int64_t from_;
};

bool LeftOfKept(int64_t a, int64_t b) { return std::max(a, b) < t_keepFrom; }

void AddLine(RulerFigure& out, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  if (LeftOfKept(x1, x2)) return;
  out.push_back({RulerItemKind::kLine, RECT{Sat(x1), Sat(y1), Sat(x2), Sat(y2)}, QString(), 0});
}

void AddText(RulerFigure& out, int64_t l, int64_t t, int64_t r, int64_t b, const QString& text,
             unsigned format = kCentred) {
  if (LeftOfKept(l, r)) return;
  out.push_back({RulerItemKind::kText, RECT{Sat(l), Sat(t), Sat(r), Sat(b)}, text, format});
}

void AddTimeLine(RulerFigure& out, RulerItemKind kind, int64_t x, int64_t top, int64_t bottom) {
  if (LeftOfKept(x, x)) return;
  out.push_back({kind, RECT{Sat(x), Sat(top), Sat(x), Sat(bottom)}, QString(), 0});
}

// A vertical divider over the band at y.
void AddDivider(RulerFigure& out, const RulerScale& s, int64_t x, int64_t y) {
  AddLine(out, x, y, x, y + s.h3);
}

// A tick of `length` drawn up from the band's bottom and down from its top.
void AddTick(RulerFigure& out, int64_t x, int64_t y, int64_t yb, int length) {
  AddLine(out, x, yb, x, yb - length);
  AddLine(out, x, y, x, y + length);
}

// The caption cell of the band at y, left of day 0.
void AddCaption(RulerFigure& out, const RulerScale& s, int x0, int64_t y, const QString& text) {
  if (!text.isEmpty()) AddText(out, s.r.left, y + 2, x0, y + s.h3, text);
}

// A time line through the diagram that a cell of a date band may draw at its right edge.
struct CellLine {
  bool draw;
  RulerItemKind kind;
  int64_t top;
  int64_t bottom;
};

// The dotted line of the day, ten-day, half-month and minor-month cells.
CellLine MinorLine(const RulerScale& s, bool draw) {
  return {draw, RulerItemKind::kDottedLine, int64_t{s.r.top} + s.h23, int64_t{s.r.bottom} - s.h};
}

// A cell of a date band from `prev` to x in the band at y, its text from `textTop` down: an x
// at or right of R becomes R + 1, otherwise the cell's time line is drawn there; then the divider
// at the cell's left edge and the text. Answers the cell's right edge.
int64_t AddCell(RulerFigure& out, const RulerScale& s, int64_t prev, int64_t x, int64_t y,
                int64_t textTop, const QString& text, const CellLine& line) {
  if (x >= s.r.right)
    x = int64_t{s.r.right} + 1;
  else if (line.draw)
    AddTimeLine(out, line.kind, x, line.top, line.bottom);
  AddDivider(out, s, prev, y);
  AddText(out, prev, textTop, x, y + s.h3, text);
  return x;
}

// The x of a date: day 0 at x0.
int64_t DateX(const RulerScale& s, int x0, const QDate& date) {
  return int64_t{x0} + s.doc->DayToX(Sat(s.start.daysTo(date)));
}

// The x of a day of the day-number rulers and the grid: day f at x0.
int64_t DayX(const RulerScale& s, int x0, int64_t day) {
  return int64_t{x0} + s.doc->DayToX(Sat(day)) - s.doc->DayToX(s.first);
}

// The pixels of a normal day, the days per step and the label interval of the day rulers.
struct DaySteps {
  int64_t p = 8;
  int64_t k = 1;
  int64_t m = 10;
};

DaySteps StepsOf(const RulerScale& s) {
  DaySteps d;
  d.p = s.numer * kDay / s.divisor;
  d.k = std::max<int64_t>(s.divisor / 3000, 1);
  d.m = d.p <= 10 ? 10 * d.k : d.p <= 30 ? 5 : d.p <= 50 ? 2 : 1;
  return d;
}

// Hour ticks per day for a day of `w` pixels (0 below 10).
int HourTicks(int64_t w) {
  if (w < 10) return 0;
  if (w < 15) return 2;
  if (w < 30) return 3;
  if (w < 40) return 6;
  if (w < 60) return 8;
  if (w < 100) return 12;
  return 24;
}

// A day number centred on x when the room left before R holds it.
bool AddDayNumber(RulerFigure& out, const RulerScale& s, int64_t x, int64_t y, int64_t yb,
                  int64_t number) {
  const QString text = QString::asprintf("%2lld", static_cast<long long>(number));
  if (int64_t{s.font_height} * text.size() >= int64_t{s.r.right} - x) return false;
  AddText(out, x - 35, y - 5, x + 35, yb + 5, text);
  return true;
}

int64_t Floor(int64_t a, int64_t b) { return a >= 0 ? a % b : (b - (-a) % b) % b; }

}  // namespace

QString GetWeekdayLabel(int weekday, bool english) {
  static const char* const kChinese[] = {"日", "一", "二", "三", "四", "五", "六"};
  static const char* const kEnglish[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
  if (weekday < 1 || weekday > 7) return QString::fromUtf8("无");
  return QString::fromUtf8(english ? kEnglish[weekday - 1] : kChinese[weekday - 1]);
}

// ---- the whole ruler, the grid, the window markers and the bar strip heading ----

namespace {

// What a drawing step starts from: the time of day 0 and the ruler's area, on the screen
// narrowed to the clip's columns; the ruler and the heading also take the time lines' colour
// and place from the settings.
void StartStep(CTimeRuler& ruler, int64_t startTime, const RECT& area, const RECT* screenClip,
               bool lineValues) {
  const CPertDoc& doc = *ruler.owner;
  if (lineValues) {
    ruler.line_colour = doc.color_set[CPertColorSet::kTimeVertLine];
    ruler.vert_line = doc.pert_prop->vertLine;
  }
  ruler.start_time = startTime;
  ruler.ruler_rect = area;
  if (screenClip) {
    ruler.ruler_rect.right = std::min(ruler.ruler_rect.right, screenClip->right);
    ruler.ruler_rect.left = std::max(ruler.ruler_rect.left, screenClip->left);
  }
}

}  // namespace

RulerFigure CTimeRuler::BuildRuler(int64_t startTime, POINT origin, const RECT& clip, bool screen) {
  RulerFigure out;
  if (!owner || !owner->pert_prop) return out;
  const CPertDoc& doc = *owner;
  const CPertProp& p = *doc.pert_prop;
  StartStep(*this, startTime, doc.page.ruler_frame_rect, screen ? &clip : nullptr, true);
  const DiagramForm form = FormOf(p.pert_mode);
  if (!IsTimeScaled(form) && form != DiagramForm::kBar) return out;
  const KeptColumns kept(screen, clip);

  const RulerScale s = ScaleOf(*this);
  const int64_t x0 = origin.x;
  const RECT& r = s.r;
  const int64_t topFrom = form == DiagramForm::kBar ? x0 : r.left;
  for (const int64_t y : {int64_t{r.top} + s.h3, int64_t{r.top} + s.h23, int64_t{r.top} + s.h})
    AddLine(out, topFrom, y, r.right, y);
  for (const int64_t y :
       {int64_t{r.bottom} - s.h, int64_t{r.bottom} - s.h23, int64_t{r.bottom} - s.h3})
    AddLine(out, r.left, y, r.right, y);
  for (const int64_t x : {x0, int64_t{r.right}}) {
    AddLine(out, x, r.top, x, int64_t{r.top} + s.h);
    AddLine(out, x, int64_t{r.bottom} - s.h, x, r.bottom);
  }
  DrawProjectRuler(out, origin.x, r.top);
  if (!s.gctime) DrawMajorBand(out, origin.x, Sat(int64_t{r.top} + s.h23));
  DrawEngineeringBands(out, origin.x, Sat(int64_t{r.bottom} - s.h3));
  DrawProgressRuler(out, origin.x);
  return out;
}

RulerFigure CTimeRuler::BuildGridLines(int64_t startTime, POINT origin, const RECT& clip,
                                       bool screen, bool printing) {
  RulerFigure out;
  if (!owner || !owner->pert_prop) return out;
  const CPertDoc& doc = *owner;
  const CPertProp& p = *doc.pert_prop;
  StartStep(*this, startTime, doc.page.ruler_frame_rect, screen ? &clip : nullptr, false);
  const KeptColumns kept(screen, clip);
  const RulerScale s = ScaleOf(*this);
  const RECT& r = s.r;
  const int x0 = origin.x;

  // Rest days, run by run.
  const std::vector<std::int32_t>& rest = doc.time_base().rest_flags;
  if (doc.is_vcation != 0 && doc.vcationin_valid == 0 && !s.gctime) {
    const int64_t size = static_cast<int64_t>(rest.size());
    const RulerItemKind kind =
        printing && p.print_rest_hatched ? RulerItemKind::kHatch : RulerItemKind::kShade;
    for (int64_t d = std::max(s.first, 0); d < s.last && d < size;) {
      if (rest[static_cast<size_t>(d)] != 1) {
        ++d;
        continue;
      }
      int64_t end = d;
      while (end < size && rest[static_cast<size_t>(end)] == 1) ++end;
      const int64_t left = DayX(s, x0, d);
      if (left >= r.right) break;
      const int64_t right = std::min<int64_t>(DayX(s, x0, end), r.right);
      if (LeftOfKept(left, right)) {
        d = end;
        continue;
      }
      out.push_back(
          {kind,
           RECT{Sat(left), Sat(int64_t{r.top} + s.h), Sat(right), Sat(int64_t{r.bottom} - s.h)},
           QString(), 0});
      d = end;
    }
  }

  AddLine(out, x0, r.top, x0, r.bottom);
  AddLine(out, r.right, r.top, r.right, r.bottom);

  const DiagramForm form = FormOf(p.pert_mode);
  if (!IsTimeScaled(form) && form != DiagramForm::kBar) return out;
  const int64_t top = s.gctime ? int64_t{r.top} + s.h23 : int64_t{r.top} + s.h;
  const int64_t bottom = s.gctime ? int64_t{r.bottom} - s.h23 : int64_t{r.bottom} - s.h;
  const auto shown = [&](int64_t day) { return day >= s.first && day <= s.last; };
  int lastDisplayed = -1;
  for (size_t i = 0; i < doc.progresses.size(); ++i)
    if (doc.progresses[i].is_display) lastDisplayed = static_cast<int>(i);
  for (int i = 0; i < lastDisplayed; ++i) {
    const FrontLineRecord& entry = doc.progresses[static_cast<size_t>(i)];
    if (!entry.is_display || entry.time < 0 || !shown(entry.time / kDay)) continue;
    const int64_t x = int64_t{x0} + doc.TimeToX(entry.time) - doc.DayToX(s.first);
    AddTimeLine(out, RulerItemKind::kStatusLine, x, top, bottom);
  }
  int64_t current = 0;
  if (doc.current_time >= doc.time_base().gczero_time) {
    if (lastDisplayed >= 0)
      current = std::max(doc.progresses[static_cast<size_t>(lastDisplayed)].time, 0) / kDay;
    else
      current = (doc.current_time - doc.time_base().gczero_time) / 86400;
  }
  if (shown(current))
    AddTimeLine(out, RulerItemKind::kCurrentLine, DayX(s, x0, current), top, bottom);
  return out;
}

RulerFigure CTimeRuler::BuildFrame(POINT origin) const {
  RulerFigure out;
  if (!owner || !owner->pert_prop) return out;
  const CPertDoc& doc = *owner;
  const CPertProp& p = *doc.pert_prop;
  const RECT& r = ruler_rect;
  const int64_t h = p.time_height;
  const int64_t x0 = origin.x;
  const int64_t xa = x0 + doc.DayToX(p.show_fromtime / kDay);
  const int64_t xb = x0 + doc.DayToX(p.show_totime / kDay);
  out.push_back({RulerItemKind::kShade, RECT{Sat(x0), r.top, Sat(xa), r.bottom}, QString(), 0});
  out.push_back({RulerItemKind::kShade, RECT{Sat(xb), r.top, r.right, r.bottom}, QString(), 0});
  for (const int time : {p.show_fromtime, p.show_totime}) {
    const QString date = MinutesToDateText(time, doc.time_base().gczero_time, false);
    const int64_t x = x0 + doc.DayToX(time / kDay);
    const int64_t top = int64_t{r.top} + h;
    const int64_t bottom = int64_t{r.bottom} - h;
    out.push_back({RulerItemKind::kWindowMarker, RECT{Sat(x), Sat(top), Sat(x - 4), Sat(top + 4)},
                   QString(), 0});
    AddText(out, x - 40, top + 5, x + 40, top + 20, date,
            win::DT_CENTER | win::DT_TOP | win::DT_SINGLELINE);
    out.push_back({RulerItemKind::kWindowMarker,
                   RECT{Sat(x), Sat(bottom), Sat(x - 4), Sat(bottom - 4)}, QString(), 0});
    AddText(out, x - 40, bottom - 20, x + 40, bottom - 5, date,
            win::DT_CENTER | win::DT_BOTTOM | win::DT_SINGLELINE);
  }
  return out;
}

RulerFigure CTimeRuler::BuildTicks(int64_t startTime, POINT origin, const RECT& rect) {
  RulerFigure out;
  if (!owner || !owner->pert_prop) return out;
  const CPertDoc& doc = *owner;
  const CPertProp& p = *doc.pert_prop;
  StartStep(*this, startTime, rect, nullptr, true);
  const int64_t h = p.time_height;
  ruler_rect.bottom = Sat(ruler_rect.bottom + h / 3);
  const RECT& r = ruler_rect;
  DrawMajorBand(out, origin.x, Sat(int64_t{origin.y} + h / 3));
  for (const int64_t y : {int64_t{r.top} + h / 3, int64_t{r.top} + 2 * h / 3, int64_t{r.bottom} - h,
                          int64_t{r.bottom} - 2 * h / 3, int64_t{r.bottom} - h / 3})
    AddLine(out, r.left, y, r.right, y);
  if (int64_t{r.bottom} - r.top >= 2 * h)
    DrawEngineeringBands(out, origin.x, Sat(int64_t{r.bottom} - h));
  return out;
}

// ---- day-number rulers ----

namespace {

// A band of day numbers being walked: where it lies and what it has written so far.
struct DayBand {
  RulerFigure& out;
  const RulerScale& s;
  DaySteps d;
  int64_t x0, y, yb;
  int64_t r;         // f mod k
  int day_tick = 4;  // the length of the day ticks; the progress ruler keeps it grown
  bool last_written = false;

  // The last day's number at R, written once.
  void LastNumber() {
    if (last_written) return;
    last_written = true;
    AddText(out, int64_t{s.r.right} - 35, y - 5, int64_t{s.r.right} + 35, yb + 5,
            QString::asprintf("%2d", s.last));
  }

  // The steps i = from, from + k, ... while i + r <= limit, step i standing at day offset + i
  // and showing i + r. `fixedHourTicks` is the hour-tick count chosen once from the day width
  // (the progress ruler), or -1 to choose it from each cell (the project ruler, whose day ticks
  // grow for that step only).
  void WalkRight(int64_t offset, int64_t from, int64_t limit, int fixedHourTicks) {
    const int64_t R = s.r.right;
    const int64_t n = s.last;
    int64_t lastLabel = x0;
    int64_t lastEnd = x0;
    for (int64_t i = from; i + r <= limit; i += d.k) {
      const int64_t xs = DayX(s, Sat(x0), offset + i);
      int64_t xe = DayX(s, Sat(x0), offset + i + 1);
      if (xs > R) break;
      xe = std::min(xe, R);
      if (xs < x0) continue;
      if (i + r != n && xe - lastEnd < d.p) {
        const int64_t ahead = DayX(s, Sat(x0), offset + i + d.k + 1) - lastEnd;
        if (ahead <= d.p || ahead * 2 > d.p * 3) continue;
      }
      const int64_t w = xe - lastEnd;
      lastEnd = xe;
      int tick = fixedHourTicks < 0 ? 4 : day_tick;
      const int m = fixedHourTicks < 0 ? HourTicks(w) : fixedHourTicks;
      if (w > 9 && i + r < limit && m > 0) {
        for (int j = 0; j < m; ++j) AddTick(out, xe - j * w / m, y, yb, 4);
        tick = 7;
        if (fixedHourTicks >= 0) day_tick = 7;
      }
      if (i % d.m == 0 && (lastLabel == x0 || xs - lastLabel >= d.p * d.m)) {
        if (AddDayNumber(out, s, xs, y, yb, i + r)) lastLabel = xs;
        AddTick(out, xs, y, yb, 8);
      } else {
        AddTick(out, xs, y, yb, (i / d.k) % 10 == 5 && tick == 4 ? 7 : tick);
      }
      if (i + d.k + r >= n) LastNumber();
    }
  }
};

}  // namespace

void CTimeRuler::DrawProjectRuler(RulerFigure& out, int x0, int y0) const {
  if (!owner || !owner->pert_prop) return;
  const RulerScale s = ScaleOf(*this);
  const int64_t y = s.gctime ? int64_t{y0} + s.h3 : y0;
  const int64_t yb = y + s.h3;
  if (s.network) AddText(out, s.r.left, y + 2, x0, yb, Lang(s, "工程标尺", "Time"));
  if (s.gctime) AddLine(out, s.r.left, yb, s.r.right, yb);
  const DaySteps d = StepsOf(s);
  DayBand band{out, s, d, x0, y, yb, Floor(s.first, d.k)};
  band.WalkRight(0, s.first - band.r, s.last, -1);
}

void CTimeRuler::DrawProgressRuler(RulerFigure& out, int x0) const {
  if (!owner || !owner->pert_prop) return;
  const RulerScale s = ScaleOf(*this);
  const CPertDoc& doc = *owner;
  const int64_t y = s.gctime ? int64_t{s.r.bottom} - s.h23 : int64_t{s.r.bottom} - s.h;
  const int64_t yb = s.gctime ? int64_t{s.r.bottom} - s.h3 : int64_t{s.r.bottom} - s.h23;
  AddText(out, s.r.left, y + 2, x0, yb, Lang(s, "进度标尺", "Process"));

  const DaySteps d = StepsOf(s);
  const int64_t n = s.last;
  const int64_t f = s.first;
  const int64_t R = s.r.right;
  const int64_t status = doc.current_time - doc.time_base().gczero_time;
  const int64_t st = status < 0 ? 0 : status / 86400;
  const int hourTicks = d.p < 10 ? 0 : HourTicks(d.p);
  DayBand band{out, s, d, x0, y, yb, Floor(f, d.k)};

  // From the status day to the right.
  const int64_t l = std::max<int64_t>(f - st, 0);
  if (l <= n - st) band.WalkRight(st, l - band.r, n - st, hourTicks);

  // From the status day back to the left, counting down.
  if (st < f) return;
  const int64_t v = std::max<int64_t>(st - n, 0);
  const int64_t c = v % d.k;
  for (int64_t q = -v; q >= f - st; q -= d.k) {
    const int64_t day = st + q + c;
    const int64_t xs = DayX(s, x0, day);
    if (xs > R) break;
    const int64_t xe = std::min(DayX(s, x0, day + 1), R);
    const int64_t j = q + c;
    if (d.p >= 10 && q < -v) {
      for (int t = 0; t < hourTicks; ++t) AddTick(out, xe - t * d.p / hourTicks, y, yb, 4);
      if (hourTicks > 0) band.day_tick = 7;
    }
    if (j % d.m == 0) {
      if (q < 0) {
        AddDayNumber(out, s, xs, y, yb, q);
        AddTick(out, xs, y, yb, 8);
      }
    } else {
      AddTick(out, xs, y, yb, (-j / d.k) % 10 == 5 && band.day_tick == 4 ? 5 : band.day_tick);
    }
    if (q - d.k >= -n) band.LastNumber();
  }
}

// ---- date bands ----

void CTimeRuler::DrawMajorBand(RulerFigure& out, int x0, int y) {
  if (!owner || !owner->pert_prop) return;
  ComputeScale();
  const RulerScale s = ScaleOf(*this);
  const int64_t above = int64_t{y} - s.h3;
  if (minor_unit == kUnitMonth) {
    if (s.network) AddCaption(out, s, x0, y, Lang(s, "月", "Month"));
    DrawMinorMonths(out, x0, y);
  } else {
    DrawMinorBand(out, x0, y);
  }
  if (major_unit == kUnitMonth) {
    if (s.network) AddCaption(out, s, x0, above, Lang(s, "月", "Month"));
    DrawMajorMonths(out, x0, Sat(above));
  } else if (major_unit == kUnitYear) {
    if (s.network) AddCaption(out, s, x0, above, Lang(s, "年", "Year"));
    DrawYears(out, x0, Sat(above));
  }
}

void CTimeRuler::DrawMinorBand(RulerFigure& out, int x0, int y) const {
  if (!owner || !owner->pert_prop) return;
  const RulerScale s = ScaleOf(*this);
  if (minor_step == 10) {
    if (s.network) AddCaption(out, s, x0, y, Lang(s, "旬", "10Days"));
    DrawDayMarks2(out, x0, y);
    return;
  }
  if (minor_step == 15) {
    if (s.network) AddCaption(out, s, x0, y, Lang(s, "半月", "Half Mo."));
    DrawDayMarks(out, x0, y);
    return;
  }
  if (s.network) AddCaption(out, s, x0, y, Lang(s, "日", "Day"));

  const RECT& rr = s.r;
  const int step = std::max(minor_step, 1);
  const int lines = std::max(s.prop->vline_step, 1);
  const int64_t mw = step * s.numer * kDay / s.networkDivisor;
  const int64_t endDay = GetEndDay();
  const bool english = s.prop->language != 0 && s.prop->language != 2;
  const int64_t weekTop = int64_t{rr.bottom} - s.h23;
  QDate t = s.start.addDays(-1);
  int64_t prev = x0;
  for (int counter = 1;; ++counter) {
    t = t.addDays(step);
    if (is_same) {
      const QDate next = t.addDays(step);
      if (next.year() * 12 + next.month() > t.year() * 12 + t.month())
        t = QDate(t.year(), t.month(), t.daysInMonth());
    }
    if (!t.isValid() || t.year() > kLastYear) break;
    const int64_t j = s.start.daysTo(t) + 1;
    int64_t x = int64_t{x0} + s.doc->DayToX(Sat(j));
    if (x - prev < mw && int64_t{x0} + s.doc->DayToX(Sat(j + step)) - prev < mw * 3 / 2.0) continue;
    if (x >= rr.right) {
      x = int64_t{rr.right} + 1;
    } else if (vert_line == 0 && is_svline && x > rr.left && counter % lines == 0) {
      AddTimeLine(out, RulerItemKind::kDottedLine, x, int64_t{rr.top} + s.h23,
                  int64_t{rr.bottom} - s.h);
    }
    AddDivider(out, s, prev, y);
    QDate shown = t;
    if (j >= endDay) shown = s.start.addDays(endDay - 1);
    if (prev < rr.right && x > rr.left) {
      if (y < rr.bottom && int64_t{y} + s.h3 > rr.top)
        AddText(out, prev, y, x, int64_t{y} + s.h3, QString::asprintf("%2d", shown.day()));
      AddDivider(out, s, prev, weekTop);
      AddText(out, prev, weekTop, x, weekTop + s.h3,
              GetWeekdayLabel(shown.dayOfWeek() % 7 + 1, english));
    }
    if (x > rr.right) {
      if (s.language >= 0)
        AddText(out, rr.left, weekTop + 2, x0, weekTop + s.h3, Lang(s, "星  期", "Week"));
      break;
    }
    prev = x;
    if (j >= endDay) break;
  }
}

namespace {

// The cells of one month of the ten-day or half-month band: the labels and the day each cell
// ends on (day 1 standing for the first of the next month).
struct MonthCells {
  const char* chinese;
  const char* english;
  int end_day;
};
constexpr MonthCells kTenDays[] = {{"上", "F", 11}, {"中", "S", 21}, {"下", "L", 1}};
constexpr MonthCells kHalfMonths[] = {{"上", "U", 16}, {"下", "D", 1}};

// Walks the months from the ruler's start, drawing `cells` of each from `firstCell` on in the
// first month. The band ends after a month whose last cell reached R, and at 2038.
template <size_t N>
void DrawMonthCells(RulerFigure& out, const RulerScale& s, int vertLine, int x0, int y,
                    const MonthCells (&cells)[N], size_t firstCell) {
  int year = s.start.year();
  int month = s.start.month();
  if (year > kLastYear) return;
  const RECT& rr = s.r;
  int64_t prev = x0;
  for (size_t from = firstCell;; from = 0) {
    int64_t x = prev;
    for (size_t c = from; c < N; ++c) {
      const QDate end = cells[c].end_day == 1 ? QDate(year, month, 1).addMonths(1)
                                              : QDate(year, month, cells[c].end_day);
      x = AddCell(out, s, prev, DateX(s, x0, end), y, int64_t{y} + 2,
                  Lang(s, cells[c].chinese, cells[c].english), MinorLine(s, vertLine == 0));
      prev = x;
    }
    if (x > rr.right) return;
    if (++month > 12) {
      month = 1;
      ++year;
    }
    if (year > kLastYear) return;
  }
}

}  // namespace

void CTimeRuler::DrawDayMarks2(RulerFigure& out, int x0, int y) const {
  if (!owner || !owner->pert_prop) return;
  const RulerScale s = ScaleOf(*this);
  // The first period follows the ruler's own first day.
  const int day = s.start.day();
  DrawMonthCells(out, s, vert_line, x0, y, kTenDays, day < 10 ? 0 : day < 20 ? 1 : 2);
}

void CTimeRuler::DrawDayMarks(RulerFigure& out, int x0, int y) const {
  if (!owner || !owner->pert_prop) return;
  const RulerScale s = ScaleOf(*this);
  DrawMonthCells(out, s, vert_line, x0, y, kHalfMonths, s.start.day() < 15 ? 0 : 1);
}

void CTimeRuler::DrawMinorMonths(RulerFigure& out, int x0, int y) const {
  if (!owner || !owner->pert_prop) return;
  const RulerScale s = ScaleOf(*this);
  if (s.start.year() > kLastYear) return;
  const RECT& rr = s.r;
  const int q = std::max(minor_step, 1);
  const int64_t mw = q * s.numer * kDay / s.networkDivisor;
  int year = s.start.year();
  int month = s.start.month() + (12 - s.start.month()) % q;
  int64_t prev = x0;
  for (;;) {
    const QDate end = QDate(year, month, 1).addMonths(1);
    if (end.year() > kLastYear) return;
    const int64_t endDay = s.start.daysTo(end);
    const int64_t x = DateX(s, x0, end);
    const bool crowded =
        x - prev < mw && int64_t{x0} + s.doc->DayToX(Sat(endDay + q)) - prev < mw * 3 / 2.0;
    if (!crowded) {
      prev = AddCell(out, s, prev, x, y, int64_t{y} + 2,
                     QString::asprintf("%2d", month) + Lang(s, "月", "Mo."),
                     MinorLine(s, vert_line == 0));
      if (prev > rr.right) return;
    }
    month += q;
    while (month > 12) {
      month -= 12;
      ++year;
    }
  }
}

void CTimeRuler::DrawMajorMonths(RulerFigure& out, int x0, int y) const {
  if (!owner || !owner->pert_prop) return;
  const RulerScale s = ScaleOf(*this);
  const RECT& rr = s.r;
  const auto label = [](const QDate& d) {
    return QString::asprintf("%4d.%2d", d.year(), d.month());
  };
  QString current = label(s.start);
  int64_t prev = x0;
  for (QDate first = QDate(s.start.year(), s.start.month(), 1).addMonths(1);
       first.isValid() && first.year() <= kLastYear; first = first.addMonths(1)) {
    const CellLine line{vert_line == 1, RulerItemKind::kDottedLine, int64_t{rr.top} + s.h3,
                        int64_t{rr.bottom} - s.h};
    prev = AddCell(out, s, prev, DateX(s, x0, first), y, y, current, line);
    current = label(first);
    if (prev > rr.right) return;
  }
}

void CTimeRuler::DrawYears(RulerFigure& out, int x0, int y) const {
  if (!owner || !owner->pert_prop) return;
  const RulerScale s = ScaleOf(*this);
  const RECT& rr = s.r;
  int64_t prev = x0;
  for (int g = s.start.year(); g <= kLastYear; ++g) {
    const QString text = QString::asprintf("%4d", g);
    const int64_t x = DateX(s, x0, QDate(g + 1, 1, 1));
    if (x >= rr.right) {
      AddText(out, prev, int64_t{y} + 2, int64_t{rr.right} + 1, int64_t{y} + s.h3, text);
      return;
    }
    AddDivider(out, s, x, y);
    if (vert_line == 1)
      AddTimeLine(out, RulerItemKind::kDottedLine, x, int64_t{rr.top} + s.h23,
                  int64_t{rr.bottom} - s.h);
    AddText(out, prev, int64_t{y} + 2, x, int64_t{y} + s.h3, text);
    prev = x;
  }
}

// ---- engineering band ----

void CTimeRuler::DrawEngineeringBands(RulerFigure& out, int x0, int y) {
  if (!owner || !owner->pert_prop) return;
  const RulerScale s = ScaleOf(*this);
  const RECT& rr = s.r;
  const bool months = gc_unit == kEngineeringMonth;
  const int64_t u = EngineeringUnitDays();
  const QString caption = months ? Lang(s, "工程月", "E-Month") : Lang(s, "工程周", "E-Week");
  AddCaption(out, s, x0, y, caption);
  const int64_t topBand = int64_t{rr.top} + s.h3;
  if (s.gctime) {
    if (IsTimeScaled(FormOf(s.prop->pert_mode))) {
      out.push_back({RulerItemKind::kFrame, RECT{rr.left, rr.top, x0, Sat(topBand)}, QString(), 0});
      if (!caption.isEmpty()) AddText(out, rr.left, rr.top, x0, topBand, caption);
    } else {
      out.push_back({RulerItemKind::kFrame, RECT{x0, rr.top, x0, Sat(topBand)}, QString(), 0});
    }
  }
  gc_step = ComputeEngineeringStep();
  const QDate projectStart = LocalDate(s.doc->time_base().gczero_time);
  const int64_t o = std::max<int64_t>(projectStart.daysTo(s.start), 0);
  const int64_t mw = u * s.numer * kDay / s.networkDivisor;
  const int64_t lineTop = s.gctime ? int64_t{rr.top} + s.h23 : int64_t{rr.top} + s.h;
  const int64_t lineBottom = s.gctime ? int64_t{rr.bottom} - s.h23 : int64_t{rr.bottom} - s.h;
  int64_t prev = x0;
  for (int64_t c = o / u + gc_step;; c += gc_step) {
    const int64_t endDay = c * u - o;
    if (endDay > kDayTableSize || s.start.addDays(endDay).year() > kLastYear) return;
    const int64_t end = int64_t{x0} + s.doc->DayToX(Sat(endDay));
    if (end - prev < mw && int64_t{x0} + s.doc->DayToX(Sat((c + 1) * u - o)) - prev < mw * 3 / 2.0)
      continue;
    const QString number = QString::asprintf("%3lld", static_cast<long long>(c));
    const int64_t x = AddCell(out, s, prev, end, y, int64_t{y} + 2, number,
                              {vert_line == 2, RulerItemKind::kDashedLine, lineTop, lineBottom});
    if (s.gctime) {
      AddDivider(out, s, prev, rr.top);
      AddText(out, prev, int64_t{rr.top} + 2, x, topBand, number);
    }
    prev = x;
    if (x > rr.right) return;
  }
}
