#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "BandShelfGainRun.h"
#include "Dsp.h"
#include "SignalMeasure.h"

namespace {

using Dsp::RBJ::Design::BandShelf;
using BandShelfFilter = Dsp::SmoothedFilterDesign<BandShelf, 2, Dsp::DirectFormII>;

Dsp::Params ShelfParams(double rate, double centre, double gainDb, double bandwidth) {
  Dsp::Params p;
  p[0] = rate;
  p[1] = centre;
  p[2] = gainDb;
  p[3] = bandwidth;
  return p;
}

struct ShelfCase {
  double rate, centre, gainDb, bandwidth;
};

class BandShelfResponse : public ::testing::TestWithParam<ShelfCase> {};

// A peaking filter has its full gain at the centre and unity gain at DC and at
// half the rate, whatever its settings.
TEST_P(BandShelfResponse, GainAtCentreIsTheSetGainAndUnityAtTheEnds) {
  const auto c = GetParam();
  const Dsp::BiquadCoefficients k = BandShelf::Compute(c.rate, c.centre, c.gainDb, c.bandwidth);
  EXPECT_NEAR(tp_test::ToDb(std::abs(tp_test::CascadeResponse(&k, 1, c.centre, c.rate))), c.gainDb, 1e-9);
  EXPECT_NEAR(std::abs(tp_test::CascadeResponse(&k, 1, 0.0, c.rate)), 1.0, 1e-9);
  EXPECT_NEAR(std::abs(tp_test::CascadeResponse(&k, 1, c.rate / 2, c.rate)), 1.0, 1e-9);
  EXPECT_TRUE(k.IsFiniteAndStable());
}

INSTANTIATE_TEST_SUITE_P(Settings, BandShelfResponse,
                         ::testing::Values(ShelfCase{88200, 1000, -12, 1.388484},
                                           ShelfCase{88200, 400, 15, 0.18022},
                                           ShelfCase{48000, 20000, -15, 6.672287},
                                           ShelfCase{96000, 20, 6, 2.543107},
                                           ShelfCase{88000, 5000, 0.5, 0.359741}));

TEST(BandShelf, SineAtCentreComesOutWithTheSetGain) {
  const double rate = 88200, centre = 2500;
  for (double gainDb : {-15.0, -6.0, 9.0}) {
    SCOPED_TRACE(gainDb);
    BandShelfFilter filter(1024);
    filter.SetParams(ShelfParams(rate, centre, gainDb, 1.0));
    const int n = 44100;
    std::vector<double> left = tp_test::Sine(n, centre, rate, 0.3),
                        right = tp_test::Sine(n, centre, rate, 0.1, 1.0);
    double* channels[2] = {left.data(), right.data()};
    filter.FilterInPlace(n, channels);
    EXPECT_NEAR(tp_test::ToDb(tp_test::ToneAmplitude(left.data(), n / 2, n, centre, rate) / 0.3), gainDb,
                1e-4);
    EXPECT_NEAR(tp_test::ToDb(tp_test::ToneAmplitude(right.data(), n / 2, n, centre, rate) / 0.1), gainDb,
                1e-4);
  }
}

TEST(BandShelf, SilenceGivesTheAlternatingAntiDenormalResidue) {
  BandShelfFilter filter(1024);
  filter.SetParams(ShelfParams(88200, 1000, 6, 1.0));
  std::vector<double> left(64, 0.0), right(64, 0.0);
  double* channels[2] = {left.data(), right.data()};
  filter.FilterInPlace(64, channels);
  const double b0 = filter.GetTargetDesign().GetStages()[0].b0;
  // The offset is -1e-8 on the first sample: y = b0 * w with w = -1e-8.
  EXPECT_DOUBLE_EQ(left[0], -1e-8 * b0);
  EXPECT_DOUBLE_EQ(right[0], -1e-8 * b0);
  for (int i = 0; i < 64; ++i) {
    EXPECT_NE(left[i], 0.0);
    EXPECT_LT(std::fabs(left[i]), 1e-7);
  }
  EXPECT_GT(left[1], 0.0);
}

TEST(BandShelf, DegenerateSettingsRunFlatInsteadOfPoisoningTheHistory) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Rate 0 or negative, centre at half the rate or at 0, infinite bandwidth (Q 0), NaN gain.
  const std::vector<ShelfCase> cases = {{0, 1000, 6, 1},     {-88200, 1000, -6, 1}, {48000, 24000, 6, 1},
                                        {48000, 0, 6, 1},    {48000, 1000, 6, inf}, {48000, 1000, nan, 1},
                                        {48000, -1000, 6, 1}};
  for (const ShelfCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rate << " " << c.centre << " " << c.gainDb << " " << c.bandwidth);
    const Dsp::BiquadCoefficients k = BandShelf::Compute(c.rate, c.centre, c.gainDb, c.bandwidth);
    EXPECT_TRUE(k.IsFiniteAndStable());
    // Glide from a sound setting into the degenerate one and back: the output stays finite.
    BandShelfFilter filter(1024);
    filter.SetParams(ShelfParams(48000, 1000, 6, 1));
    std::vector<double> left = tp_test::Sine(3000, 440, 48000, 0.5), right = left;
    double* channels[2] = {left.data(), right.data()};
    filter.SetParams(ShelfParams(c.rate, c.centre, c.gainDb, c.bandwidth));
    filter.FilterInPlace(1500, channels);
    filter.SetParams(ShelfParams(48000, 1000, 6, 1));
    double* rest[2] = {left.data() + 1500, right.data() + 1500};
    filter.FilterInPlace(1500, rest);
    for (int i = 0; i < 3000; ++i) ASSERT_TRUE(std::isfinite(left[i])) << i;
    for (int i = 2800; i < 3000; ++i) ASSERT_LT(std::fabs(left[i]), 2.0) << i;
  }
}

}  // namespace

TEST(BandShelf, RepeatedDesignsEqualFreshComputationsBitForBit) {
  // A glide redesigns at every sample; what Design() reuses between calls must
  // give the very coefficients a fresh computation gives.
  struct Set {
    double rate, centre, gain, bandwidth;
  };
  const Set sets[] = {
      {88200, 1000, -3, 1.388484},    {88200, 1000, -3.25, 1.388484}, {88200, 1000, -3.25, 1.388484},
      {88200, 1200, -3.25, 1.388484}, {88200, 1200, 6, 0.714037},     {48000, 1200, 6, 0.714037},
      {48000, 1200, 0, 0.714037},     {0, 1200, 0, 0.714037},         {48000, 1200, 0, 0.714037},
      {48000, 24000, -15, 2.0},       {48000, 1000, -15, 2.0}};
  BandShelf design;
  for (const Set& s : sets) {
    Dsp::Params p;
    p[0] = s.rate;
    p[1] = s.centre;
    p[2] = s.gain;
    p[3] = s.bandwidth;
    design.Design(p);
    const Dsp::BiquadCoefficients fresh = BandShelf::Compute(s.rate, s.centre, s.gain, s.bandwidth);
    const Dsp::BiquadCoefficients& got = design.GetStages()[0];
    EXPECT_EQ(std::memcmp(&fresh, &got, sizeof fresh), 0) << s.rate << " " << s.centre << " " << s.gain;
  }
}

TEST(BandShelf, GainRunsAgreeWithSingleDesigns) {
  // A gain glide designs its sections in one pass with an exponential of its
  // own: within a few units in the last place of the cookbook's pow, and the
  // cookbook's flat section wherever that one is degenerate. Gains cover the
  // fast range, its edges and beyond (where pow takes over), odd counts and NaN.
  struct Shape {
    double rate, centre, bandwidth;
  };
  const Shape shapes[] = {
      {88200, 1000, 0.18022}, {48000, 15000, 6.672287}, {8000, 3999, 1.0}, {0, 1000, 1.0}};
  std::vector<double> gains;
  for (double g = -40.0; g <= 40.0; g += 0.0371) gains.push_back(g);
  for (double g : {-17.0, 17.0, -16.999999, 16.999999, 0.0, -0.0, 1e-310, std::nan("")}) gains.push_back(g);
  for (const Shape& s : shapes) {
    BandShelf design;
    Dsp::Params p;
    p[0] = s.rate;
    p[1] = s.centre;
    p[3] = s.bandwidth;
    design.Design(p);
    for (int count : {static_cast<int>(gains.size()), 1, 3}) {
      std::vector<Dsp::BiquadCoefficients> run(static_cast<size_t>(count));
      design.DesignGains(gains.data(), count, run.data());
      for (int i = 0; i < count; ++i) {
        const Dsp::BiquadCoefficients one =
            BandShelf::Compute(s.rate, s.centre, gains[static_cast<size_t>(i)], s.bandwidth);
        const Dsp::BiquadCoefficients& got = run[static_cast<size_t>(i)];
        const double* a = &one.b0;
        const double* b = &got.b0;
        for (int k = 0; k < 5; ++k)
          ASSERT_NEAR(a[k], b[k], 1e-15 * std::max(1.0, std::fabs(a[k])))
              << s.rate << " Hz, " << s.centre << " Hz, gain " << gains[static_cast<size_t>(i)] << ", term "
              << k;
      }
    }
  }
}

TEST(BandShelf, GainRunFormsGiveTheSameBits) {
  // The AVX2 form (chosen at run time) must give what the SSE2 form gives, on
  // every count (tails of 1 to 3) and on degenerate sections.
  if (!Dsp::RBJ::Design::GainRun::HasAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
  namespace G = Dsp::RBJ::Design::GainRun;
  std::vector<double> gains;
  for (double g = -16.9; g <= 16.9; g += 0.0137) gains.push_back(g);
  gains.push_back(1e-310);
  gains.push_back(-0.0);
  const struct {
    double alpha, minusTwoCos;
  } shapes[] = {{0.00445, -1.98987}, {0.9, 0.5}, {0.0, -2.0}, {1e-300, 1.0}};
  for (int count : {static_cast<int>(gains.size()), 1, 2, 3, 5, 6, 7}) {
    std::vector<double> sse(5 * static_cast<size_t>(count)), avx(sse.size());
    ASSERT_EQ(G::FactorsSse2(gains.data(), count, sse.data()),
              G::FactorsAvx2(gains.data(), count, avx.data()));
    for (const auto& s : shapes) {
      std::vector<double> a = sse, b = avx;
      G::SectionsSse2(s.alpha, s.minusTwoCos, a.data(), count);
      G::SectionsAvx2(s.alpha, s.minusTwoCos, b.data(), count);
      ASSERT_EQ(std::memcmp(a.data(), b.data(), sizeof(double) * a.size()), 0) << count << " " << s.alpha;
    }
  }
}
