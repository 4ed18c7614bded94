#pragma once

namespace Dsp {

// Coefficients of one second-order section, normalized so that a0 = 1:
// H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2).
// A first-order section has b2 = a2 = 0.
struct BiquadCoefficients {
  double b0 = 1.0;
  double b1 = 0.0;
  double b2 = 0.0;
  double a1 = 0.0;
  double a2 = 0.0;

  // A section that passes its input unchanged.
  static constexpr BiquadCoefficients Identity() { return BiquadCoefficients{}; }

  // True when every coefficient is finite and both poles lie strictly inside
  // the unit circle (the stability triangle |a2| < 1, |a1| < 1 + a2).
  bool IsFiniteAndStable() const;
};

}  // namespace Dsp
