// Working memory a pass lends to its next call on the same thread. A pass over a large plan
// that runs after every edit fills arrays of a hundred thousand entries; taken fresh each time
// they come from the system as new pages, which costs more than filling them. The pass takes
// the value the last call on this thread gave back (a default one when none is kept, as for a
// call nested in another) and gives it back when it ends, so the arrays in it keep their
// memory. The taker refills whatever it reads.
#pragma once

#include <utility>

template <typename T>
class ThreadSpare {
 public:
  static T Take() { return std::exchange(Slot(), T{}); }
  static void Give(T value) { Slot() = std::move(value); }

 private:
  static T& Slot() {
    static thread_local T slot;
    return slot;
  }
};
