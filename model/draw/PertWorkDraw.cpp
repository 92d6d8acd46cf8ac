// The texts of a work (its name above the line, its duration below it) and the marks a view
// paints over a work: selection frame, highlight and drag outline.
//
// Every width that decides where a text goes or whether the id replaces the name is measured
// through the one text measurer, in diagram units, as the layout measures it. So every view
// comes to the same answer for the same work whatever its zoom, and the redraw a change of the
// name-replaced flag asks for finds the flag settled: two views never keep each other busy.
#include <QStringList>
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "base/DayLength.h"
#include "base/IntMath.h"
#include "base/gdi/DC.h"
#include "base/gdi/DrawPrimitives.h"
#include "base/gdi/FontUtil.h"
#include "base/gdi/TextDrawing.h"
#include "base/gdi/TextMeasurer.h"
#include "model/document/PertDoc.h"
#include "model/draw/WorkPainting.h"
#include "model/elements/PertGroupShow.h"
#include "model/elements/PertWork.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"

namespace {

// How far the name keeps from the node circles at the band's ends: from the node radius s of
// the node style, e = s above 9, else s/2; two thirds of e for 10..17; e - 5 for 18..24.
int TextInset(const CPertProp& prop) {
  const int s = prop.dot_style == 1 ? prop.crl_x : prop.cr_x;
  int e = s > 9 ? s : s / 2;
  if (e >= 10 && e <= 17) e = 2 * e / 3;
  return e >= 18 && e <= 24 ? e - 5 : e;
}

// The name text by the settings' language: the name, the foreign name, or both on two lines.
QString NameText(const CPertWork& work, int language) {
  switch (language) {
    case 1:
      return work.forign_name;
    case 2:
      return work.name + QLatin1Char('\n') + work.forign_name;
    case 3:
      return work.forign_name + QLatin1Char('\n') + work.name;
    default:
      return work.name;
  }
}

// Width of the widest line and height of all lines of a text, measured on this thread (the text
// is about to be drawn by it: TextMeasure::MeasureOnThisThread).
SIZE BlockExtent(const LOGFONTW& font, const QString& text) {
  const auto extent = [&](const QString& line) {
    SIZE size{};
    TextMeasure::MeasureOnThisThread(font, line, size);
    return size;
  };
  if (!text.contains(QLatin1Char('\n'))) return extent(text);  // one line
  SIZE block{0, 0};
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const SIZE size = extent(line);
    block.cx = std::max(block.cx, size.cx);
    block.cy = Sat(std::int64_t{block.cy} + size.cy);
  }
  return block;
}

unsigned Alignment(int namePos) {
  switch (namePos) {
    case 1:
    case 4:
      return win::DT_CENTER;
    case 2:
    case 5:
      return win::DT_RIGHT;
    default:
      return win::DT_LEFT;
  }
}

// The duration a work shows: under the forecast the worked and remaining time of its progress,
// otherwise the planned duration, or the worked time of a finished work that is no hung work.
int ShownDuration(const CPertWork& work) {
  const CPertDoc& doc = *DocumentOf(work.doc);
  const bool calendar = work.CalendarApplies();
  const int worked = doc.WorkingMinutes(work.real_start_time, work.real_stop_time, calendar);
  if (doc.forecast_flag) {
    if (work.leave_time == 0) return worked;
    if (work.leave_time < 0) return work.duration;
    const int status = doc.MinutesFromTime(doc.current_time);
    return Sat(std::int64_t{doc.WorkingMinutes(work.real_start_time, status, calendar)} +
               work.leave_time);
  }
  if (KindOf(work.job_type) == WorkKind::kHung) return work.duration;
  return work.job_status == 1 ? worked : work.duration;
}

}  // namespace

// ---- fonts and measuring ----

LOGFONTW CPertWork::TextFont(const CPertGroupShow* show) const {
  if (use_mayfont) return font;
  if (show && show->is_use_custom_font) return show->font;
  return doc && doc->pert_prop ? doc->pert_prop->work_logfont : font;
}

COLORREF CPertWork::TextColor(const CPertGroupShow* show) const {
  if (use_mayfont) return pen.lopnColor;
  if (show && show->is_use_custom_font) return show->font_color;
  return doc ? DocumentOf(doc)->color_set[CPertColorSet::kWorkFont] : pen.lopnColor;
}

// The texts are measured through the process-wide text measurer (the layout depends on these
// widths), in the work's font: its own when "use_mayfont" is set, else its display group's
// when that group uses its own font, else the document's work font. The sizes are kept with
// what they were measured from and answered again while none of it changed.
void CPertWork::MeasureText(CDC*, SIZE& nameSize, SIZE& foreignNameSize, SIZE& durationSize) {
  MeasureText(TextMeasure::FontHint{}, nameSize, foreignNameSize, durationSize);
}

namespace {

// The font record a work's texts are measured in (as TextFont chooses it).
const LOGFONTW* MeasuredFont(const CPertWork& work) {
  if (work.use_mayfont) return &work.font;
  if (work.group_show && work.group_show->is_use_custom_font) return &work.group_show->font;
  if (work.doc && work.doc->pert_prop) return &work.doc->pert_prop->work_logfont;
  return &work.font;
}

// Equal texts; a text still shared with the kept copy is equal without looking at it.
bool SameText(const QString& kept, const QString& now) {
  return (kept.isSharedWith(now) && kept.constData() == now.constData() &&
          kept.size() == now.size()) ||
         kept == now;
}

// The stamp of a generation and a font number, 0 when they do not fit it.
std::uint32_t NamesStamp(unsigned generation, unsigned font) {
  if (generation == 0 || generation > 0xFFFF || font > 0xFFFF) return 0;
  return (generation << 16) | font;
}

// A name's length as the quick check keeps it; -1 for one too long to keep.
std::int32_t KeptLength(const QString& text) {
  return text.size() <= std::numeric_limits<std::int32_t>::max()
             ? static_cast<std::int32_t>(text.size())
             : -1;
}

}  // namespace

void CPertWork::MeasureNames(const TextMeasure::FontHint& hint, int& nameWidth,
                             int& foreignNameWidth) {
  unsigned generation = 0;
  const unsigned fontKey = TextMeasure::FontKey(*MeasuredFont(*this), hint, generation);
  const NameWidths& known = name_widths_;
  if (known.stamp != 0 && known.stamp == NamesStamp(generation, fontKey) &&
      name.constData() == name_key_ && name.size() == known.name.length &&
      forign_name.constData() == foreign_key_ && forign_name.size() == known.foreign.length) {
    nameWidth = known.name.width;
    foreignNameWidth = known.foreign.width;
    return;
  }
  SIZE nameSize;
  SIZE foreignNameSize;
  SIZE durationSize;
  MeasureText(hint, nameSize, foreignNameSize, durationSize);
  nameWidth = nameSize.cx;
  foreignNameWidth = foreignNameSize.cx;
}

void CPertWork::MeasureText(const TextMeasure::FontHint& hint, SIZE& nameSize,
                            SIZE& foreignNameSize, SIZE& durationSize) {
  const LOGFONTW* textFont = MeasuredFont(*this);
  const int days = duration / kDay;
  const bool withId = doc && doc->pert_prop && doc->pert_prop->work_style == 1;

  MeasuredTexts& kept = measured_texts_;
  unsigned generation = 0;
  const unsigned fontKey = TextMeasure::FontKey(*textFont, hint, generation);
  const bool fresh = kept.generation != generation || kept.font != fontKey;
  // Sizes from a font that could not be made are not kept: the next call measures again.
  bool measured = true;
  // A name equal to the kept one but not shared with it is shared from now on, so that
  // MeasureNames knows it by its address.
  if (fresh || !SameText(kept.name, name)) {
    kept.name = name;
    measured &= TextMeasure::Measure(*textFont, name, kept.name_size);
  } else if (kept.name.constData() != name.constData()) {
    kept.name = name;
  }
  if (fresh || !SameText(kept.foreign_name, forign_name)) {
    kept.foreign_name = forign_name;
    measured &= TextMeasure::Measure(*textFont, forign_name, kept.foreign_name_size);
  } else if (kept.foreign_name.constData() != forign_name.constData()) {
    kept.foreign_name = forign_name;
  }
  if (fresh || kept.days != days || kept.with_id != withId || (withId && kept.id != id)) {
    QString durationText = QString::number(days);
    if (withId) durationText += QStringLiteral(" /") + QString::number(id);
    kept.days = days;
    kept.with_id = withId;
    kept.id = id;
    measured &= TextMeasure::Measure(*textFont, durationText, kept.duration_size);
  }
  // A relayout asks every work again, most with nothing changed: their memory stays clean.
  const unsigned keptGeneration = measured ? generation : 0;
  if (kept.generation != keptGeneration) kept.generation = keptGeneration;
  if (kept.font != fontKey) kept.font = fontKey;
  NameWidths widths{measured ? NamesStamp(generation, fontKey) : 0u,
                    {KeptLength(kept.name), kept.name_size.cx},
                    {KeptLength(kept.foreign_name), kept.foreign_name_size.cx}};
  if (widths.name.length < 0 || widths.foreign.length < 0) widths.stamp = 0;
  if (!(name_widths_ == widths)) name_widths_ = widths;
  if (name_key_ != kept.name.constData()) name_key_ = kept.name.constData();
  if (foreign_key_ != kept.foreign_name.constData()) foreign_key_ = kept.foreign_name.constData();
  nameSize = kept.name_size;
  foreignNameSize = kept.foreign_name_size;
  durationSize = kept.duration_size;
}

// ---- texts ----

// Works draw themselves through CPertJob::Draw; the element pass has nothing to draw for them.
bool CPertWork::DrawElement(CDC*, const RECT&, int) { return true; }

void CPertWork::DrawTexts(CDC* dc, const RECT& band) { DrawTexts(dc, band, OwnTextLook()); }

void CPertWork::DrawTexts(CDC* dc, const RECT& band, const TextLook& look) {
  if (!dc || !doc || !doc->pert_prop) return;
  const CPertProp& prop = *doc->pert_prop;
  const LOGFONTW textFont = TextFont(look.show);
  const QFont oldFont = dc->SelectFont(textFont);
  const COLORREF oldColor = dc->SetTextColor(TextColor(look.show));

  QString text = NameText(*this, prop.language);
  // The name is drawn below: shaped once, for its measure and its drawing.
  if (!look.hide_name && !outside_focus) gdi::ShapeForDrawing(dc->GetFont(), text);
  const SIZE extent = NameExtent(textFont, text, prop.language);
  const std::int64_t t = extent.cx;

  // The box: the band (or, for the positions inside the work, the work's length), kept clear of
  // the node circles, at least as wide as "Km", as high as the text and 6 units above the line.
  std::int64_t left = band.left;
  std::int64_t right = band.right;
  if (name_pos >= 3 && name_pos <= 5) {
    left = position.left;
    right = position.right;
    if (prop.graph_draw) {
      left += 4;
      right -= 5;
    }
  }
  const int inset = TextInset(prop);
  left += inset;
  right -= inset;
  // "Km" in the font: the least width of a work's name box.
  thread_local workpaint::KeptExtent kmExtent(QStringLiteral("Km"));
  const SIZE km = kmExtent.Of(textFont);
  const std::int64_t least = km.cx;
  if (right - left < least) {
    left -= (least - (right - left)) / 2;
    right = left + least;
  }
  std::int64_t bottom = std::int64_t{band.bottom} - 6;
  std::int64_t top = bottom - extent.cy;

  // A name wider than its box: the id instead, a wrapped box, or a box as wide as the name that
  // stays on the work as far as it can.
  const bool timeScaled = IsTimeScaled(FormOf(prop.pert_mode));
  const std::int64_t workLeft = position.left;
  const std::int64_t workRight = position.right;
  bool replaced = false;
  if (right - left < t) {
    if (ext_enable == 1 && timeScaled && workRight - workLeft < t) {
      text = QStringLiteral("[%1]").arg(id);
      replaced = true;
    } else if (ext_enable == 2 && timeScaled) {
      RECT wrapped{Sat(left), Sat(top), Sat(right), Sat(bottom)};
      dc->DrawText(text, wrapped,
                   win::DT_CALCRECT | win::DT_WORDBREAK | win::DT_EXPANDTABS | win::DT_NOPREFIX);
      right = std::max<std::int64_t>(right, wrapped.right);
      top = bottom - (std::int64_t{wrapped.bottom} - wrapped.top);
    } else if (ext_enable != 2) {
      right = left + t;
      if (right > workRight) {
        right = workRight;
        left = right - t;
        if (left < workLeft) {
          left = workLeft;
          right = left + t;
        }
      }
    }
  }
  workpaint::NoteNameReplaced(*this, replaced);

  const unsigned align = Alignment(name_pos);
  const RECT box{Sat(left), Sat(top), Sat(right), Sat(bottom)};
  // A band of a shared pass leaves out a text whose rows lie wholly above or below its strip.
  const workpaint::BandChanges* strip = workpaint::CurrentBand();
  const auto outsideBand = [&](std::int64_t from, std::int64_t to) {
    return strip && (to <= strip->clip.top || from >= strip->clip.bottom);
  };
  if (!look.hide_name && !outside_focus && !outsideBand(box.top, box.bottom)) {
    RECT nameRect = box;
    dc->DrawText(text, nameRect, align | win::DT_WORDBREAK | win::DT_EXPANDTABS | win::DT_NOPREFIX);
  }
  // The duration's line starts at its rectangle's top and may run past its bottom: two lines'
  // height around it hold its glyphs.
  const std::int64_t durationTop = std::int64_t{box.bottom} + 11;
  if (!look.hide_time && !outsideBand(durationTop - km.cy, durationTop + 2 * km.cy)) {
    QString durationText;
    int unit = time_unit;
    FormatDuration(ShownDuration(*this), durationText, unit);
    if (prop.work_style == 1) durationText += QStringLiteral(" /") + QString::number(id);
    while (durationText.startsWith(QLatin1Char(' '))) durationText.remove(0, 1);
    RECT durationRect{box.left, Sat(std::int64_t{box.bottom} + 11), box.right,
                      Sat(std::int64_t{box.bottom} + 11 + prop.row_pitch)};
    dc->DrawText(durationText, durationRect,
                 align | win::DT_SINGLELINE | win::DT_NOCLIP | win::DT_NOPREFIX);
  }
  dc->SetTextColor(oldColor);
  dc->SelectFont(oldFont);
}

SIZE CPertWork::NameExtent(const LOGFONTW& font, const QString& text, int language) const {
  // The layout measured the name and the foreign name in this font: their sizes are the ones
  // the measurer answers, kept with the work, without asking it again (the bands of a paint would
  // each ask it for every name they draw).
  const MeasuredTexts& kept = measured_texts_;
  if (kept.generation != 0 && kept.generation == TextMeasure::Generation() &&
      *MeasuredFont(*this) == font) {
    if (language == 0 && SameText(kept.name, text)) return kept.name_size;
    if (language == 1 && SameText(kept.foreign_name, text)) return kept.foreign_name_size;
  }
  return BlockExtent(font, text);
}

void CPertWork::DrawMarks(CDC*) {}

// The single-code and mixed forms are drawn by the works of the works list (CPertJob); groups
// and region descriptions have nothing of their own there.
void CPertWork::DrawInfoBox(CDC*, int, int, int, int, int) {}

void CPertWork::DrawMixedForm(CDC*, int) {}

void CPertWork::DrawSecondSingleCodeForm(CDC*, int) {}

void CPertWork::DrawSingleCodeForm(CDC*, int) {}

// ---- milestone flags ----

void CPertWork::DrawMilestoneMarker(CDC* dc, int kind, int x, int y) const {
  if (!dc || !doc || !doc->pert_prop) return;
  const int side = kind == 0 ? -1 : 1;
  const std::array<POINT, 4> flag =
      kind == 2 ? std::array<POINT, 4>{POINT{x, y - 20}, POINT{x + 20, y - 20},
                                       POINT{x + 20, y - 10}, POINT{x, y - 10}}
                : std::array<POINT, 4>{POINT{x + side * 10, y - 20}, POINT{x + side * 25, y - 20},
                                       POINT{x + side * 20, y - 10}, POINT{x + side * 5, y - 10}};
  const int saved = dc->SaveDC();
  dc->SelectPen(workpaint::LinePen(*DocumentOf(doc), workpaint::SelectKind(*DocumentOf(doc), 1)));
  dc->SelectBrush(QBrush(QColorFromRef(RGB(255, 0, 0))));
  dc->MoveTo(x, y);
  dc->LineTo(flag[0]);
  if (kind == 2) {
    dc->MoveTo(x + 20, y);
    dc->LineTo(x + 20, y - 10);
  }
  dc->Polygon(flag.data(), static_cast<int>(flag.size()));
  dc->RestoreDC(saved);
}

// ---- marks painted by the views ----

void CPertWork::DrawSelectionFrame(CDC* dc) {
  if (!dc || !HasSelectionFrame()) return;
  const int oldRop = dc->SetROP2(win::R2_XORPEN);
  const QPen oldPen = dc->SelectPen(MakeGdiPen(win::PS_DASHDOT, 0, 0xC0C0C0));
  const QBrush oldBrush = dc->SelectBrush(QBrush(QColorFromRef(0x404040)));
  dc->Rectangle(position);
  dc->SelectBrush(oldBrush);
  dc->SelectPen(oldPen);
  dc->SetROP2(oldRop);
}

void CPertWork::DrawHighlight(CDC* dc) {
  if (!dc) return;
  dc->FillRect(position, QBrush(QColor(0xFF, 0xFF, 0x00, 0x80)));
}

void CPertWork::DrawDragOutline(CDC* dc) {
  if (!dc || !HasDragOutline()) return;
  DrawXorRect(*dc, drag_rect, MakeGdiPen(win::PS_DOT, 1, 0xC0C0C0));
}
