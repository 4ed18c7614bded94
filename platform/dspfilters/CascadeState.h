#pragma once

#include "BiquadCoefficients.h"

namespace Dsp {

// The history of one channel of a cascade of up to Stages second-order
// sections, and its anti-denormal offset: 1e-8 whose sign flips before every
// sample (so the first sample sees -1e-8), added at the input of each section.
template <int Stages, class StateType>
class CascadeState {
 public:
  static constexpr double kAntiDenormalOffset = 1e-8;

  // Audio thread. Runs one sample through the first `stages` sections.
  double Process(double x, const BiquadCoefficients* coefficients, int stages) noexcept {
    offset = -offset;
    for (int s = 0; s < stages; ++s) x = stage[s].Process(x, coefficients[s], offset);
    return x;
  }

  // Any thread, not concurrently with Process. Whether every section's history
  // is finite and within kHistoryLimit.
  bool IsBounded() const noexcept {
    for (const StateType& s : stage)
      if (!s.IsBounded()) return false;
    return true;
  }
  // Any thread, not concurrently with Process. Clears every section's history.
  void Reset() noexcept {
    for (StateType& s : stage) s.Reset();
  }

  StateType stage[Stages];
  double offset = kAntiDenormalOffset;
};

}  // namespace Dsp
