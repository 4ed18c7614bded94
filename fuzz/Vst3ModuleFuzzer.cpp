// libFuzzer target: a hostile host. Each input is a script of host calls that
// the target plays against a fresh instance of the built VST3 module, loaded
// with dlopen and spoken to only through its VST3 interfaces: processing
// set-ups (any rate, block size, sample size), bus arrangements, process calls
// (any sample size, block length, channel count, parameter points with any ID,
// offset or value, NaN and infinite samples, any tempo or none), component and
// controller states of any length and content, parameter values and texts,
// activation, repeated initialisation.
//
// Invariants checked after each step (a broken one aborts, so libFuzzer keeps
// the input):
// - a process call whose input samples are all finite and of audio size
//   (|x| <= 16) gives finite output: after a block that carried NaN,
//   infinity or an absurd sample (1e306), the next one is clean again;
// - every parameter's normalized value (bypass and preset included) is finite
//   and within [0, 1];
// - the controller's and the component's saved states are the same 80 bytes,
//   and restoring them answers ok and saves the same bytes again.
//
// Script format (little-endian, read from the front; a short input just ends
// the script): three bytes for the first set-up, then steps of one op byte and
// the op's own bytes (see the Step* functions).
//
// Creating an instance (editor, bitmaps, fonts) takes about 10 ms under the
// sanitizers, which would hold the target to some 90 inputs a second. So one
// instance serves every input of a process, brought back to the same starting
// point through the VST3 interfaces before each input (terminate and
// initialize, stereo buses, the default state without bypass; then the
// script's first set-up and tempo 0); only the DSP's running state (filter
// histories, glides, follower values, the last automatic threshold) carries over.
// With TP_FUZZ_FRESH_INSTANCE=1 in the environment every input gets a new
// instance instead, for replaying a finding exactly.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "Vst3ModuleHost.h"
#include "vst3/StringConvert.h"

namespace {

using namespace tp_test::vst3host;

constexpr int kMaxSteps = 16;
constexpr int kMaxFrames = 300;       // longer than several set-ups' largest block: slicing
constexpr double kAudioLimit = 16.0;  // input samples up to this size must give finite output

// The input read from the front; reads past the end give zeros.
class Script {
 public:
  Script(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
  bool Done() const { return mPos >= mSize; }
  uint8_t U8() { return mPos < mSize ? mData[mPos++] : 0; }
  uint16_t U16() { return static_cast<uint16_t>(U8() | (U8() << 8)); }
  uint32_t U32() { return static_cast<uint32_t>(U16()) | (static_cast<uint32_t>(U16()) << 16); }
  double F64() {
    uint64_t bits = static_cast<uint64_t>(U32()) | (static_cast<uint64_t>(U32()) << 32);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
  }
  template <typename T, size_t N>
  T Pick(const T (&table)[N]) {
    return table[U8() % N];
  }

 private:
  const uint8_t* mData;
  size_t mSize;
  size_t mPos = 0;
};

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Values a host might send where a normalized value, a tempo or a rate belongs.
const double kOddValues[] = {0.0,   1.0,  0.5,   -0.0,  kNaN,  kInf,   -kInf,   -1.0,  2.0, 1e-320,
                             1e308, 0.25, 0.999, 0.501, 0.499, 1e-300, -1e-300, 120.0, 1e9};
const double kRates[] = {44100.0, 48000.0, 8000.0, 11025.0, 22050.0, 32000.0, 88200.0, 96000.0, 192000.0,
                         44100.9, 16000.0, 0.0,    -1.0,    kNaN,    kInf,    1e12,    0.5};
const int32 kBlocks[] = {1, 32, 64, 256, 512, 1024, 4096, 16384, 0, -5, 100000, 7, 1023};
const SpeakerArrangement kArrangements[] = {SpeakerArr::kMono, SpeakerArr::kStereo, SpeakerArr::k51, 0,
                                            SpeakerArr::kStereo};
const ParamID kIds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, kBypassId, kPresetId, 9, 0xFFFFFFFFu, 0x7FFFFFFFu};
const double kTempos[] = {120.0, 0.0, -60.0, kNaN, kInf, 1e308, 5e-324, 90.0, 121.0, 1e-3};

// Brings a used instance back to the starting point of a fresh one, as far as
// the VST3 interfaces reach.
void StartAgain(Instance& plug) {
  plug.component->setActive(false);
  plug.component->terminate();
  plug.component->initialize(plug.hostContext);
  SpeakerArrangement stereo = SpeakerArr::kStereo;
  plug.processor->setBusArrangements(&stereo, 1, &stereo, 1);
  plug.component->activateBus(kAudio, kInput, 0, true);
  plug.component->activateBus(kAudio, kOutput, 0, true);
  static const std::vector<uint8> defaults = [] {
    Instance fresh;
    return fresh.SaveState();
  }();
  auto* stream = new MemoryStream(defaults.data(), static_cast<int64>(defaults.size()));
  plug.component->setState(stream);
  stream->release();
  plug.controller->setParamNormalized(kPresetId, 0.0);
}

class Session {
 public:
  Session(Script& script, Instance& plug) : mScript(script), mPlug(plug) {}

  void Run() {
    if (!mPlug.ok() || mPlug.initResult != kResultOk) return;
    // The first set-up is always one the plug-in takes (32 or 64 bits), so
    // that no input runs on the set-up an earlier one left.
    StepSetup(true);
    // Tempo 0, as after construction, taken in by one frame of silence.
    ProcessContext context{};
    Block<float> b(2, 2, 1);
    b.data.symbolicSampleSize = mSampleSize;
    if (mSampleSize == kSample64) {
      Block<double> wide(2, 2, 1);
      wide.data.processContext = &context;
      mPlug.processor->process(wide.data);
    } else {
      b.data.processContext = &context;
      mPlug.processor->process(b.data);
    }
    for (int step = 0; step < kMaxSteps && !mScript.Done(); ++step) {
      switch (mScript.U8() % 10) {
        case 0:
          StepSetup();
          break;
        case 1:
          StepArrangement();
          break;
        case 2:
        case 3:
          StepProcess();
          break;
        case 4:
          StepRestore();
          break;
        case 5:
          StepSetValue();
          break;
        case 6:
          StepTexts();
          break;
        case 7:
          StepActivation();
          break;
        case 8:
          StepInitialise();
          break;
        default:
          CheckStates();
          break;
      }
      CheckValues();
    }
    CheckStates();
  }

 private:
  // Set-up: sample size (32, 64 or unknown), largest block, rate.
  void StepSetup(bool valid = false) {
    const uint8_t size = mScript.U8();
    const int32 sampleSize = size % 8 == 7 && !valid ? 5 : (size & 1 ? kSample64 : kSample32);
    const int32 block = mScript.Pick(kBlocks);
    const double rate = mScript.Pick(kRates);
    if (mPlug.Setup(sampleSize, block, rate) == kResultOk) mSampleSize = sampleSize;
  }

  // Bus arrangements: counts 0 to 2 on each side, arrangements from a table, or none.
  void StepArrangement() {
    SpeakerArrangement ins[2] = {mScript.Pick(kArrangements), mScript.Pick(kArrangements)};
    SpeakerArrangement outs[2] = {mScript.Pick(kArrangements), mScript.Pick(kArrangements)};
    const uint8_t counts = mScript.U8();
    const int32 nIn = counts % 3, nOut = (counts / 3) % 3;
    const bool nulls = counts & 0x80;
    mPlug.processor->setBusArrangements(nulls ? nullptr : ins, nIn, nulls ? nullptr : outs, nOut);
  }

  // One process call.
  void StepProcess() {
    const uint8_t mode = mScript.U8();
    const bool wide = (mode % 8 < 6) ? mSampleSize == kSample64 : (mode & 1);
    const int32 sampleSize = mode % 8 == 7 ? 3 : (wide ? kSample64 : kSample32);
    const int frames = mode & 0x40 ? mScript.U16() % (kMaxFrames + 1) : mScript.U8() % 129;
    const uint8_t shape = mScript.U8();
    const int inChannels = (shape & 0x80) ? shape % 4 : 2;
    const int outChannels = (shape & 0x40) ? (shape / 4) % 4 : 2;
    if (wide)
      Process<double>(sampleSize, frames, inChannels, outChannels, shape);
    else
      Process<float>(sampleSize, frames, inChannels, outChannels, shape);
  }

  template <typename Sample>
  void Process(int32 sampleSize, int frames, int inChannels, int outChannels, uint8_t shape) {
    Block<Sample> b(inChannels, outChannels, frames);
    b.data.symbolicSampleSize = sampleSize;
    if (shape & 0x20) b.data.numInputs = 0;
    if (shape & 0x10) b.data.numOutputs = 0;
    // Samples: a tone, noise, or raw 16-bit values, all within the audio limit.
    const uint8_t source = mScript.U8();
    uint32_t noise = mScript.U32() | 1u;
    const double amplitude = (source >> 2) / 4.0;  // up to 15.75
    for (size_t c = 0; c < b.in.size(); ++c)
      for (int i = 0; i < frames; ++i) {
        double x = 0.0;
        switch (source & 3) {
          case 0:
            x = amplitude * std::sin(0.05 * (mPhase + i) + static_cast<double>(c));
            break;
          case 1:
            noise = noise * 1664525u + 1013904223u;
            x = amplitude * (static_cast<double>(noise >> 8) / 8388608.0 - 1.0);
            break;
          case 2:
            x = static_cast<int16_t>(mScript.U16()) / 2048.0;
            break;
          default:
            break;  // silence
        }
        b.in[c][static_cast<size_t>(i)] = static_cast<Sample>(x);
      }
    mPhase += frames;
    // Bad samples planted at chosen places.
    bool bad = false;
    const int planted = mScript.U8() % 4;
    const double kBad[] = {kNaN, kInf, -kInf, 1e306, -1e306, std::numeric_limits<double>::max(), 1e200};
    for (int k = 0; k < planted; ++k) {
      const uint16_t where = mScript.U16();
      const double value = mScript.Pick(kBad);
      if (b.in.empty() || frames == 0) continue;
      b.in[where % b.in.size()][where % static_cast<size_t>(frames)] = static_cast<Sample>(value);
      bad = true;
    }
    // Parameter changes with any ID, offset and value.
    ParameterChanges changes;
    const int queues = mScript.U8() % 5;
    for (int q = 0; q < queues; ++q) {
      const uint8_t kind = mScript.U8();
      const ParamID id = kind & 0x80 ? mScript.U32() : mScript.Pick(kIds);
      const int points = 1 + kind % 3;
      for (int p = 0; p < points; ++p) {
        const int32 offset = kind & 0x40 ? static_cast<int32>(mScript.U32()) : mScript.U8();
        const double value = kind & 0x20 ? mScript.F64() : mScript.Pick(kOddValues);
        changes.addChange(id, offset, value);
      }
    }
    if (queues) b.data.inputParameterChanges = &changes;
    // A process context with some tempo, or none.
    ProcessContext context{};
    const uint8_t tempo = mScript.U8();
    if (tempo & 1) {
      context.tempo = tempo & 2 ? mScript.F64() : mScript.Pick(kTempos);
      context.state = ProcessContext::kTempoValid;
      b.data.processContext = &context;
    }
    const tresult result = mPlug.processor->process(b.data);
    if (result != kResultOk || sampleSize != (sizeof(Sample) == 8 ? kSample64 : kSample32) || bad) return;
    for (const auto& channel : b.out)
      for (Sample y : channel)
        if (!std::isfinite(static_cast<double>(y))) Broken("finite input gave non-finite output");
    static_assert(15.75 <= kAudioLimit && 32768.0 / 2048.0 <= kAudioLimit);  // tone, noise and raw samples
  }

  // A state of any length and content through one of the three restore calls.
  void StepRestore() {
    const uint8_t how = mScript.U8();
    std::vector<uint8> bytes;
    if (how & 0x80) {
      // A well-formed state with chosen values.
      const int32 count = static_cast<int32>(mScript.U8() % 12);
      bytes.resize(4);
      std::memcpy(bytes.data(), &count, 4);
      for (int32 i = 0; i < count; ++i) {
        const double v = mScript.U8() & 1 ? mScript.F64() : mScript.Pick(kOddValues) * 100.0;
        const auto* p = reinterpret_cast<const uint8*>(&v);
        bytes.insert(bytes.end(), p, p + 8);
      }
      const int32 flag = static_cast<int32>(mScript.U8()) - 1;
      const auto* p = reinterpret_cast<const uint8*>(&flag);
      bytes.insert(bytes.end(), p, p + 4);
      bytes.resize(bytes.size() - mScript.U8() % 3);
    } else {
      const int length = mScript.U8() % 90;
      for (int i = 0; i < length; ++i) bytes.push_back(mScript.U8());
    }
    auto* stream = new MemoryStream(bytes.data(), static_cast<int64>(bytes.size()));
    if (how & 0x40) stream->setShortReadResult(kResultFalse);
    switch (how % 3) {
      case 0:
        mPlug.controller->setState(stream);
        break;
      case 1:
        mPlug.component->setState(stream);
        break;
      default:
        mPlug.controller->setComponentState(stream);
        break;
    }
    stream->release();
  }

  // setParamNormalized with any ID and value.
  void StepSetValue() {
    const uint8_t kind = mScript.U8();
    const ParamID id = kind & 0x80 ? mScript.U32() : mScript.Pick(kIds);
    const double value = kind & 0x40 ? mScript.F64() : mScript.Pick(kOddValues);
    mPlug.controller->setParamNormalized(id, value);
  }

  // Value to text and text to value, with any text.
  void StepTexts() {
    const uint8_t kind = mScript.U8();
    const ParamID id = mScript.Pick(kIds);
    String128 text{};
    const double value = kind & 0x40 ? mScript.F64() : mScript.Pick(kOddValues);
    mPlug.controller->getParamStringByValue(id, value, text);
    const int length = mScript.U8() % 24;
    for (int i = 0; i < length; ++i)
      text[i] = kind & 0x20 ? static_cast<TChar>(mScript.U16()) : static_cast<TChar>(mScript.U8() % 96 + 32);
    text[length] = 0;
    ParamValue normalized = 0.0;
    if (mPlug.controller->getParamValueByString(id, text, normalized) == kResultOk && id < 9 &&
        !(normalized >= 0.0 && normalized <= 1.0))
      Broken("a text gave a normalized value outside [0, 1]");
    mPlug.controller->normalizedParamToPlain(id, value);
    mPlug.controller->plainParamToNormalized(id, value);
  }

  void StepActivation() {
    const uint8_t kind = mScript.U8();
    if (kind & 1) mPlug.component->setActive(kind & 2);
    if (kind & 4) mPlug.processor->setProcessing(kind & 8);
    if (kind & 16) mPlug.component->activateBus(kAudio, kind & 32 ? kOutput : kInput, kind >> 6, kind & 2);
  }

  void StepInitialise() {
    const uint8_t kind = mScript.U8();
    if (kind & 1) mPlug.component->terminate();
    mPlug.component->initialize(kind & 2 ? nullptr : mPlug.hostContext);
  }

  void CheckValues() {
    for (ParamID id : kIds) {
      const double n = mPlug.Normalized(id);
      if (!(n >= 0.0 && n <= 1.0)) {
        std::fprintf(stderr, "parameter %u: normalized %.17g\n", id, n);
        Broken("a normalized value is not within [0, 1]");
      }
    }
  }

  void CheckStates() {
    const std::vector<uint8> controller = mPlug.SaveState(false);
    const std::vector<uint8> component = mPlug.SaveState(true);
    if (controller.size() != 80) Broken("the controller's state is not 80 bytes");
    if (controller != component) Broken("the controller's and the component's states differ");
    // Restored, the state saves the same bytes, except that Auto speed (when
    // on) puts half a beat of the last tempo in place of the restored Speed;
    // restored once more, it saves exactly the same bytes.
    const std::vector<uint8> once = RoundTrip(controller);
    double autoSpeed = 0.0;
    std::memcpy(&autoSpeed, controller.data() + 4 + 8 * 7, 8);
    for (size_t i = 0; i < 80; ++i) {
      const bool speed = i >= 4 + 8 * 3 && i < 4 + 8 * 4;
      if (once[i] != controller[i] && !(speed && autoSpeed >= 0.5)) Report(controller, once);
    }
    const std::vector<uint8> twice = RoundTrip(once);
    if (twice != once) Report(once, twice);
  }

  // The state saved after restoring bytes.
  std::vector<uint8> RoundTrip(const std::vector<uint8>& bytes) {
    auto* stream = new MemoryStream(bytes.data(), static_cast<int64>(bytes.size()));
    const tresult restored = mPlug.controller->setState(stream);
    stream->release();
    if (restored != kResultOk) Broken("a saved state was refused");
    std::vector<uint8> saved = mPlug.SaveState(false);
    if (saved.size() != 80) Broken("the controller's state is not 80 bytes");
    return saved;
  }

  [[noreturn]] static void Report(const std::vector<uint8>& saved, const std::vector<uint8>& again) {
    for (size_t i = 0; i < 9; ++i) {
      double a = 0, b = 0;
      std::memcpy(&a, saved.data() + 4 + 8 * i, 8);
      std::memcpy(&b, again.data() + 4 + 8 * i, 8);
      std::fprintf(stderr, "parameter %zu: saved %.17g, after the restore %.17g\n", i, a, b);
    }
    Broken("a saved state did not round-trip");
  }

  Script& mScript;
  Instance& mPlug;
  int32 mSampleSize = kSample32;
  long mPhase = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The module is loaded once, before fuzzing starts, so that its coverage counters take part.
  if (!Module::Get().getFactory) {
    std::fprintf(stderr, "cannot load the module: %s\n", Module::Get().error.c_str());
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool fresh = [] {
    const char* v = std::getenv("TP_FUZZ_FRESH_INSTANCE");
    return v && v[0] == '1';
  }();
  static Instance* shared = fresh ? nullptr : new Instance();  // lives as long as the process
  Script script(data, size);
  if (fresh) {
    Instance plug;
    Session(script, plug).Run();
  } else {
    StartAgain(*shared);
    Session(script, *shared).Run();
  }
  return 0;
}
