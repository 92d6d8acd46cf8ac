/*
 * Lays out the notes box of the diagram: how many warning cards fit per line, how much room the
 * notes text gets, where that text and each card go, the footnote list of renamed works, the nodes
 * that get warnings, and the cells of the signature table. A box at kBottomBand stacks its cards
 * in columns and puts the text to its left; any other position lays cards in rows and puts the
 * text above. The card pitch is shared across these helpers: 155 across and 105 down in band form,
 * 160 across and 100 down otherwise.
 */
#include "model/layout/NotesBoxLayout.h"
#include "base/DayLength.h"

#include <QDateTime>
#include <algorithm>
#include <cstdint>

#include "base/DateUtil.h"
#include "base/IntMath.h"
#include "base/gdi/DC.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertScript.h"
#include "model/network/NetworkLists.h"
#include "model/schedule/WorkInfoCard.h"
#include "model/settings/Kinds.h"
#include "model/settings/PertProp.h"

namespace notesbox {

namespace {

// Default cell format: one line, centred both ways.
constexpr unsigned kLine = win::DT_CENTER | win::DT_VCENTER | win::DT_SINGLELINE;

// ceil(count / columns) in integers.
std::int64_t CardRows(int count, int columns) {
  // Columns below 1 count as 1 and negative counts as 0, so there is no division by zero; count 7
  // over 3 columns gives (7 + 2) / 3 = 3.
  const std::int64_t c = std::max(columns, 1);
  return (std::int64_t{std::max(count, 0)} + c - 1) / c;
}

// The date of the document's project start moved by whole days.
QString DateAfterDays(const CPertDoc& doc, int days, bool finish) {
  return FormatDateText(AddDaysCapped(doc.time_base().gczero_time, days), finish);
}

}  // namespace

int BandCardColumns(const CPertScript& box) {
  // Height less a 20 margin, at 105 per card; height 335 gives 315 / 105 = 3, and anything under
  // 230 gives 1.
  return box.height - 20 < 210 ? 1 : (box.height - 20) / 105;
}

int ColumnCardColumns(const CPertScript& box) {
  // Width 479 gives 2 columns at 160 each; zero or negative widths give 1.
  const int columns = box.width / 160;
  return columns < 2 ? 1 : columns;
}

// Free room is computed in 64 bits so the subtraction cannot overflow; e.g. l 0, r 1000, width
// 200, 5 cards in columns of 2 gives 3 × 155 = 465 and 800 − 465 − 10 = 325, while less than cards
// + 90 falls back to 80.
int BandNotesWidth(const CPertScript& box, int l, int r, int cs) {
  const std::int64_t cards = CardRows(box.warning_num, cs) * 155;
  const std::int64_t free = std::int64_t{r} - box.width - l;
  if (free < cards + 90) return 80;
  return Sat(box.warning_num > 0 ? free - cards - 10 : free);
}

// Same rule upright: card rows of 100, a 20 gap, and a fallback of 40 when under cards + 60.
int ColumnNotesHeight(const CPertScript& box, int t, int b, int cb) {
  const std::int64_t cards = CardRows(box.warning_num, cb) * 100;
  const std::int64_t free = std::int64_t{b} - box.height - t;
  if (free < cards + 60) return 40;
  return Sat(box.warning_num > 0 ? free - cards - 20 : free);
}

// In band form the text ends where the box begins on the right; otherwise it sits above the box,
// its top clamped so it never rises past n.top.
RECT NotesTextRect(const CPertScript& box, const RECT& n, int notesWidth, int notesHeight) {
  if (box.position == kBottomBand)
    return RECT{Sat(std::int64_t{n.right} - box.width - notesWidth), n.top,
                Sat(std::int64_t{n.right} - box.width), n.bottom};
  const std::int64_t bottom = std::int64_t{n.bottom} - box.height;
  return RECT{n.left, Sat(std::max<std::int64_t>(n.top, bottom - notesHeight)), n.right,
              Sat(bottom)};
}

// Index 0 of tasks is skipped; the stable sort keeps task order among equal ids, and language
// picks the native name, foreign name or both orders.
QString FootnoteList(const CPertDoc& doc) {
  std::vector<const CPertJob*> listed;
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    const CPertJob* work = doc.tasks[i];
    if (work && work->ext_enable == 1 && work->name_replaced) listed.push_back(work);
  }
  std::stable_sort(listed.begin(), listed.end(),
                   [](const CPertJob* a, const CPertJob* b) { return a->id < b->id; });
  const int language = doc.pert_prop ? doc.pert_prop->language : 0;
  QString text;
  for (const CPertJob* work : listed) {
    QString name;
    switch (language) {
      case 1:
        name = work->forign_name;
        break;
      case 2:
        name = work->name + QLatin1Char(' ') + work->forign_name;
        break;
      case 3:
        name = work->forign_name + QLatin1Char(' ') + work->name;
        break;
      default:
        name = work->name;
        break;
    }
    text += QStringLiteral("[%1] ").arg(work->id) + name + QLatin1Char('\n');
  }
  return text;
}

// Cards need 120 units beside the box and a box 120 tall in band form, or 160 above it and a box
// 160 wide otherwise.
bool CardsHaveRoom(const CPertScript& box, const RECT& n) {
  if (box.position == kBottomBand)
    return std::int64_t{n.right} - box.width - n.left >= 120 && box.height >= 120;
  return std::int64_t{n.bottom} - box.height - n.top >= 160 && box.width >= 160;
}

// Band: cards fill a column of cs downward, then move 155 right; with cs below 2 they all run in
// one row. Otherwise rows of cb move 160 across, then 100 down; cb below 2 gives one column.
std::vector<RECT> WarningCardRects(int position, int l, int t, int cs, int cb, int count) {
  std::vector<RECT> cards;
  if (count < 1) return cards;
  const bool band = position == kBottomBand;
  const int firstX = Sat(std::int64_t{l} + (band ? 10 : 5));
  const int firstY = Sat(std::int64_t{t} + 20);
  int x = firstX;
  int y = firstY;
  for (int k = 0; k < count; ++k) {
    if (k > 0) {
      if (!band && cb < 2) {
        y = Sat(std::int64_t{y} + 100);
      } else if (!band) {
        if (k % cb == 0) {
          x = firstX;
          y = Sat(std::int64_t{y} + 100);
        } else {
          x = Sat(std::int64_t{x} + 160);
        }
      } else if (cs < 2) {
        x = Sat(std::int64_t{x} + 155);
      } else if (k % cs == 0) {
        x = Sat(std::int64_t{x} + 155);
        y = firstY;
      } else {
        y = Sat(std::int64_t{y} + 105);
      }
    }
    cards.push_back(
        RECT{x, y, Sat(std::int64_t{x} + kCardWidth), Sat(std::int64_t{y} + kCardHeight)});
  }
  return cards;
}

std::vector<int> WarningMilestones(const CPertDoc& doc) {
  // The works that start and end at each node, counted from the works themselves so that the
  // answer does not hang on the nodes' link lists being current.
  std::vector<int> starting(doc.dots.size(), 0);
  std::vector<int> ending(doc.dots.size(), 0);
  for (size_t i = 1; i < doc.tasks.size(); ++i) {
    const CPertJob* work = doc.tasks[i];
    if (!work) continue;
    if (network::IsNodeNumber(doc, work->pert_predot))
      ++starting[static_cast<size_t>(work->pert_predot)];
    if (network::IsNodeNumber(doc, work->pert_postdot))
      ++ending[static_cast<size_t>(work->pert_postdot)];
  }
  // A node qualifies when no work starts at it and exactly one ends there.
  return OpenTerminalMilestones(
      doc, [&](std::size_t end) { return starting[end] == 0 && ending[end] == 1; });
}

// Cells are anchored at the bottom-right of n: x counts quarter box widths leftward, y counts
// eighth heights upward, so row 7 of a box 400 tall is n.bottom − 350.
std::vector<TableCell> SignatureTable(CPertDoc& doc, CPertScript& box, const RECT& n) {
  const double rh = box.height * 0.125;
  const double cw = box.width * 0.25;
  const auto x = [&](int units) { return Sat(static_cast<std::int64_t>(n.right - units * cw)); };
  const auto y = [&](int row) { return Sat(static_cast<std::int64_t>(n.bottom - row * rh)); };
  const bool gctime = doc.pert_prop && doc.pert_prop->is_gctime != 0;
  const int language = doc.pert_prop ? doc.pert_prop->language : 0;
  const int days = doc.TotalDays();

  QString start = box.script62;
  // Under gctime an empty start or end stays empty.
  if (start.isEmpty() && !gctime) start = DateAfterDays(doc, 0, false);
  QString end = box.script72;
  // The end is the last day of the plan; a plan of no length (no works yet) ends the day it
  // starts, never the day before.
  if (end.isEmpty() && !gctime) end = DateAfterDays(doc, days, days > 0);
  QString total = box.script92;
  // Days are padded to width 4; languages 1 and 3 use the English label.
  if (total.isEmpty())
    total = QString::asprintf("%4d", days) +
            (language == 1 || language == 3 ? QStringLiteral("Days") : QString::fromUtf8("天"));
  // The date is written back into the box, so later calls keep the first one.
  if (box.sDate.isEmpty()) box.sDate = FormatDateText(QDateTime::currentSecsSinceEpoch());

  std::vector<TableCell> cells;
  const auto cell = [&](int from, int to, int rowTop, int rowBottom, const QString& text,
                        unsigned format = kLine, bool outlined = true) {
    cells.push_back(
        TableCell{RECT{x(from), y(rowTop), x(to), y(rowBottom)}, text, format, outlined});
  };
  cell(4, 0, 8, 7, box.script11);
  const QString* pairs[][2] = {{&box.script21, &box.script22}, {&box.script31, &box.script32},
                               {&box.script41, &box.script42}, {&box.script51, &box.script52},
                               {&box.script61, &start},        {&box.script71, &end}};
  // Six label and value pairs fill rows 7 down to 2 on the left half.
  for (int k = 0; k < 6; ++k) {
    const int row = 7 - k;
    cell(4, 3, row, row - 1, *pairs[k][0]);
    cell(3, 2, row, row - 1, *pairs[k][1]);
  }
  cell(2, 1, 7, 6, box.script81);
  cell(1, 0, 7, 6, box.script82);
  cell(2, 1, 6, 5, box.script91);
  cell(1, 0, 6, 5, total);
  // The remark cell spans the right half over rows 5 to 1 and wraps.
  cell(2, 0, 5, 1, box.script10, win::DT_WORDBREAK | win::DT_EXPANDTABS);
  cell(4, 2, 1, 0, box.developer);
  cell(2, 0, 1, 0, box.sDate, kLine, false);
  return cells;
}

}  // namespace notesbox
