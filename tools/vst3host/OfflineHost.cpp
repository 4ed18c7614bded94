/*
 * Drives one VST3 component through an offline render the way a host would. Render runs Create,
 * Prepare and Process in that order, stops at the first that fails, then undoes whatever was set
 * up. Create finds and initializes the audio module and lists its parameters. Prepare negotiates
 * buses, sample size and set-up, restores state, schedules parameter changes and activates the
 * component; Process then feeds the file block by block with transport and parameter changes.
 * Flags record each lifecycle step that succeeded so TearDown reverses only those, and the saved
 * state waits in members for WriteState.
 */
#include "OfflineHost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "vst3/StringConvert.h"
#include "vst3/hosting/MemoryStream.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

constexpr const char* kAudioModuleClass = "Audio Module Class";
// Caps the channel count an auxiliary bus reports, so Process allocates at most 32 arrays for such
// a bus.
constexpr int32 kMaxAuxChannels = 32;

std::string Lower(std::string text) {
  // The unsigned char cast keeps tolower defined for bytes above 127.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string ResultText(tresult r) { return "answer " + std::to_string(r); }

}  // namespace

bool OfflineHost::Render(IPluginFactory* factory, const HostOptions& options, const AudioFile& input,
                         AudioFile& output, std::string& error) {
  mWarnings.clear();
  // The && chain short-circuits, so each step runs only after the ones before it succeeded.
  const bool ok =
      Create(factory, error) && Prepare(options, input, error) && Process(options, input, output, error);
  // Stop processing before the state is saved, as a host does before it saves a project.
  if (mProcessing) mProcessor->setProcessing(false);
  mProcessing = false;
  if (mActive) mComponent->setActive(false);
  mActive = false;
  // Reset on each run. When the render fails or no --state-out was asked for, both stay empty for
  // WriteState.
  mSavedState.clear();
  mStateError.clear();
  if (ok && !options.stateOut.empty()) SaveState();
  // mProcessing and mActive were just cleared, so TearDown does not repeat those two steps.
  TearDown();
  return ok;
}

bool OfflineHost::Create(IPluginFactory* factory, std::string& error) {
  if (!factory) {
    error = "no plug-in factory";
    return false;
  }
  PClassInfo info{};
  bool found = false;
  const int32 count = factory->countClasses();
  // The first class whose category matches is used, and the search stops there.
  for (int32 i = 0; i < count && !found; ++i) {
    PClassInfo candidate{};
    if (factory->getClassInfo(i, &candidate) != kResultOk) continue;
    if (std::strncmp(candidate.category, kAudioModuleClass, PClassInfo::kCategorySize) == 0) {
      info = candidate;
      found = true;
    }
  }
  if (!found) {
    error = "the module offers no \"Audio Module Class\"";
    return false;
  }
  const std::string name(info.name, strnlen(info.name, PClassInfo::kNameSize));

  const tresult created = factory->createInstance(info.cid, IComponent::iid, mComponent.putVoid());
  if (created != kResultOk || !mComponent) {
    // detach clears the pointer without a release call, so TearDown has nothing here to release.
    mComponent.detach();
    error = "cannot create " + name + " (" + ResultText(created) + ")";
    return false;
  }
  // adopt takes over the new object's first reference without adding another.
  mHostContext = IPtr<HostApplication>::adopt(new HostApplication("tp_vst3host"));
  const tresult initialized = mComponent->initialize(mHostContext.get());
  if (initialized != kResultOk) {
    // A host releases an object whose initialize failed without terminating it.
    error = name + " refused to initialize (" + ResultText(initialized) + ")";
    return false;
  }
  // From here on TearDown calls terminate, even if a later step of Create fails.
  mInitialized = true;
  mProcessor = queryInterfaceAs<IAudioProcessor>(mComponent.get());
  if (!mProcessor) {
    error = name + " has no audio processor interface";
    return false;
  }
  // The controller must be an interface of the component object itself.
  mController = queryInterfaceAs<IEditController>(mComponent.get());
  if (!mController) {
    error = name + " has a separate edit controller, which this host does not load";
    return false;
  }
  // The component's state goes to the controller, whatever either answers.
  IPtr<MemoryStream> componentState = IPtr<MemoryStream>::adopt(new MemoryStream());
  // A failed getState simply skips the hand-over to the controller.
  if (mComponent->getState(componentState.get()) == kResultOk) {
    componentState->seek(0, IBStream::kIBSeekSet, nullptr);
    mController->setComponentState(componentState.get());
  }
  mHandler = IPtr<RecordingComponentHandler>::adopt(new RecordingComponentHandler());
  mController->setComponentHandler(mHandler.get());
  mHandlerSet = true;

  mParams.clear();
  const int32 paramCount = mController->getParameterCount();
  for (int32 i = 0; i < paramCount; ++i) {
    ParameterInfo p{};
    if (mController->getParameterInfo(i, p) != kResultOk) continue;
    // A parameter whose info cannot be read is left out, so neither --set nor --bypass can find
    // it. Titles are converted from the 128-unit UTF-16 field.
    mParams.push_back({p.id, StringConvert::toUtf8(p.title, 128), p.flags});
  }
  return true;
}

bool OfflineHost::Prepare(const HostOptions& options, const AudioFile& input, std::string& error) {
  const int channels = input.Channels();
  if (channels < 1 || channels > 2) {
    error = "the input has " + std::to_string(channels) + " channels; only mono and stereo files are taken";
    return false;
  }
  const SpeakerArrangement wanted = channels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
  const char* wantedName = channels == 1 ? "mono" : "stereo";
  const int32 nIn = mComponent->getBusCount(kAudio, kInput);
  const int32 nOut = mComponent->getBusCount(kAudio, kOutput);
  if (nIn < 1 || nOut < 1) {
    error = "the plug-in has no audio input or no audio output bus";
    return false;
  }
  // Main buses get the file's arrangement, other buses keep theirs.
  std::vector<SpeakerArrangement> ins(static_cast<size_t>(nIn), wanted),
      outs(static_cast<size_t>(nOut), wanted);
  // Auxiliary buses keep their current arrangement, or stereo if the plug-in will not tell. For
  // example, a stereo effect with a sidechain input gets {stereo, the sidechain's own} for its
  // inputs.
  for (int32 i = 1; i < nIn; ++i)
    if (mProcessor->getBusArrangement(kInput, i, ins[static_cast<size_t>(i)]) != kResultOk)
      ins[static_cast<size_t>(i)] = SpeakerArr::kStereo;
  for (int32 i = 1; i < nOut; ++i)
    if (mProcessor->getBusArrangement(kOutput, i, outs[static_cast<size_t>(i)]) != kResultOk)
      outs[static_cast<size_t>(i)] = SpeakerArr::kStereo;
  const tresult arranged = mProcessor->setBusArrangements(ins.data(), nIn, outs.data(), nOut);
  if (arranged != kResultOk) {
    error = std::string("the plug-in does not take ") + wantedName + " input and output (" +
            ResultText(arranged) + ")";
    return false;
  }
  const int32 sampleSize = options.doubleSamples ? kSample64 : kSample32;
  if (mProcessor->canProcessSampleSize(sampleSize) != kResultOk) {
    error =
        std::string("the plug-in cannot process ") + (options.doubleSamples ? "64" : "32") + "-bit samples";
    return false;
  }
  // blockSize goes in as the largest block; Process never passes more frames than this in one
  // call.
  ProcessSetup setup{kOffline, sampleSize, options.blockSize, static_cast<double>(input.SampleRate())};
  const tresult setUp = mProcessor->setupProcessing(setup);
  if (setUp != kResultOk) {
    error = "the plug-in refused the processing set-up (" + std::to_string(input.SampleRate()) +
            " Hz, block " + std::to_string(options.blockSize) + ", " + ResultText(setUp) + ")";
    return false;
  }
  // Restored after setupProcessing and before ScheduleChanges, so --set values land on top of the
  // restored state.
  if (!options.stateIn.empty() && !RestoreState(options.stateIn, error)) return false;
  if (!ScheduleChanges(options, input, error)) return false;

  // Only the main buses, index 0, are activated, and mBusesActive is set whatever these calls
  // answer.
  mComponent->activateBus(kAudio, kInput, 0, true);
  mComponent->activateBus(kAudio, kOutput, 0, true);
  mBusesActive = true;
  const tresult activated = mComponent->setActive(true);
  if (activated != kResultOk) {
    error = "the plug-in refused to activate (" + ResultText(activated) + ")";
    return false;
  }
  mActive = true;
  // Plug-ins may answer not-implemented here; hosts go on either way.
  mProcessor->setProcessing(true);
  mProcessing = true;
  return true;
}

const OfflineHost::ParamInfo* OfflineHost::FindParam(const std::string& name) const {
  const std::string wanted = Lower(name);
  // Titles are tried first, so a parameter titled "5" wins over the one whose id is 5.
  for (const auto& p : mParams)
    if (Lower(p.title) == wanted) return &p;
  // A numeric id, decimal or 0x-hexadecimal.
  char* end = nullptr;
  const unsigned long long id = std::strtoull(name.c_str(), &end, 0);
  // The leading-digit test refuses signs, spaces and the empty name; strtoull would read "" as 0
  // and match id 0. The *end check demands that the whole name be the number.
  if (!name.empty() && std::isdigit(static_cast<unsigned char>(name[0])) && end && *end == 0)
    for (const auto& p : mParams)
      if (p.id == id) return &p;
  // The returned pointer points into mParams and stays valid until the next Create clears it.
  return nullptr;
}

bool OfflineHost::ScheduleChanges(const HostOptions& options, const AudioFile& input, std::string& error) {
  mChanges.clear();
  for (const auto& value : options.params) {
    const ParamInfo* p = FindParam(value.name);
    if (!p) {
      error = "the plug-in has no parameter '" + value.name + "'; it has:";
      for (const auto& q : mParams) error += " \"" + q.title + "\" (" + std::to_string(q.id) + ")";
      return false;
    }
    // A plain value out of range ends up at 0 or 1 instead of being refused.
    const double normalized = std::clamp(mController->plainParamToNormalized(p->id, value.plain), 0.0, 1.0);
    long long frame = 0;
    if (value.seconds >= 0.0) {
      // Compared as a double first: a time far past the end (1e300 s) has no frame number.
      const double at = std::floor(value.seconds * input.SampleRate());
      // A change is kept when its frame lies inside the input or at frame 0, so a 0 s change still
      // applies to an empty input. On a 441000-frame file, 10 s lands on frame 441000 and is
      // dropped with a warning.
      if (!(at < static_cast<double>(input.Frames())) && !(at <= 0.0)) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", value.seconds);
        mWarnings.push_back("automation of \"" + p->title + "\" at " + seconds +
                            " s lies past the end of the input; ignored");
        continue;
      }
      frame = static_cast<long long>(at);
    } else {
      // A --set value goes to the controller now and is also queued at frame 0, so the processor
      // gets it in the first process call.
      mController->setParamNormalized(p->id, normalized);
    }
    mChanges.push_back({frame, p->id, normalized});
  }
  if (options.bypass) {
    // The first parameter flagged as bypass is used.
    const auto bypass = std::find_if(mParams.begin(), mParams.end(),
                                     [](const ParamInfo& p) { return p.flags & ParameterInfo::kIsBypass; });
    if (bypass == mParams.end()) {
      error = "the plug-in has no bypass parameter";
      return false;
    }
    mController->setParamNormalized(bypass->id, 1.0);
    mChanges.push_back({0, bypass->id, 1.0});
  }
  // stable_sort keeps command-line order among changes at the same frame, with the bypass change
  // after the --set values.
  std::stable_sort(mChanges.begin(), mChanges.end(),
                   [](const Change& a, const Change& b) { return a.frame < b.frame; });
  return true;
}

bool OfflineHost::RestoreState(const std::string& path, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot read the state file " + path;
    return false;
  }
  // The whole file is read into memory; an empty file becomes a zero-byte stream.
  const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Project-load order: component state, the same bytes to the controller, then the controller state.
  IPtr<MemoryStream> stream =
      IPtr<MemoryStream>::adopt(new MemoryStream(bytes.data(), static_cast<int64>(bytes.size())));
  const bool component = mComponent->setState(stream.get()) == kResultOk;
  if (component) {
    // Rewound before each reader, since the previous one left the position wherever it stopped.
    stream->seek(0, IBStream::kIBSeekSet, nullptr);
    mController->setComponentState(stream.get());
  }
  stream->seek(0, IBStream::kIBSeekSet, nullptr);
  const tresult controller = mController->setState(stream.get());
  // Fails only when both the component and the controller refuse; either one accepting is enough.
  if (!component && controller != kResultOk) {
    error = "the plug-in refused the state in " + path + " (" + std::to_string(bytes.size()) + " bytes, " +
            ResultText(controller) + ")";
    return false;
  }
  return true;
}

void OfflineHost::SaveState() {
  IPtr<MemoryStream> stream = IPtr<MemoryStream>::adopt(new MemoryStream());
  // Only the controller's getState is stored.
  const tresult saved = mController->getState(stream.get());
  if (saved != kResultOk) {
    mStateError = "the plug-in did not save its state (" + ResultText(saved) + ")";
    return;
  }
  mSavedState = stream->getData();
}

bool OfflineHost::WriteState(const std::string& path, std::string& error) const {
  // A failure from SaveState surfaces here, because Render does not fail for it.
  if (!mStateError.empty()) {
    error = mStateError;
    return false;
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(mSavedState.data()),
             static_cast<std::streamsize>(mSavedState.size()));
  // close flushes, so the check after it catches a failed open as well as a failed write.
  file.close();
  if (!file) {
    error = "cannot write the state file " + path;
    return false;
  }
  return true;
}

bool OfflineHost::Process(const HostOptions& options, const AudioFile& input, AudioFile& output,
                          std::string& error) {
  const int channels = input.Channels();
  const int block = options.blockSize;
  const long long total = input.Frames();
  const bool wide = options.doubleSamples;
  // The output gets the input's shape, and the loop below overwrites every frame.
  output = AudioFile(channels, total, input.SampleRate());

  // One set of channel arrays per bus; the main buses carry the file.
  struct Bus {
    std::vector<std::vector<float>> f32;
    std::vector<std::vector<double>> f64;
    std::vector<float*> p32;
    std::vector<double*> p64;
  };
  auto makeBuses = [&](BusDirection dir) {
    const int32 count = mComponent->getBusCount(kAudio, dir);
    std::vector<Bus> buses(static_cast<size_t>(std::max(count, 0)));
    for (int32 b = 0; b < count; ++b) {
      // The main bus takes the file's channel count. An auxiliary bus takes the count BusInfo
      // reports, capped at kMaxAuxChannels, or no channels if the query fails.
      int32 n = channels;
      if (b > 0) {
        BusInfo info{};
        n = mComponent->getBusInfo(kAudio, dir, b, info) == kResultOk
                ? std::clamp(info.channelCount, 0, kMaxAuxChannels)
                : 0;
      }
      Bus& bus = buses[static_cast<size_t>(b)];
      bus.f32.assign(static_cast<size_t>(n), std::vector<float>(static_cast<size_t>(block), 0.0f));
      bus.f64.assign(static_cast<size_t>(n), std::vector<double>(static_cast<size_t>(block), 0.0));
      for (int32 c = 0; c < n; ++c) {
        // The pointers go into the inner vectors' heap storage, which stays in place when buses is
        // returned, as long as those vectors are not resized.
        bus.p32.push_back(bus.f32[static_cast<size_t>(c)].data());
        bus.p64.push_back(bus.f64[static_cast<size_t>(c)].data());
      }
    }
    return buses;
  };
  std::vector<Bus> inBuses = makeBuses(kInput), outBuses = makeBuses(kOutput);
  auto busBuffers = [&](std::vector<Bus>& buses) {
    std::vector<AudioBusBuffers> result(buses.size());
    for (size_t b = 0; b < buses.size(); ++b) {
      result[b].numChannels = static_cast<int32>(buses[b].p32.size());
      result[b].silenceFlags = 0;
      if (wide)
        result[b].channelBuffers64 = buses[b].p64.data();
      else
        result[b].channelBuffers32 = buses[b].p32.data();
    }
    return result;
  };
  // These point into inBuses and outBuses, which must outlive them and stay unchanged.
  std::vector<AudioBusBuffers> inBuffers = busBuffers(inBuses), outBuffers = busBuffers(outBuses);

  IPtr<ParameterChanges> inChanges = IPtr<ParameterChanges>::adopt(new ParameterChanges());
  IPtr<ParameterChanges> outChanges = IPtr<ParameterChanges>::adopt(new ParameterChanges());
  IPtr<EventList> inEvents = IPtr<EventList>::adopt(new EventList());
  IPtr<EventList> outEvents = IPtr<EventList>::adopt(new EventList());

  ProcessContext context{};
  context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid | ProcessContext::kTimeSigValid |
                  ProcessContext::kProjectTimeMusicValid | ProcessContext::kBarPositionValid |
                  ProcessContext::kContTimeValid;
  context.sampleRate = input.SampleRate();
  context.tempo = options.tempoBpm;
  context.timeSigNumerator = 4;
  context.timeSigDenominator = 4;

  ProcessData data{};
  data.processMode = kOffline;
  data.symbolicSampleSize = wide ? kSample64 : kSample32;
  data.numInputs = static_cast<int32>(inBuffers.size());
  data.numOutputs = static_cast<int32>(outBuffers.size());
  data.inputs = inBuffers.data();
  data.outputs = outBuffers.data();
  data.inputParameterChanges = inChanges.get();
  data.outputParameterChanges = outChanges.get();
  data.inputEvents = inEvents.get();
  data.outputEvents = outEvents.get();
  data.processContext = &context;

  size_t nextChange = 0;
  // For an empty input with scheduled changes, the second test allows one zero-frame call so the
  // changes still reach the plug-in; the n == 0 check below then ends the loop.
  for (long long start = 0; start < total || (start == 0 && nextChange < mChanges.size()); start += block) {
    // For example, 1000 frames with block 512 give calls of 512 and 488 frames.
    const int n = static_cast<int>(std::min<long long>(block, total - start));
    for (int c = 0; c < channels; ++c) {
      // Only the main input bus is fed; auxiliary inputs keep their zero-filled arrays.
      const double* from = input.Channel(c).data() + start;
      Bus& bus = inBuses[0];
      if (wide)
        std::copy(from, from + n, bus.f64[static_cast<size_t>(c)].begin());
      else
        for (int i = 0; i < n; ++i)
          bus.f32[static_cast<size_t>(c)][static_cast<size_t>(i)] = static_cast<float>(from[i]);
    }
    inChanges->clear();
    outChanges->clear();
    outEvents->clear();
    // Every change before this block's end goes in, with its offset clamped at 0. For example,
    // with block 512, a change at frame 700 lands in the block starting at 512 with offset 188.
    for (; nextChange < mChanges.size() && mChanges[nextChange].frame < start + n; ++nextChange) {
      const Change& change = mChanges[nextChange];
      inChanges->addChange(change.id, static_cast<int32>(std::max<long long>(change.frame - start, 0)),
                           change.normalized);
    }
    // Transport: the position of this block's first frame.
    const double quarters = static_cast<double>(start) / input.SampleRate() * options.tempoBpm / 60.0;
    context.projectTimeSamples = start;
    context.continousTimeSamples = start;
    context.projectTimeMusic = quarters;
    context.barPositionMusic = std::floor(quarters / 4.0) * 4.0;
    data.numSamples = n;

    const tresult processed = mProcessor->process(data);
    if (processed != kResultOk) {
      error = "the plug-in's process call failed at " +
              std::to_string(static_cast<double>(start) / input.SampleRate()) + " s (" +
              ResultText(processed) + ")";
      return false;
    }
    for (int c = 0; c < channels; ++c) {
      double* to = output.Channel(c).data() + start;
      // Only the main output bus is copied to the file.
      const Bus& bus = outBuses[0];
      if (wide)
        std::copy_n(bus.f64[static_cast<size_t>(c)].begin(), n, to);
      else
        for (int i = 0; i < n; ++i) to[i] = bus.f32[static_cast<size_t>(c)][static_cast<size_t>(i)];
    }
    if (mProgress) mProgress(start + n, total);
    if (n == 0) break;
  }
  return true;
}

// Each step runs only if its flag shows it was reached, in the reverse of set-up order, so this
// works after a failure at any point of Create or Prepare.
void OfflineHost::TearDown() {
  if (mProcessing && mProcessor) mProcessor->setProcessing(false);
  if (mActive && mComponent) mComponent->setActive(false);
  if (mBusesActive && mComponent) {
    mComponent->activateBus(kAudio, kInput, 0, false);
    mComponent->activateBus(kAudio, kOutput, 0, false);
  }
  if (mHandlerSet && mController) mController->setComponentHandler(nullptr);
  if (mInitialized && mComponent) mComponent->terminate();
  mProcessing = mActive = mBusesActive = mHandlerSet = mInitialized = false;
  // The processor and controller, both queried from the component, are released before it; the
  // handler and host context go last.
  mController.reset();
  mProcessor.reset();
  mComponent.reset();
  mHandler.reset();
  mHostContext.reset();
}
