// A drawing link of a work (kind 5).
#pragma once

#include <QString>

#include "model/resources/WorkLink.h"

class CPertChart : public CWorkLink {
 public:
  CPertChart() : CWorkLink(5) {}

  // Copies the five texts and the days; the kind stays.
  void CopyFrom(const CPertChart& other);

  QString version;
  QString plan_time;
  QString real_time;
  int days = 0;

 private:
  // Members "version", "plan_time", "real_time", "days".
  void WriteOwnFields(JsonWriter& out) const override;
  void ReadOwnFields(const JsonMembers& object) override;

  CPertChart(const CPertChart&) = default;
  CPertChart& operator=(const CPertChart&) = default;
};
