#pragma once

#include <cmath>
#include <cstdint>

// State of a one-pole envelope follower: value := (1 - coef) x input + coef x
// value, with attackCoef while the input lies above the value and releaseCoef
// otherwise. The coefficients are computed for sampleRate (Hz); DynFilter runs
// the step and computes the coefficients.
struct EnvelopeFollower {
  double value = 0.0;
  int32_t sampleRate = 44100;
  double attackCoef = 0.0;
  double releaseCoef = 0.0;

  // Back to 0 when the value is no longer finite (a NaN or an infinity would stay).
  void ClearIfNotFinite() noexcept {
    if (!std::isfinite(value)) value = 0.0;
  }
};
