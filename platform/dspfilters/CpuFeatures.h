#pragma once

namespace Dsp {

// Any thread. True when the processor and the system run AVX2 (found once,
// when the module loads) and the AVX2 forms are allowed.
bool CpuHasAvx2() noexcept;

// Any thread. Allows or forbids the AVX2 forms (allowed at first): tests
// forbid them to check the SSE2 forms on processors that have AVX2.
void AllowAvx2(bool allowed) noexcept;

}  // namespace Dsp
