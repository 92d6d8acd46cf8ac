// The date-picker cell type: a cell with a drop button at its right that opens a month calendar
// under the cell; the chosen day is written into the cell as text in the user's short date
// format (with the full year). Before the calendar shows, notification 201 hands the application
// the calendar's settings (SGCalendarSettings) to change; a choice sends notification 200 with
// the date and its text (SGChosenDate), and the cell receives the text as the application left
// it.
//
// A cell whose parameter is not 0 holds "no date" yet: its text shows grey until a date is
// accepted, which sets the parameter to 0. The calendar opens only for the current cell and
// never for a read-only one. A click on a day, or Enter on the day the arrow keys moved to,
// accepts; Escape or a click outside changes nothing. The calendar never waits: it is an
// ordinary pop-up window that reports back when it closes.
//
// Extended style 0x200: the button shows only in the current cell and is not counted in the
// best size.
#pragma once

#include <QDate>
#include <QPointer>

#include "grid/types/SGCalendarPopup.h"
#include "grid/types/SGCalendarSettings.h"
#include "grid/types/SGCellType.h"

class CSGCTDateTimePicker : public CSGCellType {
 public:
  static constexpr int kButtonOnlyWhenCurrent = 0x200;
  enum : int { kDateChosen = 200, kCalendarSetup = 201 };

  CSGCTDateTimePicker();
  ~CSGCTDateTimePicker() override;

  QString GetName() const override { return QStringLiteral("Date-Time Picker"); }
  const unsigned char* GetTypeId() const override;
  void OnDraw(QPainter* dc, const QRect& rect, int col, int row, CSGCell* cell, int selected,
              int current) override;
  int OnLeftClick(int col, int row, int updn, const QRect& rect, const QPoint& point) override;
  int OnDoubleClick(int col, int row, const QRect& rect, const QPoint& point) override;
  int OnKeyDown(int col, int row, int* key) override;
  int OnChar(int col, int row, int* character) override;
  int OnMouseMove(int col, int row, const QPoint& point, unsigned keyFlags) override;
  void OnKillFocus(int col, int row, CSGCell* cell) override;
  void GetBestSize(QPainter* dc, QSize* size, CSGCell* cell) override;
  int GetEditArea(QRect* rect) override;

  // The date as the cell shows it: the locale's short date format with a four-digit year.
  virtual void FormatDate(const QDate& date, QString* text);
  // A text read as a date in that format; false (and an invalid date) when it is none.
  virtual bool ParseDate(const QString& text, QDate* date);
  // Moves `rect` to lie on the screen under the mouse: its work area, or the whole screen when
  // the control's window stays on top.
  virtual void FitToScreen(QRect* rect);
  // The rule of FitToScreen: a rectangle not wholly inside `area` moves left to end at its right
  // edge when it sticks out there, then right to start at its left edge when it sticks out
  // there; up and down likewise, the bottom first.
  static void FitRectToArea(const QRect& area, QRect* rect);
  // The short date format of the default locale, with a two-digit year widened to four.
  static QString DateFormat();

  // Opens the calendar for the open cell when it is the current cell. 0 when it opened.
  int ShowCalendar();
  // The size of `calendar` showing `across` x `down` months, in `rect` at the origin: the
  // months in a grid with the calendar's spacing between them, each as small as a month can
  // be in the calendar's font and settings, and the calendar's frame round them. 1, or 0
  // without a calendar.
  int CalcCalendarSize(CSGCalendarPopup* calendar, QRect* rect, int across, int down);
  // Gives `calendar` that size, widened and heightened by twice the extras, where it stands.
  // Nothing for more than 12 months, or none: the calendar keeps its single month.
  void SizeCalendar(CSGCalendarPopup* calendar, int across, int down, int extraWidth,
                    int extraHeight);
  CSGCalendarPopup* Popup() const { return popup_.data(); }
  int IsCalendarOpen() const { return calendar_open_; }
  int IsPressed() const { return pressed_; }
  int ButtonWidth() const { return button_width_; }

 private:
  void Finish(bool accepted, const QDate& date);
  void Redraw(int col, int row);
  QRect CellRect(int col, int row) const;

  int button_width_;
  int pressed_ = 0;
  int open_col_ = -1, open_row_ = -1;
  QRect button_rect_;
  QRect cell_rect_;
  int calendar_open_ = 0;
  QPointer<CSGCalendarPopup> popup_;
};
