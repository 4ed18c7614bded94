#pragma once

#include <limits>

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
//
// Design() remembers what it computed last: a gliding filter redesigns at every
// sample, and mostly only the gain moves (or nothing does), so the terms that
// depend on rate, centre and bandwidth are reused while those stay the same.
// The coefficients are the same bits as a fresh computation.
class BandShelf {
 public:
  static constexpr int kMaxStages = 1;
  static constexpr int kNumParams = 4;

  // Any thread; no allocation. Designs the section for the parameter set.
  void Design(const Params& p);

  // The cookbook coefficients, divided by a0.
  static BiquadCoefficients Compute(double rateHz, double centreHz, double gainDb, double bandwidthOctaves);

  // Index of the gain in the parameter set.
  static constexpr int kGainParam = 2;

  // Any thread; no allocation. The sections for the rate, centre and
  // bandwidth of the last Design at each of count gains, without touching
  // what Design remembers. For gains within +-17 dB the gain factor
  // 10^(gain/40) is an exponential of our own, within a few units in the last
  // place of Design's (the sections agree to about 1e-15); outside, Design's.
  void DesignGains(const double* gainsDb, int count, BiquadCoefficients* out) const;

  int GetNumStages() const { return 1; }
  const BiquadCoefficients* GetStages() const { return &stage; }

 private:
  // The terms that do not depend on the gain.
  struct Shape {
    bool valid = false;
    double sn = 0.0, cs = 0.0, alpha = 0.0;
  };
  static Shape ComputeShape(double rateHz, double centreHz, double bandwidthOctaves);
  static BiquadCoefficients Finish(const Shape& shape, double gainDb);

  static constexpr double kNone = std::numeric_limits<double>::quiet_NaN();  // matches nothing

  BiquadCoefficients stage;
  Shape shape;
  double shapeRate = kNone, shapeCentre = kNone, shapeBandwidth = kNone, stageGain = kNone;
};

}  // namespace Dsp::RBJ::Design
