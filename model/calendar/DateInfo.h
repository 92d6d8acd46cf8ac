// Information recorded for one day of the project calendar: why it is a rest day, the weather,
// the funds put in, five user-defined values, a note and a pick list.
#pragma once

#include <QString>
#include <QStringList>
#include <array>

#include "base/Json.h"
#include "base/PertObject.h"
#include "model/calendar/PertDate.h"

// The rest reason of a day and the three measures entered for it, each with its flag.
struct DayMeasures {
  int vaca_reason = -1;  // -1 none, 0 holiday, 1 weather, 2 or more other reasons
  int temp_flag = 0;
  double temperature = 0.0;
  int hum_flag = 0;
  double humidity = 0.0;  // percent
  int money_flag = 0;
  double moneyInput = 0.0;  // funds put in that day, 万元
};

class CDateInfo : public CObject, public DayMeasures {
 public:
  static constexpr int kDefCount = 5;

  CDateInfo() = default;
  CDateInfo(const CDateInfo&) = default;
  CDateInfo& operator=(const CDateInfo&) = default;
  ~CDateInfo() override = default;

  // No temperature, humidity or funds entered.
  bool HasNoMeasures() const { return temp_flag == 0 && hum_flag == 0 && money_flag == 0; }
  // Neither a rest reason nor a measure.
  bool HasNoReasonOrMeasures() const { return HasNoMeasures() && vaca_reason == -1; }
  // The note is blank, the pick list empty and no user-defined value entered.
  bool HasNoText() const;
  bool IsEmpty() const { return HasNoReasonOrMeasures() && HasNoText(); }
  bool HasNoMeasuresOrText() const { return HasNoMeasures() && HasNoText(); }
  // Empty note (not trimmed), no user-defined value, no reason or measure; the pick list is not
  // looked at.
  bool IsBlank() const;

  // Copies the rest reason and the three measures with their flags from `other`; without one
  // they are cleared (reason -1).
  void CopyMeasures(const CDateInfo* other);

  void ReadJson(const JsonValue& value);
  JsonValue WriteJson(JsonAllocator& allocator) const;

  CPertDate date{1997, 1, 1};
  QString note;
  QStringList pick_list;
  std::array<int, kDefCount> def_flags{};
  std::array<double, kDefCount> def_num{};
};
