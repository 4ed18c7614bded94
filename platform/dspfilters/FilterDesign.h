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
    for (int c = 0; c < Channels; ++c) {
      auto& state = states[c];
      double* p = channels[c];
      for (int i = 0; i < n; ++i) p[i] = state.Process(p[i], coefficients, stages);
    }
  }

  // The current design, for inspection.
  const DesignClass& GetDesign() const { return design; }

 private:
  DesignClass design;
  CascadeState<DesignClass::kMaxStages, StateType> states[Channels];
};

}  // namespace Dsp
