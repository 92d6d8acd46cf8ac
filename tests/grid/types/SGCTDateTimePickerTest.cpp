/*
 * Tests the date-picker cell type on a NotifyGrid in the United States locale, with "3/10/2026"
 * and parameter 1 stored in cell (1, 1). The tests press the cell's button to open a
 * CSGCalendarPopup, drive it with keys or clicks, and check the stored text, the parameter and the
 * notes. Message 201 arrives when the calendar opens and carries SGCalendarSettings the
 * application may change. Message 200 carries the chosen SGChosenDate, whose text becomes the
 * cell's. Sizing, fitting a rectangle to a screen area and the locale's date format are tested
 * directly.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QLayout>
#include <QLocale>

#include "CellTypeTestSupport.h"
#include "grid/types/SGCTDateTimePicker.h"
#include "grid/types/SGCalendarPopup.h"

namespace {

using celltypetest::NotifyGrid;

// A date picker registered with a sheet of 2 columns and 3 rows, in the United States locale;
// its cell (1, 1) is the current cell and shows 3/10/2026 as "no date yet" (parameter 1).
class PickerSheet {
 public:
  PickerSheet() : grid(2, 3) {
    // The locale must be set before the cell text is made, so "3/10/2026" reads as month/day/year.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    index = grid.AddCellType(&picker);
    grid.SetCurrent(1, 1);
    grid.MakeCell(1, 1, index, QStringLiteral("3/10/2026"));
    // The parameter is changed on a copy fetched with GetStoredCell and written back with SetCell.
    CSGCell cell;
    grid.GetStoredCell(1, 1, &cell);
    cell.SetParam(1);
    grid.SetCell(1, 1, &cell);
  }
  ~PickerSheet() {
    // A popup left open is cancelled, and deferred deletions are flushed so objects queued with
    // deleteLater go before the sheet's members; the C locale is then restored for later tests.
    if (picker.Popup()) picker.Popup()->Cancel();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QLocale::setDefault(QLocale::c());
  }
  int PressButton(int col = 1, int row = 1) {
    const QRect r = NotifyGrid::CellAt(col, row);
    // Two pixels inside the right edge is on the button; the cell's centre is not.
    return picker.OnLeftClick(col, row, 1, r, QPoint(r.right() - 2, r.center().y()));
  }
  // The keys go to the first month's table of days, as a user's typing would.
  void Type(int key) {
    // The day table is the calendar's item view; when none is found the keys go to the calendar
    // widget itself.
    QWidget* days = picker.Popup()->Calendar(0)->findChild<QAbstractItemView*>();
    gridtest::Key(days ? days : picker.Popup()->Calendar(0), key);
  }
  CSGCell Cell() {
    CSGCell cell;
    grid.GetCell(1, 1, &cell);
    return cell;
  }

  CSGCTDateTimePicker picker;
  NotifyGrid grid;
  int index = -1;
};

TEST(SGCTDateTimePicker, EnterStoresTheDateTheArrowsMovedTo) {
  PickerSheet sheet;
  sheet.PressButton();
  ASSERT_NE(sheet.picker.Popup(), nullptr);
  EXPECT_EQ(sheet.picker.IsCalendarOpen(), 1);
  EXPECT_EQ(sheet.picker.Popup()->SelectedDate(), QDate(2026, 3, 10));
  // Opening does not clear the "no date" state: only an accepted date does.
  EXPECT_EQ(sheet.Cell().GetParam(), 1);
  // From the 10th, two Rights reach the 12th and Down moves a week to the 19th, the text checked
  // below.
  sheet.Type(Qt::Key_Right);
  sheet.Type(Qt::Key_Right);
  sheet.Type(Qt::Key_Down);
  sheet.Type(Qt::Key_Return);
  EXPECT_EQ(sheet.picker.Popup(), nullptr);
  EXPECT_EQ(sheet.picker.IsCalendarOpen(), 0);
  EXPECT_EQ(sheet.Cell().GetText(), QStringLiteral("3/19/2026"));
  EXPECT_EQ(sheet.Cell().GetParam(), 0);
  // 201 came when the calendar opened and 200 with the accepted date's text.
  EXPECT_EQ(sheet.grid.notes,
            QStringList({QStringLiteral("201"), QStringLiteral("200 3/19/2026")}));
}

TEST(SGCTDateTimePicker, TheApplicationSetsTheStoredText) {
  PickerSheet sheet;
  // The handler overwrites the chosen text, so the cell stores whatever the application put there.
  sheet.grid.on_notify = [](int message, qintptr param) {
    if (message == 200) reinterpret_cast<SGChosenDate*>(param)->text = QStringLiteral("开工日");
  };
  sheet.PressButton();
  ASSERT_NE(sheet.picker.Popup(), nullptr);
  // Emitting clicked accepts a date the same way a click on a day does.
  sheet.picker.Popup()->Calendar(0)->clicked(QDate(2026, 4, 1));  // a click on a day
  EXPECT_EQ(sheet.Cell().GetText(), QStringLiteral("开工日"));
}

TEST(SGCTDateTimePicker, EscapeAndAClickOutsideChangeNothing) {
  // Both ways of closing without accepting are run on a fresh sheet.
  for (bool escape : {true, false}) {
    PickerSheet sheet;
    sheet.PressButton();
    CSGCalendarPopup* popup = sheet.picker.Popup();
    ASSERT_NE(popup, nullptr);
    sheet.Type(Qt::Key_Right);
    if (escape)
      sheet.Type(Qt::Key_Escape);
    else
      gridtest::Press(popup, QPoint(-20, -20));
    EXPECT_EQ(sheet.picker.Popup(), nullptr) << escape;
    EXPECT_EQ(sheet.Cell().GetText(), QStringLiteral("3/10/2026"));
    EXPECT_EQ(sheet.Cell().GetParam(), 1);
    // Only the opening 201 is recorded; no 200, because nothing was accepted.
    EXPECT_EQ(sheet.grid.notes, QStringList({QStringLiteral("201")}));
  }
}

TEST(SGCTDateTimePicker, OpensOnlyForTheCurrentWritableCell) {
  PickerSheet sheet;
  sheet.grid.MakeCell(0, 1, sheet.index, QStringLiteral("3/10/2026"));
  sheet.PressButton(0, 1);  // its move was refused: (1, 1) stays current
  EXPECT_EQ(sheet.picker.Popup(), nullptr);
  const QRect r = NotifyGrid::CellAt(1, 1);
  sheet.picker.OnLeftClick(1, 1, 1, r, r.center());  // beside the button
  EXPECT_EQ(sheet.picker.Popup(), nullptr);
  // A read-only cell refuses both the button and Return, and no notification is recorded.
  sheet.grid.MakeReadOnly(1, 1);
  sheet.PressButton();
  int key = Qt::Key_Return;
  EXPECT_EQ(sheet.picker.OnKeyDown(1, 1, &key), 0);
  EXPECT_EQ(sheet.picker.Popup(), nullptr);
  EXPECT_TRUE(sheet.grid.notes.isEmpty());
  sheet.grid.MakeReadOnly(1, 1, 0);
  // With Ctrl held, Down opens the calendar, returns 1 and clears the key to 0.
  celltypetest::HeldKeys ctrl(Qt::ControlModifier);
  key = Qt::Key_Down;
  EXPECT_EQ(sheet.picker.OnKeyDown(1, 1, &key), 1);
  EXPECT_EQ(key, 0);
  EXPECT_NE(sheet.picker.Popup(), nullptr);
}

TEST(SGCTDateTimePicker, MonthsAcrossAndDown) {
  struct Case {
    int across, down, shown;
  };
  // 4 by 3 shows 12 months; 13 across, or 0 across, falls back to a single month.
  for (const Case& c : {Case{1, 1, 1}, Case{4, 3, 12}, Case{13, 1, 1}, Case{0, 3, 1}}) {
    PickerSheet sheet;
    sheet.grid.on_notify = [c](int message, qintptr param) {
      if (message != 201) return;
      auto* settings = reinterpret_cast<SGCalendarSettings*>(param);
      EXPECT_EQ(settings->date, QDate(2026, 3, 10));
      settings->months_across = c.across;
      settings->months_down = c.down;
    };
    sheet.PressButton();
    CSGCalendarPopup* popup = sheet.picker.Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->MonthsShown(), c.shown) << c.across << "x" << c.down;
    // The months follow one another from the cell's month on.
    QCalendarWidget* last = popup->Calendar(popup->MonthsShown() - 1);
    // For 4 by 3 the last month is March 2026 plus 11, which is February 2027.
    const QDate expected = QDate(2026, 3, 1).addMonths(c.shown - 1);
    EXPECT_EQ(last->monthShown(), expected.month());
    EXPECT_EQ(last->yearShown(), expected.year());
    // The calendar has the size of the months it shows, each of them whole.
    QRect size;
    // When only one month is shown, the expected size is that of 1 by 1.
    const int across = c.shown == 1 ? 1 : c.across, down = c.shown == 1 ? 1 : c.down;
    ASSERT_EQ(sheet.picker.CalcCalendarSize(popup, &size, across, down), 1);
    EXPECT_EQ(popup->size(), size.size()) << c.across << "x" << c.down;
    // The layout is activated so the month geometries are computed before they are read.
    popup->layout()->activate();
    for (int i = 0; i < popup->MonthsShown(); ++i) {
      const QRect month = popup->Calendar(i)->geometry();
      EXPECT_GE(month.width(), popup->Calendar(i)->minimumSizeHint().width()) << i;
      EXPECT_GE(month.height(), popup->Calendar(i)->minimumSizeHint().height()) << i;
      EXPECT_TRUE(popup->contentsRect().contains(month)) << i;
    }
  }
}

TEST(SGCTDateTimePicker, CalendarSizeGrowsWithTheMonthsAndKeepsItsPlace) {
  PickerSheet sheet;
  sheet.PressButton();
  CSGCalendarPopup* popup = sheet.picker.Popup();
  ASSERT_NE(popup, nullptr);
  QRect one, row_of_three, grid_of_twelve;
  ASSERT_EQ(sheet.picker.CalcCalendarSize(popup, &one, 1, 1), 1);
  sheet.picker.CalcCalendarSize(popup, &row_of_three, 3, 1);
  sheet.picker.CalcCalendarSize(popup, &grid_of_twelve, 4, 3);
  EXPECT_EQ(one.topLeft(), QPoint(0, 0));
  EXPECT_EQ(row_of_three.height(), one.height());
  EXPECT_GT(row_of_three.width(), 3 * popup->Calendar(0)->minimumSizeHint().width());
  EXPECT_GE(grid_of_twelve.height(), 3 * popup->Calendar(0)->minimumSizeHint().height());
  // Without a popup there is nothing to measure, and the result is 0.
  EXPECT_EQ(sheet.picker.CalcCalendarSize(nullptr, &one, 1, 1), 0);

  const QPoint place = popup->pos();
  // The last two arguments add to each side: 2 × 5 = 10 wider and 2 × 7 = 14 higher, with the
  // position unchanged.
  sheet.picker.SizeCalendar(popup, 3, 1, 5, 7);
  EXPECT_EQ(popup->size(), row_of_three.size() + QSize(10, 14));
  EXPECT_EQ(popup->pos(), place);
  // Thirteen months, or none, leave the size as it was.
  for (const QSize& months : {QSize(13, 1), QSize(0, 2), QSize(2, -1)}) {
    sheet.picker.SizeCalendar(popup, months.width(), months.height(), 0, 0);
    EXPECT_EQ(popup->size(), row_of_three.size() + QSize(10, 14));
  }
}

TEST(SGCTDateTimePicker, FitToScreenTable) {
  const QRect area(0, 0, 1600, 1000);
  struct Case {
    const char* what;
    QRect rect, fitted;
  };
  // Bottom-right corner: 1500 + 200 = 1700 passes 1600, so x becomes 1400; 900 + 150 = 1050 passes
  // 1000, so y becomes 850.
  const Case cases[] = {
      {"inside stays", QRect(100, 100, 200, 150), QRect(100, 100, 200, 150)},
      {"bottom-right corner moves up and left", QRect(1500, 900, 200, 150),
       QRect(1400, 850, 200, 150)},
      {"off the left and top moves in", QRect(-50, -20, 200, 150), QRect(0, 0, 200, 150)},
      {"wider than the area starts at its left", QRect(100, 100, 1800, 150),
       QRect(0, 100, 1800, 150)},
  };
  for (const Case& c : cases) {
    QRect rect = c.rect;
    CSGCTDateTimePicker::FitRectToArea(area, &rect);
    EXPECT_EQ(rect, c.fitted) << c.what;
  }
}

TEST(SGCTDateTimePicker, DatesUseTheLocalesShortFormatWithTheFullYear) {
  PickerSheet sheet;
  // The locale's short format with the year widened to four digits.
  EXPECT_EQ(CSGCTDateTimePicker::DateFormat(), QStringLiteral("M/d/yyyy"));
  QString text;
  sheet.picker.FormatDate(QDate(2031, 12, 5), &text);
  EXPECT_EQ(text, QStringLiteral("12/5/2031"));
  QDate date;
  EXPECT_TRUE(sheet.picker.ParseDate(text, &date));
  EXPECT_EQ(date, QDate(2031, 12, 5));
  EXPECT_FALSE(sheet.picker.ParseDate(QStringLiteral("明天"), &date));
}

}  // namespace
