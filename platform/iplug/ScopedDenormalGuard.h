#pragma once

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#define TP_HAS_MXCSR 1
#else
#define TP_HAS_MXCSR 0
#endif

// Turns on flush-to-zero and denormals-are-zero of the SSE unit for the
// lifetime of the object and puts the host's control word back afterwards, so
// that denormal numbers never slow the processing down and the host's own
// settings are untouched. Costs two control-register accesses. Where the CPU
// has no SSE control word it does nothing. Audio thread (any thread: the
// control word belongs to the calling thread).
class ScopedDenormalGuard {
 public:
  // Bits of the SSE control word: flush-to-zero (15) and denormals-are-zero (6).
  static constexpr unsigned kFlushToZero = 0x8000u;
  static constexpr unsigned kDenormalsAreZero = 0x0040u;

  ScopedDenormalGuard() {
#if TP_HAS_MXCSR
    mSaved = _mm_getcsr();
    _mm_setcsr(mSaved | kFlushToZero | kDenormalsAreZero);
#endif
  }
  ~ScopedDenormalGuard() {
#if TP_HAS_MXCSR
    _mm_setcsr(mSaved);
#endif
  }
  ScopedDenormalGuard(const ScopedDenormalGuard&) = delete;
  ScopedDenormalGuard& operator=(const ScopedDenormalGuard&) = delete;

 private:
  unsigned mSaved = 0;
};
