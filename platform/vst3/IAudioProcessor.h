#pragma once

#include <cstddef>
#include <cstdint>

#include "FUnknown.h"
#include "IEventList.h"
#include "IParameterChanges.h"
#include "ProcessContext.h"
#include "VstTypes.h"

namespace Steinberg::Vst {

// The processing set-up. 24 bytes.
struct ProcessSetup {
  int32 processMode;
  int32 symbolicSampleSize;
  int32 maxSamplesPerBlock;
  SampleRate sampleRate;
};

// The channel buffers of one audio bus. 24 bytes. Which union member is valid
// follows the process data's symbolic sample size.
struct AudioBusBuffers {
  int32 numChannels;
  uint64 silenceFlags;  // bit n: channel n is all zeros
  union {
    Sample32** channelBuffers32;
    Sample64** channelBuffers64;
  };
};

// Everything one process call receives. 80 bytes. Every pointer may be null.
struct ProcessData {
  int32 processMode;
  int32 symbolicSampleSize;
  int32 numSamples;
  int32 numInputs;
  int32 numOutputs;
  AudioBusBuffers* inputs;
  AudioBusBuffers* outputs;
  IParameterChanges* inputParameterChanges;
  IParameterChanges* outputParameterChanges;
  IEventList* inputEvents;
  IEventList* outputEvents;
  ProcessContext* processContext;
};

// The audio processor. Slots 3-10 (base FUnknown, not IComponent).
class IAudioProcessor : public FUnknown {
 public:
  // User-interface thread. Proposes the arrangements of the buses; kResultTrue
  // only when accepted and now current.
  virtual tresult PLUGIN_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                SpeakerArrangement* outputs, int32 numOuts) = 0;
  // Any thread (some hosts ask from the audio thread). The arrangement of bus `index`.
  virtual tresult PLUGIN_API getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) = 0;
  // User-interface thread. kResultTrue when samples of that size can be processed.
  virtual tresult PLUGIN_API canProcessSampleSize(int32 symbolicSampleSize) = 0;
  // Any thread. The processing latency in samples.
  virtual uint32 PLUGIN_API getLatencySamples() = 0;
  // User-interface thread, inactive component. Fixes mode, sample size, block size and rate.
  virtual tresult PLUGIN_API setupProcessing(ProcessSetup& setup) = 0;
  // Audio or user-interface thread. Processing starts or stops.
  virtual tresult PLUGIN_API setProcessing(TBool state) = 0;
  // Audio thread. Processes one block.
  virtual tresult PLUGIN_API process(ProcessData& data) = 0;
  // Any thread. The tail length in samples.
  virtual uint32 PLUGIN_API getTailSamples() = 0;

  static constexpr FUID iid{0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D};
};

static_assert(sizeof(ProcessSetup) == 24 && alignof(ProcessSetup) == 8);
static_assert(offsetof(ProcessSetup, maxSamplesPerBlock) == 8 && offsetof(ProcessSetup, sampleRate) == 16);
static_assert(sizeof(AudioBusBuffers) == 24 && alignof(AudioBusBuffers) == 8);
static_assert(offsetof(AudioBusBuffers, silenceFlags) == 8 &&
              offsetof(AudioBusBuffers, channelBuffers32) == 16 &&
              offsetof(AudioBusBuffers, channelBuffers64) == 16);
#if UINTPTR_MAX == 0xFFFFFFFFu
// 32-bit: the pointers follow the five integers directly.
static_assert(sizeof(ProcessData) == 48 && offsetof(ProcessData, inputs) == 20 &&
              offsetof(ProcessData, processContext) == 44);
#else
static_assert(sizeof(ProcessData) == 80 && alignof(ProcessData) == 8);
static_assert(offsetof(ProcessData, numSamples) == 8 && offsetof(ProcessData, numOutputs) == 16 &&
              offsetof(ProcessData, inputs) == 24 && offsetof(ProcessData, outputs) == 32 &&
              offsetof(ProcessData, inputParameterChanges) == 40 &&
              offsetof(ProcessData, outputParameterChanges) == 48 &&
              offsetof(ProcessData, inputEvents) == 56 && offsetof(ProcessData, outputEvents) == 64 &&
              offsetof(ProcessData, processContext) == 72);
#endif

}  // namespace Steinberg::Vst
