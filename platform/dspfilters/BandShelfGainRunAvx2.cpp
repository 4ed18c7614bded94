// The AVX2 form of the gain-run passes: four gains at a time, each lane with
// the very operations of the SSE2 form (RbjBandShelf.cpp), so the same bits.
// This file is compiled with AVX2 enabled and is only called where the
// processor has it; it includes nothing with inline code of its own.
#include <immintrin.h>

#include "BandShelfGainRun.h"

namespace Dsp::RBJ::Design::GainRun {

namespace {

__m256d TenToTheFortieth(__m256d gainDb) {
  const __m256d x = _mm256_mul_pd(gainDb, _mm256_set1_pd(kLn10 / 40.0));
  const __m128i k = _mm256_cvtpd_epi32(_mm256_mul_pd(x, _mm256_set1_pd(1.0 / kLn2)));
  const __m256d kd = _mm256_cvtepi32_pd(k);
  const __m256d r = _mm256_sub_pd(_mm256_sub_pd(x, _mm256_mul_pd(kd, _mm256_set1_pd(kLn2High))),
                                  _mm256_mul_pd(kd, _mm256_set1_pd(kLn2Low)));
  __m256d p = _mm256_set1_pd(kInverseFactorials[0]);
  for (int j = 1; j < 14; ++j) p = _mm256_add_pd(_mm256_mul_pd(p, r), _mm256_set1_pd(kInverseFactorials[j]));
  const __m256i k64 = _mm256_cvtepi32_epi64(k);
  return _mm256_castsi256_pd(_mm256_add_epi64(_mm256_castpd_si256(p), _mm256_slli_epi64(k64, 52)));
}

// Index of lane j of the group starting at i: past the end, the last gain again.
inline int Lane(int i, int j, int count) { return i + j < count ? i + j : count - 1; }

}  // namespace

bool FactorsAvx2(const double* gainsDb, int count, double* out) {
  const __m256d absMask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF));
  bool inRange = true;
  for (int i = 0; i < count; i += 4) {
    const int l[4] = {Lane(i, 0, count), Lane(i, 1, count), Lane(i, 2, count), Lane(i, 3, count)};
    const __m256d g = _mm256_set_pd(gainsDb[l[3]], gainsDb[l[2]], gainsDb[l[1]], gainsDb[l[0]]);
    inRange = inRange && _mm256_movemask_pd(_mm256_cmp_pd(_mm256_and_pd(g, absMask), _mm256_set1_pd(17.0),
                                                          _CMP_LT_OQ)) == 15;
    alignas(32) double a[4];
    _mm256_store_pd(a, TenToTheFortieth(g));
    for (int j = 3; j >= 0; --j) out[5 * l[j]] = a[j];
  }
  _mm256_zeroupper();  // for the SSE2 code that follows
  return inRange;
}

void SectionsAvx2(double alphaValue, double minusTwoCosValue, double* out, int count) {
  const __m256d one = _mm256_set1_pd(1.0);
  const __m256d alpha = _mm256_set1_pd(alphaValue);
  const __m256d minusTwoCos = _mm256_set1_pd(minusTwoCosValue);
  const __m256d absMask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF));
  const __m256d zero = _mm256_setzero_pd();
  for (int i = 0; i < count; i += 4) {
    const int l[4] = {Lane(i, 0, count), Lane(i, 1, count), Lane(i, 2, count), Lane(i, 3, count)};
    const __m256d a = _mm256_set_pd(out[5 * l[3]], out[5 * l[2]], out[5 * l[1]], out[5 * l[0]]);
    const __m256d alphaOverA = _mm256_div_pd(alpha, a);
    const __m256d alphaA = _mm256_mul_pd(alpha, a);
    const __m256d inverseA0 = _mm256_div_pd(one, _mm256_add_pd(one, alphaOverA));
    __m256d b0 = _mm256_mul_pd(_mm256_add_pd(one, alphaA), inverseA0);
    __m256d b1 = _mm256_mul_pd(minusTwoCos, inverseA0);
    __m256d b2 = _mm256_mul_pd(_mm256_sub_pd(one, alphaA), inverseA0);
    __m256d a2 = _mm256_mul_pd(_mm256_sub_pd(one, alphaOverA), inverseA0);
    __m256d ok = _mm256_cmp_pd(_mm256_sub_pd(b0, b0), zero, _CMP_EQ_OQ);
    ok = _mm256_and_pd(ok, _mm256_cmp_pd(_mm256_sub_pd(b1, b1), zero, _CMP_EQ_OQ));
    ok = _mm256_and_pd(ok, _mm256_cmp_pd(_mm256_sub_pd(b2, b2), zero, _CMP_EQ_OQ));
    ok = _mm256_and_pd(ok, _mm256_cmp_pd(_mm256_sub_pd(a2, a2), zero, _CMP_EQ_OQ));
    ok = _mm256_and_pd(ok, _mm256_cmp_pd(_mm256_and_pd(a2, absMask), one, _CMP_LT_OQ));
    ok = _mm256_and_pd(ok, _mm256_cmp_pd(_mm256_and_pd(b1, absMask), _mm256_add_pd(one, a2), _CMP_LT_OQ));
    b0 = _mm256_or_pd(_mm256_and_pd(ok, b0), _mm256_andnot_pd(ok, one));
    b1 = _mm256_and_pd(ok, b1);
    b2 = _mm256_and_pd(ok, b2);
    a2 = _mm256_and_pd(ok, a2);
    alignas(32) double v[5][4];
    _mm256_store_pd(v[0], b0);
    _mm256_store_pd(v[1], b1);
    _mm256_store_pd(v[2], b2);
    _mm256_store_pd(v[3], b1);
    _mm256_store_pd(v[4], a2);
    for (int j = 3; j >= 0; --j)
      for (int t = 0; t < 5; ++t) out[5 * l[j] + t] = v[t][j];
  }
  _mm256_zeroupper();  // for the SSE2 code that follows
}

}  // namespace Dsp::RBJ::Design::GainRun
