#pragma once

#include <type_traits>

#include "CascadeAvx2.h"
#include "CascadeState.h"
#include "CpuFeatures.h"
#include "Filter.h"
#include "StereoCascade.h"

namespace Dsp {

// A filter of Channels channels built from a design (DesignClass: a cascade of
// second-order sections computed from a parameter set) and a section state
// (StateType, e.g. DirectFormII). Channel histories start cleared and survive
// every new parameter set.
template <class DesignClass, int Channels, class StateType>
class FilterDesign : public Filter {
 public:
  FilterDesign() { design.Design(params); }

  int GetNumChannels() const override { return Channels; }

  void LoadParams(const Params& parameters) override { design.Design(parameters); }

  void FilterInPlace(int n, double* const* channels) noexcept override {
    const int stages = design.GetNumStages();
    const BiquadCoefficients* coefficients = design.GetStages();
    if constexpr (Channels == 2) {
      if constexpr (std::is_same_v<StateType, DirectFormII>) {
        if (WideForm(n)) {
          // Two sections of both channels in each AVX2 register, the same bits again.
          CascadeAvx2::RunFourInPlace(&states[0].stage[0].w1, &states[1].stage[0].w1, &coefficients[0].b0,
                                      channels[0], channels[1], n);
          return;
        }
        if (stages == DesignClass::kMaxStages) {
          // Both channels in one SIMD register, the same bits as one at a time.
          StereoCascade<DesignClass::kMaxStages> cascade(states[0], states[1]);
          cascade.SetCoefficients(coefficients);
          cascade.Run(channels[0], channels[1], n);
          cascade.Store(states[0], states[1]);
          return;
        }
      }
      // Both channels in one pass: their recursions are independent, so the
      // processor overlaps them. Each channel computes exactly what it would alone.
      auto& left = states[0];
      auto& right = states[1];
      double* l = channels[0];
      double* r = channels[1];
      for (int i = 0; i < n; ++i) {
        l[i] = left.Process(l[i], coefficients, stages);
        r[i] = right.Process(r[i], coefficients, stages);
      }
    } else {
      for (int c = 0; c < Channels; ++c) {
        auto& state = states[c];
        double* p = channels[c];
        for (int i = 0; i < n; ++i) p[i] = state.Process(p[i], coefficients, stages);
      }
    }
  }

  // Audio thread. Where both channels run in one SIMD register (two channels
  // of Direct Form II sections, all of the design's sections in use): runs n
  // samples, input(i) giving sample i of both channels (lane 0 left, lane 1
  // right) and output(i, y) taking the filtered sample i, in order, with the
  // same results as FilterInPlace; returns true. Otherwise returns false and
  // does nothing.
  template <class Input, class Output>
  bool FilterStereo(int n, Input input, Output output) noexcept {
    if constexpr (Channels == 2 && std::is_same_v<StateType, DirectFormII>) {
      if (design.GetNumStages() != DesignClass::kMaxStages) return false;
      if (n <= 0) return true;
      StereoCascade<DesignClass::kMaxStages> cascade(states[0], states[1]);
      cascade.SetCoefficients(design.GetStages());
      cascade.RunPipelined(n, input, output);
      cascade.Store(states[0], states[1]);
      return true;
    } else {
      return false;
    }
  }

  // Audio thread. Where four sections of two channels run in AVX2 registers:
  // zero-stuffs in[c] (n / 2 samples) by two with gain 2 into out[c] (n
  // samples), filters out as FilterInPlace would and puts the largest
  // magnitude of each channel of out into peaks (as FindPeaks); returns true.
  // Otherwise returns false and does nothing.
  bool UpsampleByTwoWide(double* const* in, double* const* out, int n, double* peaks) noexcept {
    if (!WideForm(n)) return false;
    CascadeAvx2::UpsampleByTwo(&states[0].stage[0].w1, &states[1].stage[0].w1, &design.GetStages()[0].b0,
                               in[0], in[1], out[0], out[1], n, peaks);
    return true;
  }

  // Audio thread. As UpsampleByTwoWide: filters in[c] (n samples) as
  // FilterInPlace would, without changing it, and keeps the first of every two
  // filtered samples in out[c]; returns true. Otherwise false, nothing done.
  bool DownsampleByTwoWide(double* const* in, double* const* out, int n) noexcept {
    if (!WideForm(n)) return false;
    CascadeAvx2::DownsampleByTwo(&states[0].stage[0].w1, &states[1].stage[0].w1, &design.GetStages()[0].b0,
                                 in[0], in[1], out[0], out[1], n);
    return true;
  }

  // Audio thread (once per block). Whether every channel's history is finite
  // and within kHistoryLimit (see HistoryLimit.h).
  bool HistoryIsBounded() const noexcept {
    for (const auto& state : states)
      if (!state.IsBounded()) return false;
    return true;
  }
  // Audio thread. Clears every channel's history, as after construction; the
  // parameters (and a glide under way) stay.
  void ResetHistory() noexcept {
    for (auto& state : states) state.Reset();
  }

  // The current design, for inspection.
  const DesignClass& GetDesign() const { return design; }

 private:
  // True where FilterInPlace takes the AVX2 form for n samples: four sections
  // of two channels of Direct Form II, all in use, on a processor with AVX2,
  // and enough samples to repay its slower first and last steps.
  bool WideForm(int n) const noexcept {
    constexpr int kWideMinimumSamples = 64;
    if constexpr (Channels == 2 && std::is_same_v<StateType, DirectFormII> && DesignClass::kMaxStages == 4) {
      static_assert(sizeof(BiquadCoefficients) == 5 * sizeof(double));
      static_assert(sizeof(CascadeState<4, DirectFormII>) == 9 * sizeof(double));
      return n >= kWideMinimumSamples && design.GetNumStages() == 4 && CpuHasAvx2();
    } else {
      (void)n;
      return false;
    }
  }

  DesignClass design;
  CascadeState<DesignClass::kMaxStages, StateType> states[Channels];
};

}  // namespace Dsp
