#include "base/DateUtil.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>

namespace {

QDateTime LocalFromSeconds(std::int64_t time) {
  return QDateTime::fromSecsSinceEpoch(time, Qt::LocalTime);
}

// Reads a decimal integer the way the C runtime's atoi does: leading white space, an optional
// sign, then the leading digits (none reads as 0). The value saturates instead of overflowing.
std::int64_t LeadingInteger(const QString& part) {
  qsizetype i = 0;
  while (i < part.size() && part.at(i).isSpace()) ++i;
  bool negative = false;
  if (i < part.size() && (part.at(i) == u'+' || part.at(i) == u'-')) {
    negative = part.at(i) == u'-';
    ++i;
  }
  std::int64_t value = 0;
  for (; i < part.size() && part.at(i) >= u'0' && part.at(i) <= u'9'; ++i) {
    if (value < std::numeric_limits<std::int64_t>::max() / 10 - 10)
      value = value * 10 + (part.at(i).unicode() - u'0');
  }
  return negative ? -value : value;
}

// What the local time conversions gave on this thread, kept while the time zone stays: each
// conversion reads the zone's rules again, and a table of many rows shows the same few dates.
struct LocalDates {
  bool zone_set = false;
  std::string zone;  // TZ as it was when the entries were kept
  bool has_cap = false;
  std::int64_t cap = 0;
  std::unordered_map<std::int64_t, QString> texts;  // FormatDateText by time, finish applied

  // The memory of this thread, emptied first when the time zone changed since.
  static LocalDates& ForZone() {
    thread_local LocalDates kept;
    const char* tz = std::getenv("TZ");
    if (kept.zone_set != (tz != nullptr) || (tz && std::strcmp(kept.zone.c_str(), tz) != 0)) {
      kept.zone_set = tz != nullptr;
      kept.zone = tz ? tz : "";
      kept.has_cap = false;
      kept.texts.clear();
    }
    return kept;
  }
};

// Enough for the dates of years of plans; past it the texts are found afresh.
constexpr size_t kKeptDateTexts = 16384;

}  // namespace

std::int64_t DateCapTime() {
  LocalDates& local = LocalDates::ForZone();
  if (!local.has_cap) {
    local.cap = QDateTime(QDate(2037, 12, 30), QTime(0, 0, 1), Qt::LocalTime).toSecsSinceEpoch();
    local.has_cap = true;
  }
  return local.cap;
}

int DaysInMonth(std::int64_t time) { return LocalFromSeconds(time).date().daysInMonth(); }

std::int64_t AddMinutesCapped(std::int64_t base, std::int64_t minutes) {
  const std::int64_t cap = DateCapTime();
  const std::int64_t limit = 40'000'000'000LL;  // far beyond the cap; keeps 60 * minutes in range
  const std::int64_t t = base + 60 * std::clamp(minutes, -limit, limit);
  return t < cap ? t : cap;
}

std::int64_t AddDaysCapped(std::int64_t time, int days) {
  const std::int64_t cap = DateCapTime();
  if (time >= cap && days >= 0) return cap;
  const std::int64_t t = LocalFromSeconds(time).addDays(days).toSecsSinceEpoch();
  return t < cap ? t : cap;
}

QString FormatDateText(std::int64_t time, bool finish) {
  const std::int64_t cap = DateCapTime();
  if (finish) --time;
  if (time < 0 || time > cap) time = cap;
  LocalDates& local = LocalDates::ForZone();
  if (const auto kept = local.texts.find(time); kept != local.texts.end()) return kept->second;
  const QDate d = LocalFromSeconds(time).date();
  QString text = QString::asprintf("%4d-", d.year());
  text +=
      d.month() < 10 ? QString::asprintf("0%d", d.month()) : QString::asprintf("%2d", d.month());
  text += u'-';
  text += d.day() < 10 ? QString::asprintf("0%d", d.day()) : QString::asprintf("%2d", d.day());
  if (local.texts.size() >= kKeptDateTexts) local.texts.clear();
  local.texts.emplace(time, text);
  return text;
}

QString MinutesToDateText(int minutes, std::int64_t base, bool finish) {
  if (minutes == -1) return {};
  return FormatDateText(AddMinutesCapped(base, minutes), finish);
}

bool ParseDateText(const QString& text, std::int64_t& time) {
  const qsizetype first = text.indexOf(u'-');
  if (first < 0) return false;
  const qsizetype second = text.indexOf(u'-', first + 1);
  if (second < 0) return false;
  const QString parts[3] = {text.left(first), text.mid(first + 1, second - first - 1),
                            text.mid(second + 1)};
  for (const QString& part : parts) {
    // Each part has room for 19 characters; a longer one is malformed.
    if (part.isEmpty() || part.size() > 19) return false;
  }
  const std::int64_t year = LeadingInteger(parts[0]);
  const std::int64_t month = LeadingInteger(parts[1]);
  const std::int64_t day = LeadingInteger(parts[2]);
  if (year < 1971 || year > 2038 || month < 1 || month > 12 || day < 1 || day > 31) return false;
  const QDate firstOfMonth(static_cast<int>(year), static_cast<int>(month), 1);
  if (day > firstOfMonth.daysInMonth()) return false;
  const QDate date(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
  time = QDateTime(date, QTime(0, 0), Qt::LocalTime).toSecsSinceEpoch();
  return true;
}

bool ParseDateToMinutes(const QString& text, int& minutes, std::int64_t base) {
  if (text.isEmpty()) {
    minutes = -1;
    return true;
  }
  std::int64_t time = 0;
  if (!ParseDateText(text, time)) return false;
  minutes = static_cast<int>((time - base) / 60);
  return true;
}

bool ParseDateTextEnd(const QString& text, std::int64_t& time, bool end) {
  std::int64_t t = 0;
  if (!ParseDateText(text, t)) return false;
  if (end) t = LocalFromSeconds(t).addDays(1).toSecsSinceEpoch();
  time = t;
  return true;
}

int DaysInMonthIndex(int monthIndex, int year) {
  switch (monthIndex) {
    case 0:
    case 2:
    case 4:
    case 6:
    case 7:
    case 9:
    case 11:
      return 31;
    case 3:
    case 5:
    case 8:
    case 10:
      return 30;
    default:
      return QDate::isLeapYear(year) ? 29 : 28;
  }
}

bool ParseVersion(const QString& text, std::array<std::int32_t, 4>& parts) {
  // Follows the scan format "%d.%d.%d.%d": each number may be preceded by white space and a
  // sign, the dots must follow the digits directly, and anything after the fourth number is
  // ignored.
  qsizetype i = 0;
  for (int n = 0; n < 4; ++n) {
    if (n > 0) {
      if (i >= text.size() || text.at(i) != u'.') return false;
      ++i;
    }
    while (i < text.size() && text.at(i).isSpace()) ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) {
      negative = text.at(i) == u'-';
      ++i;
    }
    const qsizetype digitsStart = i;
    std::int64_t value = 0;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
      value = value * 10 + (text.at(i).unicode() - u'0');
      if (value > std::numeric_limits<std::int32_t>::max())
        value = std::numeric_limits<std::int32_t>::max();
    }
    if (i == digitsStart) return false;
    parts[static_cast<size_t>(n)] = static_cast<std::int32_t>(negative ? -value : value);
  }
  return true;
}

int CompareVersions(const std::array<std::uint32_t, 4>& a, const std::array<std::uint32_t, 4>& b) {
  for (size_t i = 0; i < 4; ++i) {
    if (a[i] < b[i]) return -1;
    if (a[i] > b[i]) return 1;
  }
  return 0;
}

QString FormatLogTime(std::int64_t time) {
  const QDateTime t = LocalFromSeconds(time);
  const QDate d = t.date();
  const QTime c = t.time();
  return QString::asprintf("%04d", d.year()) + QString::fromUtf8("年") +
         QString::asprintf("%02d", d.month()) + QString::fromUtf8("月") +
         QString::asprintf("%02d", d.day()) + QString::fromUtf8("日") +
         QString::asprintf(" %02d:%02d:%02d", c.hour(), c.minute(), c.second());
}
