// Where the time of one edit goes, for the benchmarks: the steps of an edit (the undo snapshot,
// the change itself, the schedule computation, the relayout) mark themselves with a StepTimer,
// and while a StepTimes::Collect lives on the thread the edit runs on, each step adds the
// milliseconds it took to its total. A step nested in another counts for itself alone: its time
// is taken off the step around it. Without a collector a step timer reads no clock.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>

namespace steptimes {

enum class Step { kSnapshot, kChange, kSchedule, kRelayout, kCount };

using Totals = std::array<double, static_cast<std::size_t>(Step::kCount)>;

namespace detail {
inline Totals*& Current() {
  static thread_local Totals* totals = nullptr;
  return totals;
}
class Timer;
inline Timer*& Innermost() {
  static thread_local Timer* timer = nullptr;
  return timer;
}
}  // namespace detail

// Sums the steps of this thread into `totals` while it lives.
class Collect {
 public:
  explicit Collect(Totals& totals) : previous_(detail::Current()) { detail::Current() = &totals; }
  ~Collect() { detail::Current() = previous_; }
  Collect(const Collect&) = delete;
  Collect& operator=(const Collect&) = delete;

 private:
  Totals* previous_;
};

}  // namespace steptimes

namespace steptimes::detail {

class Timer {
 public:
  explicit Timer(Step step) : totals_(Current()), step_(step) {
    if (!totals_) return;
    outer_ = Innermost();
    Innermost() = this;
    start_ = std::chrono::steady_clock::now();
  }
  ~Timer() {
    if (!totals_) return;
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_)
            .count();
    (*totals_)[static_cast<std::size_t>(step_)] += ms;
    if (outer_ && outer_->totals_ == totals_)
      (*totals_)[static_cast<std::size_t>(outer_->step_)] -= ms;
    Innermost() = outer_;
  }
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

 private:
  Totals* totals_;
  Step step_;
  Timer* outer_ = nullptr;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace steptimes::detail

// Marks the rest of the enclosing scope as one step of an edit.
using StepTimer = steptimes::detail::Timer;
