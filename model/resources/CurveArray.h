// The per-day arrays of the resource curves, by their index in CPertDoc::curve_buffers. Index d
// of each holds day d; index 0 holds the largest per-day value (per-day arrays) or the total
// (cumulative arrays).
#pragma once

enum CurveArray : int {
  kPlanPerDay = 0,  // planned amount of each day
  kRealPerDay = 1,  // actual amount of each day
  kPlanSum = 2,     // planned amount up to each day
  kRealSum = 3,     // actual amount up to each day
  kEarlySum = 4,    // planned amount up to each day with every work at its earliest times
  kLateSum = 5,     // the same at the latest times
};
