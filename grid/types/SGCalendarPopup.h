// The month calendar a date-picker cell opens under itself: a pop-up window with one or more
// months side by side (at most 12). A click on a day, or Enter on the selected day, accepts;
// Escape or a click outside closes it without a choice. It never waits: it tells its owner
// through `on_done` and the owner takes it down.
#pragma once

#include <QDate>
#include <QFrame>
#include <functional>
#include <vector>

#include "grid/types/SGCalendarSettings.h"

class QCalendarWidget;

class CSGCalendarPopup : public QFrame {
 public:
  explicit CSGCalendarPopup(QWidget* owner);

  // What the calendar shows before the application changes anything.
  SGCalendarSettings CurrentSettings() const;
  // Shows the record's months (a single one when across times down is not 1 to 12), colours,
  // font, week numbers, first day and date, and takes the size that needs.
  void Apply(const SGCalendarSettings& settings);

  int MonthsShown() const { return int(calendars_.size()); }
  QCalendarWidget* Calendar(int index) const { return calendars_.at(index); }
  // The day the keys or the mouse selected last.
  QDate SelectedDate() const { return selected_; }
  // Gives the keyboard to the first month.
  void FocusCalendar();

  void Accept(const QDate& date);
  void Cancel();

  // Told once: accepted with a date, or not.
  std::function<void(bool accepted, const QDate& date)> on_done;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QCalendarWidget* AddCalendar();
  // Pages every month after the one at `index` so that they follow it.
  void Follow(int index);
  void Finish(bool accepted, const QDate& date);

  std::vector<QCalendarWidget*> calendars_;
  QDate selected_;
  bool done_ = false;
  bool paging_ = false;
};
