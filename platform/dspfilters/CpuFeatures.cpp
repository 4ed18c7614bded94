/*
 * Detects AVX2 once, when the module loads, and combines it with a run-time switch that can turn
 * the AVX2 forms off.
 */
#include "CpuFeatures.h"

#include <atomic>

namespace Dsp {

namespace {

bool Detect() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

const bool kHasAvx2 = Detect();
// Relaxed loads and stores suffice, since this flag guards no other data.
std::atomic<bool> avx2Allowed{true};

}  // namespace

bool CpuHasAvx2() noexcept { return kHasAvx2 && avx2Allowed.load(std::memory_order_relaxed); }

void AllowAvx2(bool allowed) noexcept { avx2Allowed.store(allowed, std::memory_order_relaxed); }

}  // namespace Dsp
