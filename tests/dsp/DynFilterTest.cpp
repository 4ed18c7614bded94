#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "AllocationCounter.h"
#include "DynFilter.h"
#include "SignalMeasure.h"

namespace {

// Independent form of the gain computer: for a cut, the ratio of the detector
// peak P to the level that a 100:1 slope above the threshold leaves; for a
// boost, the mirror image below it; the dB value limited to 15 and scaled onto
// the set gain.
double PredictGainDb(double peak, double thr, double userGainDb) {
  double ratioDb = 0.0;
  if (userGainDb < 0 && peak > thr) ratioDb = 20 * std::log10(peak / (thr + (peak - thr) / 100));
  if (userGainDb > 0 && peak < thr) ratioDb = 20 * std::log10((thr - (thr - peak) / 100) / peak);
  return std::min(ratioDb, 15.0) / 15.0 * userGainDb;
}

struct Settings {
  double frequencyHz = 1000, userGainDb = 0, q = 1, speedMs = 50, threshold = 0.1;
  bool setMode = false, autoThreshold = false;
};

// A DynFilter set up as the plug-in does it (rate, block size, factor, mix 1)
// and fed stereo blocks of a test signal.
class DynFilterRig {
 public:
  DynFilterRig(int rate, int factor, const Settings& s, int maxFrames = 512) : blockFrames(maxFrames) {
    f.SetBaseRate(rate);
    f.SetMaxBlockFrames(maxFrames);
    f.SetOversampling(factor);
    f.SetMix(1.0);
    Apply(s);
  }

  void Apply(const Settings& s) {
    f.frequencyHz = s.frequencyHz;
    f.userGainDb = s.userGainDb;
    f.q = s.q;
    f.UpdateShelfFilters();
    f.speedMs = s.speedMs;
    f.UpdateEnvelopeCoefficients();
    f.threshold = s.threshold;
    f.setMode = s.setMode;
    f.autoThreshold = s.autoThreshold;
  }

  // Runs left/right through the filter in host blocks, calling check after each.
  template <class Check>
  void Run(std::vector<double>& left, std::vector<double>& right, Check check) {
    const int n = static_cast<int>(left.size());
    for (int start = 0; start < n; start += blockFrames) {
      const int frames = std::min(blockFrames, n - start);
      double* ch[2] = {left.data() + start, right.data() + start};
      f.ProcessHostBlock(ch, frames);
      check();
    }
  }
  void Run(std::vector<double>& left, std::vector<double>& right) {
    Run(left, right, [] {});
  }

  DynFilter f;
  int blockFrames;
};

TEST(DynFilter, ConstructionValues) {
  DynFilter f;
  EXPECT_EQ(f.userGainDb, 0.0);
  EXPECT_EQ(f.dynamicGainDb, 0.0);
  EXPECT_EQ(f.frequencyHz, 1000.0);
  EXPECT_EQ(f.q, 1.0);
  EXPECT_EQ(f.speedMs, 400.0);
  EXPECT_NEAR(f.threshold, 0.1258925411794219, 1e-15);
  EXPECT_FALSE(f.autoThreshold);
  EXPECT_FALSE(f.setMode);
  EXPECT_EQ(f.thresholdUsed, 0.0);
  EXPECT_EQ(f.mainFilter->GetRemainingSamples(), -1);
  EXPECT_EQ(f.detectorFilter->GetRemainingSamples(), -1);
  EXPECT_EQ(f.mainFilter->GetTransitionSamples(), 1024);
  EXPECT_EQ(f.inputEnvelope.sampleRate, 44100);
  EXPECT_EQ(f.detectorEnvelope.value, 0.0);
  // Before the plug-in computes them: the coefficients of 400 ms at 44100 Hz.
  EXPECT_NEAR(f.inputEnvelope.attackCoef, 0.9997389700047585, 1e-15);
  EXPECT_NEAR(f.detectorEnvelope.releaseCoef, 0.9997389700047585, 1e-15);
  EXPECT_GE(f.DetectorCapacity(), 16384);
  for (double* buffer : f.detectorBuffers) EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer) % 16, 0u);
}

TEST(DynFilter, GainComputerWorkedFigures) {
  struct Case {
    double peak, thr, userGainDb, expected;
  };
  const std::vector<Case> cases = {
      {0.2, 0.1, -12, -4.747337950101418},         // ratio 1.9801980198019802, g 5.934172437626772
      {0.05, 0.1, 6, 2.390824611277653},           // ratio 1.99, g 5.977061528194133
      {0.0, 0.1, 6, 6.0},                          // ratio +inf: the full boost
      {0.1, 0.1, -12, 0.0},                        // at the threshold
      {0.05, 0.1, -12, 0.0},                       // cut below the threshold: nothing
      {0.2, 0.1, 6, 0.0},                          // boost above the threshold: nothing
      {5.898898562886139 * 0.1, 0.1, -12, -12.0},  // the full cut is reached at +15.4 dB
      {0.17636328479188568 * 0.1, 0.1, 9, 9.0},    // the full boost at -15.1 dB
      {0.3, 0.0, -12, -12.0},                      // automatic threshold 0: ratio 100, limited
      {0.3, 0.0, 6, 0.0},
      {0.4, 0.1, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.peak << " " << c.thr << " " << c.userGainDb);
    EXPECT_NEAR(DynFilter::ComputeGainDb(c.peak, c.thr, c.userGainDb), c.expected, 1e-9);
  }
  // Two figures to full precision.
  EXPECT_DOUBLE_EQ(DynFilter::ComputeGainDb(0.2, 0.1, -12), -4.747337950101418);
  EXPECT_DOUBLE_EQ(DynFilter::ComputeGainDb(0.05, 0.1, 6), 2.390824611277653);
  // NaN levels leave the band flat rather than poisoning it.
  EXPECT_EQ(DynFilter::ComputeGainDb(std::nan(""), 0.1, -12), 0.0);
}

TEST(DynFilter, FollowerCoefficientWorkedFigures) {
  struct Case {
    int rate;
    double speedMs, expected;
  };
  const std::vector<Case> cases = {
      {44100, 400, 0.9997389700047585},  {44100, 50, 0.9979136668688285},
      {88200, 50, 0.9989562887678463},   {88200, 400, 0.9998694764841851},
      {88200, 1500, 0.9999651920632102}, {48000, std::numeric_limits<double>::infinity(), 1.0}};
  for (const Case& c : cases) {
    DynFilter f;
    f.inputEnvelope.sampleRate = c.rate;
    f.detectorEnvelope.sampleRate = c.rate;
    f.speedMs = c.speedMs;
    f.UpdateEnvelopeCoefficients();
    EXPECT_NEAR(f.inputEnvelope.attackCoef, c.expected, 2e-16) << c.rate << " " << c.speedMs;
    EXPECT_EQ(f.inputEnvelope.releaseCoef, f.inputEnvelope.attackCoef);
    EXPECT_NEAR(f.detectorEnvelope.releaseCoef, c.expected, 2e-16);
    // 99 % of a step after speedMs.
    if (std::isfinite(c.speedMs)) {
      EXPECT_NEAR(std::pow(f.inputEnvelope.attackCoef, c.rate * c.speedMs / 1000.0), 0.01, 1e-9);
    }
  }
  // Rates or times that would make a follower diverge hold it instead.
  EXPECT_EQ(DynFilter::FollowerCoefficient(-88200, 50), 1.0);
  EXPECT_EQ(DynFilter::FollowerCoefficient(88200, -50), 1.0);
  EXPECT_EQ(DynFilter::FollowerCoefficient(88200, std::nan("")), 1.0);
  EXPECT_EQ(DynFilter::FollowerCoefficient(0, 50), 0.0);
}

TEST(DynFilter, ShelfParametersFromQAndGains) {
  struct Case {
    double q, octaves;
  };
  const std::vector<Case> cases = {{0.1, 6.672287}, {0.5, 2.543107}, {1.0, 1.388484},
                                   {2.0, 0.714037}, {4.0, 0.359741}, {8.0, 0.18022}};
  for (const Case& c : cases) {
    DynFilter f;
    f.q = c.q;
    f.frequencyHz = 2500;
    f.userGainDb = -9;
    f.dynamicGainDb = -4;
    f.UpdateShelfFilters();
    const Dsp::Params& main = f.mainFilter->GetTargetParams();
    const Dsp::Params& detector = f.detectorFilter->GetTargetParams();
    EXPECT_EQ(main[3], c.octaves) << c.q;
    // The cookbook relation, by a second route: (2 / ln 2) asinh(1 / (2q)), to 6 decimals.
    EXPECT_NEAR(main[3], 2 / std::log(2.0) * std::asinh(1 / (2 * c.q)), 5e-7);
    EXPECT_EQ(main[0], 44100.0);
    EXPECT_EQ(main[1], 2500.0);
    EXPECT_EQ(main[2], -4.0);
    EXPECT_EQ(detector[2], 9.0);  // the detector always boosts by the set gain's magnitude
    EXPECT_EQ(detector[3], c.octaves);
    // The first set applies at once.
    EXPECT_EQ(f.mainFilter->GetRemainingSamples(), 0);
    EXPECT_EQ(f.mainFilter->GetCurrentParams()[1], 2500.0);
  }
}

TEST(DynFilter, ProcessingSetUpMovesShelvesAndFollowersToTheNewRate) {
  DynFilter f;
  f.UpdateShelfFilters();  // first parameters, at 44100 x 1
  f.speedMs = 400;
  f.UpdateEnvelopeCoefficients();
  const double coefficient = f.inputEnvelope.attackCoef;
  f.SetBaseRate(44100);
  f.SetOversampling(2);
  EXPECT_EQ(f.mainFilter->GetTargetParams()[0], 88200.0);
  EXPECT_EQ(f.mainFilter->GetCurrentParams()[0], 44100.0);  // glides there
  EXPECT_EQ(f.mainFilter->GetRemainingSamples(), 1024);
  EXPECT_EQ(f.inputEnvelope.sampleRate, 88200);
  EXPECT_EQ(f.detectorEnvelope.sampleRate, 88200);
  // Coefficients stay those of 44100 Hz until the speed is written again.
  EXPECT_EQ(f.inputEnvelope.attackCoef, coefficient);
  f.UpdateEnvelopeCoefficients();
  EXPECT_NEAR(f.inputEnvelope.attackCoef, 0.9998694764841851, 2e-16);
}

// A 1 kHz tone inside the band, above the threshold, with a negative set gain:
// the band is cut by what the gain computer predicts from the detector peak,
// and the tone comes out cut by that much.
TEST(DynFilter, ToneAboveThresholdIsCutAsTheGainComputerPredicts) {
  Settings s;
  s.userGainDb = -12;
  s.threshold = 0.5;
  DynFilterRig rig(44100, 2, s);
  std::vector<double> left = tp_test::Sine(44100 * 2, 1000, 44100, 0.15), right = left;
  rig.Run(left, right, [&] {
    EXPECT_NEAR(rig.f.dynamicGainDb, PredictGainDb(rig.f.detectorEnvelopePeak, 0.5, -12), 1e-9);
  });
  const double gainDb = rig.f.dynamicGainDb;
  EXPECT_LT(gainDb, -3.0);
  EXPECT_GT(gainDb, -11.0);  // inside the proportional range, not the full cut
  const double measured =
      tp_test::ToDb(tp_test::ToneAmplitude(left.data(), 44100, 88200, 1000, 44100) / 0.15);
  EXPECT_NEAR(measured, gainDb, 0.05);
}

TEST(DynFilter, QuietBandBelowThresholdIsBoosted) {
  Settings s;
  s.userGainDb = 9;
  s.threshold = 0.5;
  DynFilterRig rig(48000, 1, s);
  std::vector<double> left = tp_test::Sine(96000, 1000, 48000, 0.02), right = left;
  rig.Run(left, right,
          [&] { EXPECT_NEAR(rig.f.dynamicGainDb, PredictGainDb(rig.f.detectorEnvelopePeak, 0.5, 9), 1e-9); });
  const double gainDb = rig.f.dynamicGainDb;
  EXPECT_GT(gainDb, 2.0);
  EXPECT_LT(gainDb, 8.5);
  const double measured =
      tp_test::ToDb(tp_test::ToneAmplitude(left.data(), 48000, 96000, 1000, 48000) / 0.02);
  EXPECT_NEAR(measured, gainDb, 0.05);
}

// The detector listens to the band only: a tone well outside it leaves the band
// nearly flat where the same tone inside it is cut fully.
TEST(DynFilter, DetectorHearsTheBandOnly) {
  Settings s;
  s.frequencyHz = 5000;
  s.q = 4;
  s.userGainDb = -12;
  s.threshold = 0.1;
  double inBand = 0, outOfBand = 0;
  for (double toneHz : {5000.0, 300.0}) {
    DynFilterRig rig(44100, 2, s);
    std::vector<double> left = tp_test::Sine(44100, toneHz, 44100, 0.3), right = left;
    rig.Run(left, right);
    (toneHz == 5000.0 ? inBand : outOfBand) = rig.f.dynamicGainDb;
  }
  EXPECT_NEAR(inBand, -12.0, 1e-9);
  EXPECT_GT(outOfBand, -1.0);
}

TEST(DynFilter, SetModeAppliesTheFullGainEveryBlock) {
  Settings s;
  s.userGainDb = -9;
  s.threshold = 1.0;  // far above the band: without set mode nothing would happen
  s.setMode = true;
  DynFilterRig rig(96000, 1, s);
  std::vector<double> left = tp_test::Sine(96000, 1000, 96000, 0.05), right = left;
  rig.Run(left, right, [&] {
    EXPECT_EQ(rig.f.dynamicGainDb, -9.0);
    EXPECT_GT(rig.f.detectorEnvelopePeak, 0.0);  // the detector still runs
  });
  EXPECT_NEAR(tp_test::ToDb(tp_test::ToneAmplitude(left.data(), 48000, 96000, 1000, 96000) / 0.05), -9.0,
              0.02);
}

TEST(DynFilter, AutomaticThresholdFollowsTheInputPeak) {
  Settings s;
  s.userGainDb = -6;
  s.threshold = 0.01;
  s.autoThreshold = true;
  DynFilterRig rig(44100, 2, s);
  std::vector<double> left = tp_test::Sine(22050, 1000, 44100, 0.3), right = left;
  rig.Run(left, right, [&] {
    EXPECT_EQ(rig.f.thresholdUsed, rig.f.inputEnvelopePeak);
    EXPECT_NEAR(rig.f.dynamicGainDb, PredictGainDb(rig.f.detectorEnvelopePeak, rig.f.inputEnvelopePeak, -6),
                1e-9);
  });
  EXPECT_GT(rig.f.inputEnvelopePeak, 0.1);

  // At a set gain of 0 the manual threshold is the one in use.
  s.userGainDb = 0;
  rig.Apply(s);
  rig.Run(left, right, [&] { EXPECT_EQ(rig.f.thresholdUsed, 0.01); });

  // Switched off, the last automatic value stays.
  s.userGainDb = -6;
  rig.Apply(s);
  rig.Run(left, right);
  const double last = rig.f.thresholdUsed;
  s.autoThreshold = false;
  rig.Apply(s);
  std::vector<double> quiet(4096, 0.0), quietR(4096, 0.0);
  rig.Run(quiet, quietR, [&] { EXPECT_EQ(rig.f.thresholdUsed, last); });
}

TEST(DynFilter, SilenceStaysSilentAndFinite) {
  for (double userGainDb : {-12.0, 6.0}) {
    SCOPED_TRACE(userGainDb);
    Settings s;
    s.userGainDb = userGainDb;
    DynFilterRig rig(44100, 2, s);
    std::vector<double> left(44100, 0.0), right(44100, 0.0);
    rig.Run(left, right);
    for (double v : left) ASSERT_LT(std::fabs(v), 1e-6);
    // The detector hears only the filters' anti-denormal residue: no cut; a full boost of nothing.
    EXPECT_EQ(rig.f.dynamicGainDb, userGainDb < 0 ? 0.0 : userGainDb);
    EXPECT_LT(rig.f.detectorEnvelopePeak, 1e-6);
  }
}

TEST(DynFilter, InfiniteSpeedHoldsBothFollowers) {
  Settings s;
  s.userGainDb = -6;
  DynFilterRig rig(44100, 2, s);
  std::vector<double> left = tp_test::Sine(8192, 1000, 44100, 0.3), right = left;
  rig.Run(left, right);
  const double inputHeld = rig.f.inputEnvelope.value, detectorHeld = rig.f.detectorEnvelope.value;
  ASSERT_GT(inputHeld, 0.0);
  s.speedMs = std::numeric_limits<double>::infinity();
  rig.Apply(s);
  std::vector<double> loud = tp_test::Sine(4096, 3000, 44100, 0.9), loudR = loud;
  rig.Run(loud, loudR, [&] {
    EXPECT_EQ(rig.f.inputEnvelope.value, inputHeld);
    EXPECT_EQ(rig.f.detectorEnvelope.value, detectorHeld);
    EXPECT_EQ(rig.f.inputEnvelopePeak, inputHeld * 1.566751070108135);
    EXPECT_EQ(rig.f.detectorEnvelopePeak, detectorHeld * 1.566751070108135);
  });
}

// Detector buffers are sized at set-up for the largest oversampled block, so a
// block of 4096 frames at 8000 Hz x 11 is measured as one block.
TEST(DynFilter, LargestOversampledBlockIsOneDetectorBlock) {
  Settings s;
  s.userGainDb = -6;
  s.speedMs = 1;
  DynFilterRig rig(8000, 11, s, 4096);
  EXPECT_GE(rig.f.DetectorCapacity(), 4096 * 11);
  std::vector<double> left(4096, 0.0), right(4096, 0.0);
  for (int i = 0; i < 20; ++i) left[i] = right[i] = 0.8;  // loud start, then silence
  rig.Run(left, right);
  EXPECT_GT(rig.f.inputEnvelopePeak, 0.5);  // the peak of the whole block, not of its last part
}

TEST(DynFilter, BlocksLongerThanTheDetectorAreProcessedInPieces) {
  DynFilter f;  // detector capacity 16384, frame not set up for such blocks
  f.UpdateShelfFilters();
  const int n = 40000;
  std::vector<double> left = tp_test::Sine(n, 440, 44100, 0.5), right = left;
  double* ch[2] = {left.data(), right.data()};
  f.ProcessSamples(ch, n);
  for (int i = 0; i < n; ++i) ASSERT_TRUE(std::isfinite(left[i])) << i;
}

TEST(DynFilter, OddRatesStayFinite) {
  for (int rate : {0, -44100, 1, 2000000000}) {
    SCOPED_TRACE(rate);
    Settings s;
    s.userGainDb = -12;
    DynFilterRig rig(rate, 1, s);
    std::vector<double> left = tp_test::Sine(2048, 1000, 44100, 0.5), right = left;
    rig.Run(left, right);
    for (double v : left) ASSERT_TRUE(std::isfinite(v));
    EXPECT_TRUE(std::isfinite(rig.f.dynamicGainDb));
    EXPECT_TRUE(std::isfinite(rig.f.detectorEnvelopePeak));
  }
}

// After set-up, the audio path and the parameter updates the plug-in makes on
// the audio thread allocate nothing, whatever the rate and factor.
TEST(DynFilter, AudioPathDoesNotAllocate) {
  struct Case {
    int rate, factor, maxFrames, frames;
  };
  for (const Case& c : {Case{44100, 2, 512, 512}, Case{48000, 1, 1024, 1000}, Case{96000, 1, 256, 256},
                        Case{8000, 11, 2048, 2048}, Case{22050, 4, 64, 700}}) {
    SCOPED_TRACE(c.rate);
    Settings s;
    s.userGainDb = -9;
    DynFilterRig rig(c.rate, c.factor, s, c.maxFrames);
    std::vector<double> left = tp_test::Sine(c.frames, 1000, c.rate, 0.4), right = left;
    double* ch[2] = {left.data(), right.data()};
    rig.f.ProcessHostBlock(ch, c.frames);
    tp_test::AllocationScope scope;
    for (int block = 0; block < 4; ++block) {
      rig.f.frequencyHz = 1200 + block;
      rig.f.UpdateShelfFilters();
      rig.f.speedMs = 30 + block;
      rig.f.UpdateEnvelopeCoefficients();
      rig.f.autoThreshold = block % 2;
      rig.f.ProcessHostBlock(ch, c.frames);
    }
    EXPECT_EQ(scope.Count(), 0);
  }
}

}  // namespace
