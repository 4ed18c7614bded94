#pragma once

#include <cmath>
#include <numbers>

#include "BiquadCoefficients.h"
#include "LegendrePrototype.h"
#include "Params.h"

namespace Dsp::Legendre::Design {

// Digital Legendre (optimum-L) low-pass of order up to MaxOrder: the analog
// prototype (AnalogPrototype) mapped by the bilinear transform with the cutoff
// prewarped, k = tan(pi * cutoff / rate), so that the digital response at any
// frequency f equals the analog one at tan(pi f / rate) / k. Realized as a
// cascade of second-order sections (a first-order one last for odd orders),
// each with its zeros at z = -1 and unity gain at DC; lowest pole quality first.
//
// Parameter set: [0] sample rate in Hz, [1] order (truncated to an integer,
// limited to 1 ... MaxOrder), [2] cutoff frequency in Hz.
// A rate or cutoff that is not positive and finite gives a pass-through; a
// cutoff at or above half the rate is designed just below it.
template <int MaxOrder>
class LowPass {
  static_assert(MaxOrder >= 1 && MaxOrder <= AnalogPrototype::kMaxOrder);

 public:
  static constexpr int kMaxStages = (MaxOrder + 1) / 2;
  static constexpr int kNumParams = 3;
  // Highest cutoff designed, as a share of the rate.
  static constexpr double kHighestNormalizedCutoff = 0.5 - 1e-6;

  // Any thread; no allocation. Designs the sections for the parameter set.
  void Design(const Params& p) {
    const double rate = p[0];
    const double orderValue = p[1];
    // Checked before the conversion: a float-to-int conversion out of range is undefined.
    int order = MaxOrder;  // also for NaN
    if (orderValue >= 1.0 && orderValue < MaxOrder + 1.0)
      order = static_cast<int>(orderValue);
    else if (orderValue < 1.0)
      order = 1;
    numStages = (order + 1) / 2;
    double normalized = p[2] / rate;
    if (!(rate > 0.0) || !(normalized > 0.0) || !std::isfinite(normalized)) {
      SetPassThrough();
      return;
    }
    // A cutoff at half the rate has no finite prewarp (tan(pi/2)).
    if (normalized > kHighestNormalizedCutoff) normalized = kHighestNormalizedCutoff;
    const double k = std::tan(std::numbers::pi * normalized);

    const AnalogPrototype prototype(order);
    int s = 0;
    for (int i = 0; i < prototype.GetNumPairs(); ++i) {
      // Bilinear transform of the pole, s = (1/k)(z - 1)/(z + 1): z = (1 + p k) / (1 - p k).
      const std::complex<double> pk = prototype.GetPairPole(i) * k;
      const std::complex<double> zp = (1.0 + pk) / (1.0 - pk);
      BiquadCoefficients& c = stages[s++];
      c.a1 = -2.0 * zp.real();
      c.a2 = std::norm(zp);
      const double g = (1.0 + c.a1 + c.a2) * 0.25;
      c.b0 = g;
      c.b1 = 2.0 * g;
      c.b2 = g;
    }
    if (prototype.HasRealPole()) {
      const double pk = prototype.GetRealPole() * k;
      const double zp = (1.0 + pk) / (1.0 - pk);
      BiquadCoefficients& c = stages[s++];
      c.a1 = -zp;
      c.a2 = 0.0;
      const double g = (1.0 + c.a1) * 0.5;
      c.b0 = g;
      c.b1 = g;
      c.b2 = 0.0;
    }
    numStages = s;
    for (int i = 0; i < numStages; ++i)
      if (!stages[i].IsFiniteAndStable()) {
        SetPassThrough();
        return;
      }
  }

  int GetNumStages() const { return numStages; }
  const BiquadCoefficients* GetStages() const { return stages; }

 private:
  void SetPassThrough() {
    for (BiquadCoefficients& c : stages) c = BiquadCoefficients::Identity();
  }

  BiquadCoefficients stages[kMaxStages];
  int numStages = kMaxStages;
};

}  // namespace Dsp::Legendre::Design
