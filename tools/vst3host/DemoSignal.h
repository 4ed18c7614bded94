#pragma once

#include "AudioFile.h"

// The built-in demo signal: 10 s of stereo at 44.1 kHz that sounds roughly
// like music. A pink-noise bed (Paul Kellet's economy pink filter over white
// noise, partly shared between the channels) pulses on a 120 BPM beat over a
// 110 Hz bass note, and a 1 kHz tone in the middle of the stereo image swells
// from -45 dBFS to -9 dBFS peak at 5 s and back (a raised-cosine in dB).
// The same signal every time (a fixed pseudo-random sequence). Any thread.
class DemoSignal {
 public:
  static constexpr int kRateHz = 44100;
  static constexpr double kSeconds = 10.0;
  static constexpr double kToneHz = 1000.0;
  static constexpr double kToneMinDb = -45.0;
  static constexpr double kToneMaxDb = -9.0;

  // The tone's peak level in dBFS at time t seconds.
  static double ToneLevelDb(double t);
  // Makes the signal.
  static AudioFile Make();
};
