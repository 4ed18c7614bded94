#include "RbjBandShelf.h"

#include <cmath>
#include <numbers>

namespace Dsp::RBJ::Design {

BandShelf::Shape BandShelf::ComputeShape(double rateHz, double centreHz, double bandwidthOctaves) {
  Shape s;
  if (!(rateHz > 0.0)) return s;
  const double w0 = 2.0 * std::numbers::pi * centreHz / rateHz;
  s.sn = std::sin(w0);
  s.cs = std::cos(w0);
  s.alpha = s.sn * std::sinh(std::numbers::ln2 / 2.0 * bandwidthOctaves * w0 / s.sn);
  s.valid = true;
  return s;
}

BiquadCoefficients BandShelf::Finish(const Shape& shape, double gainDb) {
  if (!shape.valid) return BiquadCoefficients::Identity();
  const double a = std::pow(10.0, gainDb / 40.0);
  const double a0 = 1.0 + shape.alpha / a;
  BiquadCoefficients c;
  c.b0 = (1.0 + shape.alpha * a) / a0;
  c.b1 = (-2.0 * shape.cs) / a0;
  c.b2 = (1.0 - shape.alpha * a) / a0;
  c.a1 = (-2.0 * shape.cs) / a0;
  c.a2 = (1.0 - shape.alpha / a) / a0;
  // Degenerate settings would put NaN or a growing recursion into the
  // filter's history, which never recovers from it: run flat instead.
  if (!c.IsFiniteAndStable()) return BiquadCoefficients::Identity();
  return c;
}

BiquadCoefficients BandShelf::Compute(double rateHz, double centreHz, double gainDb,
                                      double bandwidthOctaves) {
  return Finish(ComputeShape(rateHz, centreHz, bandwidthOctaves), gainDb);
}

void BandShelf::Design(const Params& p) {
  const bool sameShape = p[0] == shapeRate && p[1] == shapeCentre && p[3] == shapeBandwidth;
  if (sameShape && p[2] == stageGain) return;
  if (!sameShape) {
    shape = ComputeShape(p[0], p[1], p[3]);
    shapeRate = p[0];
    shapeCentre = p[1];
    shapeBandwidth = p[3];
  }
  stageGain = p[2];
  stage = Finish(shape, p[2]);
}

void BandShelf::DesignGains(const double* gainsDb, int count, BiquadCoefficients* out) const {
  for (int i = 0; i < count; ++i) out[i] = Finish(shape, gainsDb[i]);
}

}  // namespace Dsp::RBJ::Design
