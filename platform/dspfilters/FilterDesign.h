#pragma once

#include "CascadeState.h"
#include "Filter.h"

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
  DesignClass design;
  CascadeState<DesignClass::kMaxStages, StateType> states[Channels];
};

}  // namespace Dsp
