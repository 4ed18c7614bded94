// ProcessHostBlock cost of the dynamic band filter and of the bare frame
// (a pass-through stage), in 512-frame host blocks at the rates and
// oversampling factors the plug-in chooses. Counters: ns per host frame and
// the real-time factor (seconds of audio processed per second of CPU).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <type_traits>
#include <vector>

#include "AudioProcessor.h"
#include "DynFilter.h"

namespace {

constexpr int kBlockFrames = 512;

// The frame around a stage that leaves the oversampled block as it is.
class PassThroughStage : public AudioProcessor {
 public:
  void ProcessSamples(double**, int) noexcept override {}
  void OnOversamplingChange() override {}
};

void SetUp(AudioProcessor& p, int rate, int factor) {
  p.SetBaseRate(rate);
  p.SetMaxBlockFrames(kBlockFrames);
  p.SetOversampling(factor);
  p.SetMix(1.0);
}

void SetUpBand(DynFilter& f) {
  f.frequencyHz = 1000;
  f.userGainDb = -9;
  f.q = 1;
  f.UpdateShelfFilters();
  f.speedMs = 100;
  f.UpdateEnvelopeCoefficients();
  f.threshold = 0.05;
}

// The signal: a steady two-tone mix, or the same mix whose level swells three
// times a second, so that the band's gain moves in every block (the shelf then
// redesigns at every sample).
enum class Signal { kSteady, kSwelling };

template <class Stage, Signal kind = Signal::kSteady>
void BM_ProcessHostBlock(benchmark::State& state) {
  const int rate = static_cast<int>(state.range(0));
  const int factor = static_cast<int>(state.range(1));
  Stage stage;
  SetUp(stage, rate, factor);
  if constexpr (std::is_same_v<Stage, DynFilter>) SetUpBand(stage);

  // A few seconds of a two-tone signal, replayed block by block.
  const int total = kBlockFrames * 64;
  std::vector<double> source(static_cast<size_t>(total));
  for (int i = 0; i < total; ++i) {
    const double swell =
        kind == Signal::kSwelling ? 0.5 + 0.5 * std::sin(2 * std::numbers::pi * 3.0 * i / rate) : 1.0;
    source[static_cast<size_t>(i)] = swell * (0.3 * std::sin(2 * std::numbers::pi * 997.0 * i / rate) +
                                              0.1 * std::sin(2 * std::numbers::pi * 5003.0 * i / rate));
  }
  std::vector<double> left(kBlockFrames), right(kBlockFrames);
  double* io[2] = {left.data(), right.data()};
  int position = 0;
  // Refilling the block (two 4 KB copies) is timed with it: pausing the timer costs more.
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    std::copy_n(source.begin() + position, kBlockFrames, left.begin());
    std::copy_n(source.begin() + position, kBlockFrames, right.begin());
    position = (position + kBlockFrames) % total;
    stage.ProcessHostBlock(io, kBlockFrames);
    benchmark::DoNotOptimize(left.data());
    benchmark::ClobberMemory();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double frames = static_cast<double>(state.iterations()) * kBlockFrames;
  state.counters["ns_per_frame"] = seconds * 1e9 / frames;
  state.counters["realtime_x"] = frames / rate / seconds;
}

void Rates(benchmark::internal::Benchmark* b) {
  b->ArgNames({"rate", "factor"});
  b->Args({44100, 2})->Args({48000, 1})->Args({96000, 1})->Args({8000, 11});
  b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_ProcessHostBlock<DynFilter>)->Name("DynFilter/ProcessHostBlock")->Apply(Rates);
BENCHMARK(BM_ProcessHostBlock<DynFilter, Signal::kSwelling>)
    ->Name("DynFilter/ProcessHostBlock/swelling")
    ->Apply(Rates);
BENCHMARK(BM_ProcessHostBlock<PassThroughStage>)->Name("PassThrough/ProcessHostBlock")->Apply(Rates);

}  // namespace

BENCHMARK_MAIN();
