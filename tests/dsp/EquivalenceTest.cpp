// The engine against its plain scalar model (ScalarReference.h) over rates,
// settings and block sizes: every output sample and every value the plug-in
// reads (input peaks, detector peak, threshold in use, band gain) within
// 1e-12, with and without flush-to-zero (the VST3 wrapper turns it on).
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "CpuFeatures.h"
#include "DynFilter.h"
#include "ScalarReference.h"

namespace {

constexpr double kTolerance = 1e-12;
constexpr double kDbToLinear = 0.1151292546497;

double Linear(double dB) { return std::exp(dB * kDbToLinear); }

// What the plug-in sets: both sides get the same fields and update calls.
struct Band {
  double frequencyHz = 1000, userGainDb = -12, q = 2, speedMs = 50, thresholdDb = -20;
  bool setMode = false, autoThreshold = false;
};

template <class Engine>
void ApplyBand(Engine& e, const Band& b) {
  e.frequencyHz = b.frequencyHz;
  e.userGainDb = b.userGainDb;
  e.q = b.q;
  e.UpdateShelfFilters();
  e.speedMs = b.speedMs;
  e.UpdateEnvelopeCoefficients();
  e.threshold = Linear(b.thresholdDb);
  e.setMode = b.setMode;
  e.autoThreshold = b.autoThreshold;
}

// A change in the middle of the signal: at a share of its length, new band
// settings (and, optionally, a new processing set-up at the same rate).
struct Change {
  double at;
  Band band;
  bool setUpAgain = false;
};

struct Case {
  const char* name;
  Band band;
  std::vector<Change> changes;
};

Band With(std::function<void(Band&)> edit) {
  Band b;
  edit(b);
  return b;
}

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"cut, band held", With([](Band& b) { b.thresholdDb = -30; }), {}},
      {"cut, band moving", With([](Band& b) { b.thresholdDb = -10; }), {}},
      {"boost", With([](Band& b) { b.userGainDb = 9, b.q = 1, b.thresholdDb = -20; }), {}},
      {"set mode", With([](Band& b) { b.userGainDb = -6, b.setMode = true; }), {}},
      {"auto threshold", With([](Band& b) { b.userGainDb = -9, b.q = 4, b.autoThreshold = true; }), {}},
      {"gain 0", With([](Band& b) { b.userGainDb = 0; }), {}},
      // Auto speed: half a beat of the host tempo, 120 then 97 BPM.
      {"tempo-synced",
       With([](Band& b) { b.speedMs = 30000.0 / 120; }),
       {{0.4, With([](Band& b) { b.speedMs = 30000.0 / 97; })}}},
      // Centre, Q and gain automated (full glides of every parameter), a
      // second set-up, then a boost with the automatic threshold.
      {"automated",
       With([](Band& b) { b.thresholdDb = -25; }),
       {{0.25, With([](Band& b) { b.frequencyHz = 2500, b.q = 0.5, b.thresholdDb = -25; })},
        {0.5, With([](Band& b) { b.frequencyHz = 2500, b.q = 0.5, b.userGainDb = -15; }), true},
        {0.7, With([](Band& b) { b.frequencyHz = 700, b.userGainDb = 6, b.autoThreshold = true; })}}},
  };
  return cases;
}

// A 1 kHz tone swelling over pink-ish noise, different in each channel, and a
// silent tail (the filters' anti-denormal residue).
void MakeSignal(int rate, double seconds, std::vector<double>& left, std::vector<double>& right) {
  const size_t frames = static_cast<size_t>(seconds * rate);
  const size_t silentFrom = frames * 3 / 4;
  left.assign(frames, 0.0);
  right.assign(frames, 0.0);
  std::mt19937 random(7u);
  std::uniform_real_distribution<double> white(-1.0, 1.0);
  double lowL = 0, lowR = 0;
  for (size_t i = 0; i < silentFrom; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double level =
        std::pow(10.0, (-40.0 + 34.0 * std::sin(std::numbers::pi * t / (seconds * 0.75))) / 20.0);
    const double tone = level * std::sin(2 * std::numbers::pi * 1000.0 * t);
    lowL = 0.97 * lowL + 0.03 * white(random);
    lowR = 0.97 * lowR + 0.03 * white(random);
    left[i] = tone + 0.2 * lowL + 0.01 * white(random);
    right[i] = 0.8 * tone + 0.2 * lowR + 0.01 * white(random);
  }
}

// Host block sizes: a fixed size, or (0) a ragged run of sizes from 1 up.
std::vector<int> BlockSizes(int fixed, size_t frames) {
  static const int ragged[] = {1, 7, 32, 100, 333, 512, 64, 2048, 3, 1024, 441};
  std::vector<int> sizes;
  for (size_t done = 0, k = 0; done < frames; ++k) {
    const int size = fixed > 0 ? fixed : ragged[k % std::size(ragged)];
    sizes.push_back(static_cast<int>(std::min<size_t>(static_cast<size_t>(size), frames - done)));
    done += static_cast<size_t>(sizes.back());
  }
  return sizes;
}

constexpr int kMaxBlock = 2048;

int FactorFor(int rate) { return std::max(1, static_cast<int>(88200.0 / rate)); }

// The largest difference between engine and model over one run.
double RunCase(const Case& c, int rate, int blockSize) {
  std::vector<double> left, right;
  MakeSignal(rate, 0.4, left, right);
  std::vector<double> refLeft = left, refRight = right;

  DynFilter engine;
  tp_test::reference::Engine model;
  const int factor = FactorFor(rate);
  auto setUp = [&] {
    engine.SetBaseRate(rate);
    engine.SetMaxBlockFrames(kMaxBlock);
    engine.SetOversampling(factor);
    engine.SetMix(1.0);
    model.SetUp(rate, kMaxBlock, factor);
  };
  setUp();
  ApplyBand(engine, c.band);
  ApplyBand(model, c.band);

  double worst = 0.0;
  auto compare = [&worst](double a, double b) {
    const double d = std::fabs(a - b);
    // NaN on either side counts as a failure.
    worst = std::max(worst, d == d ? d : INFINITY);
  };
  size_t next = 0;
  size_t start = 0;
  for (int frames : BlockSizes(blockSize, left.size())) {
    while (next < c.changes.size() && start >= static_cast<size_t>(c.changes[next].at * left.size())) {
      if (c.changes[next].setUpAgain) setUp();
      ApplyBand(engine, c.changes[next].band);
      ApplyBand(model, c.changes[next].band);
      ++next;
    }
    double* io[2] = {left.data() + start, right.data() + start};
    engine.ProcessHostBlock(io, frames);
    model.Process(refLeft.data() + start, refRight.data() + start, frames);
    for (size_t i = start; i < start + static_cast<size_t>(frames); ++i) {
      compare(left[i], refLeft[i]);
      compare(right[i], refRight[i]);
    }
    compare(engine.inputPeak[0], model.inputPeak[0]);
    compare(engine.inputPeak[1], model.inputPeak[1]);
    compare(engine.detectorEnvelopePeak, model.detectorEnvelopePeak);
    compare(engine.thresholdUsed, model.thresholdUsed);
    compare(engine.dynamicGainDb * 1e-3, model.dynamicGainDb * 1e-3);
    start += static_cast<size_t>(frames);
  }
  return worst;
}

// Flush-to-zero and denormals-are-zero for one scope, as the VST3 wrapper runs.
class FlushToZero {
 public:
  explicit FlushToZero(bool on) : saved(_mm_getcsr()) {
    if (on) _mm_setcsr(saved | 0x8040u);
  }
  ~FlushToZero() { _mm_setcsr(saved); }

 private:
  unsigned saved;
};

struct MatrixResult {
  double worst = 0.0;
  int cases = 0, identical = 0;
};

void RunMatrix(bool flushToZero, const std::vector<int>& blockSizes, MatrixResult& result) {
  FlushToZero mode(flushToZero);
  for (int rate : {8000, 22050, 44100, 48000, 96000})
    for (const Case& c : Cases())
      for (int block : blockSizes) {
        const double worst = RunCase(c, rate, block);
        EXPECT_LE(worst, kTolerance) << c.name << ", " << rate << " Hz, block " << block
                                     << (flushToZero ? ", flush-to-zero" : "");
        result.worst = std::max(result.worst, worst);
        ++result.cases;
        result.identical += worst == 0.0;
      }
}

void Report(const char* what, const MatrixResult& r) {
  std::printf("%s: %d of %d runs bit-identical, largest difference %.3g\n", what, r.identical, r.cases,
              r.worst);
}

TEST(EngineEquivalence, RaggedBlocksAtEveryRateAndSetting) {
  MatrixResult r;
  RunMatrix(false, {0}, r);
  Report("ragged blocks", r);
}

TEST(EngineEquivalence, FixedBlockSizesAtEveryRateAndSetting) {
  MatrixResult r;
  RunMatrix(false, {32, 512, 2048}, r);
  Report("fixed blocks", r);
}

TEST(EngineEquivalence, SseFormsWhereTheProcessorHasAvx2) {
  // The same matrix with the AVX2 forms forbidden: the SSE2 forms that
  // processors without AVX2 run.
  Dsp::AllowAvx2(false);
  MatrixResult r;
  RunMatrix(false, {0, 512}, r);
  Dsp::AllowAvx2(true);
  Report("SSE2 forms", r);
}

TEST(EngineEquivalence, UnderFlushToZero) {
  MatrixResult r;
  RunMatrix(true, {0, 512}, r);
  Report("flush-to-zero", r);
}

}  // namespace
