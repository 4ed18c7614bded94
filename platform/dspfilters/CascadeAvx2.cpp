// The AVX2 form of the four-section stereo cascade (see CascadeAvx2.h). This
// file is compiled with AVX2 enabled and only called where the processor has
// it; it includes nothing with inline code of its own.
//
// Schedule: at step t, section s works on sample t - 2 s, so that a section
// takes its input from the output its predecessor made two steps before and
// every section at a step works on a sample of the same parity (hence with
// the same offset). Sections 0 and 2 share one register (lanes: s0 left, s0
// right, s2 left, s2 right), sections 1 and 3 the other; the input of sections
// 1 and 3 is then the even register's output of two steps before, lane for
// lane. Steps that would reach outside the block (the first six and the last
// six) run section by section in SSE2 registers.
#include "CascadeAvx2.h"

#include <immintrin.h>

namespace Dsp::CascadeAvx2 {

namespace {

constexpr int kStages = 4;
constexpr int kSkew = 2;
constexpr int kDepth = kSkew * (kStages - 1);  // steps from a sample's first section to its last

// One section of both channels: w := x - a1 w1 - a2 w2 + o; y := b0 w + b1 w1 + b2 w2.
struct Section {
  __m128d h1, h2, b0, b1, b2, a1, a2;

  __m128d Run(__m128d x, __m128d o) {
    const __m128d w = _mm_add_pd(_mm_sub_pd(_mm_sub_pd(x, _mm_mul_pd(a1, h1)), _mm_mul_pd(a2, h2)), o);
    const __m128d y = _mm_add_pd(_mm_add_pd(_mm_mul_pd(b0, w), _mm_mul_pd(b1, h1)), _mm_mul_pd(b2, h2));
    h2 = h1;
    h1 = w;
    return y;
  }
};

// The same for two sections side by side.
struct SectionPair {
  __m256d h1, h2, b0, b1, b2, a1, a2;

  __m256d Run(__m256d x, __m256d o) {
    const __m256d w =
        _mm256_add_pd(_mm256_sub_pd(_mm256_sub_pd(x, _mm256_mul_pd(a1, h1)), _mm256_mul_pd(a2, h2)), o);
    const __m256d y =
        _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(b0, w), _mm256_mul_pd(b1, h1)), _mm256_mul_pd(b2, h2));
    h2 = h1;
    h1 = w;
    return y;
  }
};

__m256d Join(__m128d low, __m128d high) { return _mm256_insertf128_pd(_mm256_castpd128_pd256(low), high, 1); }
__m128d Low(__m256d v) { return _mm256_castpd256_pd128(v); }
__m128d High(__m256d v) { return _mm256_extractf128_pd(v, 1); }

// Input: kPlain reads sample i of inL/inR; kStuffedByTwo makes sample i
// 2 x in[i / 2] for even i and 0 for odd i. Output: kPlain writes sample i to
// outL/outR; kEveryOther writes even samples i to out[i / 2]. With Peaks the
// largest magnitude of the outputs of each channel goes to peaks.
enum { kPlain, kStuffedByTwo, kEveryOther };

template <int InMode, int OutMode, bool Peaks>
void Run(double* left, double* right, const double* coefficients, const double* inL, const double* inR,
         double* outL, double* outR, int n, double* peaks) {
  if (n <= 0) {
    if constexpr (Peaks) peaks[0] = peaks[1] = 0.0;
    return;
  }
  Section s[kStages];
  for (int k = 0; k < kStages; ++k) {
    const double* c = coefficients + 5 * k;
    s[k] = Section{_mm_set_pd(right[2 * k], left[2 * k]),
                   _mm_set_pd(right[2 * k + 1], left[2 * k + 1]),
                   _mm_set1_pd(c[0]),
                   _mm_set1_pd(c[1]),
                   _mm_set1_pd(c[2]),
                   _mm_set1_pd(c[3]),
                   _mm_set1_pd(c[4])};
  }
  const __m128d sign = _mm_set1_pd(-0.0);
  __m128d off = _mm_set_pd(right[8], left[8]);
  // y1[k], y2[k]: section k's outputs one and two steps before.
  __m128d y1[kStages], y2[kStages];
  for (int k = 0; k < kStages; ++k) y1[k] = y2[k] = _mm_setzero_pd();

  const __m128d absMask = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
  __m128d peak = _mm_setzero_pd();
  auto input = [&](int i) {
    if constexpr (InMode == kStuffedByTwo)
      return i & 1 ? _mm_setzero_pd() : _mm_mul_pd(_mm_set1_pd(2.0), _mm_set_pd(inR[i >> 1], inL[i >> 1]));
    else
      return _mm_set_pd(inR[i], inL[i]);
  };
  auto output = [&](int i, __m128d y) {
    if constexpr (Peaks) peak = _mm_max_pd(_mm_and_pd(y, absMask), peak);  // a > m ? a : m, NaN passed over
    if constexpr (OutMode == kEveryOther) {
      if (i & 1) return;
      i >>= 1;
    }
    _mm_storel_pd(outL + i, y);
    _mm_storeh_pd(outR + i, y);
  };

  // A step in SSE2 registers: each section whose sample lies in the block.
  auto edgeStep = [&](int t) __attribute__((always_inline)) {
    off = _mm_xor_pd(off, sign);
    __m128d y[kStages];
#pragma GCC unroll 4
    for (int k = 0; k < kStages; ++k) {
      const int i = t - kSkew * k;
      y[k] = _mm_setzero_pd();
      if (i < 0 || i >= n) continue;
      const __m128d x = k == 0 ? input(i) : y2[k - 1];
      y[k] = s[k].Run(x, off);
      if (k == kStages - 1) output(i, y[k]);
    }
#pragma GCC unroll 4
    for (int k = 0; k < kStages; ++k) {
      y2[k] = y1[k];
      y1[k] = y[k];
    }
  };

  int t = 0;
  for (; t < kDepth && t < n; ++t) edgeStep(t);
  if (n > kDepth) {
    // Every section busy: sections 0 and 2 in even, 1 and 3 in odd.
    SectionPair even{Join(s[0].h1, s[2].h1), Join(s[0].h2, s[2].h2), Join(s[0].b0, s[2].b0),
                     Join(s[0].b1, s[2].b1), Join(s[0].b2, s[2].b2), Join(s[0].a1, s[2].a1),
                     Join(s[0].a2, s[2].a2)};
    SectionPair odd{Join(s[1].h1, s[3].h1), Join(s[1].h2, s[3].h2), Join(s[1].b0, s[3].b0),
                    Join(s[1].b1, s[3].b1), Join(s[1].b2, s[3].b2), Join(s[1].a1, s[3].a1),
                    Join(s[1].a2, s[3].a2)};
    __m256d even1 = Join(y1[0], y1[2]), even2 = Join(y2[0], y2[2]);
    __m256d odd1 = Join(y1[1], y1[3]), odd2 = Join(y2[1], y2[3]);
    for (; t < n; ++t) {
      off = _mm_xor_pd(off, sign);
      const __m256d o = Join(off, off);
      const __m256d evenOut = even.Run(Join(input(t), Low(odd2)), o);
      const __m256d oddOut = odd.Run(even2, o);
      output(t - kDepth, High(oddOut));
      even2 = even1;
      even1 = evenOut;
      odd2 = odd1;
      odd1 = oddOut;
    }
    s[0].h1 = Low(even.h1), s[0].h2 = Low(even.h2), s[2].h1 = High(even.h1), s[2].h2 = High(even.h2);
    s[1].h1 = Low(odd.h1), s[1].h2 = Low(odd.h2), s[3].h1 = High(odd.h1), s[3].h2 = High(odd.h2);
    y1[0] = Low(even1), y1[2] = High(even1), y2[0] = Low(even2), y2[2] = High(even2);
    y1[1] = Low(odd1), y1[3] = High(odd1), y2[1] = Low(odd2), y2[3] = High(odd2);
  }
  for (; t < n + kDepth; ++t) edgeStep(t);

  for (int k = 0; k < kStages; ++k) {
    _mm_storel_pd(left + 2 * k, s[k].h1);
    _mm_storeh_pd(right + 2 * k, s[k].h1);
    _mm_storel_pd(left + 2 * k + 1, s[k].h2);
    _mm_storeh_pd(right + 2 * k + 1, s[k].h2);
  }
  _mm_storel_pd(left + 8, off);
  _mm_storeh_pd(right + 8, off);
  if constexpr (Peaks) {
    _mm_storel_pd(peaks, peak);
    _mm_storeh_pd(peaks + 1, peak);
  }
  // Clean upper register halves: the SSE2 code that follows would otherwise
  // wait on them (every legacy SSE write merges into the full register).
  _mm256_zeroupper();
}

}  // namespace

void RunFourInPlace(double* left, double* right, const double* coefficients, double* l, double* r, int n) {
  Run<kPlain, kPlain, false>(left, right, coefficients, l, r, l, r, n, nullptr);
}

void UpsampleByTwo(double* left, double* right, const double* coefficients, const double* inL,
                   const double* inR, double* outL, double* outR, int n, double* peaks) {
  Run<kStuffedByTwo, kPlain, true>(left, right, coefficients, inL, inR, outL, outR, n, peaks);
}

void DownsampleByTwo(double* left, double* right, const double* coefficients, const double* inL,
                     const double* inR, double* outL, double* outR, int n) {
  Run<kPlain, kEveryOther, false>(left, right, coefficients, inL, inR, outL, outR, n, nullptr);
}

}  // namespace Dsp::CascadeAvx2
