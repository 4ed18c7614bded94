/*
 * Tests the eighth-order Legendre (optimum-L) low-pass from the analog prototype to the running
 * filter. It checks the prototype's L polynomials against a table and its poles against the roots
 * of 1 + L(-s²). It compares the four-section digital design with 1/(1 + L8(w)) at prewarped
 * frequencies, and the two-channel filter's gain on sines. It also checks that channel histories
 * carry over block splits and reloaded parameters, and that degenerate parameters stay finite and
 * stable. Last, the AVX2 cascade forms must give the same bits as the SSE2 StereoCascade, each
 * form on histories of its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "CascadeAvx2.h"
#include "CpuFeatures.h"
#include "Dsp.h"
#include "SignalMeasure.h"
#include "StereoCascade.h"

namespace {

using Design = Dsp::Legendre::Design::LowPass<8>;
using LowPassFilter = Dsp::FilterDesign<Design, 2, Dsp::DirectFormII>;

// L8(w^2) as published (Fukada's even-order optimum-L polynomial), written out.
double L8(double w) {
  // With t = w² and t4 = t⁴, the terms are t⁸, t⁷, …, t². At w = 1 they sum to 490 - 1680 + 2310 -
  // 1624 + 615 - 120 + 10 = 1, so the cutoff sits at 1/(1 + 1), which is -3.0103 dB.
  const double t = w * w;
  const double t2 = t * t, t4 = t2 * t2;
  return 490 * t4 * t4 - 1680 * t4 * t2 * t + 2310 * t4 * t2 - 1624 * t4 * t + 615 * t4 - 120 * t2 * t +
         10 * t2;
}

// Slot 0 holds the rate, slot 1 the order and slot 2 the cutoff. The order is a double, so the
// degenerate test can pass NaN, infinity, negatives and 1e300 through it.
Dsp::Params LowPassParams(double rate, double order, double cutoff) {
  Dsp::Params p;
  p[0] = rate;
  p[1] = order;
  p[2] = cutoff;
  return p;
}

// Row n-1 lists the coefficients of t⁰ to tⁿ, with t = w². Each row sums to 1 (order 3: 1 - 3 +
// 3), which is why EvaluateL(1) must give 1 for every order.
TEST(LegendrePrototype, PolynomialsMatchPublishedOptimumLTable) {
  // Coefficients of w^0, w^2, w^4, ... of L_n (Papoulis; Fukada), orders 1 to 8.
  const std::vector<std::vector<double>> published = {
      {0, 1},
      {0, 0, 1},
      {0, 1, -3, 3},
      {0, 0, 3, -8, 6},
      {0, 1, -8, 28, -40, 20},
      {0, 0, 6, -40, 105, -120, 50},
      {0, 1, -15, 105, -355, 615, -525, 175},
      {0, 0, 10, -120, 615, -1624, 2310, -1680, 490},
  };
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE(n);
    const Dsp::Legendre::AnalogPrototype prototype(n);
    // An order-n polynomial in t has n + 1 coefficients, so k runs up to n inclusive.
    for (int k = 0; k <= n; ++k)
      EXPECT_NEAR(static_cast<double>(prototype.GetLCoefficient(k)), published[n - 1][k], 1e-9);
    EXPECT_NEAR(static_cast<double>(prototype.EvaluateL(1.0L)), 1.0, 1e-12);
  }
}

TEST(LegendrePrototype, PolesAreTheLeftHalfPlaneRootsOfOnePlusLOfMinusSSquared) {
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE(n);
    const Dsp::Legendre::AnalogPrototype prototype(n);
    // Each stored pair stands for a conjugate pair of poles, and odd orders add one real pole; for
    // example, n = 7 gives 3 pairs plus 1 real pole.
    ASSERT_EQ(2 * prototype.GetNumPairs() + (prototype.HasRealPole() ? 1 : 0), n);
    // Since |H(jw)|² = 1/(1 + L(w²)) and s = jw gives w² = -s², the poles are the roots of 1 +
    // L(-s²). Horner's rule runs from the degree-n coefficient down.
    auto residual = [&](std::complex<double> s) {
      const std::complex<double> z = -s * s;
      std::complex<double> l = 0.0;
      for (int k = n; k >= 0; --k) l = l * z + static_cast<double>(prototype.GetLCoefficient(k));
      return std::abs(1.0 + l);
    };
    // Only the upper member of each conjugate pair is kept. It must lie in the left half-plane
    // (stable) with a positive imaginary part.
    for (int i = 0; i < prototype.GetNumPairs(); ++i) {
      const std::complex<double> p = prototype.GetPairPole(i);
      EXPECT_LT(p.real(), 0.0);
      EXPECT_GT(p.imag(), 0.0);
      EXPECT_LT(residual(p), 1e-9);
    }
    if (prototype.HasRealPole()) {
      EXPECT_LT(prototype.GetRealPole(), 0.0);
      EXPECT_LT(residual(prototype.GetRealPole()), 1e-9);
    }
  }
}

struct LowPassCase {
  double rate;
  double cutoff;
};

class LegendreLowPassResponse : public ::testing::TestWithParam<LowPassCase> {};

// Runs once for each rate and cutoff pair listed below.
TEST_P(LegendreLowPassResponse, MatchesAnalogPrototypeAtPrewarpedFrequency) {
  const auto [rate, cutoff] = GetParam();
  Design design;
  design.Design(LowPassParams(rate, 8, cutoff));
  ASSERT_EQ(design.GetNumStages(), 4);
  // Bilinear prewarp constant: a digital frequency f maps to the analog w = tan(πf/rate)/k, so w =
  // 1 exactly at the cutoff.
  const double k = std::tan(std::numbers::pi * cutoff / rate);
  for (double share : {0.0, 0.1, 0.3, 0.5, 0.7, 0.9, 0.97, 1.0, 1.03, 1.1, 1.3, 1.6}) {
    const double f = share * cutoff;
    // At f = rate/2 the tan in the mapping reaches its pole, so frequencies from there up are left
    // out.
    if (f >= rate / 2) continue;
    SCOPED_TRACE(f);
    const double w = std::tan(std::numbers::pi * f / rate) / k;
    // The magnitude squared is 1/(1 + L8(w)), so its level is -10·log10(1 + L8(w)) dB.
    const double expectedDb = -10.0 * std::log10(1.0 + L8(w));
    const double actualDb = tp_test::ToDb(std::abs(tp_test::CascadeResponse(design.GetStages(), 4, f, rate)));
    // The tolerance is 1e-6 dB plus 1e-7 of the expected level, giving deep stopband values
    // proportionally more room.
    EXPECT_NEAR(actualDb, expectedDb, 1e-6 + 1e-7 * std::fabs(expectedDb));
  }
  // L8(0) = 0, so the DC gain is exactly 1.
  EXPECT_NEAR(std::abs(tp_test::CascadeResponse(design.GetStages(), 4, 0.0, rate)), 1.0, 1e-12);
  // L8(1) = 1 gives -10·log10(2) = -3.0103 dB at the cutoff.
  EXPECT_NEAR(tp_test::ToDb(std::abs(tp_test::CascadeResponse(design.GetStages(), 4, cutoff, rate))), -3.0103,
              5e-5);
  for (int s = 0; s < 4; ++s) EXPECT_TRUE(design.GetStages()[s].IsFiniteAndStable());
}

// The oversampling designs of the frame (rate x factor, cutoff at the host's Nyquist) and a few others.
INSTANTIATE_TEST_SUITE_P(Designs, LegendreLowPassResponse,
                         ::testing::Values(LowPassCase{88200, 22050}, LowPassCase{88000, 4000},
                                           LowPassCase{64000, 16000}, LowPassCase{80000, 8000},
                                           LowPassCase{48000, 1000}, LowPassCase{192000, 40}));

// The two channels use different amplitudes, 0.5 and 0.25, and each result is divided by its own
// amplitude. Only the second half of the one-second signal is measured, after the start-up
// transient; 26000 Hz lies above the cutoff.
TEST(LegendreLowPassFilter, SineThroughFilterHasTheComputedGain) {
  const double rate = 88200, cutoff = 22050;
  LowPassFilter filter;
  filter.SetParams(LowPassParams(rate, 8, cutoff));
  for (double f : {1000.0, 15000.0, 22050.0, 26000.0}) {
    SCOPED_TRACE(f);
    const int n = 88200;
    std::vector<double> left = tp_test::Sine(n, f, rate, 0.5), right = tp_test::Sine(n, f, rate, 0.25);
    double* channels[2] = {left.data(), right.data()};
    filter.FilterInPlace(n, channels);
    const double expected = std::abs(tp_test::CascadeResponse(filter.GetDesign().GetStages(), 4, f, rate));
    EXPECT_NEAR(tp_test::ToneAmplitude(left.data(), n / 2, n, f, rate) / 0.5, expected, 1e-6);
    EXPECT_NEAR(tp_test::ToneAmplitude(right.data(), n / 2, n, f, rate) / 0.25, expected, 1e-6);
  }
}

TEST(LegendreLowPassFilter, ChannelsKeepSeparateHistoriesThatSurviveCallsAndNewParameters) {
  const int n = 600;
  std::vector<double> impulse(n, 0.0);
  impulse[0] = 1.0;

  // Reference: the whole stretch in one call, channel 1 silent.
  LowPassFilter reference;
  reference.SetParams(LowPassParams(88200, 8, 22050));
  std::vector<double> refLeft = impulse, refRight(n, 0.0);
  double* refChannels[2] = {refLeft.data(), refRight.data()};
  reference.FilterInPlace(n, refChannels);
  // Silence on channel 1 must come out below 1e-7, the size of the anti-denormal offset.
  for (double v : refRight) EXPECT_LT(std::fabs(v), 1e-7);  // only the anti-denormal residue

  // The same stretch in pieces, with the same parameters loaded again between them.
  LowPassFilter pieces;
  pieces.SetParams(LowPassParams(88200, 8, 22050));
  std::vector<double> left = impulse, right(n, 0.0);
  // Four blocks of 150 samples, with identical parameters reloaded after each block. Reloading
  // must not reset or alter the histories, because the output is compared with the single-call run
  // for exact equality.
  for (int start = 0; start < n; start += 150) {
    double* channels[2] = {left.data() + start, right.data() + start};
    pieces.FilterInPlace(150, channels);
    pieces.SetParams(LowPassParams(88200, 8, 22050));
  }
  for (int i = 0; i < n; ++i) {
    ASSERT_EQ(left[i], refLeft[i]) << i;
    ASSERT_EQ(right[i], refRight[i]) << i;
  }
  // The impulse response sums to the DC gain.
  double sum = 0.0;
  // The impulse response sums to the DC gain of 1, and 600 samples must already hold all of it but
  // 1e-6.
  for (double v : refLeft) sum += v;
  EXPECT_NEAR(sum, 1.0, 1e-6);
}

TEST(LegendreLowPassFilter, DegenerateDesignsStayFiniteAndStable) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Cutoff at half the rate (the frame's design at factor 1), rates of 0 or
  // below, NaN and infinite entries, orders out of range.
  const std::vector<Dsp::Params> cases = {
      LowPassParams(44100, 8, 22050),   LowPassParams(48000, 8, 30000), LowPassParams(0, 8, 0),
      LowPassParams(-44100, 8, -22050), LowPassParams(nan, 8, 1000),    LowPassParams(44100, nan, 1000),
      LowPassParams(44100, inf, 1000),  LowPassParams(44100, -5, 1000), LowPassParams(44100, 1e300, 1000),
      LowPassParams(inf, 8, inf)};
  for (const Dsp::Params& p : cases) {
    SCOPED_TRACE(::testing::Message() << p[0] << " " << p[1] << " " << p[2]);
    LowPassFilter filter;
    filter.SetParams(p);
    // The number of stages comes from the design, since an out-of-range order may not give four.
    for (int s = 0; s < filter.GetDesign().GetNumStages(); ++s)
      EXPECT_TRUE(filter.GetDesign().GetStages()[s].IsFiniteAndStable());
    // Every case filters the same 1000 Hz sine at 44100 Hz, whatever rate the parameters name.
    std::vector<double> left = tp_test::Sine(4096, 1000, 44100, 1.0), right = left;
    double* channels[2] = {left.data(), right.data()};
    filter.FilterInPlace(4096, channels);
    for (double v : left) ASSERT_TRUE(std::isfinite(v));
  }
}

}  // namespace

TEST(LegendreLowPassFilter, AvxFormsGiveTheBitsOfTheSseForm) {
  // Where the processor has AVX2 the cascade runs two sections per register in
  // a skewed schedule, with its own first and last steps: every block length
  // around those edges, carried over several blocks, must give the bits of the
  // SSE2 form. So must the upsampling and decimation forms, against
  // zero-stuffing and picking done by hand. Both forms run on histories of their own.
  if (!Dsp::CpuHasAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
  Dsp::Params p;
  p[0] = 88200;
  p[1] = 8;
  p[2] = 22050;
  Design design;
  design.Design(p);
  // The AVX2 routines take the coefficients as a raw pointer starting at b0 of section 0.
  const double* coefficients = &design.GetStages()[0].b0;
  // The first index selects the form (0 in place, 1 upsampling, 2 decimation) and the second the
  // channel. The states are kept across block lengths, so every block continues the previous one.
  Dsp::CascadeState<4, Dsp::DirectFormII> wide[3][2], narrow[3][2];
  // Loads the state into a StereoCascade, runs it and stores the state back, so each call
  // continues the narrow history.
  auto runNarrow = [&](int which, double* l, double* r, int n) {
    Dsp::StereoCascade<4> cascade(narrow[which][0], narrow[which][1]);
    cascade.SetCoefficients(design.GetStages());
    cascade.Run(l, r, n);
    cascade.Store(narrow[which][0], narrow[which][1]);
  };
  // The address of w1 in section 0 of the wide state; the AVX2 routines work on the history
  // through this pointer.
  auto history = [&](int which, int c) { return &wide[which][c].stage[0].w1; };
  // The same bits (an empty vector has no data to compare).
  auto same = [](const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), sizeof(double) * a.size()) == 0);
  };
  std::mt19937 random(3u);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  // Lengths around the edges of the two-section schedule, 0 among them and some repeated, are run
  // in this order over the same histories.
  for (int n : {1, 2, 3, 5, 6, 7, 8, 12, 13, 14, 64, 1000, 2, 1, 0, 4096, 9}) {
    // In place.
    std::vector<double> l(static_cast<size_t>(n)), r(l.size());
    // The comma keeps the draws for l and r interleaved; both forms then get the same inputs
    // through the copies made next.
    for (size_t i = 0; i < l.size(); ++i) l[i] = value(random), r[i] = value(random);
    std::vector<double> l2 = l, r2 = r;
    Dsp::CascadeAvx2::RunFourInPlace(history(0, 0), history(0, 1), coefficients, l.data(), r.data(), n);
    runNarrow(0, l2.data(), r2.data(), n);
    ASSERT_TRUE(same(l, l2)) << n;
    ASSERT_TRUE(same(r, r2)) << n;

    // Upsampling by two (n host samples, 2 n out) with peaks.
    std::vector<double> outL(2 * l.size()), outR(outL.size()), stuffedL(outL.size(), 0.0),
        stuffedR(outL.size(), 0.0);
    // Zero-stuffing puts each host sample at an even index and doubles it, making up for the half
    // of the energy lost to the inserted zeros.
    for (size_t i = 0; i < l.size(); ++i) stuffedL[2 * i] = 2.0 * l[i], stuffedR[2 * i] = 2.0 * r[i];
    // The peaks start at -1, so the check also shows that UpsampleByTwo writes them: each must
    // equal the largest absolute output of its channel.
    double peaks[2] = {-1, -1};
    Dsp::CascadeAvx2::UpsampleByTwo(history(1, 0), history(1, 1), coefficients, l.data(), r.data(),
                                    outL.data(), outR.data(), 2 * n, peaks);
    runNarrow(1, stuffedL.data(), stuffedR.data(), 2 * n);
    ASSERT_TRUE(same(outL, stuffedL)) << n;
    ASSERT_TRUE(same(outR, stuffedR)) << n;
    double expected[2] = {0.0, 0.0};
    for (size_t i = 0; i < outL.size(); ++i)
      expected[0] = std::max(expected[0], std::fabs(outL[i])),
      expected[1] = std::max(expected[1], std::fabs(outR[i]));
    EXPECT_EQ(peaks[0], expected[0]) << n;
    EXPECT_EQ(peaks[1], expected[1]) << n;

    // Decimation by two of those 2 n samples.
    std::vector<double> keptL(l.size()), keptR(l.size());
    // Filters the 2n samples and keeps only the even-indexed outputs.
    Dsp::CascadeAvx2::DownsampleByTwo(history(2, 0), history(2, 1), coefficients, outL.data(), outR.data(),
                                      keptL.data(), keptR.data(), 2 * n);
    // Runs after DownsampleByTwo because it filters outL in place, after which outL[2i] must match
    // keptL[i].
    runNarrow(2, outL.data(), outR.data(), 2 * n);
    for (size_t i = 0; i < l.size(); ++i) {
      // memcmp compares bits, so even a sign difference on zero fails.
      ASSERT_EQ(std::memcmp(&keptL[i], &outL[2 * i], sizeof(double)), 0) << n << " " << i;
      ASSERT_EQ(std::memcmp(&keptR[i], &outR[2 * i], sizeof(double)), 0) << n << " " << i;
    }
  }
  // The histories (delays and offsets) end up the same bits.
  for (int which = 0; which < 3; ++which)
    for (int c = 0; c < 2; ++c)
      EXPECT_EQ(std::memcmp(&wide[which][c], &narrow[which][c], sizeof wide[0][0]), 0);
}
