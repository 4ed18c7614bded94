// What hostile hosts, corrupt projects and bad samples do to the module, each
// driven through the VST3 interfaces only: bad samples, short and failing
// state streams, the bypass and preset kept by the controller, a repeated
// initialize, unknown sample sizes, set-ups whose buffers cannot be had, and
// failed allocations inside every state and text call.

#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/resource.h>
#endif

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "AllocationCounter.h"
#include "Vst3ModuleHost.h"
#include "vst3/StringConvert.h"

namespace {

using namespace tp_test::vst3host;

constexpr double kPi = 3.14159265358979323846;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kFrames = 256;

double FrequencyNormalized(double hz) { return std::cbrt((hz - 20.0) / 19980.0); }
double Linear(double v, double lo, double hi) { return (v - lo) / (hi - lo); }

template <typename Sample>
void FillTone(Block<Sample>& b, long offset, double rate, double amplitude = 0.5) {
  for (size_t c = 0; c < b.in.size(); ++c)
    for (size_t i = 0; i < b.in[c].size(); ++i)
      b.in[c][i] = static_cast<Sample>(
          amplitude *
          std::sin(2.0 * kPi * 1000.0 * static_cast<double>(offset + static_cast<long>(i)) / rate +
                   0.3 * static_cast<double>(c)));
}

// A band cut that works on the 1 kHz tone: Frequency 1000, Gain -12, Threshold -30, Speed 50 ms.
void AddCutSettings(ParameterChanges& changes) {
  changes.addChange(0, 0, FrequencyNormalized(1000.0));
  changes.addChange(1, 0, Linear(-12.0, -15.0, 15.0));
  changes.addChange(4, 0, Linear(-30.0, -48.0, 0.0));
  changes.addChange(7, 0, 0.0);
  changes.addChange(3, 0, 0.0);
}

// Parameter changes (and bypass or preset) delivered by one empty process call.
void SetThroughProcess(Instance& plug, const std::vector<std::pair<ParamID, double>>& changes) {
  ParameterChanges list;
  for (const auto& [id, value] : changes) list.addChange(id, 0, value);
  Block<float> b(2, 2, 0);
  b.data.inputParameterChanges = &list;
  ASSERT_EQ(plug.processor->process(b.data), kResultOk);
}

std::vector<uint8> StateBytes(const std::vector<double>& values, int32 bypass) {
  std::vector<uint8> out(4 + 8 * values.size() + 4);
  const int32 count = static_cast<int32>(values.size());
  std::memcpy(out.data(), &count, 4);  // little-endian machine
  for (size_t i = 0; i < values.size(); ++i) std::memcpy(out.data() + 4 + 8 * i, &values[i], 8);
  std::memcpy(out.data() + 4 + 8 * values.size(), &bypass, 4);
  return out;
}

// which: 0 the controller's setState, 1 the component's, 2 setComponentState.
tresult RestoreBytes(Instance& plug, const std::vector<uint8>& bytes, int which = 0) {
  auto* stream = new MemoryStream(bytes.data(), static_cast<int64>(bytes.size()));
  const tresult r = plug.RestoreState("sck"[which], stream);
  stream->release();
  return r;
}

double Plain(Instance& plug, ParamID id) {
  return plug.controller->normalizedParamToPlain(id, plug.Normalized(id));
}

int32 BypassFlag(const std::vector<uint8>& state) {
  int32 flag = -1;
  if (state.size() == 80) std::memcpy(&flag, state.data() + 76, 4);
  return flag;
}

// ---- Bad samples

struct BadSampleCase {
  const char* name;
  double value;
  bool wide;    // 64-bit samples
  double rate;  // 44100: factor 2 (Legendre pair runs); 48000: factor 1
  bool last;    // the bad sample at the end of its block (else at the start)
};

template <typename Sample>
void CheckRecovery(const BadSampleCase& c) {
  SCOPED_TRACE(testing::Message() << c.name << (c.wide ? " 64-bit " : " 32-bit ") << c.rate << " Hz, "
                                  << (c.last ? "last" : "first") << " sample");
  Instance plug;
  ASSERT_EQ(plug.Setup(c.wide ? kSample64 : kSample32, kFrames, c.rate), kResultOk);
  ParameterChanges settings;
  AddCutSettings(settings);
  Block<Sample> b(2, 2, kFrames);
  long offset = 0;
  for (int block = 0; block < 40; ++block, offset += kFrames) {
    FillTone(b, offset, c.rate);
    b.data.inputParameterChanges = block == 0 ? &settings : nullptr;
    if (block == 20) b.in[0][c.last ? kFrames - 1 : 0] = static_cast<Sample>(c.value);
    ASSERT_EQ(plug.processor->process(b.data), kResultOk);
    if (block <= 20) continue;  // the block that carried the bad sample may be bad
    for (const auto& channel : b.out)
      for (Sample y : channel) {
        ASSERT_TRUE(std::isfinite(static_cast<double>(y))) << "block " << block;
        ASSERT_LT(std::fabs(static_cast<double>(y)), 1.0) << "block " << block;
      }
  }
}

TEST(Vst3Hardening, OneBadSampleSpoilsAtMostItsOwnBlock) {
  const double kHuge = 1e306;
  const BadSampleCase cases[] = {
      {"NaN", std::nan(""), false, 44100, false},
      {"NaN", std::nan(""), false, 48000, true},
      {"NaN", std::nan(""), true, 44100, true},
      {"NaN", std::nan(""), true, 48000, false},
      {"+Inf", kInf, false, 44100, true},
      {"-Inf", -kInf, false, 48000, false},
      {"+Inf", kInf, true, 48000, true},
      {"-Inf", -kInf, true, 44100, false},
      {"1e306", kHuge, true, 44100, true},
      {"1e306", kHuge, true, 44100, false},
      {"-1e306", -kHuge, true, 48000, true},
      {"max", std::numeric_limits<double>::max(), true, 48000, false},
      {"1e306 at 8 kHz", kHuge, true, 8000, true},
      {"1e306 at 96 kHz", kHuge, true, 96000, true},
  };
  for (const auto& c : cases) {
    if (c.wide)
      CheckRecovery<double>(c);
    else
      CheckRecovery<float>(c);
  }
}

// ---- Bypass and preset as the controller keeps them

TEST(Vst3Hardening, ControllerKeepsTheBypassAndPresetTheHostSets) {
  Instance plug;
  ASSERT_EQ(plug.Setup(kSample32, kFrames), kResultOk);
  ParameterChanges settings;
  AddCutSettings(settings);
  SetThroughProcess(plug, {{0, FrequencyNormalized(1000.0)}, {1, 0.1}, {kBypassId, 1.0}});

  // The host un-bypasses through the controller and saves at once (before any
  // process call): the state carries what it set, through both state calls.
  EXPECT_EQ(plug.controller->setParamNormalized(kBypassId, 0.0), kResultOk);
  EXPECT_EQ(plug.Normalized(kBypassId), 0.0);
  EXPECT_EQ(BypassFlag(plug.SaveState()), 0);
  EXPECT_EQ(BypassFlag(plug.SaveState(true)), 0);
  EXPECT_EQ(plug.controller->setParamNormalized(kBypassId, 1.0), kResultOk);
  EXPECT_EQ(plug.Normalized(kBypassId), 1.0);
  const std::vector<uint8> bypassed = plug.SaveState(true);
  EXPECT_EQ(BypassFlag(bypassed), 1);
  EXPECT_EQ(plug.SaveState(), bypassed);
  EXPECT_EQ(plug.controller->setParamNormalized(kBypassId, std::nan("")), kResultFalse);
  EXPECT_EQ(plug.controller->setParamNormalized(kBypassId, 7.0), kResultOk);  // limited
  EXPECT_EQ(plug.Normalized(kBypassId), 1.0);

  // Processing follows the controller at the next block, as it shows and saves it.
  Block<float> b(2, 2, kFrames);
  FillTone(b, 0, 44100.0);
  ASSERT_EQ(plug.processor->process(b.data), kResultOk);
  EXPECT_EQ(b.out, b.in);
  EXPECT_EQ(plug.controller->setParamNormalized(kBypassId, 0.0), kResultOk);
  ASSERT_EQ(plug.processor->process(b.data), kResultOk);
  EXPECT_NE(b.out, b.in);

  // The saved bypass comes back on both sides, as the validator's bypass
  // persistence check and a project reload see it.
  Instance reloaded;
  ASSERT_EQ(reloaded.Setup(kSample32, kFrames), kResultOk);
  ASSERT_EQ(RestoreBytes(reloaded, bypassed, 1), kResultOk);
  ASSERT_EQ(RestoreBytes(reloaded, bypassed, 2), kResultOk);
  EXPECT_EQ(reloaded.Normalized(kBypassId), 1.0);
  EXPECT_NEAR(Plain(reloaded, 1), -12.0, 1e-9);
  Block<float> r(2, 2, kFrames);
  FillTone(r, 0, 44100.0);
  ASSERT_EQ(reloaded.processor->process(r.data), kResultOk);
  EXPECT_EQ(r.out, r.in);

  // The preset: kept and shown, restored only when a process call carries a
  // value other than the one processing last took (preset 0's, 0, since initialisation).
  SetThroughProcess(plug, {{1, 0.1}});
  EXPECT_EQ(plug.Normalized(kPresetId), 0.0);
  EXPECT_EQ(plug.controller->setParamNormalized(kPresetId, 1.0), kResultOk);
  EXPECT_EQ(plug.Normalized(kPresetId), 1.0);
  EXPECT_EQ(plug.controller->setParamNormalized(kPresetId, 0.0), kResultOk);
  EXPECT_EQ(plug.Normalized(kPresetId), 0.0);
  EXPECT_NEAR(Plain(plug, 1), -12.0, 1e-9);
  SetThroughProcess(plug, {{kPresetId, 0.0}});  // the program processing runs already
  EXPECT_NEAR(Plain(plug, 1), -12.0, 1e-9);
  SetThroughProcess(plug, {{kPresetId, 1.0}});
  EXPECT_EQ(plug.Normalized(kPresetId), 1.0);
  EXPECT_NEAR(Plain(plug, 1), -12.0, 1e-9);
  SetThroughProcess(plug, {{kPresetId, 0.0}});  // a program change
  EXPECT_NEAR(Plain(plug, 1), 0.0, 1e-9);

  // Negative denormals count as 0 on every path, also where the process call
  // compares them with denormals flushed (found by the fuzzer).
  SetThroughProcess(plug, {{kBypassId, -2e-312}, {kPresetId, -4e-315}});
  EXPECT_EQ(plug.Normalized(kBypassId), 0.0);
  EXPECT_EQ(plug.Normalized(kPresetId), 0.0);
  EXPECT_EQ(plug.controller->setParamNormalized(kBypassId, -5e-324), kResultOk);
  EXPECT_EQ(plug.Normalized(kBypassId), 0.0);
}

// ---- State streams

TEST(Vst3Hardening, AShortStateRestoresWholeValuesOnly) {
  // Before: every value off its default; the stream: other values again.
  const std::vector<double> before = {1000.0, -12.0, 2.0, 100.0, -30.0, 1.0, 1.0, 0.0, 6.0};
  const std::vector<double> stream = {5000.0, 9.0, 4.0, 700.0, -6.0, 0.0, 0.0, 1.0, -9.0};
  // A value cut short becomes 0.0 limited to its range.
  const std::vector<double> cut = {20.0, 0.0, 0.1, 50.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  const std::vector<uint8> full = StateBytes(stream, 0);
  for (size_t length = 0; length <= 76; ++length) {
    SCOPED_TRACE(testing::Message() << length << " bytes");
    Instance plug;
    ASSERT_EQ(RestoreBytes(plug, StateBytes(before, 1)), kResultOk);
    const std::vector<uint8> bytes(full.begin(), full.begin() + static_cast<long>(length));
    EXPECT_EQ(RestoreBytes(plug, bytes, static_cast<int>(length % 3)), kResultFalse);  // no bypass flag
    // Independent reading of the rule: values the stream holds whole are new,
    // the first one it does not hold whole is cut, the rest keep theirs.
    const size_t whole = length >= 4 ? (length - 4) / 8 : 0;
    for (size_t i = 0; i < 9; ++i) {
      double expected = before[i];
      if (length >= 4 && i < whole) expected = stream[i];
      if (length >= 4 && i == whole) expected = cut[i];
      EXPECT_NEAR(Plain(plug, static_cast<ParamID>(i)), expected, 1e-9) << "parameter " << i;
    }
    EXPECT_EQ(plug.Normalized(kBypassId), 1.0);  // no flag in the stream: unchanged
  }
}

TEST(Vst3Hardening, FailedOrShortStateWritesAreErrors) {
  Instance plug;
  SetThroughProcess(plug, {{1, 0.1}});
  // Writes that stop after 0, 10, 76 and 79 bytes; then one that takes all 80.
  for (int64 limit : {0, 10, 76, 79, 80}) {
    for (bool component : {false, true}) {
      auto* stream = new MemoryStream();
      stream->setWriteLimit(limit);
      const tresult r = component ? plug.component->getState(stream) : plug.controller->getState(stream);
      EXPECT_EQ(r, limit == 80 ? kResultOk : kResultFalse) << limit << (component ? " component" : "");
      stream->release();
    }
  }
}

// ---- Life cycle

TEST(Vst3Hardening, ASecondInitializeChangesNothing) {
  Instance plug, reference;
  for (Instance* p : {&plug, &reference}) {
    ASSERT_EQ(p->Setup(kSample64, kFrames), kResultOk);
    ParameterChanges settings;
    AddCutSettings(settings);
    Block<double> b(2, 2, 0);
    b.data.inputParameterChanges = &settings;
    ASSERT_EQ(p->processor->process(b.data), kResultOk);
  }
  EXPECT_EQ(plug.component->initialize(plug.hostContext), kResultFalse);
  EXPECT_NEAR(Plain(plug, 1), -12.0, 1e-9);
  EXPECT_EQ(plug.SaveState(), reference.SaveState());
  // The DSP was left alone too: the same output, sample for sample.
  Block<double> a(2, 2, kFrames), r(2, 2, kFrames);
  for (int block = 0; block < 8; ++block) {
    FillTone(a, block * kFrames, 44100.0);
    FillTone(r, block * kFrames, 44100.0);
    ASSERT_EQ(plug.processor->process(a.data), kResultOk);
    ASSERT_EQ(reference.processor->process(r.data), kResultOk);
    ASSERT_EQ(a.out, r.out) << block;
  }
}

TEST(Vst3Hardening, UnknownSampleSizeIsAnErrorWithSilentOutputs) {
  for (int32 setupSize : {kSample32, kSample64}) {
    Instance plug;
    ASSERT_EQ(plug.Setup(setupSize, kFrames), kResultOk);
    auto check = [&](auto& b) {
      for (auto& c : b.out) std::fill(c.begin(), c.end(), 123);
      FillTone(b, 0, 44100.0);
      b.data.symbolicSampleSize = 7;
      b.outBus.silenceFlags = 0;
      EXPECT_EQ(plug.processor->process(b.data), kInvalidArgument) << setupSize;
      for (const auto& c : b.out)
        for (auto y : c) ASSERT_EQ(y, 0) << setupSize;
      EXPECT_EQ(b.outBus.silenceFlags, 3u);
    };
    if (setupSize == kSample64) {
      Block<double> b(2, 2, kFrames);
      check(b);
    } else {
      Block<float> b(2, 2, kFrames);
      check(b);
    }
  }
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

#if !defined(_WIN32)
// Limits this process's address space to what it uses now plus `headroom`
// bytes, for the scope: allocations beyond fail as on a machine without the memory.
class AddressSpaceLimit {
 public:
  explicit AddressSpaceLimit(long long headroom) {
    getrlimit(RLIMIT_AS, &mOld);
    long long pages = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(f, "%lld", &pages) != 1) pages = 0;
      std::fclose(f);
    }
    rlimit limit = mOld;
    limit.rlim_cur = static_cast<rlim_t>(pages * 4096 + headroom);
    mSet = pages > 0 && setrlimit(RLIMIT_AS, &limit) == 0;
  }
  ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &mOld); }
  bool Set() const { return mSet; }

 private:
  rlimit mOld{};
  bool mSet = false;
};

TEST(Vst3Hardening, ASetUpWhoseBuffersCannotBeHadIsRefusedAndTheOldOneStays) {
  if (kSanitized) GTEST_SKIP() << "sanitizers reserve address space of their own";
  Instance plug, reference;
  for (Instance* p : {&plug, &reference}) ASSERT_EQ(p->Setup(kSample32, kFrames, 44100.0), kResultOk);
  {
    // 1 Hz gives factor 88200: about 12 GB of buffers at the largest block.
    AddressSpaceLimit limit(1LL << 30);
    ASSERT_TRUE(limit.Set());
    EXPECT_EQ(plug.Setup(kSample32, 16384, 1.0), kOutOfMemory);
  }
  ParameterChanges settings;
  AddCutSettings(settings);
  Block<float> a(2, 2, kFrames), r(2, 2, kFrames);
  for (int block = 0; block < 20; ++block) {
    FillTone(a, block * kFrames, 44100.0);
    FillTone(r, block * kFrames, 44100.0);
    a.data.inputParameterChanges = r.data.inputParameterChanges = block == 0 ? &settings : nullptr;
    ASSERT_EQ(plug.processor->process(a.data), kResultOk);
    ASSERT_EQ(reference.processor->process(r.data), kResultOk);
    ASSERT_EQ(a.out, r.out) << block;
  }
  EXPECT_NE(a.out, a.in);  // processed, not passed through
}
#endif  // address-space limits are a POSIX facility

// ---- Real time

// The whole audio path of the real plug-in (editor bound, meters fed) in
// process calls that carry everything at once: a tempo that changes every block
// (Auto speed follows it), Auto threshold on (the threshold display moves),
// a swelling signal (the meters move), automation of every parameter, and the
// preset restored through 'prst' on the audio thread. Nothing may allocate.
TEST(Vst3Hardening, TheAudioCallbackAllocatesNothing) {
  for (bool wide : {false, true}) {
    SCOPED_TRACE(wide ? "64-bit" : "32-bit");
    Instance plug;
    ASSERT_EQ(plug.Setup(wide ? kSample64 : kSample32, kFrames), kResultOk);
    Block<float> narrowBlock(2, 2, kFrames);
    Block<double> wideBlock(2, 2, kFrames);
    ProcessData& data = wide ? wideBlock.data : narrowBlock.data;
    ProcessContext context{};
    context.state = ProcessContext::kTempoValid | ProcessContext::kPlaying;
    data.processContext = &context;
    ParameterChanges changes, told;
    data.inputParameterChanges = &changes;
    data.outputParameterChanges = &told;
    auto fill = [&](int block) {
      const double amplitude = 0.05 + 0.9 * (0.5 + 0.5 * std::sin(block * 0.2));
      if (wide)
        FillTone(wideBlock, block * kFrames, 44100.0, amplitude);
      else
        FillTone(narrowBlock, block * kFrames, 44100.0, amplitude);
    };
    auto schedule = [&](int block) {
      changes.clear();
      told.clear();
      context.tempo = 80.0 + block % 70;
      // A program change to 1.0 (past the one preset) and back: the defaults
      // come back, reach the editor's controls and go out to the host.
      if (block % 25 == 24) changes.addChange(kPresetId, 0, 1.0);
      if (block % 25 == 0) changes.addChange(kPresetId, 0, 0.0);
      if (block % 25 == 1) {
        changes.addChange(6, 0, 1.0);  // Auto threshold on
        changes.addChange(1, 0, Linear(-9.0, -15.0, 15.0));
      }
      const ParamID id = static_cast<ParamID>(block % 9);
      if (id != 6 && id != 7) changes.addChange(id, block % kFrames, 0.3 + 0.4 * ((block / 9) % 2));
      if (block % 40 == 20) changes.addChange(kBypassId, 0, 1.0);
      if (block % 40 == 22) changes.addChange(kBypassId, 0, 0.0);
    };
    // A first round outside the count: whatever is made once is made then.
    for (int block = 0; block < 60; ++block) {
      fill(block);
      schedule(block);
      ASSERT_EQ(plug.processor->process(data), kResultOk);
    }
    long allocations = 0;
    int toldBlocks = 0;
    for (int block = 60; block < 400; ++block) {
      fill(block);
      schedule(block);
      tp_test::AllocationScope scope;
      const tresult r = plug.processor->process(data);
      allocations += scope.Count();
      ASSERT_EQ(r, kResultOk);
      toldBlocks += told.getParameterCount() > 0;
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(toldBlocks, 13);           // every restore (blocks 75, 100, ..., 375) told the host
    EXPECT_EQ(plug.Normalized(6), 1.0);  // Auto threshold came on again after the last preset
  }
}

// ---- Failed allocations

// Runs call (on a fresh instance, with a stream holding bytes) with the k-th
// allocation failing, for k = 0, 1, ... until a run needs no more than k
// allocations. No exception may come out, a refused allocation must not be
// answered with success, and the instance must go on working.
using FailingCall = tresult (*)(Instance&, MemoryStream*);

void EveryAllocationFails(const char* what, const std::vector<uint8>& bytes, FailingCall call,
                          bool initialised = true) {
  for (long k = 0; k < 200; ++k) {
    SCOPED_TRACE(testing::Message() << what << ", allocation " << k << " fails");
    Instance plug(initialised);
    ASSERT_TRUE(plug.ok());
    if (initialised) {
      ASSERT_EQ(plug.Setup(kSample32, 64), kResultOk);
      SetThroughProcess(plug, {{1, 0.1}});
    }
    auto* stream = new MemoryStream(bytes.data(), static_cast<int64>(bytes.size()));
    bool refused = false;
    tresult result = kResultOk;
    try {
      tp_test::AllocationFailure failure(k);
      result = call(plug, stream);
      refused = failure.Refused();
    } catch (...) {
      ADD_FAILURE() << "an exception left the module";
    }
    stream->release();
    if (refused) {
      EXPECT_NE(result, kResultOk);
    }
    if (!initialised && result != kResultOk) {
      ASSERT_EQ(plug.component->initialize(plug.hostContext), kResultOk);  // a later call starts afresh
      EXPECT_EQ(plug.controller->getParameterCount(), 11);
    }
    // Still working: the state saves.
    ASSERT_EQ(plug.SaveState().size(), 80u);
    if (!refused) {
      return;
    }
  }
  ADD_FAILURE() << what << " still allocates after 200 refusals";
}

TEST(Vst3Hardening, NoExceptionLeavesTheModule) {
  const std::vector<uint8> state = StateBytes({1000.0, -12.0, 2.0, 100.0, -30.0, 1.0, 1.0, 0.0, 6.0}, 1);
  EveryAllocationFails("controller getState", {},
                       [](Instance& p, MemoryStream* s) { return p.controller->getState(s); });
  EveryAllocationFails("component getState", {},
                       [](Instance& p, MemoryStream* s) { return p.component->getState(s); });
  EveryAllocationFails("controller setState", state,
                       [](Instance& p, MemoryStream* s) { return p.controller->setState(s); });
  EveryAllocationFails("component setState", state,
                       [](Instance& p, MemoryStream* s) { return p.component->setState(s); });
  EveryAllocationFails("setComponentState", state,
                       [](Instance& p, MemoryStream* s) { return p.controller->setComponentState(s); });
  EveryAllocationFails("getParamValueByString", {}, [](Instance& p, MemoryStream*) {
    String128 text{};
    StringConvert::toString128("-6.5", text);
    ParamValue v = 0;
    return p.controller->getParamValueByString(1, text, v);
  });
  EveryAllocationFails("getParamStringByValue", {}, [](Instance& p, MemoryStream*) {
    String128 text{};
    tresult r = p.controller->getParamStringByValue(1, 0.25, text);
    if (r == kResultOk) r = p.controller->getParamStringByValue(kBypassId, 1.0, text);
    return r;
  });
  EveryAllocationFails("setupProcessing", {},
                       [](Instance& p, MemoryStream*) { return p.Setup(kSample64, 2048, 48000.0); });
  EveryAllocationFails("setBusArrangements", {}, [](Instance& p, MemoryStream*) {
    SpeakerArrangement mono = SpeakerArr::kMono;
    return p.processor->setBusArrangements(&mono, 1, &mono, 1);
  });
  EveryAllocationFails(
      "initialize", {}, [](Instance& p, MemoryStream*) { return p.component->initialize(p.hostContext); },
      false);
}

}  // namespace
