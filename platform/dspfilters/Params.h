#pragma once

namespace Dsp {

// A filter's parameter set: a fixed array of doubles whose meaning each design
// defines (for example sample rate in Hz, a frequency in Hz, a gain in dB).
// Entries a design does not read stay 0.
struct Params {
  static constexpr int kMaxParameters = 8;

  double value[kMaxParameters] = {};

  double& operator[](int index) { return value[index]; }
  double operator[](int index) const { return value[index]; }
};

}  // namespace Dsp
