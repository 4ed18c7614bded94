#pragma once

#include <cmath>
#include <cstring>
#include <vector>

#include "IParam.h"
#include "TarlixPlumo.h"

// The plug-in with the host-side setters a format wrapper would use, and a
// record of every parameter change that reaches it.
class TestPlumo : public TarlixPlumo {
 public:
  using IPlugBase::SetHostBlockSize;
  using IPlugBase::SetHostSampleRate;
  using IPlugBase::SetHostTempo;

  struct Change {
    int index;
    ParamChangeOrigin origin;
  };

  void ApplyParameterChange(int index, ParamChangeOrigin origin) override {
    changes.push_back({index, origin});
    TarlixPlumo::ApplyParameterChange(index, origin);
  }

  double HostTempo() const override {
    ++tempoQueries;
    return IPlugBase::HostTempo();
  }

  // Sets a plain value the way the framework does before it calls the hook.
  void SetAndApply(int index, double value, ParamChangeOrigin origin = kOriginHost) {
    WDL_MutexLock lock(&PluginLock());
    ParamAt(index)->StoreValue(value);
    ApplyParameterChange(index, origin);
  }

  // What a wrapper's initialise does: the default preset reaches the DSP.
  void Initialise() { RestorePreset(0); }

  // What a wrapper's processing set-up does.
  void SetUp(double rateHz, int blockFrames) {
    SetHostSampleRate(rateHz);
    SetHostBlockSize(blockFrames);
    ResetProcessing();
  }

  // One host block, as the wrapper runs it: under the plug-in lock.
  void Process(std::vector<double>& left, std::vector<double>& right, std::vector<double>& outL,
               std::vector<double>& outR) {
    double* in[2] = {left.data(), right.data()};
    double* out[2] = {outL.data(), outR.data()};
    WDL_MutexLock lock(&PluginLock());
    ProcessAudioBlock(in, out, static_cast<int>(left.size()));
  }

  int CountChanges(int index) const {
    int n = 0;
    for (const Change& c : changes) n += c.index == index ? 1 : 0;
    return n;
  }

  std::vector<Change> changes;
  mutable int tempoQueries = 0;
};

inline double DbToLinear(double db) { return std::pow(10.0, db / 20.0); }

// The follower coefficient for a speed, written out from its definition:
// after speedMs at rateHz, 99 % of a step is covered.
inline double ExpectedCoefficient(double rateHz, double speedMs) {
  return std::pow(0.01, 1.0 / (rateHz * speedMs / 1000.0));
}
