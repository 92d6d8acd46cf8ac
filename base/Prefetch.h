// Asking for memory ahead of a write.
//
// A sweep that writes fields of many objects lying apart asks for each object's memory a few
// objects ahead. __builtin_prefetch(p, 1) gives a plain read prefetch on the processors the
// program is built for by default: the line then comes shared, and the write that follows waits
// once more while the other cores' copies are dropped. PREFETCHW asks for the line to write at
// once (x86 processors list it as PRFCHW; Intel's older 64-bit processors, which do not, run it
// as an instruction that does nothing).
#pragma once

namespace prefetch {

inline void ToWrite(const void* p) {
#if defined(__x86_64__) || defined(__i386__)
  __asm__ volatile("prefetchw %0" : : "m"(*static_cast<const char*>(p)));
#else
  __builtin_prefetch(p, 1);
#endif
}

}  // namespace prefetch
