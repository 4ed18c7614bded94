#pragma once

#include "BiquadCoefficients.h"
#include "HistoryLimit.h"

namespace Dsp {

// State of one second-order section run in Direct Form II (the canonical
// form: one pair of delays w1, w2 shared by the feedback and feed-forward
// paths). The caller adds a tiny alternating offset at the section input to
// keep the recursion out of denormal numbers.
class DirectFormII {
 public:
  // Audio thread. Runs one sample through the section with coefficients c.
  double Process(double x, const BiquadCoefficients& c, double offset) noexcept {
    const double w = x - c.a1 * w1 - c.a2 * w2 + offset;
    const double y = c.b0 * w + c.b1 * w1 + c.b2 * w2;
    w2 = w1;
    w1 = w;
    return y;
  }

  // Whether both delays are finite and within kHistoryLimit.
  bool IsBounded() const noexcept { return WithinHistoryLimit(w1) && WithinHistoryLimit(w2); }
  // Both delays cleared.
  void Reset() noexcept { w1 = w2 = 0.0; }

  double w1 = 0.0;
  double w2 = 0.0;
};

}  // namespace Dsp
