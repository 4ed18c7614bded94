/*
 * Tests the base audio stage that wraps a subclass's ProcessSamples with input and output gain,
 * dry/wet mixing, peak metering, and oversampling by zero-stuffing and low-pass filtering.
 * RecordingStage is the subclass: it applies a known transform and records how often and with how
 * many samples it is called, so the wrapper's output can be predicted sample by sample. Stereo
 * owns two channel vectors and the pointer array that ProcessHostBlock takes. The rate and
 * block-size setters only store their values, which take effect at SetOversampling, so every
 * set-up here ends with that call. Tests read and write the stage's fields directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "AudioProcessor.h"
#include "SignalMeasure.h"

namespace {

// A stage that records what it was given and applies y = 3x + 0.25.
class RecordingStage : public AudioProcessor {
 public:
  // n is the oversampled sample count, as the slicing test's lastN of 80 for 40 frames at factor 2
  // shows; both channels are rewritten in place.
  void ProcessSamples(double** channels, int n) noexcept override {
    ++calls;
    lastN = n;
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < n; ++i) channels[c][i] = transform ? 3.0 * channels[c][i] + 0.25 : channels[c][i];
  }
  void OnOversamplingChange() override { ++oversamplingChanges; }

  bool transform = true;
  int calls = 0;
  int lastN = 0;
  int oversamplingChanges = 0;
};

struct Stereo {
  std::vector<double> left, right;
  explicit Stereo(int n, double l = 0.0, double r = 0.0) : left(n, l), right(n, r) {}
  // Pointers are set on each call because a copied Stereo would otherwise still point at the
  // source's vectors.
  double** Channels() {
    ptrs[0] = left.data();
    ptrs[1] = right.data();
    return ptrs;
  }
  double* ptrs[2];
};

// Heap buffers report bytes; dividing by sizeof(double) gives their length in samples.
int BufferDoubles(const WDL_PtrList<WDL_HeapBuf>& list, int c) {
  return list.Get(c)->GetSize() / static_cast<int>(sizeof(double));
}

TEST(AudioProcessor, ConstructionDefaults) {
  RecordingStage p;
  EXPECT_EQ(p.baseRate, 44100);
  EXPECT_EQ(p.oversampling, 1);
  EXPECT_EQ(p.maxBlockFrames, 512);
  EXPECT_EQ(p.preGain, 1.0);
  EXPECT_EQ(p.postGain, 1.0);
  EXPECT_EQ(p.mix, 1.0);
  EXPECT_EQ(p.meterFallTime, 0.6);
  EXPECT_EQ(p.decayPerSample, 1.0);
  EXPECT_EQ(p.decayPerBlock, 0.0);
  EXPECT_EQ(p.oversamplingChanges, 0);  // the constructor does not call the subclass
  ASSERT_EQ(p.wetBuffers.GetSize(), 2);
  ASSERT_EQ(p.dryBuffers.GetSize(), 2);
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(BufferDoubles(p.wetBuffers, c), 512);
    EXPECT_EQ(BufferDoubles(p.dryBuffers, c), 512);
    EXPECT_EQ(p.wetBuffers.Get(c)->GetGranularity(), 4096);
  }
  // The third filter parameter is half the base rate: 44100 / 2 = 22050.
  EXPECT_EQ(p.upFilter->GetParams()[0], 44100.0);
  EXPECT_EQ(p.upFilter->GetParams()[1], 8.0);
  EXPECT_EQ(p.upFilter->GetParams()[2], 22050.0);

  // Before the first SetOversampling a block's decayPerBlock is its frame count.
  Stereo io(100);
  // decayPerBlock is host frames times decayPerSample, here 100 * 1.0.
  p.ProcessHostBlock(io.Channels(), 100);
  EXPECT_EQ(p.decayPerBlock, 100.0);
}

TEST(AudioProcessor, RateAndBlockSizeTakeEffectOnlyAtSetOversampling) {
  RecordingStage p;
  p.SetBaseRate(48000);
  p.SetMaxBlockFrames(1024);
  EXPECT_EQ(BufferDoubles(p.wetBuffers, 0), 512);
  EXPECT_EQ(p.upFilter->GetParams()[0], 44100.0);
  EXPECT_EQ(p.decayPerSample, 1.0);

  p.inputMeter[0] = p.inputMeter[1] = 0.7;
  p.inputPeak[0] = p.inputPeak[1] = 0.9;
  // At this call the stored values apply: buffers grow to 1024 * 3 = 3072 samples, meters reset to
  // 0, the up filter runs at 48000 * 3 = 144000 Hz with the down filter's third parameter at
  // 24000, and decayPerSample becomes 1 / (144000 * 0.6).
  p.SetOversampling(3);
  EXPECT_EQ(p.oversamplingChanges, 1);
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(BufferDoubles(p.wetBuffers, c), 3072);
    EXPECT_EQ(BufferDoubles(p.dryBuffers, c), 3072);
    EXPECT_EQ(p.inputMeter[c], 0.0);
    EXPECT_EQ(p.inputPeak[c], 0.0);
  }
  EXPECT_EQ(p.upFilter->GetParams()[0], 144000.0);
  EXPECT_EQ(p.downFilter->GetParams()[2], 24000.0);
  EXPECT_DOUBLE_EQ(p.decayPerSample, 1.0 / (144000 * 0.6));

  // A factor of 0 or below falls back to 1.
  for (int factor : {0, -3}) {
    p.SetOversampling(factor);
    EXPECT_EQ(p.oversampling, 1);
  }
}

TEST(AudioProcessor, DecayPerBlockWorkedFigures) {
  struct Case {
    int rate, factor, frames;
    double expected;
  };
  // Traced: 44100 * 2 * 0.6 = 52920, and 512 / 52920 = 0.0096750; at factor 1, 512 / (48000 * 0.6)
  // = 0.0177778. Host frames count here, not oversampled samples.
  for (const Case& c :
       {Case{44100, 2, 512, 0.009674981103552532}, Case{48000, 1, 512, 0.017777777777777778}}) {
    RecordingStage p;
    p.SetBaseRate(c.rate);
    p.SetMaxBlockFrames(c.frames);
    p.SetOversampling(c.factor);
    Stereo io(c.frames);
    p.ProcessHostBlock(io.Channels(), c.frames);
    EXPECT_DOUBLE_EQ(p.decayPerBlock, c.expected) << c.rate;
  }
}

TEST(AudioProcessor, GainsConvertFromDecibels) {
  RecordingStage p;
  // Decibels become linear factors as 10^(dB/20): -6 dB gives 0.50119 and 20 dB gives 10.
  p.SetInputGain(-6.0);
  EXPECT_NEAR(p.preGain, 0.501187233627, 1e-12);
  p.SetOutputGain(20.0);
  EXPECT_NEAR(p.postGain, 10.0, 1e-9);
  p.SetMix(2.5);
  EXPECT_EQ(p.mix, 2.5);  // not clamped
}

TEST(AudioProcessor, FindPeaksTakesLargestMagnitudeAndSkipsNaN) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::vector<double> samples;
    double expected;
  };
  const std::vector<Case> cases = {
      {{0, 0, 0, 0}, 0.0}, {{0.1, -0.5, 0.3, 0.2}, 0.5}, {{nan, 0.25, nan, -0.125}, 0.25}, {{nan, nan}, 0.0}};
  for (const Case& c : cases) {
    std::vector<double> left = c.samples, right(c.samples.size(), 0.0);
    double* channels[2] = {left.data(), right.data()};
    // Peaks start at -1 so the test sees that FindPeaks overwrites them; NaN samples are skipped,
    // and a channel of only NaN reports 0.
    double peaks[2] = {-1, -1};
    AudioProcessor::FindPeaks(channels, static_cast<int>(left.size()), peaks);
    EXPECT_EQ(peaks[0], c.expected);
    EXPECT_EQ(peaks[1], 0.0);
  }
}

// At factor 1 nothing is filtered, so each sample is ((3 * dry + 0.25) * mix + dry * (1 - mix)) *
// post, with dry = input * pre. For mix 0, pre 0.5 and post 2 the output equals the input; mix
// values outside 0..1 extrapolate.
TEST(AudioProcessor, AtFactorOneOutputIsTheMixOfWetAndDry) {
  struct Case {
    double mix, pre, post;
  };
  for (const Case& c :
       {Case{1.0, 1.0, 1.0}, Case{0.0, 0.5, 2.0}, Case{2.0, 1.0, 1.0}, Case{0.25, 2.0, 0.5}}) {
    SCOPED_TRACE(c.mix);
    RecordingStage p;
    p.SetBaseRate(48000);
    p.SetOversampling(1);
    p.SetMix(c.mix);
    p.preGain = c.pre;
    p.postGain = c.post;
    Stereo io(64);
    for (int i = 0; i < 64; ++i) {
      io.left[i] = std::sin(0.3 * i);
      io.right[i] = 0.01 * i - 0.3;
    }
    // Processing is in place, so the input is copied first.
    const Stereo in = io;
    p.ProcessHostBlock(io.Channels(), 64);
    for (int i = 0; i < 64; ++i) {
      const double dryL = in.left[i] * c.pre, dryR = in.right[i] * c.pre;
      EXPECT_NEAR(io.left[i], ((3 * dryL + 0.25) * c.mix + dryL * (1 - c.mix)) * c.post, 1e-15);
      EXPECT_NEAR(io.right[i], ((3 * dryR + 0.25) * c.mix + dryR * (1 - c.mix)) * c.post, 1e-15);
    }
    double peak = 0.0;
    for (double v : in.left) peak = std::max(peak, std::fabs(v) * c.pre);
    // The input meter measures after the pre gain.
    EXPECT_EQ(p.inputPeak[0], peak);
  }
}

TEST(AudioProcessor, UpsampleZeroStuffsWithGainThenLowPasses) {
  RecordingStage p;
  p.SetBaseRate(29400);
  p.SetOversampling(3);
  const double a = 0.4, b = -0.7;
  // At factor 3, 29400 Hz becomes 88200 Hz; each input sample is multiplied by 3 and followed by
  // two zeros before the low-pass.
  double in0[2] = {a, b}, in1[2] = {b, a};
  double out0[6], out1[6];
  double* in[2] = {in0, in1};
  double* out[2] = {out0, out1};
  p.Upsample(in, out, 6);

  // The same low-pass, fresh, on the stuffed pattern 3a, 0, 0, 3b, 0, 0.
  AudioProcessor::OversamplingFilter reference;
  // A fresh filter matches exactly only if the stage's up filter also starts from cleared state.
  reference.SetParams(p.upFilter->GetParams());
  double r0[6] = {3 * a, 0, 0, 3 * b, 0, 0}, r1[6] = {3 * b, 0, 0, 3 * a, 0, 0};
  double* r[2] = {r0, r1};
  reference.FilterInPlace(6, r);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(out0[i], r0[i]) << i;
    EXPECT_EQ(out1[i], r1[i]) << i;
  }
}

TEST(AudioProcessor, DownsampleLowPassesThenKeepsEveryFactorthSample) {
  RecordingStage p;
  p.SetBaseRate(29400);
  p.SetOversampling(3);
  std::vector<double> in0(9), in1(9);
  for (int i = 0; i < 9; ++i) {
    in0[i] = 0.1 * (i + 1);
    in1[i] = -0.05 * i;
  }
  std::vector<double> r0 = in0, r1 = in1;
  double* in[2] = {in0.data(), in1.data()};
  double out0[3], out1[3];
  double* out[2] = {out0, out1};
  // Nine oversampled samples give three outputs, taken at indices 0, 3 and 6 of the filtered run.
  p.Downsample(in, out, 9);

  AudioProcessor::OversamplingFilter reference;
  reference.SetParams(p.downFilter->GetParams());
  double* r[2] = {r0.data(), r1.data()};
  reference.FilterInPlace(9, r);
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(out0[j], r0[3 * j]);
    EXPECT_EQ(out1[j], r1[3 * j]);
  }
}

TEST(AudioProcessor, AtFactorTwoDryPathRunsThroughBothLowPasses) {
  RecordingStage p;
  p.SetBaseRate(44100);
  // With mix 0 only the dry path is heard, yet it still goes through zero-stuffing by 2, both
  // low-passes and decimation, so it differs from the plain input.
  p.SetOversampling(2);
  p.SetMix(0.0);
  const int n = 256;
  Stereo io(n);
  for (int i = 0; i < n; ++i) {
    io.left[i] = std::sin(0.05 * i);
    io.right[i] = std::cos(0.02 * i);
  }
  const Stereo in = io;
  p.ProcessHostBlock(io.Channels(), n);

  AudioProcessor::OversamplingFilter up, down;
  up.SetParams(p.upFilter->GetParams());
  down.SetParams(p.downFilter->GetParams());
  std::vector<double> s0(2 * n, 0.0), s1(2 * n, 0.0);
  for (int j = 0; j < n; ++j) {
    s0[2 * j] = 2 * in.left[j];
    s1[2 * j] = 2 * in.right[j];
  }
  double* s[2] = {s0.data(), s1.data()};
  up.FilterInPlace(2 * n, s);
  down.FilterInPlace(2 * n, s);
  bool differsFromInput = false;
  for (int j = 0; j < n; ++j) {
    EXPECT_NEAR(io.left[j], s0[2 * j], 1e-15);
    EXPECT_NEAR(io.right[j], s1[2 * j], 1e-15);
    differsFromInput = differsFromInput || io.left[j] != in.left[j];
  }
  EXPECT_TRUE(differsFromInput);
  // A 1 kHz tone passes the pair of low-passes with unity gain (well inside the band).
  Stereo tone(8192);
  tone.left = tp_test::Sine(8192, 1000, 44100, 0.5);
  tone.right = tone.left;
  // The tone is fed in host blocks of 512 so filter state carries across them, and its amplitude
  // is measured over the second half, after the filters settle.
  for (int start = 0; start < 8192; start += 512) {
    double* ch[2] = {tone.left.data() + start, tone.right.data() + start};
    p.ProcessHostBlock(ch, 512);
  }
  EXPECT_NEAR(tp_test::ToneAmplitude(tone.left.data(), 4096, 8192, 1000, 44100), 0.5, 1e-4);
}

TEST(AudioProcessor, LongHostBlockIsProcessedInSlicesThatFit) {
  // 1000 frames in slices of 64 make 15 full slices and one of 1000 % 64 = 40 frames, which the
  // stage sees as 80 samples at factor 2.
  const int maxFrames = 64, factor = 2, n = 1000;
  RecordingStage whole, pieces;
  for (RecordingStage* p : {&whole, &pieces}) {
    p->SetBaseRate(44100);
    p->SetMaxBlockFrames(maxFrames);
    p->SetOversampling(factor);
  }
  Stereo a(n), b(n);
  for (int i = 0; i < n; ++i) a.left[i] = a.right[i] = b.left[i] = b.right[i] = 0.3 * std::sin(0.01 * i);
  for (int i = 5; i < 40; ++i) a.left[i] = b.left[i] = 0.95;  // the block's peak sits in the first slice
  whole.ProcessHostBlock(a.Channels(), n);
  EXPECT_EQ(whole.lastN, (n % maxFrames) * factor);
  EXPECT_EQ(whole.calls, (n + maxFrames - 1) / maxFrames);
  for (int start = 0; start < n; start += maxFrames) {
    const int frames = std::min(maxFrames, n - start);
    double* ch[2] = {b.left.data() + start, b.right.data() + start};
    pieces.ProcessHostBlock(ch, frames);
  }
  // Equal output from one long block and from separate slice-sized blocks means filter state
  // carries across slices.
  for (int i = 0; i < n; ++i) {
    ASSERT_EQ(a.left[i], b.left[i]) << i;
    ASSERT_EQ(a.right[i], b.right[i]) << i;
  }
  // Decay and the input peak cover all 1000 frames, not only the last slice.
  EXPECT_DOUBLE_EQ(whole.decayPerBlock, n * whole.decayPerSample);
  EXPECT_GT(whole.inputPeak[0], 0.9);  // the whole block's peak, not the last slice's
}

TEST(AudioProcessor, EmptyBlocksAndMissingChannelsDoNothing) {
  RecordingStage p;
  Stereo io(8, 0.5, 0.5);
  // Zero or negative frame counts, a null channel array, or a single null channel return before
  // the stage runs, leaving the data and decayPerBlock untouched.
  p.ProcessHostBlock(io.Channels(), 0);
  p.ProcessHostBlock(io.Channels(), -5);
  p.ProcessHostBlock(nullptr, 8);
  double* half[2] = {io.left.data(), nullptr};
  p.ProcessHostBlock(half, 8);
  EXPECT_EQ(p.calls, 0);
  EXPECT_EQ(p.decayPerBlock, 0.0);
  EXPECT_EQ(io.left[0], 0.5);
}

// Rates and sizes no host should send: no division by zero, no overflow of
// the 32-bit products, no write past a buffer (the sanitizer build checks),
// finite meters. Buffers too large for 32-bit byte counts are cut; a block
// the buffers cannot hold at all is left as it is.
TEST(AudioProcessor, OddRatesAndSizesAreSafe) {
  struct Case {
    int rate, maxFrames, factor;
  };
  for (const Case& c : {Case{0, 512, 1}, Case{-44100, 512, 2}, Case{1, 4, 88200}, Case{INT_MAX, 512, 3},
                        Case{44100, 0, 2}, Case{44100, -10, 2}, Case{44100, INT_MAX, INT_MAX}}) {
    SCOPED_TRACE(::testing::Message() << c.rate << " " << c.maxFrames << " " << c.factor);
    RecordingStage p;
    p.SetBaseRate(c.rate);
    p.SetMaxBlockFrames(c.maxFrames);
    p.SetOversampling(c.factor);
    EXPECT_TRUE(std::isfinite(p.decayPerSample));
    EXPECT_GT(p.decayPerSample, 0.0);
    EXPECT_LE(static_cast<int64_t>(BufferDoubles(p.wetBuffers, 0)),
              std::max<int64_t>(0, static_cast<int64_t>(c.maxFrames) * c.factor));
    Stereo io(9, 0.25, -0.25);
    p.ProcessHostBlock(io.Channels(), 9);
    for (int i = 0; i < 9; ++i) ASSERT_TRUE(std::isfinite(io.left[i])) << i;
    EXPECT_TRUE(std::isfinite(p.decayPerBlock));
    // A maxFrames below 1 gives slices of no frame; a factor of INT_MAX makes a single oversampled
    // frame larger than the cut buffers.
    if (c.maxFrames < 1 || c.factor == INT_MAX) {
      EXPECT_EQ(p.calls, 0);
    }
  }
}

}  // namespace
