#include "RbjBandShelf.h"

#include <cmath>
#include <numbers>

namespace Dsp::RBJ::Design {

BiquadCoefficients BandShelf::Compute(double rateHz, double centreHz, double gainDb,
                                      double bandwidthOctaves) {
  if (!(rateHz > 0.0)) return BiquadCoefficients::Identity();
  const double a = std::pow(10.0, gainDb / 40.0);
  const double w0 = 2.0 * std::numbers::pi * centreHz / rateHz;
  const double sn = std::sin(w0);
  const double cs = std::cos(w0);
  const double alpha = sn * std::sinh(std::numbers::ln2 / 2.0 * bandwidthOctaves * w0 / sn);

  const double a0 = 1.0 + alpha / a;
  BiquadCoefficients c;
  c.b0 = (1.0 + alpha * a) / a0;
  c.b1 = (-2.0 * cs) / a0;
  c.b2 = (1.0 - alpha * a) / a0;
  c.a1 = (-2.0 * cs) / a0;
  c.a2 = (1.0 - alpha / a) / a0;
  // Degenerate settings would put NaN or a growing recursion into the
  // filter's history, which never recovers from it: run flat instead.
  if (!c.IsFiniteAndStable()) return BiquadCoefficients::Identity();
  return c;
}

}  // namespace Dsp::RBJ::Design
