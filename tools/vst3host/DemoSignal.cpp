/*
 * Builds a fixed stereo test signal: a beat-pulsed pink-noise bed, a 110 Hz bass and a tone at
 * kToneHz whose level swells from kToneMinDb to kToneMaxDb and back over kSeconds. The noise
 * generator starts from a constant seed, so every call returns the same samples.
 */
#include "DemoSignal.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

// xorshift64*: a small, fixed pseudo-random sequence; uniform in [-1, 1).
class Noise {
 public:
  explicit Noise(uint64_t start) : mState(start) {}
  double Next() {
    mState ^= mState >> 12;
    mState ^= mState << 25;
    mState ^= mState >> 27;
    const uint64_t r = mState * 0x2545F4914F6CDD1DULL;
    // r >> 11 keeps the top 53 bits, which a double holds exactly; the scale maps them onto [0, 2)
    // before the shift to [-1, 1).
    return static_cast<double>(r >> 11) * (2.0 / 9007199254740992.0) - 1.0;
  }

 private:
  uint64_t mState;
};

// Paul Kellet's economy pink-noise filter (about -3 dB per octave above 30 Hz).
class PinkFilter {
 public:
  double Process(double white) {
    b0 = 0.99765 * b0 + white * 0.0990460;
    b1 = 0.96300 * b1 + white * 0.2965164;
    b2 = 0.57000 * b2 + white * 1.0526913;
    // Three one-pole low-passes with different decay rates plus a share of the direct white noise
    // approximate the pink slope.
    return (b0 + b1 + b2 + white * 0.1848) * 0.25;
  }

 private:
  double b0 = 0, b1 = 0, b2 = 0;
};

}  // namespace

double DemoSignal::ToneLevelDb(double t) {
  // A raised cosine: 0 at t = 0, 1 at kSeconds / 2, and back to 0 at kSeconds.
  const double swell = 0.5 * (1.0 - std::cos(2.0 * std::numbers::pi * t / kSeconds));
  return kToneMinDb + (kToneMaxDb - kToneMinDb) * swell;
}

AudioFile DemoSignal::Make() {
  const long long frames = static_cast<long long>(kSeconds * kRateHz);
  AudioFile file(2, frames, kRateHz);
  auto& left = file.Channel(0);
  auto& right = file.Channel(1);
  Noise noise(0x5EED5EEDULL);
  // The shared filter gives a part common to both sides; the per-side filters add a 30%
  // uncorrelated share.
  PinkFilter shared, ownL, ownR;
  const double beatSeconds = 0.5;  // 120 BPM
  double tonePhase = 0.0, bassPhase = 0.0;
  // Each frame draws three noise values in a fixed order (shared, left, right); changing that
  // order changes every sample.
  for (long long i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kRateHz;
    // Each beat: a quick attack and an exponential decay of the noise bed.
    const double sinceBeat = std::fmod(t, beatSeconds);
    // At each beat the pulse is 1.0 and decays toward 0.35; 0.12 s after a beat it is 0.35 + 0.65
    // / e ≈ 0.59.
    const double pulse = 0.35 + 0.65 * std::exp(-sinceBeat / 0.12);
    const double common = shared.Process(noise.Next());
    const double bedL = 0.18 * pulse * (0.7 * common + 0.3 * ownL.Process(noise.Next()));
    const double bedR = 0.18 * pulse * (0.7 * common + 0.3 * ownR.Process(noise.Next()));
    const double bass = 0.08 * std::sin(bassPhase);
    const double tone = std::pow(10.0, ToneLevelDb(t) / 20.0) * std::sin(tonePhase);
    left[static_cast<size_t>(i)] = bedL + bass + tone;
    right[static_cast<size_t>(i)] = bedR + bass + tone;
    // Wrapping the phase keeps it within one turn, so its precision does not degrade over long
    // signals.
    tonePhase = std::fmod(tonePhase + 2.0 * std::numbers::pi * kToneHz / kRateHz, 2.0 * std::numbers::pi);
    bassPhase = std::fmod(bassPhase + 2.0 * std::numbers::pi * 110.0 / kRateHz, 2.0 * std::numbers::pi);
  }
  return file;
}
