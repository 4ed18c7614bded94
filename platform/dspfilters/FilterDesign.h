#pragma once

#include <type_traits>

#include "CascadeState.h"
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

  // The current design, for inspection.
  const DesignClass& GetDesign() const { return design; }

 private:
  DesignClass design;
  CascadeState<DesignClass::kMaxStages, StateType> states[Channels];
};

}  // namespace Dsp
