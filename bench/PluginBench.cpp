// The whole plug-in's audio callback as a host pays for it: the built VST3
// module, loaded with dlopen and driven through IAudioProcessor::process with
// 32-bit stereo blocks (the wrapper's copies, TarlixPlumo::ProcessAudioBlock,
// the oversampling frame and the dynamic band), beside the bare frame (a stage
// that leaves the oversampled block alone) at the same rate and block size.
//
// Signal: a 1 kHz tone swelling from -40 to -6 dBFS and back every 8 s over
// pink noise; Frequency 1000 Hz, Gain -12 dB, the other parameters at their
// defaults. Threshold -30 dB keeps the band at its full cut almost all the
// time ("held"); -10 dB makes its gain move in every block ("moving");
// "silence" feeds zeros after the signal (the filters' tails).
//
// Options (before the Google Benchmark ones):
//   --module=PATH     the module binary to measure (default: this build's bundle)
//   --baseline=PATH   a second module binary (an older build), measured in the
//                     same run; the table then gives new / old ratios as well
// The table at the end gives the median over the repetitions
// (--benchmark_repetitions=N), or the single run, in ns per stereo frame.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "AudioProcessor.h"
#include "vst3/IAudioProcessor.h"
#include "vst3/IComponent.h"
#include "vst3/IEditController.h"
#include "vst3/IPluginFactory.h"
#include "vst3/hosting/HostApplication.h"
#include "vst3/hosting/ParameterChanges.h"

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

// The class ID in the plain (Linux) layout.
constexpr unsigned char kClassIdBytes[16] = {0xF2, 0xAE, 0xE7, 0x0D, 0x00, 0xDE, 0x4F, 0x4E,
                                             0x54, 0x72, 0x6C, 0x78, 0x50, 0x6C, 0x6D, 0x6F};
constexpr int kRates[] = {44100, 48000, 96000, 8000};
constexpr int kBlocks[] = {32, 512, 2048};
constexpr double kSignalSeconds = 8.0;
constexpr double kSettleSeconds = 1.0;

enum class Mode { kHeld, kMoving, kSilence };
const char* ModeName(Mode m) { return m == Mode::kHeld ? "held" : m == Mode::kMoving ? "moving" : "silence"; }

// The factor the plug-in picks: floor(88200 / rate), at least 1.
int FactorFor(int rate) { return std::max(1, static_cast<int>(88200.0 / rate)); }

// A loaded module binary and its factory.
struct Module {
  void* handle = nullptr;
  IPluginFactory* factory = nullptr;

  explicit Module(const std::string& path) {
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), dlerror());
      return;
    }
    if (auto entry = reinterpret_cast<bool (*)(void*)>(dlsym(handle, "ModuleEntry"))) entry(handle);
    if (auto get = reinterpret_cast<IPluginFactory* (*)()>(dlsym(handle, "GetPluginFactory")))
      factory = get();
  }
};

// One plug-in instance, set up and playing the signal; released at scope end.
class Instance {
 public:
  Instance(IPluginFactory* factory, int rate, int block) {
    void* obj = nullptr;
    if (!factory || factory->createInstance(reinterpret_cast<const char*>(kClassIdBytes), IComponent::iid,
                                            &obj) != kResultOk)
      return;
    component = static_cast<IComponent*>(obj);
    component->queryInterface(IAudioProcessor::iid, reinterpret_cast<void**>(&processor));
    component->queryInterface(IEditController::iid, reinterpret_cast<void**>(&controller));
    if (!processor || !controller) return;
    component->initialize(host);
    ProcessSetup setup{kRealtime, kSample32, block, static_cast<double>(rate)};
    processor->setupProcessing(setup);
    component->setActive(1);
    processor->setProcessing(1);
    in.assign(2, std::vector<float>(static_cast<size_t>(block)));
    out.assign(2, std::vector<float>(static_cast<size_t>(block)));
    for (int c = 0; c < 2; ++c) {
      inPtr[c] = in[static_cast<size_t>(c)].data();
      outPtr[c] = out[static_cast<size_t>(c)].data();
    }
    inBus.numChannels = outBus.numChannels = 2;
    inBus.channelBuffers32 = inPtr;
    outBus.channelBuffers32 = outPtr;
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = block;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
  }
  ~Instance() {
    if (processor) {
      processor->setProcessing(0);
      processor->release();
    }
    if (controller) controller->release();
    if (component) {
      component->setActive(0);
      component->terminate();
      component->release();
    }
    host->release();
  }
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  bool ok() const { return component && processor && controller; }

  // Plain values for parameter ids, delivered with the next block.
  void Set(std::initializer_list<std::pair<ParamID, double>> values) {
    for (const auto& [id, plain] : values)
      changes.addChange(id, 0, controller->plainParamToNormalized(id, plain));
    data.inputParameterChanges = &changes;
  }

  // One process call on the next block of the signal (or of silence).
  void Process(const std::vector<float>* source, size_t& position) {
    const size_t frames = in[0].size();
    for (int c = 0; c < 2; ++c) {
      float* dst = in[static_cast<size_t>(c)].data();
      if (!source) {
        std::fill_n(dst, frames, 0.0f);
        continue;
      }
      // The signal is replayed in a loop: at most two pieces per block.
      const std::vector<float>& s = source[c];
      for (size_t done = 0, from = position; done < frames;) {
        const size_t count = std::min(frames - done, s.size() - from);
        std::copy_n(s.data() + from, count, dst + done);
        done += count;
        from = (from + count) % s.size();
      }
    }
    position = (position + frames) % (source ? source[0].size() : 1);
    processor->process(data);
    changes.clear();
    data.inputParameterChanges = nullptr;
  }

  float Output(int c, size_t i) const { return out[static_cast<size_t>(c)][i]; }

 private:
  IHostApplication* host = new HostApplication("plugin_bench");
  IComponent* component = nullptr;
  IAudioProcessor* processor = nullptr;
  IEditController* controller = nullptr;
  ParameterChanges changes;
  std::vector<std::vector<float>> in, out;
  float* inPtr[2] = {};
  float* outPtr[2] = {};
  AudioBusBuffers inBus{}, outBus{};
  ProcessData data{};
};

// The bench signal at a rate: left and right.
const std::vector<float>* Signal(int rate) {
  static std::map<int, std::vector<float>[2]> cache;
  auto found = cache.find(rate);
  if (found != cache.end()) return found->second;
  std::vector<float>* s = cache[rate];
  const size_t frames = static_cast<size_t>(kSignalSeconds * rate);
  s[0].resize(frames);
  s[1].resize(frames);
  std::mt19937 random(20261213u);
  std::uniform_real_distribution<double> white(-1.0, 1.0);
  double pink[2][3] = {};
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    // -40 dB at t = 0, -6 dB at half the period, back down.
    const double swell = 0.5 * (1.0 - std::cos(2.0 * std::numbers::pi * t / kSignalSeconds));
    const double tone =
        std::pow(10.0, (-40.0 + 34.0 * swell) / 20.0) * std::sin(2.0 * std::numbers::pi * 1000.0 * t);
    for (int c = 0; c < 2; ++c) {
      // Paul Kellet's economy pink-noise filter, about -30 dBFS.
      const double w = white(random);
      double* b = pink[c];
      b[0] = 0.99765 * b[0] + w * 0.0990460;
      b[1] = 0.96300 * b[1] + w * 0.2965164;
      b[2] = 0.57000 * b[2] + w * 1.0526913;
      const double noise = (b[0] + b[1] + b[2] + w * 0.1848) * 0.25 * 0.1;
      s[c][i] = static_cast<float>(tone + noise);
    }
  }
  return s;
}

void BM_Plugin(benchmark::State& state, Module* module, int rate, int block, Mode mode) {
  Instance plug(module->factory, rate, block);
  if (!plug.ok()) {
    state.SkipWithError("no plug-in instance");
    return;
  }
  // Frequency, Gain, Threshold (ids 0, 1, 4).
  plug.Set({{0, 1000.0}, {1, -12.0}, {4, mode == Mode::kMoving ? -10.0 : -30.0}});
  const std::vector<float>* signal = Signal(rate);
  size_t position = 0;
  const int settleBlocks = static_cast<int>(kSettleSeconds * rate / block) + 1;
  for (int b = 0; b < settleBlocks; ++b) plug.Process(signal, position);
  const std::vector<float>* source = mode == Mode::kSilence ? nullptr : signal;
  for (auto _ : state) {
    plug.Process(source, position);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(plug.Output(0, 0));
  state.counters["ns_per_frame"] =
      benchmark::Counter(static_cast<double>(block) * 1e-9,
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The frame around a stage that leaves the oversampled block as it is.
class PassThroughStage : public AudioProcessor {
 public:
  void ProcessSamples(double**, int) noexcept override {}
  void OnOversamplingChange() override {}
};

void BM_Frame(benchmark::State& state, int rate, int block) {
  PassThroughStage frame;
  frame.SetBaseRate(rate);
  frame.SetMaxBlockFrames(block);
  frame.SetOversampling(FactorFor(rate));
  frame.SetMix(1.0);
  const std::vector<float>* signal = Signal(rate);
  std::vector<double> left(static_cast<size_t>(block)), right(static_cast<size_t>(block));
  double* io[2] = {left.data(), right.data()};
  size_t position = 0;
  const size_t frames = signal[0].size();
  for (auto _ : state) {
    for (size_t done = 0, from = position; done < static_cast<size_t>(block);) {
      const size_t count = std::min(static_cast<size_t>(block) - done, frames - from);
      std::copy_n(signal[0].data() + from, count, left.data() + done);
      std::copy_n(signal[1].data() + from, count, right.data() + done);
      done += count;
      from = (from + count) % frames;
    }
    position = (position + static_cast<size_t>(block)) % frames;
    frame.ProcessHostBlock(io, block);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(left.data());
  state.counters["ns_per_frame"] =
      benchmark::Counter(static_cast<double>(block) * 1e-9,
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Collects ns_per_frame per benchmark name (the median aggregate when there
// are repetitions) while the console reporter prints as usual.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const auto counter = run.counters.find("ns_per_frame");
      if (counter == run.counters.end() || run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      if (median || single) values[run.run_name.str()] = counter->second.value;
    }
  }

  // The value of a benchmark, or NaN when it did not run.
  double Get(const std::string& name) const {
    const auto found = values.find(name);
    return found == values.end() ? std::nan("") : found->second;
  }

 private:
  std::map<std::string, double> values;
};

std::string PluginName(const char* which, int rate, int block, Mode mode) {
  return std::string("Plugin/") + which + "/rate:" + std::to_string(rate) +
         "/block:" + std::to_string(block) + "/" + ModeName(mode);
}
std::string FrameName(int rate, int block) {
  return "Frame/rate:" + std::to_string(rate) + "/block:" + std::to_string(block);
}

void PrintCell(double value, double reference) {
  if (std::isnan(value)) {
    std::printf(" %15s", "-");
  } else if (std::isnan(reference)) {
    std::printf(" %15.1f", value);
  } else {
    std::printf(" %7.1f (%5.2f)", value, value / reference);
  }
}

void PrintTable(const TableReporter& r, bool withBaseline) {
  const Mode modes[] = {Mode::kHeld, Mode::kMoving, Mode::kSilence};
  std::printf(
      "\nns per stereo frame through the VST3 process call (32-bit samples); in brackets: ratio to the\n"
      "frame alone (the oversampling frame around a stage that does nothing) at the same rate and block\n\n");
  std::printf("%6s %2s %5s %15s %15s %15s %9s\n", "rate", "F", "block", "held", "moving", "silence", "frame");
  for (int rate : kRates)
    for (int block : kBlocks) {
      const double frame = r.Get(FrameName(rate, block));
      std::printf("%6d %2d %5d", rate, FactorFor(rate), block);
      for (Mode m : modes) PrintCell(r.Get(PluginName("new", rate, block, m)), frame);
      std::printf(" %9.1f\n", frame);
    }
  if (!withBaseline) return;
  std::printf("\nthe baseline module in the same run; in brackets: new / baseline\n\n");
  std::printf("%6s %2s %5s %15s %15s %15s\n", "rate", "F", "block", "held", "moving", "silence");
  for (int rate : kRates)
    for (int block : kBlocks) {
      std::printf("%6d %2d %5d", rate, FactorFor(rate), block);
      for (Mode m : modes) {
        const double old = r.Get(PluginName("baseline", rate, block, m));
        const double now = r.Get(PluginName("new", rate, block, m));
        if (std::isnan(old) || std::isnan(now))
          std::printf(" %15s", "-");
        else
          std::printf(" %7.1f (%5.2f)", old, now / old);
      }
      std::printf("\n");
    }
}

// Takes --NAME=VALUE out of the arguments; empty when absent.
std::string TakeOption(int& argc, char** argv, const char* name) {
  const std::string prefix = std::string("--") + name + "=";
  std::string value;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0)
      value = argv[i] + prefix.size();
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  std::string modulePath = TakeOption(argc, argv, "module");
  const std::string baselinePath = TakeOption(argc, argv, "baseline");
  if (modulePath.empty()) modulePath = TP_VST3_BINARY;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  // Both stay loaded until the process ends.
  auto* current = new Module(modulePath);
  auto* baseline = baselinePath.empty() ? nullptr : new Module(baselinePath);
  if (!current->factory || (baseline && !baseline->factory)) return 1;

  for (int rate : kRates)
    for (int block : kBlocks) {
      for (Mode m : {Mode::kHeld, Mode::kMoving, Mode::kSilence}) {
        // Silence at the middle block size only: it measures the tails, not the block overhead.
        if (m == Mode::kSilence && block != 512) continue;
        benchmark::RegisterBenchmark(PluginName("new", rate, block, m).c_str(), BM_Plugin, current, rate,
                                     block, m);
        if (baseline)
          benchmark::RegisterBenchmark(PluginName("baseline", rate, block, m).c_str(), BM_Plugin, baseline,
                                       rate, block, m);
      }
      benchmark::RegisterBenchmark(FrameName(rate, block).c_str(), BM_Frame, rate, block);
    }

  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintTable(reporter, baseline != nullptr);
  benchmark::Shutdown();
  return 0;
}
