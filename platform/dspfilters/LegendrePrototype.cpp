#include "LegendrePrototype.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Dsp::Legendre {

namespace {

constexpr int kMaxDegree = 2 * AnalogPrototype::kMaxOrder + 2;

// A polynomial in one variable, lowest power first, fixed capacity.
struct Poly {
  std::array<long double, kMaxDegree + 1> c{};
};

Poly Multiply(const Poly& a, const Poly& b) {
  Poly r;
  for (int i = 0; i <= kMaxDegree; ++i) {
    if (a.c[i] == 0.0L) continue;
    for (int j = 0; i + j <= kMaxDegree; ++j) r.c[i + j] += a.c[i] * b.c[j];
  }
  return r;
}

// Legendre polynomial P_i by the three-term recurrence.
Poly LegendreP(int i) {
  Poly p0;
  p0.c[0] = 1.0L;
  if (i == 0) return p0;
  Poly p1;
  p1.c[1] = 1.0L;
  for (int k = 1; k < i; ++k) {
    Poly next;
    for (int d = 0; d <= kMaxDegree; ++d) {
      const long double shifted = d > 0 ? p1.c[d - 1] : 0.0L;
      next.c[d] = ((2 * k + 1) * shifted - k * p0.c[d]) / (k + 1);
    }
    p0 = p1;
    p1 = next;
  }
  return p1;
}

using Complex = std::complex<long double>;

Complex Evaluate(const long double* c, int degree, Complex z) {
  Complex r = c[degree];
  for (int k = degree - 1; k >= 0; --k) r = r * z + c[k];
  return r;
}

Complex EvaluateDerivative(const long double* c, int degree, Complex z) {
  Complex r = static_cast<long double>(degree) * c[degree];
  for (int k = degree - 1; k >= 1; --k) r = r * z + static_cast<long double>(k) * c[k];
  return r;
}

// All roots of the real polynomial c[0] + c[1] z + ... + c[degree] z^degree
// (c[degree] != 0) by the Aberth-Ehrlich simultaneous iteration.
void FindRoots(const long double* c, int degree, Complex* roots) {
  const long double radius = std::pow(std::fabs(c[0] / c[degree]), 1.0L / degree);
  for (int k = 0; k < degree; ++k) {
    const long double angle = 2.0L * std::numbers::pi_v<long double> * k / degree + 0.4L;
    roots[k] = std::polar(radius > 0 ? radius : 1.0L, angle);
  }
  for (int iteration = 0; iteration < 500; ++iteration) {
    long double largestStep = 0.0L;
    for (int k = 0; k < degree; ++k) {
      const Complex value = Evaluate(c, degree, roots[k]);
      if (value == Complex(0.0L)) continue;
      const Complex ratio = value / EvaluateDerivative(c, degree, roots[k]);
      Complex repulsion = 0.0L;
      for (int j = 0; j < degree; ++j)
        if (j != k) repulsion += 1.0L / (roots[k] - roots[j]);
      const Complex step = ratio / (1.0L - ratio * repulsion);
      roots[k] -= step;
      largestStep = std::max(largestStep, std::abs(step) / std::max(std::abs(roots[k]), 1e-30L));
    }
    if (largestStep < 1e-17L) break;
  }
  // Newton polish on each root.
  for (int k = 0; k < degree; ++k) {
    for (int i = 0; i < 3; ++i) {
      const Complex d = EvaluateDerivative(c, degree, roots[k]);
      if (d == Complex(0.0L)) break;
      roots[k] -= Evaluate(c, degree, roots[k]) / d;
    }
  }
}

}  // namespace

AnalogPrototype::AnalogPrototype(int requestedOrder) : order(std::clamp(requestedOrder, 1, kMaxOrder)) {
  ComputeL();
  ComputePoles();
}

void AnalogPrototype::ComputeL() {
  // v(x) = sum of a_i P_i(x). Odd n = 2k + 1: every i <= k, a_i = (2i + 1) / (sqrt(2) (k + 1)).
  // Even n = 2k + 2: only i <= k of the same parity as k, a_i = (2i + 1) / sqrt((k + 1)(k + 2)).
  const bool odd = (order % 2) == 1;
  const int k = odd ? (order - 1) / 2 : (order - 2) / 2;
  Poly v;
  for (int i = 0; i <= k; ++i) {
    if (!odd && (i % 2) != (k % 2)) continue;
    const long double a = odd ? (2 * i + 1) / (std::sqrt(2.0L) * (k + 1))
                              : (2 * i + 1) / std::sqrt(static_cast<long double>((k + 1) * (k + 2)));
    const Poly p = LegendreP(i);
    for (int d = 0; d <= kMaxDegree; ++d) v.c[d] += a * p.c[d];
  }
  Poly integrand = Multiply(v, v);
  if (!odd) {
    Poly xPlusOne;
    xPlusOne.c[0] = 1.0L;
    xPlusOne.c[1] = 1.0L;
    integrand = Multiply(integrand, xPlusOne);
  }
  // Antiderivative Q with Q(-1) = 0.
  Poly q;
  for (int d = 0; d < kMaxDegree; ++d) q.c[d + 1] = integrand.c[d] / (d + 1);
  long double atMinusOne = 0.0L;
  for (int d = kMaxDegree; d >= 0; --d) atMinusOne = atMinusOne * -1.0L + q.c[d];
  q.c[0] -= atMinusOne;
  // L(t) = Q(2t - 1), expanded by Horner's scheme in polynomials of t.
  Poly twoTMinusOne;
  twoTMinusOne.c[0] = -1.0L;
  twoTMinusOne.c[1] = 2.0L;
  Poly l;
  for (int d = kMaxDegree; d >= 0; --d) {
    l = Multiply(l, twoTMinusOne);
    l.c[0] += q.c[d];
  }
  for (int d = 0; d <= order; ++d) lCoefficients[static_cast<size_t>(d)] = l.c[d];
  lCoefficients[0] = 0.0L;  // exactly: the integral from -1 to -1
}

long double AnalogPrototype::EvaluateL(long double t) const {
  long double r = 0.0L;
  for (int d = order; d >= 0; --d) r = r * t + lCoefficients[static_cast<size_t>(d)];
  return r;
}

void AnalogPrototype::ComputePoles() {
  // 1 + L(-z) with z = s^2; its roots z give the poles s = -sqrt(z).
  std::array<long double, kMaxOrder + 1> c{};
  for (int d = 0; d <= order; ++d) c[d] = (d % 2 ? -1.0L : 1.0L) * lCoefficients[static_cast<size_t>(d)];
  c[0] += 1.0L;
  std::array<Complex, kMaxOrder> z{};
  FindRoots(c.data(), order, z.data());

  numPairs = 0;
  hasRealPole = false;
  for (int i = 0; i < order; ++i) {
    Complex s = std::sqrt(z[i]);
    if (s.real() > 0) s = -s;
    const double re = static_cast<double>(s.real());
    const double im = static_cast<double>(s.imag());
    if (std::fabs(im) <= 1e-9 * std::abs(std::complex<double>(re, im))) {
      hasRealPole = true;
      realPole = re;
    } else if (im > 0 && numPairs < kMaxOrder / 2) {
      pairPoles[static_cast<size_t>(numPairs++)] = {re, im};
    }
  }
  // Lowest pole quality first.
  std::sort(pairPoles.begin(), pairPoles.begin() + numPairs,
            [](const std::complex<double>& a, const std::complex<double>& b) {
              return std::abs(a) / -a.real() < std::abs(b) / -b.real();
            });
}

}  // namespace Dsp::Legendre
