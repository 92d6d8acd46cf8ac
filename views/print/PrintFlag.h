// The process-wide printing flag: set while a diagram page is printed. The screen drawing pass
// and the autosave timer do nothing while it is set. GUI thread only.
#pragma once

namespace printflag {

bool IsPrinting();
void SetPrinting(bool printing);

// Sets the flag for its lifetime and clears it again, also when the page throws.
class Scope {
 public:
  Scope() { SetPrinting(true); }
  ~Scope() { SetPrinting(false); }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
};

}  // namespace printflag
