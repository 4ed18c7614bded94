#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

#include "CascadeState.h"
#include "Filter.h"
#include "StereoCascade.h"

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
      bool moves[kNumParams];
      bool anyMoves = false;
      for (int k = 0; k < kNumParams; ++k) {
        step[k] = (params[k] - current[k]) * reciprocal;
        // A parameter that one step leaves at the same value stays there for the
        // whole glide. (The one step is still taken: it may turn a -0 into a
        // +0, which then stays, as the running sum would leave it.)
        moves[k] = !Stays(current[k], step[k]);
        anyMoves = anyMoves || moves[k];
      }
      for (int k = 0; k < kNumParams; ++k)
        if (!moves[k]) current[k] += step[k];
      if (!anyMoves) {
        // Nothing moves: every sample of the glide has the current coefficients
        // (a -0 and a +0 design the same sections).
        RunFixed(channels, 0, m, currentDesign.GetStages());
      } else if (OnlyGainMoves(moves)) {
        // The gain alone moves: its values by the same running sum, the sections
        // designed for all of them at once, then filtered.
        constexpr int kGain = DesignClass::kGainParam;
        double gain = current[kGain];
        for (int i = 0; i < m; ++i) {
          gain += step[kGain];
          glideGains[i] = gain;
        }
        current[kGain] = gain;
        currentDesign.DesignGains(glideGains.get(), m, glideCoefficients.get());
        currentDesign.Design(current);
        RunVarying(channels, m, glideCoefficients.get());
      } else {
        for (int i = 0; i < m; ++i) {
          for (int k = 0; k < kNumParams; ++k) current[k] += step[k];
          currentDesign.Design(current);
          const BiquadCoefficients* coefficients = currentDesign.GetStages();
          const int stages = currentDesign.GetNumStages();
          for (int c = Channels - 1; c >= 0; --c)
            channels[c][i] = states[c].Process(channels[c][i], coefficients, stages);
        }
      }
      remainingSamples -= m;
      if (remainingSamples == 0) {
        current = params;
        currentDesign.Design(current);
      }
    }
    RunFixed(channels, m, n, targetDesign.GetStages());
  }

  // Audio thread. When the next n samples run on one fixed set of sections
  // (no parameter moves in them, and where the glide ends within them the
  // sections before and after are the same bits): those sections; otherwise
  // null. With restarted true, the answer is for the state a new parameter
  // set equal to the target would leave (a full glide from where it stands).
  const BiquadCoefficients* SteadySections(int n, bool restarted = false) const noexcept {
    if (n <= 0 || remainingSamples < 0 || targetDesign.GetNumStages() != DesignClass::kMaxStages ||
        currentDesign.GetNumStages() != DesignClass::kMaxStages)
      return nullptr;
    const int remaining = restarted ? transitionSamples : remainingSamples;
    const int m = remaining > 0 ? (n < remaining ? n : remaining) : 0;
    if (m == 0) return targetDesign.GetStages();
    const double reciprocal = 1.0 / remaining;
    for (int k = 0; k < kNumParams; ++k)
      if (!Stays(current[k], (params[k] - current[k]) * reciprocal)) return nullptr;
    if (m == n) return currentDesign.GetStages();
    const int bytes = static_cast<int>(sizeof(BiquadCoefficients)) * DesignClass::kMaxStages;
    return std::memcmp(currentDesign.GetStages(), targetDesign.GetStages(), static_cast<size_t>(bytes)) == 0
               ? targetDesign.GetStages()
               : nullptr;
  }

  // Audio thread. After the caller has run n samples itself, through
  // History(), on the sections SteadySections(n) gave: what FilterInPlace
  // would have left of the glide (its count, and the parameters at its end).
  void SkipSteady(int n) noexcept {
    const int m = remainingSamples > 0 ? (n < remainingSamples ? n : remainingSamples) : 0;
    if (m < 1) return;
    const double reciprocal = 1.0 / remainingSamples;
    for (int k = 0; k < kNumParams; ++k) current[k] += (params[k] - current[k]) * reciprocal;
    remainingSamples -= m;
    if (remainingSamples == 0) {
      current = params;
      currentDesign.Design(current);
    }
  }

  // The history of channel c: the delays of its sections and its anti-denormal offset.
  CascadeState<DesignClass::kMaxStages, StateType>& History(int c) { return states[c]; }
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
  // True when adding step to value gives value again (then it does at every
  // sample). Only a zero can change here, from -0 to +0, and only once.
  static bool Stays(double value, double step) { return value + step == value; }

  // True when the design can make a run of gains at once and only the gain moves.
  static bool OnlyGainMoves(const bool* moves) {
    if constexpr (requires { DesignClass::kGainParam; }) {
      for (int k = 0; k < kNumParams; ++k)
        if (moves[k] != (k == DesignClass::kGainParam)) return false;
      return Channels == 2 && DesignClass::kMaxStages == 1;
    } else {
      return false;
    }
  }

  // Samples from begin to end of every channel through fixed sections.
  void RunFixed(double* const* channels, int begin, int end, const BiquadCoefficients* coefficients) {
    if (begin >= end) return;
    const int stages = targetDesign.GetNumStages();
    if constexpr (Channels == 2 && std::is_same_v<StateType, DirectFormII>) {
      if (stages == DesignClass::kMaxStages) {
        StereoCascade<DesignClass::kMaxStages> cascade(states[0], states[1]);
        cascade.SetCoefficients(coefficients);
        cascade.Run(channels[0] + begin, channels[1] + begin, end - begin);
        cascade.Store(states[0], states[1]);
        return;
      }
    }
    for (int c = 0; c < Channels; ++c) {
      auto& state = states[c];
      double* p = channels[c];
      for (int i = begin; i < end; ++i) p[i] = state.Process(p[i], coefficients, stages);
    }
  }

  // The first m samples of both channels, sample i through section c[i].
  void RunVarying(double* const* channels, int m, const BiquadCoefficients* c) {
    if constexpr (Channels == 2 && DesignClass::kMaxStages == 1 && std::is_same_v<StateType, DirectFormII>) {
      StereoCascade<1> cascade(states[0], states[1]);
      cascade.RunVarying(channels[0], channels[1], m, c);
      cascade.Store(states[0], states[1]);
    } else {
      for (int i = 0; i < m; ++i)
        for (int k = 0; k < Channels; ++k) channels[k][i] = states[k].Process(channels[k][i], c + i, 1);
    }
  }

  const int transitionSamples;
  int remainingSamples = -1;
  Params current;
  DesignClass targetDesign;
  DesignClass currentDesign;
  CascadeState<DesignClass::kMaxStages, StateType> states[Channels];
  // Work space of a gain glide: the gains and sections of its samples.
  std::unique_ptr<double[]> glideGains{new double[static_cast<size_t>(transitionSamples)]};
  std::unique_ptr<BiquadCoefficients[]> glideCoefficients{
      new BiquadCoefficients[static_cast<size_t>(transitionSamples)]};
};

}  // namespace Dsp
