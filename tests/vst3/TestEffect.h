#pragma once

#include <atomic>
#include <cstring>

#include "vst3/RangeParameter.h"
#include "vst3/SingleComponentEffect.h"
#include "vst3/StringListParameter.h"

namespace tp_test {

// A small effect over SingleComponentEffect for the tests: one stereo input,
// one stereo output, three parameters, a controller state of four bytes
// "CTRL", and a count of live instances.
class TestEffect : public Steinberg::Vst::SingleComponentEffect {
 public:
  static constexpr Steinberg::Vst::ParamID kGainId = 10;
  static constexpr Steinberg::Vst::ParamID kModeId = 11;
  static constexpr Steinberg::Vst::ParamID kBypassId = 0x62706173;  // 'bpas'

  TestEffect() {
    ++liveCount;
    using namespace Steinberg::Vst;
    addAudioInput("Main Input", SpeakerArr::kStereo);
    addAudioOutput("Output", SpeakerArr::kStereo);
    parameters().addParameter(new RangeParameter("Gain", kGainId, "dB", -24.0, 24.0, 6.0));
    auto* mode = new StringListParameter("Mode", kModeId);
    mode->appendString("off");
    mode->appendString("on");
    parameters().addParameter(mode);
    auto* bypass = new StringListParameter("Bypass", kBypassId, nullptr,
                                           ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass);
    bypass->appendString("off");
    bypass->appendString("on");
    parameters().addParameter(bypass);
  }
  ~TestEffect() override { --liveCount; }

  Steinberg::tresult getControllerState(Steinberg::IBStream* state) override {
    if (!state) return Steinberg::kInvalidArgument;
    char bytes[4] = {'C', 'T', 'R', 'L'};
    return state->write(bytes, 4, nullptr);
  }
  Steinberg::tresult setControllerState(Steinberg::IBStream* state) override {
    if (!state) return Steinberg::kInvalidArgument;
    char bytes[4] = {};
    Steinberg::int32 read = 0;
    state->read(bytes, 4, &read);
    lastControllerStateOk = read == 4 && std::memcmp(bytes, "CTRL", 4) == 0;
    return lastControllerStateOk ? Steinberg::kResultOk : Steinberg::kResultFalse;
  }

  // The creation callback shape of CPluginFactory: answers one reference.
  static Steinberg::FUnknown* create(void* context) {
    if (context) ++*static_cast<int*>(context);
    return static_cast<Steinberg::Vst::IAudioProcessor*>(new TestEffect);
  }

  bool lastControllerStateOk = false;
  static inline std::atomic<int> liveCount{0};
};

// The reference count of an object, read by one addRef/release pair.
inline Steinberg::uint32 RefCountOf(Steinberg::FUnknown* object) {
  object->addRef();
  return object->release();
}

}  // namespace tp_test
