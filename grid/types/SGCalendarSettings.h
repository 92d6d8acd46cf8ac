// The records a date-picker cell hands to the application: the calendar's settings before it
// shows (notification 201; every field may be changed) and the date the user chose
// (notification 200; the text may be changed, and the cell receives the text).
#pragma once

#include <QColor>
#include <QDate>
#include <QFont>
#include <QString>

struct SGCalendarSettings {
  // Style bits: 4 week numbers; 8 no circle around today and 16 no today line, which this
  // calendar does not draw and keeps only for the application.
  enum : int { kWeekNumbers = 4, kNoTodayCircle = 8, kNoToday = 16 };
  // The colours, in this order.
  enum : int { kBackground, kText, kMonthBackground, kTitleText, kTitleBackground, kTrailingText };

  int style = 0;
  QFont font;
  // Qt::DayOfWeek: 1 Monday to 7 Sunday.
  int first_day = 1;
  int months_across = 1;
  int months_down = 1;
  QColor colors[6];
  // The date the calendar opens on; invalid when the cell held no date.
  QDate date;
};

struct SGChosenDate {
  QDate date;
  QString text;
};
