#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Dsp.h"

namespace {

using BandShelfFilter = Dsp::SmoothedFilterDesign<Dsp::RBJ::Design::BandShelf, 2, Dsp::DirectFormII>;

Dsp::Params ShelfParams(double rate, double centre, double gainDb, double bandwidth) {
  Dsp::Params p;
  p[0] = rate;
  p[1] = centre;
  p[2] = gainDb;
  p[3] = bandwidth;
  return p;
}

// A filter plus a silent two-channel block to run it with.
struct GlideFixture : ::testing::Test {
  BandShelfFilter filter{1024};
  std::vector<double> left = std::vector<double>(4096, 0.0), right = std::vector<double>(4096, 0.0);

  void Run(int n) {
    double* channels[2] = {left.data(), right.data()};
    filter.FilterInPlace(n, channels);
  }
};

TEST_F(GlideFixture, FirstSetAppliesAtOnceLaterSetsGlide) {
  EXPECT_EQ(filter.GetRemainingSamples(), -1);
  filter.SetParams(ShelfParams(44100, 1000, -6, 1.0));
  EXPECT_EQ(filter.GetRemainingSamples(), 0);
  EXPECT_EQ(filter.GetCurrentParams()[1], 1000.0);
  EXPECT_EQ(filter.GetCurrentParams()[0], 44100.0);

  // The same set again still starts a glide (of zero length in value).
  filter.SetParams(ShelfParams(88200, 2000, -12, 2.0));
  EXPECT_EQ(filter.GetRemainingSamples(), 1024);
  EXPECT_EQ(filter.GetCurrentParams()[1], 1000.0);
  EXPECT_EQ(filter.GetTargetParams()[1], 2000.0);

  // Every parameter moves linearly, the sample rate among them.
  Run(256);
  EXPECT_EQ(filter.GetRemainingSamples(), 768);
  EXPECT_NEAR(filter.GetCurrentParams()[0], 44100 + 0.25 * 44100, 1e-9);
  EXPECT_NEAR(filter.GetCurrentParams()[1], 1250.0, 1e-9);
  EXPECT_NEAR(filter.GetCurrentParams()[2], -7.5, 1e-12);
  EXPECT_NEAR(filter.GetCurrentParams()[3], 1.25, 1e-12);

  // A block longer than the rest of the glide ends it and lands on the target.
  Run(2000);
  EXPECT_EQ(filter.GetRemainingSamples(), 0);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(filter.GetCurrentParams()[k], filter.GetTargetParams()[k]);
}

TEST_F(GlideFixture, RepeatedSetsCoverAQuarterOfTheRemainingWayPer256Samples) {
  filter.SetParams(ShelfParams(88200, 1000, 0, 1.0));
  double remainingWay = 3000.0;  // towards 4000 Hz
  for (int block = 0; block < 6; ++block) {
    filter.SetParams(ShelfParams(88200, 4000, 0, 1.0));
    Run(256);
    remainingWay *= 0.75;
    EXPECT_NEAR(4000.0 - filter.GetCurrentParams()[1], remainingWay, 1e-9) << block;
    EXPECT_EQ(filter.GetRemainingSamples(), 768);
  }
}

TEST_F(GlideFixture, NewTargetMidGlideRestartsFromTheCurrentValue) {
  filter.SetParams(ShelfParams(88200, 1000, 0, 1.0));
  filter.SetParams(ShelfParams(88200, 2000, 0, 1.0));
  Run(512);
  ASSERT_NEAR(filter.GetCurrentParams()[1], 1500.0, 1e-9);
  filter.SetParams(ShelfParams(88200, 3000, 0, 1.0));
  EXPECT_EQ(filter.GetRemainingSamples(), 1024);
  const double before = filter.GetCurrentParams()[1];
  Run(1);
  EXPECT_NEAR(filter.GetCurrentParams()[1] - before, (3000.0 - 1500.0) / 1024.0, 1e-9);
  Run(1023);
  EXPECT_EQ(filter.GetCurrentParams()[1], 3000.0);
}

// While gliding, each sample runs on coefficients computed from the parameters
// of that sample: a glide whose only change is the gain is compared with a
// direct-form filter run with the cookbook coefficients recomputed per sample.
TEST_F(GlideFixture, GlideRecomputesCoefficientsPerSample) {
  filter.SetParams(ShelfParams(48000, 1000, -12, 1.0));
  filter.SetParams(ShelfParams(48000, 1000, 12, 1.0));
  for (int i = 0; i < 1500; ++i) left[i] = right[i] = std::sin(0.13 * i);
  const std::vector<double> input = left;
  Run(1500);

  double w1 = 0, w2 = 0, offset = 1e-8;
  for (int i = 0; i < 1500; ++i) {
    const double gain = i < 1024 ? -12.0 + 24.0 * (i + 1) / 1024.0 : 12.0;
    const Dsp::BiquadCoefficients c = Dsp::RBJ::Design::BandShelf::Compute(48000, 1000, gain, 1.0);
    offset = -offset;
    const double w = input[i] - c.a1 * w1 - c.a2 * w2 + offset;
    const double y = c.b0 * w + c.b1 * w1 + c.b2 * w2;
    w2 = w1;
    w1 = w;
    ASSERT_NEAR(left[i], y, 1e-9) << i;
    ASSERT_EQ(left[i], right[i]) << i;
  }
}

}  // namespace
