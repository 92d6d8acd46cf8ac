// A plan for the front-line tests: a time axis of 10 units a day, a status date at day 5 and
// works placed on rows with their computed times and the report in effect at the status date.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "common/PlanBuilder.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertJob.h"
#include "model/settings/PertProp.h"

namespace frontlinetest {

constexpr int kStatusDay = 5;

// How a work stands at the status date.
enum class Stand { kNotStarted, kFinished, kRunning, kRunningNoForecast };

struct WorkSpec {
  int type;        // job type
  int start, end;  // computed start and finish, days
  Stand stand;
  int actualStart = -1;  // days
  int forecastEnd = -1;  // days
};

// A plan whose time axis is 10 units a day (day d starts at x = 10 d), with the status date at
// day 5 (x 50), rows 40 apart from the origin (100, 200).
class FrontLinePlan : public ::testing::Test {
 protected:
  void SetUp() override {
    CPertProp& prop = *doc.pert_prop;
    prop.pert_mode = 1;
    prop.is_show_script = 0;
    prop.scale_numer = 10;
    prop.denominator = kDay;  // 100 % × 10 × 1,440 / 1,440: 1,000 hundredths a day
    prop.row_pitch = 40;
    prop.dot_style = 0;
    prop.cr_x = 9;
    prop.crl_x = 4;
    std::fill(doc.time_base().day_width.begin(), doc.time_base().day_width.end(), 100);
    std::vector<std::int32_t>& starts = doc.time_base().day_x;
    for (size_t d = 0; d < starts.size(); ++d) starts[d] = static_cast<std::int32_t>(d * 1000);
    doc.page.draw_origin = {100, 200};
    doc.page.diagram_rect = {0, 150, 1000, 500};
    doc.current_time = doc.time_base().gczero_time + kStatusDay * 86400;
  }

  CPertJob* Place(const WorkSpec& spec, int row) {
    CPertJob* work = plan.Add(1, 2, (spec.end - spec.start) * kDay, spec.type, row);
    work->compute_start_time = spec.start * kDay;
    work->compute_stop_time = spec.end * kDay;
    ProgressRecord report;
    report.feedback_time = kStatusDay * kDay;
    switch (spec.stand) {
      case Stand::kNotStarted:
        return work;
      case Stand::kFinished:
        report.real_start_time = spec.start * kDay;
        report.real_stop_time = spec.end * kDay;
        break;
      case Stand::kRunning:
        report.real_start_time = spec.actualStart * kDay;
        report.predict_stop_time = spec.forecastEnd * kDay;
        break;
      case Stand::kRunningNoForecast:
        report.real_start_time = spec.actualStart * kDay;
        break;
    }
    work->InsertProgressRecord(report);
    work->RefreshActuals();
    return work;
  }

  CPertDoc doc;
  testsupport::PlanBuilder plan{doc};
};

}  // namespace frontlinetest
