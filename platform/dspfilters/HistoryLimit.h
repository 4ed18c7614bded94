#pragma once

namespace Dsp {

// The largest size a filter or follower history may have before it counts as
// spoilt. Audio never comes near it (a 32-bit sample is below 3.5e38, and no
// filter here gains more than about 1e7), while a history beyond it comes from
// a NaN, an infinity or an absurd sample, and would overflow to infinity in
// the sections after it. Checking against it costs what a finiteness check costs.
inline constexpr double kHistoryLimit = 1e100;

// Whether x is finite and within the limit (false for NaN).
inline bool WithinHistoryLimit(double x) noexcept { return x >= -kHistoryLimit && x <= kHistoryLimit; }

}  // namespace Dsp
