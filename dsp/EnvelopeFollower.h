#pragma once

#include <cstdint>

#include "HistoryLimit.h"

// State of a one-pole envelope follower: value := (1 - coef) x input + coef x
// value, with attackCoef while the input lies above the value and releaseCoef
// otherwise. The coefficients are computed for sampleRate (Hz); DynFilter runs
// the step and computes the coefficients.
struct EnvelopeFollower {
  double value = 0.0;
  int32_t sampleRate = 44100;
  double attackCoef = 0.0;
  double releaseCoef = 0.0;

  // Back to 0 when the value is no longer finite and within Dsp::kHistoryLimit
  // (a NaN or an infinity would stay for good).
  void ClearIfUnbounded() noexcept {
    if (!Dsp::WithinHistoryLimit(value)) value = 0.0;
  }
};
