// The kinds of resource line: labour, equipment, material and money lines, the user-defined
// resource with per-day values, and the resource kind record of old plan files.
#pragma once

#include <QString>
#include <vector>

#include "base/PertObject.h"
#include "model/resources/PertSource.h"

// Labour (kind 0). Made only by the legacy archive reader; JSON gives plain lines of kind 0.
class CSrcWorker : public CPertSource {
 public:
  CSrcWorker();
};

// Equipment (kind 1).
class CSrcEquipment : public CPertSource {
 public:
  CSrcEquipment();
};

// Material (kind 2).
class CSrcMaterial : public CPertSource {
 public:
  CSrcMaterial();
};

// Money (kind 3). Its JSON object carries the members of the base line, so that a money line
// comes back from a saved plan with its values.
class CSrcMoney : public CPertSource {
 public:
  CSrcMoney();
};

// A user-defined resource (kind 13) whose values are given per day. Index 0 of each array is not
// a day; index d (1 <= d < DayCount()) is day d counted from the project start, the first day 1.
// Both arrays always hold the same number of entries.
class CDefineSource : public CPertSource {
 public:
  explicit CDefineSource(CPlanContext* document = nullptr);

  void WriteJsonMembers(JsonWriter& out) override;
  // Sizes both arrays by "define_src_plan"; each array is read within its own size and entries
  // it lacks (or that are not numbers) are 0.
  void FromJsonMembers(const SourceJsonMembers& object) override;

  // Copies the line (CPertSource::CopyFrom) together with its per-day values.
  void CopyFrom(const CDefineSource& other);
  using CPertSource::CopyFrom;

  // The number n of day values.
  int DayCount() const { return static_cast<int>(define_src_plan.size()); }
  // Resizes both arrays to n entries (n < 0 counts as 0); new entries are 0.
  void SetDayCount(int n);

  std::vector<double> define_src_plan;  // planned value of each day
  std::vector<double> define_src_real;  // actual value of each day
};

// A resource kind of old plan files: kept only so that such files can be read; it has no JSON
// object and nothing else uses it.
class CSrcKind : public CObject {
 public:
  CSrcKind() = default;

  int kind = 0;
  QString code;
  QString name;
  double above_max = -1.0;  // upper limit line
  double above_nom = -1.0;  // normal limit line
  int count = 0;            // use count
};
