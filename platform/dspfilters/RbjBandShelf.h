#pragma once

#include "BiquadCoefficients.h"
#include "Params.h"

namespace Dsp::RBJ::Design {

// The peaking equalizer of R. Bristow-Johnson's Audio EQ Cookbook, bandwidth
// form: a boost or cut of the given gain centred on f0, bandwidth in octaves
// between the points of half the gain in dB. One second-order section.
//
// Parameter set: [0] sample rate in Hz, [1] centre frequency in Hz, [2] gain in
// dB, [3] bandwidth in octaves. Settings whose coefficients come out non-finite
// or unstable (a rate of 0, a centre at half the rate, a zero Q upstream, ...)
// give a flat section instead.
class BandShelf {
 public:
  static constexpr int kMaxStages = 1;
  static constexpr int kNumParams = 4;

  // Any thread; no allocation. Designs the section for the parameter set.
  void Design(const Params& p) { stage = Compute(p[0], p[1], p[2], p[3]); }

  // The cookbook coefficients, divided by a0.
  static BiquadCoefficients Compute(double rateHz, double centreHz, double gainDb, double bandwidthOctaves);

  int GetNumStages() const { return 1; }
  const BiquadCoefficients* GetStages() const { return &stage; }

 private:
  BiquadCoefficients stage;
};

}  // namespace Dsp::RBJ::Design
