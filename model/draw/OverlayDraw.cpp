// The overlays of the network view, drawn in client pixels over the diagram: the project-end
// forecast box in the top-right corner with one box for each open terminal milestone below it,
// and the card over the work under the mouse. The card's texts come from ComputeWorkInfoCard;
// this file only places and paints them.
#include <QFont>

#include "base/DateUtil.h"
#include "base/DayLength.h"
#include "base/TextConv.h"
#include "base/gdi/DC.h"
#include "base/gdi/FontUtil.h"
#include "model/document/PertDoc.h"
#include "model/draw/ForecastBox.h"
#include "model/elements/PertJob.h"
#include "model/layout/WholePlanLists.h"
#include "model/schedule/WorkInfoCard.h"
#include "model/settings/PertProp.h"

namespace {

constexpr unsigned kCentredLine = win::DT_CENTER | win::DT_VCENTER | win::DT_SINGLELINE;

constexpr COLORREF kCardOutline = RGB(120, 120, 60);
constexpr COLORREF kCardFill = RGB(255, 255, 128);
constexpr COLORREF kCardGrid = RGB(185, 185, 58);

// Whole days to two decimals, trailing zeros dropped.
QString DaysText(long long minutes) {
  return FormatNumberTrimmed("%.2f", minutes / static_cast<double>(kDay));
}

void CentredText(CDC& dc, const QString& text, RECT r, unsigned format = kCentredLine) {
  dc.DrawText(text, r, format);
}

LOGFONTW CardFont(const char* face, int height, bool bold) {
  LOGFONTW font{};
  font.lfHeight = -height;
  font.lfWeight = bold ? 700 : 400;
  const QString name = QString::fromUtf8(face);
  for (qsizetype i = 0; i < name.size() && i < 31; ++i)
    font.lfFaceName[i] = static_cast<wchar_t>(name[i].unicode());
  return font;
}

}  // namespace

void DrawForecastBox(CDC& dc, const RECT& box, const QString& title, const QString& required,
                     const QString& forecast, long long difference, const LOGFONTW& numberFont) {
  const int h = box.bottom - box.top;
  dc.Rectangle(box);
  CentredText(dc, title, RECT{box.left, box.top + 3, box.right, box.top + h / 5 + 3});
  CentredText(dc, QString::fromUtf8("要求：") + required,
              RECT{box.left, box.top + h / 5 + 3, box.right, box.top + 2 * h / 5 + 3});
  CentredText(dc, QString::fromUtf8("预计：") + forecast,
              RECT{box.left, box.top + 2 * h / 5 + 3, box.right, box.top + 3 * h / 5 + 3});
  const RECT status{box.left, box.bottom - 2 * h / 5 + 3, box.right, box.bottom};
  if (difference == 0) {
    dc.SetTextColor(kForecastOnTimeColor);
    CentredText(dc, QString::fromUtf8("按时完成"), status);
    return;
  }
  const bool late = difference < 0;
  dc.SetTextColor(late ? kForecastLateColor : kForecastOnTimeColor);
  CentredText(dc, QString::fromUtf8(late ? "超期            天" : "提前            天"), status);
  const QFont previous = dc.SelectFont(QFontFromLogFont(numberFont));
  CentredText(dc, DaysText(late ? -difference : difference),
              RECT{box.left + 20, box.bottom - 2 * h / 5 + 3, box.right, box.bottom - 5});
  dc.SelectFont(previous);
}

long long CPertDoc::ProjectEndMargin() const {
  const int forecastTotal = estimate_duration >= 0 ? estimate_duration : total_time;
  const long long required = (static_cast<long long>(gcstop_time) - time_base_.gczero_time) / 60;
  return required - forecastTotal;
}

void CPertDoc::DrawProjectEndBox(CDC* dc, const RECT& visible) {
  if (!dc || tasks.size() < 2) return;
  const int saved = dc->SaveDC();
  const int forecastTotal = estimate_duration >= 0 ? estimate_duration : total_time;
  const long long difference = ProjectEndMargin();

  dc->SelectFont(QFontFromLogFont(pert_prop->data_gap_font));
  dc->SetTextColor(kForecastBoxText);
  dc->SelectPen(MakeGdiPen(win::PS_SOLID, 0, kForecastBoxOutline));
  dc->SelectBrush(QBrush(QColorFromRef(kForecastBoxFill)));
  dc->SetBkColor(kForecastBoxTextBackground);
  // The texts lie over the fill and over each other (the days sit between the words of the
  // status line): none of them may blank out another.
  dc->SetBkMode(win::TRANSPARENT);
  RECT box{visible.right - 155, visible.top + 5, visible.right - 5, visible.top + 100};
  DrawForecastBox(*dc, box, QString::fromUtf8("项目结束"), FormatDateText(gcstop_time, true),
                  FormatDateText(MinutesToTime(forecastTotal), true), difference,
                  pert_prop->data_gap_num_font);

  dc->SelectBrush(QBrush(QColorFromRef(kForecastBoxTextBackground)));
  const std::int64_t base = time_base_.gczero_time;
  for (int index : WholePlanLists::ProjectEndMilestones(*this)) {
    const CPertJob& milestone = *tasks[static_cast<size_t>(index)];
    box.top += 100;
    box.bottom += 100;
    dc->SelectFont(QFontFromLogFont(pert_prop->data_gap_font));
    dc->SetTextColor(kForecastBoxText);
    DrawForecastBox(*dc, box, milestone.name,
                    MinutesToDateText(milestone.ask_stop_time, base, true),
                    MinutesToDateText(milestone.estimate_stop_time, base, true),
                    static_cast<long long>(milestone.ask_stop_time) - milestone.estimate_stop_time,
                    pert_prop->data_gap_num_font);
  }
  dc->RestoreDC(saved);
}

POINT CPertDoc::WorkInfoCardAnchor(int index) const {
  const CPertJob* work = GetWork(index);
  if (!work || !pert_prop) return POINT{};
  // Half a row above the middle of the work's rectangle, which holds the diagram origin already.
  const RECT& r = work->position;
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2 - pert_prop->row_pitch / 2};
}

void CPertDoc::DrawWorkInfoCard(CDC* dc, int index, POINT anchor) {
  if (!dc) return;
  const CPertJob* work = GetWork(index);
  WorkInfoCard card;
  if (!work || index < 1 || !ComputeWorkInfoCard(*this, *work, card)) return;
  const int saved = dc->SaveDC();

  // The card stands on the anchor, its bottom edge's middle.
  const int L = anchor.x - 160;
  const int T = anchor.y - 140;
  const int R = anchor.x + 160;
  const int B = anchor.y;

  const LOGFONTW labelFont = CardFont("SimSun", 12, false);
  const LOGFONTW valueFont = CardFont("Tahoma", 16, true);
  const LOGFONTW numberFont = CardFont("Tahoma", 20, true);
  dc->SelectFont(QFontFromLogFont(labelFont));
  dc->SetTextColor(WorkInfoCard::kLabelColor);
  dc->SetBkColor(kCardFill);
  // The day units sit beside the values and the differences' numbers between their words.
  dc->SetBkMode(win::TRANSPARENT);

  // Outline, fill and grid: two rows of start, duration and finish over the difference row.
  dc->SelectPen(MakeGdiPen(win::PS_SOLID, 3, kCardOutline));
  dc->SelectBrush(QBrush(QColorFromRef(kCardFill)));
  dc->Rectangle(L, T, R, B);
  dc->SelectPen(MakeGdiPen(win::PS_SOLID, 0, kCardGrid));
  for (int y : {T + 46, T + 92}) {
    dc->MoveTo(L, y);
    dc->LineTo(R - 1, y);
  }
  for (int x : {L + 106, L + 212}) {
    dc->MoveTo(x, T);
    dc->LineTo(x, T + 138);
  }
  const int columns[4] = {L, L + 106, L + 212, R};

  // Labels, and the day units under the durations.
  constexpr unsigned kCentred = win::DT_CENTER;
  for (int row = 0; row < 2; ++row)
    for (int c = 0; c < 3; ++c)
      CentredText(*dc, card.labels[static_cast<size_t>(row)][static_cast<size_t>(c)],
                  RECT{columns[c], T + 7 + 46 * row, columns[c + 1], T + 53 + 46 * row}, kCentred);
  for (int row = 0; row < 2; ++row)
    if (!card.unit_lines[static_cast<size_t>(row)].isEmpty())
      CentredText(*dc, card.unit_lines[static_cast<size_t>(row)],
                  RECT{columns[1], T + 27 + 46 * row, columns[2], T + 53 + 46 * row}, kCentred);

  // Values.
  dc->SelectFont(QFontFromLogFont(valueFont));
  dc->SetTextColor(WorkInfoCard::kValueColor);
  for (int row = 0; row < 2; ++row)
    for (int c = 0; c < 3; ++c)
      CentredText(*dc, card.values[static_cast<size_t>(row)][static_cast<size_t>(c)],
                  RECT{columns[c], T + 23 + 46 * row, columns[c + 1], T + 69 + 46 * row}, kCentred);

  // Differences: the word and unit, then the number over them.
  dc->SetTextColor(WorkInfoCard::kLabelColor);
  for (int c = 0; c < 3; ++c) {
    const WorkInfoCard::Difference& d = card.differences[static_cast<size_t>(c)];
    if (!d.shown) continue;
    dc->SetTextColor(d.color);
    dc->SelectFont(QFontFromLogFont(labelFont));
    CentredText(*dc, d.label, RECT{columns[c], T + 107, columns[c + 1], B}, kCentred);
    dc->SelectFont(QFontFromLogFont(numberFont));
    CentredText(*dc, d.number, RECT{columns[c], T + 100, columns[c + 1], B}, kCentred);
  }
  dc->RestoreDC(saved);
}
