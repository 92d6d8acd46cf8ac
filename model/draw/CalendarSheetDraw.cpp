// The printed calendar sheets: a year as twelve month sheets, three rows of four, and a month
// as its title, its weekday header on grey and six week rows of day numbers. A rest day's
// number is red in a grey box, and a day whose width on the time-scaled diagrams is not the
// normal 100 per cent is underlined one device pixel under its box, so that the planner sees
// on paper which days the diagrams draw narrower or wider.
//
// The sheets are drawn in the context's logical units; one device pixel is measured through
// the context's mapping and takes the direction of each axis of the rectangle, so a mapping
// with an upward y axis (bottom above top) draws the same sheet.
#include <QFontMetrics>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "base/WinTypes.h"
#include "base/gdi/DC.h"
#include "model/calendar/PertCalendar.h"
#include "model/calendar/PertDate.h"

namespace {

constexpr COLORREF kGrey = RGB(192, 192, 192);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kNavy = RGB(0, 0, 128);

// One device pixel in logical units along x and y, at least one unit, signed as the axis
// from `from` to `to` runs.
POINT OnePixel(const CDC* dc, int left, int top, int right, int bottom) {
  const QTransform toDevice = dc->LogicalToDevice();
  bool invertible = false;
  const QTransform toLogical = toDevice.inverted(&invertible);
  double sx = 1.0, sy = 1.0;
  if (invertible) {
    const QPointF origin = toLogical.map(QPointF(0, 0));
    sx = std::abs(toLogical.map(QPointF(1, 0)).x() - origin.x());
    sy = std::abs(toLogical.map(QPointF(0, 1)).y() - origin.y());
  }
  const int px = std::max(1, static_cast<int>(std::lround(sx)));
  const int py = std::max(1, static_cast<int>(std::lround(sy)));
  return POINT{right >= left ? px : -px, bottom >= top ? py : -py};
}

// The part `size` long centred in [from, from + length): halves rounded toward zero; the whole
// span when it is not longer than `size`. Lengths carry the axis direction.
void Centre(int from, int length, int size, int& first, int& last) {
  if (std::abs(length) > std::abs(size)) {
    first = from + (length - size) / 2;
    last = first + size;
  } else {
    first = from;
    last = from + length;
  }
}

}  // namespace

void CPertCalendar::DrawCalendarYear(int year, int left, int top, int right, int bottom,
                                     CDC* dc) const {
  if (!dc) return;
  const int width = (right - left) / 4;
  const int height = (bottom - top) / 3;
  const POINT pixel = OnePixel(dc, left, top, right, bottom);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      // Neighbouring sheets overlap by one pixel, so their frames share a line.
      const int l = left + c * width;
      const int t = top + r * height;
      const int rr = c == 3 ? right : left + (c + 1) * width + pixel.x;
      const int bb = r == 2 ? bottom : top + (r + 1) * height + pixel.y;
      CPertDate date;
      date.SetClamped(year, 1, 1);
      date.SetMonthClamped(r * 4 + c + 1);
      DrawCalendarMonth(date, dc, l, t, rr, bb);
    }
  }
}

void CPertCalendar::DrawCalendarMonth(const CPertDate& date, CDC* dc, int left, int top, int right,
                                      int bottom) const {
  if (!dc) return;
  const int w = (right - left) / 7;
  const int h = (bottom - top) / 8;
  const POINT pixel = OnePixel(dc, left, top, right, bottom);
  // The cell of column i (0..6) on row j (0 title, 1 weekdays, 2..7 weeks).
  const auto cell = [&](int i, int j) {
    return RECT{left + i * w, top + j * h, i == 6 ? right : left + (i + 1) * w,
                j == 7 ? bottom : top + (j + 1) * h};
  };
  const QFontMetrics metrics(dc->GetFont());
  const int textHeight = (h < 0 ? -1 : 1) * metrics.height();
  const int boxWidth = (w < 0 ? -1 : 1) * 2 * (metrics.averageCharWidth() + std::abs(pixel.x));

  const COLORREF oldText = dc->SetTextColor(kBlack);
  const COLORREF oldBack = dc->SetBkColor(kWhite);
  const int oldMode = dc->SetBkMode(win::OPAQUE);
  const QPen oldPen = dc->SelectPen(QPen(QColor(0, 0, 0), 0));
  const QBrush oldBrush = dc->SelectBrush(HollowBrush());

  RECT title{left, top, right, top + h};
  dc->DrawText(QStringLiteral("%1年%2月").arg(date.year).arg(date.month), title,
               win::DT_SINGLELINE | win::DT_VCENTER | win::DT_LEFT);
  // The weekday header, Sunday first, black on grey.
  dc->FillSolidRect(RECT{left, top + h, right, top + 2 * h}, kGrey);
  dc->SetBkColor(kGrey);
  static const char* const kWeekdays[] = {"日", "一", "二", "三", "四", "五", "六"};
  for (int i = 0; i < 7; ++i) {
    RECT r = cell(i, 1);
    dc->DrawText(QString::fromUtf8(kWeekdays[i]), r,
                 win::DT_SINGLELINE | win::DT_CENTER | win::DT_VCENTER);
  }
  // The frame round the header and the day grid, not the title.
  dc->Rectangle(left, top + h, right, bottom);

  if (date.IsValid()) {
    dc->SelectPen(QPen(QColorFromRef(kNavy), 0));
    int column = CPertDate(date.year, date.month, 1).GetDayOfWeek();
    int row = 0;
    const int days = date.GetDaysInMonth();
    for (int day = 1; day <= days && row < 6; ++day) {
      const RECT c = cell(column, 2 + row);
      RECT box{};
      Centre(c.top, c.bottom - c.top, textHeight, box.top, box.bottom);
      Centre(c.left, c.right - c.left, boxWidth, box.left, box.right);
      const CPertDate the(date.year, date.month, day);
      if (IsRestDay(the)) {
        dc->SetTextColor(kRed);
        dc->SetBkColor(kGrey);
        dc->FillSolidRect(box, kGrey);
      } else {
        dc->SetTextColor(kBlack);
        dc->SetBkColor(kWhite);
      }
      RECT text = box;
      dc->DrawText(QString::number(day), text,
                   win::DT_SINGLELINE | win::DT_CENTER | win::DT_VCENTER);
      if (GetDisplayScale(the) != kNormalWidth) {
        dc->MoveTo(box.left, box.bottom + pixel.y);
        dc->LineTo(box.right, box.bottom + pixel.y);
      }
      if (++column == 7) {
        column = 0;
        ++row;
      }
    }
  }

  dc->SelectBrush(oldBrush);
  dc->SelectPen(oldPen);
  dc->SetBkMode(oldMode);
  dc->SetBkColor(oldBack);
  dc->SetTextColor(oldText);
}
