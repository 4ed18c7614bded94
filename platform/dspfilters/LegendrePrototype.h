#pragma once

#include <array>
#include <complex>

namespace Dsp::Legendre {

// The analog optimum-L (Legendre) low-pass prototype with its cutoff at
// 1 rad/s, after Papoulis (odd orders) and Fukada (even orders):
//   |H(jw)|^2 = 1 / (1 + L_n(w^2)),
// where L_n is the integral from -1 to 2w^2 - 1 of v(x)^2 (odd n) or of
// (x + 1) v(x)^2 (even n), v a weighted sum of Legendre polynomials that makes
// the response fall as steeply as a monotonic response can. L_n(0) = 0 and
// L_n(1) = 1, so the gain is 1 at DC and -3.0103 dB at w = 1.
// The poles are the left-half-plane roots of 1 + L_n(-s^2), found numerically
// (Aberth-Ehrlich iteration in extended precision, polished with Newton steps).
class AnalogPrototype {
 public:
  static constexpr int kMaxOrder = 16;

  // Any thread; no allocation. Builds the prototype of the given order,
  // clamped to 1 ... kMaxOrder.
  explicit AnalogPrototype(int order);

  int GetOrder() const { return order; }

  // Coefficient of w^(2k) in L_n(w^2), k = 0 ... order.
  long double GetLCoefficient(int k) const { return lCoefficients[static_cast<size_t>(k)]; }

  // L_n(w^2) evaluated at w^2 = t.
  long double EvaluateL(long double t) const;

  // Number of complex-conjugate pole pairs, and the pole of each pair with
  // positive imaginary part; all have negative real parts.
  int GetNumPairs() const { return numPairs; }
  std::complex<double> GetPairPole(int i) const { return pairPoles[static_cast<size_t>(i)]; }

  // True for odd orders, which have one real pole (negative).
  bool HasRealPole() const { return hasRealPole; }
  double GetRealPole() const { return realPole; }

 private:
  void ComputeL();
  void ComputePoles();

  int order;
  std::array<long double, kMaxOrder + 1> lCoefficients{};
  std::array<std::complex<double>, kMaxOrder / 2> pairPoles{};
  int numPairs = 0;
  bool hasRealPole = false;
  double realPole = 0.0;
};

}  // namespace Dsp::Legendre
