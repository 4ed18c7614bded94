// What the AAX wrapper adds to a host block: the module's render procedure
// (lock, float to double and back, scratch buffers zeroed, bypass read, tempo
// from the transport) against the plug-in class's own block call with the
// same settings. Stereo, 44.1 kHz, a tone over noise, ns per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "AaxHost.h"
#include "IParam.h"
#include "TarlixPlumo.h"

namespace {

constexpr int kRate = 44100;

std::vector<float> Signal(int frames, int channel) {
  std::vector<float> s(static_cast<size_t>(frames));
  // The seed differs by channel, so left and right get different noise, and every run gets the
  // same signal.
  uint32_t lcg = 777u + static_cast<uint32_t>(channel);
  for (int i = 0; i < frames; ++i) {
    lcg = lcg * 1664525u + 1013904223u;
    // lcg >> 8 keeps 24 bits; dividing by 8388608 gives a value in [0, 2), and subtracting 1 gives
    // [-1, 1), scaled to ±0.05 around the 0.3 tone.
    const double noise = (static_cast<double>(lcg >> 8) / 8388608.0 - 1.0) * 0.05;
    s[static_cast<size_t>(i)] =
        static_cast<float>(0.3 * std::sin(2.0 * 3.141592653589793 * 1000.0 * i / kRate) + noise);
  }
  return s;
}

void BM_AaxRender(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  aax_host::AaxModule module;
  std::string error;
  if (!module.Load(TP_AAX_BUNDLE, error) || !module.Register(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const aax_host::HostComponentDescriptor* stereo = module.Effect()->Components().back();
  aax_host::AaxInstance instance;
  if (!instance.Create(*module.Effect(), *stereo, kRate, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (const auto& p : instance.Parameters()) instance.Update(p.id, p.defaultNormalized);
  // The normalized 0.1 on id "2" stands for the plain -12 dB that BM_PluginBlock stores on
  // parameter 1, so both runs use the same settings.
  instance.Update("2", 0.1);  // Gain -12 dB
  const std::vector<float> l = Signal(frames, 0), r = Signal(frames, 1);
  std::vector<float> outL(l.size()), outR(r.size());
  const float* in[2] = {l.data(), r.data()};
  float* out[2] = {outL.data(), outR.data()};
  for (auto _ : state) {
    instance.Render(in, out, frames);
    benchmark::DoNotOptimize(outL.data());
  }
  // The rate is frames × iterations / time, inverted to seconds per frame: 512 frames at 10 µs an
  // iteration shows as about 19.5 ns.
  state.counters["ns/frame"] =
      benchmark::Counter(static_cast<double>(frames),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PluginBlock(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  TarlixPlumo* plug = CreatePluginInstance();
  plug->ResetProcessing();
  // Every parameter is first applied at its current value, then parameter 1 is changed alone.
  for (int i = 0; i < plug->NParams(); ++i) plug->ApplyParameterChange(i, kOriginState);
  plug->ParamAt(1)->StoreValue(-12.0);
  plug->ApplyParameterChange(1, kOriginHost);
  const std::vector<float> l = Signal(frames, 0), r = Signal(frames, 1);
  std::vector<double> bl(l.size()), br(r.size());
  double* io[2] = {bl.data(), br.data()};
  for (auto _ : state) {
    // The block is processed in place, so the float input is copied back into the double buffers
    // on each pass; this conversion is timed, like the wrapper's.
    for (int i = 0; i < frames; ++i) {
      bl[static_cast<size_t>(i)] = l[static_cast<size_t>(i)];
      br[static_cast<size_t>(i)] = r[static_cast<size_t>(i)];
    }
    // The lock is taken and released around each block so that the wrapper's locking is part of
    // both measurements.
    plug->PluginLock().Acquire();
    plug->ProcessAudioBlock(io, io, frames);
    plug->PluginLock().Relinquish();
    benchmark::DoNotOptimize(bl.data());
  }
  state.counters["ns/frame"] =
      benchmark::Counter(static_cast<double>(frames),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  delete plug;
}

}  // namespace

// The block sizes 64, 512 and 1024 are the same for both benchmarks, so each row compares
// directly.
BENCHMARK(BM_AaxRender)->Name("AaxModule/Render")->Arg(64)->Arg(512)->Arg(1024);
BENCHMARK(BM_PluginBlock)->Name("Plugin/ProcessAudioBlock")->Arg(64)->Arg(512)->Arg(1024);

BENCHMARK_MAIN();
