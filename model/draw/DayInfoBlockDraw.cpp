// The table of one day of the project calendar: the basic facts of the day (rest, its reason,
// left out of the diagrams, temperature, humidity, funds put in), the five user-defined values
// and the note, so that the planner has on paper what was recorded for the day. Two layouts: one
// column of rows, or the basic facts and the user-defined values side by side above the note.
//
// A table is drawn in the context's logical units into the rectangle it is given: each row is
// one share of its height, the label column two fifths of a table's width; headings are filled
// light grey. Texts are drawn transparent in black, with the context's font.
#include <array>

#include "base/TextConv.h"
#include "base/WinTypes.h"
#include "base/gdi/DC.h"
#include "model/calendar/PertCalendar.h"
#include "model/calendar/PertDate.h"

namespace {

constexpr COLORREF kGrey = RGB(192, 192, 192);
constexpr COLORREF kBlack = RGB(0, 0, 0);

constexpr unsigned kCentred =
    win::DT_SINGLELINE | win::DT_CENTER | win::DT_VCENTER | win::DT_NOPREFIX;

// The texts of one day, as the table shows them.
struct DayTexts {
  std::array<QString, 6> basic;  // rest, reason, left out, temperature, humidity, funds
  std::array<QString, CDateInfo::kDefCount> names;
  std::array<QString, CDateInfo::kDefCount> values;
  std::array<QString, CDateInfo::kDefCount> units;
  QString note;
};

const std::array<const char*, 6> kBasicLabels = {"休息状态", "休息原因", "消去状态",
                                                 "温度",     "湿度",     "资金投入"};

QString ReasonText(int reason) {
  if (reason < 0) return QString();
  if (reason == 0) return QStringLiteral("节假日");
  if (reason == 1) return QStringLiteral("天气原因");
  return QStringLiteral("其他原因");
}

// A measure with its unit, when it was entered.
QString Measure(int flag, double value, const char* unit) {
  return flag ? FormatFloatTrimmed(value) + QString::fromUtf8(unit) : QString();
}

// One cell: framed, optionally filled grey, with its text centred (or wrapped from the top
// left for the note).
void Cell(CDC* dc, const RECT& r, const QString& text, bool heading = false,
          unsigned format = kCentred) {
  if (heading) dc->FillSolidRect(r, kGrey);
  dc->Rectangle(r);
  if (text.isEmpty()) return;
  RECT box = r;
  dc->DrawText(text, box, format);
}

// The rows of a table: `count` rows of equal height from `top`, the last ending at `bottom`.
struct Rows {
  int top, bottom, count;
  int Top(int i) const { return top + i * ((bottom - top) / count); }
  int Bottom(int i) const { return i + 1 == count ? bottom : Top(i + 1); }
};

// The basic facts under their heading, in rows first..first + 6 of `rows`, between left and
// right.
void BasicTable(CDC* dc, const DayTexts& t, int left, int right, const Rows& rows, int first) {
  const int split = left + (right - left) * 2 / 5;
  Cell(dc, RECT{left, rows.Top(first), right, rows.Bottom(first)}, QStringLiteral("当日基本情况"),
       true);
  for (int i = 0; i < 6; ++i) {
    const int row = first + 1 + i;
    Cell(dc, RECT{left, rows.Top(row), split, rows.Bottom(row)},
         QString::fromUtf8(kBasicLabels[static_cast<size_t>(i)]));
    Cell(dc, RECT{split, rows.Top(row), right, rows.Bottom(row)}, t.basic[static_cast<size_t>(i)]);
  }
}

// The user-defined values under their heading: name, value and unit a row.
void CustomTable(CDC* dc, const DayTexts& t, int left, int right, const Rows& rows, int first) {
  const int split = left + (right - left) * 2 / 5;
  const int unit = split + (right - split) * 2 / 3;
  Cell(dc, RECT{left, rows.Top(first), right, rows.Bottom(first)}, QStringLiteral("自定义数据"),
       true);
  for (int k = 0; k < CDateInfo::kDefCount; ++k) {
    const int row = first + 1 + k;
    const auto i = static_cast<size_t>(k);
    Cell(dc, RECT{left, rows.Top(row), split, rows.Bottom(row)}, t.names[i]);
    Cell(dc, RECT{split, rows.Top(row), unit, rows.Bottom(row)}, t.values[i]);
    Cell(dc, RECT{unit, rows.Top(row), right, rows.Bottom(row)}, t.units[i]);
  }
}

// The note under its heading: the heading one row from `top`, the note wrapped below it to
// `bottom`.
void NoteTable(CDC* dc, const DayTexts& t, int left, int right, int top, int headingBottom,
               int bottom) {
  Cell(dc, RECT{left, top, right, headingBottom}, QStringLiteral("备注"), true);
  // The note keeps a little room from the frame: an eightieth of the table's width.
  const int inset = (right - left) / 80;
  RECT r{left, headingBottom, right, bottom};
  dc->Rectangle(r);
  RECT text{left + inset, headingBottom + inset, right - inset, bottom};
  if (!t.note.isEmpty())
    dc->DrawText(t.note, text, win::DT_WORDBREAK | win::DT_LEFT | win::DT_TOP | win::DT_NOPREFIX);
}

// Draws with a black one-pixel pen, a hollow brush and black transparent text, and puts back
// what it changed.
template <class Draw>
void WithTableObjects(CDC* dc, const Draw& draw) {
  const COLORREF oldText = dc->SetTextColor(kBlack);
  const int oldMode = dc->SetBkMode(win::TRANSPARENT);
  const QPen oldPen = dc->SelectPen(QPen(QColor(0, 0, 0), 0));
  const QBrush oldBrush = dc->SelectBrush(HollowBrush());
  draw();
  dc->SelectBrush(oldBrush);
  dc->SelectPen(oldPen);
  dc->SetBkMode(oldMode);
  dc->SetTextColor(oldText);
}

DayTexts TextsOf(const CPertCalendar& calendar, const CPertDate& date) {
  DayTexts t;
  for (int k = 0; k < CDateInfo::kDefCount; ++k) {
    t.names[static_cast<size_t>(k)] = calendar.GetDefName(k);
    t.units[static_cast<size_t>(k)] = calendar.GetDefUnit(k);
  }
  if (!date.IsValid()) return t;
  const CDateInfo none;
  const CDateInfo* found = calendar.FindDayInfo(date);
  const CDateInfo& info = found ? *found : none;
  t.basic = {
      calendar.IsRestDay(date) ? QStringLiteral("休息") : QStringLiteral("不休息"),
      ReasonText(info.vaca_reason),
      calendar.GetDisplayScale(date) == 0 ? QStringLiteral("消去") : QStringLiteral("不消去"),
      Measure(info.temp_flag, info.temperature, "度"),
      Measure(info.hum_flag, info.humidity, "%"),
      Measure(info.money_flag, info.moneyInput, "万元")};
  for (int k = 0; k < CDateInfo::kDefCount; ++k) {
    const auto i = static_cast<size_t>(k);
    if (info.def_flags[i]) t.values[i] = FormatFloatTrimmed(info.def_num[i]);
  }
  t.note = info.note;
  return t;
}

}  // namespace

void CPertCalendar::DrawDayInfoBlock(const CPertDate& date, CDC* dc, int left, int top, int right,
                                     int bottom) const {
  if (!dc) return;
  const DayTexts t = TextsOf(*this, date);
  // Seven rows of basic facts, six of user-defined values, the note's heading and four rows'
  // room for the note.
  const Rows rows{top, bottom, 18};
  WithTableObjects(dc, [&] {
    BasicTable(dc, t, left, right, rows, 0);
    CustomTable(dc, t, left, right, rows, 7);
    NoteTable(dc, t, left, right, rows.Top(13), rows.Bottom(13), bottom);
  });
}

void CPertCalendar::DrawDayInfoBlockAlt(const CPertDate& date, CDC* dc, int left, int top,
                                        int right, int bottom) const {
  if (!dc) return;
  const DayTexts t = TextsOf(*this, date);
  // The basic facts on the left and the user-defined values on the right, seven rows each
  // (the last on the right left empty), then the note's heading and four rows' room.
  const Rows rows{top, bottom, 12};
  const int middle = left + (right - left) / 2;
  WithTableObjects(dc, [&] {
    BasicTable(dc, t, left, middle, rows, 0);
    CustomTable(dc, t, middle, right, rows, 0);
    Cell(dc, RECT{middle, rows.Top(6), right, rows.Bottom(6)}, QString());
    NoteTable(dc, t, left, right, rows.Top(7), rows.Bottom(7), bottom);
  });
}
