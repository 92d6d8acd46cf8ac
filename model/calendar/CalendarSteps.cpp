/*
 * Builds the index that the inline calendar lookups use from a time base's rest-day counts.
 */
#include "model/calendar/CalendarSteps.h"

// The base pointer is set on every call, but the counts are copied and indexed again only when
// they change. first_[t] is the first day d where d - R[d] equals t, so counts starting 0,0,1,1
// give 0,1,3.
void CalendarSteps::Follow(const CTimeBase& base) {
  tables_.base_ = &base;
  if (taken_ && base.rest_before == rest_) return;
  taken_ = true;
  rest_.assign(base.rest_before.begin(), base.rest_before.end());
  first_.clear();
  bool rises = rest_.size() >= static_cast<std::size_t>(kDayTableSize) && rest_[0] == 0;
  for (std::size_t d = 0; rises && d < static_cast<std::size_t>(kDayTableSize); ++d) {
    if (d > 0) {
      const std::int32_t step = rest_[d] - rest_[d - 1];
      rises = step == 0 || step == 1;
    }
    if (static_cast<std::int64_t>(d) - rest_[d] == static_cast<std::int64_t>(first_.size()))
      first_.push_back(static_cast<std::int32_t>(d));
  }
  // A step other than 0 or 1 stops the loop with rises false, so indexed_ stays 0.
  tables_.indexed_ = rises ? first_.size() : 0;
  // This sentinel lets StartOver read first_[target + 1] when target is the last index.
  first_.push_back(kDayTableSize);
  tables_.rest_ = rest_.data();
  tables_.first_ = first_.data();
}
