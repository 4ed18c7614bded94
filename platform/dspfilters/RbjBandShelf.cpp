#include "RbjBandShelf.h"

#include <emmintrin.h>

#include <cmath>
#include <iterator>
#include <numbers>

#include "BandShelfGainRun.h"
#include "CpuFeatures.h"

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

namespace GainRun {

namespace {

// 10^(gainDb / 40) for two gains whose magnitude stays below 17 dB, as
// exp(gainDb x ln(10) / 40): the exponent is split as k ln2 + r with |r| <= ln2 / 2
// (ln2 in two parts, so k ln2 is exact), e^r is its Taylor polynomial to degree 13
// (truncation below 1e-17) and 2^k goes into the exponent bits. Within a few
// units in the last place of pow(10, gainDb / 40), and the same bits on every
// x86-64 processor (plain SSE2 arithmetic, no fused operations).
__m128d TenToTheFortieth(__m128d gainDb) {
  static_assert(kLn10 == std::numbers::ln10 && kLn2 == std::numbers::ln2);
  const __m128d x = _mm_mul_pd(gainDb, _mm_set1_pd(kLn10 / 40.0));
  // k := x / ln2 rounded to the nearest integer (|k| <= 1 here).
  const __m128i k = _mm_cvtpd_epi32(_mm_mul_pd(x, _mm_set1_pd(1.0 / kLn2)));
  const __m128d kd = _mm_cvtepi32_pd(k);
  const __m128d r =
      _mm_sub_pd(_mm_sub_pd(x, _mm_mul_pd(kd, _mm_set1_pd(kLn2High))), _mm_mul_pd(kd, _mm_set1_pd(kLn2Low)));
  __m128d p = _mm_set1_pd(kInverseFactorials[0]);
  for (size_t j = 1; j < std::size(kInverseFactorials); ++j)
    p = _mm_add_pd(_mm_mul_pd(p, r), _mm_set1_pd(kInverseFactorials[j]));
  // Times 2^k: k added to the exponent field of each lane.
  const __m128i k64 = _mm_unpacklo_epi32(k, _mm_srai_epi32(k, 31));
  return _mm_castsi128_pd(_mm_add_epi64(_mm_castpd_si128(p), _mm_slli_epi64(k64, 52)));
}

}  // namespace

bool FactorsSse2(const double* gainsDb, int count, double* out) {
  const __m128d absMask = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
  bool inRange = true;
  // Two gains at a time; the last one of an odd count goes through both lanes.
  for (int i = 0; i < count; i += 2) {
    const int second = i + 1 < count ? i + 1 : i;
    const __m128d g = _mm_set_pd(gainsDb[second], gainsDb[i]);
    inRange = inRange && _mm_movemask_pd(_mm_cmplt_pd(_mm_and_pd(g, absMask), _mm_set1_pd(17.0))) == 3;
    const __m128d a = TenToTheFortieth(g);
    _mm_storel_pd(out + 5 * i, a);
    _mm_storeh_pd(out + 5 * second, a);
  }
  return inRange;
}

void SectionsSse2(double alphaValue, double minusTwoCosValue, double* out, int count) {
  const __m128d one = _mm_set1_pd(1.0);
  const __m128d alpha = _mm_set1_pd(alphaValue);
  const __m128d minusTwoCos = _mm_set1_pd(minusTwoCosValue);
  const __m128d absMask = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
  const __m128d zero = _mm_setzero_pd();
  for (int i = 0; i < count; i += 2) {
    double* first = out + 5 * i;
    double* second = out + 5 * (i + 1 < count ? i + 1 : i);
    const __m128d a = _mm_set_pd(second[0], first[0]);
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
    const __m128d lanes[5] = {b0, b1, b2, b1, a2};
    for (int k = 0; k < 5; ++k) {
      _mm_storel_pd(first + k, lanes[k]);
      _mm_storeh_pd(second + k, lanes[k]);
    }
  }
}

bool HasAvx2() { return CpuHasAvx2(); }

}  // namespace GainRun

namespace {}  // namespace

void BandShelf::DesignGains(const double* gainsDb, int count, BiquadCoefficients* out) const {
  static_assert(sizeof(BiquadCoefficients) == 5 * sizeof(double));
  if (!shape.valid) {
    for (int i = 0; i < count; ++i) out[i] = BiquadCoefficients::Identity();
    return;
  }
  // First the gain factors (kept in b0 for the moment), then the sections:
  // two short loops whose iterations the processor overlaps.
  double* terms = &out[0].b0;
  const bool inRange = CpuHasAvx2() ? GainRun::FactorsAvx2(gainsDb, count, terms)
                                    : GainRun::FactorsSse2(gainsDb, count, terms);
  if (!inRange) {
    for (int i = 0; i < count; ++i) out[i] = Finish(shape, gainsDb[i]);
    return;
  }
  if (CpuHasAvx2())
    GainRun::SectionsAvx2(shape.alpha, -2.0 * shape.cs, terms, count);
  else
    GainRun::SectionsSse2(shape.alpha, -2.0 * shape.cs, terms, count);
}

}  // namespace Dsp::RBJ::Design
