#pragma once

#include <cmath>
#include <cstdint>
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

  // Audio thread. When the next n samples run on fixed sections (no
  // parameter moves in them) and both channels run in one SIMD register:
  // filters them as FilterInPlace would, input(i) giving sample i of both
  // channels (lane 0 left, lane 1 right) and output(i, y) taking the filtered
  // sample i, in order; returns true. Otherwise returns false and does nothing.
  template <class Input, class Output>
  bool FilterStereoSteady(int n, Input input, Output output) noexcept {
    if constexpr (Channels == 2 && std::is_same_v<StateType, DirectFormII>) {
      if (n <= 0) return true;
      if (targetDesign.GetNumStages() != DesignClass::kMaxStages ||
          currentDesign.GetNumStages() != DesignClass::kMaxStages)
        return false;
      const int m = remainingSamples > 0 ? (n < remainingSamples ? n : remainingSamples) : 0;
      if (m >= 1) {
        const double reciprocal = 1.0 / remainingSamples;
        double step[kNumParams];
        for (int k = 0; k < kNumParams; ++k) {
          step[k] = (params[k] - current[k]) * reciprocal;
          if (!Stays(current[k], step[k])) return false;
        }
        for (int k = 0; k < kNumParams; ++k) current[k] += step[k];
      }
      StereoCascade<DesignClass::kMaxStages> cascade(states[0], states[1]);
      if (m >= 1) {
        cascade.SetCoefficients(currentDesign.GetStages());
        cascade.RunPipelined(m, input, output);
        remainingSamples -= m;
        if (remainingSamples == 0) {
          current = params;
          currentDesign.Design(current);
        }
      }
      if (m < n) {
        cascade.SetCoefficients(targetDesign.GetStages());
        cascade.RunPipelined(
            n - m, [&input, m](int i) { return input(i + m); },
            [&output, m](int i, __m128d y) { output(i + m, y); });
      }
      cascade.Store(states[0], states[1]);
      return true;
    } else {
      return false;
    }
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
