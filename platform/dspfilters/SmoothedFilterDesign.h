#pragma once

#include <cmath>

#include "CascadeState.h"
#include "Filter.h"

namespace Dsp {

// A FilterDesign whose parameters glide: the first parameter set applies at
// once; every later one starts a linear glide of transitionSamples samples from
// the current (gliding) parameters to the new target, with the coefficients
// recomputed from the current parameters at every sample of the glide. A set
// during a glide starts a full new glide from where the parameters are.
template <class DesignClass, int Channels, class StateType>
class SmoothedFilterDesign : public Filter {
  static constexpr int kNumParams = DesignClass::kNumParams;

 public:
  // No parameters yet: the first SetParams applies at once.
  explicit SmoothedFilterDesign(int transitionSamples)
      : transitionSamples(transitionSamples > 0 ? transitionSamples : 1) {
    targetDesign.Design(params);
    currentDesign.Design(params);
  }

  int GetNumChannels() const override { return Channels; }

  // Any thread, not concurrently with FilterInPlace: new target, glide started or skipped.
  void LoadParams(const Params& parameters) override {
    targetDesign.Design(parameters);
    bool currentFinite = true;
    for (int k = 0; k < kNumParams; ++k) currentFinite = currentFinite && std::isfinite(current[k]);
    if (remainingSamples == -1 || !currentFinite) {
      // First set (or a glide that a non-finite value made unrecoverable): at once.
      remainingSamples = 0;
      current = parameters;
      currentDesign.Design(current);
    } else {
      remainingSamples = transitionSamples;
    }
  }

  // Audio thread. Glides over the first min(n, remaining) samples, then runs on the target.
  void FilterInPlace(int n, double* const* channels) noexcept override {
    if (n <= 0) return;
    const int m = remainingSamples > 0 ? (n < remainingSamples ? n : remainingSamples) : 0;
    if (m >= 1) {
      const double reciprocal = 1.0 / remainingSamples;
      double step[kNumParams];
      for (int k = 0; k < kNumParams; ++k) step[k] = (params[k] - current[k]) * reciprocal;
      for (int i = 0; i < m; ++i) {
        for (int k = 0; k < kNumParams; ++k) current[k] += step[k];
        currentDesign.Design(current);
        const BiquadCoefficients* coefficients = currentDesign.GetStages();
        const int stages = currentDesign.GetNumStages();
        for (int c = Channels - 1; c >= 0; --c)
          channels[c][i] = states[c].Process(channels[c][i], coefficients, stages);
      }
      remainingSamples -= m;
      if (remainingSamples == 0) {
        current = params;
        currentDesign.Design(current);
      }
    }
    const BiquadCoefficients* coefficients = targetDesign.GetStages();
    const int stages = targetDesign.GetNumStages();
    for (int c = 0; c < Channels; ++c) {
      auto& state = states[c];
      double* p = channels[c];
      for (int i = m; i < n; ++i) p[i] = state.Process(p[i], coefficients, stages);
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

  // The parameters the glide has reached.
  const Params& GetCurrentParams() const { return current; }
  // The target parameters (the set last stored).
  const Params& GetTargetParams() const { return params; }
  // Samples left in the glide; -1 before the first parameter set.
  int GetRemainingSamples() const { return remainingSamples; }
  int GetTransitionSamples() const { return transitionSamples; }
  const DesignClass& GetTargetDesign() const { return targetDesign; }
  const DesignClass& GetCurrentDesign() const { return currentDesign; }

 private:
  const int transitionSamples;
  int remainingSamples = -1;
  Params current;
  DesignClass targetDesign;
  DesignClass currentDesign;
  CascadeState<DesignClass::kMaxStages, StateType> states[Channels];
};

}  // namespace Dsp
