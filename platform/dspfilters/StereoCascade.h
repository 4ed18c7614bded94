#pragma once

#include <emmintrin.h>

#include "BiquadCoefficients.h"
#include "CascadeState.h"
#include "DirectFormII.h"

namespace Dsp {

// Two channels of a cascade of Stages Direct Form II sections run together,
// one channel in each half of an SSE2 register (lane 0 left, lane 1 right).
// Each lane computes exactly what DirectFormII::Process and
// CascadeState::Process compute for its channel, operation for operation, so
// the results are the same bits as the one-channel code. The histories are
// loaded from the two channels' CascadeStates and stored back by Store(); in
// between they live in registers.
//
// Glossary of Tick: x the section input (both channels), w1/w2 the section
// delays, off the anti-denormal offset whose sign flips before every sample.
template <int Stages>
class StereoCascade {
 public:
  template <int MaxStages>
  StereoCascade(CascadeState<MaxStages, DirectFormII>& left, CascadeState<MaxStages, DirectFormII>& right) {
    static_assert(Stages <= MaxStages);
#pragma GCC unroll 8
    for (int s = 0; s < Stages; ++s) {
      w1[s] = _mm_set_pd(right.stage[s].w1, left.stage[s].w1);
      w2[s] = _mm_set_pd(right.stage[s].w2, left.stage[s].w2);
    }
    off = _mm_set_pd(right.offset, left.offset);
  }

  template <int MaxStages>
  void Store(CascadeState<MaxStages, DirectFormII>& left,
             CascadeState<MaxStages, DirectFormII>& right) const {
#pragma GCC unroll 8
    for (int s = 0; s < Stages; ++s) {
      _mm_storel_pd(&left.stage[s].w1, w1[s]);
      _mm_storeh_pd(&right.stage[s].w1, w1[s]);
      _mm_storel_pd(&left.stage[s].w2, w2[s]);
      _mm_storeh_pd(&right.stage[s].w2, w2[s]);
    }
    _mm_storel_pd(&left.offset, off);
    _mm_storeh_pd(&right.offset, off);
  }

  // Coefficients of the sections, the same for both channels.
  void SetCoefficients(const BiquadCoefficients* c) {
#pragma GCC unroll 8
    for (int s = 0; s < Stages; ++s) {
      b0[s] = _mm_set1_pd(c[s].b0);
      b1[s] = _mm_set1_pd(c[s].b1);
      b2[s] = _mm_set1_pd(c[s].b2);
      a1[s] = _mm_set1_pd(c[s].a1);
      a2[s] = _mm_set1_pd(c[s].a2);
    }
  }

  // One sample of both channels through every section. With Output false the
  // last section's output is not formed (a decimator drops that sample): its
  // delays move on all the same, and the result is meaningless.
  template <bool Output = true>
  __m128d Tick(__m128d x) {
    off = _mm_xor_pd(off, _mm_set1_pd(-0.0));
#pragma GCC unroll 8
    for (int s = 0; s < Stages; ++s) {
      // w := x - a1 w1 - a2 w2 + offset; y := b0 w + b1 w1 + b2 w2, left to right.
      const __m128d w =
          _mm_add_pd(_mm_sub_pd(_mm_sub_pd(x, _mm_mul_pd(a1[s], w1[s])), _mm_mul_pd(a2[s], w2[s])), off);
      if (Output || s + 1 < Stages)
        x = _mm_add_pd(_mm_add_pd(_mm_mul_pd(b0[s], w), _mm_mul_pd(b1[s], w1[s])), _mm_mul_pd(b2[s], w2[s]));
      w2[s] = w1[s];
      w1[s] = w;
    }
    return x;
  }

  // Runs n samples of l and r in place.
  void Run(double* l, double* r, int n) {
    RunPipelined(
        n, [l, r](int i) { return _mm_set_pd(r[i], l[i]); },
        [l, r](int i, __m128d y) {
          _mm_storel_pd(l + i, y);
          _mm_storeh_pd(r + i, y);
        });
  }

  // One section with coefficients that change at every sample: sample i of l
  // and r, in place, through section c[i].
  void RunVarying(double* l, double* r, int n, const BiquadCoefficients* c) {
    static_assert(Stages == 1);
    __m128d h1 = w1[0], h2 = w2[0], o = off;
    const __m128d sign = _mm_set1_pd(-0.0);
    for (int i = 0; i < n; ++i) {
      o = _mm_xor_pd(o, sign);
      const __m128d x = _mm_set_pd(r[i], l[i]);
      const __m128d w = _mm_add_pd(_mm_sub_pd(_mm_sub_pd(x, _mm_mul_pd(_mm_set1_pd(c[i].a1), h1)),
                                              _mm_mul_pd(_mm_set1_pd(c[i].a2), h2)),
                                   o);
      const __m128d y =
          _mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_set1_pd(c[i].b0), w), _mm_mul_pd(_mm_set1_pd(c[i].b1), h1)),
                     _mm_mul_pd(_mm_set1_pd(c[i].b2), h2));
      h2 = h1;
      h1 = w;
      _mm_storel_pd(l + i, y);
      _mm_storeh_pd(r + i, y);
    }
    w1[0] = h1, w2[0] = h2, off = o;
  }

  // Runs n samples, input(i) giving sample i of both channels and output(i, y)
  // taking the cascade's output for sample i (in order). The sections are
  // pipelined: at step t section s works on sample t - s, so within a step no
  // section waits for another and the processor overlaps them. Each section
  // still sees its samples in order with the offset of that sample, so every
  // value is the one of Tick.
  template <class Input, class Output>
  void RunPipelined(int n, Input input, Output output) {
    if (n < Stages) {
      for (int i = 0; i < n; ++i) output(i, Tick(input(i)));
      return;
    }
    // Histories and coefficients as locals: the output stores cannot alias
    // them, so they stay in registers.
    __m128d h1[Stages], h2[Stages], c0[Stages], c1[Stages], c2[Stages], d1[Stages], d2[Stages];
#pragma GCC unroll 8
    for (int s = 0; s < Stages; ++s) {
      h1[s] = w1[s], h2[s] = w2[s];
      c0[s] = b0[s], c1[s] = b1[s], c2[s] = b2[s], d1[s] = a1[s], d2[s] = a2[s];
    }
    auto Section = [&](int s, __m128d x, __m128d o) {
      const __m128d w =
          _mm_add_pd(_mm_sub_pd(_mm_sub_pd(x, _mm_mul_pd(d1[s], h1[s])), _mm_mul_pd(d2[s], h2[s])), o);
      const __m128d y =
          _mm_add_pd(_mm_add_pd(_mm_mul_pd(c0[s], w), _mm_mul_pd(c1[s], h1[s])), _mm_mul_pd(c2[s], h2[s]));
      h2[s] = h1[s];
      h1[s] = w;
      return y;
    };
    // pending[s]: output of section s at the previous step, input of section s + 1.
    __m128d pending[Stages];
#pragma GCC unroll 8
    for (int s = 0; s < Stages; ++s) pending[s] = _mm_setzero_pd();
    const __m128d sign = _mm_set1_pd(-0.0);
    // offNow: the offset of sample t; section s (on sample t - s) uses it with
    // its sign flipped s times.
    __m128d offNow = off;
    // Prologue: step t runs sections t ... 0 (from the last, so that each reads
    // the output its predecessor left at the step before).
    for (int t = 0; t < Stages - 1; ++t) {
      offNow = _mm_xor_pd(offNow, sign);
      const __m128d offOther = _mm_xor_pd(offNow, sign);
      for (int s = t; s >= 0; --s)
        pending[s] = Section(s, s == 0 ? input(t) : pending[s - 1], s % 2 ? offOther : offNow);
    }
    // Every section busy.
    for (int t = Stages - 1; t < n; ++t) {
      offNow = _mm_xor_pd(offNow, sign);
      const __m128d offOther = _mm_xor_pd(offNow, sign);
      __m128d y[Stages];
#pragma GCC unroll 8
      for (int s = 0; s < Stages; ++s)
        y[s] = Section(s, s == 0 ? input(t) : pending[s - 1], s % 2 ? offOther : offNow);
#pragma GCC unroll 8
      for (int s = 0; s < Stages - 1; ++s) pending[s] = y[s];
      output(t - (Stages - 1), y[Stages - 1]);
    }
    // Epilogue: step n + k runs sections Stages - 1 ... k + 1.
    for (int k = 0; k < Stages - 1; ++k) {
      offNow = _mm_xor_pd(offNow, sign);
      const __m128d offOther = _mm_xor_pd(offNow, sign);
      output(n - (Stages - 1) + k,
             Section(Stages - 1, pending[Stages - 2], (Stages - 1) % 2 ? offOther : offNow));
      for (int s = Stages - 2; s > k; --s) pending[s] = Section(s, pending[s - 1], s % 2 ? offOther : offNow);
    }
#pragma GCC unroll 8
    for (int s = 0; s < Stages; ++s) w1[s] = h1[s], w2[s] = h2[s];
    // The offset of the last sample the cascade took.
    off = _mm_xor_pd(offNow, Stages % 2 ? _mm_setzero_pd() : sign);
  }

 private:
  __m128d w1[Stages], w2[Stages], off;
  __m128d b0[Stages], b1[Stages], b2[Stages], a1[Stages], a2[Stages];
};

}  // namespace Dsp
