#include "IPlugVST3.h"

#include <emmintrin.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <utility>

#include "IGraphics.h"
#include "IParam.h"
#if defined(__linux__)
#include "IGraphicsLinux.h"
#include "IPlugVST3View.h"
#elif defined(_WIN32)
#include "IGraphicsWin.h"
#include "IPlugVST3ViewWin.h"
#endif
#include "ScopedDenormalGuard.h"
#include "vst3/IContextMenu.h"
#include "vst3/IHostApplication.h"
#include "vst3/IPtr.h"
#include "vst3/RangeParameter.h"
#include "vst3/StringConvert.h"
#include "vst3/StringListParameter.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// dst[i] := src[i] for n samples, two at a time (the same conversions as one at a time).
void FloatsToDoubles(const float* src, double* dst, int n) {
  int i = 0;
  for (; i + 2 <= n; i += 2) {
    const __m128 f = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(src + i)));
    _mm_storeu_pd(dst + i, _mm_cvtps_pd(f));
  }
  for (; i < n; ++i) dst[i] = src[i];
}

// dst[i] := src[i] rounded to float for n samples, two at a time (rounded as one at a time).
void DoublesToFloats(const double* src, float* dst, int n) {
  int i = 0;
  for (; i + 2 <= n; i += 2)
    _mm_store_sd(reinterpret_cast<double*>(dst + i), _mm_castps_pd(_mm_cvtpd_ps(_mm_loadu_pd(src + i))));
  for (; i < n; ++i) dst[i] = static_cast<float>(src[i]);
}

// The longest slice the wrapper processes at once. A larger maximum block
// size from the host is processed in slices of this length, which bounds the
// memory a set-up asks for (the DSP sizes its buffers from the same value).
constexpr int kMaxSliceFrames = 16384;

// Normalized values from the host limited to [0, 1]; false for a value that is not a number.
bool LimitNormalized(ParamValue value, ParamValue* limited) {
  if (std::isnan(value)) return false;
  // A denormal counts as 0: the process call compares with denormals flushed,
  // which would let a negative one through to readers on other threads.
  if (!(std::fabs(value) >= std::numeric_limits<double>::min())) value = 0.0;
  *limited = value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
  return true;
}

SpeakerArrangement ArrangementFor(int channels) {
  return channels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
}

// Runs body and answers its result; an exception (a failed allocation) answers
// failure instead, since nothing may leave an interface method towards the host.
template <class Body>
tresult Guarded(tresult failure, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return failure;
  }
}

// Bytes a stream call moved: what the stream reported, or, when it reported
// nothing (left the count at -1), all of them on success and none on failure.
int32 BytesMoved(tresult result, int32 reported, int32 wanted) {
  if (reported >= 0) return reported < wanted ? reported : wanted;
  return result == kResultOk ? wanted : 0;
}

// Writes size bytes; false when the stream refuses them or takes fewer.
bool WriteAll(IBStream* stream, const void* bytes, int32 size) {
  int32 written = -1;
  const tresult result = stream->write(const_cast<void*>(bytes), size, &written);
  return result == kResultOk && BytesMoved(result, written, size) == size;
}

// Silence in every output channel of data, in the sample size of setup (the
// size the host's buffers were made for), with the silence flags set.
void SilenceOutputs(ProcessData& data, int32 setupSampleSize) {
  if (data.numSamples < 1 || data.numOutputs < 1 || !data.outputs) return;
  const size_t sampleBytes = setupSampleSize == kSample64 ? sizeof(double) : sizeof(float);
  for (int32 b = 0; b < data.numOutputs; ++b) {
    AudioBusBuffers& bus = data.outputs[b];
    void** channels = setupSampleSize == kSample64 ? reinterpret_cast<void**>(bus.channelBuffers64)
                                                   : reinterpret_cast<void**>(bus.channelBuffers32);
    if (!channels || bus.numChannels < 1) continue;
    for (int32 c = 0; c < bus.numChannels; ++c)
      if (channels[c]) std::memset(channels[c], 0, sampleBytes * static_cast<size_t>(data.numSamples));
    bus.silenceFlags = bus.numChannels >= 64 ? ~uint64(0) : (uint64(1) << bus.numChannels) - 1;
  }
}

}  // namespace

IPlugVST3::IPlugVST3(int nParams, const char* channelIOList, int nPresets, const char* effectName,
                     const char* productName, const char* makerName, int version, int32_t uniqueID,
                     int32_t makerID, int latency, bool doesMidi, bool doesChunks, bool isInstrument,
                     int nSideChainChannels)
    : IPlugBase(nParams, channelIOList, nPresets, effectName, productName, makerName, version, uniqueID,
                makerID, latency, doesMidi, doesChunks, isInstrument, nSideChainChannels) {
  // Buffers for the base's block size, so that a host that processes before
  // any set-up is served in slices rather than refused.
  mBuffers = MakeBuffers(HostBlockSize());
  mValuesBeforeProgram.assign(static_cast<size_t>(NParams()), 0.0);
}

IPlugVST3::~IPlugVST3() = default;

IPlugVST3::Buffers IPlugVST3::MakeBuffers(int frames) const {
  Buffers b;
  b.frames = frames < 1 ? 1 : (frames > kMaxSliceFrames ? kMaxSliceFrames : frames);
  b.capacity = b.frames;
  const size_t n = static_cast<size_t>(b.frames);
  b.in.assign(static_cast<size_t>(NInChannels()), std::vector<double>(n, 0.0));
  b.out.assign(static_cast<size_t>(NOutChannels()), std::vector<double>(n, 0.0));
  for (auto& channel : b.in) b.inPtr.push_back(channel.data());
  for (auto& channel : b.out) b.outPtr.push_back(channel.data());
  return b;
}

IParam* IPlugVST3::PluginParam(ParamID id) const {
  return id < static_cast<ParamID>(NParams()) ? ParamAt(static_cast<int>(id)) : nullptr;
}

// ---- IPluginBase

tresult PLUGIN_API IPlugVST3::initialize(FUnknown* context) {
  const tresult result = SingleComponentEffect::initialize(context);
  // A refused initialize (a context is kept already) changes nothing: the
  // parameters keep their values rather than going back to the preset.
  if (result != kResultOk) return result;
  try {
    // The host is identified by the name its context gives.
    IHostApplication* raw = nullptr;
    if (context &&
        context->queryInterface(IHostApplication::iid, reinterpret_cast<void**>(&raw)) == kResultOk && raw) {
      // Released even when the name cannot be stored.
      const IPtr<IHostApplication> app = IPtr<IHostApplication>::adopt(raw);
      String128 name{};
      if (app->getName(name) == kResultOk) {
        name[127] = 0;
        SetHostName(StringConvert::toUtf8(name).c_str());
      }
    }
    if (getAudioInputCount() == 0 && getAudioOutputCount() == 0) {
      addAudioInput("Main Input", SpeakerArr::kStereo);
      addAudioOutput("Output", SpeakerArr::kStereo);
      UpdateChannelConnections();
    }
    if (parameters().getParameterCount() == 0) RegisterHostParameters();
  } catch (...) {
    // Not initialised after all: no buses, no parameters, no context, so that a later call starts afresh.
    removeAudioBusses();
    parameters().removeAll();
    SingleComponentEffect::terminate();
    return kOutOfMemory;
  }
  {
    WDL_MutexLock lock(&PluginLock());
    RestorePreset(0);
    // Preset 0 is the program processing now runs: its value (0) sent again changes nothing.
    mProgramValue = 0.0;
  }
  return result;
}

void IPlugVST3::RegisterHostParameters() {
  if (NPresets() > 0) {
    // A program-change parameter with one step per preset.
    parameters().addParameter("Preset", kPresetParamId, "", 0.0, NPresets(), ParameterInfo::kIsProgramChange);
  }
  if (!IsInstrument()) {
    // Owned here until the container takes it, so that a failed allocation loses nothing.
    auto bypass = std::make_unique<StringListParameter>(
        "Bypass", kBypassParamId, "",
        ParameterInfo::kCanAutomate | ParameterInfo::kIsList | ParameterInfo::kIsBypass);
    bypass->appendString("off");
    bypass->appendString("on");
    parameters().addParameter(bypass.release());
  }
  for (int i = 0; i < NParams(); ++i) {
    const IParam* p = ParamAt(i);
    const ParamID id = static_cast<ParamID>(i);
    std::unique_ptr<Parameter> hostParam;
    if (p->GetKind() == IParam::kKindSwitch) {
      auto list = std::make_unique<StringListParameter>(p->Name(), id, "");
      list->appendString("off");
      list->appendString("on");
      hostParam = std::move(list);
    } else {
      auto range =
          std::make_unique<RangeParameter>(p->Name(), id, p->Label(), p->Min(), p->Max(), p->Default());
      range->setPrecision(p->Decimals());
      hostParam = std::move(range);
    }
    // Host-facing defaults follow the parameter table through the framework's
    // own mapping (curved for Frequency; Auto speed on).
    hostParam->getInfo().defaultNormalizedValue = p->ToNormalized(p->Default());
    hostParam->setNormalized(hostParam->getInfo().defaultNormalizedValue);
    parameters().addParameter(hostParam.release());
  }
}

void IPlugVST3::UpdateChannelConnections() {
  const AudioBus* in = getAudioInput(0);
  const AudioBus* out = getAudioOutput(0);
  const int nIn = in ? in->getChannelCount() : 0;
  const int nOut = out ? out->getChannelCount() : 0;
  for (int c = 0; c < NInChannels(); ++c) SetInChannelConnected(c, c < nIn);
  for (int c = 0; c < NOutChannels(); ++c) SetOutChannelConnected(c, c < nOut);
}

// ---- IComponent

// The component's state calls carry the VST3 state too: hosts that save
// through the component (and the bypass-persistence check) would lose it otherwise.
tresult IPlugVST3::setProcessorState(IBStream* state) { return RestoreStateAndTell(state); }

tresult IPlugVST3::getProcessorState(IBStream* state) {
  return Guarded(kOutOfMemory, [&] { return SaveState(state); });
}

// ---- IAudioProcessor

tresult PLUGIN_API IPlugVST3::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                 SpeakerArrangement* outputs, int32 numOuts) {
  return Guarded(kResultFalse, [&] { return ArrangeBuses(inputs, numIns, outputs, numOuts); });
}

tresult IPlugVST3::ArrangeBuses(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                int32 numOuts) {
  // Without an arrangement on each side there is nothing to read: refused, nothing changed.
  if (!inputs || !outputs || numIns < 1 || numOuts < 1) return kResultFalse;
  for (int c = 0; c < NInChannels(); ++c) SetInChannelConnected(c, false);
  for (int c = 0; c < NOutChannels(); ++c) SetOutChannelConnected(c, false);
  const int nIn = SpeakerArr::getChannelCount(inputs[0]);
  const int nOut = SpeakerArr::getChannelCount(outputs[0]);
  tresult result = kResultFalse;
  if (LegalIO(nIn, nOut)) {
    const AudioBus* in = getAudioInput(0);
    if (in && in->getChannelCount() != nIn) replaceAudioInput(0, "Input", ArrangementFor(nIn));
    const AudioBus* out = getAudioOutput(0);
    if (out && out->getChannelCount() != nOut) replaceAudioOutput(0, "Output", ArrangementFor(nOut));
    // No side-chain input and one output bus: only one bus on each side is accepted.
    result = numIns == 1 && numOuts == 1 ? kResultTrue : kResultFalse;
  }
  // The channels follow the buses as they now stand: a refused request leaves
  // the earlier arrangement connected instead of processing nothing at all.
  UpdateChannelConnections();
  return result;
}

tresult PLUGIN_API IPlugVST3::canProcessSampleSize(int32 symbolicSampleSize) {
  return symbolicSampleSize == kSample32 || symbolicSampleSize == kSample64 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API IPlugVST3::setupProcessing(ProcessSetup& setup) {
  if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue) return kResultFalse;
  int frames = setup.maxSamplesPerBlock;
  frames = frames < 1 ? 1 : (frames > kMaxSliceFrames ? kMaxSliceFrames : frames);
  // Made here, on the set-up thread, and swapped in under the lock: the audio
  // path never allocates. Buffers that are long enough already are kept (every
  // sample of them is written before it is read).
  const bool resize = frames > mBuffers.capacity;
  Buffers fresh;
  try {
    if (resize) fresh = MakeBuffers(frames);
    // A set-up whose buffers cannot be had is refused before anything changes:
    // the plug-in goes on in its earlier set-up instead of passing audio through.
    if (!ReserveProcessing(setup.sampleRate, frames)) return kOutOfMemory;
  } catch (...) {
    return kOutOfMemory;  // nothing changed
  }
  {
    WDL_MutexLock lock(&PluginLock());
    if (resize) std::swap(mBuffers, fresh);
    mBuffers.frames = frames;
  }
  // The bypass is left as the host set it: a device change (a new set-up)
  // must not bring back processing that the host and its project show bypassed.
  SetHostSampleRate(setup.sampleRate);
  SetHostBlockSize(mBuffers.frames);
  // No exception may reach the host.
  try {
    ResetProcessing();
  } catch (...) {
    return kInternalError;
  }
  mProcessSetup = setup;
  return kResultOk;
}

// Hosts switch processing on and off (some on an instance never activated): accepted, harmless.
tresult PLUGIN_API IPlugVST3::setProcessing(TBool /*state*/) { return kResultOk; }

tresult PLUGIN_API IPlugVST3::process(ProcessData& data) {
  ScopedDenormalGuard denormals;
  WDL_MutexLock lock(&PluginLock());
  try {
    if (data.processContext) {
      mProcessContext = *data.processContext;
      SetHostTempo(mProcessContext.tempo);
    }
    if (data.inputParameterChanges)
      ApplyHostParameterChanges(*data.inputParameterChanges, data.outputParameterChanges);
    if (data.symbolicSampleSize != kSample32 && data.symbolicSampleSize != kSample64) {
      // Samples of an unknown size cannot be read: an error, and silence in the
      // outputs rather than whatever they held (the changes above still apply).
      SilenceOutputs(data, mProcessSetup.symbolicSampleSize);
      return kInvalidArgument;
    }
    if (data.numSamples > 0) ProcessAudio(data);
  } catch (...) {
    SilenceOutputs(data, mProcessSetup.symbolicSampleSize);
    return kInternalError;
  }
  return kResultOk;
}

void IPlugVST3::ApplyHostParameterChanges(IParameterChanges& changes, IParameterChanges* outChanges) {
  const int32 count = changes.getParameterCount();
  for (int32 q = 0; q < count; ++q) {
    IParamValueQueue* queue = changes.getParameterData(q);
    if (!queue) continue;
    const int32 points = queue->getPointCount();
    if (points < 1) continue;
    int32 offset = 0;
    ParamValue value = 0.0;
    if (queue->getPoint(points - 1, offset, value) != kResultOk) continue;
    const ParamID id = queue->getParameterId();
    if (id == kBypassParamId) {
      ParamValue normalized = 0.0;
      if (!LimitNormalized(value, &normalized)) continue;
      mBypass.store(normalized > 0.5, std::memory_order_relaxed);
    } else if (id == kPresetParamId) {
      ParamValue normalized = 0.0;
      if (!LimitNormalized(value, &normalized)) continue;
      mPresetValue.store(normalized, std::memory_order_relaxed);
      TakeProgramValue(normalized, outChanges);
    } else if (IParam* param = PluginParam(id)) {
      ParamValue normalized = 0.0;
      if (!LimitNormalized(value, &normalized)) continue;
      param->StoreValue(param->FromNormalized(normalized));
      if (IGraphics* graphics = EditorGraphics())
        graphics->PushParamValue(static_cast<int>(id), normalized, true);
      ApplyParameterChange(static_cast<int>(id), kOriginHost);
    }
  }
}

void IPlugVST3::TakeProgramValue(ParamValue normalized, IParameterChanges* outChanges) {
  // Hosts send the program they show with the first block after a state
  // restore (and with later ones): the same value again is no program change,
  // or a reloaded project would fall back to the preset, unseen and unsaved.
  if (normalized == mProgramValue) return;
  mProgramValue = normalized;
  const double index = std::trunc(normalized * NPresets());
  if (index < 0.0 || index >= NPresets()) return;
  const int n = std::min(NParams(), static_cast<int>(mValuesBeforeProgram.size()));
  for (int i = 0; i < n; ++i) {
    const IParam* param = ParamAt(i);
    mValuesBeforeProgram[static_cast<size_t>(i)] = param ? param->Value() : 0.0;
  }
  if (!RestorePreset(static_cast<int>(index))) return;
  // What is heard is shown: the editor's controls take the preset's values,
  PushAllParamValues();
  // and told: one point at the block's start for each value the preset changed.
  if (!outChanges) return;
  for (int i = 0; i < n; ++i) {
    const IParam* param = ParamAt(i);
    if (!param || param->Value() == mValuesBeforeProgram[static_cast<size_t>(i)]) continue;
    int32 queueIndex = 0;
    IParamValueQueue* queue = outChanges->addParameterData(static_cast<ParamID>(i), queueIndex);
    int32 pointIndex = 0;
    if (queue) queue->addPoint(0, param->ToNormalized(param->Value()), pointIndex);
  }
}

void IPlugVST3::ProcessAudio(ProcessData& data) {
  const bool doubles = data.symbolicSampleSize == kSample64;
  if (!doubles && data.symbolicSampleSize != kSample32) return;
  // Without an output bus the block is still processed (into the wrapper's own
  // buffers), so meters, tempo follow and the automatic threshold keep going.
  AudioBusBuffers* outBus = data.numOutputs > 0 ? data.outputs : nullptr;
  const AudioBusBuffers* inBus = data.numInputs > 0 ? data.inputs : nullptr;
  // Channel c of a bus as the host passed it, or null (no pointer array, no such channel).
  auto channel = [doubles](const AudioBusBuffers* bus, int c) -> void* {
    if (!bus || c >= bus->numChannels) return nullptr;
    if (doubles) return bus->channelBuffers64 ? bus->channelBuffers64[c] : nullptr;
    return bus->channelBuffers32 ? bus->channelBuffers32[c] : nullptr;
  };
  const int hostOutChannels = outBus ? std::max(0, outBus->numChannels) : 0;
  if (outBus) outBus->silenceFlags = 0;

  const int nIn = static_cast<int>(mBuffers.in.size());
  const int nOut = static_cast<int>(mBuffers.out.size());
  const bool bypass = mBypass.load(std::memory_order_relaxed);
  const int total = data.numSamples;
  // A block longer than the set-up's maximum goes through in slices of at most that maximum.
  for (int done = 0; done < total;) {
    const int frames = std::min(mBuffers.frames, total - done);
    const size_t bytes = sizeof(double) * static_cast<size_t>(frames);
    // Inputs: copied into the wrapper's own buffers, so the host's input
    // buffers are never written, 64-bit samples included; a channel the host
    // does not supply (or that the arrangement leaves out) reads silence.
    for (int c = 0; c < nIn; ++c) {
      double* dst = mBuffers.in[static_cast<size_t>(c)].data();
      const void* src = IsInChannelConnected(c) ? channel(inBus, c) : nullptr;
      if (!src) {
        std::memset(dst, 0, bytes);
      } else if (doubles) {
        std::memcpy(dst, static_cast<const double*>(src) + done, bytes);
      } else {
        FloatsToDoubles(static_cast<const float*>(src) + done, dst, frames);
      }
    }
    if (bypass) {
      IPlugBase::ProcessAudioBlock(mBuffers.inPtr.data(), mBuffers.outPtr.data(), frames);
    } else {
      ProcessAudioBlock(mBuffers.inPtr.data(), mBuffers.outPtr.data(), frames);
    }
    // Outputs: every channel the host passes gets samples; channels the
    // plug-in does not deliver get silence.
    for (int c = 0; c < hostOutChannels; ++c) {
      void* dst = channel(outBus, c);
      if (!dst) continue;
      const double* src =
          c < nOut && IsOutChannelConnected(c) ? mBuffers.out[static_cast<size_t>(c)].data() : nullptr;
      if (doubles) {
        double* d = static_cast<double*>(dst) + done;
        if (src) {
          std::memcpy(d, src, bytes);
        } else {
          std::memset(d, 0, bytes);
        }
      } else {
        float* f = static_cast<float*>(dst) + done;
        if (src) {
          DoublesToFloats(src, f, frames);
        } else {
          std::memset(f, 0, sizeof(float) * static_cast<size_t>(frames));
        }
      }
    }
    done += frames;
  }
}

uint32 PLUGIN_API IPlugVST3::getProcessContextRequirements() {
  // Hosts that honour the requirements then send the tempo that Auto speed follows.
  return IProcessContextRequirements::kNeedTempo;
}

// ---- IEditController: state

// The component state the host hands over is the same VST3 state: restored like setState.
tresult PLUGIN_API IPlugVST3::setComponentState(IBStream* state) { return RestoreStateAndTell(state); }

tresult IPlugVST3::setControllerState(IBStream* state) { return RestoreStateAndTell(state); }

tresult IPlugVST3::getControllerState(IBStream* state) {
  return Guarded(kOutOfMemory, [&] { return SaveState(state); });
}

tresult IPlugVST3::SaveState(IBStream* state) {
  if (!state) return kInvalidArgument;
  WDL_MutexLock lock(&PluginLock());
  ByteChunk chunk;
  if (!SerializeParams(chunk)) return kResultFalse;
  // The bypass that processing follows, which is also what the controller shows.
  const int32_t bypass = IsBypassed() ? 1 : 0;
  uint8_t flag[4];
  for (int i = 0; i < 4; ++i)
    flag[i] = static_cast<uint8_t>((static_cast<uint32_t>(bypass) >> (8 * i)) & 0xFF);
  // A write the stream refuses or cuts short is a failed save, not an empty state that looks saved.
  if (!WriteAll(state, chunk.Bytes(), chunk.Size()) || !WriteAll(state, flag, 4)) return kResultFalse;
  return kResultOk;
}

tresult IPlugVST3::RestoreStateAndTell(IBStream* state) {
  bool valuesRestored = false;
  const tresult result = Guarded(kOutOfMemory, [&] { return RestoreState(state, valuesRestored); });
  // Hosts keep their own copy of every value and re-read them only when told.
  // Told with the plug-in lock released: the host may read the values back
  // here, or wait for its audio thread, which may be waiting for the lock.
  // Also after a stream cut short, which restores what it holds.
  if (valuesRestored) {
    if (IComponentHandler* handler = getComponentHandler()) handler->restartComponent(kParamValuesChanged);
  }
  return result;
}

tresult IPlugVST3::RestoreState(IBStream* state, bool& valuesRestored) {
  if (!state) return kInvalidArgument;
  WDL_MutexLock lock(&PluginLock());
  // The current state gives the length to read, and fills what a short stream leaves out.
  ByteChunk chunk;
  SerializeParams(chunk);
  if (chunk.Size() <= 0) return kResultFalse;
  int32 read = -1;
  const tresult result = state->read(chunk.Bytes(), chunk.Size(), &read);
  // Only the bytes the stream gave are read: a value it cuts short is taken as
  // 0.0 and those after it keep theirs, rather than mixing in the old state's bytes.
  chunk.Resize(BytesMoved(result, read, chunk.Size()));
  UnserializeParams(chunk, 0);
  valuesRestored = true;
  uint8_t flag[4] = {};
  int32 flagRead = -1;
  const tresult flagResult = state->read(flag, 4, &flagRead);
  if (flagResult != kResultOk || BytesMoved(flagResult, flagRead, 4) != 4) return kResultFalse;
  const uint32_t bypass = static_cast<uint32_t>(flag[0]) | (static_cast<uint32_t>(flag[1]) << 8) |
                          (static_cast<uint32_t>(flag[2]) << 16) | (static_cast<uint32_t>(flag[3]) << 24);
  mBypass.store(bypass != 0, std::memory_order_relaxed);
  PushAllParamValues();
  return kResultOk;
}

// ---- IEditController: values and texts

tresult PLUGIN_API IPlugVST3::getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                                    String128 string) {
  return Guarded(kOutOfMemory, [&] { return ParamStringByValue(id, valueNormalized, string); });
}

tresult IPlugVST3::ParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) {
  const IParam* param = PluginParam(id);
  if (!param) return SingleComponentEffect::getParamStringByValue(id, valueNormalized, string);
  if (!string) return kInvalidArgument;
  ParamValue normalized = 0.0;
  if (!LimitNormalized(valueNormalized, &normalized)) return kInvalidArgument;
  char text[IParam::kTextSize];
  param->FormatPlainValue(param->FromNormalized(normalized), text, sizeof(text));
  StringConvert::toString128(text, string);
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) {
  return Guarded(kOutOfMemory, [&] { return ParamValueByString(id, string, valueNormalized); });
}

tresult IPlugVST3::ParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) {
  const IParam* param = PluginParam(id);
  if (!param) return SingleComponentEffect::getParamValueByString(id, string, valueNormalized);
  if (!string) return kInvalidArgument;
  const std::string text = StringConvert::toUtf8(string);
  for (int i = 0; i < param->NDisplayTexts(); ++i) {
    int value = 0;
    const char* display = param->DisplayText(i, &value);
    if (display && text == display) {
      valueNormalized = param->ToNormalized(value);
      return kResultOk;
    }
  }
  const char* begin = text.c_str();
  const char* end = begin + text.size();
  while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
  if (begin < end && *begin == '+') ++begin;
  double plain = 0.0;
  const auto parsed = std::from_chars(begin, end, plain);
  if (parsed.ec != std::errc() || std::isnan(plain)) return kResultFalse;
  valueNormalized = param->ToNormalized(plain);
  return kResultOk;
}

ParamValue PLUGIN_API IPlugVST3::normalizedParamToPlain(ParamID id, ParamValue valueNormalized) {
  const IParam* param = PluginParam(id);
  if (!param) return SingleComponentEffect::normalizedParamToPlain(id, valueNormalized);
  ParamValue normalized = 0.0;
  if (!LimitNormalized(valueNormalized, &normalized)) return param->Min();
  return param->FromNormalized(normalized);
}

ParamValue PLUGIN_API IPlugVST3::plainParamToNormalized(ParamID id, ParamValue plainValue) {
  const IParam* param = PluginParam(id);
  if (!param) return SingleComponentEffect::plainParamToNormalized(id, plainValue);
  return param->ToNormalized(plainValue);
}

ParamValue PLUGIN_API IPlugVST3::getParamNormalized(ParamID id) {
  if (id == kBypassParamId) return IsBypassed() ? 1.0 : 0.0;
  if (id == kPresetParamId && NPresets() > 0) return mPresetValue.load(std::memory_order_relaxed);
  const IParam* param = PluginParam(id);
  return param ? param->ToNormalized(param->Value()) : 0.0;
}

tresult PLUGIN_API IPlugVST3::setParamNormalized(ParamID id, ParamValue value) {
  ParamValue normalized = 0.0;
  // The bypass the host sets here is the bypass: the next block is passed
  // through (or processed again), and the controller and the state show it.
  if (id == kBypassParamId) {
    if (!LimitNormalized(value, &normalized)) return kResultFalse;
    mBypass.store(normalized > 0.5, std::memory_order_relaxed);
    return kResultOk;
  }
  // The preset is kept and shown; it is restored when the change comes with a process call.
  if (id == kPresetParamId && NPresets() > 0) {
    if (!LimitNormalized(value, &normalized)) return kResultFalse;
    mPresetValue.store(normalized, std::memory_order_relaxed);
    return kResultOk;
  }
  IParam* param = PluginParam(id);
  if (!param) return kResultFalse;
  if (!LimitNormalized(value, &normalized)) return kResultFalse;
  param->StoreValue(param->FromNormalized(normalized));
  // The controls of an open editor follow the host.
  if (IGraphics* graphics = EditorGraphics())
    graphics->PushParamValue(static_cast<int>(id), normalized, true);
  return kResultOk;
}

// ---- Editor edits to the host

void IPlugVST3::InformHostOfParamChange(int index, double normalized) {
  performEdit(static_cast<ParamID>(index), normalized);
}

void IPlugVST3::BeginInformHostOfParamChange(int index) { beginEdit(static_cast<ParamID>(index)); }

void IPlugVST3::EndInformHostOfParamChange(int index) { endEdit(static_cast<ParamID>(index)); }

// ---- Editor view

IPlugView* PLUGIN_API IPlugVST3::createView(FIDString name) {
  if (!name || std::strcmp(name, "editor") != 0) return nullptr;
#if defined(__linux__)
  if (dynamic_cast<IGraphicsLinux*>(EditorGraphics())) return new (std::nothrow) IPlugVST3View(this);
#elif defined(_WIN32)
  if (dynamic_cast<IGraphicsWin*>(EditorGraphics())) return new (std::nothrow) IPlugVST3ViewWin(this);
#endif
  return nullptr;
}

bool IPlugVST3::PopupHostContextMenuForParam(int paramIdx, int x, int y) {
  IComponentHandler* handler = getComponentHandler();
  if (!mOpenView || !handler || paramIdx < 0) return false;
  IComponentHandler3* handler3 = nullptr;
  if (handler->queryInterface(IComponentHandler3::iid, reinterpret_cast<void**>(&handler3)) != kResultOk ||
      !handler3)
    return false;
  const ParamID id = static_cast<ParamID>(paramIdx);
  IContextMenu* menu = handler3->createContextMenu(mOpenView, &id);
  handler3->release();
  if (!menu) return false;
  menu->popup(x, y);
  menu->release();
  return true;
}
