// The VST3 wrapper driven directly with a small plug-in of its own: which
// hooks run with which origin, what reaches the host's component handler,
// and the real-time properties of the process call.

#include <gtest/gtest.h>

#include <vector>

#include "AllocationCounter.h"
#include "IParam.h"
#include "IPlugVST3.h"
#include "ScopedDenormalGuard.h"
#include "vst3/hosting/HostApplication.h"
#include "vst3/hosting/ParameterChanges.h"
#include "vst3/hosting/RecordingComponentHandler.h"

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

// Two parameters (a number and a switch), one preset, "1-1 2-2"; records its hook calls.
class RecordingPlug : public IPlugVST3 {
 public:
  // One recorded ApplyParameterChange call: the parameter index and the origin the wrapper gave
  // it.
  struct Change {
    int index;
    ParamChangeOrigin origin;
  };

  RecordingPlug() : IPlugVST3(2, "1-1 2-2", 1, "Rec", "", "Maker", 0x00010000, 0x5263706C, 0x4D6B7231) {
    ParamAt(0)->DefineNumber("Level", -6.0, -24.0, 0.0, 0.1, "dB");
    ParamAt(1)->DefineSwitch("Mode", true);
    // One preset is stored from the defaults just defined, and initialise later restores it, which
    // reports each of the two parameters once.
    StoreDefaultPresets("-", 1);
  }

  void ResetProcessing() override { ++resets; }
  // Each request is recorded; refuseReserve makes the wrapper see a failed reservation, which
  // setupProcessing must answer with kOutOfMemory.
  bool ReserveProcessing(double sampleRateHz, int blockFrames) override {
    reserved.push_back({sampleRateHz, blockFrames});
    return !refuseReserve;
  }
  void ApplyParameterChange(int index, ParamChangeOrigin origin) override {
    changes.push_back({index, origin});
  }
  // Each block halves both channels (1.0 becomes 0.5, 0.25 becomes 0.125). csrInBlock keeps the
  // MXCSR value seen inside the block, so a test can check the denormal bits there.
  void ProcessAudioBlock(double** inputs, double** outputs, int frames) override {
    ++blocks;
    lastFrames = frames;
    csrInBlock = _mm_getcsr();
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < frames; ++i) outputs[c][i] = inputs[c][i] * 0.5;
  }

  std::vector<Change> changes;
  std::vector<std::pair<double, int>> reserved;
  bool refuseReserve = false;
  int resets = 0;
  int blocks = 0;
  int lastFrames = 0;
  unsigned csrInBlock = 0;
};

// A plug-in object as the host holds it (one reference), initialised.
struct Fixture {
  // Initialise comes first; it restores preset 0, so the hook has already recorded two changes by
  // the time a test starts.
  Fixture() {
    plug->initialize(host);
    plug->setComponentHandler(handler);  // the plug-in keeps its own reference
  }
  // Terminate runs before the plug-in's release. The handler is released last because the plug-in
  // still held its own reference to it until then.
  ~Fixture() {
    plug->terminate();
    plug->release();
    host->release();
    handler->release();
  }
  RecordingPlug* plug = new RecordingPlug();
  HostApplication* host = new HostApplication();
  RecordingComponentHandler* handler = new RecordingComponentHandler();
};

TEST(IPlugVST3, InitialiseRestoresPresetZeroWithStateOrigin) {
  Fixture f;
  // Restoring preset 0 reports each parameter, in index order.
  ASSERT_EQ(f.plug->changes.size(), 2u);
  EXPECT_EQ(f.plug->changes[0].index, 0);
  EXPECT_EQ(f.plug->changes[0].origin, kOriginState);
  EXPECT_EQ(f.plug->changes[1].index, 1);
  f.plug->changes.clear();
  // A second initialise is refused without restoring anything.
  EXPECT_EQ(f.plug->initialize(f.host), kResultFalse);
  EXPECT_TRUE(f.plug->changes.empty());
}

TEST(IPlugVST3, ASetUpThePlugInCannotReserveChangesNothing) {
  Fixture f;
  // Realtime mode, 32-bit samples, at most 32 frames per block, 48 kHz.
  ProcessSetup setup{kRealtime, kSample32, 32, 48000.0};
  ASSERT_EQ(f.plug->setupProcessing(setup), kResultOk);
  ASSERT_EQ(f.plug->reserved.size(), 1u);
  EXPECT_EQ(f.plug->reserved[0], std::make_pair(48000.0, 32));
  // The block size the plug-in reserves for is the one the wrapper will use (capped).
  ProcessSetup huge{kRealtime, kSample32, 1 << 20, 96000.0};
  ASSERT_EQ(f.plug->setupProcessing(huge), kResultOk);
  // 1 << 20 = 1048576 frames were asked for, but the plug-in is asked to reserve for 16384.
  EXPECT_EQ(f.plug->reserved.back(), std::make_pair(96000.0, 16384));
  // The 32-frame set-up is restored so that the later checks compare against 48000 Hz and 32
  // frames.
  ASSERT_EQ(f.plug->setupProcessing(setup), kResultOk);

  // Bypassed, then a set-up the plug-in cannot reserve: refused, and the
  // earlier set-up (rate, block size, bypass, no reset) stays.
  ParameterChanges bypass;
  bypass.addChange(IPlugVST3::kBypassParamId, 0, 1.0);
  // A process call with no audio, which carries only the bypass change.
  ProcessData empty{};
  empty.symbolicSampleSize = kSample32;
  empty.inputParameterChanges = &bypass;
  ASSERT_EQ(f.plug->process(empty), kResultOk);
  // The reset count is kept so that the refused set-up below can be shown to add no reset.
  const int resets = f.plug->resets;
  f.plug->refuseReserve = true;
  // The sample size, block size and rate all differ from the accepted set-up, so keeping any one
  // of them would show in the checks below.
  ProcessSetup other{kRealtime, kSample64, 4096, 1.0};
  EXPECT_EQ(f.plug->setupProcessing(other), kOutOfMemory);
  EXPECT_EQ(f.plug->resets, resets);
  EXPECT_EQ(f.plug->HostSampleRate(), 48000.0);
  EXPECT_EQ(f.plug->HostBlockSize(), 32);
  EXPECT_TRUE(f.plug->IsBypassed());
  EXPECT_EQ(f.plug->getProcessSetup().symbolicSampleSize, kSample32);
}

TEST(IPlugVST3, ProcessAppliesHostChangesAndSkipsTheCallbackWhenBypassed) {
  Fixture f;
  ProcessSetup setup{kRealtime, kSample32, 32, 48000.0};
  ASSERT_EQ(f.plug->setupProcessing(setup), kResultOk);
  // A successful setupProcessing resets once.
  EXPECT_EQ(f.plug->resets, 1);
  EXPECT_EQ(f.plug->HostSampleRate(), 48000.0);
  EXPECT_EQ(f.plug->HostBlockSize(), 32);
  f.plug->changes.clear();

  ParameterChanges changes;
  // A value of 0.25 on Level's range of -24 to 0 dB gives -24 + 0.25 × 24 = -18 dB, as checked
  // below.
  changes.addChange(0, 0, 0.25);
  changes.addChange(77, 0, 0.25);  // unknown: ignored
  std::vector<float> l(100, 1.0f), r(100, 1.0f), ol(100), orr(100);
  float* ins[2] = {l.data(), r.data()};
  float* outs[2] = {ol.data(), orr.data()};
  AudioBusBuffers in{2, 0, {}}, out{2, 0, {}};
  in.channelBuffers32 = ins;
  out.channelBuffers32 = outs;
  ProcessData data{};
  data.symbolicSampleSize = kSample32;
  data.numSamples = 100;
  data.numInputs = data.numOutputs = 1;
  data.inputs = &in;
  data.outputs = &out;
  data.inputParameterChanges = &changes;
  ASSERT_EQ(f.plug->process(data), kResultOk);
  ASSERT_EQ(f.plug->changes.size(), 1u);
  EXPECT_EQ(f.plug->changes[0].index, 0);
  // Only the known parameter reaches the hook, marked as coming from the host.
  EXPECT_EQ(f.plug->changes[0].origin, kOriginHost);
  EXPECT_DOUBLE_EQ(f.plug->ParamAt(0)->Value(), -18.0);
  // 100 frames at a maximum of 32: four slices, the last of 4.
  EXPECT_EQ(f.plug->blocks, 4);
  EXPECT_EQ(f.plug->lastFrames, 4);
  // Every slice halved the input of 1.0.
  EXPECT_EQ(ol, std::vector<float>(100, 0.5f));

  changes.clear();
  changes.addChange(IPlugVST3::kBypassParamId, 0, 1.0);
  f.plug->blocks = 0;
  // Bypass arrives in the same call as the audio: the callback never runs, and the output equals
  // the input of 1.0.
  ASSERT_EQ(f.plug->process(data), kResultOk);
  EXPECT_EQ(f.plug->blocks, 0);
  EXPECT_EQ(ol, l);

  // The host's controller calls set values without the hook.
  f.plug->changes.clear();
  // A value of 1.0 is the top of Level's range, 0 dB.
  EXPECT_EQ(f.plug->setParamNormalized(0, 1.0), kResultOk);
  EXPECT_TRUE(f.plug->changes.empty());
  EXPECT_DOUBLE_EQ(f.plug->ParamAt(0)->Value(), 0.0);
}

TEST(IPlugVST3, ProcessContextGivesTheTempo) {
  Fixture f;
  ProcessSetup setup{kRealtime, kSample32, 32, 48000.0};
  ASSERT_EQ(f.plug->setupProcessing(setup), kResultOk);
  ProcessContext context{};
  context.tempo = 132.0;  // read whatever the validity flags say
  ProcessData data{};
  data.processContext = &context;
  // The block has no audio, so only the context is read.
  ASSERT_EQ(f.plug->process(data), kResultOk);
  EXPECT_EQ(f.plug->HostTempo(), 132.0);
  data.processContext = nullptr;
  // Without a context the last tempo stays.
  ASSERT_EQ(f.plug->process(data), kResultOk);
  EXPECT_EQ(f.plug->HostTempo(), 132.0);
}

TEST(IPlugVST3, EditorEditsReachTheComponentHandler) {
  Fixture f;
  // The editor's gesture reaches the handler as begin, perform and end, in the order it was made.
  f.plug->BeginInformHostOfParamChange(0);
  f.plug->SetParameterFromGUI(0, 0.75);
  f.plug->EndInformHostOfParamChange(0);
  const auto calls = f.handler->calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].kind, RecordingComponentHandler::Kind::kBeginEdit);
  EXPECT_EQ(calls[1].kind, RecordingComponentHandler::Kind::kPerformEdit);
  EXPECT_EQ(calls[1].id, 0u);
  EXPECT_EQ(calls[1].value, 0.75);
  EXPECT_EQ(calls[2].kind, RecordingComponentHandler::Kind::kEndEdit);
  // The hook marks the GUI change with the editor origin.
  EXPECT_EQ(f.plug->changes.back().origin, kOriginEditor);

  // Without a handler the edits go nowhere, harmlessly.
  f.plug->setComponentHandler(nullptr);
  f.plug->SetParameterFromGUI(0, 0.5);
  // After the handler is removed, the handler keeps its three earlier calls.
  EXPECT_EQ(f.handler->calls().size(), 3u);
}

TEST(IPlugVST3, ProcessAllocatesNothingAndRestoresTheHostsControlWord) {
  Fixture f;
  ProcessSetup setup{kRealtime, kSample64, 64, 44100.0};
  ASSERT_EQ(f.plug->setupProcessing(setup), kResultOk);
  ParameterChanges changes;
  changes.addChange(0, 0, 0.5);
  // A preset change to 0 in the same call, so that the allocation count below covers a preset
  // restore as well.
  changes.addChange(IPlugVST3::kPresetParamId, 0, 0.0);
  std::vector<double> l(200, 0.25), r(200, 0.25), ol(200), orr(200);
  double* ins[2] = {l.data(), r.data()};
  double* outs[2] = {ol.data(), orr.data()};
  AudioBusBuffers in{2, 0, {}}, out{2, 0, {}};
  in.channelBuffers64 = ins;
  out.channelBuffers64 = outs;
  ProcessData data{};
  data.symbolicSampleSize = kSample64;
  data.numSamples = 200;
  data.numInputs = data.numOutputs = 1;
  data.inputs = &in;
  data.outputs = &out;
  data.inputParameterChanges = &changes;

  // FTZ and DAZ are cleared first, so that after process the test can see whether the wrapper set
  // them only for the block and restored the host's word.
  const unsigned hostCsr =
      _mm_getcsr() & ~(ScopedDenormalGuard::kFlushToZero | ScopedDenormalGuard::kDenormalsAreZero);
  _mm_setcsr(hostCsr);
  f.plug->changes.reserve(64);  // the recording's own storage, made before the count
  long allocations = 0;
  {
    // Allocations are counted only while this scope lives, which covers just the process call.
    tp_test::AllocationScope scope;
    ASSERT_EQ(f.plug->process(data), kResultOk);
    allocations = scope.Count();
  }
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(_mm_getcsr(), hostCsr);
  const unsigned both = ScopedDenormalGuard::kFlushToZero | ScopedDenormalGuard::kDenormalsAreZero;
  // Inside the block both denormal bits were set.
  EXPECT_EQ(f.plug->csrInBlock & both, both);
  // With 0.25 in, each block gives 0.25 × 0.5 = 0.125, over all 200 frames.
  EXPECT_EQ(ol, std::vector<double>(200, 0.125));
  // The input buffers are left untouched.
  EXPECT_EQ(l, std::vector<double>(200, 0.25));
}

}  // namespace
