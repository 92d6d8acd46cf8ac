// A drawing link of a work (kind 5).
#pragma once

#include <QString>

#include "base/Json.h"
#include "base/JsonWriter.h"
#include "base/PertObject.h"

class CPertDoc;

class CPertChart : public CObject {
 public:
  CPertChart() = default;
  CPertChart(const CPertChart&) = delete;
  CPertChart& operator=(const CPertChart&) = delete;
  ~CPertChart() override = default;

  // Copies the five texts and the days; the kind stays.
  void CopyFrom(const CPertChart& other);

  // Writes "kind", "code", "name", "version", "plan_time", "real_time", "days" into `object` (made
  // an object first when it is not one); the reader reads the same keys, missing ones as 0 or
  // empty.
  void ToJson(JsonValue& object, JsonAllocator& allocator) const;
  // The same members as an object written to `out`.
  void WriteJson(JsonWriter& out) const;
  void FromJson(const JsonValue& object);

  CPertDoc* doc = nullptr;  // always none
  int kind = 5;
  QString code;
  QString name;
  QString version;
  QString plan_time;
  QString real_time;
  int days = 0;
};
