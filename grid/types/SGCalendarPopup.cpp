/*
 * Builds and runs the date-picker's pop-up: a framed pop-up window holding one or more
 * QCalendarWidget months in a grid, with the first month leading. Apply styles and lays out the
 * months from a settings record. Follow keeps each month one page after the one before it, and
 * paging_ makes the calendars ignore the signals that this paging raises. Clicks, Enter, Escape
 * and a hide all end in Finish, which done_ lets run only once.
 */
#include "grid/types/SGCalendarPopup.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QGridLayout>
#include <QKeyEvent>

#include "grid/types/SGKeyState.h"

// Qt::Popup makes the window hide itself on a click outside it, and hideEvent turns that hide into
// a cancel.
CSGCalendarPopup::CSGCalendarPopup(QWidget* owner) : QFrame(owner, Qt::Popup) {
  setObjectName(QStringLiteral("SGCalendarPopup"));
  setFrameStyle(QFrame::Box | QFrame::Plain);
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setHorizontalSpacing(6);
  layout->setVerticalSpacing(0);
  AddCalendar();
}

// Reads only the first month, which stands for all of them.
SGCalendarSettings CSGCalendarPopup::CurrentSettings() const {
  const QCalendarWidget* calendar = calendars_.front();
  SGCalendarSettings settings;
  if (calendar->verticalHeaderFormat() == QCalendarWidget::ISOWeekNumbers)
    settings.style |= SGCalendarSettings::kWeekNumbers;
  settings.font = calendar->font();
  settings.first_day = int(calendar->firstDayOfWeek());
  const QPalette& p = calendar->palette();
  settings.colors[SGCalendarSettings::kBackground] = p.color(QPalette::Base);
  settings.colors[SGCalendarSettings::kText] = p.color(QPalette::Text);
  settings.colors[SGCalendarSettings::kMonthBackground] = p.color(QPalette::Window);
  settings.colors[SGCalendarSettings::kTitleText] = p.color(QPalette::HighlightedText);
  settings.colors[SGCalendarSettings::kTitleBackground] = p.color(QPalette::Highlight);
  settings.colors[SGCalendarSettings::kTrailingText] = p.color(QPalette::Disabled, QPalette::Text);
  return settings;
}

void CSGCalendarPopup::Apply(const SGCalendarSettings& settings) {
  int across = settings.months_across;
  int down = settings.months_down;
  // At most a year shows; a record asking for more (or for none) keeps a single month.
  if (across < 1 || down < 1 || qint64(across) * down > 12) across = down = 1;
  auto* layout = static_cast<QGridLayout*>(this->layout());
  while (int(calendars_.size()) < across * down) AddCalendar();
  for (int i = 0; i < int(calendars_.size()); ++i) {
    QCalendarWidget* calendar = calendars_[i];
    // Month i goes to row i / across and column i % across. With 3 across, month 4 lands in row 1,
    // column 1.
    layout->addWidget(calendar, i / across, i % across);
    calendar->setFont(settings.font);
    QPalette p = calendar->palette();
    p.setColor(QPalette::Base, settings.colors[SGCalendarSettings::kBackground]);
    p.setColor(QPalette::Text, settings.colors[SGCalendarSettings::kText]);
    p.setColor(QPalette::Window, settings.colors[SGCalendarSettings::kMonthBackground]);
    p.setColor(QPalette::HighlightedText, settings.colors[SGCalendarSettings::kTitleText]);
    p.setColor(QPalette::Highlight, settings.colors[SGCalendarSettings::kTitleBackground]);
    p.setColor(QPalette::Disabled, QPalette::Text,
               settings.colors[SGCalendarSettings::kTrailingText]);
    calendar->setPalette(p);
    calendar->setVerticalHeaderFormat((settings.style & SGCalendarSettings::kWeekNumbers)
                                          ? QCalendarWidget::ISOWeekNumbers
                                          : QCalendarWidget::NoVerticalHeader);
    // A first day outside 1 to 7 leaves the calendar's own first day.
    if (settings.first_day >= Qt::Monday && settings.first_day <= Qt::Sunday)
      calendar->setFirstDayOfWeek(Qt::DayOfWeek(settings.first_day));
  }
  if (settings.date.isValid()) calendars_.front()->setSelectedDate(settings.date);
  // selected_ starts as the day the first month shows selected, so an immediate Enter accepts it.
  selected_ = calendars_.front()->selectedDate();
  Follow(0);
  adjustSize();
}

void CSGCalendarPopup::FocusCalendar() {
  QCalendarWidget* first = calendars_.front();
  // The keys go to the month's item view when there is one, because the event filter watches that
  // view as well.
  if (auto* view = first->findChild<QAbstractItemView*>())
    view->setFocus(Qt::PopupFocusReason);
  else
    first->setFocus(Qt::PopupFocusReason);
}

void CSGCalendarPopup::Accept(const QDate& date) { Finish(true, date); }
void CSGCalendarPopup::Cancel() { Finish(false, QDate()); }

// Keys reaching a month or its view are caught here, before the calendar uses them, so Escape and
// Enter close the pop-up.
bool CSGCalendarPopup::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) {
      Cancel();
      return true;
    }
    if (sgkeys::IsEnter(key)) {
      Accept(selected_);
      return true;
    }
  }
  return QFrame::eventFilter(watched, event);
}

void CSGCalendarPopup::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape)
    Cancel();
  else if (sgkeys::IsEnter(event->key()))
    Accept(selected_);
  else
    QFrame::keyPressEvent(event);
}

// A pop-up hides when a click lands outside it; that closes it without a choice.
void CSGCalendarPopup::hideEvent(QHideEvent* event) {
  QFrame::hideEvent(event);
  // Finish sets done_ before it hides, so its own hide does not cancel a second time.
  if (!done_) Cancel();
}

QCalendarWidget* CSGCalendarPopup::AddCalendar() {
  // The index is taken before the push, so it is this month's position in calendars_.
  const int index = int(calendars_.size());
  auto* calendar = new QCalendarWidget(this);
  calendars_.push_back(calendar);
  calendar->installEventFilter(this);
  if (auto* view = calendar->findChild<QAbstractItemView*>()) view->installEventFilter(this);
  connect(calendar, &QCalendarWidget::clicked, this, [this](QDate date) { Accept(date); });
  connect(calendar, &QCalendarWidget::selectionChanged, this, [this, calendar] {
    // Selection changes that Follow's paging causes leave selected_ as the user's last day.
    if (!paging_) selected_ = calendar->selectedDate();
  });
  connect(calendar, &QCalendarWidget::currentPageChanged, this, [this, index](int, int) {
    // Paging any one month by hand moves all the others to follow it.
    if (!paging_) Follow(index);
  });
  return calendar;
}

void CSGCalendarPopup::Follow(int index) {
  // Set so that the page changes below do not call Follow again.
  paging_ = true;
  const QCalendarWidget* lead = calendars_[index];
  // For example, a lead at index 2 showing the fifth month gives first as the third month, so
  // month 0 shows the third month and month 1 the fourth. addMonths carries the months across
  // years.
  const QDate first = QDate(lead->yearShown(), lead->monthShown(), 1).addMonths(-index);
  for (int i = 0; i < int(calendars_.size()); ++i) {
    if (i == index) continue;
    const QDate page = first.addMonths(i);
    calendars_[i]->setCurrentPage(page.year(), page.month());
  }
  paging_ = false;
}

void CSGCalendarPopup::Finish(bool accepted, const QDate& date) {
  if (done_) return;
  done_ = true;
  hide();
  if (on_done) {
    // Calls a copy of on_done, so the function survives even if the callback replaces on_done or
    // destroys the pop-up.
    auto done = on_done;
    done(accepted, date);
  }
}
