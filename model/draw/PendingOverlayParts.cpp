// The forecast box of the network view's overlays, which the warning cards of the notes box draw
// too. It comes with the overlays; until they land this body stands in for it, and whoever
// brings the overlays deletes this file.
#include <QFont>

#include "base/TextConv.h"
#include "base/gdi/DC.h"
#include "base/gdi/FontUtil.h"
#include "model/draw/ForecastBox.h"

namespace {

void CentredLine(CDC& dc, const QString& text, RECT r) {
  dc.DrawText(text, r, win::DT_CENTER | win::DT_VCENTER | win::DT_SINGLELINE);
}

}  // namespace

void DrawForecastBox(CDC& dc, const RECT& box, const QString& title, const QString& required,
                     const QString& forecast, long long difference, const LOGFONTW& numberFont) {
  const int h = box.bottom - box.top;
  dc.Rectangle(box);
  CentredLine(dc, title, RECT{box.left, box.top + 3, box.right, box.top + h / 5 + 3});
  CentredLine(dc, QString::fromUtf8("要求：") + required,
              RECT{box.left, box.top + h / 5 + 3, box.right, box.top + 2 * h / 5 + 3});
  CentredLine(dc, QString::fromUtf8("预计：") + forecast,
              RECT{box.left, box.top + 2 * h / 5 + 3, box.right, box.top + 3 * h / 5 + 3});
  const RECT status{box.left, box.bottom - 2 * h / 5 + 3, box.right, box.bottom};
  if (difference == 0) {
    dc.SetTextColor(kForecastOnTimeColor);
    CentredLine(dc, QString::fromUtf8("按时完成"), status);
    return;
  }
  const bool late = difference < 0;
  dc.SetTextColor(late ? kForecastLateColor : kForecastOnTimeColor);
  CentredLine(dc, QString::fromUtf8(late ? "超期            天" : "提前            天"), status);
  const QFont previous = dc.SelectFont(QFontFromLogFont(numberFont));
  const long long days = late ? -difference : difference;
  CentredLine(dc, FormatNumberTrimmed("%.2f", static_cast<double>(days) / 1440.0),
              RECT{box.left + 20, box.bottom - 2 * h / 5 + 3, box.right, box.bottom - 5});
  dc.SelectFont(previous);
}
