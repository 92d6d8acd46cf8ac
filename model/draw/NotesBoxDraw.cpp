// Painting of the page frame and title band, the notes box with its notes text, photo box and
// signature table, and the duration-risk warning cards. The places and texts come from
// model/layout/NotesBoxLayout.h; the boxes of the cards are the forecast boxes of the overlays.
#include <QBrush>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/DateUtil.h"
#include "base/IntMath.h"
#include "base/gdi/DC.h"
#include "base/gdi/FontUtil.h"
#include "model/document/PertDoc.h"
#include "model/draw/ForecastBox.h"
#include "model/draw/WorkPainting.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertScript.h"
#include "model/elements/PertTitle.h"
#include "model/layout/NotesBoxLayout.h"
#include "model/layout/WholePlanLists.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertColorSet.h"
#include "model/settings/PertProjectInfo.h"
#include "model/settings/PertProp.h"

using namespace notesbox;

namespace {

// The milestone cards are filled in the colour of the forecast box's text background.
constexpr COLORREF kMilestoneCardFill = kForecastBoxTextBackground;
constexpr unsigned kWrapped = win::DT_WORDBREAK | win::DT_EXPANDTABS;

using workpaint::kFramePenKind;
using workpaint::Line;

// The frame pen of the document with its own width.
QPen FramePen(CPertDoc& doc, int width) {
  LOGPEN pen = workpaint::SelectKind(doc, kFramePenKind);
  pen.lopnWidth.x = width;
  return workpaint::LinePen(doc, pen);
}

// The card columns of the box in the rectangle n: beside the notes in the bottom band (cs) and
// under them in the right column (cb).
struct CardColumns {
  int side = 1;
  int bottom = 1;
};
CardColumns CardColumnsOf(const CPertScript& box, const RECT& n) {
  CardColumns columns;
  if (box.position == kBottomBand)
    columns.side = BandCardColumns(box);
  else if (std::int64_t{n.right} - n.left > 10)
    columns.bottom = ColumnCardColumns(box);
  return columns;
}

// The warning cards drawn in the box rectangle (l, t, r, b) with the given card columns, the
// project's card first, each with the milestone it warns of (null for the project's).
struct WarningCard {
  RECT rect;
  CPertJob* milestone;
};
std::vector<WarningCard> WarningCardsOf(CPertScript& box, int l, int t, int r, int b, int cs,
                                        int cb) {
  CPertDoc& d = *DocumentOf(box.doc);
  if (box.warning_num < 1 || d.tasks.size() < 2 || !CardsHaveRoom(box, RECT{l, t, r, b})) return {};
  const std::vector<int>& milestones = WholePlanLists::WarningMilestones(d);
  const int count = std::min<std::int64_t>(box.warning_num, std::int64_t{1} + milestones.size());
  const std::vector<RECT> rects = WarningCardRects(box.position, l, t, cs, cb, count);
  std::vector<WarningCard> cards;
  for (size_t k = 0; k < rects.size(); ++k)
    cards.push_back({rects[k], k == 0 ? nullptr : d.tasks[static_cast<size_t>(milestones[k - 1])]});
  return cards;
}

// How far the ink of a text in the font may reach past the box its lines were laid out in (a
// glyph standing out of its advance), in page units: twice the font's height, and a margin.
std::int64_t InkReach(const LOGFONTW& font) {
  return 2 * std::abs(std::int64_t{font.lfHeight}) + 16;
}

// Whether a text drawn into `rect` in the given format and font sets no pixel inside `within`
// (a band of a shared pass draws that part of the page; null: the whole page is drawn): a text
// without DT_NOCLIP is clipped to its rectangle wherever its lines do not fit it, and otherwise
// stands inside it but for its glyphs' ink.
bool TextMisses(const RECT* within, const RECT& rect, unsigned format, const LOGFONTW& font) {
  if (!within || (format & (win::DT_NOCLIP | win::DT_CALCRECT))) return false;
  const std::int64_t reach = InkReach(font);
  return std::int64_t{std::max(rect.left, rect.right)} + reach < within->left ||
         std::int64_t{std::min(rect.left, rect.right)} - reach >= within->right ||
         std::int64_t{std::max(rect.top, rect.bottom)} + reach < within->top ||
         std::int64_t{std::min(rect.top, rect.bottom)} - reach >= within->bottom;
}

// Whether the outline of `rect` (a line where it is one), stroked in a pen `width` units wide,
// sets no pixel inside `within` (null: the whole page is drawn): its pixels stay within half the
// pen's width of the rectangle's edges, and a few units for the rounding of its corners. A band
// of a tall plan's page then leaves out the box's frames that lie in other bands, which the
// painter would stroke along their whole height to find none of their pixels in the band.
bool OutlineMisses(const RECT* within, const RECT& rect, qreal width) {
  if (!within) return false;
  const std::int64_t reach = static_cast<std::int64_t>(std::ceil(width)) + 4;
  return std::int64_t{std::max(rect.left, rect.right)} + reach < within->left ||
         std::int64_t{std::min(rect.left, rect.right)} - reach >= within->right ||
         std::int64_t{std::max(rect.top, rect.bottom)} + reach < within->top ||
         std::int64_t{std::min(rect.top, rect.bottom)} - reach >= within->bottom;
}

// A rectangle and a line of the notes box drawn as CDC draws them, left out where they set no
// pixel inside `within` (OutlineMisses) in the context's pen.
void BoxRectangle(CDC& dc, const RECT& rect, const RECT* within) {
  if (OutlineMisses(within, rect, dc.GetPen().widthF())) return;
  dc.Rectangle(rect);
}

void BoxLine(CDC& dc, int x1, int y1, int x2, int y2, const RECT* within) {
  if (OutlineMisses(within, RECT{x1, y1, x2, y2}, dc.GetPen().widthF()))
    dc.MoveTo(x2, y2);  // where the line would have left the pen
  else
    Line(dc, x1, y1, x2, y2);
}

// A text of the notes box drawn as CDC::DrawText draws it, left out where it sets no pixel
// inside `within` (TextMisses).
void BoxText(CDC& dc, const QString& text, RECT& rect, unsigned format, const LOGFONTW& font,
             const RECT* within) {
  if (TextMisses(within, rect, format, font)) return;
  dc.DrawText(text, rect, format);
}

}  // namespace

void CPertScript::SettleForPaint() {
  if (!visible || !doc || !doc->pert_prop) return;
  CPertDoc& d = *DocumentOf(doc);
  const RECT n = d.page.legend_rect;
  if (position != kBottomBand) {
    footnotes =
        IsTimeScaled(FormOf(d.pert_prop->pert_mode)) ? WholePlanLists::Footnotes(d) : QString();
    if (width < std::int64_t{left_margin} + right_margin) left_margin = right_margin = 0;
  }
  // The signature table dates an undated box.
  if (d.detail_flag && height > 80 && width > 160) SignatureTable(d, *this, n);
  const CardColumns columns = CardColumnsOf(*this, n);
  for (const WarningCard& card :
       WarningCardsOf(*this, n.left, n.top, n.right, n.bottom, columns.side, columns.bottom))
    if (card.milestone && card.milestone->info_rect != card.rect) {
      card.milestone->info_rect = card.rect;
      ++d.card_generation;
    }
}

void CPertTitle::Draw(CDC* dc, const RECT* within) {
  if (!dc || !doc || !doc->pert_prop) return;
  CPertDoc& d = *DocumentOf(doc);
  const CPertProp& p = *d.pert_prop;
  const RECT& R = d.page.page_rect;
  const std::int64_t hh = p.head_height;
  const std::int64_t fw = p.frame_width;
  const bool twoLines = p.language == 2 || p.language == 3;
  const int f = Sat(R.top + (twoLines ? 2 * hh : hh) - fw / 2);
  const int top = Sat(twoLines ? R.top + hh : std::int64_t{R.top});
  const int saved = dc->SaveDC();
  dc->SelectBrush(HollowBrush());
  dc->SelectPen(FramePen(d, Sat(p.is_bold_out_frame ? fw + 2 : fw)));

  // The frame: around the whole page, or from under the title band.
  const int frameTop = p.is_rect_name ? R.top : f;
  const POINT frame[] = {{R.left, frameTop},
                         {R.right, frameTop},
                         {R.right, R.bottom},
                         {R.left, R.bottom},
                         {R.left, frameTop}};
  dc->MoveTo(frame[0]);
  for (int i = 1; i < 5; ++i) dc->LineTo(frame[i]);

  // The titles.
  const bool bar = FormOf(p.pert_mode) == DiagramForm::kBar;
  const QString chinese = d.project_info
                              ? (bar ? d.project_info->gantt_cname : d.project_info->logic_cname)
                              : QString();
  const QString foreign = d.project_info
                              ? (bar ? d.project_info->gantt_fname : d.project_info->logic_fname)
                              : QString();
  const std::int64_t tb = p.title_blank;
  // The title line of a titled page (not framed) lies just above the frame's top edge.
  const std::int64_t underline = f - fw - p.unoverjob_width - 2;
  RECT text = p.is_line_title ? RECT{R.left + 4, Sat(top - fw + 4), R.right - 2,
                                     Sat(std::min<std::int64_t>(f - tb - fw - 2, underline - 2))}
                              : RECT{R.left + 4, top + 4, R.right - 2, Sat(f - fw / 2 - tb - 2)};
  dc->SetTextColor(d.color_set[CPertColorSet::kTitleFont]);
  dc->SelectFont(QFontFromLogFont(p.title_logfont));
  dc->SetBkMode(win::TRANSPARENT);
  constexpr unsigned kOneLine = win::DT_CENTER | win::DT_VCENTER | win::DT_SINGLELINE;
  // Every title stands above the bottom of `text` (a taller one grows upwards, a lower line
  // that does not fit is clipped to its rectangle): a band wholly below it shows none of them.
  const bool titlesMiss =
      within && std::int64_t{text.bottom} + InkReach(p.title_logfont) < within->top;
  if (titlesMiss) {
    // Left out: the band lies below the title band.
  } else if (!twoLines) {
    const QString& title = p.language == 1 ? foreign : chinese;
    // A title in a font taller than its band stands on the band's bottom and grows upwards,
    // into the margin above the page, never down across its line into the time ruler.
    RECT measured = text;
    dc->DrawText(title, measured, kOneLine | win::DT_CALCRECT);
    const std::int64_t height = std::int64_t{measured.bottom} - measured.top;
    if (height > std::int64_t{text.bottom} - text.top) text.top = Sat(text.bottom - height);
    dc->DrawText(title, text, kOneLine);
  } else {
    // Two lines a head apart; in a taller font the lower stands on the band's bottom and the
    // upper right above it, so that neither runs into the other or across the line.
    const QString& second = p.language == 2 ? foreign : chinese;
    RECT measured = text;
    dc->DrawText(second, measured, kOneLine | win::DT_CALCRECT);
    const std::int64_t height = std::int64_t{measured.bottom} - measured.top;
    if (height > std::int64_t{text.bottom} - text.top) text.top = Sat(text.bottom - height);
    const std::int64_t step = std::max<std::int64_t>(hh - 10, height);
    RECT upper = text;
    upper.top = Sat(upper.top - step);
    upper.bottom = Sat(upper.bottom - step);
    dc->DrawText(p.language == 2 ? chinese : foreign, upper, win::DT_CENTER);
    dc->DrawText(second, text, win::DT_CENTER);
  }

  // The line under the title.
  if (p.is_rect_name) {
    dc->SelectPen(FramePen(d, p.frame_width));
    Line(*dc, R.left, f, R.right, f);
  } else if (p.is_line_title) {
    const std::int64_t w = p.unoverjob_width;
    dc->SelectPen(FramePen(d, Sat(w + 1)));
    const int y = Sat(f - fw - w - 2);
    Line(*dc, R.left, y, R.right, y);
  }
  dc->RestoreDC(saved);
}

bool CPertScript::Draw(CDC* dc, int, const RECT* within) {
  if (!visible) return true;
  if (!dc || !doc || !doc->pert_prop) return false;
  CPertDoc& d = *DocumentOf(doc);
  const CPertProp& p = *d.pert_prop;
  const RECT n = d.page.legend_rect;
  const int l = n.left, t = n.top, r = n.right, b = n.bottom;
  // A band of a shared pass finds what the box keeps settled for the pass already.
  if (!workpaint::CurrentBand()) SettleForPaint();
  const int saved = dc->SaveDC();
  dc->SelectBrush(HollowBrush());
  dc->SelectPen(workpaint::KindPen(d, kFramePenKind));
  dc->SelectFont(QFontFromLogFont(p.script_logfont));
  dc->SetTextColor(d.color_set[CPertColorSet::kScriptFont]);
  dc->SetBkMode(win::TRANSPARENT);

  const CardColumns columns = CardColumnsOf(*this, n);
  const int cs = columns.side;
  const int cb = columns.bottom;
  int notesWidth = 0;
  int notesHeight = 0;
  QString notes = script0;
  const auto caption = [&] {
    RECT at{Sat(std::int64_t{l} + left_margin), t + 4, l + 164, t + 24};
    BoxText(*dc, warning_caption, at, kWrapped, p.script_logfont, within);
  };
  if (position == kBottomBand) {
    BoxLine(*dc, l, t, r, t, within);
    if (std::int64_t{b} - t > 10 && warning_num > 0) caption();
    notesWidth = BandNotesWidth(*this, l, r, cs);
  } else {
    notes = footnotes + script0;
    BoxLine(*dc, l, t, l, b, within);
    if (std::int64_t{r} - l > 10) {
      if (warning_num > 0) caption();
      notesHeight = ColumnNotesHeight(*this, t, b, cb);
    }
  }

  if (picture_bar) {
    const RECT& photo = d.page.picture_rect;
    RECT at{Sat(std::int64_t{photo.left} + left_margin), photo.top + 4, photo.left + 164,
            photo.top + 24};
    BoxText(*dc, QString::fromUtf8("本周形象进度照片"), at, kWrapped, p.script_logfont, within);
    BoxRectangle(*dc, photo, within);
  }

  if (d.detail_flag && height > 80 && width > 160) {
    const RECT box = NotesTextRect(*this, n, notesWidth, notesHeight);
    BoxRectangle(*dc, box, within);
    RECT text{Sat(std::int64_t{box.left} + left_margin), box.top + 4,
              Sat(std::int64_t{box.right} - right_margin), box.bottom};
    BoxText(*dc, notes, text, win::DT_WORDBREAK | win::DT_EDITCONTROL, p.script_logfont, within);
    dc->SelectFont(QFontFromLogFont(p.script1_logfont));
    dc->SetTextColor(d.color_set[CPertColorSet::kScript1Font]);
    for (TableCell& cell : SignatureTable(d, *this, n)) {
      if (cell.outlined) BoxRectangle(*dc, cell.rect, within);
      BoxText(*dc, cell.text, cell.rect, cell.format, p.script1_logfont, within);
    }
  }
  dc->RestoreDC(saved);
  DrawWarningCards(dc, l, t, r, b, cs, cb);
  return true;
}

void CPertScript::DrawWarningCards(CDC* dc, int l, int t, int r, int b, int cs, int cb) {
  if (!dc || !doc || !doc->pert_prop) return;
  CPertDoc& d = *DocumentOf(doc);
  const std::vector<WarningCard> cards = WarningCardsOf(*this, l, t, r, b, cs, cb);
  if (cards.empty()) return;
  const CPertProp& p = *d.pert_prop;
  const std::int64_t start = d.time_base().gczero_time;
  const int saved = dc->SaveDC();
  dc->SetBkColor(kForecastBoxTextBackground);
  dc->SetBkMode(win::TRANSPARENT);
  dc->SelectPen(MakeGdiPen(win::PS_SOLID, 0, kForecastBoxOutline));
  for (size_t k = 0; k < cards.size(); ++k) {
    dc->SelectFont(QFontFromLogFont(p.data_gap_font));
    dc->SetTextColor(kForecastBoxText);
    dc->SelectBrush(QBrush(QColorFromRef(k == 0 ? kForecastBoxFill : kMilestoneCardFill)));
    if (!cards[k].milestone) {
      DrawLegendSymbols(dc, cards[k].rect);
      continue;
    }
    // The card's place is kept on the milestone by SettleForPaint.
    const CPertJob& milestone = *cards[k].milestone;
    DrawForecastBox(*dc, cards[k].rect, milestone.name,
                    MinutesToDateText(milestone.ask_stop_time, start, true),
                    MinutesToDateText(milestone.estimate_stop_time, start, true),
                    static_cast<long long>(milestone.ask_stop_time) - milestone.estimate_stop_time,
                    p.data_gap_num_font);
  }
  dc->RestoreDC(saved);
}

void CPertScript::DrawLegendSymbols(CDC* dc, const RECT& box) {
  if (!dc || !doc || !doc->pert_prop) return;
  CPertDoc& d = *DocumentOf(doc);
  const int forecast = d.estimate_duration >= 0 ? d.estimate_duration : d.total_time;
  const long long required = (d.gcstop_time - d.time_base().gczero_time) / 60;
  DrawForecastBox(*dc, box, QString::fromUtf8("项目结束"), FormatDateText(d.gcstop_time, true),
                  FormatDateText(d.MinutesToTime(forecast), true), required - forecast,
                  d.pert_prop->data_gap_num_font);
}

void CPertScript::DrawLegendBox(CDC* dc) {
  if (!dc || !doc) return;
  CPertDoc& d = *DocumentOf(doc);
  if (d.pert_title) d.pert_title->Draw(dc);
}

void CPertScript::DrawLegendEntry(CDC* dc, const RECT& rect, const LOGFONTW& font,
                                  const LOGPEN& pen, COLORREF textColor, const QString& text,
                                  bool line) {
  if (!dc || !doc || !doc->pert_prop) return;
  CPertDoc& d = *DocumentOf(doc);
  const int quarter = Sat((std::int64_t{rect.right} - rect.left) / 4 + 5 + rect.left);
  const int left = Sat(std::int64_t{rect.left} + 5);
  const int saved = dc->SaveDC();
  dc->SetBkMode(win::TRANSPARENT);
  dc->SelectPen(QPenFromLogPen(pen));
  if (line) {
    const int y = Sat((std::int64_t{rect.top} + rect.bottom) / 2);
    Line(*dc, left, y, quarter, y);
    // The arrowhead of the works, so the legend shows the style the diagram uses.
    const RECT clip{Sat(std::int64_t{quarter} - 10), Sat(std::int64_t{y} - 10),
                    Sat(std::int64_t{quarter} + 10), Sat(std::int64_t{y} + 10)};
    d.DrawArrowhead(dc, 1, pen.lopnColor, clip, quarter, y);
  } else {
    const bool filled = d.pert_prop->milestone_style == 1;
    dc->SelectBrush(filled ? QBrush(QColorFromRef(pen.lopnColor)) : HollowBrush());
    RECT box{left, rect.top, quarter, rect.bottom};
    dc->Rectangle(box);
    LOGFONTW small = font;
    small.lfHeight = -8;
    dc->SelectFont(QFontFromLogFont(small));
    dc->SetTextColor(filled ? RGB(255, 255, 255) : textColor);
    dc->DrawText(text + QStringLiteral(" A"), box,
                 win::DT_CENTER | win::DT_VCENTER | win::DT_SINGLELINE);
  }
  dc->SelectFont(QFontFromLogFont(font));
  dc->SetTextColor(textColor);
  RECT label{Sat(std::int64_t{quarter} + 5), rect.top, rect.right, rect.bottom};
  dc->DrawText(text, label, win::DT_LEFT | win::DT_VCENTER | win::DT_SINGLELINE);
  dc->RestoreDC(saved);
}
