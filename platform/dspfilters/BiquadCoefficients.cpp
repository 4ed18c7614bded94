/*
 * Checks one normalized section: every coefficient must be finite and both poles inside the unit
 * circle.
 */
#include "BiquadCoefficients.h"

#include <cmath>

namespace Dsp {

bool BiquadCoefficients::IsFiniteAndStable() const {
  // The b coefficients are checked here because the triangle test below looks only at a1 and a2.
  if (!std::isfinite(b0) || !std::isfinite(b1) || !std::isfinite(b2) || !std::isfinite(a1) ||
      !std::isfinite(a2))
    return false;
  // Stability triangle: for example, a2 = 0.5 allows |a1| < 1.5, so a1 = -1.4 passes and a1 = 1.5
  // fails.
  return std::fabs(a2) < 1.0 && std::fabs(a1) < 1.0 + a2;
}

}  // namespace Dsp
