// The tool's own measurements: levels, band levels and the demo signal.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "BandLevelMeter.h"
#include "DemoSignal.h"
#include "LevelStats.h"

namespace {

AudioFile Sine(double hz, double amplitude, int rateHz, double seconds, int channels = 2) {
  AudioFile file(channels, static_cast<long long>(seconds * rateHz), rateHz);
  for (int c = 0; c < channels; ++c)
    for (size_t i = 0; i < file.Channel(c).size(); ++i)
      file.Channel(c)[i] =
          amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rateHz);
  return file;
}

TEST(LevelStatsTest, PeakAndRmsOfASineInDbfs) {
  // Whole periods: 1 kHz at 48 kHz for 1 s. Peak 0.5 = -6.0206 dB, RMS 0.5/sqrt(2) = -9.0309 dB.
  const auto stats = LevelStats::Measure(Sine(1000.0, 0.5, 48000, 1.0));
  ASSERT_EQ(stats.size(), 2u);
  EXPECT_NEAR(stats[0].peakDb, 20.0 * std::log10(0.5), 1e-6);
  EXPECT_NEAR(stats[0].rmsDb, 20.0 * std::log10(0.5 / std::sqrt(2.0)), 1e-9);
  EXPECT_EQ(LevelStats::Measure(AudioFile(1, 100, 48000))[0].peakDb, -INFINITY);
  EXPECT_EQ(LevelStats::FormatDb(-INFINITY, 6), "  -inf");
  EXPECT_EQ(LevelStats::FormatDb(-3.0103, 7), "  -3.01");
}

TEST(BandLevelMeterTest, FollowsTheBandPassMagnitude) {
  // Cookbook band-pass with 0 dB peak: |H(f)| = 1 / sqrt(1 + Q^2 (f/f0 - f0/f)^2).
  const double f0 = 1000.0, q = 2.0;
  const BandLevelMeter meter(f0, q);
  for (double f : {1000.0, 500.0, 2000.0, 4000.0}) {
    const double ratio = f / f0 - f0 / f;
    const double expectedDb =
        20.0 * std::log10(1.0 / std::sqrt(2.0)) - 10.0 * std::log10(1.0 + q * q * ratio * ratio);
    // The bilinear transform bends the response a little towards Nyquist.
    const auto seconds = meter.PerSecondDb(Sine(f, 1.0, 96000, 3.0));
    ASSERT_EQ(seconds.size(), 3u);
    EXPECT_NEAR(seconds[2], expectedDb, f < 3000.0 ? 0.05 : 0.3) << f << " Hz";
  }
}

TEST(BandLevelMeterTest, SecondsAndLastBlockPeaks) {
  // 2.5 s: two whole seconds and a half second that counts.
  const AudioFile file = Sine(1000.0, 0.25, 44100, 2.5);
  const BandLevelMeter meter(1000.0, 2.0);
  EXPECT_EQ(meter.PerSecondDb(file).size(), 3u);
  EXPECT_EQ(meter.PerSecondDb(Sine(1000.0, 0.25, 44100, 2.05)).size(), 2u);
  // The last block of 512 of 110250 frames holds 170 frames; a full-cycle peak of 0.25.
  const auto peaks = meter.LastBlockPeaks(file, 512);
  EXPECT_NEAR(peaks.left, 0.25, 1e-3);
  EXPECT_NEAR(peaks.right, 0.25, 1e-3);
  EXPECT_NEAR(peaks.band, 0.25, 5e-3);  // the tone sits at the band's centre
  // A file whose left channel alone sounds: mid is half of it.
  AudioFile leftOnly = file;
  std::fill(leftOnly.Channel(1).begin(), leftOnly.Channel(1).end(), 0.0);
  const auto half = meter.LastBlockPeaks(leftOnly, 512);
  EXPECT_EQ(half.right, 0.0);
  EXPECT_NEAR(half.band, 0.125, 3e-3);
}

TEST(DemoSignalTest, ToneSwellsInsideAStereoNoiseBed) {
  const AudioFile demo = DemoSignal::Make();
  EXPECT_EQ(demo.Channels(), 2);
  EXPECT_EQ(demo.SampleRate(), 44100);
  EXPECT_EQ(demo.Frames(), 441000);
  EXPECT_DOUBLE_EQ(DemoSignal::ToneLevelDb(0.0), -45.0);
  EXPECT_DOUBLE_EQ(DemoSignal::ToneLevelDb(5.0), -9.0);
  // Not clipped, not mono.
  const auto levels = LevelStats::Measure(demo);
  EXPECT_LT(levels[0].peakDb, 0.0);
  EXPECT_NE(demo.Channel(0), demo.Channel(1));
  // The band at the tone rises by tens of dB towards the middle and falls back.
  const auto band = BandLevelMeter(DemoSignal::kToneHz, 2.0).PerSecondDb(demo);
  ASSERT_EQ(band.size(), 10u);
  EXPECT_GT(band[4] - band[0], 20.0);
  EXPECT_GT(band[5] - band[9], 20.0);
  // The same signal every time.
  EXPECT_EQ(DemoSignal::Make().Channel(1), demo.Channel(1));
}

}  // namespace
