#include "RbjBandShelf.h"

#include <emmintrin.h>

#include <cmath>
#include <iterator>
#include <numbers>

namespace Dsp::RBJ::Design {

BandShelf::Shape BandShelf::ComputeShape(double rateHz, double centreHz, double bandwidthOctaves) {
  Shape s;
  if (!(rateHz > 0.0)) return s;
  const double w0 = 2.0 * std::numbers::pi * centreHz / rateHz;
  s.sn = std::sin(w0);
  s.cs = std::cos(w0);
  s.alpha = s.sn * std::sinh(std::numbers::ln2 / 2.0 * bandwidthOctaves * w0 / s.sn);
  s.valid = true;
  return s;
}

BiquadCoefficients BandShelf::Finish(const Shape& shape, double gainDb) {
  if (!shape.valid) return BiquadCoefficients::Identity();
  const double a = std::pow(10.0, gainDb / 40.0);
  const double a0 = 1.0 + shape.alpha / a;
  BiquadCoefficients c;
  c.b0 = (1.0 + shape.alpha * a) / a0;
  c.b1 = (-2.0 * shape.cs) / a0;
  c.b2 = (1.0 - shape.alpha * a) / a0;
  c.a1 = (-2.0 * shape.cs) / a0;
  c.a2 = (1.0 - shape.alpha / a) / a0;
  // Degenerate settings would put NaN or a growing recursion into the
  // filter's history, which never recovers from it: run flat instead.
  if (!c.IsFiniteAndStable()) return BiquadCoefficients::Identity();
  return c;
}

BiquadCoefficients BandShelf::Compute(double rateHz, double centreHz, double gainDb,
                                      double bandwidthOctaves) {
  return Finish(ComputeShape(rateHz, centreHz, bandwidthOctaves), gainDb);
}

void BandShelf::Design(const Params& p) {
  const bool sameShape = p[0] == shapeRate && p[1] == shapeCentre && p[3] == shapeBandwidth;
  if (sameShape && p[2] == stageGain) return;
  if (!sameShape) {
    shape = ComputeShape(p[0], p[1], p[3]);
    shapeRate = p[0];
    shapeCentre = p[1];
    shapeBandwidth = p[3];
  }
  stageGain = p[2];
  stage = Finish(shape, p[2]);
}

namespace {

// 10^(gainDb / 40) for two gains whose magnitude stays below 17 dB, as
// exp(gainDb x ln(10) / 40): the exponent is split as k ln2 + r with |r| <= ln2 / 2
// (ln2 in two parts, so k ln2 is exact), e^r is its Taylor polynomial to degree 13
// (truncation below 1e-17) and 2^k goes into the exponent bits. Within a few
// units in the last place of pow(10, gainDb / 40), and the same bits on every
// x86-64 processor (plain SSE2 arithmetic, no fused operations).
__m128d TenToTheFortieth(__m128d gainDb) {
  const __m128d x = _mm_mul_pd(gainDb, _mm_set1_pd(std::numbers::ln10 / 40.0));
  // k := x / ln2 rounded to the nearest integer (|k| <= 1 here).
  const __m128i k = _mm_cvtpd_epi32(_mm_mul_pd(x, _mm_set1_pd(1.0 / std::numbers::ln2)));
  const __m128d kd = _mm_cvtepi32_pd(k);
  // ln2 = kLn2High + kLn2Low, kLn2High with its low 32 bits clear, so k x kLn2High is exact.
  constexpr double kLn2High = 0.693147180369123816490;
  constexpr double kLn2Low = 1.90821492927058770002e-10;
  const __m128d r =
      _mm_sub_pd(_mm_sub_pd(x, _mm_mul_pd(kd, _mm_set1_pd(kLn2High))), _mm_mul_pd(kd, _mm_set1_pd(kLn2Low)));
  // 1/j! for j = 13 ... 1, then 1.
  constexpr double kInverseFactorials[] = {1.0 / 6227020800.0,
                                           1.0 / 479001600.0,
                                           1.0 / 39916800.0,
                                           1.0 / 3628800.0,
                                           1.0 / 362880.0,
                                           1.0 / 40320.0,
                                           1.0 / 5040.0,
                                           1.0 / 720.0,
                                           1.0 / 120.0,
                                           1.0 / 24.0,
                                           1.0 / 6.0,
                                           0.5,
                                           1.0,
                                           1.0};
  __m128d p = _mm_set1_pd(kInverseFactorials[0]);
  for (size_t j = 1; j < std::size(kInverseFactorials); ++j)
    p = _mm_add_pd(_mm_mul_pd(p, r), _mm_set1_pd(kInverseFactorials[j]));
  // Times 2^k: k added to the exponent field of each lane.
  const __m128i k64 = _mm_unpacklo_epi32(k, _mm_srai_epi32(k, 31));
  return _mm_castsi128_pd(_mm_add_epi64(_mm_castpd_si128(p), _mm_slli_epi64(k64, 52)));
}

}  // namespace

void BandShelf::DesignGains(const double* gainsDb, int count, BiquadCoefficients* out) const {
  if (!shape.valid) {
    for (int i = 0; i < count; ++i) out[i] = BiquadCoefficients::Identity();
    return;
  }
  const __m128d one = _mm_set1_pd(1.0);
  const __m128d alpha = _mm_set1_pd(shape.alpha);
  const __m128d minusTwoCos = _mm_set1_pd(-2.0 * shape.cs);
  const __m128d absMask = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
  const __m128d zero = _mm_setzero_pd();
  // Two gains at a time; the last one of an odd count goes through both lanes.
  // First the gain factors (kept in out[i].b0 for the moment), then the
  // sections, each pass a short loop whose iterations the processor overlaps.
  bool inRange = true;
  for (int i = 0; i < count; i += 2) {
    const int second = i + 1 < count ? i + 1 : i;
    const __m128d g = _mm_set_pd(gainsDb[second], gainsDb[i]);
    // Within +-17 dB (and finite) the exponential above holds.
    inRange = inRange && _mm_movemask_pd(_mm_cmplt_pd(_mm_and_pd(g, absMask), _mm_set1_pd(17.0))) == 3;
    const __m128d a = TenToTheFortieth(g);
    _mm_storel_pd(&out[i].b0, a);
    _mm_storeh_pd(&out[second].b0, a);
  }
  if (!inRange) {
    for (int i = 0; i < count; ++i) out[i] = Finish(shape, gainsDb[i]);
    return;
  }
  for (int i = 0; i < count; i += 2) {
    const int second = i + 1 < count ? i + 1 : i;
    const __m128d a = _mm_set_pd(out[second].b0, out[i].b0);
    const __m128d alphaOverA = _mm_div_pd(alpha, a);
    const __m128d alphaA = _mm_mul_pd(alpha, a);
    // Times 1 / a0 in place of four divisions by a0 (each term within an ulp of the quotient).
    const __m128d inverseA0 = _mm_div_pd(one, _mm_add_pd(one, alphaOverA));
    __m128d b0 = _mm_mul_pd(_mm_add_pd(one, alphaA), inverseA0);
    __m128d b1 = _mm_mul_pd(minusTwoCos, inverseA0);
    __m128d b2 = _mm_mul_pd(_mm_sub_pd(one, alphaA), inverseA0);
    __m128d a2 = _mm_mul_pd(_mm_sub_pd(one, alphaOverA), inverseA0);
    // IsFiniteAndStable: v - v is 0 exactly for finite v; |a2| < 1 and |a1| < 1 + a2.
    __m128d ok = _mm_cmpeq_pd(_mm_sub_pd(b0, b0), zero);
    ok = _mm_and_pd(ok, _mm_cmpeq_pd(_mm_sub_pd(b1, b1), zero));
    ok = _mm_and_pd(ok, _mm_cmpeq_pd(_mm_sub_pd(b2, b2), zero));
    ok = _mm_and_pd(ok, _mm_cmpeq_pd(_mm_sub_pd(a2, a2), zero));
    ok = _mm_and_pd(ok, _mm_cmplt_pd(_mm_and_pd(a2, absMask), one));
    ok = _mm_and_pd(ok, _mm_cmplt_pd(_mm_and_pd(b1, absMask), _mm_add_pd(one, a2)));
    // A lane that fails runs flat: b0 1, the others 0.
    b0 = _mm_or_pd(_mm_and_pd(ok, b0), _mm_andnot_pd(ok, one));
    b1 = _mm_and_pd(ok, b1);
    b2 = _mm_and_pd(ok, b2);
    a2 = _mm_and_pd(ok, a2);
    _mm_storel_pd(&out[i].b0, b0);
    _mm_storel_pd(&out[i].b1, b1);
    _mm_storel_pd(&out[i].b2, b2);
    _mm_storel_pd(&out[i].a1, b1);
    _mm_storel_pd(&out[i].a2, a2);
    _mm_storeh_pd(&out[second].b0, b0);
    _mm_storeh_pd(&out[second].b1, b1);
    _mm_storeh_pd(&out[second].b2, b2);
    _mm_storeh_pd(&out[second].a1, b1);
    _mm_storeh_pd(&out[second].a2, a2);
  }
}

}  // namespace Dsp::RBJ::Design
