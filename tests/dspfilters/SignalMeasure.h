#pragma once

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "BiquadCoefficients.h"

namespace tp_test {

// Frequency response of a cascade of sections at f Hz for a rate in Hz,
// evaluated from the coefficients: H(e^jw) = prod (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2).
inline std::complex<double> CascadeResponse(const Dsp::BiquadCoefficients* stages, int count, double fHz,
                                            double rateHz) {
  const std::complex<double> zInv = std::polar(1.0, -2.0 * std::numbers::pi * fHz / rateHz);
  std::complex<double> h = 1.0;
  for (int s = 0; s < count; ++s) {
    const auto& c = stages[s];
    h *= (c.b0 + zInv * (c.b1 + zInv * c.b2)) / (1.0 + zInv * (c.a1 + zInv * c.a2));
  }
  return h;
}

inline double ToDb(double linear) { return 20.0 * std::log10(linear); }

// A sine of the given amplitude at f Hz, n samples at rateHz.
inline std::vector<double> Sine(int n, double fHz, double rateHz, double amplitude, double phase = 0.0) {
  std::vector<double> x(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    x[static_cast<size_t>(i)] = amplitude * std::sin(2.0 * std::numbers::pi * fHz * i / rateHz + phase);
  return x;
}

// Amplitude of the f Hz component of x[from ... to): least-squares fit of a
// sine and a cosine (exact for a whole number of periods, close otherwise).
inline double ToneAmplitude(const double* x, int from, int to, double fHz, double rateHz) {
  double ss = 0, cc = 0, sc = 0, xs = 0, xc = 0;
  for (int i = from; i < to; ++i) {
    const double ph = 2.0 * std::numbers::pi * fHz * i / rateHz;
    const double s = std::sin(ph), c = std::cos(ph);
    ss += s * s;
    cc += c * c;
    sc += s * c;
    xs += x[i] * s;
    xc += x[i] * c;
  }
  const double det = ss * cc - sc * sc;
  const double a = (xs * cc - xc * sc) / det;
  const double b = (xc * ss - xs * sc) / det;
  return std::hypot(a, b);
}

}  // namespace tp_test
